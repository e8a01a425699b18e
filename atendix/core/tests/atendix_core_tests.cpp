/*
 * Checks the core helpers of the program: command-line parameters, support addresses and their
 * tokens, text conversion, files and log, opening the browser, dialogs and the Internet Explorer
 * check. The helpers are static and read shared settings, so Linha replaces the command line and
 * the Sorvik fixture sets the program folder, the date and the dialog presenter around each of its
 * tests. Tests on plain TEST suites use only the command line or pure text functions. Most tests
 * walk a table of cases, where a later step may depend on what an earlier one left on disk. The
 * browser is replaced by a script that records its arguments.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikRegistro_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

using namespace atendix;
namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

// Puts a program path in front, so that the list has the shape of argv and the cases need to give
// only the parameters. Each call replaces the arguments of the one before.
void Linha(Args a) {
  a.insert(a.begin(), "/opt/atendix/Atendix");
  TnParserParameters::DefinirArgumentos(std::move(a));
}

std::string Ler(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Escrever(const fs::path& p, const std::string& t) { std::ofstream(p, std::ios::binary) << t; }

// Turns %XX back into bytes, so "%3C" gives "<". An escape cut off at the end of the text is
// copied as it stands, while two characters that are not hexadecimal make std::stoi throw.
std::string PercentDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A program folder of its own, a fixed date and no dialogs on screen.
class Sorvik : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/atendix-core-XXXXXX";
    Dir = mkdtemp(tmpl);
    TnSorvikUtils::DefinirDirProgramaParaTestes(Dir.string());
    TnSorvikUtils::DefinirDataParaTestes("19/12/2026");
    // The presenter keeps each dialog for the test to inspect and answers with Resposta. It
    // captures this, so TearDown has to take it away before the fixture is destroyed.
    TnSorvikUtils::DefinirApresentador([this](const TnDialogo& d) {
      Dialogos.push_back(d);
      return Resposta;
    });
    // Clears the parameters a previous test left behind, as TearDown does not reset them.
    Linha({});
  }
  void TearDown() override {
    TnSorvikUtils::DefinirApresentador(nullptr);
    TnSorvikUtils::DefinirDirProgramaParaTestes("");
    TnSorvikUtils::DefinirDataParaTestes(std::nullopt);
    fs::remove_all(Dir);
  }
  // A fake xdg-open, first on the PATH, that writes each argument on its own line.
  fs::path FakeXdgOpen(int ACodigoSaida = 0) {
    // A test may call this again in the same folder: the folder may already exist, the script is
    // rewritten with the new exit code, and the record is kept because the script appends to it.
    fs::create_directories(Dir / "bin");
    fs::path reg = Dir / "xdg-open.args";
    Escrever(Dir / "bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" + reg.string() +
                                       "'\nexit " + std::to_string(ACodigoSaida) + "\n");
    fs::permissions(Dir / "bin/xdg-open", fs::perms::owner_all);
    // Saves the PATH in use now. Call RestaurarPath before the next FakeXdgOpen, or the changed
    // PATH would be saved as the old one.
    PathAntigo = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", ((Dir / "bin").string() + ":" + PathAntigo).c_str(), 1);
    return reg;
  }
  void RestaurarPath() {
    if (!PathAntigo.empty()) setenv("PATH", PathAntigo.c_str(), 1);
  }
  fs::path Dir;
  std::string PathAntigo;
  std::vector<TnDialogo> Dialogos;
  int Resposta = mrYes;
};

// Names and values alternate in one flat list, as on a command line. These six pairs are enough
// for ValidarMontarUrlSorvikServico to accept the request.
const Args kCompletos = {"-Url",         "suporte.exemplo.com.br", "-CodigoProduto", "P1", "-NomeProdutoEVersao",
                         "Prod 5.0",     "-CnpjCliente",           "12345678000190", "-EmailUsuario",
                         "ana@x.com.br", "-NomeUsuario",           "Usuário Ção"};
// Token expected for kCompletos on the date fixed in SetUp with the default expiry. A change to
// one of those values needs a new text here.
const char* kTokenCompleto =
    "MTkvMTIvMjAyNnxQMXxQcm9kIDUuMHwxMjM0NTY3ODAwMDE5MHxhbmFAeC5jb20uYnJ8VXN14XJpbyDH4298MTA=";

// Takes the first list by value, so kCompletos stays unchanged and can be extended again by the
// next case.
Args Mais(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(Parametros, GetValueMatchesNamesWithoutCaseAndSkipsMissingValues) {
  // A word that starts with a dash is a name and cannot be the value of the name before it. In
  // "-Url -token -Url b" the first -Url therefore has no value and the search goes on to the
  // second, giving "b". An empty value is still a value, so it wins over the default, and blanks
  // around a value are kept.
  struct Caso {
    Args Linha;
    const char* Nome;
    const char* Esperado;
  } casos[] = {
      {{"-Url", "Http://A"}, "url", "Http://A"},
      {{"-URL", "x"}, "Url", "x"},
      {{"-Url"}, "Url", "<padrão>"},
      {{"-Url", "-token", "t"}, "Url", "<padrão>"},
      {{"-Url", "-token", "-Url", "b"}, "Url", "b"},
      {{"-token", "", "-Url", "u"}, "token", ""},
      {{"Url", "x"}, "Url", "<padrão>"},
      {{"-Sala", " 7 "}, "Sala", " 7 "},
      {{"-NomeUsuario", "José"}, "nomeusuario", "José"},
  };
  for (const auto& c : casos) {
    Linha(c.Linha);
    EXPECT_EQ(TnParserParameters::GetValue(c.Nome, "<padrão>"), c.Esperado) << c.Nome << " in case " << c.Linha[0];
  }
  // "x9" is not a number, so the default 11 comes back. "-5" starts with a dash and is read as a
  // name, which leaves Outro without a value and gives its default 1.
  Linha({"-NroSegundosExpira", "30", "-VersaoIEMinima", "x9", "-Outro", "-5"});
  EXPECT_EQ(TnParserParameters::GetValueInteger("NroSegundosExpira", 10), 30);
  EXPECT_EQ(TnParserParameters::GetValueInteger("VersaoIEMinima", 11), 11);
  EXPECT_EQ(TnParserParameters::GetValueInteger("Outro", 1), 1);
  EXPECT_EQ(TnParserParameters::GetValueInteger("Ausente", 4), 4);
}

TEST(Parametros, TemValores) {
  // An empty token counts as missing here, although GetValue returns it as a value, while the
  // single blank in Sala is enough to count as present. An empty list of names asks for nothing
  // and gives true.
  Linha({"-Url", "u", "-token", "", "-Sala", " "});
  EXPECT_TRUE(TnParserParameters::TemValores(""));
  EXPECT_TRUE(TnParserParameters::TemValores("Url"));
  EXPECT_TRUE(TnParserParameters::TemValores("Url;Sala"));
  EXPECT_FALSE(TnParserParameters::TemValores("Url;token"));
  EXPECT_FALSE(TnParserParameters::TemValores("Url;CnpjCliente"));
  EXPECT_FALSE(TnParserParameters::TemValores("Url;"));  // an empty name has no value
}

TEST_F(Sorvik, AddressesGetTheirSchemeAndSpacesTrimmed) {
  struct Caso {
    const char* Url;
    const char* Pagina;
    const char* Upload;
  } casos[] = {
      {"suporte.x.com", "http://suporte.x.com", "https://suporte.x.com"},
      {"  HTTPS://Suporte.x.com/  ", "HTTPS://Suporte.x.com/", "HTTPS://Suporte.x.com/"},
      {"Http://a:8080", "Http://a:8080", "Http://a:8080"},
      {"httpx://a", "http://httpx://a", "https://httpx://a"},
      {"", "http://", "https://"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TnSorvikUtils::AjustarUrlHttp(c.Url), c.Pagina) << c.Url;
    // GetUrlRoot takes no address and reads the Url parameter, so the command line has to be set
    // first.
    Linha({"-Url", c.Url});
    EXPECT_EQ(TnSorvikUtils::GetUrlRoot(), c.Upload) << c.Url;
  }
}

TEST_F(Sorvik, ChatAndServiceAddressesCarryTheToken) {
  const std::string base = "http://suporte.exemplo.com.br";
  struct Caso {
    Args Linha;
    std::string Chat;     // MontarUrlChat(false)
    std::string Servico;  // ValidarMontarUrlSorvikServico("novo"), "" when refused
  } casos[] = {
      {kCompletos, base + "/api/atendimentocliente?token=" + kTokenCompleto,
       base + "/api/servicos/novo?token=" + kTokenCompleto},
      // A room of blanks adds nothing; a room with a value goes to the chat only, trimmed.
      {Mais(kCompletos, {"-Sala", "   "}), base + "/api/atendimentocliente?token=" + kTokenCompleto,
       base + "/api/servicos/novo?token=" + kTokenCompleto},
      {Mais(kCompletos, {"-Sala", " Sala 7 "}),
       base + "/api/atendimentocliente?token="
              "MTkvMTIvMjAyNnxQMXxQcm9kIDUuMHwxMjM0NTY3ODAwMDE5MHxhbmFAeC5jb20uYnJ8VXN14XJpbyDH4298MTB8U2FsYSA3",
       base + "/api/servicos/novo?token=" + kTokenCompleto},
      {Mais(kCompletos, {"-NroSegundosExpira", "30"}),
       base + "/api/atendimentocliente?token="
              "MTkvMTIvMjAyNnxQMXxQcm9kIDUuMHwxMjM0NTY3ODAwMDE5MHxhbmFAeC5jb20uYnJ8VXN14XJpbyDH4298MzA=",
       base + "/api/servicos/novo?token="
              "MTkvMTIvMjAyNnxQMXxQcm9kIDUuMHwxMjM0NTY3ODAwMDE5MHxhbmFAeC5jb20uYnJ8VXN14XJpbyDH4298MzA="},
      // A ready token replaces the built one, unescaped; an empty one counts as absent.
      {Mais(kCompletos, {"-token", "a+b/c="}), base + "/api/atendimentocliente?token=a+b/c=",
       base + "/api/servicos/novo?token=a+b/c="},
      {Mais(kCompletos, {"-token", ""}), base + "/api/atendimentocliente?token=" + kTokenCompleto,
       base + "/api/servicos/novo?token=" + kTokenCompleto},
      // The service pages need every field, even with a ready token.
      {{"-Url", "suporte.exemplo.com.br", "-token", "tk"}, base + "/api/atendimentocliente?token=tk", ""},
  };
  for (const auto& c : casos) {
    Linha(c.Linha);
    EXPECT_EQ(TnSorvikUtils::MontarUrlChat(false), c.Chat);
    // The flag only appends a parameter; the address and the token before it must stay the same.
    EXPECT_EQ(TnSorvikUtils::MontarUrlChat(true), c.Chat + "&isBrevant=true");
    if (c.Servico.empty()) {
      // EXPECT_THROW would check just the type. Catching by hand lets the test check the message
      // too, and ADD_FAILURE reports the case where nothing is thrown.
      try {
        TnSorvikUtils::ValidarMontarUrlSorvikServico("novo");
        ADD_FAILURE() << "service address built without its fields";
      } catch (const ESorvikErro& e) {
        EXPECT_STREQ(e.what(), "Operação inválida");
      }
    } else {
      EXPECT_EQ(TnSorvikUtils::ValidarMontarUrlSorvikServico("novo"), c.Servico);
    }
  }
  // Product code and address alone are not enough, and the refusal does not depend on which
  // service page is asked for.
  Linha({"-Url", "u", "-CodigoProduto", "P1"});
  EXPECT_THROW(TnSorvikUtils::ValidarMontarUrlSorvikServico("listar"), ESorvikErro);
}

TEST_F(Sorvik, TokenTextIsWindows1252AndFollowsTheDateOnly) {
  // "€" exists in the code page, "ā" does not; curly quotes do.
  EXPECT_EQ(TnSorvikUtils::SorvikEncode("€ ā “x”"), "MTkvMTIvMjAyNnyAID8gk3iU");
  Linha(kCompletos);
  // Two calls on the same date must agree, which shows that neither the time of day nor a random
  // part goes into the token. Changing only the date must then change it.
  std::string hoje = TnSorvikUtils::ResolverToken();
  EXPECT_EQ(hoje, TnSorvikUtils::ResolverToken());
  TnSorvikUtils::DefinirDataParaTestes("20/12/2026");
  EXPECT_NE(hoje, TnSorvikUtils::ResolverToken());
  // Without a fixed date the machine's local date is used, always as dd/mm/yyyy.
  TnSorvikUtils::DefinirDataParaTestes(std::nullopt);
  // A locale in the environment must not alter the form of the date. Its value depends on the
  // machine, so only the length, the slashes and the ranges of day and month can be checked.
  setenv("LC_ALL", "en_US.UTF-8", 1);
  std::string data = TnSorvikUtils::DataHoje();
  unsetenv("LC_ALL");
  ASSERT_EQ(data.size(), 10u);
  EXPECT_EQ(data[2], '/');
  EXPECT_EQ(data[5], '/');
  int dia = std::stoi(data.substr(0, 2)), mes = std::stoi(data.substr(3, 2));
  EXPECT_TRUE(dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12) << data;
}

TEST(Texto, Conversions) {
  // Base64 turns three bytes into four characters. One byte left over is padded with two equals
  // signs, two bytes with one, and a full group of three with none.
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  // The length is given because the text ends in a zero byte, which would otherwise be taken as
  // the end of the literal.
  EXPECT_EQ(Base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");
  EXPECT_EQ(Utf8ParaWindows1252("Ação"), "A\xe7\xe3o");
  EXPECT_EQ(Utf8ParaWindows1252("\xc3"), "?");  // a cut sequence
  // A character outside the code page gives a single question mark, not one for each of its four
  // UTF-8 bytes.
  EXPECT_EQ(Utf8ParaWindows1252("😀"), "?");
  EXPECT_EQ(Windows1252ParaUtf8("A\xe7\xe3o \x80"), "Ação €");
  // The multiplication sign sits among the accented capitals in Latin-1. Adding 32 to the whole
  // range, as works for the letters, would turn it into a division sign, so it must come out
  // unchanged.
  EXPECT_EQ(LowerCase("AÇÃO Úx ×"), "ação úx ×");
  EXPECT_EQ(TnSorvikUtils::PadronizarString("  Abrir ANYDESK \t"), "abrir anydesk");
  int v = 0;
  EXPECT_TRUE(TryStrToInt(" -12", v));
  EXPECT_EQ(v, -12);
  // A leading blank is accepted, as in " -12" above, but a trailing one is not. A lone sign has no
  // digits, and 99999999999 does not fit in a 32-bit int.
  for (const char* ruim : {"", "12 ", "1.5", "abc", "99999999999", "+"}) EXPECT_FALSE(TryStrToInt(ruim, v)) << ruim;
  try {
    StrToInt("abc");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' não é um valor inteiro válido");
  }
}

TEST(Texto, StrToStrArray) {
  using V = std::vector<std::string>;
  // Empty text gives no items, while one separator alone gives two empty ones. Inside quotes the
  // separator is plain text and a doubled quote stands for one quote. A closing quote ends the
  // item even without a separator, so "ab" followed by cd gives two items, and a quote left open
  // takes the rest of the text. Blanks are kept.
  struct Caso {
    const char* Texto;
    char Sep;
    V Itens;
  } casos[] = {
      {"", '|', {}},
      {"a", '|', {"a"}},
      {"a||b", '|', {"a", "", "b"}},
      {"a|b|", '|', {"a", "b", ""}},
      {"|", '|', {"", ""}},
      {" a | b ", '|', {" a ", " b "}},
      {"\"x|\"\"y\"\"\"|z", '|', {"x|\"y\"", "z"}},
      {"\"ab\"cd|e", '|', {"ab", "cd", "e"}},
      {"\"aberto", '|', {"aberto"}},
      {"Url;CodigoProduto", ';', {"Url", "CodigoProduto"}},
  };
  for (const auto& c : casos) EXPECT_EQ(TnSorvikUtils::StrToStrArray(c.Texto, c.Sep), c.Itens) << c.Texto;
}

TEST(Texto, EscapingForPagesAndScripts) {
  EXPECT_EQ(EscaparHtml("a\"b'<c>&"), "a&quot;b&#39;&lt;c&gt;&amp;");
  // "<" is written as \x3C so that a </script> in the text cannot end the script element around
  // the literal. The last three bytes are U+2028, which older JavaScript treats as a line break
  // inside a string, so it is escaped like the others.
  EXPECT_EQ(LiteralJs("diz \"oi\"\\\n</script>\r\xe2\x80\xa8"), "\"diz \\\"oi\\\"\\\\\\n\\x3C/script>\\r\\u2028\"");
  // The name token is matched without regard to case and only right after "?" or "&", so "notoken"
  // and a path such as "/token=1" stay as they are. The hidden value runs to the next "&" or "#",
  // slashes included, and an empty value also becomes "***".
  struct Caso {
    const char* Url;
    const char* Mascarado;
  } casos[] = {
      {"http://a/api/servicos/novo?token=abc+/=&isBrevant=true", "http://a/api/servicos/novo?token=***&isBrevant=true"},
      {"http://a/x?a=1&Token=abc", "http://a/x?a=1&Token=***"},
      {"http://a/x?notoken=1", "http://a/x?notoken=1"},
      {"http://a/token=1", "http://a/token=1"},
      // A "Url" with a query of its own: both tokens are hidden, whichever comes first.
      {"http://a/x?token=DELE&y=1/api/atendimentocliente?token=REAL&isBrevant=true",
       "http://a/x?token=***&y=1/api/atendimentocliente?token=***&isBrevant=true"},
      {"http://a/x?y=1/api/servicos/novo?TOKEN=REAL", "http://a/x?y=1/api/servicos/novo?TOKEN=***"},
      {"http://a/?token=&token=B#token=C", "http://a/?token=***&token=***#token=C"},
  };
  for (const auto& c : casos) EXPECT_EQ(TnSorvikUtils::MascararToken(c.Url), c.Mascarado);
}

TEST(Texto, WebAddressesNeedASchemeAHostAndAPortInRange) {
  // The port may be left empty after the colon, but a given one must be a number from 1 to 65535,
  // so 0, 99999 and "alert(1)" are refused. Square brackets must hold an IPv6 address. A blank is
  // refused in the host but allowed in the path, while a line break is refused in the path as
  // well.
  struct Caso {
    const char* Url;
    bool Web;
  } casos[] = {
      {"http://127.0.0.1:8080/api/x?token=a+b/=", true},
      {"HTTPS://Suporte.exemplo.com.br/", true},
      {"http://a", true},
      {"http://a:/x", true},
      {"http://[::1]:99/x", true},
      {"http://u@a.b/x", true},
      {"http://127.0.0.1:99999/api/servicos/novo", false},
      {"http://127.0.0.1:0/", false},
      {"http://javascript:alert(1)/api/atendimentocliente?token=t", false},
      {"javascript:alert(1)", false},
      {"http:///api/atendimentocliente?token=tk", false},
      {"http://a b/", false},
      {"http://a/\n", false},
      {"http://a/x y", true},
      {"file:///etc/passwd", false},
      {"http://[zz]/", false},
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(TnSorvikUtils::EhEnderecoWeb(c.Url), c.Web) << c.Url;
}

TEST(Texto, WaitingPageRefreshesToTheAddressWithSlash) {
  std::string url = TnSorvikUtils::MontarUrlPaginaAguarde("http://a/api/servicos/novo?token=t+k=&isBrevant=true");
  const std::string prefixo = "data:text/html;charset=utf-8,";
  ASSERT_EQ(url.substr(0, prefixo.size()), prefixo);
  // The page travels inside the address itself, so these characters must be percent-encoded. A
  // bare "#", for instance, would start the fragment and cut the page short.
  EXPECT_EQ(url.find_first_of(" <>\"#", prefixo.size()), std::string::npos);
  std::string html = PercentDecode(url.substr(prefixo.size()));
  // Once decoded, the address stands in an HTML attribute, so its "&" appears as "&amp;", and a
  // slash follows the last parameter.
  EXPECT_NE(html.find("<meta http-equiv=\"refresh\" content=\"0; "
                      "url=http://a/api/servicos/novo?token=t+k=&amp;isBrevant=true/\">"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<b>Aguarde...</b><!---->"), std::string::npos) << html;
  // An address cannot close the attribute and write into the page.
  html = PercentDecode(TnSorvikUtils::MontarUrlPaginaAguarde("http://a/\"><script>x</script>").substr(prefixo.size()));
  EXPECT_EQ(html.find("<script>"), std::string::npos) << html;
}

TEST_F(Sorvik, FoldersAreCreatedLevelByLevelUnderTheProgramFolder) {
  EXPECT_EQ(TnSorvikUtils::PegarDirPrograma(), Dir.string() + "/");
  // This is only the folder name, relative to the program folder; PegarCriarPastaTemp further down
  // gives the full path.
  EXPECT_EQ(TnSorvikUtils::PegarDirTemp(), "temp");
  // Backslashes are taken as separators too, and the result ends in a slash so that a file name
  // can be added directly.
  EXPECT_EQ(TnSorvikUtils::PegarCriarDiretorio("temp\\sorvik_screenshots\\"), Dir.string() + "/temp/sorvik_screenshots/");
  EXPECT_TRUE(fs::is_directory(Dir / "temp/sorvik_screenshots"));
  // Parts that are empty or blank are dropped, which leaves a, b and c. The leading separator does
  // not make the path absolute.
  EXPECT_EQ(TnSorvikUtils::PegarCriarDiretorio("\\ \\a\\\\b/ /c"), Dir.string() + "/a/b/c/");
  EXPECT_TRUE(fs::is_directory(Dir / "a/b/c"));
  EXPECT_EQ(TnSorvikUtils::PegarCriarPastaTemp(), Dir.string() + "/temp/");
  // The folder still holds b/c, so this shows that the content is removed along with it.
  TnSorvikUtils::DeleteFolder((Dir / "a").string());
  EXPECT_FALSE(fs::exists(Dir / "a"));
  TnSorvikUtils::DeleteFolder((Dir / "nada").string());  // silent
}

TEST_F(Sorvik, TextFilesAreWrittenWholeOrExtendedByALine) {
  const std::string f = (Dir / "arq.txt").string();
  // The steps share one file and run in order, each starting from what the step before left. CRLF
  // becomes LF and a missing final line break is added, but not a second one. Empty text appends a
  // blank line in append mode and otherwise leaves an empty file.
  struct Passo {
    const char* Conteudo;
    bool Append;
    const char* Arquivo;
  } passos[] = {
      {"um\r\ndois", false, "um\ndois\n"},
      {"tres", true, "um\ndois\ntres\n"},
      {"", true, "um\ndois\ntres\n\n"},
      {"novo\n", false, "novo\n"},
      {"", false, ""},
      {"x", true, "x\n"},
  };
  for (const auto& p : passos) {
    TnSorvikUtils::GravarArquivo(p.Conteudo, f, p.Append);
    EXPECT_EQ(Ler(f), p.Arquivo) << p.Conteudo;
  }
  // The existing content has no final line break, so one must be added before the new line, or the
  // two would run together.
  Escrever(f, "sem quebra");
  TnSorvikUtils::GravarArquivo("depois", f, true);
  EXPECT_EQ(Ler(f), "sem quebra\ndepois\n");
  EXPECT_EQ(TnSorvikUtils::PegarConteudoArquivo(f), "sem quebra\ndepois\n");
  // Reading normalises as well: CRLF becomes LF and the last line gets its line break, though the
  // file on disk has none.
  Escrever(f, "a\r\nb");
  EXPECT_EQ(TnSorvikUtils::PegarConteudoArquivo(f), "a\nb\n");
  EXPECT_THROW(TnSorvikUtils::PegarConteudoArquivo((Dir / "nao_existe").string()), ESorvikErro);
  // The folder "sem" does not exist, and the write must fail instead of creating it.
  EXPECT_THROW(TnSorvikUtils::GravarArquivo("x", (Dir / "sem/pasta.txt").string(), false), ESorvikErro);
  // Only arq.txt may remain, which covers both the successful writes and the failed one just
  // before.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1) << "no temporary file left";
}

TEST_F(Sorvik, LogOnlyWithTheMarkerAndNeverWithTheToken) {
  const fs::path log = Dir / "temp/sorvikLog.txt";
  fs::create_directories(Dir / "temp");
  // An existing log file does not switch logging on; only the file logar_sorvik in the program
  // folder does.
  Escrever(log, "");
  TnSorvikUtils::LogarAcoesSorvik("sem marcador");
  EXPECT_EQ(Ler(log), "");

  // With the folder gone, the first log call has to create it again.
  fs::remove_all(Dir / "temp");
  Escrever(Dir / "logar_sorvik", "");
  TnSorvikUtils::LogarAcoesSorvik("primeira");
  auto reg = FakeXdgOpen();
  TnSorvikUtils::AbrirUrlNoBrowser("http://a/api/servicos/novo?token=SEGREDO&isBrevant=true");
  RestaurarPath();
  std::string texto = Ler(log);
  EXPECT_EQ(texto.find("SEGREDO"), std::string::npos) << texto;
  std::istringstream linhas(texto);
  std::string l1, l2;
  std::getline(linhas, l1);
  std::getline(linhas, l2);
  // The date and time take 19 characters, " - " takes 3 and "primeira" 8, so the line has 30.
  // ASSERT stops the test here if the length is wrong, before the positions below are read.
  ASSERT_EQ(l1.size(), 19u + 3 + 8) << l1;  // "dd/mm/yyyy hh:mm:ss - primeira"
  EXPECT_EQ(l1[2], '/');
  EXPECT_EQ(l1[13], ':');
  EXPECT_EQ(l1.substr(19), " - primeira");
  EXPECT_EQ(l2.substr(19), " - AbrirUrlNoBrowser http://a/api/servicos/novo?token=***&isBrevant=true");

  // A log that cannot be written does not keep the address from opening.
  fs::remove_all(Dir / "temp");
  // The marker is still there, so logging is attempted, but a plain file named temp keeps the
  // folder from being created.
  Escrever(Dir / "temp", "um arquivo no lugar da pasta");
  reg = FakeXdgOpen();
  TnSorvikUtils::AbrirUrlNoBrowser("http://a/");
  RestaurarPath();
  // The record holds both calls because the script appends. The browser received the real token,
  // while the log above shows only the mask.
  EXPECT_EQ(Ler(reg), "http://a/api/servicos/novo?token=SEGREDO&isBrevant=true\nhttp://a/\n");
}

TEST_F(Sorvik, DefaultBrowserGetsTheExactAddressAsOneArgument) {
  auto reg = FakeXdgOpen();
  // The blank, semicolon, quotes and $(...) would have a meaning in a shell. If one read the
  // address, touch would create the file "pwned" or the address would be split over several lines
  // of the record.
  const std::string url = "https://a.b/api/servicos/listar?token=x y;$(touch " + (Dir / "pwned").string() + ")&q='1'";
  TnSorvikUtils::AbrirUrlNoBrowser(url);
  EXPECT_EQ(Ler(reg), url + "\n");
  EXPECT_FALSE(fs::exists(Dir / "pwned"));
  // These are refused before xdg-open is started, so the record must stay the same. A text such as
  // "-h" would otherwise reach it as an option instead of an address.
  for (const char* ruim : {"file:///etc/passwd", "/usr/bin/xterm", "-h", "javascript:alert(1)",
                           "http:///api/atendimentocliente?token=tk", "http://127.0.0.1:99999/api/servicos/novo"}) {
    EXPECT_THROW(TnSorvikUtils::AbrirUrlNoBrowser(ruim), ESorvikErro) << ruim;
  }
  EXPECT_EQ(Ler(reg), url + "\n") << "nothing else was handed over";
  RestaurarPath();

  FakeXdgOpen(3);  // xdg-open found no browser
  try {
    TnSorvikUtils::AbrirUrlNoBrowser("http://a/");
    ADD_FAILURE();
  } catch (const ESorvikErro& e) {
    EXPECT_STREQ(e.what(), "Não foi possível abrir o endereço no navegador padrão.");
  }
  RestaurarPath();

  // Each failure says what failed: no xdg-open, or an address longer than one argument may be.
  reg = FakeXdgOpen();
  // Linux limits a single argument to 128 KiB with the usual 4 KiB pages. The 163840 letters and
  // the 38 characters before them go past that, so the start itself fails even though the script
  // exists.
  const std::string longo = "http://a/api/atendimentocliente?token=" + std::string(160 * 1024, 'A');
  try {
    TnSorvikUtils::AbrirUrlNoBrowser(longo);
    ADD_FAILURE();
  } catch (const ESorvikErro& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível abrir o navegador padrão: o endereço é longo demais (" +
                                         std::to_string(longo.size()) + " caracteres).");
  }
  RestaurarPath();
  // The folder "vazio" is never created, so the search finds no xdg-open. PathAntigo still holds
  // the value from the last FakeXdgOpen, and RestaurarPath can use it once more.
  setenv("PATH", (Dir / "vazio").string().c_str(), 1);
  try {
    TnSorvikUtils::AbrirUrlNoBrowser("http://a/");
    ADD_FAILURE();
  } catch (const ESorvikErro& e) {
    EXPECT_STREQ(e.what(), "Não foi possível abrir o navegador padrão (xdg-open não encontrado).");
  }
  RestaurarPath();
}

TEST_F(Sorvik, DialogButtonsTakeTheCaptionsInDisplayOrder) {
  // Captions go to the buttons by position, not by kind: with No before Yes, "Confirmar" lands on
  // No. Buttons beyond the end of the caption list keep their standard text.
  struct Caso {
    TMsgDlgButtons Botoes;
    std::vector<std::string> Legendas;
    std::vector<std::string> Textos;
  } casos[] = {
      {{mbYes, mbNo}, {"Sim", "Não"}, {"Sim", "Não"}},
      {{mbNo, mbYes}, {"Confirmar", "Voltar"}, {"Confirmar", "Voltar"}},
      {{mbYes, mbNo, mbCancel}, {"Enviar"}, {"Enviar", "Não", "Cancelar"}},
      {{mbOK}, {}, {"OK"}},
  };
  for (const auto& c : casos) {
    // Without this the dialogs of earlier cases would add up, and both the count and index 0 below
    // would be wrong.
    Dialogos.clear();
    Resposta = mrNo;
    EXPECT_EQ(TnSorvikUtils::MyMessageDlg("Texto", TMsgDlgType::mtError, c.Botoes, c.Legendas, "Brevant Sorvik"), mrNo);
    ASSERT_EQ(Dialogos.size(), 1u);
    EXPECT_EQ(Dialogos[0].Textos, c.Textos);
    EXPECT_EQ(Dialogos[0].Titulo, "Brevant Sorvik");
    EXPECT_EQ(Dialogos[0].Tipo, TMsgDlgType::mtError);
  }
  // The list is cleared at the start of each round, so this looks at the dialog of the last case,
  // the one with OK alone.
  EXPECT_EQ(Dialogos[0].Botoes, TMsgDlgButtons{mbOK});
  EXPECT_EQ(ResultadoDoBotao(mbYes), 6);
}

TEST_F(Sorvik, InternetExplorerGate) {
  const std::string secao = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer]\n";
  const std::string pergunta =
      "Este aplicativo não pode ser executado pois necessita do software Internet Explorer (versão 11 ou "
      "superior).\nDeseja abrir o atendimento diretamente em seu navegador padrão?\n";
  // Without a settings file, or without the section in it, the version is taken as 11.0. A section
  // without a version gives "0", which is below the minimum. A svcVersion that is not blank wins
  // over Version, and key names ignore case. The text before the first dot is compared as a
  // number, with "abc" counting as 0, against a minimum of 11 unless the parameter gives another.
  struct Caso {
    const char* Arquivo;  // nullptr: no settings file
    Args Linha;
    const char* Versao;
    int Principal;
    bool Inferior;
  } casos[] = {
      {nullptr, {}, "11.0", 11, false},
      {"[Outra]\n; sem a chave\nVersion=5\n", {}, "11.0", 11, false},
      {"Version=9.11.19041.0\n", {}, "9.11.19041.0", 9, true},
      {"svcVersion= 11.789 \nVersion=9.11\n", {}, "11.789", 11, false},
      {"svcVersion=  \nversion=8.0\n", {}, "8.0", 8, true},
      {"", {}, "0", 0, true},
      {"Version=abc.1\n", {}, "abc.1", 0, true},
      {"Version=10\n", {}, "10", 10, true},
      {"", {"-VersaoIEMinima", "0"}, "0", 0, false},
      {"Version=9.0\n", {"-VersaoIEMinima", ""}, "9.0", 9, true},
  };
  for (const auto& c : casos) {
    fs::remove(Dir / "atendix.ini");
    // A text that begins with "[" brings its own section and is written as it is; the others are
    // placed under the Internet Explorer section. The empty text therefore tests a section without
    // keys, not an empty file.
    if (c.Arquivo) Escrever(Dir / "atendix.ini", (std::string(c.Arquivo).find('[') == 0 ? "" : secao) + c.Arquivo);
    Linha(c.Linha);
    EXPECT_EQ(TnVersaoIE::GetIEVersion(), c.Versao) << (c.Arquivo ? c.Arquivo : "no file");
    EXPECT_EQ(TnVersaoIE::GetIEVersionPrincipal(), c.Principal) << c.Versao;
    EXPECT_EQ(TnVersaoIE::EhNavegadorInternetExplorerVersaoInferior(), c.Inferior) << c.Versao;
  }
  Escrever(Dir / "atendix.ini", secao + "Version=9.0\n");
  Linha({});
  EXPECT_EQ(TnVersaoIE::TextoPromptIEVersaoInferior(), pergunta + "Versão IE atual: 9.0");
  // With no version in the section, the prompt ends after the question and leaves out the line
  // about the current version.
  Escrever(Dir / "atendix.ini", secao);
  EXPECT_EQ(TnVersaoIE::TextoPromptIEVersaoInferior(), pergunta);
  // A minimum that is not a number raises an error here, unlike GetValueInteger, which returns its
  // default for such a value.
  Linha({"-VersaoIEMinima", "onze"});
  try {
    TnVersaoIE::EhNavegadorInternetExplorerVersaoInferior();
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'onze' não é um valor inteiro válido");
  }
}
