// Dates and times of the host runtime. A TDateTime is a double: the whole
// part counts days since 1899-12-30, the fraction is the time of day. For
// negative values the fraction is still the time of day measured forward
// from midnight, so -1.25 is 1899-12-29 06:00 (the day is the value
// truncated towards zero, the time its absolute fractional part).
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

using TDateTime = double;

// Day numbers of the supported calendar range: 0001-01-01 and 9999-12-31.
inline constexpr double MinDateTime = -693593.0;
inline constexpr double MaxDateTime = 2958465.99999999;

inline constexpr int32_t HoursPerDay = 24;
inline constexpr int32_t MinsPerDay = 24 * 60;
inline constexpr int32_t SecsPerDay = MinsPerDay * 60;
inline constexpr int32_t MSecsPerDay = SecsPerDay * 1000;

// Names and separators used by FormatDateTime. English names; the settings
// in FormatSettings may be changed by an application.
struct TFormatSettings {
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "h:nn AMPM";
  std::string LongTimeFormat = "h:nn:ss AMPM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
};

// The settings FormatDateTime uses when none are passed. They are one
// process-wide object: change them before other threads format dates,
// or give each thread its own TFormatSettings and pass it explicitly.
TFormatSettings& FormatSettings();

bool IsLeapYear(uint16_t Year);
// Days of the month; 0 for a month outside 1..12.
uint16_t DaysInAMonth(uint16_t Year, uint16_t Month);

// Years 1..9999, months 1..12, days of the month. EncodeDate raises
// EConvertError for anything else; TryEncodeDate returns false instead.
bool TryEncodeDate(uint16_t Year, uint16_t Month, uint16_t Day, TDateTime& Date);
TDateTime EncodeDate(uint16_t Year, uint16_t Month, uint16_t Day);

// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999.
bool TryEncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec, TDateTime& Time);
TDateTime EncodeTime(uint16_t Hour, uint16_t Min, uint16_t Sec, uint16_t MSec);

// The value is first rounded to the nearest millisecond, so 0.9999999999
// is midnight of the next day rather than 23:59:59.999. Values that are
// not finite or whose year falls outside 1..65535 raise EConvertError
// (years past 9999 decode so that axis ticks near the end of the calendar
// still get a text).
void DecodeDate(TDateTime Date, uint16_t& Year, uint16_t& Month, uint16_t& Day);
void DecodeTime(TDateTime Time, uint16_t& Hour, uint16_t& Min, uint16_t& Sec, uint16_t& MSec);
void DecodeDateTime(TDateTime Value, uint16_t& Year, uint16_t& Month, uint16_t& Day, uint16_t& Hour,
                    uint16_t& Min, uint16_t& Sec, uint16_t& MSec);

// Joins a day (from EncodeDate) and a time of day (from EncodeTime) so
// that the time is read forward from midnight also before 1899-12-30,
// where plain addition would move backwards into the day after.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);

// 1 = Sunday .. 7 = Saturday.
uint16_t DayOfWeek(TDateTime Date);

// Local time of the system clock; Date is today at midnight, Time the
// time of day alone.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Formats Value by Format. Patterns (letters in either case):
//   d dd ddd dddd      day, two-digit day, short and long day name
//   ddddd dddddd       ShortDateFormat, LongDateFormat
//   m mm mmm mmmm      month, two-digit month, short and long month name;
//                      m and mm are minutes when the last field before them was h/hh
//   yy yyyy            two- and four-digit year (y acts as yy, yyy as yyyy)
//   h hh n nn s ss     hour, minute, second, plain or two-digit
//   z zzz              milliseconds, plain or three-digit
//   am/pm a/p ampm     12-hour clock for every h of the pattern; am/pm and
//                      a/p are written in the case given in the pattern,
//                      ampm writes TimeAMString/TimePMString
//   c                  ShortDateFormat, then a blank and LongTimeFormat
//                      unless the time is midnight
//   t tt               ShortTimeFormat, LongTimeFormat
//   /  :               DateSeparator, TimeSeparator
//   '...' "..."        literal text (an unterminated quote runs to the end)
// Every other character is copied. An empty Format acts as "c".
std::string FormatDateTime(const std::string& Format, TDateTime Value);
std::string FormatDateTime(const std::string& Format, TDateTime Value,
                           const TFormatSettings& Settings);

std::string DateToStr(TDateTime Value);
std::string TimeToStr(TDateTime Value);
std::string DateTimeToStr(TDateTime Value);

}  // namespace vrx

VRX_API_END
