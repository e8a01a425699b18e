#pragma once
// Registry look-ups, answered from the settings file "atendix.ini" in the program's folder:
// a section per key ("[HKEY_LOCAL_MACHINE\Software\Microsoft\Internet Explorer]") holding
// "name=value" lines. Keys and names compare without regard to case.

#include <optional>
#include <string>

namespace atendix {

class TnRegistro {
public:
  static std::string PegarArquivo();  // program folder + "atendix.ini"
  static bool ChaveExiste(const std::string& AChave);
  static std::optional<std::string> LerValor(const std::string& AChave, const std::string& ANome);
};

// The Internet Explorer gate of the service pages. The embedded engine stands in for that
// browser, so its version reads "11.0" unless the settings file holds the key.
class TnVersaoIE {
public:
  static std::string GetIEVersion();
  static int GetIEVersionPrincipal();
  static int GetVersaoIEMinima();  // "VersaoIEMinima", 11 when empty; raises on a non-integer
  static bool EhNavegadorInternetExplorerVersaoInferior();
  static std::string TextoPromptIEVersaoInferior();
};

}  // namespace atendix
