/*
 * Exercises TVector and TIntVector, vectors of double and int32_t indexed from 1. It covers
 * construction errors, silent access outside the range, resizing, arithmetic, range statistics,
 * quartiles, histograms, sorting and copying. Two helpers build a vector from a std::vector and
 * read all elements back through Data(), so checks compare whole contents. Handlers on OnChange
 * and OnSortExchange count notifications, and failures surface as EVRXVectorError with fixed
 * messages.
 */
#include "vrx/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace vrx::math;

namespace {

std::unique_ptr<TVector> Make(const std::vector<double>& v) {
  auto r = std::make_unique<TVector>(static_cast<int32_t>(v.size()));
  // Elements start at 1, so v[i] goes to element i + 1.
  for (size_t i = 0; i < v.size(); ++i) r->SetVal(static_cast<int32_t>(i + 1), v[i]);
  return r;
}
std::vector<double> Values(const TVector& v) {
  return std::vector<double>(v.Data(), v.Data() + v.NrOfElem());
}

TEST(TVector, ConstructionAndErrors) {
  TVector v(3);
  EXPECT_EQ(v.NrOfElem(), 3);
  EXPECT_EQ(Values(v), (std::vector<double>{0, 0, 0}));
  try {
    TVector bad(0);
    ADD_FAILURE();
  } catch (const EVRXVectorError& e) {
    EXPECT_STREQ(e.what(), "vector dimension zero or negative");
  }
  EXPECT_THROW(TIntVector(-1), EVRXVectorError);
}

TEST(TVector, AccessOutsideIsIgnoredAndSilent) {
  TVector v(3);
  int changes = 0;
  v.OnChange = [&](vrx::TObject* s) {
    EXPECT_EQ(s, &v);
    ++changes;
  };
  // Writes outside 1..3 change nothing and fire no OnChange; reads there return 0.
  v.SetVal(0, 5);
  v.SetVal(4, 5);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(v.GetVal(0), 0);
  EXPECT_EQ(v.GetVal(4), 0);
  v.SetVal(2, 7);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v.GetVal(2), 7);
}

TEST(TVector, Resize) {
  auto vOwner = Make({1, 2, 3});
  TVector& v = *vOwner;
  // Resize(0) fails and keeps the size; shrinking keeps the leading values and growing appends
  // zeros.
  EXPECT_FALSE(v.Resize(0));
  EXPECT_EQ(v.NrOfElem(), 3);
  EXPECT_TRUE(v.Resize(2));
  EXPECT_EQ(Values(v), (std::vector<double>{1, 2}));
  EXPECT_TRUE(v.Resize(4));
  EXPECT_EQ(Values(v), (std::vector<double>{1, 2, 0, 0}));
}

TEST(TVector, LengthAndArithmetic) {
  auto vOwner = Make({3, 4});
  TVector& v = *vOwner;
  EXPECT_EQ(v.CalcVecLeng(), 5);
  // SetVecLeng scales to the new length: 3 x 2 / 5 = 1.2 and 4 x 2 / 5 = 1.6.
  v.SetVecLeng(2);
  EXPECT_DOUBLE_EQ(v.GetVal(1), 1.2);
  EXPECT_DOUBLE_EQ(v.GetVal(2), 1.6);
  TVector z(2);
  try {
    z.SetVecLeng(1);
    ADD_FAILURE();
  } catch (const EVRXVectorError& e) {
    EXPECT_STREQ(e.what(), "vector has zero length");
  }
  auto aOwner = Make({1, 2, 3}), bOwner = Make({4, 5, 6});
  TVector &a = *aOwner, &b = *bOwner, c(2);
  EXPECT_EQ(a.DotProduct(&b), 32);
  EXPECT_EQ(a.DotProduct(nullptr), 0);
  int changes = 0;
  a.OnChange = [&](vrx::TObject*) { ++changes; };
  a.Add(&b);
  EXPECT_EQ(Values(a), (std::vector<double>{5, 7, 9}));
  a.Subtract(&b);
  a.SMult(2);
  EXPECT_EQ(Values(a), (std::vector<double>{2, 4, 6}));
  // Add, Subtract and SMult fire one change each.
  EXPECT_EQ(changes, 3);
  try {
    a.Add(&c);
    ADD_FAILURE();
  } catch (const EVRXVectorError& e) {
    EXPECT_STREQ(e.what(), "vectors have different dimensions");
  }
  EXPECT_THROW(a.DotProduct(&c), EVRXVectorError);
  EXPECT_THROW(a.Subtract(&c), EVRXVectorError);
  // The failed operations left the vector as it was.
  EXPECT_EQ(Values(a), (std::vector<double>{2, 4, 6}));
}

TEST(TVector, RangeStatistics) {
  struct Case {
    std::vector<double> values;
    double mean, variance;
  } cases[] = {
      {{1, 3}, 2, 1}, {{1, 2, 3}, 2, 1}, {{2, 4, 6}, 4, 4}, {{5}, 5, 1}, {{1, 1, 1, 1}, 1, 0}};
  for (const auto& c : cases) {
    auto vOwner = Make(c.values);
    TVector& v = *vOwner;
    double mean, var;
    // In the three-element rows the squared deviations are divided by n - 1: {2, 4, 6} gives 8 / 2
    // = 4.
    v.MeanVar(1, v.NrOfElem(), mean, var);
    EXPECT_DOUBLE_EQ(mean, c.mean);
    EXPECT_DOUBLE_EQ(var, c.variance);
  }
  auto vOwner = Make({4, -2, 9, 1, 7});
  TVector& v = *vOwner;
  double lo, hi;
  v.MinMax(0, 99, lo, hi);  // bounds are clamped
  EXPECT_EQ(lo, -2);
  EXPECT_EQ(hi, 9);
  // Elements 3..5 are 9, 1 and 7; Sum(2, 4) below is -2 + 9 + 1 = 8.
  v.MinMax(5, 3, lo, hi);  // and ordered
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(v.Sum(2, 4), 8);
  EXPECT_EQ(v.Sum(-5, -1), 4);  // clamps to element 1
  double s, k;
  auto flatOwner = Make({3, 3, 3});
  TVector& flat = *flatOwner;
  flat.SkewKurt(1, 3, s, k);
  // A flat range has zero spread, and SkewKurt reports 0 for both instead of dividing by it.
  EXPECT_EQ(s, 0);
  EXPECT_EQ(k, 0);
  auto skOwner = Make({1, 2, 3, 10});
  TVector& sk = *skOwner;  // mean 4, deviations -3 -2 -1 6
  sk.SkewKurt(1, 4, s, k);
  const double m2 = 50.0 / 4, m3 = (-27 - 8 - 1 + 216) / 4.0, m4 = (81 + 16 + 1 + 1296) / 4.0;
  EXPECT_DOUBLE_EQ(s, m3 / std::sqrt(m2 * m2 * m2));
  // The moments divide by n, and kurtosis is reported as excess over 3.
  EXPECT_DOUBLE_EQ(k, m4 / (m2 * m2) - 3);
}

TEST(TVector, Quartiles) {
  struct Case {
    std::vector<double> values;
    double q1, med, q3;
  } cases[] = {{{1, 2, 3, 4, 5}, 2, 3, 4},
               {{1, 2, 3, 4}, 1.75, 2.5, 3.25},
               {{4, 3, 2, 1}, 1.75, 2.5, 3.25},
               {{7}, 7, 7, 7},
               {{10, 0}, 2.5, 5, 7.5}};
  for (const auto& c : cases) {
    auto vOwner = Make(c.values);
    TVector& v = *vOwner;
    const auto before = Values(v);
    double q1, med, q3;
    // Quartiles interpolate linearly at position (n - 1) x p in the sorted copy. For {1, 2, 3, 4},
    // q1 sits 0.75 of the way from 1 to 2, giving 1.75.
    EXPECT_TRUE(v.Quartiles(1, v.NrOfElem(), q1, med, q3));
    EXPECT_DOUBLE_EQ(q1, c.q1);
    EXPECT_DOUBLE_EQ(med, c.med);
    EXPECT_DOUBLE_EQ(q3, c.q3);
    EXPECT_EQ(Values(v), before);  // sorted on a copy
  }
}

TEST(TVector, Histogram) {
  auto vOwner = Make({0, 0.5, 9.99, 10.5, 11, -0.1, 3});
  TVector& v = *vOwner;
  TIntVector h(3);
  int32_t under = -1, over = -1, maxCount = -1;
  // Ten bins of width 1 start at 0: 0 and 0.5 fall in bin 1, 3 in bin 4 and 9.99 in bin 10, while
  // -0.1 is the one underflow. h is resized to the bin count.
  ASSERT_TRUE(v.Histogram(1, 7, 0, 10, 1, &h, under, over, maxCount));
  EXPECT_EQ(h.NrOfElem(), 10);
  EXPECT_EQ(h.GetVal(1), 2);
  EXPECT_EQ(h.GetVal(4), 1);
  EXPECT_EQ(h.GetVal(10), 1);
  EXPECT_EQ(under, 1);
  // 11 lies beyond lastBin + binWidth; 10.5 lies in the band after the last
  // bin, which is counted as overflow too rather than lost.
  EXPECT_EQ(over, 2);
  EXPECT_EQ(maxCount, 2);
  // Unclamped range: indexes 0 and 8..9 read as 0 and land in bin 1.
  ASSERT_TRUE(v.Histogram(0, 9, 0, 10, 1, &h, under, over, maxCount));
  EXPECT_EQ(h.GetVal(1), 5);
  ASSERT_TRUE(v.Histogram(5, 2, 0, 10, 1, &h, under, over, maxCount));
  // Unlike MinMax, a reversed range is not swapped: it counts nothing and zeroes under, over and
  // maxCount.
  EXPECT_EQ(h.GetVal(1), 0);
  EXPECT_EQ(under + over + maxCount, 0);
  EXPECT_FALSE(v.Histogram(1, 7, 0, 1000, 1, &h, under, over, maxCount));  // > 500 bins
  // A refused request leaves h at its previous size.
  EXPECT_EQ(h.NrOfElem(), 10);
  EXPECT_FALSE(v.Histogram(1, 7, 0, 10, 0, &h, under, over, maxCount));
  EXPECT_FALSE(v.Histogram(1, 7, 0, 10, 1, nullptr, under, over, maxCount));
  ASSERT_TRUE(v.Histogram(1, 7, 0, 10, 4, &h, under, over, maxCount));
  EXPECT_EQ(h.NrOfElem(), 2);  // 2.5 bins round half to even
}

TEST(TVector, SortElemsReportsEachExchange) {
  auto vOwner = Make({9, 8, 4, 3, 2, 1, 0});
  TVector& v = *vOwner;
  std::vector<std::tuple<int, int, int>> events;
  int changes = 0;
  v.OnSortExchange = [&](vrx::TObject* s, uint8_t what, int32_t i1, int32_t i2, int32_t f,
                         int32_t l) {
    EXPECT_EQ(s, &v);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 0);
    events.emplace_back(what, i1, i2);
  };
  v.OnChange = [&](vrx::TObject*) { ++changes; };
  v.SortElems(true, 5, 2);
  // Reversed bounds 5..2 sort elements 2 to 5 (8, 4, 3, 2) into 2, 3, 4, 8, and the whole sort
  // fires a single OnChange.
  EXPECT_EQ(Values(v), (std::vector<double>{9, 2, 3, 4, 8, 1, 0}));
  EXPECT_EQ(changes, 1);
  ASSERT_FALSE(events.empty());
  // Replaying the reported exchanges on the original reproduces the result.
  std::vector<double> replay = {9, 8, 4, 3, 2, 1, 0};
  for (auto [what, i1, i2] : events) {
    EXPECT_EQ(what, 0);
    std::swap(replay[i1 - 1], replay[i2 - 1]);
  }
  EXPECT_EQ(replay, Values(v));
  events.clear();
  v.SortElems(false, 1, 7);
  EXPECT_EQ(Values(v), (std::vector<double>{9, 8, 4, 3, 2, 1, 0}));
  events.clear();
  changes = 0;
  v.SortElems(true, 3, 3);
  // A single-element range makes no exchange and fires no change.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(changes, 0);
}

TEST(TVector, CloneAndCopyFrom) {
  auto srcOwner = Make({1, 2, 3, 4});
  TVector& src = *srcOwner;
  TVector v(1);
  int changes = 0;
  v.OnChange = [&](vrx::TObject*) { ++changes; };
  v.Clone(&src);
  EXPECT_EQ(Values(v), Values(src));
  EXPECT_EQ(changes, 1 + 4 + 1);  // resize, each element, the end
  TVector d(5);
  d.CopyFrom(&src, 3, 9, 4);  // source clamped to 3..4, element 6 skipped
  EXPECT_EQ(Values(d), (std::vector<double>{0, 0, 0, 3, 4}));
  auto selfOwner = Make({1, 2, 3, 4, 5});
  TVector& self = *selfOwner;
  self.CopyFrom(&self, 1, 3, 2);  // overlapping copy within one vector
  // The result equals copying elements 1..3 as read before any write, so the overlap does not
  // smear the first value along.
  EXPECT_EQ(Values(self), (std::vector<double>{1, 1, 2, 3, 5}));
  self.Fill(2.5);
  EXPECT_EQ(Values(self), std::vector<double>(5, 2.5));
  self.Clear();
  EXPECT_EQ(Values(self), std::vector<double>(5, 0));
}

TEST(TIntVector, WidenedStatistics) {
  TIntVector v(4);
  const int32_t big = 2000000000;
  for (int32_t i = 1; i <= 4; ++i) v.SetVal(i, big);
  EXPECT_EQ(v.Sum(1, 4), 4 * int64_t{big});
  // Four products of 4e18 exceed 64 bits: the result saturates instead of wrapping.
  EXPECT_EQ(v.DotProduct(&v), INT64_MAX);
  // The length is sqrt(4 x 4e18) = 4e9, twice big, without overflow.
  EXPECT_DOUBLE_EQ(v.CalcVecLeng(), 2.0 * big);
  double mean, var;
  v.MeanVar(1, 4, mean, var);
  EXPECT_EQ(mean, big);
  EXPECT_EQ(var, 0);
  v.SetVal(1, -big);
  v.SetVal(2, 50000);
  // Elements 1..3 are now -big, 50000 and big, and the variance divides by n - 1 = 2.
  v.MeanVar(1, 3, mean, var);
  EXPECT_DOUBLE_EQ(mean, 50000.0 / 3);
  const double m = 50000.0 / 3;
  const double expected =
      ((-big - m) * (-big - m) + (50000 - m) * (50000 - m) + (big - m) * (big - m)) / 2;
  EXPECT_NEAR(var, expected, expected * 1e-12);
  int32_t lo, hi;
  TIntVector two(2);
  two.SetVal(1, big);
  two.SetVal(2, -big);
  // 2 x 4e18 = 8e18 still fits below INT64_MAX, so nothing saturates.
  EXPECT_EQ(two.DotProduct(&two), 2 * int64_t{big} * big);
  v.MinMax(1, 4, lo, hi);
  EXPECT_EQ(lo, -big);
  EXPECT_EQ(hi, big);
  TIntVector mins(2);
  mins.Fill(INT32_MIN);
  mins.MinMax(1, 2, lo, hi);
  EXPECT_EQ(hi, INT32_MIN);  // a start value of -2147483647 would report that instead
  double q1, med, q3;
  v.Quartiles(1, 4, q1, med, q3);
  // Sorted, the elements are -big, 50000, big, big; the median averages the middle two.
  EXPECT_DOUBLE_EQ(med, (50000.0 + big) / 2);
  TIntVector w(2);
  w.SetVal(1, INT32_MAX);
  w.SetVal(2, 3);
  w.SMult(2);  // element arithmetic wraps in 32 bits, without undefined behaviour
  EXPECT_EQ(w.GetVal(1), -2);
  // 2147483647 x 2 is 2^32 - 2, which as int32_t reads as -2.
  EXPECT_EQ(w.GetVal(2), 6);
  EXPECT_THROW(w.Add(&v), EVRXVectorError);
}

}  // namespace
