/*
 * Turns the context variable's text into a company code, accepting it only when the whole text is
 * a number.
 */
#include "cadrix/registry/ContextoEmpresa.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "common/kernel/Environment.h"

namespace cadrix {

int CodigoEmpresaContexto() {
  std::string texto = fw::ExternalVar("gCodigoEmpresa");
  const char* ini = texto.c_str();
  while (*ini == ' ' || *ini == '\t') ++ini;
  if (!*ini) return 0;
  char* fim = nullptr;
  errno = 0;
  long v = std::strtol(ini, &fim, 10);
  // Trailing characters, even a blank, give 0: "12a" is not read as 12.
  if (fim == ini || *fim != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

}  // namespace cadrix
