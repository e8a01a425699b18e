// Every registry and lookup module the suite's libraries register, opened on a fresh database of each
// engine: its form resource is sound, each field has the class and size of its column in the
// catalogue, and every module it names (twin, lookups, registries opened from a field) resolves. New
// modules are checked here without being listed anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/data/ProviderSql.h"
#include "common/db/BaseEstatistica.h"
#include "common/db/Schema.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/dmcadastro/Cadastro.h"
#include "common/kernel/ClassRegistry.h"
#include "common/kernel/ModuleManager.h"
#include "common/kernel/Packages.h"
#include "common/text/TextUtil.h"
#include "host/PacotesSuite.h"

namespace fw {
namespace {

// Modules named by a resource before the release that brings them. An entry that becomes registered,
// or that no resource names any more, fails the test: the list only shrinks.
const std::set<std::string> kAindaNaoEntregues = {
    "nVevDCPessoa",           "nVevDMPessoaAtividadeSecundaria",
    "nVevDCSituacaoModulo",   "nVevDCVELUESTABEXCECAO", "nVevDMPessoaContaCtb",
};

std::vector<std::string> Campos(const std::string& ALista) {
  std::vector<std::string> r;
  for (std::string n : StrToStrArray(ALista, ";")) {
    n = Trim(n);
    if (!n.empty()) r.push_back(n);
  }
  return r;
}

// A resource may declare a subclass of the column's class where it means the same storage.
bool MesmaClasse(const std::string& ADeclarada, const std::string& ADoCatalogo) {
  if (ADeclarada == ADoCatalogo) return true;
  return (ADeclarada == "TnGraphicField" && ADoCatalogo == "TnBlobField") ||
         (ADeclarada == "TnBCDField" && ADoCatalogo == "TnFMTBCDField");
}

class ModulosRegistradosTest : public test::TDbTest {
 protected:
  static void SetUpTestSuite() {
    Pacotes() = std::make_unique<TnPacotes>();
    AbrirPacotes(*Pacotes(), host::PacotesSuite(), SUITE_BIN_DIR);
  }
  static void TearDownTestSuite() { Pacotes().reset(); }
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    // The modules over the customer-statistics database open on this database's tables.
    SetBaseEstatistica(Tipo(), Tipo() == tcPostgreSQL ? Banco().Params().ConnInfo : Banco().Params().Database);
  }
  void TearDown() override {
    DestruirTodosDM();
    SetBaseEstatistica(tcFirebird, "");
    TDbTest::TearDown();
  }

  // Each field against the column its module's command selects.
  void ChecarCatalogo(TnDMClientDataSet& AModulo) {
    const std::string& comando = AModulo.Recurso().CommandText;
    auto st = Conexao().Prepare(ComandoComWhere(comando, "1 = 0"));
    auto cur = st->Open();
    std::vector<TColumnInfo> colunas = cur->Columns();
    while (cur->Next()) {
    }
    for (const TnCampoRecurso& c : AModulo.Recurso().Campos) {
      SCOPED_TRACE(c.Nome);
      const TnField& f = AModulo.nClientDataSet().FieldByName(c.Nome);
      auto col = std::find_if(colunas.begin(), colunas.end(),
                              [&](const TColumnInfo& AColuna) { return AnsiSameText(AColuna.Name, ColunaDoCampo(f)); });
      ASSERT_NE(col, colunas.end()) << "column not selected";
      TnFieldPtr esperado = CampoDaColuna(*col);
      EXPECT_TRUE(MesmaClasse(f.ClassName(), esperado->ClassName()))
          << f.ClassName() << " declared, the column is " << esperado->ClassName();
      EXPECT_EQ(f.Size(), esperado->Size()) << "size (text length or decimal scale)";
      if (f.DataType() == TnFieldType::ftFMTBcd || f.DataType() == TnFieldType::ftBCD)
        EXPECT_EQ(f.Precision(), esperado->Precision()) << "decimal digits";
    }
  }

  // A lookup module by name, opened once; nullptr when the class is not registered.
  TnClientDataSet* Consulta(const std::string& AClasse) {
    for (auto& [nome, m] : FConsultas)
      if (ChaveNomeClasse(nome) == ChaveNomeClasse(AClasse)) return m ? &m->nClientDataSet() : nullptr;
    TnDMPtr<TnDMClientDataSet> m;
    if (ClasseRegistrada(AClasse)) {
      m = CriarDMNovo<TnDMClientDataSet>(AClasse);
      m->nClientDataSetOpen();
    }
    FConsultas.emplace_back(AClasse, std::move(m));
    return FConsultas.back().second ? &FConsultas.back().second->nClientDataSet() : nullptr;
  }

  // The twin, each field's registry and lookup module, and the lookup's key and result fields.
  void ChecarLookups(TnDMClientDataSet& AModulo, std::set<std::string>& AFaltantesVistos) {
    auto resolve = [&](const std::string& AClasse) {
      if (AClasse.empty()) return false;
      if (kAindaNaoEntregues.count(AClasse)) {
        AFaltantesVistos.insert(AClasse);
        EXPECT_FALSE(ClasseRegistrada(AClasse)) << AClasse << " is registered now: take it off kAindaNaoEntregues";
        return false;
      }
      EXPECT_TRUE(ClasseRegistrada(AClasse)) << AClasse << " is not registered";
      return ClasseRegistrada(AClasse);
    };
    resolve(AModulo.Recurso().CadCons);
    for (const auto& f : AModulo.nClientDataSet().FieldList()) {
      if (f->FieldKind() != TnFieldKind::fkData) continue;
      SCOPED_TRACE(f->FieldName());
      const TnFieldDefinicao& d = f->Definicao();
      resolve(d.LinkLookupCadastro());
      if (!resolve(d.LinkLookupDataSetNome())) continue;
      TnClientDataSet* lk = Consulta(d.LinkLookupDataSetNome());
      ASSERT_NE(lk, nullptr);
      std::vector<std::string> chaves = Campos(d.LinkKeyFields().empty() ? f->FieldName() : d.LinkKeyFields());
      std::vector<std::string> chavesLk = d.LinkLookupKeyFields().empty() ? chaves : Campos(d.LinkLookupKeyFields());
      EXPECT_EQ(chaves.size(), chavesLk.size());
      for (const auto& k : chaves) EXPECT_NE(AModulo.nClientDataSet().FindField(k), nullptr) << "key " << k;
      for (const auto& k : chavesLk) EXPECT_NE(lk->FindField(k), nullptr) << d.LinkLookupDataSetNome() << " key " << k;
      if (!d.LinkLookupResultField().empty())
        EXPECT_NE(lk->FindField(d.LinkLookupResultField()), nullptr)
            << d.LinkLookupDataSetNome() << " result " << d.LinkLookupResultField();
    }
  }

  std::vector<std::pair<std::string, TnDMPtr<TnDMClientDataSet>>> FConsultas;

 private:
  static std::unique_ptr<TnPacotes>& Pacotes() {
    static std::unique_ptr<TnPacotes> p;
    return p;
  }
};

TEST_P(ModulosRegistradosTest, EveryRegistryAndLookupOpensAndMatchesTheCatalogue) {
  EXPECT_TRUE(RegistroDuplicados().empty());
  std::set<std::string> faltantesVistos;
  int abertos = 0;
  for (const TnClass* c : ClassesRegistradas()) {
    if (!c->InheritsFrom(TnDMClientDataSet::ClassType()) || c == &TnDMClientDataSet::ClassType()) continue;
    SCOPED_TRACE(c->ClassName());
    auto* cls = dynamic_cast<const TnDMClientDataSet::TClass*>(c);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->PegarTipoObjeto() == ntoCadastro || cls->PegarTipoObjeto() == ntoConsulta);
    TnDMPtr<TnDMClientDataSet> m;
    std::unique_ptr<TnForm> form;
    try {
      m = CriarDMNovo<TnDMClientDataSet>(c->ClassName());
      form = ConfigurarCadastro(*m);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "does not open: " << e.what();
      continue;
    }
    ++abertos;
    EXPECT_EQ(ValidarRecursoForm(m->Recurso()), std::vector<std::string>{});
    for (const std::string& k : Campos(c->ChavePrimaria()))
      EXPECT_NE(m->nClientDataSet().FindField(k), nullptr) << "key field " << k;
    if (!m->Recurso().CommandText.empty()) ChecarCatalogo(*m);
    ChecarLookups(*m, faltantesVistos);
    m->SetForm(nullptr);
    form.reset();
  }
  EXPECT_GE(abertos, 13) << "the suite's libraries did not all load";
  for (const auto& n : kAindaNaoEntregues)
    EXPECT_TRUE(faltantesVistos.count(n)) << n << " is named by no resource now: take it off kAindaNaoEntregues";
  FConsultas.clear();
}

SUITE_DB_ENGINES(ModulosRegistradosTest);

}  // namespace
}  // namespace fw
