/*
 * Checks the validation of state registrations against tables of numbers that must pass and
 * numbers that must not. ValidarInscrEstSINTEGRA answers 1 or 0 and is called in two forms: number
 * and state, or number, mask, state and a flag that turns the mask check on. ValidaContribICMS and
 * the loaded checker are stricter, since both refuse ISENTO. The last test swaps the loader behind
 * CarregarConsisteInscricaoEstadual, which is shared state, and has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/text/InscrEstadual.h"

using namespace fw;

namespace {

struct Case {
  const char* Uf;
  const char* Inscricao;
};

// Published examples of the SINTEGRA per-state rules, with and without punctuation.
const Case Validas[] = {
    {"AC", "01.004.823/001-12"}, {"AL", "24000004-8"},     {"AP", "03.012.345-9"},    {"AM", "99.999.999-0"},
    {"BA", "123456-63"},         {"BA", "612345-57"},      {"BA", "1000003-06"},      {"CE", "06000001-5"},
    {"DF", "07300001001-09"},    {"ES", "99999999-0"},     {"GO", "10.987.654-7"},    {"MA", "12000038-5"},
    {"MT", "0013000001-9"},      {"MT", "130000019"},      {"MS", "28311594-7"},      {"MG", "062.307.904/0081"},
    {"PA", "15-999999-5"},       {"PB", "06000001-5"},     {"PR", "123.45678-50"},    {"PE", "0321418-40"},
    {"PE", "18.1.001.0000004-9"}, {"PI", "19.301.656-7"},  {"RJ", "99.999.99-3"},     {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},    {"RS", "224/3658792"},    {"RO", "101.62521-3"},     {"RO", "0000000062521-3"},
    {"RR", "24006628-1"},        {"RR", "24001755-6"},     {"SC", "251.040.852"},     {"SP", "110.042.490.114"},
    {"SP", "110042490114"},      {"SE", "27123456-3"},    {"TO", "29010227836"},
    {"TO", "29.022.783-6"},
};

// The same number with its last digit changed.
std::string Alterada(std::string AText) {
  // Walks back from the end, so anything after the last digit is skipped, and 9 wraps to 0:
  // "01.004.823/001-12" becomes "01.004.823/001-13". A text without digits comes back unchanged.
  for (auto it = AText.rbegin(); it != AText.rend(); ++it)
    if (*it >= '0' && *it <= '9') {
      *it = static_cast<char>('0' + (*it - '0' + 1) % 10);
      break;
    }
  return AText;
}

}  // namespace

TEST(InscrEstadual, EveryStateAcceptsItsNumbersAndRefusesAlteredCheckDigits) {
  std::string seen;
  for (const auto& c : Validas) {
    EXPECT_EQ(ValidarInscrEstSINTEGRA(c.Inscricao, c.Uf), 1) << c.Uf << " " << c.Inscricao;
    EXPECT_EQ(ValidarInscrEstSINTEGRA(Alterada(c.Inscricao), "", c.Uf, false), 0)
        << c.Uf << " " << Alterada(c.Inscricao);
    // Each new state adds its two letters and a space, so 27 states give 81 characters. The space
    // keeps a search from matching across two neighbours, and the second BA or SP row adds
    // nothing.
    if (seen.find(c.Uf) == std::string::npos) seen += std::string(c.Uf) + " ";
  }
  EXPECT_EQ(seen.size(), 27u * 3) << seen;  // all 27 states covered
}

TEST(InscrEstadual, SecondCheckDigitAndStateSpecificRules) {
  struct Refused {
    const char* Uf;
    const char* Inscricao;
  } refused[] = {
      {"SP", "110.042.491.118"},   // first check digit of SP wrong, the second right for it
      {"AC", "01.004.823/001-22"},  // first of two wrong
      {"MG", "062.307.904/0091"},
      {"PR", "123.45678-60"},
      {"AC", "02.004.823/001-12"},  // AC numbers begin with 01
      {"RR", "14006628-1"},
      {"SP", "P-01100424.4/002"},
      {"RJ", "P-01100424.3/002"},  // the producer form is SP's only
      {"SP", "000.000.000.000"},
      {"SP", "110.042.490.11A"},
      {"RJ", "110.042.490.114"},  // a valid SP number in another state
      {"XX", "110.042.490.114"},  // unknown state
      {"", "110.042.490.114"},
      {"TO", "29050227836"},  // TO type digits must be 01, 02, 03 or 99
  };
  // The XX and empty-state rows reuse a number that SP accepts, so only the state can cause their
  // refusal.
  for (const auto& c : refused) EXPECT_EQ(ValidarInscrEstSINTEGRA(c.Inscricao, c.Uf), 0) << c.Uf << " " << c.Inscricao;
  // The rural producer of SP has one check digit, before the "/"; the last three digits are free.
  EXPECT_EQ(ValidarInscrEstSINTEGRA("P-01100424.3/002", "SP"), 1);
  // Ends in 003 where the line above ends in 002, with the same check digit 3; the P may be lower
  // case and the punctuation left out.
  EXPECT_EQ(ValidarInscrEstSINTEGRA("p011004243003", "SP"), 1);
  EXPECT_EQ(ValidarInscrEstSINTEGRA("ISENTO", "SP"), 1);
  EXPECT_EQ(ValidarInscrEstSINTEGRA(" isento ", "", "RJ", false), 1);
  // An empty registration passes here but makes no taxpayer in ValidaContribICMS below.
  EXPECT_EQ(ValidarInscrEstSINTEGRA("", "SP"), 1);
  EXPECT_EQ(ValidarInscrEstSINTEGRA("110.042.490.114", "", "sp", false), 1);
}

TEST(InscrEstadual, MaskIsCheckedOnlyWhenAsked) {
  const char* mask = "000.000.000.000;1; ";
  // The digits are good, but a dash stands where the mask has a dot, so the answer turns on the
  // flag alone.
  EXPECT_EQ(ValidarInscrEstSINTEGRA("110042490-114", mask, "SP", false), 1);
  EXPECT_EQ(ValidarInscrEstSINTEGRA("110042490-114", mask, "SP", true), 0);
  EXPECT_EQ(ValidarInscrEstSINTEGRA("110.042.490.114", mask, "SP", true), 1);
}

TEST(InscrEstadual, TaxpayerRule) {
  EXPECT_TRUE(ValidaContribICMS("110.042.490.114", "999.999.999.999", "SP"));
  EXPECT_FALSE(ValidaContribICMS("ISENTO", "", "SP"));
  EXPECT_FALSE(ValidaContribICMS("", "", "SP"));
  EXPECT_FALSE(ValidaContribICMS("000.000.000.000", "", "SP"));
  EXPECT_FALSE(ValidaContribICMS("110.042.490.115", "", "SP"));
  EXPECT_FALSE(ValidaContribICMS("110.042.490.114", "", "EX"));
}

namespace {
std::unique_ptr<IConsisteInscricaoEstadual> SemBiblioteca() { return nullptr; }
}  // namespace

TEST(InscrEstadual, CheckerInterface) {
  auto checker = CarregarConsisteInscricaoEstadual();
  // ASSERT ends the test here, because the calls below would dereference a null checker.
  ASSERT_NE(checker, nullptr);
  // The interface promises only nonzero for an accepted number, so the test does not compare with
  // 1.
  EXPECT_NE(checker->ConsisteInscricaoEstadual("110.042.490.114", "SP"), 0);
  EXPECT_NE(checker->ConsisteInscricaoEstadual("24000004-8", "AL"), 0);
  EXPECT_EQ(checker->ConsisteInscricaoEstadual("110.042.490.115", "SP"), 0);
  EXPECT_EQ(checker->ConsisteInscricaoEstadual("ISENTO", "SP"), 0);
  SetCarregadorConsisteInscricaoEstadualForTests(SemBiblioteca);
  EXPECT_EQ(CarregarConsisteInscricaoEstadual(), nullptr);
  // A null loader brings the default one back; without this, later tests in the same process would
  // get no checker.
  SetCarregadorConsisteInscricaoEstadualForTests(nullptr);
  EXPECT_NE(CarregarConsisteInscricaoEstadual(), nullptr);
}
