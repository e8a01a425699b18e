// Host-suite stand-ins the company form opens: the batch branch registration and the reports.
#include <nlohmann/json.hpp>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/db/SqlServices.h"
#include "common/kernel/PowerParam.h"

namespace fw {
namespace {

class CadastroEstabEmLoteTest : public test::TEmpresaTest {
 protected:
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
  auto p = Processo("3", "61.538.907/0003-65; 61538907000446\n");
  p->ExecutarProcesso();
  EXPECT_EQ(Filiais(3), 4);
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
      ADD_FAILURE() << c.Cnpjs;
    } catch (const EnParam& e) {
      EXPECT_EQ(e.Alias(), c.Alias);
      EXPECT_EQ(std::string(e.what()), c.Mensagem);
    }
    EXPECT_EQ(Filiais(3), 2) << c.Cnpjs;
  }
}

SUITE_DB_ENGINES(CadastroEstabEmLoteTest);

class RelatoriosEmpresaTest : public test::TEmpresaTest {};

TEST_P(RelatoriosEmpresaTest, OpeningAndPrintingByNameAreRecorded) {
  SetExternalVar("gCodigoEmpresa", "2");
  auto r = CriarDMNovo("nVevRREstabFicha");
  EXPECT_EQ(r->ClassName(), "TnVevRREstabFicha");
  EXPECT_EQ(nlohmann::json::parse(r->ChamarMetodoWeb("Imprimir", R"({"CodigoEstab":1})"))["Impresso"], true);
  EXPECT_THROW(r->ChamarMetodoWeb("Imprimir", "[1]"), Exception);
  auto chamadas = nlohmann::json::parse(r->ChamarMetodoWeb("Chamadas", ""));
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
