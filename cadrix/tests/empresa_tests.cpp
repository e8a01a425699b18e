// The company registry module: menu action, positioning on the working company, pages and routes by
// host and rights, images, record checks and the secondary actions, on each engine.
#include <string>
#include <vector>

#include "cadrix/tests/EmpresaFixture.h"
#include "common/core/Exceptions.h"
#include "common/data/DMClientDataSet.h"
#include "common/db/SqlServices.h"
#include "common/kernel/Forms.h"
#include "common/kernel/Hash.h"
#include "common/kernel/PowerParam.h"

// The business-product process as a later release brings it: it keeps the company it was run for.
class TnVevDPEnviarPessoaKV : public fw::TnDMPowerParam {
  FW_CLASS(TnVevDPEnviarPessoaKV, fw::TnDMPowerParam)
  void DataModuleCreate() override {
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam().Add("pCodigoEmpresa", "Empresa", fw::nppInteiro).Requerido = true;
    SetNaoCriarTrans(true);
  }
  void Executar() override {
    TnDMPowerParam::Executar();
    Enviadas().push_back(static_cast<int>(ParamItem("pCodigoEmpresa").AsInteger()));
  }
  static std::vector<int>& Enviadas() {
    static std::vector<int> v;
    return v;
  }
};
FW_IMPLEMENT_CLASS(TnVevDPEnviarPessoaKV)

namespace fw {
namespace {

// Frees the module before its form.
struct TEmpresaAberta {
  std::unique_ptr<TnForm> Form;
  TnDMPtr<TnDMClientDataSet> Modulo;
  TnClientDataSet& Dados() { return Modulo->nClientDataSet(); }
  int Atual() { return Dados().FieldByName("CODIGOEMPRESA").AsInteger(); }
};

class EmpresaTest : public test::TEmpresaTest {
 protected:
  TEmpresaAberta Abrir(std::unique_ptr<TnForm> AForm = std::make_unique<TnFrmCadPage>()) {
    TEmpresaAberta a;
    a.Form = std::move(AForm);
    a.Modulo = CriarDMNovo<TnDMClientDataSet>("TnVevDMEmpresa");
    a.Modulo->Configurar(a.Form.get());
    return a;
  }
  static std::vector<std::string> Paginas(const TnForm& AForm) {
    std::vector<std::string> r;
    for (const auto& d : AForm.Detalhes())
      r.push_back(d->Tab->Caption + " | " + (d->Processo ? "processo " : "") + d->Classe + " | " + d->Caption + " | " +
                  d->CampoChave);
    return r;
  }
  static std::vector<std::string> Rotas(const TnForm& AForm) {
    std::vector<std::string> r;
    for (const auto& d : AForm.RotasDetalhe())
      r.push_back(d.Classe + " | " + d.Rota + " | " + d.Caption + " | " + d.CampoMestre + ">" + d.CampoDetalhe +
                  (d.TextoVazio.empty() ? "" : " | vazio") + (d.Flag1 ? " T" : " F") + (d.Flag2 ? "T" : "F") +
                  (d.Flag3 ? "T" : "F"));
    return r;
  }
  static TnAction* Acao(TnForm& AForm, std::string_view ANome) {
    TnAction* a = AForm.Actions().FindAction(ANome);
    EXPECT_NE(a, nullptr) << ANome;
    return a;
  }
};

// The menu action exists only for module sets with company management; it runs the handler the host
// passes, and its right key is the one the company detail modules borrow. (What the menu shows is
// checked through suite-host.)
TEST_P(EmpresaTest, MenuActionOnlyForCompanyManagementKeyedByItsOwnName) {
  const TnClass& cls = GetClass("nVevDMEmpresa");
  struct Caso {
    TnPerModulos Modulos;
    bool Cria;
  };
  for (const Caso& c : {Caso{{0}, true}, Caso{{0, 1, 2}, true}, Caso{{1, 2, 4}, false}, Caso{{14}, false}}) {
    TnActionList lista;
    int executadas = 0;
    cls.GerarPrincAction(lista, [&](TnAction&) { ++executadas; }, c.Modulos);
    ASSERT_EQ(lista.Count(), c.Cria ? 1u : 0u) << c.Modulos.ToString();
    if (!c.Cria) continue;
    TnAction& a = *lista.Actions(0);
    EXPECT_EQ(lista.FindActionByClassName("TnVevDMEmpresa"), &a);
    EXPECT_TRUE(a.Execute());
    EXPECT_EQ(executadas, 1);
    // A detail module's borrowed right is this action's own right.
    TnAction detalhe;
    detalhe.UsarDireitoDe("actTnVevDMEmpresa");
    EXPECT_TRUE(a.ControlaDireito);
    EXPECT_EQ(a.Hash(), detalhe.Hash());
    EXPECT_EQ(a.Hash(), GetHashComp("actTnVevDMEmpresa"));
  }
  EXPECT_EQ(cls.PegarTipoObjeto(), 1);
  EXPECT_EQ(cls.ChavePrimaria(), "CODIGOEMPRESA");
}

TEST_P(EmpresaTest, PositionsOnTheWorkingCompany) {
  struct Caso {
    const char* Valor;
    int Esperado;  // the list starts on company 1
  };
  const Caso casos[] = {{"2", 2}, {"3", 3}, {"", 1}, {"0", 1}, {"abc", 1}, {"2x", 1}, {"9", 1}, {"-2", 1},
                        {"99999999999", 1}, {" 3", 3}};
  for (const Caso& c : casos) {
    SetExternalVar("gCodigoEmpresa", c.Valor);
    auto a = Abrir();
    EXPECT_EQ(a.Atual(), c.Esperado) << "\"" << c.Valor << "\"";
    EXPECT_EQ(a.Dados().RecordCount(), 3);
  }
  // A record being edited stays current when the table is configured again.
  SetExternalVar("gCodigoEmpresa", "2");
  auto a = Abrir();
  a.Dados().Edit();
  a.Dados().FieldByName("NOMEEMPRESA").SetAsString("Transportes Serra Azul S.A.");
  SetExternalVar("gCodigoEmpresa", "3");
  a.Modulo->ConfigurarTabela();
  EXPECT_EQ(a.Dados().State(), TnDataSetState::dsEdit);
  EXPECT_EQ(a.Atual(), 2);
  EXPECT_EQ(a.Dados().FieldByName("NOMEEMPRESA").AsString(), "Transportes Serra Azul S.A.");
  a.Dados().Cancel();
  // Later changes of the variable move the list only at the next configuration.
  a.Modulo->ConfigurarTabela();
  EXPECT_EQ(a.Atual(), 3);
}

const std::vector<std::string> kPaginasDesktop = {
    "Estabelecimentos (&1) | TnVevDMEstab | Estabelecimentos (&1) | CODIGOEMPRESA",
    "Sócios (&2) | TnVevDMSocio | Sócios | CODIGOEMPRESA",
    "Sócios (&2) | processo TnVevDPBaixarSocio | Baixar Sócios | ",
    "Configurações Gerais (&3) | TnVevDMCfgEmpresaVev | Configurações Gerais (&3) | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMEmpresaSegmento | Segmentação de Clientes | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMHistoricoEmpresa | Situação Empresa Matriz/Filiais | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMEstabHistorico | Histórico Empresa Matriz/Filiais | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMEMPRESAHISTORICOSOC | Histórico Responsabilidade Legal | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMCnaeEstab | CNAE Matriz/Filiais | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | processo TnVevDPBaixarEstab | Baixar Matriz/Filiais | ",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMOutorgado | Outorga | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMPROCURADOR | Procurador | CODIGOEMPRESA",
    "Acompanhamento Empresa/Estabelecimento (&4) | TnVevDMVELUESTABEXCECAO | Velu - Exceção de publicação de obrigação | CODIGOEMPRESA",
    "Controle Módulos do Sistema (&5) | TnVevDMSituacaoModulo | Controle Módulos do Sistema | CODIGOEMPRESA",
    "Certificados (&6) | TnFpaDMListaCertificadoEmpresa | Certificados (&6) | codigoempresa",
};

const std::vector<std::string> kRotasWeb = {
    "TnVevDMEstab | Estab | Estabelecimentos | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMSocio | socio | Sócios | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMCfgEmpresaVev | empresagem | Configurações Gerais | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMEmpresaSegmento | segmento | Segmentação de Clientes | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMHistoricoEmpresa | situacaoempresa | Situação Empresa Matriz/Filiais | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMEstabHistorico | estabhistorico | Histórico Empresa Matriz/Filiais | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMEMPRESAHISTORICOSOC | estabhistoricosoc | Histórico Responsabilidade Legal | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMCnaeEstab | cnaes | CNAE Matriz/Filiais | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMOutorgado | outorga | Outorga | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMPROCURADOR | procurador | Procurador | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMVELUESTABEXCECAO | veluestabexcecao | Velu - Exceção de publicação de obrigação | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnVevDMSituacaoModulo | SituacaoModulo | Controle Módulos do Sistema | CODIGOEMPRESA>CODIGOEMPRESA TFT",
    "TnFpaDMListaCertificadoEmpresa | CertificadoEmpresa | Certificados | CODIGOEMPRESA>CODIGOEMPRESA TFT",
};

std::vector<std::string> Sem(std::vector<std::string> ALista, std::string_view AClasse) {
  std::erase_if(ALista, [&](const std::string& s) { return s.find(AClasse) != std::string::npos; });
  return ALista;
}

// Pages on the desktop (and on the HTTP host, which is no web edition), routes in the web edition,
// the module-control page and route only with the rights flag; the others keep their order.
TEST_P(EmpresaTest, PagesAndRoutesByHostAndRights) {
  struct Caso {
    TnModoHost Host;
    bool Direito;
    std::vector<std::string> Paginas;
    std::vector<std::string> Rotas;
  };
  const Caso casos[] = {
      {TnModoHost::Desktop, true, kPaginasDesktop, {}},
      {TnModoHost::Desktop, false, Sem(kPaginasDesktop, "TnVevDMSituacaoModulo"), {}},
      {TnModoHost::Http, true, kPaginasDesktop, {}},
      {TnModoHost::Web, true, {}, kRotasWeb},
      {TnModoHost::Web, false, {}, Sem(kRotasWeb, "SituacaoModulo")},
  };
  for (const Caso& c : casos) {
    SetModoHost(c.Host);
    nDMDireitoUsuario().SetControleModulos(c.Direito);
    auto a = Abrir();
    SCOPED_TRACE(std::to_string(static_cast<int>(c.Host)) + (c.Direito ? " com direito" : " sem direito"));
    EXPECT_EQ(Paginas(*a.Form), c.Paginas);
    EXPECT_EQ(Rotas(*a.Form), c.Rotas);
    EXPECT_FALSE(a.Dados().AutoInsert);
    if (c.Paginas.empty()) {
      EXPECT_EQ(a.Form->PageControl(), nullptr);
      continue;
    }
    // Own pages and new tabs: six tabs with the module control, five without.
    ASSERT_NE(a.Form->PageControl(), nullptr);
    EXPECT_EQ(a.Form->PageControl()->Pages().size(), c.Direito ? 6u : 5u);
    EXPECT_EQ(a.Form->PageControl()->Pages().back()->Caption, "Certificados (&6)");
  }
}

TEST_P(EmpresaTest, NoPagesOutsideAPageFormAndAutoInsertOffEverywhere) {
  nDMDireitoUsuario().SetControleModulos(true);
  auto grade = Abrir(std::make_unique<TnFrmCadGrid>());
  EXPECT_TRUE(grade.Form->Detalhes().empty());
  EXPECT_FALSE(grade.Dados().AutoInsert);
  auto semForm = Abrir(nullptr);
  EXPECT_FALSE(semForm.Dados().AutoInsert);
  EXPECT_EQ(semForm.Dados().RecordCount(), 3);
}

// Creation shows the two actions the form declares hidden and gives each action its host's image.
// (Captions and shortcuts as the form shows them are checked through suite-host.)
TEST_P(EmpresaTest, SecondaryActionsShownWithTheirHostsImages) {
  struct Caso {
    TnModoHost Host;
    int Cfg, Kv, Lote;
  };
  for (const Caso& c : {Caso{TnModoHost::Desktop, 404, 369, 400}, Caso{TnModoHost::Web, 404, 369, 400},
                        Caso{TnModoHost::Http, 424, 423, 422}}) {
    SetModoHost(c.Host);
    auto a = Abrir();
    SCOPED_TRACE(static_cast<int>(c.Host));
    struct Esperado {
      const char* Nome;
      int Imagem;
    };
    for (const Esperado& e : {Esperado{"nActAbrirCfgInteligente", c.Cfg}, Esperado{"nActEnviaDadosKV", c.Kv},
                              Esperado{"nActCadastrarEstabelecimentosEmLote", c.Lote}}) {
      TnAction* x = Acao(*a.Form, e.Nome);
      ASSERT_NE(x, nullptr);
      EXPECT_EQ(x->ImageIndex, e.Imagem) << e.Nome;
      EXPECT_TRUE(x->Visible) << e.Nome;
    }
  }
}

TEST_P(EmpresaTest, TheActionsOpenTheirModules) {
  SetExternalVar("gCodigoEmpresa", "3");
  auto a = Abrir();
  // The business-product process is not part of this installation.
  try {
    Acao(*a.Form, "nActEnviaDadosKV")->Execute();
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Módulo TnVevDPEnviarPessoaKV não disponível.");
  }
  // The smart configurator follows the company shown.
  ASSERT_TRUE(Acao(*a.Form, "nActAbrirCfgInteligente")->Execute());
  TnDMClientDataSet* cfg = nullptr;
  for (TnDataModule* m : ModulosVivos())
    if (m->ClassName() == "TnVevDMConfiguradorInteligenteOutrasEmpresas") cfg = dynamic_cast<TnDMClientDataSet*>(m);
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->nClientDataSet().RecordCount(), 1);
  EXPECT_EQ(cfg->nClientDataSet().FieldByName("CODIGOEMPRESAMODELO").AsInteger(), 1);
  a.Dados().FindKey({Variant(2)});
  EXPECT_EQ(cfg->nClientDataSet().RecordCount(), 0);
  ASSERT_TRUE(Acao(*a.Form, "nActCadastrarEstabelecimentosEmLote")->Execute());
  bool lote = false;
  for (TnDataModule* m : ModulosVivos()) lote |= m->ClassName() == "TnVevDPCadastrarEstabEmLoteNorvalt";
  EXPECT_TRUE(lote);
  // Once the process is installed, the action runs it at once for the company shown.
  {
    TnUnitRegistrar registro{&::TnVevDPEnviarPessoaKV::ClassType()};
    ::TnVevDPEnviarPessoaKV::Enviadas().clear();
    ASSERT_TRUE(Acao(*a.Form, "nActEnviaDadosKV")->Execute());
    a.Dados().FindKey({Variant(3)});
    ASSERT_TRUE(Acao(*a.Form, "nActEnviaDadosKV")->Execute());
    EXPECT_EQ(::TnVevDPEnviarPessoaKV::Enviadas(), (std::vector<int>{2, 3}));
    a.Modulo.reset();
  }
  // Closing the company form frees what its actions opened.
  for (TnDataModule* m : ModulosVivos()) EXPECT_NE(m->ClassName(), "TnVevDMConfiguradorInteligenteOutrasEmpresas");
}

// Bad codes and a missing name are refused at the field and write nothing; a good company is written.
TEST_P(EmpresaTest, InsertChecksTheCodeAndTheName) {
  auto a = Abrir();
  struct Caso {
    int Codigo;
    const char* Nome;
    const char* Campo;
    const char* Mensagem;
  };
  const Caso casos[] = {{0, "Zero Ltda", "CODIGOEMPRESA", "Código da empresa inválido!"},
                        {-5, "Negativa Ltda", "CODIGOEMPRESA", "Código da empresa inválido!"},
                        {4, nullptr, "NOMEEMPRESA", nullptr}};
  for (const Caso& c : casos) {
    a.Dados().Append();
    a.Dados().FieldByName("CODIGOEMPRESA").SetAsInteger(c.Codigo);
    if (c.Nome) a.Dados().FieldByName("NOMEEMPRESA").SetAsString(c.Nome);
    try {
      a.Dados().Post();
      ADD_FAILURE() << c.Codigo;
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), c.Campo);
      if (c.Mensagem) {
        EXPECT_EQ(std::string(e.what()), c.Mensagem);
      }
    }
    a.Dados().Cancel();
  }
  // Beyond a small integer the field itself refuses the value.
  a.Dados().Append();
  EXPECT_THROW(a.Dados().FieldByName("CODIGOEMPRESA").SetAsInteger(40000), Exception);
  a.Dados().Cancel();
  EXPECT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA", "1 = 1"), 3);

  // The code is proposed; the name is the user's.
  a.Dados().Append();
  EXPECT_EQ(a.Dados().FieldByName("CODIGOEMPRESA").AsInteger(), 4);
  a.Dados().FieldByName("NOMEEMPRESA").SetAsString("Clínica Odontológica Sorriso Pleno Ltda");
  a.Dados().Post();
  EXPECT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 4").AsString(),
            "Clínica Odontológica Sorriso Pleno Ltda");
  a.Dados().Append();
  a.Dados().FieldByName("CODIGOEMPRESA").SetAsInteger(32767);
  a.Dados().FieldByName("NOMEEMPRESA").SetAsString("Última Ltda");
  a.Dados().Post();
  EXPECT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_TRUE(PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 32767"));
}

// A name past the field's 100 characters is refused at the field, with its name and size, and nothing
// is written; 100 characters are stored as typed, an emoji counting as one.
TEST_P(EmpresaTest, NameLongerThanItsFieldIsRefusedNotCut) {
  auto a = Abrir();
  std::string cem;
  for (int i = 0; i < 20; ++i) cem += "Açaí😀";
  ASSERT_EQ(cem.size(), 20u * 10);
  for (const std::string& nome : {cem + "!", cem + "😀", cem + cem}) {
    a.Dados().Append();
    a.Dados().FieldByName("NOMEEMPRESA").SetAsString(nome);
    try {
      a.Dados().Post();
      ADD_FAILURE() << nome;
    } catch (const EnField& e) {
      EXPECT_EQ(e.FieldName(), "NOMEEMPRESA");
      EXPECT_NE(std::string(e.what()).find("\"Razão Social\" (NOMEEMPRESA) aceita até 100 caracteres"), std::string::npos)
          << e.what();
    }
    a.Dados().Cancel();
  }
  EXPECT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarQtdRegistro("EMPRESA", "CODIGOEMPRESA", "1 = 1"), 3);
  a.Dados().Append();
  a.Dados().FieldByName("NOMEEMPRESA").SetAsString(cem);
  a.Dados().Post();
  ASSERT_EQ(a.Modulo->ApplyUpdates(0), 0);
  EXPECT_EQ(PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = 4").AsString(), cem);
  // Editing the saved name past the size is refused alike.
  a.Dados().Edit();
  a.Dados().FieldByName("NOMEEMPRESA").SetAsString(cem + "x");
  EXPECT_THROW(a.Dados().Post(), EnField);
  a.Dados().Cancel();
}

// On Firebird the logos are read for the record shown only; elsewhere they come with the rows.
TEST_P(EmpresaTest, LogoFetchedOnDemandOnFirebird) {
  const std::string logo("\x89PNG\r\n\x1a\n\0\0logo", 14);
  ExecutarSQLDireto("UPDATE EMPRESA SET LOGOTIPOEMPRESA = :L WHERE CODIGOEMPRESA IN (2, 3)", {Blob{logo}});
  auto a = Abrir();
  TnClientDataSet& d = a.Dados();
  ASSERT_TRUE(d.FindKey({Variant(3)}));
  TnBookmark tres = d.GetBookmark();
  ASSERT_TRUE(d.FindKey({Variant(2)}));
  EXPECT_EQ(d.BlobsPending(tres), EhFirebird());
  EXPECT_EQ(d.FieldByName("LOGOTIPOEMPRESA").AsString(), logo);
  ASSERT_TRUE(d.FindKey({Variant(3)}));
  EXPECT_EQ(d.FieldByName("LOGOTIPOEMPRESA").AsString(), logo);
  EXPECT_FALSE(d.BlobsPending(tres));
}

SUITE_DB_ENGINES(EmpresaTest);

}  // namespace
}  // namespace fw
