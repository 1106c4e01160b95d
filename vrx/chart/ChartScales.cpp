// Tick rules and tick texts of the chart's scales.
#include "vrx/chart/ChartScales.h"

#include <algorithm>
#include <cmath>

#include "vrx/host/DateUtils.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/NumText.h"
#include "vrx/math/ScaleMath.h"

namespace vrx::chart {

namespace {

// No scale walk may run longer than this, whatever the range's precision.
constexpr int kMaxTicks = 10000;

// Strips leading spaces only; an empty or all-space string gives an empty string. Tick texts pass
// through here because they are formatted with width 1.
std::string TrimLeft(std::string s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

// ---- texts ------------------------------------------------------------------------

std::string RCSpecStrf(double r, int32_t Width, int32_t Decimals) {
  // Non-negative decimal counts pass through unchanged; every negative count, whether -1 or -5,
  // reaches strf as -2.
  if (Decimals >= 0) return vrx::math::strf(r, Width, Decimals);
  return vrx::math::strf(r, Width, -2);
}

// Returns the n-th field, counting from 1, of a '|'-separated text. Example "a|b|c": n=2 moves
// start to 2 and stops at the bar at 3, giving "b". n=5 runs out of bars with start at 4 and gives
// the last field "c".
std::string ExtractUserText(const std::string& Text, int32_t n) {
  if (n <= 0) return {};
  size_t start = 0;
  for (int32_t k = 1; k < n; ++k) {
    size_t bar = Text.find('|', start);
    if (bar == std::string::npos) break;  // past the last field: keep the last
    start = bar + 1;
  }
  size_t end = Text.find('|', start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// An empty text stays empty, so an empty label gets no inscription. Without '&' the inscription is
// a prefix. Otherwise the text takes the place of the first '&': "(&) s" with "5" gives "(5) s".
// Any later '&' stays as written.
std::string AddScaleInscription(const std::string& Text, const std::string& Inscript) {
  if (Text.empty()) return Text;
  size_t amp = Inscript.find('&');
  if (amp == std::string::npos) return Inscript + Text;
  return Inscript.substr(0, amp) + Text + Inscript.substr(amp + 1);
}

// ---- linear -----------------------------------------------------------------------

LinearTickRule CalcLinearTicks(long double lo, long double hi, int32_t minTick) {
  LinearTickRule r;
  uint16_t sub = 1;
  vrx::math::CalcScalePars(std::max(minTick, 1), static_cast<double>(lo), static_cast<double>(hi),
                           r.first, r.step, sub);
  r.minor = sub;
  return r;
}

std::vector<double> LinearMajorTicks(long double lo, long double hi, int32_t minTick) {
  LinearTickRule r = CalcLinearTicks(lo, hi, minTick);
  // A zero or non-finite step would never advance the walk, so lo comes back as the only tick.
  if (r.step == 0 || !std::isfinite(r.step)) return {static_cast<double>(lo)};
  std::vector<double> v;
  // dir lets one test serve descending steps. tol keeps a tick that overshoots hi by up to a
  // thousandth of a step. Example: step 0.1 and hi 1, where the tick at i=10 comes out as
  // 1.0000000001; the excess 1e-10 is below 0.0001, so 1 is kept.
  const long double dir = r.step > 0 ? 1 : -1, tol = 0.001L * std::fabs(r.step);
  for (int i = 0; i < kMaxTicks; ++i) {
    // Each tick is computed from first by multiplication rather than repeated addition, so
    // rounding does not pile up along the axis.
    long double t = r.first + static_cast<long double>(i) * r.step;
    if (dir * (t - hi) > tol) break;
    v.push_back(static_cast<double>(t));
  }
  return v;
}

std::vector<double> LinearMinorTicks(long double lo, long double hi, int32_t minTick) {
  LinearTickRule r = CalcLinearTicks(lo, hi, minTick);
  if (r.step == 0 || !std::isfinite(r.step)) return {static_cast<double>(lo)};
  std::vector<double> v;
  // The minor step is the major step split by the subdivision count: step 10 with minor 5 gives 2.
  const long double ms = static_cast<long double>(r.step) / r.minor;
  const long double dir = r.step > 0 ? 1 : -1, tol = 0.001L * std::fabs(ms);
  // The walk starts one major step before first, so minor ticks between lo and first are produced
  // too. Ticks below lo by more than tol are skipped, not stopped at.
  const long double start = static_cast<long double>(r.first) - r.step;
  for (int i = 0; i < kMaxTicks; ++i) {
    long double t = start + static_cast<long double>(i) * ms;
    if (dir * (t - hi) > tol) break;
    if (dir * (t - lo) < -tol) continue;
    v.push_back(static_cast<double>(t));
  }
  return v;
}

// Gives -1 for spans of at least 1e6 or at most 0.0001. The log branch applies only to code -2;
// lower codes use the linear rule. Linear example: R=5 gives ln 5 / 2.5 ≈ 0.64, which rounds to 1,
// so 1 decimal; R=0.5 gives -0.28, which rounds to 0, so 2 decimals. Log example: lo 0.01 and hi
// 10 give 1 - (-2) = 3 decimals.
int32_t AutoDecimals(long double lo, long double hi, bool log, int32_t code) {
  if (log && code == -2) {
    if (lo > hi) std::swap(lo, hi);
    // Compared as doubles: ranges set from double values must meet the
    // thresholds as written.
    double d = static_cast<double>(hi - lo);
    if (d >= 1e6 || d <= 0.0001) return -1;
    if (lo >= 1) return 0;
    // A lower end of zero, below zero or NaN has no logarithm, so the automatic count gives up
    // with -1.
    if (!(lo > 0)) return -1;
    return 1 - static_cast<int32_t>(std::lround(std::log10(std::fabs(lo))));
  }
  double R = static_cast<double>(std::fabs(hi - lo));
  if (R >= 1e6 || R <= 0.0001) return -1;
  if (R >= 100) return 0;
  return 2 - static_cast<int32_t>(std::lround(std::log(R) / 2.5L));
}

// Only codes of -2 and below are worked out; -1 and up are used as given.
int32_t TickDecimals(long double lo, long double hi, bool log, int32_t decPlace) {
  return decPlace <= -2 ? AutoDecimals(lo, hi, log, decPlace) : decPlace;
}

std::string NumericTickText(double value, long double lo, long double hi, int32_t decimals) {
  long double span = hi - lo;
  std::string s;
  // On a range without width every value but 0 counts as non-zero.
  if (span == 0 ? value != 0 : std::fabs(value / span) >= 1e-14L) {
    s = RCSpecStrf(value, 1, decimals);
  } else if (std::fabs(span) >= 100000) {
    s = RCSpecStrf(value, 1, decimals);
  } else {
    // Any non-zero decimal count gives "0.0", even a count of 3.
    s = decimals != 0 ? "0.0" : "0";
  }
  // Texts are cut to 14 characters before the leading padding is trimmed.
  if (s.size() > 14) s.resize(14);
  return TrimLeft(s);
}

// ---- logarithmic --------------------------------------------------------------------

int32_t LogTickDecimals(double value, int32_t decimals) {
  // Negative counts, and values that are not positive, keep their count. Outside about 1e-4 to 1e6
  // the result is -1. The 1-1e-9 factor lets a bound that was rounded slightly low count as
  // reaching it.
  if (decimals < 0 || !(value > 0)) return decimals;
  if (value < 1e-4 * (1 - 1e-9) || value >= 1e6 * (1 - 1e-9)) return -1;
  // 0.02 needs two decimals, 0.001 three; the slack keeps 0.1 at one.
  const int32_t needed = static_cast<int32_t>(std::ceil(-std::log10(value) - 1e-9));
  // The count can only be raised: 5 needs ceil(-0.699) = 0 decimals, so the given count stays.
  return std::max(decimals, needed);
}

std::string LogTickText(double value, int32_t decimals) {
  std::string s = RCSpecStrf(value, 1, LogTickDecimals(value, decimals));
  if (s.size() > 14) s.resize(14);
  return TrimLeft(s);
}

bool LogScaleDrawable(long double lo, long double hi) {
  if (!(lo > 0) || !(hi > 0)) return false;
  // Both ends must be positive, and the range must span at least one full decade: 1..10 passes and
  // 1..9 fails.
  return std::fabs(std::log10(hi / lo)) >= 1;
}

std::vector<LogTick> LogTicks(long double lo, long double hi, int32_t minTick, bool withMinor) {
  std::vector<LogTick> v;
  if (!LogScaleDrawable(lo, hi)) return v;
  const long double low = std::min(lo, hi), high = std::max(lo, hi);
  const long double D = std::fabs(std::log10(hi / lo));
  // Intermediate mantissas are used only when more ticks are wanted than there are decades, plus a
  // half. Example: for 1..1000, D is 3; minTick 4 subdivides, while minTick 3 gives only powers of
  // ten, all major.
  const bool subdivide = minTick > D + 0.5L;
  // kSlack widens both ends slightly, so an end computed as 999.9999999 still gets its tick at
  // 1000. When low is an exact power, the loop may start one decade early; that decade's ticks
  // fall below low*kSlack and are skipped.
  constexpr long double kSlack = 0.999999999L;
  long double e = std::floor(std::log10(kSlack * low));
  for (int guard = 0; guard < 2000; ++guard, e += 1) {
    long double P = std::pow(10.0L, e);
    if (P > high / kSlack) break;
    for (int j = 1; j <= 9; ++j) {
      if (j > 1 && !subdivide) break;
      long double t = j * P;
      if (t > high / kSlack) break;
      if (t < low * kSlack) continue;
      // Mantissas 1, 2 and 5 are major; 3, 4 and 6 to 9 are kept only with withMinor.
      bool major = j == 1 || j == 2 || j == 5;
      if (major || withMinor) v.push_back({static_cast<double>(t), major});
    }
  }
  // Ticks are built ascending and reversed for a descending axis, so they run from lo to hi.
  if (lo > hi) std::reverse(v.begin(), v.end());
  return v;
}

// ---- time scale (seconds) ---------------------------------------------------------

double TimeScaleStep(long double lo, long double hi, int32_t minTick) {
  static constexpr double kSteps[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1,   0.2,   0.5,
                                      1,     2,     5,     10,   20,   30,   60,    120,   180,
                                      300,   600,   1200,  1800, 3600, 7200, 14400, 21600, 43200};
  // The result is the largest table step not above the per-tick spacing d. Example: 600 s with
  // minTick 4 gives d=150 and step 120. Spacing under a millisecond, NaN, or a day or more gives
  // 0.
  long double d = std::fabs(hi - lo) / std::max(minTick, 1);
  if (!(d >= 0.001L) || d >= 86400) return 0;
  double step = kSteps[0];
  for (double s : kSteps)
    if (s <= d * (1 + 1e-12L)) step = s;
  return step;
}

std::vector<double> TimeScaleTicks(long double lo, long double hi, int32_t minTick) {
  std::vector<double> v;
  double step = TimeScaleStep(lo, hi, minTick);
  if (step == 0) return v;
  const long double dir = hi >= lo ? 1 : -1, tol = 0.001L * step;
  // The first whole multiple of the step at or after lo in the axis direction.
  long double k = dir > 0 ? std::ceil(lo / step - 0.001L) : std::floor(lo / step + 0.001L);
  for (int i = 0; i < kMaxTicks; ++i) {
    // On a descending axis k counts down, so ticks follow the axis direction.
    long double t = (k + dir * i) * step;
    if (dir * (t - hi) > tol) break;
    v.push_back(static_cast<double>(t));
  }
  return v;
}

namespace {

// Wraps the separator in double quotes, like the other literal parts of the patterns below, for
// example ':' becomes "\":\"".
std::string QuotedSep(char c) {
  return std::string("\"") + c + "\"";
}

}  // namespace

std::string TimePattern(DTResolution res, const TDTLabel& fmt) {
  // The separator is the label's own (":" unless changed), so that setting
  // it has an effect.
  const std::string ts = QuotedSep(fmt.TimeSeparator());
  // In tfHHhMM a literal h follows the hours. The AM/PM form puts a quoted "." before the seconds.
  // Any other format shows seconds only at drSeconds and otherwise shows hours and minutes.
  switch (fmt.TimeFormat()) {
    case tfHHhMM:
      if (res == drHours) return "h\"h\"";
      if (res == drMinutes) return "h\"h\"nn";
      return "h\"h\"nn" + ts + "ss";
    case tfAMPM:
      if (res == drHours) return "ham/pm";
      if (res == drMinutes) return "h" + ts + "nnam/pm";
      return "h" + ts + "nn\".\"ssam/pm";
    default:
      if (res == drSeconds) return "hh" + ts + "nn" + ts + "ss";
      return "hh" + ts + "nn";
  }
}

std::string TimeTickText(double seconds, double step, const TDTLabel& fmt) {
  // Steps of 3600 s and up label hours, steps of 60 s and up label minutes, and all shorter steps
  // label seconds.
  DTResolution res = step >= 3600 ? drHours : (step >= 60 ? drMinutes : drSeconds);
  double day = seconds / 86400.0;
  // Whole seconds are formatted by the pattern; the fraction of a sub-second
  // step is added with as many digits as the step needs.
  int digits = 0;
  // Steps of 0.5 give 1 digit, 0.05 gives 2 and 0.002 gives 3.
  if (step < 1) digits = step >= 0.1 ? 1 : (step >= 0.01 ? 2 : 3);
  double whole = seconds;
  std::string frac;
  if (digits > 0) {
    double scale = std::pow(10.0, digits);
    // Rounding in fraction units first carries into the whole seconds: 12.9996 with 3 digits gives
    // 13000 units, so 13 and ".000" rather than a four-digit fraction.
    double units = std::round(seconds * scale);
    whole = std::floor(units / scale);
    long long f = static_cast<long long>(units - whole * scale);
    std::string d = std::to_string(f);
    // Leading zeros pad the fraction to the digit count: f=5 with 2 digits gives ".05".
    frac = "." +
           std::string(static_cast<size_t>(digits) - std::min(d.size(), size_t(digits)), '0') + d;
    // The day is recomputed from the rounded whole seconds, so the pattern and the fraction
    // describe the same instant.
    day = whole / 86400.0;
  }
  std::string text;
  try {
    text = vrx::FormatDateTime(TimePattern(res, fmt), HostDateTime(day));
  } catch (const vrx::Exception&) {
    // A failed format gives this tick an empty text instead of passing the exception on.
    return {};
  }
  if (!frac.empty()) {
    // Before an am/pm marker, else at the end.
    size_t ampm = text.find_first_of("ap", 0);
    if (fmt.TimeFormat() == tfAMPM && ampm != std::string::npos)
      text.insert(ampm, frac);
    else
      text += frac;
  }
  return text;
}

// ---- date/time scale (days) -----------------------------------------------------

double HostDateTime(double dayNumber) {
  // Non-negative day numbers pass through unchanged. A negative one is split into its floor and a
  // non-negative fraction before ComposeDateTime: -1.25 becomes day -2 and fraction 0.75.
  double day = std::floor(dayNumber);
  if (day >= 0) return dayNumber;
  return vrx::ComposeDateTime(day, dayNumber - day);
}

DTResolution DateTimeResolution(long double lo, long double hi, int32_t minTick) {
  // Reversed ranges, a lo before MinDateTime and a hi beyond 3000000 are refused.
  if (lo > hi || lo < vrx::MinDateTime || hi > 3000000) return drInvalid;
  long double d = (hi - lo) / std::max(minTick, 1);
  // The thresholds are a second, a minute and an hour as fractions of a day. Example: a 2-day
  // range with minTick 4 gives d=0.5, which is drHours.
  if (d <= 1.1574e-5L) return drBelowSecond;
  if (d <= 6.9444e-4L) return drSeconds;
  if (d <= 0.041667L) return drMinutes;
  if (d <= 1) return drHours;
  if (d <= 30) return drDays;
  if (d <= 366) return drMonths;
  return drYears;
}

namespace {

std::string YearPattern(const TDTLabel& fmt) {
  switch (fmt.YearLength()) {
    case ylYY:
      return "yy";
    case ylYYYY:
      return "yyyy";
    default:
      // Any other year length gives an empty pattern, so the year is left out.
      return "";
  }
}

// Reports failure instead of throwing; each caller then returns no ticks.
bool DecodeDay(double v, uint16_t& y, uint16_t& m, uint16_t& d) {
  try {
    vrx::DecodeDate(HostDateTime(v), y, m, d);
    return true;
  } catch (const vrx::Exception&) {
    return false;
  }
}

std::string Format(const std::string& pattern, double v) {
  // Values within 1e-8 of zero become zero, so residue such as -1e-12 is not taken as a negative
  // day number.
  if (std::fabs(v) < 1e-8) v = 0;
  try {
    return vrx::FormatDateTime(pattern, HostDateTime(v));
  } catch (const vrx::Exception&) {
    return {};
  }
}

}  // namespace

std::string MonthPattern(const TDTLabel& fmt) {
  std::string month = fmt.MonthName() ? "mmm" : "mm";
  std::string sep = QuotedSep(fmt.DateSeparator());
  // doYYMMDD puts the year first; every other order puts the month first.
  if (fmt.DateOrder() == doYYMMDD) return YearPattern(fmt) + sep + month;
  return month + sep + YearPattern(fmt);
}

std::string DayPattern(const TDTLabel& fmt, bool dateForTime) {
  std::string month = fmt.MonthName() ? "mmm" : "mm";
  std::string year = YearPattern(fmt);
  std::string sep = QuotedSep(fmt.DateSeparator());
  // Next to a time the year goes with its separator when it is not shown.
  bool noYear = dateForTime && year.empty();
  switch (fmt.DateOrder()) {
    case doMMDDYY:
      // Example with separator "/" and year "yy": mm"/"dd"/"yy, or just mm"/"dd when the date
      // accompanies a time and no year is shown.
      return month + sep + "dd" + (noYear ? "" : sep + year);
    case doYYMMDD:
      return (noYear ? "" : year + sep) + month + sep + "dd";
    default:
      return "dd" + sep + month + (noYear ? "" : sep + year);
  }
}

std::vector<DTTick> DateTimeTicks(long double lo, long double hi, int32_t minTick,
                                  const TDTLabel& fmt) {
  std::vector<DTTick> out;
  DTResolution res = DateTimeResolution(lo, hi, minTick);
  // Ranges that are invalid or finer than a second per tick get no ticks.
  if (res == drInvalid || res == drBelowSecond) return out;
  minTick = std::max(minTick, 1);
  const long double d = (hi - lo) / minTick;
  std::vector<double> values;
  auto accept = [&](long double t) {
    // Ticks before lo, allowing 1e-9 of slack, are dropped here; each loop checks the upper end
    // itself.
    if (t >= lo - 1e-9L) values.push_back(static_cast<double>(t));
  };
  uint16_t Y, M, Dd;
  if (res == drSeconds || res == drMinutes || res == drHours) {
    static constexpr int kSmall[] = {1, 2, 5, 10, 20, 30};
    static constexpr int kHours[] = {1, 2, 3, 6, 8, 12};
    const int* table = res == drHours ? kHours : kSmall;
    // u is the number of units in a day. The step is the largest table entry not above the units
    // per tick: 0.02 days at drMinutes is 28.8 minutes, giving a step of 20.
    const long double u = res == drSeconds ? 86400 : (res == drMinutes ? 1440 : 24);
    int step = table[0];
    for (int i = 0; i < 6; ++i)
      if (table[i] <= u * d) step = table[i];
    const long double midnight = std::floor(lo);
    // Ticks are counted from the midnight of lo's day so they fall on clock multiples. Example: lo
    // at 6:14:24 with a 3-hour step gives units 7 and n 9, so the first tick is at 9:00.
    long double units = std::ceil((lo - midnight) * u - 1e-6L);
    long double n = std::ceil(units / step - 1e-9L) * step;
    for (int i = 0; i < kMaxTicks; ++i) {
      long double t = midnight + (n + static_cast<long double>(i) * step) / u;
      if (t - hi >= 1e-8L) break;
      accept(t);
    }
  } else if (res == drDays) {
    static constexpr int kDays[] = {1, 2, 3, 7, 14, 28};
    int step = 1;
    for (int s : kDays)
      if (s <= d) step = s;
    if (!DecodeDay(static_cast<double>(lo), Y, M, Dd)) return out;
    long double jan1 = vrx::EncodeDate(Y, 1, 1);
    // Days are aligned to multiples of the step from Jan 1 of lo's year. With step 7 and lo 20
    // days in, first is day 14; accept drops it, and the next tick is day 21.
    long double first = jan1 + static_cast<long double>(
                                   (static_cast<int64_t>(std::trunc(lo - jan1)) / step) * step);
    for (int i = 0; i < kMaxTicks; ++i) {
      long double t = first + static_cast<long double>(i) * step;
      if (t - hi >= 1e-8L) break;
      accept(t);
    }
  } else if (res == drMonths) {
    static constexpr int kMonths[] = {1, 2, 3, 6, 8};
    // Months per tick are estimated from the average month of 30.4375 days.
    long double m = (hi - lo) / 30.4375L / minTick;
    int step = 1;
    for (int s : kMonths)
      if (s <= m) step = s;
    if (!DecodeDay(static_cast<double>(lo), Y, M, Dd)) return out;
    int year = Y, month = M;
    auto advance = [&](int k) {
      month += k;
      while (month > 12) {
        month -= 12;
        ++year;
      }
    };
    // With a step above 1, the walk moves past lo's month to the next month where month % step ==
    // 1; step 3 then lands on Jan, Apr, Jul and Oct. With step 1, the first of lo's own month
    // comes first and accept drops it unless it is not before lo.
    if (step > 1) {
      advance(1);
      while (month % step != 1) advance(1);
    }
    // Years are capped at 9999.
    for (int i = 0; i < kMaxTicks && year <= 9999; ++i) {
      long double t = vrx::EncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 1);
      if (t - hi >= 1e-8L) break;
      accept(t);
      advance(step);
    }
  } else {
    long double y = std::max<long double>(1, (hi - lo) / 365.25L / minTick);
    long double e = std::log10(y);
    long double ip = std::floor(e), fr = e - ip;
    long double mant = std::pow(10.0L, fr);
    int mult = mant < 2 ? 1 : (mant < 5 ? 2 : 5);
    // The step is 1, 2 or 5 times a power of ten: 30 years per tick gives mantissa 3, so a step of
    // 20.
    int64_t step = mult * static_cast<int64_t>(std::pow(10.0L, ip) + 1e-9L);
    if (step < 1) step = 1;
    if (!DecodeDay(static_cast<double>(lo), Y, M, Dd)) return out;
    // This gives the smallest multiple of the step at or above Y: 2013 with step 5 gives 2015. If
    // that is Y itself and lo is not exactly Jan 1 at midnight, Jan 1 of Y lies before lo, so the
    // next multiple is used.
    int64_t year = ((Y - 1) / step + 1) * step;
    if (year == Y && !(M == 1 && Dd == 1 && lo == std::floor(lo))) year += step;
    for (int i = 0; i < kMaxTicks && year <= 9999; ++i, year += step) {
      long double t = vrx::EncodeDate(static_cast<uint16_t>(year), 1, 1);
      if (t - hi >= 1e-8L) break;
      accept(t);
    }
  }

  // Texts.
  const bool timeRes = res == drSeconds || res == drMinutes || res == drHours;
  std::string pattern;
  if (timeRes)
    pattern = TimePattern(res, fmt);
  else if (res == drDays)
    pattern = DayPattern(fmt, false);
  else if (res == drMonths)
    pattern = MonthPattern(fmt);
  else if (fmt.YearLength() == ylYY)
    pattern = "yy";
  else if (fmt.YearLength() == ylYYYY)
    pattern = "yyyy";
  const std::string datePattern = DayPattern(fmt, true);
  double prevDay = 0;
  bool first = true;
  for (double v : values) {
    DTTick t{v, pattern.empty() ? std::string() : Format(pattern, v), {}};
    if (res == drYears && fmt.YearLength() == ylYYYY) {
      size_t nz = t.text.find_first_not_of('0');
      // Leading zeros are stripped from four-digit years: "0850" becomes "850", and an all-zero
      // text becomes "0".
      t.text = nz == std::string::npos ? "0" : t.text.substr(nz);
    }
    if (timeRes) {
      // The 1e-9 keeps a midnight computed slightly low from falling on the previous day.
      double day = std::floor(v + 1e-9);
      bool withDate = false;
      // Dates go on the first tick only, on the first tick and each new day, on every tick, or by
      // default on none.
      switch (fmt.DateForTime()) {
        case dtOnePerIdidi:
          withDate = first;
          break;
        case dtOnePerDay:
          withDate = first || day != prevDay;
          break;
        case dtAllTicks:
          withDate = true;
          break;
        default:
          break;
      }
      // The date text is formatted from the day's midnight with the pattern meant for use beside a
      // time.
      if (withDate) t.dateText = Format(datePattern, day);
      prevDay = day;
    }
    first = false;
    out.push_back(std::move(t));
  }
  return out;
}

// ---- grid ---------------------------------------------------------------------------

std::vector<double> GridPositions(long double lo, long double hi, double spacing, bool log,
                                  int32_t minTick, const std::vector<double>& ticks,
                                  int32_t maxLines) {
  std::vector<double> v;
  const long double low = std::min(lo, hi), high = std::max(lo, hi);
  const long double span = high - low;
  // Empty, zero-width and non-finite spans give no lines; lo and hi may come in either order.
  if (!std::isfinite(span) || span <= 0) return v;
  // If the result ever exceeds maxLines, it is cleared at the end, so no partial grid is returned.
  auto tooMany = [&] { return static_cast<int32_t>(v.size()) > maxLines; };
  auto multiples = [&](long double sp) {
    // A spacing that would need more than maxLines lines is refused before any line is made: a
    // span of 10 at 0.5 needs 20 lines.
    if (!(sp > 0) || span / sp > maxLines) return;
    long double k = std::ceil(low / sp - 1e-9L);
    for (long double t = k * sp; t <= high + sp * 1e-9L && !tooMany(); t = (++k) * sp)
      v.push_back(static_cast<double>(t));
  };
  auto decades = [&](const std::vector<int>& mantissas) {
    if (!(low > 0)) return;
    long double e = std::floor(std::log10(low));
    for (int guard = 0; guard < 2000 && !tooMany(); ++guard, e += 1) {
      long double P = std::pow(10.0L, e);
      if (P > high * (1 + 1e-9L)) break;
      for (int m : mantissas) {
        long double t = m * P;
        if (t > high * (1 + 1e-9L)) break;
        if (t >= low * (1 - 1e-9L)) v.push_back(static_cast<double>(t));
      }
    }
  };
  // A positive spacing is an explicit distance. Zero follows the given ticks, sorted; without
  // ticks it uses decades on a log axis, or else linear major ticks. On a log axis, -1 gives
  // decades, -2 gives 1/2/5, and any other negative gives 1 to 9 per decade. On a linear axis, -2
  // gives the minor step, -3 and below half of it, and other negatives the major step.
  if (spacing > 0) {
    multiples(spacing);
  } else if (spacing == 0) {
    if (!ticks.empty()) {
      v = ticks;
      std::sort(v.begin(), v.end());
    } else if (log && low > 0) {
      decades({1});
    } else {
      v = LinearMajorTicks(low, high, minTick);
    }
  } else if (log) {
    if (spacing == -1)
      decades({1});
    else if (spacing == -2)
      decades({1, 2, 5});
    else
      decades({1, 2, 3, 4, 5, 6, 7, 8, 9});
  } else {
    LinearTickRule r = CalcLinearTicks(low, high, minTick);
    long double step = std::fabs(r.step);
    if (spacing == -2) step /= r.minor;
    if (spacing <= -3) step /= 2 * r.minor;
    multiples(step);
  }
  if (tooMany()) v.clear();
  return v;
}

}  // namespace vrx::chart
