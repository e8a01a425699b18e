/*
 * Links users to user groups, one group at a time. On the desktop a selector above the grid sets
 * the active group, which filters the dataset, supplies the description beside it and is copied
 * into new records. The web front-end and imports work without the selector, so the dataset hooks
 * test for them first. The PTX class reuses all this on connections of its own, which it creates
 * after construction and releases in a fixed order.
 */
#include "cadrix/registry/nVevDMUsuarioGrupoUsu_U.h"

#include <cctype>

#include "common/core/DateTime.h"
#include "common/core/Exceptions.h"
#include "common/db/BaseEstatistica.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/Environment.h"
#include "common/kernel/Kxconsts.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMUsuarioGrupoUsu)
FW_IMPLEMENT_CLASS(TnVevDMUsuarioGrupoUsuPTX)

namespace {

constexpr const char* kCategoria = "15 Utilitários\\01 Usuários";

// The group code a user typed: an integer that fits the code, or "0".
std::string CodigoInteiro(const std::string& ATexto) {
  // " 12 " gives "12" and "007" gives "7", while "-3", "12a", "40000" and an empty text give "0".
  // The limit of five characters comes before the conversion, so stoi sees at most 99999 and
  // cannot overflow. Callers can convert the result without checking it.
  std::string t = Trim(ATexto);
  if (t.empty() || t.size() > 5) return "0";
  for (char c : t)
    if (!std::isdigit(static_cast<unsigned char>(c))) return "0";
  int v = std::stoi(t);
  return v > 32767 ? "0" : std::to_string(v);
}

}  // namespace

void TnVevDMUsuarioGrupoUsu::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                      const TnPerModulos& AModulos) const {
  // Besides the module, the configuration must have the old user rights enabled.
  if (!PegarModulos().Meets(AModulos) || !nConfig().GetHabilitaDireitosUsuarioAntigo()) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = kCategoria;
  a->Caption = "Usuários por Grupo";
  a->MenuIndex = 2;
  a->CriarHTTP = true;
}

// The modules are ignored: this action is created for any set of them, without a menu entry and
// without rights control.
void TnVevDMUsuarioGrupoUsuPTX::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                         const TnPerModulos&) const {
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = kCategoria;
  a->Caption = "Usuários por Grupo";
  a->MenuIndex = 2;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
  a->IgnorarAbreFecha = true;
}

const TnRecursoForm* TnVevDMUsuarioGrupoUsu::TClass::RecursoForm() const {
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOGRUPOUSUARIO,t_t.CODIGOUSUARIO,t_t.DATAALTERACAO from USUARIOGRUPOUSU t_t "
                     "ORDER BY T_T.CODIGOGRUPOUSUARIO,T_T.CODIGOUSUARIO",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOGRUPOUSUARIO", 0, 0, pfDefault | pfInKey,
               {.Dicionario = "CODIGOGRUPOUSUARIO", .DisplayLabel = "Grupo", .Required = true,
                .LinkKeyFields = "CODIGOGRUPOUSUARIO"}},
              {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault | pfInKey,
               {.Dicionario = "CODIGOUSUARIO", .DisplayLabel = "Usuário", .Required = true,
                .LinkKeyFields = "CODIGOUSUARIO"}},
              {"TnSQLTimeStampField", "DATAALTERACAO", 0, 0, pfDefault, {.Required = true, .Visible = false}},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Usuários por Grupo",
      .CadCons = "nVevDCUsuarioGrupoUsu",
      .Ordem = "CODIGOGRUPOUSUARIO;CODIGOUSUARIO"};
  return &r;
}

TnVevDMUsuarioGrupoUsu::TnVevDMUsuarioGrupoUsu() = default;
TnVevDMUsuarioGrupoUsu::~TnVevDMUsuarioGrupoUsu() = default;

void TnVevDMUsuarioGrupoUsu::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  nClientDataSet().BeforeInsert = [this](TnClientDataSet& d) { nClientDataSetBeforeInsert(d); };
  // A refresh can bring a changed description, so it is read again, except during an import.
  nClientDataSet().AfterRefresh = [this](TnClientDataSet&) {
    if (!Importacao()) MostrarDescrGrupo();
  };
}

TnDMSQLDataSet& TnVevDMUsuarioGrupoUsu::PegarDMSQLDataSet() { return nDMSQLDataSet(); }

void TnVevDMUsuarioGrupoUsu::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  if (EhCloud()) {
    // The web front-end opens it straight into its registry form, without a selector.
    if (AForm) AForm->Propriedades["AbrirCadastroDiretoCloud"] = "True";
    // Returning here leaves FEdDescrGrupo null and FCodigoGrupoAtivo empty, and the later methods
    // rely on both to recognise that there is no selector.
    return;
  }
  TnClientDataSet& ds = nClientDataSet();
  FFraGrupo = CriarControlsFraFields(PegarNomeCampoGrupo(), TnTipoControle::ntcLink, *this, AForm, -1, 20, "alTop");
  FFraGrupo->Propriedades["Height"] = "25";
  FFraGrupo->Propriedades["Campo"] = "CODIGOGRUPOUSUARIO";
  FEdDescrGrupo = FFraGrupo->CriarControle<TnEdit>("edtDescrGrupo");
  FEdDescrGrupo->ReadOnly = true;
  FEdDescrGrupo->TabStop = false;
  // The description box goes 3 units to the right of the link button, or of the code box if there
  // is no button. With Left 100 and Width 21 it starts at 124; a missing Width counts as 0, but
  // Left must be present.
  const TnControl* link = FFraGrupo->Link ? FFraGrupo->Link : FFraGrupo->EdCodigo;
  int esquerda = std::atoi(link->Propriedades.at("Left").c_str());
  auto largura = link->Propriedades.find("Width");
  esquerda += largura == link->Propriedades.end() ? 0 : std::atoi(largura->second.c_str());
  FEdDescrGrupo->Propriedades["Left"] = std::to_string(esquerda + 3);
  FEdDescrGrupo->Propriedades["Top"] = FFraGrupo->EdCodigo->Propriedades["Top"];
  FEdDescrGrupo->Propriedades["Width"] = "250";
  // The selector already shows the group, so its code and description would only repeat on each
  // row.
  ds.FieldByName("CODIGOGRUPOUSUARIO").SetVisible(false);
  if (TnField* d = ds.FindField("DescrGrupoUsuario")) d->SetVisible(false);
  if (TnDBGrid* g = AForm ? AForm->DBGrid() : nullptr)
    for (const char* c : {"CODIGOGRUPOUSUARIO", "DescrGrupoUsuario"})
      if (TnColumn* col = g->FindColumn(c)) col->Visible = false;
  MostrarDescrGrupo();
  std::string codigo;
  // The first record decides the initial group. An empty dataset leaves the code empty, which
  // becomes group "0" and is shown as a blank box.
  if (!ds.IsEmpty()) codigo = ds.FieldByName("CODIGOGRUPOUSUARIO").AsString();
  MostrarCodigoGrupo(codigo);
  FFraGrupo->EdCodigo->Text = FCodigoGrupoAtivo == "0" ? "" : FCodigoGrupoAtivo;
  // The handler is attached after the initial text is in place. On each change the filter must be
  // set before the description, which is read from the filtered records.
  FFraGrupo->EdCodigo->OnChange = [this](TnEdit& AEdit) {
    MostrarCodigoGrupo(AEdit.Text);
    MostrarDescrGrupo();
  };
  MostrarDescrGrupo();
}

void TnVevDMUsuarioGrupoUsu::MostrarCodigoGrupo(const std::string& ACodigo) {
  FCodigoGrupoAtivo = CodigoInteiro(ACodigo);
  TnClientDataSet& ds = nClientDataSet();
  // The filter is switched off while its expression changes. Text that is no valid code filters on
  // group 0, so the rows of the previous group do not stay on screen.
  ds.SetFiltered(false);
  ds.SetFilter("CodigoGrupoUsuario=" + ValorParaFiltro(Variant(std::stoi(FCodigoGrupoAtivo))));
  ds.SetFiltered(true);
}

void TnVevDMUsuarioGrupoUsu::MostrarDescrGrupo() {
  if (!FEdDescrGrupo) return;
  // Clearing first means an unknown group ends with an empty description, which the insert hook
  // takes as no group chosen.
  FEdDescrGrupo->Text.clear();
  TnClientDataSet& ds = nClientDataSet();
  if (TnField* d = ds.FindField("DescrGrupoUsuario"); d && !ds.IsEmpty() && !d->AsString().empty()) {
    FEdDescrGrupo->Text = d->AsString();
    return;
  }
  // A group without users has no record to read from, so its description comes from GRUPOUSUARIO.
  if (FCodigoGrupoAtivo.empty()) return;
  Variant v = PegarDMSQLDataSet().PegarValorCampo(
      "GRUPOUSUARIO", "DESCRGRUPOUSUARIO", "CODIGOGRUPOUSUARIO = " + ValorParaSQL(Variant(std::stoi(FCodigoGrupoAtivo))));
  if (!v.IsNull()) FEdDescrGrupo->Text = v.AsString();
}

void TnVevDMUsuarioGrupoUsu::nClientDataSetAfterScroll(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterScroll(ADataSet);
  if (!Importacao()) MostrarDescrGrupo();
}

void TnVevDMUsuarioGrupoUsu::nClientDataSetBeforeInsert(TnClientDataSet&) {
  if (EhCloud() || Importacao() || !FEdDescrGrupo) return;
  if (Trim(FEdDescrGrupo->Text).empty())
    throw EnField("CODIGOGRUPOUSUARIO", KxTexto(Kxconsts::nVevSGrupoUsuarioNaoDefinido));
}

void TnVevDMUsuarioGrupoUsu::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  // The date is required but hidden, so it is filled here before the early return, for web and
  // import records too.
  ADataSet.FieldByName("DATAALTERACAO").SetAsDateTime(Now());
  if (EhCloud() || Importacao() || FCodigoGrupoAtivo.empty()) return;
  ADataSet.FieldByName("CODIGOGRUPOUSUARIO").SetAsString(FCodigoGrupoAtivo);
}

// ---- statistics ----

TnVevDMUsuarioGrupoUsuPTX::~TnVevDMUsuarioGrupoUsuPTX() { Liberar(); }

// The provider and the lookup dataset get a new connection each. The provider keeps only a plain
// pointer to the one FConexaoPTX owns.
void TnVevDMUsuarioGrupoUsuPTX::AfterConstruction() {
  TnVevDMUsuarioGrupoUsu::AfterConstruction();
  FConexaoPTX = nSQLConnectionNew();
  nDataSetProvider().Conexao = FConexaoPTX.get();
  FDMSqlDatasetPTX = CriarDMNovo<TnDMSQLDataSet>("TnDMSQLDataSet");
  FDMSqlDatasetPTX->SetOwner(this);
  FDMSqlDatasetPTX->SetConexao(nSQLConnectionNew());
  if (TnField* u = nClientDataSet().FindField("CODIGOUSUARIO")) u->SetDicionario("CODIGOUSUARIOPTX");
}

// Both the destructor and DataModuleDestroy come here, so each part is tested before it is
// released; after reset the connection block is skipped.
void TnVevDMUsuarioGrupoUsuPTX::Liberar() {
  // The lookup and its connection first; then the dataset lets go of this module's connection.
  if (FDMSqlDatasetPTX) LiberarDM(FDMSqlDatasetPTX);
  if (FConexaoPTX) {
    // The dataset closes while its connection still exists, and the provider's pointer is cleared
    // before the connection is destroyed so that it never dangles.
    if (nClientDataSet().Active()) nClientDataSet().Close();
    nDataSetProvider().Conexao = nullptr;
    FConexaoPTX.reset();
  }
}

void TnVevDMUsuarioGrupoUsuPTX::DataModuleDestroy() {
  Liberar();
  TnVevDMUsuarioGrupoUsu::DataModuleDestroy();
}

TnDMSQLDataSet& TnVevDMUsuarioGrupoUsuPTX::PegarDMSQLDataSet() {
  // Before AfterConstruction has run there is no lookup dataset, and an exception is raised
  // instead of following a null pointer.
  if (!FDMSqlDatasetPTX) throw Exception("Base de dados de estatísticas não configurada.");
  return *FDMSqlDatasetPTX;
}

// Both classes are registered together.
static TnUnitRegistrar gRegistro{&TnVevDMUsuarioGrupoUsu::ClassType(), &TnVevDMUsuarioGrupoUsuPTX::ClassType()};
