#include "atendix/app/nNavegador_U.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cstdlib>

#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

constexpr int kErrAborted = -3;  // Chromium's net::ERR_ABORTED

class TnNavegadorWebEngine : public TnNavegador {
public:
  explicit TnNavegadorWebEngine(QWidget* AParent) : TnNavegador(AParent), FParent(AParent) {}

  QWidget* Widget() override { return FView; }
  bool Inicializado() const override { return FView != nullptr; }
  void DefinirEnderecoPadrao(const QString& AUrl) override { FEnderecoPadrao = AUrl; }
  QUrl EnderecoAtual() const override { return FView ? FView->url() : QUrl(); }

  bool CriarBrowser() override {
    if (FView) return true;
    FView = new QWebEngineView(FParent);
    auto* page = new QWebEnginePage(TnMotorNavegador::Perfil(), FView);
    FView->setPage(page);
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
};

}  // namespace

TnNavegador* CriarNavegador(QWidget* AParent) { return new TnNavegadorWebEngine(AParent); }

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
