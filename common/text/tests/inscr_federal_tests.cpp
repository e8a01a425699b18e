#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/text/InscrFederal.h"

using namespace fw;

TEST(InscrFederal, CheckDigitsOfEachKind) {
  struct Case {
    TnTipoInscrFederal Kind;
    const char* Text;
    bool Valid;
  } cases[] = {
      {ntiCPF, "11144477735", true},
      {ntiCPF, "111.444.777-35", true},
      {ntiCPF, "529.982.247-25", true},
      {ntiCPF, "000.000.001-91", true},
      {ntiCPF, "111.444.777-36", false},  // second digit wrong
      {ntiCPF, "111.444.777-43", false},  // first digit wrong, the second right for it
      {ntiCPF, "11111111111", false},     // one repeated digit passes the sums but is no CPF
      {ntiCPF, "00000000000", false},
      {ntiCPF, "1114447773", false},  // 10 digits
      {ntiCPF, "111444777355", false},
      {ntiCPF, "111A44477735", false},
      {ntiCPF, "", false},
      {ntiCNPJ, "11.222.333/0001-81", true},
      {ntiCNPJ, "11444777000161", true},
      {ntiCNPJ, "12.ABC.345/01DE-35", true},  // alphanumeric CNPJ
      {ntiCNPJ, "12.abc.345/01de-35", true},
      {ntiCNPJ, "12.ABC.345/01DE-51", false},  // first digit wrong, the second right for it
      {ntiCNPJ, "12.ABC.345/01DE-36", false},  // second digit wrong
      {ntiCNPJ, "11.222.333/0001-82", false},  // second digit wrong
      {ntiCNPJ, "11.222.333/0001-90", false},  // first digit wrong, the second right for it
      {ntiCNPJ, "00000000000000", false},
      {ntiCNPJ, "11144477735", false},  // a CPF is no CNPJ
      {ntiCEI, "11.222.33333/47", true},
      {ntiCEI, "290000000005", true},
      {ntiCEI, "51.123.45678/19", true},
      {ntiCEI, "11.222.33333/48", false},
      {ntiCEI, "111111111111", false},
      {ntiCEI, "1122233333", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValidarInscrFederal(c.Kind, c.Text), c.Valid) << TnTipoInscrFederalName(c.Kind) << " " << c.Text;
  EXPECT_TRUE(ValidarCPF("111.444.777-35"));
  EXPECT_FALSE(ValidarCPF("11.222.333/0001-81"));
}

TEST(InscrFederal, FormatsWithTheKindsMask) {
  struct Case {
    TnTipoInscrFederal Kind;
    const char* In;
    const char* Out;
  } cases[] = {
      {ntiCPF, "11144477735", "111.444.777-35"},
      {ntiCPF, "111.444.777-35", "111.444.777-35"},
      {ntiCPF, "191", "000.000.001-91"},               // a number stored without its leading zeros
      {ntiCPF, "00011144477735", "111.444.777-35"},    // a CPF kept in a CNPJ-sized field
      {ntiCNPJ, "11222333000181", "11.222.333/0001-81"},
      {ntiCNPJ, "12abc34501de35", "12.ABC.345/01DE-35"},
      {ntiCNPJ, "11144477735", "00.011.144/4777-35"},  // a CPF formatted as CNPJ (the kind repair tries this)
      {ntiCEI, "112223333347", "11.222.33333/47"},
      {ntiCPF, "", ""},
      {ntiCPF, "123456789012345", "123456789012345"},  // too many digits: as it was
      {ntiCPF, "EXTERIOR 12", "EXTERIOR 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatarInscrFederal(c.Kind, c.In), c.Out) << c.In;
  EXPECT_EQ(FormatarInscrFederal(ntiCPF, "11144477735", true), "111.444.777-35");
  EXPECT_EQ(FormatarInscrFederal(ntiCNPJ, "12abc34501de35", true), "12.ABC.345/01DE-35");
}

// Letters are never completed with zeros into a CNPJ; with the check asked for, whatever is no
// registration of the kind raises its message instead of coming back as it was.
TEST(InscrFederal, FormattingNeverMakesARegistrationOutOfSomethingElse) {
  struct Case {
    TnTipoInscrFederal Kind;
    const char* In;
    const char* Message;  // with AValidar
  } cases[] = {
      {ntiCNPJ, "ABC", "CNPJ inválido!"},
      {ntiCNPJ, "1ABC34501DE35", "CNPJ inválido!"},   // 13 characters with letters
      {ntiCNPJ, "12ABC34501DE3X", "CNPJ inválido!"},  // a letter among the check digits
      {ntiCNPJ, "112223330001810", "CNPJ inválido!"},  // 15 digits
      {ntiCPF, "123456789012345", "CPF inválido!"},
      {ntiCPF, "EXTERIOR 12", "CPF inválido!"},
      {ntiCEI, "1122233333470", "CEI/CNO inválido!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatarInscrFederal(c.Kind, c.In), c.In) << "as it was: " << c.In;
    try {
      FormatarInscrFederal(c.Kind, c.In, true);
      ADD_FAILURE() << c.In;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message) << c.In;
    }
  }
  EXPECT_EQ(FormatarInscrFederal(ntiCNPJ, "", true), "");
  EXPECT_THROW(FormatarInscrFederal(ntiCPF, "11144477736", true), Exception);
}

TEST(InscrFederal, KindOfPersonRegistrationAndMasks) {
  EXPECT_EQ(TipoInscrParaTipoInscrFederal(1), ntiCPF);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal(2), ntiCNPJ);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal(3), ntiCEI);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal(4), ntiCPF);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal(0), ntiCPF);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal("2"), ntiCNPJ);
  EXPECT_EQ(TipoInscrParaTipoInscrFederal("x"), ntiCPF);
  EXPECT_EQ(TnTipoInscrFederalName(ntiCEI), "ntiCEI");
  EXPECT_EQ(MascaraEspeciais(ntiCPF, true), "000.000.000-00;1;_");
  EXPECT_EQ(MascaraEspeciais(ntiCEI, false), "00.000.00000/00;0;_");
}
