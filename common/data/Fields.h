#pragma once
// Typed fields of a client dataset. A field reads and writes the dataset's current record (or its edit
// buffer); its value type is fixed by its class, and every value assigned is converted to that type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/core/Variant.h"
#include "common/data/FieldDefinicao.h"
#include "common/text/Utf8.h"

namespace fw {

class TnClientDataSet;

enum class TnFieldType {
  ftUnknown,
  ftSmallInt,
  ftInteger,
  ftLargeInt,
  ftString,
  ftFixedChar,
  ftMemo,
  ftBlob,
  ftGraphic,
  ftDate,
  ftTimeStamp,
  ftFloat,
  ftBCD,
  ftFMTBcd,
  ftBoolean
};
const char* FieldTypeNome(TnFieldType AType);

// Data fields hold stored values; a lookup field shows a column of another dataset found by key.
enum class TnFieldKind { fkData, fkLookup };

enum class TnAutoGenerateValue { arNone, arAutoInc, arDefault };

enum TnProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TnProviderFlags = unsigned;
constexpr TnProviderFlags pfDefault = pfInUpdate | pfInWhere;

class TnField {
 public:
  using TNotifyField = std::function<void(TnField& ASender)>;
  using TGetText = std::function<void(TnField& ASender, std::string& AText, bool ADisplayText)>;
  using TSetText = std::function<void(TnField& ASender, const std::string& AText)>;

  TnField(std::string AFieldName, TnFieldType AType);
  virtual ~TnField() = default;
  TnField(const TnField&) = delete;
  TnField& operator=(const TnField&) = delete;

  virtual const char* ClassName() const = 0;
  // A field of the same class and settings, bound to no dataset; definitions are shared.
  std::unique_ptr<TnField> CloneField() const;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(std::string AName);
  TnFieldType DataType() const { return FDataType; }
  TnClientDataSet* DataSet() const { return FDataSet; }
  int Index() const { return FIndex; }  // position in the dataset's field list
  int Size() const { return FSize; }
  void SetSize(int ASize);
  int Precision() const { return FPrecision; }
  void SetPrecision(int APrecision);
  bool FixedChar() const { return FFixedChar; }
  void SetFixedChar(bool AValue) { FFixedChar = AValue; }
  TnProviderFlags ProviderFlags = pfDefault;
  std::string Origin;
  int Tag = 0;
  TnAutoGenerateValue AutoGenerateValue = TnAutoGenerateValue::arNone;
  TnFieldKind FieldKind() const { return FFieldKind; }
  // A lookup field is read-only and never written by the provider.
  void SetFieldKind(TnFieldKind AKind);
  // Lookup: this dataset's KeyFields (";") matched to LookupKeyFields of the lookup dataset, whose
  // LookupResultField is shown. The lookup dataset is found on first use when only a resolver is set.
  std::string KeyFields;
  std::string LookupKeyFields;
  std::string LookupResultField;
  TnClientDataSet* LookupDataSet = nullptr;
  std::function<TnClientDataSet*()> LookupResolver;
  bool IsBlob() const;
  bool IsNumeric() const;

  // Definition (shared with clones; the dictionary dresses it).
  TnFieldDefinicao& Definicao() const { return *FDefinicao; }
  const TnFieldDefinicaoPtr& DefinicaoPtr() const { return FDefinicao; }
  void SetDefinicao(TnFieldDefinicaoPtr ADefinicao);
  // Names an entry and dresses the field from it at once.
  void SetDicionario(const std::string& AEntry);
  // Dresses from the entry once (when the field is prepared); Vestir() forces it again.
  void PrepararDicionario();
  bool Vestido() const { return FVestido; }

  // Shortcuts to the definition.
  std::string DisplayLabel() const;  // the label, or the field name when none
  void SetDisplayLabel(std::string AText) { FDefinicao->DisplayLabel = std::move(AText); }
  bool Required() const { return FDefinicao->Required; }
  void SetRequired(bool AValue) { FDefinicao->Required = AValue; }
  bool ReadOnly() const { return FDefinicao->ReadOnly; }
  void SetReadOnly(bool AValue) { FDefinicao->ReadOnly = AValue; }
  bool Visible() const { return FDefinicao->Visible; }
  void SetVisible(bool AValue) { FDefinicao->Visible = AValue; }

  // Values of the current record.
  const Variant& Value() const;
  void SetValue(const Variant& AValue);
  bool IsNull() const { return Value().IsNull(); }
  void Clear() { SetValue(Variant()); }
  std::string AsString() const { return FormatValue(Value()); }
  void SetAsString(std::string_view AText) { SetValue(Variant(AText)); }
  int AsInteger() const;
  int64_t AsLargeInt() const;
  Decimal AsDecimal() const;
  double AsFloat() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  const std::string& AsBytes() const { return Value().BlobBytes(); }
  void SetAsInteger(int64_t AValue) { SetValue(Variant(static_cast<long long>(AValue))); }
  void SetAsLargeInt(int64_t AValue) { SetAsInteger(AValue); }
  void SetAsDecimal(const Decimal& AValue) { SetValue(Variant(AValue)); }
  void SetAsFloat(double AValue) { SetValue(Variant(AValue)); }
  void SetAsDateTime(const TDateTime& AValue) { SetValue(Variant(AValue)); }
  void SetAsBoolean(bool AValue) { SetValue(Variant(AValue)); }
  void SetAsBytes(std::string ABytes) { SetValue(Variant(Blob{std::move(ABytes)})); }
  // The stored value before the edit (Null for an inserted record) and the value now.
  Variant OldValue() const;
  Variant NewValue() const { return Value(); }

  // Edit text (typing: OnSetText, else char case and maximum length, then the value) and display text
  // (OnGetText, else the display format, else the value as text).
  std::string Text() const;
  void SetText(std::string_view AText);
  std::string DisplayText() const;

  // Value lists: the caption of a stored value, and the value of a caption (Null when absent).
  std::string NomeDoValor(const Variant& AValue) const;
  Variant ValorDoNome(std::string_view ACaption) const;
  // The DefaultExpression as a value of this field (Null when empty).
  Variant DefaultValue() const;

  // Converts to this field's value type; throws EConvertError with the field's name.
  Variant Convert(const Variant& AValue) const;
  // A stored value as text, the way AsString shows it.
  virtual std::string FormatValue(const Variant& AValue) const;

  TNotifyField OnChange;
  TNotifyField OnValidate;
  TGetText OnGetText;
  TSetText OnSetText;
  // The field's editor taking and leaving the focus (the dictionary's DefIntEnter and DefIntExit):
  // a user's typing runs OnEnter, SetText, then OnExit; an exception from OnExit refuses the text.
  TNotifyField OnEnter;
  TNotifyField OnExit;

 protected:
  virtual Variant DoConvert(const Variant& AValue) const = 0;
  virtual std::unique_ptr<TnField> NewInstance() const = 0;

 private:
  friend class TnClientDataSet;
  std::string FFieldName;
  TnFieldType FDataType;
  int FSize = 0;
  int FPrecision = 0;
  bool FFixedChar = false;
  bool FVestido = false;
  TnFieldKind FFieldKind = TnFieldKind::fkData;
  TnFieldDefinicaoPtr FDefinicao;
  mutable VariantArray FLookupKey;  // the last lookup, kept while the key stays
  mutable Variant FLookupValue;
  mutable bool FLookupCached = false;
  TnClientDataSet* FDataSet = nullptr;
  int FIndex = -1;
};

using TnFieldPtr = std::unique_ptr<TnField>;

class TnIntFieldBase : public TnField {
 public:
  using TnField::TnField;
  int64_t MinRange() const;
  int64_t MaxRange() const;

 protected:
  Variant DoConvert(const Variant& AValue) const override;
};

class TnSmallIntField : public TnIntFieldBase {
 public:
  explicit TnSmallIntField(std::string AName = "") : TnIntFieldBase(std::move(AName), TnFieldType::ftSmallInt) {}
  const char* ClassName() const override { return "TnSmallIntField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnSmallIntField>(); }
};

class TnIntegerField : public TnIntFieldBase {
 public:
  explicit TnIntegerField(std::string AName = "") : TnIntFieldBase(std::move(AName), TnFieldType::ftInteger) {}
  const char* ClassName() const override { return "TnIntegerField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnIntegerField>(); }
};

class TnLargeIntField : public TnIntFieldBase {
 public:
  explicit TnLargeIntField(std::string AName = "") : TnIntFieldBase(std::move(AName), TnFieldType::ftLargeInt) {}
  const char* ClassName() const override { return "TnLargeIntField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnLargeIntField>(); }
};

// Text of at most Size characters (UTF-8 code points); a longer text is kept whole and refused by the
// record check at post (EnField with the field's name and size), never cut. Size 0: no limit.
class TnStringField : public TnField {
 public:
  explicit TnStringField(std::string AName = "", int ASize = 0);
  const char* ClassName() const override { return "TnStringField"; }

 protected:
  TnStringField(std::string AName, TnFieldType AType, int ASize);
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnStringField>(); }
};

class TnMemoField : public TnStringField {
 public:
  explicit TnMemoField(std::string AName = "") : TnStringField(std::move(AName), TnFieldType::ftMemo, 0) {}
  const char* ClassName() const override { return "TnMemoField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnMemoField>(); }
};

class TnBlobField : public TnField {
 public:
  explicit TnBlobField(std::string AName = "") : TnField(std::move(AName), TnFieldType::ftBlob) {}
  const char* ClassName() const override { return "TnBlobField"; }
  std::string FormatValue(const Variant& AValue) const override;

 protected:
  TnBlobField(std::string AName, TnFieldType AType) : TnField(std::move(AName), AType) {}
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnBlobField>(); }
};

class TnGraphicField : public TnBlobField {
 public:
  explicit TnGraphicField(std::string AName = "") : TnBlobField(std::move(AName), TnFieldType::ftGraphic) {}
  const char* ClassName() const override { return "TnGraphicField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnGraphicField>(); }
};

class TnDateField : public TnField {
 public:
  explicit TnDateField(std::string AName = "") : TnField(std::move(AName), TnFieldType::ftDate) {}
  const char* ClassName() const override { return "TnDateField"; }
  std::string FormatValue(const Variant& AValue) const override;  // "dd/mm/yyyy"

 protected:
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnDateField>(); }
};

class TnSQLTimeStampField : public TnField {
 public:
  explicit TnSQLTimeStampField(std::string AName = "") : TnField(std::move(AName), TnFieldType::ftTimeStamp) {}
  const char* ClassName() const override { return "TnSQLTimeStampField"; }
  std::string FormatValue(const Variant& AValue) const override;  // "dd/mm/yyyy hh:nn:ss", no time at midnight

 protected:
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnSQLTimeStampField>(); }
};

class TnFloatField : public TnField {
 public:
  explicit TnFloatField(std::string AName = "") : TnField(std::move(AName), TnFieldType::ftFloat) {}
  const char* ClassName() const override { return "TnFloatField"; }
  std::string FormatValue(const Variant& AValue) const override;

 protected:
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnFloatField>(); }
};

// Exact decimal: Precision digits in all, Size of them after the point. Values are rounded to the scale
// (half away from zero) and refused when they do not fit the precision.
class TnFMTBCDField : public TnField {
 public:
  explicit TnFMTBCDField(std::string AName = "", int APrecision = 18, int AScale = 2)
      : TnFMTBCDField(std::move(AName), TnFieldType::ftFMTBcd, APrecision, AScale) {}
  const char* ClassName() const override { return "TnFMTBCDField"; }
  int Scale() const { return Size(); }
  std::string FormatValue(const Variant& AValue) const override;  // "1234,5"

 protected:
  TnFMTBCDField(std::string AName, TnFieldType AType, int APrecision, int AScale);
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnFMTBCDField>(); }
};

class TnBCDField : public TnFMTBCDField {
 public:
  explicit TnBCDField(std::string AName = "", int APrecision = 18, int AScale = 4)
      : TnFMTBCDField(std::move(AName), TnFieldType::ftBCD, APrecision, AScale) {}
  const char* ClassName() const override { return "TnBCDField"; }

 protected:
  TnFieldPtr NewInstance() const override { return std::make_unique<TnBCDField>(); }
};

class TnBooleanField : public TnField {
 public:
  explicit TnBooleanField(std::string AName = "") : TnField(std::move(AName), TnFieldType::ftBoolean) {}
  const char* ClassName() const override { return "TnBooleanField"; }

 protected:
  Variant DoConvert(const Variant& AValue) const override;
  TnFieldPtr NewInstance() const override { return std::make_unique<TnBooleanField>(); }
};

// Field classes by name (case-insensitive, with or without the leading "T").
using TnFieldCreator = std::function<TnFieldPtr()>;
void RegisterFieldClass(const std::string& AClassName, TnFieldCreator ACreator);
void UnregisterFieldClass(const std::string& AClassName);
bool FieldClassRegistered(std::string_view AClassName);
// Throws EUsageError for an unknown class.
TnFieldPtr CreateFieldByClassName(std::string_view AClassName, std::string AFieldName);
// The framework's field of a data type (size: text length or decimal scale).
TnFieldPtr CreateFieldOfType(TnFieldType AType, std::string AFieldName, int ASize = 0, int APrecision = 0);

// Helpers shared by the layer.
bool SameName(std::string_view A, std::string_view B);  // ASCII, case-insensitive
// Brazilian and canonical decimal text ("1.234,56", "1234.56", "-0,5").
bool TryParseDecimalText(std::string_view AText, Decimal& AResult);

}  // namespace fw
