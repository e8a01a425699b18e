// Host-suite stand-ins the company form opens: the batch branch registration and the reports.
#include <nlohmann/json.hpp>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/core/Finally.h"
#include "common/db/SqlServices.h"
#include "common/kernel/PowerParam.h"
#include "common/data/DMClientDataSet.h"
#include "common/dmcadastro/Cadastro.h"

namespace fw {
namespace {

// Each case starts from the branches the fixture gives company 3, which the refusal cases show to
// be two. The process is run in the test itself while its effect is read back from ESTAB, so the
// checks rest on stored rows and not on what the process reports.
class CadastroEstabEmLoteTest : public test::TEmpresaTest {
 protected:
  // Both parameters go in as text and the process is returned without running, so a caller can arm
  // a failure or replace the transaction provider before ExecutarProcesso.
  TnDMPtr<TnDMPowerParam> Processo(const std::string& AEmpresa, const std::string& ACnpjs) {
    auto p = CriarDMNovo<TnDMPowerParam>("TnVevDPCadastrarEstabEmLoteNorvalt");
    p->npqPowerParam().SetValor("pCodigoEmpresa", AEmpresa);
    p->npqPowerParam().SetValor("pInscrFederal", ACnpjs);
    return p;
  }
  int64_t Filiais(int AEmpresa) {
    return PegarQtdRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = " + std::to_string(AEmpresa));
  }
};

TEST_P(CadastroEstabEmLoteTest, AddsOneBranchPerCnpjWithTheNextCodes) {
  // The list mixes a masked CNPJ with a bare 14-digit one, and has a semicolon, a space and a
  // trailing line break around them. None of these may yield an extra item: two branches plus two
  // CNPJs make 4.
  auto p = Processo("3", "61.538.907/0003-65; 61538907000446\n");
  p->ExecutarProcesso();
  EXPECT_EQ(Filiais(3), 4);
  // The second CNPJ of the list takes code 4, so codes follow list order. The bare 61538907000446
  // must be stored masked, and the end date, which is not a parameter here, is filled with
  // 31/12/2100.
  auto r = PegarValorCampo("ESTAB", "INSCRFEDERAL, DATAENCERATIV", "CODIGOEMPRESA = 3 AND CODIGOESTAB = 4");
  EXPECT_EQ(r[0].AsString(), "61.538.907/0004-46");
  EXPECT_EQ(r[1].AsDateTime(), EncodeDate(2100, 12, 31));
}

// Any bad item refuses the whole list at its parameter, and nothing is written.
TEST_P(CadastroEstabEmLoteTest, ABadListWritesNothing) {
  struct Caso {
    const char* Empresa;
    const char* Cnpjs;
    const char* Alias;
    const char* Mensagem;
  };
  // The first three lists open with a CNPJ that is good by itself, so a process that wrote as it
  // read would leave three branches. They fail on a wrong check digit (47, where 46 is right), on
  // a branch already in the company, and on a repeat inside the list written without its mask. The
  // repeat is reported in masked form with the message of a stored branch.
  const Caso casos[] = {
      {"3", "61.538.907/0003-65;61.538.907/0004-47", "pInscrFederal", "CNPJ inválido: 61.538.907/0004-47."},
      {"3", "61.538.907/0003-65;61.538.907/0002-84", "pInscrFederal", "CNPJ 61.538.907/0002-84 já cadastrado na empresa 3."},
      {"3", "61.538.907/0003-65;61538907000365", "pInscrFederal", "CNPJ 61.538.907/0003-65 já cadastrado na empresa 3."},
      {"9", "61.538.907/0003-65", "pCodigoEmpresa", "Empresa 9 não cadastrada."},
      {"3", " ; ", "pInscrFederal", "Informe ao menos um CNPJ."},
  };
  for (const auto& c : casos) {
    auto p = Processo(c.Empresa, c.Cnpjs);
    try {
      p->ExecutarProcesso();
      // Reached only when the run was not refused. It records the failure without leaving the
      // loop, so the branch count below is still checked for this case.
      ADD_FAILURE() << c.Cnpjs;
    } catch (const EnParam& e) {
      EXPECT_EQ(e.Alias(), c.Alias);
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
    EXPECT_EQ(Filiais(3), 2) << c.Cnpjs;
  }
}

// The inserts go in one transaction of the run: a failure at any of them leaves none written, and
// the run's transaction is the one the host sees.
TEST_P(CadastroEstabEmLoteTest, AFailureAtAnyInsertLeavesNoBranch) {
  auto& conn = Conexao().Connection();
  // Three CNPJs mean three inserts, and k picks which of them fails. With k = 3 two rows are
  // already written inside the transaction, and they must vanish too.
  for (int k = 1; k <= 3; ++k) {
    auto p = Processo("3", "61.538.907/0003-65;61538907000446;61538907000527");
    // The lookups before the inserts are two statements (the company, the existing branches).
    conn.FailAtStatement(3 + k);
    EXPECT_THROW(p->ExecutarProcesso(), EDatabaseError) << k;
    // Zero disarms the injected failure. It has to come before the count, which sends a statement
    // of its own.
    conn.FailAtStatement(0);
    EXPECT_EQ(Filiais(3), 2) << k;
    EXPECT_FALSE(Conexao().InTransaction()) << k;
  }
  // Counts the calls and passes them on to the base class, so the run still opens and commits a
  // real transaction and its row can be counted afterwards.
  struct TContador : TnConexaoTransactionProvider {
    int Inicios = 0, Confirmacoes = 0;
    void StartTransaction() override {
      ++Inicios;
      TnConexaoTransactionProvider::StartTransaction();
    }
    void Commit() override {
      ++Confirmacoes;
      TnConexaoTransactionProvider::Commit();
    }
  } contador;
  SetTransactionProvider(&contador);
  // The provider is a pointer to a local object. Declared after contador, this guard runs before
  // contador is destroyed, also when an exception leaves the test, so later tests never reach a
  // dead provider.
  Finally retirar{[] { SetTransactionProvider(nullptr); }};
  auto p = Processo("3", "61.538.907/0003-65");
  p->ExecutarProcesso();
  EXPECT_EQ(contador.Inicios, 1);
  EXPECT_EQ(contador.Confirmacoes, 1);
  // The three failed runs above left two branches, so this single good one brings the count to
  // three.
  EXPECT_EQ(Filiais(3), 3);
}

SUITE_DB_ENGINES(CadastroEstabEmLoteTest);

class RelatoriosEmpresaTest : public test::TEmpresaTest {};

TEST_P(RelatoriosEmpresaTest, OpeningAndPrintingByNameAreRecorded) {
  // The report is given no company of its own. The recorded CodigoEmpresa must come from this
  // variable, and it stays text ("2"), unlike the numeric CodigoEstab passed in the JSON.
  SetExternalVar("gCodigoEmpresa", "2");
  // The name is given without its leading T and must still find the class, as ClassName confirms.
  auto r = CriarDMNovo("nVevRREstabFicha");
  EXPECT_EQ(r->ClassName(), "TnVevRREstabFicha");
  EXPECT_EQ(nlohmann::json::parse(r->ChamarMetodoWeb("Imprimir", R"({"CodigoEstab":1})"))["Impresso"], true);
  // The parameters must be a JSON object; an array is refused. The last recorded call is checked
  // below to be the good print, so the refused one leaves no record.
  EXPECT_THROW(r->ChamarMetodoWeb("Imprimir", "[1]"), Exception);
  auto chamadas = nlohmann::json::parse(r->ChamarMetodoWeb("Chamadas", ""));
  // An ASSERT, because the index size() - 2 further down would wrap around on a shorter list. At
  // least two is enough, since only the last two entries are examined.
  ASSERT_GE(chamadas.size(), 2u);
  auto ultima = chamadas.back();
  EXPECT_EQ(ultima["Relatorio"], "TnVevRREstabFicha");
  EXPECT_EQ(ultima["Evento"], "Imprimir");
  EXPECT_EQ(ultima["CodigoEmpresa"], "2");
  EXPECT_EQ(ultima["Parametros"]["CodigoEstab"], 1);
  EXPECT_EQ(chamadas[chamadas.size() - 2]["Evento"], "Abrir");
  for (const char* nome : {"nVevRREmpresa", "nVevRREstabObserv"}) EXPECT_NO_THROW(CriarDMNovo(nome)) << nome;
}

SUITE_DB_ENGINES(RelatoriosEmpresaTest);

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// The registry stand-ins of the company form's pages: their checks refuse at the field and write
// nothing; good rows are written, stamped where the table keeps user and time.
class PaginasEmpresaTest : public test::TEmpresaTest {
 protected:
  struct TCampo {
    const char* Nome;
    Variant Valor;
  };
  // Appends and posts one record; answers "" or "FIELD: message" of the refusal.
  std::string Incluir(const char* AClasse, const std::vector<TCampo>& ACampos) {
    // Creates a fresh module for each record, so a refused row cannot leak into the next case.
    // Values are set in the given order and outside the try: only a refusal raised by Post or
    // ApplyUpdates becomes an answer, while one raised by SetValue would end the test.
    auto m = CriarDMNovo<TnDMClientDataSet>(AClasse);
    auto form = ConfigurarCadastro(*m);
    TnClientDataSet& d = m->nClientDataSet();
    d.Append();
    for (const auto& c : ACampos) d.FieldByName(c.Nome).SetValue(c.Valor);
    std::string r;
    try {
      d.Post();
      // An error from applying gets the prefix "apply: " instead of a field name, so a refusal by
      // the database cannot pass for the field check a case expects.
      if (m->ApplyUpdates(0) != 0) r = "apply: " + m->ReconcileErros();
    } catch (const EnField& e) {
      r = e.FieldName() + ": " + e.what();
      d.Cancel();
    }
    // The module goes before its form. Left to the end of the scope, form would be destroyed
    // first, being declared later.
    m.reset();
    return r;
  }
};

TEST_P(PaginasEmpresaTest, ChecksOfThePageRegistries) {
  // Fixed dates one day apart, so the period check meets the closest wrong order and does not
  // depend on the clock.
  const Variant hoje = Variant::DateValue(EncodeDate(2025, 1, 1));
  const Variant ontem = Variant::DateValue(EncodeDate(2024, 12, 31));
  struct Caso {
    const char* Classe;
    std::vector<TCampo> Campos;
    const char* Esperado;
  };
  // Each row is built to trip one check. 111.444.777-35 is a good CPF, so ending it in 36 breaks
  // only the check digit, while giving it with TIPOINSCR 2 has it judged as a CNPJ. The first
  // partner gives no TIPOINSCR and is judged as a CPF, the default verified further down.
  const std::vector<Caso> casos = {
      {"TnVevDMSocio", {{"CODIGOEMPRESA", 1}, {"NOMESOCIO", "Paulo"}, {"INSCRFEDERAL", "111.444.777-36"}},
       "INSCRFEDERAL: CPF inválido!"},
      {"TnVevDMSocio", {{"CODIGOEMPRESA", 1}, {"NOMESOCIO", "Holding"}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", "111.444.777-35"}},
       "INSCRFEDERAL: CNPJ inválido!"},
      {"TnVevDMSocio", {{"CODIGOEMPRESA", 8}, {"NOMESOCIO", "Paulo"}}, "CODIGOEMPRESA: Empresa 8 não cadastrada."},
      {"TnVevDMPROCURADOR", {{"CODIGOEMPRESA", 1}, {"NOMEPROCURADOR", "Ana"}, {"TIPOINSCR", 3}, {"INSCRFEDERAL", "111.444.777-35"}},
       "TIPOINSCR: Tipo de inscrição inválido!"},
      {"TnVevDMPROCURADOR",
       {{"CODIGOEMPRESA", 1}, {"NOMEPROCURADOR", "Ana"}, {"INICIOVIGENCIA", hoje}, {"FINALVIGENCIA", ontem}},
       "FINALVIGENCIA: O final da vigência não pode ser anterior ao início."},
      {"TnVevDMCnaeEstab", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"CODIGOATIVFEDERAL", "1091-1/02"}, {"DATAINICIAL", hoje}},
       "CODIGOESTAB: Estabelecimento 3 não cadastrado na empresa 1."},
      {"TnVevDMVELUESTABEXCECAO", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"CODIGOPESQUISA", 7}, {"CODIGOESTABINDICADO", 1}},
       "CODIGOESTABINDICADO: O estabelecimento indicado deve ser outro estabelecimento da empresa."},
      {"TnVevDMConfiguradorInteligenteOutrasEmpresas", {{"CODIGOEMPRESA", 2}, {"CODIGOEMPRESAMODELO", 2}},
       "CODIGOEMPRESAMODELO: A empresa modelo deve ser outra empresa."},
      {"TnFpaDMListaCertificadoEmpresa", {{"CODIGOEMPRESA", 3}, {"DESCRCERTIFICADO", "e-CNPJ"}, {"INSCRFEDERAL", "61.538.907/0001-02"}},
       "INSCRFEDERAL: CNPJ/CPF inválido!"},
  };
  for (const auto& c : casos) EXPECT_EQ(Incluir(c.Classe, c.Campos), c.Esperado) << c.Classe;
  // These are whole-table counts, so a refused row written under any company would show here.
  EXPECT_EQ(PegarQtdRegistro("SOCIO", "CODIGOSOCIO", "1 = 1"), 6);
  EXPECT_EQ(PegarQtdRegistro("PROCURADOR", "CODIGOPROCURADOR", "1 = 1"), 2);
  EXPECT_EQ(PegarQtdRegistro("CFGINTELIGENTEEMPRESA", "CODIGOEMPRESA", "1 = 1"), 1);

  // Good rows: codes proposed per company, defaults, stamps.
  SetUsuarioLogado({1, "SUPERVISOR"});
  EXPECT_EQ(Incluir("TnVevDMSocio", {{"CODIGOEMPRESA", 3}, {"NOMESOCIO", "Beatriz Ribeiro"}, {"INSCRFEDERAL", "111.444.777-35"}}), "");
  // Only company, name and CPF were given. Code 2 is counted within company 3, as the whole table
  // now has seven partners; the type defaults to 1 and the end date to 31/12/2100.
  auto socio = PegarValorCampo("SOCIO", "CODIGOSOCIO, TIPOINSCR, DATAFIMSOCIO", "CODIGOEMPRESA = 3 AND NOMESOCIO = 'Beatriz Ribeiro'");
  EXPECT_EQ(socio[0].AsInteger(), 2);
  EXPECT_EQ(socio[1].AsInteger(), 1);
  EXPECT_EQ(socio[2].AsDateTime(), EncodeDate(2100, 12, 31));
  EXPECT_EQ(Incluir("TnVevDMSituacaoModulo", {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 2}, {"CODIGOMODULO", 5}}), "");
  auto sit = PegarValorCampo("SITUACAOMODULO", "SITUACAOMODULO, CODIGOUSUARIO, DATAHORALCTO",
                             "CODIGOEMPRESA = 3 AND CODIGOESTAB = 2 AND CODIGOMODULO = 5");
  // The status was not given and defaults to 1. The user stamp is the code of the user logged in
  // above, and the time only has to be present.
  EXPECT_EQ(sit[0].AsInteger(), 1);
  EXPECT_EQ(sit[1].AsInteger(), 1);
  EXPECT_FALSE(sit[2].IsNull());
  // The same registry refused branch 1 pointing to itself; branch 3 pointing to branch 1 of the
  // same company is accepted.
  EXPECT_EQ(Incluir("TnVevDMVELUESTABEXCECAO", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 3}, {"CODIGOPESQUISA", 7}, {"CODIGOESTABINDICADO", 1}}), "");
  // The logged user is set outside the test object, so it is cleared here for the tests that
  // follow.
  SetUsuarioLogado({});
}

// Refreshed by name: the partner registry and lookup and the company lookup follow the data.
TEST_P(PaginasEmpresaTest, RefreshedByName) {
  auto socios = CriarDMNovo<TnDMClientDataSet>("TnVevDCSocio");
  auto fs = ConfigurarCadastro(*socios);
  auto empresas = CriarDMNovo<TnDMClientDataSet>("TnVevDCEmpresa");
  auto fe = ConfigurarCadastro(*empresas);
  EXPECT_EQ(socios->nClientDataSet().RecordCount(), 6);
  // Written by direct SQL, behind the back of the two open datasets: they can show the new rows
  // only if the refresh really reads the tables again.
  ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (4, 'Auto Peças Rodovia Ltda')");
  ExecutarSQLDireto("INSERT INTO SOCIO (CODIGOEMPRESA, CODIGOSOCIO, NOMESOCIO) VALUES (4, 1, 'Sérgio Moura')");
  EXPECT_EQ(AtualizarDM("TnVevDCSocio"), 1);
  // The name works without the leading T here as well. One module of each class is open, and each
  // call answers 1.
  EXPECT_EQ(AtualizarDM("nVevDCEmpresa"), 1);
  EXPECT_EQ(socios->nClientDataSet().RecordCount(), 7);
  EXPECT_EQ(empresas->nClientDataSet().RecordCount(), 4);
  socios.reset();
  empresas.reset();
}

SUITE_DB_ENGINES(PaginasEmpresaTest);

// The secondary-activity lookup: an action for module sets with company management only (what the
// menu shows of it is checked through suite-host); the rows in key order, found by the whole key, and
// no change log.
class AtividadeSecundariaTest : public test::TEmpresaTest {};

TEST_P(AtividadeSecundariaTest, ActionOnlyWithCompanyManagementAndRowsInKeyOrder) {
  const TnClass& cls = GetClass("nVevDCPessoaAtividadeSecundaria");
  EXPECT_EQ(cls.PegarTipoObjeto(), 2);
  // Module 0 is company management. The sets cover it alone, with another module, and two sets
  // without it, so the action must follow module 0 and not the number of modules.
  for (const TnPerModulos& m : {TnPerModulos{0}, TnPerModulos{0, 4}, TnPerModulos{1}, TnPerModulos{2, 3, 4, 14}}) {
    TnActionList lista;
    int executadas = 0;
    cls.GerarPrincAction(lista, [&](TnAction&) { ++executadas; }, m);
    ASSERT_EQ(lista.Count(), m.Contains(0) ? 1u : 0u) << m.ToString();
    // Without the action the list is empty, so Actions(0) below must not be reached.
    if (!m.Contains(0)) continue;
    EXPECT_EQ(lista.FindActionByClassName("TnVevDCPessoaAtividadeSecundaria"), lista.Actions(0));
    EXPECT_TRUE(lista.Actions(0)->Execute());
    EXPECT_EQ(executadas, 1);
  }
  // Inserted out of key order on purpose, by company-independent person code and activity, so the
  // order read below cannot simply be the order of insertion.
  for (const char* v : {"(2, '4930-2/02')", "(1, '4721-1/02')", "(1, '0111-3/01')"})
    ExecutarSQLDireto(std::string("INSERT INTO PESSOAATIVIDADESECUNDARIA (CODIGOPESSOA, CODIGOATIVFEDERAL) VALUES ") + v);
  auto m = CriarDMNovo<TnDMClientDataSet>("TnVevDCPessoaAtividadeSecundaria");
  auto form = ConfigurarCadastro(*m);
  EXPECT_EQ(form->TipoForm, ntfConGrid);
  TnClientDataSet& d = m->nClientDataSet();
  std::vector<std::string> linhas;
  for (d.First(); !d.Eof(); d.Next())
    linhas.push_back(d.FieldByName("CODIGOPESSOA").AsString() + " " + d.FieldByName("CODIGOATIVFEDERAL").AsString());
  EXPECT_EQ(linhas, (std::vector<std::string>{"1 0111-3/01", "1 4721-1/02", "2 4930-2/02"}));
  // Both parts of the key are needed, as person 1 has two activities. The match is the second of
  // the three sorted rows, hence RecNo 2.
  ASSERT_TRUE(d.FindKey({Variant(1), Variant("4721-1/02")}));
  EXPECT_EQ(d.RecNo(), 2);
  // A change made in the grid stays in memory: there is no log to apply.
  d.Append();
  d.FieldByName("CODIGOPESSOA").SetAsInteger(3);
  d.FieldByName("CODIGOATIVFEDERAL").SetAsString("4120-4/00");
  d.Post();
  EXPECT_EQ(d.ChangeCount(), 0);
  EXPECT_EQ(m->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("PESSOAATIVIDADESECUNDARIA", "CODIGOPESSOA", "1 = 1"), 3);
  // The form is detached from the module before it is released, since here it goes first and the
  // module after it.
  m->SetForm(nullptr);
  form.reset();
  m.reset();
}

SUITE_DB_ENGINES(AtividadeSecundariaTest);

}  // namespace
}  // namespace fw
