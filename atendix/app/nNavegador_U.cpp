#include "atendix/app/nNavegador_U.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdlib>

#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

constexpr int kErrAborted = -3;  // Chromium's net::ERR_ABORTED

// What the page's script reaches over the web channel. Calls come in the order the page made
// them; one that is not a text, or that comes while the main frame is elsewhere, is dropped.
class TnPonte : public QObject {
  Q_OBJECT
public:
  TnPonte(TnNavegador* ANavegador, QString AOrigem) : QObject(ANavegador), FNavegador(ANavegador), FOrigem(AOrigem) {}
  Q_INVOKABLE void Notificar(const QVariant& ATexto) {
    if (ATexto.typeId() != QMetaType::QString) return;
    if (OrigemDe(FNavegador->EnderecoAtual()) != FOrigem) return;
    emit FNavegador->Notificacao(ATexto.toString());
  }

private:
  TnNavegador* FNavegador;
  QString FOrigem;
};

// Injected into every frame as the document is made, before the page's own scripts: only the
// main frame of the expected origin gets "external"; other frames lose the channel's transport
// (the main frame keeps it: the engine hands messages back through it).
QString ScriptPonte(const QString& AOrigem) {
  QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  f.open(QIODevice::ReadOnly);
  const QString canal = QString::fromUtf8(f.readAll());
  return QStringLiteral("(function() {\n") + canal + QStringLiteral(R"JS(
;var transporte = window.qt && window.qt.webChannelTransport;
if (window !== window.top) { try { delete window.qt; } catch (e) {} return; }
if (location.origin !== )JS") +
         QString::fromStdString(LiteralJs(AOrigem.toStdString())) + QStringLiteral(R"JS( || !transporte) return;
var fila = [], ponte = null;
new QWebChannel(transporte, function(c) {
  ponte = c.objects.sorvik;
  fila.forEach(function(t) { ponte.Notificar(t); });
  fila = null;
});
var externo = { Notificar: function(a) {
  if (typeof a !== 'string') return;
  if (ponte) ponte.Notificar(a); else fila.push(a);
} };
try { Object.defineProperty(window, 'external', { value: externo, configurable: true, writable: true }); }
catch (e) { window.external = externo; }
})();)JS");
}

class TnNavegadorWebEngine : public TnNavegador {
public:
  explicit TnNavegadorWebEngine(QWidget* AParent) : TnNavegador(AParent), FParent(AParent) {}

  QWidget* Widget() override { return FView; }
  bool Inicializado() const override { return FView != nullptr; }
  void DefinirEnderecoPadrao(const QString& AUrl) override { FEnderecoPadrao = AUrl; }
  void HabilitarPonte(const QUrl& AOrigem) override { FOrigemPonte = OrigemDe(AOrigem); }
  void ExecutarJS(const QString& AScript) override {
    if (FView) FView->page()->runJavaScript(AScript);
  }
  void ApagarCookies() override { TnMotorNavegador::Perfil()->cookieStore()->deleteAllCookies(); }
  QUrl EnderecoAtual() const override { return FView ? FView->url() : QUrl(); }

  bool CriarBrowser() override {
    if (FView) return true;
    FView = new QWebEngineView(FParent);
    auto* page = new QWebEnginePage(TnMotorNavegador::Perfil(), FView);
    FView->setPage(page);
    if (!FOrigemPonte.isEmpty()) {
      auto* canal = new QWebChannel(page);
      canal->registerObject(QStringLiteral("sorvik"), new TnPonte(this, FOrigemPonte));
      page->setWebChannel(canal, QWebEngineScript::MainWorld);
      QWebEngineScript script;
      script.setName(QStringLiteral("external"));
      script.setInjectionPoint(QWebEngineScript::DocumentCreation);
      script.setWorldId(QWebEngineScript::MainWorld);
      script.setRunsOnSubFrames(true);
      script.setSourceCode(ScriptPonte(FOrigemPonte));
      page->scripts().insert(script);
    }
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& AInfo) {
      switch (AInfo.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus: emit CarregamentoIniciado(AInfo.url()); break;
        case QWebEngineLoadingInfo::LoadSucceededStatus: emit CarregamentoTerminado(AInfo.url()); break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
          if (AInfo.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            emit CarregamentoTerminado(AInfo.url());
          } else if (AInfo.errorCode() != kErrAborted) {
            emit ErroCarregamento(AInfo.url(), AInfo.errorCode(), AInfo.errorString());
          }
          break;
        default: break;
      }
    });
    if (auto* layout = FParent->layout()) layout->addWidget(FView);
    FView->show();
    if (!FEnderecoPadrao.isEmpty()) Carregar(FEnderecoPadrao);
    return true;
  }

  void Carregar(const QString& AUrl) override {
    if (FView) FView->setUrl(QUrl(AUrl));
  }

private:
  QWidget* FParent;
  QWebEngineView* FView = nullptr;
  QString FEnderecoPadrao;
  QString FOrigemPonte;
};

}  // namespace

TnNavegador* CriarNavegador(QWidget* AParent) { return new TnNavegadorWebEngine(AParent); }

QString OrigemDe(const QUrl& AUrl) {
  if (!AUrl.isValid() || AUrl.host().isEmpty()) return QString();
  const QString esquema = AUrl.scheme().toLower();
  int porta = AUrl.port();
  if ((esquema == "http" && porta == 80) || (esquema == "https" && porta == 443)) porta = -1;
  return esquema + "://" + AUrl.host() + (porta > 0 ? ":" + QString::number(porta) : QString());
}

void ExecCommandJS(TnNavegador* AChrome, const std::string& AJSCommand) {
  if (AChrome) AChrome->ExecutarJS(QString::fromStdString(AJSCommand));
}

QStringList TnMotorNavegador::Flags() {
  // The support page is all the engine may reach: no updates, sync or background requests.
  QStringList flags{"--disable-background-networking", "--disable-component-update", "--disable-sync",
                    "--no-first-run", "--no-default-browser-check", "--disable-domain-reliability",
                    "--disable-breakpad", "--metrics-recording-only"};
  if (const char* g = std::getenv("ATENDIX_DESATIVAR_GPU"); g && std::string(g) == "1") flags << "--disable-gpu";
  // The engine's sandbox cannot start as root; anyone else keeps it.
  if (::geteuid() == 0) flags << "--no-sandbox";
  return flags;
}

void TnMotorNavegador::PrepararAmbiente() {
  QByteArray atuais = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  QByteArray novas = Flags().join(' ').toUtf8();
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", atuais.isEmpty() ? novas : atuais + ' ' + novas);
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QString TnMotorNavegador::PegarDirEngine() {
  return QString::fromStdString(TnSorvikUtils::PegarDirPrograma()) + "engine_chrome/";
}

QWebEngineProfile* TnMotorNavegador::Perfil() {
  static QWebEngineProfile* perfil = [] {
    const QString dir = PegarDirEngine();
    QDir().mkpath(dir + "User Data");
    QDir().mkpath(dir + "cache");
    // The engine puts a profile's preferences under the user's data folder as the profile is
    // made, before any path can be set: for that moment the data folder is the engine's own.
    const QByteArray dadosAntes = qgetenv("XDG_DATA_HOME");
    const bool tinhaDados = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir + "data"));
    // Owned by the application, so it outlives every page and goes before the engine does.
    auto* p = new QWebEngineProfile(QStringLiteral("Atendix"), QCoreApplication::instance());
    if (tinhaDados)
      qputenv("XDG_DATA_HOME", dadosAntes);
    else
      qunsetenv("XDG_DATA_HOME");
    p->setPersistentStoragePath(dir + "User Data");  // cookies are kept here as well
    p->setCachePath(dir + "cache");
    p->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    p->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    return p;
  }();
  return perfil;
}

}  // namespace atendix

#include "nNavegador_U.moc"
