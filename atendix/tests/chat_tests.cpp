// The chat window for real: the program against the fake chat page, which records each page
// function the window runs and hands the texts the test gives it to external.Notificar.

#include <gtest/gtest.h>

#include <signal.h>

#include <QDate>
#include <QTest>
#include <QWidget>

#include "GuiSuporte.h"
#include "atendix/app/nX11_U.h"

using namespace gui;
using namespace atendix;
using Args = std::vector<std::string>;
using V = std::vector<std::string>;

namespace {

// AMais goes after the common fields, so a test can add options. The values here also appear in
// Token and kTitulo and have to change together with them.
Args Campos(const std::string& AUrl, const Args& AMais = {}) {
  Args a{"-Url",         AUrl,           "-CodigoProduto", "P1", "-NomeProdutoEVersao", "Prod 5.0", "-CnpjCliente",
         "12345678000190", "-EmailUsuario", "ana@x.com.br",  "-NomeUsuario", "Usuário"};
  a.insert(a.end(), AMais.begin(), AMais.end());
  return a;
}

// Builds the token the program is expected to send: today's date and the values from Campos joined
// by |, as Latin-1 and then Base64. The encoding matters for Usuário, whose á is one byte in
// Latin-1 and two in UTF-8.
std::string Token() {
  QString texto = QDate::currentDate().toString("dd/MM/yyyy") + "|P1|Prod 5.0|12345678000190|ana@x.com.br|Usuário|10";
  return texto.toLatin1().toBase64().toStdString();
}

const char* kTitulo = "Sorvik - Atendimento - Prod 5.0";

// The program, its chat page loaded and its bridge in place.
struct TnChat {
  // Members are destroyed in reverse order, so the program goes first, then its folder, then the
  // server it talks to.
  TnServidorFalso Web;
  TnPasta Pasta;
  std::unique_ptr<TnProcesso> Atendix;
  void Iniciar(const std::string& ARespostas = "", const Args& AMais = {}) {
    Atendix = std::make_unique<TnProcesso>(Pasta, Campos(Web.Base(), AMais), ARespostas);
    // The text is compared whole, so a bridge that is not in place shows up here as a timeout
    // after 90 s.
    ASSERT_TRUE(Web.EsperarChamada("pronto|[\"function\",\"object\"]", 90s)) << Atendix->Saida();
    // The window turns to the chat 200 ms after the load ended.
    QTest::qWait(1000);
  }
  // Feeds the texts and waits for the page to have recorded AQtde calls in all.
  void Pedir(const V& ATextos) {
    // Only queues the texts and returns; the page takes one per poll. A test follows with Esperar
    // to know they were handled.
    for (const auto& t : ATextos) Web.Alimentar(t);
  }
  // Leaves out the page's own reports, pronto and intruso, which do not depend on the requests, so
  // that counts and positions begin at the first function the window ran.
  V ChamadasSemPronto() {
    V v;
    for (const auto& c : Web.Chamadas())
      if (c.rfind("pronto|", 0) != 0 && c.rfind("intruso|", 0) != 0) v.push_back(c);
    return v;
  }
  // AQtde is the total since the start, not the number of new calls. The wait ends as soon as the
  // count is reached, so a surplus call shows only in a later comparison.
  bool Esperar(size_t AQtde, std::chrono::milliseconds ATempo = 30s) {
    return QTest::qWaitFor([&] { return ChamadasSemPronto().size() >= AQtde; }, static_cast<int>(ATempo.count()));
  }
};

// Makes a JSON text by escaping quotes and backslashes alone; UTF-8 passes through unchanged, and
// control characters must not occur. closeChat("x") becomes "closeChat(\"x\")".
std::string Json(const std::string& ATexto) {
  std::string out = "\"";
  for (char c : ATexto) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

TEST(Chat, WindowOpensWithItsTitleSizeAndPlaceAndAnswersThePage) {
  TnChat chat;
  chat.Iniciar("OK", {"-abrir_browser", "True"});  // not "true": the window, not the default browser
  EXPECT_FALSE(chat.Web.EsperarPedido([](const std::string& p) { return p == "/api/atendimentocliente?token=" + Token() + "&isBrevant=true"; }, 1s).empty());
  // The window is expected at the right edge, 50 pixels above the bottom of the 1280 by 1024
  // screen: x = 1280 - 415 = 865 and y = 1024 - 450 - 50 = 524. moldura is set inside the wait so
  // that a failure prints the last frame seen.
  QRect moldura;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (moldura = TnX11::Moldura(TnX11::AcharJanela(kTitulo))) == QRect(1280 - 415, 1024 - 450 - 50, 415, 450); }, 20000))
      << moldura.x() << "," << moldura.y() << " " << moldura.width() << "x" << moldura.height();
  // A frame of another origin reaches nothing.
  EXPECT_TRUE(chat.Web.EsperarChamada("intruso|[\"sem external\",\"sem parent\",\"sem transporte\"]", 30s))
      << ::testing::PrintToString(chat.Web.Chamadas());
  CapturarTela("chat");

  // A second start brings the first forward and opens nothing.
  TnProcesso segundo(chat.Pasta, Campos(chat.Web.Base()));
  EXPECT_EQ(segundo.Esperar(60s), 0) << segundo.Saida();
  int paginas = 0;
  for (const auto& p : chat.Web.Pedidos()) paginas += p.rfind("/api/atendimentocliente", 0) == 0;
  EXPECT_EQ(paginas, 1);

  // Case matters, non-texts are ignored, requests are answered in the order they came.
  chat.Pedir({"42", "{\"a\": 1}", Json("refresh"), Json("OnOpenCall"), Json("CloseChatWindowWithQuery"),
              Json("QueryClose|Sair?|closeChat(\"x\\\\\")")});
  // Six texts give two calls. 42 and the object are not texts and refresh is in the wrong case;
  // OnOpenCall gives buildRemoteButton and CloseChatWindowWithQuery gives closeChat without
  // arguments. The closeChat in QueryClose carries an argument, so it would show as a different
  // call had it run.
  ASSERT_TRUE(chat.Esperar(2)) << ::testing::PrintToString(chat.Web.Chamadas()) << chat.Atendix->Saida();
  EXPECT_EQ(chat.ChamadasSemPronto(),
            (V{"buildRemoteButton|[[{\"id\":\"real\",\"name\":\"VNC\"},{\"id\":\"anydesk\",\"name\":\"Any Desk\"}]]",
               "closeChat|[]"}));
  // "QueryClose" asked and was answered with the escape button: nothing ran.
  // After "OnOpenCall" closing asks for the evaluation; "CloseChatWindow" with four fields
  // shows its message first and closes without asking.
  chat.Pedir({Json("CloseChatWindow|Até logo|Atendimento encerrado|x")});
  EXPECT_EQ(chat.Atendix->Esperar(30s), 0) << chat.Atendix->Saida();
  EXPECT_EQ(chat.Pasta.Dialogos(), (V{"aviso\tAviso\tSair?\tSim|Não\tNão",
                                      "informacao\tAté logo\tAtendimento encerrado\tOK\tOK"}));
  EXPECT_FALSE(fs::exists(chat.Pasta.Dir / "temp/sorvik_screenshots")) << "made and removed on closing";
  EXPECT_TRUE(fs::is_directory(chat.Pasta.Dir / "temp"));
  EXPECT_EQ(chat.Pasta.ArquivosNaHome(), V{});
  EXPECT_TRUE(chat.Pasta.ArgumentosXdg().empty());
}

TEST(Chat, ClosingAfterACallWasOpenedAsksForTheEvaluation) {
  TnChat chat;
  // The answers are used in order: Não keeps the window open at the first close, Sim lets the
  // second one end the program.
  chat.Iniciar("Não|Sim");
  chat.Pedir({Json("OnOpenCall")});
  ASSERT_TRUE(chat.Esperar(1));
  for (int i = 0; i < 2; ++i) {
    // The close button, as the user presses it.
    TnX11::Fechar(TnX11::AcharJanela(kTitulo));
    QTest::qWait(1500);
  }
  EXPECT_EQ(chat.Atendix->Esperar(30s), 0) << chat.Atendix->Saida();
  const std::string pergunta = "aviso\tAviso\tO atendimento será encerrado. Deseja sair sem efetuar a avaliação? \tSim|Não\t";
  EXPECT_EQ(chat.Pasta.Dialogos(), (V{pergunta + "Não", pergunta + "Sim"}));
}

TEST(Chat, ScreenshotAndFileUploadsReachTheServiceAndThePage) {
  TnChat chat;
  const fs::path foto = chat.Pasta.Dir / "Relatório.JPG", grande = chat.Pasta.Dir / "grande.jpg",
                 programa = chat.Pasta.Dir / "prog.exe";
  EscreverArquivo(foto, "\xff\xd8 foto");
  // 10 MiB is 10485760 bytes, so this file is one byte larger.
  EscreverArquivo(grande, std::string(10485761, 'x'));
  EscreverArquivo(programa, "MZ");
  // One answer per dialog, in order: the photo, the program, the large file, an empty answer that
  // cancels, then the photo for the reply with quotes in its name, for the error status and for
  // the bad reply, the last two followed by OK for the error dialog.
  chat.Iniciar(foto.string() + "|" + programa.string() + "|" + grande.string() + "||" + foto.string() + "|" +
               foto.string() + "|OK|" + foto.string() + "|OK");
  const std::string arquivo = "arquivo\tSelecione um arquivo para enviar ao atendente\tAll files (*.*)|*.*\t\t";
  // A chosen file over TLS (the "Url" has no scheme), then two refused ones, then a cancel.
  chat.Pedir({Json("FileUploadClient| jpg ;png")});
  ASSERT_TRUE(chat.Esperar(3));
  chat.Pedir({Json("FileUploadClient|jpg;png"), Json("FileUploadClient|jpg;png"), Json("FileUploadClient|jpg")});
  // The successful upload made three calls; a refused file makes two, enabledButton and
  // processfailSendFile, and a cancel makes none: 3 + 2 + 2 = 7. The pause gives a surplus upload
  // time to appear before the count is checked.
  ASSERT_TRUE(chat.Esperar(7));
  QTest::qWait(500);
  ASSERT_EQ(chat.Web.Uploads().size(), 1u);
  const TnPedido up = chat.Web.Uploads()[0];
  EXPECT_TRUE(up.Tls);
  auto partes = LerMultipart(up);
  ASSERT_EQ(partes.size(), 1u);
  EXPECT_EQ(partes[0].Nome, "File1");
  EXPECT_EQ(partes[0].NomeArquivo, "Relatório.JPG");
  EXPECT_EQ(partes[0].Conteudo, "\xff\xd8 foto");

  // The screenshot: hidden, captured, shown again, uploaded.
  chat.Pedir({Json("PrintScreenClient")});
  ASSERT_TRUE(chat.Esperar(10));
  ASSERT_EQ(chat.Web.Uploads().size(), 2u);
  partes = LerMultipart(chat.Web.Uploads()[1]);
  ASSERT_EQ(partes.size(), 1u);
  EXPECT_EQ(partes[0].NomeArquivo.rfind("ScreenShot_", 0), 0u) << partes[0].NomeArquivo;
  EXPECT_EQ(partes[0].Conteudo.substr(0, 2), "\xff\xd8") << "a JPEG";
  // Decoding the upload shows that it is a real image of the full screen size and not just a file
  // with the right first bytes.
  QImage imagem = QImage::fromData(reinterpret_cast<const uchar*>(partes[0].Conteudo.data()),
                                   static_cast<int>(partes[0].Conteudo.size()), "JPG");
  EXPECT_EQ(imagem.size(), QSize(1280, 1024));
  fs::path pasta = chat.Pasta.Dir / "temp/sorvik_screenshots";
  // The folder is open to its owner alone, and the images to the owner's reading and writing; the
  // mask leaves only the nine permission bits to compare.
  EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
  for (const auto& e : fs::directory_iterator(pasta))
    EXPECT_EQ(e.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  // A name in UTF-8 reaches the page whole, quotes and all, as a JavaScript text.
  chat.Web.DefinirRespostaUpload(
      "200 OK", R"({"name":"relatório ção \"1\".pdf","size":1,"url":"https://s/r.pdf","thumbnailUrl":""})");
  chat.Pedir({Json("FileUploadClient|jpg")});
  ASSERT_TRUE(chat.Esperar(13));
  // Index 12 is the thirteenth call, 10 + 3. The window passes the name as it stands in the reply,
  // backslashes included, so the page's JSON.stringify escapes both the backslash and the quote,
  // and \" is recorded as \\\".
  EXPECT_EQ(chat.ChamadasSemPronto()[12], R"(uploadFile|["relatório ção \\\"1\\\".pdf","https://s/r.pdf"])");

  // Failures: an error status, then a reply without the markers.
  chat.Web.DefinirRespostaUpload("500 Internal Server Error", "");
  chat.Pedir({Json("FileUploadClient|jpg")});
  // A failed upload makes two calls, notifySendFile and enabledButton, and shows an error dialog
  // in place of uploadFile. The pause after it leaves time for that dialog to be answered before
  // the next request.
  ASSERT_TRUE(chat.Esperar(15));
  QTest::qWait(1000);
  chat.Web.DefinirRespostaUpload("200 OK", "{}");
  chat.Pedir({Json("FileUploadClient|jpg")});
  ASSERT_TRUE(chat.Esperar(17));
  QTest::qWait(1000);
  const std::string jpg = "[\"arquivo.jpg\",\"https://s/arquivo.jpg\"]";
  EXPECT_EQ(chat.ChamadasSemPronto(),
            (V{"notifySendFile|[]", "enabledButton|[\".fileinput-button\"]", "uploadFile|" + jpg,
               "enabledButton|[\".fileinput-button\"]", "processfailSendFile|[]",
               "enabledButton|[\".fileinput-button\"]", "processfailSendFile|[]",
               "notifySendPrintScreen|[]", "enabledButton|[\".screenshot-button\"]", "uploadFile|" + jpg,
               "notifySendFile|[]", "enabledButton|[\".fileinput-button\"]",
               R"(uploadFile|["relatório ção \\\"1\\\".pdf","https://s/r.pdf"])",
               "notifySendFile|[]", "enabledButton|[\".fileinput-button\"]",
               "notifySendFile|[]", "enabledButton|[\".fileinput-button\"]"}));
  EXPECT_EQ(chat.Pasta.Dialogos(),
            (V{arquivo + foto.string(), arquivo + programa.string(), arquivo + grande.string(), arquivo,
               arquivo + foto.string(), arquivo + foto.string(),
               "erro\tErro\tOcorreu um erro ao enviar a imagem: HTTP/1.1 500 Internal Server Error\tOK\tOK",
               arquivo + foto.string(), "erro\tErro\tOcorreu um erro ao enviar a imagem: resposta inválida do servidor\tOK\tOK"}));
  chat.Pedir({Json("CloseChatWindow")});
  EXPECT_EQ(chat.Atendix->Esperar(30s), 0);
  EXPECT_FALSE(fs::exists(pasta));
}

TEST(Chat, RemoteSupportToolsRunInTheirFolderAndReportToThePage) {
  TnChat chat;
  const fs::path tools = chat.Pasta.Dir / "ferramentas", registro = chat.Pasta.Dir / "registro.txt";
  fs::create_directories(tools);
  // These scripts append one line per run with the working folder, their own name and their
  // arguments, so the file shows order, folder and command line at once.
  for (const char* exe : {"tvnserver.exe", "vncserver.exe"}) {
    EscreverArquivo(tools / exe, "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$PWD\" \"$(basename \"$0\")\" \"$*\" >> '" +
                                     registro.string() + "'\n");
    fs::permissions(tools / exe, fs::perms::owner_all);
  }
  // The two path files differ in form: one names the folder with a slash at the end, the other the
  // program itself.
  EscreverArquivo(chat.Pasta.Dir / "pathtightvnc.txt", tools.string() + "/\n");
  EscreverArquivo(chat.Pasta.Dir / "pathvnc.txt", tools.string() + "/vncserver.exe\n");
  chat.Iniciar("OK");
  chat.Pedir({Json("ConnectRemoteAttendantListening|10.0.0.5:5500|tight"),
              Json("ConnectRemoteAttendantListening|suporte.x:5500|real"),
              Json("ConnectRemoteAttendantListening|a;touch x|real"), Json("ConnectRemoteAttendantListening||real"),
              Json("ConnectRemoteAttendantListening|h|ultra"), Json("ConnectRemoteAttendantListening|h2"),
              Json("CloseVNCConnection"), Json("OnOpenCall")});
  ASSERT_TRUE(chat.Esperar(3));
  EXPECT_EQ(chat.ChamadasSemPronto(),
            (V{"notifyEvent|[\"Solicitação de conexão remota enviada ao atendente\",false]",
               "sendInteractionToAttendant|[\"Cliente tentando conectar via VNC...\"]",
               "buildRemoteButton|[[{\"id\":\"real\",\"name\":\"VNC\"},{\"id\":\"anydesk\",\"name\":\"Any Desk\"}]]"}));
  const std::string t = tools.string();
  // tight takes three runs and passes the address unchanged; real turns host:port into host::port.
  // The request without a third field, h2, goes to vncserver.exe too. The address with a
  // semicolon, the empty one and the kind ultra start nothing, and only the first of these brings
  // a message.
  EXPECT_EQ(LerArquivo(registro), t + "|tvnserver.exe|-reinstall -silent\n" + t + "|tvnserver.exe|-start -silent\n" + t +
                                      "|tvnserver.exe|-controlservice -connect 10.0.0.5:5500\n" + t +
                                      "|vncserver.exe|-iconnect suporte.x::5500\n" + t + "|vncserver.exe|-iconnect h2\n" +
                                      t + "|vncserver.exe|-disconnect\n");
  EXPECT_EQ(chat.Pasta.Dialogos(), V{"mensagem\tAtendix\tEndereço de conexão inválido: a;touch x\tOK\tOK"});
  EXPECT_EQ(LerArquivo(chat.Pasta.Dir / "logvnc.txt"), "\nvncserver.exe -iconnect h2\n");
  chat.Atendix->Terminar();
}

TEST(X11, TopLevelWindowsAreFoundByTheirExactTitle) {
  // A window manager such as openbox puts program windows inside frames of its own, so they are no
  // longer direct children of the root; the search has to find them both ways.
  for (bool comGerenciador : {false, true}) {
    SCOPED_TRACE(comGerenciador ? "with a window manager" : "without");
    std::unique_ptr<TnGerenciadorJanelas> wm;
    if (comGerenciador) {
      wm = std::make_unique<TnGerenciadorJanelas>();
      ASSERT_TRUE(wm->Ativo());
    }
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("AnyDesk"));
    janela.resize(200, 100);
    janela.show();
    EXPECT_TRUE(QTest::qWaitFor([] { return TnX11::ExisteJanela("AnyDesk"); }, 10000));
    EXPECT_FALSE(TnX11::ExisteJanela("AnyDes"));
    EXPECT_FALSE(TnX11::ExisteJanela("AnyDesk - x"));
    janela.setWindowTitle(QStringLiteral("Sorvik - Atendimento - Produto ção"));
    EXPECT_TRUE(QTest::qWaitFor([] { return TnX11::ExisteJanela("Sorvik - Atendimento - Produto ção"); }, 10000));
    janela.hide();
  }
}

TEST(Chat, AChatPageThatCannotLoadOffersTheDefaultBrowser) {
  const std::string pergunta =
      "erro\tBrevant Sorvik\tNão foi possível conectar ao Brevant Sorvik. Deseja abrir o chamado pelo seu navegador ? "
      "\tSim|Não\t";
  const std::string fechada = "127.0.0.1:" + std::to_string(PortaFechada());
  // The third case is an address that cannot be valid, since ports end at 65535; it must lead to
  // the same question as a refused connection. Sim passes the address to xdg-open, and Não passes
  // nothing.
  struct Caso {
    std::string Url;
    const char* Resposta;
    V Dialogos;
    V Xdg;
  } casos[] = {
      {fechada, "Sim", {pergunta + "Sim"}, {"http://" + fechada + "/api/atendimentocliente?token=" + Token()}},
      {fechada, "Não", {pergunta + "Não"}, {}},
      {"127.0.0.1:99999", "Não", {pergunta + "Não"}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Url + " " + c.Resposta);
    TnPasta pasta;
    TnProcesso atendix(pasta, Campos(c.Url), c.Resposta);
    EXPECT_EQ(atendix.Esperar(90s), 0) << atendix.Saida();
    EXPECT_EQ(pasta.Dialogos(), c.Dialogos);
    EXPECT_EQ(pasta.ArgumentosXdg(), c.Xdg);
  }
}

TEST(Chat, LoadErrorsAfterTheChatShowedPromptOnlyAfterARefresh) {
  const std::string fora = "http://127.0.0.1:" + std::to_string(PortaFechada()) + "/";
  const std::string ir = "aviso\tAviso\tIr?\tSim|Não\tSim";
  for (bool refresh : {false, true}) {
    SCOPED_TRACE(refresh ? "after a refresh" : "without a refresh");
    TnChat chat;
    // Sim answers Ir?, which lets the page run the script; Não answers the browser question, which
    // comes up only in the round with a refresh.
    chat.Iniciar("Sim|Não");
    if (refresh) chat.Pedir({Json("Refresh")});
    // The page itself goes somewhere unreachable.
    chat.Pedir({Json("QueryClose|Ir?|location.href = '" + fora + "'")});
    if (!refresh) {
      // Nothing is expected to happen, so there is no event to wait for: after 3 s the process
      // must still run, seen as -1 from a wait of 0 ms, and have shown no second dialog.
      QTest::qWait(3000);
      EXPECT_EQ(chat.Atendix->Esperar(0ms), -1) << "ignored while the chat shows";
      EXPECT_EQ(chat.Pasta.Dialogos(), V{ir});
      continue;
    }
    EXPECT_EQ(chat.Atendix->Esperar(60s), 0);
    EXPECT_EQ(chat.Pasta.Dialogos(),
              (V{ir, "erro\tBrevant Sorvik\tNão foi possível conectar ao Brevant Sorvik. Deseja abrir o chamado pelo "
                     "seu navegador ? \tSim|Não\tNão"}));
  }
}

TEST(Chat, ARunningUploadKeepsItsKindBusy) {
  TnChat chat;
  const fs::path foto = chat.Pasta.Dir / "a.jpg";
  EscreverArquivo(foto, "\xff\xd8");
  chat.Web.SegurarUploads(true);
  chat.Iniciar(foto.string() + "|" + foto.string());
  chat.Pedir({Json("FileUploadClient|jpg")});
  // An upload counts when it arrives, though its answer is held; the second one shows that a
  // screenshot may go up while a file does.
  ASSERT_TRUE(chat.Web.EsperarUploads(1, 30s));
  chat.Pedir({Json("PrintScreenClient")});
  ASSERT_TRUE(chat.Web.EsperarUploads(2, 30s));
  // Both kinds busy: a file request opens no dialog, a screenshot request takes none.
  chat.Pedir({Json("FileUploadClient|jpg"), Json("PrintScreenClient"), Json("OnOpenCall")});
  ASSERT_TRUE(chat.Esperar(3));
  // The pause gives a forbidden dialog or a third upload time to appear before the counts are
  // checked.
  QTest::qWait(1500);
  EXPECT_EQ(chat.Web.Uploads().size(), 2u);
  EXPECT_EQ(chat.Pasta.Dialogos().size(), 1u);
  EXPECT_TRUE(TnX11::ExisteJanela(kTitulo)) << "shown again";
  chat.Web.SegurarUploads(false);
  // Two finished uploads with three calls each and one call for OnOpenCall: 3 + 3 + 1 = 7.
  ASSERT_TRUE(chat.Esperar(7));
  // Idle again: the next file request asks for a file.
  chat.Pedir({Json("FileUploadClient|jpg")});
  ASSERT_TRUE(chat.Web.EsperarUploads(3, 30s));
  EXPECT_EQ(chat.Pasta.Dialogos().size(), 2u);
  chat.Atendix->Terminar();
}

TEST(Chat, AnyDeskIsStartedOnceAndItsAddressGoesToTheAttendant) {
  TnChat chat;
  const fs::path registro = chat.Pasta.Dir / "registro.txt", pid = chat.Pasta.Dir / "anydesk.pid";
  // Without arguments it opens a window titled "AnyDesk", as the tool does.
  EscreverArquivo(chat.Pasta.Dir / "AnyDesk.exe",
                  "#!/bin/sh\nprintf '%s|%s\\n' \"$PWD\" \"$*\" >> '" + registro.string() +
                      "'\n[ \"$1\" = --get-id ] && { echo 987654321; exit 0; }\necho $$ > '" + pid.string() +
                      "'\nexec xmessage -title AnyDesk -name AnyDesk anydesk\n");
  fs::permissions(chat.Pasta.Dir / "AnyDesk.exe", fs::perms::owner_all);
  chat.Iniciar();
  chat.Pedir({Json("ConnectRemoteAttendantListening|h|anydesk"), Json("ConnectRemoteAttendantListening|h|anydesk")});
  ASSERT_TRUE(chat.Esperar(4, 60s)) << LerArquivo(registro);
  const std::string texto = "sendInteractionToAttendant|[\"Cliente solicitou conexão remota via AnyDesk. Endereço: 987654321\"]";
  const std::string evento = "notifyEvent|[\"Solicitação de conexão remota enviada ao atendente\",false]";
  EXPECT_EQ(chat.ChamadasSemPronto(), (V{evento, texto, evento, texto}));
  const std::string d = chat.Pasta.Dir.string();
  // One run without arguments opens the window and the two others only ask for the number: the
  // second request finds the window already there and starts no new one.
  EXPECT_EQ(LerArquivo(registro), d + "|\n" + d + "|--get-id\n" + d + "|--get-id\n") << "started once";
  EXPECT_EQ(LerArquivo(chat.Pasta.Dir / "temp/a.txt"), "987654321\n");
  EXPECT_NE(LerArquivo(chat.Pasta.Dir / "loganydesk.txt").find("Endereço anydesk cliente: 987654321"), std::string::npos);
  EXPECT_TRUE(chat.Pasta.Dialogos().empty());
  // exec keeps the process number, so the number the script wrote is that of the xmessage window.
  // The test for n > 0 matters: an empty text gives 0, and kill with 0 would signal the whole
  // process group of the tests.
  if (int n = std::atoi(LerArquivo(pid).c_str()); n > 0) ::kill(n, SIGTERM);
  chat.Atendix->Terminar();
}

TEST(Chat, LeavingWithoutTheEvaluationQuestion) {
  struct Caso {
    const char* Pedido;
    bool Xdg;
  } casos[] = {{"RedirectToBrowserAndClose", true}, {"CloseChatWindow|Título|Mensagem", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Pedido);
    TnChat chat;
    chat.Iniciar();
    chat.Pedir({Json("OnOpenCall"), Json(c.Pedido)});
    EXPECT_EQ(chat.Atendix->Esperar(30s), 0);
    EXPECT_EQ(chat.Pasta.Dialogos(), V{}) << "three fields: no message; closing through the page: no question";
    V xdg;
    // Only the redirect opens a browser, with the same token but without isBrevant=true, which the
    // window's own address carries.
    if (c.Xdg) xdg.push_back("http://" + chat.Web.Base() + "/api/atendimentocliente?token=" + Token());
    EXPECT_EQ(chat.Pasta.ArgumentosXdg(), xdg);
  }
}
