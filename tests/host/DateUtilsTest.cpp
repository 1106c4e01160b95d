/*
 * Tests the date-time helpers, where a TDateTime is a double counting days from 1899-12-30 with
 * the time of day as the fraction. It covers format patterns and TFormatSettings overrides, and
 * validation in EncodeDate and EncodeTime. It also walks the whole calendar day by day in both
 * directions. Negative values, millisecond rounding, unrepresentable inputs, weekday numbering and
 * the system clock are checked as well.
 */
#include "vrx/host/DateUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vrx/host/SysUtils.h"

namespace vrx {
namespace {

struct FormatCase {
  const char* format;
  const char* expected;
};

// Tuesday 2024-03-05 14:07:09.045.
TDateTime Afternoon() {
  // The date supplies the whole day number and the time the fraction, so their sum is the instant.
  return EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
}

TEST(FormatDateTime, Patterns) {
  const FormatCase cases[] = {
      {"d", "5"},
      {"dd", "05"},
      {"ddd", "Tue"},
      {"dddd", "Tuesday"},
      {"m", "3"},
      {"mm", "03"},
      {"mmm", "Mar"},
      {"mmmm", "March"},
      {"yy", "24"},
      {"yyyy", "2024"},
      {"h", "14"},
      {"hh", "14"},
      {"n", "7"},
      {"nn", "07"},
      {"s", "9"},
      {"ss", "09"},
      {"z", "45"},
      {"zzz", "045"},
      {"DD.MM.YYYY", "05.03.2024"},
      // m after an hour means minutes, also across literals and separators.
      {"hh:mm", "14:07"},
      {"h\"h\"mm", "14h07"},
      {"hh mm ss", "14 07 09"},
      {"mmddyyhhmm", "0305241407"},
      // ... but not after another field.
      {"hh dd mm", "14 05 03"},
      // Time tick patterns of the chart.
      {"hh\":\"nn", "14:07"},
      {"hh\":\"nn\":\"ss", "14:07:09"},
      {"h\"h\"\"\"", "14h"},
      {"h\"h\"nn\":\"ss", "14h07:09"},
      {"ham/pm", "2pm"},
      {"h\":\"nnam/pm", "2:07pm"},
      {"h\":\"nn\".\"ssam/pm", "2:07.09pm"},
      {"H:NN AM/PM", "2:07 PM"},
      {"h:nn a/p", "2:07 p"},
      {"h:nn A/P", "2:07 P"},
      {"h ampm", "2 PM"},
      // Date tick patterns and the numeric label default.
      {"dd\"-\"mmm\"-\"yyyy", "05-Mar-2024"},
      {"mmm\"/\"yy", "Mar/24"},
      {"mmm-dd, yyyy", "Mar-05, 2024"},
      {"mm/dd/yyyy", "03/05/2024"},
      {"'day' d 'of' mmmm", "day 5 of March"},
      {"\"it's\" yyyy", "it's 2024"},
      {"'open", "open"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"", "3/5/2024 2:07:09 PM"},
      {"[x] #!", "[x] #!"},
  };
  // The streamed format names the failing case.
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, Afternoon()), c.expected) << "format " << c.format;
}

TEST(FormatDateTime, TwelveHourClockAroundMidnightAndNoon) {
  const TDateTime day = EncodeDate(2001, 1, 1);
  // Hour 0 shows as 12 in a twelve-hour pattern, while without am/pm the hour stays on the 24-hour
  // clock, as 00 below.
  EXPECT_EQ(FormatDateTime("h am/pm", day + EncodeTime(0, 30, 0, 0)), "12 am");
  EXPECT_EQ(FormatDateTime("hh am/pm", day + EncodeTime(12, 0, 0, 0)), "12 pm");
  EXPECT_EQ(FormatDateTime("hh:nn", day + EncodeTime(0, 5, 0, 0)), "00:05");
  // At midnight c leaves out the time.
  EXPECT_EQ(FormatDateTime("c", day), "1/1/2001");
  // yyyy pads a short year to four digits.
  EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(99, 7, 4)), "0099");
}

TEST(FormatDateTime, SettingsReplaceSeparatorsAndNames) {
  TFormatSettings s;
  s.DateSeparator = '.';
  s.TimeSeparator = '-';
  s.ShortMonthNames[2] = "Mrz";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", Afternoon(), s), "05.03.2024 14-07");
  EXPECT_EQ(FormatDateTime("mmm", Afternoon(), s), "Mrz");
  // A settings pattern that names itself must not recurse forever.
  s.ShortDateFormat = "c";
  // Only termination is checked here, not the output.
  EXPECT_NO_THROW(FormatDateTime("c", Afternoon(), s));
}

TEST(EncodeDate, KnownDayNumbers) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
  // Jan 1 is day 2 and January has 31 days, so Feb 1 is 33; with 28 days in February, Mar 1 is 61.
  EXPECT_EQ(EncodeDate(1900, 3, 1), 61.0);  // 1900 is no leap year
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(EncodeDate(1, 1, 1), MinDateTime);
  // Compared with the whole part of MaxDateTime, which is the day 9999-12-31.
  EXPECT_EQ(EncodeDate(9999, 12, 31), std::trunc(MaxDateTime));
}

TEST(EncodeDate, InvalidDatesRaise) {
  struct Bad {
    uint16_t y, m, d;
  };
  // Covers Feb 29 in a common year and in the century year 1900, April 31, month and day out of
  // range, and years 0 and 10000.
  const Bad bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
                     {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Bad& b : bad) {
    // Preset so the test can see that a failed TryEncodeDate leaves the output untouched.
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDate(b.y, b.m, b.d, out)) << b.y << "-" << b.m << "-" << b.d;
    EXPECT_EQ(out, 123);
    EXPECT_THROW(EncodeDate(b.y, b.m, b.d), EConvertError);
  }
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(EncodeDate, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_TRUE(IsLeapYear(4));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2100, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 13), 0);
}

// Walks the whole calendar day by day with an independent counter and
// checks both directions of the conversion at every day.
TEST(DecodeDate, EveryDayOfTheCalendarRoundTrips) {
  // The counter starts at 0001-01-01, so the first loop value is that day's number and, by the
  // earlier test, MinDateTime.
  uint16_t y = 1, m = 1, d = 1;
  for (int64_t day = -693593; day <= 2958465; ++day) {
    uint16_t yy, mm, dd;
    DecodeDate(static_cast<double>(day), yy, mm, dd);
    ASSERT_TRUE(yy == y && mm == m && dd == d)
        << "day " << day << " decoded as " << yy << "-" << mm << "-" << dd;
    ASSERT_EQ(EncodeDate(y, m, d), static_cast<double>(day));
    // Rolling over relies on DaysInAMonth, whose leap rules the LeapYears test pins down.
    if (++d > DaysInAMonth(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}

TEST(DecodeDate, NegativeValuesKeepTheTimeOfDay) {
  uint16_t y, m, d, h, n, s, ms;
  // -1.25 is day -1, 1899-12-29, plus a quarter day, 06:00. The fraction counts from the whole-day
  // part toward zero, not from the floor, which would give 1899-12-28 18:00.
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ(y, 1899);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)), -1.25);
  // 2.75 is day 2, 1900-01-01, plus three quarters of a day, 18:00.
  EXPECT_EQ(ComposeDateTime(EncodeDate(1900, 1, 1), EncodeTime(18, 0, 0, 0)), 2.75);
  // A date-only negative value is midnight of that day.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", EncodeDate(1066, 10, 14)), "1066-10-14 00:00:00");
}

TEST(DecodeTime, MillisecondsRoundTripAndRoundingCarriesIntoTheDay) {
  for (uint16_t h : {0, 7, 12, 23})
    for (uint16_t n : {0, 31, 59})
      for (uint16_t s : {0, 1, 59})
        for (uint16_t ms : {0, 1, 500, 999}) {
          uint16_t hh, nn, ss, mss;
          DecodeTime(EncodeDate(2020, 6, 1) + EncodeTime(h, n, s, ms), hh, nn, ss, mss);
          // Compared as total milliseconds, so any rounding error is caught whichever field it
          // lands in.
          ASSERT_EQ(hh * 3600000 + nn * 60000 + ss * 1000 + mss,
                    h * 3600000 + n * 60000 + s * 1000 + ms);
        }
  // One rounding error short of midnight is midnight of the next day.
  const TDateTime almost = EncodeDate(2020, 12, 31) + 0.99999999999;
  // The gap is 1e-11 day, under a microsecond, so rounding to milliseconds yields a whole day and
  // carries into the next year.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", almost), "2021-01-01 00:00:00.000");
}

TEST(DecodeDate, UnrepresentableValuesRaise) {
  uint16_t y, m, d;
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::quiet_NaN(), y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::infinity(), y, m, d), EConvertError);
  // 1e300 lies far beyond any representable day number.
  EXPECT_THROW(DecodeDate(1e300, y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(MinDateTime - 1, y, m, d), EConvertError);
  EXPECT_THROW(FormatDateTime("yyyy", std::nan("")), EConvertError);
  // Past the year 9999 decoding still works, for axis ticks at the edge.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", std::trunc(MaxDateTime) + 1), "10000-01-01");
}

TEST(DayOfWeek, CountsFromSunday) {
  // Numbering runs from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);    // Tuesday
  EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);  // Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);       // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 2)), 1);    // Sunday
  // -1.25 falls on 1899-12-29, the day before the Saturday at day zero.
  EXPECT_EQ(DayOfWeek(-1.25), 6);                     // Friday 1899-12-29
}

TEST(Now, IsTodayOnTheSystemClock) {
  // Date is read first, so Now must be no earlier; the two-day bound leaves room for midnight
  // passing between the calls.
  const TDateTime before = Date();
  const TDateTime now = Now();
  EXPECT_GE(now, before);
  EXPECT_LT(now, before + 2);
  const TDateTime t = Time();
  EXPECT_GE(t, 0.0);
  EXPECT_LT(t, 1.0);
  uint16_t y, m, d;
  DecodeDate(now, y, m, d);
  // Only a lower bound on the year is checked, since the clock value itself varies.
  EXPECT_GE(y, 2024);
}

}  // namespace
}  // namespace vrx
