/*
 * Decides whether a state registration number is valid by recomputing its check digits under the
 * rules of the given state. Valida is the centre: it finds the state in a fixed table, reduces the
 * text to bare digits and calls that state's function from the table. Those functions test length
 * and prefix first, because the weighted-sum helpers index the digits without checking bounds. The
 * public functions decide beforehand what an empty text or "ISENTO" means, and they answer
 * differently. The only shared state that changes is the replaceable loader of the checker object.
 */
#include "common/text/InscrEstadual.h"

#include <atomic>
#include <initializer_list>

#include "common/text/Mascara.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

using TDigitos = std::string;

// The count of weights decides how many digits are read, so the text must hold at least that many;
// digits after them are ignored. Callers test the length first, often on the left of an && for
// that reason.
int Soma(std::string_view ADigitos, std::initializer_list<int> APesos) {
  int sum = 0;
  size_t i = 0;
  for (int w : APesos) sum += (ADigitos[i++] - '0') * w;
  return sum;
}

// Weights n, n-1, ..., 2 over the first n-1 digits.
int SomaDecrescente(std::string_view ADigitos, int AInicial) {
  // Starting at 9 reads 8 digits, so a 9-digit registration can be passed whole: its check digit
  // stays out of the sum.
  int sum = 0;
  for (int i = 0, w = AInicial; w >= 2; ++i, --w) sum += (ADigitos[i] - '0') * w;
  return sum;
}

int Digito(std::string_view ADigitos, size_t APos) { return ADigitos[APos] - '0'; }

// 11 - remainder, 0 for remainders 0 and 1.
int Mod11(int ASoma) {
  const int r = ASoma % 11;
  return r < 2 ? 0 : 11 - r;
}
// 11 - remainder, 0 when that gives 10 or 11.
int Mod11Zero(int ASoma) {
  // Remainders 0 and 1 give 11 and 10, which both become 0, so the results are the same as those
  // of Mod11.
  const int v = 11 - ASoma % 11;
  return v >= 10 ? 0 : v;
}
// 11 - remainder, less 10 when that gives 10 or 11.
int Mod11Menos10(int ASoma) {
  // Differs from the two above only for remainder 0, which gives 11 and so 1 instead of 0;
  // remainder 1 gives 0 in all three.
  const int v = 11 - ASoma % 11;
  return v >= 10 ? v - 10 : v;
}

// Makes one character, so the value must be 0 to 9; the modulo helpers keep to that range.
std::string Dv(int A) { return std::string(1, static_cast<char>('0' + A)); }

// substr from position 0 accepts a text shorter than the prefix and simply does not match, so this
// may run before the length test, as MA does.
bool Prefixo(std::string_view ADigitos, std::initializer_list<std::string_view> APrefixos) {
  for (std::string_view p : APrefixos)
    if (ADigitos.substr(0, p.size()) == p) return true;
  return false;
}

// AC and DF: 13 digits, two modulo-11 digits.
bool Dois13(const TDigitos& d) {
  const int dv1 = Mod11Zero(Soma(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  // The second sum covers the computed first digit, not the typed one; the final comparison
  // requires the two to be equal anyway.
  const int dv2 = Mod11Zero(Soma(d.substr(0, 11) + Dv(dv1), {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  return Digito(d, 11) == dv1 && Digito(d, 12) == dv2;
}

bool AC(const TDigitos& d) { return d.size() == 13 && Prefixo(d, {"01"}) && Dois13(d); }

bool AL(const TDigitos& d) {
  if (d.size() != 9 || !Prefixo(d, {"24"})) return false;
  // Multiplying by 10 modulo 11 gives the same as 11 minus the remainder. For 240000048 the sum is
  // 18 + 32 + 8 = 58, and 580 % 11 = 8, the last digit.
  int v = SomaDecrescente(d, 9) * 10 % 11;
  if (v == 10) v = 0;
  return Digito(d, 8) == v;
}

bool AP(const TDigitos& d) {
  if (d.size() != 9 || !Prefixo(d, {"03"})) return false;
  // The bands below compare the first 8 digits as a number, so the leading zero of "03"
  // disappears: 03012345 is 3012345. Each band sets p, added to the sum, and dd, the digit used
  // when the subtraction gives 11; above the last band both are 0. For 030123459 the sum is 74,
  // plus 5 is 79, the remainder is 2 and the digit is 9.
  const long n = std::stol(d.substr(0, 8));
  int p = 0, dd = 0;
  if (n <= 3017000) {
    p = 5;
  } else if (n <= 3019022) {
    p = 9;
    dd = 1;
  }
  int v = 11 - (p + SomaDecrescente(d, 9)) % 11;
  if (v == 10) v = 0;
  if (v == 11) v = dd;
  return Digito(d, 8) == v;
}

bool AM(const TDigitos& d) {
  if (d.size() != 9) return false;
  const int sum = SomaDecrescente(d, 9);
  // A sum below 11 is taken from 11 directly; a sum of 0 then gives 11, which no single digit can
  // equal.
  const int v = sum < 11 ? 11 - sum : Mod11(sum);
  return Digito(d, 8) == v;
}

// BA: 8 or 9 digits, the last two check digits, the second computed first; modulo 10 or 11 by the
// first digit (8 digits) or the second (9 digits).
bool BA(const TDigitos& d) {
  if (d.size() != 8 && d.size() != 9) return false;
  // The digit that selects the modulus is the first of 8 or the second of 9, and both check digits
  // use the same modulus.
  const char chave = d.size() == 8 ? d[0] : d[1];
  const bool mod10 = std::string_view("0123458").find(chave) != std::string_view::npos;
  auto dv = [&](int ASoma) {
    if (mod10) {
      const int v = 10 - ASoma % 10;
      return v == 10 ? 0 : v;
    }
    return Mod11(ASoma);
  };
  const size_t n = d.size() - 2;
  const std::string base = d.substr(0, n);
  // 12345663 uses modulo 10: 123456 with weights 7 to 2 sums to 77, so the last digit is 3;
  // 1234563 with weights 8 to 2 sums to 104, so the digit before it is 6.
  const int dv2 = dv(SomaDecrescente(base, static_cast<int>(n) + 1));
  const int dv1 = dv(SomaDecrescente(base + Dv(dv2), static_cast<int>(n) + 2));
  return Digito(d, n) == dv1 && Digito(d, n + 1) == dv2;
}

// CE, PB, PI, SE: 9 digits, 11 - remainder, 10 and 11 give 0.
bool Nove11Zero(const TDigitos& d) { return d.size() == 9 && Digito(d, 8) == Mod11Zero(SomaDecrescente(d, 9)); }
// ES, PA, SC: 9 digits, remainders 0 and 1 give 0.
bool Nove11(const TDigitos& d) { return d.size() == 9 && Digito(d, 8) == Mod11(SomaDecrescente(d, 9)); }

bool DF(const TDigitos& d) { return d.size() == 13 && Prefixo(d, {"07", "08"}) && Dois13(d); }

bool GO(const TDigitos& d) {
  if (d.size() != 9) return false;
  const long n = std::stol(d.substr(0, 8));
  // This one number is accepted with either check digit, so it must be handled before the general
  // rule, which yields a single value.
  if (n == 11094402) return d[8] == '0' || d[8] == '1';
  // Remainder 1 would give 10, which is no digit: it becomes 1 inside the numeric range below and
  // 0 outside it.
  const int r = SomaDecrescente(d, 9) % 11;
  int v;
  if (r == 0)
    v = 0;
  else if (r == 1)
    v = (n >= 10103105 && n <= 10119997) ? 1 : 0;
  else
    v = 11 - r;
  return Digito(d, 8) == v;
}

bool MA(const TDigitos& d) { return Prefixo(d, {"12"}) && Nove11(d); }

// MT: 11 digits; shorter numbers are completed with zeros on the left.
bool MT(const TDigitos& ADigitos) {
  if (ADigitos.size() > 11 || ADigitos.size() < 3) return false;
  // The length limits above keep this subtraction from wrapping round. "130000019" becomes
  // 00130000019, whose sum is 9 + 24 + 2 = 35; the remainder is 2 and the check digit 9.
  const TDigitos d = std::string(11 - ADigitos.size(), '0') + ADigitos;
  return Digito(d, 10) == Mod11(Soma(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool MS(const TDigitos& d) {
  if (d.size() != 9) return false;
  const int r = SomaDecrescente(d, 9) % 11;
  // Remainder 1 gives 10, which is above 9 and becomes 0, so the result equals Mod11.
  const int v = (r == 0 || 11 - r > 9) ? 0 : 11 - r;
  return Digito(d, 8) == v;
}

// MG: 13 digits. First check digit: a 0 after the municipality code, the 12 digits times 1, 2, 1, 2 ...,
// the digits of the products summed, and the distance to the next ten. Second: modulo 11.
bool MG(const TDigitos& d) {
  if (d.size() != 13) return false;
  const std::string t = d.substr(0, 3) + "0" + d.substr(3, 8);
  int sum = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const int p = (t[i] - '0') * (i % 2 == 0 ? 1 : 2);
    // A product of two digits adds its digits separately: 9 times 2 is 18 and adds 1 + 8 = 9.
    sum += p / 10 + p % 10;
  }
  // The outer modulo turns a distance of 10 into 0 when the sum is already a multiple of ten. For
  // 0623079040081 the sum is 32 and the digit 8.
  const int dv1 = (10 - sum % 10) % 10;
  const int dv2 = Mod11(Soma(d.substr(0, 11) + Dv(dv1), {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
  return Digito(d, 11) == dv1 && Digito(d, 12) == dv2;
}

bool PR(const TDigitos& d) {
  if (d.size() != 10) return false;
  const int dv1 = Mod11(Soma(d, {3, 2, 7, 6, 5, 4, 3, 2}));
  // The second digit's weights run over nine digits, the eight of the number and the first check
  // digit.
  const int dv2 = Mod11(Soma(d.substr(0, 8) + Dv(dv1), {4, 3, 2, 7, 6, 5, 4, 3, 2}));
  return Digito(d, 8) == dv1 && Digito(d, 9) == dv2;
}

// PE: the current 9 digits (two check digits) or the former 14-digit registration.
bool PE(const TDigitos& d) {
  if (d.size() == 9) {
    const int dv1 = Mod11(SomaDecrescente(d, 8));
    // The first check digit joins the seven base digits, so the weights now start at 9 instead of
    // 8.
    const int dv2 = Mod11(SomaDecrescente(d.substr(0, 7) + Dv(dv1), 9));
    return Digito(d, 7) == dv1 && Digito(d, 8) == dv2;
  }
  if (d.size() == 14) {
    int v = 11 - Soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    // 10 becomes 0 and 11 becomes 1, as in Mod11Menos10.
    if (v > 9) v -= 10;
    return Digito(d, 13) == v;
  }
  return false;
}

bool RJ(const TDigitos& d) { return d.size() == 8 && Digito(d, 7) == Mod11(Soma(d, {2, 7, 6, 5, 4, 3, 2})); }

bool RN(const TDigitos& d) {
  if ((d.size() != 9 && d.size() != 10) || !Prefixo(d, {"20"})) return false;
  // n is both the count of digits summed and the check digit's position; the starting weight
  // follows it, 9 for 9 digits and 10 for 10.
  const size_t n = d.size() - 1;
  int v = SomaDecrescente(d, static_cast<int>(n) + 1) * 10 % 11;
  if (v == 10) v = 0;
  return Digito(d, n) == v;
}

bool RS(const TDigitos& d) { return d.size() == 10 && Digito(d, 9) == Mod11Zero(Soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})); }

// RO: 14 digits since 2000; the former 9 digits (municipality, 5 digits, check digit) are still taken.
bool RO(const TDigitos& d) {
  if (d.size() == 14) return Digito(d, 13) == Mod11Menos10(Soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
  // The municipality's three digits stay out of the sum. For 101625213 the digits 62521 give 36 +
  // 10 + 20 + 6 + 2 = 74, remainder 8, check digit 3.
  if (d.size() == 9) return Digito(d, 8) == Mod11Menos10(Soma(d.substr(3), {6, 5, 4, 3, 2}));
  return false;
}

bool RR(const TDigitos& d) {
  // The remainder of 9 is itself the check digit, 0 to 8: 240066281 sums to 154, and 154 % 9 = 1.
  return d.size() == 9 && Prefixo(d, {"24"}) && Digito(d, 8) == Soma(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// SP: 12 digits with check digits in the 9th and 12th places; the rural producer "P" + 12 digits has one,
// in the 9th place.
bool SP(const TDigitos& d) {
  if (d.size() != 12) return false;
  // The last % 10 turns a remainder of 10 into 0. For 110042490114 the first sum is 164, remainder
  // 10, digit 0; the second is 125, remainder 4.
  const int dv1 = Soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
  const int dv2 = Soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
  return Digito(d, 8) == dv1 && Digito(d, 11) == dv2;
}

// The three digits after the check digit are not verified. For P-01100424.3/002 the sum is 91 and
// the remainder 3.
bool SPProdutor(const TDigitos& d) {
  return d.size() == 12 && Digito(d, 8) == Soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

// TO: 9 digits, or the former 11 whose 3rd and 4th digits (01, 02, 03, 99) stay out of the sum.
bool TO(const TDigitos& d) {
  std::string base;
  if (d.size() == 11) {
    const std::string tipo = d.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99") return false;
    // Leaving out the two type digits gives the same 8-digit base as the 9-digit form, so one
    // calculation serves both.
    base = d.substr(0, 2) + d.substr(4, 6);
  } else if (d.size() == 9) {
    base = d.substr(0, 8);
  } else {
    return false;
  }
  return Digito(d, d.size() - 1) == Mod11(SomaDecrescente(base, 9));
}

// Pairs an abbreviation with its check function; states that share a rule point to the same
// function. A check receives digits only, but of any length.
struct TEstado {
  const char* Sigla;
  bool (*Check)(const TDigitos&);
};

constexpr TEstado Estados[] = {
    {"AC", AC}, {"AL", AL},         {"AP", AP},         {"AM", AM},         {"BA", BA}, {"CE", Nove11Zero},
    {"DF", DF}, {"ES", Nove11},     {"GO", GO},         {"MA", MA},         {"MT", MT}, {"MS", MS},
    {"MG", MG}, {"PA", Nove11},     {"PB", Nove11Zero}, {"PR", PR},         {"PE", PE}, {"PI", Nove11Zero},
    {"RJ", RJ}, {"RN", RN},         {"RS", RS},         {"RO", RO},         {"RR", RR}, {"SC", Nove11},
    {"SP", SP}, {"SE", Nove11Zero}, {"TO", TO},
};

// The pointer leads into the constant table, so it stays valid for the whole run; nullptr means
// the state is unknown.
const TEstado* Estado(std::string_view ASigla) {
  const std::string sigla = AnsiUpperCase(Trim(ASigla));
  for (const TEstado& e : Estados)
    if (sigla == e.Sigla) return &e;
  return nullptr;
}

// Expects text already trimmed, since surrounding blanks would defeat the comparison.
bool EhIsento(const std::string& ATrimmed) { return AnsiUpperCase(ATrimmed) == "ISENTO"; }

// The registration's digits without its punctuation; false when anything else is in it.
bool Digitos(std::string_view AText, TDigitos& AOut) {
  AOut.clear();
  for (char c : AText) {
    if (c == '.' || c == '-' || c == '/' || c == ' ') continue;
    if (c < '0' || c > '9') return false;
    AOut += c;
  }
  // A text of punctuation alone yields no digits and counts as a failure.
  return !AOut.empty();
}

// The order matters: the state must be known before the "P" prefix can be judged, and the "P" must
// go before Digitos, which refuses letters.
bool Valida(std::string_view AInscricao, std::string_view ASiglaEstado) {
  const TEstado* estado = Estado(ASiglaEstado);
  if (!estado) return false;
  std::string text = Trim(AInscricao);
  bool produtor = false;
  if (!text.empty() && (text[0] == 'P' || text[0] == 'p')) {
    if (std::string_view(estado->Sigla) != "SP") return false;
    produtor = true;
    text.erase(0, 1);
  }
  TDigitos d;
  if (!Digitos(text, d)) return false;
  // Zeros must be refused here because they satisfy several of the sums: nine zeros give sum 0 and
  // check digit 0 under Nove11.
  if (d.find_first_not_of('0') == std::string::npos) return false;
  return produtor ? SPProdutor(d) : estado->Check(d);
}

class TConsisteInscricaoEstadual final : public IConsisteInscricaoEstadual {
 public:
  // Goes straight to Valida, without the shortcuts for empty and "ISENTO": both give 0 here.
  int ConsisteInscricaoEstadual(std::string_view AInscricao, std::string_view ASiglaEstado) override {
    return Valida(AInscricao, ASiglaEstado) ? 1 : 0;
  }
};

// Atomic so that it can be replaced while other threads read it; nullptr selects our own checker.
std::atomic<TCarregadorConsisteInscricaoEstadual> GCarregador{nullptr};

}  // namespace

bool EhSiglaEstadoBrasil(std::string_view ASiglaEstado) { return Estado(ASiglaEstado) != nullptr; }

int ValidarInscrEstSINTEGRA(std::string_view AInscricao, std::string_view AMascara, std::string_view ASiglaEstado,
                            bool AExigirMascara) {
  const std::string text = Trim(AInscricao);
  // Comes before the mask and the state are looked at, so "ISENTO" is accepted even with an
  // unknown state.
  if (text.empty() || EhIsento(text)) return 1;
  if (AExigirMascara && !ValidarConteudoMascara(text, AMascara)) return 0;
  return Valida(text, ASiglaEstado) ? 1 : 0;
}

int ValidarInscrEstSINTEGRA(std::string_view AInscricao, std::string_view ASiglaEstado) {
  return ValidarInscrEstSINTEGRA(AInscricao, "", ASiglaEstado, false);
}

bool ValidaContribICMS(std::string_view AInscricao, std::string_view AMascara, std::string_view ASiglaEstado) noexcept {
  try {
    const std::string text = Trim(AInscricao);
    // The opposite of ValidarInscrEstSINTEGRA, which accepts both: being exempt or unregistered
    // does not make a taxpayer.
    if (text.empty() || EhIsento(text)) return false;
    if (LimparStrToInteger(text, "").find_first_not_of('0') == std::string::npos) return false;
    return Valida(text, ASiglaEstado);
  } catch (...) {
    return false;
  }
}

std::unique_ptr<IConsisteInscricaoEstadual> CriarConsisteInscricaoEstadual() {
  return std::make_unique<TConsisteInscricaoEstadual>();
}

std::unique_ptr<IConsisteInscricaoEstadual> CarregarConsisteInscricaoEstadual() {
  // Loaded once into a local, so the pointer tested is the one called even if it is replaced in
  // between. A nullptr returned by an installed loader is passed on to the caller.
  const TCarregadorConsisteInscricaoEstadual carregador = GCarregador.load();
  return carregador ? carregador() : CriarConsisteInscricaoEstadual();
}

void SetCarregadorConsisteInscricaoEstadualForTests(TCarregadorConsisteInscricaoEstadual ACarregador) {
  GCarregador.store(ACarregador);
}

}  // namespace fw
