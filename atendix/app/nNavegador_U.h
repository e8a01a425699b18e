#pragma once
// The embedded browser as Atendix's windows see it: a widget that creates its browser on
// request, starts at a default address and reports its loads. Qt WebEngine stands behind it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string>

class QWidget;
class QWebEngineProfile;

namespace atendix {

class TnNavegador : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~TnNavegador() override = default;

  virtual QWidget* Widget() = 0;
  // Creates the browser and loads the default address; false while that cannot be done yet.
  virtual bool CriarBrowser() = 0;
  virtual bool Inicializado() const = 0;
  virtual void DefinirEnderecoPadrao(const QString& AUrl) = 0;
  virtual void Carregar(const QString& AUrl) = 0;
  virtual QUrl EnderecoAtual() const = 0;
  // Runs the script in the main frame of the page.
  virtual void ExecutarJS(const QString& AScript) = 0;
  // Deletes every cookie of the program's profile.
  virtual void ApagarCookies() = 0;
  // Before CriarBrowser: the page gets "external.Notificar(text)", answered by Notificacao,
  // while its main frame is at AOrigem (scheme, host and port of the address).
  virtual void HabilitarPonte(const QUrl& AOrigem) = 0;

signals:
  // A text the page handed to external.Notificar, in call order.
  void Notificacao(const QString& ATexto);
  void CarregamentoIniciado(const QUrl& AUrl);
  void CarregamentoTerminado(const QUrl& AUrl);
  // The address could not be reached (not an HTTP status page, not a load replaced by another).
  void ErroCarregamento(const QUrl& AUrl, int ACodigo, const QString& ATexto);
};

// A browser on the program's profile, as a child of AParent.
TnNavegador* CriarNavegador(QWidget* AParent);

// "scheme://host[:port]" as a page's location.origin reads (no default port); "" when none.
QString OrigemDe(const QUrl& AUrl);

// Runs the text in the page's main frame; errors stay in the page.
void ExecCommandJS(TnNavegador* AChrome, const std::string& AJSCommand);

// The engine's process-wide set-up: flags before the application object exists, then the
// profile kept under "engine_chrome/" in the program's folder.
class TnMotorNavegador {
public:
  static QStringList Flags();
  static void PrepararAmbiente();  // before QApplication
  static QString PegarDirEngine();  // program folder + "engine_chrome/"
  static QWebEngineProfile* Perfil();
};

}  // namespace atendix
