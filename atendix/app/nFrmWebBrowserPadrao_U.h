#pragma once
// The plain browser window of the service pages: a waiting page first, then the page; a page
// that cannot be reached offers the default browser and closes the window.

#include <QEvent>
#include <QString>
#include <QWidget>

class QTimer;

namespace atendix {

class TnNavegador;

class TnFrmWebBrowserPadrao : public QWidget {
  Q_OBJECT
public:
  // Posted to the window when a load fails; handled on the window's thread.
  static constexpr QEvent::Type WM_ERRO_CARREGAMENTO = static_cast<QEvent::Type>(QEvent::User + 0x101);

  explicit TnFrmWebBrowserPadrao(QWidget* AParent = nullptr);
  ~TnFrmWebBrowserPadrao() override;

  void Abrir(const QString& AUrl);
  QString Url() const { return FUrl; }
  TnNavegador* Navegador() const { return FChromiumWindow; }

protected:
  bool event(QEvent* AEvento) override;

private:
  void FormCreate();
  void Timer1Timer();
  void OnLoadError();
  void DoLoadError();

  QString FUrl;
  TnNavegador* FChromiumWindow = nullptr;
  QTimer* Timer1 = nullptr;
  bool FErroPendente = false;
};

}  // namespace atendix
