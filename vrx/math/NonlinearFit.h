// Nonlinear least squares: fits the parameters p of a model y = f(x; p) to
// data pairs (x_i, y_i) by minimising the (optionally weighted) residual sum
// of squares
//
//     RSS(p) = sum_i ((y_i - f(x_i; p)) / sigma_i)^2
//
// with the Levenberg-Marquardt method, optionally within bounds
// lower_j <= p_j <= upper_j. It returns the parameters, their standard errors
// and covariance matrix, the RSS, the number of iterations and a status that
// says why the search stopped.
//
// Example: a damped oscillation y = A exp(-x / tau) cos(omega x + phi).
//
//     using namespace vrx::math;
//     auto model = [](double x, std::span<const double> p) {
//       return p[0] * std::exp(-x / p[1]) * std::cos(p[2] * x + p[3]);
//     };
//     TNonlinearFitOptions opt;
//     opt.Lower = {0, 1e-9, 0, -M_PI};  // amplitude and decay time positive
//     opt.Upper = {kNoBound, kNoBound, kNoBound, M_PI};
//     TNonlinearFitResult r = NonlinearFit(xs, ys, model, {1.0, 2.0, 6.0, 0.0}, opt);
//     if (r.Converged()) use(r.Params, r.StdErrors);
//
// Start values matter: the method finds the local minimum nearest the start
// (a frequency from an FFT peak, a decay from a log-linear fit and so on make
// good starts).
//
// The model is called as model(x, p) with p.size() == start.size(); it must
// not keep the span. Without an analytic Jacobian the derivatives are taken
// by central differences (one-sided at a bound), which costs 2 model calls
// per parameter and data point for each iteration and gives about 10
// significant digits of the derivatives; an analytic Jacobian is faster and
// lets the fit reach full precision on hard problems.
//
// Standard errors and covariance: the covariance is (J^T W J)^-1 * s^2 with J
// the model's Jacobian at the solution, W the weights 1/sigma_i^2 and
// s^2 = RSS / (n - m) (n pairs, m parameters) -- the usual estimate when the
// sigmas are relative weights or absent. With AbsoluteSigma the sigmas are
// taken as the true standard deviations of the y_i and s^2 = 1. When J^T W J
// is singular (a parameter the data cannot determine) or n <= m, the
// covariance and standard errors are +infinity. Parameters that end on a
// bound are treated like the others (the covariance describes the local
// quadratic model, which the bound is not part of).
//
// Nothing throws: invalid input gives Status InvalidInput with a message, a
// model that is not finite at the start gives NotFinite. The function is
// reentrant; the model is called from the calling thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace vrx::math {

// Model function y = f(x; p).
using TFitModel = std::function<double(double x, std::span<const double> p)>;
// Analytic Jacobian of the model: fills grad[j] = df(x; p)/dp_j, j = 0..m-1.
using TFitGradient =
    std::function<void(double x, std::span<const double> p, std::span<double> grad)>;

// Marks a side of a parameter as unbounded in Lower / Upper.
inline constexpr double kNoBound = std::numeric_limits<double>::infinity();

enum class TFitStatus : uint8_t {
  ExactFit,           // the RSS reached 0: the model passes through every point
  RssConverged,       // the last steps reduced the RSS by less than FTol (relative)
  StepConverged,      // the last step changed the parameters by less than XTol (relative)
  GradientConverged,  // the gradient is orthogonal to the residuals to within GTol
  IterationLimit,     // MaxIterations reached before any of the above
  NotFinite,          // the model or its Jacobian is not finite at the start values
                      // (or the Jacobian later on; Params then hold the last good point)
  InvalidInput        // sizes, bounds, sigmas or data are not usable; see Message
};

struct TNonlinearFitOptions {
  // Bounds per parameter: empty for none, otherwise one value per parameter
  // (kNoBound / -kNoBound for a free side). Start values outside are moved
  // onto the nearest bound.
  std::vector<double> Lower, Upper;
  // Standard deviations of the y values: empty for equal weights, otherwise
  // one positive finite value per data pair.
  std::vector<double> Sigma;
  // Take Sigma as absolute (covariance not scaled by RSS / (n - m)).
  bool AbsoluteSigma = false;
  // Analytic Jacobian; empty for central differences.
  TFitGradient Gradient;
  // Iteration limit (one Jacobian per iteration).
  int MaxIterations = 5000;
  // Stop tests: relative RSS reduction of a step and the reduction it was
  // predicted to give (0: off, as the RSS is too flat near the minimum to
  // pin the parameters down), relative (scaled) size of the Gauss-Newton
  // step, and the largest cosine between a Jacobian column and the residuals.
  double FTol = 0;
  double XTol = 1.0E-13;
  double GTol = 1.0E-15;
};

struct TNonlinearFitResult {
  std::vector<double> Params;      // best parameters found
  std::vector<double> StdErrors;   // sqrt of the covariance diagonal
  std::vector<double> Covariance;  // m x m, row-major
  double Rss = 0;                  // weighted residual sum of squares at Params
  int Iterations = 0;              // Jacobian evaluations
  int ModelEvaluations = 0;        // passes of the model over all pairs (Jacobians not counted)
  TFitStatus Status = TFitStatus::InvalidInput;
  std::string Message;  // the reason in words

  bool Converged() const { return Status <= TFitStatus::GradientConverged; }
  // Covariance element (i, j), 0-based.
  double Cov(size_t i, size_t j) const { return Covariance[i * Params.size() + j]; }
};

// Fits model(x; p) to the pairs (x[i], y[i]) starting from start.
// x and y must have the same, non-zero length; start must not be empty.
TNonlinearFitResult NonlinearFit(std::span<const double> x, std::span<const double> y,
                                 const TFitModel& model, std::vector<double> start,
                                 const TNonlinearFitOptions& options = {});

}  // namespace vrx::math
