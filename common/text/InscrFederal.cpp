/*
 * Validates and formats the federal registrations CPF, CNPJ and CEI/CNO. Both operations first
 * strip punctuation with Characters and then branch on the kind. Validation demands the exact
 * length and recomputes the check digits. Formatting first fits the number to its length by adding
 * or dropping zeros on the left, validates only on request, and leaves the placing of punctuation
 * to the mask functions, using the mask that MascaraEspeciais supplies.
 */
#include "common/text/InscrFederal.h"

#include "common/core/Exceptions.h"
#include "common/text/Formatacao.h"
#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

const char* const CPFInvalido = "CPF inválido!";
const char* const CNPJInvalido = "CNPJ inválido!";
const char* const CEIInvalido = "CEI/CNO inválido!";

bool IsPunctuation(char c) { return c == '.' || c == '-' || c == '/' || c == ' '; }

// The registration's characters without punctuation; false when anything else is in it.
bool Characters(TnTipoInscrFederal AKind, std::string_view AText, std::string& AOut) {
  // On false the output holds only what came before the offending character, so callers must not
  // use it.
  AOut.clear();
  for (char c : AText) {
    if (IsPunctuation(c)) continue;
    if (c >= '0' && c <= '9') {
      AOut += c;
    } else if (AKind == ntiCNPJ && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
      // Clearing bit 0x20 turns an ASCII small letter into its capital, 'a' (0x61) into 'A'
      // (0x41). It would corrupt a digit, which is why digits take the branch above.
      AOut += static_cast<char>(c & ~0x20);
    } else {
      return false;
    }
  }
  return true;
}

// Modulo 11 check digit over the characters' values (code - '0', so 'A' counts 17).
int Modulo11(std::string_view AChars, std::string_view AWeights) {
  // The weights are digit characters matched by position, so their string must be at least as long
  // as the text.
  int sum = 0;
  for (size_t i = 0; i < AChars.size(); ++i) sum += (AChars[i] - '0') * (AWeights[i] - '0');
  const int r = sum % 11;
  return r < 2 ? 0 : 11 - r;
}

// Reads the first character, so the text must not be empty; callers test the size first.
bool AllEqual(std::string_view AText) { return AText.find_first_not_of(AText[0]) == std::string_view::npos; }

bool CheckCPF(const std::string& d) {
  // Repeated digits must be refused explicitly because they satisfy the arithmetic: eleven 1s give
  // sums 54 and 65, and both check digits come out as 1.
  if (d.size() != 11 || AllEqual(d)) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (d[i] - '0') * (10 - i);
  // Times 10 modulo 11 replaces the subtraction from 11, and % 10 turns 10 into 0. For 11144477735
  // the sums are 162 and 204, which give 3 and 5.
  int dv1 = (sum * 10) % 11 % 10;
  sum = 0;
  for (int i = 0; i < 10; ++i) sum += (d[i] - '0') * (11 - i);
  int dv2 = (sum * 10) % 11 % 10;
  return dv1 == d[9] - '0' && dv2 == d[10] - '0';
}

bool CheckCNPJ(const std::string& d) {
  if (d.size() != 14 || AllEqual(d)) return false;
  // Letters may stand in the first twelve places, but the check digits are always numeric.
  if (d[12] < '0' || d[12] > '9' || d[13] < '0' || d[13] > '9') return false;
  // Weights 5..2,9..2 and 6..2,9..2.
  static constexpr std::string_view W1 = "543298765432", W2 = "6543298765432";
  // For 11222333000181 the first sum is 102, remainder 3, digit 8; the second, which includes that
  // 8, is 120, remainder 10, digit 1.
  return Modulo11(std::string_view(d).substr(0, 12), W1) == d[12] - '0' &&
         Modulo11(std::string_view(d).substr(0, 13), W2) == d[13] - '0';
}

bool CheckCEI(const std::string& d) {
  if (d.size() != 12 || AllEqual(d)) return false;
  for (char c : d)
    if (c < '0' || c > '9') return false;
  static constexpr std::string_view W = "74185216374";
  int sum = 0;
  for (int i = 0; i < 11; ++i) sum += (d[i] - '0') * (W[i] - '0');
  // The units and tens of the sum are added and the hundreds ignored; the digit is the distance to
  // the next ten. A sum of 137 gives 7 + 3 = 10 and so 0.
  const int units = sum % 10, tens = (sum / 10) % 10;
  const int dv = (10 - (units + tens) % 10) % 10;
  return dv == d[11] - '0';
}

}  // namespace

std::string TnTipoInscrFederalName(TnTipoInscrFederal AKind) {
  switch (AKind) {
    case ntiCPF: return "ntiCPF";
    case ntiCNPJ: return "ntiCNPJ";
    case ntiCEI: return "ntiCEI";
  }
  // Reached only by a value outside the enumeration, which is shown as its number.
  return std::to_string(static_cast<int>(AKind));
}

// The stored codes are one higher than the enumeration's values, so they are mapped and must not
// be cast.
TnTipoInscrFederal TipoInscrParaTipoInscrFederal(int ATipoInscr) {
  switch (ATipoInscr) {
    case 2: return ntiCNPJ;
    case 3: return ntiCEI;
    default: return ntiCPF;
  }
}

TnTipoInscrFederal TipoInscrParaTipoInscrFederal(std::string_view ATipoInscr) {
  return TipoInscrParaTipoInscrFederal(StrToIntDef(ATipoInscr, 0));
}

int TamanhoInscrFederal(TnTipoInscrFederal AKind) {
  switch (AKind) {
    case ntiCNPJ: return 14;
    case ntiCEI: return 12;
    default: return 11;
  }
}

bool ValidarInscrFederal(TnTipoInscrFederal AKind, std::string_view AText) {
  std::string d;
  // Nothing is completed with zeros here: a number that lost its leading zeros is refused, though
  // FormatarInscrFederal would complete it.
  if (!Characters(AKind, AText, d)) return false;
  switch (AKind) {
    case ntiCNPJ: return CheckCNPJ(d);
    case ntiCEI: return CheckCEI(d);
    default: return CheckCPF(d);
  }
}

bool ValidarCPF(std::string_view ACPF) { return ValidarInscrFederal(ntiCPF, ACPF); }
bool ValidarCNPJ(std::string_view ACNPJ) { return ValidarInscrFederal(ntiCNPJ, ACNPJ); }
bool ValidarCEI(std::string_view ACEI) { return ValidarInscrFederal(ntiCEI, ACEI); }

std::string FormatarInscrFederal(TnTipoInscrFederal AKind, std::string_view AText, bool AValidar) {
  if (Trim(AText).empty()) return "";
  // The single exit for refused text: it throws when validating and otherwise hands back the text
  // exactly as received, punctuation included.
  auto recusar = [&]() -> std::string {
    if (AValidar) throw Exception(AKind == ntiCNPJ ? CNPJInvalido : AKind == ntiCEI ? CEIInvalido : CPFInvalido);
    return std::string(AText);
  };
  std::string d;
  if (!Characters(AKind, AText, d)) return recusar();
  const size_t size = static_cast<size_t>(TamanhoInscrFederal(AKind));
  // Zeros on the left complete a number; a text with letters (the alphanumeric CNPJ) is never
  // completed: it must already be whole, with digits in its last two places.
  bool soDigitos = d.find_first_not_of("0123456789") == std::string::npos;
  // Only zeros beyond the kind's length are dropped, then a short number is filled up: the CPF
  // "191" becomes 00000000191 and is written "000.000.001-91".
  if (soDigitos) {
    while (d.size() > size && d[0] == '0') d.erase(0, 1);
    if (d.size() > size) return recusar();
    d.insert(0, size - d.size(), '0');
  } else if (d.size() != size || d.find_first_not_of("0123456789", size - 2) != std::string::npos) {
    return recusar();
  }
  // Validates the completed number, not the typed text, so missing leading zeros do not cause a
  // refusal.
  if (AValidar && !ValidarInscrFederal(AKind, d)) return recusar();
  return FormatarConteudoMascara(d, MascaraEspeciais(AKind, true));
}

std::string MascaraEspeciais(TnTipoInscrFederal AKind, bool AManterLiterais) {
  std::string body;
  switch (AKind) {
    // '>' writes letters as capitals, 'A' requires a letter or digit and '0' a digit, so the two
    // check places stay numeric.
    case ntiCNPJ: body = ">AA.AAA.AAA/AAAA-00"; break;
    case ntiCEI: body = "00.000.00000/00"; break;
    default: body = "000.000.000-00"; break;
  }
  return body + (AManterLiterais ? ";1;_" : ";0;_");
}

}  // namespace fw
