#include "vrx/math/NonlinearFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vrx::math {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Householder QR of a column-major rows x cols matrix (rows >= cols), in place:
// R in the upper triangle, the reflectors (with unit first element implied)
// below it, their factors in tau. Least-squares solves through QR keep the
// condition of J rather than squaring it as the normal equations would,
// which the badly scaled classic test problems need.
struct QR {
  size_t rows = 0, cols = 0;
  std::vector<double> a, tau;

  void Factor(size_t r, size_t c, std::vector<double> matrix) {
    rows = r;
    cols = c;
    a = std::move(matrix);
    tau.assign(cols, 0);
    for (size_t j = 0; j < cols; ++j) {
      double* col = &a[j * rows];
      double scale = 0;
      for (size_t i = j; i < rows; ++i) scale = std::max(scale, std::fabs(col[i]));
      if (scale == 0) continue;
      double norm2 = 0;
      for (size_t i = j; i < rows; ++i) norm2 += (col[i] / scale) * (col[i] / scale);
      const double norm = scale * std::sqrt(norm2);
      const double x0 = col[j];
      const double beta = x0 >= 0 ? -norm : norm;
      tau[j] = (beta - x0) / beta;
      const double inv = 1 / (x0 - beta);
      for (size_t i = j + 1; i < rows; ++i) col[i] *= inv;
      col[j] = beta;
      for (size_t k = j + 1; k < cols; ++k) {
        double* ck = &a[k * rows];
        double s = ck[j];
        for (size_t i = j + 1; i < rows; ++i) s += col[i] * ck[i];
        s *= tau[j];
        ck[j] -= s;
        for (size_t i = j + 1; i < rows; ++i) ck[i] -= s * col[i];
      }
    }
  }

  // b := Q^T b.
  void ApplyQt(std::vector<double>& b) const {
    for (size_t j = 0; j < cols; ++j) {
      if (tau[j] == 0) continue;
      const double* col = &a[j * rows];
      double s = b[j];
      for (size_t i = j + 1; i < rows; ++i) s += col[i] * b[i];
      s *= tau[j];
      b[j] -= s;
      for (size_t i = j + 1; i < rows; ++i) b[i] -= s * col[i];
    }
  }

  double R(size_t i, size_t j) const { return a[j * rows + i]; }

  // Solves R z = b (first cols entries of b); false when R is singular.
  bool SolveR(const std::vector<double>& b, std::vector<double>& z) const {
    z.assign(cols, 0);
    for (size_t ii = cols; ii-- > 0;) {
      double s = b[ii];
      for (size_t k = ii + 1; k < cols; ++k) s -= R(ii, k) * z[k];
      if (R(ii, ii) == 0) return false;
      z[ii] = s / R(ii, ii);
    }
    return true;
  }
};

class Fitter {
 public:
  Fitter(std::span<const double> x, std::span<const double> y, const TFitModel& model,
         const TNonlinearFitOptions& opt)
      : x_(x), y_(y), model_(model), opt_(opt), n_(x.size()) {}

  TNonlinearFitResult Run(std::vector<double> start);

 private:
  double Lower(size_t j) const { return opt_.Lower.empty() ? -kNoBound : opt_.Lower[j]; }
  double Upper(size_t j) const { return opt_.Upper.empty() ? kNoBound : opt_.Upper[j]; }
  double Weight(size_t i) const { return opt_.Sigma.empty() ? 1.0 : 1.0 / opt_.Sigma[i]; }

  // Model values and weighted residuals (f - y) / sigma at p; false if any is not finite.
  bool Residuals(const std::vector<double>& p, std::vector<double>& f, std::vector<double>& r,
                 double& rss);
  // Weighted Jacobian d r_i / d p_j at p (column-major n x m); false if not finite.
  bool Jacobian(const std::vector<double>& p, const std::vector<double>& f,
                std::vector<double>& jac);
  void Covariance(TNonlinearFitResult& res, const std::vector<double>& jac) const;

  std::span<const double> x_, y_;
  const TFitModel& model_;
  const TNonlinearFitOptions& opt_;
  size_t n_, m_ = 0;
  int evaluations_ = 0;
};

bool Fitter::Residuals(const std::vector<double>& p, std::vector<double>& f, std::vector<double>& r,
                       double& rss) {
  ++evaluations_;
  f.resize(n_);
  r.resize(n_);
  rss = 0;
  const std::span<const double> ps(p);
  for (size_t i = 0; i < n_; ++i) {
    f[i] = model_(x_[i], ps);
    r[i] = (f[i] - y_[i]) * Weight(i);
    rss += r[i] * r[i];
  }
  return std::isfinite(rss);
}

bool Fitter::Jacobian(const std::vector<double>& p, const std::vector<double>& f,
                      std::vector<double>& jac) {
  jac.assign(n_ * m_, 0);
  if (opt_.Gradient) {
    std::vector<double> grad(m_);
    const std::span<const double> ps(p);
    for (size_t i = 0; i < n_; ++i) {
      std::fill(grad.begin(), grad.end(), 0.0);
      opt_.Gradient(x_[i], ps, grad);
      for (size_t j = 0; j < m_; ++j) jac[j * n_ + i] = grad[j] * Weight(i);
    }
  } else {
    // Central differences with h ~ eps^(1/3) |p_j| balance truncation and
    // rounding; next to a bound, a forward or backward difference that stays
    // inside it.
    std::vector<double> pp = p;
    const double central = std::cbrt(kEps), oneSided = std::sqrt(kEps);
    for (size_t j = 0; j < m_; ++j) {
      const double scale = p[j] != 0 ? std::fabs(p[j]) : 1.0;
      double hi = p[j] + central * scale, lo = p[j] - central * scale;
      bool useF = true;  // whether one end is the current point
      if (hi <= Upper(j) && lo >= Lower(j)) {
        useF = false;
      } else if (p[j] + oneSided * scale <= Upper(j)) {
        hi = p[j] + oneSided * scale;
        lo = p[j];
      } else {
        hi = p[j];
        lo = p[j] - oneSided * scale;
      }
      const double h = hi - lo;  // exact difference of the points actually used
      const std::span<const double> ps(pp);
      for (size_t i = 0; i < n_; ++i) {
        double fHi, fLo;
        if (useF && hi == p[j]) {
          fHi = f[i];
        } else {
          pp[j] = hi;
          fHi = model_(x_[i], ps);
        }
        if (useF && lo == p[j]) {
          fLo = f[i];
        } else {
          pp[j] = lo;
          fLo = model_(x_[i], ps);
        }
        pp[j] = p[j];
        jac[j * n_ + i] = (fHi - fLo) / h * Weight(i);
      }
    }
  }
  for (double v : jac) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void Fitter::Covariance(TNonlinearFitResult& res, const std::vector<double>& jac) const {
  const double inf = std::numeric_limits<double>::infinity();
  res.Covariance.assign(m_ * m_, inf);
  res.StdErrors.assign(m_, inf);
  // Fewer points than parameters leave J^T J singular (and R not square).
  if (n_ < m_) return;
  double s2 = 1;
  if (!opt_.AbsoluteSigma) {
    if (n_ == m_) return;
    s2 = res.Rss / static_cast<double>(n_ - m_);
  }
  QR qr;
  qr.Factor(n_, m_, jac);
  double rmax = 0;
  for (size_t j = 0; j < m_; ++j) rmax = std::max(rmax, std::fabs(qr.R(j, j)));
  for (size_t j = 0; j < m_; ++j) {
    if (!(std::fabs(qr.R(j, j)) > kEps * rmax * static_cast<double>(std::max(n_, m_)))) return;
  }
  // (J^T J)^-1 = R^-1 R^-T; R^-1 by back substitution, column by column.
  std::vector<double> rinv(m_ * m_, 0);  // row-major
  for (size_t c = 0; c < m_; ++c) {
    for (size_t ii = c + 1; ii-- > 0;) {
      double s = ii == c ? 1.0 : 0.0;
      for (size_t k = ii + 1; k <= c; ++k) s -= qr.R(ii, k) * rinv[k * m_ + c];
      rinv[ii * m_ + c] = s / qr.R(ii, ii);
    }
  }
  for (size_t i = 0; i < m_; ++i) {
    for (size_t j = 0; j < m_; ++j) {
      double s = 0;
      for (size_t k = std::max(i, j); k < m_; ++k) s += rinv[i * m_ + k] * rinv[j * m_ + k];
      res.Covariance[i * m_ + j] = s * s2;
    }
    res.StdErrors[i] = std::sqrt(res.Covariance[i * m_ + i]);
  }
}

TNonlinearFitResult Fitter::Run(std::vector<double> p) {
  TNonlinearFitResult res;
  m_ = p.size();
  // Every result carries m parameters, errors and covariances, so callers can
  // index them whatever the status; unknown errors are +infinity.
  res.Params = p;
  res.StdErrors.assign(m_, std::numeric_limits<double>::infinity());
  res.Covariance.assign(m_ * m_, std::numeric_limits<double>::infinity());
  auto invalid = [&res](const char* why) {
    res.Status = TFitStatus::InvalidInput;
    res.Message = why;
    return res;
  };
  if (n_ == 0 || y_.size() != n_) return invalid("x and y must be non-empty and of equal length");
  if (m_ == 0) return invalid("no parameters to fit");
  if (!opt_.Lower.empty() && opt_.Lower.size() != m_)
    return invalid("Lower must be empty or hold one bound per parameter");
  if (!opt_.Upper.empty() && opt_.Upper.size() != m_)
    return invalid("Upper must be empty or hold one bound per parameter");
  if (!opt_.Sigma.empty() && opt_.Sigma.size() != n_)
    return invalid("Sigma must be empty or hold one value per data pair");
  for (size_t i = 0; i < n_; ++i) {
    if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) return invalid("data must be finite");
    if (!opt_.Sigma.empty() && !(opt_.Sigma[i] > 0 && std::isfinite(opt_.Sigma[i])))
      return invalid("every Sigma must be positive and finite");
  }
  for (size_t j = 0; j < m_; ++j) {
    if (std::isnan(Lower(j)) || std::isnan(Upper(j)) || Lower(j) > Upper(j))
      return invalid("every Lower bound must be at most its Upper bound");
    if (!std::isfinite(p[j])) return invalid("start values must be finite");
    p[j] = std::clamp(p[j], Lower(j), Upper(j));
  }
  if (!(opt_.FTol >= 0) || !(opt_.XTol >= 0) || !(opt_.GTol >= 0) || opt_.MaxIterations < 1)
    return invalid("tolerances must be >= 0 and MaxIterations >= 1");

  std::vector<double> f, r, jac;
  double rss = 0;
  res.Params = p;
  const bool startFinite = Residuals(p, f, r, rss);
  res.Rss = rss;
  if (!startFinite || !Jacobian(p, f, jac)) {
    res.Status = TFitStatus::NotFinite;
    res.Message = "the model or its Jacobian is not finite at the start values";
    res.ModelEvaluations = evaluations_;
    return res;
  }

  std::vector<double> diag(m_, 0), g(m_), pNew(m_), step(m_), fNew, rNew, jstep(n_);
  double lambda = 1.0E-3, nu = 2;
  bool done = false, jacCurrent = true, jacValid = true;
  // After a rejected step: more damping, or the end when no damping helps.
  auto raiseDamping = [&] {
    lambda *= nu;
    nu *= 2;
    if (lambda < 1.0E300) return true;
    res.Status = TFitStatus::StepConverged;
    res.Message = "no step lowers the residual sum of squares";
    done = true;
    return false;
  };
  res.Status = TFitStatus::IterationLimit;
  res.Message = "the iteration limit was reached";
  for (int iter = 1; iter <= opt_.MaxIterations && !done; ++iter) {
    res.Iterations = iter;
    if (rss == 0) {
      res.Status = TFitStatus::ExactFit;
      res.Message = "the residual sum of squares is zero";
      break;
    }
    // Gradient of RSS/2, column norms, and the free parameters: a parameter
    // on a bound whose descent direction points out of the box is held.
    std::vector<size_t> freeIdx;
    double gcos = 0;
    const double rnorm = std::sqrt(rss);
    for (size_t j = 0; j < m_; ++j) {
      double s = 0, c2 = 0;
      for (size_t i = 0; i < n_; ++i) {
        s += jac[j * n_ + i] * r[i];
        c2 += jac[j * n_ + i] * jac[j * n_ + i];
      }
      g[j] = s;
      const double cn = std::sqrt(c2);
      diag[j] = std::max(diag[j], cn);  // Marquardt scaling, never shrinking
      const bool held = (p[j] <= Lower(j) && s > 0) || (p[j] >= Upper(j) && s < 0);
      if (held) continue;
      freeIdx.push_back(j);
      if (cn > 0) gcos = std::max(gcos, std::fabs(s) / (cn * rnorm));
    }
    if (freeIdx.empty() || gcos <= opt_.GTol) {
      res.Status = TFitStatus::GradientConverged;
      res.Message = freeIdx.empty() ? "every parameter is held by a bound"
                                    : "the gradient is orthogonal to the residuals";
      break;
    }
    const size_t k = freeIdx.size();
    std::vector<double> jf(n_ * k);
    for (size_t c = 0; c < k; ++c) std::copy_n(&jac[freeIdx[c] * n_], n_, &jf[c * n_]);
    QR qj;
    qj.Factor(n_, k, std::move(jf));
    std::vector<double> qtr = r;
    qj.ApplyQt(qtr);
    // The undamped Gauss-Newton step is the distance to the minimum of the
    // local model; when it is below XTol the parameters have converged.
    if (n_ >= k) {
      std::vector<double> gn, negQtr(qtr.begin(), qtr.begin() + k);
      for (double& v : negQtr) v = -v;
      if (qj.SolveR(negQtr, gn)) {
        double gnNorm = 0, xNorm = 0;
        for (size_t c = 0; c < k; ++c) {
          const size_t j = freeIdx[c];
          const double dj = diag[j] > 0 ? diag[j] : 1.0;
          const double pj = std::clamp(p[j] + gn[c], Lower(j), Upper(j)) - p[j];
          gnNorm += (dj * pj) * (dj * pj);
        }
        for (size_t j = 0; j < m_; ++j) {
          const double dj = diag[j] > 0 ? diag[j] : 1.0;
          xNorm += (dj * p[j]) * (dj * p[j]);
        }
        if (std::sqrt(gnNorm) <= opt_.XTol * std::sqrt(xNorm)) {
          res.Status = TFitStatus::StepConverged;
          res.Message = "the Gauss-Newton step is below XTol relative to the parameters";
          break;
        }
      }
    }

    // Trial steps with growing damping until one lowers the RSS.
    for (int trial = 0; trial < 200; ++trial) {
      // min |R d + Q^T r|^2 + lambda |D d|^2, as a 2k x k least-squares problem.
      const size_t rows = n_ >= k ? 2 * k : n_ + k;
      const size_t top = std::min(n_, k);
      std::vector<double> s(rows * k, 0), rhs(rows, 0);
      for (size_t c = 0; c < k; ++c) {
        for (size_t i = 0; i <= std::min(c, top - 1); ++i) s[c * rows + i] = qj.R(i, c);
        const double d = diag[freeIdx[c]] > 0 ? diag[freeIdx[c]] : 1.0;
        s[c * rows + top + c] = std::sqrt(lambda) * d;
      }
      for (size_t i = 0; i < top; ++i) rhs[i] = -qtr[i];
      QR qs;
      qs.Factor(rows, k, std::move(s));
      qs.ApplyQt(rhs);
      std::vector<double> d;
      if (!qs.SolveR(rhs, d)) {
        if (!raiseDamping()) break;
        continue;
      }
      // Geodesic acceleration: the residuals' second derivative along the
      // step (by one extra evaluation) bends the step along a curved valley,
      // which cuts the iterations on problems such as a scale factor times
      // exp(b / (x + c)) by an order of magnitude. A correction larger than
      // the step itself means the local model is not to be trusted: reject.
      std::vector<double> accel(k, 0);
      bool accelOk = true;
      {
        constexpr double h = 0.1;
        std::vector<double> pv = p;
        for (size_t c = 0; c < k; ++c) {
          const size_t j = freeIdx[c];
          pv[j] = std::clamp(p[j] + h * d[c], Lower(j), Upper(j));
        }
        double rssV = 0;
        if (Residuals(pv, fNew, rNew, rssV)) {
          std::vector<double> rvv(n_);
          for (size_t i = 0; i < n_; ++i) {
            double jv = 0;
            for (size_t c = 0; c < k; ++c) jv += jac[freeIdx[c] * n_ + i] * d[c];
            rvv[i] = 2 / h * ((rNew[i] - r[i]) / h - jv);
          }
          qj.ApplyQt(rvv);
          std::vector<double> rhsA(rows, 0);
          for (size_t i = 0; i < top; ++i) rhsA[i] = -rvv[i];
          qs.ApplyQt(rhsA);
          double aNorm = 0, vNorm = 0;
          if (qs.SolveR(rhsA, accel)) {
            for (size_t c = 0; c < k; ++c) {
              const double dj = diag[freeIdx[c]] > 0 ? diag[freeIdx[c]] : 1.0;
              aNorm += (dj * accel[c]) * (dj * accel[c]);
              vNorm += (dj * d[c]) * (dj * d[c]);
            }
            accelOk = 2 * std::sqrt(aNorm) <= 0.75 * std::sqrt(vNorm);
            if (!std::isfinite(aNorm)) std::fill(accel.begin(), accel.end(), 0.0);
          } else {
            std::fill(accel.begin(), accel.end(), 0.0);
          }
        }
      }
      if (!accelOk) {
        if (!raiseDamping()) break;
        continue;
      }
      std::fill(step.begin(), step.end(), 0.0);
      for (size_t c = 0; c < k; ++c) {
        const size_t j = freeIdx[c];
        pNew[j] = std::clamp(p[j] + d[c] + 0.5 * accel[c], Lower(j), Upper(j));
      }
      double stepNorm = 0, xNorm = 0;
      for (size_t j = 0; j < m_; ++j) {
        if (std::find(freeIdx.begin(), freeIdx.end(), j) == freeIdx.end()) pNew[j] = p[j];
        step[j] = pNew[j] - p[j];
        const double dj = diag[j] > 0 ? diag[j] : 1.0;
        stepNorm += (dj * step[j]) * (dj * step[j]);
        xNorm += (dj * p[j]) * (dj * p[j]);
      }
      stepNorm = std::sqrt(stepNorm);
      xNorm = std::sqrt(xNorm);
      const bool tinyStep = stepNorm <= opt_.XTol * xNorm || stepNorm == 0;
      if (stepNorm == 0) {
        res.Status = TFitStatus::StepConverged;
        res.Message = "no step can change the parameters";
        done = true;
        break;
      }
      // Predicted RSS from the linear model, with the step as clamped.
      double predRss = 0;
      for (size_t i = 0; i < n_; ++i) {
        double v = r[i];
        for (size_t j = 0; j < m_; ++j) v += jac[j * n_ + i] * step[j];
        predRss += v * v;
      }
      const double predicted = rss - predRss;
      double rssNew = 0;
      const bool finite = Residuals(pNew, fNew, rNew, rssNew);
      const double actual = rss - rssNew;
      double rho = -1;
      if (finite) rho = predicted > 0 ? actual / predicted : (actual > 0 ? 1 : -1);
      if (rho > 1.0E-4) {
        const double rssOld = rss;
        p = pNew;
        f.swap(fNew);
        r.swap(rNew);
        rss = rssNew;
        const double t = 2 * rho - 1;
        // Kept above zero: a damping that underflowed could never grow again.
        lambda = std::max(lambda * std::max(1.0 / 3, 1 - t * t * t), 1.0E-300);
        nu = 2;
        jacCurrent = false;
        if (rss == 0) {
          res.Status = TFitStatus::ExactFit;
          res.Message = "the residual sum of squares is zero";
          done = true;
        } else if (actual <= opt_.FTol * rssOld && predicted <= opt_.FTol * rssOld) {
          res.Status = TFitStatus::RssConverged;
          res.Message = "the relative reduction of the residual sum of squares is below FTol";
          done = true;
        }
        break;
      }
      // Rejected: when even a step this small does not help, the minimum has
      // been reached to the precision the tolerances ask for.
      if (tinyStep) {
        res.Status = TFitStatus::StepConverged;
        res.Message = "the relative change of the parameters is below XTol";
        done = true;
        break;
      }
      if (!raiseDamping()) break;
    }
    if (!jacCurrent) {
      if (!Jacobian(p, f, jac)) {
        res.Status = TFitStatus::NotFinite;
        res.Message = "the Jacobian is not finite at the current parameters";
        done = true;
        jacValid = false;
      }
      jacCurrent = true;
    }
  }
  res.Params = p;
  res.Rss = rss;
  res.ModelEvaluations = evaluations_;
  if (jacCurrent && jacValid) Covariance(res, jac);
  return res;
}

}  // namespace

TNonlinearFitResult NonlinearFit(std::span<const double> x, std::span<const double> y,
                                 const TFitModel& model, std::vector<double> start,
                                 const TNonlinearFitOptions& options) {
  if (!model) {
    TNonlinearFitResult res;
    res.Params = start;
    res.StdErrors.assign(start.size(), std::numeric_limits<double>::infinity());
    res.Covariance.assign(start.size() * start.size(), std::numeric_limits<double>::infinity());
    res.Message = "no model function";
    return res;
  }
  Fitter fitter(x, y, model, options);
  return fitter.Run(std::move(start));
}

}  // namespace vrx::math
