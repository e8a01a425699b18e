/*
 * Holds a JSON document as a tree of values and moves it between text, Variant and nlohmann's
 * ordered_json. Parsing runs nlohmann's SAX reader over a builder that hangs each value in the
 * tree as it arrives; writing walks the tree recursively and appends to one string. The As readers
 * convert through Variant, the Get readers demand the right kind, and the Require readers also
 * demand that the member exists and name it in the error. Const lookups answer a shared null for
 * what is absent, while Set and Add turn a null into an object or list and throw on other kinds.
 */
#include "common/json/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/text/TextUtil.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

// Limit on open objects and lists while parsing: the 512th level is accepted, the 513th refused.
// Writing, comparing and converting recurse once per level, so this also bounds their stack use
// for parsed documents.
constexpr size_t MaxDepth = 512;

// One null that lives as long as the program, so const lookups can return a reference to it and
// chains such as v["a"]["b"] work when "a" is missing.
const JsonValue& NullValue() {
  static const JsonValue null;
  return null;
}

std::string DoubleText(double AValue) {
  // JSON has no notation for infinity or NaN, so both are written as null.
  if (!std::isfinite(AValue)) return "null";
  char buf[32];
  // Without a precision, to_chars gives the shortest text that reads back as the same double, 0.1
  // as "0.1", whatever the locale. It writes no terminating zero, so the length comes from r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, AValue);
  return std::string(buf, r.ptr);
}

void AppendQuoted(std::string& AOut, std::string_view AText) {
  // Checked before anything is appended, so a throw here leaves AOut as it was.
  if (!Utf8IsValid(AText)) throw EJsonError("Texto com codificação UTF-8 inválida não pode ser gravado em JSON");
  static const char Hex[] = "0123456789abcdef";
  AOut += '"';
  for (char ch : AText) {
    // Bytes of accented letters would be negative in a signed char and pass for control characters
    // in the c < 0x20 test.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': AOut += "\\\""; break;
      case '\\': AOut += "\\\\"; break;
      case '\b': AOut += "\\b"; break;
      case '\f': AOut += "\\f"; break;
      case '\n': AOut += "\\n"; break;
      case '\r': AOut += "\\r"; break;
      case '\t': AOut += "\\t"; break;
      default:
        if (c < 0x20) {
          AOut += "\\u00";
          AOut += Hex[c >> 4];
          AOut += Hex[c & 15];
        } else {
          AOut += ch;
        }
    }
  }
  AOut += '"';
}

std::string Base64(const std::string& ABytes) {
  static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((ABytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs under two bytes. "Man"
  // packs into 0x4d616e and splits into 19, 22, 5, 46, which is "TWFu".
  for (; i + 2 < ABytes.size(); i += 3) {
    const uint32_t n = (uint8_t(ABytes[i]) << 16) | (uint8_t(ABytes[i + 1]) << 8) | uint8_t(ABytes[i + 2]);
    out += Alphabet[n >> 18];
    out += Alphabet[(n >> 12) & 63];
    out += Alphabet[(n >> 6) & 63];
    out += Alphabet[n & 63];
  }
  // One byte left over gives two characters and "==", two give three and "=". "M" becomes "TQ==".
  if (i < ABytes.size()) {
    uint32_t n = uint8_t(ABytes[i]) << 16;
    if (i + 1 < ABytes.size()) n |= uint8_t(ABytes[i + 1]) << 8;
    out += Alphabet[n >> 18];
    out += Alphabet[(n >> 12) & 63];
    out += i + 1 < ABytes.size() ? Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

// Builds our values from nlohmann's SAX events, so that number texts reach us unrounded.
class TJsonBuilder {
 public:
  using json = nlohmann::json;
  JsonValue Root;
  std::string Error;

  bool null() { return Put(JsonValue()); }
  bool boolean(bool AValue) { return Put(JsonValue(AValue)); }
  bool number_integer(json::number_integer_t AValue) { return Put(JsonValue(static_cast<long long>(AValue))); }
  // nlohmann reports integers without a minus sign here, so an ordinary 5 arrives by this route
  // and the constructor brings it back to a signed integer where it fits.
  bool number_unsigned(json::number_unsigned_t AValue) {
    return Put(JsonValue(static_cast<unsigned long long>(AValue)));
  }
  bool number_float(json::number_float_t AValue, const json::string_t& AText) {
    Decimal d;
    // Plain notation such as 1.10 is kept as Decimal from its text. Numbers with an exponent, or
    // that Decimal refuses, fall back to the double; integers too large for 64 bits also arrive
    // here.
    if (AText.find_first_of("eE") == std::string::npos && Decimal::TryParse(AText, d)) return Put(JsonValue(d));
    return Put(JsonValue(AValue));
  }
  bool string(json::string_t& AValue) { return Put(JsonValue(std::move(AValue))); }
  bool binary(json::binary_t&) { return Put(JsonValue()); }
  bool start_object(std::size_t) { return Open(JsonValue::Object()); }
  bool key(json::string_t& AName) {
    // One name is enough even with nesting, because Place uses it as soon as the member's value
    // starts, before any inner key can overwrite it.
    FKey = std::move(AName);
    return true;
  }
  bool end_object() {
    FStack.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return Open(JsonValue::Array()); }
  bool end_array() {
    FStack.pop_back();
    return true;
  }
  // Returning false stops the reader. The message quotes at most the start of the offending token,
  // cut by Utf8Left with a limit of 40.
  bool parse_error(std::size_t APosition, const std::string& ALastToken, const nlohmann::detail::exception&) {
    Error = "JSON inválido na posição " + std::to_string(APosition);
    if (!ALastToken.empty()) Error += " (lido: '" + Utf8Left(ALastToken, 40) + "')";
    return false;
  }

 private:
  // Puts the value into the innermost open container, or makes it the root when none is open, and
  // returns its final address in the tree. Open relies on that address to fill the container
  // afterwards.
  JsonValue* Place(JsonValue AValue) {
    if (FStack.empty()) {
      Root = std::move(AValue);
      return &Root;
    }
    JsonValue* top = FStack.back();
    if (top->IsArray()) return &top->Add(std::move(AValue));
    return &top->Set(FKey, std::move(AValue));
  }
  bool Put(JsonValue AValue) {
    Place(std::move(AValue));
    return true;
  }
  bool Open(JsonValue AValue) {
    // Tested before placing, so the stack never exceeds MaxDepth. Error is set here because
    // parse_error is not what ends the parse in this case.
    if (FStack.size() >= MaxDepth) {
      Error = "JSON inválido: níveis aninhados demais (máximo " + std::to_string(MaxDepth) + ")";
      return false;
    }
    FStack.push_back(Place(std::move(AValue)));
    return true;
  }

  // Path of open containers, outermost first. The pointers stay good because only the innermost
  // container grows: a parent's vector gets no new element, and so cannot reallocate, until its
  // child has been popped.
  std::vector<JsonValue*> FStack;
  std::string FKey;
};

JsonValue::JsonValue(bool AValue) : FKind(TJsonKind::Boolean), FBool(AValue) {}
JsonValue::JsonValue(long long AValue) : FKind(TJsonKind::Number), FNumber(TNumber::Integer), FInt(AValue) {}
// Integers are stored signed. 9223372036854775807 still fits and stays an integer;
// 9223372036854775808 becomes a double, with a double's precision.
JsonValue::JsonValue(unsigned long long AValue) : FKind(TJsonKind::Number) {
  if (AValue <= static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
    FNumber = TNumber::Integer;
    FInt = static_cast<int64_t>(AValue);
  } else {
    FNumber = TNumber::Double;
    FDouble = static_cast<double>(AValue);
  }
}
JsonValue::JsonValue(double AValue) : FKind(TJsonKind::Number), FNumber(TNumber::Double), FDouble(AValue) {}
JsonValue::JsonValue(const Decimal& AValue) : FKind(TJsonKind::Number), FNumber(TNumber::Decimal), FDecimal(AValue) {}
JsonValue::JsonValue(std::string AValue) : FKind(TJsonKind::String), FText(std::move(AValue)) {}

JsonValue JsonValue::Object() {
  JsonValue v;
  v.FKind = TJsonKind::Object;
  return v;
}

JsonValue JsonValue::Array() {
  JsonValue v;
  v.FKind = TJsonKind::Array;
  return v;
}

// AValue is assigned only after the whole text has been read, so a failed parse leaves the
// caller's value untouched.
bool JsonValue::TryParse(std::string_view AText, JsonValue& AValue) {
  TJsonBuilder builder;
  if (!nlohmann::json::sax_parse(AText, &builder)) return false;
  AValue = std::move(builder.Root);
  return true;
}

// As TryParse, but failure throws with the message the builder collected, or a general one if it
// left none.
JsonValue JsonValue::Parse(std::string_view AText) {
  TJsonBuilder builder;
  if (!nlohmann::json::sax_parse(AText, &builder))
    throw EJsonError(builder.Error.empty() ? std::string("JSON inválido") : builder.Error);
  return std::move(builder.Root);
}

// Only an object or a list counts: a text such as 12 or "abc" parses as JSON but still gives
// false.
bool EhJSON(std::string_view AText) {
  JsonValue v;
  return JsonValue::TryParse(AText, v) && (v.IsObject() || v.IsArray());
}

bool JsonValue::IsInteger() const { return FKind == TJsonKind::Number && FNumber == TNumber::Integer; }

// Linear search in stored order, and null for anything but an object. The exact pass runs first so
// that a member spelled just as asked wins over an earlier one that differs only in case.
const JsonMember* JsonValue::Find(std::string_view AName) const {
  if (FKind != TJsonKind::Object) return nullptr;
  for (const JsonMember& m : FMembers)
    if (m.Name == AName) return &m;
  for (const JsonMember& m : FMembers)
    if (AnsiSameText(m.Name, AName)) return &m;
  return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view AName) const {
  const JsonMember* m = Find(AName);
  return m ? m->Value : NullValue();
}

bool JsonValue::Has(std::string_view AName) const { return Find(AName) != nullptr; }

// The value is taken by copy or move before the member list can grow, so passing a value that sits
// inside this same object works. The returned reference lasts until the list next changes.
JsonValue& JsonValue::Set(std::string_view AName, JsonValue AValue) {
  JsonValue& slot = Member(AName);
  slot = std::move(AValue);
  return slot;
}

JsonValue& JsonValue::Member(std::string_view AName) {
  // A null becomes an object on first write, so a default-built value can be filled directly.
  if (FKind == TJsonKind::Null) FKind = TJsonKind::Object;
  if (FKind != TJsonKind::Object)
    throw EUsageError("JSON: o membro \"" + std::string(AName) + "\" só pode ser gravado em um objeto, não em " +
                      KindName());
  // Reuses a member found by Find's rule, ignoring case if need be; its stored spelling and
  // position stay. The cast is sound because this method is not const and the member belongs to
  // this object.
  if (const JsonMember* m = Find(AName)) return const_cast<JsonMember*>(m)->Value;
  FMembers.push_back({std::string(AName), JsonValue()});
  return FMembers.back().Value;
}

bool JsonValue::Remove(std::string_view AName) {
  const JsonMember* m = Find(AName);
  if (!m) return false;
  // Find returns a pointer into FMembers, so subtracting the start gives the index. Erasing shifts
  // the later members down and keeps their order.
  FMembers.erase(FMembers.begin() + (m - FMembers.data()));
  return true;
}

const std::vector<JsonMember>& JsonValue::Members() const { return FMembers; }
const std::vector<JsonValue>& JsonValue::Items() const { return FItems; }

// Null and plain values count as 0, so loops over Count simply do nothing for them.
size_t JsonValue::Count() const {
  if (FKind == TJsonKind::Array) return FItems.size();
  if (FKind == TJsonKind::Object) return FMembers.size();
  return 0;
}

const JsonValue& JsonValue::At(size_t AIndex) const {
  return (FKind == TJsonKind::Array && AIndex < FItems.size()) ? FItems[AIndex] : NullValue();
}

// Throws where the const version answers null, since a writable reference to the shared null would
// let a caller change it for everyone.
JsonValue& JsonValue::At(size_t AIndex) {
  if (FKind != TJsonKind::Array || AIndex >= FItems.size())
    throw EUsageError("JSON: item " + std::to_string(AIndex) + " fora da lista de " + std::to_string(Count()));
  return FItems[AIndex];
}

// Like Member, turns a null into the container it needs. Adding may reallocate the list, which
// invalidates references to earlier items.
JsonValue& JsonValue::Add(JsonValue AValue) {
  if (FKind == TJsonKind::Null) FKind = TJsonKind::Array;
  if (FKind != TJsonKind::Array) throw EUsageError("JSON: só se acrescentam itens a uma lista, não a " + KindName());
  FItems.push_back(std::move(AValue));
  return FItems.back();
}

std::string JsonValue::KindName() const {
  switch (FKind) {
    case TJsonKind::Null: return "nulo";
    case TJsonKind::Boolean: return "booleano";
    case TJsonKind::Number: return "número";
    case TJsonKind::String: return "texto";
    case TJsonKind::Array: return "lista";
    case TJsonKind::Object: return "objeto";
  }
  return "?";
}

// Bridge for all the As readers, whose conversions therefore follow Variant's rules. Numbers keep
// their stored form, and objects and lists become their JSON text.
Variant JsonValue::ToVariant() const {
  switch (FKind) {
    case TJsonKind::Null: return Variant();
    case TJsonKind::Boolean: return Variant(FBool);
    case TJsonKind::Number:
      if (FNumber == TNumber::Integer) return Variant(static_cast<long long>(FInt));
      if (FNumber == TNumber::Decimal) return Variant(FDecimal);
      return Variant(FDouble);
    case TJsonKind::String: return Variant(FText);
    default: return Variant(ToJson());
  }
}

JsonValue JsonValue::FromVariant(const Variant& AValue) {
  switch (AValue.Kind()) {
    case TVarKind::Null: return JsonValue();
    case TVarKind::Boolean: return JsonValue(AValue.AsBoolean());
    case TVarKind::Integer: return JsonValue(static_cast<long long>(AValue.AsInt64()));
    case TVarKind::Double: return JsonValue(AValue.AsDouble());
    case TVarKind::Decimal: return JsonValue(AValue.AsDecimal());
    case TVarKind::Text: return JsonValue(AValue.AsString());
    case TVarKind::Date: return JsonValue(AValue.AsDateTime().IsoDate());
    case TVarKind::DateTime: {
      std::string s = AValue.AsDateTime().IsoDateTime();
      // Swaps the blank after the ten characters of the date for the T that ISO 8601 uses:
      // "2024-03-05 10:20:30" becomes "2024-03-05T10:20:30".
      if (s.size() > 10 && s[10] == ' ') s[10] = 'T';
      return JsonValue(std::move(s));
    }
    case TVarKind::Blob: return JsonValue(Base64(AValue.BlobBytes()));
  }
  return JsonValue();
}

bool JsonValue::AsBoolean() const { return ToVariant().AsBoolean(); }
int JsonValue::AsInteger() const { return ToVariant().AsInteger(); }
int64_t JsonValue::AsInt64() const { return ToVariant().AsInt64(); }
double JsonValue::AsDouble() const { return ToVariant().AsDouble(); }
Decimal JsonValue::AsDecimal() const { return ToVariant().AsDecimal(); }
TDateTime JsonValue::AsDateTime() const { return ToVariant().AsDateTime(); }

// Gives text without quotes and null as an empty string; other kinds come out as they would in a
// document, so true gives "true".
std::string JsonValue::AsString() const {
  switch (FKind) {
    case TJsonKind::Null: return "";
    case TJsonKind::String: return FText;
    default: return ToJson();
  }
}

// Throws on every path, and callers such as GetInt64 rely on it by ending without a return.
void JsonValue::WrongKind(const char* AWanted) const {
  throw EJsonError(std::string("Valor JSON de tipo inesperado: esperado ") + AWanted + ", encontrado " + KindName());
}

bool JsonValue::GetBoolean() const {
  if (FKind != TJsonKind::Boolean) WrongKind("booleano");
  return FBool;
}

int64_t JsonValue::GetInt64() const {
  if (FKind == TJsonKind::Number) {
    if (FNumber == TNumber::Integer) return FInt;
    // Trailing zeros do not matter: 5.00 normalizes to scale 0 and is read as 5, while 5.5 is
    // refused.
    if (FNumber == TNumber::Decimal && FDecimal.Normalized().Scale() == 0) return FDecimal.Trunc();
    // Accepts a double with no fraction, so 1e3 reads as 1000. The bound lies just under 2^63,
    // beyond which the cast would be undefined; NaN fails the first comparison and infinity the
    // second.
    if (FNumber == TNumber::Double && std::trunc(FDouble) == FDouble && std::fabs(FDouble) < 9.2e18)
      return static_cast<int64_t>(FDouble);
  }
  WrongKind("número inteiro");
}

int JsonValue::GetInteger() const {
  const int64_t v = GetInt64();
  // A whole number may still be too wide: 3000000000 passes GetInt64 but not a 32-bit int.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    throw EJsonError("Número JSON fora da faixa de um inteiro: " + std::to_string(v));
  return static_cast<int>(v);
}

double JsonValue::GetDouble() const {
  if (FKind != TJsonKind::Number) WrongKind("número");
  if (FNumber == TNumber::Integer) return static_cast<double>(FInt);
  if (FNumber == TNumber::Decimal) return FDecimal.ToDouble();
  return FDouble;
}

Decimal JsonValue::GetDecimal() const {
  if (FKind != TJsonKind::Number) WrongKind("número");
  if (FNumber == TNumber::Integer) return Decimal::FromInt(FInt);
  if (FNumber == TNumber::Decimal) return FDecimal;
  Decimal d;
  // Going through the shortest text turns a double 0.1 into the decimal 0.1, not into the long
  // binary fraction behind it.
  if (!Decimal::TryParse(DoubleText(FDouble), d))
    throw EJsonError("Número JSON não cabe em um decimal de 18 dígitos: " + DoubleText(FDouble));
  return d;
}

const std::string& JsonValue::GetString() const {
  if (FKind != TJsonKind::String) WrongKind("texto");
  return FText;
}

// Unlike operator[], absence is an error. A member that holds null does count as present, and it
// is the typed readers that refuse it.
const JsonValue& JsonValue::Require(std::string_view AName) const {
  if (FKind != TJsonKind::Object)
    throw EJsonError("JSON: esperado um objeto com o membro \"" + std::string(AName) + "\", encontrado " + KindName());
  const JsonMember* m = Find(AName);
  if (!m) throw EJsonError("JSON: membro \"" + std::string(AName) + "\" não encontrado");
  return m->Value;
}

namespace {
template <typename F>
auto Named(std::string_view AName, F&& ARead) -> decltype(ARead()) {
  try {
    return ARead();
  } catch (const EJsonError& e) {
    throw EJsonError("JSON: membro \"" + std::string(AName) + "\": " + e.Message());
  }
}
}  // namespace

bool JsonValue::RequireBoolean(std::string_view AName) const {
  // Require stays outside Named in this whole family, because its own messages already carry the
  // member's name.
  const JsonValue& v = Require(AName);
  return Named(AName, [&] { return v.GetBoolean(); });
}
int JsonValue::RequireInteger(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  return Named(AName, [&] { return v.GetInteger(); });
}
int64_t JsonValue::RequireInt64(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  return Named(AName, [&] { return v.GetInt64(); });
}
double JsonValue::RequireDouble(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  return Named(AName, [&] { return v.GetDouble(); });
}
Decimal JsonValue::RequireDecimal(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  return Named(AName, [&] { return v.GetDecimal(); });
}
const std::string& JsonValue::RequireString(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  // The explicit return type matters: a lambda would otherwise return a copy, and the reference
  // passed on would dangle.
  return Named(AName, [&]() -> const std::string& { return v.GetString(); });
}
const JsonValue& JsonValue::RequireObject(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  // The reader given to Named does nothing but throw, so the failure gets the same named message
  // as the typed readers.
  if (!v.IsObject()) Named(AName, [&] { v.WrongKind("objeto"); });
  return v;
}
const JsonValue& JsonValue::RequireArray(std::string_view AName) const {
  const JsonValue& v = Require(AName);
  if (!v.IsArray()) Named(AName, [&] { v.WrongKind("lista"); });
  return v;
}

namespace {

void Write(const JsonValue& AValue, std::string& AOut, int AIndent, int ALevel);

void NewLine(std::string& AOut, int AIndent, int ALevel) {
  // A negative indent means compact output on one line. Zero still breaks lines but adds no
  // blanks; indent 2 at level 3 gives six.
  if (AIndent < 0) return;
  AOut += '\n';
  AOut.append(static_cast<size_t>(AIndent) * ALevel, ' ');
}

void Write(const JsonValue& AValue, std::string& AOut, int AIndent, int ALevel) {
  switch (AValue.Kind()) {
    case TJsonKind::Null: AOut += "null"; return;
    case TJsonKind::Boolean: AOut += AValue.GetBoolean() ? "true" : "false"; return;
    case TJsonKind::String: AppendQuoted(AOut, AValue.GetString()); return;
    case TJsonKind::Number: {
      const Variant v = AValue.ToVariant();
      // Doubles take their own path for the shortest exact text and for null in place of infinity
      // or NaN; integers and decimals use Variant's text.
      if (v.Kind() == TVarKind::Double)
        AOut += DoubleText(v.AsDouble());
      else
        AOut += v.AsString();
      return;
    }
    case TJsonKind::Array: {
      AOut += '[';
      bool first = true;
      for (const JsonValue& item : AValue.Items()) {
        if (!first) AOut += ',';
        first = false;
        NewLine(AOut, AIndent, ALevel + 1);
        Write(item, AOut, AIndent, ALevel + 1);
      }
      // An empty list never clears first, so it is written as [] with no line break inside;
      // objects do likewise.
      if (!first) NewLine(AOut, AIndent, ALevel);
      AOut += ']';
      return;
    }
    case TJsonKind::Object: {
      AOut += '{';
      bool first = true;
      for (const JsonMember& m : AValue.Members()) {
        if (!first) AOut += ',';
        first = false;
        NewLine(AOut, AIndent, ALevel + 1);
        AppendQuoted(AOut, m.Name);
        AOut += AIndent < 0 ? ":" : ": ";
        Write(m.Value, AOut, AIndent, ALevel + 1);
      }
      if (!first) NewLine(AOut, AIndent, ALevel);
      AOut += '}';
      return;
    }
  }
}

}  // namespace

// Throws EJsonError if a text or member name anywhere in the tree is not valid UTF-8.
std::string JsonValue::ToJson(int AIndent) const {
  std::string out;
  Write(*this, out, AIndent, 0);
  return out;
}

// Keeps member order. Decimals have no counterpart in nlohmann's type and go over as doubles, so
// long ones may be rounded and come back through FromOrderedJson as doubles.
nlohmann::ordered_json JsonValue::ToOrderedJson() const {
  switch (FKind) {
    case TJsonKind::Null: return nullptr;
    case TJsonKind::Boolean: return FBool;
    case TJsonKind::Number: return FNumber == TNumber::Integer ? nlohmann::ordered_json(FInt) : nlohmann::ordered_json(GetDouble());
    case TJsonKind::String: return FText;
    case TJsonKind::Array: {
      nlohmann::ordered_json a = nlohmann::ordered_json::array();
      for (const JsonValue& v : FItems) a.push_back(v.ToOrderedJson());
      return a;
    }
    case TJsonKind::Object: {
      nlohmann::ordered_json o = nlohmann::ordered_json::object();
      for (const JsonMember& m : FMembers) o[m.Name] = m.Value.ToOrderedJson();
      return o;
    }
  }
  return nullptr;
}

JsonValue JsonValue::FromOrderedJson(const nlohmann::ordered_json& AValue) {
  switch (AValue.type()) {
    case nlohmann::ordered_json::value_t::boolean: return JsonValue(AValue.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer: return JsonValue(AValue.get<long long>());
    case nlohmann::ordered_json::value_t::number_unsigned: return JsonValue(AValue.get<unsigned long long>());
    case nlohmann::ordered_json::value_t::number_float: return JsonValue(AValue.get<double>());
    case nlohmann::ordered_json::value_t::string: return JsonValue(AValue.get<std::string>());
    case nlohmann::ordered_json::value_t::array: {
      JsonValue a = Array();
      for (const auto& item : AValue) a.Add(FromOrderedJson(item));
      return a;
    }
    case nlohmann::ordered_json::value_t::object: {
      JsonValue o = Object();
      for (const auto& [name, value] : AValue.items()) o.Set(name, FromOrderedJson(value));
      return o;
    }
    // Null lands here, as do nlohmann's binary and discarded values, which have no kind of their
    // own in our tree.
    default: return JsonValue();
  }
}

// Kinds must match first, so the text "1" never equals the number 1. Numbers are compared through
// Variant because their stored forms may differ.
bool operator==(const JsonValue& A, const JsonValue& B) {
  if (A.FKind != B.FKind) return false;
  switch (A.FKind) {
    case TJsonKind::Null: return true;
    case TJsonKind::Boolean: return A.FBool == B.FBool;
    case TJsonKind::String: return A.FText == B.FText;
    case TJsonKind::Number: return A.ToVariant() == B.ToVariant();
    case TJsonKind::Array: return A.FItems == B.FItems;
    // Members are compared position by position, so their order counts.
    case TJsonKind::Object: return A.FMembers == B.FMembers;
  }
  return false;
}

}  // namespace fw
