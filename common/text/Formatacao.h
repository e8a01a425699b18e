#pragma once
// Brazilian number and date formats, whatever the machine's locale: decimal comma, thousands dot,
// "dd/mm/yyyy". Format strings follow the framework's (Delphi-style) letters.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/core/DateTime.h"
#include "common/core/Decimal.h"

namespace fw {

// Number formats: '0' digit, '#' optional digit, '.' the decimal comma's place, ',' anywhere before it
// turns thousands dots on, '...' or "..." literal text, other characters as they stand; up to three
// sections "positive;negative;zero" (an empty section falls back to the first). Rounds half away from
// zero. FormatFloat("#,##0.00", 1234.5) = "1.234,50"; FormatFloat("0000", 7) = "0007".
std::string FormatFloat(std::string_view AFormat, const Decimal& AValue);  // exact
std::string FormatFloat(std::string_view AFormat, double AValue);          // 15 significant digits
std::string FormatFloat(std::string_view AFormat, int64_t AValue);
inline std::string FormatFloat(std::string_view AFormat, int AValue) {
  return FormatFloat(AFormat, static_cast<int64_t>(AValue));
}
// Shortest general form with the decimal comma: 1234.5 -> "1234,5".
std::string FloatToStr(double AValue);
std::string FloatToStr(const Decimal& AValue);

// Strict conversions: blanks at the ends are ignored; anything else that is not the whole number
// raises EConvertError with the system's message.
int StrToInt(std::string_view AText);
int64_t StrToInt64(std::string_view AText);
bool TryStrToInt(std::string_view AText, int& AValue);
bool TryStrToInt64(std::string_view AText, int64_t& AValue);
int StrToIntDef(std::string_view AText, int ADefault);
int64_t StrToInt64Def(std::string_view AText, int64_t ADefault);
// Brazilian numbers: "1.234,50", "1234,5", "-0,01", "12"; thousands dots, when present, must group by three.
Decimal StrToDecimal(std::string_view AText);
bool TryStrToDecimal(std::string_view AText, Decimal& AValue);
double StrToFloat(std::string_view AText);
bool TryStrToFloat(std::string_view AText, double& AValue);
// Lenient reading of numbers written by people or by machines: a text with a comma is read the
// Brazilian way; one without is read with '.' as the decimal point ("1.234" is 1,234; "1e3" is 1000).
// ADefault when neither reads.
double nStrToFloatDef(std::string_view AText, double ADefault);

// Date formats (letters in either case): d dd ddd dddd ddddd(short date) dddddd(long date), m mm mmm mmmm
// (minutes right after h/hh), yy yyyy, h hh, n nn, s ss, z zzz (milliseconds), t (hh:nn), tt (hh:nn:ss),
// c (date and time), am/pm and a/p (12-hour clock), '/' and ':' as they stand, '...' or "..." literal text.
// Month and day names are Portuguese.
std::string FormatDateTime(std::string_view AFormat, const TDateTime& AValue);
std::string DateToStr(const TDateTime& AValue);      // "dd/mm/yyyy"
std::string TimeToStr(const TDateTime& AValue);      // "hh:nn:ss"
std::string DateTimeToStr(const TDateTime& AValue);  // "dd/mm/yyyy hh:nn:ss", also at midnight

// Strict: "d/m/yyyy" (day and month of one or two digits; a two-digit year falls within 50 years of
// today); StrToDateTime also takes " h:n[:s[.zzz]]" after the date; StrToTime "h:n[:s[.zzz]]".
TDateTime StrToDate(std::string_view AText);
TDateTime StrToDateTime(std::string_view AText);
TDateTime StrToTime(std::string_view AText);
bool TryStrToDate(std::string_view AText, TDateTime& AValue);
bool TryStrToDateTime(std::string_view AText, TDateTime& AValue);
bool TryStrToTime(std::string_view AText, TDateTime& AValue);
// Lenient: the Brazilian forms above or ISO "yyyy-mm-dd[ hh:mm[:ss]]"; the zero date (30/12/1899)
// for an empty or unreadable text.
TDateTime ConvertStrToDate(std::string_view AText);

// ISO 8601 weeks: 1 Monday .. 7 Sunday; the Monday that starts the date's week; the week number.
int DayOfTheWeek(const TDateTime& AValue);
TDateTime StartOfTheWeek(const TDateTime& AValue);
int WeekOfTheYear(const TDateTime& AValue);

}  // namespace fw
