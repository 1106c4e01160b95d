/*
 * Random helpers built on vrx::Random: a Bernoulli test, normal deviates by the polar method, a
 * seedable uniform generator that sums three multiplicative congruential sequences, and TRandGen,
 * which samples a tabulated shape. GRandom and LongRand keep their state in file-level structs
 * guarded by mutexes. TRandGen's table has Resolution() cells over [LowerLimit, UpperLimit]. The
 * setters and shape fillers change entries and clear massKnown_, and RandNum samples by rejection
 * against the linearly interpolated table.
 */
#include "vrx/math/Random.h"

#include <cmath>
#include <mutex>
#include <new>

#include "vrx/host/System.h"

namespace vrx::math {

// A p of 1 or more returns true without drawing from vrx::Random.
bool BRandom(double p) {
  if (p >= 1) return true;
  return vrx::Random() < p;
}

namespace {
// Both generators keep one state per program, as their sequences are
// documented; a lock makes them safe to call from several threads.
struct GaussState {
  std::mutex lock;
  bool stored = false;
  double value = 0;
};
GaussState gauss;

struct LongRandState {
  std::mutex lock;
  bool seeded = false;
  int32_t s1 = 0, s2 = 0, s3 = 0;
};
LongRandState longRand;

int32_t StartSeed() {
  return static_cast<int32_t>(std::nearbyint(vrx::Random() * 990000.0));
}
}  // namespace

double GRandom() {
  std::lock_guard<std::mutex> guard(gauss.lock);
  // The second deviate of the previous pair is returned first, so calls alternate between drawing
  // a new pair and reading the stored value.
  if (gauss.stored) {
    gauss.stored = false;
    return gauss.value;
  }
  gauss.stored = true;
  double a, b, s;
  do {
    a = 2 * vrx::Random() - 1;
    b = 2 * vrx::Random() - 1;
    s = a * a + b * b;
  } while (s >= 1 || s == 0);  // s = 0 has no direction; draw again
  // For a point inside the unit disc, a * f and b * f are two independent standard normal
  // deviates.
  const double f = std::sqrt(-2 * std::log(s) / s);
  gauss.value = a * f;
  return b * f;
}

double LongRand(int32_t seed) {
  LongRandState& st = longRand;
  std::lock_guard<std::mutex> guard(st.lock);
  // An unseeded state is filled on first use from three StartSeed draws.
  if (!st.seeded) {
    st.s1 = StartSeed();
    st.s2 = StartSeed();
    st.s3 = StartSeed();
    st.seeded = true;
  }
  if (seed != 0) {
    // Example: seed 1 gives r = 1, x8 = 257 and x16 = 65537, so s1, s2 and s3 start at 1, 257 and
    // 65537.
    const int32_t r = seed % 990923;
    // Shifts and exclusive-or on 32-bit patterns; magnitudes taken in 64 bits.
    const uint32_t ur = static_cast<uint32_t>(r);
    const int64_t x8 = static_cast<int32_t>((ur << 8) ^ ur);
    const int64_t x16 = static_cast<int32_t>((ur << 16) ^ ur);
    st.s1 = r < 0 ? -r : r;
    st.s2 = static_cast<int32_t>((x8 < 0 ? -x8 : x8) % 990923);
    st.s3 = static_cast<int32_t>((x16 < 0 ? -x16 : x16) % 990923);
  }
  // Each component takes a multiplicative congruential step in 64 bits; the three fractions are
  // summed and only the fractional part is kept.
  st.s1 = static_cast<int32_t>((int64_t{st.s1} * 1187) % 1001003);
  st.s2 = static_cast<int32_t>((int64_t{st.s2} * 983) % 990923);
  st.s3 = static_cast<int32_t>((int64_t{st.s3} * 1283) % 1400423);
  const long double u = st.s1 / 1001003.0L + st.s2 / 990923.0L + st.s3 / 1400423.0L;
  const double r = static_cast<double>(u - std::floor(u));
  // Rounding the extended fraction to double may reach 1; keep the interval open.
  return r < 1.0 ? r : 0x1.fffffffffffffp-1;
}

TRandGen::TRandGen() {
  Allocate(500, "not enough memory on heap");
}

void TRandGen::Allocate(int32_t n, const char* failure) {
  try {
    // Every entry starts at 1, so the mass flags can be set without a scan, and any resize resets
    // the table to the uniform shape.
    table_.assign(static_cast<size_t>(n), 1.0);
  } catch (const std::bad_alloc&) {
    throw EVRXMath1Error(failure);
  }
  massKnown_ = true;
  hasMass_ = true;
}

void TRandGen::SetResolution(int32_t n) {
  n = n < 10 ? 10 : (n > 4000 ? 4000 : n);
  // A new resolution discards all earlier entries.
  Allocate(n, "not enough memory");
}

double TRandGen::Probability(int32_t i) const {
  if (i < 1 || i > Resolution()) return 0;
  return Entry(i);
}

void TRandGen::SetProbability(int32_t i, double p) {
  if (i < 1 || i > Resolution()) return;
  if (!(p > 0)) p = 0;  // NaN too
  if (p > 1) p = 1;
  Entry(i) = p;
  massKnown_ = false;
}

double TRandGen::Lambda(int32_t i) const {
  if (i < 1) return LowerLimit;
  if (i > Resolution()) return UpperLimit;
  // Left edge of cell i. Example: limits 0 and 10 with 500 cells give Lambda(251) = 5.
  return LowerLimit + (i - 1) * (UpperLimit - LowerLimit) / Resolution();
}

int32_t TRandGen::IndexOfLambda(double x) const {
  const int32_t res = Resolution();
  if (x < LowerLimit) return 0;
  if (x > UpperLimit) return res + 1;
  const double span = UpperLimit - LowerLimit;
  if (!(span > 0)) return res + 1;  // empty interval: x equals UpperLimit
  // Inverse of Lambda: in that example, x = 5 gives k = 250 and index 251, while x equal to
  // UpperLimit gives res + 1.
  const double k = std::floor(res * (x - LowerLimit) / span);
  if (!(k >= 0)) return 0;  // NaN
  if (k >= res) return res + 1;
  return static_cast<int32_t>(k) + 1;
}

bool TRandGen::HasMass() {
  if (!massKnown_) {
    hasMass_ = false;
    for (double p : table_)
      if (p > 0) {
        hasMass_ = true;
        break;
      }
    massKnown_ = true;
  }
  return hasMass_;
}

double TRandGen::RandNum() {
  const int32_t res = Resolution();
  int32_t i;
  double r;
  if (!HasMass()) {
    // No entry is positive: rejection would never accept.
    i = 1 + vrx::Random(res);
    r = vrx::Random();
  } else {
    for (;;) {
      i = 1 + vrx::Random(res);
      r = vrx::Random();
      // q interpolates between the entries at the two ends of cell i at offset r; the last cell
      // falls from Entry(res) to 0. Any q of 1 or more is accepted at once.
      const double q = i < res ? Entry(i) + r * (Entry(i + 1) - Entry(i)) : (1 - r) * Entry(res);
      if (q >= 1 || vrx::Random() < q) break;
    }
  }
  // Example: limits 0 and 10, 500 cells, i = 251 and r = 0.5 give 5.01.
  return LowerLimit + (UpperLimit - LowerLimit) * (i + r - 1) / res;
}

void TRandGen::Normalize() {
  double largest = -1.7E38, smallest = 1.7E38;
  for (double p : table_) {
    if (p > largest) largest = p;
    if (p < smallest) smallest = p;
  }
  // A table whose entries are all equal is left unchanged, which avoids a division by zero.
  if (largest == smallest) return;
  for (double& p : table_) p = (p - smallest) / (largest - smallest);
  massKnown_ = false;
}

void TRandGen::UniformDistri() {
  for (double& p : table_) p = 1;
  massKnown_ = false;
}

void TRandGen::NormalDistri(double mean, double sigma) {
  for (int32_t i = 1; i <= Resolution(); ++i) {
    const double d = Lambda(i) - mean;
    // An unnormalised Gaussian with peak 1 at mean, sampled at each cell's left edge.
    Entry(i) = std::exp(-d * d / (2 * sigma * sigma));
  }
  massKnown_ = false;
}

void TRandGen::WeibullDistri(double shape, double scale) {
  for (int32_t i = 1; i <= Resolution(); ++i) {
    const double x = Lambda(i);
    if (x <= 0 || scale <= 0) {
      Entry(i) = 0;
    } else {
      const double z = x / scale;
      // These values are not clamped and can exceed 1. RandNum treats such entries as certain
      // acceptance; Normalize rescales the table into [0, 1].
      Entry(i) = shape / scale * std::pow(z, shape - 1) * std::exp(-std::pow(z, shape));
    }
  }
  massKnown_ = false;
}

}  // namespace vrx::math
