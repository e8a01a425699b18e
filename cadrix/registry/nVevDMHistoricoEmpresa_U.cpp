/*
 * Keeps the dated situation events of a company's establishments and turns two of the event types
 * into eSocial closing operations. A new record gets its user and time stamp on insert, is checked
 * by ValidarDado, and is stamped again just before it is posted. Once the provider has applied it,
 * the change record decides the rest: for a transfer or a closing, Membros supplies the queries
 * and each row they yield goes to the eSocial service under one shared origin. Separately, the
 * module's action opens the process that closes establishments, which the module then holds until
 * FecharProcesso releases it.
 */
#include "cadrix/registry/nVevDMHistoricoEmpresa_U.h"

#include <vector>

#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Environment.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/PowerParam.h"
#include "common/servicos/ControleEstab.h"
#include "common/servicos/ESocial.h"
#include "common/text/Formatacao.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMHistoricoEmpresa)

namespace {

// These two codes must agree with the values "3" and "4" offered for TIPOEVENTO in RecursoForm,
// because the saved field is compared with them directly.
constexpr int kTransferenciaEscritorio = 3;
constexpr int kEncerramento = 4;
constexpr const char* kOperacao = "FINALIZACAO_EMPRESA";
// Half of the origin that ties queued operations to their event; the other half is the key. The
// same name has to be used for queueing, counting and redating, or a modified event would not find
// its operations and would queue them again.
constexpr const char* kTabelaOrigem = "HISTORICOEMPRESA";

// The company's eSocial configuration in force today (the latest that starts on or before it),
// joined to the source rows X; a company without one yields no rows.
std::string JuncaoConfiguracao(const std::string& AHoje, const std::string& AEmpresa) {
  // The inner select finds the latest start date and the second join fetches the full row for it.
  // With configurations starting in January 2020 and January 2023, a run in 2022 picks the first.
  // These are inner joins on X.CodigoEmpresa, and the member queries have no company condition of
  // their own, so this text is also what confines their rows to the one company. The aliases esCfg
  // and esCfgD are used by the queries that embed it.
  return " join (select CodigoEmpresa, max(DataInicial) DataInicial        from eSocialCFG        where DataInicial <= " +
         AHoje + "        and CODIGOEMPRESA = " + AEmpresa +
         "        group by CodigoEmpresa ) esCfgD    on esCfgD.CodigoEmpresa = X.CodigoEmpresa  join eSocialCFG esCfg    "
         "on esCfg.CodigoEmpresa = esCfgD.CodigoEmpresa    and esCfg.DataInicial = esCfgD.DataInicial ";
}

// One query together with the table name and eSocial event under which each of its rows is queued.
struct TnMembro {
  const char* Tabela;
  const char* Evento;
  // Has to yield a CODIGOEMPRESA column, which the queueing loop looks up by name before it reads
  // the first row.
  std::string Sql;
};

// The closing members, in their order: for the head office the employer and all its tables, for a
// branch its establishment record and the workplace allocations of the branches.
std::vector<TnMembro> Membros(const std::string& ATipo, const std::string& AEmpresa, const std::string& AEstab,
                              bool AMatriz) {
  // The configuration is chosen by the day the event is saved, not by the event's own date.
  std::string hoje = ValorParaSQL(Variant::DateValue(Date()));
  std::string cfg = JuncaoConfiguracao(hoje, AEmpresa);
  // Shared head of most queries: the whole source row plus the event type as a constant column.
  // ATipo, AEmpresa and AEstab are concatenated as they come, so the caller must pass them already
  // converted to SQL literals.
  std::string tipo = " Select X.*       , " + ATipo + " as TipoEvento ";
  std::string um = ValorParaSQL(Variant(1));
  // An establishment whose CODIGOTABFERESCALA is null gives no row, so nothing is queued for it.
  // The head office uses this same text twice, once for S-1000 and once for S-1005.
  std::string estab = tipo + " from Estab X " + " left join CfgEstabFpa F " + "   on F.CodigoEmpresa = X.CodigoEmpresa " +
                      "   and F.CodigoEstab = X.CodigoEstab " + cfg + " where NOT CODIGOTABFERESCALA IS NULL " +
                      "   and X.CodigoEstab = " + AEstab;
  // Type "00" is left out in both cases. The head office asks for configuration rows of
  // establishment 1, a branch for those above 1.
  std::string lotacao = tipo + "      , COALESCE(CEF.CodigoEstab, 1) " + " from LOTACAO X " + cfg +
                        " LEFT JOIN CfgEstabFpa CEF ON CEF.CODIGOEMPRESA = esCfgD.CodigoEmpresa " +
                        " where TIPOLOTACAO <> " + ValorParaSQL(Variant("00")) +
                        (AMatriz ? " AND CEF.CodigoEstab = " : " AND CEF.CodigoEstab > ") + um;
  // A branch stops here: closing branch 3 queues only S-1005 and S-1020 rows, and the company-wide
  // tables below stay untouched.
  if (!AMatriz) return {{"ESTAB", "S-1005", estab}, {"LOTACAO", "S-1020", lotacao}};
  // The loop in the provider event queues in exactly this order. A table may serve two events with
  // different filters: OUTRAEMPEMP gives S-1005 for type 1 with works 1, 3 or 4, and S-1080 for
  // types 13 and 15. EVENTOEMP and SERVICOTERCEMPRESA take their columns from the joined master
  // table, so they add the company column explicitly.
  return {
      {"ESTAB", "S-1000", estab},
      {"ESTAB", "S-1005", estab},
      {"OUTRAEMPEMP", "S-1005",
       tipo + " from OUTRAEMPEMP X " + cfg + " where (X.DATAENCERATIV is null or X.DATAENCERATIV >= escfg.DataInicial ) " +
           "   and ((X.TipoOutEmp = 1) and (X.TipoObra in (1,3,4)))"},
      {"EVENTOEMP", "S-1010",
       " Select E.*       , esCfg.CodigoEmpresa       , " + ATipo + " as TipoEvento " + "      , X.Status " +
           " from EventoEmp X " + " join Evento E " + "   on X.CodigoEvento = E.CodigoEvento " + cfg +
           " where not CodigoEventoeSocial is null " + "   and X.Status = 1 " + "   and E.CodigoEvento < " +
           ValorParaSQL(Variant(5000))},
      {"SERVICOTERCEMPRESA", "S-1010",
       " SELECT DISTINCT ST.CODIGOSERVICO       , ST.CODIGOEVENTOESOCIAL       , ST.DESCRSERVICO       , "
       "X.CODIGOEMPRESA  FROM SERVICOTERC ST  JOIN SERVICOTERCEMPRESA X    ON X.CODIGOSERVICO = ST.CODIGOSERVICO   "
       "AND X.STATUS = 1   AND X.DATAINICIAL <= " +
           hoje + " " + cfg + "WHERE ST.ORIGEMGPS NOT IN (2, 4, 8, 10) " + "  AND ST.CODIGOSERVICO NOT IN (" +
           ValorParaSQL(Variant(9001)) + ", " + ValorParaSQL(Variant(9054)) + ", " + ValorParaSQL(Variant(9055)) +
           ", " + ValorParaSQL(Variant(9056)) + ") "},
      {"LOTACAO", "S-1020", lotacao},
      {"CARGOEMPRESA", "S-1030", tipo + " from CARGOEMPRESA X " + cfg + " where X.Status = 1"},
      {"FUNCAOEMPRESA", "S-1040",
       tipo + " from FUNCAOEMPRESA X " + cfg + " WHERE X.CodigoFuncao <> 0 " + " and X.Status = 1"},
      {"HORARIOEMPRESA", "S-1050",
       tipo + " from HORARIOEMPRESA X " + " join horario h " + "   on x.codigohorario = h.codigohorario " +
           "   and TIPOHORARIO = 1 " + cfg + " where x.Status = 1"},
      {"AMBIENTETRAB", "S-1060", tipo + " from AMBIENTETRAB X " + cfg},
      {"PROCESSOJUDADM", "S-1070", tipo + " from PROCESSOJUDADM X " + cfg},
      {"OUTRAEMPEMP", "S-1080", tipo + " from OUTRAEMPEMP X " + cfg + " where X.TipoOutEmp in (13,15) "},
  };
}

}  // namespace

void TnVevDMHistoricoEmpresa::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                       const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Situação Empresa Matriz/Filiais";
  a->MenuIndex = 10;
  a->CriarMenu = false;
  // The action relies on the right of the company registration's action rather than on one of its
  // own.
  a->UsarDireitoDe("actTnVevDMEmpresa");
}

const TnRecursoForm* TnVevDMHistoricoEmpresa::TClass::RecursoForm() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid for all instances.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.SEQ,t_t.DATAEVENTO,t_t.TIPOEVENTO,t_t.MOTIVO,"
                     "t_t.ANOTACOES,t_t.CODIGOUSUARIO,t_t.DATAHORALCTO from HISTORICOEMPRESA t_t ORDER BY "
                     "t_t.CodigoEmpresa,t_t.CodigoEstab,t_t.Seq",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .DicListaProperty = "Required", .Required = true}},
              {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
               {.Dicionario = "CODIGOESTAB", .DicListaProperty = "Required;Visible;LinkKeyFields", .DisplayLabel = "Filial",
                .Required = true, .Visible = true, .TipoControle = TnTipoControle::ntcLinkEdit,
                .LinkKeyFields = "CODIGOEMPRESA;CODIGOESTAB", .LinkLookupCadastro = "nVevDMEstab",
                .LinkLookupDataSetNome = "nVevDCEstab", .LinkLookupKeyFields = "CODIGOEMPRESA;CODIGOESTAB",
                .LinkLookupResultField = "NOMEESTAB"}},
              {"TnIntegerField", "SEQ", 0, 0, pfDefault,
               {.Dicionario = "SEQ", .DicListaProperty = "Required;Visible;AutoIncrementar", .Required = true,
                .Visible = false, .MinValue = 1, .AutoIncrementar = true}},
              {"TnDateField", "DATAEVENTO", 0, 0, pfDefault,
               {.Dicionario = "DICDATA", .DicListaProperty = "DisplayLabel;Hint;Required;TipoControle",
                .DisplayLabel = "Data Evento", .Required = true, .TipoControle = TnTipoControle::ntcActData}},
              {"TnSmallIntField", "TIPOEVENTO", 0, 0, pfDefault,
               {.Dicionario = "DICTIPOEVENTOHISTORICO", .DicListaProperty = "DisplayLabel;Required;TipoControle",
                .DisplayLabel = "Tipo Evento", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Constituição da Empresa", "1"},
                                               {"Alteração Contratual", "2"},
                                               {"Transferência de Escritório", "3"},
                                               {"Encerramento de Atividades - Baixa", "4"},
                                               {"Falência", "5"},
                                               {"Fusão", "6"},
                                               {"Cisão", "7"},
                                               {"Incorporação", "8"},
                                               {"Saída do país em caráter permanente", "9"},
                                               {"Outras", "0"}}}},
              {"TnSmallIntField", "MOTIVO", 0, 0, pfDefault,
               {.Dicionario = "DICMOTIVOHISTORICO", .DicListaProperty = "DisplayLabel;Required;TipoControle",
                .DisplayLabel = "Motivo ", .Required = true, .TipoControle = TnTipoControle::ntcComboBox,
                .NomesValores = TnNomesValores{{"Falta de Pagamento", "1"},
                                               {"Desorganização", "2"},
                                               {"Falta de Envio de Documentos", "3"},
                                               {"Não se Aplica", "4"}}}},
              {"TnStringField", "ANOTACOES", 140, 0, pfDefault, {.DisplayLabel = "Anotações Diversas"}},
              {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault,
               {.Dicionario = "CODIGOUSUARIO", .DicListaProperty = "Required", .Required = true,
                .LinkKeyFields = "CODIGOUSUARIO",
                .LinkLookupDataSetNome = "nVevDCUsuario", .LinkLookupKeyFields = "CODIGOUSUARIO",
                .LinkLookupResultField = "NOMEUSUARIOCOMPL"}},
              // Written, never part of the where clause; the stamp is the module's.
              {"TnSQLTimeStampField", "DATAHORALCTO", 0, 0, pfInUpdate,
               {.Dicionario = "DICDATAHORA", .DicListaProperty = "DisplayLabel;ReadOnly;Enabled",
                .DisplayLabel = "Hora Lançamento", .ReadOnly = true, .Enabled = false}},
          },
      .TipoForm = ntfCadCxGrid,
      .Caption = "Situação Empresa Matriz/Filiais",
      .PodeAlterarChave = false,
      .Ordem = "CodigoEmpresa;CodigoEstab;Seq"};
  return &r;
}

TnVevDMHistoricoEmpresa::TnVevDMHistoricoEmpresa() {
  // Built in the constructor because DataModuleCreate, DepoisConfigurar and the public accessor
  // dereference FActAbrirBaixarMatriz without a null test.
  auto* a = CriarAcaoModulo<TnActAbrirProcesso>("nActAbrirBaixarMatriz");
  a->Category = "Actions Brevant";
  a->Caption = "Baixar Matriz/Filiais";
  a->Hint = "Baixar Matriz/Filiais";
  a->ImageIndex = 154;
  a->SetShortCut("Ctrl+F6");
  a->CriarMenu = false;
  a->CriarHTTP = true;
  a->LogarDB = false;
  a->IndiceMegaMenu = 0;
  a->TipoAcaoCloud = apPrincipal;
  a->TipoAbertura = taConsulta;
  // The process is known only by its class name and looked up when the action runs, so this unit
  // does not depend on the process's header.
  a->NomeClasse = "TnVevDPBaixarEstab";
  a->ClasseWeb = "btn-grid-green";
  a->SetControlaDireito(false);
  // The handler captures this, so the action must not be executed after the module is gone.
  a->OnExecute = [this](TnAction& A) { nActAbrirBaixarMatrizExecute(A); };
  FActAbrirBaixarMatriz = a;
}

// Covers a module destroyed without DataModuleDestroy; after a normal shutdown the second call
// finds nothing left to release.
TnVevDMHistoricoEmpresa::~TnVevDMHistoricoEmpresa() { FecharProcesso(); }

void TnVevDMHistoricoEmpresa::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  nClientDataSet().AutoInsert = false;
  SetVisualDinamico(false);
  // Replaces the constructor's image, since the HTTP executable uses a different index.
  FActAbrirBaixarMatriz->ImageIndex = EhHttpExe() ? 421 : 154;
}

void TnVevDMHistoricoEmpresa::DataModuleDestroy() {
  // The process and its form go before the base class takes its own parts down.
  FecharProcesso();
  TnDMClientDataSet::DataModuleDestroy();
}

void TnVevDMHistoricoEmpresa::AntesConfigurar(TnForm* AForm) {
  TnDMClientDataSet::AntesConfigurar(AForm);
  TnClientDataSet& cds = nClientDataSet();
  // The user's name is shown instead of the code.
  AddFieldLookup();
  // AddFieldLookup must have run already, as the name field searched for here is the one it adds.
  // The null test covers a lookup that was not created.
  TnField& usuario = cds.FieldByName("CODIGOUSUARIO");
  if (TnField* nome = cds.FindField(NomeCampoLookup(usuario))) {
    nome->Definicao().Enabled = false;
    nome->SetDisplayLabel("Usuário");
  }
  // The user cannot fill this read-only field; CarimbarDataHora does.
  cds.FieldByName("DATAHORALCTO").SetRequired(false);
  // Only hidden: the code is still set on insert and saved with the record.
  usuario.SetVisible(false);
}

void TnVevDMHistoricoEmpresa::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  FActAbrirBaixarMatriz->Visible = false;
}

// The field is read-only for the user, so the lock is lifted for the assignment and put back right
// after it.
void TnVevDMHistoricoEmpresa::CarimbarDataHora() {
  TnField& f = nClientDataSet().FieldByName("DATAHORALCTO");
  f.SetReadOnly(false);
  f.SetAsDateTime(Now());
  f.SetReadOnly(true);
}

void TnVevDMHistoricoEmpresa::nClientDataSetAfterInsert(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetAfterInsert(ADataSet);
  ADataSet.FieldByName("CODIGOUSUARIO").SetAsInteger(PegarCodigoUsuario());
  // Gives the new record a time at once. The post stamps it again, so a record begun at 10:00 and
  // saved at 10:07 keeps 10:07.
  CarimbarDataHora();
}

void TnVevDMHistoricoEmpresa::nClientDataSetBeforePost(TnClientDataSet& ADataSet) {
  TnDMClientDataSet::nClientDataSetBeforePost(ADataSet);
  // An edit keeps its first stamp.
  if (ADataSet.State() == TnDataSetState::dsInsert) CarimbarDataHora();
}

// Runs the base checks first, then the event type, then the two date rules. Each refusal names its
// field in the exception and stops the checks that follow.
void TnVevDMHistoricoEmpresa::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& cds = nClientDataSet();
  TnField& tipo = cds.FieldByName("TIPOEVENTO");
  // Typed through the module's form on any host; the closing process's instance has none.
  if ((PodeConfigurarVisual() || Form()) && !tipo.IsNull() && tipo.AsInteger() == kEncerramento)
    throw EnField("TIPOEVENTO",
                  "O Histórico de \"Encerramento de Atividades - Baixa\" passa a ser feito automaticamente após "
                  "executar o Processo \"Baixar Matriz/Filiais\"");
  TnField& empresa = cds.FieldByName("CODIGOEMPRESA");
  TnField& estab = cds.FieldByName("CODIGOESTAB");
  TnField& data = cds.FieldByName("DATAEVENTO");
  // Both date rules need all three values; the resource already marks these fields as required.
  if (empresa.IsNull() || estab.IsNull() || data.IsNull()) return;
  TnControleEstab& controle = ControleEstab();
  // An establishment the control does not know, or one without a registration date, skips this
  // rule.
  if (controle.Conhece(empresa.AsInteger(), estab.AsInteger())) {
    Variant registro = controle.Valor(empresa.AsInteger(), estab.AsInteger(), "DATAREGIST");
    // Compares whole days, so an event on the registration day itself passes and one on the day
    // before is refused.
    if (!registro.IsNull() && registro.AsDateTime().DateOf() > data.AsDateTime().DateOf())
      throw EnField("DATAEVENTO", "A Data do Evento deve ser igual ou posterior à Data do Registro do Estabelecimento (" +
                                      DateToStr(registro.AsDateTime()) + ")");
  }
  // Takes the latest date among the stored events of this establishment only. The first event
  // finds null and passes, and a second event on the same day as the last is also accepted.
  Variant ultima = PegarValorCampo("HISTORICOEMPRESA", "MAX(DATAEVENTO)",
                                   "CODIGOEMPRESA = " + ValorParaSQL(Variant(empresa.AsInteger())) +
                                       " AND CODIGOESTAB = " + ValorParaSQL(Variant(estab.AsInteger())));
  if (!ultima.IsNull() && data.AsDateTime().DateOf() < ultima.AsDateTime().DateOf())
    throw EnField("DATAEVENTO", "A Data do Evento não pode ser anterior à um evento já existente. A data do último evento é " +
                                    DateToStr(ultima.AsDateTime()));
}

void TnVevDMHistoricoEmpresa::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  // A deleted event closes nothing; the record saved is the change record, not the current row.
  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  Variant tipo = PegarValorDelta(ADelta, "TIPOEVENTO");
  // Other event types, and a record without a type, queue nothing.
  if (tipo.IsNull() || (tipo.AsInteger() != kTransferenciaEscritorio && tipo.AsInteger() != kEncerramento)) return;
  Variant empresa = PegarValorDelta(ADelta, "CODIGOEMPRESA");
  Variant estab = PegarValorDelta(ADelta, "CODIGOESTAB");
  // The key joins company, establishment and sequence in primary-key order, for example "12;1;4".
  // Operations already queued are found by this text, so a change of its format would cut them off
  // from their events.
  TnOrigemESocial origem{kTabelaOrigem,
                         empresa.AsString() + ";" + estab.AsString() + ";" + PegarValorDelta(ADelta, "SEQ").AsString(),
                         PegarValorDelta(ADelta, "DATAEVENTO")};
  TnESocial& esocial = eSocialFpa();
  // An event queues its closings once; a later change of its date moves them (the queue keeps every
  // row it was given).
  if (AUpdateKind == TnUpdateKind::ukModify &&
      esocial.OperacoesDaOrigem(empresa.AsInteger(), origem.Tabela, origem.Chave) > 0) {
    // Redates only when there is a new date and it differs from the old one.
    if (!origem.Data.IsNull() && Variant::Compare(ADelta.OldValue("DATAEVENTO"), origem.Data) != 0)
      esocial.RedatarOperacoes(empresa.AsInteger(), origem.Tabela, origem.Chave, origem.Data.AsDateTime());
    // Leaves even when the date is unchanged, so editing just the notes does not queue a second
    // set. An event changed from type 2 to 3 has no operations yet and goes on to the full
    // queueing below.
    return;
  }
  // Values become SQL literals here, as Membros expects. Establishment 1 is treated as the head
  // office and gets the long list.
  for (const TnMembro& m : Membros(ValorParaSQL(tipo), ValorParaSQL(empresa), ValorParaSQL(estab), estab.AsInteger() == 1)) {
    std::unique_ptr<TnSQLDataSet> q = ExecutarSQL(m.Sql);
    // Looked up once per query and read again for each row, so it must not be used after
    // DestruirSQL. A query without rows skips the loop.
    const TnSQLField& codigoEmpresa = q->FieldByName("CODIGOEMPRESA");
    for (q->First(); !q->Eof(); q->Next())
      esocial.GravarOperacao(codigoEmpresa.AsInteger(), m.Tabela, m.Evento, kOperacao, *q, neoFinalizacao, netNormal, 0,
                             false, &origem);
    DestruirSQL(q);
  }
}

void TnVevDMHistoricoEmpresa::nActAbrirBaixarMatrizExecute(TnAction&) {
  // While a process is held, a further click does nothing, so a module has one process at most.
  if (FProcesso) return;
  const TnActAbrirProcesso& acao = *FActAbrirBaixarMatriz;
  if (!ClasseRegistrada(acao.NomeClasse)) throw Exception("Módulo " + acao.NomeClasse + " não disponível.");
  // The local pointer owns the new process until the last line. If the type check or the
  // configuration throws, it is released there and the module's members stay empty, so the action
  // can be tried again.
  TnDMPtr<> novo = CriarDMNovo(acao.NomeClasse);
  auto* processo = dynamic_cast<TnDMPowerParam*>(novo.get());
  if (!processo) throw Exception("O módulo " + acao.NomeClasse + " não é um processo.");
  FFormProcesso = ConfigurarProcesso(*processo);
  FProcesso = std::move(novo);
}

void TnVevDMHistoricoEmpresa::FecharProcesso() {
  // The process is detached from its form first, then freed before the form, so it never refers to
  // a form that no longer exists. With nothing open the method has no effect.
  if (FProcesso) FProcesso->SetForm(nullptr);
  FProcesso.reset();
  FFormProcesso.reset();
}

// Constructed during static initialization, which hands the class to the framework without other
// code having to name this unit.
static TnUnitRegistrar gRegistro{&TnVevDMHistoricoEmpresa::ClassType()};
