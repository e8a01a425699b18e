#pragma once
// The framework's extra properties of a field (its "Definicao"): what editors, grids, lookups and the
// record checks read. Each property remembers whether it was set, so that dressing from a dictionary
// entry copies only what the entry sets.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/Variant.h"

namespace fw {

class TnField;

// Editor kinds; the first 19 are the catalogue's, ntcImage is used by forms only.
enum class TnTipoControle {
  ntcNenhum,
  ntcLinkEdit,
  ntcComboBox,
  ntcLink,
  ntcCheckListBox,
  ntcActData,
  ntcMemo,
  ntcActEmail,
  ntcCheckTreeView,
  ntcCheckListBoxHorizontal,
  ntcActBuscarCEP,
  ntcActcxData,
  ntcHistorio,
  ntcScrollBox,
  ntcActBlob,
  ntcActHomePage,
  ntcRichEdit,
  ntcCheckBox,
  ntcEhLibCheckBox,
  ntcMemoAnnotation,
  ntcImage
};
const char* TipoControleNome(TnTipoControle AKind);
// By name ("ntcComboBox", case-insensitive); false when unknown.
bool TipoControlePorNome(std::string_view AName, TnTipoControle& AKind);

enum class TnTipoData { ntdNenhum, ntdMesAno, ntdAno, ntdDiaMes, ntdCodigoCFOP, ntdMinutoParaHoras, ntdMinutoPara2Horas };

enum class TnCharCase { ecNormal, ecUpperCase, ecLowerCase };

enum class TnAlignment { taLeftJustify, taRightJustify, taCenter };

// A property value and whether anyone set it.
template <class T>
class TnProp {
 public:
  TnProp() = default;
  explicit TnProp(T ADefault) : FValue(std::move(ADefault)) {}
  TnProp& operator=(T AValue) {
    FValue = std::move(AValue);
    FAssigned = true;
    return *this;
  }
  // Takes another property's value, set (copied in place, no temporary).
  void AssignValue(const TnProp& AOther) {
    FValue = AOther.FValue;
    FAssigned = true;
  }
  operator const T&() const { return FValue; }
  const T& operator()() const { return FValue; }
  const T& Value() const { return FValue; }
  bool Assigned() const { return FAssigned; }
  void Reset(T ADefault = T()) {
    FValue = std::move(ADefault);
    FAssigned = false;
  }

 private:
  T FValue{};
  bool FAssigned = false;
};

// Ordered "caption=value" rows. The value text is converted to the field's type when compared.
// Copies share the rows until one of them changes (dressing copies an entry's list onto every field).
class TnNomesValores {
 public:
  using TLinhas = std::vector<std::pair<std::string, std::string>>;
  int Count() const { return FRows ? static_cast<int>(FRows->size()) : 0; }
  bool Empty() const { return Count() == 0; }
  void Clear() { FRows.reset(); }
  // "caption=value"; a row without "=" is caption and value at once.
  void Add(std::string_view ALine);
  void Add(std::string ACaption, std::string AValue) { Mutaveis().emplace_back(std::move(ACaption), std::move(AValue)); }
  const std::string& Caption(int AIndex) const { return Linhas().at(AIndex).first; }
  const std::string& Valor(int AIndex) const { return Linhas().at(AIndex).second; }
  TnNomesValores() = default;
  // Caption and value of each row: {{"Sim", "1"}, {"Não", "0"}}.
  TnNomesValores(std::initializer_list<std::pair<std::string, std::string>> ARows)
      : FRows(std::make_shared<TLinhas>(ARows)) {}
  // Rows joined by CR LF, and the reverse (CR LF or LF).
  std::string Text() const;
  void SetText(std::string_view AText);
  friend bool operator==(const TnNomesValores& A, const TnNomesValores& B) { return A.Linhas() == B.Linhas(); }

 private:
  const TLinhas& Linhas() const;
  TLinhas& Mutaveis();
  std::shared_ptr<TLinhas> FRows;
};

// The expressions of a field (the framework's language, common/kernel/Expressoes.h): enabled,
// visible and, for a new record, its value. Declared as rows "Enabled=...", "Visible=...",
// "Value=..." separated by line breaks or "|".
struct TnExpressoes {
  std::string Enabled;
  std::string Visible;
  std::string Value;
  bool Empty() const { return Enabled.empty() && Visible.empty() && Value.empty(); }
  // Rows joined by CR LF, and the reverse; an unknown row name raises EUsageError.
  std::string Text() const;
  void SetText(std::string_view AText);
  friend bool operator==(const TnExpressoes&, const TnExpressoes&) = default;
};

// The property list, once: type, name, default.
#define FW_DEFINICAO_PROPS(X)                                      \
  X(std::string, Dicionario, "")                                   \
  X(std::string, DicListaProperty, "")                             \
  X(std::string, DisplayLabel, "")                                 \
  X(int, DisplayWidth, 0)                                          \
  X(std::string, DisplayFormat, "")                                \
  X(std::string, EditFormat, "")                                   \
  X(std::string, EditMask, "")                                     \
  X(TnAlignment, Alignment, TnAlignment::taLeftJustify)            \
  X(std::string, Hint, "")                                         \
  X(int, MaxLength, 0)                                             \
  X(int, DadoEscala, 0)                                            \
  X(int, DadoPrecisao, 0)                                          \
  X(bool, Required, false)                                         \
  X(bool, Visible, true)                                           \
  X(bool, ReadOnly, false)                                         \
  X(bool, Enabled, true)                                           \
  X(bool, TabStop, true)                                           \
  X(Variant, MinValue, Variant())                                  \
  X(Variant, MaxValue, Variant())                                  \
  X(std::string, CustomConstraint, "")                             \
  X(std::string, ConstraintErrorMessage, "")                       \
  X(std::string, DefaultExpression, "")                            \
  X(TnTipoControle, TipoControle, TnTipoControle::ntcNenhum)       \
  X(TnNomesValores, NomesValores, TnNomesValores())                \
  X(TnTipoData, TipoData, TnTipoData::ntdNenhum)                   \
  X(TnCharCase, CharCase, TnCharCase::ecNormal)                    \
  X(std::string, PasswordChar, "")                                 \
  X(std::string, ValidChars, "")                                   \
  X(bool, AutoIncrementar, false)                                  \
  X(std::string, NomeSequence, "")                                 \
  X(std::string, NomeTabela, "")                                   \
  X(std::string, LinkKeyFields, "")                                \
  X(std::string, LinkLookupCadastro, "")                           \
  X(std::string, LinkLookupDataSetNome, "")                        \
  X(std::string, LinkLookupKeyFields, "")                          \
  X(std::string, LinkLookupResultField, "")                        \
  X(std::string, LinkLookupDescFindField, "")                      \
  X(bool, LinkDirecionaCadastro, false)                            \
  X(bool, ForcarLookupMesmoNome, false)                            \
  X(int, Colunas, 0)                                               \
  X(bool, Importar, true)                                          \
  X(std::string, CaptionSeparador, "")                             \
  X(int, GridButtonStyle, 0)                                       \
  X(int, GridEditStyle, 0)                                         \
  X(TnAlignment, GridHeaderAlignment, TnAlignment::taLeftJustify)  \
  X(std::string, Styles, "")                                       \
  X(std::string, Badges, "")                                       \
  X(TnExpressoes, Expressoes, TnExpressoes())                      \
  X(std::string, ExpressaoRequired, "")                            \
  X(int, Tag, 0)                                                   \
  X(std::string, TipoControleWeb, "")  // the web client's control kind ("ntwActReginRFBBeta")

class TnFieldDefinicao {
 public:
  TnFieldDefinicao();

#define FW_DECLARE_PROP(T, N, D) TnProp<T> N;
  FW_DEFINICAO_PROPS(FW_DECLARE_PROP)
#undef FW_DECLARE_PROP

  // Handler names bound by the dictionary ("nSQLDataSet" + entry + "SetText" and the like), by event.
  std::vector<std::pair<std::string, std::string>> Handlers;

  // The property names, in declaration order.
  static const std::vector<std::string>& NomesPropriedades();
  bool PropriedadeAtribuida(std::string_view AName) const;

  // Sets a property from its text, as form resources and catalogues declare them: texts as they
  // stand, numbers, "True"/"False", enumerators by name ("ntcComboBox", "ecUpperCase", "ntdMesAno",
  // "taRightJustify"), MinValue/MaxValue as literals ("1", "'A'"), NomesValores as rows separated by
  // line breaks or "|". An unknown name or a text that does not convert raises EUsageError.
  void SetPropriedade(std::string_view AName, std::string_view AValue);
  // A property's value as text, in the form SetPropriedade reads ("" for an unknown name).
  std::string PropriedadeTexto(std::string_view AName) const;

  // Copies every property that ASource sets, except the names in AExcept (";" or "," separated,
  // trimmed, case-insensitive). Dicionario and DicListaProperty are never copied.
  void AssignFrom(const TnFieldDefinicao& ASource, std::string_view AExcept = "");
  // This definition's own DicListaProperty as the exclusion list.
  void Vestir(const TnFieldDefinicao& AEntry) { AssignFrom(AEntry, DicListaProperty()); }
};

using TnFieldDefinicaoPtr = std::shared_ptr<TnFieldDefinicao>;

// The properties a form resource sets on a field, each of its own type, so that a misspelt name or a
// value of the wrong kind does not compile:
//   {.Dicionario = "CODIGOEMPRESA", .MaxLength = 5, .Required = true, .MinValue = 1,
//    .TipoControle = TnTipoControle::ntcLinkEdit}
// Designated initialisers follow the declaration order, that of the list above (FW_DEFINICAO_PROPS).
struct TnPropriedadesCampo {
#define FW_DECLARE_OPT(T, N, D) std::optional<T> N;
  FW_DEFINICAO_PROPS(FW_DECLARE_OPT)
#undef FW_DECLARE_OPT

  // Sets on ADefinicao every property given here.
  void AplicarEm(TnFieldDefinicao& ADefinicao) const;
};

// The dictionary's dressing service. The dictionary library installs it at load and removes it at
// unload; until then fields that name an entry keep their own properties.
using TnDicionarioHook = std::function<void(TnField& AField)>;
void SetDicionarioHook(TnDicionarioHook AHook);
bool DicionarioHookInstalado();
// Dresses AField from its entry when it names one and a hook is installed; answers whether it was called.
bool VestirField(TnField& AField);

}  // namespace fw
