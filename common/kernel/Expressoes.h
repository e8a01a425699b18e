#pragma once
// The expression language of field definitions (Definicao.Expressoes: enabled, visible and value
// expressions; ExpressaoRequired), of parameter items and of form actions' conditions
// ("condIGUAL(STATUS;0)"). It is not the filter language of common/data/Expression.h.
//
//   expressao := [ "cond" ] termo                  the prefix of the actions' conditions, glued on
//   termo     := FUNCAO "(" [ termo { sep termo } ] ")"
//              | "[" [ termo { sep termo } ] "]"   a list; a name inside brackets is a field
//              | "(" termo ")" | literal | NOME
//   sep       := "," | ";"
//   FUNCAO    := IGUAL | DIFERENTE | IN | AND | OR | NOT | CASE | EXTERNO        (case ignored)
//   literal   := texto | numero | DATE texto | TRUE | FALSE | NULL
//   texto     := '"' { caractere | '""' } '"'  |  "'" { caractere | "''" } "'"
//   numero    := [ "-" | "+" ] digito { digito } [ "." digito { digito } ]
//   NOME      := ( letra | "_" ) { letra | digito | "_" }
//
// Functions: IGUAL(a, b), DIFERENTE(a, b); IN(a, b, ...) (a equals one of the rest); AND(a, ...),
// OR(a, ...), evaluated left to right and only as far as needed; NOT(a); CASE(cond, value, [cond,
// value,]... [otherwise]) the value of the first true condition, else the last odd argument, else
// Null; EXTERNO(name, args...) calls the function registered under name (a text or a bare name)
// with the values of the other arguments. A list given as an argument gives its items one by one
// ("[CODIGOEMPRESA]", "[]"), and a list of one item used as a value is that item.
//
// Names: [NOME] is a field of the current record (unknown: an error). A bare NOME is a field of
// the record, else a parameter of the context (a process panel's alias), else the external
// variable of that name (PVALIDAESTAB); Null when none is set.
//
// Comparisons: Null equals Null and empty text; numbers by value ("1" = 1 when the text is a
// number); dates by day and time, a text compared with a date read as "yyyy-mm-dd" or
// "dd/mm/yyyy"; logical values with the texts and numbers that read as logical ("true", "S", 1);
// texts without regard to case and to trailing blanks. Values that do not compare are different.
// A condition is true for TRUE, a number other than 0 and the texts "true", "1", "S", "Sim", "T";
// false for FALSE, Null, 0 and "false", "0", "N", "Não", "F", ""; anything else is an error.
//
// Errors are EnExpressao, naming the expression and, for text that does not parse, the position
// (1-based, in characters). An EXTERNO name that no plug-in registered and no external variable
// holds is an error naming it.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/core/Variant.h"

namespace fw {

class EnExpressao : public Exception {
 public:
  EnExpressao(std::string AExpressao, const std::string& AMensagem, int APosicao = 0)
      : Exception(AMensagem), FExpressao(std::move(AExpressao)), FPosicao(APosicao) {}
  const std::string& Expressao() const { return FExpressao; }
  int Posicao() const { return FPosicao; }  // 0: not a parse error

 private:
  std::string FExpressao;
  int FPosicao;
};

// What names resolve to while an expression runs. Campo answers a field of the current record,
// Parametro a bare name that is no field (before the external variables); each answers false when
// it does not know the name.
struct TnContextoExpressao {
  std::function<bool(std::string_view ANome, Variant& AValor)> Campo;
  std::function<bool(std::string_view ANome, Variant& AValor)> Parametro;
};

class TnExpressao {
 public:
  struct No;
  ~TnExpressao();
  // Parses once; throws EnExpressao with the position for text it cannot parse.
  static std::shared_ptr<const TnExpressao> Compilar(std::string_view ATexto);
  // The same, from a cache of the texts already parsed (a failure is kept too).
  static std::shared_ptr<const TnExpressao> Compilada(std::string_view ATexto);

  Variant Avaliar(const TnContextoExpressao& AContexto) const;
  // The value as a condition (see the header comment).
  bool AvaliarLogico(const TnContextoExpressao& AContexto) const;
  const std::string& Texto() const { return FTexto; }

 private:
  std::string FTexto;
  std::unique_ptr<No> FRaiz;
};

// The truth of a value as conditions read it; ATexto names the expression in the error.
bool ValorLogicoExpressao(const Variant& AValor, std::string_view ATexto);
// IGUAL's comparison.
bool ValoresIguaisExpressao(const Variant& A, const Variant& B);

// Functions that EXTERNO calls by name (case ignored). A plug-in registers its own at load with a
// static registrar; a name registered twice answers with the newest until that one leaves.
using TnFuncaoExterna = std::function<Variant(const VariantArray& AArgumentos)>;
void RegistrarFuncaoExterna(std::string_view ANome, TnFuncaoExterna AFuncao);
void DesRegistrarFuncaoExterna(std::string_view ANome);
bool FuncaoExternaRegistrada(std::string_view ANome);

class TnFuncaoExternaRegistrar {
 public:
  TnFuncaoExternaRegistrar(std::initializer_list<std::pair<const char*, TnFuncaoExterna>> AFuncoes);
  ~TnFuncaoExternaRegistrar();
  TnFuncaoExternaRegistrar(const TnFuncaoExternaRegistrar&) = delete;
  TnFuncaoExternaRegistrar& operator=(const TnFuncaoExternaRegistrar&) = delete;

 private:
  std::vector<std::string> FNomes;
};

// An expression's failure where the form goes on without it: told once per expression and message
// (not once per record) to the installed receiver, or to standard error when none is installed.
// Answers whether it was told now.
bool ReportarErroExpressao(const EnExpressao& AErro);
// Installs the receiver (empty: standard error again) and forgets what was told.
void SetReceptorErrosExpressao(std::function<void(const std::string& AMensagem)> AReceptor);

}  // namespace fw
