/*
 * Keeps sets of characters as ranges of Unicode code points, reads and writes them as text, and
 * decides from them whether a text fits a field. The field functions take the definition's set or
 * else the class's, change a copy and store its text in the definition, to be parsed at the next
 * query. Equality and the text form depend on the ranges being sorted and disjoint, which
 * Normalizar restores after additions.
 */
#include "common/data/ValidChars.h"

#include <algorithm>

#include "common/core/Exceptions.h"
#include "common/data/Fields.h"
#include "common/text/Utf8.h"

namespace fw {

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;

[[noreturn]] void Malformado(std::string_view ATexto, const std::string& AMotivo) {
  throw EConvertError("Conjunto de caracteres inválido \"" + std::string(ATexto) + "\": " + AMotivo);
}

// A cursor over the text of a set. It holds a view, so the text must outlive it.
class Leitor {
 public:
  explicit Leitor(std::string_view ATexto) : FTexto(ATexto) {}
  void Brancos() {
    while (FPos < FTexto.size() && (FTexto[FPos] == ' ' || FTexto[FPos] == '\t')) ++FPos;
  }
  bool Fim() const { return FPos >= FTexto.size(); }
  char Atual() const { return Fim() ? '\0' : FTexto[FPos]; }
  bool Pegar(std::string_view AToken) {
    Brancos();
    if (FTexto.substr(FPos, AToken.size()) != AToken) return false;
    FPos += AToken.size();
    return true;
  }
  char32_t Atomo() {
    Brancos();
    if (Pegar("'")) {
      // Tried before the general case: '''' is an opening quote, a doubled quote and a closing
      // one. The search below would stop at the second quote with nothing in between.
      if (Pegar("''")) {
        if (!Pegar("'")) Malformado(FTexto, "aspas sem fechamento");
        return U'\'';
      }
      size_t fim = FTexto.find('\'', FPos);
      if (fim == std::string_view::npos) Malformado(FTexto, "aspas sem fechamento");
      std::u32string cp = Utf8Decode(FTexto.substr(FPos, fim - FPos));
      // The count is in code points, not bytes: 'ç' takes two bytes in UTF-8 but is one item.
      if (cp.size() != 1) Malformado(FTexto, "cada item entre aspas é um caractere");
      FPos = fim + 1;
      return cp[0];
    }
    if (Pegar("#")) {
      size_t ini = FPos;
      unsigned long v = 0;
      while (FPos < FTexto.size() && FTexto[FPos] >= '0' && FTexto[FPos] <= '9') {
        v = v * 10 + (FTexto[FPos] - '0');
        // Tested after each digit, so v cannot overflow: #1114111 is the largest code accepted and
        // #1114112 is refused.
        if (v > kMaxCodePoint) Malformado(FTexto, "código fora da faixa");
        ++FPos;
      }
      if (FPos == ini) Malformado(FTexto, "falta o número depois de #");
      return static_cast<char32_t>(v);
    }
    Malformado(FTexto, "esperado 'c', #n ou *");
  }

 private:
  std::string_view FTexto;
  size_t FPos = 0;
};

std::string Item(char32_t c) {
  if (c == U'\'') return "''''";
  if (c >= 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  return "#" + std::to_string(static_cast<unsigned long>(c));
}

}  // namespace

TnConjuntoCaracteres TnConjuntoCaracteres::Todos() {
  TnConjuntoCaracteres r;
  r.FFaixas.emplace_back(0, kMaxCodePoint);
  return r;
}

TnConjuntoCaracteres TnConjuntoCaracteres::De(std::string_view ACaracteres) {
  TnConjuntoCaracteres r;
  // Repeated and neighbouring characters are joined by Normalizar: "cab" ends as the single range
  // a to c.
  for (char32_t c : Utf8Decode(ACaracteres)) r.FFaixas.emplace_back(c, c);
  r.Normalizar();
  return r;
}

TnConjuntoCaracteres TnConjuntoCaracteres::Parse(std::string_view ATexto) {
  size_t i = 0, j = ATexto.size();
  while (i < j && (ATexto[i] == ' ' || ATexto[i] == '\t')) ++i;
  while (j > i && (ATexto[j - 1] == ' ' || ATexto[j - 1] == '\t')) --j;
  std::string_view t = ATexto.substr(i, j - i);
  // Text without a leading bracket is a plain list of characters. The untrimmed text is passed on,
  // so blanks around it become members too.
  if (t.empty() || t.front() != '[') return De(ATexto);
  TnConjuntoCaracteres r;
  Leitor l(t);
  l.Pegar("[");
  // Handled before the loop, which requires at least one item.
  if (l.Pegar("]")) {
    l.Brancos();
    if (!l.Fim()) Malformado(t, "texto depois de ]");
    return r;
  }
  while (true) {
    if (l.Pegar("*")) {
      r.FFaixas.emplace_back(0, kMaxCodePoint);
    } else {
      char32_t a = l.Atomo();
      char32_t b = a;
      if (l.Pegar("..")) b = l.Atomo();
      if (b < a) Malformado(t, "faixa invertida");
      r.FFaixas.emplace_back(a, b);
    }
    // An item must follow a comma, so "['a',]" fails in Atomo.
    if (l.Pegar(",")) continue;
    if (l.Pegar("]")) break;
    Malformado(t, "esperado , ou ]");
  }
  l.Brancos();
  if (!l.Fim()) Malformado(t, "texto depois de ]");
  r.Normalizar();
  return r;
}

// After sorting, a range can only touch the last one kept. The + 1 also joins neighbours: '0'..'4'
// and '5'..'9' become '0'..'9'. The max keeps the larger end when one range lies inside another,
// as '3'..'4' within '0'..'9'.
void TnConjuntoCaracteres::Normalizar() {
  std::sort(FFaixas.begin(), FFaixas.end());
  std::vector<std::pair<char32_t, char32_t>> r;
  for (const auto& f : FFaixas) {
    if (!r.empty() && f.first <= r.back().second + 1) {
      r.back().second = std::max(r.back().second, f.second);
      continue;
    }
    r.push_back(f);
  }
  FFaixas = std::move(r);
}

bool TnConjuntoCaracteres::Contem(char32_t ACaractere) const {
  for (const auto& f : FFaixas)
    if (ACaractere >= f.first && ACaractere <= f.second) return true;
  return false;
}

bool TnConjuntoCaracteres::ContemTexto(std::string_view ATexto, std::string* AFora) const {
  for (char32_t c : Utf8Decode(ATexto))
    if (!Contem(c)) {
      // AFora is written only on a refusal and otherwise keeps what it held. An empty text fits
      // every set, even the empty one.
      if (AFora) {
        AFora->clear();
        Utf8Append(*AFora, c);
      }
      return false;
    }
  return true;
}

bool TnConjuntoCaracteres::EhTodos() const {
  return FFaixas.size() == 1 && FFaixas[0].first == 0 && FFaixas[0].second == kMaxCodePoint;
}

TnConjuntoCaracteres& TnConjuntoCaracteres::Incluir(const TnConjuntoCaracteres& AOutro) {
  FFaixas.insert(FFaixas.end(), AOutro.FFaixas.begin(), AOutro.FFaixas.end());
  Normalizar();
  return *this;
}

// Each removed range leaves what lies on either side of it: '0'..'9' less '5' gives '0'..'4' and
// '6'..'9'. The pieces stay sorted and apart, so Normalizar is not needed. The - 1 and + 1 run
// only where characters remain on that side, so they cannot wrap.
TnConjuntoCaracteres& TnConjuntoCaracteres::Excluir(const TnConjuntoCaracteres& AOutro) {
  for (const auto& x : AOutro.FFaixas) {
    std::vector<std::pair<char32_t, char32_t>> r;
    for (const auto& f : FFaixas) {
      if (x.second < f.first || x.first > f.second) {
        r.push_back(f);
        continue;
      }
      if (x.first > f.first) r.emplace_back(f.first, x.first - 1);
      if (x.second < f.second) r.emplace_back(x.second + 1, f.second);
    }
    FFaixas = std::move(r);
  }
  return *this;
}

std::string TnConjuntoCaracteres::Texto() const {
  if (EhTodos()) return "[*]";
  std::string r = "[";
  for (const auto& f : FFaixas) {
    if (r.size() > 1) r += ",";
    r += Item(f.first);
    // Two neighbours are listed and longer runs become a range: 'a','b' but 'a'..'c'.
    if (f.second == f.first + 1) r += "," + Item(f.second);
    else if (f.second != f.first) r += ".." + Item(f.second);
  }
  return r + "]";
}

TnConjuntoCaracteres ValidCharsDaClasse(const TnField& AField) {
  switch (AField.DataType()) {
    case TnFieldType::ftSmallInt:
    case TnFieldType::ftInteger:
    case TnFieldType::ftLargeInt: return TnConjuntoCaracteres::Parse("['+','-','0'..'9']");
    case TnFieldType::ftBCD:
    case TnFieldType::ftFMTBcd: return TnConjuntoCaracteres::Parse("['+',',','-','0'..'9']");
    case TnFieldType::ftFloat: return TnConjuntoCaracteres::Parse("['+',',','-','0'..'9','E','e']");
    default: return TnConjuntoCaracteres::Todos();
  }
}

TnConjuntoCaracteres ValidCharsDoCampo(const TnField& AField) {
  const auto& v = AField.Definicao().ValidChars;
  // An assigned set replaces the class's set; it does not add to it.
  if (!v.Assigned()) return ValidCharsDaClasse(AField);
  return TnConjuntoCaracteres::Parse(v.Value());
}

bool AceitaTexto(const TnField& AField, std::string_view AText) { return ValidCharsDoCampo(AField).ContemTexto(AText); }

void IncluirValidChars(TnField& AField, std::string_view ACaracteres) {
  // The first change copies the class's set into the definition. Adding a comma to an integer
  // field stores "['+'..'-','0'..'9']", because the comma's code lies between those of the two
  // signs.
  AField.Definicao().ValidChars = ValidCharsDoCampo(AField).Incluir(TnConjuntoCaracteres::De(ACaracteres)).Texto();
}

void ExcluirValidChars(TnField& AField, std::string_view ACaracteres) {
  AField.Definicao().ValidChars = ValidCharsDoCampo(AField).Excluir(TnConjuntoCaracteres::De(ACaracteres)).Texto();
}

void SubstituirValidChars(TnField& AField, std::string_view ACaracteres) {
  // Nothing of the class's set or of an earlier definition survives, and an empty ACaracteres
  // stores "[]".
  AField.Definicao().ValidChars = TnConjuntoCaracteres::De(ACaracteres).Texto();
}

void AceitarTodosValidChars(TnField& AField) { AField.Definicao().ValidChars = TnConjuntoCaracteres::Todos().Texto(); }

}  // namespace fw
