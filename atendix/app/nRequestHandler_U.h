#pragma once
// One request per start: the support chat, a service page in its window, or either address
// in the default browser instead of a window.

#include <QString>
#include <QWidget>
#include <memory>
#include <string>

namespace atendix {

class TnFrmChatSorvikClient;
class TnFrmWebBrowserPadrao;
class TnInstanciaUnica;

class TnRequestHandler {
public:
  virtual ~TnRequestHandler() = default;
  // Serves the request in a window; answers the program's exit code.
  virtual int Exec() = 0;
  virtual std::string GetUrlParaAbrirBrowser() = 0;
  // The check the window road makes before anything opens; false when it refused (and said so).
  virtual bool ValidarParametros() { return true; }

  // The handler for "servico_tipo"; a service request without its parameters raises here.
  static std::unique_ptr<TnRequestHandler> CriarHandler();
  // Creates the handler and serves the request; errors are shown; answers the exit code.
  static int Iniciar();
};

class TnChatRequestHandler : public TnRequestHandler {
public:
  TnChatRequestHandler();
  ~TnChatRequestHandler() override;
  int Exec() override;
  // Steps of Exec before the message loop: answers the shown chat window, or nullptr when the
  // request ended there (another window has the title: AExitCode 0; refused: 1).
  TnFrmChatSorvikClient* PrepararJanela(int& AExitCode);
  std::string GetUrlParaAbrirBrowser() override;
  bool ValidarParametros() override { return ValidarParametrosChat(); }
  static std::string GetNomeWindow();
  static bool ValidarParametrosChat();

private:
  std::unique_ptr<TnInstanciaUnica> FInstancia;
  std::unique_ptr<TnFrmChatSorvikClient> FForm;
};

class TnRequestHandlerBrowser : public TnRequestHandler {
public:
  TnRequestHandlerBrowser(std::string AUrl, std::string ANomeWindow, int AWidth, int AHeight,
                          bool AIncluirFlagEhBrevantBrowser);
  ~TnRequestHandlerBrowser() override;
  int Exec() override;
  std::string GetUrlParaAbrirBrowser() override { return FUrl; }

  // Steps of Exec before the message loop: answers the shown window, or nullptr when the
  // request ended there (another window has the title, or the browser is too old).
  TnFrmWebBrowserPadrao* PrepararJanela();

  const std::string& Url() const { return FUrl; }
  const std::string& NomeWindow() const { return FNomeWindow; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IncluirFlagEhBrevantBrowser() const { return FIncluirFlagEhBrevantBrowser; }

private:
  std::string FUrl;
  int FWidth, FHeight;
  std::string FNomeWindow;
  bool FIncluirFlagEhBrevantBrowser;
  std::unique_ptr<TnInstanciaUnica> FInstancia;
  std::unique_ptr<TnFrmWebBrowserPadrao> FForm;
};

// Bottom-right corner of the first monitor, 50 pixels above its bottom edge, by the window's
// frame: placed again once a window manager has framed it.
void MoveFormToTopOfRightmostMonitor(QWidget* AForm);

}  // namespace atendix
