#pragma once
// State registrations (inscrição estadual): the check digits of each of the 27 states, from the
// public SINTEGRA rules, and the taxpayer test built on them.
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// True when the state abbreviation (any case, blanks ignored) is one of the 27 states.
bool EhSiglaEstadoBrasil(std::string_view ASiglaEstado);

// 1 when the registration is valid for the state, 0 otherwise.
// "ISENTO" (any case) and an empty or blank registration are accepted for any state. The usual punctuation
// (". - / " and blanks) is ignored, so the registration may be stored with or without the state's mask;
// a registration made only of zeros is refused. SP also takes the rural-producer form "P-0MMMSSSS.D/NNN".
// An unknown or empty state refuses every other registration.
// AExigirMascara: the registration must also fit AMascara (an edit mask; an empty mask checks nothing).
int ValidarInscrEstSINTEGRA(std::string_view AInscricao, std::string_view AMascara, std::string_view ASiglaEstado,
                            bool AExigirMascara = false);
int ValidarInscrEstSINTEGRA(std::string_view AInscricao, std::string_view ASiglaEstado);

// Whether the registration makes the person an ICMS taxpayer in the state: digits other than zero,
// not "ISENTO", and valid for the state. Never raises: any failure inside counts as false.
bool ValidaContribICMS(std::string_view AInscricao, std::string_view AMascara, std::string_view ASiglaEstado) noexcept;

// The state-registration checker that callers once loaded from an outside library.
// ConsisteInscricaoEstadual answers non-zero when the registration is valid for the state.
class IConsisteInscricaoEstadual {
 public:
  virtual ~IConsisteInscricaoEstadual() = default;
  virtual int ConsisteInscricaoEstadual(std::string_view AInscricao, std::string_view ASiglaEstado) = 0;
};

// Our own checker, backed by ValidarInscrEstSINTEGRA (registrations "ISENTO" and empty are not valid here:
// the callers send only registrations with digits).
std::unique_ptr<IConsisteInscricaoEstadual> CriarConsisteInscricaoEstadual();

// What the callers use to obtain the checker; nullptr stands for the library that cannot be loaded.
// Tests may replace the loader (nullptr restores our own checker).
using TCarregadorConsisteInscricaoEstadual = std::unique_ptr<IConsisteInscricaoEstadual> (*)();
std::unique_ptr<IConsisteInscricaoEstadual> CarregarConsisteInscricaoEstadual();
void SetCarregadorConsisteInscricaoEstadualForTests(TCarregadorConsisteInscricaoEstadual ACarregador);

}  // namespace fw
