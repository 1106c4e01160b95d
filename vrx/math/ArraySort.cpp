/*
 * Sorts, inserts into and sorted-inserts into a caller's numeric array, choosing double or int32
 * handling by the element width of the run-time type. SortArray runs CombSort, which shrinks the
 * gap by 1.3 each pass and hands each gap to a pass function. For a gap of 1 that function uses
 * BubblePass; for wider gaps it uses an AVX2 or SSE2 vector pass when the gap is at least the
 * vector width, and ScalarPass otherwise. Each vector pass ends by letting ScalarPass finish the
 * pairs it could not fill a whole vector with. InsertIntoArray and SortIntoArray both build the
 * stored form of the value with StoredValue and place it with ShiftUpAndStore.
 */
#include "vrx/math/ArraySort.h"

#include <cmath>
#include <cstring>

#include "vrx/math/Cpu_internal.h"

namespace vrx::math {

namespace {

// Single-precision rounding with IEEE semantics for every input (values
// beyond the float range become infinities, as a hardware store does).
inline double RoundSingle(double d) {
#if defined(VRX_X86_SIMD)
  // The hardware conversion rounds the value and overflows to infinity by itself, so this path
  // needs no range check.
  return static_cast<double>(_mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(d))));
#else
  // Converting a double beyond the float range is undefined in C++; from
  // half a unit above the largest float on, rounding to nearest gives
  // infinity.
  if (std::fabs(d) >= 0x1.ffffffp+127) return std::copysign(HUGE_VAL, d);
  // Below the threshold the value lies within the range the cast rounds, e.g. 1.1 becomes
  // 1.10000002384185791015625.
  return static_cast<double>(static_cast<float>(d));
#endif
}

// The value written to the higher slot of an exchange: rounded through float when Single,
// otherwise unchanged.
template <bool Single>
inline double Moved(double d) {
  if constexpr (Single) return RoundSingle(d);
  return d;
}
// Integers are never rounded; this overload lets the passes written for T compile for int32_t.
template <bool Single>
inline int32_t Moved(int32_t d) {
  return d;
}

// The elements of one comb pass are compared as (a[i], a[i + gap]) in
// increasing i. While gap is at least the vector width, the W pairs starting
// at i are independent of each other and every element they read has already
// received the writes of earlier pairs, so a vector of W compare-exchanges
// gives exactly the sequential result.

template <typename T, bool Asc, bool Single>
bool ScalarPass(T* a, int64_t n, int64_t gap, int64_t from) {
  // from lets a vector pass hand over the pairs after its last full vector.
  bool swapped = false;
  for (int64_t i = from; i + gap < n; ++i) {
    const T lo = a[i], hi = a[i + gap];
    // Strict comparison, so equal pairs and pairs holding a NaN are never exchanged; ascending lo
    // = 3, hi = 1 gives x true and stores 1, 3.
    const bool x = Asc ? hi < lo : lo < hi;
    a[i] = x ? hi : lo;
    a[i + gap] = x ? Moved<Single>(lo) : hi;
    swapped |= x;
  }
  return swapped;
}

// gap = 1: the element that travels up is carried in a register, so the pass
// is a chain of min/max without reloading what was just stored.
template <typename T, bool Asc, bool Single>
bool BubblePass(T* a, int64_t n) {
  // Reads a[0], so n >= 1 is required (SortArray passes n >= 2). Ascending [3, 1, 2]: carry stays
  // 3 while 1 and 2 are written down, giving [1, 2, 3].
  T carry = a[0];
  bool swapped = false;
  for (int64_t i = 0; i + 1 < n; ++i) {
    const T next = a[i + 1];
    const bool x = Asc ? next < carry : carry < next;
    a[i] = x ? next : carry;
    carry = x ? Moved<Single>(carry) : next;
    swapped |= x;
  }
  // The loop writes only slots 0..n-2, so the carried element fills the last slot.
  a[n - 1] = carry;
  return swapped;
}

#if defined(VRX_X86_SIMD)
template <bool Asc, bool Single>
bool PassDoubleSse2(double* a, int64_t n, int64_t gap) {
  __m128i any = _mm_setzero_si128();
  int64_t i = 0;
  // Runs while a full pair of lanes at i + gap fits. For n = 7 and gap 2 it covers i = 0 and 2,
  // and ScalarPass then handles the pair (4, 6).
  for (; i + 2 + gap <= n; i += 2) {
    const __m128d lo = _mm_loadu_pd(a + i), hi = _mm_loadu_pd(a + i + gap);
    const __m128d m = Asc ? _mm_cmplt_pd(hi, lo) : _mm_cmplt_pd(lo, hi);
    __m128d up = lo;
    // The value moving up goes through the same hardware float conversion that RoundSingle uses on
    // this path.
    if constexpr (Single) up = _mm_cvtps_pd(_mm_cvtpd_ps(lo));
    // SSE2 has no blendv, so the mask selects with and/andnot: lanes where the mask is set take
    // hi, the others keep lo.
    _mm_storeu_pd(a + i, _mm_or_pd(_mm_and_pd(m, hi), _mm_andnot_pd(m, lo)));
    _mm_storeu_pd(a + i + gap, _mm_or_pd(_mm_and_pd(m, up), _mm_andnot_pd(m, hi)));
    any = _mm_or_si128(any, _mm_castpd_si128(m));
  }
  bool swapped = _mm_movemask_epi8(any) != 0;
  // ScalarPass stands first in the || so that it always runs; the other order would skip the tail
  // whenever a vector lane had swapped.
  return ScalarPass<double, Asc, Single>(a, n, gap, i) || swapped;
}

template <bool Asc>
bool PassIntSse2(int32_t* a, int64_t n, int64_t gap) {
  __m128i any = _mm_setzero_si128();
  int64_t i = 0;
  for (; i + 4 + gap <= n; i += 4) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + gap));
    // A signed 32-bit comparison, which matches int32_t < in ScalarPass.
    const __m128i m = Asc ? _mm_cmplt_epi32(hi, lo) : _mm_cmplt_epi32(lo, hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i),
                     _mm_or_si128(_mm_and_si128(m, hi), _mm_andnot_si128(m, lo)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i + gap),
                     _mm_or_si128(_mm_and_si128(m, lo), _mm_andnot_si128(m, hi)));
    any = _mm_or_si128(any, m);
  }
  bool swapped = _mm_movemask_epi8(any) != 0;
  return ScalarPass<int32_t, Asc, false>(a, n, gap, i) || swapped;
}

template <bool Asc, bool Single>
__attribute__((target("avx2"))) bool PassDoubleAvx2(double* a, int64_t n, int64_t gap) {
  __m256d any = _mm256_setzero_pd();
  int64_t i = 0;
  for (; i + 4 + gap <= n; i += 4) {
    const __m256d lo = _mm256_loadu_pd(a + i), hi = _mm256_loadu_pd(a + i + gap);
    // _CMP_LT_OQ is false when either value is NaN, as the scalar < is.
    const __m256d m = Asc ? _mm256_cmp_pd(hi, lo, _CMP_LT_OQ) : _mm256_cmp_pd(lo, hi, _CMP_LT_OQ);
    __m256d up = lo;
    if constexpr (Single) up = _mm256_cvtps_pd(_mm256_cvtpd_ps(lo));
    _mm256_storeu_pd(a + i, _mm256_blendv_pd(lo, hi, m));
    _mm256_storeu_pd(a + i + gap, _mm256_blendv_pd(hi, up, m));
    any = _mm256_or_pd(any, m);
  }
  // A set mask lane has its sign bit set, so any exchange yields a nonzero movemask.
  bool swapped = _mm256_movemask_pd(any) != 0;
  return ScalarPass<double, Asc, Single>(a, n, gap, i) || swapped;
}

template <bool Asc>
__attribute__((target("avx2"))) bool PassIntAvx2(int32_t* a, int64_t n, int64_t gap) {
  __m256i any = _mm256_setzero_si256();
  int64_t i = 0;
  for (; i + 8 + gap <= n; i += 8) {
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + gap));
    // AVX2 has no less-than for epi32, so hi < lo is written as lo > hi.
    const __m256i m = Asc ? _mm256_cmpgt_epi32(lo, hi) : _mm256_cmpgt_epi32(hi, lo);
    // A byte blend works because each mask lane is all ones or all zeros across its 32 bits.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + i), _mm256_blendv_epi8(lo, hi, m));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + i + gap), _mm256_blendv_epi8(hi, lo, m));
    any = _mm256_or_si256(any, m);
  }
  bool swapped = _mm256_movemask_epi8(any) != 0;
  return ScalarPass<int32_t, Asc, false>(a, n, gap, i) || swapped;
}

#endif

template <bool Asc, bool Single>
bool DoublePass(double* a, int64_t n, int64_t gap) {
  // Vector passes require the gap to be at least the lane count (4 for AVX2 doubles, 2 for SSE2),
  // so that the lanes stay independent; a gap of 3 therefore uses SSE2.
  if (gap == 1) return BubblePass<double, Asc, Single>(a, n);
#if defined(VRX_X86_SIMD)
  if (gap >= 4 && detail::CpuHasAvx2Fma()) return PassDoubleAvx2<Asc, Single>(a, n, gap);
  if (gap >= 2) return PassDoubleSse2<Asc, Single>(a, n, gap);
#endif
  return ScalarPass<double, Asc, Single>(a, n, gap, 0);
}

template <bool Asc>
bool IntPass(int32_t* a, int64_t n, int64_t gap) {
  if (gap == 1) return BubblePass<int32_t, Asc, false>(a, n);
#if defined(VRX_X86_SIMD)
  // Eight int32 lanes need a gap of 8 or more; SSE2 needs a gap of 4 or more.
  if (gap >= 8 && detail::CpuHasAvx2Fma()) return PassIntAvx2<Asc>(a, n, gap);
  if (gap >= 4) return PassIntSse2<Asc>(a, n, gap);
#endif
  return ScalarPass<int32_t, Asc, false>(a, n, gap, 0);
}

template <typename Pass>
void CombSort(int64_t n, Pass pass) {
  // Truncating division makes n = 10 go through gaps 7, 5, 3, 2, 1. Passes with gap 1 then repeat
  // until one of them makes no exchange.
  int64_t gap = n;
  bool swapped;
  do {
    gap = static_cast<int64_t>(static_cast<long double>(gap) / 1.3L);
    if (gap < 1) gap = 1;
    swapped = pass(gap);
    ReportProgress();
  } while (gap != 1 || swapped);
}

// A size of 0 marks Bool, strg and any other type, and every public function returns at once on
// it.
size_t ElementSize(VarType type) {
  switch (type) {
    case rnum:
    case dnum:
    case snum:
      return 8;
    case inum:
    case lnum:
      return 4;
    default:
      return 0;
  }
}

// Reads element p as its type says and tests p <= q and p == q (false for
// NaN, as the plain comparisons are).
template <typename T>
T Load(const unsigned char* p) {
  // memcpy reads from a byte pointer without assuming any alignment for T.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
bool LessEq(const unsigned char* p, const unsigned char* q, VarType type) {
  if (ElementSize(type) == 8) return Load<double>(p) <= Load<double>(q);
  return Load<int32_t>(p) <= Load<int32_t>(q);
}
bool Equal(const unsigned char* p, const unsigned char* q, VarType type) {
  if (ElementSize(type) == 8) return Load<double>(p) == Load<double>(q);
  return Load<int32_t>(p) == Load<int32_t>(q);
}

// The value as the array stores it: a float widened to double for snum.
void StoredValue(const void* value, VarType type, unsigned char* out) {
  if (type == snum) {
    float f;
    std::memcpy(&f, value, 4);
    const double d = f;
    std::memcpy(out, &d, 8);
  } else {
    std::memcpy(out, value, ElementSize(type));
  }
}

// pos is 1-based. memmove handles the overlap. With n = 5 and pos = 2, elements 2..4 move to 3..5,
// the old element 5 is lost, and stored goes to 2; with pos == n nothing moves.
void ShiftUpAndStore(unsigned char* base, int32_t n, size_t w, int32_t pos,
                     const unsigned char* stored) {
  unsigned char* at = base + static_cast<size_t>(pos - 1) * w;
  std::memmove(at + w, at, static_cast<size_t>(n - pos) * w);
  std::memcpy(at, stored, w);
}

}  // namespace

void SortArray(void* arr, int32_t n, VarType type, bool ascending) {
  if (arr == nullptr || n <= 1 || ElementSize(type) == 0) return;
  if (ElementSize(type) == 8) {
    double* a = static_cast<double*>(arr);
    const bool single = type == snum;
    // The lambda picks the template instance from ascending and single on every pass; it captures
    // a and n by reference.
    CombSort(n, [&](int64_t gap) {
      if (ascending)
        return single ? DoublePass<true, true>(a, n, gap) : DoublePass<true, false>(a, n, gap);
      return single ? DoublePass<false, true>(a, n, gap) : DoublePass<false, false>(a, n, gap);
    });
  } else {
    int32_t* a = static_cast<int32_t*>(arr);
    CombSort(n, [&](int64_t gap) {
      return ascending ? IntPass<true>(a, n, gap) : IntPass<false>(a, n, gap);
    });
  }
}

void InsertIntoArray(void* arr, int32_t n, VarType type, const void* value, int32_t pos) {
  const size_t w = ElementSize(type);
  if (arr == nullptr || value == nullptr || w == 0 || pos < 1 || pos > n) return;
  // Eight bytes cover both element widths.
  unsigned char stored[8];
  StoredValue(value, type, stored);
  ShiftUpAndStore(static_cast<unsigned char*>(arr), n, w, pos, stored);
}

int32_t SortIntoArray(void* arr, int32_t n, VarType type, const void* value, bool ascending,
                      bool allowDuplicates) {
  const size_t w = ElementSize(type);
  if (arr == nullptr || value == nullptr || w == 0 || n < 1) return 0;
  unsigned char stored[8];
  StoredValue(value, type, stored);
  auto* base = static_cast<unsigned char*>(arr);
  auto at = [&](int32_t i) { return base + static_cast<size_t>(i - 1) * w; };
  auto fits = [&](int32_t i) {
    return ascending ? LessEq(stored, at(i), type) : LessEq(at(i), stored, type);
  };
  int32_t i = 1;
  while (i < n && !fits(i)) ++i;
  // The loop ends at i == n without testing it, so the last place is checked here. Ascending [1,
  // 3, 5] with value 6 returns 0, and so does a NaN value, which never fits.
  if (!fits(i)) return 0;
  // In a sorted array the first fitting element is the only candidate that can equal the value, so
  // one comparison detects a duplicate.
  if (!allowDuplicates && Equal(stored, at(i), type)) return 0;
  ShiftUpAndStore(base, n, w, i, stored);
  return i;
}

}  // namespace vrx::math
