/*
 * Checks which handler is chosen from the command line, the address it builds, and what the chat
 * demands of its parameters. The arguments are kept by TnParserParameters and not passed along, so
 * Linha must run before a handler is made or a chat function is called. The fixture fixes the date
 * and collects dialog messages in a list, so results do not depend on the day and no dialog waits
 * for a user.
 */
#include <gtest/gtest.h>

#include "atendix/app/nRequestHandler_U.h"
#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

using namespace atendix;

namespace {

using Args = std::vector<std::string>;

// The program's name goes in front, as on a real command line. Each call replaces the arguments of
// the one before.
void Linha(Args a) {
  a.insert(a.begin(), "Atendix");
  TnParserParameters::DefinirArgumentos(std::move(a));
}

const Args kCompletos = {"-Url", "s.x", "-CodigoProduto", "P", "-NomeProdutoEVersao", "Prod 5",
                         "-CnpjCliente", "C", "-EmailUsuario", "E", "-NomeUsuario", "U"};

// The first list is taken by value, so kCompletos stays as it is for the next case.
Args Mais(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Handlers : public ::testing::Test {
protected:
  void SetUp() override {
    TnSorvikUtils::DefinirDataParaTestes("01/02/2027");
    // The presenter holds a pointer to this fixture, which is why TearDown has to remove it before
    // the object is gone.
    TnSorvikUtils::DefinirApresentador([this](const TnDialogo& d) {
      Mensagens.push_back(d.Mensagem);
      return mrOk;
    });
  }
  void TearDown() override {
    TnSorvikUtils::DefinirApresentador(nullptr);
    TnSorvikUtils::DefinirDataParaTestes(std::nullopt);
  }
  std::vector<std::string> Mensagens;
};

}  // namespace

TEST_F(Handlers, ServiceTypeChoosesTheHandler) {
  const std::string token = TnSorvikUtils::SorvikEncode("P|Prod 5|C|E|U|10");
  // The type is matched exactly: "Novo" with a capital, an empty value and a missing option all
  // lead to the chat.
  struct Caso {
    const char* Tipo;  // nullptr: no "servico_tipo"
    const char* Titulo;  // nullptr: the chat
    std::string Url;
  } casos[] = {
      {"novo", "Solicitação de Serviços", "http://s.x/api/servicos/novo?token=" + token},
      {"listar", "Consultar Serviços", "http://s.x/api/servicos/listar?token=" + token},
      {"Novo", nullptr, "http://s.x/api/atendimentocliente?token=" + token},
      {"", nullptr, "http://s.x/api/atendimentocliente?token=" + token},
      {nullptr, nullptr, "http://s.x/api/atendimentocliente?token=" + token},
  };
  for (const auto& c : casos) {
    Linha(c.Tipo ? Mais(kCompletos, {"-servico_tipo", c.Tipo}) : kCompletos);
    auto h = TnRequestHandler::CriarHandler();
    EXPECT_EQ(h->GetUrlParaAbrirBrowser(), c.Url) << (c.Tipo ? c.Tipo : "absent");
    auto* b = dynamic_cast<TnRequestHandlerBrowser*>(h.get());
    if (!c.Titulo) {
      EXPECT_NE(dynamic_cast<TnChatRequestHandler*>(h.get()), nullptr) << c.Tipo;
      continue;
    }
    ASSERT_NE(b, nullptr) << c.Tipo;
    EXPECT_EQ(b->NomeWindow(), c.Titulo);
    EXPECT_EQ(b->Width(), 420);
    EXPECT_EQ(b->Height(), 510);
    EXPECT_TRUE(b->IncluirFlagEhBrevantBrowser());
  }
  // The service address is built with the handler: missing fields stop the request there.
  for (const char* tipo : {"novo", "listar"}) {
    // For a service a given token does not replace the missing fields, unlike for the chat, where
    // the token alone is enough.
    Linha({"-servico_tipo", tipo, "-Url", "s.x", "-token", "tk"});
    EXPECT_THROW(TnRequestHandler::CriarHandler(), ESorvikErro) << tipo;
  }
}

TEST_F(Handlers, ChatTitleAndParameterCheck) {
  Linha({"-token", "tk"});
  EXPECT_EQ(TnChatRequestHandler::GetNomeWindow(), "");
  EXPECT_TRUE(TnChatRequestHandler::ValidarParametrosChat());
  Linha(kCompletos);
  EXPECT_EQ(TnChatRequestHandler::GetNomeWindow(), "Sorvik - Atendimento - Prod 5");
  EXPECT_TRUE(TnChatRequestHandler::ValidarParametrosChat());
  EXPECT_TRUE(Mensagens.empty());

  // An empty token counts as no token, so the fields are required again.
  Linha({"-Url", "s.x", "-token", ""});
  EXPECT_FALSE(TnChatRequestHandler::ValidarParametrosChat());
  EXPECT_EQ(Mensagens, std::vector<std::string>{"Operação inválida"});
  for (const char* debug : {"true", "TRUE", "True"}) {
    Linha({"-Url", "s.x", "-MODO_DEBUG", debug});
    // In debug mode the check throws with the list of fields instead of returning false, so
    // reaching the line after the call is a failure.
    try {
      TnChatRequestHandler::ValidarParametrosChat();
      ADD_FAILURE() << debug;
    } catch (const ESorvikErro& e) {
      EXPECT_STREQ(e.what(),
                   "Verifique parâmetros obrigatórios: Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;"
                   "NomeUsuario");
    }
  }
}
