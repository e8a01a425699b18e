/*
 * Converts a tagged value to the type a caller asks for, and compares and orders values of mixed
 * kinds. The kind tag decides how the data is read, because Date and DateTime share one storage
 * type and Text and Blob another. Text loses its outer spaces before it becomes a number, boolean
 * or date, and text that does not convert throws EConvertError. AsInt64 is the common ground: the
 * narrower, double and decimal reads hand it the kinds they do not treat themselves. Equality
 * keeps more kinds apart than Compare, which has to order whatever two values a sort brings
 * together.
 */
#include "common/core/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/core/Exceptions.h"

namespace fw {
namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

[[noreturn]] void CantConvert(const std::string& AText, const char* AKind) {
  throw EConvertError("'" + AText + "' não é " + AKind + " válido");
}

}  // namespace

bool Variant::AsBoolean() const {
  switch (FKind) {
    case TVarKind::Null: return false;
    case TVarKind::Boolean: return std::get<bool>(FData);
    case TVarKind::Integer: return std::get<int64_t>(FData) != 0;
    case TVarKind::Double: return std::get<double>(FData) != 0;
    case TVarKind::Decimal: return std::get<Decimal>(FData).Unscaled() != 0;
    case TVarKind::Text: {
      std::string_view t = Trimmed(std::get<std::string>(FData));
      // The accepted spellings are a fixed list without case folding, so "TrUe" throws.
      if (t == "True" || t == "true" || t == "TRUE" || t == "1" || t == "S" || t == "s") return true;
      // Empty text reads as false here, while the numeric conversions refuse it.
      if (t == "False" || t == "false" || t == "FALSE" || t == "0" || t == "N" || t == "n" || t.empty()) return false;
      CantConvert(std::string(t), "um valor lógico");
    }
    default: throw EConvertError("Valor não é lógico");
  }
}

int64_t Variant::AsInt64() const {
  switch (FKind) {
    case TVarKind::Null: return 0;
    case TVarKind::Boolean: return std::get<bool>(FData) ? 1 : 0;
    case TVarKind::Integer: return std::get<int64_t>(FData);
    // llround takes halves away from zero, as Decimal::Round does: 2.5 gives 3 and -2.5 gives -3.
    case TVarKind::Double: return static_cast<int64_t>(std::llround(std::get<double>(FData)));
    case TVarKind::Decimal: return std::get<Decimal>(FData).Round();
    case TVarKind::Text: {
      std::string_view t = Trimmed(std::get<std::string>(FData));
      if (t.empty()) CantConvert("", "um número inteiro");
      size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
      if (i == t.size()) CantConvert(std::string(t), "um número inteiro");
      // strtoll stops quietly at the first foreign character and would read "4x2" as 4, so the
      // digits are checked beforehand.
      for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') CantConvert(std::string(t), "um número inteiro");
      // strtoll sets errno on overflow but does not clear it, so a leftover ERANGE would refuse a
      // good number.
      errno = 0;
      long long v = std::strtoll(std::string(t).c_str(), nullptr, 10);
      if (errno == ERANGE) CantConvert(std::string(t), "um número inteiro");
      return v;
    }
    case TVarKind::Date:
    // Dates become the day count since the zero date; the time of day is dropped.
    case TVarKind::DateTime: return std::get<TDateTime>(FData).Days();
    default: throw EConvertError("Valor binário não é um número");
  }
}

int Variant::AsInteger() const {
  int64_t v = AsInt64();
  if (v > INT32_MAX || v < INT32_MIN) throw EConvertError("Valor inteiro fora da faixa: " + std::to_string(v));
  return static_cast<int>(v);
}

double Variant::AsDouble() const {
  switch (FKind) {
    case TVarKind::Double: return std::get<double>(FData);
    case TVarKind::Decimal: return std::get<Decimal>(FData).ToDouble();
    case TVarKind::Text: {
      std::string t(Trimmed(std::get<std::string>(FData)));
      char* end = nullptr;
      double d = std::strtod(t.c_str(), &end);
      // For empty text strtod leaves end at the terminator, which looks like success, hence the
      // separate test.
      if (t.empty() || *end != '\0') CantConvert(t, "um número");
      return d;
    }
    case TVarKind::Date:
    case TVarKind::DateTime:
      // Days with the time as a fraction: noon on 01/01/1900 gives 2.5.
      return static_cast<double>(std::get<TDateTime>(FData).Micros()) / TDateTime::MicrosPerDay;
    default: return static_cast<double>(AsInt64());
  }
}

Decimal Variant::AsDecimal() const {
  switch (FKind) {
    case TVarKind::Decimal: return std::get<Decimal>(FData);
    case TVarKind::Text: return Decimal::Parse(Trimmed(std::get<std::string>(FData)));
    case TVarKind::Double: {
      char buf[64];
      // Six decimals are kept: 0.1 prints as "0.100000" and Normalized brings it back to 0.1. A
      // magnitude whose digits, with those six decimals, exceed 64 bits makes Parse throw.
      std::snprintf(buf, sizeof buf, "%.6f", std::get<double>(FData));
      return Decimal::Parse(buf).Normalized();
    }
    default: return Decimal::FromInt(AsInt64());
  }
}

TDateTime Variant::AsDateTime() const {
  switch (FKind) {
    case TVarKind::Null: return TDateTime();
    case TVarKind::Date:
    case TVarKind::DateTime: return std::get<TDateTime>(FData);
    case TVarKind::Text: {
      TDateTime d;
      std::string t(Trimmed(std::get<std::string>(FData)));
      if (!TryParseIso(t, d)) CantConvert(t, "uma data");
      return d;
    }
    // The inverse of AsInt64 for dates: the integer is a count of days.
    case TVarKind::Integer: return TDateTime::FromDays(std::get<int64_t>(FData));
    default: throw EConvertError("Valor não é uma data");
  }
}

std::string Variant::AsString() const {
  switch (FKind) {
    case TVarKind::Null: return "";
    case TVarKind::Boolean: return std::get<bool>(FData) ? "True" : "False";
    case TVarKind::Integer: return std::to_string(std::get<int64_t>(FData));
    case TVarKind::Double: {
      char buf[64];
      // Fifteen significant digits hide binary noise, so 0.1 prints as "0.1".
      std::snprintf(buf, sizeof buf, "%.15g", std::get<double>(FData));
      return buf;
    }
    case TVarKind::Decimal: return std::get<Decimal>(FData).ToString();
    case TVarKind::Text: return std::get<std::string>(FData);
    case TVarKind::Date: return std::get<TDateTime>(FData).IsoDate();
    case TVarKind::DateTime: return std::get<TDateTime>(FData).IsoDateTime();
    case TVarKind::Blob: return std::get<std::string>(FData);
  }
  return "";
}

const std::string& Variant::BlobBytes() const {
  // Static, so the returned reference stays valid for kinds that hold no bytes.
  static const std::string kEmpty;
  if (FKind == TVarKind::Blob || FKind == TVarKind::Text) return std::get<std::string>(FData);
  return kEmpty;
}

bool operator==(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull()) return A.IsNull() && B.IsNull();
  if (A.IsNumeric() && B.IsNumeric()) return Variant::Compare(A, B) == 0;
  // A Date equals a DateTime that stands at midnight of the same day.
  if (A.IsDateKind() && B.IsDateKind()) return A.AsDateTime() == B.AsDateTime();
  if (A.FKind != B.FKind) return false;
  return A.FData == B.FData;
}

// Kinds are ranked first and values compared only within one rank, so a text sorts after numbers
// whatever it says: "1" comes after 99. Booleans rank with the numbers and compare as 0 or 1,
// although operator== keeps them apart from numbers.
int Variant::Compare(const Variant& A, const Variant& B) {
  auto rank = [](const Variant& v) {
    if (v.IsNull()) return 0;
    if (v.IsNumeric() || v.FKind == TVarKind::Boolean) return 1;
    if (v.FKind == TVarKind::Text) return 2;
    if (v.IsDateKind()) return 3;
    return 4;
  };
  int ra = rank(A), rb = rank(B);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0: return 0;
    case 1:
      // One double turns both sides into doubles; without one the comparison stays exact.
      if (A.FKind == TVarKind::Double || B.FKind == TVarKind::Double) {
        double a = A.AsDouble(), b = B.AsDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
      }
      return Decimal::Compare(A.AsDecimal(), B.AsDecimal());
    case 3: {
      auto a = A.AsDateTime(), b = B.AsDateTime();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    default: {
      int c = A.BlobBytes().compare(B.BlobBytes());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}

std::string Variant::DebugString() const {
  // Indexed by the enum's value, so the names must stand in the order of TVarKind.
  static const char* kNames[] = {"Null", "Boolean", "Integer", "Double", "Decimal", "Text", "Date", "DateTime", "Blob"};
  std::string s = kNames[static_cast<int>(FKind)];
  if (FKind == TVarKind::Blob) return s + "(" + std::to_string(BlobBytes().size()) + " bytes)";
  if (FKind != TVarKind::Null) s += "(" + AsString() + ")";
  return s;
}

}  // namespace fw
