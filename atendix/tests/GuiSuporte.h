#pragma once
// What the window tests stand on: an Xvfb of their own, a fake support web application on
// 127.0.0.1, a program folder with its own copy of Atendix and a fake xdg-open, and screenshots.

#include <sys/types.h>

#include "ServidorFalso.h"

#include <QImage>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gui {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts Xvfb on a display it picks itself; answers ":N" (empty on failure).
std::string IniciarXvfb(pid_t& APid);

// A window manager (openbox) on the tests' display, for as long as the object lives.
class TnGerenciadorJanelas {
public:
  TnGerenciadorJanelas();
  ~TnGerenciadorJanelas();
  bool Ativo() const { return FAtivo; }

private:
  pid_t FPid = -1;
  bool FAtivo = false;
};

// A folder with its own Atendix (so its program folder is the test's), a fake xdg-open first
// on the PATH, and the dialog responder's files.
class TnPasta {
public:
  TnPasta();
  ~TnPasta();
  fs::path Dir;
  fs::path Exe() const { return Dir / "Atendix"; }
  fs::path ArquivoXdg() const { return Dir / "xdg-open.args"; }
  fs::path ArquivoDialogos() const { return Dir / "dialogos.txt"; }
  fs::path Home() const { return Dir / "home"; }  // the program's HOME
  std::vector<std::string> ArquivosNaHome() const;
  std::vector<std::string> ArgumentosXdg() const;  // one per line; empty when never called
  // Each dialog as "kind\ttitle\ttext\tbuttons\tanswer".
  std::vector<std::string> Dialogos() const;
};

class TnProcesso {
public:
  TnProcesso(const TnPasta& APasta, const std::vector<std::string>& AArgs, const std::string& ARespostas = "");
  ~TnProcesso();
  // The exit code, or -1 when the process is still running after ATempo.
  int Esperar(std::chrono::milliseconds ATempo);
  void Terminar();
  std::string Saida() const;

private:
  pid_t FPid = -1;
  int FStatus = -1;
  fs::path FSaida;
};

// The whole screen; saved under $ATENDIX_TESTE_CAPTURAS as ANome.png when that is set.
QImage CapturarTela(const QString& ANome);
QImage CapturarJanela(class QWidget* AJanela, const QString& ANome);

std::string LerArquivo(const fs::path& APath);
void EscreverArquivo(const fs::path& APath, const std::string& ATexto);

}  // namespace gui
