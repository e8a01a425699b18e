/*
 * Lists in memory the actions that have a right of their own, with module, menu path and internal
 * name. Opening the dataset fires Preencher, which opens the libraries, lets them create their
 * actions and writes one row per action that qualifies. The three text functions turn an action's
 * category, name and caption into what the grid shows. The actions depend on the loaded libraries,
 * so Liberar drops the list before it closes them.
 */
#include "cadrix/registry/nVevDCModuloLegenda_U.h"

#include "common/direitos/DMDireitoUsuario.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/PerModulo.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDCModuloLegenda)

void TnVevDCModuloLegenda::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                    const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Consultas";
  a->Caption = "Códigos para Módulos Brevant";
  a->CriarMenu = false;
  a->SetControlaDireito(false);
}

const TnRecursoForm* TnVevDCModuloLegenda::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .Campos = {{"TnSmallIntField", "CODIGOMODULOINT", 0, 0, pfDefault | pfInKey, {.DisplayLabel = "Módulo"}},
                 {"TnStringField", "DESCRICAOMODULO", 100, 0, pfDefault, {.DisplayLabel = "Descrição do Módulo"}},
                 {"TnStringField", "Legenda", 500, 0, pfDefault, {}},
                 {"TnStringField", "Menu", 500, 0, pfDefault, {}},
                 {"TnStringField", "NomeInterno", 500, 0, pfDefault, {.DisplayLabel = "Nome Interno"}},
                 {"TnLargeIntField", "Indice", 0, 0, pfDefault | pfInKey, {.DisplayLabel = "Código Intero", .Visible = false}},
                 {"TnLargeIntField", "Hash", 0, 0, pfDefault, {.Visible = false}},
                 {"TnSmallIntField", "TipoDireito", 0, 0, pfDefault, {.Visible = false}}},
      .TipoForm = ntfConGrid,
      .Caption = "Códigos para Módulos do Brevant",
      .Ordem = "CODIGOMODULOINT;Indice",
      .LogChanges = false};
  return &r;
}

std::string MenuLegenda(std::string_view ACategoria) {
  std::string r;
  TStrArray niveis = StrToStrArray(std::string(ACategoria), "\\");
  for (std::size_t i = 1; i < niveis.size(); ++i) {
    std::string nivel = niveis[i];
    std::size_t b = nivel.find(' ');
    if (b != std::string::npos) nivel = nivel.substr(b + 1);
    if (!nivel.empty() && nivel[0] == '-') nivel = nivel.substr(1);
    r += nivel + " \\ ";
  }
  return r.empty() ? "N/A" : r;
}

std::string NomeInternoLegenda(std::string_view ANome) {
  std::size_t p = ANome.find('_');
  // Skips the underscore and the three characters after it, so "ab_actGravar" gives "Gravar". The
  // length test keeps substr from throwing on a short name.
  std::string r = p == std::string_view::npos || p + 4 > ANome.size() ? "" : std::string(ANome.substr(p + 4));
  return Trim(r).empty() ? "Sem Nome" : r;
}

std::string LegendaAcao(std::string_view ACaption) {
  // Blanks are trimmed only for the test; a caption with text is returned unchanged.
  return Trim(ACaption).empty() ? "Sem Legenda" : std::string(ACaption);
}

TnVevDCModuloLegenda::~TnVevDCModuloLegenda() { Liberar(); }

void TnVevDCModuloLegenda::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  FActionList = std::make_unique<TnActionList>();
  // The resource has no SQL, so the rows come from this event.
  nClientDataSet().AfterOpen = [this](TnClientDataSet& ADataSet) { Preencher(ADataSet); };
  TornarEmMemoria(*this);
}

void TnVevDCModuloLegenda::Liberar() {
  // The actions were made by the libraries' code: they go before the libraries are let go.
  FActionList.reset();
  FecharPacotes(FPacotes);
}

void TnVevDCModuloLegenda::DataModuleDestroy() {
  TnDMClientDataSet::DataModuleDestroy();
  Liberar();
}

void TnVevDCModuloLegenda::Preencher(TnClientDataSet& ADataSet) {
  ADataSet.EmptyDataSet();
  // A reopening starts afresh: the previous actions and libraries are released before new ones are
  // loaded.
  Liberar();
  FActionList = std::make_unique<TnActionList>();
  AbrirPacotes(FPacotes);
  // The libraries must already be open here for their classes to add actions to the list.
  CriarActions(*FActionList, {}, FnPerModuloLow, FnPerModuloHigh);
  ADataSet.DisableControls();
  for (std::size_t i = 0; i < FActionList->Count(); ++i) {
    const TnAction& a = *FActionList->Actions(i);
    if (!a.ControlaDireito || !a.DireitoProprio) continue;
    std::size_t traco = a.Name.find('_');
    // A name without an underscore gives -1, and the row is then listed with both module fields
    // unset.
    int modulo = traco == std::string::npos ? -1 : StrToTnPerModulo(a.Name.substr(0, traco));
    ADataSet.Append();
    // This is the position in the full action list, so skipped actions leave gaps: if only actions
    // 0 and 3 qualify, the rows hold 0 and 3.
    ADataSet.FieldByName("Indice").SetAsLargeInt(static_cast<int64_t>(i));
    ADataSet.FieldByName("Menu").SetAsString(MenuLegenda(a.Category));
    ADataSet.FieldByName("NomeInterno").SetAsString(NomeInternoLegenda(a.Name));
    if (modulo >= 0) {
      ADataSet.FieldByName("CODIGOMODULOINT").SetAsInteger(modulo);
      ADataSet.FieldByName("DESCRICAOMODULO").SetAsString(STR_nPerModulo(modulo));
    }
    ADataSet.FieldByName("Legenda").SetAsString(LegendaAcao(a.Caption));
    ADataSet.FieldByName("Hash").SetAsLargeInt(a.Hash());
    ADataSet.FieldByName("TipoDireito").SetAsInteger(a.Tag);
    ADataSet.Post();
  }
  ADataSet.EnableControls();
  // Sorting by module and then by Indice is set once all rows are in, and First then moves to the
  // top of that order.
  ADataSet.SetIndexFieldNames(Recurso().Ordem);
  ADataSet.First();
}

static TnUnitRegistrar gRegistro{&TnVevDCModuloLegenda::ClassType()};
