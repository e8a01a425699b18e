/*
 * Runs the support chat window, which holds an embedded browser and carries out what the chat page
 * asks of the desktop. Iniciar creates the browser and connects its signals and must come before
 * Abrir, which shows the loading page and starts the timer that opens the browser. Load results
 * are posted back to the window as events, and they switch to the chat page or offer the default
 * browser instead. Requests from the page arrive in Notificar and are answered by running scripts
 * in it. Screenshots and chosen files are sent by two separate workers, whose results return to
 * the window's thread before they are handled.
 */
#include "atendix/app/nFrmChatSorvikClient_U.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "atendix/app/nControles_U.h"
#include "atendix/app/nNavegador_U.h"
#include "atendix/app/nX11_U.h"
#include "atendix/core/nSorvikRemoto_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUpload_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

const char* kPastaScreenshots = "temp\\sorvik_screenshots\\";
const char* kMsgErroUpload = "Ocorreu um erro ao enviar a imagem:";

// The picture in the top bar: a click opens the chat in the default browser.
class TImagemClicavel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent* AEvento) override {
    if (AEvento->button() == Qt::LeftButton && OnClick) OnClick();
  }
};

}  // namespace

void CapturaTelaJpg(QWidget* AWinControl, const std::string& APath) {
  QScreen* tela = QGuiApplication::primaryScreen();
  if (!tela) throw ESorvikErro("Não foi possível capturar a tela.");
  // Qt gives the geometry in logical pixels, while the capture takes physical ones: 1920x1080 at a
  // ratio of 1.5 asks for 2880x1620.
  const QSize tamanho = tela->geometry().size() * tela->devicePixelRatio();
  QImage imagem = TnX11::CapturarTela(tamanho);
  if (imagem.isNull()) throw ESorvikErro("Não foi possível capturar a tela.");
  QFile f(QString::fromStdString(APath));
  // The permissions are given at opening, so a new file is readable by its owner alone from the
  // start. A failed save takes the same path as a failed open, and no half-written picture is left
  // behind.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      !imagem.save(&f, "JPG")) {
    f.remove();
    throw ESorvikErro("Não foi possível gravar a imagem \"" + APath + "\".");
  }
  if (AWinControl) AWinControl->update();
}

TnFrmChatSorvikClient::TnFrmChatSorvikClient(QWidget* AParent) : QWidget(AParent) {
  setWindowTitle(QStringLiteral("Sorvik - Atendimento"));
  resize(384, 450);
  setMinimumSize(380, 450);
  // No maximise button while loading; the chat mode adds it.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The first page added becomes the current one, so ModoChat() is already true before Abrir
  // switches to the loading page.
  pgc1 = new QStackedWidget(this);
  layout->addWidget(pgc1);

  ts1 = new QWidget;
  auto* l1 = new QVBoxLayout(ts1);
  l1->setContentsMargins(0, 0, 0, 0);
  l1->setSpacing(0);
  nScrollBox1 = new TnScrollBox;
  nScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  nScrollBox1->setFrameShape(QFrame::NoFrame);
  nScrollBox1->setWidgetResizable(true);
  nScrollBox1->setFixedHeight(15);
  nPanelBar = new TnPanel;
  nPanelBar->setFixedHeight(15);
  nPanelBar->SetColor(Qt::white);
  auto* lb = new QHBoxLayout(nPanelBar);
  lb->setContentsMargins(0, 1, 1, 1);
  lb->addStretch();
  auto* imagem = new TImagemClicavel;
  imagem->setFixedSize(13, 13);
  imagem->setCursor(Qt::PointingHandCursor);
  imagem->setToolTip(QStringLiteral("Abrir o atendimento no navegador padrão"));
  imagem->setText(QStringLiteral("↗"));
  imagem->OnClick = [this] { nLabel1Click(); };
  img1 = imagem;
  lb->addWidget(img1);
  nScrollBox1->setWidget(nPanelBar);
  nScrollBox1->hide();  // the bar stays hidden, as it was designed
  l1->addWidget(nScrollBox1);
  FAreaBrowser = new QWidget;
  auto* la = new QVBoxLayout(FAreaBrowser);
  la->setContentsMargins(0, 0, 0, 0);
  l1->addWidget(FAreaBrowser, 1);
  pgc1->addWidget(ts1);

  ts2 = new QWidget;
  auto* l2 = new QVBoxLayout(ts2);
  l2->setContentsMargins(0, 0, 0, 0);
  img2 = new QLabel(QStringLiteral("Carregando o atendimento..."));
  img2->setAlignment(Qt::AlignCenter);
  img2->setStyleSheet(QStringLiteral("background: white; color: #1b4f8a; font-size: 16px;"));
  l2->addWidget(img2);
  pgc1->addWidget(ts2);

  // Only configured here. Abrir starts it, so the first attempt to create the browser comes 500 ms
  // after the window opens.
  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TnFrmChatSorvikClient::Timer1Timer);
}

TnFrmChatSorvikClient::~TnFrmChatSorvikClient() {
  // Uploads end before the window they report to.
  FThreadUpload.reset();
  FThreadScreenshot.reset();
}

std::string TnFrmChatSorvikClient::MontarUrl(bool AEhBrevant) { return TnSorvikUtils::MontarUrlChat(AEhBrevant); }

std::string TnFrmChatSorvikClient::GetUrlRoot() { return TnSorvikUtils::GetUrlRoot(); }

bool TnFrmChatSorvikClient::ModoChat() const { return pgc1->currentWidget() == ts1; }

bool TnFrmChatSorvikClient::UploadOcupado() const { return FThreadUpload && FThreadUpload->Ocupado(); }

bool TnFrmChatSorvikClient::ScreenshotOcupado() const { return FThreadScreenshot && FThreadScreenshot->Ocupado(); }

// ---------------------------------------------------------------- start

void TnFrmChatSorvikClient::Iniciar() {
  // The signals are connected before the window can ask for a load, so no result is missed.
  FChromiumWindow = CriarNavegador(FAreaBrowser);
  connect(FChromiumWindow, &TnNavegador::CarregamentoTerminado, this, &TnFrmChatSorvikClient::OnLoadEnd);
  connect(FChromiumWindow, &TnNavegador::ErroCarregamento, this, &TnFrmChatSorvikClient::OnLoadError);
  // The page's texts reach the window as its own events, one by one, in the order sent.
  connect(FChromiumWindow, &TnNavegador::Notificacao, this, &TnFrmChatSorvikClient::Notificar, Qt::QueuedConnection);
  // The bridge and the default address must come from the same URL, or the page that loads would
  // not be the one the bridge was enabled for. The external browser gets the other form,
  // MontarUrl(false).
  const std::string url = MontarUrl(true);
  FChromiumWindow->HabilitarPonte(QUrl(QString::fromStdString(url)));
  FChromiumWindow->DefinirEnderecoPadrao(QString::fromStdString(url));
  FConfirmarSair = false;
  // The browser area stays hidden until DoLoadEnd shows it.
  FAreaBrowser->hide();
  hide();
}

void TnFrmChatSorvikClient::Abrir() {
  show();
  // Must come before the address check below: it sets FFecharNoNavigateError, without which
  // DoLoadError would ignore the error.
  SetarModoLoading();
  ConfigurarVisual();
  FChromiumWindow->ApagarCookies();
  setWindowState(Qt::WindowNoState);
  // An address the engine cannot even parse never fails a load: it is a load error at once.
  if (!TnSorvikUtils::EhEnderecoWeb(MontarUrl(true))) {
    OnLoadError();
    return;
  }
  Timer1->start();
}

// Works as a single shot that renews itself. It tries again 500 ms later only while the browser
// was not created and the engine is not initialised either; one of the two is enough to end the
// attempts.
void TnFrmChatSorvikClient::Timer1Timer() {
  Timer1->stop();
  if (!FChromiumWindow->CriarBrowser() && !FChromiumWindow->Inicializado()) Timer1->start();
}

void TnFrmChatSorvikClient::ConfigurarVisual() {
  // The window keeps to the left and bottom of its place; nothing more to set on this platform.
}

// ---------------------------------------------------------------- modes

void TnFrmChatSorvikClient::DefinirBotaoMaximizar(bool AComBotao) {
  Qt::WindowFlags f = windowFlags();
  f.setFlag(Qt::WindowMaximizeButtonHint, AComBotao);
  // Nothing to do when the button is already as asked, which spares the native window a needless
  // change of flags.
  if (f == windowFlags()) return;
  // setWindowFlags would hide a shown window: the native window changes its hints in place.
  overrideWindowFlags(f);
  if (QWindow* w = windowHandle()) w->setFlags(f);
}

void TnFrmChatSorvikClient::SetarModoLoading() {
  pgc1->setCurrentWidget(ts2);
  // While this is set, a load error leads to the question in DoLoadError and then to closing.
  // SetarModoChat clears it, so that an error after the chat has appeared does not take the window
  // away.
  FFecharNoNavigateError = true;
  DefinirBotaoMaximizar(false);
}

void TnFrmChatSorvikClient::SetarModoChat() {
  pgc1->setCurrentWidget(ts1);
  FFecharNoNavigateError = false;
  DefinirBotaoMaximizar(true);
}

void TnFrmChatSorvikClient::RefreshChat() {
  // Arms the error handling again while the chat page stays on screen. The call below only
  // repaints the widget and does not load the page again.
  FFecharNoNavigateError = true;
  if (QWidget* w = FChromiumWindow->Widget()) w->update();
}

// ---------------------------------------------------------------- load events

void TnFrmChatSorvikClient::OnLoadEnd() { QCoreApplication::postEvent(this, new QEvent(WM_CARREGADO)); }

void TnFrmChatSorvikClient::OnLoadError() {
  // One failed load may report several errors. Three in a row, before the first is handled, post
  // one event and so open one dialog.
  if (FErroPendente) return;
  FErroPendente = true;
  QCoreApplication::postEvent(this, new QEvent(WM_ERRO_CARREGAMENTO));
}

// The two posted types are handled here and go no further; other events must reach QWidget, which
// among other things calls closeEvent.
bool TnFrmChatSorvikClient::event(QEvent* AEvento) {
  if (AEvento->type() == WM_CARREGADO) {
    DoLoadEnd();
    return true;
  }
  if (AEvento->type() == WM_ERRO_CARREGAMENTO) {
    DoLoadError();
    return true;
  }
  return QWidget::event(AEvento);
}

void TnFrmChatSorvikClient::DoLoadEnd() {
  FAreaBrowser->show();
  // The browser area gets 200 ms to appear before the loading page gives way to it. Until then the
  // window still counts as loading, so an error in that time is not ignored. Since the timer is
  // bound to this window, it does not fire after the window is destroyed.
  QTimer::singleShot(200, this, [this] { SetarModoChat(); });
}

void TnFrmChatSorvikClient::DoLoadError() {
  // Cleared even when the error is ignored below; otherwise OnLoadError would drop the later ones.
  FErroPendente = false;
  if (!FFecharNoNavigateError) return;
  int resposta = TnSorvikUtils::MyMessageDlg(
      "Não foi possível conectar ao Brevant Sorvik. Deseja abrir o chamado pelo seu navegador ? ",
      TMsgDlgType::mtError, {mbYes, mbNo}, {"Sim", "Não"}, "Brevant Sorvik");
  // Both answers end in closing. With Yes the chat opens in the default browser first, and if that
  // fails the reason is shown and the code falls through to close().
  if (resposta == mrYes) {
    try {
      AbrirUrlNoBrowser(true);
      return;
    } catch (const std::exception& e) {
      TnSorvikUtils::ShowMessage(e.what());
    }
  }
  FConfirmarSair = false;
  close();
}

// ---------------------------------------------------------------- leaving

void TnFrmChatSorvikClient::AbrirUrlNoBrowser(bool AFechar) {
  // If this throws, the window stays open, because closing comes after it. The callers catch the
  // exception and show it.
  TnSorvikUtils::AbrirUrlNoBrowser(MontarUrl(false));
  if (!AFechar) return;
  FConfirmarSair = false;
  close();
}

void TnFrmChatSorvikClient::nLabel1Click() {
  try {
    AbrirUrlNoBrowser(true);
  } catch (const std::exception& e) {
    TnSorvikUtils::ShowMessage(e.what());
  }
}

void TnFrmChatSorvikClient::Fechar() {
  // Clearing the flag makes closeEvent skip its question. The close is queued, so Notificar
  // finishes its request before the window begins to close.
  FConfirmarSair = false;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Only an explicit No keeps the window open. The question is asked while FConfirmarSair is set,
// which happens when the page reports an open call.
void TnFrmChatSorvikClient::closeEvent(QCloseEvent* AEvento) {
  if (FConfirmarSair &&
      TnSorvikUtils::MyMessageDlg("O atendimento será encerrado. Deseja sair sem efetuar a avaliação? ",
                                  TMsgDlgType::mtWarning, {mbYes, mbNo}, {}, "Aviso") == mrNo) {
    AEvento->ignore();
    return;
  }
  // Both workers go before the folder is deleted, because a screenshot upload reads its file from
  // there.
  FThreadUpload.reset();
  FThreadScreenshot.reset();
  try {
    TnSorvikUtils::DeleteFolder(TnSorvikUtils::PegarCriarDiretorio(kPastaScreenshots));
  } catch (const std::exception&) {
    // A folder that cannot even be made holds nothing to remove.
  }
  AEvento->accept();
}

// ---------------------------------------------------------------- requests

void TnFrmChatSorvikClient::ExecJS(const std::string& AScript) { ExecCommandJS(FChromiumWindow, AScript); }

// The text is a request name followed by its fields, split by "|". "QueryClose|Sair?|closeChat()"
// asks "Sair?" and runs closeChat() on Yes. A missing field reads as empty, and an unknown name
// does nothing. Exceptions are caught here because they must not pass through Qt's event loop.
void TnFrmChatSorvikClient::Notificar(const QString& ATipo) {
  try {
    const std::vector<std::string> f = TnSorvikUtils::StrToStrArray(ATipo.toStdString(), '|');
    if (f.empty()) return;
    auto campo = [&](size_t AIndice) { return AIndice < f.size() ? f[AIndice] : std::string(); };
    const std::string& pedido = f[0];
    if (pedido == "PrintScreenClient") {
      PrintScreenClient();
    } else if (pedido == "CloseChatWindow") {
      // The message needs at least four fields, with the title in field 1 and the text in field 2.
      // With fewer the window closes without a word.
      if (f.size() > 3) TnSorvikUtils::MyMessageDlg(campo(2), TMsgDlgType::mtInformation, {mbOK}, {"OK"}, campo(1));
      Fechar();
    } else if (pedido == "CloseChatWindowWithQuery") {
      // With no text to show there is no question, and the script runs at once. The window itself
      // is not closed here.
      if (f.size() < 2 || TnSorvikUtils::MyMessageDlg(campo(1), TMsgDlgType::mtConfirmation, {mbYes, mbNo}, {},
                                                      "Confirmação") == mrYes)
        ExecJS("closeChat()");
    } else if (pedido == "OnOpenCall") {
      // From here on, closing asks the user first. The ids sent to the page name the remote tools;
      // "real" is also the one used below to connect and disconnect.
      FConfirmarSair = true;
      ExecJS("buildRemoteButton([{\"id\": \"real\", \"name\": \"VNC\"}, {\"id\": \"anydesk\", \"name\": \"Any Desk\"}])");
    } else if (pedido == "ConnectRemoteAttendantListening") {
      ConectarRemoto(f);
    } else if (pedido == "QueryClose") {
      if (TnSorvikUtils::MyMessageDlg(campo(1), TMsgDlgType::mtWarning, {mbYes, mbNo}, {}, "Aviso") == mrYes &&
          !campo(2).empty())
        ExecJS(campo(2));
    } else if (pedido == "CloseVNCConnection") {
      TnSorvikUtils::DesconectarVNC("real", "");
    } else if (pedido == "FileUploadClient") {
      FileUploadClient(campo(1));
    } else if (pedido == "OnReceiveMessage") {
      QApplication::alert(this, 1500);
    } else if (pedido == "Refresh") {
      RefreshChat();
    } else if (pedido == "RedirectToBrowserAndClose") {
      AbrirUrlNoBrowser(true);
    }
  } catch (const std::exception& e) {
    // The failed request may have left the window hidden, so it returns before the message does.
    MostrarDeNovo();
    TnSorvikUtils::ShowMessage(e.what());
  }
}

void TnFrmChatSorvikClient::ConectarRemoto(const std::vector<std::string>& ACampos) {
  const std::string endereco = ACampos.size() > 1 ? ACampos[1] : "";
  if (endereco.empty()) return;
  // The address goes to a tool's command line: nothing but a host and a port.
  if (!EnderecoConexaoValido(endereco)) throw ESorvikErro("Endereço de conexão inválido: " + endereco);
  // Two fields, the request and an address, mean the default tool "real". A third field names the
  // tool, and a null object for it ends the request silently.
  if (ACampos.size() == 2) {
    TnSorvikUtils::ConectarVNC("real", "ip=" + endereco);
    return;
  }
  auto conexao = TnSorvikUtils::CriarObjVNC(ACampos[2]);
  if (!conexao) return;
  // Set before Conectar, so that a text reported during the connection already reaches the
  // attendant.
  conexao->DoNotificacao = [this](const std::string& ATexto) { ConectarAtendenteVNC(ATexto); };
  conexao->Conectar("ip=" + endereco);
}

void TnFrmChatSorvikClient::ConectarAtendenteVNC(const std::string& ATexto) {
  // Texts go through LiteralJs to become a single JavaScript argument, whatever quotes or line
  // breaks they hold.
  ExecJS("notifyEvent(" + LiteralJs("Solicitação de conexão remota enviada ao atendente") + ", false)");
  ExecJS("sendInteractionToAttendant(" + LiteralJs(ATexto) + ")");
}

// ---------------------------------------------------------------- uploads

void TnFrmChatSorvikClient::MostrarDeNovo() {
  // Does nothing when the window is visible, so both success and failure paths may call it without
  // checking.
  if (isVisible()) return;
  show();
  update();
  if (QWidget* w = FChromiumWindow ? FChromiumWindow->Widget() : nullptr) w->update();
}

// Builds a worker but does not start it. The caller must store it in FThreadUpload or
// FThreadScreenshot before Start(), since the completion is handled only for a worker held in one
// of them.
std::unique_ptr<TThreadHttpPost> TnFrmChatSorvikClient::CriarEnvio(const std::string& APath, const std::string& ABotao) {
  const std::string url = TnSorvikUpload::UrlUpload();
  auto envio = std::make_unique<TThreadHttpPost>(nullptr, [this, ABotao](TThreadHttpPost* AThread) {
    // On the worker's thread: the completion runs on the window's, for a worker it still keeps.
    QMetaObject::invokeMethod(
        this,
        [this, AThread, ABotao] {
          // AThread is compared before it is used: the worker may have been destroyed while this
          // call waited in the queue.
          if (AThread == FThreadUpload.get() || AThread == FThreadScreenshot.get())
            TratarRetornoUpload(AThread, ABotao, kMsgErroUpload);
        },
        Qt::QueuedConnection);
  });
  TThreadHttpPost* t = envio.get();
  // The URL and path are captured by value because the method runs after this function has
  // returned. The raw pointer is needed to pass the worker's own cancel flag to the transfer.
  envio->DefinirMetodo([url, APath, t] { return TnSorvikUtils::SendPostData(url, APath, &t->Cancelado()); });
  return envio;
}

void TnFrmChatSorvikClient::PrintScreenClient() {
  // A second request during the 500 ms wait is dropped, so there is one capture at a time.
  if (FCapturando) return;
  hide();
  if (FThreadScreenshot) {
    if (FThreadScreenshot->Ocupado()) {
      MostrarDeNovo();
      return;
    }
    FThreadScreenshot.reset();
  }
  // The window manager needs a moment to take the window off the screen.
  FCapturando = true;
  QTimer::singleShot(500, this, [this] {
    // Cleared before the work starts, so a failed capture does not block the next request.
    FCapturando = false;
    try {
      CapturarEEnviar();
    } catch (const std::exception& e) {
      MostrarDeNovo();
      TnSorvikUtils::ShowMessage(e.what());
      return;
    }
    MostrarDeNovo();
  });
}

void TnFrmChatSorvikClient::CapturarEEnviar() {
  // The file name is appended with no separator, so the folder must come back ending in one.
  const std::string pasta = TnSorvikUtils::PegarCriarDiretorio(kPastaScreenshots);
  ::chmod(pasta.c_str(), 0700);
  const std::string arquivo = pasta + TnSorvikUpload::NomeArquivoScreenshot();
  CapturaTelaJpg(this, arquivo);
  // Created only after the capture succeeded: an exception above leaves no worker behind. The page
  // is told before Start(), so its notice comes ahead of the upload's result.
  FThreadScreenshot = CriarEnvio(arquivo, ".screenshot-button");
  ExecJS("notifySendPrintScreen()");
  FThreadScreenshot->Start();
}

void TnFrmChatSorvikClient::FileUploadClient(const std::string& AExtensoesPermitidas) {
  if (FThreadUpload) {
    // A request made while a file is still being sent is ignored, and a finished worker is removed
    // to make room for the new one.
    if (FThreadUpload->Ocupado()) return;
    FThreadUpload.reset();
  }
  const std::string arquivo = TnSorvikUtils::PromptOpenFile({});
  if (arquivo.empty()) return;
  // A refused file never gets a worker. The page's button is enabled again and the page is told
  // that the sending failed.
  if (!TnSorvikUpload::ArquivoPermitido(arquivo, AExtensoesPermitidas)) {
    ExecJS("enabledButton(" + LiteralJs(".fileinput-button") + ")");
    ExecJS("processfailSendFile()");
    return;
  }
  FThreadUpload = CriarEnvio(arquivo, ".fileinput-button");
  ExecJS("notifySendFile()");
  FThreadUpload->Start();
}

// Runs on the window's thread. The button is enabled first, so that it works again after success
// and failure alike. Nothing uses AThread after a dialog: while one waits for the user, a new
// request from the page may replace the worker.
void TnFrmChatSorvikClient::TratarRetornoUpload(TThreadHttpPost* AThread, const std::string& ABotao,
                                                 const std::string& AMsgErro) {
  ExecJS("enabledButton(" + LiteralJs(ABotao) + ")");
  if (!AThread->Erro().empty()) {
    AThread->MarcarFinalizado();
    TnSorvikUtils::MyMessageDlg(AMsgErro + " " + AThread->Erro(), TMsgDlgType::mtError, {mbOK}, {}, "Erro");
    return;
  }
  // The reply is parsed into its own object before the worker is marked as finished, and only that
  // object is used from then on.
  const TnRetornoUpload r = TnSorvikUpload::LerRetornoUpload(AThread->Retorno());
  AThread->MarcarFinalizado();
  if (!r.Valido) {
    TnSorvikUtils::MyMessageDlg(AMsgErro + " resposta inválida do servidor", TMsgDlgType::mtError, {mbOK}, {},
                                "Erro");
    return;
  }
  ExecJS("uploadFile(" + LiteralJs(r.Nome) + ", " + LiteralJs(r.Url) + ")");
}

}  // namespace atendix
