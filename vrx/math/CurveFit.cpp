/*
 * Collects (x, y) pairs both in a pair store that grows in steps of 1000 and in FitSums, a set of
 * running sums, so every statistic and fit is a closed-form least-squares solution from the sums
 * without another pass over the pairs. Removing a pair moves the later pairs down in the store and
 * rebuilds the sums from it. The spline is cached: PrepareSpline sorts copies of the pairs by x
 * and solves a tridiagonal system for the second derivatives. Any change to the pairs or to the
 * end conditions marks that cache invalid, and CubicSpline prepares it again when it is next used.
 */
#include "vrx/math/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vrx::math {

namespace {

constexpr double kMaxDouble = 1.7E308;
constexpr double kTiny = 1.0E-30;
constexpr int32_t kPairRowsStep = 1000;
// Order 8 needs sums of x^0..x^16 and x^0 y..x^8 y, which the xPow and xPowY arrays hold.
constexpr int32_t kMaxPolyOrder = 8;

const char* const kNotDistinct = "CubicSpline: the tabulated values are not distinct";
const char* const kTooFewPairs = "CubicSpline: at least two data pairs are needed";

// Coefficient of determination from the sums: explained is the sum over the
// model terms of parameter times (basis function times Y); 1 when Y is constant.
double Quality(double explained, double sumY, double sumY2, double n) {
  // For y = 1, 2, 3: mean = 36 / 3 = 12 and total = 14 - 12 = 2; an exact fit explains 14, giving
  // (14 - 12) / 2 = 1.
  const double mean = sumY * sumY / n;
  const double total = sumY2 - mean;
  if (total == 0) return 1;
  return (explained - mean) / total;
}

double StdDev(double sum, double sum2, int32_t n) {
  if (n < 3) return 0;
  // Sample deviation with divisor n - 1; fabs keeps a slightly negative rounding residue out of
  // sqrt. For 1, 2, 3: sqrt((14 - 12) / 2) = 1.
  return std::sqrt(std::fabs((sum2 - sum * sum / n) / (n - 1)));
}

}  // namespace

namespace detail {

void FitSums::Add(double px, double py) {
  const double xx = px * px, d = px - py;
  x += px;
  y += py;
  x2 += xx;
  y2 += py * py;
  xmy += d;
  xmy2 += d * d;
  xy += px * py;
  x2y += xx * py;
  x3 += xx * px;
  x4 += xx * xx;

  // A value at 0 would make 1/y infinite; it counts as the largest double.
  if (std::fabs(py) <= kTiny) {
    Ry += kMaxDouble;
    // kMaxDouble squared overflows to infinity, so Ry2 (and Rx2 below) becomes infinite once such
    // a pair is added.
    Ry2 += kMaxDouble * kMaxDouble;
    xRy += kMaxDouble * px;
  } else {
    const double r = 1 / py;
    Ry += r;
    Ry2 += r * r;
    xRy += px * r;
  }
  if (std::fabs(px) <= kTiny) {
    Rx += kMaxDouble;
    Rx2 += kMaxDouble * kMaxDouble;
    yRx += kMaxDouble * py;
  } else {
    const double r = 1 / px;
    Rx += r;
    Rx2 += r * r;
    yRx += py * r;
  }

  // The log sums carry their own count and y sums, so that CalcLogFit only combines terms taken
  // from pairs with x > 0.
  if (px > 0) {
    const double l = std::log(px);
    ++nPosX;
    Lnx += l;
    Lnx2 += l * l;
    yLnx += py * l;
    yPosX += py;
    y2PosX += py * py;
  }
  if (py > 0) {
    const double l = std::log(py);
    ++nPosY;
    Lny += l;
    Lny2 += l * l;
    xLny += px * l;
    x2Lny += xx * l;
    xPosY += px;
    x2PosY += xx;
    x3PosY += xx * px;
    x4PosY += xx * xx;
  }

  // p runs through x^0..x^17, and only the first nine powers also go into xPowY. For x = 2, y = 3
  // the code adds 1, 2, 4, ... to xPow and 3, 6, 12, ... to xPowY.
  double p = 1;
  for (size_t k = 0; k < xPow.size(); ++k) {
    xPow[k] += p;
    if (k < xPowY.size()) xPowY[k] += p * py;
    p *= px;
  }
}

}  // namespace detail

TCurveFit::TCurveFit() : pairs_(std::make_unique<TMatrix>(2, kPairRowsStep)) {
  Init();
}

TCurveFit::~TCurveFit() = default;

void TCurveFit::Init() {
  n_ = 0;
  s_ = detail::FitSums{};
  pairs_->Fill(0);
  // A spline kept across Init would still answer for the cleared pairs.
  InvalidateSpline();
}

void TCurveFit::EnterStatValue(double x, double y) {
  if (n_ == pairs_->NrOfRows()) {
    // Grows by 1000 rows, capped at the int32 maximum. If the cap leaves no room or Resize fails,
    // it throws before the sums or the count change.
    const int64_t rows = std::min<int64_t>(int64_t{pairs_->NrOfRows()} + kPairRowsStep,
                                           std::numeric_limits<int32_t>::max());
    if (rows <= n_ || !pairs_->Resize(2, static_cast<int32_t>(rows))) throw EOutOfMemory();
  }
  s_.Add(x, y);
  ++n_;
  pairs_->SetVal(1, n_, x);
  pairs_->SetVal(2, n_, y);
  InvalidateSpline();
}

void TCurveFit::RemoveStatValue(int32_t ix) {
  if (ix < 1 || ix > n_) return;
  // The pairs ix + 1..n_ are copied to start at ix, which closes the gap; the freed last slot is
  // then zeroed.
  if (ix < n_) pairs_->CopyFrom(pairs_.get(), 1, ix + 1, 2, n_, 1, ix);
  pairs_->SetVal(1, n_, 0);
  pairs_->SetVal(2, n_, 0);
  --n_;
  // Subtracting the pair's terms again would leave rounding residue, which
  // swamps the small sums after an outlier (x^17) and turns the infinite
  // terms of a y or x at 0 into NaN for good; summing what remains is exact.
  Rebuild();
  InvalidateSpline();
}

void TCurveFit::Rebuild() {
  s_ = detail::FitSums{};
  const double* p = pairs_->Data();
  // Reads the store as consecutive x, y values for each pair.
  for (int32_t i = 0; i < n_; ++i) s_.Add(p[2 * i], p[2 * i + 1]);
}

double TCurveFit::GetDataX(int32_t ix) const {
  return ix >= 1 && ix <= n_ ? pairs_->GetVal(1, ix) : 0.0;
}

double TCurveFit::GetDataY(int32_t ix) const {
  return ix >= 1 && ix <= n_ ? pairs_->GetVal(2, ix) : 0.0;
}

// Each end-condition setter invalidates the spline so that the next CubicSpline solves again with
// the new setting.
void TCurveFit::SetNatural1(bool value) {
  natural1_ = value;
  InvalidateSpline();
}

void TCurveFit::SetNaturalN(bool value) {
  naturalN_ = value;
  InvalidateSpline();
}

void TCurveFit::SetY1Dash(double value) {
  y1Dash_ = value;
  InvalidateSpline();
}

void TCurveFit::SetYNDash(double value) {
  yNDash_ = value;
  InvalidateSpline();
}

// ---- descriptive statistics ----

double TCurveFit::GetMeanX() const {
  return n_ == 0 ? 0 : s_.x / n_;
}
double TCurveFit::GetMeanY() const {
  return n_ == 0 ? 0 : s_.y / n_;
}
double TCurveFit::GetMeanDiff() const {
  return n_ == 0 ? 0 : s_.xmy / n_;
}
double TCurveFit::GetStdDevX() const {
  return StdDev(s_.x, s_.x2, n_);
}
double TCurveFit::GetStdDevY() const {
  return StdDev(s_.y, s_.y2, n_);
}
double TCurveFit::GetStdDevDiff() const {
  return StdDev(s_.xmy, s_.xmy2, n_);
}

// Pearson correlation from centred sums. For (1, 2), (2, 4), (3, 6): sxx = 2, syy = 8, sxy = 28 -
// 24 = 4, giving 4 / sqrt(16) = 1.
double TCurveFit::GetRxy() const {
  if (n_ < 3 || s_.x2 <= 0 || s_.y2 <= 0) return 0;
  const double sxx = s_.x2 - s_.x * s_.x / n_;
  const double syy = s_.y2 - s_.y * s_.y / n_;
  if (sxx == 0 || syy == 0) return 0;
  return (s_.xy - s_.x * s_.y / n_) / std::sqrt(std::fabs(sxx * syy));
}

void TCurveFit::CalcStatistics(int32_t& n, double& meanX, double& meanY, double& stdDevX,
                               double& stdDevY, double& meanDiff, double& stdDevDiff,
                               double& rxy) const {
  n = n_;
  meanX = GetMeanX();
  meanY = GetMeanY();
  stdDevX = GetStdDevX();
  stdDevY = GetStdDevY();
  meanDiff = GetMeanDiff();
  stdDevDiff = GetStdDevDiff();
  rxy = GetRxy();
}

// ---- fits ----

void TCurveFit::CalcLinFit(double& k, double& d, double& fitQual) const {
  k = d = fitQual = 0;
  if (n_ < 2) return;
  // Cramer's rule on the 2 x 2 normal equations. For (1, 2), (2, 4), (3, 6): det = 42 - 36 = 6, k
  // = (84 - 72) / 6 = 2, d = (168 - 168) / 6 = 0.
  const double det = n_ * s_.x2 - s_.x * s_.x;
  if (det == 0) return;  // all x equal: no line is determined
  k = (n_ * s_.xy - s_.x * s_.y) / det;
  d = (s_.x2 * s_.y - s_.x * s_.xy) / det;
  fitQual = Quality(k * s_.xy + d * s_.y, s_.y, s_.y2, n_);
}

void TCurveFit::CalcParabolFit(double& a, double& b, double& c, double& fitQual) const {
  a = b = c = fitQual = 0;
  if (n_ < 3) return;
  const double d1 = n_ * s_.x2 - s_.x * s_.x;
  const double d2 = n_ * s_.x3 - s_.x * s_.x2;
  const double d3 = n_ * s_.xy - s_.x * s_.y;
  const double d4 = n_ * s_.x4 - s_.x2 * s_.x2;
  const double den = d1 * d4 - d2 * d2;
  // d1..d4 are the centred sums n·S - S·S; c comes from the reduced 2 x 2 system and b from
  // back-substitution, each left at 0 when its divisor is zero.
  c = den == 0 ? 0 : (d1 * (n_ * s_.x2y - s_.x2 * s_.y) - d2 * d3) / den;
  b = d1 == 0 ? 0 : (d3 - d2 * c) / d1;
  a = (s_.y - b * s_.x - c * s_.x2) / n_;
  fitQual = Quality(c * s_.x2y + b * s_.xy + a * s_.y, s_.y, s_.y2, n_);
}

bool TCurveFit::CalcPolyFit(uint8_t order, std::span<double> params, double& fitQual) const {
  // A fit needs more pairs than its order, e.g. order 2 needs three pairs.
  if (order >= n_ || order > kMaxPolyOrder || params.size() < size_t{order} + 1u) return false;
  const int32_t m = order + 1;
  TMatrix a(m, m), b(1, m), c(1, m);
  for (int32_t i = 1; i <= m; ++i) {
    // The normal matrix holds sum x^(i+j-2) and is symmetric, so SetVal's index order does not
    // change it.
    for (int32_t j = 1; j <= m; ++j) a.SetVal(j, i, s_.xPow[static_cast<size_t>(i + j - 2)]);
    b.SetVal(1, i, s_.xPowY[static_cast<size_t>(i - 1)]);
  }
  if (!a.Invert() || !a.Multiply(&b, &c)) {
    // Singular normal equations: there is no fit to report as a success.
    for (int32_t i = 0; i < m; ++i) params[static_cast<size_t>(i)] = 0;
    fitQual = 0;
    return false;
  }
  double explained = 0;
  for (int32_t i = 1; i <= m; ++i) {
    params[static_cast<size_t>(i - 1)] = c.GetVal(1, i);
    // explained sums each parameter times its sum of x^i y, as Quality expects.
    explained += c.GetVal(1, i) * b.GetVal(1, i);
  }
  fitQual = Quality(explained, s_.y, s_.y2, n_);
  return true;
}

void TCurveFit::CalcGaussFit(double& k0, double& k1, double& k2, double& fitQual) const {
  k0 = k1 = fitQual = 0;
  k2 = kMaxDouble;
  const int32_t n = s_.nPosY;
  if (n < 3) return;
  const double d1 = n * s_.x2PosY - s_.xPosY * s_.xPosY;
  const double d2 = n * s_.x3PosY - s_.xPosY * s_.x2PosY;
  const double d3 = n * s_.xLny - s_.xPosY * s_.Lny;
  const double d4 = n * s_.x4PosY - s_.x2PosY * s_.x2PosY;
  const double den = d1 * d4 - d2 * d2;
  // Fewer than three distinct x: no parabola in ln y is determined, and the
  // placeholder coefficients would only turn the results into overflow.
  if (den == 0 || d1 == 0) return;
  // This fits ln y = aa + bb x + cc x^2 by the same elimination that CalcParabolFit uses,
  // restricted to the y > 0 sums.
  const double cc = (d1 * (n * s_.x2Lny - s_.x2PosY * s_.Lny) - d2 * d3) / den;
  const double bb = (d3 - d2 * cc) / d1;
  const double aa = (s_.Lny - bb * s_.xPosY - cc * s_.x2PosY) / n;
  fitQual = Quality(cc * s_.x2Lny + bb * s_.xLny + aa * s_.Lny, s_.Lny, s_.Lny2, n);
  // With cc at 0, ln y is linear and has no peak; k0 and k1 stay 0.
  if (cc == 0) {
    k2 = -kMaxDouble;
    return;
  }
  // Completing the square gives ln k0 = aa - bb²/(4cc), k1 = -bb/(2cc) and k2 = -1/cc. For y =
  // exp(-(x - 1)^2): aa = -1, bb = 2, cc = -1, so k0 = 1, k1 = 1, k2 = 1.
  k0 = std::exp(aa - bb * bb / 4 / cc);
  k1 = (-bb / 2) / cc;
  k2 = -1 / cc;
}

void TCurveFit::CalcReciLinFit(double& k0, double& k1, double& fitQual) const {
  k0 = k1 = fitQual = 0;
  if (n_ < 2) return;
  const double det = n_ * s_.x2 - s_.x * s_.x;
  if (det == 0) return;
  // Regresses 1/y on x with the line formulas, using the reciprocal sums of y.
  k0 = (s_.x2 * s_.Ry - s_.x * s_.xRy) / det;
  k1 = (n_ * s_.xRy - s_.x * s_.Ry) / det;
  fitQual = Quality(k1 * s_.xRy + k0 * s_.Ry, s_.Ry, s_.Ry2, n_);
}

void TCurveFit::CalcHyperbolFit(double& k0, double& k1, double& fitQual) const {
  k0 = k1 = fitQual = 0;
  if (n_ < 2) return;
  const double det = n_ * s_.Rx2 - s_.Rx * s_.Rx;
  if (det == 0) return;
  // Regresses y on 1/x, with Rx in the role of x.
  k0 = (s_.y * s_.Rx2 - s_.Rx * s_.yRx) / det;
  k1 = (n_ * s_.yRx - s_.y * s_.Rx) / det;
  fitQual = Quality(k1 * s_.yRx + k0 * s_.y, s_.y, s_.y2, n_);
}

void TCurveFit::CalcLogFit(double& k0, double& k1, double& fitQual) const {
  k0 = k1 = fitQual = 0;
  const int32_t n = s_.nPosX;
  if (n < 2) return;
  const double det = n * s_.Lnx2 - s_.Lnx * s_.Lnx;
  if (det == 0) return;
  // Regresses y on ln x using only the x > 0 sums and their count.
  k0 = (s_.yPosX * s_.Lnx2 - s_.Lnx * s_.yLnx) / det;
  k1 = (n * s_.yLnx - s_.yPosX * s_.Lnx) / det;
  fitQual = Quality(k1 * s_.yLnx + k0 * s_.yPosX, s_.yPosX, s_.y2PosX, n);
}

// ---- cubic spline ----

void TCurveFit::PrepareSpline() {
  // Cleared first so that a throw below leaves the spline unprepared.
  splineValid_ = false;
  if (n_ < 2) throw EVRXMath2Error(kTooFewPairs);
  const int32_t n = n_;
  auto xs = std::make_unique<TVector>(n);
  auto ys = std::make_unique<TVector>(n);
  for (int32_t i = 1; i <= n; ++i) {
    xs->SetVal(i, pairs_->GetVal(1, i));
    ys->SetVal(i, pairs_->GetVal(2, i));
  }
  TVector* yv = ys.get();
  // Each exchange made while sorting xs is repeated on ys, which keeps every y with its x; the
  // callback is removed after the sort so it does not stay attached to the kept vector.
  xs->OnSortExchange = [yv](TObject*, uint8_t, int32_t i, int32_t j, int32_t, int32_t) {
    const double t = yv->GetVal(i);
    yv->SetVal(i, yv->GetVal(j));
    yv->SetVal(j, t);
  };
  xs->SortElems(true, 1, n);
  xs->OnSortExchange = nullptr;

  // 1-based copies, as the recurrence is written.
  std::vector<double> x(static_cast<size_t>(n) + 1), y(static_cast<size_t>(n) + 1);
  std::copy_n(xs->Data(), n, x.begin() + 1);
  std::copy_n(ys->Data(), n, y.begin() + 1);
  // Equal x values would make the recurrence divide by zero; a NaN is no
  // more distinct than an equal value.
  for (int32_t i = 1; i < n; ++i)
    if (!(x[i + 1] - x[i] >= 1.0E-100)) throw EVRXMath2Error(kNotDistinct);

  // y2 and u hold the forward sweep of the tridiagonal system. A natural start sets both to 0,
  // while a clamped start builds u[1] from Y1Dash.
  std::vector<double> u(static_cast<size_t>(n) + 1), y2(static_cast<size_t>(n) + 1);
  if (natural1_) {
    y2[1] = u[1] = 0;
  } else {
    y2[1] = -0.5;
    u[1] = (3 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - y1Dash_);
  }
  for (int32_t i = 2; i <= n - 1; ++i) {
    // sig is the left interval's share of the span from x[i-1] to x[i+1]; for x = 0, 1, 3 it is
    // 1/3.
    const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const double p = sig * y2[i - 1] + 2;
    y2[i] = (sig - 1) / p;
    u[i] = (6 * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            sig * u[i - 1]) /
           p;
  }
  // At a natural end both qn and un stay 0, which makes y2[n] zero.
  double qn = 0, un = 0;
  if (!naturalN_) {
    qn = 0.5;
    un = (3 / (x[n] - x[n - 1])) * (yNDash_ - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
  }
  y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1);
  // Back-substitution turns the sweep values into the second derivatives.
  for (int32_t k = n - 1; k >= 1; --k) y2[k] = y2[k] * y2[k + 1] + u[k];

  auto y2v = std::make_unique<TVector>(n);
  for (int32_t i = 1; i <= n; ++i) y2v->SetVal(i, y2[static_cast<size_t>(i)]);
  splX_ = std::move(xs);
  splY_ = std::move(ys);
  splY2_ = std::move(y2v);
  splineValid_ = true;
}

double TCurveFit::CubicSpline(double x) {
  if (!splineValid_) PrepareSpline();
  // 0-based stores: point i at [i - 1].
  const double* xa = splX_->Data();
  const double* ya = splY_->Data();
  const double* y2 = splY2_->Data();
  // The bisection leaves hi = lo + 1 around x; an x outside the data ends in the first or last
  // interval, so that interval's cubic is extended.
  int32_t lo = 1, hi = splX_->NrOfElem();
  while (hi - lo > 1) {
    const int32_t k = (hi + lo) / 2;
    if (xa[k - 1] > x)
      hi = k;
    else
      lo = k;
  }
  const double xl = xa[lo - 1], xh = xa[hi - 1];
  const double h = xh - xl;
  if (!(h >= 1.0E-100)) throw EVRXMath2Error(kNotDistinct);
  // Linear weights within the interval: for xl = 0, xh = 2 and x = 0.5, a = 0.75 and b = 0.25.
  const double a = (xh - x) / h, b = (x - xl) / h;
  return a * ya[lo - 1] + b * ya[hi - 1] +
         ((a * a * a - a) * y2[lo - 1] + (b * b * b - b) * y2[hi - 1]) * h * h / 6;
}

}  // namespace vrx::math
