/*
 * Finds, selects and changes nodes of the rights tree, and builds the legend with one label per
 * right value. A user's change is checked, stored and then announced through OnChange, while the
 * destructor calls FAoLiberar so that whoever built the tree can drop its pointer.
 */
#include "common/direitos/ArvoreDireitos.h"

#include "common/core/Exceptions.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/KernelText.h"

namespace fw {

TnTreeViewDireitos::~TnTreeViewDireitos() {
  if (FAoLiberar) FAoLiberar();
}

int TnTreeViewDireitos::IndexOf(std::string_view ANome) const {
  if (ANome.empty()) return -1;
  for (std::size_t i = 0; i < FNos.size(); ++i)
    if (ktext::SameText(FNos[i].Nome, ANome)) return static_cast<int>(i);
  return -1;
}

void TnTreeViewDireitos::SetSelected(int AIndex) {
  // Unlike AlterarDireito, this accepts -1, which stands for no selection.
  if (AIndex < -1 || AIndex >= Count()) throw EUsageError("Nó " + std::to_string(AIndex) + " fora da árvore de direitos");
  FSelected = AIndex;
}

void TnTreeViewDireitos::AlterarDireito(int AIndex, int AValor) {
  if (AIndex < 0 || AIndex >= Count()) throw EUsageError("Nó " + std::to_string(AIndex) + " fora da árvore de direitos");
  TnNoDireito& no = FNos[static_cast<std::size_t>(AIndex)];
  if (!no.TemAcao()) throw EUsageError("O nó \"" + no.Caption + "\" não tem direito próprio");
  ChecarDireito(AValor, no.TipoDireito, no.Caption);
  // Setting the value already held returns here, so OnChange does not run for it.
  if (no.Direito == AValor) return;
  no.Direito = AValor;
  if (OnChange) OnChange(*this, AIndex);
}

TnFraDirUsuLegenda::TnFraDirUsuLegenda() {
  SetName("nFraLegenda");
  static const int kValores[] = {ndNaoInformado, ndNenhum, ndLeitura, ndInclusao, ndAtualizacao, ndExclusao, ndTotal};
  for (int v : kValores) {
    auto* l = CriarControle<TnLabel>("lblDireito" + std::to_string(v));
    l->Caption = std::to_string(v) + " - " + TextoDireito(v);
  }
}

}  // namespace fw
