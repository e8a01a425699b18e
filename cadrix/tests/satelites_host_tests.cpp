// suite-host over the company satellites, the fiscal reference registries and the service-tax
// layout catalogue, on each engine: their menu actions, the company form's pages, and each module's
// rules as a user meets them through open and its steps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/db/Schema.h"
#include "common/db/SqlServices.h"
#include "common/db/tests/DbTestFixture.h"
#include "common/kernel/Hash.h"
#include "host/tests/HostDbTest.h"

namespace fw {
namespace {

using json = nlohmann::json;
using host::test::TSaidaHost;

class SatelitesHostTest : public host::test::THostDbTest {
 protected:
  bool CarregarSchema() const override { return true; }
  void SetUp() override {
    TDbTest::SetUp();
    if (IsSkipped()) return;
    CarregarDemo(Conexao());
  }
  // The command must succeed; its JSON.
  json Json(std::vector<std::string> AArgs) {
    AArgs.insert(AArgs.begin(), "--json");
    TSaidaHost s = Host(AArgs);
    EXPECT_EQ(s.Rc, 0) << s.Err;
    return s.Rc == 0 ? json::parse(s.Out) : json();
  }
  // The command must be refused with this message on stderr.
  void Recusado(const std::vector<std::string>& AArgs, const std::string& AErro) {
    TSaidaHost s = Host(AArgs);
    EXPECT_EQ(s.Rc, 1) << s.Out;
    EXPECT_EQ(s.Err, AErro + "\n");
  }
  static std::vector<std::string> Nomes(const json& AArray, const char* AMembro) {
    std::vector<std::string> r;
    for (const auto& x : AArray) r.push_back(x[AMembro].get<std::string>());
    return r;
  }
};

// ---- menu ----

struct TAcaoEsperada {
  const char* Classe;
  const char* Categoria;
  const char* Caption;
  int Indice;
  bool Separador;
  bool Http;
  // "": no right; "proprio": a right of its own; else the action whose right governs it.
  const char* Direito;
  const char* Atalho = "";
  int Imagem = -1;
  bool Menu = false;
  const char* Verifica = "";
};

const TAcaoEsperada kAcoes[] = {
    {"TnVevDMEmpresaSegmento", "01 Cadastros\\10 Empresas e Filiais", "Segmentação de Clientes", 100, true, false,
     "actTnVevDMEmpresa"},
    {"TnVevDCEmpresaSegmento", "01 Cadastros\\10 Empresas e Filiais", "Segmentação de Clientes", 1, false, false, ""},
    {"TnVevDMEstabHistorico", "01 Cadastros\\10 Empresas e Filiais", "Histórico Matriz / Filiais", 30, false, false, ""},
    {"TnVevDCEstabHistorico", "01 Cadastros\\10 Empresas e Filiais\\00 Consultas", "Histórico Matriz / Filiais", 0,
     false, false, ""},
    {"TnVevDMOutorgado", "01 Cadastros\\10 Empresas e Filiais", "Outorga", 10, false, false, "actTnVevDMEmpresa"},
    {"TnVevDCOutorgado", "01 Cadastros\\10 Empresas e Filiais\\000 Consulta", "Outorga", 10, false, false, ""},
    {"TnVevDMEMPRESAHISTORICOSOC", "01 Cadastros\\10 Empresas e Filiais", "Histórico Responsabilidade Legal", 30, false,
     false, "actTnVevDMEmpresa"},
    {"TnVevDCEMPRESAHISTORICOSOC", "01 Cadastros\\10 Empresas e Filiais\\00 Consultas",
     "Histórico Responsabilidade Legal", 0, false, false, ""},
    {"TnVevDMTestemunha", "01 Cadastros", "Testemunhas", 50, true, true, "proprio", "Ctrl+Shift+T", 130, true},
    {"TnVevDCTestemunha", "01 Cadastros\\00 Consultas", "Testemunhas", 60, false, false, ""},
    {"TnVevDMNaturJuridica", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Naturezas Jurídicas", 20, false,
     true, "proprio", "", -1, true},
    {"TnVevDMAtivFederal", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Atividades Federais", 30, false, true,
     "proprio", "", -1, true},
    {"TnVevDMAtivEstadual", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Atividades Estaduais", 50, false,
     true, "proprio", "", -1, true},
    {"TnVevDMAtivMunic", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Atividades Municipais", 70, false, true,
     "proprio", "", -1, true},
    {"TnVevDMServicoMunicipal", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Serviços Municipais", 80, false,
     true, "proprio", "", -1, true},
    {"TnVevDCPessoaContaCtb", "05 Utilitários\\101 Fornecedores e Clientes\\00 Consultas",
     "Manutenção de Contas Contábeis por Empresa", 0, false, false, "", "", -1, false, "CodigoEmpresa"},
    {"TnVevDCCNAEESTABPREPOND", "01 Cadastros", "CNAE Preponderante - Detalhe", 0, false, false, ""},
    {"TnVevDMSistemaISS", "01 Cadastros\\80 Federais, Estaduais e Municipais", "Configuração Sistemas ISS", 90, true,
     false, "proprio", "", -1, true},
    {"TnVevDCSistemaISS", "Cadastros", "Configuração Sistemas ISS", 0, false, false, ""},
    {"TnVevDMVersaoISS", "Cadastros", "Versões de Sistemas ISS", 0, false, false, "actTnVevDMSistemaISS"},
    {"TnVevDMCampoVersaoISS", "Cadastros", "Campos da Versão do ISS", 0, false, false, "actTnVevDMSistemaISS"},
    {"TnVevDMCampoValoresISS", "01 Cadastros", "", 40, false, false, "actTnVevDMSistemaISS"},
};

// Each action with the properties of its table row, only for module sets with company management.
TEST_P(SatelitesHostTest, MenuHasEveryActionWithItsProperties) {
  json menu = Json({"menu"});
  std::map<std::string, json> porNome;
  for (const auto& a : menu) porNome[a["Name"]] = a;
  for (const TAcaoEsperada& e : kAcoes) {
    SCOPED_TRACE(e.Classe);
    const std::string nome = std::string("act") + e.Classe;
    ASSERT_TRUE(porNome.count(nome));
    const json& a = porNome[nome];
    EXPECT_EQ(a["Category"], e.Categoria);
    EXPECT_EQ(a["Caption"], e.Caption);
    EXPECT_EQ(a["MenuIndex"], e.Indice);
    EXPECT_EQ(a["MenuSeparador"], e.Separador);
    EXPECT_EQ(a["CriarHTTP"], e.Http);
    EXPECT_EQ(a["CriarMenu"], e.Menu);
    EXPECT_EQ(a["ShortCut"], e.Atalho);
    EXPECT_EQ(a["ImageIndex"], e.Imagem);
    EXPECT_EQ(a["VerificaSelecao"], e.Verifica);
    EXPECT_EQ(a["ClassAreaTrabalho"], "");
    EXPECT_EQ(a["ClassWizard"], "");
    std::string direito = e.Direito;
    EXPECT_EQ(a["ControlaDireito"], !direito.empty());
    if (direito.empty()) continue;
    EXPECT_EQ(a["DireitoProprio"], direito == "proprio");
    EXPECT_EQ(a["Hash"], GetHashComp(direito == "proprio" ? nome : direito));
  }
  for (const char* modulos : {"1,2,4", "14"}) {
    json outro = Json({"--modules", modulos, "menu"});
    for (const TAcaoEsperada& e : kAcoes)
      for (const auto& a : outro) EXPECT_NE(a["Name"], std::string("act") + e.Classe) << modulos;
  }
}

// ---- company history satellites ----

// The four history pages of the company form's tracking tab are there now.
TEST_P(SatelitesHostTest, CompanyFormShowsTheFourHistoryPages) {
  json j = Json({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa"});
  std::map<std::string, json> det;
  for (const auto& d : j["form"]["details"]) det[d["class"]] = d;
  for (const char* c : {"TnVevDMEmpresaSegmento", "TnVevDMEstabHistorico", "TnVevDMEMPRESAHISTORICOSOC",
                        "TnVevDMOutorgado"}) {
    SCOPED_TRACE(c);
    ASSERT_TRUE(det.count(c));
    EXPECT_EQ(det[c]["available"], true);
    EXPECT_EQ(det[c]["page"], "Acompanhamento Empresa/Estabelecimento (&4)");
    EXPECT_FALSE(det[c].contains("message"));
  }
  // And its grants page follows the company shown.
  j = Json({"--var", "gCodigoEmpresa=2", "open", "TnVevDMEmpresa", "--locate", "TnVevDMOutorgado", "2;1"});
  ASSERT_EQ(j["datasets"].size(), 2u);
  EXPECT_EQ(j["datasets"][1]["module"], "TnVevDMOutorgado");
  ASSERT_EQ(j["datasets"][1]["rows"].size(), 1u);
  EXPECT_EQ(j["datasets"][1]["rows"][0]["GRUPOS"], "1;4;10");
}

// The retroactive question and the customers' question follow --answer; "Não" to the first writes
// nothing and says nothing, "Não" to the second keeps the customers as they were.
TEST_P(SatelitesHostTest, SegmentationQuestionsThroughOpen) {
  const std::vector<std::string> inserir = {"open", "TnVevDMEmpresaSegmento", "--insert", "CODIGOEMPRESA=2",
                                            "DATAINICIOSEGMENTO=01/01/2020", "CODIGOSEGMENTO=3"};
  auto com = [&](std::vector<std::string> AAntes) {
    AAntes.insert(AAntes.end(), inserir.begin(), inserir.end());
    return AAntes;
  };
  TSaidaHost s = Host(com({"--answer", "Não"}));
  EXPECT_EQ(s.Rc, 1);
  EXPECT_EQ(s.Err, "");
  EXPECT_EQ(PegarQtdRegistro("EMPRESASEGMENTO", "SEQ", "CODIGOEMPRESA = 2"), 1);

  json j = Json(com({"--answer", "Sim", "--answer", "Não"}));
  ASSERT_EQ(j["questions"].size(), 2u);
  EXPECT_EQ(j["questions"][0]["text"],
            "Este lançamento é retroativo, sendo que existem registros de segmentação com data posterior a informada, "
            "deseja prosseguir?");
  EXPECT_EQ(j["questions"][0]["answer"], "Sim");
  EXPECT_EQ(j["questions"][1]["text"], "Deseja atualizar também, as informações do Cliente?");
  EXPECT_EQ(j["questions"][1]["answer"], "Não");
  EXPECT_EQ(PegarQtdRegistro("EMPRESASEGMENTO", "SEQ", "CODIGOEMPRESA = 2"), 2);
  EXPECT_EQ(PegarQtdRegistro("PESSOAFINCLIENTESEGMENTO", "CODIGOPESSOAFIN", "1 = 1"), 1);

  // The same company, date and branch again is refused at once.
  Recusado(com({}), "Já existe configuração cadastrada para a Empresa, Data Inicial Segmentação e Filial informada.");

  // A later date asks only for the customers, who then all get it.
  j = Json({"--answer", "Sim", "open", "TnVevDMEmpresaSegmento", "--insert", "CODIGOEMPRESA=2",
            "DATAINICIOSEGMENTO=01/07/2025", "CODIGOESTAB=2", "CODIGOSEGMENTO=1"});
  ASSERT_EQ(j["questions"].size(), 1u);
  EXPECT_EQ(PegarQtdRegistro("PESSOAFINCLIENTESEGMENTO", "CODIGOPESSOAFIN", "DATAINICIOSEGMENTO = DATE '2025-07-01'"),
            2);
}

// Typing into the audit columns of the grid reaches nothing; another column takes the keys.
TEST_P(SatelitesHostTest, SegmentationGridDropsKeysTypedInTheAuditColumns) {
  json j = Json({"--user", "3", "open", "TnVevDMEmpresaSegmento", "--step", "1.CODIGOUSUARIO=5", "--step",
                 "1.OBSERVACAOSEGMENTO=Pães artesanais"});
  EXPECT_EQ(j["form"]["grid"]["selectedColumn"], 5);
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "CODIGOUSUARIO", "CODIGOEMPRESA = 1").AsInteger(), 3)
      << "stamped by the save, not typed";
  EXPECT_EQ(PegarValorCampo("EMPRESASEGMENTO", "OBSERVACAOSEGMENTO", "CODIGOEMPRESA = 1").AsString(), "Pães artesanais");
  std::vector<std::string> colunas = Nomes(j["form"]["columns"], "field");
  ASSERT_EQ(colunas.size(), 10u);
  EXPECT_EQ(std::vector<std::string>(colunas.begin() + 7, colunas.end()),
            (std::vector<std::string>{"CODIGOUSUARIO", "CODIGOUSUARIO_LOOKUP", "DATAHORAALTERACAO"}));
}

// The branch history: no inserts, the delete rules, and the state registration only in "RS".
TEST_P(SatelitesHostTest, BranchHistoryRulesThroughOpen) {
  Recusado({"open", "TnVevDMEstabHistorico", "--insert", "CODIGOEMPRESA=1", "CODIGOESTAB=2"},
           "Inclusão não permitida neste formulário.");
  Recusado({"open", "TnVevDMEstabHistorico", "--delete", "1;1;01/02/2015"},
           "DATAHISTORICO: Existem históricos posteriores a esta data. Exclusão não permitida!");
  Recusado({"open", "TnVevDMEstabHistorico", "--delete", "2;1;20/05/2008"},
           "DATAHISTORICO: É necessário existir ao menos 1 histórico cadastrado por estabelecimento. Exclusão não "
           "permitida!");
  EXPECT_EQ(PegarQtdRegistro("ESTABHISTORICO", "DATAHISTORICO", "1 = 1"), 4);
  Json({"open", "TnVevDMEstabHistorico", "--delete", "1;1;01/07/2022"});
  EXPECT_EQ(PegarQtdRegistro("ESTABHISTORICO", "DATAHISTORICO", "1 = 1"), 3);

  Recusado({"open", "TnVevDMEstabHistorico", "--edit", "2;1;20/05/2008", "INSCRESTAD=254.123.456"},
           "INSCRESTAD: O campo \"Inscrição Estadual\" não está habilitado para edição.");
  Json({"open", "TnVevDMEstabHistorico", "--edit", "3;1;06/01/2020", "INSCRESTAD=096/7654321"});
  EXPECT_EQ(PegarValorCampo("ESTABHISTORICO", "INSCRESTAD", "CODIGOEMPRESA = 3").AsString(), "096/7654321");
  // Moving an entry to "RS" opens it at once.
  Json({"open", "TnVevDMEstabHistorico", "--edit", "2;1;20/05/2008", "SIGLAESTADO=RS", "INSCRESTAD=012/3456789"});
  EXPECT_EQ(PegarValorCampo("ESTABHISTORICO", "INSCRESTAD", "CODIGOEMPRESA = 2").AsString(), "012/3456789");
  json j = Json({"open", "TnVevDMEstabHistorico", "--row", "TnVevDMEstabHistorico:CODIGOEMPRESA=1"});
  std::vector<std::string> acoes;
  for (const auto& a : j["form"]["actions"]) acoes.push_back(a["name"].get<std::string>() + (a["enabled"] ? "" : "-"));
  EXPECT_EQ(acoes, (std::vector<std::string>{"actDataSetInsert-", "actDataSetDelete", "actDataSetEdit",
                                             "actDataSetPost", "actDataSetCancel"}));
}

// A group that another grantee holds in an overlapping period (touching on one day included) is
// refused at GRUPOS with the Part's message, and nothing is written; disjoint groups are accepted.
TEST_P(SatelitesHostTest, GrantConflictsThroughOpen) {
  auto inserir = [](const char* AIni, const char* AFim, const char* AGrupos) {
    return std::vector<std::string>{"open", "TnVevDMOutorgado", "--insert", "CODIGOEMPRESA=2",
                                    "CODIGOCERTIFICADOOUTORGA=3", std::string("INICIOVIGENCIA=") + AIni,
                                    std::string("FINALVIGENCIA=") + AFim, std::string("GRUPOS=") + AGrupos};
  };
  const std::string conflito =
      "GRUPOS: O grupo \"Rotinas\" já possui uma vigência cadastrada para o CPF/CNPJ 11.222.333/0001-81 que causa "
      "conflito com a vigência informada!";
  Recusado(inserir("31/12/2025", "30/06/2026", "4"), conflito);
  TSaidaHost s = Host({"--json", "open", "TnVevDMOutorgado", "--insert", "CODIGOEMPRESA=2", "CODIGOCERTIFICADOOUTORGA=3",
                       "INICIOVIGENCIA=01/01/2020", "FINALVIGENCIA=01/01/2024", "GRUPOS=2;10"});
  EXPECT_EQ(s.Rc, 1);
  json erro = json::parse(s.Out)["error"];
  EXPECT_EQ(erro["field"], "GRUPOS");
  EXPECT_EQ(erro["message"],
            "O grupo \"DCTFWeb\" já possui uma vigência cadastrada para o CPF/CNPJ 11.222.333/0001-81 que causa "
            "conflito com a vigência informada!");
  Recusado(inserir("01/07/2026", "30/06/2026", "2"),
           "FINALVIGENCIA: O Final Vigência Outorga não pode ser anterior ao Início Vigência Outorga!");
  EXPECT_EQ(PegarQtdRegistro("OUTORGADO", "GRUPOS", "CODIGOEMPRESA = 2"), 1);
  json j = Json(inserir("01/06/2024", "30/06/2026", "2;3;5"));
  EXPECT_EQ(PegarValorCampo("OUTORGADO", "GRUPOS", "CODIGOEMPRESA = 2 AND CODIGOCERTIFICADOOUTORGA = 3").AsString(),
            "2;3;5");
  ASSERT_EQ(j["calls"].size(), 1u);
  EXPECT_EQ(j["calls"][0]["module"], "nUtilOutorga");
  EXPECT_EQ(j["calls"][0]["call"], "LimparEmpresa");
}

// The legal-responsibility history offers no insert, edit or save; it deletes.
TEST_P(SatelitesHostTest, LegalResponsibilityHistoryOnlyDeletesThroughOpen) {
  Recusado({"open", "TnVevDMEMPRESAHISTORICOSOC", "--insert", "CODIGOEMPRESA=1", "CODIGOSOCIO=2",
            "DATAHISTORICO=01/01/2024"},
           "Inclusão não permitida neste formulário.");
  Recusado({"open", "TnVevDMEMPRESAHISTORICOSOC", "--edit", "2;3;01/04/2023", "DATAHISTORICO=01/05/2023"},
           "Alteração não permitida neste formulário.");
  Json({"open", "TnVevDMEMPRESAHISTORICOSOC", "--delete", "2;3;01/04/2023"});
  EXPECT_EQ(PegarQtdRegistro("EMPRESAHISTORICOSOC", "CODIGOSOCIO", "1 = 1"), 2);
}

// ---- fiscal reference registries ----

// The code rules and the witness CPF refuse at their field with the framework's messages and write
// nothing; good values are stored, the CPF with its mask.
TEST_P(SatelitesHostTest, ReferenceRegistriesRefuseBadCodesThroughOpen) {
  struct Caso {
    std::vector<std::string> Args;
    const char* Erro;  // nullptr: accepted
    const char* Tabela;
    const char* Condicao;
  };
  const Caso casos[] = {
      {{"open", "TnVevDMAtivFederal", "--insert", "DATAINICIAL=01/01/2024", "CODIGOATIVFEDERAL=471130",
        "DESCRATIVFEDERAL=Comércio varejista"},
       "CODIGOATIVFEDERAL: Código da atividade federal inválido!", "ATIVFEDERAL", "CODIGOATIVFEDERAL LIKE '4711%'"},
      {{"open", "TnVevDMAtivFederal", "--insert", "DATAINICIAL=01/01/2024", "CODIGOATIVFEDERAL=4711",
        "DESCRATIVFEDERAL=Comércio varejista"},
       "CODIGOATIVFEDERAL: Código da atividade federal inválido!", "ATIVFEDERAL", "CODIGOATIVFEDERAL LIKE '4711%'"},
      {{"open", "TnVevDMAtivFederal", "--insert", "DATAINICIAL=01/01/2024", "CODIGOATIVFEDERAL=4711-3/02",
        "DESCRATIVFEDERAL=Comércio varejista"},
       nullptr, "ATIVFEDERAL", "CODIGOATIVFEDERAL = '4711-3/02'"},
      {{"open", "TnVevDMNaturJuridica", "--insert", "CODIGONATURJURID=206", "DESCRNATURJURID=Três dígitos"},
       "CODIGONATURJURID: Código da natureza jurídica inválido!", "NATURJURIDICA", "DESCRNATURJURID = 'Três dígitos'"},
      {{"open", "TnVevDMNaturJuridica", "--insert", "CODIGONATURJURID=21437", "DESCRNATURJURID=Cinco dígitos"},
       "CODIGONATURJURID: Código da natureza jurídica inválido!", "NATURJURIDICA", "DESCRNATURJURID = 'Cinco dígitos'"},
      {{"open", "TnVevDMTestemunha", "--insert", "NOMETESTEMUNHA=Rui Barros", "CPFTESTEMUNHA=11144477736"},
       "CPFTESTEMUNHA: CPF inválido!", "TESTEMUNHA", "NOMETESTEMUNHA = 'Rui Barros'"},
      {{"open", "TnVevDMTestemunha", "--insert", "NOMETESTEMUNHA=Rui Barros", "CPFTESTEMUNHA=52998224725"},
       nullptr, "TESTEMUNHA", "CPFTESTEMUNHA = '529.982.247-25'"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Args[1] + " " + c.Args.back());
    if (c.Erro) {
      Recusado(c.Args, c.Erro);
      EXPECT_FALSE(PegarTemRegistro(c.Tabela, "1", c.Condicao));
    } else {
      Json(c.Args);
      EXPECT_TRUE(PegarTemRegistro(c.Tabela, "1", c.Condicao));
    }
  }
}

// The municipal and state codes follow their masks through open; a bad code writes nothing.
TEST_P(SatelitesHostTest, MaskRulesThroughOpen) {
  Recusado({"open", "TnVevDMAtivMunic", "--insert", "SIGLAESTADO=SP", "CODIGOMUNIC=1", "CODIGOATIVMUNIC=ABC",
            "DESCRATIVMUNIC=Padaria"},
           "CODIGOATIVMUNIC: Código da atividade municipal inválido!");
  Recusado({"open", "TnVevDMAtivEstadual", "--insert", "SIGLAESTADO=MG", "CODIGOATIVESTAD=ABCD",
            "DESCRATIVESTAD=Padaria"},
           "CODIGOATIVESTAD: Código da atividade estadual inválido!");
  EXPECT_FALSE(PegarTemRegistro("ATIVMUNIC", "1", "DESCRATIVMUNIC = 'Padaria'"));
  EXPECT_FALSE(PegarTemRegistro("ATIVESTADUAL", "1", "DESCRATIVESTAD = 'Padaria'"));
  // The mask the form shows is the municipality's or the state's typed.
  json j = Json({"open", "TnVevDMAtivMunic", "--insert", "SIGLAESTADO=SP", "CODIGOMUNIC=1", "CODIGOATIVMUNIC=1091-1/03",
                 "DESCRATIVMUNIC=Padaria"});
  for (const auto& f : j["fields"])
    if (f["name"] == "CODIGOATIVMUNIC") EXPECT_EQ(f["editMask"], "9999-9/99;1; ");
  Json({"open", "TnVevDMAtivEstadual", "--insert", "SIGLAESTADO=RS", "CODIGOATIVESTAD=ABCD", "DESCRATIVESTAD=Padaria"});
  EXPECT_TRUE(PegarTemRegistro("ATIVMUNIC", "1", "DESCRATIVMUNIC = 'Padaria'"));
  EXPECT_TRUE(PegarTemRegistro("ATIVESTADUAL", "1", "DESCRATIVESTAD = 'Padaria'"));
}

// The service-tax system list as the form offers it: 31 stands after 9.
TEST_P(SatelitesHostTest, ServiceTaxSystemListInItsOrder) {
  json j = Json({"open", "TnVevDMServicoMunicipal"});
  json tipo;
  for (const auto& f : j["fields"])
    if (f["name"] == "TIPO") tipo = f;
  ASSERT_EQ(tipo["values"].size(), 35u);
  EXPECT_EQ(tipo["values"][9], json({{"caption", "IPM FM - Tipo Documento"}, {"value", "9"}}));
  EXPECT_EQ(tipo["values"][10], json({{"caption", "IPM FM - CST"}, {"value", "31"}}));
  EXPECT_EQ(tipo["values"][11], json({{"caption", "ISSCHA"}, {"value", "10"}}));
  EXPECT_EQ(j["form"]["properties"]["AbrirCadastroDiretoCloud"], "True");
}

// ---- service-tax layout catalogue ----

// The version and field modules are opened with their lists and windows by the catalogue's form.
TEST_P(SatelitesHostTest, CatalogueDetailsIgnoreOpenAndClose) {
  json menu = Json({"menu"});
  for (const auto& a : menu) {
    if (a["Name"] == "actTnVevDMVersaoISS" || a["Name"] == "actTnVevDMCampoVersaoISS") {
      EXPECT_EQ(a["IgnorarAbreFecha"], true) << a["Name"];
    } else if (a["Name"] == "actTnVevDMCampoValoresISS" || a["Name"] == "actTnVevDMSistemaISS") {
      EXPECT_EQ(a["IgnorarAbreFecha"], false) << a["Name"];
    }
  }
}

// The catalogue's form: the frame's panels with the three details, each with its form; outside
// internal-use mode the buttons off and no duplication; the valid values shown for a "Combo".
TEST_P(SatelitesHostTest, CatalogueFormShowsItsThreeLevels) {
  for (bool interno : {false, true}) {
    SCOPED_TRACE(interno ? "interno" : "externo");
    std::vector<std::string> args = {"open", "TnVevDMSistemaISS", "--locate", "TnVevDMCampoVersaoISS", "1;2"};
    if (interno) args.insert(args.begin(), "--internal");
    json j = Json(args);
    const json& f = j["form"];
    std::vector<std::string> desligados = f["formButtonsOff"];
    EXPECT_EQ(desligados.empty(), interno);
    ASSERT_EQ(f["details"].size(), 3u);
    EXPECT_EQ(Nomes(f["details"], "panel"), (std::vector<std::string>{"nPanelVersao", "nPanelCampos", "nPanelValores"}));
    const json& campos = f["details"][1]["form"];
    EXPECT_EQ(campos["toolButtons"].size(), interno ? 1u : 0u);
    if (interno) {
      EXPECT_EQ(campos["toolButtons"][0]["caption"], "Duplicar campos da Versão Anterior");
      EXPECT_EQ(campos["toolButtons"][0]["shortCut"], "Ctrl+D");
    }
    EXPECT_EQ(campos["grid"]["rowSelect"], !interno);
    EXPECT_EQ(f["details"][2]["visible"], true) << "field 2 is a Combo";
    EXPECT_TRUE(f["details"][2]["form"]["formButtonsOff"].empty());
    // The systems' grid and the frame, which holds the record's editors in its top panel.
    ASSERT_EQ(f["controls"].size(), 2u);
    EXPECT_EQ(f["controls"][1]["classe"], "TnFraPanelISS");
    EXPECT_EQ(f["controls"][1]["controles"][0]["controles"][0]["nome"], "nScrollBox");
  }
  // An integer field hides them.
  json j = Json({"open", "TnVevDMSistemaISS", "--locate", "TnVevDMCampoVersaoISS", "1;1"});
  EXPECT_EQ(j["form"]["details"][2]["visible"], false);
}

// In internal-use mode versions are numbered per system and coded over the table, a field name may
// not repeat in its version, and the previous version is duplicated once; outside it only the valid
// values change.
TEST_P(SatelitesHostTest, CatalogueThroughOpen) {
  // A new version of system 2 is its second; its code follows the table's.
  Json({"--internal", "open", "TnVevDMSistemaISS", "--locate", "TnVevDMSistemaISS", "2", "--locate",
        "TnVevDMVersaoISS", "2;3", "--insert", "DESCRISAO=Leiaute 2024"});
  EXPECT_EQ(PegarValorCampo("VERSAOISS", "CODIGOVERSAO", "DESCRISAO = 'Leiaute 2024'").AsInteger(), 4);
  EXPECT_EQ(PegarValorCampo("VERSAOISS", "VERSAO", "DESCRISAO = 'Leiaute 2024'").AsInteger(), 2);
  // Its fields come from version 3, once.
  const std::vector<std::string> duplicar = {"--internal", "open", "TnVevDMSistemaISS", "--locate", "TnVevDMSistemaISS",
                                             "2", "--locate", "TnVevDMVersaoISS", "2;4", "--action",
                                             "Duplicar campos da Versão Anterior"};
  Recusado({"--internal", "open", "TnVevDMSistemaISS", "--locate", "TnVevDMSistemaISS", "2", "--locate",
            "TnVevDMVersaoISS", "2;3", "--action", "Duplicar campos da Versão Anterior"},
           "Versão anterior não encontrada!");
  ExecutarSQLDireto("INSERT INTO CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, "
                    "LANCAENTRADARETIDA, LANCASAIDA) VALUES (2, 3, 1, 3, '1', '1', '0')");
  json j = Json(duplicar);
  EXPECT_EQ(PegarQtdRegistro("CAMPOVERSAOISS", "1", "CODIGOVERSAO = 4 AND CODIGOCAMPO = 2 AND TAMANHO = 3"), 1);
  Recusado(duplicar, "Já existem campos cadastrados para esta versão, exlua os mesmos primeiro!");
  // A name repeated in the version, in other letters, is refused.
  Recusado({"--internal", "open", "TnVevDMSistemaISS", "--locate", "TnVevDMCampoVersaoISS", "1;1", "--insert",
            "NOME=NUMERONOTA", "DESCRISAO=Outro", "AJUDA=Outro", "TIPOCAMPO=0", "TAMANHO=5"},
           "Já existe um campo com o mesmo Nome Interno cadastrado para esta versão. Verifique");
  EXPECT_EQ(PegarQtdRegistro("CAMPOISS", "1", "1 = 1"), 3);
  // Outside internal-use mode: versions and fields are read-only; the values are not.
  Recusado({"open", "TnVevDMSistemaISS", "--locate", "TnVevDMVersaoISS", "1;1", "--insert", "DESCRISAO=x"},
           "Inclusão não permitida neste formulário.");
  Recusado({"open", "TnVevDMSistemaISS", "--locate", "TnVevDMCampoVersaoISS", "1;2", "--edit", "1;2",
            "DESCRISAO=Outra"},
           "Alteração não permitida neste formulário.");
  Recusado({"open", "TnVevDMSistemaISS", "--delete", "1"}, "Exclusão não permitida neste formulário.");
  Json({"open", "TnVevDMSistemaISS", "--locate", "TnVevDMCampoVersaoISS", "1;2", "--locate", "TnVevDMCampoValoresISS",
        "2;1;1;NF", "--insert", "VALOR=NFE", "DESCRISAO=Nota eletrônica", "TIPOVALOR=T"});
  EXPECT_EQ(PegarQtdRegistro("CAMPOVALORESISS", "1", "CODIGOCAMPO = 2 AND CODIGOVERSAO = 1"), 3);
}

SUITE_DB_ENGINES(SatelitesHostTest);

}  // namespace
}  // namespace fw
