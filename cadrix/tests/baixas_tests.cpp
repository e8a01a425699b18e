// The branch and partner closing tools on each engine: their actions, the load, the save with its
// skip rule and its history events, cancel, and what a failure leaves.
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"
#include "common/kernel/PowerParam.h"

namespace fw {
namespace {

class BaixasTest : public test::TEmpresaTest {
 protected:
  void SetUp() override {
    test::TEmpresaTest::SetUp();
    if (IsSkipped()) return;
    SetUsuarioLogado({1, "1"});
    LimparChamadasAtualizarDM();
  }
  void TearDown() override {
    SetUsuarioLogado({});
    test::TEmpresaTest::TearDown();
  }
  struct TFerramenta {
    TnDMPtr<TnDMPowerParamTab> Modulo;
    std::unique_ptr<TnForm> Form;
    TFerramenta() = default;
    TFerramenta(TFerramenta&&) = default;
    ~TFerramenta() {
      if (Modulo) Modulo->SetForm(nullptr);
      Modulo.reset();
    }
    TnClientDataSet& Grade() { return Modulo->nClientDataSet(); }
    // Types a date into the grid row of that code, as the user does.
    void Digitar(int AEmpresa, int ACodigo, const char* AData) {
      TnClientDataSet& g = Grade();
      ASSERT_TRUE(g.Locate(g.IndexFieldNames(), {Variant(AEmpresa), Variant(ACodigo)}));
      g.Edit();
      TnField& d = g.Fields(2);
      if (*AData) d.SetText(AData); else d.Clear();
      g.Post();
    }
    void Gravar() { Modulo->ActionGravar()->Execute(); }
  };
  TFerramenta Abrir(const char* AClasse, const char* AEmpresas, bool AExecutar = true) {
    TFerramenta f;
    f.Modulo = CriarDMNovo<TnDMPowerParamTab>(AClasse);
    f.Form = ConfigurarProcesso(*f.Modulo);
    f.Modulo->npqPowerParam().SetValor("pCodigoEmpresa", AEmpresas);
    if (AExecutar) f.Modulo->ExecutarProcesso();
    return f;
  }
  static std::vector<std::string> Linhas(TnClientDataSet& AGrade) {
    std::vector<std::string> r;
    auto c = AGrade.CloneCursor();
    for (c->First(); !c->Eof(); c->Next())
      r.push_back(c->Fields(0).AsString() + ";" + c->Fields(1).AsString() + ";" + c->Fields(2).AsString());
    return r;
  }
  static std::string Encerramento(int AEmpresa, int AEstab) {
    return PegarValorCampo("ESTAB", "DATAENCERATIV",
                           "CODIGOEMPRESA = " + std::to_string(AEmpresa) + " AND CODIGOESTAB = " + std::to_string(AEstab))
        .AsString();
  }
  static int64_t Eventos(const std::string& ACondicao) {
    return PegarQtdRegistro("HISTORICOEMPRESA", "SEQ", "TIPOEVENTO = 4 AND " + ACondicao);
  }
  static std::vector<std::string> Atualizados() {
    std::vector<std::string> r;
    for (const auto& c : ChamadasAtualizarDM()) r.push_back(c.Classe);
    return r;
  }
};

TEST_P(BaixasTest, MenuActionsTakeTheCompanyRight) {
  struct Caso {
    const char* Classe;
    const char* Caption;
    int Indice;
    bool Separador;
  };
  for (const Caso& c : {Caso{"TnVevDPBaixarEstab", "Baixar Matriz / Filiais", 40, true},
                        Caso{"TnVevDPBaixarSocio", "Baixar Sócios", 20, false}}) {
    SCOPED_TRACE(c.Classe);
    TnActionList lista;
    GetClass(c.Classe).GerarPrincAction(lista, nullptr, {2, 3});
    EXPECT_EQ(lista.Count(), 0u);
    GetClass(c.Classe).GerarPrincAction(lista, nullptr, {0});
    ASSERT_EQ(lista.Count(), 1u);
    const TnAction& a = *lista.Actions(0);
    EXPECT_EQ(a.Category, "01 Cadastros\\10 Empresas e Filiais");
    EXPECT_EQ(a.Caption, c.Caption);
    EXPECT_EQ(a.MenuIndex, c.Indice);
    EXPECT_EQ(a.MenuSeparador, c.Separador);
    EXPECT_FALSE(a.CriarMenu);
    EXPECT_TRUE(a.ControlaDireito);
    EXPECT_FALSE(a.DireitoProprio);
    EXPECT_EQ(a.Hash(), GetHashComp("actTnVevDMEmpresa"));
  }
}

// The list shows 31/12/2100 as empty; only the date can be changed; rows cannot be added.
TEST_P(BaixasTest, TheLoadListsTheEndDatesAndOnlyTheDateIsEditable) {
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "2");
  EXPECT_EQ(Linhas(f.Grade()), (std::vector<std::string>{"2;1;", "2;2;", "2;3;30/06/2024"}));
  EXPECT_FALSE(f.Modulo->TemAlteracao());
  EXPECT_FALSE(f.Modulo->ActionGravar()->Enabled);
  EXPECT_EQ(f.Grade().ChangeCount(), 0);
  TnDBGrid* g = f.Modulo->DBGrid();
  ASSERT_NE(g, nullptr);
  // The codes with the names their lookups show, then the date: the one column enabled and selected.
  std::vector<std::string> colunas;
  for (const TnColumn& c : g->Columns()) colunas.push_back(c.FieldName + (c.Enabled ? "" : "-"));
  EXPECT_EQ(colunas.back(), "DataEncerAtiv");
  for (size_t i = 0; i + 1 < colunas.size(); ++i) EXPECT_EQ(colunas[i].back(), '-') << colunas[i];
  EXPECT_EQ(g->SelectedIndex(), static_cast<int>(colunas.size()) - 1);
  EXPECT_FALSE(g->ReadOnly);
  EXPECT_FALSE(g->Ordenar);
  EXPECT_FALSE(g->Pesquisa);
  EXPECT_EQ(g->AcaoSalvarWeb, "actGravarExecute");
  EXPECT_EQ(g->Parent()->Caption, "Baixa de Filiais");
  EXPECT_FALSE(f.Grade().FieldByName("CodigoEstab").Definicao().Enabled());
  EXPECT_FALSE(f.Grade().FieldByName("DadoBanco").Visible());
  // Refused silently.
  EXPECT_THROW(f.Grade().Append(), EAbort);
  EXPECT_EQ(f.Grade().State(), TnDataSetState::dsBrowse);
  EXPECT_EQ(f.Grade().RecordCount(), 3);
  // A change sets the mark and the row shows green.
  f.Digitar(2, 2, "31/05/2025");
  EXPECT_TRUE(f.Modulo->TemAlteracao());
  EXPECT_TRUE(f.Modulo->ActionGravar()->Enabled);
  ASSERT_TRUE(f.Grade().Locate("CodigoEstab", Variant(2)));
  int data = g->IndexOfColumn("DataEncerAtiv");
  EXPECT_EQ(g->EstiloCelula(data).CorFundo, "clGreen");
  ASSERT_TRUE(f.Grade().Locate("CodigoEstab", Variant(1)));
  EXPECT_EQ(g->EstiloCelula(data).CorFundo, "clWindow");
  // The company is required; a bad filter is told in the system's words.
  TFerramenta semEmpresa = Abrir("TnVevDPBaixarEstab", "", false);
  EXPECT_THROW(semEmpresa.Modulo->ExecutarProcesso(), EnParam);
  TFerramenta ruim = Abrir("TnVevDPBaixarEstab", "1 or 1=1", false);
  EXPECT_THROW(ruim.Modulo->ExecutarProcesso(), Exception);
  TFerramenta socios = Abrir("TnVevDPBaixarSocio", "");
  EXPECT_EQ(socios.Grade().RecordCount(), 6);
}

// Closing writes the date and one closing event; reopening stores 31/12/2100 and deletes the event of
// the old date; re-dating moves the event; the open modules are refreshed.
TEST_P(BaixasTest, TheBranchSaveClosesReopensAndRedates) {
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "2");
  f.Digitar(2, 2, "31/05/2025");
  f.Digitar(2, 3, "");
  f.Gravar();
  EXPECT_FALSE(f.Modulo->TemAlteracao());
  EXPECT_EQ(Encerramento(2, 2), "2025-05-31");
  EXPECT_EQ(Encerramento(2, 3), "2100-12-31");
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2 AND CODIGOESTAB = 2 AND DATAEVENTO = DATE '2025-05-31' AND MOTIVO = 4 "
                    "AND CODIGOUSUARIO = 1 AND DATAHORALCTO IS NOT NULL"),
            1);
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2 AND CODIGOESTAB = 3"), 0);
  EXPECT_EQ(Atualizados(), (std::vector<std::string>{"TnVevDMEstab", "TnVevDCEstab", "TnVevDMEmpresa", "TnVevDCEmpresa"}));
  // Saved rows are no longer changes.
  ASSERT_TRUE(f.Grade().Locate("CodigoEstab", Variant(2)));
  EXPECT_EQ(f.Modulo->DBGrid()->EstiloCelula(0).CorFundo, "clWindow");

  f.Digitar(2, 2, "30/06/2025");
  f.Gravar();
  EXPECT_EQ(Encerramento(2, 2), "2025-06-30");
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2 AND CODIGOESTAB = 2"), 1);
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2 AND CODIGOESTAB = 2 AND DATAEVENTO = DATE '2025-06-30'"), 1);
  // Closing again on a date that has its event writes no second one.
  ExecutarSQLDireto("UPDATE ESTAB SET DATAENCERATIV = DATE '2100-12-31' WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 2");
  f.Modulo->ExecutarProcesso();
  f.Digitar(2, 2, "30/06/2025");
  f.Gravar();
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2 AND CODIGOESTAB = 2"), 1);
  EXPECT_EQ(Encerramento(2, 2), "2025-06-30");
}

// A row changed and changed back is written only when the database holds another date now.
TEST_P(BaixasTest, TheSkipRuleLooksAtTheDatabaseNow) {
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "1");
  f.Digitar(1, 2, "31/05/2025");
  f.Digitar(1, 2, "");
  ExecutarSQLDireto("UPDATE ESTAB SET DATAENCERATIV = DATE '2025-01-31' WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
  f.Digitar(1, 1, "31/05/2025");
  f.Digitar(1, 1, "");
  f.Gravar();
  EXPECT_EQ(Encerramento(1, 2), "2100-12-31");
  EXPECT_EQ(Encerramento(1, 1), "2100-12-31");  // written: the database had another date
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 1"), 0);
}

// The history and branches of every company in the grid are loaded: closings and reopenings of the
// second company's branches find their events.
TEST_P(BaixasTest, EveryCompanyOfTheGridIsHandled) {
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "1;2");
  EXPECT_EQ(f.Grade().RecordCount(), 5);
  f.Digitar(2, 3, "");
  f.Digitar(1, 2, "31/05/2025");
  f.Gravar();
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 2"), 0);
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 1 AND CODIGOESTAB = 2"), 1);
  EXPECT_EQ(Encerramento(2, 3), "2100-12-31");
}

// A failing apply rolls both modules back with the system's message and the database's reason; the
// grid keeps its edits and its mark. The history's own refusals end the save alike.
TEST_P(BaixasTest, AFailedBranchSaveWritesNothingAndKeepsTheEdits) {
  ExecutarSQLDireto("ALTER TABLE HISTORICOEMPRESA ADD CONSTRAINT CK_TESTE_BAIXA CHECK (DATAEVENTO <> DATE '2025-04-30')");
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "1");
  f.Digitar(1, 2, "30/04/2025");
  try {
    f.Gravar();
    FAIL();
  } catch (const Exception& e) {
    std::string m = e.what();
    EXPECT_EQ(m.rfind("Erro ao gravar o Histórico de Baixa!\n", 0), 0u) << m;
    EXPECT_GT(m.size(), std::string("Erro ao gravar o Histórico de Baixa!\n").size());
  }
  EXPECT_EQ(Encerramento(1, 2), "2100-12-31");
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 1"), 0);
  EXPECT_TRUE(f.Modulo->TemAlteracao());
  EXPECT_EQ(Linhas(f.Grade())[1], "1;2;30/04/2025");
  EXPECT_TRUE(Atualizados().empty());

  ExecutarSQLDireto("ALTER TABLE ESTAB ADD CONSTRAINT CK_TESTE_ESTAB CHECK (DATAENCERATIV <> DATE '2025-05-31')");
  f.Digitar(1, 2, "31/05/2025");
  try {
    f.Gravar();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao gravar baixas de filiais no banco de dados!\n", 0), 0u) << e.what();
  }
  EXPECT_EQ(Encerramento(1, 2), "2100-12-31");
  EXPECT_EQ(Eventos("CODIGOEMPRESA = 1"), 0);

  // A closing dated before the branch's latest event is refused by the history.
  f.Digitar(1, 2, "05/08/2019");
  try {
    f.Gravar();
    FAIL();
  } catch (const EnField& e) {
    EXPECT_EQ(std::string(e.what()),
              "A Data do Evento não pode ser anterior à um evento já existente. A data do último evento é 12/08/2019");
  }
  EXPECT_EQ(Encerramento(1, 2), "2100-12-31");
  EXPECT_TRUE(f.Modulo->TemAlteracao());
}

TEST_P(BaixasTest, CancelDropsTheChangesAndLoadsAgain) {
  TFerramenta f = Abrir("TnVevDPBaixarEstab", "2");
  f.Digitar(2, 1, "31/05/2025");
  ExecutarSQLDireto("UPDATE ESTAB SET DATAENCERATIV = DATE '2025-01-31' WHERE CODIGOEMPRESA = 2 AND CODIGOESTAB = 2");
  f.Modulo->ActionCancelar()->Execute();
  EXPECT_EQ(Linhas(f.Grade()), (std::vector<std::string>{"2;1;", "2;2;31/01/2025", "2;3;30/06/2024"}));
  EXPECT_FALSE(f.Modulo->TemAlteracao());
  EXPECT_FALSE(f.Modulo->ActionCancelar()->Enabled);
  EXPECT_EQ(f.Grade().ChangeCount(), 0);
  EXPECT_EQ(Encerramento(2, 1), "2100-12-31");
}

// Partners: the changed rows are written (31/12/2100 when cleared), all in one transaction.
TEST_P(BaixasTest, ThePartnerSaveWritesAllOrNothing) {
  TFerramenta f = Abrir("TnVevDPBaixarSocio", "2");
  EXPECT_EQ(Linhas(f.Grade()), (std::vector<std::string>{"2;1;", "2;2;31/03/2023", "2;3;"}));
  f.Digitar(2, 1, "31/05/2025");
  f.Digitar(2, 2, "");
  f.Gravar();
  auto fim = [](int ASocio) {
    return PegarValorCampo("SOCIO", "DATAFIMSOCIO", "CODIGOEMPRESA = 2 AND CODIGOSOCIO = " + std::to_string(ASocio))
        .AsString();
  };
  EXPECT_EQ(fim(1), "2025-05-31");
  EXPECT_EQ(fim(2), "2100-12-31");
  EXPECT_EQ(fim(3), "2100-12-31");
  EXPECT_EQ(Atualizados(), (std::vector<std::string>{"TnVevDMSocio", "TnVevDCSocio"}));
  EXPECT_FALSE(f.Modulo->TemAlteracao());

  ExecutarSQLDireto("ALTER TABLE SOCIO ADD CONSTRAINT CK_TESTE_SOCIO CHECK (DATAFIMSOCIO <> DATE '2025-06-30')");
  f.Digitar(2, 1, "01/06/2025");
  f.Digitar(2, 3, "30/06/2025");
  try {
    f.Gravar();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Erro ao gravar baixas de sócios no banco de dados!\n", 0), 0u) << e.what();
  }
  EXPECT_EQ(fim(1), "2025-05-31");
  EXPECT_EQ(fim(3), "2100-12-31");
  EXPECT_TRUE(f.Modulo->TemAlteracao());
}

SUITE_DB_ENGINES(BaixasTest);

}  // namespace
}  // namespace fw
