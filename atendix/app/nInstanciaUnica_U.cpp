#include "atendix/app/nInstanciaUnica_U.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

namespace atendix {

namespace {

QString NomeServidor(const QString& ATitulo) {
  QByteArray h = QCryptographicHash::hash(ATitulo.toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
  QString nome = QString("atendix-%1-%2").arg(::geteuid()).arg(QString::fromLatin1(h));
  // The user's own runtime folder when there is one; otherwise the temporary folder.
  QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  return dir.startsWith('/') ? dir + "/" + nome : nome;
}

bool AvisarExistente(const QString& ANome) {
  QLocalSocket s;
  s.connectToServer(ANome);
  if (!s.waitForConnected(1000)) return false;
  s.write("mostrar\n");
  s.waitForBytesWritten(1000);
  s.disconnectFromServer();
  return true;
}

}  // namespace

bool TnInstanciaUnica::AchouProcessoJaExistente(const QString& ANomeWindow) {
  if (ANomeWindow.isEmpty()) return false;
  const QString nome = NomeServidor(ANomeWindow);
  FServidor = new QLocalServer();
  // No socket options: with them the socket is put in place by a rename, which would take the
  // name from a window that already holds it.
  if (!FServidor->listen(nome)) {
    if (AvisarExistente(nome)) {
      delete FServidor;
      FServidor = nullptr;
      return true;
    }
    // A socket left by a window that no longer exists.
    QLocalServer::removeServer(nome);
    FServidor->listen(nome);
  }
  QObject::connect(FServidor, &QLocalServer::newConnection, FServidor, [this] {
    while (QLocalSocket* s = FServidor->nextPendingConnection()) {
      QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      if (FJanela) {
        FJanela->showNormal();
        FJanela->raise();
        FJanela->activateWindow();
      }
    }
  });
  return false;
}

TnInstanciaUnica::~TnInstanciaUnica() { delete FServidor; }

}  // namespace atendix
