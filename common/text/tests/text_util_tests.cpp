/*
 * Pins down the text helpers with small tables of inputs and expected results: cleaning, accents
 * and case, captions, padding, lists and counting. Two families of case folding are kept apart:
 * the Ansi functions also fold accented letters, while UpperAscii, LowerAscii and SameText change
 * only A to Z. The literals are UTF-8, so a character can take more bytes than one, and several
 * expectations hold only if characters are counted instead of bytes.
 */
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/text/TextUtil.h"
#include "common/text/Utf8.h"

using namespace fw;

TEST(TextUtil, CleaningRoutines) {
  EXPECT_EQ(LimparStrToInteger("111.444.777-35"), "11144477735");
  EXPECT_EQ(LimparStrToInteger("ISENTO"), "0");
  // The second argument is what comes back when no digit is left; without it the result is "0", as
  // in the line above.
  EXPECT_EQ(LimparStrToInteger("ISENTO", ""), "");
  EXPECT_EQ(LimparStrToInteger("", "x"), "x");
  EXPECT_EQ(LimparStrToInteger("nº 1²3"), "13");  // only the ASCII digits
  // Accented letters are reduced to their base letter before the other signs are dropped, so
  // "ção!" leaves "cao" and not "o".
  EXPECT_EQ(LimparStrToAlphaNumeric("Base_Dados-2024 ção!"), "BaseDados2024cao");
  // The first flag trims the ends and turns each run of blanks, tabs and line breaks into one
  // space.
  EXPECT_EQ(LimparString("  Rua   das\t Flores \r\n 10 ", true), "Rua das Flores 10");
  // The second flag removes control characters without putting a space in their place, so words
  // they separated are joined.
  EXPECT_EQ(LimparString("a\tb\nc", false, true), "abc");
  EXPECT_EQ(LimparString(" Ação  Já ", true, false, true), "Acao Ja");
}

TEST(TextUtil, AccentsAndCaseFollowPortuguese) {
  struct Case {
    const char* In;
    const char* NoAccent;
    const char* Upper;
    const char* Lower;
  } cases[] = {
      {"Próximo", "Proximo", "PRÓXIMO", "próximo"},
      {"ação e coração", "acao e coracao", "AÇÃO E CORAÇÃO", "ação e coração"},
      {"ÁÉÍÓÚ âêô ãõ àü", "AEIOU aeo ao au", "ÁÉÍÓÚ ÂÊÔ ÃÕ ÀÜ", "áéíóú âêô ãõ àü"},
      {"São Paulo - SP", "Sao Paulo - SP", "SÃO PAULO - SP", "são paulo - sp"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LimparAcentuacao(c.In), c.NoAccent) << c.In;
    EXPECT_EQ(AnsiUpperCase(c.In), c.Upper) << c.In;
    EXPECT_EQ(AnsiLowerCase(c.In), c.Lower) << c.In;
  }
  EXPECT_TRUE(AnsiSameText("CODIGOEMPRESA", "CodigoEmpresa"));
  EXPECT_TRUE(AnsiSameText("AÇÃO", "ação"));
  // Case is ignored but accents still count, so these are two different words.
  EXPECT_FALSE(AnsiSameText("acao", "ação"));
  // Compared without case, c comes before D; a plain byte comparison would give the opposite,
  // since "a" (97) is above "A" (65).
  EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
}

// Names (tables, fields, classes) fold only ASCII letters: the bytes of an accented letter are
// never touched, whatever the machine's locale.
TEST(TextUtil, NamesFoldOnlyAsciiLetters) {
  EXPECT_EQ(UpperAscii("t_t.codigoEmpresa$1"), "T_T.CODIGOEMPRESA$1");
  // Only the a and the o change; ç and ã keep their bytes, which is why SameText below finds
  // "ação" and "AÇÃO" different.
  EXPECT_EQ(UpperAscii("ação"), "AçãO");
  EXPECT_EQ(LowerAscii("PESSOA_AÇÃO"), "pessoa_aÇÃo");
  EXPECT_TRUE(SameText("nVevDMEmpresa", "NVEVDMEMPRESA"));
  EXPECT_FALSE(SameText("ação", "AÇÃO"));
  EXPECT_FALSE(SameText("EMPRESA", "EMPRESAS"));
  EXPECT_EQ(Trim("\t NOME \r\n"), "NOME");
}

TEST(TextUtil, CapitalizeCaption) {
  struct Case {
    const char* In;
    const char* Out;
  } cases[] = {
      {"empresa de transportes da silva e filhos", "Empresa de Transportes da Silva e Filhos"},
      {"de volta ao início", "De Volta ao Início"},
      {"água d'oeste", "Água D'oeste"},
      {"são paulo/sp (matriz)", "São Paulo/Sp (Matriz)"},
      {"Empresa XYZ ltda", "Empresa XYZ Ltda"},  // the rest of each word stays as written
      {"ÉDEN", "ÉDEN"},
      {"  dois  espaços ", "  Dois  Espaços "},
      {"", ""},
  };
  // A word starts after a space, a slash or a parenthesis, but not after an apostrophe: "d'oeste"
  // gives "D'oeste". Small words such as "de" and "ao" stay lower case except at the start of the
  // text.
  for (const auto& c : cases) EXPECT_EQ(CapitalizeCaption(c.In), c.Out) << c.In;
}

TEST(TextUtil, PaddingCountsCharactersAndNeverCuts) {
  EXPECT_EQ(PreencherEsquerda("42", 6), "    42");
  EXPECT_EQ(PreencherEsquerda("42", 4, "0"), "0042");
  EXPECT_EQ(PreencherDireita("Ação", 6, "."), "Ação..");  // 4 characters, 6 bytes
  EXPECT_EQ(Utf8Length(PreencherDireita("Ação", 50)), 50u);
  EXPECT_EQ(PreencherEsquerda("1234567", 6), "1234567");  // a longer code is listed whole
  EXPECT_EQ(PreencherDireita("abc", 0), "abc");
  // An empty filler could not bring the text to the width, so it is an error and not an endless
  // loop or a short result.
  EXPECT_THROW(PreencherDireita("abc", 5, ""), EUsageError);
}

TEST(TextUtil, SeparatedLists) {
  struct Case {
    const char* Text;
    const char* Sep;
    TStrArray Items;
  } cases[] = {
      {"", ";", {}},
      {"a", ";", {"a"}},
      {"a;b; c ", ";", {"a", "b", " c "}},
      {"a||b", "|", {"a", "", "b"}},
      {"a|b|", "|", {"a", "b", ""}},
      {"|", "|", {"", ""}},
      {"\"x|y\"|\"di\"\"z\"|z", "|", {"x|y", "di\"z", "z"}},
      {"\"open", "|", {"open"}},
      {"1, 2, 3", ", ", {"1", "2", "3"}},
  };
  // An empty text gives no items, yet a lone separator gives two empty ones. Inside quotes the
  // separator is plain text and a doubled quote stands for one; an unclosed quote runs to the end.
  for (const auto& c : cases) EXPECT_EQ(StrToStrArray(c.Text, c.Sep), c.Items) << c.Text;
  EXPECT_TRUE(InStrArray("3", StrToStrArray("1;2;3")));
  EXPECT_FALSE(InStrArray("4", StrToStrArray("1;2;3")));
  // Blanks around a number are ignored and an empty item is skipped, not read as 0; a non-numeric
  // item raises the error below.
  EXPECT_EQ(StrToIntArray("7; 10;;-3"), (TIntArray{7, 10, -3}));
  EXPECT_THROW(StrToIntArray("7;x"), EConvertError);
  EXPECT_EQ(Add("", "a"), "a");
  EXPECT_EQ(Add("a", "b", ";"), "a;b");
  EXPECT_EQ(Add("a;b", "a", ";", false), "a;b;a");
  // With the last argument true, an item already in the list is not added again.
  EXPECT_EQ(Add("a;b", "a", ";", true), "a;b");
}

TEST(TextUtil, CountingAndFraming) {
  EXPECT_EQ(ContarQtdeChar(".", "999.999.999.999"), 3);
  // The ç takes two bytes but counts once per occurrence.
  EXPECT_EQ(ContarQtdeChar("ç", "Ação, opção"), 2);
  EXPECT_EQ(ContarQtdeChar("a", "Ana Maria", true), 4);
  EXPECT_EQ(ContarQtdeChar("a", "Ana Maria"), 3);
  EXPECT_EQ(TemDados(" (", "Matriz", ")"), " (Matriz)");
  EXPECT_EQ(TemDados(" (", "  ", ")"), "");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
}
