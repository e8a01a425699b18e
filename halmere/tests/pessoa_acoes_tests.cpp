// The person form's actions on each engine: registrations in other states, the federal-revenue and
// company-data lookups against a fake of the service on 127.0.0.1, the ledger accounts, the web page
// of the company data and the extra configuration.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "common/dmcadastro/AbrirCadastro.h"
#include "common/kernel/Forms.h"
#include "common/kernel/PowerParam.h"
#include "halmere/tests/PessoaFixture.h"
#include "halmere/tests/ServicoDadosFalso.h"

// The registrations in other states as the person-satellites release brings them: the key and the
// registration.
class TnVevDMPessoaInscrEstad : public fw::TnDMClientDataSet {
 public:
  struct TClass : fw::TnDMClientDataSet::TClass {
    std::string ChavePrimaria() const override { return "CODIGOPESSOA;SIGLAESTADO"; }
    const fw::TnRecursoForm* RecursoForm() const override {
      static const fw::TnRecursoForm r{
          .CommandText = "Select t_t.CODIGOPESSOA,t_t.SIGLAESTADO,t_t.INSCRESTAD from PESSOAINSCRESTAD t_t "
                         "ORDER BY t_t.CODIGOPESSOA,t_t.SIGLAESTADO",
          .Campos = {{"TnIntegerField", "CODIGOPESSOA", 0, 0, fw::pfDefault, {.Required = true}},
                     {"TnStringField", "SIGLAESTADO", 2, 0, fw::pfDefault, {.Required = true}},
                     {"TnStringField", "INSCRESTAD", 25, 0, fw::pfDefault, {}}},
          .TipoForm = fw::ntfCadGrid,
          .Caption = "Fornecedores / Clientes - Inscrição Estadual em Outros Estados",
          .Ordem = "CODIGOPESSOA;SIGLAESTADO"};
      return &r;
    }
  };
  FW_CLASS(TnVevDMPessoaInscrEstad, fw::TnDMClientDataSet)
};
FW_IMPLEMENT_CLASS(TnVevDMPessoaInscrEstad)

// The ledger-account consultation as that release brings it: it keeps the person it ran for.
class TnVevDPInfoContasContabeis : public fw::TnDMPowerParamGrid {
  FW_CLASS(TnVevDPInfoContasContabeis, fw::TnDMPowerParamGrid)
  void DataModuleCreate() override {
    TnDMPowerParamGrid::DataModuleCreate();
    npqPowerParam().Add("pCodigoPessoa", "Fornecedor/Cliente");
    SetNaoCriarTrans(true);
  }
  void Executar() override {
    TnDMPowerParamGrid::Executar();
    Executados().push_back(Param("pCodigoPessoa"));
  }

 public:
  static std::vector<std::string>& Executados() {
    static std::vector<std::string> v;
    return v;
  }
};
FW_IMPLEMENT_CLASS(TnVevDPInfoContasContabeis)

static fw::TnUnitRegistrar gRegistroTeste{&TnVevDMPessoaInscrEstad::ClassType(), &TnVevDPInfoContasContabeis::ClassType()};

namespace halmere::test {
namespace {

using namespace fw;
using json = nlohmann::json;

const char* kAlfa =
    R"({"cnpj":"11222333000181","razaoSocial":"ALFA DISTRIBUIDORA LTDA","cep":"01310-200","tipoLogradouro":"Av",)"
    R"("logradouro":"Paulista","numero":1578,"bairro":"Bela Vista","uf":"SP","codigoMunicipio":1,)"
    R"("cnaePrincipal":"4639-7/01","ddd":11,"telefone":33334444,"email":"contato@alfa.com.br"})";

class PessoaAcoesTest : public TPessoaTest {
 protected:
  void SetUp() override {
    TPessoaTest::SetUp();
    if (IsSkipped()) return;
    FServico = std::make_unique<TServicoDadosFalso>();
    FServico->Responder("11222333000181", 200, kAlfa);
    setenv("SUITE_NORVALT_URL", FServico->Url().c_str(), 1);
    setenv("SUITE_NORVALT_TOKEN", "segredo-de-teste", 1);
    TnVevDPInfoContasContabeis::Executados().clear();
  }
  void TearDown() override {
    unsetenv("SUITE_NORVALT_URL");
    unsetenv("SUITE_NORVALT_TOKEN");
    TPessoaTest::TearDown();
    FServico.reset();
  }
  static bool Mantido(std::string_view AClasse) {
    for (TnDataModule* m : ModulosMantidos())
      if (ChaveNomeClasse(m->ClassName()) == ChaveNomeClasse(AClasse)) return true;
    return false;
  }
  std::unique_ptr<TServicoDadosFalso> FServico;
};

TEST_P(PessoaAcoesTest, TheStateRegistrationsOpenModallyOnTheCurrentPerson) {
  // A person without registrations: a new row that carries the code, whose field is hidden.
  int vistos = 0;
  Respostas().AoMostrarFormulario([&](TnForm& AForm) {
    ++vistos;
    TnClientDataSet* ds = DataSetPrincipal(AForm);
    EXPECT_NE(ds, nullptr);
    if (!ds) return static_cast<int>(mrCancel);
    EXPECT_EQ(ds->State(), TnDataSetState::dsInsert);
    EXPECT_EQ(ds->FieldByName("CODIGOPESSOA").AsInteger(), 5);
    EXPECT_FALSE(ds->FieldByName("CODIGOPESSOA").Visible());
    EXPECT_EQ(FormStyle(AForm), fsNormal);
    // Only the person's rows, through the selection value that the action holds meanwhile.
    EXPECT_NE(SelecaoAtual().GetParams().FindParam("CODIGOPESSOA"), nullptr);
    return static_cast<int>(mrCancel);
  });
  Respostas().AoMostrarFormulario([&](TnForm& AForm) {
    ++vistos;
    TnClientDataSet* ds = DataSetPrincipal(AForm);
    EXPECT_EQ(ds->State(), TnDataSetState::dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("SIGLAESTADO").AsString(), "RJ");
    return static_cast<int>(mrCancel);
  });
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  p.Acao("nActInscrEstadual").Execute();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(1)));
  p.Acao("nActInscrEstadual").Execute();
  EXPECT_EQ(vistos, 2);
  EXPECT_FALSE(Mantido("TnVevDMPessoaInscrEstad"));
  EXPECT_EQ(SelecaoAtual().GetParams().FindParam("CODIGOPESSOA"), nullptr);
  EXPECT_EQ(Contar("PESSOAINSCRESTAD"), 1);
  // No person: nothing opens.
  auto vazia = Abrir("t_t.CODIGOPESSOA = 0");
  vazia.Acao("nActInscrEstadual").Execute();
  EXPECT_EQ(vistos, 2);
}

TEST_P(PessoaAcoesTest, TheFederalRevenueLookupNeedsABirthDateForACpf) {
  ExecutarSQLDireto("UPDATE PESSOA SET DATANASC = NULL WHERE CODIGOPESSOA = 5");
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(5)));
  try {
    p.Acao("nActBuscaDadosRFB").Execute();
    ADD_FAILURE();
  } catch (const EnField& e) {
    EXPECT_EQ(e.FieldName(), "DATANASC");
    EXPECT_EQ(std::string(e.what()), "Necessário o preenchimento da informação da Data de Nascimento!");
  }
  EXPECT_TRUE(FServico->Pedidos().empty());
  // A company: the service fills the record; the date being typed is stored first.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(1)));
  p.Form->Propriedades["ActiveControl"] = "DATANASC";
  p.Acao("nActBuscaDadosRFB").Execute();
  EXPECT_EQ(p.Form->Propriedades["ActiveControl"], "SUFRAMA");
  EXPECT_EQ(p.Dados().State(), TnDataSetState::dsEdit);
  EXPECT_EQ(p.Campo("NOMEPESSOA").AsString(), "ALFA DISTRIBUIDORA LTDA");
  EXPECT_EQ(p.Campo("NUMENDERPESSOA").AsInteger(), 1578);
  ASSERT_EQ(FServico->Pedidos().size(), 1u);
  EXPECT_EQ(FServico->Pedidos()[0].Caminho, "/cnpj/11222333000181");
  EXPECT_EQ(FServico->Pedidos()[0].Autorizacao, "Bearer segredo-de-teste");
  p.Dados().Cancel();
}

// While a person is being inserted the lookup fills it and shows no form; otherwise the lookup's
// form is shown, sized to the main window. The lookup is released either way.
TEST_P(PessoaAcoesTest, TheCompanyDataLookupFillsAPersonBeingInserted) {
  int formularios = 0;
  std::string geometria;
  Respostas().AoMostrarFormulario([&](TnForm& AForm) {
    ++formularios;
    geometria = AForm.Propriedades["Left"] + "," + AForm.Propriedades["Top"] + "," + AForm.Propriedades["Width"] + "," +
                AForm.Propriedades["Height"];
    return static_cast<int>(mrOk);
  });
  auto p = Abrir();
  p.Dados().Append();
  Digitar(p.Dados(), {{"TIPOINSCR", "2"}, {"INSCRFEDERAL", "11222333000181"}});
  p.Acao("nActBuscarDadosReceita").Execute();
  EXPECT_EQ(formularios, 0);
  EXPECT_EQ(p.Dados().State(), TnDataSetState::dsInsert);
  EXPECT_EQ(p.Campo("NOMEPESSOA").AsString(), "ALFA DISTRIBUIDORA LTDA");
  EXPECT_EQ(p.Campo("SIGLAESTADO").AsString(), "SP");
  EXPECT_FALSE(Mantido("TnVevDPConsultaDadosReceita"));
  p.Dados().Cancel();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(1)));
  p.Acao("nActBuscarDadosReceita").Execute();
  EXPECT_EQ(formularios, 1);
  EXPECT_EQ(geometria, "200,125,966,518");
  EXPECT_EQ(p.Dados().State(), TnDataSetState::dsBrowse);
  EXPECT_FALSE(Mantido("TnVevDPConsultaDadosReceita"));
  // A failing lookup goes on to the caller, and is released too.
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(3)));
  EXPECT_THROW(p.Acao("nActBuscarDadosReceita").Execute(), Exception);
  EXPECT_FALSE(Mantido("TnVevDPConsultaDadosReceita"));
  EXPECT_EQ(formularios, 1);
}

TEST_P(PessoaAcoesTest, TheLedgerAccountsOpenForTheCurrentPerson) {
  auto p = Abrir();
  ASSERT_TRUE(p.Dados().Locate("CODIGOPESSOA", Variant(3)));
  p.Acao("nActInfoContasContabeis").Execute();
  EXPECT_EQ(TnVevDPInfoContasContabeis::Executados(), (std::vector<std::string>{"3"}));
}

TEST_P(PessoaAcoesTest, TheWebPageOfTheCompanyDataIsForUsersWithTheRight) {
  auto p = Abrir();
  json r = json::parse(p.Modulo->ChamarMetodoWeb("GetHTMLCloud", R"({"INSCRFEDERAL":"11.222.333/0001-81"})"));
  ASSERT_TRUE(r.is_string());
  std::string html = r.get<std::string>();
  EXPECT_NE(html.find("<h2>ALFA DISTRIBUIDORA LTDA</h2>"), std::string::npos) << html;
  EXPECT_NE(html.find("11.222.333/0001-81"), std::string::npos);
  EXPECT_FALSE(Mantido("TnVevDPMostrarDadosPessoaNorvalt"));
  EXPECT_EQ(json::parse(p.Modulo->PegarJsonConfigExtra()), json::parse(R"({"BearerTokenCEP":"segredo-de-teste"})"));
  // A registration the service does not know fails, and the module is released.
  EXPECT_THROW(p.Modulo->ChamarMetodoWeb("GetHTMLCloud", R"("60.821.493/0001-52")"), Exception);
  EXPECT_FALSE(Mantido("TnVevDPMostrarDadosPessoaNorvalt"));
  // Without the right of the person registry, neither answers.
  nDMDireitoUsuario().SetVerificadorDireito([](std::string_view A) { return A != "actTnVevDMPessoa"; });
  EXPECT_THROW(p.Modulo->ChamarMetodoWeb("GetHTMLCloud", R"({"INSCRFEDERAL":"11.222.333/0001-81"})"), Exception);
  EXPECT_EQ(p.Modulo->PegarJsonConfigExtra(), "");
  size_t pedidos = FServico->Pedidos().size();
  EXPECT_EQ(pedidos, 2u);
}

// A service that does not answer, or is not configured, is told in the system's words.
TEST_P(PessoaAcoesTest, AnUnreachableServiceIsToldAsSuch) {
  auto p = Abrir();
  int porta = 0;
  {
    TServicoDadosFalso fechado;
    porta = std::stoi(fechado.Url().substr(fechado.Url().rfind(':') + 1));
  }
  std::string url = "http://127.0.0.1:" + std::to_string(porta);
  setenv("SUITE_NORVALT_URL", url.c_str(), 1);
  try {
    p.Modulo->ChamarMetodoWeb("GetHTMLCloud", R"("11222333000181")");
    ADD_FAILURE();
  } catch (const Exception& e) {
    std::string m = e.what();
    EXPECT_EQ(m.rfind("Falha na comunicação com " + url + "/cnpj/11222333000181: ", 0), 0u) << m;
    EXPECT_EQ(m.find("segredo-de-teste"), std::string::npos);
  }
  unsetenv("SUITE_NORVALT_URL");
  try {
    p.Modulo->ChamarMetodoWeb("GetHTMLCloud", R"("11222333000181")");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "O serviço de dados cadastrais não está configurado (SUITE_NORVALT_URL).");
  }
}

SUITE_DB_ENGINES(PessoaAcoesTest);

}  // namespace
}  // namespace halmere::test
