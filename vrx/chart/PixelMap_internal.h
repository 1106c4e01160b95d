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

#include <emmintrin.h>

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
           int32_t limit) {
    const double s[2] = {static_cast<double>(sx), static_cast<double>(sy)};
    const double o[2] = {static_cast<double>(ox), static_cast<double>(oy)};
    // A pixel below 2^30 plus a shift below 2^40 is exact in doubles.
    bool fast = std::llabs(dx) < (int64_t{1} << 40) && std::llabs(dy) < (int64_t{1} << 40);
    for (int k = 0; k < 2; ++k)
      if (!std::isnormal(s[k]) || !std::isfinite(o[k])) fast = false;
    scale_ = _mm_set_pd(s[1], s[0]);
    offset_ = _mm_set_pd(o[1], o[0]);
    // Without the fast way, no gap exceeds the bound.
    err_ = fast ? _mm_set_pd(Bound(o[1]), Bound(o[0])) : _mm_set1_pd(HUGE_VAL);
    shift_ = _mm_set_pd(static_cast<double>(dy), static_cast<double>(dx));
    lo_ = _mm_set1_pd(-static_cast<double>(limit));
    hi_ = _mm_set1_pd(static_cast<double>(limit));
  }

  // Maps the pair (x, y) stored at xy[0], xy[1]; false when the point must
  // go the extended way.
  bool Map(const double* xy, int32_t& px, int32_t& py) const {
    const __m128d t = _mm_loadu_pd(xy);
    const __m128d v = _mm_add_pd(_mm_mul_pd(t, scale_), offset_);
    const __m128d r = _mm_sub_pd(_mm_add_pd(v, magic_), magic_);  // half to even
    const __m128d av = _mm_and_pd(v, signless_);
    const __m128d gap = _mm_sub_pd(half_, _mm_and_pd(_mm_sub_pd(v, r), signless_));
    // Comparisons with a NaN are false, so NaN and infinite points fail here.
    const __m128d ok = _mm_and_pd(_mm_cmpgt_pd(gap, err_), _mm_cmplt_pd(av, reach_));
    if (_mm_movemask_pd(ok) != 3) return false;
    const __m128d q = _mm_min_pd(_mm_max_pd(_mm_add_pd(r, shift_), lo_), hi_);
    const __m128i i = _mm_cvttpd_epi32(q);
    px = _mm_cvtsi128_si32(i);
    py = _mm_cvtsi128_si32(_mm_srli_si128(i, 4));
    return true;
  }

 private:
  // The error bound of an axis with this offset, for pixels below 2^30.
  static double Bound(double offset) { return 0x1p-49 * (0x1p30 + std::fabs(offset)) + 0x1p-1000; }

  __m128d scale_, offset_, err_, shift_, lo_, hi_;
  // Constants kept with the map: built once rather than in every call.
  __m128d magic_ = _mm_set1_pd(0x1.8p52), half_ = _mm_set1_pd(0.5), reach_ = _mm_set1_pd(0x1p30);
  __m128d signless_ = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
};

}  // namespace vrx::chart::detail
