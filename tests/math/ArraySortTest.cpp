/*
 * Checks SortArray, InsertIntoArray and SortIntoArray against hand-worked cases and against
 * ReferenceCombSort, a plain comb sort kept beside them. The fixture clears the feedback list and
 * the MathFeedBackProc hook around each test, so a callback installed by one test never reaches
 * the next. Each test reads the global ProcStat before and after a sort and takes the difference
 * as the number of passes. For dnum, snum and inum the sorted bytes and the pass count must equal
 * the reference exactly, including with ties and NaNs.
 */
#include "vrx/math/ArraySort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace vrx::math;

namespace {

// Every value passed to RecordFeedback, in call order.
std::vector<int32_t> feedback;
void RecordFeedback(int32_t stat) {
  feedback.push_back(stat);
}

// Resets the progress hooks around each test.
class ArraySort : public ::testing::Test {
 protected:
  void SetUp() override {
    feedback.clear();
    // The hook is cleared as well as the list, so a test that never installs RecordFeedback sees
    // no callbacks from an earlier one.
    MathFeedBackProc = nullptr;
  }
  // Cleared again on teardown so that no hook into this file is left behind after the last test.
  void TearDown() override { MathFeedBackProc = nullptr; }
};

// The comb sort as plainly written, one compare-exchange at a time: the
// reference for the vectorised passes. Returns the number of passes.
template <typename T>
int ReferenceCombSort(T* a, int n, bool ascending, bool single) {
  // Zero or one element needs no pass, so the count is 0.
  if (n <= 1) return 0;
  int gap = n, passes = 0;
  bool swapped;
  do {
    // The gap shrinks by 1.3 with truncation: for n = 8 it runs 6, 4, 3, 2, 1, then stays at 1
    // until a pass makes no swap.
    gap = static_cast<int>(gap / 1.3L);
    // Clamped because 1 / 1.3 truncates to 0.
    if (gap < 1) gap = 1;
    swapped = false;
    for (int i = 0; i + gap < n; ++i) {
      // Strict comparison, so equal elements and NaNs are never exchanged and the loop still ends
      // on them.
      const bool x = ascending ? a[i + gap] < a[i] : a[i] < a[i + gap];
      if (x) {
        T up = a[i];
        // For snum only the element moving to the higher index is rounded through float; the one
        // moving down keeps its double bits.
        if (single) up = static_cast<T>(static_cast<float>(up));
        a[i] = a[i + gap];
        a[i + gap] = up;
        swapped = true;
      }
    }
    ++passes;
  } while (gap != 1 || swapped);
  return passes;
}

TEST_F(ArraySort, SmallDoublesBothDirections) {
  double a[] = {3, 1, 2};
  SortArray(a, 3, dnum, true);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{1, 2, 3}));
  SortArray(a, 3, rnum, false);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{3, 2, 1}));
}

TEST_F(ArraySort, FeedbackOncePerPassWithRunningCount) {
  double a[] = {5, 4, 3, 2, 1, 0, -1, -2};
  double ref[8];
  std::memcpy(ref, a, sizeof a);
  const int passes = ReferenceCombSort(ref, 8, true, false);
  const int32_t before = ProcStat;
  MathFeedBackProc = RecordFeedback;
  SortArray(a, 8, dnum, true);
  EXPECT_EQ(ProcStat, before + passes);
  ASSERT_EQ(feedback.size(), static_cast<size_t>(passes));
  // Each callback sees ProcStat after its own increment: before + 1 on the first pass, before +
  // passes on the last.
  for (int k = 0; k < passes; ++k) EXPECT_EQ(feedback[k], before + k + 1);
  EXPECT_EQ(std::memcmp(a, ref, sizeof a), 0);
}

TEST_F(ArraySort, NothingForOneElementOrUnhandledTypes) {
  MathFeedBackProc = RecordFeedback;
  const int32_t before = ProcStat;
  double one = 7;
  SortArray(&one, 1, dnum, true);
  SortArray(&one, 0, dnum, true);
  // A null array with a positive count must also be ignored.
  SortArray(nullptr, 5, dnum, true);
  int32_t b[] = {3, 2, 1};
  // strg and Bool are not sorted: b stays {3, 2, 1} and no pass is counted.
  SortArray(b, 3, strg, true);
  SortArray(b, 3, Bool, true);
  EXPECT_EQ(ProcStat, before);
  EXPECT_TRUE(feedback.empty());
  EXPECT_EQ(b[0], 3);
  EXPECT_EQ(one, 7);
}

TEST_F(ArraySort, MatchesPlainCombSortExactly) {
  // Sizes around the vector widths and pass tails, every type and direction:
  // same final bytes and the same number of passes as the plain algorithm.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> real(-100, 100);
  std::uniform_int_distribution<int32_t> small(-5, 5);
  for (int n : {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 100, 1001, 65537}) {
    for (bool asc : {true, false}) {
      for (VarType t : {dnum, snum, inum}) {
        int32_t passesSeen = 0;
        if (t == inum) {
          std::vector<int32_t> a(n);
          // Up to 50 elements draw from -5..5 so duplicates are frequent; larger arrays use full
          // 32-bit values.
          for (auto& v : a) v = n > 50 ? static_cast<int32_t>(rng()) : small(rng);
          auto ref = a;
          const int passes = ReferenceCombSort(ref.data(), n, asc, false);
          const int32_t before = ProcStat;
          SortArray(a.data(), n, t, asc);
          // The ProcStat difference counts passes even though no feedback hook is installed here.
          passesSeen = ProcStat - before;
          EXPECT_EQ(a, ref) << n << " " << asc;
          EXPECT_EQ(passesSeen, passes) << n;
          EXPECT_TRUE(asc ? std::is_sorted(a.begin(), a.end())
                          : std::is_sorted(a.rbegin(), a.rend()));
        } else {
          std::vector<double> a(n);
          for (auto& v : a) v = (n & 1) ? std::round(real(rng)) : real(rng);  // with ties
          auto ref = a;
          // For snum the reference rounds the same moving-up elements, so the exact byte
          // comparison covers that rounding too.
          const int passes = ReferenceCombSort(ref.data(), n, asc, t == snum);
          const int32_t before = ProcStat;
          SortArray(a.data(), n, t, asc);
          passesSeen = ProcStat - before;
          // memcmp rather than ==, so a different sign of zero (std::round can give -0.0) also
          // fails.
          EXPECT_EQ(std::memcmp(a.data(), ref.data(), n * sizeof(double)), 0)
              << n << " " << asc << " " << t;
          EXPECT_EQ(passesSeen, passes) << n;
        }
      }
    }
  }
}

TEST_F(ArraySort, SingleRoundsOnlyTheElementMovingUp) {
  double a[] = {0.1, 0.0};
  // 0.1 moves up from index 0 to 1 and is stored as the float nearest 0.1; 0.0 moving down is
  // unchanged.
  SortArray(a, 2, snum, true);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(a[1], static_cast<double>(0.1f));
  double b[] = {0.0, 0.1};
  SortArray(b, 2, snum, true);  // already in order: nothing moves, nothing rounds
  EXPECT_EQ(b[1], 0.1);
}

TEST_F(ArraySort, NaNsAreNeverExchanged) {
  // A NaN compares false either way, so it stays where it is and the sort
  // still ends.
  std::vector<double> a = {3, NAN, 1, 2, NAN, 0};
  auto ref = a;
  ReferenceCombSort(ref.data(), 6, true, false);
  SortArray(a.data(), 6, dnum, true);
  for (size_t i = 0; i < a.size(); ++i) {
    // NaN slots are compared with isnan because NaN never equals itself; every other slot must
    // match exactly.
    if (std::isnan(ref[i]))
      EXPECT_TRUE(std::isnan(a[i]));
    else
      EXPECT_EQ(a[i], ref[i]);
  }
}

TEST_F(ArraySort, InsertIntoArray) {
  double a[] = {1, 2, 3};
  const double zero = 0;
  // Positions are 1-based: 4 (n + 1) and 0 leave the array alone, while position k shifts elements
  // k..n-1 up one and drops the last, so {1, 2, 3} at 1 becomes {0, 1, 2}.
  InsertIntoArray(a, 3, dnum, &zero, 4);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{1, 2, 3}));
  InsertIntoArray(a, 3, dnum, &zero, 0);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{1, 2, 3}));
  InsertIntoArray(a, 3, dnum, &zero, 1);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{0, 1, 2}));
  const double last = 9;
  InsertIntoArray(a, 3, dnum, &last, 3);
  EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{0, 1, 9}));
  const float f = 0.1f;
  // The snum value is read as a float and stored widened, at position 2.
  InsertIntoArray(a, 3, snum, &f, 2);
  EXPECT_EQ(a[1], static_cast<double>(0.1f));
  int32_t b[] = {10, 20, 30, 40};
  const int32_t v = -5;
  InsertIntoArray(b, 4, inum, &v, 2);
  EXPECT_EQ(std::vector<int32_t>(b, b + 4), (std::vector<int32_t>{10, -5, 20, 30}));
  // strg is not handled, so b keeps 10 in front.
  InsertIntoArray(b, 4, strg, &v, 1);
  EXPECT_EQ(b[0], 10);
}

// One SortIntoArray call: input array, value, order, whether an equal value may go in, the
// expected return and the array afterwards.
struct SortIntoCase {
  std::vector<double> array;
  double value;
  bool ascending, duplicates;
  int32_t result;
  std::vector<double> after;
};

TEST_F(ArraySort, SortIntoArrayTable) {
  // The return is the 1-based slot the value took, or 0 when nothing went in: past the end, an
  // equal value without duplicates, or NaN. The last element falls off, so 2.5 into {1, 2, 3, 4}
  // returns 3 and gives {1, 2, 2.5, 3}.
  const SortIntoCase cases[] = {
      {{1, 2, 3, 4}, 2.5, true, false, 3, {1, 2, 2.5, 3}},
      {{1, 2, 3, 4}, 5, true, false, 0, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, 2, true, false, 0, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, 2, true, true, 2, {1, 2, 2, 3}},
      {{1, 2, 3, 4}, 4, true, true, 4, {1, 2, 3, 4}},
      {{1, 2, 3, 4}, 3.5, true, false, 4, {1, 2, 3, 3.5}},
      {{1, 2, 3, 4}, 0, true, false, 1, {0, 1, 2, 3}},
      {{9, 8, 5, 1}, 7, false, false, 3, {9, 8, 7, 5}},
      {{9, 8, 5, 1}, 0, false, false, 0, {9, 8, 5, 1}},
      {{9, 8, 5, 1}, 10, false, false, 1, {10, 9, 8, 5}},
      {{1}, 0.5, true, false, 1, {0.5}},
      {{1, 2}, NAN, true, true, 0, {1, 2}},
  };
  for (const auto& c : cases) {
    auto a = c.array;
    EXPECT_EQ(SortIntoArray(a.data(), static_cast<int32_t>(a.size()), dnum, &c.value, c.ascending,
                            c.duplicates),
              c.result)
        << c.value;
    EXPECT_EQ(a, c.after) << c.value;
  }
}

TEST_F(ArraySort, SortIntoArrayOtherTypes) {
  int32_t b[] = {-3, 0, 7};
  const int32_t v = 1;
  // lnum is handled as int32_t here: 1 lands at position 3 and 7 falls off the end.
  EXPECT_EQ(SortIntoArray(b, 3, lnum, &v, true, false), 3);
  EXPECT_EQ(std::vector<int32_t>(b, b + 3), (std::vector<int32_t>{-3, 0, 1}));
  // strg and an empty array both return 0 without touching b.
  EXPECT_EQ(SortIntoArray(b, 3, strg, &v, true, true), 0);
  EXPECT_EQ(SortIntoArray(b, 0, inum, &v, true, true), 0);
  // snum: the single value is widened before it is compared and stored.
  double d[] = {0.05, 0.2};
  const float f = 0.1f;
  // 0.1f widened lies between 0.05 and 0.2, so it takes position 2 and 0.2 drops off.
  EXPECT_EQ(SortIntoArray(d, 2, snum, &f, true, false), 2);
  EXPECT_EQ(d[1], static_cast<double>(0.1f));
}

}  // namespace
