#include <gtest/gtest.h>

#include "common/text/InscrEstadual.h"
#include "common/text/InscrFederal.h"
#include "common/text/Mascara.h"

using namespace fw;

namespace {
const char* const SPMask = "999.999.999.999;1; ";
}

TEST(Mascara, PrepararMascaraAddsTheSections) {
  EXPECT_EQ(PrepararMascara("999.999.999.999"), SPMask);
  EXPECT_EQ(PrepararMascara(" 99.999-999 ", false), "99.999-999;0; ");
  EXPECT_EQ(PrepararMascara("9999-9/99;0;_", true), "9999-9/99;1;_");
  EXPECT_EQ(PrepararMascara("\\P-00000000.0/000"), "\\P-00000000.0/000;1; ");
  EXPECT_EQ(PrepararMascara(""), "");
}

TEST(Mascara, FormatarConteudoMascaraFillsFromTheLeft) {
  struct Case {
    const char* Text;
    const char* Mask;
    int Width;
    const char* Out;
  } cases[] = {
      {"110042490114", SPMask, 25, "110.042.490.114"},
      {"110.042.490.114", SPMask, 25, "110.042.490.114"},  // already formatted
      {"110042490.114", SPMask, 25, "110.042.490.114"},    // half formatted
      {"1100424", SPMask, 25, "110.042.4"},                // fewer digits: ends after the last one
      {"1100424901145", SPMask, 25, "110.042.490.1145"},   // one digit too many: it follows, unformatted
      {"1100424901145", SPMask, 14, "110.042.490.11"},     // cut to the width
      {"ISENTO", SPMask, 25, "ISENTO"},                    // does not fit: as it was
      {"", SPMask, 25, ""},
      {"   ", SPMask, 25, ""},
      {"110.042.490.114", "999.999.999.999;0; ", 0, "110042490114"},
      {"ab1234", ">LL-0000", 0, "AB-1234"},
      {"AB1234", "<LL-0000;1;_", 0, "ab-1234"},
      {"1133334444", "\\(00\\)0000-0000;1;_", 0, "(11)3333-4444"},
      {"011004243002", "\\P-00000000.0/000;1; ", 0, "P-01100424.3/002"},
      {"12345", "", 3, "123"},  // no mask: the text, cut
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatarConteudoMascara(c.Text, c.Mask, c.Width), c.Out) << c.Text << " / " << c.Mask;
}

// The registration repair of the person verification: a registration with one digit too many is formatted,
// still refused, shortened by its last character, formatted again and then accepted.
TEST(Mascara, ShortenedRegistrationRepair) {
  const std::string mask = PrepararMascara("999.999.999.999", true);
  std::string candidate = FormatarConteudoMascara("1100424901147", mask, 25);
  EXPECT_EQ(ValidarInscrEstSINTEGRA(candidate, mask, "SP", false), 0);
  candidate.pop_back();
  std::string digits;
  for (char c : candidate)
    if (c >= '0' && c <= '9') digits += c;
  candidate = FormatarConteudoMascara(digits, mask, 25);
  EXPECT_EQ(candidate, "110.042.490.114");
  EXPECT_EQ(ValidarInscrEstSINTEGRA(candidate, mask, "SP", false), 1);
}

TEST(Mascara, RemoveEditFormatAndRoundTrip) {
  EXPECT_EQ(RemoveEditFormat("110.042.490.114", SPMask), "110042490114");
  EXPECT_EQ(RemoveEditFormat("6201-5/01", "9999-9/99;1; "), "6201501");
  EXPECT_EQ(RemoveEditFormat("6201-5/__", "9999-9/99;1;_"), "62015  ");
  EXPECT_EQ(RemoveEditFormat("111.444.777-35", MascaraEspeciais(ntiCPF)), "11144477735");
  EXPECT_EQ(RemoveEditFormat("abc", ""), "abc");
  for (const char* digits : {"11144477735", "00000000191"}) {
    const std::string mask = MascaraEspeciais(ntiCPF);
    EXPECT_EQ(RemoveEditFormat(FormatarConteudoMascara(digits, mask), mask), digits);
  }
  EXPECT_EQ(RemoveEditFormat(FormatarConteudoMascara("80010000", "99.999-999"), "99.999-999"), "80010000");
}

TEST(Mascara, ValidarConteudoMascara) {
  struct Case {
    const char* Text;
    const char* Mask;
    int Size;
    bool Fits;
  } cases[] = {
      {"6201-5/01", "9999-9/99;1; ", 9, true},
      {"6201501", "9999-9/99;1; ", 9, true},   // without the literals
      {"62015", "9999-9/99;1; ", 9, true},     // optional places left empty
      {"6201-5/0A", "9999-9/99;1; ", 9, false},
      {"62015010", "9999-9/99;1; ", 9, false},  // more digits than places
      {"6201-5/01", "9999-9/99;1; ", 5, false},  // longer than the field
      {"", "9999-9/99;1; ", 9, true},
      {"123", "000", 0, true},
      {"12", "000", 0, false},  // a required place empty
      {"12a", "000", 0, false},
      {"AB-12", "LL-00", 0, true},
      {"A1-12", "LL-00", 0, false},
      {"abc", "", 3, true},  // no mask: the size only
      {"abcd", "", 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ValidarConteudoMascara(c.Text, c.Mask, c.Size), c.Fits) << c.Text << " / " << c.Mask;
}

TEST(Mascara, MaskDoFormatTextFillsEveryPlace) {
  EXPECT_EQ(MaskDoFormatText(MascaraEspeciais(ntiCPF), "11144477735"), "111.444.777-35");
  EXPECT_EQ(MaskDoFormatText(MascaraEspeciais(ntiCEI), "112223333347"), "11.222.33333/47");
  EXPECT_EQ(MaskDoFormatText(MascaraEspeciais(ntiCPF), "123"), "123.000.000-00");
  EXPECT_EQ(MaskDoFormatText("99.999-999", "80010000"), "80.010-000");
  EXPECT_EQ(MaskDoFormatText("99.999-999", "800100001"), "80.010-000");
}
