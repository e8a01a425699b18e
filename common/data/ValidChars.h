#pragma once
// The characters that typing accepts in a field (its ValidChars). A field's definition may set them;
// otherwise the field's class gives them: the digits and signs for integers, those and the decimal
// comma for decimals, every character for texts and dates.
//
// As text, a set is written the way the framework's sources write it: "['+','-','0'..'9']",
// items being a quoted character ('''' is the quote), a code point (#9), a range of either, or "*"
// for every character; "[*]" accepts everything, "[]" nothing.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class TnField;

class TnConjuntoCaracteres {
 public:
  TnConjuntoCaracteres() = default;
  static TnConjuntoCaracteres Todos();
  // Each code point of a UTF-8 text.
  static TnConjuntoCaracteres De(std::string_view ACaracteres);
  // From the text form; EConvertError on a malformed set.
  static TnConjuntoCaracteres Parse(std::string_view ATexto);

  bool Contem(char32_t ACaractere) const;
  // Whether every code point of a UTF-8 text is in the set; AFora, when given, gets the first one that is not.
  bool ContemTexto(std::string_view ATexto, std::string* AFora = nullptr) const;
  bool EhTodos() const;
  TnConjuntoCaracteres& Incluir(const TnConjuntoCaracteres& AOutro);
  TnConjuntoCaracteres& Excluir(const TnConjuntoCaracteres& AOutro);
  // The canonical text form.
  std::string Texto() const;
  friend bool operator==(const TnConjuntoCaracteres&, const TnConjuntoCaracteres&) = default;

 private:
  void Normalizar();
  std::vector<std::pair<char32_t, char32_t>> FFaixas;  // sorted, disjoint, inclusive
};

// The field class's own set.
TnConjuntoCaracteres ValidCharsDaClasse(const TnField& AField);
// The set typing uses: the definition's ValidChars when set, else the class's.
TnConjuntoCaracteres ValidCharsDoCampo(const TnField& AField);
// Whether typing accepts every character of AText in the field.
bool AceitaTexto(const TnField& AField, std::string_view AText);
// Changes to the definition's set, starting from what the field accepts now.
void IncluirValidChars(TnField& AField, std::string_view ACaracteres);
void ExcluirValidChars(TnField& AField, std::string_view ACaracteres);
void SubstituirValidChars(TnField& AField, std::string_view ACaracteres);
void AceitarTodosValidChars(TnField& AField);

}  // namespace fw
