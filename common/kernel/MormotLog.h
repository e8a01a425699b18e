#pragma once
// The framework's scoped log (mORMot's, on the platform): a scope opened with Enter, lines at a
// level. The lines are kept in memory, the newest 10,000, for the host and the tests to show.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum TnNivelLog : int { sllInfo = 0, sllDebug = 1, sllWarning = 2, sllError = 3, sllEnter = 4, sllLeave = 5 };
// "info", "debug", "warning", "error", "enter", "leave".
const char* NomeNivelLog(int ANivel);

struct TnLinhaLog {
  int Nivel = sllInfo;
  std::string Texto;
};

class TnMormotLog;

// Closes the scope it opened when it goes away.
class TnEscopoLog {
 public:
  explicit TnEscopoLog(TnMormotLog& ALog) : FLog(&ALog) {}
  TnEscopoLog(TnEscopoLog&& AOutro) noexcept : FLog(AOutro.FLog) { AOutro.FLog = nullptr; }
  TnEscopoLog(const TnEscopoLog&) = delete;
  TnEscopoLog& operator=(const TnEscopoLog&) = delete;
  ~TnEscopoLog();
  void Log(int ANivel, std::string_view ATexto);

 private:
  TnMormotLog* FLog;
};

class TnMormotLog {
 public:
  // A scope for an instance and a method (both may be empty).
  TnEscopoLog Enter(const void* AInstancia = nullptr, std::string_view AMetodo = "");
  void Log(int ANivel, std::string_view ATexto);
  std::vector<TnLinhaLog> Linhas() const;
  // The lines written at one level.
  std::vector<std::string> Linhas(int ANivel) const;
  void Limpar();
  int Profundidade() const;

 private:
  friend class TnEscopoLog;
  void Sair();
  mutable std::mutex FMutex;
  std::vector<TnLinhaLog> FLinhas;
  int FProfundidade = 0;
};

TnMormotLog& MormotLog();

}  // namespace fw
