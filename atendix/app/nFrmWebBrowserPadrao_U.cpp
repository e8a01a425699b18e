#include "atendix/app/nFrmWebBrowserPadrao_U.h"

#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

#include "atendix/app/nNavegador_U.h"
#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

TnFrmWebBrowserPadrao::TnFrmWebBrowserPadrao(QWidget* AParent) : QWidget(AParent) {
  resize(636, 422);
  setWindowTitle(QStringLiteral("nFrmWebBrowserPadrao"));
  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &TnFrmWebBrowserPadrao::Timer1Timer);
  Timer1->start();
  FormCreate();
}

TnFrmWebBrowserPadrao::~TnFrmWebBrowserPadrao() = default;

void TnFrmWebBrowserPadrao::FormCreate() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FChromiumWindow = CriarNavegador(this);
}

void TnFrmWebBrowserPadrao::Abrir(const QString& AUrl) {
  FUrl = AUrl;
  Timer1->start();
  connect(FChromiumWindow, &TnNavegador::ErroCarregamento, this, &TnFrmWebBrowserPadrao::OnLoadError,
          Qt::UniqueConnection);
  // The engine silently ignores a refresh to an address it cannot even parse (a port out of
  // range, a "Url" that was no web address): that is a load error too, not a blank window.
  if (!TnSorvikUtils::EhEnderecoWeb(AUrl.toStdString())) {
    OnLoadError();
    return;
  }
  FChromiumWindow->DefinirEnderecoPadrao(
      QString::fromStdString(TnSorvikUtils::MontarUrlPaginaAguarde(AUrl.toStdString())));
}

void TnFrmWebBrowserPadrao::Timer1Timer() {
  Timer1->stop();
  if (!FChromiumWindow->CriarBrowser() && !FChromiumWindow->Inicializado()) Timer1->start();
}

void TnFrmWebBrowserPadrao::OnLoadError() {
  // Several failures may arrive before the question is answered: one question is enough.
  if (FErroPendente) return;
  FErroPendente = true;
  QCoreApplication::postEvent(this, new QEvent(WM_ERRO_CARREGAMENTO));
}

bool TnFrmWebBrowserPadrao::event(QEvent* AEvento) {
  if (AEvento->type() == WM_ERRO_CARREGAMENTO) {
    DoLoadError();
    return true;
  }
  return QWidget::event(AEvento);
}

void TnFrmWebBrowserPadrao::DoLoadError() {
  int resposta = TnSorvikUtils::MyMessageDlg(
      "Não foi possível conectar ao Brevant Sorvik. Deseja abrir o endereço pelo seu navegador ? ",
      TMsgDlgType::mtError, {mbYes, mbNo}, {"Sim", "Não"}, "Brevant Sorvik");
  if (resposta == mrYes) {
    std::string url = FUrl.toStdString();
    const std::string flag = "&isBrevant=true";
    if (size_t p = url.find(flag); p != std::string::npos) url.erase(p, flag.size());
    try {
      TnSorvikUtils::AbrirUrlNoBrowser(url);
    } catch (const std::exception& e) {
      TnSorvikUtils::ShowMessage(e.what());
    }
  }
  close();
}

}  // namespace atendix
