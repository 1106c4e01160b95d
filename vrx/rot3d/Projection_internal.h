// The projection of model points to pixels: (m . p) div ZoomDivisor with
// truncation toward zero, exact for every 32-bit matrix and point.
//
// When every matrix element is at most 2^20 in size (always so for matrices
// made by CalcRotMatrix, whose elements lie in -500..500) the sums are below
// 2^53, so they are exact in doubles, and the correctly rounded quotient
// truncates to the integer quotient: it is off by at most |q| * 2^-53, which
// is less than the 1/divisor that separates a fraction from the next
// integer. A double division is several times faster than a 64-bit integer
// one. Larger elements (a derived view's own matrix) use 64-bit-mantissa
// extended reals, exact by the same argument up to 2^64.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace vrx::rot3d::detail {

class ExactProjection {
 public:
  ExactProjection(const std::array<int32_t, 9>& m, int32_t divisor) : div_(divisor) {
    fast_ = true;
    for (int i = 0; i < 6; ++i) {
      md_[i] = m[i];
      ml_[i] = m[i];
      if (std::llabs(m[i]) > (int64_t{1} << 20)) fast_ = false;
    }
    if (div_ == 0) div_ = 1;  // never so in practice: the divisor is kept in 400..20000
    dd_ = div_;
    dl_ = div_;
  }
  bool Fast() const { return fast_; }
  int64_t Row0(int32_t x, int32_t y, int32_t z) const { return Row(0, x, y, z); }
  int64_t Row1(int32_t x, int32_t y, int32_t z) const { return Row(3, x, y, z); }
  // The fast form only; valid when Fast().
  double FastRow(int r, double x, double y, double z) const {
    return (md_[r] * x + md_[r + 1] * y + md_[r + 2] * z) / dd_;
  }

 private:
  int64_t Row(int r, int32_t x, int32_t y, int32_t z) const {
    if (fast_) return static_cast<int64_t>(FastRow(r, x, y, z));
    long double num = ml_[r] * x + ml_[r + 1] * y + ml_[r + 2] * z;
    return static_cast<int64_t>(num / dl_);
  }
  double md_[6];
  long double ml_[6];
  double dd_;
  long double dl_;
  int32_t div_;
  bool fast_;
};

}  // namespace vrx::rot3d::detail
