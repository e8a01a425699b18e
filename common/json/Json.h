#pragma once
// JSON documents: objects keep their members in insertion order, member names match without regard to
// case, and reading a member that is not there gives Null (the lenient default). Where a reader must
// refuse a missing member or a member of the wrong kind, the Require... reads raise EJsonError.
// Decimals stay exact: "1234.50" is read as a Decimal and written back as "1234.50".
// Values are plain values: copying a JsonValue copies the whole document.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/DateTime.h"
#include "common/core/Decimal.h"
#include "common/core/Exceptions.h"
#include "common/core/Variant.h"

namespace fw {

class EJsonError : public Exception {
 public:
  using Exception::Exception;
};

enum class TJsonKind { Null, Boolean, Number, String, Array, Object };

struct JsonMember;

class JsonValue {
 public:
  JsonValue() = default;  // Null
  JsonValue(std::nullptr_t) {}
  JsonValue(bool AValue);
  JsonValue(int AValue) : JsonValue(static_cast<long long>(AValue)) {}
  JsonValue(long AValue) : JsonValue(static_cast<long long>(AValue)) {}
  JsonValue(long long AValue);
  JsonValue(unsigned AValue) : JsonValue(static_cast<long long>(AValue)) {}
  JsonValue(unsigned long AValue) : JsonValue(static_cast<unsigned long long>(AValue)) {}
  JsonValue(unsigned long long AValue);  // above the int64 range: a double
  JsonValue(double AValue);
  JsonValue(const Decimal& AValue);
  JsonValue(std::string AValue);
  JsonValue(std::string_view AValue) : JsonValue(std::string(AValue)) {}
  JsonValue(const char* AValue) : JsonValue(std::string(AValue)) {}
  static JsonValue Object();
  static JsonValue Array();

  // Raises EJsonError, in the system's words, on a text that is not JSON (or nested deeper than 512 levels).
  static JsonValue Parse(std::string_view AText);
  static bool TryParse(std::string_view AText, JsonValue& AValue);

  TJsonKind Kind() const { return FKind; }
  bool IsNull() const { return FKind == TJsonKind::Null; }
  bool IsBoolean() const { return FKind == TJsonKind::Boolean; }
  bool IsNumber() const { return FKind == TJsonKind::Number; }
  bool IsInteger() const;  // a number held as an integer
  bool IsString() const { return FKind == TJsonKind::String; }
  bool IsArray() const { return FKind == TJsonKind::Array; }
  bool IsObject() const { return FKind == TJsonKind::Object; }

  // Objects. The lenient lookup: the member (name without regard to case), or Null when it is missing or
  // this is no object.
  const JsonValue& operator[](std::string_view AName) const;
  bool Has(std::string_view AName) const;
  // Sets a member: an existing one (any case) keeps its name and place and takes the value; otherwise it is
  // appended. A Null value becomes an object first; on any other non-object this is a usage error.
  // The reference stays valid until the object gets another member.
  JsonValue& Set(std::string_view AName, JsonValue AValue);
  // The member for writing, appended as Null when missing.
  JsonValue& Member(std::string_view AName);
  bool Remove(std::string_view AName);
  const std::vector<JsonMember>& Members() const;  // empty unless an object

  // Arrays (Count also counts an object's members).
  size_t Count() const;
  const JsonValue& At(size_t AIndex) const;  // Null beyond the end
  JsonValue& At(size_t AIndex);              // usage error beyond the end
  JsonValue& Add(JsonValue AValue);          // a Null value becomes an array first
  const std::vector<JsonValue>& Items() const;  // empty unless an array

  // Lenient reads, by the framework's variant rules: Null gives false, 0, "" and the zero date; a text
  // that does not convert raises EConvertError. Booleans read as text give "true"/"false"; numbers
  // their JSON text; arrays and objects their JSON.
  bool AsBoolean() const;
  int AsInteger() const;
  int64_t AsInt64() const;
  double AsDouble() const;
  Decimal AsDecimal() const;
  std::string AsString() const;
  TDateTime AsDateTime() const;

  // Strict reads of this value: the kind must be the one asked for, else EJsonError.
  // An integer read refuses a fraction; a decimal read takes any number that fits 18 digits.
  bool GetBoolean() const;
  int GetInteger() const;
  int64_t GetInt64() const;
  double GetDouble() const;
  Decimal GetDecimal() const;
  const std::string& GetString() const;
  // Strict reads of a member: missing (or this not an object) or of another kind raises EJsonError naming it.
  const JsonValue& Require(std::string_view AName) const;
  bool RequireBoolean(std::string_view AName) const;
  int RequireInteger(std::string_view AName) const;
  int64_t RequireInt64(std::string_view AName) const;
  double RequireDouble(std::string_view AName) const;
  Decimal RequireDecimal(std::string_view AName) const;
  const std::string& RequireString(std::string_view AName) const;
  const JsonValue& RequireObject(std::string_view AName) const;
  const JsonValue& RequireArray(std::string_view AName) const;

  // Null, Boolean, Integer, Decimal (exact), Double, Text; arrays and objects become the Text of their JSON.
  Variant ToVariant() const;
  // Dates as "yyyy-mm-dd", date-times as "yyyy-mm-ddThh:mm:ss[.ffffff]", blobs as Base64 text.
  static JsonValue FromVariant(const Variant& AValue);

  // Compact JSON (AIndent < 0) or indented by AIndent blanks; members in insertion order, so the same
  // document always gives the same bytes. Non-ASCII text is written as UTF-8; malformed UTF-8 raises EJsonError.
  std::string ToJson(int AIndent = -1) const;

  // For code that talks to nlohmann directly. Decimals go through double on the way out.
  nlohmann::ordered_json ToOrderedJson() const;
  static JsonValue FromOrderedJson(const nlohmann::ordered_json& AValue);

  // Same kinds and values, numbers by value, member names and order as written.
  friend bool operator==(const JsonValue& A, const JsonValue& B);

  std::string KindName() const;  // "nulo", "booleano", "número", "texto", "lista", "objeto"

 private:
  enum class TNumber : uint8_t { Integer, Decimal, Double };
  friend class TJsonBuilder;
  const JsonMember* Find(std::string_view AName) const;
  [[noreturn]] void WrongKind(const char* AWanted) const;

  TJsonKind FKind = TJsonKind::Null;
  TNumber FNumber = TNumber::Integer;
  bool FBool = false;
  int64_t FInt = 0;
  double FDouble = 0;
  Decimal FDecimal;
  std::string FText;
  std::vector<JsonValue> FItems;
  std::vector<JsonMember> FMembers;
};

struct JsonMember {
  std::string Name;
  JsonValue Value;
  friend bool operator==(const JsonMember&, const JsonMember&) = default;
};

// True when the text is a JSON object or array.
bool EhJSON(std::string_view AText);

// The framework's JSON helpers under their own names.
struct TnJSONUtil {
  static bool EhJSON(std::string_view AText) { return fw::EhJSON(AText); }
};
struct TnUtilJson {
  static JsonValue Parse(std::string_view AText) { return JsonValue::Parse(AText); }
};

}  // namespace fw
