/*
 * Keeps ordered lists of named, typed values and decides which list is the current one. A value
 * given with a type passes through SetValor and ConverterParaTipo before it is stored, while the
 * untyped Add stores it as it comes. Lookups by name scan from the front, so an earlier entry
 * hides a later one of the same name. SelecaoAtual picks the installed module's list or a static
 * fallback, and TnParamSelecaoEscopo adds an entry there and takes out that same entry when its
 * scope ends. Only the module pointer is atomic; the lists have no lock.
 */
#include "common/kernel/SelecaoConexao.h"

#include <atomic>

#include "common/core/Exceptions.h"
#include "common/kernel/KernelText.h"
#include "common/kernel/Selecao.h"
#include "common/text/Formatacao.h"
#include "common/text/TextUtil.h"

namespace fw {
namespace {

// True for text made of spaces alone, and for the empty text, where the loop finds nothing to
// refuse. A tab makes it false, and so does any value that is not text.
bool Branco(const Variant& AValor) {
  if (AValor.Kind() != TVarKind::Text) return false;
  for (char c : AValor.AsString())
    if (c != ' ') return false;
  return true;
}

// "dd/mm/yyyy" or "yyyy-mm-dd[ hh:mm[:ss]]"; anything else raises.
TDateTime DataDeTexto(const std::string& ATexto) {
  TDateTime d;
  // The reading of the local format comes first and gets the text untouched; only the ISO attempt
  // gets it trimmed.
  if (TryStrToDateTime(ATexto, d) || TryParseIso(Trim(ATexto), d)) return d;
  throw EConvertError("\"" + ATexto + "\" não é uma data válida");
}

}  // namespace

const char* NomeTipoParametro(TFieldType ATipo) {
  switch (ATipo) {
    case TFieldType::ftBoolean: return "boolean";
    case TFieldType::ftSmallint: return "smallint";
    case TFieldType::ftInteger: return "integer";
    case TFieldType::ftLargeint: return "largeint";
    case TFieldType::ftFloat: return "float";
    case TFieldType::ftFMTBcd: return "decimal";
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftMemo: return "text";
    case TFieldType::ftDate: return "date";
    case TFieldType::ftTime: return "time";
    case TFieldType::ftDateTime: return "datetime";
    case TFieldType::ftBlob: return "blob";
    default: return "unknown";
  }
}

// Numbers and dates check for blank text before converting, because "  " would otherwise reach the
// number or date parser. Boolean and text types have no such check, so "  " stays "  " in a text
// parameter.
Variant ConverterParaTipo(const Variant& AValor, TFieldType ATipo) {
  if (AValor.IsNull()) return AValor;
  switch (ATipo) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
      if (Branco(AValor)) return Variant();
      return Variant(static_cast<long long>(AValor.AsInt64()));
    case TFieldType::ftFloat:
    case TFieldType::ftFMTBcd:
      if (Branco(AValor)) return Variant();
      return Variant(AValor.Kind() == TVarKind::Text ? StrToDecimal(AValor.AsString()) : AValor.AsDecimal());
    case TFieldType::ftDate:
      if (Branco(AValor)) return Variant();
      if (AValor.Kind() == TVarKind::Text) return Variant::DateValue(DataDeTexto(AValor.AsString()));
      return Variant::DateValue(AValor.AsDateTime());
    case TFieldType::ftDateTime:
    case TFieldType::ftTime:
      if (Branco(AValor)) return Variant();
      if (AValor.Kind() == TVarKind::Text) return Variant(DataDeTexto(AValor.AsString()));
      return Variant(AValor.AsDateTime());
    case TFieldType::ftBoolean: return Variant(AValor.AsBoolean());
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftMemo: return Variant(AValor.AsString());
    // ftBlob and ftUnknown, among others, end here and keep the value unconverted.
    default: return AValor;
  }
}

std::string TnParamSelecao::AsString() const {
  switch (Valor.Kind()) {
    case TVarKind::Null: return "";
    case TVarKind::Date: return DateToStr(Valor.AsDateTime());
    case TVarKind::DateTime: {
      TDateTime d = Valor.AsDateTime();
      // The test is on the whole time of day in microseconds, so even a fraction of a second past
      // midnight brings the time into the text.
      return d.MicrosOfDay() == 0 ? DateToStr(d) : DateTimeToStr(d);
    }
    case TVarKind::Decimal: return FloatToStr(Valor.AsDecimal());
    case TVarKind::Double: return FloatToStr(Valor.AsDouble());
    default: return Valor.AsString();
  }
}

void TnParamSelecao::SetValor(const Variant& AValor) {
  try {
    // The conversion finishes before the assignment, so a value that fails leaves the earlier
    // Valor in place. Other exception types pass through without the parameter's name.
    Valor = ConverterParaTipo(AValor, Tipo);
  } catch (const EConvertError&) {
    throw EConvertError("Valor inválido para " + Nome + ": \"" + AValor.AsString() + "\".");
  }
}

TnParamSelecao& TnParamsSelecao::Add(std::string ANome, Variant AValor) {
  // The vector holds pointers, so when it grows only the pointers move and references handed out
  // earlier still point at their parameters.
  FItens.push_back(std::make_unique<TnParamSelecao>(TnParamSelecao{std::move(ANome), std::move(AValor)}));
  return *FItens.back();
}

TnParamSelecao& TnParamsSelecao::Add(std::string ANome, TFieldType ATipo, Variant AValor) {
  TnParamSelecao& p = Add(std::move(ANome), Variant());
  // Tipo has to be set before SetValor, which reads it; with ftUnknown still there the value would
  // be stored unconverted.
  p.Tipo = ATipo;
  p.SetValor(AValor);
  return p;
}

TnParamSelecao* TnParamsSelecao::FindParam(std::string_view ANome) const {
  for (const auto& p : FItens)
    if (ktext::SameText(p->Nome, ANome)) return p.get();
  return nullptr;
}

TnParamSelecao& TnParamsSelecao::ParamByName(std::string_view ANome) const {
  if (TnParamSelecao* p = FindParam(ANome)) return *p;
  throw Exception("Parâmetro de seleção \"" + std::string(ANome) + "\" não encontrado.");
}

int TnParamsSelecao::IndexOf(std::string_view ANome) const {
  for (std::size_t i = 0; i < FItens.size(); ++i)
    if (ktext::SameText(FItens[i]->Nome, ANome)) return static_cast<int>(i);
  return -1;
}

bool TnParamsSelecao::Remove(std::string_view ANome) {
  for (auto it = FItens.begin(); it != FItens.end(); ++it)
    if (ktext::SameText((*it)->Nome, ANome)) {
      // Erasing invalidates the iterator, so the loop must end here and not go on to the next
      // entry.
      FItens.erase(it);
      return true;
    }
  return false;
}

// Compares addresses, not names, so the right entry goes even when several share a name. AParam is
// never dereferenced, so it may point to a parameter already removed.
bool TnParamsSelecao::Remove(const TnParamSelecao* AParam) {
  for (auto it = FItens.begin(); it != FItens.end(); ++it)
    if (it->get() == AParam) {
      FItens.erase(it);
      return true;
    }
  return false;
}

void TnParamsSelecao::Delete(std::size_t AIndex) {
  // Erasing at or past the end is undefined behaviour, hence the check: with three entries, 0 to 2
  // pass and 3 raises.
  if (AIndex >= FItens.size()) throw EUsageError("Índice de parâmetro de seleção fora da lista: " + std::to_string(AIndex));
  FItens.erase(FItens.begin() + static_cast<std::ptrdiff_t>(AIndex));
}

void TnParamsSelecao::Assign(const TnParamsSelecao& AOutra) {
  // The copy is complete before FItens is replaced, so an exception midway leaves the list as it
  // was. Pointers and references to the old parameters end with the replacement.
  std::vector<std::unique_ptr<TnParamSelecao>> copia;
  for (const auto& p : AOutra.FItens) copia.push_back(std::make_unique<TnParamSelecao>(*p));
  FItens = std::move(copia);
}

namespace {
std::atomic<TnDMSelecao*> gSelecaoAtual{nullptr};
}  // namespace

void SetDMSelecaoAtual(TnDMSelecao* ASelecao) { gSelecaoAtual = ASelecao; }
TnDMSelecao* DMSelecaoAtual() { return gSelecaoAtual; }

// The fallback list is built on the first call that finds no module. It keeps its parameters while
// a module is installed and answers again once there is none.
TnSelecao& SelecaoAtual() {
  if (TnDMSelecao* s = gSelecaoAtual) return s->nSelecao();
  static TnSelecao s;
  return s;
}

// FParam's initialiser reads FSelecao, so FSelecao must stay declared before it in the class.
TnParamSelecaoEscopo::TnParamSelecaoEscopo(std::string ANome, Variant AValor)
    : FSelecao(&SelecaoAtual()), FParam(&FSelecao->GetParams().Add(std::move(ANome), std::move(AValor))) {}

TnParamSelecaoEscopo::~TnParamSelecaoEscopo() {
  // The selection that took the parameter, if it is still the current one.
  if (FSelecao == &SelecaoAtual()) FSelecao->GetParams().Remove(FParam);
}

}  // namespace fw
