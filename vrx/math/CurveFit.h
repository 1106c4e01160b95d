// TCurveFit: collects (x, y) pairs one by one and keeps running sums of them,
// so that descriptive statistics and least-squares fits are available at any
// time without another pass over the data: a straight line, a parabola, a
// polynomial of order up to 8, a Gaussian, a reciprocal line, a hyperbola and
// a logarithmic curve. The pairs are kept as well, so that single pairs can be
// removed again and an interpolating cubic spline can be built through them.
//
// Every fit reports fitQual, the coefficient of determination computed from
// the sums (1 when the fitted quantity does not vary). A fit that lacks the
// pairs it needs, or whose x values cannot determine it (all x equal), leaves
// its parameters and fitQual at 0 (CalcGaussFit: k2 at 1.7E308).
//
// The reciprocal and logarithmic sums follow fixed rules: a |y| <= 1.0E-30
// counts 1.7E308 for 1/y (likewise |x| for 1/x), ln x is summed over the pairs
// with x > 0 and ln y over the pairs with y > 0. The logarithmic fit uses only
// the pairs with x > 0 and the Gaussian fit only those with y > 0, each with
// the matching pair count and sums, so that a pair outside a model's domain
// does not skew it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"
#include "vrx/math/Matrix.h"
#include "vrx/math/Vector.h"

#include "vrx/Export.h"
#include "vrx/math/Math2Error.h"

VRX_API_BEGIN

namespace vrx::math {

namespace detail {
// The running sums of a collection of pairs; the field names spell out the
// summed term (R = reciprocal, Ln = natural log, xmy = x - y).
struct FitSums {
  double x = 0, y = 0, x2 = 0, y2 = 0, xmy = 0, xmy2 = 0, xy = 0, x2y = 0, x3 = 0, x4 = 0;
  double Ry = 0, Ry2 = 0, xRy = 0;
  double yRx = 0, Rx = 0, Rx2 = 0;
  // Over the pairs with x > 0: their count and the sums of the log fit.
  int32_t nPosX = 0;
  double Lnx = 0, Lnx2 = 0, yLnx = 0, yPosX = 0, y2PosX = 0;
  // Over the pairs with y > 0: their count and the sums of the Gaussian fit.
  int32_t nPosY = 0;
  double Lny = 0, Lny2 = 0, xLny = 0, x2Lny = 0, xPosY = 0, x2PosY = 0, x3PosY = 0, x4PosY = 0;
  // Sum of x^k for k = 0..17 and of x^k * y for k = 0..8.
  std::array<double, 18> xPow{};
  std::array<double, 9> xPowY{};

  void Add(double x, double y);
};
}  // namespace detail

class TCurveFit : public TObject {
 public:
  TCurveFit();
  ~TCurveFit() override;

  // Clears the sums, the pair count and the pairs (the pair store keeps its
  // size); the spline settings stay, the spline is rebuilt on its next use.
  void Init();

  // Raises vrx::EOutOfMemory when the pair store cannot grow (nothing changed).
  void EnterStatValue(double x, double y);
  // Ignored unless 1 <= ix <= NumData. The sums are rebuilt from the pairs
  // that remain, so they equal those of a collection that never held the
  // pair, even after removing an outlier or a pair with y or x at 0.
  void RemoveStatValue(int32_t ix);

  int32_t NumData() const { return n_; }
  // 0 outside 1..NumData.
  double GetDataX(int32_t ix) const;
  double GetDataY(int32_t ix) const;
  double DataX(int32_t ix) const { return GetDataX(ix); }
  double DataY(int32_t ix) const { return GetDataY(ix); }

  // Spline end conditions: natural (second derivative 0) by default, else the
  // first derivative Y1Dash / YNDash at the first / last point.
  bool Natural1() const { return natural1_; }
  bool NaturalN() const { return naturalN_; }
  double Y1Dash() const { return y1Dash_; }
  double YNDash() const { return yNDash_; }
  void SetNatural1(bool value);
  void SetNaturalN(bool value);
  void SetY1Dash(double value);
  void SetYNDash(double value);

  // Means (0 without data); standard deviations and rxy need three pairs (else 0).
  void CalcStatistics(int32_t& n, double& meanX, double& meanY, double& stdDevX, double& stdDevY,
                      double& meanDiff, double& stdDevDiff, double& rxy) const;
  double GetMeanX() const;
  double GetMeanY() const;
  double GetMeanDiff() const;
  double GetStdDevX() const;
  double GetStdDevY() const;
  double GetStdDevDiff() const;
  double GetRxy() const;
  double MeanX() const { return GetMeanX(); }
  double MeanY() const { return GetMeanY(); }
  double MeanDiff() const { return GetMeanDiff(); }
  double StdDevX() const { return GetStdDevX(); }
  double StdDevY() const { return GetStdDevY(); }
  double StdDevDiff() const { return GetStdDevDiff(); }
  double Rxy() const { return GetRxy(); }

  // y = k x + d; needs two pairs.
  void CalcLinFit(double& k, double& d, double& fitQual) const;
  // y = a + b x + c x^2; needs three pairs.
  void CalcParabolFit(double& a, double& b, double& c, double& fitQual) const;
  // y = sum of params[i] x^i, i = 0..order, from the normal equations of the
  // power sums, inverted with TMatrix::Invert. False, with params and fitQual
  // untouched, when order >= NumData, order > 8 or params holds fewer than
  // order + 1 values; false with params and fitQual at 0 when the normal
  // equations cannot be inverted. The normal equations of raw powers are
  // badly conditioned when the x values lie far from 0 relative to their
  // spread; shift and scale x first for high orders.
  bool CalcPolyFit(uint8_t order, std::span<double> params, double& fitQual) const;
  // y = k0 exp(-(x - k1)^2 / k2), fitted as a parabola in ln y over the pairs
  // with y > 0; needs three of them. fitQual is that of the log-space fit.
  void CalcGaussFit(double& k0, double& k1, double& k2, double& fitQual) const;
  // 1/y = k0 + k1 x; needs two pairs.
  void CalcReciLinFit(double& k0, double& k1, double& fitQual) const;
  // y = k0 + k1 / x; needs two pairs.
  void CalcHyperbolFit(double& k0, double& k1, double& fitQual) const;
  // y = k0 + k1 ln x over the pairs with x > 0; needs two of them.
  void CalcLogFit(double& k0, double& k1, double& fitQual) const;

  // Sorts the pairs by x and solves for the spline's second derivatives.
  // Raises EVRXMath2Error with fewer than two pairs ("CubicSpline: at least
  // two data pairs are needed") and when two pairs share an x value
  // ("CubicSpline: the tabulated values are not distinct"); the spline then
  // stays unprepared.
  void PrepareSpline();
  // The spline's value at x, prepared first when needed; beyond the data the
  // end polynomials are extended. Raises as PrepareSpline.
  double CubicSpline(double x);

 private:
  void InvalidateSpline() { splineValid_ = false; }
  void Rebuild();

  int32_t n_ = 0;
  detail::FitSums s_;
  std::unique_ptr<TMatrix> pairs_;
  bool natural1_ = true, naturalN_ = true;
  double y1Dash_ = 0, yNDash_ = 0;
  bool splineValid_ = false;
  std::unique_ptr<TVector> splX_, splY_, splY2_;
};

}  // namespace vrx::math

VRX_API_END
