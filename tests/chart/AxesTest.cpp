// Tick rules, tick texts, date/time resolutions, recorded tick positions and
// grid positions of the chart's scales.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ChartTestUtil.h"
#include "vrx/chart/ChartScales.h"
#include "vrx/host/DateUtils.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;

// The sizes must match first, since ASSERT leaves the helper before indexing. Elements are then
// compared to within 1e-9, and the index is streamed so a failure names its element.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

TEST(ChartTicks, LinearStepsAndFirstTicks) {
  struct Case {
    double lo, hi;
    int m;
    double step, first;
    int minor;
  };
  // Each case holds the range ends, the third argument, and the expected step, first tick and
  // minor count. In the reversed case 10..0, the step turns negative (-2) and the first tick is
  // the high end, 10.
  for (const Case& k :
       {Case{0, 10, 3, 2, 0, 4}, Case{0, 1, 3, 0.2, 0, 4}, Case{0, 7, 3, 2, 0, 4},
        Case{10, 0, 3, -2, 10, 4}, Case{0.3, 7.1, 10, 0.5, 0.5, 5}, Case{-3.7, 1.3, 5, 1, -3, 5},
        Case{0, 100, 3, 20, 0, 4}, Case{0, 30, 3, 10, 0, 5}}) {
    LinearTickRule r = CalcLinearTicks(k.lo, k.hi, k.m);
    EXPECT_NEAR(r.step, k.step, 1e-12) << k.lo << ".." << k.hi;
    EXPECT_NEAR(r.first, k.first, 1e-12) << k.lo << ".." << k.hi;
    EXPECT_EQ(r.minor, k.minor) << k.lo << ".." << k.hi;
  }
  // A step of 2 over 0..10 gives six major ticks. The reversed range lists the same values from
  // the high end down.
  ExpectNear(LinearMajorTicks(0, 10, 3), {0, 2, 4, 6, 8, 10});
  ExpectNear(LinearMajorTicks(10, 0, 3), {10, 8, 6, 4, 2, 0});
  std::vector<double> minor = LinearMinorTicks(0, 10, 3);
  // Step 2 in four minor intervals spaces the ticks 0.5 apart, and 0..10 then holds 10 / 0.5 + 1 =
  // 21 values.
  ASSERT_EQ(minor.size(), 21u);
  EXPECT_NEAR(minor[1], 0.5, 1e-12);
  EXPECT_NEAR(minor.back(), 10, 1e-12);
  // Step 0.2 in four: minor ticks from 0.3 (not before the low end) to 1.1.
  std::vector<double> from = LinearMinorTicks(0.3, 1.1, 3);
  // A step of 0.2 in four gives 0.05. The range 0.3..1.1 spans 16 such intervals, so there are 17
  // values, starting exactly at the low end.
  ASSERT_EQ(from.size(), 17u);
  EXPECT_NEAR(from.front(), 0.3, 1e-12);
  EXPECT_NEAR(from.back(), 1.1, 1e-12);
}

TEST(ChartTicks, AutomaticDecimals) {
  struct Case {
    double lo, hi;
    bool log;
    int code, want;
  };
  for (const Case& k :
       {Case{0, 1e6, false, -2, -1}, Case{0, 0.0001, false, -2, -1}, Case{0, 100, false, -3, 0},
        Case{0, 10, false, -2, 1}, Case{0, 1, false, -2, 2}, Case{0, 0.01, false, -2, 4},
        Case{1, 1000, true, -2, 0}, Case{0.001, 10, true, -2, 4}, Case{0.05, 10, true, -2, 2},
        Case{1, 1e7, true, -2, -1}, Case{0.01, 100, true, -3, 0}}) {
    // With code -2 on linear ranges, decimals grow as the range shrinks: 0..10 gives 1, 0..1 gives
    // 2 and 0..0.01 gives 4. Very wide or very narrow ranges give -1, for example 0..1e6,
    // 0..0.0001, or 1..1e7 on a log scale.
    EXPECT_EQ(AutoDecimals(k.lo, k.hi, k.log, k.code), k.want) << k.lo << ".." << k.hi;
  }
  // A fourth argument of 3 or -1 comes back unchanged.
  EXPECT_EQ(TickDecimals(0, 1, false, 3), 3);
  EXPECT_EQ(TickDecimals(0, 1, false, -1), -1);
}

TEST(ChartTicks, NumberTexts) {
  // When the width is too small the text is not cut (width 1 still gives "12345.68"). Width 6
  // right-aligns with spaces. Decimals -1 gives exponent form, and a value that does not fit in 9
  // characters becomes nine asterisks.
  EXPECT_EQ(RCSpecStrf(12345.678, 1, 2), "12345.68");
  EXPECT_EQ(RCSpecStrf(3.5, 6, 1), "   3.5");
  EXPECT_EQ(RCSpecStrf(1234.5, 9, -1), " 1.23E+03");
  EXPECT_EQ(RCSpecStrf(1e200, 9, -1), "*********");
  // 1e-17 on a 0..1 scale prints as zero, with the number of decimals asked for.
  EXPECT_EQ(NumericTickText(1e-17, 0, 1, 1), "0.0");
  EXPECT_EQ(NumericTickText(1e-17, 0, 1, 0), "0");
  EXPECT_EQ(NumericTickText(2, 0, 10, 1), "2.0");
  EXPECT_EQ(NumericTickText(-0.5, -1, 1, 2), "-0.50");
  EXPECT_EQ(NumericTickText(1e-10, 0, 1e6, 0), "0") << "printed as the number itself";
  EXPECT_LE(NumericTickText(1.23456789e13, 0, 1e14, 3).size(), 14u);
  EXPECT_EQ(NumericTickText(5, 5, 5, 1), "5.0") << "a range without width";
  EXPECT_EQ(NumericTickText(0, 5, 5, 1), "0.0");

  // Items are separated by '|' and counted from 1. An index past the end yields the last item,
  // index 0 yields an empty text, and an empty field between two bars stays empty.
  EXPECT_EQ(ExtractUserText("Jan|Feb|Mar", 2), "Feb");
  EXPECT_EQ(ExtractUserText("Jan|Feb|Mar", 5), "Mar");
  EXPECT_EQ(ExtractUserText("Jan|Feb|Mar", 0), "");
  EXPECT_EQ(ExtractUserText("Jan|Feb|Mar", 1), "Jan");
  EXPECT_EQ(ExtractUserText("", 3), "");
  EXPECT_EQ(ExtractUserText("a||c", 2), "");

  // '&' in the inscription marks where the number goes. Without '&' the inscription is a prefix,
  // and an empty number text drops the inscription as well.
  EXPECT_EQ(AddScaleInscription("5", "$"), "$5");
  EXPECT_EQ(AddScaleInscription("5", "& %"), "5 %");
  EXPECT_EQ(AddScaleInscription("12", "& kg"), "12 kg");
  EXPECT_EQ(AddScaleInscription("12", "ca. & m"), "ca. 12 m");
  EXPECT_EQ(AddScaleInscription("", "$"), "");
}

TEST(ChartTicks, LogarithmicTicks) {
  auto values = [](const std::vector<LogTick>& t, bool majorOnly) {
    std::vector<double> v;
    for (const LogTick& k : t)
      if (!majorOnly || k.major) v.push_back(k.value);
    return v;
  };
  ExpectNear(values(LogTicks(1, 1000, 3, true), false), {1, 10, 100, 1000});
  // With false, the ticks follow 1, 2, 5 in each decade.
  ExpectNear(values(LogTicks(1, 100, 4, false), false), {1, 2, 5, 10, 20, 50, 100});
  std::vector<LogTick> all = LogTicks(1, 100, 4, true);
  // With true, 19 ticks are returned, and only the seven 1-2-5 values among them are marked major.
  EXPECT_EQ(all.size(), 19u);
  ExpectNear(values(all, true), {1, 2, 5, 10, 20, 50, 100});
  // The list starts at 5, the first 1-2-5 value not below 3, and ends at 200, the last not above
  // 300.
  ExpectNear(values(LogTicks(3, 300, 4, false), false), {5, 10, 20, 50, 100, 200});
  ExpectNear(values(LogTicks(1000, 1, 3, false), false), {1000, 100, 10, 1});
  EXPECT_TRUE(LogTicks(2, 15, 3, true).empty()) << "less than a decade: linear scale";
  EXPECT_FALSE(LogScaleDrawable(2, 15));
}

TEST(ChartTicks, TimeScaleSteps) {
  // 5400 s over three intervals gives 1800 s per interval. Narrower ranges fall to 2 s and 0.2 s
  // steps.
  EXPECT_EQ(TimeScaleStep(0, 5400, 3), 1800);
  EXPECT_EQ(TimeScaleStep(0, 10, 3), 2);
  EXPECT_EQ(TimeScaleStep(0, 1, 3), 0.2);
  EXPECT_EQ(TimeScaleStep(0, 0.002, 3), 0) << "below a millisecond per interval";
  EXPECT_EQ(TimeScaleStep(0, 3 * 86400, 3), 0) << "a day or more per interval";
  // The ticks are multiples of 30 inside 10..100. A reversed range lists them downward.
  ExpectNear(TimeScaleTicks(10, 100, 3), {30, 60, 90});
  ExpectNear(TimeScaleTicks(100, 10, 3), {90, 60, 30});
  TDTLabel fmt;
  // The default format shows seconds only when the step needs them. A step of 1800 gives "01:30",
  // a step of 5 gives "01:02:05", and a step of 0.5 adds a fraction.
  EXPECT_EQ(TimeTickText(5400, 1800, fmt), "01:30");
  EXPECT_EQ(TimeTickText(3725, 5, fmt), "01:02:05");
  EXPECT_EQ(TimeTickText(1.5, 0.5, fmt), "00:00:01.5");
  fmt.SetTimeFormat(tfHHhMM);
  // tfHHhMM writes whole hours as "2h" and adds minutes when present ("1h30"). tfAMPM writes 14:00
  // as "2pm" and 14:10 as "2:10pm".
  EXPECT_EQ(TimeTickText(7200, 3600, fmt), "2h");
  EXPECT_EQ(TimeTickText(5400, 1800, fmt), "1h30");
  fmt.SetTimeFormat(tfAMPM);
  EXPECT_EQ(TimeTickText(14 * 3600.0, 3600, fmt), "2pm");
  EXPECT_EQ(TimeTickText(14 * 3600.0 + 600, 600, fmt), "2:10pm");
}

TEST(ChartTicks, DateTimeResolutionBounds) {
  const double t0 = EncodeDate(2024, 3, 1);
  struct Case {
    double span;
    DTResolution want;
  };
  // Spans are in days, each three times a per-interval length. For example, 3 * 29 days gives
  // drDays, while 3 * 365 gives drMonths.
  for (const Case& k : {Case{3e-5, drBelowSecond}, Case{3 * 6.9e-4, drSeconds},
                        Case{3 * 0.04, drMinutes}, Case{3 * 0.9, drHours}, Case{3 * 29, drDays},
                        Case{3 * 365, drMonths}, Case{3 * 400, drYears}})
    EXPECT_EQ(DateTimeResolution(t0, t0 + k.span, 3), k.want) << k.span;
  // A reversed range is invalid, as are a low end of -700000 and a high end of 3000001.
  EXPECT_EQ(DateTimeResolution(t0 + 1, t0, 3), drInvalid);
  EXPECT_EQ(DateTimeResolution(-700000, 0, 3), drInvalid);
  EXPECT_EQ(DateTimeResolution(0, 3000001, 3), drInvalid);
  EXPECT_TRUE(DateTimeTicks(t0 + 1, t0, 3, TDTLabel()).empty());
}

std::vector<std::string> Texts(const std::vector<DTTick>& t) {
  std::vector<std::string> v;
  for (const DTTick& k : t) v.push_back(k.text);
  return v;
}

TEST(ChartTicks, DateTimeTicksForEachResolution) {
  const double day = EncodeDate(2024, 3, 1);
  TDTLabel fmt;
  using V = std::vector<std::string>;
  // Seconds: 60 s in three intervals, 20 s apart; the first gets its date.
  std::vector<DTTick> s = DateTimeTicks(day + 10 / 24.0, day + 10 / 24.0 + 60 / 86400.0, 3, fmt);
  // 60 s over three intervals gives a 20 s step, and both ends are ticks, so there are four ticks.
  EXPECT_EQ(Texts(s), (V{"10:00:00", "10:00:20", "10:00:40", "10:01:00"}));
  EXPECT_EQ(s[0].dateText, "01-Mar-2024");
  EXPECT_EQ(s[1].dateText, "");
  // Minutes, starting between ticks: the first tick is the next multiple.
  std::vector<DTTick> m =
      DateTimeTicks(day + 10 / 24.0 + 5 / 1440.0, day + 11 / 24.0 + 5 / 1440.0, 3, fmt);
  // The range runs 10:05..11:05 with a 20-minute step. The first tick is 10:20, and 11:00 is the
  // last not past the end.
  EXPECT_EQ(Texts(m), (V{"10:20", "10:40", "11:00"}));
  // Hours over midnight: one date per day.
  std::vector<DTTick> h = DateTimeTicks(day + 0.5, day + 1.5, 4, fmt);
  // One day over four intervals gives a six-hour step. The midnight tick carries the new date,
  // 02-Mar.
  EXPECT_EQ(Texts(h), (V{"12:00", "18:00", "00:00", "06:00", "12:00"}));
  EXPECT_EQ(h[0].dateText, "01-Mar-2024");
  EXPECT_EQ(h[1].dateText, "");
  EXPECT_EQ(h[2].dateText, "02-Mar-2024");
  // Days: two days apart, counted from 1 January.
  std::vector<DTTick> d = DateTimeTicks(day, day + 10, 5, fmt);
  EXPECT_EQ(Texts(d).front(), "01-Mar-2024");
  EXPECT_EQ(Texts(d)[1], "03-Mar-2024");
  // Ten days at a two-day step land exactly on the high end.
  EXPECT_EQ(d.back().value, day + 10);
  // Months: every third month from the first month with month mod 3 = 1.
  const double feb15 = EncodeDate(2024, 2, 15);
  // From 15 February, the months with month mod 3 = 1 are April, July, October and January.
  EXPECT_EQ(Texts(DateTimeTicks(feb15, feb15 + 370, 4, fmt)),
            (V{"Apr-2024", "Jul-2024", "Oct-2024", "Jan-2025"}));
  // Years: five years apart.
  const double y2001 = EncodeDate(2001, 6, 1);
  // 1 June 2001 is past 1 January, so the first multiple of five years after it, 2005, comes
  // first.
  EXPECT_EQ(Texts(DateTimeTicks(y2001, y2001 + 20 * 365.25, 4, fmt)),
            (V{"2005", "2010", "2015", "2020"}));
  // The year of the low end itself is skipped unless it starts on 1 January.
  const double y2000 = EncodeDate(2000, 1, 1);
  EXPECT_EQ(Texts(DateTimeTicks(y2000, y2000 + 20 * 365.25, 4, fmt)).front(), "2000");
  EXPECT_EQ(Texts(DateTimeTicks(y2000 + 1, y2000 + 21 * 365.25, 4, fmt)).front(), "2005");
}

TEST(ChartTicks, DateTextSettings) {
  const double d = EncodeDate(2024, 3, 7);
  TDTLabel fmt;
  // The default is day, month name and four-digit year, with the separators quoted in the pattern.
  EXPECT_EQ(DayPattern(fmt, false), "dd\"-\"mmm\"-\"yyyy");
  fmt.SetDateOrder(doYYMMDD);
  fmt.SetMonthName(false);
  fmt.SetDateSeparator('/');
  fmt.SetYearLength(ylYY);
  // YY/MM/DD order with a numeric month and two-digit year turns 7 March 2024 into "24/03/07".
  EXPECT_EQ(FormatDateTime(DayPattern(fmt, false), d), "24/03/07");
  fmt.SetDateOrder(doMMDDYY);
  fmt.SetYearLength(ylNone);
  EXPECT_EQ(FormatDateTime(DayPattern(fmt, false), d), "03/07/") << "separator kept";
  EXPECT_EQ(FormatDateTime(DayPattern(fmt, true), d), "03/07") << "next to a time it goes";
  fmt.SetDateOrder(doDDMMYY);
  fmt.SetMonthName(true);
  fmt.SetYearLength(ylYYYY);
  // The month pattern keeps the month name, separator and four-digit year.
  EXPECT_EQ(FormatDateTime(MonthPattern(fmt), d), "Mar/2024");
  // Before the epoch the time of day still runs forward from midnight.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", HostDateTime(-0.75)), "1899-12-29 06:00");
}

TEST(ChartTicks, DateForTimeChoices) {
  const double day = EncodeDate(2024, 3, 1);
  TDTLabel fmt;
  // The lambda counts the dated ticks over the same five-tick, noon-to-noon range as the hours
  // case. Only one day change falls inside, so per-day mode gives 2 (01 and 02 March).
  auto withDate = [&](DateForTimeType k) {
    fmt.SetDateForTime(k);
    int n = 0;
    for (const DTTick& t : DateTimeTicks(day + 0.5, day + 1.5, 4, fmt)) n += !t.dateText.empty();
    return n;
  };
  EXPECT_EQ(withDate(dtNone), 0);
  EXPECT_EQ(withDate(dtOnePerIdidi), 1);
  EXPECT_EQ(withDate(dtOnePerDay), 2);
  EXPECT_EQ(withDate(dtAllTicks), 5);
}

TEST(ChartTicks, RecordedTickPositions) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  // The arguments are x low, y low, x high and y high, as the descending call below shows.
  c.SetRange(0, 0, 10, 1);
  c.Repaint();
  // Positions are indexed from 1: index 2 is the second minor tick, 0.5. Indexes 0 and 22, outside
  // 1..21, read 0.
  EXPECT_EQ(c.TickCountX(), 21) << "minor ticks when short ticks are on";
  EXPECT_DOUBLE_EQ(c.GetTickPosX(2), 0.5);
  // y over 0..1 has six ticks at a step of 0.2, so index 2 is 0.2.
  EXPECT_EQ(c.TickCountY(), 6);
  EXPECT_NEAR(c.GetTickPosY(2), 0.2, 1e-12);
  EXPECT_EQ(c.GetTickPosX(0), 0);
  EXPECT_EQ(c.GetTickPosX(22), 0);
  c.SetShortTicksX(false);
  c.Repaint();
  // Without short ticks only the six majors are recorded, so index 6 is the high end, 10.
  EXPECT_EQ(c.TickCountX(), 6);
  EXPECT_DOUBLE_EQ(c.GetTickPosX(6), 10);
  c.SetRange(10, 0, 0, 1);  // descending: counted from the other end
  c.Repaint();
  // With a descending range, index 1 is the high value 10 and index 6 is 0.
  EXPECT_DOUBLE_EQ(c.GetTickPosX(1), 10);
  EXPECT_DOUBLE_EQ(c.GetTickPosX(6), 0);
  c.SetRange(0, 0, 1000, 1);
  c.SetShortTicksX(true);
  c.SetMinTickX(2);
  c.SetRange(0, 0, 1e-6, 1);
  c.SetRange(1e6, 0, 2e6 + 49e6, 1);
  c.Repaint();
  // Only the last range is painted. The limit of 50 holds however many ticks the range would have.
  EXPECT_LE(c.TickCountX(), 50) << "at most 50 recorded";
}

TEST(ChartTicks, TickMarksAreDrawnWhereRecorded) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetRange(0, 0, 340, 252);  // one pixel per unit, data area from (50, 16)
  c.SetShortTicksX(false);
  c.SetWindColor(clWhite);
  c.Repaint();
  TCanvas& p = c.Picture().Canvas();
  // The data area starts at row 16 and is 252 units high at one pixel per unit, so its bottom row
  // is 268.
  const int yb = 268;
  for (int i = 1; i <= c.TickCountX(); ++i) {
    // At one pixel per unit, a tick's x pixel is the left edge, 50, plus its value.
    int x = 50 + static_cast<int>(c.GetTickPosX(i));
    EXPECT_EQ(p.Pixels(x, yb + 6), clBlack) << "major tick at " << x;
    EXPECT_EQ(p.Pixels(x, yb + 7), clWhite) << "7 pixels long";
  }
  EXPECT_EQ(p.Pixels(50 + 50, yb + 3), clWhite) << "no tick between";
  for (int i = 1; i <= c.TickCountY(); ++i) {
    // y values count upward from the bottom row, 268.
    int y = 268 - static_cast<int>(c.GetTickPosY(i));
    EXPECT_EQ(p.Pixels(45, y), clBlack) << "y tick at " << y;
    EXPECT_EQ(p.Pixels(44, y), clWhite) << "6 pixels long";
  }
}

TEST(ChartTicks, GridPositions) {
  const std::vector<double> none;
  // A positive spacing gives its multiples inside the range, so 0.5..10 at 3 gives 3, 6, 9. Zero
  // uses the given list, or the major ticks when the list is empty. -1 gives the major ticks, and
  // -2 and -3 give denser lines: 21 and 41 over 0..10.
  ExpectNear(GridPositions(0, 10, 2, false, 3, none, 1000), {0, 2, 4, 6, 8, 10});
  ExpectNear(GridPositions(0.5, 10, 3, false, 3, none, 1000), {3, 6, 9});
  ExpectNear(GridPositions(10, 0, 5, false, 3, none, 1000), {0, 5, 10});
  ExpectNear(GridPositions(0, 10, 0, false, 3, {1.5, 4}, 1000), {1.5, 4});
  ExpectNear(GridPositions(0, 10, 0, false, 3, none, 1000), {0, 2, 4, 6, 8, 10});
  ExpectNear(GridPositions(0, 10, -1, false, 3, none, 1000), {0, 2, 4, 6, 8, 10});
  EXPECT_EQ(GridPositions(0, 10, -2, false, 3, none, 1000).size(), 21u);
  EXPECT_EQ(GridPositions(0, 10, -3, false, 3, none, 1000).size(), 41u);
  // On a log scale, -1 gives decades, -2 gives 1-2-5 values, and -3 gives every integer multiple
  // within a decade.
  ExpectNear(GridPositions(0.5, 1000, -1, true, 3, none, 1000), {1, 10, 100, 1000});
  ExpectNear(GridPositions(3, 100, -2, true, 3, none, 1000), {5, 10, 20, 50, 100});
  ExpectNear(GridPositions(1, 20, -3, true, 3, none, 1000), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20});
  EXPECT_TRUE(GridPositions(0, 1e6, 1e-3, false, 3, none, 1000).empty()) << "too dense";
}

TEST(ChartTicks, SettersClampAndRefuse) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  // Out-of-range values are clamped rather than refused. A negative non-integer spacing becomes 0,
  // while -3 is kept. The inscription keeps 15 characters and the abscissa name keeps 50.
  c.SetMinTickX(1);
  EXPECT_EQ(c.MinTickX(), 2);
  c.SetMinTickY(99);
  EXPECT_EQ(c.MinTickY(), 10);
  c.SetDecPlaceX(-7);
  EXPECT_EQ(c.DecPlaceX(), -3);
  c.SetDecPlaceY(20);
  EXPECT_EQ(c.DecPlaceY(), 12);
  c.SetGridDx(-3.5);
  EXPECT_EQ(c.GridDx(), 0);
  c.SetGridDx(-3);
  EXPECT_EQ(c.GridDx(), -3);
  c.SetScaleInscriptX("0123456789abcdefgh");
  EXPECT_EQ(c.ScaleInscriptX(), "0123456789abcde");
  c.SetIdAbscissa(std::string(60, 'x'));
  EXPECT_EQ(c.IdAbscissa().size(), 50u);
  // Choosing ftTime sets the decimals to 4, even when ftTime is already the type.
  c.SetXLabelType(ftTime);
  EXPECT_EQ(c.DecPlaceX(), 4);
  c.SetDecPlaceX(2);
  c.SetXLabelType(ftTime);  // chosen again: the decimals are reset
  EXPECT_EQ(c.DecPlaceX(), 4);
  c.SetYLabelType(ftTime);
  c.SetDecPlaceY(0);
  c.SetYLabelType(ftTime);
  EXPECT_EQ(c.DecPlaceY(), 4);
}

TEST(ChartTicks, InvalidDateTimeRangeDrawsOnlyTheMessage) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetXLabelType(ftDateTime);
  // A span of 0.00001 day is below one second per interval, so no ticks are recorded. Ten days
  // later in the test, a valid range records some again.
  c.SetRange(100, 0, 100.00001, 1);  // below one second per interval
  c.Repaint();
  EXPECT_EQ(c.TickCountX(), 0);
  c.SetRange(EncodeDate(2024, 1, 1), 0, EncodeDate(2024, 1, 11), 1);
  c.Repaint();
  EXPECT_GT(c.TickCountX(), 2);
}

}  // namespace
}  // namespace vrx::chart
