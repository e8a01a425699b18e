#pragma once
// A database or parameter value: Null stays apart from empty text, decimals stay exact.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/core/DateTime.h"
#include "common/core/Decimal.h"

namespace fw {

enum class TVarKind { Null, Boolean, Integer, Double, Decimal, Text, Date, DateTime, Blob };

struct Blob {
  std::string Bytes;
  friend bool operator==(const Blob&, const Blob&) = default;
};

class Variant {
 public:
  Variant() = default;  // Null
  Variant(bool AValue) : FKind(TVarKind::Boolean), FData(AValue) {}
  Variant(int AValue) : FKind(TVarKind::Integer), FData(static_cast<int64_t>(AValue)) {}
  Variant(long AValue) : FKind(TVarKind::Integer), FData(static_cast<int64_t>(AValue)) {}
  Variant(long long AValue) : FKind(TVarKind::Integer), FData(static_cast<int64_t>(AValue)) {}
  Variant(double AValue) : FKind(TVarKind::Double), FData(AValue) {}
  Variant(const Decimal& AValue) : FKind(TVarKind::Decimal), FData(AValue) {}
  Variant(std::string AValue) : FKind(TVarKind::Text), FData(std::move(AValue)) {}
  Variant(std::string_view AValue) : FKind(TVarKind::Text), FData(std::string(AValue)) {}
  Variant(const char* AValue) : FKind(TVarKind::Text), FData(std::string(AValue)) {}
  Variant(const TDateTime& AValue) : FKind(TVarKind::DateTime), FData(AValue) {}
  Variant(Blob AValue) : FKind(TVarKind::Blob), FData(std::move(AValue.Bytes)) {}
  static Variant Null() { return Variant(); }
  static Variant DateValue(const TDateTime& AValue) {
    Variant v(AValue.DateOf());
    v.FKind = TVarKind::Date;
    return v;
  }

  TVarKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TVarKind::Null; }
  bool IsNumeric() const {
    return FKind == TVarKind::Integer || FKind == TVarKind::Double || FKind == TVarKind::Decimal;
  }
  bool IsDateKind() const { return FKind == TVarKind::Date || FKind == TVarKind::DateTime; }
  // The scale of a decimal value, without a copy; -1 for other kinds.
  int DecimalScale() const {
    const Decimal* d = std::get_if<Decimal>(&FData);
    return d ? d->Scale() : -1;
  }

  // Conversions in the framework's variant rules; a text that does not convert throws EConvertError.
  // Null reads as false, 0, empty text and the zero date.
  bool AsBoolean() const;
  int64_t AsInt64() const;
  int AsInteger() const;
  double AsDouble() const;
  Decimal AsDecimal() const;
  TDateTime AsDateTime() const;
  // Canonical text: integers plain, decimals with '.', dates "yyyy-mm-dd", booleans "True"/"False".
  std::string AsString() const;
  const std::string& BlobBytes() const;  // Blob or Text bytes

  // Same kind and value; numbers of any kind compare by value; Null equals only Null.
  friend bool operator==(const Variant& A, const Variant& B);
  // Orders for indexes: Null first, then numbers, texts (bytewise), dates, blobs.
  static int Compare(const Variant& A, const Variant& B);

  std::string DebugString() const;  // kind and value, for test messages

  // In-place setters for fetch loops: no temporary, and a text reuses the storage it holds.
  void AssignInteger(int64_t AValue) { Set(TVarKind::Integer, AValue); }
  void AssignDecimal(const Decimal& AValue) { Set(TVarKind::Decimal, AValue); }
  void AssignDateTime(const TDateTime& AValue) { Set(TVarKind::DateTime, AValue); }
  void AssignDate(const TDateTime& AValue) { Set(TVarKind::Date, AValue.DateOf()); }
  void AssignNull() {
    FKind = TVarKind::Null;
    FData = std::monostate();
  }
  void AssignText(std::string_view AValue) {
    if (FKind == TVarKind::Text) {
      std::get<std::string>(FData).assign(AValue.data(), AValue.size());
      return;
    }
    FKind = TVarKind::Text;
    FData.emplace<std::string>(AValue);
  }

 private:
  template <class T>
  void Set(TVarKind AKind, const T& AValue) {
    FKind = AKind;
    if (T* p = std::get_if<T>(&FData))
      *p = AValue;
    else
      FData.template emplace<T>(AValue);
  }
  TVarKind FKind = TVarKind::Null;
  std::variant<std::monostate, bool, int64_t, double, Decimal, std::string, TDateTime> FData;
};

using VariantArray = std::vector<Variant>;

}  // namespace fw
