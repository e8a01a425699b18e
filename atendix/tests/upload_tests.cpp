// Uploads against the fake service over HTTP and verified TLS, the reply reader, the limits
// and the worker's states.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ServidorFalso.h"
#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUpload_U.h"
#include "atendix/core/nSorvikUtils_U.h"

using namespace atendix;
using namespace gui;
namespace fs = std::filesystem;

namespace {

class Upload : public ::testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/atendix-upload-XXXXXX";
    Dir = ::mkdtemp(tmpl);
    // The client takes its trusted certificates from this variable, which is what makes the fake
    // service's own certificate pass. TearDown() unsets it so that later tests in the process do
    // not inherit it.
    setenv("ATENDIX_CA_FILE", TnServidorFalso::ArquivoCertificado().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ATENDIX_CA_FILE");
    fs::remove_all(Dir);
  }
  std::string Arquivo(const std::string& ANome, const std::string& AConteudo) {
    std::ofstream(Dir / ANome, std::ios::binary) << AConteudo;
    return (Dir / ANome).string();
  }
  fs::path Dir;
};

}  // namespace

TEST_F(Upload, MultipartRequestOverHttpAndVerifiedTls) {
  TnServidorFalso web;
  // High bytes, line breaks and a line that starts with "--", as a multipart boundary does, check
  // that the content travels byte for byte. The length is given so that the string does not depend
  // on a terminator.
  const std::string conteudo = std::string("\xff\xd8\x00binario\r\n--x\r\n", 16);
  const std::string arquivo = Arquivo("Ação 1.jpg", conteudo);
  // A scheme-less "Url" uploads over https; one written with http stays so.
  for (const auto& [url, tls] : std::vector<std::pair<std::string, bool>>{{web.Base(), true}, {"http://" + web.Base(), false}}) {
    SCOPED_TRACE(url);
    TnParserParameters::DefinirArgumentos({"Atendix", "-Url", url});
    EXPECT_EQ(TnSorvikUpload::UrlUpload(), (tls ? "https://" : "") + url + "/arquivo/upload");
    std::string retorno = TnSorvikUtils::SendPostData(TnSorvikUpload::UrlUpload(), arquivo);
    EXPECT_NE(retorno.find("\"name\":\"arquivo.jpg\""), std::string::npos);
    auto uploads = web.Uploads();
    // back() on an empty vector is undefined, hence the ASSERT. The service keeps earlier
    // requests, so the last one belongs to this round.
    ASSERT_FALSE(uploads.empty());
    const TnPedido& p = uploads.back();
    EXPECT_EQ(p.Tls, tls);
    EXPECT_EQ(p.Metodo, "POST");
    EXPECT_EQ(p.Alvo, "/arquivo/upload");
    EXPECT_EQ(p.Versao, "HTTP/1.1");
    // rfind() from position 0 can match only at the start, so this tests the prefix and leaves the
    // boundary free to vary.
    EXPECT_EQ(p.Cabecalho("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
    auto partes = LerMultipart(p);
    ASSERT_EQ(partes.size(), 1u);
    EXPECT_EQ(partes[0].Nome, "File1");
    EXPECT_EQ(partes[0].NomeArquivo, "Ação 1.jpg");
    EXPECT_EQ(partes[0].Tipo, "application/octet-stream");
    EXPECT_EQ(partes[0].Conteudo, conteudo);
    EXPECT_EQ(partes[0].Cabecalhos.find("Content-Transfer-Encoding"), std::string::npos);
  }
}

TEST_F(Upload, FailuresSayWhatHappened) {
  TnServidorFalso web;
  const std::string arquivo = Arquivo("a.png", "x");
  // Turns the outcome into text: the exception's message, or "<sem erro>" when the upload went
  // through, so that success and failure can be compared alike.
  auto erro = [&](const std::string& AUrl) {
    try {
      TnSorvikUtils::SendPostData(AUrl, arquivo);
    } catch (const ESorvikErro& e) {
      return std::string(e.what());
    }
    return std::string("<sem erro>");
  };
  web.DefinirRespostaUpload("413 Payload Too Large", "grande");
  // The message is the status line; the body "grande" is not part of it.
  EXPECT_EQ(erro("http://" + web.Base() + "/arquivo/upload"), "HTTP/1.1 413 Payload Too Large");
  web.DefinirRespostaUpload("500 Internal Server Error", "");
  EXPECT_EQ(erro("https://" + web.Base() + "/arquivo/upload"), "HTTP/1.1 500 Internal Server Error");
  // The certificate is not trusted without the bundle; the host name must match it.
  unsetenv("ATENDIX_CA_FILE");
  EXPECT_NE(erro("https://" + web.Base() + "/arquivo/upload").find("certificate"), std::string::npos);
  setenv("ATENDIX_CA_FILE", TnServidorFalso::ArquivoCertificado().c_str(), 1);
  EXPECT_EQ(erro("https://localhost:" + std::to_string(web.Porta()) + "/arquivo/upload"), "HTTP/1.1 500 Internal Server Error");
  // The text of a refused connection depends on the system, so only the presence of an error is
  // checked.
  EXPECT_NE(erro("http://127.0.0.1:" + std::to_string(PortaFechada()) + "/arquivo/upload"), "<sem erro>");
  EXPECT_EQ(erro("file:///etc/passwd").find("<sem erro>"), std::string::npos) << "only http and https";
  // The three are the 413, the 500 and the localhost request. The attempts with the untrusted
  // certificate, the closed port and the file address never became a request.
  EXPECT_EQ(web.Uploads().size(), 3u);
  try {
    TnSorvikUtils::SendPostData("http://" + web.Base() + "/arquivo/upload", (Dir / "nao-existe").string());
    ADD_FAILURE();
  } catch (const ESorvikErro&) {
  }
}

TEST(RetornoUpload, ReadByPosition) {
  // Empty values are still a valid reply, so a caller has to look at Valido and not at an empty
  // Nome. A space after the colons or a missing url makes the reply invalid, and then both texts
  // are empty.
  struct Caso {
    const char* Retorno;
    bool Valido;
    const char* Nome;
    const char* Url;
  } casos[] = {
      {R"({"files":[{"name":"a.jpg","size":12,"url":"https://s/a.jpg","thumbnailUrl":"https://s/t"}]})", true, "a.jpg",
       "https://s/a.jpg"},
      {R"({"name":"relatório çã.pdf","size":1,"url":"u","thumbnailUrl":""})", true, "relatório çã.pdf", "u"},
      {R"({"name":"","size":1,"url":"","thumbnailUrl":""})", true, "", ""},
      {R"({"name": "a", "size": 1})", false, "", ""},
      {R"({"name":"a","size":1})", false, "", ""},
      {"", false, "", ""},
      {"<html>erro</html>", false, "", ""},
  };
  for (const auto& c : casos) {
    auto r = TnSorvikUpload::LerRetornoUpload(c.Retorno);
    EXPECT_EQ(r.Valido, c.Valido) << c.Retorno;
    EXPECT_EQ(r.Nome, c.Nome) << c.Retorno;
    EXPECT_EQ(r.Url, c.Url) << c.Retorno;
  }
}

TEST_F(Upload, SizeAndExtensionRules) {
  // The limit is inclusive: 10 * 1024 * 1024 = 10485760 bytes pass and one byte more is refused.
  const std::string limite = Arquivo("limite.jpg", std::string(10485760, 'x'));
  const std::string acima = Arquivo("acima.jpg", std::string(10485761, 'x'));
  const std::string semExt = Arquivo("LEIAME", "x");
  const std::string maiusc = Arquivo("Foto.JPG", "x");
  EXPECT_EQ(TnSorvikUtils::GetFileSize(limite), 10485760);
  EXPECT_EQ(TnSorvikUtils::GetFileSize((Dir / "nada").string()), -1);
  EXPECT_EQ(TnSorvikUtils::ConvertMbToBytes(10), 10485760);
  EXPECT_FALSE(TnSorvikUtils::FileSizeGreaterThanMbSize((Dir / "nada").string(), 10)) << "unreadable is not too large";
  // List items ignore case and outer spaces. A file without extension passes only through an empty
  // item, as the one after the semicolon in "jpg;", while a wholly empty list refuses Foto.JPG.
  struct Caso {
    std::string Arquivo;
    const char* Lista;
    bool Permitido;
  } casos[] = {
      {limite, "jpg;png", true},
      {acima, "jpg;png", false},
      {maiusc, " JPG ; png", true},
      {maiusc, "png", false},
      {semExt, "jpg", false},
      {semExt, "jpg;", true},
      {maiusc, "", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TnSorvikUpload::ArquivoPermitido(c.Arquivo, c.Lista), c.Permitido) << c.Arquivo << " " << c.Lista;
  // A dot in a folder name does not count, and only the part after the last dot is returned, in
  // its original case.
  EXPECT_EQ(TnSorvikUpload::Extensao("/a.b/c"), "");
  EXPECT_EQ(TnSorvikUpload::Extensao("x.tar.GZ"), "GZ");
  std::string nome = TnSorvikUpload::NomeArquivoScreenshot();
  // The prefix has 11 characters, the middle 14 and ".jpg" 4, so the ending starts at 25. The
  // ASSERT comes first because substr() throws when the start is past the end.
  ASSERT_EQ(nome.size(), 11u + 14 + 4) << nome;
  EXPECT_EQ(nome.substr(0, 11), "ScreenShot_");
  EXPECT_EQ(nome.substr(25), ".jpg");
}

TEST(ThreadHttpPost, StatesFromIdleToDone) {
  using E = TThreadHttpPost::TEstado;
  // The mutex guards the two flags and vistos, which the work, the completion and the test share;
  // one condition variable serves both directions, so each wait checks its own flag.
  std::mutex m;
  std::condition_variable cv;
  bool liberar = false, terminou = false;
  std::vector<E> vistos;
  TThreadHttpPost t(
      [&] {
        // Holding the work here makes the Ocupado checks after Start() certain instead of a race.
        std::unique_lock<std::mutex> lk(m);
        cv.wait(lk, [&] { return liberar; });
        return std::string("resposta");
      },
      [&](TThreadHttpPost* AThread) {
        std::lock_guard<std::mutex> g(m);
        vistos.push_back(AThread->Estado());
        terminou = true;
        cv.notify_all();
      });
  EXPECT_EQ(t.Estado(), E::Ocioso);
  EXPECT_FALSE(t.Ocupado());
  t.Start();
  EXPECT_EQ(t.Estado(), E::Ocupado);
  EXPECT_TRUE(t.Ocupado());
  {
    std::unique_lock<std::mutex> lk(m);
    liberar = true;
    cv.notify_all();
    // The wait gives up the mutex, which the work needs to see liberar and the completion needs to
    // set terminou.
    cv.wait(lk, [&] { return terminou; });
  }
  EXPECT_EQ(vistos, std::vector<E>{E::Concluido});
  // Estado() is already Concluido here, yet Ocupado() stays true until MarcarFinalizado() is
  // called.
  EXPECT_TRUE(t.Ocupado()) << "busy until its completion ran";
  EXPECT_EQ(t.Retorno(), "resposta");
  EXPECT_EQ(t.Erro(), "");
  t.MarcarFinalizado();
  EXPECT_FALSE(t.Ocupado());

  // A failing work keeps its message; a cancelled one never calls its completion.
  bool chamado = false;
  {
    TThreadHttpPost falha([]() -> std::string { throw ESorvikErro("HTTP/1.1 500 Erro"); },
                          [&](TThreadHttpPost* AThread) {
                            chamado = true;
                            EXPECT_EQ(AThread->Erro(), "HTTP/1.1 500 Erro");
                          });
    falha.Start();
    // The state is read right afterwards, so Cancelar() must return only when the work has ended;
    // a work that throws also ends in Concluido.
    falha.Cancelar();
    EXPECT_EQ(falha.Estado(), E::Concluido);
  }
  TnServidorFalso web;
  // The service keeps the upload unanswered, so the cancel below meets a request in flight.
  web.SegurarUploads(true);
  char tmpl[] = "/tmp/atendix-upload-XXXXXX";
  fs::path dir = ::mkdtemp(tmpl);
  std::ofstream(dir / "a.txt") << "x";
  bool completou = false;
  auto inicio = std::chrono::steady_clock::now();
  {
    // The work reads envio through a reference, so the pointer has to be assigned before Start()
    // runs it.
    std::unique_ptr<TThreadHttpPost> envio;
    envio = std::make_unique<TThreadHttpPost>(
        [&] { return TnSorvikUtils::SendPostData("http://" + web.Base() + "/arquivo/upload", (dir / "a.txt").string(), &envio->Cancelado()); },
        [&](TThreadHttpPost*) { completou = true; });
    envio->Start();
    // Besides putting the request in flight, this wait ensures the work has already used envio:
    // reset() sets the pointer to null before it destroys the object.
    ASSERT_TRUE(web.EsperarUploads(1, 10s));
    envio.reset();  // the window closing: cancelled and waited for
  }
  // The service is still holding its answer, so a quick return can only come from the cancel.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
  EXPECT_FALSE(completou);
  web.SegurarUploads(false);
  fs::remove_all(dir);
}
