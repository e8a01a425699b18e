#pragma once
// Date and time in the framework's convention: the zero date is 30/12/1899; microsecond precision.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class TDateTime {
 public:
  static constexpr int64_t MicrosPerDay = 86400LL * 1000000LL;

  constexpr TDateTime() = default;
  static constexpr TDateTime FromMicros(int64_t AMicros) {
    TDateTime d;
    d.FMicros = AMicros;
    return d;
  }
  static TDateTime FromDays(int64_t ADays) { return FromMicros(ADays * MicrosPerDay); }

  int64_t Micros() const { return FMicros; }
  // Whole days since the zero date (floor, also before it).
  int64_t Days() const;
  int64_t MicrosOfDay() const { return FMicros - Days() * MicrosPerDay; }
  TDateTime DateOf() const { return FromDays(Days()); }
  bool IsZero() const { return FMicros == 0; }

  void DecodeDate(int& AYear, int& AMonth, int& ADay) const;
  void DecodeTime(int& AHour, int& AMinute, int& ASecond, int& AMicro) const;
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfWeek() const;  // 1 Sunday .. 7 Saturday, as the framework counts

  TDateTime IncDay(int64_t ADays) const { return FromMicros(FMicros + ADays * MicrosPerDay); }
  TDateTime IncSecond(int64_t ASeconds) const { return FromMicros(FMicros + ASeconds * 1000000LL); }

  // "yyyy-mm-dd" and "yyyy-mm-dd hh:mm:ss[.ffffff]" (fraction only when not zero).
  std::string IsoDate() const;
  std::string IsoDateTime() const;

  friend bool operator==(const TDateTime&, const TDateTime&) = default;
  friend auto operator<=>(const TDateTime&, const TDateTime&) = default;

 private:
  int64_t FMicros = 0;
};

bool IsValidDate(int AYear, int AMonth, int ADay);
// Throw EConvertError on an invalid date or time.
TDateTime EncodeDate(int AYear, int AMonth, int ADay);
TDateTime EncodeTime(int AHour, int AMinute, int ASecond, int AMicro = 0);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMicro = 0);
int DaysInMonth(int AYear, int AMonth);
// Accepts "yyyy-mm-dd", "yyyy-mm-dd hh:mm[:ss[.f]]" and the 'T' separator; false on anything else.
bool TryParseIso(std::string_view AText, TDateTime& AResult);
// The Brazilian "dd/mm/yyyy[ hh:nn[:ss]]" that users type, or ISO; blanks at the ends ignored.
bool TryParseDateText(std::string_view AText, TDateTime& AResult);

// The "still open" end date of the suite.
inline TDateTime DataAberta() { return EncodeDate(2100, 12, 31); }

// The program clock used for audit stamps; tests may fix it.
TDateTime Now();
TDateTime Date();
void SetClockForTests(const TDateTime* AFixed);  // nullptr: the real clock again

}  // namespace fw
