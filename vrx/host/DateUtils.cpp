/*
 * Converts between TDateTime values (whole days plus a fraction for the time of day) and calendar
 * fields, and formats them through patterns. Decoding goes through ToStamp, which rounds to the
 * millisecond and separates day from time, then Split, which turns the day into a proleptic
 * Gregorian date with CivilFromDays and checks the year. Format walks a pattern token by token,
 * expanding nested formats from TFormatSettings up to a depth cap; FormatDateTime and the ToStr
 * helpers feed it, with the shared FormatSettings as the default. Encoding runs the other way:
 * DaysFromCivil plus the epoch offset for the date, a day fraction for the time.
 */
#include "vrx/host/DateUtils.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "vrx/host/SysUtils.h"

namespace vrx {

namespace {

// Day number of 1970-01-01 in the TDateTime count.
constexpr int64_t kUnixEpochDays = 25569;
// Day number of 0001-01-01 counted from 1 (which is a Monday).
constexpr int64_t kDaysToYearOne = 693594;

// Days since 1970-01-01 of a proleptic Gregorian date (era-based, exact for
// every year).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months 11 and 12 of the previous year, so the leap day ends the
  // shifted year and the day-of-year formula needs no leap test.
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days, so years below 0 land in the right era.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The constant moves the origin to 1970-01-01: 2000-03-01 gives era 5, yoe 0, doy 0, so 5 *
  // 146097 - 719468 = 11017.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, so 11017 gives back 2000-03-01; the day of the era splits into a year
// and a March-based day of year, and the last step moves January and February back into the next
// year.
void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

struct Stamp {
  int64_t day;   // whole days, truncated towards zero
  int64_t msec;  // milliseconds since midnight, 0 .. MSecsPerDay - 1
};

// Rounds to the millisecond first, so that a time one rounding error short
// of midnight is midnight.
Stamp ToStamp(TDateTime value) {
  // 1e9 days is far beyond the year 65535 and keeps the product in range.
  if (!std::isfinite(value) || std::fabs(value) > 1e9)
    throw EConvertError("Invalid date/time value " + std::to_string(value));
  // Rounding the whole count to the millisecond makes 0.9999999999 days a full day, read as day 1
  // at 00:00 instead of 23:59:59.999.
  const int64_t total = std::llround(value * static_cast<double>(MSecsPerDay));
  Stamp s;
  // Division truncates towards zero and msec takes the magnitude, so a negative value keeps its
  // time as a positive offset: -1.25 gives day -1 at 06:00, the same time of day as 1.25.
  s.day = total / MSecsPerDay;
  s.msec = (total < 0 ? -total : total) % MSecsPerDay;
  return s;
}

struct Fields {
  int64_t year, month, day;
  int64_t hour, min, sec, msec;
  int64_t dow;  // 1 = Sunday
  // Set when the time is exactly 00:00:00.000; the c token then leaves the time out.
  bool midnight;
};

Fields Split(TDateTime value) {
  const Stamp s = ToStamp(value);
  Fields f;
  // The TDateTime day number is shifted to days since 1970 for the calendar conversion.
  CivilFromDays(s.day - kUnixEpochDays, f.year, f.month, f.day);
  // Rejecting years below 1 also keeps the weekday sum below positive.
  if (f.year < 1 || f.year > 65535)
    throw EConvertError("Invalid date/time value " + std::to_string(value) + " (year " +
                        std::to_string(f.year) + ")");
  f.hour = s.msec / 3600000;
  f.min = s.msec / 60000 % 60;
  f.sec = s.msec / 1000 % 60;
  f.msec = s.msec % 1000;
  // Day 25569 (1970-01-01) gives (25569 + 693594) % 7 + 1 = 5, a Thursday with 1 = Sunday.
  f.dow = (s.day + kDaysToYearOne) % 7 + 1;
  f.midnight = s.msec == 0;
  return f;
}

// Pads with leading zeros up to digits but never cuts: (7, 2) gives "07", (2024, 2) gives "2024".
void AppendNumber(std::string& out, int64_t value, int digits) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < digits) out.append(digits - text.size(), '0');
  out += text;
}

// Only the text is lowered, so word must be written in lower case; running past the end of s
// counts as a mismatch.
bool StartsWithNoCase(const std::string& s, size_t at, const char* word) {
  for (size_t k = 0; word[k]; ++k) {
    if (at + k >= s.size()) return false;
    if (std::tolower(static_cast<unsigned char>(s[at + k])) != word[k]) return false;
  }
  return true;
}

// True when the pattern holds an am/pm, a/p or ampm token outside quotes.
bool UsesTwelveHours(const std::string& fmt) {
  for (size_t i = 0; i < fmt.size(); ++i) {
    const char c = fmt[i];
    // Quoted text is skipped so a literal 'am/pm' does not switch hours; an unclosed quote ends
    // the scan, as Format copies the rest of the pattern literally.
    if (c == '"' || c == '\'') {
      const size_t close = fmt.find(c, i + 1);
      if (close == std::string::npos) return false;
      i = close;
    } else if (StartsWithNoCase(fmt, i, "am/pm") || StartsWithNoCase(fmt, i, "a/p") ||
               StartsWithNoCase(fmt, i, "ampm")) {
      return true;
    }
  }
  return false;
}

// Nested formats (c, ddddd, t) may name each other; two levels are plenty
// and a settings string that names itself cannot recurse forever.
constexpr int kMaxNesting = 2;

void Format(std::string& out, const std::string& fmt, const Fields& f, const TFormatSettings& st,
            int depth) {
  // Beyond the cap a nested pattern adds nothing, so a format that names itself stops.
  if (depth > kMaxNesting) return;
  // Decided once for the whole pattern, so "h am/pm" shows 13:00 as 1 although the marker follows
  // the hour.
  const bool twelve = UsesTwelveHours(fmt);
  char lastField = 0;
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A run of one letter in any case is a single token: "yyyy" and "YYyy" both have count 4;
    // other characters stay single.
    size_t count = 1;
    if (std::isalpha(static_cast<unsigned char>(c))) {
      while (i + count < fmt.size() &&
             std::toupper(static_cast<unsigned char>(fmt[i + count])) == u)
        ++count;
    }
    switch (u) {
      case 'Y':
        // Up to two letters give the year modulo 100, padded (2024 gives "24", year 5 gives "05");
        // three or more give the full year.
        if (count <= 2)
          AppendNumber(out, f.year % 100, 2);
        else
          AppendNumber(out, f.year, 4);
        lastField = 'Y';
        break;
      case 'M':
        // An m run of up to two right after an hour token means minutes, and separators leave
        // lastField alone, so "hh:mm" shows minutes while "mm" alone shows the month.
        if (count <= 2 && lastField == 'H') {
          AppendNumber(out, f.min, static_cast<int>(count));
          lastField = 'N';
        } else {
          if (count <= 2)
            AppendNumber(out, f.month, static_cast<int>(count));
          else if (count == 3)
            out += st.ShortMonthNames[f.month - 1];
          else
            out += st.LongMonthNames[f.month - 1];
          lastField = 'M';
        }
        break;
      case 'D':
        // d and dd give the day number, ddd and dddd weekday names indexed by dow, ddddd the short
        // date format and longer runs the long one.
        if (count <= 2)
          AppendNumber(out, f.day, static_cast<int>(count));
        else if (count == 3)
          out += st.ShortDayNames[f.dow - 1];
        else if (count == 4)
          out += st.LongDayNames[f.dow - 1];
        else if (count == 5)
          Format(out, st.ShortDateFormat, f, st, depth + 1);
        else
          Format(out, st.LongDateFormat, f, st, depth + 1);
        lastField = 'D';
        break;
      case 'H': {
        int64_t h = f.hour;
        // With a twelve-hour marker, hours 0 and 12 show as 12 and 13 shows as 1.
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        lastField = 'H';
        break;
      }
      case 'N':
        AppendNumber(out, f.min, count >= 2 ? 2 : 1);
        lastField = 'N';
        break;
      case 'S':
        AppendNumber(out, f.sec, count >= 2 ? 2 : 1);
        lastField = 'S';
        break;
      case 'Z':
        // zz and longer pad milliseconds to three digits, so 7 gives "007".
        AppendNumber(out, f.msec, count >= 2 ? 3 : 1);
        lastField = 'Z';
        break;
      case 'T':
        // t expands ShortTimeFormat, tt and longer LongTimeFormat; lastField stays as it was.
        Format(out, count >= 2 ? st.LongTimeFormat : st.ShortTimeFormat, f, st, depth + 1);
        break;
      case 'C':
        Format(out, st.ShortDateFormat, f, st, depth + 1);
        if (!f.midnight) {
          out += ' ';
          Format(out, st.LongTimeFormat, f, st, depth + 1);
        }
        // Each c is handled alone, so "cc" writes the date and time twice.
        count = 1;
        break;
      case 'A': {
        const bool pm = f.hour >= 12;
        // am/pm and a/p copy the pattern's own letters with their case, so "AM/PM" at 14:00 gives
        // "PM"; ampm takes the settings' strings; a lone a is copied as text.
        if (StartsWithNoCase(fmt, i, "am/pm")) {
          out += fmt.substr(pm ? i + 3 : i, 2);
          count = 5;
        } else if (StartsWithNoCase(fmt, i, "a/p")) {
          out += fmt[pm ? i + 2 : i];
          count = 3;
        } else if (StartsWithNoCase(fmt, i, "ampm")) {
          out += pm ? st.TimePMString : st.TimeAMString;
          count = 4;
        } else {
          out += c;
          count = 1;
        }
        break;
      }
      case '/':
        out += st.DateSeparator;
        break;
      case ':':
        out += st.TimeSeparator;
        break;
      case '"':
      case '\'': {
        const size_t close = fmt.find(c, i + 1);
        const size_t end = close == std::string::npos ? fmt.size() : close;
        out.append(fmt, i + 1, end - i - 1);
        // Moves past the closing quote, or to the end when there is none: "'at'" copies at and
        // consumes four characters.
        count = (close == std::string::npos ? end : end + 1) - i;
        break;
      }
      default:
        // Letters without a meaning are copied one at a time, like any
        // other character.
        out += c;
        count = 1;
        break;
    }
    i += count;
  }
}

}  // namespace

// One shared instance, built on first use and returned by reference, so changes reach every later
// call of the default overloads.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// 1900 is not a leap year, 2000 is.
bool IsLeapYear(uint16_t Year) {
  return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

uint16_t DaysInAMonth(uint16_t Year, uint16_t Month) {
  static constexpr uint16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 0 for an invalid month makes TryEncodeDate fail, since no Day of 1 or more is at most 0.
  if (Month < 1 || Month > 12) return 0;
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date) {
  // Years 1..9999 only, narrower than the 1..65535 that decoding accepts.
  if (Year < 1 || Year > 9999 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
  // 2000-03-01 gives 11017 + 25569 = 36586.
  Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + kUnixEpochDays);
  return true;
}

TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day) {
  TDateTime result;
  if (!TryEncodeDate(Year, Month, Day, result))
    throw EConvertError("Invalid argument to date encode: " + std::to_string(Year) + "-" +
                        std::to_string(Month) + "-" + std::to_string(Day));
  return result;
}

bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  // The time as a fraction of a day: 12:00:00.000 gives 0.5.
  Time = (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec) {
  TDateTime result;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, result))
    throw EConvertError("Invalid argument to time encode: " + std::to_string(Hour) + ":" +
                        std::to_string(Min) + ":" + std::to_string(Sec) + "." +
                        std::to_string(MSec));
  return result;
}

void DecodeDate(TDateTime Date, uint16_t& Year, uint16_t& Month, uint16_t& Day) {
  // Throws EConvertError through Split for non-finite or huge values and for years outside
  // 1..65535.
  const Fields f = Split(Date);
  Year = static_cast<uint16_t>(f.year);
  Month = static_cast<uint16_t>(f.month);
  Day = static_cast<uint16_t>(f.day);
}

void DecodeTime(TDateTime Time, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  // ToStamp alone, so unlike DecodeDate there is no year check; the time is the magnitude of the
  // fraction.
  const Stamp s = ToStamp(Time);
  Hour = static_cast<uint16_t>(s.msec / 3600000);
  Min = static_cast<uint16_t>(s.msec / 60000 % 60);
  Sec = static_cast<uint16_t>(s.msec / 1000 % 60);
  MSec = static_cast<uint16_t>(s.msec % 1000);
}

void DecodeDateTime(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour,
                    uint16_t& Min, uint16_t& Sec, uint16_t& MSec) {
  // Both halves use the same rounding, so 0.9999999999 decodes as the next day at 00:00:00.000.
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time) {
  const TDateTime day = std::trunc(Date);
  const TDateTime time = std::fabs(Time - std::trunc(Time));
  // A negative day subtracts the time, matching how ToStamp reads negatives: Date -1 with Time
  // 0.25 gives -1.25, day -1 at 06:00.
  return day < 0 ? day - time : day + time;
}

uint16_t DayOfWeek(TDateTime Date) {
  // 1 = Sunday; throws as Split does.
  return static_cast<uint16_t>(Split(Date).dow);
}

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
#if defined(_WIN32)
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  // The remainder turns negative for a clock before 1970, which the call below clamps to 0.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  TDateTime day =
      EncodeDate(static_cast<uint16_t>(local.tm_year + 1900),
                 static_cast<uint16_t>(local.tm_mon + 1), static_cast<uint16_t>(local.tm_mday));
  // A leap second reads as 60; keep it inside the minute.
  const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
  return day + EncodeTime(static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
                          static_cast<uint16_t>(sec), static_cast<uint16_t>(ms < 0 ? 0 : ms));
}

TDateTime Date() {
  // Drops the fraction of Now; Time below returns just that fraction.
  return std::trunc(Now());
}

TDateTime Time() {
  const TDateTime now = Now();
  return now - std::trunc(now);
}

std::string FormatDateTime(const std::string& Format, TDateTime Value) {
  return FormatDateTime(Format, Value, FormatSettings());
}

std::string FormatDateTime(const std::string& Fmt, TDateTime Value,
                           const TFormatSettings& Settings) {
  // Split runs first, so an invalid value throws before any text is built; an empty pattern means
  // c.
  const Fields f = Split(Value);
  std::string out;
  Format(out, Fmt.empty() ? std::string("c") : Fmt, f, Settings, 0);
  return out;
}

std::string DateToStr(TDateTime Value) {
  // ddddd expands ShortDateFormat, tt below LongTimeFormat, and c the date plus the long time
  // unless at midnight.
  return FormatDateTime("ddddd", Value);
}
std::string TimeToStr(TDateTime Value) {
  return FormatDateTime("tt", Value);
}
std::string DateTimeToStr(TDateTime Value) {
  return FormatDateTime("c", Value);
}

}  // namespace vrx
