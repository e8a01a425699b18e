/*
 * Keeps one process-wide copy of the command line and answers look-ups from it under a single
 * mutex. Every look-up goes through GetValue, so the setters must run before the first one; until
 * then defaults come back.
 */
#include "atendix/core/nParserParameters_U.h"

#include <mutex>

#include "atendix/core/nSorvikTexto_U.h"
#include "atendix/core/nSorvikUtils_U.h"

namespace atendix {

namespace {

std::mutex& Trava() {
  static std::mutex m;
  return m;
}

std::vector<std::string>& Argumentos() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void TnParserParameters::DefinirArgumentos(std::vector<std::string> AArgs) {
  std::lock_guard<std::mutex> g(Trava());
  Argumentos() = std::move(AArgs);
}

void TnParserParameters::DefinirArgumentos(int AArgc, char** AArgv) {
  std::vector<std::string> args;
  for (int i = 0; i < AArgc; ++i) args.emplace_back(AArgv[i] ? AArgv[i] : "");
  DefinirArgumentos(std::move(args));
}

std::string TnParserParameters::GetValue(const std::string& ANome, const std::string& ADefault) {
  std::lock_guard<std::mutex> g(Trava());
  const auto& args = Argumentos();
  const std::string procurado = "-" + LowerCase(ANome);
  // Stops one short of the end, since the last argument has no value after it.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (LowerCase(args[i]) != procurado) continue;
    const std::string& valor = args[i + 1];
    // A value such as -5 is taken for the next option, so it is not accepted and the search goes
    // on.
    if (!valor.empty() && valor[0] == '-') continue;
    return valor;
  }
  return ADefault;
}

int TnParserParameters::GetValueInteger(const std::string& ANome, int ADefault) {
  int v = 0;
  return TryStrToInt(GetValue(ANome, ""), v) ? v : ADefault;
}

bool TnParserParameters::TemValores(const std::string& ANomes) {
  for (const auto& nome : TnSorvikUtils::StrToStrArray(ANomes, ';'))
    if (GetValue(nome, "").empty()) return false;
  return true;
}

}  // namespace atendix
