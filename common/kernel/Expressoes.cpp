/*
 * Turns the text of a condition or value into a tree of nodes and computes that tree against a
 * record's context. TParser splits the whole text into tokens and then descends over them
 * recursively, while TAvaliador walks the finished nodes and gets values from the context's
 * callbacks, the external variables and the registered functions. Compilada keeps parsed trees and
 * parse failures in a process-wide cache, so several callers may hold the same tree, which is
 * const once built. The cache, the function registry and the record of reported errors each have
 * their own mutex; parsing, external functions and the error receiver run outside those locks.
 */
#include "common/kernel/Expressoes.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "common/kernel/Environment.h"
#include "common/kernel/KernelText.h"
#include "common/text/TextUtil.h"

namespace fw {

enum class TnTipoNo { Literal, Campo, Nome, Lista, Igual, Diferente, In, And, Or, Not, Case, Externo };

// Filhos holds the operands in source order. For Case they alternate condition and value, with an
// odd last one as the otherwise; for Externo the function's name is in Nome and Filhos has just
// the remaining arguments. A new node is a Null literal until the parser sets it.
struct TnExpressao::No {
  TnTipoNo Tipo = TnTipoNo::Literal;
  Variant Valor;     // Literal
  std::string Nome;  // Campo, Nome, Externo
  std::vector<std::unique_ptr<No>> Filhos;
};

namespace {

using No = TnExpressao::No;

struct TFuncao {
  const char* Nome;
  TnTipoNo Tipo;
  int Minimo;
  int Maximo;  // -1: any
};
// The limits count arguments as written: a list is one, and EXTERNO's name is one.
// TAvaliador::Valor indexes Filhos without checking, relying on these minimums, so lowering one or
// adding a function means changing its switch too.
constexpr TFuncao kFuncoes[] = {
    {"IGUAL", TnTipoNo::Igual, 2, 2}, {"DIFERENTE", TnTipoNo::Diferente, 2, 2}, {"IN", TnTipoNo::In, 2, -1},
    {"AND", TnTipoNo::And, 1, -1},    {"OR", TnTipoNo::Or, 1, -1},              {"NOT", TnTipoNo::Not, 1, 1},
    {"CASE", TnTipoNo::Case, 2, -1},  {"EXTERNO", TnTipoNo::Externo, 1, -1},
};

const TFuncao* ProcurarFuncao(std::string_view ANome) {
  for (const auto& f : kFuncoes)
    if (ktext::SameText(ANome, f.Nome)) return &f;
  return nullptr;
}

std::string Aspas(std::string_view A) { return "\"" + std::string(A) + "\""; }

// The expression as messages quote it: a long text is cut (on a character boundary).
std::string Citar(std::string_view A) {
  constexpr size_t kMax = 160;
  if (A.size() <= kMax) return Aspas(A);
  // A[n] is the first byte left out. If it continues a character, the cut moves back to that
  // character's lead byte: with a two-byte character at bytes 159 and 160, n becomes 159 and the
  // character is dropped whole.
  size_t n = kMax;
  while (n > 0 && (static_cast<unsigned char>(A[n]) & 0xC0) == 0x80) --n;
  return "\"" + std::string(A.substr(0, n)) + "...\"";
}

enum class TTok { Fim, Nome, Numero, Texto, AbreParen, FechaParen, AbreColchete, FechaColchete, Separador };

// Texto is filled for names, numbers and texts, the last with quotes removed and doubled quotes
// joined; punctuation leaves it empty.
struct TToken {
  TTok Tipo = TTok::Fim;
  std::string Texto;
  size_t Pos = 0;  // byte offset
};

// Bytes from 0x80 up count as letters, so an accented UTF-8 name stays one token without being
// decoded. The unsigned parameter matters, since isalpha is undefined for negative values.
bool EhLetra(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }

// Keeps a view of the text, which must outlive the parser, and serves one call of Expressao,
// because FPos is not rewound.
class TParser {
 public:
  // Lexing the whole text first means a bad character near the end is reported before a grammar
  // error near the start.
  explicit TParser(std::string_view ATexto) : FTexto(ATexto) { Lexar(); }

  std::unique_ptr<No> Expressao() {
    if (FTokens.empty() || FTokens[0].Tipo == TTok::Fim) Falhar(0, "a expressão está vazia");
    // "condIGUAL(STATUS;0)": the actions' prefix, when a function follows it at once.
    TToken& t = FTokens[0];
    // Requiring a known function after the prefix leaves names such as CONDICAO alone. For
    // "condIGUAL(STATUS;0)" the token becomes IGUAL and its Pos goes from 0 to 4, so later errors
    // point at the function itself.
    if (t.Tipo == TTok::Nome && t.Texto.size() > 4 && ktext::StartsText("cond", t.Texto) &&
        ProcurarFuncao(std::string_view(t.Texto).substr(4)) && FTokens.size() > 1 &&
        FTokens[1].Tipo == TTok::AbreParen) {
      t.Texto.erase(0, 4);
      t.Pos += 4;
    }
    auto raiz = Termo();
    // Without this test "IGUAL(A;1) B" would parse and the B would be silently ignored.
    if (Atual().Tipo != TTok::Fim) Falhar(Atual().Pos, "texto a mais depois da expressão: " + Aspas(Trecho(Atual())));
    return raiz;
  }

 private:
  // Converts a byte offset to a 1-based character position by skipping UTF-8 continuation bytes:
  // in "ção x" the x is at byte 6 but at position 5.
  [[noreturn]] void Falhar(size_t APos, const std::string& AMotivo) const {
    int pos = 1;
    for (size_t i = 0; i < APos && i < FTexto.size(); ++i)
      if ((static_cast<unsigned char>(FTexto[i]) & 0xC0) != 0x80) ++pos;
    throw EnExpressao(std::string(FTexto),
                      "Expressão " + Citar(FTexto) + " inválida na posição " + std::to_string(pos) + ": " + AMotivo + ".",
                      pos);
  }

  // Quotes the source text, not the token's Texto, so it also works for punctuation.
  std::string Trecho(const TToken& T) const {
    if (T.Tipo == TTok::Fim) return "fim";
    return std::string(FTexto.substr(T.Pos, std::min<size_t>(20, FTexto.size() - T.Pos)));
  }

  void Lexar() {
    const std::string_view s = FTexto;
    size_t i = 0;
    while (i < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      if (std::isspace(c)) {
        ++i;
        continue;
      }
      TToken t;
      t.Pos = i;
      if (EhLetra(c)) {
        size_t j = i;
        while (j < s.size() && (EhLetra(static_cast<unsigned char>(s[j])) || std::isdigit(static_cast<unsigned char>(s[j]))))
          ++j;
        t.Tipo = TTok::Nome;
        t.Texto = std::string(s.substr(i, j - i));
        i = j;
      } else if (std::isdigit(c) || ((c == '-' || c == '+') && i + 1 < s.size() &&
                                     std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
        // Skips the sign or the first digit; the condition above has already ensured at least one
        // digit. A sign with no digit right after it is an unexpected character, as the language
        // has no arithmetic.
        size_t j = i + 1;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        // The point is taken only with a digit after it, so "1." stops at the point and is refused
        // below.
        if (j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
          j += 2;
          while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        }
        // Refuses "12abc" and "1.2.3" as a whole instead of splitting them into two tokens.
        if (j < s.size() && (EhLetra(static_cast<unsigned char>(s[j])) || s[j] == '.'))
          Falhar(i, "número inválido: " + Aspas(s.substr(i, j + 1 - i)));
        t.Tipo = TTok::Numero;
        t.Texto = std::string(s.substr(i, j - i));
        i = j;
      } else if (c == '"' || c == '\'') {
        size_t j = i + 1;
        for (;;) {
          if (j >= s.size()) Falhar(i, "texto sem a aspa de fechamento");
          if (s[j] == static_cast<char>(c)) {
            // A doubled quote adds one quote and goes on, so 'it''s' gives it's. The other kind of
            // quote needs no doubling.
            if (j + 1 < s.size() && s[j + 1] == static_cast<char>(c)) {
              t.Texto += s[j];
              j += 2;
              continue;
            }
            break;
          }
          t.Texto += s[j++];
        }
        t.Tipo = TTok::Texto;
        i = j + 1;
      } else {
        switch (c) {
          case '(': t.Tipo = TTok::AbreParen; break;
          case ')': t.Tipo = TTok::FechaParen; break;
          case '[': t.Tipo = TTok::AbreColchete; break;
          case ']': t.Tipo = TTok::FechaColchete; break;
          case ',':
          case ';': t.Tipo = TTok::Separador; break;
          default: Falhar(i, "caractere inesperado " + Aspas(s.substr(i, (c & 0x80) ? Utf8Tamanho(c) : 1)));
        }
        ++i;
      }
      FTokens.push_back(std::move(t));
    }
    // The closing Fim token is never consumed, so Atual always has a token to return. Its Pos, the
    // text's length, puts errors of an unfinished expression just past the last character.
    TToken fim;
    fim.Pos = s.size();
    FTokens.push_back(fim);
  }

  static size_t Utf8Tamanho(unsigned char c) { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

  const TToken& Atual() const { return FTokens[FPos]; }
  // Stays on the last token at the end, so looking ahead needs no bounds test by the callers.
  const TToken& Proximo() const { return FTokens[std::min(FPos + 1, FTokens.size() - 1)]; }

  // Items up to the closing token, separated by "," or ";"; FPos is on the first item (or on the
  // closing token when AVazioPermitido).
  std::vector<std::unique_ptr<No>> Itens(TTok AFecha, const char* AFechaTexto, bool ACampos, bool AVazioPermitido) {
    std::vector<std::unique_ptr<No>> r;
    // This lets "[]" through as an empty list. "AND()" passes here too, and is refused by the
    // argument count in Chamada.
    if (AVazioPermitido && Atual().Tipo == AFecha) {
      ++FPos;
      return r;
    }
    for (;;) {
      // In a list, a name not followed by "(" is a field even when it is TRUE or NULL. Arguments
      // of a function called inside the brackets go back to the ordinary reading of names.
      r.push_back(ACampos && Atual().Tipo == TTok::Nome && Proximo().Tipo != TTok::AbreParen ? CampoEntreColchetes()
                                                                                             : Termo());
      if (Atual().Tipo == TTok::Separador) {
        // Another item must follow, so a trailing separator as in "IN(A;1;)" fails in Termo on the
        // closing token.
        ++FPos;
        continue;
      }
      if (Atual().Tipo == AFecha) {
        ++FPos;
        return r;
      }
      Falhar(Atual().Pos, std::string("falta ") + AFechaTexto +
                              (Atual().Tipo == TTok::Fim ? "" : " antes de " + Aspas(Trecho(Atual()))));
    }
  }

  std::unique_ptr<No> CampoEntreColchetes() {
    auto n = std::make_unique<No>();
    n->Tipo = TnTipoNo::Campo;
    n->Nome = Atual().Texto;
    ++FPos;
    return n;
  }

  std::unique_ptr<No> Termo() {
    // The reference stays valid while FPos moves, because FTokens does not change after Lexar.
    const TToken& t = Atual();
    // Parsing and evaluation recurse: a bound keeps hostile text from exhausting the stack.
    struct TNivel {
      int& N;
      explicit TNivel(int& A) : N(++A) {}
      ~TNivel() { --N; }
    } nivel(FProfundidade);
    // The counter measures depth, not size: in NOT(IGUAL(A;1)) NOT is level 1, IGUAL 2, and A and
    // 1 are both level 3. TNivel's destructor lowers it again on every return. The evaluator has
    // no limit of its own and depends on this one.
    if (FProfundidade > kMaxProfundidade)
      Falhar(t.Pos, "aninhamento acima de " + std::to_string(kMaxProfundidade) + " níveis");
    auto n = std::make_unique<No>();
    switch (t.Tipo) {
      case TTok::Fim: Falhar(t.Pos, "a expressão terminou antes do esperado");
      case TTok::Numero: {
        Decimal d;
        if (t.Texto.find('.') == std::string::npos) {
          // Whole numbers stay 64-bit integers when they convert; otherwise they are tried as
          // Decimal, and refused only if that fails as well.
          try {
            n->Valor = Variant(t.Texto).AsInt64();
          } catch (const EConvertError&) {
            if (!Decimal::TryParse(t.Texto, d)) Falhar(t.Pos, "número fora da faixa: " + t.Texto);
            n->Valor = d;
          }
        } else {
          if (!Decimal::TryParse(t.Texto, d)) Falhar(t.Pos, "número inválido: " + t.Texto);
          n->Valor = d;
        }
        ++FPos;
        return n;
      }
      case TTok::Texto:
        n->Valor = Variant(t.Texto);
        ++FPos;
        return n;
      // Parentheses add no node, since the inner term is returned itself, but they do use up a
      // nesting level.
      case TTok::AbreParen: {
        ++FPos;
        auto dentro = Termo();
        if (Atual().Tipo != TTok::FechaParen) Falhar(Atual().Pos, "falta \")\"");
        ++FPos;
        return dentro;
      }
      case TTok::AbreColchete:
        n->Tipo = TnTipoNo::Lista;
        ++FPos;
        n->Filhos = Itens(TTok::FechaColchete, "\"]\"", true, true);
        return n;
      case TTok::Nome: break;
      default: Falhar(t.Pos, "esperado um valor, um nome ou uma função em vez de " + Aspas(Trecho(t)));
    }
    // Tested before the literal words, so "TRUE(" is reported as an unknown function. Conversely,
    // a function name without "(" is just a name.
    if (Proximo().Tipo == TTok::AbreParen) return Chamada();
    // DATE is special only with a text after it; alone it is an ordinary name. The date is
    // converted here, so an invalid one fails at parsing and not on each record.
    if (ktext::SameText(t.Texto, "DATE") && Proximo().Tipo == TTok::Texto) {
      ++FPos;
      TDateTime d;
      if (!LerData(Atual().Texto, d)) Falhar(Atual().Pos, "data inválida: " + Aspas(Atual().Texto));
      n->Valor = Variant::DateValue(d);
      ++FPos;
      return n;
    }
    if (ktext::SameText(t.Texto, "TRUE") || ktext::SameText(t.Texto, "FALSE")) {
      n->Valor = Variant(ktext::SameText(t.Texto, "TRUE"));
    } else if (ktext::SameText(t.Texto, "NULL")) {
      n->Valor = Variant();
    } else {
      // The name is not looked up yet, which lets one cached tree serve different records and
      // contexts.
      n->Tipo = TnTipoNo::Nome;
      n->Nome = t.Texto;
    }
    ++FPos;
    return n;
  }

  std::unique_ptr<No> Chamada() {
    const TToken& t = Atual();
    const TFuncao* f = ProcurarFuncao(t.Texto);
    if (!f) Falhar(t.Pos, "função desconhecida " + t.Texto + " (use IGUAL, DIFERENTE, IN, AND, OR, NOT, CASE ou EXTERNO)");
    // Kept because the count is checked after the arguments are consumed, while its error must
    // point at the function's name.
    size_t pos = t.Pos;
    auto n = std::make_unique<No>();
    n->Tipo = f->Tipo;
    FPos += 2;  // the name and "("
    int qtd = 0;
    if (f->Tipo == TnTipoNo::Externo) {
      // The function's name: a text or a bare name, never a value.
      const TToken& nome = Atual();
      // A name followed by "(" would be a nested call, whose result is unknown until evaluation,
      // so it cannot name the function.
      if (nome.Tipo != TTok::Texto && (nome.Tipo != TTok::Nome || Proximo().Tipo == TTok::AbreParen))
        Falhar(nome.Pos, "EXTERNO pede o nome da função como primeiro argumento");
      n->Nome = nome.Texto;
      ++FPos;
      // The name counts towards the limits although it is not stored in Filhos.
      qtd = 1;
      if (Atual().Tipo == TTok::Separador) {
        ++FPos;
        n->Filhos = Itens(TTok::FechaParen, "\")\"", false, false);
      } else if (Atual().Tipo == TTok::FechaParen) {
        ++FPos;
      } else {
        Falhar(Atual().Pos, "falta \")\"" + (Atual().Tipo == TTok::Fim ? std::string() : " antes de " + Aspas(Trecho(Atual()))));
      }
    } else {
      n->Filhos = Itens(TTok::FechaParen, "\")\"", false, true);
    }
    qtd += static_cast<int>(n->Filhos.size());
    // For "IGUAL(A)" both limits are 2 and qtd is 1, giving "IGUAL pede 2 argumentos, 1 dado".
    if (qtd < f->Minimo || (f->Maximo >= 0 && qtd > f->Maximo)) {
      std::string pede = f->Minimo == f->Maximo ? std::to_string(f->Minimo)
                         : f->Maximo < 0      ? "ao menos " + std::to_string(f->Minimo)
                                              : std::to_string(f->Minimo) + " a " + std::to_string(f->Maximo);
      Falhar(pos, std::string(f->Nome) + " pede " + pede + (f->Minimo == 1 && f->Maximo <= 1 ? " argumento" : " argumentos") +
                      ", " + std::to_string(qtd) + (qtd == 1 ? " dado" : " dados"));
    }
    return n;
  }

  static constexpr int kMaxProfundidade = 200;
  std::string_view FTexto;
  std::vector<TToken> FTokens;
  size_t FPos = 0;
  int FProfundidade = 0;

 public:
  // "yyyy-mm-dd[ hh:mm[:ss]]" or "dd/mm/yyyy".
  static bool LerData(std::string_view ATexto, TDateTime& AData) {
    // Public because ValoresIguaisExpressao reads texts compared with dates through it. The length
    // test comes before t[2] and t[5] are read, so "1/2/2024" is refused.
    std::string t = Trim(ATexto);
    if (TryParseIso(t, AData)) return true;
    int d = 0, m = 0, y = 0;
    char resto = 0;
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return false;
    // The extra %c detects leftovers: "01/02/20x4" converts four items instead of three and is
    // refused.
    if (std::sscanf(t.c_str(), "%2d/%2d/%4d%c", &d, &m, &y, &resto) != 3 || !IsValidDate(y, m, d)) return false;
    AData = EncodeDate(y, m, d);
    return true;
  }
};

// ---- values ----

bool TentarLogico(const Variant& AValor, bool& AResultado) {
  // Answers false when the value has no logical reading, leaving AResultado alone, so that each
  // caller decides whether this is an error or merely a difference.
  switch (AValor.Kind()) {
    case TVarKind::Null: AResultado = false; return true;
    case TVarKind::Boolean:
    case TVarKind::Integer:
    case TVarKind::Double:
    case TVarKind::Decimal: AResultado = AValor.AsBoolean(); return true;
    case TVarKind::Text: {
      std::string t = Trim(AValor.BlobBytes());
      for (const char* s : {"true", "1", "S", "Sim", "T"})
        if (AnsiSameText(t, s)) {
          AResultado = true;
          return true;
        }
      for (const char* s : {"false", "0", "N", "Não", "Nao", "F", ""})
        if (AnsiSameText(t, s)) {
          AResultado = false;
          return true;
        }
      return false;
    }
    default: return false;
  }
}

std::string ValorTexto(const Variant& A) {
  return A.Kind() == TVarKind::Text ? Aspas(A.BlobBytes()) : A.IsNull() ? "nulo" : A.AsString();
}

// Each name has a stack of functions with the newest last, which is the one that answers.
struct TRegistroFuncoes {
  std::mutex Mutex;
  std::map<std::string, std::vector<TnFuncaoExterna>, ktext::CiLess> Funcoes;
};
// Created on first use, so static registrars in other translation units can register during
// start-up whatever the initialization order.
TRegistroFuncoes& Funcoes() {
  static TRegistroFuncoes r;
  return r;
}

// Returns a copy, empty for an unknown name, so the function runs after the lock is released and
// may itself register functions or evaluate expressions without deadlock.
TnFuncaoExterna FuncaoExterna(std::string_view ANome) {
  auto& r = Funcoes();
  std::lock_guard lock(r.Mutex);
  auto it = r.Funcoes.find(ANome);
  if (it == r.Funcoes.end() || it->second.empty()) return {};
  return it->second.back();
}

// Keeps references to the text and the context, so it must not outlive the call that created it.
class TAvaliador {
 public:
  TAvaliador(const std::string& ATexto, const TnContextoExpressao& AContexto) : FTexto(ATexto), FContexto(AContexto) {}

  [[noreturn]] void Falhar(const std::string& AMotivo) const {
    throw EnExpressao(FTexto, "Expressão " + Citar(FTexto) + ": " + AMotivo + ".");
  }

  bool Logico(const No& ANo) {
    Variant v = Valor(ANo);
    bool r = false;
    if (!TentarLogico(v, r)) Falhar(ValorTexto(v) + " não é um valor lógico");
    return r;
  }

  // A list as a value is its only item (Null when empty).
  Variant Valor(const No& ANo) {
    switch (ANo.Tipo) {
      case TnTipoNo::Literal: return ANo.Valor;
      case TnTipoNo::Campo: {
        Variant v;
        if (!FContexto.Campo || !FContexto.Campo(ANo.Nome, v)) Falhar("o campo " + ANo.Nome + " não existe no registro");
        return v;
      }
      // A callback missing from the context is skipped. External variables arrive as text, and
      // ValoresIguaisExpressao is what makes such a "1" equal to the number 1.
      case TnTipoNo::Nome: {
        Variant v;
        if (FContexto.Campo && FContexto.Campo(ANo.Nome, v)) return v;
        if (FContexto.Parametro && FContexto.Parametro(ANo.Nome, v)) return v;
        if (ExisteExternalVar(ANo.Nome)) return Variant(ExternalVar(ANo.Nome));
        return Variant();
      }
      case TnTipoNo::Lista:
        if (ANo.Filhos.empty()) return Variant();
        if (ANo.Filhos.size() > 1) Falhar("uma lista de " + std::to_string(ANo.Filhos.size()) + " itens foi usada como valor");
        return Valor(*ANo.Filhos[0]);
      // C++ does not fix which operand is evaluated first, so external functions used in both must
      // not depend on each other's effects.
      case TnTipoNo::Igual: return ValoresIguaisExpressao(Valor(*ANo.Filhos[0]), Valor(*ANo.Filhos[1]));
      case TnTipoNo::Diferente: return !ValoresIguaisExpressao(Valor(*ANo.Filhos[0]), Valor(*ANo.Filhos[1]));
      // All items are evaluated before the first comparison, so an EXTERNO among them runs even
      // when an earlier item matches. IN(STATUS;[1;2];3) compares with 1, 2 and 3; an empty list
      // adds nothing.
      case TnTipoNo::In: {
        Variant v = Valor(*ANo.Filhos[0]);
        VariantArray itens;
        for (size_t i = 1; i < ANo.Filhos.size(); ++i) Argumentos(*ANo.Filhos[i], itens);
        for (const Variant& item : itens)
          if (ValoresIguaisExpressao(v, item)) return true;
        return false;
      }
      case TnTipoNo::And:
        for (const auto& f : ANo.Filhos)
          if (!Logico(*f)) return false;
        return true;
      case TnTipoNo::Or:
        for (const auto& f : ANo.Filhos)
          if (Logico(*f)) return true;
        return false;
      case TnTipoNo::Not: return !Logico(*ANo.Filhos[0]);
      // With 5 children the pairs start at 0 and 2 and child 4 is the otherwise; with 4 there is
      // none and the result is Null. Values of branches not chosen are not evaluated.
      case TnTipoNo::Case: {
        size_t n = ANo.Filhos.size();
        for (size_t i = 0; i + 1 < n; i += 2)
          if (Logico(*ANo.Filhos[i])) return Valor(*ANo.Filhos[i + 1]);
        return n % 2 ? Valor(*ANo.Filhos[n - 1]) : Variant();
      }
      case TnTipoNo::Externo: return Externo(ANo);
    }
    return Variant();
  }

 private:
  // A list argument gives its items one by one.
  void Argumentos(const No& ANo, VariantArray& AOut) {
    // Lists are spread, at any depth, just for EXTERNO's arguments and for IN's after the first.
    // Elsewhere a list goes through Valor, which refuses more than one item.
    if (ANo.Tipo != TnTipoNo::Lista) {
      AOut.push_back(Valor(ANo));
      return;
    }
    for (const auto& f : ANo.Filhos) Argumentos(*f, AOut);
  }

  Variant Externo(const No& ANo) {
    // Arguments are evaluated before the lookup, so their errors come ahead of an unregistered
    // name, and they are discarded when an external variable answers. A registered function wins
    // over a variable of the same name.
    VariantArray args;
    for (const auto& f : ANo.Filhos) Argumentos(*f, args);
    TnFuncaoExterna fn = FuncaoExterna(ANo.Nome);
    if (!fn) {
      // A name the host publishes as an external variable answers with its text.
      if (ExisteExternalVar(ANo.Nome)) return Variant(ExternalVar(ANo.Nome));
      Falhar("função externa " + Aspas(ANo.Nome) + " não registrada");
    }
    try {
      // An EnExpressao passes unchanged, keeping the text of the expression that really failed;
      // other standard exceptions are turned into one that names the function.
      return fn(args);
    } catch (const EnExpressao&) {
      throw;
    } catch (const std::exception& e) {
      Falhar("erro na função externa " + Aspas(ANo.Nome) + ": " + e.what());
    }
  }

  const std::string& FTexto;
  const TnContextoExpressao& FContexto;
};

// Keyed by the exact text, so a difference in case or blanks makes another entry. An item has
// either Expressao or Erro set, never both.
struct TCache {
  std::mutex Mutex;
  struct TItem {
    std::shared_ptr<const TnExpressao> Expressao;
    std::shared_ptr<const EnExpressao> Erro;
  };
  std::unordered_map<std::string, TItem> Itens;
};
TCache& Cache() {
  static TCache c;
  return c;
}
// Texts come from definitions and conditions: few. Past this the cache starts again.
constexpr size_t kMaxCache = 4096;

struct TReportados {
  std::mutex Mutex;
  std::set<std::string> Chaves;
  std::function<void(const std::string&)> Receptor;
};
TReportados& Reportados() {
  static TReportados r;
  return r;
}

}  // namespace

// Defined here because destroying FRaiz needs the complete No, which the header only declares.
TnExpressao::~TnExpressao() = default;

std::shared_ptr<const TnExpressao> TnExpressao::Compilar(std::string_view ATexto) {
  auto e = std::make_shared<TnExpressao>();
  // The text is stored before parsing because the parser views this copy and not the caller's.
  e->FTexto = std::string(ATexto);
  TParser p(e->FTexto);
  e->FRaiz = p.Expressao();
  return e;
}

std::shared_ptr<const TnExpressao> TnExpressao::Compilada(std::string_view ATexto) {
  auto& c = Cache();
  std::string chave(ATexto);
  {
    std::lock_guard lock(c.Mutex);
    auto it = c.Itens.find(chave);
    if (it != c.Itens.end()) {
      // Throws a copy, so each caller gets its own exception and the cached one stays intact.
      if (it->second.Erro) throw *it->second.Erro;
      return it->second.Expressao;
    }
  }
  TCache::TItem item;
  try {
    // Parsed without the lock, so two threads may parse the same new text at once. The emplace
    // below keeps the first entry, and the later thread simply returns its own equal result.
    item.Expressao = Compilar(ATexto);
  } catch (const EnExpressao& e) {
    item.Erro = std::make_shared<EnExpressao>(e);
  }
  {
    std::lock_guard lock(c.Mutex);
    // Emptying the cache does not disturb callers, whose shared_ptr keeps their trees alive.
    if (c.Itens.size() >= kMaxCache) c.Itens.clear();
    c.Itens.emplace(chave, item);
  }
  if (item.Erro) throw *item.Erro;
  return item.Expressao;
}

Variant TnExpressao::Avaliar(const TnContextoExpressao& AContexto) const {
  TAvaliador a(FTexto, AContexto);
  return a.Valor(*FRaiz);
}

bool TnExpressao::AvaliarLogico(const TnContextoExpressao& AContexto) const {
  TAvaliador a(FTexto, AContexto);
  return a.Logico(*FRaiz);
}

bool ValorLogicoExpressao(const Variant& AValor, std::string_view ATexto) {
  bool r = false;
  if (!TentarLogico(AValor, r))
    throw EnExpressao(std::string(ATexto),
                      "Expressão " + Citar(ATexto) + ": " + ValorTexto(AValor) + " não é um valor lógico.");
  return r;
}

bool ValoresIguaisExpressao(const Variant& A, const Variant& B) {
  auto vazio = [](const Variant& V) { return V.IsNull() || (V.Kind() == TVarKind::Text && Trim(V.BlobBytes()).empty()); };
  // The order of the tests below matters; past this one neither side is Null. Null equals blank
  // text but not 0 or FALSE.
  if (A.IsNull() || B.IsNull()) return vazio(A) && vazio(B);
  if (A.IsNumeric() && B.IsNumeric()) return Variant::Compare(A, B) == 0;
  // A text with no logical reading makes the values different instead of raising an error. FALSE
  // equals "" here, though it does not equal Null above.
  if (A.Kind() == TVarKind::Boolean || B.Kind() == TVarKind::Boolean) {
    bool a = false, b = false;
    return TentarLogico(A, a) && TentarLogico(B, b) && a == b;
  }
  if (A.IsDateKind() || B.IsDateKind()) {
    // The side that may need converting; when both are dates it is B. A text without a time reads
    // as midnight, so "31/01/2024" differs from that day at 14:30.
    const Variant& outro = A.IsDateKind() ? B : A;
    TDateTime d;
    if (outro.IsDateKind()) d = outro.AsDateTime();
    else if (outro.Kind() != TVarKind::Text || !TParser::LerData(outro.BlobBytes(), d)) return false;
    return (A.IsDateKind() ? A.AsDateTime() : B.AsDateTime()) == d;
  }
  if (A.IsNumeric() || B.IsNumeric()) {
    const Variant& texto = A.IsNumeric() ? B : A;
    if (texto.Kind() != TVarKind::Text) return false;
    Decimal d;
    std::string t = Trim(texto.BlobBytes());
    if (!Decimal::TryParse(t, d)) {
      // Typed the Brazilian way: "1,5".
      if (t.find('.') != std::string::npos || t.find(',') == std::string::npos) return false;
      // Reached when the text has a comma and no point: "1,5" becomes "1.5". A text with both,
      // such as "1.234,5", has already been called different.
      t[t.find(',')] = '.';
      if (!Decimal::TryParse(t, d)) return false;
    }
    return Variant::Compare(A.IsNumeric() ? A : B, Variant(d)) == 0;
  }
  // Only trailing blanks are dropped, so " A" and "A" differ.
  if (A.Kind() == TVarKind::Text && B.Kind() == TVarKind::Text)
    return AnsiSameText(TrimRight(A.BlobBytes()), TrimRight(B.BlobBytes()));
  return A == B;
}

void RegistrarFuncaoExterna(std::string_view ANome, TnFuncaoExterna AFuncao) {
  // An empty function is refused because FuncaoExterna uses one to mean that the name is not
  // registered.
  if (ANome.empty() || !AFuncao) throw EUsageError("Função externa sem nome ou sem corpo");
  auto& r = Funcoes();
  std::lock_guard lock(r.Mutex);
  auto it = r.Funcoes.find(ANome);
  if (it == r.Funcoes.end()) it = r.Funcoes.emplace(std::string(ANome), std::vector<TnFuncaoExterna>{}).first;
  it->second.push_back(std::move(AFuncao));
}

void DesRegistrarFuncaoExterna(std::string_view ANome) {
  auto& r = Funcoes();
  std::lock_guard lock(r.Mutex);
  auto it = r.Funcoes.find(ANome);
  if (it == r.Funcoes.end()) return;
  // Removes the newest function under the name, whoever registered it, so overlapping
  // registrations have to be undone in reverse order. An emptied name is erased.
  if (!it->second.empty()) it->second.pop_back();
  if (it->second.empty()) r.Funcoes.erase(it);
}

bool FuncaoExternaRegistrada(std::string_view ANome) { return static_cast<bool>(FuncaoExterna(ANome)); }

TnFuncaoExternaRegistrar::TnFuncaoExternaRegistrar(
    std::initializer_list<std::pair<const char*, TnFuncaoExterna>> AFuncoes) {
  for (const auto& [nome, fn] : AFuncoes) {
    RegistrarFuncaoExterna(nome, fn);
    FNomes.emplace_back(nome);
  }
}

TnFuncaoExternaRegistrar::~TnFuncaoExternaRegistrar() {
  for (auto it = FNomes.rbegin(); it != FNomes.rend(); ++it) DesRegistrarFuncaoExterna(*it);
}

bool ReportarErroExpressao(const EnExpressao& AErro) {
  auto& r = Reportados();
  std::function<void(const std::string&)> receptor;
  {
    std::lock_guard lock(r.Mutex);
    // The separator byte keeps expression and message from running together in the key. The
    // receiver is copied under the lock and called after it, so it may report errors or replace
    // itself without deadlock.
    if (!r.Chaves.insert(AErro.Expressao() + '\x01' + AErro.what()).second) return false;
    receptor = r.Receptor;
  }
  if (receptor)
    receptor(AErro.what());
  else
    std::cerr << AErro.what() << "\n";
  return true;
}

void SetReceptorErrosExpressao(std::function<void(const std::string& AMensagem)> AReceptor) {
  auto& r = Reportados();
  std::lock_guard lock(r.Mutex);
  r.Receptor = std::move(AReceptor);
  // Cleared so that a new receiver also hears of errors already told to the previous one.
  r.Chaves.clear();
}

}  // namespace fw
