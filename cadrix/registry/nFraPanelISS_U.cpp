/*
 * Builds the frame's nested panels in its constructor, with a splitter between each pair of
 * neighbours so that the user can resize them.
 */
#include "cadrix/registry/nFraPanelISS_U.h"

using namespace fw;

namespace {

TnPanel* Painel(TnControl& APai, const char* ANome, const char* AAlign, const char* AMedida = nullptr,
                const char* AValor = nullptr) {
  auto* p = APai.CriarControle<TnPanel>(ANome);
  p->Align = AAlign;
  // AMedida names the size property and AValor its value, so pass both or neither; client-aligned
  // panels take the space left over.
  if (AMedida) p->Propriedades[AMedida] = AValor;
  return p;
}

void Divisor(TnControl& APai, const char* ANome, const char* AAlign) {
  APai.CriarControle<TnSplitter>(ANome)->Align = AAlign;
}

}  // namespace

TnFraPanelISS::TnFraPanelISS() {
  SetName("nFraPanelISS");
  Align = "alClient";
  // Siblings are created in docking order: the sized panel, its splitter, then the panel that
  // fills the rest.
  FPanelCentral = Painel(*this, "nPanelCentral", "alTop", "Height", "113");
  Divisor(*this, "nSplitterCentral", "alTop");
  FPanelBaixo = Painel(*this, "nPanelBaixo", "alClient");
  FPanelVersao = Painel(*FPanelBaixo, "nPanelVersao", "alLeft", "Width", "192");
  Divisor(*FPanelBaixo, "nSplitterVersao", "alLeft");
  FPanelRigth = Painel(*FPanelBaixo, "nPanelRigth", "alClient");
  FPanelCampos = Painel(*FPanelRigth, "nPanelCampos", "alTop", "Height", "208");
  Divisor(*FPanelRigth, "nSplitterCampos", "alTop");
  FPanelValores = Painel(*FPanelRigth, "nPanelValores", "alClient");
}
