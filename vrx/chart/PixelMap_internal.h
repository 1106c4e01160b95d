// Mapping line points to pixels in doubles, with the same result as the
// chart's extended-precision mapping.
//
// The chart maps a coordinate with p = scale * x + offset in 64-bit-mantissa
// extended reals and rounds p half to even. The same sum in doubles, with
// scale and offset rounded to doubles, differs from the extended one by at
// most  |x| * 2^-51 * |scale| + 2^-51 * |offset| + 2^-51 * |p| + 2^-1000
// (the two roundings of the coefficients, the product and the sum in each
// precision, with room to spare; the last term covers products that fall
// into the subnormal range). Since |x * scale| <= 1.001 (|p| + |offset|),
// that is below  2^-49 * (|p| + |offset|) + 2^-1000, and for the pixels
// mapped here (|p| < 2^30) below the constant
// 2^-49 * (2^30 + |offset|) + 2^-1000 of each axis. Where the double result
// lies farther than that from every half-integer, both round to the same
// integer; points nearer to one, and points beyond 2^30 pixels, are mapped
// the extended way. So the double path never changes a pixel, whatever the
// ranges.
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vrx::chart::detail {

class PixelMap {
 public:
  // scale and offset per axis; dx, dy are added to the rounded pixel, and the
  // sum is clamped to +-limit. Where the doubles cannot stand in (a scale
  // outside the normal doubles, an offset beyond them) every call fails. An
  // overflow on the way gives an infinite pixel, so such points fail too.
  PixelMap(long double sx, long double ox, long double sy, long double oy, int64_t dx, int64_t dy,
           int32_t limit)
      : scale_{static_cast<double>(sx), static_cast<double>(sy)},
        offset_{static_cast<double>(ox), static_cast<double>(oy)},
        shift_{static_cast<double>(dx), static_cast<double>(dy)},
        limit_(static_cast<double>(limit)) {
    // A pixel below 2^30 plus a shift below 2^40 is exact in doubles.
    bool fast = std::llabs(dx) < (int64_t{1} << 40) && std::llabs(dy) < (int64_t{1} << 40);
    for (int k = 0; k < 2; ++k)
      if (!std::isnormal(scale_[k]) || !std::isfinite(offset_[k])) fast = false;
    // Without the fast way, no gap exceeds the bound.
    for (int k = 0; k < 2; ++k) err_[k] = fast ? Bound(offset_[k]) : HUGE_VAL;
#ifdef __SSE2__
    vScale_ = _mm_loadu_pd(scale_);
    vOffset_ = _mm_loadu_pd(offset_);
    vErr_ = _mm_loadu_pd(err_);
    vShift_ = _mm_loadu_pd(shift_);
    vLo_ = _mm_set1_pd(-limit_);
    vHi_ = _mm_set1_pd(limit_);
#endif
  }

  // Maps the pair (x, y) stored at xy[0], xy[1]; false when the point must
  // go the extended way.
  bool Map(const double* xy, int32_t& px, int32_t& py) const {
#ifdef __SSE2__
    const __m128d t = _mm_loadu_pd(xy);
    const __m128d v = _mm_add_pd(_mm_mul_pd(t, vScale_), vOffset_);
    const __m128d r = _mm_sub_pd(_mm_add_pd(v, magic_), magic_);  // half to even
    const __m128d av = _mm_and_pd(v, signless_);
    const __m128d gap = _mm_sub_pd(half_, _mm_and_pd(_mm_sub_pd(v, r), signless_));
    // Comparisons with a NaN are false, so NaN and infinite points fail here.
    const __m128d ok = _mm_and_pd(_mm_cmpgt_pd(gap, vErr_), _mm_cmplt_pd(av, reach_));
    if (_mm_movemask_pd(ok) != 3) return false;
    const __m128d q = _mm_min_pd(_mm_max_pd(_mm_add_pd(r, vShift_), vLo_), vHi_);
    const __m128i i = _mm_cvttpd_epi32(q);
    px = _mm_cvtsi128_si32(i);
    py = _mm_cvtsi128_si32(_mm_srli_si128(i, 4));
    return true;
#else
    return MapEach(xy, px, py);
#endif
  }

  // The same, one axis after the other: for processors without the vector
  // instructions above.
  bool MapEach(const double* xy, int32_t& px, int32_t& py) const {
    int32_t p[2];
    for (int k = 0; k < 2; ++k) {
      const double v = xy[k] * scale_[k] + offset_[k];
      const double r = (v + kMagic) - kMagic;  // half to even
      const double gap = 0.5 - std::fabs(v - r);
      // Comparisons with a NaN are false, so NaN and infinite points fail here.
      if (!(gap > err_[k] && std::fabs(v) < kReach)) return false;
      p[k] = static_cast<int32_t>(std::clamp(r + shift_[k], -limit_, limit_));
    }
    px = p[0];
    py = p[1];
    return true;
  }

 private:
  // Adding and taking away 1.5 * 2^52 rounds a double below 2^51 to an
  // integer, half to even.
  static constexpr double kMagic = 0x1.8p52, kReach = 0x1p30;
  // The error bound of an axis with this offset, for pixels below 2^30.
  static double Bound(double offset) {
    return 0x1p-49 * (0x1p30 + std::fabs(offset)) + 0x1p-1000;
  }

  double scale_[2], offset_[2], shift_[2], err_[2];
  double limit_;
#ifdef __SSE2__
  __m128d vScale_, vOffset_, vErr_, vShift_, vLo_, vHi_;
  // Constants kept with the map: built once rather than in every call.
  __m128d magic_ = _mm_set1_pd(kMagic), half_ = _mm_set1_pd(0.5), reach_ = _mm_set1_pd(kReach);
  __m128d signless_ = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
#endif
};

}  // namespace vrx::chart::detail
