/*
 * Turns calendar dates and clock times into one signed count of microseconds from 1899-12-30
 * 00:00, and back again. Encoding checks the fields, converts the date to a day number relative to
 * 1970, shifts it to the 1899 origin and adds the time; decoding runs the same steps backwards.
 * The encoders throw EConvertError on bad fields, while the two parsers return false and leave the
 * result untouched. The current time comes from the system clock unless a fixed value is set, and
 * that value is shared under a mutex.
 */
#include "common/core/DateTime.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "common/core/Exceptions.h"

namespace fw {
namespace {

// Days from 1970-01-01 to a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls last, where it shifts no other month.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are biased by 399 to land in the right
  // 400-year era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: December is month 9, and (153 * 9 + 2) / 5 gives the 275 days before 1
  // December.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing by 365; without them the last days of a
  // leap cycle would spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// DaysFromCivil gives -25569 for 1899-12-30, so this is 25569.
const int64_t kUnixToZero = -DaysFromCivil(1899, 12, 30);  // days from 1899-12-30 to 1970-01-01

std::mutex gClockMutex;
bool gClockFixed = false;
TDateTime gClockValue;

}  // namespace

int64_t TDateTime::Days() const {
  int64_t d = FMicros / MicrosPerDay;
  // Rounds down rather than toward zero: one microsecond before the origin belongs to day -1, not
  // day 0.
  if (FMicros % MicrosPerDay < 0) --d;
  return d;
}

void TDateTime::DecodeDate(int& AYear, int& AMonth, int& ADay) const {
  CivilFromDays(Days() - kUnixToZero, AYear, AMonth, ADay);
}

void TDateTime::DecodeTime(int& AHour, int& AMinute, int& ASecond, int& AMicro) const {
  int64_t us = MicrosOfDay();
  AMicro = static_cast<int>(us % 1000000);
  int64_t s = us / 1000000;
  ASecond = static_cast<int>(s % 60);
  AMinute = static_cast<int>((s / 60) % 60);
  AHour = static_cast<int>(s / 3600);
}

int TDateTime::Year() const {
  int y, m, d;
  DecodeDate(y, m, d);
  return y;
}
int TDateTime::Month() const {
  int y, m, d;
  DecodeDate(y, m, d);
  return m;
}
int TDateTime::Day() const {
  int y, m, d;
  DecodeDate(y, m, d);
  return d;
}
int TDateTime::DayOfWeek() const {
  // 30/12/1899 was a Saturday.
  int64_t r = (Days() + 6) % 7;
  // Keeps the remainder in 0..6 for days before the origin. Sunday is 1 and Saturday 7: day 0
  // gives 6 + 1 = 7, and so does day -7.
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

std::string TDateTime::IsoDate() const {
  int y, m, d;
  DecodeDate(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
  return buf;
}

std::string TDateTime::IsoDateTime() const {
  int h, n, s, us;
  DecodeTime(h, n, s, us);
  char buf[48];
  if (us == 0)
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h, n, s);
  else
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d.%06d", h, n, s, us);
  return IsoDate() + buf;
}

int DaysInMonth(int AYear, int AMonth) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  bool leap = (AYear % 4 == 0 && AYear % 100 != 0) || AYear % 400 == 0;
  return kDays[AMonth - 1] + (AMonth == 2 && leap ? 1 : 0);
}

bool IsValidDate(int AYear, int AMonth, int ADay) {
  return AYear >= 1 && AYear <= 9999 && AMonth >= 1 && AMonth <= 12 && ADay >= 1 && ADay <= DaysInMonth(AYear, AMonth);
}

TDateTime EncodeDate(int AYear, int AMonth, int ADay) {
  if (!IsValidDate(AYear, AMonth, ADay)) throw EConvertError("Data inválida");
  return TDateTime::FromDays(DaysFromCivil(AYear, AMonth, ADay) + kUnixToZero);
}

TDateTime EncodeTime(int AHour, int AMinute, int ASecond, int AMicro) {
  if (AHour < 0 || AHour > 23 || AMinute < 0 || AMinute > 59 || ASecond < 0 || ASecond > 59 || AMicro < 0 ||
      AMicro > 999999)
    throw EConvertError("Hora inválida");
  // 60LL makes the whole product 64-bit; a day's microseconds would overflow an int.
  return TDateTime::FromMicros(((AHour * 60LL + AMinute) * 60 + ASecond) * 1000000LL + AMicro);
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMicro) {
  return TDateTime::FromMicros(EncodeDate(AYear, AMonth, ADay).Micros() +
                               EncodeTime(AHour, AMinute, ASecond, AMicro).Micros());
}

bool TryParseIso(std::string_view AText, TDateTime& AResult) {
  // Reads exactly len digits, refusing signs and spaces; the length test comes first, so a short
  // text is never indexed past its end.
  auto num = [&](size_t pos, size_t len, int& out) {
    if (pos + len > AText.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + len; ++i) {
      if (AText[i] < '0' || AText[i] > '9') return false;
      out = out * 10 + (AText[i] - '0');
    }
    return true;
  };
  int y, m, d, h = 0, n = 0, s = 0, us = 0;
  if (!num(0, 4, y) || AText.size() < 10 || AText[4] != '-' || !num(5, 2, m) || AText[7] != '-' || !num(8, 2, d))
    return false;
  if (!IsValidDate(y, m, d)) return false;
  size_t p = 10;
  if (p < AText.size()) {
    if (AText[p] != ' ' && AText[p] != 'T') return false;
    // Hours and minutes go together; seconds, and then a fraction, may follow.
    if (!num(p + 1, 2, h) || p + 3 >= AText.size() || AText[p + 3] != ':' || !num(p + 4, 2, n)) return false;
    p += 6;
    if (p < AText.size()) {
      if (AText[p] != ':' || !num(p + 1, 2, s)) return false;
      p += 3;
      if (p < AText.size()) {
        if (AText[p] != '.') return false;
        int digits = 0;
        for (++p; p < AText.size(); ++p, ++digits) {
          if (AText[p] < '0' || AText[p] > '9' || digits >= 6) return false;
          us = us * 10 + (AText[p] - '0');
        }
        if (digits == 0) return false;
        // Pads the fraction to microseconds: ".5" becomes 500000.
        for (; digits < 6; ++digits) us *= 10;
      }
    }
    // Checked here because EncodeTime would throw, and this function reports bad text by returning
    // false.
    if (h > 23 || n > 59 || s > 59) return false;
  }
  AResult = TDateTime::FromMicros(EncodeDate(y, m, d).Micros() + EncodeTime(h, n, s, us).Micros());
  return true;
}

bool TryParseDateText(std::string_view AText, TDateTime& AResult) {
  while (!AText.empty() && static_cast<unsigned char>(AText.front()) <= ' ') AText.remove_prefix(1);
  while (!AText.empty() && static_cast<unsigned char>(AText.back()) <= ' ') AText.remove_suffix(1);
  if (TryParseIso(AText, AResult)) return true;
  int d = 0, m = 0, y = 0, hh = 0, nn = 0, ss = 0;
  char tail = 0;
  int n = std::sscanf(std::string(AText).c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &d, &m, &y, &hh, &nn, &ss, &tail);
  // Three fields are a date alone, five add hours and minutes, six add seconds. Four is an hour
  // without minutes, and seven means text follows the seconds.
  if (n < 3 || n == 4 || n == 7) return false;
  // sscanf also takes one-digit fields, so the slash positions are checked: "1/2/2024" is refused.
  if (AText.size() < 10 || AText[2] != '/' || AText[5] != '/') return false;
  if (!IsValidDate(y, m, d) || hh > 23 || nn > 59 || ss > 59 || hh < 0 || nn < 0 || ss < 0) return false;
  AResult = EncodeDateTime(y, m, d, hh, nn, ss);
  return true;
}

TDateTime Now() {
  {
    std::lock_guard<std::mutex> lock(gClockMutex);
    if (gClockFixed) return gClockValue;
  }
  using namespace std::chrono;
  int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  time_t secs = static_cast<time_t>(us / 1000000);
  struct tm lt;
  localtime_r(&secs, &lt);  // local wall time, as the desktop suite stamps it
  // A leap second can arrive as 60, which EncodeTime rejects, so it is held at 59.
  return TDateTime::FromMicros(EncodeDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                                              lt.tm_sec < 60 ? lt.tm_sec : 59, static_cast<int>(us % 1000000))
                                   .Micros());
}

TDateTime Date() { return Now().DateOf(); }

// Copies the value, so the caller's object need not outlive the call; null brings the system clock
// back. Date() follows the fixed clock too, through Now().
void SetClockForTests(const TDateTime* AFixed) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gClockFixed = AFixed != nullptr;
  if (AFixed) gClockValue = *AFixed;
}

}  // namespace fw
