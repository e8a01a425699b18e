/*
 * Does exact decimal arithmetic on a 64-bit unscaled integer and a scale, so 12.50 is held as 1250
 * with scale 2. Sums, products and rescaling work in __int128 and return to 64 bits only if the
 * result fits; otherwise EConvertError is thrown. Comparison, sum and difference first bring both
 * operands to the larger of the two scales. Rounding goes through one division helper, so ties are
 * treated alike in rescaling, Round and multiplication.
 */
#include "common/core/Decimal.h"

#include <cmath>
#include <cstdlib>

#include "common/core/Exceptions.h"

namespace fw {
namespace {

// AExp must not exceed 18, since 10^19 no longer fits in int64_t.
constexpr int64_t Pow10(int AExp) {
  int64_t r = 1;
  for (int i = 0; i < AExp; ++i) r *= 10;
  return r;
}

int64_t CheckedNarrow(__int128 AValue) {
  if (AValue > INT64_MAX || AValue < INT64_MIN) throw EConvertError("Valor decimal fora da faixa");
  return static_cast<int64_t>(AValue);
}

// ADivisor must be positive. C++ division truncates toward zero, so the remainder decides on one
// step away from it: -1005 / 10 gives q = -100 and r = 5, and 2 * 5 >= 10 makes it -101.
__int128 RoundDiv(__int128 AValue, __int128 ADivisor) {
  __int128 q = AValue / ADivisor;
  __int128 r = AValue % ADivisor;
  if (r < 0) r = -r;
  if (2 * r >= ADivisor) q += (AValue < 0 ? -1 : 1);
  return q;
}

}  // namespace

bool Decimal::TryParse(std::string_view AText, Decimal& AResult) {
  size_t i = 0, n = AText.size();
  while (i < n && AText[i] == ' ') ++i;
  while (n > i && AText[n - 1] == ' ') --n;
  bool neg = false;
  if (i < n && (AText[i] == '-' || AText[i] == '+')) neg = AText[i++] == '-';
  __int128 value = 0;
  int scale = 0;
  bool point = false, sawDigit = false;
  for (; i < n; ++i) {
    char c = AText[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    if (point) {
      if (scale == MaxScale) return false;
      ++scale;
    }
    value = value * 10 + (c - '0');
    sawDigit = true;
    // Checked after each digit, so value cannot outgrow __int128 however long the text is.
    if (value > INT64_MAX) return false;
  }
  if (!sawDigit) return false;
  // Refusals return before this line, so AResult keeps its earlier value when the answer is false.
  AResult = Decimal(static_cast<int64_t>(neg ? -value : value), scale);
  return true;
}

Decimal Decimal::Parse(std::string_view AText) {
  Decimal d;
  if (!TryParse(AText, d)) throw EConvertError("'" + std::string(AText) + "' não é um valor decimal válido");
  return d;
}

Decimal Decimal::Rescaled(int AScale) const {
  if (AScale < 0 || AScale > MaxScale) throw EConvertError("Escala decimal inválida");
  if (AScale == FScale) return *this;
  if (AScale > FScale) return Decimal(CheckedNarrow(static_cast<__int128>(FUnscaled) * Pow10(AScale - FScale)), AScale);
  return Decimal(CheckedNarrow(RoundDiv(FUnscaled, Pow10(FScale - AScale))), AScale);
}

Decimal Decimal::Normalized() const {
  Decimal d = *this;
  // Stopping at scale 0 keeps whole zeros: 100.00 becomes 100, not 1, and 0.00 ends as 0.
  while (d.FScale > 0 && d.FUnscaled % 10 == 0) {
    d.FUnscaled /= 10;
    --d.FScale;
  }
  return d;
}

int64_t Decimal::Trunc() const { return FUnscaled / Pow10(FScale); }
int64_t Decimal::Round() const { return static_cast<int64_t>(RoundDiv(FUnscaled, Pow10(FScale))); }
double Decimal::ToDouble() const { return static_cast<double>(FUnscaled) / std::pow(10.0, FScale); }

std::string Decimal::ToString() const {
  // The magnitude is taken in 128 bits because INT64_MIN has no positive counterpart in 64.
  unsigned __int128 mag = FUnscaled < 0 ? -static_cast<__int128>(FUnscaled) : FUnscaled;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(mag % 10)));
    mag /= 10;
  } while (mag != 0);
  if (FScale > 0) {
    // Leaves at least one digit before the point: 5 at scale 2 gets two zeros, "005", and then
    // reads "0.05".
    if (static_cast<int>(digits.size()) <= FScale) digits.insert(0, FScale - digits.size() + 1, '0');
    digits.insert(digits.size() - FScale, ".");
  }
  if (FUnscaled < 0) digits.insert(0, "-");
  return digits;
}

int Decimal::Compare(const Decimal& A, const Decimal& B) {
  int s = A.FScale > B.FScale ? A.FScale : B.FScale;
  __int128 a = static_cast<__int128>(A.FUnscaled) * Pow10(s - A.FScale);
  __int128 b = static_cast<__int128>(B.FUnscaled) * Pow10(s - B.FScale);
  return a < b ? -1 : (a > b ? 1 : 0);
}

Decimal operator+(const Decimal& A, const Decimal& B) {
  int s = A.FScale > B.FScale ? A.FScale : B.FScale;
  __int128 a = static_cast<__int128>(A.FUnscaled) * Pow10(s - A.FScale);
  __int128 b = static_cast<__int128>(B.FUnscaled) * Pow10(s - B.FScale);
  return Decimal(CheckedNarrow(a + b), s);
}

Decimal operator-(const Decimal& A, const Decimal& B) { return A + (-B); }

Decimal operator*(const Decimal& A, const Decimal& B) {
  __int128 p = static_cast<__int128>(A.FUnscaled) * B.FUnscaled;
  int s = A.FScale + B.FScale;
  if (s > Decimal::MaxScale) {
    p = RoundDiv(p, Pow10(s - Decimal::MaxScale));
    s = Decimal::MaxScale;
  }
  // A product too wide for 64 bits gives up decimals one at a time, rounding at each step, and
  // throws only when none are left.
  while (p > INT64_MAX || p < INT64_MIN) {
    if (s == 0) throw EConvertError("Valor decimal fora da faixa");
    p = RoundDiv(p, 10);
    --s;
  }
  return Decimal(static_cast<int64_t>(p), s);
}

}  // namespace fw
