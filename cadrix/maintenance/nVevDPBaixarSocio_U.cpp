/*
 * Saves the grid of partners' end dates with direct updates to SOCIO. It first reads the dates the
 * database holds now for the listed companies, then walks the grid, skips the rows Inalterada
 * clears, and updates the others inside one transaction. Loading, colouring and cancelling come
 * from TnVevDPBaixaDatas, which is told the table and columns through Campos(). After the commit
 * the partner modules are refreshed and the grid is marked as saved.
 */
#include "cadrix/maintenance/nVevDPBaixarSocio_U.h"

#include <map>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/nDMConexao.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

FW_IMPLEMENT_CLASS(TnVevDPBaixarSocio)

void TnVevDPBaixarSocio::TClass::GerarPrincAction(TnActionList& AActionList, const TNotifyEvent& AOnExecute,
                                                  const TnPerModulos& AModulos) const {
  if (!AModulos.Contains(npmnVev)) return;
  TnAction* a = CriarAction(AActionList, AOnExecute);
  a->Category = "01 Cadastros\\10 Empresas e Filiais";
  a->Caption = "Baixar Sócios";
  a->MenuIndex = 20;
  a->CriarMenu = false;
  a->ControlaDireito = true;
  a->DireitoProprio = false;
  a->SetHash(AActionList.GetHashComp("actTnVevDMEmpresa"));
}

const TnVevDPBaixaDatas::TnCamposBaixa& TnVevDPBaixarSocio::Campos() const {
  static const TnCamposBaixa c{.CampoCodigo = "CodigoSocio",
                               .LabelCodigo = "Sócio",
                               .DicCodigo = "CODIGOSOCIO",
                               .CampoData = "DataFimSocio",
                               .LabelData = "Data Fim Sócio",
                               .Tabela = "Socio",
                               .AliasCodigo = "pCodigoSocio",
                               .Aba = "Baixa de Sócios",
                               .CaptionPainel = "Baixar Sócios",
                               .EmpresaRequerida = false};
  return c;
}

void TnVevDPBaixarSocio::actGravarExecute() {
  TnVevDPBaixaDatas::actGravarExecute();
  TnClientDataSet& grade = nClientDataSet();
  // Without this post, a date still being edited would be missing from the comparison below.
  if (grade.State() == TnDataSetState::dsEdit || grade.State() == TnDataSetState::dsInsert) grade.Post();
  grade.DisableControls();
  struct TFim {
    TnClientDataSet& G;
    ~TFim() {
      G.First();
      G.EnableControls();
    }
  } fim{grade};
  grade.First();
  TnProgressoGuard progresso = CriarProgresso();
  progresso->MostrarSimples();
  progresso->ConfigurarProgressoTotal(grade.RecordCount(), "Gravando baixas de sócios...");

  // The end dates the database holds now, read once for the companies the grid lists.
  std::map<std::pair<int, int>, Variant> noBanco;
  {
    // The inner block ends the query's life before the transaction begins; the map keeps what is
    // needed, keyed by company and partner because the rows are looked up by both.
    auto q = ExecutarSQL("SELECT CODIGOEMPRESA, CODIGOSOCIO, DATAFIMSOCIO FROM SOCIO WHERE " + CondicaoEmpresas());
    for (q->First(); !q->Eof(); q->Next())
      noBanco[{q->Fields(0).AsInteger(), q->Fields(1).AsInteger()}] = q->Fields(2).Value();
  }
  // All the rows in one transaction: a failure writes none.
  try {
    TTransacao t;
    // One statement serves all the rows, with only its parameters changing; declared after t, it
    // is destroyed before the transaction object.
    auto atualizar = std::make_unique<TnSQLDataSet>(
        nDMConexao(), "UPDATE SOCIO SET DATAFIMSOCIO = :DATA WHERE CODIGOEMPRESA = :EMPRESA AND CODIGOSOCIO = :SOCIO");
    for (; !grade.Eof(); grade.Next(), progresso->IncProgressoTotal()) {
      int empresa = grade.FieldByName("CodigoEmpresa").AsInteger();
      int socio = grade.FieldByName("CodigoSocio").AsInteger();
      auto it = noBanco.find({empresa, socio});
      // A partner absent from the map counts as Null, which Inalterada treats like an open date.
      if (Inalterada(grade, it == noBanco.end() ? Variant() : it->second)) continue;
      // An emptied cell is written as 31/12/2100, not as Null: clearing 10/05 reopens the partner
      // with that date.
      atualizar->ParamByName("DATA") = Variant::DateValue(DataBanco(grade.FieldByName("DataFimSocio").Value()));
      atualizar->ParamByName("EMPRESA") = Variant(empresa);
      atualizar->ParamByName("SOCIO") = Variant(socio);
      atualizar->ExecSQL(false);
    }
    t.Commit();
  } catch (const std::exception& e) {
    // By the time this runs, t has been destroyed without Commit. The new exception puts the
    // database's reason on a second line, under the general message.
    throw Exception(ComMotivo("Erro ao gravar baixas de sócios no banco de dados!", e.what()));
  }
  for (const char* c : {"TnVevDMSocio", "TnVevDCSocio"}) AtualizarDM(c);
  // Must follow the commit: it makes the current dates the baseline, after which the rows no
  // longer count as changed.
  GradeGravada();
}

static TnUnitRegistrar gRegistro{&TnVevDPBaixarSocio::ClassType()};
