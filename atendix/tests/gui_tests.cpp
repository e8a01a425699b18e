/*
 * Runs the program as a process of its own and judges it from outside, by the requests a fake
 * server sees, the pixels of a captured screen, the recorded dialogs, the arguments handed to the
 * default browser and the exit code. The Janela and Controles tests instead build the window and
 * the controls inside the test process, so they need a running QApplication and display. Campos
 * gives the command line and Token the matching expected token, so the values in the two must be
 * changed together.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "GuiSuporte.h"
#include "atendix/app/nControles_U.h"
#include "atendix/app/nFrmWebBrowserPadrao_U.h"
#include "atendix/app/nNavegador_U.h"
#include "atendix/app/nRequestHandler_U.h"
#include "atendix/app/nX11_U.h"
#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikUtils_U.h"

using namespace gui;
using namespace atendix;
using Args = std::vector<std::string>;

namespace {

// AMais goes after the fixed fields, so a test adds its own options without repeating these. The
// field values reappear, in the same order, in Token.
Args Campos(const std::string& AUrl, const Args& AMais = {}) {
  Args a{"-Url",         AUrl,           "-CodigoProduto", "P1", "-NomeProdutoEVersao", "Prod 5.0", "-CnpjCliente",
         "12345678000190", "-EmailUsuario", "ana@x.com.br",  "-NomeUsuario", "Usuário"};
  a.insert(a.end(), AMais.begin(), AMais.end());
  return a;
}

// Worked out here on its own: today's date, the fields, Latin-1 (the same bytes as
// Windows-1252 for these letters) and Base64.
std::string Token(const std::string& AExtra = "") {
  // The date is read at the moment of the call, so the expected token and the program's must be
  // made on the same day. AExtra brings its own separator: "|7" makes the text end in
  // "|Usuário|10|7".
  QString texto = QDate::currentDate().toString("dd/MM/yyyy") + "|P1|Prod 5.0|12345678000190|ana@x.com.br|Usuário|10" +
                  QString::fromStdString(AExtra);
  return texto.toLatin1().toBase64().toStdString();
}

// Searching backwards from position 0 leaves the start as the one place where a match can lie, so
// the rest of a long address is not scanned.
bool ComecaCom(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The service window: 420 × 510 at the bottom right of the 1280 × 1024 screen, 50 pixels up.
const QRect kJanela(1280 - 420, 1024 - 510 - 50, 420, 510);

// Each channel may differ by up to 7 from the expected colour; a difference of 8 already fails.
bool Cor(const QImage& AImg, QPoint APonto, QColor AEsperada) {
  QColor c = AImg.pixelColor(APonto);
  return std::abs(c.red() - AEsperada.red()) < 8 && std::abs(c.green() - AEsperada.green()) < 8 &&
         std::abs(c.blue() - AEsperada.blue()) < 8;
}

// QRect's bottom() and right() are the last row and column inside the region, hence "<=". A 120 ×
// 40 region gives exactly 4800 pixels to test.
int PixelsEscuros(const QImage& AImg, QRect ARegiao) {
  int n = 0;
  for (int y = ARegiao.top(); y <= ARegiao.bottom(); ++y)
    for (int x = ARegiao.left(); x <= ARegiao.right(); ++x)
      if (AImg.pixelColor(x, y).lightness() < 100) ++n;
  return n;
}

// The waiting page: white, with the bold "Aguarde..." at its top left.
bool MostraAguarde(const QImage& ATela, QRect AJanela) {
  // White at the centre would also hold for an empty page, so more than 20 dark pixels are asked
  // for where the text stands.
  return Cor(ATela, AJanela.center(), Qt::white) &&
         PixelsEscuros(ATela, QRect(AJanela.topLeft(), QSize(120, 40))) > 20;
}

// The second point lies two pixels in from the bottom-right corner, so the green has to fill the
// window and not just its middle.
bool MostraServico(const QImage& ATela, QRect AJanela) {
  return Cor(ATela, AJanela.center(), QColor(0, 0xa0, 0)) && Cor(ATela, AJanela.bottomRight() - QPoint(2, 2), QColor(0, 0xa0, 0));
}

// A dialog is recorded as kind, title, text, buttons and answer, separated by tabs. This text
// stops after the fourth tab so that a test can append the answer it gave, "Sim" or "Não".
const char* kErroConexao =
    "erro\tBrevant Sorvik\tNão foi possível conectar ao Brevant Sorvik. Deseja abrir o endereço pelo seu navegador ? "
    "\tSim|Não\t";

}  // namespace

TEST(Atendix, ServicePagesOpenInTheirWindowAfterTheWaitingPage) {
  for (std::string tipo : {"novo", "listar"}) {
    SCOPED_TRACE(tipo);
    TnServidorFalso web;
    // The server is held before the program starts; otherwise the service page could replace the
    // waiting page before the screen is captured.
    web.Segurar(true);
    TnPasta pasta;
    const Args args = Campos(web.Base(), {"-servico_tipo", tipo});
    TnProcesso atendix(pasta, args);

    // Only the waiting page's refresh appends the "/".
    std::string pedido = web.EsperarPedido([](const std::string& p) { return ComecaCom(p, "/api/servicos/"); }, 90s);
    // The expected request is the service address with the program's own flag after the token,
    // then the "/". With an ASSERT here a wrong request ends the test before the slower screen
    // checks.
    ASSERT_EQ(pedido, "/api/servicos/" + tipo + "?token=" + Token() + "&isBrevant=true/") << atendix.Saida();
    QImage tela;
    // The lambda stores each capture in tela, so the check after it looks at the same picture that
    // ended the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return MostraAguarde(tela = CapturarTela(QString::fromStdString("aguarde-" + tipo)), kJanela); }, 20000));
    EXPECT_TRUE(Cor(tela, {10, 10}, Qt::black)) << "the window sits where it should, nothing else is drawn";

    web.Segurar(false);
    // The request for "/carregado" is taken as the sign that the service page has loaded; an empty
    // result means it did not come in time.
    ASSERT_FALSE(web.EsperarPedido([](const std::string& p) { return p == "/carregado"; }, 60s).empty());
    // The picture is polled because the request can reach the server before the window has painted
    // the page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return MostraServico(tela = CapturarTela(QString::fromStdString("servico-" + tipo)), kJanela); }, 20000));

    if (tipo == "novo") {
      // A second start of the same window brings the first one forward and opens nothing.
      TnProcesso segundo(pasta, args);
      // It runs with the same folder and arguments while the first process is still open, and has
      // to end by itself with code 0.
      EXPECT_EQ(segundo.Esperar(60s), 0) << segundo.Saida();
      int servicos = 0;
      // Each comparison adds 0 or 1, so the sum is the number of service requests since the server
      // started. It must still be the 1 made by the first process.
      for (const auto& p : web.Pedidos()) servicos += ComecaCom(p, "/api/servicos/");
      EXPECT_EQ(servicos, 1);
    }
    EXPECT_TRUE(fs::is_directory(pasta.Dir / "engine_chrome/User Data"));
    EXPECT_TRUE(fs::is_directory(pasta.Dir / "engine_chrome/cache"));
    EXPECT_EQ(pasta.ArquivosNaHome(), std::vector<std::string>{}) << "the engine keeps its files in the program folder";
    EXPECT_TRUE(pasta.ArgumentosXdg().empty());
    EXPECT_TRUE(pasta.Dialogos().empty());
    // Esperar gives -1 for a process that has not ended, so with no waiting time this proves the
    // window is still open. After Terminar the same value would mean that the process did not
    // stop.
    EXPECT_EQ(atendix.Esperar(0ms), -1) << "still open: " << atendix.Saida();
    atendix.Terminar();
    EXPECT_NE(atendix.Esperar(30s), -1);
  }
}

TEST(Atendix, UnreachablePageOffersTheDefaultBrowser) {
  for (std::string resposta : {"Sim", "Não"}) {
    SCOPED_TRACE(resposta);
    TnPasta pasta;
    const std::string base = "127.0.0.1:" + std::to_string(PortaFechada());
    TnProcesso atendix(pasta, Campos(base, {"-servico_tipo", "listar"}), resposta);
    EXPECT_EQ(atendix.Esperar(90s), 0) << atendix.Saida();
    // Comparing the whole list also proves that the prompt came up exactly once.
    EXPECT_EQ(pasta.Dialogos(), std::vector<std::string>{kErroConexao + resposta});
    // Neither the flag nor the waiting page's "/" go to the default browser.
    std::vector<std::string> esperado;
    // With "Não" the list stays empty, so the comparison below then demands that the default
    // browser was not called.
    if (resposta == "Sim") esperado.push_back("http://" + base + "/api/servicos/listar?token=" + Token());
    EXPECT_EQ(pasta.ArgumentosXdg(), esperado);
  }
}

// Port 99999 is above 65535, the highest TCP port, and the second address has a scheme that is not
// a web one. Both must lead to the same prompt as a refused connection, and the program still ends
// with code 0.
TEST(Atendix, AddressThatIsNoWebAddressGivesTheLoadErrorPrompt) {
  struct Caso {
    const char* Url;
    const char* Resposta;
    // Expected dialogs in the order they appear: one when the prompt is refused, two when "Sim"
    // leads on to the message about the address.
    std::vector<std::string> Dialogos;
  } casos[] = {
      {"127.0.0.1:99999", "Não", {std::string(kErroConexao) + "Não"}},
      // "Sim" hands nothing to the default browser either: the address is no web address.
      {"javascript:alert(1)", "Sim",
       {std::string(kErroConexao) + "Sim", "mensagem\tAtendix\tEndereço inválido para o navegador padrão.\tOK\tOK"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Url);
    TnPasta pasta;
    TnProcesso atendix(pasta, Campos(c.Url, {"-servico_tipo", "novo"}), c.Resposta);
    EXPECT_EQ(atendix.Esperar(60s), 0) << atendix.Saida();
    EXPECT_EQ(pasta.Dialogos(), c.Dialogos);
    EXPECT_TRUE(pasta.ArgumentosXdg().empty());
  }
}

TEST(Atendix, WindowIsPlacedByItsFrameUnderAWindowManager) {
  // The window manager must be running before the program opens its window, or there would be no
  // frame to measure. Being declared first, it is also destroyed last.
  TnGerenciadorJanelas wm;
  ASSERT_TRUE(wm.Ativo());
  TnServidorFalso web;
  TnPasta pasta;
  TnProcesso atendix(pasta, Campos(web.Base(), {"-servico_tipo", "listar"}));
  // Kept outside the lambda so that the failure text can print the last frame measured.
  QRect moldura;
  // The frame's bottom-right corner sits at the screen's right edge, 50 pixels above its bottom.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The window belongs to another process, so it is looked up by the title that "listar"
        // gives it. QRect counts the last pixel inside: a right edge of 1279 on a 1280 wide
        // screen, and a bottom of 1024 - 50 - 1 = 973.
        moldura = TnX11::Moldura(TnX11::AcharJanela("Consultar Serviços"));
        // Framed (taller than its inner 510 pixels), and placed by that frame.
        return moldura.height() > 510 && moldura.right() == 1279 && moldura.bottom() == 1024 - 50 - 1;
      },
      30000))
      << moldura.x() << "," << moldura.y() << " " << moldura.width() << "x" << moldura.height() << " "
      << atendix.Saida();
  CapturarTela("moldura");
  atendix.Terminar();
  EXPECT_NE(atendix.Esperar(30s), -1);
}

TEST(Atendix, DefaultBrowserOptionHandsTheExactAddress) {
  TnServidorFalso web;
  struct Caso {
    Args Linha;
    std::string Url;
  } casos[] = {
      {Campos(web.Base(), {"-servico_tipo", "novo", "-abrir_browser", "true"}),
       "http://" + web.Base() + "/api/servicos/novo?token=" + Token()},
      {Campos("HTTPS://" + web.Base(), {"-servico_tipo", "listar", "-abrir_browser", "true", "-token", "tk+/="}),
       "HTTPS://" + web.Base() + "/api/servicos/listar?token=tk+/="},
      {Campos(web.Base(), {"-abrir_browser", "true", "-Sala", " 7 "}),
       "http://" + web.Base() + "/api/atendimentocliente?token=" + Token("|7")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Url);
    TnPasta pasta;
    TnProcesso atendix(pasta, c.Linha);
    EXPECT_EQ(atendix.Esperar(60s), 0) << atendix.Saida();
    EXPECT_EQ(pasta.ArgumentosXdg(), std::vector<std::string>{c.Url});
    EXPECT_TRUE(pasta.Dialogos().empty());
  }
  // The server lends its address to the cases, but the program must hand that address over without
  // loading it itself.
  EXPECT_TRUE(web.Pedidos().empty());
}

TEST(Atendix, MissingOrBadParametersGiveMessagesAndOpenNothing) {
  TnServidorFalso web;
  // The line breaks of the message are recorded as a backslash and an "n", hence the doubled
  // backslashes. Like kErroConexao, the text ends in a tab that waits for the answer.
  const std::string pergunta =
      "aviso\tAviso\tEste aplicativo não pode ser executado pois necessita do software Internet Explorer (versão 11 "
      "ou superior).\\nDeseja abrir o atendimento diretamente em seu navegador padrão?\\nVersão IE atual: 9.0\tSim|Não\t";
  // Parameter errors end the program with code 1 after a message. The question about an old
  // browser ends it with 0 whichever answer is given, and just its "Sim" case expects an address
  // in Xdg.
  struct Caso {
    const char* Nome;
    Args Linha;
    const char* Ini;  // settings file, or nullptr
    const char* Respostas;
    int Saida;
    std::string Dialogo;
    std::vector<std::string> Xdg;
  } casos[] = {
      {"service with a token but no CNPJ",
       {"-servico_tipo", "novo", "-Url", web.Base(), "-token", "tk", "-CodigoProduto", "P1", "-NomeProdutoEVersao", "N",
        "-EmailUsuario", "e", "-NomeUsuario", "u"},
       nullptr, "", 1, "mensagem\tAtendix\tOperação inválida\tOK\tOK", {}},
      {"service to the default browser without fields",
       {"-servico_tipo", "listar", "-abrir_browser", "true", "-Url", web.Base()},
       nullptr, "", 1, "mensagem\tAtendix\tOperação inválida\tOK\tOK", {}},
      {"chat without fields", {"-Url", web.Base()}, nullptr, "", 1, "mensagem\tAtendix\tOperação inválida\tOK\tOK", {}},
      {"chat to the default browser without fields", {"-abrir_browser", "true"}, nullptr, "", 1,
       "mensagem\tAtendix\tOperação inválida\tOK\tOK", {}},
      {"chat to the default browser with a token but no address", {"-abrir_browser", "true", "-token", "tk"}, nullptr,
       "", 1, "mensagem\tAtendix\tEndereço inválido para o navegador padrão.\tOK\tOK", {}},
      {"chat without fields in debug mode",
       {"-Url", web.Base(), "-MODO_DEBUG", "TRUE"}, nullptr, "", 1,
       "mensagem\tAtendix\tVerifique parâmetros obrigatórios: "
       "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario\tOK\tOK",
       {}},
      {"minimum browser version not a number", Campos(web.Base(), {"-servico_tipo", "novo", "-VersaoIEMinima", "onze"}),
       nullptr, "", 1, "mensagem\tAtendix\t'onze' não é um valor inteiro válido\tOK\tOK", {}},
      {"old browser, refused", Campos(web.Base(), {"-servico_tipo", "novo"}),
       "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer]\nVersion=9.0\n", "Não", 0, pergunta + "Não", {}},
      {"old browser, default browser instead", Campos(web.Base(), {"-servico_tipo", "novo"}),
       "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer]\nVersion=9.0\n", "Sim", 0, pergunta + "Sim",
       {"http://" + web.Base() + "/api/servicos/novo?token=" + Token()}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TnPasta pasta;
    // The settings have to be in the folder before the process starts. Their version 9.0 is below
    // the 11 named in the question, which is what brings the question up.
    if (c.Ini) EscreverArquivo(pasta.Dir / "atendix.ini", c.Ini);
    TnProcesso atendix(pasta, c.Linha, c.Respostas);
    EXPECT_EQ(atendix.Esperar(60s), c.Saida) << atendix.Saida();
    EXPECT_EQ(pasta.Dialogos(), std::vector<std::string>{c.Dialogo});
    EXPECT_EQ(pasta.ArgumentosXdg(), c.Xdg);
    // The first test shows that opening a page creates this folder, so its absence tells that the
    // engine was not used.
    EXPECT_FALSE(fs::exists(pasta.Dir / "engine_chrome")) << "no browser was started";
  }
  EXPECT_TRUE(web.Pedidos().empty());
}

TEST(Janela, HandlerShowsTheWaitingPageBeforeTheServicePage) {
  TnServidorFalso web;
  web.Segurar(true);
  TnPasta pasta;
  // This setting belongs to the whole test process, not to the handler, so it is made before the
  // handler exists and cleared at the end.
  TnSorvikUtils::DefinirDirProgramaParaTestes(pasta.Dir.string());
  Args linha = Campos(web.Base(), {"-servico_tipo", "novo"});
  // The list stands for a whole command line, whose first entry is the program's name.
  linha.insert(linha.begin(), "Atendix");
  TnParserParameters::DefinirArgumentos(linha);

  auto handler = TnRequestHandler::CriarHandler();
  auto* browser = dynamic_cast<TnRequestHandlerBrowser*>(handler.get());
  ASSERT_NE(browser, nullptr);
  TnFrmWebBrowserPadrao* janela = browser->PrepararJanela();
  ASSERT_NE(janela, nullptr);
  EXPECT_EQ(janela->windowTitle(), "Solicitação de Serviços");
  // At 1280 - 420 = 860 across and 1024 - 510 - 50 = 464 down.
  EXPECT_EQ(janela->geometry(), kJanela);
  const std::string servico = "http://" + web.Base() + "/api/servicos/novo?token=" + Token() + "&isBrevant=true";
  EXPECT_EQ(janela->Url().toStdString(), servico);

  std::vector<std::string> eventos;
  // Connected before the waits below, so that the waiting page's own start is the first event. The
  // cut at 29 characters is the exact length of "data:text/html;charset=utf-8,", which leaves the
  // page's content out of the comparison.
  QObject::connect(janela->Navegador(), &TnNavegador::CarregamentoIniciado,
                   [&](const QUrl& u) { eventos.push_back("inicio " + u.toString().left(29).toStdString()); });
  QObject::connect(janela->Navegador(), &TnNavegador::CarregamentoTerminado,
                   [&](const QUrl& u) { eventos.push_back("fim " + u.toString().left(29).toStdString()); });
  QObject::connect(janela->Navegador(), &TnNavegador::ErroCarregamento,
                   [&](const QUrl& u, int c, const QString& t) { eventos.push_back("erro " + t.toStdString()); });
  // While the server is held the service page cannot finish, so the events recorded by now are
  // those of the waiting page.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !web.Pedidos().empty(); }, 60000));
  ASSERT_GE(eventos.size(), 2u);
  EXPECT_EQ(eventos[0], "inicio data:text/html;charset=utf-8,");
  EXPECT_EQ(eventos[1], "fim data:text/html;charset=utf-8,") << "the waiting page was whole before the request left";
  EXPECT_TRUE(QTest::qWaitFor([&] { return MostraAguarde(CapturarTela("janela-aguarde"), kJanela); }, 20000));

  web.Segurar(false);
  // Load errors go into the same list, so one of them would shift the entries and make the
  // comparisons below fail.
  ASSERT_TRUE(QTest::qWaitFor([&] { return eventos.size() >= 4; }, 60000));
  EXPECT_EQ(eventos[2], "inicio " + (servico + "/").substr(0, 29));
  EXPECT_EQ(eventos[3], "fim " + (servico + "/").substr(0, 29));
  EXPECT_EQ(janela->Navegador()->EnderecoAtual().toString().toStdString(), servico + "/");
  janela->close();
  TnSorvikUtils::DefinirDirProgramaParaTestes("");
}

TEST(Controles, TnPanelPaintsPlainOrWithCurvedCorners) {
  auto preparar = [](TPanel& p) {
    p.resize(80, 40);
    p.SetColor(Qt::red);
    p.SetCaption("Ab");
  };
  // Radius 0 and no border: exactly the plain panel.
  TPanel plano;
  TnPanel painel;
  preparar(plano);
  preparar(painel);
  // QImage's comparison also looks at the format, so both captures are brought to the same one
  // first. The caption is part of the picture and must match too.
  EXPECT_EQ(CapturarJanela(&painel, "painel").convertToFormat(QImage::Format_RGB32),
            CapturarJanela(&plano, "plano").convertToFormat(QImage::Format_RGB32));

  std::vector<std::string> ordem;
  painel.OnPaint = [&](TnPanel*) { ordem.push_back("OnPaint"); };
  painel.OnPaintRadius = [&](TnPanel*) { ordem.push_back("OnPaintRadius"); };
  painel.SetBorderColor(Qt::blue);
  QImage img = CapturarJanela(&painel, "painel-borda");
  // The panel is 80 pixels wide, so column 79 is its last one; (5, 5) lies inside the border.
  EXPECT_TRUE(Cor(img, {0, 0}, Qt::blue));
  EXPECT_TRUE(Cor(img, {79, 20}, Qt::blue));
  EXPECT_TRUE(Cor(img, {5, 5}, Qt::red));
  // The exact list shows that one capture paints once, and that OnPaintRadius stays silent while
  // the radius is 0.
  EXPECT_EQ(ordem, std::vector<std::string>{"OnPaint"});

  // Curved corners inside a parent: the corners take the parent's colour first.
  QWidget pai;
  pai.resize(100, 60);
  QPalette pal = pai.palette();
  pal.setColor(QPalette::Window, Qt::green);
  pai.setPalette(pal);
  pai.setAutoFillBackground(true);
  // The parent owns this panel and deletes it.
  auto* curvo = new TnPanel(&pai);
  preparar(*curvo);
  curvo->SetRadius(16);
  ordem.clear();
  curvo->OnPaint = painel.OnPaint;
  curvo->OnPaintRadius = painel.OnPaintRadius;
  img = CapturarJanela(curvo, "painel-curvo");
  // (0, 0) and (79, 39) are opposite corners of the 80 × 40 panel, cut off by the curve, while (0,
  // 20) lies on the straight part of its left edge.
  EXPECT_TRUE(Cor(img, {0, 0}, Qt::green));
  EXPECT_TRUE(Cor(img, {79, 39}, Qt::green));
  EXPECT_TRUE(Cor(img, {0, 20}, Qt::red)) << "the edge is drawn in the panel's colour";
  EXPECT_TRUE(Cor(img, {10, 5}, Qt::red));
  EXPECT_EQ(ordem, (std::vector<std::string>{"OnPaintRadius", "OnPaint"}));

  // Without a parent nothing is filled first: the corners show what lies beneath.
  TnPanel solto;
  preparar(solto);
  solto.SetRadius(16);
  solto.SetBorderColor(Qt::blue);
  // The panel's own window colour plays the part of what lies beneath, and yellow is used nowhere
  // else on it.
  pal = solto.palette();
  pal.setColor(QPalette::Window, Qt::yellow);
  solto.setPalette(pal);
  img = CapturarJanela(&solto, "painel-solto");
  EXPECT_TRUE(Cor(img, {0, 0}, Qt::yellow));
  EXPECT_TRUE(Cor(img, {0, 20}, Qt::blue));
  EXPECT_TRUE(Cor(img, {40, 5}, Qt::red));
}

TEST(Controles, TnScrollBoxHandsItsFocusOn) {
  QWidget janela;
  auto* layout = new QVBoxLayout(&janela);
  auto* antes = new QLineEdit;
  auto* caixa = new TnScrollBox;
  auto* conteudo = new QWidget;
  auto* interno = new QVBoxLayout(conteudo);
  auto* desligado = new QLineEdit;
  // It comes first in the box but cannot take the focus, so the checks below also prove that
  // disabled controls are passed over.
  desligado->setEnabled(false);
  auto* primeiro = new QLineEdit;
  auto* segundo = new QLineEdit;
  interno->addWidget(desligado);
  interno->addWidget(primeiro);
  interno->addWidget(segundo);
  caixa->setWidget(conteudo);
  caixa->setWidgetResizable(true);
  auto* depois = new QLineEdit;
  layout->addWidget(antes);
  layout->addWidget(caixa);
  layout->addWidget(depois);
  janela.show();
  janela.activateWindow();
  // QApplication reports a focus widget just for an active window, so without this wait the focus
  // checks would mean nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

  antes->setFocus();
  caixa->SetFocus();
  EXPECT_EQ(QApplication::focusWidget(), primeiro) << "the box hands its focus to the next control in tab order";

  // With Shift held the focus goes back to the control before the box.
  QTest::keyPress(janela.windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  // Shift is pressed before this call and released right after it, so that the focus calls that
  // follow run without it.
  caixa->SetFocus();
  QTest::keyRelease(janela.windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), antes);

  // The focus is first put outside the box, so finding it on primeiro is the work of the next
  // call.
  depois->setFocus();
  caixa->SetarFocoPrimeiroControl();
  EXPECT_EQ(QApplication::focusWidget(), primeiro) << "the first child that can take the focus";

  std::vector<QWidget*> saidas, entradas;
  caixa->DoExitControle(segundo);  // no handler: nothing happens
  caixa->OnExitControle = [&](TnScrollBox* s, QWidget* c) {
    EXPECT_EQ(s, caixa);
    saidas.push_back(c);
  };
  caixa->OnEnterControle = [&](TnScrollBox*, QWidget* c) { entradas.push_back(c); };
  caixa->DoExitControle(segundo);
  caixa->DoEnterControle(primeiro);
  // One entry, although DoExitControle was called twice: the first call came before the handler
  // was set.
  EXPECT_EQ(saidas, std::vector<QWidget*>{segundo});
  EXPECT_EQ(entradas, std::vector<QWidget*>{primeiro});
}
