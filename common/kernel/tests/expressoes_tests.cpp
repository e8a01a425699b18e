// The expression language of field definitions and action conditions.
#include <gtest/gtest.h>

#include <map>

#include "common/kernel/Environment.h"
#include "common/kernel/Expressoes.h"
#include "common/kernel/KernelText.h"

using namespace fw;

namespace {

// A record, a panel parameter and external variables, as a form would give them.
class Expressoes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types are mixed on purpose: USAGRUPESSOAPADRAO is the text "0", VAZIO is null and VALOR
    // is 1.50 (150 with two decimals), so comparisons have to convert.
    FCampos = {{"STATUS", Variant(0)},
               {"NOME", Variant("Ana")},
               {"CODIGOEMPRESA", Variant(12)},
               {"DATAFIM", Variant::DateValue(EncodeDate(2100, 12, 31))},
               {"VAZIO", Variant()},
               {"USAGRUPESSOAPADRAO", Variant("0")},
               {"VALOR", Variant(Decimal(150, 2))}};
    // False means that the name is not a field and may still be found elsewhere, as PPARAM and
    // PVALIDAESTAB are; a null field such as VAZIO returns true.
    FContexto.Campo = [this](std::string_view ANome, Variant& AValor) {
      auto it = FCampos.find(std::string(ANome));
      if (it == FCampos.end()) return false;
      AValor = it->second;
      return true;
    };
    FContexto.Parametro = [](std::string_view ANome, Variant& AValor) {
      if (!ktext::SameText(ANome, "PPARAM")) return false;
      AValor = Variant("x");
      return true;
    };
    // External variables are global, so they are cleared before and after each test to keep one
    // test's values out of the next.
    LimparExternalVars();
    SetExternalVar("pValidaEstab", "1");
    SetExternalVar("HABILITARCODIGOAJUSTE", "true");
  }
  void TearDown() override { LimparExternalVars(); }

  // Compiles the text anew on each call, without the cache that Compilada uses, and evaluates it
  // against the fixture's record.
  Variant Valor(const std::string& ATexto) { return TnExpressao::Compilar(ATexto)->Avaliar(FContexto); }
  bool Logico(const std::string& ATexto) { return TnExpressao::Compilar(ATexto)->AvaliarLogico(FContexto); }

  // The comparator ignores case, which lets codigoempresa find CODIGOEMPRESA.
  std::map<std::string, Variant, ktext::CiLess> FCampos;
  TnContextoExpressao FContexto;
};

struct TCasoLogico {
  const char* Texto;
  bool Esperado;
};

TEST_F(Expressoes, ConditionsOfTheFormsAndTheDictionary) {
  // True only for exactly one argument equal to 12, so both [CODIGOEMPRESA] and the bare
  // CODIGOEMPRESA must arrive as a single argument.
  TnFuncaoExternaRegistrar funcoes{
      {"HABILITAMASCARAPLANESTRUTURA", [](const VariantArray& A) { return Variant(A.size() == 1 && A[0] == Variant(12)); }}};
  // Comma and semicolon both separate arguments. Text compares without case or trailing blanks, so
  // 'ana  ' equals Ana. Null equals an empty text but not 0, and an unknown bare name is null. The
  // text '1,5' equals 1.50, and a date equals its text in either day or year order.
  const TCasoLogico casos[] = {
      {"IGUAL(STATUS, 0)", true},
      {"condIGUAL(STATUS;0)", true},
      {"condIGUAL(STATUS;1)", false},
      {"IGUAL (USAGRUPESSOAPADRAO , 0)", true},
      {"IGUAL(PVALIDAESTAB, 1)", true},
      {"IGUAL(EXTERNO(\"HABILITARCODIGOAJUSTE\",  []),  \"true\")", true},
      {"NOT(EXTERNO(\"HABILITAMASCARAPLANESTRUTURA\", [CODIGOEMPRESA]))", false},
      {"EXTERNO(HABILITAMASCARAPLANESTRUTURA; CODIGOEMPRESA)", true},
      {"DIFERENTE(NOME, 'ana  ')", false},
      {"IN(STATUS, 1, 2, 0)", true},
      {"IN(STATUS; [1; 2])", false},
      {"in(codigoempresa, [11, 12])", true},
      {"AND(IGUAL(STATUS,0), OR(FALSE, IGUAL(NOME,\"Ana\")))", true},
      {"AND(TRUE, NOT(TRUE))", false},
      {"IGUAL(DATAFIM, DATE '2100-12-31')", true},
      {"IGUAL(DATAFIM, '31/12/2100')", true},
      {"IGUAL(DATAFIM, '2100-12-30')", false},
      {"IGUAL(VAZIO, '')", true},
      {"IGUAL(VAZIO, 0)", false},
      {"IGUAL(NAOEXISTE, NULL)", true},
      {"IGUAL(VALOR, '1,5')", true},
      {"IGUAL(VALOR, 1.50)", true},
      {"IGUAL(NOME, 1)", false},
      {"IGUAL(TRUE, 'S')", true},
      {"IGUAL(PPARAM, 'x')", true},
      {"IGUAL([STATUS], 0)", true},
      {"(IGUAL(STATUS, 0))", true},
      {"'Sim'", true},
      {"0", false},
  };
  for (const auto& c : casos) EXPECT_EQ(Logico(c.Texto), c.Esperado) << c.Texto;
}

TEST_F(Expressoes, ValuesOfValueExpressions) {
  EXPECT_EQ(Valor("1"), Variant(1));
  // The decimals are kept as written: -2.50 is -250 with two decimals.
  EXPECT_EQ(Valor("-2.50"), Variant(Decimal(-250, 2)));
  // A quote inside a text is written twice, for single and double quotes alike.
  EXPECT_EQ(Valor("'texto com ''aspas'''").AsString(), "texto com 'aspas'");
  EXPECT_EQ(Valor("\"dupla \"\"x\"\"\"").AsString(), "dupla \"x\"");
  // CASE reads its arguments as condition and value pairs, with an odd last one as the default.
  // STATUS is 0, so the first pair fails and the second gives 'zero'.
  EXPECT_EQ(Valor("CASE(IGUAL(STATUS,1), 'um', IGUAL(STATUS,0), 'zero', 'outro')").AsString(), "zero");
  EXPECT_EQ(Valor("CASE(IGUAL(STATUS,1), 'um', 'outro')").AsString(), "outro");
  // With no true condition and no default the result is null, not an error.
  EXPECT_TRUE(Valor("CASE(FALSE, 1)").IsNull());
  EXPECT_TRUE(Valor("[]").IsNull());
  EXPECT_EQ(Valor("NOME"), Variant("Ana"));
  EXPECT_EQ(Valor("PVALIDAESTAB"), Variant("1"));
  EXPECT_EQ(Valor("DATE '31/12/2100'"), Variant::DateValue(EncodeDate(2100, 12, 31)));
}

TEST_F(Expressoes, OnlyWhatIsNeededRuns) {
  int chamadas = 0;
  TnFuncaoExternaRegistrar funcoes{{"CONTAR", [&](const VariantArray&) {
                                      ++chamadas;
                                      return Variant(true);
                                    }}};
  EXPECT_TRUE(Logico("OR(TRUE, EXTERNO('CONTAR', []))"));
  EXPECT_FALSE(Logico("AND(FALSE, EXTERNO('CONTAR', []))"));
  // The first condition holds, so neither the later condition nor its value is evaluated.
  EXPECT_EQ(Valor("CASE(TRUE, 1, EXTERNO('CONTAR', []), 2)"), Variant(1));
  // Checked before the deliberate call below, which shows that the counter does work.
  EXPECT_EQ(chamadas, 0);
  EXPECT_TRUE(Logico("EXTERNO('contar', [])")) << "names ignore case";
  EXPECT_EQ(chamadas, 1);
}

// Posicao counts from 1 in characters, not bytes: in IGUAL('ção', #) the # is 14th although two
// letters before it take two bytes each in UTF-8. Text that ends too soon is reported one past its
// end, so 15 characters give 16. A wrong number of arguments points at the function's name.
struct TCasoSintaxe {
  const char* Texto;
  int Posicao;
  const char* Trecho;
};

TEST_F(Expressoes, TextThatDoesNotParseNamesTheExpressionAndThePosition) {
  const TCasoSintaxe casos[] = {
      {"IGUAL(STATUS, 0", 16, "falta \")\""},
      {"IGUAL(STATUS 0)", 14, "falta \")\" antes de \"0)\""},
      {"IGUALX(1,2)", 1, "função desconhecida IGUALX"},
      {"IGUAL(1)", 1, "IGUAL pede 2 argumentos, 1 dado"},
      {"NOT(1, 2)", 1, "NOT pede 1 argumento, 2 dados"},
      {"AND()", 1, "AND pede ao menos 1 argumento, 0 dados"},
      {"'aberto", 1, "aspa de fechamento"},
      {"IGUAL(STATUS, 1) B", 18, "texto a mais"},
      {"", 1, "vazia"},
      {"   ", 1, "vazia"},
      {"IGUAL(A, #)", 10, "caractere inesperado \"#\""},
      {"IGUAL('ção', #)", 14, "caractere inesperado"},
      {"EXTERNO(IGUAL(1,1))", 9, "EXTERNO pede o nome da função"},
      {"EXTERNO('X', )", 14, "esperado um valor"},
      {"IGUAL(DATE '31/02/2024', 1)", 12, "data inválida"},
      {"IGUAL(1a, 1)", 7, "número inválido"},
      {"condIGUAL(STATUS;0", 19, "falta \")\""},
      {"IGUAL([STATUS, 1)", 17, "falta \"]\""},
      {"IGUAL(STATUS, 99999999999999999999)", 15, "número fora da faixa"},
  };
  std::string fundo;
  // Far deeper than the limit. Each level takes four characters, so 200 levels fill 800 and the
  // next begins at 801.
  for (int i = 0; i < 100000; ++i) fundo += "NOT(";
  try {
    TnExpressao::Compilar(fundo);
    ADD_FAILURE();
  } catch (const EnExpressao& e) {
    EXPECT_EQ(e.Posicao(), 801) << "the 201st level";
    EXPECT_NE(std::string(e.what()).find("aninhamento acima de 200 níveis"), std::string::npos);
    EXPECT_LT(std::string(e.what()).size(), 300u) << "a long text is cut in the message";
  }
  std::string raso = "TRUE";
  // The innermost TRUE is a level of its own, so 199 negations make 200. Their number is odd,
  // which turns TRUE into false.
  for (int i = 0; i < 199; ++i) raso = "NOT(" + raso + ")";
  EXPECT_FALSE(Logico(raso)) << "200 levels (199 negations) parse and evaluate";
  for (const auto& c : casos) {
    try {
      TnExpressao::Compilar(c.Texto);
      // Does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "parsed: " << c.Texto;
    } catch (const EnExpressao& e) {
      std::string msg = e.what();
      EXPECT_EQ(e.Posicao(), c.Posicao) << c.Texto << " -> " << msg;
      EXPECT_EQ(e.Expressao(), c.Texto);
      // The message must quote the whole expression and give the position, so that someone reading
      // only the message can find the mistake.
      EXPECT_NE(msg.find(std::string("\"") + c.Texto + "\""), std::string::npos) << msg;
      EXPECT_NE(msg.find("posição " + std::to_string(c.Posicao)), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.Trecho), std::string::npos) << c.Texto << " -> " << msg;
    }
  }
}

TEST_F(Expressoes, EvaluationErrorsNameWhatFailed) {
  // The return type is spelled out because the body only throws; it would otherwise be deduced as
  // void.
  TnFuncaoExternaRegistrar funcoes{{"FALHAR", [](const VariantArray&) -> Variant { throw Exception("sem conexão"); }}};
  // A bracketed name must be a field, so [NAOEXISTE] fails where the bare name would be null. A
  // list of one item stands for that item, while a list of two cannot be compared with a single
  // value. In the last case the 1 is true, so AND goes on to the date and fails there.
  const std::pair<const char*, const char*> casos[] = {
      {"NOT(EXTERNO('SEMNOME', []))", "função externa \"SEMNOME\" não registrada"},
      {"NOT('talvez')", "\"talvez\" não é um valor lógico"},
      {"IGUAL([NAOEXISTE], 1)", "o campo NAOEXISTE não existe"},
      {"IGUAL([STATUS, NOME], 1)", "uma lista de 2 itens"},
      {"EXTERNO('FALHAR', [])", "erro na função externa \"FALHAR\": sem conexão"},
      {"AND(1, DATE '2024-01-01')", "não é um valor lógico"},
  };
  for (const auto& [texto, trecho] : casos) {
    try {
      Logico(texto);
      ADD_FAILURE() << "evaluated: " << texto;
    } catch (const EnExpressao& e) {
      std::string msg = e.what();
      // These texts parse, so there is no place in the text to point at and the position is 0.
      EXPECT_EQ(e.Posicao(), 0);
      EXPECT_NE(msg.find(std::string("\"") + texto + "\""), std::string::npos) << msg;
      EXPECT_NE(msg.find(trecho), std::string::npos) << texto << " -> " << msg;
    }
  }
}

TEST(ExpressoesFuncoes, PluginsRegisterAtLoadAndLeaveAtUnload) {
  // Has no field or parameter callbacks; the expression below uses only a literal and a function,
  // so it needs none.
  TnContextoExpressao semRegistro;
  // Compiled before the function exists: the name is looked up at each evaluation, so one compiled
  // expression follows every registration and removal below.
  auto e = TnExpressao::Compilar("EXTERNO('PEGARESTADOBRASILEIRO', [1])");
  EXPECT_FALSE(FuncaoExternaRegistrada("PEGARESTADOBRASILEIRO"));
  {
    TnFuncaoExternaRegistrar primeiro{{"PEGARESTADOBRASILEIRO", [](const VariantArray& A) { return A.at(0); }}};
    EXPECT_EQ(e->Avaliar(semRegistro), Variant(1));
    {
      // The same name in another case hides the earlier registration while this object lives,
      // instead of failing or adding a second function.
      TnFuncaoExternaRegistrar segundo{{"pegarEstadoBrasileiro", [](const VariantArray&) { return Variant("novo"); }}};
      EXPECT_EQ(e->Avaliar(semRegistro), Variant("novo")) << "the newest answers";
    }
    EXPECT_EQ(e->Avaliar(semRegistro), Variant(1)) << "the earlier one again once the newer left";
  }
  EXPECT_FALSE(FuncaoExternaRegistrada("PEGARESTADOBRASILEIRO"));
  // The expression still holds the name, but evaluating it now fails because both registrations
  // are gone.
  EXPECT_THROW(e->Avaliar(semRegistro), EnExpressao);
}

TEST(ExpressoesCache, ParsedOnceAndFailuresKept) {
  auto a = TnExpressao::Compilada("IGUAL(1, 1)");
  // Both calls give the same object, not merely an equal one.
  EXPECT_EQ(a, TnExpressao::Compilada("IGUAL(1, 1)"));
  // The second round must fail just like the first, at position 10, one past the nine characters
  // of the text.
  for (int i = 0; i < 2; ++i) {
    try {
      TnExpressao::Compilada("IGUAL(1, ");
      ADD_FAILURE();
    } catch (const EnExpressao& e) {
      EXPECT_EQ(e.Posicao(), 10);
    }
  }
}

TEST(ExpressoesErros, ReportedOnceNotPerRecord) {
  std::vector<std::string> recebidos;
  // The receiver writes to a local vector, so it has to be taken out again before the test
  // returns.
  SetReceptorErrosExpressao([&](const std::string& AMsg) { recebidos.push_back(AMsg); });
  EnExpressao a("X(", "Expressão \"X(\" inválida"), b("Y", "Expressão \"Y\": outra falha");
  EXPECT_TRUE(ReportarErroExpressao(a));
  EXPECT_FALSE(ReportarErroExpressao(a));
  // A new object with the same expression and message counts as a repeat: what matters is the
  // content, not the object.
  EXPECT_FALSE(ReportarErroExpressao(EnExpressao("X(", "Expressão \"X(\" inválida")));
  EXPECT_TRUE(ReportarErroExpressao(b));
  EXPECT_EQ(recebidos, (std::vector<std::string>{a.what(), b.what()}));
  SetReceptorErrosExpressao(nullptr);
}

}  // namespace
