#pragma once
// The support chat: a loading page until the chat page has loaded, then the page, which asks
// the desktop for screenshots, files, remote-support tools and closing through
// external.Notificar, and is answered by running its functions.

#include <QEvent>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QTimer;

namespace atendix {

class TnNavegador;
class TnPanel;
class TnScrollBox;
class TThreadHttpPost;

class TnFrmChatSorvikClient : public QWidget {
  Q_OBJECT
public:
  // Posted to the window by the browser's load events; handled on the window's thread.
  static constexpr QEvent::Type WM_ERRO_CARREGAMENTO = static_cast<QEvent::Type>(QEvent::User + 0x101);
  static constexpr QEvent::Type WM_CARREGADO = static_cast<QEvent::Type>(QEvent::User + 0x102);

  explicit TnFrmChatSorvikClient(QWidget* AParent = nullptr);
  ~TnFrmChatSorvikClient() override;

  void Iniciar();
  void Abrir();
  void Fechar();
  void AbrirUrlNoBrowser(bool AFechar);
  void SetarModoLoading();
  void SetarModoChat();
  void RefreshChat();
  void ConfigurarVisual();
  // Carries out one request of the page.
  void Notificar(const QString& ATipo);

  static std::string MontarUrl(bool AEhBrevant);
  static std::string GetUrlRoot();

  bool ConfirmarSair() const { return FConfirmarSair; }
  void SetConfirmarSair(bool AValor) { FConfirmarSair = AValor; }
  bool FecharNoNavigateError() const { return FFecharNoNavigateError; }
  bool ModoChat() const;
  TnNavegador* Navegador() const { return FChromiumWindow; }
  bool UploadOcupado() const;
  bool ScreenshotOcupado() const;

protected:
  bool event(QEvent* AEvento) override;
  void closeEvent(QCloseEvent* AEvento) override;  // FormCloseQuery

private:
  void Timer1Timer();
  void OnLoadEnd();
  void OnLoadError();
  void DoLoadEnd();
  void DoLoadError();
  void nLabel1Click();
  void PrintScreenClient();
  void CapturarEEnviar();
  void FileUploadClient(const std::string& AExtensoesPermitidas);
  std::unique_ptr<TThreadHttpPost> CriarEnvio(const std::string& APath, const std::string& ABotao);
  void TratarRetornoUpload(TThreadHttpPost* AThread, const std::string& ABotao, const std::string& AMsgErro);
  void ConectarRemoto(const std::vector<std::string>& ACampos);
  void ConectarAtendenteVNC(const std::string& ATexto);
  void ExecJS(const std::string& AScript);
  void DefinirBotaoMaximizar(bool AComBotao);
  void MostrarDeNovo();

  QStackedWidget* pgc1 = nullptr;
  QWidget* ts1 = nullptr;
  QWidget* ts2 = nullptr;
  TnScrollBox* nScrollBox1 = nullptr;
  TnPanel* nPanelBar = nullptr;
  QLabel* img1 = nullptr;
  QLabel* img2 = nullptr;
  QWidget* FAreaBrowser = nullptr;
  QTimer* Timer1 = nullptr;

  bool FConfirmarSair = false;
  bool FFecharNoNavigateError = false;
  bool FErroPendente = false;
  bool FCapturando = false;
  std::unique_ptr<TThreadHttpPost> FThreadUpload;
  std::unique_ptr<TThreadHttpPost> FThreadScreenshot;
  TnNavegador* FChromiumWindow = nullptr;
};

// The screen from (0, 0), the primary screen's size, as a JPEG file at APath (mode 0600) with
// the encoder's default quality.
void CapturaTelaJpg(QWidget* AWinControl, const std::string& APath);

}  // namespace atendix
