#pragma once
// One window per title: a second start with the same title brings the first window to the
// front and ends. Each window listens on a local socket named after its title and user.

#include <QPointer>
#include <QString>
#include <QWidget>

class QLocalServer;

namespace atendix {

class TnInstanciaUnica {
public:
  // True when another Atendix already shows a window titled ANomeWindow (it is brought to
  // the front); otherwise this process takes the title. An empty title is never tested.
  bool AchouProcessoJaExistente(const QString& ANomeWindow);
  // The window to bring to the front when a later start asks for it.
  void DefinirJanela(QWidget* AJanela) { FJanela = AJanela; }
  ~TnInstanciaUnica();

private:
  QLocalServer* FServidor = nullptr;
  QPointer<QWidget> FJanela;
};

}  // namespace atendix
