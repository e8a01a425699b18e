// The company history satellites: segmentation with its checks, questions and carry-over to the
// customers, the branch history's delete rules and state registration, the grants' group conflicts
// and the legal-responsibility history, on each engine.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/dmcadastro/UtilOutorga.h"
#include "common/kernel/Chamadas.h"
#include "common/kernel/Dialogs.h"
#include "common/kernel/Forms.h"
#include "common/kernel/ModuleManager.h"
#include "common/text/Formatacao.h"

namespace fw {
namespace {

// Frees the module before its form.
struct TAberto {
  std::unique_ptr<TnForm> Form;
  TnDMPtr<TnDMClientDataSet> Modulo;
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
  int Aplicar() { return Modulo->ApplyUpdates(0); }
};

class HistoricosTest : public test::TEmpresaTest {
 protected:
  TAberto Abrir(std::string_view AClasse) {
    TAberto a;
    a.Modulo = CriarDMNovo<TnDMClientDataSet>(AClasse);
    a.Form = ConfigurarCadastro(*a.Modulo);
    return a;
  }
  // Applies and lets the failed record's own error go on.
  static void Gravar(TAberto& A) {
    if (A.Aplicar() == 0) return;
    if (auto falha = A.Modulo->nDataSetProvider().UltimaFalha()) std::rethrow_exception(falha);
    FAIL() << A.Modulo->ReconcileErros();
  }
  static void Segmento(TnClientDataSet& D, int AEmpresa, const char* AData, Variant AEstab, int ASegmento,
                       const char* AObs = nullptr) {
    D.Append();
    D.FieldByName("CODIGOEMPRESA").SetAsInteger(AEmpresa);
    D.FieldByName("DATAINICIOSEGMENTO").SetText(AData);
    D.FieldByName("CODIGOESTAB").SetValue(AEstab);
    D.FieldByName("CODIGOSEGMENTO").SetAsInteger(ASegmento);
    if (AObs) D.FieldByName("OBSERVACAOSEGMENTO").SetAsString(AObs);
  }
  static std::string Mensagem(const std::function<void()>& AFazer) {
    try {
      AFazer();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
};

// A row repeats another when company, start date and establishment (empty counts as a value of its
// own) are the same, in the table or among the rows not written yet; an edit is checked too, its own
// row aside.
TEST_P(HistoricosTest, SegmentationRefusesTheSameCompanyDateAndBranch) {
  const std::string repetida =
      "Já existe configuração cadastrada para a Empresa, Data Inicial Segmentação e Filial informada.";
  TnRespondedorRoteirizado r;
  TnRespondedorEscopo escopo(r);
  auto a = Abrir("TnVevDMEmpresaSegmento");
  TnClientDataSet& d = a.Dados();
  // Demo: company 1 from 01/01/2020 for the whole company.
  Segmento(d, 1, "01/01/2020", Variant(), 3);
  EXPECT_EQ(Mensagem([&] { d.Post(); }), repetida);
  d.Cancel();
  Segmento(d, 1, "01/01/2020", Variant(1), 3);
  d.Post();
  Segmento(d, 1, "01/01/2020", Variant(1), 1);
  EXPECT_EQ(Mensagem([&] { d.Post(); }), repetida) << "a row of this session counts";
  d.Cancel();
  Segmento(d, 1, "01/01/2020", Variant(2), 1);
  d.Post();
  Gravar(a);
  EXPECT_EQ(PegarQtdRegistro("EMPRESASEGMENTO", "SEQ", "CODIGOEMPRESA = 1 AND DATAINICIOSEGMENTO = DATE '2020-01-01'"),
            3);
  // Same date, three rows: each its own sequence.
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "MAX(SEQ)", "CODIGOEMPRESA = 1").AsInteger(), 3);
  // Moving branch 2 onto branch 1 is refused; changing its own segment is not.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOESTAB", {Variant(1), Variant(2)}));
  d.Edit();
  d.FieldByName("CODIGOESTAB").SetAsInteger(1);
  EXPECT_EQ(Mensagem([&] { d.Post(); }), repetida);
  d.FieldByName("CODIGOESTAB").SetAsInteger(2);
  d.FieldByName("CODIGOSEGMENTO").SetAsInteger(4);
  d.Post();
  Gravar(a);
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "CODIGOSEGMENTO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 2").AsInteger(), 4);
  EXPECT_TRUE(r.Perguntas().empty()) << "company 1 has neither later rows nor customers";
}

// An earlier start than an existing row asks first; "Não" stops the save silently. A later start
// asks nothing. Every save takes the user and the server's time.
TEST_P(HistoricosTest, SegmentationAsksBeforeARetroactiveRowAndStampsTheChange) {
  SetUsuarioLogado({7, "ANA"});
  const std::string retroativa =
      "Este lançamento é retroativo, sendo que existem registros de segmentação com data posterior a informada, "
      "deseja prosseguir?";
  // Company 3 has no customers: only the retroactive question can come.
  ExecutarSQLDireto("INSERT INTO EMPRESASEGMENTO (CODIGOEMPRESA, DATAINICIOSEGMENTO, SEQ, CODIGOSEGMENTO) "
                    "VALUES (3, DATE '2022-01-01', 1, 1)");
  TnRespondedorRoteirizado r{"Não", "Sim"};
  TnRespondedorEscopo escopo(r);
  auto a = Abrir("TnVevDMEmpresaSegmento");
  TnClientDataSet& d = a.Dados();
  Segmento(d, 3, "01/06/2021", Variant(), 2);
  EXPECT_THROW(d.Post(), EAbort);
  d.Cancel();
  Segmento(d, 3, "01/06/2021", Variant(), 2);
  d.Post();
  Segmento(d, 3, "01/06/2023", Variant(), 3);
  d.Post();
  ASSERT_EQ(r.Perguntas().size(), 2u);
  EXPECT_EQ(r.Perguntas()[0].Texto, retroativa);
  EXPECT_EQ(r.Perguntas()[0].Tipo, ntdConfirmacao);
  EXPECT_EQ(r.Perguntas()[0].Botoes, (std::vector<std::string>{"Sim", "Não"}));
  EXPECT_EQ(r.Perguntas()[1].Texto, retroativa);
  TDateTime antes = PegarDataServidor();
  Gravar(a);
  EXPECT_EQ(PegarQtdRegistro("EMPRESASEGMENTO", "SEQ", "CODIGOEMPRESA = 3"), 3);
  auto linhas = ExecutarSQL("select CODIGOUSUARIO, DATAHORAALTERACAO from EMPRESASEGMENTO where CODIGOEMPRESA = 3 "
                            "and DATAINICIOSEGMENTO > DATE '2022-01-01'");
  ASSERT_FALSE(linhas->IsEmpty());
  EXPECT_EQ(linhas->Fields(0).AsInteger(), 7);
  EXPECT_LE(std::llabs(linhas->Fields(1).AsDateTime().Micros() - antes.Micros()), 60LL * 1000000) << "within a minute";
  // Editing stamps again, without asking.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;DATAINICIOSEGMENTO", {Variant(3), Variant(EncodeDate(2021, 6, 1))}));
  SetUsuarioLogado({9, "BIA"});
  d.Edit();
  d.FieldByName("OBSERVACAOSEGMENTO").SetAsString("revisto");
  d.Post();
  Gravar(a);
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "CODIGOUSUARIO", "CODIGOEMPRESA = 3 AND OBSERVACAOSEGMENTO = 'revisto'")
                .AsInteger(),
            9);
  EXPECT_EQ(r.Perguntas().size(), 2u);
}

// Saving asks once whether the company's customers follow; "Sim" gives every customer that date's
// segmentation (new rows or updated ones), "Não" leaves them as they were; deleting asks nothing.
TEST_P(HistoricosTest, SegmentationCarriesOverToTheCustomers) {
  const std::string clientes = "Deseja atualizar também, as informações do Cliente?";
  // Company 2: customers 1 and 2 (1 already segmented on 01/03/2021); person 3 is no customer.
  TnRespondedorRoteirizado r{"Sim", "Não", "Sim"};
  TnRespondedorEscopo escopo(r);
  auto a = Abrir("TnVevDMEmpresaSegmento");
  TnClientDataSet& d = a.Dados();
  Segmento(d, 2, "01/05/2024", Variant(), 3, "Frota própria");
  d.Post();
  Gravar(a);
  ASSERT_EQ(r.Perguntas().size(), 1u);
  EXPECT_EQ(r.Perguntas()[0].Texto, clientes);
  EXPECT_EQ(r.Perguntas()[0].Tipo, ntdAviso);
  auto segmentos = [] {
    std::vector<std::string> v;
    auto ds = ExecutarSQL("select CODIGOPESSOAFIN, DATAINICIOSEGMENTO, CODIGOSEGMENTO, OBSERVACAOSEGMENTO from "
                          "PESSOAFINCLIENTESEGMENTO order by 1, 2");
    for (ds->First(); !ds->Eof(); ds->Next())
      v.push_back(ds->Fields(0).AsString() + " " + ds->Fields(1).AsString() + " " + ds->Fields(2).AsString() + " " +
                  (ds->Fields(3).IsNull() ? "<null>" : "'" + ds->Fields(3).AsString() + "'"));
    return v;
  };
  EXPECT_EQ(segmentos(), (std::vector<std::string>{"1 2021-03-01 4 <null>", "1 2024-05-01 3 'Frota própria'",
                                                   "2 2024-05-01 3 'Frota própria'"}));
  // "Não": the segmentation is saved, the customers stay.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;DATAINICIOSEGMENTO", {Variant(2), Variant(EncodeDate(2024, 5, 1))}));
  d.Edit();
  d.FieldByName("CODIGOSEGMENTO").SetAsInteger(1);
  d.Post();
  Gravar(a);
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "CODIGOSEGMENTO", "CODIGOEMPRESA = 2 AND DATAINICIOSEGMENTO = DATE '2024-05-01'")
                .AsInteger(),
            1);
  EXPECT_EQ(segmentos()[2], "2 2024-05-01 3 'Frota própria'");
  // "Sim" on an existing date updates the rows that have it and adds the missing one; an empty
  // note becomes empty text.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;DATAINICIOSEGMENTO", {Variant(2), Variant(EncodeDate(2021, 3, 1))}));
  d.Edit();
  d.FieldByName("CODIGOSEGMENTO").SetAsInteger(2);
  d.Post();
  Gravar(a);
  EXPECT_EQ(segmentos(), (std::vector<std::string>{"1 2021-03-01 2 ''", "1 2024-05-01 3 'Frota própria'",
                                                   "2 2021-03-01 2 ''", "2 2024-05-01 3 'Frota própria'"}));
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;DATAINICIOSEGMENTO", {Variant(2), Variant(EncodeDate(2024, 5, 1))}));
  d.Delete();
  Gravar(a);
  EXPECT_EQ(r.Perguntas().size(), 3u);
  EXPECT_EQ(segmentos().size(), 4u);
}

// Keys typed in grid columns 7 to 9 (user, user's name, time of the change) are dropped; the
// grid's own handler still sees every key. Each name stands right after its code.
TEST_P(HistoricosTest, SegmentationGridIgnoresKeysInTheAuditColumns) {
  auto a = Abrir("TnVevDMEmpresaSegmento");
  EXPECT_FALSE(a.Dados().AutoInsert);
  TnDBGrid* g = a.Form->DBGrid();
  ASSERT_NE(g, nullptr);
  std::vector<std::string> colunas;
  for (const TnColumn& c : g->Columns()) colunas.push_back(c.FieldName);
  EXPECT_EQ(colunas, (std::vector<std::string>{"DATAINICIOSEGMENTO", "CODIGOESTAB", "CODIGOESTAB_LOOKUP",
                                               "CODIGOSEGMENTO", "CODIGOSEGMENTO_LOOKUP", "OBSERVACAOSEGMENTO",
                                               "DATAFIMSEGMENTO", "CODIGOUSUARIO", "CODIGOUSUARIO_LOOKUP",
                                               "DATAHORAALTERACAO"}));
  EXPECT_EQ(a.Dados().FieldByName("CODIGOUSUARIO_LOOKUP").AsString(), "Supervisor do Escritório");
  EXPECT_EQ(a.Dados().FieldByName("CODIGOSEGMENTO_LOOKUP").AsString(), "Indústria");
  for (int coluna = 0; coluna < static_cast<int>(g->Columns().size()); ++coluna) {
    g->SelecionarColuna(coluna);
    EXPECT_EQ(g->KeyPress('5'), coluna >= 7 && coluna <= 9 ? 0 : '5') << coluna;
  }
  // A handler installed before the module's keeps running first.
  auto b = Abrir("TnVevDMEmpresaSegmento");
  std::vector<char> vistas;
  auto* mod = dynamic_cast<TnDMClientDataSet*>(b.Modulo.get());
  ASSERT_NE(mod, nullptr);
  TnDBGrid* g2 = b.Form->DBGrid();
  auto proprio = std::move(g2->OnKeyPress);
  g2->OnKeyPress = [&](TnDBGrid&, char& k) { vistas.push_back(k); };
  mod->DepoisConfigurar(b.Form.get());
  g2->SelecionarColuna(8);
  EXPECT_EQ(g2->KeyPress('x'), 0);
  g2->SelecionarColuna(3);
  EXPECT_EQ(g2->KeyPress('y'), 'y');
  EXPECT_EQ(vistas, (std::vector<char>{'x', 'y'}));
}

// Only the latest entry of an establishment can be deleted, and only while an earlier one remains.
TEST_P(HistoricosTest, BranchHistoryDeletesOnlyTheLatestOfSeveral) {
  // Demo: company 1 branch 1 on 01/02/2015 and 01/07/2022; company 2 branch 1 once.
  ExecutarSQLDireto("INSERT INTO ESTABHISTORICO (CODIGOEMPRESA, CODIGOESTAB, DATAHISTORICO, NOMEESTABCOMPLETO, "
                    "TIPOINSCR, INSCRFEDERAL, CODIGOTIPOLOGRAD, ENDERECOESTAB, NUMENDERESTAB, SIGLAESTADO, CODIGOMUNIC, "
                    "CODIGOATIVFEDERAL) SELECT CODIGOEMPRESA, CODIGOESTAB, DATE '2024-01-01', NOMEESTABCOMPLETO, TIPOINSCR, "
                    "INSCRFEDERAL, CODIGOTIPOLOGRAD, ENDERECOESTAB, NUMENDERESTAB, SIGLAESTADO, CODIGOMUNIC, "
                    "CODIGOATIVFEDERAL FROM ESTABHISTORICO WHERE CODIGOEMPRESA = 1 AND DATAHISTORICO = DATE '2022-07-01'");
  auto a = Abrir("TnVevDMEstabHistorico");
  TnClientDataSet& d = a.Dados();
  struct Caso {
    int Empresa;
    TDateTime Data;
    const char* Mensagem;  // nullptr: deleted
  };
  const Caso casos[] = {
      {1, EncodeDate(2015, 2, 1), "Existem históricos posteriores a esta data. Exclusão não permitida!"},
      {1, EncodeDate(2022, 7, 1), "Existem históricos posteriores a esta data. Exclusão não permitida!"},
      {2, EncodeDate(2008, 5, 20),
       "É necessário existir ao menos 1 histórico cadastrado por estabelecimento. Exclusão não permitida!"},
      {1, EncodeDate(2024, 1, 1), nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.Empresa) + " " + FormatDateTime("dd/mm/yyyy", c.Data));
    ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOESTAB;DATAHISTORICO", {Variant(c.Empresa), Variant(1), Variant(c.Data)}));
    if (!c.Mensagem) {
      d.Delete();
      continue;
    }
    try {
      d.Delete();
      ADD_FAILURE();
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), "DATAHISTORICO");
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
  }
  Gravar(a);
  EXPECT_EQ(PegarQtdRegistro("ESTABHISTORICO", "DATAHISTORICO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1"), 2);
  // Once the latest one is gone, the one before it is the latest.
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOESTAB;DATAHISTORICO", {Variant(1), Variant(1), Variant(EncodeDate(2022, 7, 1))}));
  d.Delete();
  Gravar(a);
  EXPECT_EQ(PegarQtdRegistro("ESTABHISTORICO", "DATAHISTORICO", "CODIGOEMPRESA = 1 AND CODIGOESTAB = 1"), 1);
  // Entries are not inserted from this form.
  TnAction* incluir = a.Form->Actions().FindAction("actDataSetInsert");
  ASSERT_NE(incluir, nullptr);
  EXPECT_FALSE(incluir->Enabled);
  EXPECT_FALSE(a.Modulo->DataSetActionHabilitada(actDataSetInsert));
  EXPECT_TRUE(a.Modulo->DataSetActionHabilitada(actDataSetDelete));
}

// The state registration is open only in "RS", for the record shown, and follows a change of state.
TEST_P(HistoricosTest, BranchHistoryOpensTheStateRegistrationOnlyInRS) {
  auto a = Abrir("TnVevDMEstabHistorico");
  TnClientDataSet& d = a.Dados();
  TnField& inscr = d.FieldByName("INSCRESTAD");
  struct Caso {
    int Empresa;
    bool Habilitada;  // company 3 is in RS
  };
  for (const Caso& c : {Caso{1, false}, Caso{3, true}, Caso{2, false}, Caso{3, true}}) {
    ASSERT_TRUE(d.Locate("CODIGOEMPRESA", Variant(c.Empresa)));
    EXPECT_EQ(inscr.Definicao().Enabled(), c.Habilitada) << c.Empresa;
  }
  d.Edit();
  d.FieldByName("SIGLAESTADO").SetAsString("SC");
  EXPECT_FALSE(inscr.Definicao().Enabled());
  d.FieldByName("SIGLAESTADO").SetAsString("RS");
  EXPECT_TRUE(inscr.Definicao().Enabled());
  d.Cancel();
}

// Two grantees of a company may hold the same group only in periods that do not meet, a single day
// in common included; disjoint groups never conflict and a grant never conflicts with itself.
TEST_P(HistoricosTest, GrantsRefuseAGroupHeldByAnotherGranteeInTheSamePeriod) {
  // Demo: company 2, grantee 1 (11.222.333/0001-81), 01/01/2024 to 31/12/2025, groups 1;4;10.
  struct Caso {
    const char* Inicio;
    const char* Final;
    const char* Grupos;
    const char* Mensagem;  // nullptr: accepted
  };
  const std::string conflito = " já possui uma vigência cadastrada para o CPF/CNPJ 11.222.333/0001-81 que causa "
                               "conflito com a vigência informada!";
  const std::string desligamento = "O grupo \"Desligamento\"" + conflito;
  const std::string dctf = "O grupo \"DCTFWeb\"" + conflito;
  const Caso casos[] = {
      {"01/06/2024", "30/06/2024", "2;3", nullptr},
      {"01/06/2024", "30/06/2024", "3;1", desligamento.c_str()},
      {"01/01/2023", "01/01/2024", "10", dctf.c_str()},
      {"31/12/2025", "31/12/2026", "4;1", desligamento.c_str()},
      {"01/01/2026", "31/12/2026", "1;4;10", nullptr},
      {"01/01/2020", "31/12/2030", "5;6;7;8;9", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.Inicio) + " " + c.Grupos);
    auto a = Abrir("TnVevDMOutorgado");
    TnClientDataSet& d = a.Dados();
    d.Append();
    d.FieldByName("CODIGOEMPRESA").SetAsInteger(2);
    d.FieldByName("CODIGOCERTIFICADOOUTORGA").SetAsInteger(3);
    d.FieldByName("INICIOVIGENCIA").SetText(c.Inicio);
    d.FieldByName("FINALVIGENCIA").SetText(c.Final);
    d.FieldByName("GRUPOS").SetAsString(c.Grupos);
    if (!c.Mensagem) {
      d.Post();
      d.Cancel();
      d.CancelUpdates();
      continue;
    }
    try {
      d.Post();
      ADD_FAILURE();
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), "GRUPOS");
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
    d.Cancel();
  }
  // A grant edited onto its own period and groups is no conflict.
  auto a = Abrir("TnVevDMOutorgado");
  TnClientDataSet& d = a.Dados();
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA", {Variant(2), Variant(1)}));
  d.Edit();
  d.FieldByName("FINALVIGENCIA").SetText("31/12/2026");
  d.Post();
  Gravar(a);
  EXPECT_EQ(PegarValorCampo("OUTORGADO", "FINALVIGENCIA", "CODIGOEMPRESA = 2 AND CODIGOCERTIFICADOOUTORGA = 1").AsDateTime(),
            EncodeDate(2026, 12, 31));
  // The end before the start is refused at the end.
  d.Edit();
  d.FieldByName("FINALVIGENCIA").SetText("31/12/2023");
  try {
    d.Post();
    ADD_FAILURE();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "FINALVIGENCIA");
    EXPECT_EQ(std::string(e.what()), "O Final Vigência Outorga não pode ser anterior ao Início Vigência Outorga!");
  }
  d.Cancel();
}

// Two new grants of one save that conflict with each other are refused when written, and nothing of
// that save stays; each written grant clears the grant utility's record of its own company.
TEST_P(HistoricosTest, GrantsOfOneSaveAreCheckedAgainstEachOtherAndClearTheirCompany) {
  ExecutarSQLDireto("INSERT INTO CERTIFICADOOUTORGA (CODIGOCERTIFICADOOUTORGA, INSCRFEDERAL) VALUES (4, '99.887.766/0001-05')");
  EXPECT_EQ(nUtilOutorga().Outorgados(3, 7, EncodeDate(2024, 1, 1)), (std::vector<std::string>{"529.982.247-25"}));
  int leituras = nUtilOutorga().Leituras();
  auto a = Abrir("TnVevDMOutorgado");
  TnClientDataSet& d = a.Dados();
  for (int cert : {3, 4}) {
    d.Append();
    d.FieldByName("CODIGOEMPRESA").SetAsInteger(1);
    d.FieldByName("CODIGOCERTIFICADOOUTORGA").SetAsInteger(cert);
    d.FieldByName("INICIOVIGENCIA").SetText("01/01/2025");
    d.FieldByName("FINALVIGENCIA").SetText("31/12/2025");
    d.FieldByName("GRUPOS").SetAsString("6");
    d.Post();
  }
  EXPECT_EQ(a.Aplicar(), 1);
  EXPECT_EQ(PegarQtdRegistro("OUTORGADO", "GRUPOS", "CODIGOEMPRESA = 1"), 0) << "rolled back whole";
  d.CancelUpdates();
  // A grant of company 3 edited while the form shows company 2: company 3 is cleared.
  LimparChamadasRegistradas();
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA;CODIGOCERTIFICADOOUTORGA", {Variant(3), Variant(2)}));
  d.Edit();
  d.FieldByName("GRUPOS").SetAsString("7");
  d.Post();
  ASSERT_TRUE(d.Locate("CODIGOEMPRESA", Variant(2)));
  Gravar(a);
  std::vector<std::string> chamadas;
  for (const auto& c : ChamadasRegistradas()) chamadas.push_back(c.Modulo + "." + c.Chamada + " " + c.Dados);
  EXPECT_EQ(chamadas, (std::vector<std::string>{"nUtilOutorga.LimparEmpresa {\"CodigoEmpresa\": 3}"}));
  EXPECT_TRUE(nUtilOutorga().Outorgados(3, 9, EncodeDate(2024, 1, 1)).empty());
  EXPECT_EQ(nUtilOutorga().Leituras(), leituras + 1) << "read again after the clear";
}

// The legal-responsibility history lists and deletes only.
TEST_P(HistoricosTest, LegalResponsibilityHistoryOnlyListsAndDeletes) {
  auto a = Abrir("TnVevDMEMPRESAHISTORICOSOC");
  std::vector<std::string> acoes;
  for (const auto& x : a.Form->Actions().Items()) acoes.push_back(x->Name + (x->Enabled ? "" : "-"));
  EXPECT_EQ(acoes, (std::vector<std::string>{"actDataSetInsert-", "actDataSetDelete", "actDataSetEdit-",
                                             "actDataSetPost-", "actDataSetCancel"}));
  EXPECT_EQ(a.Dados().RecordCount(), 3);
  ASSERT_TRUE(a.Dados().Locate("CODIGOEMPRESA;CODIGOSOCIO", {Variant(2), Variant(3)}));
  a.Dados().Delete();
  Gravar(a);
  EXPECT_EQ(PegarQtdRegistro("EMPRESAHISTORICOSOC", "CODIGOSOCIO", "CODIGOEMPRESA = 2"), 1);
}

SUITE_DB_ENGINES(HistoricosTest);

}  // namespace
}  // namespace fw
