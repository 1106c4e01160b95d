// Tick layout of the chart's scales, kept apart from the drawing so that the
// rules can be checked on their own: linear, logarithmic, time (seconds) and
// date/time (day numbers) ticks, their texts, and the grid positions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vrx/chart/Chart.h"

namespace vrx::chart {

// The linear tick rule: step = 1, 2 or 5 times a power of ten carrying the
// axis direction, first = the first multiple not before lo (within a
// thousandth of a step), minor = minor intervals per step.
struct LinearTickRule {
  double first = 0, step = 0;
  int32_t minor = 1;
};
LinearTickRule CalcLinearTicks(long double lo, long double hi, int32_t minTick);
// Major tick values from first up to hi (plus a thousandth of a step).
std::vector<double> LinearMajorTicks(long double lo, long double hi, int32_t minTick);
// Minor tick values (majors included) not before lo and not past hi.
std::vector<double> LinearMinorTicks(long double lo, long double hi, int32_t minTick);

// Decimals for the codes -2 and -3: -1 means scientific notation. On a
// logarithmic axis only -2 follows the logarithmic rule.
int32_t AutoDecimals(long double lo, long double hi, bool log, int32_t code);
// The decimals a tick text is written with, codes resolved.
int32_t TickDecimals(long double lo, long double hi, bool log, int32_t decPlace);
// A numeric tick text (not yet decorated): values that are zero at the
// scale's resolution are written "0" or "0.0". At most 14 characters,
// without leading blanks.
std::string NumericTickText(double value, long double lo, long double hi, int32_t decimals);

struct LogTick {
  double value;
  bool major;  // drawn long and with a text
};
// Ticks of a logarithmic scale of at least one decade, in the order from lo
// to hi; minor ticks only when withMinor. Empty when the range spans less
// than a decade (the linear scale is drawn then) or is not positive.
std::vector<LogTick> LogTicks(long double lo, long double hi, int32_t minTick, bool withMinor);
// The decimals for the text of a logarithmic tick at value (positive) when
// the axis asks for `decimals`: enough to show its first digit, so that no
// decade below 1 reads as zero, and scientific notation (-1) below 0.0001
// and from 1E6 on, where fixed-point texts would be cut or unreadable.
int32_t LogTickDecimals(double value, int32_t decimals);
// The text of a logarithmic tick at value with LogTickDecimals, at most 14
// characters, without leading blanks.
std::string LogTickText(double value, int32_t decimals);
// Whether a logarithmic axis over lo..hi is drawn with the logarithmic rule.
bool LogScaleDrawable(long double lo, long double hi);

// The tick step in seconds of a time scale; 0 when the time scale cannot
// be drawn (the numeric scale is used then).
double TimeScaleStep(long double lo, long double hi, int32_t minTick);
// Tick values of a time scale (seconds) from lo to hi.
std::vector<double> TimeScaleTicks(long double lo, long double hi, int32_t minTick);
// Text of a time-scale tick at `seconds` for ticks `step` seconds apart.
std::string TimeTickText(double seconds, double step, const TDTLabel& fmt);

enum DTResolution {
  drInvalid,      // the range cannot be a date/time range
  drBelowSecond,  // the range is below one second per interval
  drSeconds,
  drMinutes,
  drHours,
  drDays,
  drMonths,
  drYears
};
DTResolution DateTimeResolution(long double lo, long double hi, int32_t minTick);

// One tick of a date/time scale: its day number, its text and, for time
// resolutions, the date text written next to it (empty when none).
struct DTTick {
  double value;
  std::string text, dateText;
};
// The drawn ticks of a date/time scale, from lo to hi; empty for
// drInvalid and drBelowSecond.
std::vector<DTTick> DateTimeTicks(long double lo, long double hi, int32_t minTick,
                                  const TDTLabel& fmt);
// Formatting patterns, as the host's FormatDateTime reads them.
std::string TimePattern(DTResolution res, const TDTLabel& fmt);
std::string DayPattern(const TDTLabel& fmt, bool dateForTime);
std::string MonthPattern(const TDTLabel& fmt);
// The host's date/time value of a day number read as continuous time (the
// time of day runs forward from midnight also before the epoch).
double HostDateTime(double dayNumber);

// Grid positions along an axis from its low end: spacing > 0 the multiples
// of it; 0 the given tick positions (the linear major ticks, or the powers
// of ten on a logarithmic axis, when none are given); -1, -2, -3 derived
// spacings: on a logarithmic axis the powers of ten, the 1-2-5 sequence and
// every whole multiple of each power of ten, on a linear axis the major,
// the minor and the halved minor tick spacing. More than maxLines
// positions give none.
std::vector<double> GridPositions(long double lo, long double hi, double spacing, bool log,
                                  int32_t minTick, const std::vector<double>& ticks,
                                  int32_t maxLines);

}  // namespace vrx::chart
