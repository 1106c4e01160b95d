/*
 * Holds one process-wide pseudo-random generator, a 32-bit linear congruential step behind a
 * mutex, so each locked call advances the shared state once. Random scales that output, and
 * Randomize seeds the generator from two clocks. MulDiv multiplies in 64 bits and rounds the
 * quotient.
 */
#include "vrx/host/System.h"

#include <chrono>
#include <cstdlib>
#include <mutex>

namespace vrx {

namespace {
// A 32-bit linear congruential generator: small state, repeatable sequences
// for a given seed on every machine.
struct RandomSource {
  std::mutex lock;
  uint32_t seed = 0;
  uint32_t Next() {
    // Wraps modulo 2^32 through unsigned overflow: seed 0 gives 1, then 134775814.
    seed = seed * 134775813u + 1u;
    return seed;
  }
};
RandomSource& Source() {
  static RandomSource s;
  return s;
}
}  // namespace

double Random() {
  RandomSource& s = Source();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.Next() * (1.0 / 4294967296.0);
}

int32_t Random(int32_t n) {
  if (n <= 0) return 0;
  RandomSource& s = Source();
  std::lock_guard<std::mutex> guard(s.lock);
  // The multiply-shift scales the output into 0..n-1 without a division: an output of 2^31 with n
  // = 10 gives 5.
  return static_cast<int32_t>((uint64_t{s.Next()} * static_cast<uint32_t>(n)) >> 32);
}

void Randomize() {
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count() ^
               std::chrono::system_clock::now().time_since_epoch().count();
  SetRandSeed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

uint32_t RandSeed() {
  RandomSource& s = Source();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.seed;
}

void SetRandSeed(uint32_t seed) {
  RandomSource& s = Source();
  std::lock_guard<std::mutex> guard(s.lock);
  s.seed = seed;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t p = int64_t{a} * b;
  int64_t q = p / c, r = p % c;
  // round half away from zero
  if (2 * std::llabs(r) >= std::llabs(int64_t{c})) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

}  // namespace vrx
