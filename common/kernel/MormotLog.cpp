/*
 * Collects log lines in memory and counts the open scopes, both guarded by one mutex. Enter raises
 * the count and returns a scope object whose destructor lowers it through Sair. The scope holds a
 * plain pointer to the log, which therefore has to outlive it.
 */
#include "common/kernel/MormotLog.h"

namespace fw {
namespace {
constexpr std::size_t kMaximo = 10000;
}

const char* NomeNivelLog(int ANivel) {
  switch (ANivel) {
    case sllDebug: return "debug";
    case sllWarning: return "warning";
    case sllError: return "error";
    case sllEnter: return "enter";
    case sllLeave: return "leave";
    default: return "info";
  }
}

TnEscopoLog::~TnEscopoLog() {
  // A scope that was moved from has a null FLog, so one Enter is matched by one Sair.
  if (FLog) FLog->Sair();
}

void TnEscopoLog::Log(int ANivel, std::string_view ATexto) {
  if (FLog) FLog->Log(ANivel, ATexto);
}

TnEscopoLog TnMormotLog::Enter(const void*, std::string_view) {
  std::lock_guard lock(FMutex);
  ++FProfundidade;
  return TnEscopoLog(*this);
}

void TnMormotLog::Sair() {
  std::lock_guard lock(FMutex);
  if (FProfundidade > 0) --FProfundidade;
}

void TnMormotLog::Log(int ANivel, std::string_view ATexto) {
  std::lock_guard lock(FMutex);
  // At 10,000 lines the oldest 1,000 go at once, leaving 9,001 after the push, so the vector isn't
  // shifted for each new line.
  if (FLinhas.size() >= kMaximo) FLinhas.erase(FLinhas.begin(), FLinhas.begin() + kMaximo / 10);
  FLinhas.push_back({ANivel, std::string(ATexto)});
}

std::vector<TnLinhaLog> TnMormotLog::Linhas() const {
  std::lock_guard lock(FMutex);
  return FLinhas;
}

std::vector<std::string> TnMormotLog::Linhas(int ANivel) const {
  std::lock_guard lock(FMutex);
  std::vector<std::string> r;
  for (const auto& l : FLinhas)
    if (l.Nivel == ANivel) r.push_back(l.Texto);
  return r;
}

void TnMormotLog::Limpar() {
  std::lock_guard lock(FMutex);
  FLinhas.clear();
}

int TnMormotLog::Profundidade() const {
  std::lock_guard lock(FMutex);
  return FProfundidade;
}

TnMormotLog& MormotLog() {
  static TnMormotLog l;
  return l;
}

}  // namespace fw
