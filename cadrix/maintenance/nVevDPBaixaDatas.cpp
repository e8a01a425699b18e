/*
 * Loads end dates into an editable grid and tracks which rows the user changed; the derived tools
 * supply the table and column names through Campos() and do the saving. Each row carries its date
 * three times: the visible one, DadoBanco as loaded, and TemAlteracao as last posted. Comparing
 * them drives the green colour and the skip rule Inalterada. FInManut is true while the code
 * itself fills or updates rows, which lets inserts through and keeps the unsaved-changes mark
 * still. A save should end with GradeGravada, which makes the three dates agree again.
 */
#include "cadrix/maintenance/nVevDPBaixaDatas.h"

#include <set>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/GradeDados.h"
#include "common/db/SqlServices.h"
#include "common/text/TextUtil.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPBaixaDatas)

namespace {

constexpr const char* kDadoBanco = "DadoBanco";
constexpr const char* kTemAlteracao = "TemAlteracao";

bool MesmaData(const Variant& A, const Variant& B) {
  // Null equals only Null, so clearing a date or filling an empty one counts as a change.
  // Otherwise only the day is compared: 10/05 08:00 and 10/05 17:00 are the same date.
  if (A.IsNull() || B.IsNull()) return A.IsNull() == B.IsNull();
  return A.AsDateTime().DateOf() == B.AsDateTime().DateOf();
}

}  // namespace

Variant TnVevDPBaixaDatas::DataGrade(const Variant& ADataBanco) {
  // The inverse of DataBanco: the open date becomes Null here, and Null becomes the open date
  // there. Both must use DataAberta(), or open rows would show a date or look changed.
  if (ADataBanco.IsNull() || ADataBanco.AsDateTime().DateOf() == DataAberta()) return Variant();
  return Variant::DateValue(ADataBanco.AsDateTime());
}

TDateTime TnVevDPBaixaDatas::DataBanco(const Variant& ADataGrade) {
  return ADataGrade.IsNull() ? DataAberta() : ADataGrade.AsDateTime().DateOf();
}

std::string TnVevDPBaixaDatas::ComMotivo(const std::string& AMensagem, const std::string& AMotivo) {
  return Trim(AMotivo).empty() ? AMensagem : AMensagem + "\n" + Trim(AMotivo);
}

void TnVevDPBaixaDatas::DataModuleCreate() {
  TnDMPowerParamTab::DataModuleCreate();
  const TnCamposBaixa& c = Campos();
  npqPowerParam().Caption = c.CaptionPainel;
  TnpqParamItem& empresa = npqPowerParam().Add("pCodigoEmpresa", "Empresa");
  empresa.ParametroUsuario = true;
  empresa.SelecaoMultipla = true;
  empresa.Requerido = c.EmpresaRequerida;
  TnpqParamItem& codigo = npqPowerParam().Add(c.AliasCodigo, c.LabelCodigo);
  codigo.ParametroUsuario = true;
  codigo.SelecaoMultipla = true;
  codigo.CampoLookup = c.CampoCodigo;

  SetDBGridOrdenar(false);
  SetDBGridReadOnly(false);
  SetAutoSizeScrollParam(false);
  SetActionGravar(true);
  SetActionCancelar(true);
  SetPesquisa(false);

  TnClientDataSet& ds = nClientDataSet();
  // The codes are shown, never typed: the date is the one column the user changes.
  TnField& e = ds.AddField<TnIntegerField>("CodigoEmpresa");
  e.SetDisplayLabel("Empresa");
  TnField& k = ds.AddField<TnIntegerField>(c.CampoCodigo);
  k.SetDisplayLabel(c.LabelCodigo);
  TnField& d = ds.AddField<TnDateField>(c.CampoData);
  d.SetDisplayLabel(c.LabelData);
  for (auto [campo, dic] : {std::pair{&e, "CODIGOEMPRESA"}, std::pair{&k, c.DicCodigo}, std::pair{&d, "DICDATA"}}) {
    campo->Definicao().DicListaProperty = "DisplayLabel;Visible;Enabled";
    campo->Definicao().Dicionario = dic;
  }
  e.Definicao().Enabled = false;
  k.Definicao().Enabled = false;
  ds.AddField<TnDateField>(kDadoBanco).SetVisible(false);
  // A date despite its name: BeforePost copies the posted date into it, and it is compared with
  // DadoBanco.
  ds.AddField<TnDateField>(kTemAlteracao).SetVisible(false);

  // Rows come from the load only.
  ds.BeforeInsert = [this](TnClientDataSet&) {
    // Aborting here stops any insert made while FInManut is false, so the user cannot add rows.
    if (!FInManut) Abort();
  };
  auto marcar = [this](TnClientDataSet&) {
    if (!FInManut) SetTemAlteracao(true);
  };
  ds.AfterEdit = marcar;
  ds.AfterPost = marcar;
  ds.AfterCancel = [this](TnClientDataSet& D) {
    // Cancelling one row may leave others changed, so the mark goes only when the change log is
    // empty.
    if (D.ChangeCount() == 0) SetTemAlteracao(false);
  };
  // Runs for loaded rows as well, so they start with all three dates equal. The field names are
  // captured by value, so the handler does not depend on the local reference.
  ds.BeforePost = [c](TnClientDataSet& D) { D.FieldByName(kTemAlteracao).SetValue(D.FieldByName(c.CampoData).Value()); };
}

void TnVevDPBaixaDatas::CriarGrade() {
  TnClientDataSet& ds = nClientDataSet();
  // Both AntesConfigurar and Executar come here, in either order; the first call creates the data
  // set and later ones must leave its rows alone.
  if (ds.Active()) return;
  for (const auto& f : ds.FieldList()) f->PrepararDicionario();
  AddFieldLookup(ds);
  ds.CreateDataSet();
  ds.SetIndexFieldNames(std::string("CodigoEmpresa;") + Campos().CampoCodigo);
}

void TnVevDPBaixaDatas::AntesConfigurar(TnForm* AForm) {
  TnDMPowerParamTab::AntesConfigurar(AForm);
  CriarGrade();
}

void TnVevDPBaixaDatas::DepoisConfigurar(TnForm* AForm) {
  TnDMPowerParamTab::DepoisConfigurar(AForm);
  if (TnDBGrid* g = DBGrid()) {
    g->DataSet = &nClientDataSet();
    g->Caption = "Configuração";
    g->EnvioWeb = negLinhasAlteradas;
    g->AcaoSalvarWeb = "actGravarExecute";
    g->Propriedades["Relatorio"] = "nfpaRRTabCtbLocalCtb";
    g->Propriedades["Cache"] = "False";
    // Changed rows in green; the selected cell white while the grid has the focus.
    g->OnDrawColumnCell = [this](TnDBGrid& AGrid, const TnColumn& AColumn, TnEstiloCelula& AEstilo) {
      AEstilo.CorFonte = "clWindowText";
      TnClientDataSet& ds = nClientDataSet();
      if (ds.Active() && !ds.IsEmpty() && !MesmaData(ds.FieldByName(kTemAlteracao).Value(), ds.FieldByName(kDadoBanco).Value()))
        AEstilo.CorFundo = "clGreen";
      const TnColumn* sel = AGrid.SelectedColumn();
      // Placed after the green test so that the selected cell turns white even on a changed row.
      if (sel == &AColumn && AGrid.Propriedades["Focado"] == "True") AEstilo.CorFundo = "clWhite";
    };
    if (AForm) g->SetParent(CriarTab(Campos().Aba));
  }
  SetTemAlteracao(false);
}

void TnVevDPBaixaDatas::ConfigurarDBGrid() {
  TnDMPowerParamTab::ConfigurarDBGrid();
  TnDBGrid* g = DBGrid();
  if (!g) return;
  // The names the lookups show right after their codes: the date is the last column.
  ColunasLookupAposCodigo(*g);
  // Acts on the columns present at the time of the call, so it follows the placing of the lookup
  // columns.
  HabilitarColunas(false);
}

void TnVevDPBaixaDatas::HabilitarColunas(bool AHabilitadas) {
  TnDBGrid* g = DBGrid();
  if (!g || g->Columns().empty()) return;
  // Every column but the end date's, the one the user changes.
  for (TnColumn& c : g->Columns())
    if (!SameName(c.FieldName, Campos().CampoData)) c.Enabled = AHabilitadas;
}

void TnVevDPBaixaDatas::Executar() {
  TnDMPowerParamTab::Executar();
  CriarGrade();
  const TnCamposBaixa& c = Campos();
  TnClientDataSet& ds = nClientDataSet();
  // The condition 0 = 0 gives the optional filters something to follow and keeps the statement
  // valid when both parameters are blank.
  std::string sql = std::string("select CodigoEmpresa ,") + c.CampoCodigo + " ," + c.CampoData + " from " + c.Tabela +
                    " where 0 = 0 ";
  std::string empresas = Trim(Param("pCodigoEmpresa"));
  std::string codigos = Trim(Param(c.AliasCodigo));
  if (!empresas.empty()) sql += FilterIntervalAnd("CodigoEmpresa", empresas);
  sql += " ";
  if (!codigos.empty()) sql += FilterIntervalAnd(c.CampoCodigo, codigos);
  // Must be set before the first Append: BeforeInsert would abort it otherwise, and AfterPost
  // would mark the load as unsaved work.
  FInManut = true;
  std::unique_ptr<TnSQLDataSet> q;
  struct TFim {
    TnVevDPBaixaDatas& P;
    std::unique_ptr<TnSQLDataSet>& Q;
    // Runs on every exit, including a failed query, so the grid never stays in loading mode.
    // Declared after q, this guard is destroyed first and its reference to the query is still
    // valid.
    ~TFim() {
      DestruirSQL(Q);
      P.FInManut = false;
      TnClientDataSet& d = P.nClientDataSet();
      // The loaded rows are the database's, not changes.
      d.MergeChangeLog();
      d.First();
      P.HabilitarColunas(false);
      if (TnDBGrid* g = P.DBGrid()) {
        int data = g->IndexOfColumn(P.Campos().CampoData);
        // The cursor lands on the end date, the one column left enabled.
        if (data >= 0) g->SelecionarColuna(data);
      }
    }
  } fim{*this, q};
  ds.EmptyDataSet();
  HabilitarColunas(true);
  q = ExecutarSQL(sql);
  TnField& fe = ds.FieldByName("CodigoEmpresa");
  TnField& fc = ds.FieldByName(c.CampoCodigo);
  TnField& fd = ds.FieldByName(c.CampoData);
  TnField& fb = ds.FieldByName(kDadoBanco);
  for (q->First(); !q->Eof(); q->Next()) {
    ds.Append();
    fe.SetValue(q->Fields(0).Value());
    fc.SetValue(q->Fields(1).Value());
    // Both dates get the same converted value, so the row starts unchanged: a stored 31/12/2100
    // gives two Nulls, which MesmaData treats as equal.
    Variant data = DataGrade(q->Fields(2).Value());
    fd.SetValue(data);
    fb.SetValue(data);
    ds.Post();
  }
}

void TnVevDPBaixaDatas::actCancelarExecute() {
  TnDMPowerParamTab::actCancelarExecute();
  TnClientDataSet& ds = nClientDataSet();
  if (ds.Active() && CancelaAtualizacoesPendentes()) ds.CancelUpdates();
  SetTemAlteracao(false);
  // Reads the database again, so the grid shows its present dates and not just the ones loaded
  // earlier.
  Executar();
}

std::string TnVevDPBaixaDatas::CondicaoEmpresas() const {
  std::set<int> empresas;
  // A separate cursor leaves the grid's current row where it is. The set drops repeated companies
  // and sorts them: rows of companies 7, 3 and 7 give "CODIGOEMPRESA IN (3, 7)".
  auto c = const_cast<TnVevDPBaixaDatas*>(this)->nClientDataSet().CloneCursor();
  for (c->First(); !c->Eof(); c->Next()) empresas.insert(c->FieldByName("CodigoEmpresa").AsInteger());
  // An empty IN list is not valid SQL; this condition is, and matches no row.
  if (empresas.empty()) return "1 = 0";
  std::string lista;
  for (int e : empresas) lista += (lista.empty() ? "" : ", ") + ValorParaSQL(Variant(e));
  return "CODIGOEMPRESA IN (" + lista + ")";
}

bool TnVevDPBaixaDatas::Inalterada(const TnClientDataSet& AGrade, const Variant& ADataBanco) const {
  // Both tests must pass. A row loaded empty and posted with 10/05 fails the first one. The second
  // converts the database's date with DataGrade, so that a stored 31/12/2100 matches an empty
  // cell.
  return MesmaData(AGrade.FieldByName(kDadoBanco).Value(), AGrade.FieldByName(kTemAlteracao).Value()) &&
         MesmaData(AGrade.FieldByName(Campos().CampoData).Value(), DataGrade(ADataBanco));
}

void TnVevDPBaixaDatas::GradeGravada() {
  TnClientDataSet& ds = nClientDataSet();
  // The edits below are bookkeeping: without this flag AfterEdit and AfterPost would raise the
  // unsaved-changes mark.
  FInManut = true;
  struct TFim {
    bool& F;
    ~TFim() { F = false; }
  } fim{FInManut};
  const char* campoData = Campos().CampoData;
  ds.ForEach([&](TnClientDataSet& D) {
    if (MesmaData(D.FieldByName(kDadoBanco).Value(), D.FieldByName(campoData).Value())) return;
    D.Edit();
    D.FieldByName(kDadoBanco).SetValue(D.FieldByName(campoData).Value());
    // Posting also refreshes TemAlteracao through BeforePost, so all three dates agree and the row
    // loses its green.
    D.Post();
  });
  // Merging makes the saved dates the new baseline, so a later CancelUpdates cannot bring the old
  // ones back.
  ds.MergeChangeLog();
  SetTemAlteracao(false);
}
