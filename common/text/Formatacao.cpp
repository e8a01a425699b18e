#include "common/text/Formatacao.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/core/Exceptions.h"
#include "common/text/TextUtil.h"

namespace fw {

namespace {

// A number as decimal digits: integer part without leading zeros ("" for zero) and fraction.
struct TDigits {
  bool Neg = false;
  std::string Int;
  std::string Frac;
};

void StripLeadingZeros(std::string& AText) {
  size_t n = 0;
  while (n < AText.size() && AText[n] == '0') ++n;
  AText.erase(0, n);
}

void StripTrailingZeros(std::string& AText, size_t AMin = 0) {
  while (AText.size() > AMin && AText.back() == '0') AText.pop_back();
}

bool IsZero(const TDigits& A) { return A.Int.find_first_not_of('0') == std::string::npos && A.Frac.find_first_not_of('0') == std::string::npos; }

TDigits FromUnsigned(bool ANeg, uint64_t AAbs, int AScale) {
  TDigits d;
  d.Neg = ANeg;
  std::string s = std::to_string(AAbs);
  if (static_cast<int>(s.size()) <= AScale) s.insert(0, AScale - s.size() + 1, '0');
  d.Int = s.substr(0, s.size() - AScale);
  d.Frac = s.substr(s.size() - AScale);
  StripLeadingZeros(d.Int);
  return d;
}

TDigits FromDecimal(const Decimal& AValue) {
  const int64_t u = AValue.Unscaled();
  const uint64_t abs = u < 0 ? uint64_t(0) - static_cast<uint64_t>(u) : static_cast<uint64_t>(u);
  return FromUnsigned(u < 0, abs, AValue.Scale());
}

TDigits FromInt(int64_t AValue) {
  const uint64_t abs = AValue < 0 ? uint64_t(0) - static_cast<uint64_t>(AValue) : static_cast<uint64_t>(AValue);
  return FromUnsigned(AValue < 0, abs, 0);
}

// The double's 15 significant digits, as the framework shows doubles.
TDigits FromDouble(double AValue) {
  TDigits d;
  char buf[40];
  // to_chars, unlike printf, ignores the C locale's decimal point.
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific, 14);
  std::string s(buf, r.ptr);
  size_t p = 0;
  if (s[p] == '-') {
    d.Neg = true;
    ++p;
  }
  const size_t e = s.find('e');
  std::string digits;
  for (size_t i = p; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  const int exp = std::atoi(s.c_str() + e + 1);
  const int point = exp + 1;  // digits before the decimal point
  const int n = static_cast<int>(digits.size());
  if (point <= 0) {
    d.Frac = std::string(-point, '0') + digits;
  } else if (point >= n) {
    d.Int = digits + std::string(point - n, '0');
  } else {
    d.Int = digits.substr(0, point);
    d.Frac = digits.substr(point);
  }
  StripLeadingZeros(d.Int);
  StripTrailingZeros(d.Frac);
  return d;
}

void RoundTo(TDigits& A, size_t ADecimals) {
  if (A.Frac.size() <= ADecimals) return;
  const bool up = A.Frac[ADecimals] >= '5';
  A.Frac.resize(ADecimals);
  if (!up) return;
  std::string all = A.Int + A.Frac;
  int i = static_cast<int>(all.size()) - 1;
  for (; i >= 0; --i) {
    if (all[i] == '9') {
      all[i] = '0';
      continue;
    }
    ++all[i];
    break;
  }
  if (i < 0) all.insert(0, 1, '1');
  A.Int = all.substr(0, all.size() - ADecimals);
  A.Frac = all.substr(all.size() - ADecimals);
  StripLeadingZeros(A.Int);
}

struct TSection {
  enum TKind { Zero, Hash, Point, Literal };
  struct TToken {
    TKind Kind;
    std::string Text;
  };
  std::vector<TToken> Tokens;
  bool Thousands = false;
  int IntPlaces = 0;
  int MinInt = 0;
  int MaxDec = 0;
  int MinDec = 0;
};

std::vector<std::string> SplitSections(std::string_view AFormat) {
  std::vector<std::string> out(1);
  char quote = 0;
  for (char c : AFormat) {
    if (quote) {
      if (c == quote) quote = 0;
      out.back() += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out.back() += c;
    } else if (c == ';' && out.size() < 3) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

TSection ParseSection(std::string_view AText) {
  TSection s;
  bool afterPoint = false;
  int firstZero = -1, lastZeroDec = -1;
  for (size_t i = 0; i < AText.size(); ++i) {
    const char c = AText[i];
    if (c == '\'' || c == '"') {
      const size_t end = AText.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? AText.size() : end;
      s.Tokens.push_back({TSection::Literal, std::string(AText.substr(i + 1, stop - i - 1))});
      i = stop;
    } else if (c == '0' || c == '#') {
      s.Tokens.push_back({c == '0' ? TSection::Zero : TSection::Hash, ""});
      if (afterPoint) {
        ++s.MaxDec;
        if (c == '0') lastZeroDec = s.MaxDec;
      } else {
        if (c == '0' && firstZero < 0) firstZero = s.IntPlaces;
        ++s.IntPlaces;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      s.Tokens.push_back({TSection::Point, ""});
    } else if (c == ',') {
      if (!afterPoint) s.Thousands = true;
    } else {
      s.Tokens.push_back({TSection::Literal, std::string(1, c)});
    }
  }
  s.MinInt = firstZero < 0 ? 0 : s.IntPlaces - firstZero;
  s.MinDec = lastZeroDec < 0 ? 0 : lastZeroDec;
  return s;
}

std::string ApplySection(const TSection& S, TDigits D, bool AMinus) {
  std::string out;
  if (AMinus) out += '-';
  if (S.IntPlaces == 0 && S.MaxDec == 0) {
    for (const auto& t : S.Tokens)
      if (t.Kind == TSection::Literal) out += t.Text;
    return out;
  }
  std::string& in = D.Int;
  if (static_cast<int>(in.size()) < S.MinInt) in.insert(0, S.MinInt - in.size(), '0');
  std::string& frac = D.Frac;
  if (static_cast<int>(frac.size()) < S.MinDec) frac.append(S.MinDec - frac.size(), '0');
  StripTrailingZeros(frac, S.MinDec);
  const int len = static_cast<int>(in.size());
  auto emitDigit = [&](int AIndex) {
    out += in[AIndex];
    const int right = len - 1 - AIndex;
    if (S.Thousands && right > 0 && right % 3 == 0) out += '.';
  };
  int place = 0, decPlace = 0;
  bool afterPoint = false;
  for (const auto& t : S.Tokens) {
    switch (t.Kind) {
      case TSection::Literal:
        out += t.Text;
        break;
      case TSection::Point:
        afterPoint = true;
        if (!frac.empty()) out += ',';
        break;
      case TSection::Zero:
      case TSection::Hash:
        if (afterPoint) {
          if (decPlace < static_cast<int>(frac.size())) out += frac[decPlace];
          ++decPlace;
          break;
        }
        if (place == 0)
          for (int i = 0; i < len - S.IntPlaces; ++i) emitDigit(i);
        {
          const int index = place - (S.IntPlaces - len);
          if (index >= 0) emitDigit(index);
        }
        ++place;
        break;
    }
  }
  return out;
}

std::string FormatDigits(std::string_view AFormat, const TDigits& AValue) {
  const std::vector<std::string> sections = SplitSections(AFormat);
  size_t sec = 0;
  bool minus = false;
  if (AValue.Neg && !IsZero(AValue)) {
    if (sections.size() >= 2 && !sections[1].empty())
      sec = 1;
    else
      minus = true;
  }
  TSection s = ParseSection(sections[sec]);
  TDigits d = AValue;
  RoundTo(d, s.MaxDec);
  if (IsZero(d)) {
    minus = false;
    if (sections.size() >= 3 && !sections[2].empty()) {
      sec = 2;
      s = ParseSection(sections[2]);
      d = TDigits{};
    } else if (sec == 1) {
      s = ParseSection(sections[0]);
      d = TDigits{};
    }
  }
  return ApplySection(s, d, minus);
}

std::string Quoted(std::string_view AText) { return "'" + std::string(AText) + "'"; }

bool AllDigits(std::string_view AText) {
  if (AText.empty()) return false;
  for (char c : AText)
    if (c < '0' || c > '9') return false;
  return true;
}

// Brazilian number grammar to the canonical "-1234.50" form.
bool CanonicalBR(std::string_view AText, std::string& AOut) {
  const std::string t = Trim(AText);
  std::string_view s = t;
  AOut.clear();
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    if (s[0] == '-') AOut += '-';
    s.remove_prefix(1);
  }
  const size_t comma = s.find(',');
  std::string_view ip = s.substr(0, comma);
  std::string_view fp = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  if (comma != std::string_view::npos && !AllDigits(fp)) return false;
  if (ip.empty() && fp.empty()) return false;
  if (ip.find('.') != std::string_view::npos) {
    size_t start = 0;
    bool first = true;
    while (true) {
      const size_t dot = ip.find('.', start);
      std::string_view group = ip.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
      if (!AllDigits(group) || (first ? group.size() > 3 : group.size() != 3)) return false;
      AOut += group;
      first = false;
      if (dot == std::string_view::npos) break;
      start = dot + 1;
    }
  } else {
    if (!ip.empty() && !AllDigits(ip)) return false;
    AOut += ip.empty() ? std::string_view("0") : ip;
  }
  if (!fp.empty()) {
    AOut += '.';
    AOut += fp;
  }
  return true;
}

bool ParseDouble(std::string_view AText, double& AValue) {
  if (!AText.empty() && AText[0] == '+') AText.remove_prefix(1);
  const char* end = AText.data() + AText.size();
  auto r = std::from_chars(AText.data(), end, AValue);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(AValue);
}

constexpr std::array<const char*, 12> MesesCurtos = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                     "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::array<const char*, 12> MesesLongos = {"janeiro", "fevereiro", "março",    "abril",
                                                     "maio",    "junho",     "julho",    "agosto",
                                                     "setembro", "outubro",  "novembro", "dezembro"};
constexpr std::array<const char*, 7> DiasCurtos = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr std::array<const char*, 7> DiasLongos = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                                   "quinta-feira", "sexta-feira",   "sábado"};

std::string Two(int AValue) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", AValue);
  return buf;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool StartsWithNoCase(std::string_view AText, size_t APos, std::string_view APrefix) {
  if (APos + APrefix.size() > AText.size()) return false;
  for (size_t i = 0; i < APrefix.size(); ++i)
    if (Lower(AText[APos + i]) != APrefix[i]) return false;
  return true;
}

// Splits "a<sep>b<sep>c" of digit groups; false when a group is empty or holds anything else.
bool DigitGroups(std::string_view AText, char ASep, std::vector<std::string_view>& AParts) {
  AParts.clear();
  size_t start = 0;
  while (true) {
    const size_t p = AText.find(ASep, start);
    std::string_view part = AText.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start);
    AParts.push_back(part);
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return true;
}

int ToInt(std::string_view ADigits) {
  int v = 0;
  for (char c : ADigits) v = v * 10 + (c - '0');
  return v;
}

bool ParseDatePart(std::string_view AText, TDateTime& AValue) {
  std::vector<std::string_view> parts;
  DigitGroups(AText, '/', parts);
  if (parts.size() != 3) return false;
  const auto &d = parts[0], &m = parts[1], &y = parts[2];
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y)) return false;
  if (d.size() > 2 || m.size() > 2 || (y.size() != 2 && y.size() != 4)) return false;
  int year = ToInt(y);
  if (y.size() == 2) {
    const int current = Date().Year();
    year += current / 100 * 100;
    if (year < current - 50) year += 100;
    if (year > current + 49) year -= 100;
  }
  if (!IsValidDate(year, ToInt(m), ToInt(d))) return false;
  AValue = EncodeDate(year, ToInt(m), ToInt(d));
  return true;
}

bool ParseTimePart(std::string_view AText, int64_t& AMicros) {
  std::string_view frac;
  const size_t dot = AText.find('.');
  if (dot != std::string_view::npos) {
    frac = AText.substr(dot + 1);
    AText = AText.substr(0, dot);
    if (!AllDigits(frac) || frac.size() > 6) return false;
  }
  std::vector<std::string_view> parts;
  DigitGroups(AText, ':', parts);
  if (parts.size() < 2 || parts.size() > 3) return false;
  if (dot != std::string_view::npos && parts.size() != 3) return false;
  for (const auto& p : parts)
    if (!AllDigits(p) || p.size() > 2) return false;
  const int h = ToInt(parts[0]), n = ToInt(parts[1]), s = parts.size() == 3 ? ToInt(parts[2]) : 0;
  if (h > 23 || n > 59 || s > 59) return false;
  int micro = 0;
  if (!frac.empty()) micro = ToInt(std::string(frac) + std::string(6 - frac.size(), '0'));
  AMicros = ((h * 60LL + n) * 60LL + s) * 1000000LL + micro;
  return true;
}

}  // namespace

std::string FormatFloat(std::string_view AFormat, const Decimal& AValue) {
  return FormatDigits(AFormat, FromDecimal(AValue));
}

std::string FormatFloat(std::string_view AFormat, double AValue) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  return FormatDigits(AFormat, FromDouble(AValue));
}

std::string FormatFloat(std::string_view AFormat, int64_t AValue) { return FormatDigits(AFormat, FromInt(AValue)); }

std::string FloatToStr(double AValue) {
  if (std::isnan(AValue)) return "NAN";
  if (std::isinf(AValue)) return AValue < 0 ? "-INF" : "INF";
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c == '.') c = ',';
    if (c == 'e') c = 'E';
  }
  return s;
}

std::string FloatToStr(const Decimal& AValue) {
  std::string s = AValue.Normalized().ToString();
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

bool TryStrToInt64(std::string_view AText, int64_t& AValue) {
  const std::string t = Trim(AText);
  std::string_view s = t;
  if (!s.empty() && s[0] == '+') {
    s.remove_prefix(1);
    if (!s.empty() && s[0] == '-') return false;
  }
  if (s.empty() || s[0] == '+') return false;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, AValue);
  return r.ec == std::errc() && r.ptr == end;
}

bool TryStrToInt(std::string_view AText, int& AValue) {
  int64_t v;
  if (!TryStrToInt64(AText, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  AValue = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view AText) {
  int v;
  if (!TryStrToInt(AText, v)) throw EConvertError(Quoted(AText) + " não é um valor inteiro válido");
  return v;
}

int64_t StrToInt64(std::string_view AText) {
  int64_t v;
  if (!TryStrToInt64(AText, v)) throw EConvertError(Quoted(AText) + " não é um valor inteiro válido");
  return v;
}

int StrToIntDef(std::string_view AText, int ADefault) {
  int v;
  return TryStrToInt(AText, v) ? v : ADefault;
}

int64_t StrToInt64Def(std::string_view AText, int64_t ADefault) {
  int64_t v;
  return TryStrToInt64(AText, v) ? v : ADefault;
}

bool TryStrToDecimal(std::string_view AText, Decimal& AValue) {
  std::string canonical;
  return CanonicalBR(AText, canonical) && Decimal::TryParse(canonical, AValue);
}

Decimal StrToDecimal(std::string_view AText) {
  Decimal v;
  if (!TryStrToDecimal(AText, v)) throw EConvertError(Quoted(AText) + " não é um valor numérico válido");
  return v;
}

bool TryStrToFloat(std::string_view AText, double& AValue) {
  std::string canonical;
  return CanonicalBR(AText, canonical) && ParseDouble(canonical, AValue);
}

double StrToFloat(std::string_view AText) {
  double v;
  if (!TryStrToFloat(AText, v)) throw EConvertError(Quoted(AText) + " não é um valor numérico válido");
  return v;
}

double nStrToFloatDef(std::string_view AText, double ADefault) {
  const std::string t = Trim(AText);
  double v;
  if (t.find(',') != std::string::npos) return TryStrToFloat(t, v) ? v : ADefault;
  return ParseDouble(t, v) ? v : ADefault;
}

std::string FormatDateTime(std::string_view AFormat, const TDateTime& AValue) {
  int year, month, day, hour, minute, second, micro;
  AValue.DecodeDate(year, month, day);
  AValue.DecodeTime(hour, minute, second, micro);
  bool twelve = false;
  for (size_t i = 0; i < AFormat.size(); ++i)
    if (StartsWithNoCase(AFormat, i, "am/pm") || StartsWithNoCase(AFormat, i, "a/p")) twelve = true;
  const int shownHour = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
  std::string out;
  bool afterHour = false;
  for (size_t i = 0; i < AFormat.size();) {
    const char raw = AFormat[i];
    const char c = Lower(raw);
    size_t n = 1;
    while (i + n < AFormat.size() && Lower(AFormat[i + n]) == c) ++n;
    switch (c) {
      case '\'':
      case '"': {
        const size_t end = AFormat.find(raw, i + 1);
        const size_t stop = end == std::string_view::npos ? AFormat.size() : end;
        out += AFormat.substr(i + 1, stop - i - 1);
        i = stop + 1;
        continue;
      }
      case 'c':
        out += DateTimeToStr(AValue);
        n = 1;
        afterHour = false;
        break;
      case 'd':
        if (n == 1) out += std::to_string(day);
        else if (n == 2) out += Two(day);
        else if (n == 3) out += DiasCurtos[AValue.DayOfWeek() - 1];
        else if (n == 4) out += DiasLongos[AValue.DayOfWeek() - 1];
        else if (n == 5) out += DateToStr(AValue);
        else out += FormatDateTime("dddd, d 'de' mmmm 'de' yyyy", AValue);
        afterHour = false;
        break;
      case 'm':
        if (afterHour && n <= 2) {
          out += n == 1 ? std::to_string(minute) : Two(minute);
        } else if (n == 1) {
          out += std::to_string(month);
        } else if (n == 2) {
          out += Two(month);
        } else if (n == 3) {
          out += MesesCurtos[month - 1];
        } else {
          out += MesesLongos[month - 1];
        }
        afterHour = false;
        break;
      case 'y': {
        char buf[16];
        if (n <= 2)
          std::snprintf(buf, sizeof buf, "%02d", year % 100);
        else
          std::snprintf(buf, sizeof buf, "%04d", year);
        out += buf;
        afterHour = false;
        break;
      }
      case 'h':
        out += n == 1 ? std::to_string(shownHour) : Two(shownHour);
        afterHour = true;
        break;
      case 'n':
        out += n == 1 ? std::to_string(minute) : Two(minute);
        afterHour = false;
        break;
      case 's':
        out += n == 1 ? std::to_string(second) : Two(second);
        afterHour = false;
        break;
      case 'z': {
        const int ms = micro / 1000;
        if (n < 3) {
          out += std::to_string(ms);
        } else {
          char buf[16];
          std::snprintf(buf, sizeof buf, "%03d", ms);
          out += buf;
        }
        afterHour = false;
        break;
      }
      case 't':
        out += n == 1 ? FormatDateTime("hh:nn", AValue) : TimeToStr(AValue);
        afterHour = false;
        break;
      case 'a':
        if (StartsWithNoCase(AFormat, i, "am/pm")) {
          out += hour < 12 ? (raw == 'A' ? "AM" : "am") : (raw == 'A' ? "PM" : "pm");
          n = 5;
        } else if (StartsWithNoCase(AFormat, i, "a/p")) {
          out += hour < 12 ? (raw == 'A' ? "A" : "a") : (raw == 'A' ? "P" : "p");
          n = 3;
        } else {
          out += raw;
          n = 1;
        }
        afterHour = false;
        break;
      default:
        out += AFormat.substr(i, n);  // literals and separators; "hh:mm" keeps its minutes
        break;
    }
    i += n;
  }
  return out;
}

std::string DateToStr(const TDateTime& AValue) { return FormatDateTime("dd/mm/yyyy", AValue); }
std::string TimeToStr(const TDateTime& AValue) { return FormatDateTime("hh:nn:ss", AValue); }
std::string DateTimeToStr(const TDateTime& AValue) { return FormatDateTime("dd/mm/yyyy hh:nn:ss", AValue); }

bool TryStrToDate(std::string_view AText, TDateTime& AValue) { return ParseDatePart(Trim(AText), AValue); }

bool TryStrToTime(std::string_view AText, TDateTime& AValue) {
  int64_t micros;
  if (!ParseTimePart(Trim(AText), micros)) return false;
  AValue = TDateTime::FromMicros(micros);
  return true;
}

bool TryStrToDateTime(std::string_view AText, TDateTime& AValue) {
  const std::string t = Trim(AText);
  const size_t blank = t.find(' ');
  TDateTime date;
  if (!ParseDatePart(std::string_view(t).substr(0, blank), date)) return false;
  int64_t micros = 0;
  if (blank != std::string::npos && !ParseTimePart(Trim(std::string_view(t).substr(blank + 1)), micros)) return false;
  AValue = TDateTime::FromMicros(date.Micros() + micros);
  return true;
}

TDateTime StrToDate(std::string_view AText) {
  TDateTime v;
  if (!TryStrToDate(AText, v)) throw EConvertError(Quoted(AText) + " não é uma data válida");
  return v;
}

TDateTime StrToTime(std::string_view AText) {
  TDateTime v;
  if (!TryStrToTime(AText, v)) throw EConvertError(Quoted(AText) + " não é uma hora válida");
  return v;
}

TDateTime StrToDateTime(std::string_view AText) {
  TDateTime v;
  if (!TryStrToDateTime(AText, v)) throw EConvertError(Quoted(AText) + " não é uma data e hora válida");
  return v;
}

TDateTime ConvertStrToDate(std::string_view AText) {
  TDateTime v;
  const std::string t = Trim(AText);
  if (TryStrToDateTime(t, v) || TryParseIso(t, v)) return v;
  return TDateTime();
}

int DayOfTheWeek(const TDateTime& AValue) { return (AValue.DayOfWeek() + 5) % 7 + 1; }

TDateTime StartOfTheWeek(const TDateTime& AValue) { return AValue.DateOf().IncDay(1 - DayOfTheWeek(AValue)); }

int WeekOfTheYear(const TDateTime& AValue) {
  const TDateTime thursday = StartOfTheWeek(AValue).IncDay(3);
  const TDateTime jan1 = EncodeDate(thursday.Year(), 1, 1);
  return static_cast<int>((thursday.Days() - jan1.Days()) / 7) + 1;
}

}  // namespace fw
