// Runs the window tests on an Xvfb of their own, with one application object for all.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "GuiSuporte.h"
#include "atendix/app/nNavegador_U.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return RUN_ALL_TESTS();

  pid_t xvfb = -1;
  std::string display = gui::IniciarXvfb(xvfb);
  if (display.empty()) {
    std::cerr << "Xvfb did not start" << std::endl;
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("ATENDIX_DESATIVAR_GPU", "1", 1);
  // A session of its own, so windows of tests running side by side never meet.
  char sessao[] = "/tmp/atendix-sessao-XXXXXX";
  if (!::mkdtemp(sessao)) return 1;
  setenv("XDG_RUNTIME_DIR", sessao, 1);
  atendix::TnMotorNavegador::PrepararAmbiente();
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  int r;
  {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    r = RUN_ALL_TESTS();
  }
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  std::error_code ec;
  std::filesystem::remove_all(sessao, ec);
  return r;
}
