/*
 * Builds a grid of group rights and a second data set with the users of those groups. Executar
 * empties both, selects the groups by the parameters, opens the action catalogue once and then,
 * group by group, calls LinhasDoGrupo for the rights and UsuariosDoGrupo for the members. Both
 * data sets get their fields in DataModuleCreate, which has to run before Executar. The group
 * cursor lives only during a run.
 */
#include "cadrix/registry/nVevDPGerarDireitoUsuario_U.h"

#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/Filtros.h"
#include "common/db/SqlServices.h"
#include "common/direitos/ArvoreDireitos.h"
#include "common/direitos/DMDireitoUsuario.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/Utf8.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPGerarDireitoUsuario)

void TnVevDPGerarDireitoUsuario::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                          const TnPerModulos& AModulos) const {
  if (!PegarModulos().Meets(AModulos)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "Processos";
  a->Caption = "Gerar Direitos de Usuários";
  a->MenuIndex = 350;
  a->CriarMenu = false;
  a->SetControlaDireito(false);
  a->IgnorarAbreFecha = true;
}

TnVevDPGerarDireitoUsuario::TnVevDPGerarDireitoUsuario() : FUsuarios(std::make_unique<TnClientDataSet>("cdsUsuarios")) {}
TnVevDPGerarDireitoUsuario::~TnVevDPGerarDireitoUsuario() = default;

namespace {
// These are the grid's column names and also the positions in the result of NiveisGradeDireito:
// entry i is stored in column kNiveis[i]. A change of order, name or count must be carried through
// to the loop in LinhasDoGrupo, which runs to 7.
constexpr const char* kNiveis[] = {"NaoInformado", "Nenhum", "Leitura", "Inclusao", "Atualizacao", "Exclusao", "Total"};
}

void TnVevDPGerarDireitoUsuario::DataModuleCreate() {
  TnDMPowerParamGrid::DataModuleCreate();
  SetNaoCriarTrans(true);
  SetMsgExibir(true);
  TnpqPowerParam& p = npqPowerParam();
  p.Caption = "Gerar Direitos de Usuários";
  auto& grupo = p.Add("pCodigoGrupoUsuario", "Código Grupo");
  grupo.Dicionario = "CODIGOGRUPOUSUARIO";
  grupo.Requerido = true;
  grupo.SelecaoMultipla = true;
  auto& modulo = p.Add("pCODIGOMODULOINT", "Módulo");
  modulo.Dicionario = "CODIGOMODULOINT";
  modulo.SelecaoMultipla = true;
  auto& legenda = p.Add("pMODULOLEGENDA", "Legenda");
  legenda.Dicionario = "MODULOLEGENDA";
  legenda.SelecaoMultipla = true;

  TnClientDataSet& ds = nClientDataSet();
  ds.AddField<TnIntegerField>("CodigoGrupo");
  ds.AddField<TnStringField>("DescrGrupo", 50);
  ds.AddField<TnIntegerField>("CodigoModulo");
  ds.AddField<TnStringField>("DescrModulo", 50);
  ds.AddField<TnIntegerField>("CodigoLegenda");
  ds.AddField<TnStringField>("Legenda", 100);
  ds.AddField<TnStringField>("Categoria", 200);
  ds.AddField<TnIntegerField>("TipoDireito");
  for (const char* n : kNiveis) ds.AddField<TnIntegerField>(n);
  ds.AddField<TnStringField>("FiltroDireito", 200);
  ds.CreateDataSet();
  // Kept apart from the grid because a group has many users and many actions; CodigoGrupo is what
  // relates the two sets.
  TnClientDataSet& u = *FUsuarios;
  u.AddField<TnIntegerField>("CodigoGrupo");
  u.AddField<TnIntegerField>("CodigoUsuario");
  u.AddField<TnStringField>("NomeUsuario", 20);
  u.CreateDataSet();
}

void TnVevDPGerarDireitoUsuario::Executar() {
  TnDMPowerParamGrid::Executar();
  TnClientDataSet& ds = nClientDataSet();
  // Both sets are emptied first, since the rows below are appended and a second run would
  // otherwise add to the first.
  LimparCDS(ds);
  LimparCDS(*FUsuarios);
  // The index is dropped while rows are loaded and set again after the last group.
  ds.SetIndexFieldNames("");
  TnGerenteArvore gerente("TnListaActionList", "TnArvoreJSon", false);
  // LinhasDoGrupo sets group and module on this same object, so each run begins with it cleared.
  ControleDireitoUsuario().Clear();
  std::string condicao;
  try {
    // An EnParam passes on unchanged; another Exception becomes an EnParam that names
    // pCodigoGrupoUsuario and keeps the message.
    condicao = FiltroInclusion("CODIGOGRUPOUSUARIO", Param("pCodigoGrupoUsuario"), false, 1);
  } catch (const EnParam&) {
    throw;
  } catch (const Exception& e) {
    throw EnParam("pCodigoGrupoUsuario", e.what());
  }
  // Declared before the query is opened, so the cursor is released on normal return and on an
  // exception alike.
  Finally liberar{[this] { curGrupoUsuario.reset(); }};
  // A blank condition leaves out the where clause, and all groups are read.
  curGrupoUsuario = ExecutarSQL(std::string("select * from grupousuario") +
                                (Trim(condicao).empty() ? "" : " where " + condicao) + " order by CODIGOGRUPOUSUARIO");
  FDMConsultaLegenda = CriarDM<TnDMClientDataSet>("TnVevDCModuloLegenda");
  FDMConsultaLegenda->nClientDataSetOpen();
  ds.DisableControls();
  // Controls are enabled again even if a group fails halfway.
  Finally reabilitar{[&] { ds.EnableControls(); }};
  for (; !curGrupoUsuario->Eof(); curGrupoUsuario->Next()) {
    LinhasDoGrupo(*curGrupoUsuario);
    UsuariosDoGrupo(curGrupoUsuario->FieldByName("CODIGOGRUPOUSUARIO").AsInteger());
  }
  ds.SetIndexFieldNames("CodigoGrupo;CodigoModulo;CodigoLegenda");
  ds.First();
  FUsuarios->First();
}

// Adds one grid row per catalogue entry that passes the module and legend filters. With both
// filters given they are joined by " and "; with one, it stands alone; with neither, the whole
// catalogue is listed.
void TnVevDPGerarDireitoUsuario::LinhasDoGrupo(const TnSQLDataSet& AGrupo) {
  std::string filtro = MontarFiltroFaixas("pCODIGOMODULOINT", Param("pCODIGOMODULOINT"), "CODIGOMODULOINT");
  std::string legendas = MontarFiltroFaixas("pMODULOLEGENDA", Param("pMODULOLEGENDA"), "Indice");
  if (!legendas.empty()) filtro += (filtro.empty() ? "" : " and ") + legendas;
  TnClientDataSet& catalogo = FDMConsultaLegenda->nClientDataSet();
  catalogo.SetFiltered(false);
  catalogo.SetFilter(filtro);
  catalogo.SetFiltered(!filtro.empty());
  // The catalogue module is shared by all groups of the run, so its filter is taken off on every
  // way out.
  Finally limpar{[&] {
    catalogo.SetFiltered(false);
    catalogo.SetFilter("");
  }};
  int grupo = AGrupo.FieldByName("CODIGOGRUPOUSUARIO").AsInteger();
  std::string descricao = AGrupo.FieldByName("DESCRGRUPOUSUARIO").AsString();
  TnClientDataSet& ds = nClientDataSet();
  TnControleDireitoUsuario& controle = ControleDireitoUsuario();
  controle.SetCodigoGrupoUsuario(grupo);
  // The walk uses a cursor of its own, on which the filter is set again.
  auto c = catalogo.CloneCursor();
  c->SetFilter(filtro);
  c->SetFiltered(!filtro.empty());
  for (c->First(); !c->Eof(); c->Next()) {
    const TnField& modulo = c->FieldByName("CODIGOMODULOINT");
    // An entry without a module is looked up under module -1, while its grid row keeps the null.
    // Group and module must both be set before PegarDireito is called.
    controle.SetCodigoModulo(modulo.IsNull() ? -1 : modulo.AsInteger());
    // The hash is read as a large integer and cut to 32 unsigned bits, so a stored -1 is looked up
    // as 4294967295.
    std::optional<int> direito = controle.PegarDireito(static_cast<uint32_t>(c->FieldByName("Hash").AsLargeInt()));
    ds.Append();
    ds.FieldByName("CodigoGrupo").SetAsInteger(grupo);
    ds.FieldByName("DescrGrupo").SetAsString(descricao);
    ds.FieldByName("CodigoModulo").SetValue(modulo.Value());
    // Texts are cut to the sizes declared in DataModuleCreate: 50, 100 and 200. Change both places
    // together.
    ds.FieldByName("DescrModulo").SetAsString(Utf8Left(c->FieldByName("DESCRICAOMODULO").AsString(), 50));
    ds.FieldByName("CodigoLegenda").SetAsLargeInt(c->FieldByName("Indice").AsLargeInt());
    ds.FieldByName("Legenda").SetAsString(Utf8Left(c->FieldByName("Legenda").AsString(), 100));
    ds.FieldByName("Categoria").SetAsString(Utf8Left(c->FieldByName("Menu").AsString(), 200));
    auto niveis = NiveisGradeDireito(direito, c->FieldByName("TipoDireito").AsInteger());
    // A level without a value is skipped, which leaves its column unset.
    for (int i = 0; i < 7; ++i)
      if (niveis[static_cast<std::size_t>(i)]) ds.FieldByName(kNiveis[i]).SetAsInteger(*niveis[static_cast<std::size_t>(i)]);
    ds.Post();
  }
}

// Appends the members of one group in order of user code. A user who belongs to two chosen groups
// appears once under each, and a group without members adds nothing.
void TnVevDPGerarDireitoUsuario::UsuariosDoGrupo(int ACodigoGrupo) {
  auto u = ExecutarSQL(
      "select G.CODIGOGRUPOUSUARIO CodigoGrupo, U.CODIGOUSUARIO, U.NOMEUSUARIO from usuario U join USUARIOGRUPOUSU G on "
      "G.CODIGOUSUARIO = U.CODIGOUSUARIO where G.CODIGOGRUPOUSUARIO = :pCodigoGrupo order by U.CODIGOUSUARIO",
      {Variant(ACodigoGrupo)});
  for (; !u->Eof(); u->Next()) {
    FUsuarios->Append();
    // Fields are read by position, so the order of the select list matters.
    FUsuarios->FieldByName("CodigoGrupo").SetAsInteger(u->Fields(0).AsInteger());
    FUsuarios->FieldByName("CodigoUsuario").SetAsInteger(u->Fields(1).AsInteger());
    FUsuarios->FieldByName("NomeUsuario").SetAsString(Utf8Left(u->Fields(2).AsString(), 20));
    FUsuarios->Post();
  }
}

static TnUnitRegistrar gRegistro{&TnVevDPGerarDireitoUsuario::ClassType()};
