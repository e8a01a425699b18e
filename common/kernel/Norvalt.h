#pragma once
// The maker's company-data service (Norvalt): the bearer token its clients send, and the interface
// of the modules that show a person's registration data from it.
#include <functional>
#include <string>

namespace fw {

class TnNorvalt {
 public:
  // The bearer token of the service (also the one of postal-code searches); "" when this
  // installation has none. Never logged.
  static std::string PegarToken();
  // Where the token comes from; the host installs it (empty: none).
  static void SetFonteToken(std::function<std::string()> AFonte);
};

// A module that holds a person's registration data from the service and gives it as a text.
class InDadosPessoaRFBHolder {
 public:
  static constexpr const char* NomeInterface = "InDadosPessoaRFBHolder";
  virtual ~InDadosPessoaRFBHolder() = default;
  // The text (HTML) of the registration the module's parameters name.
  virtual std::string GetHTML() = 0;
};

}  // namespace fw
