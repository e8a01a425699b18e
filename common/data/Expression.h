#pragma once
// The small expression language of filters and field constraints:
//   FIELD = 5 and (NOME <> 'D''Ávila' or not ATIVO = '1') ; >, <, >=, <=, is [not] null, in (...)
// Literals: integers, decimals with '.', 'text' with doubled quotes, DATE 'yyyy-mm-dd',
// TIMESTAMP 'yyyy-mm-dd hh:mm:ss', NULL, TRUE, FALSE. A literal compared with a field takes the field's
// type ('2024-01-31' and '31/01/2024' are dates against a date field). Field names ignore case.
// A comparison with Null is false.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/core/Variant.h"

namespace fw {

class TnField;

struct TnExprBinding {
  int Slot = -1;                  // index into the values given to Evaluate
  const TnField* Field = nullptr;  // for literal conversion and text rules
};

class TnExpression {
 public:
  struct Node;
  using TResolver = std::function<bool(std::string_view AName, TnExprBinding& ABinding)>;

  // Throws EConvertError ("Expressão inválida: ...") on bad syntax, an unknown name or a literal that
  // does not convert to its field's type.
  static std::shared_ptr<TnExpression> Compile(std::string_view AText, const TResolver& AResolver,
                                               bool ACaseInsensitive = false);
  bool Evaluate(const Variant* AValues) const;
  const std::string& Text() const { return FText; }
  ~TnExpression();
  friend Variant ParseLiteral(std::string_view AText);

 private:
  std::string FText;
  std::unique_ptr<Node> FRoot;
  bool FCaseInsensitive = false;
};

// A literal of the language as a value ("'1'" → "1", "0" → 0, "NULL" → Null); throws EConvertError.
Variant ParseLiteral(std::string_view AText);
// Case-insensitive comparison of UTF-8 texts (full case folding).
int CompareTextCaseInsensitive(std::string_view A, std::string_view B);

}  // namespace fw
