// Atendix: the support chat and the service pages of the support web application, started
// with "-Name value" parameters by the suite.

#include <QApplication>

#include "atendix/app/nDialogoQt_U.h"
#include "atendix/app/nNavegador_U.h"
#include "atendix/app/nRequestHandler_U.h"
#include "atendix/app/nX11_U.h"
#include "atendix/core/nParserParameters_U.h"
#include "atendix/core/nSorvikUtils_U.h"

int main(int argc, char** argv) {
  using namespace atendix;
  TnParserParameters::DefinirArgumentos(argc, argv);
  TnMotorNavegador::PrepararAmbiente();
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Nothing of the program outside its folder, not even compiled shaders.
  QApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  // The parameters are ours alone: Qt sees only the program's path.
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("Atendix"));
  TnDialogoQt::Instalar();
  TnSorvikUtils::DefinirProcuraJanela([](const std::string& ATitulo) {
    return TnX11::ExisteJanela(QString::fromStdString(ATitulo));
  });
  return TnRequestHandler::Iniciar();
}
