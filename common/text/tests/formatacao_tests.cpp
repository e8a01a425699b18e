/*
 * Pins down how numbers, dates and weeks are written and read in Brazilian form, with tables of
 * cases run through a loop and single checks beside them. The loops add the input to each
 * expectation, so a failure names its row. Strict readers must refuse bad input with false or
 * EConvertError, while the lenient ones give a default. The tests share no data, but
 * StrictDateParsing replaces the clock and has to put it back.
 */
#include <gtest/gtest.h>

#include "common/core/Exceptions.h"
#include "common/text/Formatacao.h"

using namespace fw;

TEST(Formatacao, NumbersInBrazilianFormat) {
  // Sections split by ";" serve positive, negative and zero: -5 takes the second and shows
  // "(5,00)" without a sign, and where the second is empty -3 falls back to the first with its
  // minus. "0" forces a digit and "#" does not, so 0 through "#" gives an empty text.
  struct Case {
    const char* Format;
    const char* Value;  // exact decimal
    const char* Out;
  } cases[] = {
      {"#,##0.00", "1234.5", "1.234,50"},
      {"#,##0.00", "1234567.891", "1.234.567,89"},
      {"#,##0.00", "0.005", "0,01"},  // half away from zero
      {"#,##0.00", "-0.005", "-0,01"},
      {"#,##0.00", "-0.004", "0,00"},  // no "-0,00"
      {"#,##0.00", "-1234.5", "-1.234,50"},
      {"#,##0", "1234567", "1.234.567"},
      {"#,##0", "999.5", "1.000"},
      {"#,##0", "0", "0"},
      {"0000", "7", "0007"},
      {"0000", "12345", "12345"},
      {"#", "0", ""},
      {"#.##", "0.5", ",5"},
      {"#,##0.##", "5", "5"},
      {"#,##0.##", "5.1", "5,1"},
      {"0.000", "2", "2,000"},
      {"00'.'000'-'000", "80010000", "80.010-000"},
      {"R$ #,##0.00", "10", "R$ 10,00"},
      {"#,##0.00;(#,##0.00)", "-5", "(5,00)"},
      {"#,##0.00;(#,##0.00);\"zero\"", "0", "zero"},
      {"#,##0.00;;\"zero\"", "-3", "-3,00"},
      {"#,##0.000000000", "123456789.123456789", "123.456.789,123456789"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.Format, Decimal::Parse(c.Value)), c.Out) << c.Format << " " << c.Value;
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  // The double nearest to 1.005 lies just below it and would round to 1,00; taken to 15
  // significant digits first it is 1.005 again, and the half goes up.
  EXPECT_EQ(FormatFloat("#,##0.00", 1.005), "1,01");  // 15 significant digits, as the framework shows doubles
  EXPECT_EQ(FormatFloat("#,##0.00", 0.1 + 0.2), "0,30");
  EXPECT_EQ(FormatFloat("0", 1e15), "1000000000000000");
  EXPECT_EQ(FormatFloat("0000", 42), "0042");
  EXPECT_EQ(FormatFloat("#,##0", static_cast<int64_t>(-1234567)), "-1.234.567");
  EXPECT_EQ(FloatToStr(1234.5), "1234,5");
  EXPECT_EQ(FloatToStr(Decimal::Parse("12.500")), "12,5");
}

TEST(Formatacao, StrictNumberParsing) {
  // The point only groups thousands here, so "1234.5" and "1.23,4" are refused; a comma needs a
  // digit after it but not before it.
  struct Case {
    const char* Text;
    const char* Value;  // nullptr: refused
  } cases[] = {
      {"1.234,50", "1234.50"}, {"1234,5", "1234.5"}, {"-0,01", "-0.01"},  {" 12 ", "12"},
      {"+7", "7"},             {",5", "0.5"},        {"1.234.567", "1234567"},
      {"1.23,4", nullptr},     {"1234.5", nullptr},  {"12,34,5", nullptr}, {"", nullptr},
      {"abc", nullptr},        {"1,", nullptr},      {"-", nullptr},       {"1 234", nullptr},
  };
  for (const auto& c : cases) {
    Decimal d;
    if (c.Value) {
      EXPECT_TRUE(TryStrToDecimal(c.Text, d)) << c.Text;
      EXPECT_EQ(d.ToString(), Decimal::Parse(c.Value).ToString()) << c.Text;
    } else {
      EXPECT_FALSE(TryStrToDecimal(c.Text, d)) << c.Text;
    }
  }
  EXPECT_THROW(StrToDecimal("1,2,3"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToFloat("1.234,5"), 1234.5);
  EXPECT_EQ(StrToInt(" 42 "), 42);
  EXPECT_EQ(StrToInt("-7"), -7);
  for (const char* bad : {"", "4x", "1.0", "2147483648", "--1", "+-1", "1 2"}) EXPECT_THROW(StrToInt(bad), EConvertError) << bad;
  // EXPECT_THROW does not look at the message, hence the try; FAIL() catches the case where
  // nothing is thrown.
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' não é um valor inteiro válido");
  }
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(StrToIntDef("x", 5), 5);
  EXPECT_DOUBLE_EQ(nStrToFloatDef("1.234,5", -1), 1234.5);
  // Unlike the strict readers, this one takes a point as the decimal mark when there is no comma,
  // so "1.234" is a little over one.
  EXPECT_DOUBLE_EQ(nStrToFloatDef("1234.5", -1), 1234.5);
  EXPECT_DOUBLE_EQ(nStrToFloatDef("1.234", -1), 1.234);
  EXPECT_DOUBLE_EQ(nStrToFloatDef("abc", -1), -1);
  EXPECT_DOUBLE_EQ(nStrToFloatDef("", 1), 1);
}

TEST(Formatacao, DatesAndTimes) {
  // One-digit day, month and hour tell "d" from "dd"; the 45678 microseconds must be cut to 045 by
  // "zzz", as rounding would give 046.
  const TDateTime t = EncodeDateTime(2024, 2, 9, 7, 5, 3, 45678);
  struct Case {
    const char* Format;
    const char* Out;
  } cases[] = {
      {"dd/mm/yyyy", "09/02/2024"},
      {"ddmmyyyy", "09022024"},
      {"mm/yyyy", "02/2024"},
      {"hh:nn", "07:05"},
      {"hh:mm", "07:05"},  // m right after the hour is the minute
      {"yymmddhhnnsszzz", "240209070503045"},
      {"d/m/yy h:n:s", "9/2/24 7:5:3"},
      {"dddd, d 'de' mmmm 'de' yyyy", "sexta-feira, 9 de fevereiro de 2024"},
      {"ddd mmm", "sex fev"},
      {"DD/MM/YYYY", "09/02/2024"},
      {"hh:nn am/pm", "07:05 am"},
      {"c", "09/02/2024 07:05:03"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Format, t), c.Out) << c.Format;
  EXPECT_EQ(FormatDateTime("hh:nn AM/PM", EncodeDateTime(2024, 1, 1, 0, 30, 0)), "12:30 AM");
  EXPECT_EQ(DateToStr(t), "09/02/2024");
  EXPECT_EQ(DateTimeToStr(t), "09/02/2024 07:05:03");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29)), "29/02/2024 00:00:00");
  EXPECT_EQ(DateToStr(TDateTime()), "30/12/1899");
}

TEST(Formatacao, StrictDateParsing) {
  EXPECT_EQ(StrToDate("29/02/2024"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(StrToDate(" 1/3/2024 "), EncodeDate(2024, 3, 1));
  EXPECT_EQ(StrToDateTime("29/02/2024 13:45"), EncodeDateTime(2024, 2, 29, 13, 45, 0));
  EXPECT_EQ(StrToDateTime("29/02/2024 13:45:10.5"), EncodeDateTime(2024, 2, 29, 13, 45, 10, 500000));
  EXPECT_EQ(StrToTime("08:30:15"), EncodeTime(8, 30, 15));
  for (const char* bad : {"29/02/2023", "31/04/2024", "2024-02-29", "", "29/02", "29-02-2024", "29/02/2024x",
                          "1/1/202", "00/01/2024", "29/02/2024 25:00"})
    EXPECT_THROW(StrToDateTime(bad), EConvertError) << bad;
  try {
    StrToDate("31/02/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2024' não é uma data válida");
  }
  // Two-digit years fall within 50 years of today.
  const TDateTime fixed = EncodeDate(2026, 6, 1);
  // The clock takes a pointer, so fixed must live until the reset below. EXPECT checks go on after
  // a failure, so the reset still runs then and later tests see the real clock.
  SetClockForTests(&fixed);
  // 2030 is 4 years ahead; 2080 would be 54 ahead, so 80 becomes 1980.
  EXPECT_EQ(StrToDate("01/01/30").Year(), 2030);
  EXPECT_EQ(StrToDate("01/01/80").Year(), 1980);
  SetClockForTests(nullptr);
  EXPECT_EQ(ConvertStrToDate("2024-02-29"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(ConvertStrToDate("29/02/2024"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(ConvertStrToDate("lixo"), TDateTime());
}

TEST(Formatacao, IsoWeek) {
  // A week belongs to the year of its Thursday: 1 January 2021 falls in the week of Thursday 31
  // December 2020, so 53, and 31 December 2024 in that of 2 January 2025, so 1.
  struct Case {
    int Y, M, D;
    int MonY, MonM, MonD;
    int Week;
  } cases[] = {
      {2024, 2, 29, 2024, 2, 26, 9},  // a Thursday
      {2024, 3, 3, 2024, 2, 26, 9},   // the Sunday ends the same week
      {2024, 3, 4, 2024, 3, 4, 10},   // a Monday starts its own
      {2021, 1, 1, 2020, 12, 28, 53},  // the first days of a year may belong to the last week of the one before
      {2024, 12, 31, 2024, 12, 30, 1},
  };
  for (const auto& c : cases) {
    // The 15:00 shows that StartOfTheWeek drops the time, since the expected Monday is at
    // midnight.
    const TDateTime d = EncodeDateTime(c.Y, c.M, c.D, 15, 0, 0);
    EXPECT_EQ(StartOfTheWeek(d), EncodeDate(c.MonY, c.MonM, c.MonD)) << c.Y << "-" << c.M << "-" << c.D;
    EXPECT_EQ(WeekOfTheYear(d), c.Week) << c.Y << "-" << c.M << "-" << c.D;
  }
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 2, 26)), 1);
  EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 3)), 7);
}
