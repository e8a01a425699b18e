/*
 * Pins down the decimal, date and variant types at their edges: exact text round trips, rounding
 * of ties, calendar limits, and null against empty text. The tests are independent of each other,
 * but the clock test changes a clock shared by the process and has to put it back.
 */
#include <gtest/gtest.h>

#include "common/core/DateTime.h"
#include "common/core/Decimal.h"
#include "common/core/Exceptions.h"
#include "common/core/Variant.h"

using namespace fw;

TEST(Decimal, ParseAndPrintRoundTrip) {
  struct Case {
    const char* In;
    const char* Out;
    int Scale;
  } cases[] = {{"1234567890123456.78", "1234567890123456.78", 2},
               {"-0.01", "-0.01", 2},
               {"0", "0", 0},
               {".5", "0.5", 1},
               {"-999999999999999999", "-999999999999999999", 0},
               {"12.3400", "12.3400", 4}};
  for (const auto& c : cases) {
    Decimal d = Decimal::Parse(c.In);
    EXPECT_EQ(d.ToString(), c.Out) << c.In;
    EXPECT_EQ(d.Scale(), c.Scale) << c.In;
  }
  // Covers missing digits, a comma as the point, a second point, an exponent and a magnitude
  // beyond 64 bits.
  for (const char* bad : {"", "-", "1,5", "1.2.3", "abc", "99999999999999999999", "1e5"}) {
    Decimal d;
    EXPECT_FALSE(Decimal::TryParse(bad, d)) << bad;
  }
}

TEST(Decimal, ArithmeticIsExact) {
  EXPECT_EQ((Decimal::Parse("0.1") + Decimal::Parse("0.2")).ToString(), "0.3");
  // The decimal holds 1.005 exactly, so this is a true tie. A double holds slightly less and would
  // round to 1.00.
  EXPECT_EQ((Decimal::Parse("1.005").Rescaled(2)).ToString(), "1.01");
  EXPECT_EQ((Decimal::Parse("-1.005").Rescaled(2)).ToString(), "-1.01");
  EXPECT_EQ((Decimal::Parse("12.50") * Decimal::Parse("3")).ToString(), "37.50");
  EXPECT_TRUE(Decimal::Parse("1.50") == Decimal::Parse("1.5"));
  EXPECT_LT(Decimal::Parse("-0.01"), Decimal::Parse("0"));
  // Both operands fit in int64_t, whose limit is about 9.22e18; their sum of 18e18 does not.
  EXPECT_THROW(Decimal::Parse("9000000000000000000") + Decimal::Parse("9000000000000000000"), EConvertError);
}

TEST(DateTime, ZeroDateAndCalendar) {
  EXPECT_EQ(TDateTime().IsoDate(), "1899-12-30");
  EXPECT_EQ(EncodeDate(1900, 1, 1).Days(), 2);
  EXPECT_EQ(EncodeDate(2024, 2, 29).IsoDate(), "2024-02-29");
  EXPECT_EQ(DataAberta().IsoDate(), "2100-12-31");
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_EQ(EncodeDateTime(2024, 3, 1, 13, 45, 7).IsoDateTime(), "2024-03-01 13:45:07");
  EXPECT_EQ(EncodeDate(2024, 3, 1).IncDay(-1).IsoDate(), "2024-02-29");
  EXPECT_EQ(EncodeDate(2026, 12, 19).DayOfWeek(), 7);  // a Saturday
  // Floor, not truncation: one microsecond before the zero date already belongs to day -1.
  EXPECT_EQ(TDateTime::FromMicros(-1).Days(), -1);
}

TEST(DateTime, IsoParsing) {
  TDateTime d;
  ASSERT_TRUE(TryParseIso("2024-02-29 23:59:58.5", d));
  EXPECT_EQ(d.IsoDateTime(), "2024-02-29 23:59:58.500000");
  ASSERT_TRUE(TryParseIso("2024-02-29T08:00", d));
  EXPECT_EQ(d.IsoDateTime(), "2024-02-29 08:00:00");
  // Covers a day missing from that year, the user's date order, hour 24, unpadded parts and
  // trailing text.
  for (const char* bad : {"2023-02-29", "29/02/2024", "2024-02-29 24:00", "2024-2-1", "2024-02-29x"})
    EXPECT_FALSE(TryParseIso(bad, d)) << bad;
}

TEST(DateTime, ClockCanBeFixed) {
  TDateTime fixed = EncodeDateTime(2020, 5, 6, 7, 8, 9);
  SetClockForTests(&fixed);
  EXPECT_EQ(Now(), fixed);
  EXPECT_EQ(Date().IsoDate(), "2020-05-06");
  // EXPECT failures do not leave the test, so this line is reached even after one, and later tests
  // get the real clock.
  SetClockForTests(nullptr);
  EXPECT_GT(Now().Year(), 2020);
}

TEST(Variant, NullIsApartFromEmptyText) {
  Variant n, e("");
  EXPECT_TRUE(n.IsNull());
  EXPECT_FALSE(e.IsNull());
  EXPECT_FALSE(n == e);
  EXPECT_EQ(n.AsString(), "");
  EXPECT_EQ(n.AsInt64(), 0);
}

TEST(Variant, Conversions) {
  EXPECT_EQ(Variant("  42 ").AsInteger(), 42);
  EXPECT_THROW(Variant("4x2").AsInteger(), EConvertError);
  EXPECT_THROW(Variant("").AsInteger(), EConvertError);
  EXPECT_EQ(Variant(Decimal::Parse("2.50")).AsString(), "2.50");
  EXPECT_EQ(Variant("1234.56").AsDecimal().ToString(), "1234.56");
  EXPECT_EQ(Variant::DateValue(EncodeDateTime(2024, 1, 2, 3, 4, 5)).AsString(), "2024-01-02");
  EXPECT_EQ(Variant("2024-01-02").AsDateTime(), EncodeDate(2024, 1, 2));
  EXPECT_TRUE(Variant(1) == Variant(Decimal::Parse("1.00")));
  // Equality does not convert between text and number, though AsInteger would read "1" as 1.
  EXPECT_FALSE(Variant(1) == Variant("1"));
  // Null sorts before zero, even though AsInt64 reads it as 0.
  EXPECT_LT(Variant::Compare(Variant(), Variant(0)), 0);
  // The explicit length carries the zero byte into the string; built from the literal alone it
  // would stop after "a".
  EXPECT_EQ(Variant(Blob{std::string("a\0b", 3)}).BlobBytes().size(), 3u);
}
