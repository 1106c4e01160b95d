// Random numbers: a Boolean with a given probability, normally distributed
// numbers, a combined congruential generator with explicit seeding, and
// TRandGen, whose numbers follow a table of relative probabilities over an
// interval. Apart from LongRand the uniform source is the runtime's
// vrx::Random().
#pragma once

#include <cstdint>
#include <vector>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"

namespace vrx::math {

class EVRXMath1Error : public Exception {
 public:
  using Exception::Exception;
};

// True with probability p (always for p >= 1).
bool BRandom(double p);

// Standard normal numbers by the polar method; every second call returns the
// stored partner of the previous pair and draws nothing. GRandom and
// LongRand may be called from several threads: each keeps one state for the
// whole program, under a lock (so threads share one sequence).
double GRandom();

// Combined congruential generator in [0, 1). A non-zero seed restarts the
// sequence; 0 continues it. Before the first seed the state comes from three
// values of the runtime's uniform source, drawn on first use.
double LongRand(int32_t seed);

// Real numbers in [LowerLimit, UpperLimit) distributed as a table of
// Resolution relative probabilities (0..1), one per equal-width bin.
// Sampling interpolates linearly between neighbouring bins.
class TRandGen : public TObject {
 public:
  TRandGen();

  double LowerLimit = 0;
  double UpperLimit = 0;

  int32_t Resolution() const { return static_cast<int32_t>(table_.size()); }
  // Clamped to 10..4000; the table is reset to all 1.
  void SetResolution(int32_t n);

  // Entry i (1..Resolution); 0 outside.
  double Probability(int32_t i) const;
  // p clamped to 0..1; ignored for i outside 1..Resolution.
  void SetProbability(int32_t i, double p);

  // Start of bin i; LowerLimit for i < 1, UpperLimit for i > Resolution.
  double Lambda(int32_t i) const;
  // Bin of x: 0 below LowerLimit, Resolution + 1 from UpperLimit on.
  int32_t IndexOfLambda(double x) const;

  // One number by rejection sampling. A table without any positive entry
  // describes no distribution; it is then sampled as uniform.
  double RandNum();

  // Stretches the entries linearly onto 0..1 (unchanged when all are equal).
  void Normalize();
  void UniformDistri();
  void NormalDistri(double mean, double sigma);
  // Weibull density at each bin start; not normalised.
  void WeibullDistri(double shape, double scale);

 private:
  double& Entry(int32_t i) { return table_[static_cast<size_t>(i - 1)]; }
  double Entry(int32_t i) const { return table_[static_cast<size_t>(i - 1)]; }
  void Allocate(int32_t n, const char* failure);
  bool HasMass();

  std::vector<double> table_;
  bool massKnown_ = false;
  bool hasMass_ = false;
};

}  // namespace vrx::math
