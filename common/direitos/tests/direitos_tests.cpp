// Rights values and keys: which values an action's kind takes, what they grant, the stored text.
#include <gtest/gtest.h>

#include <optional>

#include "common/core/Exceptions.h"
#include "common/db/Filtros.h"
#include "common/direitos/Direitos.h"
#include "common/kernel/Hash.h"

namespace fw {
namespace {

// The key of a right is the hash of the name left once the prefix up to its underscore is gone, so
// the same action gets one key whichever enumerator prefixes it.
TEST(Direitos, KeysOfRightsMachineryNamesAreThoseOfThePlainName) {
  EXPECT_EQ(GetHashCompDireito("npmnVev_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  // An eight-character enumerator: the key is still the plain name's, not the ninth character's.
  EXPECT_EQ(GetHashCompDireito("npmnHttp_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  // The prefix is npmnVev_ above, eight characters with its underscore, but nine here, and
  // GetHashCompPrefixado then gives another key. Rights must therefore be looked up through
  // GetHashCompDireito.
  EXPECT_NE(GetHashCompPrefixado("npmnHttp_actTnVevDMEmpresa"), GetHashComp("actTnVevDMEmpresa"));
  // A name without an underscore has no prefix to lose and is hashed whole.
  EXPECT_EQ(GetHashCompDireito("dirnReport"), GetHashComp("dirnReport"));
  // The first underscore ends the prefix; later ones belong to the action's name and stay.
  EXPECT_EQ(NomeAcaoDireito("npmn16_actX_Y"), "actX_Y");
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// Kind 0 takes just 1, 2 and 56, while kinds 1 and 3 also take levels. Any granted level brings
// read with it: 8 grants 8 + 4 = 12, and 56, which is 8 + 16 + 32, grants 60. That is why a stored
// 12 is refused and shown as bare digits. A refused value grants 0, though TextoDireito, which
// isn't given the kind, may still name it.
TEST(Direitos, ValuesEachKindTakesAndWhatTheyGrant) {
  struct Caso {
    int Valor;
    long long Tipo;
    bool Valido;
    int Niveis;  // bits 4 read, 8 insert, 16 update, 32 delete
    const char* Texto;
  } casos[] = {
      {1, 0, true, 0, "Não Informado"}, {2, 0, true, 0, "Nenhum"},     {56, 0, true, 60, "Total"},
      {4, 0, false, 0, "Leitura"},      {24, 0, false, 0, "Inclusão, Atualização"},
      {1, 1, true, 0, "Não Informado"}, {2, 1, true, 0, "Nenhum"},     {4, 1, true, 4, "Leitura"},
      {8, 1, true, 12, "Inclusão"},     {24, 1, true, 28, "Inclusão, Atualização"},
      {32, 1, true, 36, "Exclusão"},    {56, 1, true, 60, "Total"},    {12, 1, false, 0, "12"},
      {0, 1, false, 0, "0"},            {64, 1, false, 0, "64"},       {40, 3, true, 44, "Inclusão, Exclusão"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.Valor) + " tipo " + std::to_string(c.Tipo));
    EXPECT_EQ(DireitoValido(c.Valor, c.Tipo), c.Valido);
    EXPECT_EQ(NiveisDireito(c.Valor, c.Tipo), c.Niveis);
    EXPECT_EQ(TextoDireito(c.Valor), c.Texto);
  }
  // 8 becomes 12, which holds bit 4 but not bit 16.
  EXPECT_TRUE(ConcedeNivel(NiveisDireito(8, 1), TnOperacaoDireito::Leitura));
  EXPECT_FALSE(ConcedeNivel(NiveisDireito(8, 1), TnOperacaoDireito::Atualizacao));
  EXPECT_TRUE(ConcedeNivel(NiveisDireito(56, 0), TnOperacaoDireito::Exclusao));
  try {
    ChecarDireito(4, 0, "Empresas");
    // FAIL leaves the test when nothing was raised, so a missing exception can't pass unnoticed.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Direito inválido para \"Empresas\": 4 (use 1, 2 ou 56).");
  }
}

TEST(Direitos, StoredTextReadsBackAndRefusesWhatItCannotRead) {
  TnMapaDireitos m = LerDireitos("{\"166497841\":56, \"12\":24}");
  EXPECT_EQ(m.size(), 2u);
  EXPECT_EQ(m[166497841], 56);
  // Writing gives one fixed form: no spaces, and 12 ahead of 166497841 although it was read
  // second.
  EXPECT_EQ(TextoDireitos(m), "{\"12\":24,\"166497841\":56}");
  EXPECT_TRUE(LerDireitos("").empty());
  EXPECT_TRUE(LerDireitos("  \n").empty());
  EXPECT_EQ(TextoDireitos({}), "{}");
  // In turn: not an object, a key that is no number, a quoted value, a fraction, a negative key, a
  // key beyond 32 bits, and no JSON.
  for (const char* t : {"[1]", "{\"a\":1}", "{\"1\":\"56\"}", "{\"1\":1.5}", "{\"-1\":2}", "{\"99999999999\":2}", "x"})
    EXPECT_THROW(LerDireitos(t), Exception) << t;
}

// The level columns of the rights grid by right kind.
TEST(Direitos, LevelColumnsOfTheRightsGrid) {
  using N = std::array<std::optional<int>, 7>;
  // As an input it means no stored value; as an expected column it means an empty cell.
  const std::optional<int> nada;
  // The first column holds 1 or 0, while the others hold 1 or stay empty. A value that can't be
  // shown for its kind, such as 4 with kind 0, falls back to the first column. 56 marks Total
  // alone, not its three levels.
  struct Caso {
    std::optional<int> Valor;
    long long Tipo;
    N Esperado;  // NaoInformado, Nenhum, Leitura, Inclusao, Atualizacao, Exclusao, Total
  } casos[] = {
      {nada, 0, {1, nada, nada, nada, nada, nada, nada}},
      {nada, 1, {1, nada, nada, nada, nada, nada, nada}},
      {2, 0, {0, 1, nada, nada, nada, nada, nada}},
      {56, 0, {0, nada, nada, nada, nada, nada, 1}},
      {4, 0, {1, nada, nada, nada, nada, nada, nada}},
      {1, 1, {1, nada, nada, nada, nada, nada, nada}},
      {2, 1, {0, 1, nada, nada, nada, nada, nada}},
      {4, 1, {0, nada, 1, nada, nada, nada, nada}},
      {24, 1, {0, nada, nada, 1, 1, nada, nada}},
      {40, 1, {0, nada, nada, 1, nada, 1, nada}},
      {56, 1, {0, nada, nada, nada, nada, nada, 1}},
      {56, 3, {1, nada, nada, nada, nada, nada, nada}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.Valor ? std::to_string(*c.Valor) : "nenhum") + " tipo " + std::to_string(c.Tipo));
    EXPECT_EQ(NiveisGradeDireito(c.Valor, c.Tipo), c.Esperado);
  }
}

// Single codes are gathered into one group and ranges into another, joined by "or". The spacing is
// compared too, since the text is matched whole.
TEST(Direitos, ValueFilterOfCodesAndRanges) {
  EXPECT_EQ(MontarFiltroFaixas("p", "1;3..5", "CODIGOMODULOINT"),
            "( (CODIGOMODULOINT = 1)  or ((CODIGOMODULOINT >= 3 and CODIGOMODULOINT <= 5) ))");
  EXPECT_EQ(MontarFiltroFaixas("p", "2;7", "X"), "( (X = 2 or X = 7) )");
  EXPECT_EQ(MontarFiltroFaixas("p", "1..2;4..6", "X"), "(((X >= 1 and X <= 2)  or (X >= 4 and X <= 6) ))");
  EXPECT_EQ(MontarFiltroFaixas("p", "", "X"), "");
  // Separators alone count as no filter, so the result is empty rather than an empty pair of
  // parentheses.
  EXPECT_EQ(MontarFiltroFaixas("p", " ; ", "X"), "");
  EXPECT_EQ(MontarFiltroFaixas("p", " 07 ", "X"), "( (X = 7) )");
  // Each item must be a number or number..number. One bad item refuses the whole text, as in the
  // last case, where 5 alone would pass.
  for (const char* t : {"1 or 1=1", "a", "1..", "..3", "1..x", "1)", "5;X = X"}) {
    try {
      MontarFiltroFaixas("pMODULOLEGENDA", t, "Indice");
      // ADD_FAILURE lets the loop go on, so the remaining texts are still tried.
      ADD_FAILURE() << t;
    } catch (const EnParam& e) {
      EXPECT_EQ(e.Alias(), "pMODULOLEGENDA") << t;
    }
  }
}

}  // namespace
}  // namespace fw
