/*
 * Expands the one property list, FW_DEFINICAO_PROPS, into code that finds a field property by name
 * and sets, renders, copies or applies it, so an entry added to the list reaches all of these.
 * Text goes in through SetPropriedade, where the property's C++ type picks a FromText overload,
 * and comes out through PropriedadeTexto and the matching ToText. AssignFrom copies typed values
 * guided by the assigned mark, which the constructor leaves clear. VestirField hands a field to
 * the installed hook, process-wide state kept behind a mutex.
 */
#include "common/data/FieldDefinicao.h"

#include <algorithm>
#include <mutex>

#include "common/core/Exceptions.h"
#include "common/data/Expression.h"
#include "common/data/Fields.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

// Indexed by the enumerator's numeric value, so the order must stay that of TnTipoControle:
// ntcComboBox is 2 and its name sits at index 2. A new enumerator needs its name at the same
// place.
const char* const kTipoControleNomes[] = {
    "ntcNenhum",   "ntcLinkEdit",        "ntcComboBox",      "ntcLink",         "ntcCheckListBox",
    "ntcActData",  "ntcMemo",            "ntcActEmail",      "ntcCheckTreeView", "ntcCheckListBoxHorizontal",
    "ntcActBuscarCEP", "ntcActcxData",   "ntcHistorio",      "ntcScrollBox",    "ntcActBlob",
    "ntcActHomePage", "ntcRichEdit",     "ntcCheckBox",      "ntcEhLibCheckBox", "ntcMemoAnnotation",
    "ntcImage"};

// A function-local static is built on first use, so a hook can be installed while other static
// objects are still being initialised.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
TnDicionarioHook& Hook() {
  static TnDicionarioHook h;
  return h;
}

}  // namespace

const char* TipoControleNome(TnTipoControle AKind) { return kTipoControleNomes[static_cast<int>(AKind)]; }

bool TipoControlePorNome(std::string_view AName, TnTipoControle& AKind) {
  for (size_t i = 0; i < std::size(kTipoControleNomes); ++i)
    if (SameName(AName, kTipoControleNomes[i])) {
      AKind = static_cast<TnTipoControle>(i);
      return true;
    }
  return false;
}

const TnNomesValores::TLinhas& TnNomesValores::Linhas() const {
  static const TLinhas vazias;
  return FRows ? *FRows : vazias;
}

// Copy on write: rows that another copy also holds are duplicated first, so an edit here does not
// show there. Use the reference at once, as a copy taken later shares the rows again.
TnNomesValores::TLinhas& TnNomesValores::Mutaveis() {
  if (!FRows)
    FRows = std::make_shared<TLinhas>();
  else if (FRows.use_count() > 1)
    FRows = std::make_shared<TLinhas>(*FRows);
  return *FRows;
}

void TnNomesValores::Add(std::string_view ALine) {
  // The first '=' splits the row, so "A=B=C" gives caption "A" and value "B=C".
  size_t eq = ALine.find('=');
  if (eq == std::string_view::npos) {
    Mutaveis().emplace_back(std::string(ALine), std::string(ALine));
    return;
  }
  Mutaveis().emplace_back(std::string(ALine.substr(0, eq)), std::string(ALine.substr(eq + 1)));
}

std::string TnNomesValores::Text() const {
  std::string out;
  for (const auto& [caption, value] : Linhas()) out += caption + "=" + value + "\r\n";
  return out;
}

void TnNomesValores::SetText(std::string_view AText) {
  // Lets go of the rows and leaves other copies theirs. AText must not point into these rows, as
  // this may free them.
  FRows.reset();
  while (!AText.empty()) {
    size_t nl = AText.find('\n');
    std::string_view line = AText.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) Add(line);
    if (nl == std::string_view::npos) break;
    AText.remove_prefix(nl + 1);
  }
}

std::string TnExpressoes::Text() const {
  std::string out;
  if (!Enabled.empty()) out += "Enabled=" + Enabled + "\r\n";
  if (!Visible.empty()) out += "Visible=" + Visible + "\r\n";
  if (!Value.empty()) out += "Value=" + Value + "\r\n";
  return out;
}

void TnExpressoes::SetText(std::string_view AText) {
  // Rows are gathered in a local object and moved into *this at the end, so a bad row throws with
  // the old expressions intact. Names missing from the text come out empty.
  TnExpressoes r;
  while (!AText.empty()) {
    // A "|" inside a quoted text belongs to the expression.
    size_t nl = std::string_view::npos;
    // Holds the open quote, or 0. In "Enabled=A = 'x|y'|Visible=B" the first bar is quoted and the
    // second ends the row. A doubled quote closes and reopens at once, so it needs no case of its
    // own. A line break ends the row even inside quotes.
    char aspa = 0;
    for (size_t i = 0; i < AText.size() && nl == std::string_view::npos; ++i) {
      char c = AText[i];
      if (aspa) {
        if (c == aspa) aspa = 0;
      } else if (c == '\'' || c == '"') {
        aspa = c;
      } else if (c == '|') {
        nl = i;
      }
      if (c == '\n') nl = i;
    }
    std::string line = Trim(AText.substr(0, nl));
    if (!line.empty()) {
      // Cut at the first '=', since the expression may hold more: "Enabled=ATIVO = 1" leaves
      // "ATIVO = 1". With no '=' the name stays empty and the row is refused below.
      size_t eq = line.find('=');
      std::string nome = eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(0, eq));
      std::string expr = eq == std::string::npos ? std::string() : Trim(std::string_view(line).substr(eq + 1));
      if (SameName(nome, "Enabled")) r.Enabled = expr;
      else if (SameName(nome, "Visible")) r.Visible = expr;
      else if (SameName(nome, "Value")) r.Value = expr;
      else throw EUsageError("Expressão sem nome válido: \"" + line + "\" (use Enabled=, Visible= ou Value=)");
    }
    if (nl == std::string_view::npos) break;
    AText.remove_prefix(nl + 1);
  }
  *this = std::move(r);
}

#define FW_INIT_PROP(T, N, D) N.Reset(D);
// Reset stores the default without marking it assigned, so Visible starts true and yet AssignFrom
// does not copy it.
TnFieldDefinicao::TnFieldDefinicao() { FW_DEFINICAO_PROPS(FW_INIT_PROP) }
#undef FW_INIT_PROP

const std::vector<std::string>& TnFieldDefinicao::NomesPropriedades() {
#define FW_PROP_NAME(T, N, D) #N,
  static const std::vector<std::string> names = {FW_DEFINICAO_PROPS(FW_PROP_NAME)};
#undef FW_PROP_NAME
  return names;
}

bool TnFieldDefinicao::PropriedadeAtribuida(std::string_view AName) const {
#define FW_PROP_ASSIGNED(T, N, D) \
  if (SameName(AName, #N)) return N.Assigned();
  FW_DEFINICAO_PROPS(FW_PROP_ASSIGNED)
#undef FW_PROP_ASSIGNED
  return false;
}

namespace {

[[noreturn]] void BadValue(std::string_view AName, std::string_view AValue) {
  throw EUsageError("Valor \"" + std::string(AValue) + "\" inválido para a propriedade " + std::string(AName));
}

void FromText(std::string_view N, std::string_view V, std::string& AOut) { AOut = std::string(V); }
// Grid styles are also written by their enumerator names.
const char* const kGridButtonStyles[] = {"cbsAuto", "cbsEllipsis", "cbsNone"};
const char* const kGridEditStyles[] = {"esSimple", "esEllipsis", "esPickList"};
const char* const kGridHeaderAlignments[] = {"ghaLeft", "ghaRight", "ghaCenter"};

void FromText(std::string_view N, std::string_view V, int& AOut) {
  std::string nome = Trim(V);
  if (SameName(N, "GridButtonStyle") || SameName(N, "GridEditStyle")) {
    // Both arrays need the same length: with different lengths the conditional would yield a
    // pointer, and std::size would not compile.
    const auto& nomes = SameName(N, "GridButtonStyle") ? kGridButtonStyles : kGridEditStyles;
    for (size_t i = 0; i < std::size(nomes); ++i)
      if (SameName(nome, nomes[i])) {
        AOut = static_cast<int>(i);
        return;
      }
  }
  // A style name that matched nothing lands here too, so "cbsEllipsis" and "1" both give 1 while a
  // misspelt name raises.
  try {
    AOut = Variant(std::string(Trim(V))).AsInteger();
  } catch (const EConvertError&) {
    BadValue(N, V);
  }
}
void FromText(std::string_view N, std::string_view V, bool& AOut) {
  std::string t = Trim(V);
  if (SameName(t, "True") || t == "1") AOut = true;
  else if (SameName(t, "False") || t == "0") AOut = false;
  else BadValue(N, V);
}
void FromText(std::string_view N, std::string_view V, Variant& AOut) {
  try {
    AOut = ParseLiteral(V);
  } catch (const EConvertError&) {
    BadValue(N, V);
  }
}
void FromText(std::string_view N, std::string_view V, TnTipoControle& AOut) {
  if (!TipoControlePorNome(Trim(V), AOut)) BadValue(N, V);
}
// Every '|' becomes a row break, so neither a caption nor a value can hold one in this form.
void FromText(std::string_view N, std::string_view V, TnNomesValores& AOut) {
  std::string rows(V);
  for (char& c : rows)
    if (c == '|') c = '\n';
  AOut.SetText(rows);
}
// Passed on uncut, because TnExpressoes::SetText splits at '|' itself and knows which ones are
// quoted.
void FromText(std::string_view N, std::string_view V, TnExpressoes& AOut) { AOut.SetText(V); }
// The index of the match is cast to the enumerator, so ANames must follow the enum's order:
// "ecUpperCase" at index 1 gives TnCharCase::ecUpperCase.
template <class E, size_t K>
void ByName(std::string_view N, std::string_view V, E& AOut, const char* const (&ANames)[K]) {
  std::string t = Trim(V);
  for (size_t i = 0; i < K; ++i)
    if (SameName(t, ANames[i])) {
      AOut = static_cast<E>(i);
      return;
    }
  BadValue(N, V);
}
void FromText(std::string_view N, std::string_view V, TnTipoData& AOut) {
  static const char* const names[] = {"ntdNenhum", "ntdMesAno", "ntdAno", "ntdDiaMes", "ntdCodigoCFOP",
                                      "ntdMinutoParaHoras", "ntdMinutoPara2Horas"};
  ByName(N, V, AOut, names);
}
void FromText(std::string_view N, std::string_view V, TnCharCase& AOut) {
  static const char* const names[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
  ByName(N, V, AOut, names);
}
// N is not looked at, so Alignment and GridHeaderAlignment both take either spelling: "ghaCenter"
// and "taCenter" sit at index 2 of their lists.
void FromText(std::string_view N, std::string_view V, TnAlignment& AOut) {
  static const char* const names[] = {"taLeftJustify", "taRightJustify", "taCenter"};
  std::string t = Trim(V);
  for (size_t i = 0; i < std::size(kGridHeaderAlignments); ++i)
    if (SameName(t, kGridHeaderAlignments[i])) {
      AOut = static_cast<TnAlignment>(i);
      return;
    }
  ByName(N, V, AOut, names);
}

std::string ToText(std::string_view, const std::string& A) { return A; }
std::string ToText(std::string_view N, int A) {
  if (SameName(N, "GridButtonStyle") && A >= 0 && A < static_cast<int>(std::size(kGridButtonStyles))) return kGridButtonStyles[A];
  if (SameName(N, "GridEditStyle") && A >= 0 && A < static_cast<int>(std::size(kGridEditStyles))) return kGridEditStyles[A];
  return std::to_string(A);
}
std::string ToText(std::string_view, bool A) { return A ? "True" : "False"; }
std::string ToText(std::string_view, const Variant& A) {
  if (A.IsNull()) return "";
  if (A.Kind() != TVarKind::Text) return A.AsString();
  std::string r = "'";
  // Quotes are doubled as the literal syntax asks: D'Ávila becomes 'D''Ávila'. Going byte by byte
  // works because UTF-8 never uses the quote's byte inside a longer character.
  for (char c : A.BlobBytes()) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r + "'";
}
std::string ToText(std::string_view, TnTipoControle A) { return TipoControleNome(A); }
std::string ToText(std::string_view, const TnNomesValores& A) {
  std::string r;
  for (int i = 0; i < A.Count(); ++i) r += (i ? "|" : "") + A.Caption(i) + "=" + A.Valor(i);
  return r;
}
std::string ToText(std::string_view, TnTipoData A) {
  static const char* const names[] = {"ntdNenhum", "ntdMesAno", "ntdAno", "ntdDiaMes", "ntdCodigoCFOP",
                                      "ntdMinutoParaHoras", "ntdMinutoPara2Horas"};
  return names[static_cast<int>(A)];
}
std::string ToText(std::string_view, TnCharCase A) {
  static const char* const names[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
  return names[static_cast<int>(A)];
}
std::string ToText(std::string_view N, TnAlignment A) {
  if (SameName(N, "GridHeaderAlignment")) return kGridHeaderAlignments[static_cast<int>(A)];
  static const char* const names[] = {"taLeftJustify", "taRightJustify", "taCenter"};
  return names[static_cast<int>(A)];
}
// Types a property list may add later render through their own Text(), rows joined by "|".
template <class T>
auto ToText(std::string_view, const T& A) -> decltype(A.Text()) {
  // Reached by types with Text() and no overload of their own, such as TnExpressoes;
  // TnNomesValores has one, which wins over the template. Rows Enabled=A and Visible=B, both ended
  // by CR LF, give "Enabled=A|Visible=B" with no bar at the end.
  std::string t = A.Text(), r;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
      if (i + 2 < t.size()) r += '|';
      ++i;
      continue;
    }
    r += t[i];
  }
  return r;
}

}  // namespace

void TnFieldDefinicao::SetPropriedade(std::string_view AName, std::string_view AValue) {
// The text is converted into v first, so a conversion that throws leaves the property as it was.
// The assignment then marks it assigned, even when the value equals the default.
#define FW_PROP_SET(T, N, D)        \
  if (SameName(AName, #N)) {        \
    T v{};                          \
    FromText(#N, AValue, v);        \
    N = std::move(v);               \
    return;                         \
  }
  FW_DEFINICAO_PROPS(FW_PROP_SET)
#undef FW_PROP_SET
  throw EUsageError("Propriedade de definição desconhecida: " + std::string(AName));
}

std::string TnFieldDefinicao::PropriedadeTexto(std::string_view AName) const {
#define FW_PROP_TEXT(T, N, D) \
  if (SameName(AName, #N)) return ToText(#N, N.Value());
  FW_DEFINICAO_PROPS(FW_PROP_TEXT)
#undef FW_PROP_TEXT
  return "";
}

// A property set on both sides takes the source's value; the target keeps its own where the source
// left it unset or AExcept names it.
void TnFieldDefinicao::AssignFrom(const TnFieldDefinicao& ASource, std::string_view AExcept) {
  std::vector<std::string> except;
  std::string_view rest = AExcept;
  while (!rest.empty()) {
    size_t cut = rest.find_first_of(";,\r\n");
    std::string item = Trim(rest.substr(0, cut));
    if (!item.empty()) except.push_back(item);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  auto excluded = [&](std::string_view name) {
    return !except.empty() &&
           std::any_of(except.begin(), except.end(), [&](const std::string& e) { return SameName(e, name); });
  };
  const bool todas = except.empty();
#define FW_PROP_COPY(T, N, D)                                                                              \
  if (ASource.N.Assigned() && std::string_view(#N) != "Dicionario" && std::string_view(#N) != "DicListaProperty" && \
      (todas || !excluded(#N)))                                                                              \
    N.AssignValue(ASource.N);
  FW_DEFINICAO_PROPS(FW_PROP_COPY)
#undef FW_PROP_COPY
  for (const auto& h : ASource.Handlers) {
    // Handlers merge by event name: the same event takes the source's handler and other events
    // stay. AExcept may name an event too.
    if (!todas && excluded(h.first)) continue;
    auto it = std::find_if(Handlers.begin(), Handlers.end(), [&](const auto& o) { return SameName(o.first, h.first); });
    if (it == Handlers.end())
      Handlers.push_back(h);
    else
      it->second = h.second;
  }
}

void TnPropriedadesCampo::AplicarEm(TnFieldDefinicao& ADefinicao) const {
// An empty optional leaves the property and its mark alone; one that holds the default, such as
// false, still counts as set.
#define FW_PROP_APPLY(T, N, D) \
  if (N) ADefinicao.N = *N;
  FW_DEFINICAO_PROPS(FW_PROP_APPLY)
#undef FW_PROP_APPLY
}

void SetDicionarioHook(TnDicionarioHook AHook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(AHook);
}

bool DicionarioHookInstalado() {
  std::lock_guard lock(HookMutex());
  return static_cast<bool>(Hook());
}

bool VestirField(TnField& AField) {
  if (AField.Definicao().Dicionario().empty()) return false;
  // The hook is copied under the lock and called after its release: std::mutex is not recursive,
  // so a hook that called DicionarioHookInstalado would otherwise deadlock.
  TnDicionarioHook hook;
  {
    std::lock_guard lock(HookMutex());
    hook = Hook();
  }
  if (!hook) return false;
  hook(AField);
  // Tells that the hook ran, not that it found the entry; TnField::PrepararDicionario then stops
  // trying.
  return true;
}

}  // namespace fw
