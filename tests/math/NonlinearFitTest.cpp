/*
 * Tests NonlinearFit against certified regression problems and SciPy curve_fit reference cases
 * read from text files under VRX_TEST_DATA_DIR, plus hand-built cases for exact recovery, bounds,
 * undetermined parameters, bad input and the iteration limit. A shared table maps each model key
 * named in the data files to a model function and its analytic Jacobian. Each reference case is
 * fitted twice, once with an empty Gradient and once with the analytic one set in
 * TNonlinearFitOptions. The checks compare parameters, RSS, standard errors and covariance using
 * relative tolerances or tolerances scaled by the reference standard errors.
 */
#include "vrx/math/NonlinearFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vrx::math {
namespace {

using Span = std::span<const double>;
using Grad = std::span<double>;

// The gradient writes one partial derivative per parameter into g, in parameter order.
struct Model {
  TFitModel f;
  TFitGradient grad;
};

// The models of the classic regression problems and of the SciPy cases,
// each with its analytic Jacobian.
const std::map<std::string, Model>& Models() {
  // Function-local static, built on the first call and returned by reference; keys are lower-case
  // as written in the data files, so Models().at throws std::out_of_range for a key that is not
  // listed.
  static const std::map<std::string, Model> models = {
      {"misra1a",
       {[](double x, Span b) { return b[0] * (1 - std::exp(-b[1] * x)); },
        [](double x, Span b, Grad g) {
          const double e = std::exp(-b[1] * x);
          g[0] = 1 - e;
          // Derivative of -b0*e with respect to b1: the chain rule gives b0*x*e.
          g[1] = b[0] * x * e;
        }}},
      {"boxbod",
       {[](double x, Span b) { return b[0] * (1 - std::exp(-b[1] * x)); },
        [](double x, Span b, Grad g) {
          const double e = std::exp(-b[1] * x);
          g[0] = 1 - e;
          g[1] = b[0] * x * e;
        }}},
      {"misra1b",
       {[](double x, Span b) { return b[0] * (1 - std::pow(1 + b[1] * x / 2, -2)); },
        [](double x, Span b, Grad g) {
          const double u = 1 + b[1] * x / 2;
          g[0] = 1 - std::pow(u, -2);
          // Derivative of -b0*u^-2 is 2*b0*u^-3 times du/db1 = x/2, which leaves b0*x*u^-3.
          g[1] = b[0] * x * std::pow(u, -3);
        }}},
      {"mgh09",
       {[](double x, Span b) { return b[0] * (x * x + x * b[1]) / (x * x + x * b[2] + b[3]); },
        [](double x, Span b, Grad g) {
          const double num = x * x + x * b[1], den = x * x + x * b[2] + b[3];
          g[0] = num / den;
          g[1] = b[0] * x / den;
          // By the quotient rule, the derivative of 1/den with respect to b2 is -x/den^2; with
          // respect to b3 it is -1/den^2.
          g[2] = -b[0] * num * x / (den * den);
          g[3] = -b[0] * num / (den * den);
        }}},
      {"mgh10",
       {[](double x, Span b) { return b[0] * std::exp(b[1] / (x + b[2])); },
        [](double x, Span b, Grad g) {
          const double e = std::exp(b[1] / (x + b[2]));
          g[0] = e;
          g[1] = b[0] * e / (x + b[2]);
          // The derivative of b1/(x+b2) with respect to b2 is -b1/(x+b2)^2, multiplied by b0*e.
          g[2] = -b[0] * e * b[1] / ((x + b[2]) * (x + b[2]));
        }}},
      {"rat43",
       {[](double x, Span b) { return b[0] / std::pow(1 + std::exp(b[1] - b[2] * x), 1 / b[3]); },
        [](double x, Span b, Grad g) {
          const double e = std::exp(b[1] - b[2] * x), u = 1 + e;
          // Every derivative is written through f = b0*u^(-1/b3). df/du = -f/(b3*u) with du/db1 =
          // e and du/db2 = -x*e, and d/db3 of u^(-1/b3) gives the ln(u)/b3^2 factor.
          const double f = b[0] / std::pow(u, 1 / b[3]);
          g[0] = f / b[0];
          g[1] = -f / b[3] * e / u;
          g[2] = f / b[3] * e * x / u;
          g[3] = f * std::log(u) / (b[3] * b[3]);
        }}},
      {"damped",
       {[](double x, Span p) { return p[0] * std::exp(-x / p[1]) * std::cos(p[2] * x + p[3]); },
        [](double x, Span p, Grad g) {
          const double e = std::exp(-x / p[1]), c = std::cos(p[2] * x + p[3]),
                       s = std::sin(p[2] * x + p[3]);
          g[0] = e * c;
          // d/dp1 of exp(-x/p1) is exp(-x/p1)*x/p1^2.
          g[1] = p[0] * e * c * x / (p[1] * p[1]);
          g[2] = -p[0] * e * s * x;
          g[3] = -p[0] * e * s;
        }}},
      {"gauss",
       {[](double x, Span p) {
          const double z = (x - p[1]) / p[2];
          return p[0] * std::exp(-0.5 * z * z) + p[3];
        },
        [](double x, Span p, Grad g) {
          const double z = (x - p[1]) / p[2], e = std::exp(-0.5 * z * z);
          g[0] = e;
          // dz/dp1 = -1/p2 and d exp(-z^2/2)/dz = -z*e give e*z/p2; dz/dp2 = -z/p2 gives e*z^2/p2.
          g[1] = p[0] * e * z / p[2];
          g[2] = p[0] * e * z * z / p[2];
          g[3] = 1;
        }}},
      {"decay",
       {[](double x, Span p) { return p[0] * std::exp(-p[1] * x) + p[2]; },
        [](double x, Span p, Grad g) {
          const double e = std::exp(-p[1] * x);
          g[0] = e;
          g[1] = -p[0] * x * e;
          g[2] = 1;
        }}},
  };
  return models;
}

// Reads whitespace-separated tokens up to the end of the line and maps "inf" to kNoBound;
// std::stod throws on any other non-numeric token, and an empty line yields an empty vector.
std::vector<double> Numbers(std::istringstream& ss) {
  std::vector<double> v;
  std::string tok;
  while (ss >> tok) v.push_back(tok == "inf" ? kNoBound : std::stod(tok));
  return v;
}

// A classic regression problem: data typed from the published tables, with
// the certified parameters, residual sum of squares and (where given)
// standard errors.
struct Certified {
  // Each start holds one published starting vector; params and stderrs stay empty if the file has
  // no such line.
  std::string name, model;
  std::vector<double> params, stderrs;
  double rss = 0;
  std::vector<std::vector<double>> starts;
  std::vector<double> x, y;
};

// Reads keyword lines until a "data" line, then reads every later line as a y/x pair; blank and
// '#' lines are skipped in both parts. A missing file yields an empty Certified, which the
// callers' size assertions catch.
Certified ReadCertified(const std::string& name) {
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/nonlinear_fit/" + name + ".txt");
  Certified c;
  c.name = name;
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    if (data) {
      double yv, xv;
      // The columns are y first, then x; a line that does not parse as two numbers is dropped.
      if (ss >> yv >> xv) {
        c.y.push_back(yv);
        c.x.push_back(xv);
      }
      continue;
    }
    std::string key;
    ss >> key;
    // Each key is tested on its own; "start" may repeat, adding one vector per line.
    if (key == "model") ss >> c.model;
    if (key == "certified") c.params = Numbers(ss);
    if (key == "stderr") c.stderrs = Numbers(ss);
    if (key == "rss") ss >> c.rss;
    if (key == "start") c.starts.push_back(Numbers(ss));
    if (key == "data") data = true;
  }
  return c;
}

// Relative error with respect to |ref|; for example, v = 1.000001 and ref = 1 give 1e-6.
double RelErr(double v, double ref) {
  return std::fabs(v - ref) / std::fabs(ref);
}

// Each problem from each published start, with central differences and with
// the analytic Jacobian. The certified values carry 11 digits, worked out in
// extended precision; in double precision the flat valleys of the harder
// problems (MGH09, MGH10, Rat43) leave the minimum fuzzy in the 8th digit, so
// the fit must reproduce 6 digits (7 with the analytic Jacobian), the
// residual sum of squares 9 and the standard errors 6.
TEST(NonlinearFitCertified, ReproducesTheCertifiedValues) {
  // The file names are capitalised, while the "model" line inside each file picks the lower-case
  // Models() entry.
  for (const char* name : {"Misra1a", "Misra1b", "BoxBOD", "MGH09", "MGH10", "Rat43"}) {
    const Certified c = ReadCertified(name);
    ASSERT_FALSE(c.x.empty()) << name;
    ASSERT_EQ(c.x.size(), c.y.size()) << name;
    const Model& m = Models().at(c.model);
    for (size_t s = 0; s < c.starts.size(); ++s) {
      for (bool analytic : {false, true}) {
        TNonlinearFitOptions opt;
        // With Gradient left empty the fit uses central differences, as the comment above says.
        if (analytic) opt.Gradient = m.grad;
        const TNonlinearFitResult r = NonlinearFit(c.x, c.y, m.f, c.starts[s], opt);
        const std::string where = std::string(name) + " start " + std::to_string(s + 1) +
                                  (analytic ? " analytic" : " numeric") + ": " + r.Message;
        EXPECT_TRUE(r.Converged()) << where;
        const double tol = analytic ? 1e-7 : 1e-6;
        for (size_t j = 0; j < c.params.size(); ++j)
          EXPECT_LT(RelErr(r.Params[j], c.params[j]), tol) << where << " b" << j + 1;
        EXPECT_LT(RelErr(r.Rss, c.rss), 1e-9) << where;
        // Looping over stderrs.size() lets a file without a stderr line skip this check.
        for (size_t j = 0; j < c.stderrs.size(); ++j)
          EXPECT_LT(RelErr(r.StdErrors[j], c.stderrs[j]), 1e-6) << where << " se" << j + 1;
      }
    }
  }
}

struct ScipyCase {
  std::string name, model, weighting;
  std::vector<double> start, lower, upper, params, x, y, sigma;
  std::vector<std::vector<double>> cov;
  double rss = 0;
};

// A "case" line starts a new entry with its name, model and weighting, and later keys fill the
// last entry; lines before the first case are ignored. Each "cov" line appends one matrix row.
std::vector<ScipyCase> ReadScipyCases() {
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/nonlinear_fit/curve_fit_reference.txt");
  std::vector<ScipyCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ss(line);
    std::string key;
    ss >> key;
    if (key == "case") {
      cases.emplace_back();
      ss >> cases.back().name >> cases.back().model >> cases.back().weighting;
      continue;
    }
    if (cases.empty()) continue;
    ScipyCase& c = cases.back();
    if (key == "start") c.start = Numbers(ss);
    if (key == "lower") c.lower = Numbers(ss);
    if (key == "upper") c.upper = Numbers(ss);
    if (key == "params") c.params = Numbers(ss);
    if (key == "rss") ss >> c.rss;
    if (key == "cov") c.cov.push_back(Numbers(ss));
    // "data n" consumes exactly the next n lines as x, y and an optional sigma, without the
    // blank/comment skip. v.at throws if a line has fewer than two numbers.
    if (key == "data") {
      size_t n = 0;
      ss >> n;
      for (size_t i = 0; i < n && std::getline(in, line); ++i) {
        std::istringstream ds(line);
        const std::vector<double> v = Numbers(ds);
        c.x.push_back(v.at(0));
        c.y.push_back(v.at(1));
        if (v.size() > 2) c.sigma.push_back(v[2]);
      }
    }
  }
  return cases;
}

// Noisy data sets fitted by SciPy's curve_fit: unweighted, relative and
// absolute sigmas, and a minimum on a bound. Parameters, RSS and the whole
// covariance matrix must agree.
TEST(NonlinearFitScipy, AgreesWithCurveFit) {
  const std::vector<ScipyCase> cases = ReadScipyCases();
  // A missing or truncated file would otherwise let the loop below pass without checking anything.
  ASSERT_EQ(cases.size(), 4u);
  for (const ScipyCase& c : cases) {
    const Model& m = Models().at(c.model);
    for (bool analytic : {false, true}) {
      TNonlinearFitOptions opt;
      opt.Sigma = c.sigma;
      // Any weighting other than "absolute", relative for example, leaves AbsoluteSigma false.
      opt.AbsoluteSigma = c.weighting == "absolute";
      opt.Lower = c.lower;
      opt.Upper = c.upper;
      if (analytic) opt.Gradient = m.grad;
      const TNonlinearFitResult r = NonlinearFit(c.x, c.y, m.f, c.start, opt);
      const std::string where = c.name + (analytic ? " analytic" : " numeric") + ": " + r.Message;
      ASSERT_TRUE(r.Converged()) << where;
      ASSERT_EQ(r.Params.size(), c.params.size());
      for (size_t j = 0; j < c.params.size(); ++j) {
        // For example, cov[j][j] = 4e-6 gives a scale of 2e-3, so the parameter must match within
        // 2e-10.
        const double scale = std::sqrt(c.cov[j][j]);  // compare in units of the standard error
        EXPECT_LT(std::fabs(r.Params[j] - c.params[j]), 1e-7 * scale) << where << " p" << j;
        for (size_t k = 0; k < c.params.size(); ++k) {
          const double ref = c.cov[j][k];
          // Scaling by sqrt(cov_jj*cov_kk) bounds each element's error at 1e-6 on the correlation
          // scale, so small off-diagonal entries are not held to a relative tolerance.
          const double unit = std::sqrt(c.cov[j][j] * c.cov[k][k]);
          EXPECT_LT(std::fabs(r.Cov(j, k) - ref), 1e-6 * unit) << where << " cov " << j << k;
        }
        // Standard errors must be exactly the square roots of the covariance diagonal, up to the
        // 4-ULP tolerance of EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(r.StdErrors[j], std::sqrt(r.Cov(j, j)));
      }
      EXPECT_LT(RelErr(r.Rss, c.rss), 1e-10) << where;
    }
  }
}

// Noise-free data from a sum of three exponentials (badly conditioned: the
// rates are close) must give back the parameters that made it.
TEST(NonlinearFit, RecoversExactParametersOfAnIllConditionedModel) {
  // The entries come in (amplitude, rate) pairs; the rates are 1, 3 and 5.
  const std::vector<double> truth = {0.0951, 1.0, 0.8607, 3.0, 1.5576, 5.0};
  auto f = [](double x, Span p) {
    return p[0] * std::exp(-p[1] * x) + p[2] * std::exp(-p[3] * x) + p[4] * std::exp(-p[5] * x);
  };
  TNonlinearFitOptions opt;
  opt.Gradient = [](double x, Span p, Grad g) {
    // Entry 2k is the derivative with respect to an amplitude, and entry 2k+1 is the derivative
    // with respect to its rate, -amplitude*x*e.
    for (int k = 0; k < 3; ++k) {
      const double e = std::exp(-p[2 * k + 1] * x);
      g[2 * k] = e;
      g[2 * k + 1] = -p[2 * k] * x * e;
    }
  };
  std::vector<double> x, y;
  // 24 points at x = 0, 0.05, ..., 1.15, computed from the true parameters without noise.
  for (int i = 0; i < 24; ++i) {
    x.push_back(0.05 * i);
    y.push_back(f(x.back(), truth));
  }
  const TNonlinearFitResult r = NonlinearFit(x, y, f, {1.2, 0.3, 5.6, 5.5, 6.5, 7.6}, opt);
  ASSERT_TRUE(r.Converged()) << r.Message;
  for (size_t j = 0; j < truth.size(); ++j) EXPECT_NEAR(r.Params[j], truth[j], 1e-6 * truth[j]);
  // An RSS below 1e-24 means the residuals are around 1e-12, close to double rounding for values
  // of order 1.
  EXPECT_LT(r.Rss, 1e-24);
}

TEST(NonlinearFit, BoundsHoldAndStartValuesAreMovedInside) {
  // y = a exp(-k x) with data that want k < 0; k is bounded below by 0.5.
  std::vector<double> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(i);
    // This data equals 2*exp(-k*x) with k = -0.1, which lies below the lower bound of 0.5.
    y.push_back(2 * std::exp(0.1 * i));
  }
  auto f = [](double xv, Span p) { return p[0] * std::exp(-p[1] * xv); };
  TNonlinearFitOptions opt;
  // -kNoBound and kNoBound leave a unbounded on both sides.
  opt.Lower = {-kNoBound, 0.5};
  opt.Upper = {kNoBound, 3};
  // The start k = 5 lies above the upper bound of 3.
  const TNonlinearFitResult r = NonlinearFit(x, y, f, {1, 5}, opt);  // start k = 5 is outside
  EXPECT_TRUE(r.Converged()) << r.Message;
  // The test expects exact equality: the fit returns the bound itself.
  EXPECT_EQ(r.Params[1], 0.5);
  // With k held at 0.5 the best a is a linear least-squares value.
  double num = 0, den = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double e = std::exp(-0.5 * x[i]);
    num += e * y[i];
    den += e * e;
  }
  EXPECT_NEAR(r.Params[0], num / den, 1e-9 * num / den);
}

TEST(NonlinearFit, UndeterminedParametersGiveInfiniteErrors) {
  // The fitted slope is sum(x*y)/sum(x^2) = (2.1+7.8+18.6+31.2)/(1+4+9+16) = 59.7/30.
  const std::vector<double> x = {1, 2, 3, 4}, y = {2.1, 3.9, 6.2, 7.8};
  // Only a + b is determined by the data.
  const TNonlinearFitResult r =
      NonlinearFit(x, y, [](double xv, Span p) { return (p[0] + p[1]) * xv; }, {1, 1});
  EXPECT_TRUE(r.Converged()) << r.Message;
  EXPECT_NEAR(r.Params[0] + r.Params[1], 59.7 / 30.0, 1e-9);
  // The two Jacobian columns are identical, so the normal matrix is singular and the errors come
  // out infinite.
  EXPECT_TRUE(std::isinf(r.StdErrors[0]));
  EXPECT_TRUE(std::isinf(r.Cov(0, 1)));
  // As many parameters as points: the fit is exact but s^2 is undefined.
  const std::vector<double> x2 = {0, 1}, y2 = {1, 3};
  const TNonlinearFitResult e =
      NonlinearFit(x2, y2, [](double xv, Span p) { return p[0] + p[1] * xv; }, {0, 0});
  EXPECT_TRUE(e.Converged()) << e.Message;
  EXPECT_NEAR(e.Params[0], 1, 1e-12);
  EXPECT_NEAR(e.Params[1], 2, 1e-12);
  EXPECT_TRUE(std::isinf(e.StdErrors[1]));
  // Fewer points than parameters with absolute sigmas: no covariance either.
  TNonlinearFitOptions abs;
  abs.Sigma = {0.5};
  abs.AbsoluteSigma = true;
  // One point against three parameters; absolute sigma skips s^2 scaling, yet the covariance is
  // still undefined.
  const std::vector<double> x1 = {1}, y1 = {2};
  const TNonlinearFitResult u = NonlinearFit(
      x1, y1, [](double xv, Span p) { return p[0] + p[1] * xv + p[2] * xv * xv; }, {0, 0, 0}, abs);
  ASSERT_EQ(u.StdErrors.size(), 3u);
  for (double se : u.StdErrors) EXPECT_TRUE(std::isinf(se));
}

TEST(NonlinearFit, BadInputIsReportedNotThrown) {
  const std::vector<double> x = {0, 1, 2}, y = {1, 2, 3};
  const TFitModel line = [](double xv, Span p) { return p[0] + p[1] * xv; };
  const double nan = std::nan("");
  struct Case {
    const char* what;
    std::vector<double> x, y, start;
    TNonlinearFitOptions opt;
  };
  // Cases 5 to 9 are customised below by index, so this order must be kept.
  std::vector<Case> cases = {
      {"empty data", {}, {}, {0, 0}, {}},   {"lengths differ", x, {1, 2}, {0, 0}, {}},
      {"no parameters", x, y, {}, {}},      {"NaN in data", {0, nan, 2}, y, {0, 0}, {}},
      {"NaN start", x, y, {nan, 0}, {}},    {"bounds of wrong size", x, y, {0, 0}, {}},
      {"crossed bounds", x, y, {0, 0}, {}}, {"sigma of wrong size", x, y, {0, 0}, {}},
      {"zero sigma", x, y, {0, 0}, {}},     {"no iterations", x, y, {0, 0}, {}},
  };
  // One lower bound for two parameters.
  cases[5].opt.Lower = {0};
  // The second parameter has lower 2 above upper 1.
  cases[6].opt.Lower = {0, 2};
  cases[6].opt.Upper = {1, 1};
  cases[7].opt.Sigma = {1, 1};
  cases[8].opt.Sigma = {1, 0, 1};
  cases[9].opt.MaxIterations = 0;
  for (const Case& c : cases) {
    const TNonlinearFitResult r = NonlinearFit(c.x, c.y, line, c.start, c.opt);
    EXPECT_EQ(r.Status, TFitStatus::InvalidInput) << c.what;
    EXPECT_FALSE(r.Message.empty()) << c.what;
    EXPECT_FALSE(r.Converged()) << c.what;
    // Params and Covariance are sized from the start vector even on failure, so callers can index
    // them.
    EXPECT_EQ(r.Params.size(), c.start.size()) << c.what;  // still indexable
    EXPECT_EQ(r.Covariance.size(), c.start.size() * c.start.size()) << c.what;
  }
  // A default-constructed, empty TFitModel is also invalid input.
  EXPECT_EQ(NonlinearFit(x, y, TFitModel{}, {0, 0}).Status, TFitStatus::InvalidInput);
  // A model that is not finite at the start.
  const TNonlinearFitResult r =
      NonlinearFit(x, y, [](double xv, Span p) { return std::log(p[0]) * xv; }, {-1});
  EXPECT_EQ(r.Status, TFitStatus::NotFinite);
  EXPECT_EQ(r.Params[0], -1);
  ASSERT_EQ(r.StdErrors.size(), 1u);
  EXPECT_TRUE(std::isinf(r.Cov(0, 0)));
}

TEST(NonlinearFit, StopsAtTheIterationLimitWithTheBestPointSoFar) {
  const Certified c = ReadCertified("MGH10");
  TNonlinearFitOptions opt;
  opt.MaxIterations = 3;
  // The first published MGH10 start with a limit of three iterations.
  const TNonlinearFitResult r = NonlinearFit(c.x, c.y, Models().at("mgh10").f, c.starts[0], opt);
  EXPECT_EQ(r.Status, TFitStatus::IterationLimit);
  EXPECT_EQ(r.Iterations, 3);
  // The RSS reported is the one at the parameters reported, and lower than at the start.
  double rss = 0, rss0 = 0;
  for (size_t i = 0; i < c.x.size(); ++i) {
    const double d = Models().at("mgh10").f(c.x[i], r.Params) - c.y[i];
    const double d0 = Models().at("mgh10").f(c.x[i], c.starts[0]) - c.y[i];
    rss += d * d;
    rss0 += d0 * d0;
  }
  EXPECT_DOUBLE_EQ(r.Rss, rss);
  EXPECT_LT(r.Rss, rss0);
}

}  // namespace
}  // namespace vrx::math
