/*
 * Pairs message identifiers with their Portuguese texts and turns them into exceptions. KxLevantar
 * has KxTexto fill in the arguments and throws the result as an fw::Exception, which carries the
 * text but not the identifier.
 */
#pragma once
// Gap: the framework's message table (Kxconsts) is on its way; until it lands, the texts of the
// identifiers this library raises, under the same names. Removed once common/kernel/Kxconsts.h is here.
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/core/Exceptions.h"

namespace fw {

// Both members are views and own nothing, so the characters must outlive the message; the literals
// below last for the whole program.
struct TnKxMensagem {
  std::string_view Id;
  std::string_view Texto;
};

namespace Kxconsts {
inline constexpr TnKxMensagem nFisSCPFInvalido{"nFisSCPFInvalido", "CPF inválido!"};
inline constexpr TnKxMensagem nFisSCNPJInvalido{"nFisSCNPJInvalido", "CNPJ inválido!"};
inline constexpr TnKxMensagem nFisSCEIInvalido{"nFisSCEIInvalido", "CEI/CNO inválido!"};
inline constexpr TnKxMensagem nFisSInscrEstadualInvalidaSintegra{"nFisSInscrEstadualInvalidaSintegra",
                                                                 "Inscrição Estadual inválida de acordo com o Sintegra!"};
inline constexpr TnKxMensagem nFisSEstadoInvalido{"nFisSEstadoInvalido", "Estado inválido: informe um estado %s!"};
inline constexpr TnKxMensagem nVevSInscrMunicInvalidaMascara{"nVevSInscrMunicInvalidaMascara",
                                                             "Inscrição Municipal não confere com a máscara do município!"};
inline constexpr TnKxMensagem nCtbSContaNaoPodeApagarPlanoEspec{
    "nCtbSContaNaoPodeApagarPlanoEspec", "Não foi possível reservar as contas contábeis do fornecedor/cliente."};
}  // namespace Kxconsts

// Replaces each %s from left to right with the next argument: nFisSEstadoInvalido with
// {"brasileiro"} ends in "informe um estado brasileiro!". Surplus arguments are ignored.
inline std::string KxTexto(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos = {}) {
  std::string r;
  auto arg = AArgumentos.begin();
  std::string_view t = AMensagem.Texto;
  for (size_t i = 0; i < t.size(); ++i) {
    // Once the arguments run out, %s is copied as it stands, as is a percent sign before any other
    // letter or at the end of the text.
    if (t[i] == '%' && i + 1 < t.size() && t[i + 1] == 's' && arg != AArgumentos.end()) {
      r += *arg++;
      // Steps over the s; the loop's own increment then passes on from it.
      ++i;
      continue;
    }
    r += t[i];
  }
  return r;
}

[[noreturn]] inline void KxLevantar(const TnKxMensagem& AMensagem, std::initializer_list<std::string_view> AArgumentos = {}) {
  throw Exception(KxTexto(AMensagem, AArgumentos));
}

}  // namespace fw
