#pragma once
// Exact decimal of up to 18 digits with its scale; never passes through double.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class Decimal {
 public:
  static constexpr int MaxScale = 18;

  constexpr Decimal() = default;
  constexpr Decimal(int64_t AUnscaled, int AScale) : FUnscaled(AUnscaled), FScale(static_cast<int8_t>(AScale)) {}
  static Decimal FromInt(int64_t AValue) { return Decimal(AValue, 0); }
  // "-1234.50", "12", ".5"; throws EConvertError on anything else or on overflow.
  static Decimal Parse(std::string_view AText);
  static bool TryParse(std::string_view AText, Decimal& AResult);

  int64_t Unscaled() const { return FUnscaled; }
  int Scale() const { return FScale; }

  // Same value at another scale; a smaller scale rounds half away from zero.
  Decimal Rescaled(int AScale) const;
  // Drops trailing zeros of the fraction.
  Decimal Normalized() const;
  // Integer part, truncated toward zero.
  int64_t Trunc() const;
  // Rounded half away from zero.
  int64_t Round() const;
  double ToDouble() const;  // for display and statistics only
  // Canonical text with '.' and exactly Scale() decimals: "-0.01".
  std::string ToString() const;

  Decimal operator-() const { return Decimal(-FUnscaled, FScale); }
  friend Decimal operator+(const Decimal& A, const Decimal& B);
  friend Decimal operator-(const Decimal& A, const Decimal& B);
  friend Decimal operator*(const Decimal& A, const Decimal& B);  // scale: the sum, capped at 18 with rounding
  friend bool operator==(const Decimal& A, const Decimal& B) { return Compare(A, B) == 0; }
  friend std::strong_ordering operator<=>(const Decimal& A, const Decimal& B) { return Compare(A, B) <=> 0; }
  static int Compare(const Decimal& A, const Decimal& B);

 private:
  int64_t FUnscaled = 0;
  int8_t FScale = 0;
};

}  // namespace fw
