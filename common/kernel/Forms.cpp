#include "common/kernel/Forms.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/core/Exceptions.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/DataModule.h"
#include "common/kernel/KernelText.h"

namespace fw {

using ordered_json = nlohmann::ordered_json;

const char* NomeTipoForm(int AKind) {
  static const char* const kNomes[] = {"ntfCadScrollBox",     "ntfCadGrid", "ntfConGrid",  "ntfCadPersonalizado",
                                       "ntfConPersonalizado", "ntfCadPage", "ntfCadCxGrid"};
  return (AKind >= 0 && AKind <= 6) ? kNomes[AKind] : "?";
}

bool TnControl::RemoverControle(TnControl* AControl) {
  auto it = std::find(FControls.begin(), FControls.end(), AControl);
  if (it == FControls.end()) return false;
  FControls.erase(it);
  return FreeComponent(AControl);
}

TnControl* TnControl::FindControl(std::string_view AName) const {
  for (TnControl* c : FControls) {
    if (!AName.empty() && ktext::SameText(c->Name(), AName)) return c;
    if (TnControl* f = c->FindControl(AName)) return f;
  }
  return nullptr;
}

bool TnToolButton::Click() {
  if (!Enabled || !OnClick) return false;
  OnClick();
  return true;
}

TnPageControl* TnTabSheet::PageControl() const { return dynamic_cast<TnPageControl*>(Parent()); }

int TnTabSheet::PageIndex() const {
  TnPageControl* pc = PageControl();
  if (!pc) return -1;
  const auto& pages = pc->Pages();
  for (std::size_t i = 0; i < pages.size(); ++i)
    if (pages[i] == this) return static_cast<int>(i);
  return -1;
}

TnTabSheet* TnPageControl::AddPage(std::string ACaption, std::string AName) {
  TnTabSheet* t = CriarControle<TnTabSheet>(std::move(AName));
  t->Caption = std::move(ACaption);
  FPages.push_back(t);
  if (!FActive) FActive = t;
  return t;
}

TnTabSheet* TnPageControl::FindPage(std::string_view ACaption) const {
  for (TnTabSheet* t : FPages)
    if (t->Caption == ACaption) return t;
  return nullptr;
}

TnPageControl* TnForm::CheckPageControl() {
  if (!FPageControl) {
    FPageControl = CriarControle<TnPageControl>("nPageControl");
    FPageControl->Align = "alClient";
  }
  return FPageControl;
}

TnTabSheet* TnForm::CriarTabSheet(std::string ACaption) { return CheckPageControl()->AddPage(std::move(ACaption)); }

TnDetalhePage* TnForm::CriarDetalheEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACampoChave,
                                          std::string ACaption, void*) {
  if (!ATab) ATab = CheckPageControl()->AddPage(ACaption);
  const TnClass* cls = FindClass(AClasse);
  auto d = std::make_unique<TnDetalhePage>();
  d->Tab = ATab;
  d->Classe = cls ? cls->ClassName() : std::string(AClasse);
  d->CampoChave = std::move(ACampoChave);
  d->Caption = std::move(ACaption);
  if (!cls) {
    d->Disponivel = false;
    d->Mensagem = "Módulo " + d->Classe + " não disponível.";
    auto* aviso = ATab->CriarControle<TnLabel>("lblIndisponivel" + std::to_string(FDetalhes.size()));
    aviso->Caption = d->Mensagem;
  }
  FDetalhes.push_back(std::move(d));
  return FDetalhes.back().get();
}

TnDetalhePage* TnForm::CriarProcessoEmPage(TnTabSheet* ATab, std::string_view AClasse, std::string ACaption) {
  TnDetalhePage* d = CriarDetalheEmPage(ATab, AClasse, "", std::move(ACaption));
  d->Processo = true;
  return d;
}

void TnForm::AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe,
                            std::string ACaption, std::string AExtra) {
  FRotas.push_back(
      {std::move(AClasse), std::move(ACampoMestre), std::move(ACampoDetalhe), std::move(ACaption), std::move(AExtra)});
}

void TnForm::AddInfoDetalhe(std::string AClasse, std::string ACampoMestre, std::string ACampoDetalhe, std::string ARota,
                            std::string ACaption, std::string ATextoVazio, bool AFlag1, bool AFlag2, bool AFlag3) {
  TnRotaDetalhe r;
  r.Classe = std::move(AClasse);
  r.CampoMestre = std::move(ACampoMestre);
  r.CampoDetalhe = std::move(ACampoDetalhe);
  r.Rota = std::move(ARota);
  r.Caption = std::move(ACaption);
  r.TextoVazio = std::move(ATextoVazio);
  r.Flag1 = AFlag1;
  r.Flag2 = AFlag2;
  r.Flag3 = AFlag3;
  FRotas.push_back(std::move(r));
}

TnToolButton* TnFrmVisual::CriarToolButton(std::string ACaption, std::string AHint, int AImageIndex,
                                           std::function<void()> AOnClick, std::string_view AShortCut, int, int,
                                           bool, bool, bool) {
  TnToolButton* b = CriarControle<TnToolButton>(ACaption);
  b->Caption = std::move(ACaption);
  b->Hint = std::move(AHint);
  b->ImageIndex = AImageIndex;
  b->OnClick = std::move(AOnClick);
  b->ShortCut = TextToShortCut(AShortCut);
  FToolButtons.push_back(b);
  return b;
}

TnToolButton* TnFrmVisual::FindToolButton(std::string_view ACaption) const {
  for (TnToolButton* b : FToolButtons)
    if (ktext::SameText(b->Caption, ACaption) || ktext::SameText(b->Name(), ACaption)) return b;
  return nullptr;
}

namespace {

ordered_json ControlJson(const TnControl& AControl) {
  ordered_json j;
  j["classe"] = AControl.ControlClass();
  j["nome"] = AControl.Name();
  if (!AControl.Caption.empty()) j["caption"] = AControl.Caption;
  if (!AControl.Hint.empty()) j["hint"] = AControl.Hint;
  j["visible"] = AControl.Visible;
  j["enabled"] = AControl.Enabled;
  if (auto* tb = dynamic_cast<const TnToolButton*>(&AControl)) {
    j["imageIndex"] = tb->ImageIndex;
    j["shortCut"] = ShortCutToText(tb->ShortCut);
  }
  if (auto* e = dynamic_cast<const TnEdit*>(&AControl)) j["text"] = e->Text;
  if (!AControl.Propriedades.empty()) j["propriedades"] = AControl.Propriedades;
  if (!AControl.Controls().empty()) {
    ordered_json filhos = ordered_json::array();
    for (const TnControl* c : AControl.Controls()) filhos.push_back(ControlJson(*c));
    j["controles"] = std::move(filhos);
  }
  return j;
}

ordered_json ActionJson(const TnAction& A) {
  ordered_json j;
  j["Name"] = A.Name;
  if (auto* ab = dynamic_cast<const TnActAbrir*>(&A)) j["Classe"] = ab->ActionClass();
  j["Category"] = A.Category;
  j["Caption"] = A.Caption;
  j["Hint"] = A.Hint;
  j["ShortCut"] = ShortCutToText(A.ShortCut);
  j["ImageIndex"] = A.ImageIndex;
  j["MenuIndex"] = A.MenuIndex;
  j["CriarHTTP"] = A.CriarHTTP;
  j["ControlaDireito"] = A.ControlaDireito;
  j["Visible"] = A.Visible;
  j["Enabled"] = A.Enabled;
  if (auto* ab = dynamic_cast<const TnActAbrir*>(&A)) {
    j["NomeClasse"] = ab->NomeClasse;
    j["LogarDB"] = ab->LogarDB;
    j["IndiceMegaMenu"] = ab->IndiceMegaMenu;
    j["TipoAcaoCloud"] = ab->TipoAcaoCloud;
    j["TipoAbertura"] = ab->TipoAbertura;
    j["DadoAdicional"] = ab->DadoAdicional;
    j["ClasseWeb"] = ab->ClasseWeb;
    j["Modal"] = ab->Modal;
  }
  if (auto* c = dynamic_cast<const TnActAbrirCadastro*>(&A)) {
    j["NovoRegistro"] = c->NovoRegistro;
    j["CampoMestre"] = c->CampoMestre;
    j["CampoDetalhe"] = c->CampoDetalhe;
  }
  if (auto* p = dynamic_cast<const TnActAbrirProcesso*>(&A)) {
    j["AbrirExecutar"] = p->AbrirExecutar;
    j["Parametros"] = p->Parametros;
  }
  return j;
}

ordered_json FormJson(const TnForm& F) {
  ordered_json j;
  j["classe"] = F.ControlClass();
  j["caption"] = F.Caption;
  j["tipoForm"] = NomeTipoForm(F.TipoForm);
  if (F.Modulo) j["modulo"] = F.Modulo->ClassName();
  ordered_json paginas = ordered_json::array();
  if (F.PageControl()) {
    for (const TnTabSheet* t : F.PageControl()->Pages()) {
      ordered_json p;
      p["indice"] = t->PageIndex();
      p["caption"] = t->Caption;
      p["visible"] = t->Visible;
      ordered_json det = ordered_json::array();
      for (const auto& d : F.Detalhes()) {
        if (d->Tab != t) continue;
        det.push_back({{"classe", d->Classe}, {"campoChave", d->CampoChave}, {"caption", d->Caption},
                       {"processo", d->Processo}, {"disponivel", d->Disponivel}});
        if (!d->Disponivel) det.back()["mensagem"] = d->Mensagem;
      }
      p["detalhes"] = std::move(det);
      paginas.push_back(std::move(p));
    }
  }
  j["paginas"] = std::move(paginas);
  ordered_json rotas = ordered_json::array();
  for (const auto& r : F.RotasDetalhe())
    rotas.push_back({{"classe", r.Classe}, {"campoMestre", r.CampoMestre}, {"campoDetalhe", r.CampoDetalhe},
                     {"caption", r.Caption}, {"rota", r.Rota}});
  j["rotas"] = std::move(rotas);
  ordered_json acoes = ordered_json::array();
  for (const auto& a : F.Actions().Items()) acoes.push_back(ActionJson(*a));
  j["acoes"] = std::move(acoes);
  ordered_json botoes = ordered_json::array();
  if (auto* v = dynamic_cast<const TnFrmVisual*>(&F))
    for (const TnToolButton* b : v->ToolButtons()) botoes.push_back(ControlJson(*b));
  j["botoes"] = std::move(botoes);
  ordered_json controles = ordered_json::array();
  for (const TnControl* c : F.Controls())
    if (!dynamic_cast<const TnPageControl*>(c) && !dynamic_cast<const TnToolButton*>(c))
      controles.push_back(ControlJson(*c));
  j["controles"] = std::move(controles);
  return j;
}

}  // namespace

std::string TnForm::ComoJson() const { return FormJson(*this).dump(2); }

std::string TnForm::ComoTexto() const {
  std::string r = std::string(ControlClass()) + " \"" + Caption + "\" (" + NomeTipoForm(TipoForm) + ")\n";
  if (FPageControl) {
    for (const TnTabSheet* t : FPageControl->Pages()) {
      r += "  Página " + std::to_string(t->PageIndex()) + ": " + t->Caption + (t->Visible ? "" : " [oculta]") + "\n";
      for (const auto& d : FDetalhes)
        if (d->Tab == t)
          r += std::string("    ") + (d->Processo ? "Processo " : "Detalhe ") + d->Classe +
               (d->CampoChave.empty() ? "" : " por " + d->CampoChave) + ": " + d->Caption +
               (d->Disponivel ? "" : " (" + d->Mensagem + ")") + "\n";
    }
  }
  for (const auto& rt : FRotas)
    r += "  Rota " + (rt.Rota.empty() ? "" : "\"" + rt.Rota + "\" ") + rt.Classe + " (" + rt.CampoMestre + " -> " +
         rt.CampoDetalhe + "): " + rt.Caption + "\n";
  for (const auto& a : FActions.Items()) {
    r += "  Ação " + a->Name + ": " + a->Caption;
    if (a->ShortCut) r += " [" + ShortCutToText(a->ShortCut) + "]";
    if (!a->Visible) r += " [oculta]";
    if (!a->Enabled) r += " [desabilitada]";
    r += "\n";
  }
  if (auto* v = dynamic_cast<const TnFrmVisual*>(this))
    for (const TnToolButton* b : v->ToolButtons()) {
      r += "  Botão " + b->Caption + " (" + b->Hint + ", imagem " + std::to_string(b->ImageIndex);
      if (b->ShortCut) r += ", " + ShortCutToText(b->ShortCut);
      r += ")\n";
    }
  return r;
}

std::unique_ptr<TnForm> CriarFormPorClasse(std::string_view AFormClass) {
  if (AFormClass.empty() || ktext::SameText(AFormClass, "TnFrmVisual")) return std::make_unique<TnFrmVisual>();
  if (ktext::SameText(AFormClass, "TnFrmCadPage")) return std::make_unique<TnFrmCadPage>();
  if (ktext::SameText(AFormClass, "TnFrmCadGrid")) return std::make_unique<TnFrmCadGrid>();
  if (ktext::SameText(AFormClass, "TnFrmConGrid")) return std::make_unique<TnFrmConGrid>();
  if (ktext::SameText(AFormClass, "TnFrmPowerParam")) return std::make_unique<TnFrmPowerParam>();
  throw Exception("Classe de formulário \"" + std::string(AFormClass) + "\" desconhecida.");
}

namespace {
TnGeometriaJanela& GeometriaPrincipal() {
  static TnGeometriaJanela g;
  return g;
}
}  // namespace

TnGeometriaJanela JanelaPrincipal() { return GeometriaPrincipal(); }
void SetJanelaPrincipal(const TnGeometriaJanela& AGeometria) { GeometriaPrincipal() = AGeometria; }

void DefinirGeometria(TnForm& AForm, const TnGeometriaJanela& AGeometria) {
  AForm.Propriedades["Left"] = std::to_string(AGeometria.Left);
  AForm.Propriedades["Top"] = std::to_string(AGeometria.Top);
  AForm.Propriedades["Width"] = std::to_string(AGeometria.Width);
  AForm.Propriedades["Height"] = std::to_string(AGeometria.Height);
}

void CentralizarNaJanelaPrincipal(TnForm& AForm, int AWidth, int AHeight) {
  const TnGeometriaJanela p = JanelaPrincipal();
  TnGeometriaJanela g;
  g.Width = AWidth < 0 ? 0 : AWidth;
  g.Height = AHeight < 0 ? 0 : AHeight;
  g.Left = p.Left + (p.Width - g.Width) / 2;
  g.Top = p.Top + (p.Height - g.Height) / 2;
  DefinirGeometria(AForm, g);
}

std::unique_ptr<TnForm> CriarFormPorTipo(TnTipoForm ATipo) {
  std::unique_ptr<TnForm> f;
  switch (ATipo) {
    case ntfCadPage: f = std::make_unique<TnFrmCadPage>(); break;
    case ntfCadGrid:
    case ntfCadCxGrid: f = std::make_unique<TnFrmCadGrid>(); break;
    case ntfConGrid: f = std::make_unique<TnFrmConGrid>(); break;
    default: f = std::make_unique<TnFrmVisual>(); break;
  }
  f->TipoForm = ATipo;
  return f;
}

}  // namespace fw
