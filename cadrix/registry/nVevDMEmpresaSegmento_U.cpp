/*
 * Keeps the dated segment assignments of a company and can copy a saved one to the company's
 * customers. The class object supplies the menu action and the form resource, while the module
 * instance hooks the grid, checks records and reacts to applied rows. ValidarDado comes first: it
 * refuses a second row for the same company, start date and branch, then stamps user and time.
 * Once a row is applied, nDataSetProviderAfterUpdateRecord works from its delta alone, asks the
 * user, and brings PESSOAFINCLIENTESEGMENTO into line with an update followed by an insert.
 */
#include "cadrix/registry/nVevDMEmpresaSegmento_U.h"

#include "common/core/Exceptions.h"
#include "common/data/GradeDados.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Environment.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDMEmpresaSegmento)

void TnVevDMEmpresaSegmento::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                      const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Segmentação de Clientes";
  a->MenuIndex = 100;
  a->MenuSeparador = true;
  // Neither a menu nor an HTTP entry is made here: the page is reached through the company form,
  // whose detail table lists this class under the route "segmento".
  a->CriarMenu = false;
  a->CriarHTTP = false;
  a->UsarDireitoDe("actTnVevDMEmpresa");
}

const TnRecursoForm* TnVevDMEmpresaSegmento::TClass::RecursoForm() const {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid. SEQ is part of the key because one company and start date may have several rows, for
  // instance one without a branch and one for branch 2.
  static const TnRecursoForm r{
      .CommandText = "Select t_t.DATAINICIOSEGMENTO,t_t.DATAFIMSEGMENTO,t_t.SEQ,t_t.CODIGOESTAB,t_t.CODIGOEMPRESA,"
                     "t_t.CODIGOSEGMENTO,t_t.OBSERVACAOSEGMENTO,t_t.CODIGOUSUARIO,t_t.DATAHORAALTERACAO from "
                     "EMPRESASEGMENTO t_t ORDER BY T_T.CODIGOEMPRESA,T_T.DATAINICIOSEGMENTO,T_T.SEQ",
      .Campos =
          {
              {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault,
               {.Dicionario = "CODIGOEMPRESA", .Required = true, .Visible = false}},
              {"TnIntegerField", "SEQ", 0, 0, pfDefault,
               {.Dicionario = "SEQ", .Required = true, .Visible = false, .AutoIncrementar = true}},
              {"TnDateField", "DATAINICIOSEGMENTO", 0, 0, pfDefault,
               {.DisplayLabel = "Data Início Segmentação", .DisplayWidth = 15, .Required = true}},
              {"TnSmallIntField", "CODIGOESTAB", 0, 0, pfDefault,
               {.DisplayLabel = "Filial", .DisplayWidth = 15, .Hint = "Informe o código da matriz ou filial",
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkKeyFields = "CodigoEmpresa;CodigoEstab",
                .LinkLookupCadastro = "nVevDMEstab", .LinkLookupDataSetNome = "nVevDCEstab",
                .LinkLookupKeyFields = "CodigoEmpresa;CodigoEstab", .LinkLookupResultField = "NomeEstab"}},
              // One column for the segment's name, whatever the dictionary's result list.
              {"TnIntegerField", "CODIGOSEGMENTO", 0, 0, pfDefault,
               {.Dicionario = "CODIGOSEGMENTO", .DicListaProperty = "LinkLookupResultField",
                .DisplayLabel = "Segmentação", .MaxLength = 9, .Required = true,
                .TipoControle = TnTipoControle::ntcLinkEdit, .LinkKeyFields = "CodigoSegmento",
                .LinkLookupCadastro = "nVevDMSegmentoEmpresaCliente",
                .LinkLookupDataSetNome = "nVevDCSegmentoEmpresaCliente", .LinkLookupKeyFields = "CodigoSegmento",
                .LinkLookupResultField = "DescrSegmento"}},
              {"TnStringField", "OBSERVACAOSEGMENTO", 100, 0, pfDefault, {.DisplayLabel = "Observação"}},
              {"TnDateField", "DATAFIMSEGMENTO", 0, 0, pfDefault,
               {.DisplayLabel = "Data Fim Segmentação", .DisplayWidth = 35, .Hint = "Data",
                .TipoControle = TnTipoControle::ntcActData}},
              {"TnSmallIntField", "CODIGOUSUARIO", 0, 0, pfDefault,
               {.Dicionario = "CODIGOUSUARIO", .DisplayLabel = "Usuário", .TipoControle = TnTipoControle::ntcLinkEdit,
                .LinkKeyFields = "CodigoUsuario", .LinkLookupCadastro = "nVevDMUsuario",
                .LinkLookupDataSetNome = "nVevDCUsuario", .LinkLookupKeyFields = "CodigoUsuario",
                .LinkLookupResultField = "NomeUsuarioCompl"}},
              {"TnSQLTimeStampField", "DATAHORAALTERACAO", 0, 0, pfDefault,
               {.Dicionario = "DICDATAHORA", .DicListaProperty = "DisplayLabel", .DisplayLabel = "Hora Lançamento"}},
          },
      .TipoForm = ntfCadGrid,
      .Caption = "Segmentação de Clientes",
      .CadCons = "nVevDCEmpresaSegmento",
      .PodeAlterarChave = false,
      .Ordem = "CodigoEmpresa;DataInicioSegmento;Seq"};
  return &r;
}

void TnVevDMEmpresaSegmento::DataModuleCreate() {
  TnDMClientDataSet::DataModuleCreate();
  AddFieldLookup();
  nClientDataSet().AutoInsert = false;
}

void TnVevDMEmpresaSegmento::DepoisConfigurar(TnForm* AForm) {
  TnDMClientDataSet::DepoisConfigurar(AForm);
  // The key handler is only wanted on a grid form; with another form, or a grid form without a
  // grid, the inherited configuration stands as it is.
  auto* grade = dynamic_cast<TnFrmCadGrid*>(AForm);
  if (!grade || !grade->DBGrid()) return;
  TnDBGrid& g = *grade->DBGrid();
  // Each name right after its code: user, user's name and time of the change are columns 7 to 9.
  ColunasLookupAposCodigo(g);
  // The grid's earlier handler is saved before it is replaced, so DBGridKeyPress can still call
  // it. This must happen once per grid: a second pass would save the new lambda as the earlier
  // handler, and the two would call each other without end.
  FDBGridKeyPress = std::move(g.OnKeyPress);
  g.OnKeyPress = [this](TnDBGrid& AGrid, char& AKey) { DBGridKeyPress(AGrid, AKey); };
}

void TnVevDMEmpresaSegmento::DBGridKeyPress(TnDBGrid& AGrid, char& AKey) {
  // The earlier handler sees the real key first; clearing the key before this call would hide it.
  if (FDBGridKeyPress) FDBGridKeyPress(AGrid, AKey);
  int coluna = AGrid.SelectedIndex();
  // The range follows from the field list, counted from zero without the two hidden keys: start
  // date 0, branch 1 and 2, segment 3 and 4, note 5, end date 6, user 7 and 8, time 9. Adding,
  // hiding or moving a field shifts these numbers.
  if (coluna >= 7 && coluna <= 9) AKey = 0;
}

void TnVevDMEmpresaSegmento::ValidarDado() {
  TnDMClientDataSet::ValidarDado();
  TnClientDataSet& ds = nClientDataSet();
  bool inserindo = ds.State() == TnDataSetState::dsInsert;
  TnField& empresa = ds.FieldByName("CODIGOEMPRESA");
  TnField& inicio = ds.FieldByName("DATAINICIOSEGMENTO");
  TnField& estab = ds.FieldByName("CODIGOESTAB");
  std::string mesmaData = "CODIGOEMPRESA = " + ValorParaSQL(empresa.Value(), TFieldType::ftSmallint) +
                          " AND DATAINICIOSEGMENTO = " + ValorParaSQL(inicio.Value(), TFieldType::ftDate);
  // A missing branch needs "is null", since in SQL a comparison with null is never true and a
  // second row without a branch would go unnoticed. A row without a branch and a row for branch 2
  // may therefore share one start date.
  std::string cond = mesmaData + (estab.IsNull() ? " AND CODIGOESTAB is null "
                                                 : " AND CODIGOESTAB = " + ValorParaSQL(estab.Value(), TFieldType::ftSmallint));
  // An edit may move a row onto another's place too; the row itself does not count.
  if (!inserindo) cond += " AND SEQ <> " + ValorParaSQL(ds.FieldByName("SEQ").Value(), TFieldType::ftInteger);
  bool repetida = PegarTemRegistro("EMPRESASEGMENTO", "CODIGOEMPRESA", cond);
  // Rows of this session not written yet count as well.
  if (!repetida) {
    // The search walks a clone, so the record being validated stays current in the real dataset.
    auto outras = CloneCDS(ds);
    // An edited record must be skipped or it would be found as its own duplicate. A record being
    // inserted has no row of its own to skip, so 0 is used instead of a bookmark.
    TnBookmark atual = inserindo ? 0 : ds.GetBookmark();
    for (outras->First(); !repetida && !outras->Eof(); outras->Next()) {
      if (outras->GetBookmark() == atual) continue;
      repetida = outras->FieldByName("CODIGOEMPRESA").Value() == empresa.Value() &&
                 outras->FieldByName("DATAINICIOSEGMENTO").Value() == inicio.Value() &&
                 outras->FieldByName("CODIGOESTAB").Value() == estab.Value();
    }
  }
  if (repetida)
    throw Exception("Já existe configuração cadastrada para a Empresa, Data Inicial Segmentação e Filial informada.");
  // User and time are written after the duplicate check and again at each accepted edit, so they
  // tell who last saved the row, not who created it.
  ds.FieldByName("CODIGOUSUARIO").SetAsInteger(PegarCodigoUsuario());
  ds.FieldByName("DATAHORAALTERACAO").SetAsDateTime(PegarDataServidor());
  if (!inserindo) return;
  // The branch is left out on purpose of this condition: a new row for branch 1 dated in January
  // raises the question even if the only later row, from June, belongs to branch 2.
  std::string posterior = "DataInicioSegmento > " + ValorParaSQL(inicio.Value(), TFieldType::ftDate) +
                          " and CodigoEmpresa = " + ValorParaSQL(empresa.Value(), TFieldType::ftSmallint);
  // The question is put only when a later row exists. The answer is the button's position from
  // zero, so 1 is "Não", and Abort then stops the save.
  if (PegarTemRegistro("EMPRESASEGMENTO", "CODIGOEMPRESA", posterior) &&
      nMessageDlg("Este lançamento é retroativo, sendo que existem registros de segmentação com data posterior a "
                  "informada, deseja prosseguir?",
                  ntdConfirmacao, {"Sim", "Não"}) == 1)
    Abort();
}

void TnVevDMEmpresaSegmento::nDataSetProviderAfterUpdateRecord(TnChangeRecord& ADelta, TnUpdateKind AUpdateKind) {
  TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(ADelta, AUpdateKind);
  // Deleting a company row leaves the customers' rows untouched.
  if (AUpdateKind == TnUpdateKind::ukDelete) return;
  Variant empresa = PegarValorDelta(ADelta, "CODIGOEMPRESA");
  if (empresa.IsNull()) empresa = Variant(0);
  Variant inicio = PegarValorDelta(ADelta, "DATAINICIOSEGMENTO");
  // This only finds out whether the company has a customer at all. The left join drops nobody, so
  // customers without a segmentation of that date count too, and a company without customers
  // raises no question.
  auto clientes = ExecutarSQL(
      "select PF.CODIGOPESSOAFIN, SG.DATAINICIOSEGMENTO from PessoaFinanceiro PF join PessoaFinCliente CL on "
      "CL.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN left join PESSOAFINCLIENTESEGMENTO SG on SG.CODIGOPESSOAFIN = "
      "CL.CODIGOPESSOAFIN and SG.DATAINICIOSEGMENTO = :pDATAINICIOSEGMENTO where PF.CODIGOEMPRESA = :pCODIGOEMPRESA ",
      {inicio, empresa});
  bool temClientes = !clientes->IsEmpty();
  // The query is released before the dialog, so it is not held open while the user decides.
  DestruirSQL(clientes);
  if (!temClientes) return;
  if (nMessageDlg("Deseja atualizar também, as informações do Cliente?", ntdAviso, {"Sim", "Não"}) == 1) return;
  Variant segmento = PegarValorDelta(ADelta, "CODIGOSEGMENTO");
  if (segmento.IsNull()) segmento = Variant(0);
  Variant observacao = PegarValorDelta(ADelta, "OBSERVACAOSEGMENTO");
  if (observacao.IsNull()) observacao = Variant(std::string());
  // Every customer at once: those with a segmentation of that date take the new one, the others get it.
  static const char* kClientes =
      "select CL.CODIGOPESSOAFIN from PESSOAFINANCEIRO PF join PESSOAFINCLIENTE CL on CL.CODIGOPESSOAFIN = "
      "PF.CODIGOPESSOAFIN where PF.CODIGOEMPRESA = :pCODIGOEMPRESA";
  // The update reaches customers that already have a row of this start date, and the insert below
  // adds the rest. With customers 10, 11 and 12, and a row only for 10, it changes 10 and the
  // insert creates 11 and 12. Rows of other dates stay as they are. The values are listed in the
  // order in which the parameter names first appear.
  ExecutarSQLDireto(std::string("update PESSOAFINCLIENTESEGMENTO set CODIGOSEGMENTO = :pCODIGOSEGMENTO, "
                                "OBSERVACAOSEGMENTO = :pOBSERVACAOSEGMENTO where DATAINICIOSEGMENTO = "
                                ":pDATAINICIOSEGMENTO and CODIGOPESSOAFIN in (") +
                        kClientes + ")",
                    {segmento, observacao, inicio, empresa});
  // In a select list a parameter has no column to take its type from, hence the casts; 100 is the
  // size of the note field. The start date is named twice in the text but passed once.
  ExecutarSQLDireto(std::string("insert into PESSOAFINCLIENTESEGMENTO (CODIGOPESSOAFIN, DATAINICIOSEGMENTO, "
                                "CODIGOSEGMENTO, OBSERVACAOSEGMENTO) select CL.CODIGOPESSOAFIN, "
                                "CAST(:pDATAINICIOSEGMENTO AS DATE), CAST(:pCODIGOSEGMENTO AS INTEGER), "
                                "CAST(:pOBSERVACAOSEGMENTO AS VARCHAR(100)) from PESSOAFINANCEIRO PF join "
                                "PESSOAFINCLIENTE CL on CL.CODIGOPESSOAFIN = PF.CODIGOPESSOAFIN where "
                                "PF.CODIGOEMPRESA = :pCODIGOEMPRESA and not exists (select 1 from "
                                "PESSOAFINCLIENTESEGMENTO SG where SG.CODIGOPESSOAFIN = CL.CODIGOPESSOAFIN and "
                                "SG.DATAINICIOSEGMENTO = :pDATAINICIOSEGMENTO)"),
                    {inicio, segmento, observacao, empresa});
}

// Registers the class when the program starts, which lets the company form build it from its name
// alone.
static TnUnitRegistrar gRegistro{&TnVevDMEmpresaSegmento::ClassType()};
