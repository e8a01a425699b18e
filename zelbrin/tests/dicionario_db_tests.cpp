// Dressed fields of a registry module on both engines: codes proposed by the entry, generator
// numbers by NomeSequence, constraints and defaults as the module writes its records.
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/ModuleManager.h"

using namespace fw;

namespace {

// The module reads this while it is being created, so a test must set it before calling Abrir;
// changing it later does not affect a module that is already open.
std::string gSequenciaNumero = "GEN_TESTEDIC";

class TnTesteDMDicionario : public TnDMClientDataSet {
 public:
  struct TClass : TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGO"; }
    const TnRecursoForm* RecursoForm() const override {
      // Static, because the caller receives a pointer that must outlive this call. The six fields
      // follow the order of the columns in the select.
      static const TnRecursoForm r{
          .CommandText = "Select t_t.CODIGO,t_t.CODIGOEMPRESA,t_t.CHAVE,t_t.NUMERO,t_t.ATIVO,t_t.SEL from TESTEDIC t_t",
          .Campos = {{"TnIntegerField", "CODIGO", 0, 0, pfDefault, {.Dicionario = "CODIGOGRUPOEMPRESADIREITOS"}},
                     {"TnSmallIntField", "CODIGOEMPRESA", 0, 0, pfDefault, {.Dicionario = "CodigoEmpresa"}},
                     {"TnLargeIntField", "CHAVE", 0, 0, pfDefault, {.NomeSequence = "DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)"}},
                     {"TnIntegerField", "NUMERO", 0, 0, pfDefault, {}},
                     {"TnStringField", "ATIVO", 1, 0, pfDefault, {.Dicionario = "DICSIMNAO"}},
                     {"TnSmallIntField", "SEL", 0, 0, pfDefault, {.Dicionario = "DICSELECIONADO"}}},
          .Ordem = "CODIGO"};
      return &r;
    }
  };
  FW_CLASS(TnTesteDMDicionario, TnDMClientDataSet)
  void DataModuleCreate() override {
    // The base call has to come first: NUMERO is looked up by name on the next line, so the fields
    // must already have been made from the resource.
    TnDMClientDataSet::DataModuleCreate();
    nClientDataSet().FieldByName("NUMERO").Definicao().NomeSequence = gSequenciaNumero;
  }
};
FW_IMPLEMENT_CLASS(TnTesteDMDicionario)
TnUnitRegistrar gRegistro{&TnTesteDMDicionario::ClassType()};

class DicionarioDbTest : public test::TDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the
    // statements below would run with no database prepared.
    if (IsSkipped()) return;
    ExecutarSQLDireto("CREATE TABLE TESTEDIC (CODIGO INTEGER NOT NULL, CODIGOEMPRESA SMALLINT, CHAVE BIGINT, "
                      "NUMERO INTEGER, ATIVO CHAR(1), SEL SMALLINT, CONSTRAINT PK_TESTEDIC PRIMARY KEY (CODIGO))");
    ExecutarSQLDireto("CREATE SEQUENCE GEN_TESTEDIC");
    ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (7, 'Sete')");
    ExecutarSQLDireto("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (8, 'Oito')");
    // Company 7 already has an entry with key 500 and company 8 has none, so the tests can tell a
    // per-company start from one taken over the whole table.
    ExecutarSQLDireto("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB) VALUES (7, 500)");
    // The refusal test changes this global, so each test starts again from the plain generator.
    gSequenciaNumero = "GEN_TESTEDIC";
  }
  TnDMPtr<TnTesteDMDicionario> Abrir() {
    auto m = CriarDMNovo<TnTesteDMDicionario>("TnTesteDMDicionario");
    m->nClientDataSetOpen();
    return m;
  }
  // Appends one record with the company (and the value of ATIVO when given) and posts it.
  void Incluir(TnTesteDMDicionario& AModulo, int AEmpresa, const char* AAtivo = nullptr) {
    auto& ds = AModulo.nClientDataSet();
    ds.Append();
    ds.FieldByName("CODIGOEMPRESA").SetAsInteger(AEmpresa);
    // With a null AAtivo the field is left untouched, so the record keeps the default of its
    // dictionary entry, which the first test reads back as 1.
    if (AAtivo) ds.FieldByName("ATIVO").SetText(AAtivo);
    ds.Post();
  }
};

TEST_P(DicionarioDbTest, EntriesNumberAndCheckTheRecordsAModuleWrites) {
  auto m = Abrir();
  auto& ds = m->nClientDataSet();
  EXPECT_EQ(ds.FieldByName("CODIGO").DisplayLabel(), "Código Grupo");
  EXPECT_TRUE(ds.FieldByName("CODIGO").Required());
  Incluir(*m, 7);
  Incluir(*m, 7);
  Incluir(*m, 8);
  // The three records are sent together, and zero means that none was refused. Their codes must
  // already be distinct by then, since CODIGO is the primary key.
  EXPECT_EQ(m->ApplyUpdates(0), 0);
  auto rows = ExecutarSQL("SELECT CODIGO, CODIGOEMPRESA, CHAVE, NUMERO, ATIVO, SEL FROM TESTEDIC ORDER BY CODIGO");
  std::vector<std::string> lidas;
  for (; !rows->Eof(); rows->Next()) {
    std::string l;
    for (size_t i = 0; i < rows->FieldCount(); ++i) l += (i ? "|" : "") + rows->Fields(i).AsString();
    lidas.push_back(l);
  }
  // Codes proposed in order, the company's entry keys above its largest (the first one the engine's
  // START WITH gives), the generator's numbers, the entries' defaults.
  ASSERT_EQ(lidas.size(), 3u);
  int64_t k = PegarValorCampo("TESTEDIC", "CHAVE", "CODIGO = 1").AsInt64();
  EXPECT_TRUE(k == 501 || k == 502) << k;
  int64_t k8 = PegarValorCampo("TESTEDIC", "CHAVE", "CODIGO = 3").AsInt64();
  EXPECT_TRUE(k8 == 501 || k8 == 502) << k8;  // a company's generator starts above the whole table
  // If k is 501, the first two rows read 1|7|501|1|1|0 and 2|7|502|2|1|0. NUMERO runs on to 3 for
  // company 8 because its generator is shared, while CHAVE uses one generator for each company.
  EXPECT_EQ(lidas, (std::vector<std::string>{"1|7|" + std::to_string(k) + "|1|1|0", "2|7|" + std::to_string(k + 1) + "|2|1|0",
                                             "3|8|" + std::to_string(k8) + "|3|1|0"}));
  // SetUp creates only GEN_TESTEDIC, so the generator for company 8 came into being while its
  // record was being numbered.
  EXPECT_TRUE(GeneratorExiste(Conexao(), "DYN_GENCHAVELCTOCTB_8"));
}

TEST_P(DicionarioDbTest, RefusedValuesAndSequencesWriteNothing) {
  // Campo is the field the exception must name. In the case with CODIGOEMPRESA, the value 7 is
  // appended to the base, giving GEN_TESTEDIC_7; unlike the generators with the DYN_ base, this
  // one is not created on demand.
  struct Caso {
    const char* Sequencia;
    int Empresa;
    const char* Ativo;
    const char* Campo;
    const char* Mensagem;
  } casos[] = {
      {"GEN_TESTEDIC", 7, "2", "ATIVO", "Valor lógico inválido!"},
      {"GEN_NAOEXISTE", 7, nullptr, "NUMERO", "A sequência GEN_NAOEXISTE não existe no banco de dados."},
      {"GEN_TESTEDIC; DELETE FROM EMPRESA", 7, nullptr, "NUMERO",
       "A sequência GEN_TESTEDIC; DELETE FROM EMPRESA não existe no banco de dados."},
      {"GEN_TESTEDIC(ATIVO)", 7, "1", "NUMERO", "A sequência GEN_TESTEDIC(ATIVO) precisa de um valor inteiro no campo ATIVO."},
      {"GEN_TESTEDIC(CODIGOEMPRESA)", 7, nullptr, "NUMERO", "A sequência GEN_TESTEDIC_7 não existe no banco de dados."},
      {"GEN_TESTEDIC(NAOHA)", 7, nullptr, "NUMERO", "A sequência GEN_TESTEDIC(NAOHA) usa o campo NAOHA, que o registro não tem."},
  };
  for (const auto& c : casos) {
    // Set before Abrir, so that the module made in this round takes the sequence of the case.
    gSequenciaNumero = c.Sequencia;
    auto m = Abrir();
    try {
      Incluir(*m, c.Empresa, c.Ativo);
      ADD_FAILURE() << c.Sequencia;
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo) << c.Sequencia;
      EXPECT_EQ(std::string(e.what()), c.Mensagem) << c.Sequencia;
    }
    // The refused record is still being inserted when the exception arrives. Cancel discards it,
    // so ApplyUpdates has nothing to write and reports no errors.
    m->nClientDataSet().Cancel();
    EXPECT_EQ(m->ApplyUpdates(0), 0);
  }
  EXPECT_EQ(PegarQtdRegistro("TESTEDIC", "CODIGO", ""), 0);
  // One of the sequence names carries a whole DELETE statement. Company 7 must still be there,
  // which shows that the text was handled as a name and not executed.
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 7"), 1);
  // A sequence named after a per-company base and a field: the generator of that company.
  gSequenciaNumero = "DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)";
  auto m = Abrir();
  Incluir(*m, 7);
  int64_t chave = m->nClientDataSet().FieldByName("CHAVE").AsLargeInt();
  EXPECT_GT(chave, 500);
  // CHAVE and NUMERO now draw on the same generator of company 7, CHAVE first, so the numbers are
  // consecutive: a CHAVE of 501 gives a NUMERO of 502.
  EXPECT_EQ(m->nClientDataSet().FieldByName("NUMERO").AsLargeInt(), chave + 1);
}

SUITE_DB_ENGINES(DicionarioDbTest);

}  // namespace
