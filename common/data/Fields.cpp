/*
 * Carries values between a data set's columns, typed code and the text a user reads or types, with
 * Brazilian dates and decimal commas. SetValue writes through Convert, which passes everything but
 * Null to the concrete class's DoConvert, and the data set gets the result; Value reads the column
 * at FIndex. The definition in FDefinicao steers labels, case, length, formats and named values,
 * and clones share it. Name, kind, size and precision must be set while the data set is closed.
 * Fields are made by class name through a locked registry, or by data type through a switch.
 */
#include "common/data/Fields.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/data/ClientDataSet.h"
#include "common/data/Expression.h"
#include "common/data/ValidChars.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

std::string CaseMapped(const std::string& s, TnCharCase ACase) {
  if (ACase == TnCharCase::ecNormal) return s;
  // ICU maps the whole text, so "é" becomes "É". The result can be longer, as "ß" gives "SS", so
  // the cut to MaxLength in SetText has to come after this step.
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(s);
  if (ACase == TnCharCase::ecUpperCase)
    u.toUpper();
  else
    u.toLower();
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string BrDate(const TDateTime& d) {
  int y, m, dd;
  d.DecodeDate(y, m, dd);
  char b[16];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", dd, m, y);
  return b;
}

std::string BrDecimal(const Decimal& AValue) {
  std::string s = AValue.Normalized().ToString();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Field classes by upper-case name without the leading "T".
struct FactoryTable {
  std::mutex Lock;
  std::map<std::string, TnFieldCreator> Creators;
};

std::string FactoryKey(std::string_view AName) {
  std::string k = UpperAscii(Trim(AName));
  // One leading T is dropped after upper-casing, so "TnStringField" and "nstringfield" share the
  // key NSTRINGFIELD. The length test keeps a lone "T" from becoming an empty key.
  if (k.size() > 1 && k[0] == 'T') k.erase(0, 1);
  return k;
}

FactoryTable& Factory() {
  // Allocated once and not deleted, so the table can still be used while static objects are
  // destroyed at exit. The initialiser adds the built-in classes before any caller can get the
  // table, which lets it work without the lock.
  static FactoryTable* table = [] {
    auto* t = new FactoryTable;
    auto add = [t](const char* name, TnFieldCreator c) { t->Creators[FactoryKey(name)] = std::move(c); };
    add("TnSmallIntField", [] { return std::make_unique<TnSmallIntField>(); });
    add("TnIntegerField", [] { return std::make_unique<TnIntegerField>(); });
    add("TnLargeIntField", [] { return std::make_unique<TnLargeIntField>(); });
    add("TnStringField", [] { return std::make_unique<TnStringField>(); });
    add("TnMemoField", [] { return std::make_unique<TnMemoField>(); });
    add("TnBlobField", [] { return std::make_unique<TnBlobField>(); });
    add("TnGraphicField", [] { return std::make_unique<TnGraphicField>(); });
    add("TnDateField", [] { return std::make_unique<TnDateField>(); });
    add("TnSQLTimeStampField", [] { return std::make_unique<TnSQLTimeStampField>(); });
    add("TnFloatField", [] { return std::make_unique<TnFloatField>(); });
    add("TnFMTBCDField", [] { return std::make_unique<TnFMTBCDField>(); });
    add("TnBCDField", [] { return std::make_unique<TnBCDField>(); });
    add("TnBooleanField", [] { return std::make_unique<TnBooleanField>(); });
    return t;
  }();
  return *table;
}

}  // namespace

bool SameName(std::string_view A, std::string_view B) { return SameText(A, B); }

bool TryParseDecimalText(std::string_view AText, Decimal& AResult) {
  std::string t = Trim(AText);
  // With no comma the dot is the decimal point: "1.234" is a little over one, while "1.234,5" is
  // read below as 1234.5.
  if (t.find(',') == std::string_view::npos) return Decimal::TryParse(t, AResult);
  // Brazilian: '.' groups thousands, ',' is the decimal point.
  std::string s;
  bool comma = false;
  for (char c : t) {
    if (c == '.') {
      // Dots may group digits before the comma but not follow it, so "1,234.5" is refused.
      if (comma) return false;
      continue;
    }
    if (c == ',') {
      if (comma) return false;
      comma = true;
      s += '.';
      continue;
    }
    s += c;
  }
  return Decimal::TryParse(s, AResult);
}

const char* FieldTypeNome(TnFieldType AType) {
  static const char* names[] = {"ftUnknown", "ftSmallInt", "ftInteger",   "ftLargeInt", "ftString",
                                "ftFixedChar", "ftMemo",   "ftBlob",      "ftGraphic",  "ftDate",
                                "ftTimeStamp", "ftFloat",  "ftBCD",       "ftFMTBcd",   "ftBoolean"};
  return names[static_cast<int>(AType)];
}

// ---- TnField ----

TnField::TnField(std::string AFieldName, TnFieldType AType)
    : FFieldName(std::move(AFieldName)), FDataType(AType), FDefinicao(std::make_shared<TnFieldDefinicao>()) {}

std::unique_ptr<TnField> TnField::CloneField() const {
  // FDataSet, FIndex and the text handlers are not copied, so the clone needs a data set of its
  // own before it can hold a value.
  auto f = NewInstance();
  f->FFieldName = FFieldName;
  f->FDataType = FDataType;
  f->FSize = FSize;
  f->FPrecision = FPrecision;
  f->FFixedChar = FFixedChar;
  f->FVestido = FVestido;
  // Shared, not copied: a property changed through one field shows in the other until SetDefinicao
  // replaces it. FVestido travels along because the definition is already dressed, or not, for
  // both.
  f->FDefinicao = FDefinicao;
  f->ProviderFlags = ProviderFlags;
  f->Origin = Origin;
  f->Tag = Tag;
  f->AutoGenerateValue = AutoGenerateValue;
  // Assigned directly, since SetFieldKind would zero the ProviderFlags just copied when the field
  // is a lookup.
  f->FFieldKind = FFieldKind;
  f->KeyFields = KeyFields;
  f->LookupKeyFields = LookupKeyFields;
  f->LookupResultField = LookupResultField;
  f->LookupDataSet = LookupDataSet;
  f->LookupResolver = LookupResolver;
  return f;
}

void TnField::SetFieldName(std::string AName) {
  if (FDataSet && FDataSet->Active())
    throw EUsageError("Não é possível renomear o campo \"" + FFieldName + "\" com o conjunto de dados aberto");
  FFieldName = std::move(AName);
}

void TnField::SetFieldKind(TnFieldKind AKind) {
  if (FDataSet && FDataSet->Active())
    throw EUsageError("Não é possível mudar o tipo do campo \"" + FFieldName + "\" com o conjunto de dados aberto");
  FFieldKind = AKind;
  // Choosing another kind later does not bring the flags back, so set ProviderFlags after the
  // kind.
  if (AKind == TnFieldKind::fkLookup) ProviderFlags = 0;
}

void TnField::SetSize(int ASize) {
  if (FDataSet && FDataSet->Active())
    throw EUsageError("Não é possível mudar o tamanho do campo \"" + FFieldName + "\" com o conjunto de dados aberto");
  FSize = ASize;
}

void TnField::SetPrecision(int APrecision) {
  if (FDataSet && FDataSet->Active())
    throw EUsageError("Não é possível mudar a precisão do campo \"" + FFieldName + "\" com o conjunto de dados aberto");
  FPrecision = APrecision;
}

bool TnField::IsBlob() const {
  return FDataType == TnFieldType::ftBlob || FDataType == TnFieldType::ftGraphic || FDataType == TnFieldType::ftMemo;
}

bool TnField::IsNumeric() const {
  switch (FDataType) {
    case TnFieldType::ftSmallInt:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeInt:
    case TnFieldType::ftFloat:
    case TnFieldType::ftBCD:
    case TnFieldType::ftFMTBcd: return true;
    default: return false;
  }
}

void TnField::SetDefinicao(TnFieldDefinicaoPtr ADefinicao) {
  // A null argument gives a fresh definition, because the other methods dereference FDefinicao
  // without a check.
  FDefinicao = ADefinicao ? std::move(ADefinicao) : std::make_shared<TnFieldDefinicao>();
  FVestido = false;
}

void TnField::SetDicionario(const std::string& AEntry) {
  // Written into the shared definition, so clones see the new entry name too. The mark must be
  // cleared before the next call, which would otherwise return at once.
  FDefinicao->Dicionario = AEntry;
  FVestido = false;
  PrepararDicionario();
}

void TnField::PrepararDicionario() {
  if (FVestido) return;
  // With no entry name or no hook yet, the field stays unmarked and a later call tries again.
  if (VestirField(*this)) FVestido = true;
}

std::string TnField::DisplayLabel() const {
  const std::string& l = FDefinicao->DisplayLabel;
  return l.empty() ? FFieldName : l;
}

const Variant& TnField::Value() const {
  static const Variant kNull;
  if (!FDataSet) return kNull;
  return FDataSet->ColumnValue(FIndex);
}

void TnField::SetValue(const Variant& AValue) {
  if (!FDataSet) throw EUsageError("O campo \"" + FFieldName + "\" não pertence a um conjunto de dados");
  // Conversion comes before the data set is touched, so a value that does not fit throws and the
  // column keeps what it had.
  FDataSet->SetColumnValue(*this, Convert(AValue));
}

int TnField::AsInteger() const { return Value().AsInteger(); }
int64_t TnField::AsLargeInt() const { return Value().AsInt64(); }
Decimal TnField::AsDecimal() const { return Value().AsDecimal(); }
double TnField::AsFloat() const { return Value().AsDouble(); }
TDateTime TnField::AsDateTime() const { return Value().AsDateTime(); }
bool TnField::AsBoolean() const { return Value().AsBoolean(); }

Variant TnField::OldValue() const {
  if (!FDataSet) return Variant();
  return FDataSet->ColumnOldValue(FIndex);
}

std::string TnField::Text() const {
  std::string t = AsString();
  // The last argument tells the handler which text is wanted: false here, true in DisplayText. The
  // cast is there because the handler takes a non-const field.
  if (OnGetText) OnGetText(const_cast<TnField&>(*this), t, false);
  return t;
}

void TnField::SetText(std::string_view AText) {
  // Characters the editor would not take are refused, not dropped, so nothing typed is lost unseen.
  if (FDefinicao->ValidChars.Assigned()) {
    std::string fora;
    if (!ValidCharsDoCampo(*this).ContemTexto(AText, &fora))
      throw EnField(FFieldName, "O caractere \"" + fora + "\" não é aceito no campo \"" + DisplayLabel() + "\".");
  }
  // With a handler, storing is its job: it gets the text as typed, and the case mapping, length
  // cut and date completion below are skipped. The ValidChars check above still applies.
  if (OnSetText) {
    OnSetText(*this, std::string(AText));
    return;
  }
  std::string t = CaseMapped(std::string(AText), FDefinicao->CharCase);
  // Zero means no limit. Length is measured by Utf8Length, not in bytes, since an accented letter
  // takes more than one. Numbers are left whole, as dropping digits would change the value.
  int maxLen = FDefinicao->MaxLength;
  if (maxLen > 0 && !IsNumeric() && Utf8Length(t) > static_cast<size_t>(maxLen)) t = Utf8Left(t, maxLen);
  // An empty text clears a number, date, boolean or blob; string and memo fields go on and take
  // the empty text itself.
  if (t.empty() && FDataType != TnFieldType::ftString && FDataType != TnFieldType::ftFixedChar &&
      FDataType != TnFieldType::ftMemo) {
    Clear();
    return;
  }
  // A month/year or a year typed into a date stands for its first day.
  if (FDataType == TnFieldType::ftDate || FDataType == TnFieldType::ftTimeStamp) {
    std::string v = Trim(t);
    auto digitos = [](std::string_view A) {
      return !A.empty() && std::all_of(A.begin(), A.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "03/2024" becomes "01/03/2024" and "2024" becomes "01/01/2024". The length is tested before
    // v[2] is read. The month's range is not checked here, so "13/2024" goes on as "01/13/2024"
    // for the conversion to judge. Other texts pass unchanged.
    TnTipoData tipo = FDefinicao->TipoData;
    if (tipo == TnTipoData::ntdMesAno && v.size() == 7 && v[2] == '/' && digitos(v.substr(0, 2)) && digitos(v.substr(3)))
      t = "01/" + v;
    else if (tipo == TnTipoData::ntdAno && v.size() == 4 && digitos(v))
      t = "01/01/" + v;
  }
  SetAsString(t);
}

std::string TnField::DisplayText() const {
  std::string t;
  if (OnGetText) {
    t = AsString();
    OnGetText(const_cast<TnField&>(*this), t, true);
    return t;
  }
  const std::string& format = FDefinicao->DisplayFormat;
  const Variant& v = Value();
  if (format.empty() || v.IsNull()) return AsString();
  // The value's own kind picks the formatter, so DisplayFormat has no effect on a text or boolean
  // value. A handler above takes over before any format is looked at.
  switch (v.Kind()) {
    case TVarKind::Integer: return FormatFloat(format, v.AsInt64());
    case TVarKind::Decimal: return FormatFloat(format, v.AsDecimal());
    case TVarKind::Double: return FormatFloat(format, v.AsDouble());
    case TVarKind::Date:
    case TVarKind::DateTime: return FormatDateTime(format, v.AsDateTime());
    default: return AsString();
  }
}

std::string TnField::NomeDoValor(const Variant& AValue) const {
  const TnNomesValores& nv = FDefinicao->NomesValores;
  Variant v;
  try {
    // Both sides go through Convert, so the row text "1" matches the number 1 in an integer field.
    // A value that cannot convert has no caption.
    v = Convert(AValue);
  } catch (const EConvertError&) {
    return "";
  }
  for (int i = 0; i < nv.Count(); ++i) {
    // A row that does not convert is passed over so that later rows are still tried. With
    // duplicate values the first caption wins.
    try {
      if (Convert(Variant(nv.Valor(i))) == v) return nv.Caption(i);
    } catch (const EConvertError&) {
    }
  }
  return "";
}

// The caption must match exactly, case included, and Null means there is no such row. Unlike
// NomeDoValor, a matching row whose value does not convert throws.
Variant TnField::ValorDoNome(std::string_view ACaption) const {
  const TnNomesValores& nv = FDefinicao->NomesValores;
  for (int i = 0; i < nv.Count(); ++i)
    if (nv.Caption(i) == ACaption) return Convert(Variant(nv.Valor(i)));
  return Variant();
}

Variant TnField::DefaultValue() const {
  const std::string& e = FDefinicao->DefaultExpression;
  // Blank means no default. Otherwise the text is one literal, so "'1'" on an integer field is
  // first the text 1 and then, through Convert, the number 1.
  if (Trim(e).empty()) return Variant();
  return Convert(ParseLiteral(e));
}

Variant TnField::Convert(const Variant& AValue) const {
  // Null skips DoConvert, so the concrete classes need no case for it.
  if (AValue.IsNull()) return AValue;
  try {
    return DoConvert(AValue);
  } catch (const EConvertError& e) {
    // Thrown again as the same type with the field's label in front, since DoConvert does not name
    // the field.
    throw EConvertError("Valor inválido para o campo \"" + DisplayLabel() + "\": " + e.Message());
  }
}

std::string TnField::FormatValue(const Variant& AValue) const { return AValue.AsString(); }

// ---- concrete classes ----

int64_t TnIntFieldBase::MinRange() const {
  switch (DataType()) {
    case TnFieldType::ftSmallInt: return -32768;
    case TnFieldType::ftInteger: return INT32_MIN;
    default: return INT64_MIN;
  }
}

int64_t TnIntFieldBase::MaxRange() const {
  switch (DataType()) {
    case TnFieldType::ftSmallInt: return 32767;
    case TnFieldType::ftInteger: return INT32_MAX;
    default: return INT64_MAX;
  }
}

Variant TnIntFieldBase::DoConvert(const Variant& AValue) const {
  int64_t v;
  switch (AValue.Kind()) {
    case TVarKind::Integer:
    case TVarKind::Boolean: v = AValue.AsInt64(); break;
    // Decimals and doubles are rounded to a whole number, whereas a text with a fraction is
    // refused further down.
    case TVarKind::Decimal: v = AValue.AsDecimal().Round(); break;
    case TVarKind::Double: {
      double d = AValue.AsDouble();
      // llround gives no usable result outside 64 bits, so NaN, infinities and anything past
      // 9.2e18, just under the limit of about 9.22e18, stop here.
      if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw EConvertError("número fora da faixa");
      v = static_cast<int64_t>(std::llround(d));
      break;
    }
    case TVarKind::Text: {
      std::string t = Trim(AValue.BlobBytes());
      Variant tv{std::string(t)};
      try {
        v = tv.AsInt64();
      } catch (const EConvertError&) {
        // "12,0" or "12.0": a whole number written as a decimal
        Decimal d;
        // Dropping the decimals must leave the value equal: 12,0 passes and yields 12, while 12,5
        // is refused.
        if (!TryParseDecimalText(t, d) || d.Rescaled(0) != d)
          throw EConvertError("'" + std::string(t) + "' não é um número inteiro válido");
        v = d.Trunc();
      }
      break;
    }
    default: throw EConvertError("'" + AValue.AsString() + "' não é um número inteiro válido");
  }
  // One test serves all the branches above: 70000 is refused in an ftSmallInt field, whose top is
  // 32767.
  if (v < MinRange() || v > MaxRange())
    throw EConvertError("valor " + std::to_string(v) + " fora da faixa do campo (" + std::to_string(MinRange()) + " a " +
                        std::to_string(MaxRange()) + ")");
  return Variant(static_cast<long long>(v));
}

TnStringField::TnStringField(std::string AName, int ASize) : TnField(std::move(AName), TnFieldType::ftString) {
  SetSize(ASize);
}

TnStringField::TnStringField(std::string AName, TnFieldType AType, int ASize) : TnField(std::move(AName), AType) {
  SetSize(ASize);
}

Variant TnStringField::DoConvert(const Variant& AValue) const {
  std::string t;
  switch (AValue.Kind()) {
    case TVarKind::Text:
    case TVarKind::Blob: t = AValue.BlobBytes(); break;
    // Decimals and plain dates are written the Brazilian way, as 12,5 and 31/01/2024. A date with
    // a time takes the default branch and keeps Variant's own form.
    case TVarKind::Decimal: t = BrDecimal(AValue.AsDecimal()); break;
    case TVarKind::Date: t = BrDate(AValue.AsDateTime()); break;
    default: t = AValue.AsString(); break;
  }
  // Trailing blanks in a fixed-width text are padding; with them removed, "AB  " and "AB" are the
  // same value.
  if (FixedChar()) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
  }
  // The whole text, even past the size: the record check refuses it, and a search compares it whole.
  return Variant(std::move(t));
}

Variant TnBlobField::DoConvert(const Variant& AValue) const {
  if (AValue.Kind() == TVarKind::Blob) return AValue;
  return Variant(Blob{AValue.Kind() == TVarKind::Text ? AValue.BlobBytes() : AValue.AsString()});
}

std::string TnBlobField::FormatValue(const Variant& AValue) const { return AValue.BlobBytes(); }

Variant TnDateField::DoConvert(const Variant& AValue) const {
  if (AValue.Kind() == TVarKind::Text) {
    TDateTime d;
    if (!TryParseDateText(AValue.BlobBytes(), d)) throw EConvertError("'" + AValue.BlobBytes() + "' não é uma data válida");
    return Variant::DateValue(d);
  }
  return Variant::DateValue(AValue.AsDateTime());
}

std::string TnDateField::FormatValue(const Variant& AValue) const {
  if (AValue.IsNull()) return "";
  return BrDate(AValue.AsDateTime());
}

Variant TnSQLTimeStampField::DoConvert(const Variant& AValue) const {
  if (AValue.Kind() == TVarKind::Text) {
    TDateTime d;
    if (!TryParseDateText(AValue.BlobBytes(), d)) throw EConvertError("'" + AValue.BlobBytes() + "' não é uma data válida");
    return Variant(d);
  }
  return Variant(AValue.AsDateTime());
}

std::string TnSQLTimeStampField::FormatValue(const Variant& AValue) const {
  if (AValue.IsNull()) return "";
  TDateTime d = AValue.AsDateTime();
  std::string s = BrDate(d);
  // Midnight shows as the date alone. Microseconds count in this test but are not printed, so half
  // a second past midnight shows as 00:00:00.
  if (d.MicrosOfDay() != 0) {
    int h, m, sec, us;
    d.DecodeTime(h, m, sec, us);
    s += " " + TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(sec);
  }
  return s;
}

Variant TnFloatField::DoConvert(const Variant& AValue) const {
  if (AValue.Kind() == TVarKind::Text) {
    Decimal d;
    // A text refused here falls through to AsDouble, which reads it by its own rules or raises.
    if (TryParseDecimalText(AValue.BlobBytes(), d)) return Variant(d.ToDouble());
  }
  return Variant(AValue.AsDouble());
}

std::string TnFloatField::FormatValue(const Variant& AValue) const {
  if (AValue.IsNull()) return "";
  std::string s = AValue.AsString();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

TnFMTBCDField::TnFMTBCDField(std::string AName, TnFieldType AType, int APrecision, int AScale)
    : TnField(std::move(AName), AType) {
  // Precision counts all digits; the scale is kept as the field's size, where DoConvert reads it.
  SetPrecision(APrecision);
  SetSize(AScale);
}

Variant TnFMTBCDField::DoConvert(const Variant& AValue) const {
  Decimal d;
  if (AValue.Kind() == TVarKind::Text) {
    if (!TryParseDecimalText(AValue.BlobBytes(), d))
      throw EConvertError("'" + AValue.BlobBytes() + "' não é um valor decimal válido");
  } else {
    d = AValue.AsDecimal();
  }
  int scale = std::clamp(Size(), 0, Decimal::MaxScale);
  // Rescaled before the range test, so the test sees the value as it will be returned.
  d = d.Rescaled(scale);
  int precision = Precision() > 0 ? Precision() : 18;
  int64_t limit = 1;
  // Ten to the number of whole digits: precision 5 with scale 2 gives 1000, so 999,99 fits and
  // 1000 does not. When scale equals precision the loop does not run and the value must stay below
  // 1. The stop at 18 keeps limit inside 64 bits, and from 18 whole digits on the test is skipped.
  for (int i = 0; i < precision - scale && i < 18; ++i) limit *= 10;
  if (precision - scale < 18 && std::llabs(d.Trunc()) >= limit)
    throw EConvertError("valor " + BrDecimal(d) + " não cabe em " + std::to_string(precision) + " dígitos com " +
                        std::to_string(scale) + " decimais");
  return Variant(d);
}

std::string TnFMTBCDField::FormatValue(const Variant& AValue) const {
  if (AValue.IsNull()) return "";
  return BrDecimal(AValue.AsDecimal());
}

Variant TnBooleanField::DoConvert(const Variant& AValue) const { return Variant(AValue.AsBoolean()); }

// ---- factory ----

void RegisterFieldClass(const std::string& AClassName, TnFieldCreator ACreator) {
  auto& f = Factory();
  std::lock_guard lock(f.Lock);
  // Replaces an existing entry, so registering a built-in name changes what CreateFieldByClassName
  // makes, while CreateFieldOfType goes on using the built-in class.
  f.Creators[FactoryKey(AClassName)] = std::move(ACreator);
}

void UnregisterFieldClass(const std::string& AClassName) {
  auto& f = Factory();
  std::lock_guard lock(f.Lock);
  f.Creators.erase(FactoryKey(AClassName));
}

bool FieldClassRegistered(std::string_view AClassName) {
  auto& f = Factory();
  std::lock_guard lock(f.Lock);
  return f.Creators.count(FactoryKey(AClassName)) > 0;
}

TnFieldPtr CreateFieldByClassName(std::string_view AClassName, std::string AFieldName) {
  // Copied out so that it runs after the lock is released; a creator that used the registry itself
  // would otherwise deadlock on the non-recursive mutex.
  TnFieldCreator creator;
  {
    auto& f = Factory();
    std::lock_guard lock(f.Lock);
    auto it = f.Creators.find(FactoryKey(AClassName));
    if (it == f.Creators.end())
      throw EUsageError("Classe de campo não registrada: \"" + std::string(AClassName) + "\"");
    creator = it->second;
  }
  TnFieldPtr field = creator();
  field->SetFieldName(std::move(AFieldName));
  return field;
}

TnFieldPtr CreateFieldOfType(TnFieldType AType, std::string AFieldName, int ASize, int APrecision) {
  TnFieldPtr f;
  switch (AType) {
    case TnFieldType::ftSmallInt: f = std::make_unique<TnSmallIntField>(std::move(AFieldName)); break;
    case TnFieldType::ftInteger: f = std::make_unique<TnIntegerField>(std::move(AFieldName)); break;
    case TnFieldType::ftLargeInt: f = std::make_unique<TnLargeIntField>(std::move(AFieldName)); break;
    case TnFieldType::ftString: f = std::make_unique<TnStringField>(std::move(AFieldName), ASize); break;
    case TnFieldType::ftFixedChar:
      // Built by the plain string constructor, which starts it as ftString; the fixed flag is what
      // makes DoConvert strip trailing blanks.
      f = std::make_unique<TnStringField>(std::move(AFieldName), ASize);
      f->SetFixedChar(true);
      break;
    case TnFieldType::ftMemo: f = std::make_unique<TnMemoField>(std::move(AFieldName)); break;
    case TnFieldType::ftBlob: f = std::make_unique<TnBlobField>(std::move(AFieldName)); break;
    case TnFieldType::ftGraphic: f = std::make_unique<TnGraphicField>(std::move(AFieldName)); break;
    case TnFieldType::ftDate: f = std::make_unique<TnDateField>(std::move(AFieldName)); break;
    case TnFieldType::ftTimeStamp: f = std::make_unique<TnSQLTimeStampField>(std::move(AFieldName)); break;
    case TnFieldType::ftFloat: f = std::make_unique<TnFloatField>(std::move(AFieldName)); break;
    case TnFieldType::ftBCD:
      // ASize is the scale here, not a length. A precision of zero or less becomes 18, the same
      // fallback that DoConvert uses.
      f = std::make_unique<TnBCDField>(std::move(AFieldName), APrecision > 0 ? APrecision : 18, ASize);
      break;
    case TnFieldType::ftFMTBcd:
      f = std::make_unique<TnFMTBCDField>(std::move(AFieldName), APrecision > 0 ? APrecision : 18, ASize);
      break;
    case TnFieldType::ftBoolean: f = std::make_unique<TnBooleanField>(std::move(AFieldName)); break;
    default: throw EUsageError("Tipo de campo não suportado para \"" + AFieldName + "\"");
  }
  return f;
}

}  // namespace fw
