/*
 * Turns the start parameters into one request and its outcome into an exit code. Iniciar gets a
 * handler from CriarHandler, then either sends the handler's address to the default browser or
 * calls Exec. In both handlers Exec relies on PrepararJanela, which claims the window title before
 * it builds the form, and enters the Qt loop only when a window came back. The form is reset as
 * soon as the loop ends, while the instance guard still holds the title.
 */
#include "atendix/app/nRequestHandler_U.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "atendix/app/nFrmChatSorvikClient_U.h"
#include "atendix/app/nFrmWebBrowserPadrao_U.h"
#include "atendix/app/nInstanciaUnica_U.h"
#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikRegistro_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

// Read both by the presence test and by the debug message, so the error lists the same names that
// were tested.
const char* kCamposChat = "Url;CodigoProduto;NomeProdutoEVersao;CnpjCliente;EmailUsuario;NomeUsuario";

// A service page of the handler table.
struct TnServico {
  // Compared with "servico_tipo" by exact case, then passed on to build the address.
  const char* Tipo;
  // Also the single-instance key: two rows with the same title would share one window.
  const char* Titulo;
  int Width, Height;
  bool Flag;
};
const TnServico kServicos[] = {
    {"novo", "Solicitação de Serviços", 420, 510, true},
    {"listar", "Consultar Serviços", 420, 510, true},
};

}  // namespace

namespace {

// On a 1920x1080 monitor a 420x510 frame goes to x = 1920 - 420 = 1500 and y = 1080 - 510 - 50 =
// 520.
void MoverPelaMoldura(QWidget* AForm) {
  const auto telas = QGuiApplication::screens();
  if (telas.isEmpty()) return;
  const QRect monitor = telas.first()->geometry();
  const QSize moldura = AForm->frameGeometry().size();
  AForm->move(monitor.width() - moldura.width(), monitor.height() - moldura.height() - 50);
}

// The frame is known only after the window manager has reparented the mapped window; until
// then the frame is the inner size. Each change of the frame's size in the first seconds
// places the window again; after that the user owns its place.
class TnPosicionador : public QObject {
public:
  // The size at construction is the baseline, so nothing moves until the frame differs from it. As
  // a child of the form, this object cannot outlive it.
  explicit TnPosicionador(QWidget* AForm) : QObject(AForm), FForm(AForm), FMoldura(AForm->frameGeometry().size()) {
    AForm->installEventFilter(this);
    // Destroying the object also removes its event filter, which ends the automatic placing.
    QTimer::singleShot(3000, this, [this] { deleteLater(); });
  }

protected:
  bool eventFilter(QObject* AObjeto, QEvent* AEvento) override {
    if (AObjeto == FForm && (AEvento->type() == QEvent::Move || AEvento->type() == QEvent::Resize ||
                             AEvento->type() == QEvent::Show)) {
      const QSize moldura = FForm->frameGeometry().size();
      if (moldura != FMoldura) {
        // Stored before the move, because moving can raise another Move event that re-enters this
        // filter; the nested call then finds equal sizes and stops.
        FMoldura = moldura;
        MoverPelaMoldura(FForm);
      }
    }
    // The form still has to receive the event itself.
    return false;
  }

private:
  QWidget* FForm;
  QSize FMoldura;
};

}  // namespace

void MoveFormToTopOfRightmostMonitor(QWidget* AForm) {
  MoverPelaMoldura(AForm);
  new TnPosicionador(AForm);
}

// ---------------------------------------------------------------- request table

std::unique_ptr<TnRequestHandler> TnRequestHandler::CriarHandler() {
  // A missing or unknown type matches no row and falls through to the chat.
  const std::string tipo = TnParserParameters::GetValue("servico_tipo", "");
  for (const auto& s : kServicos) {
    if (tipo != s.Tipo) continue;
    return std::make_unique<TnRequestHandlerBrowser>(TnSorvikUtils::ValidarMontarUrlSorvikServico(s.Tipo), s.Titulo,
                                                     s.Width, s.Height, s.Flag);
  }
  return std::make_unique<TnChatRequestHandler>();
}

// Exit codes: 0 when the address went to the browser, 1 for refused parameters or an ESorvikErro,
// 2 for another standard exception; otherwise whatever Exec answers.
int TnRequestHandler::Iniciar() {
  try {
    std::unique_ptr<TnRequestHandler> handler = CriarHandler();
    if (TnParserParameters::GetValue("abrir_browser", "") == "true") {
      // Exec is skipped on this path, so the check has to be made here.
      if (!handler->ValidarParametros()) return 1;
      TnSorvikUtils::AbrirUrlNoBrowser(handler->GetUrlParaAbrirBrowser());
      return 0;
    }
    return handler->Exec();
  } catch (const ESorvikErro& e) {
    TnSorvikUtils::ShowMessage(e.what());
    return 1;
  } catch (const std::exception& e) {
    TnSorvikUtils::ShowMessage(e.what());
    return 2;
  }
}

// ---------------------------------------------------------------- chat

std::string TnChatRequestHandler::GetNomeWindow() {
  // Without a product the title is empty, and the instance guard does not test empty titles, so
  // such chats can run side by side.
  std::string produto = TnParserParameters::GetValue("NomeProdutoEVersao", "");
  return produto.empty() ? std::string() : "Sorvik - Atendimento - " + produto;
}

std::string TnChatRequestHandler::GetUrlParaAbrirBrowser() { return TnSorvikUtils::MontarUrlChat(false); }

// A token is enough by itself; without one the kCamposChat test decides. In debug mode a refusal
// is thrown instead of returned, and Iniciar still ends with 1.
bool TnChatRequestHandler::ValidarParametrosChat() {
  if (!TnParserParameters::GetValue("token", "").empty()) return true;
  if (TnParserParameters::TemValores(kCamposChat)) return true;
  if (LowerCase(TnParserParameters::GetValue("MODO_DEBUG", "")) == "true")
    throw ESorvikErro(std::string("Verifique parâmetros obrigatórios: ") + kCamposChat);
  TnSorvikUtils::ShowMessage("Operação inválida");
  return false;
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
TnChatRequestHandler::TnChatRequestHandler() = default;
TnChatRequestHandler::~TnChatRequestHandler() = default;

TnFrmChatSorvikClient* TnChatRequestHandler::PrepararJanela(int& AExitCode) {
  AExitCode = 0;
  FInstancia = std::make_unique<TnInstanciaUnica>();
  // Tested before the form exists, so a repeated start creates no window of its own.
  if (FInstancia->AchouProcessoJaExistente(QString::fromStdString(GetNomeWindow()))) return nullptr;
  FForm = std::make_unique<TnFrmChatSorvikClient>();
  FInstancia->DefinirJanela(FForm.get());
  FForm->Iniciar();
  if (!ValidarParametrosChat()) {
    FForm->close();
    AExitCode = 1;
    return nullptr;
  }
  FForm->setWindowTitle(QString::fromStdString(GetNomeWindow()));
  FForm->resize(415, 450);
  FForm->Abrir();
  MoveFormToTopOfRightmostMonitor(FForm.get());
  return FForm.get();
}

int TnChatRequestHandler::Exec() {
  int codigo = 0;
  if (!PrepararJanela(codigo)) return codigo;
  QApplication::exec();
  FForm.reset();
  return 0;
}

// ---------------------------------------------------------------- service pages

TnRequestHandlerBrowser::TnRequestHandlerBrowser(std::string AUrl, std::string ANomeWindow, int AWidth, int AHeight,
                                                 bool AIncluirFlagEhBrevantBrowser)
    : FUrl(std::move(AUrl)),
      FWidth(AWidth),
      FHeight(AHeight),
      FNomeWindow(std::move(ANomeWindow)),
      FIncluirFlagEhBrevantBrowser(AIncluirFlagEhBrevantBrowser) {}

TnRequestHandlerBrowser::~TnRequestHandlerBrowser() = default;

TnFrmWebBrowserPadrao* TnRequestHandlerBrowser::PrepararJanela() {
  FInstancia = std::make_unique<TnInstanciaUnica>();
  if (FInstancia->AchouProcessoJaExistente(QString::fromStdString(FNomeWindow))) return nullptr;
  FForm = std::make_unique<TnFrmWebBrowserPadrao>();
  FInstancia->DefinirJanela(FForm.get());
  if (TnVersaoIE::EhNavegadorInternetExplorerVersaoInferior()) {
    if (TnSorvikUtils::MyMessageDlg(TnVersaoIE::TextoPromptIEVersaoInferior(), TMsgDlgType::mtWarning,
                                    {mbYes, mbNo}, {}, "Aviso") == mrYes)
      TnSorvikUtils::AbrirUrlNoBrowser(FUrl);
    FForm->close();
    return nullptr;
  }
  FForm->setWindowTitle(QString::fromStdString(FNomeWindow));
  FForm->resize(FWidth, FHeight);
  // The flag starts with "&", so the address must already carry a query. The window's load-error
  // path searches for this same text to remove it, so both spellings must stay equal.
  FForm->Abrir(QString::fromStdString(FIncluirFlagEhBrevantBrowser ? FUrl + "&isBrevant=true" : FUrl));
  MoveFormToTopOfRightmostMonitor(FForm.get());
  FForm->show();
  return FForm.get();
}

int TnRequestHandlerBrowser::Exec() {
  // Both early endings, title already taken and browser too old, count as success.
  if (!PrepararJanela()) return 0;
  QApplication::exec();
  FForm.reset();
  return 0;
}

}  // namespace atendix
