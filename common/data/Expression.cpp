/*
 * Compiles the text of a condition into a tree and evaluates that tree against an array of values.
 * The text is first cut into tokens, then a recursive-descent parser builds the nodes, asking the
 * resolver to bind each field name to a slot. Literals compared with a field are converted to its
 * type while parsing, so a bad literal fails at compile time and not on each evaluation.
 * Evaluation only reads the tree and picks field values by slot.
 */
#include "common/data/Expression.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cctype>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/data/Fields.h"

namespace fw {

namespace {

enum class TokKind { End, Ident, Number, String, LParen, RParen, Comma, Op };

// Text holds the name without its brackets, or the string without its quotes and with doubled
// quotes reduced. It stays empty for parentheses, commas and the end.
struct Token {
  TokKind Kind = TokKind::End;
  std::string Text;
  size_t Pos = 0;
};

// Nesting of parentheses and NOT; deeper texts are refused before they can exhaust the stack.
constexpr int kProfundidadeMaxima = 100;

[[noreturn]] void Fail(std::string_view AExpr, const std::string& AWhy) {
  // A long text is quoted by its start only.
  constexpr size_t kCitacao = 200;
  std::string citado = AExpr.size() > kCitacao ? std::string(AExpr.substr(0, kCitacao)) + "..." : std::string(AExpr);
  throw EConvertError("Expressão inválida: " + AWhy + " em \"" + citado + "\"");
}

// The result ends with an End token even for an empty text, which lets the parser look at the
// current token without checking the size.
std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.Pos = i;
    // Bytes from 0x80 up count as letters, so accented UTF-8 names pass without being decoded. A
    // dot inside a name stays in it: T.CODIGO is one identifier.
    if (std::isalpha(c) || c == '_' || c >= 0x80) {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_' ||
                              static_cast<unsigned char>(s[j]) >= 0x80 || s[j] == '.'))
        ++j;
      t.Kind = TokKind::Ident;
      t.Text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '[') {
      // Brackets allow names with blanks or signs, such as [DATA BASE]. Everything up to the first
      // closing bracket is the name, taken untrimmed.
      size_t j = s.find(']', i);
      if (j == std::string_view::npos) Fail(s, "colchete não fechado");
      t.Kind = TokKind::Ident;
      t.Text = std::string(s.substr(i + 1, j - i - 1));
      i = j + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // Digits and dots are taken greedily, so 1.2.3 is one token here; whether it is a number is
      // decided by NumberValue.
      size_t j = i;
      while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
      t.Kind = TokKind::Number;
      t.Text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '\'' || c == '"') {
      char q = static_cast<char>(c);
      std::string text;
      size_t j = i + 1;
      for (;;) {
        if (j >= s.size()) Fail(s, "texto não fechado");
        if (s[j] == q) {
          // A doubled quote stands for one quote inside the text: 'a''b' gives a'b. The other kind
          // of quote needs no doubling.
          if (j + 1 < s.size() && s[j + 1] == q) {
            text += q;
            j += 2;
            continue;
          }
          break;
        }
        text += s[j++];
      }
      t.Kind = TokKind::String;
      t.Text = std::move(text);
      i = j + 1;
    } else if (c == '(') {
      t.Kind = TokKind::LParen;
      ++i;
    } else if (c == ')') {
      t.Kind = TokKind::RParen;
      ++i;
    } else if (c == ',') {
      t.Kind = TokKind::Comma;
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      std::string op(1, static_cast<char>(c));
      // A second sign is joined when it is "=" or completes "<>". So "==" becomes one token, which
      // MakeCompare later refuses as unknown.
      if (i + 1 < s.size() && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>'))) op += s[i + 1];
      if (op == "!") Fail(s, "operador desconhecido '!'");
      if (op == "!=") op = "<>";
      t.Kind = TokKind::Op;
      t.Text = op;
      // Rewriting "!=" as "<>" keeps the length at two, so the size of op still tells how many
      // characters were read.
      i += op.size() == 2 ? 2 : 1;
    } else if (c == '-') {
      t.Kind = TokKind::Op;
      t.Text = "-";
      ++i;
    } else {
      Fail(s, std::string("caractere inesperado '") + static_cast<char>(c) + "'");
    }
    out.push_back(std::move(t));
  }
  Token end;
  end.Pos = s.size();
  out.push_back(end);
  return out;
}

// Keywords are ordinary identifiers told apart by spelling, in any case. A quoted 'and' is a
// String token and so never matches.
bool IsWord(const Token& t, const char* w) { return t.Kind == TokKind::Ident && SameName(t.Text, w); }

}  // namespace

// Compares by Unicode case folding, so "É" equals "é" but not "e". The result is reduced to -1, 0
// or 1.
int CompareTextCaseInsensitive(std::string_view A, std::string_view B) {
  icu::UnicodeString a = icu::UnicodeString::fromUTF8(icu::StringPiece(A.data(), static_cast<int32_t>(A.size())));
  icu::UnicodeString b = icu::UnicodeString::fromUTF8(icu::StringPiece(B.data(), static_cast<int32_t>(B.size())));
  int8_t r = a.caseCompare(b, U_FOLD_CASE_DEFAULT);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The kind decides the children: Or and And have two or more, Not and IsNull one, Cmp two, and In
// the tested value followed by the list items. An Operand has none: it is a field read through
// B.Slot when IsField is set, otherwise the literal in Lit.
struct TnExpression::Node {
  enum Kind { Or, And, Not, Cmp, IsNull, In, Operand } K = Operand;
  std::string Op;
  bool Negate = false;
  std::vector<std::unique_ptr<Node>> Kids;
  bool IsField = false;
  TnExprBinding B;
  Variant Lit;
};

namespace {

using Node = TnExpression::Node;

class Parser {
 public:
  Parser(std::string_view AText, const TnExpression::TResolver& AResolver)
      : FText(AText), FTokens(Tokenize(AText)), FResolver(AResolver) {}

  std::unique_ptr<Node> ParseAll() {
    if (Peek().Kind == TokKind::End) Fail(FText, "expressão vazia");
    auto n = ParseOr();
    // The grammar stops at the first token it cannot use, so a leftover such as the B in "A = 1 B"
    // must be refused here or it would be silently ignored.
    if (Peek().Kind != TokKind::End) Fail(FText, "texto inesperado '" + Peek().Text + "'");
    return n;
  }

 private:
  const Token& Peek() const { return FTokens[FPos]; }
  // Never past the end token, whatever the text.
  Token Take() {
    Token t = FTokens[FPos];
    if (FPos + 1 < FTokens.size()) ++FPos;
    return t;
  }

  std::unique_ptr<Node> Make(Node::Kind k) {
    auto n = std::make_unique<Node>();
    n->K = k;
    return n;
  }

  // A chain of OR (AND) terms is one node with a child per term, so that a long chain does not
  // deepen the tree.
  std::unique_ptr<Node> ParseOr() {
    // Each term is a whole AND chain, which makes AND bind tighter: "A or B and C" reads as A or
    // (B and C). A single term is returned as it is, without an Or node around it.
    auto left = ParseAnd();
    if (!IsWord(Peek(), "or")) return left;
    auto n = Make(Node::Or);
    n->Kids.push_back(std::move(left));
    while (IsWord(Peek(), "or")) {
      Take();
      n->Kids.push_back(ParseAnd());
    }
    return n;
  }

  std::unique_ptr<Node> ParseAnd() {
    auto left = ParseNot();
    if (!IsWord(Peek(), "and")) return left;
    auto n = Make(Node::And);
    n->Kids.push_back(std::move(left));
    while (IsWord(Peek(), "and")) {
      Take();
      n->Kids.push_back(ParseNot());
    }
    return n;
  }

  // One level deeper for the call's lifetime; past the limit the text is refused.
  struct Nivel {
    // When the limit is passed the constructor throws and the destructor does not run, so the
    // depth stays raised. That does no harm, because the exception abandons the whole parse.
    explicit Nivel(Parser& AParser) : P(AParser) {
      if (++P.FDepth > kProfundidadeMaxima)
        Fail(P.FText, "mais de " + std::to_string(kProfundidadeMaxima) + " níveis de parênteses ou NOT");
    }
    ~Nivel() { --P.FDepth; }
    Parser& P;
  };

  // NOT applies to the whole predicate after it, so "NOT A = 1" negates the comparison. Repeated
  // NOTs recurse, and each one counts as a level.
  std::unique_ptr<Node> ParseNot() {
    if (IsWord(Peek(), "not")) {
      Take();
      Nivel nivel(*this);
      auto n = Make(Node::Not);
      n->Kids.push_back(ParseNot());
      return n;
    }
    return ParsePredicate();
  }

  // Parentheses group conditions, not operands: in "(A) = 1" the group ends at the parenthesis and
  // the "=" is then refused as leftover text.
  std::unique_ptr<Node> ParsePredicate() {
    if (Peek().Kind == TokKind::LParen) {
      Take();
      Nivel nivel(*this);
      auto n = ParseOr();
      if (Take().Kind != TokKind::RParen) Fail(FText, "falta ')'");
      return n;
    }
    auto left = ParseOperand();
    if (Peek().Kind == TokKind::Op) {
      std::string op = Take().Text;
      if (op == "-") Fail(FText, "operador inesperado '-'");
      auto right = ParseOperand();
      return MakeCompare(op, std::move(left), std::move(right));
    }
    if (IsWord(Peek(), "is")) {
      Take();
      auto n = Make(Node::IsNull);
      if (IsWord(Peek(), "not")) {
        Take();
        n->Negate = true;
      }
      if (!IsWord(Take(), "null")) Fail(FText, "esperado NULL após IS");
      n->Kids.push_back(std::move(left));
      return n;
    }
    bool negIn = false;
    // Looks two tokens ahead so that NOT is consumed only when IN follows it. Otherwise it stays
    // in place and is refused as unexpected text.
    if (IsWord(Peek(), "not") && FPos + 1 < FTokens.size() && IsWord(FTokens[FPos + 1], "in")) {
      Take();
      negIn = true;
    }
    if (IsWord(Peek(), "in")) {
      Take();
      if (Take().Kind != TokKind::LParen) Fail(FText, "esperado '(' após IN");
      auto n = Make(Node::In);
      n->Negate = negIn;
      n->Kids.push_back(std::move(left));
      for (;;) {
        auto item = ParseOperand();
        // The tested value is already the first child here, so each item can take its type as soon
        // as it is read.
        ConvertAgainst(*n->Kids[0], *item);
        n->Kids.push_back(std::move(item));
        Token t = Take();
        if (t.Kind == TokKind::RParen) break;
        if (t.Kind != TokKind::Comma) Fail(FText, "esperado ',' ou ')'");
      }
      return n;
    }
    return left;  // a value alone: true when it reads as true
  }

  std::unique_ptr<Node> MakeCompare(const std::string& op, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
    static const char* kOps[] = {"=", "<>", "<", ">", "<=", ">="};
    bool known = false;
    for (const char* k : kOps) known = known || op == k;
    if (!known) Fail(FText, "operador desconhecido '" + op + "'");
    // "= NULL" and "<> NULL" read as the Null tests.
    for (auto* side : {&l, &r}) {
      Node& lit = **side;
      // Either side may be the NULL, so "NULL = A" becomes the same test as "A = NULL". With an
      // ordering operator such as "<" it stays a comparison, which evaluates to false.
      if (!lit.IsField && lit.K == Node::Operand && lit.Lit.IsNull() && (op == "=" || op == "<>")) {
        auto n = Make(Node::IsNull);
        n->Negate = op == "<>";
        n->Kids.push_back(side == &l ? std::move(r) : std::move(l));
        return n;
      }
    }
    // Called both ways because the literal may be on either side; at most one call converts, since
    // it needs a field on one side and a literal on the other.
    ConvertAgainst(*l, *r);
    ConvertAgainst(*r, *l);
    auto n = Make(Node::Cmp);
    n->Op = op;
    n->Kids.push_back(std::move(l));
    n->Kids.push_back(std::move(r));
    return n;
  }

  // A literal compared with a field takes the field's type.
  void ConvertAgainst(const Node& AField, Node& ALit) {
    // Two fields, two literals, a Null literal or a binding without a field object keep their
    // values as they are, and any difference in type is left to the comparison.
    if (!AField.IsField || ALit.IsField || ALit.Lit.IsNull() || AField.B.Field == nullptr) return;
    try {
      ALit.Lit = AField.B.Field->Convert(ALit.Lit);
    } catch (const EConvertError& e) {
      // The conversion error is raised again through Fail so that the message also quotes the
      // expression.
      Fail(FText, e.Message());
    }
  }

  std::unique_ptr<Node> ParseOperand() {
    Token t = Take();
    auto n = Make(Node::Operand);
    switch (t.Kind) {
      case TokKind::Number:
        n->Lit = NumberValue(t.Text, false);
        return n;
      case TokKind::String:
        n->Lit = Variant(t.Text);
        return n;
      case TokKind::Op:
        // A minus is accepted only directly before a number, as in "A > -5". There is no
        // arithmetic: "A - 5" is refused in ParsePredicate.
        if (t.Text == "-" && Peek().Kind == TokKind::Number) {
          n->Lit = NumberValue(Take().Text, true);
          return n;
        }
        break;
      case TokKind::Ident: {
        if (SameName(t.Text, "null")) return n;
        if (SameName(t.Text, "true") || SameName(t.Text, "false")) {
          n->Lit = Variant(SameName(t.Text, "true"));
          return n;
        }
        // DATE and TIMESTAMP introduce a literal only when a string follows, so a field of either
        // name can still be used, as in "DATE > 5".
        if ((SameName(t.Text, "date") || SameName(t.Text, "timestamp")) && Peek().Kind == TokKind::String) {
          std::string s = Take().Text;
          TDateTime d;
          if (!TryParseIso(s, d) && !TryParseDateText(s, d)) Fail(FText, "data inválida '" + s + "'");
          n->Lit = SameName(t.Text, "date") ? Variant::DateValue(d) : Variant(d);
          return n;
        }
        if (SameName(t.Text, "and") || SameName(t.Text, "or") || SameName(t.Text, "not")) break;
        n->IsField = true;
        // Without a resolver every field name is refused here, and ParseLiteral relies on this.
        // The resolver fills the binding, including the slot read at evaluation.
        if (!FResolver || !FResolver(t.Text, n->B)) Fail(FText, "campo desconhecido '" + t.Text + "'");
        return n;
      }
      default: break;
    }
    Fail(FText, t.Kind == TokKind::End ? std::string("fim inesperado") : "texto inesperado '" + t.Text + "'");
  }

  // Digits without a dot are tried as a 64-bit integer first; a value with a dot, or one that the
  // integer conversion refuses, becomes a Decimal. So 42 is an integer and 1.50 a Decimal.
  Variant NumberValue(const std::string& s, bool neg) {
    if (s.find('.') == std::string::npos) {
      Variant v(s);
      try {
        int64_t i = v.AsInt64();
        return Variant(static_cast<long long>(neg ? -i : i));
      } catch (const EConvertError&) {
      }
    }
    Decimal d;
    if (!Decimal::TryParse(s, d)) Fail(FText, "número inválido '" + s + "'");
    return Variant(neg ? -d : d);
  }

  // The text is only viewed and the resolver only referenced, so both must outlive the parser.
  std::string_view FText;
  std::vector<Token> FTokens;
  size_t FPos = 0;
  int FDepth = 0;
  const TnExpression::TResolver& FResolver;
};

// Slots are not range-checked: the caller's array must have an element for every slot the resolver
// handed out.
const Variant& ValueOf(const Node& n, const Variant* AValues) { return n.IsField ? AValues[n.B.Slot] : n.Lit; }

// The case flag matters only when both sides are text. Without it texts are ordered by their
// bytes, so "B" comes before "a".
int CompareValues(const Variant& a, const Variant& b, bool ci) {
  if (a.Kind() == TVarKind::Text && b.Kind() == TVarKind::Text) {
    if (ci) return CompareTextCaseInsensitive(a.AsString(), b.AsString());
    int c = a.BlobBytes().compare(b.BlobBytes());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return Variant::Compare(a, b);
}

// Logic has two values, not SQL's three: a comparison with Null is simply false, and NOT turns
// that into true. For a Null A, "A <> 1" is false but "NOT A = 1" is true.
bool Eval(const Node& n, const Variant* AValues, bool ci) {
  switch (n.K) {
    case Node::Or:
      for (const auto& k : n.Kids)
        if (Eval(*k, AValues, ci)) return true;
      return false;
    case Node::And:
      for (const auto& k : n.Kids)
        if (!Eval(*k, AValues, ci)) return false;
      return true;
    case Node::Not: return !Eval(*n.Kids[0], AValues, ci);
    case Node::IsNull: return ValueOf(*n.Kids[0], AValues).IsNull() != n.Negate;
    case Node::In: {
      const Variant& v = ValueOf(*n.Kids[0], AValues);
      // A Null value fails both IN and NOT IN. Null items are skipped, so a value of 5 satisfies
      // "NOT IN (1, NULL)".
      if (v.IsNull()) return false;
      for (size_t i = 1; i < n.Kids.size(); ++i) {
        const Variant& item = ValueOf(*n.Kids[i], AValues);
        if (!item.IsNull() && CompareValues(v, item, ci) == 0) return !n.Negate;
      }
      return n.Negate;
    }
    case Node::Cmp: {
      const Variant& a = ValueOf(*n.Kids[0], AValues);
      const Variant& b = ValueOf(*n.Kids[1], AValues);
      if (a.IsNull() || b.IsNull()) return false;
      int c;
      try {
        c = CompareValues(a, b, ci);
      } catch (const EConvertError&) {
        // Values that cannot be compared make the predicate false whatever the operator, "<>"
        // included.
        return false;
      }
      const std::string& op = n.Op;
      if (op == "=") return c == 0;
      if (op == "<>") return c != 0;
      if (op == "<") return c < 0;
      if (op == ">") return c > 0;
      if (op == "<=") return c <= 0;
      return c >= 0;
    }
    case Node::Operand: {
      const Variant& v = ValueOf(n, AValues);
      if (v.IsNull()) return false;
      // A value standing alone is read as a boolean; Null or a value that has no boolean reading
      // counts as false.
      try {
        return v.AsBoolean();
      } catch (const EConvertError&) {
        return false;
      }
    }
  }
  return false;
}

}  // namespace

// Defined here, after Node is complete, because destroying the tree needs the full type.
TnExpression::~TnExpression() = default;

std::shared_ptr<TnExpression> TnExpression::Compile(std::string_view AText, const TResolver& AResolver,
                                                    bool ACaseInsensitive) {
  auto e = std::make_shared<TnExpression>();
  e->FText = std::string(AText);
  // The parser views the expression's own copy of the text, so that copy must be stored before
  // this line.
  Parser p(e->FText, AResolver);
  e->FRoot = p.ParseAll();
  e->FCaseInsensitive = ACaseInsensitive;
  return e;
}

bool TnExpression::Evaluate(const Variant* AValues) const { return Eval(*FRoot, AValues, FCaseInsensitive); }

// Compiles with no resolver, so a field name fails during parsing. "-5" and "(5)" are accepted,
// since parentheses add no node, while "1 = 1" gives a comparison and is refused below. An empty
// text raises EConvertError.
Variant ParseLiteral(std::string_view AText) {
  std::string text(AText);
  auto e = TnExpression::Compile(text, nullptr);
  const Node& n = *e->FRoot;
  if (n.K != Node::Operand || n.IsField) throw EConvertError("'" + text + "' não é um valor literal");
  return n.Lit;
}

}  // namespace fw
