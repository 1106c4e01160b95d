/*
 * Exercises the vrx::math multivariate routines: quadratic least-squares smoothing and
 * derivatives, covariance and correlation, eigen decomposition, principal components, Gaussian
 * kernels, nearest neighbours, centre finding, agglomerative clustering, singular value
 * decomposition and linear regression. The helpers build 1-based TMatrix and TVector fixtures,
 * addressed as (column, row). CalcEigVec and CalcPrincComp write into a shared eigen store, which
 * is read back through GetEigenResult and GetEigenSize. CalcCovar reports progress through the
 * global MathFeedBackProc hook and the ProcStat counter. Most checks rebuild the input from the
 * outputs or compare against values worked out by hand, not against stored results.
 */
#include "vrx/math/Multivariate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vrx::math;

namespace {

// Rows as written: Make({{1, 2}, {3, 4}}) has row 1 = (1, 2).
std::unique_ptr<TMatrix> Make(const std::vector<std::vector<double>>& rows) {
  // The constructor takes the column count first and then the row count. rows[0] fixes the width,
  // so rows must be non-empty and every row as long as the first.
  auto m = std::make_unique<TMatrix>(static_cast<int32_t>(rows[0].size()),
                                     static_cast<int32_t>(rows.size()));
  // Indices shift to 1-based, and SetVal takes the column before the row, so Make({{1, 2}, {3,
  // 4}}) stores 3 at column 1, row 2.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      m->SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), rows[r][c]);
  return m;
}

// Element i + 1 of the result holds v[i]; the size equals v.size().
std::unique_ptr<TVector> Vec(const std::vector<double>& v) {
  auto x = std::make_unique<TVector>(static_cast<int32_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) x->SetVal(static_cast<int32_t>(i + 1), v[i]);
  return x;
}

// The rng is seeded, so each seed gives the same matrix on every run. The row-then-column loop
// order fixes which draw lands in which cell, so reordering it changes every seeded fixture used
// below.
std::unique_ptr<TMatrix> Random(int32_t nc, int32_t nr, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  auto m = std::make_unique<TMatrix>(nc, nr);
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c) m->SetVal(c, r, u(rng));
  return m;
}

// Only EVRXMath2Error is caught, so any other exception escapes and fails the test. If nothing is
// thrown, the sentinel text makes the EXPECT_EQ on the message fail with a readable diff.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EVRXMath2Error& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(PolynomialSmooth, WeightsOnAnImpulseAndExactForQuadratics) {
  // The response to a unit impulse is the weight row: (-3, 12, 17, 12, -3)/35.
  TVector imp(11), out(11);
  imp.SetVal(6, 1);
  // With L = 5 the half-width is 2. Out[i] is the weight for offset i − 6, so elements 4..8 carry
  // the five weights in order. Element 3 lies outside every window that covers element 6, so it
  // stays 0.
  PolynomialSmooth(&imp, 1, 11, &out, 5);
  const double w[5] = {-3, 12, 17, 12, -3};
  for (int32_t i = 4; i <= 8; ++i) EXPECT_NEAR(out.GetVal(i), w[i - 4] / 35, 1e-15) << i;
  EXPECT_NEAR(out.GetVal(3), 0, 1e-15);

  // Quadratic smoothing reproduces a quadratic inside, for every length.
  for (int32_t L = 5; L <= 25; L += 2) {
    SCOPED_TRACE(L);
    TVector src(40), dest(40);
    for (int32_t i = 1; i <= 40; ++i) src.SetVal(i, 0.5 * i * i - 3 * i + 7);
    // The range 3..38 yields n = 36 results, written from dest element 1 onward. So dest[k] is the
    // smoothed src[k + 2], which is why i = k + 2 below.
    PolynomialSmooth(&src, 3, 38, &dest, L);
    // For L = 5, h = 2 and the checked interior is k = 3..34. For L = 25, h = 12 and it narrows to
    // 13..24.
    const int32_t h = L / 2, n = 36;
    for (int32_t k = h + 1; k <= n - h; ++k) {
      const int32_t i = k + 2;  // dest[k] belongs to src[first + k - 1]
      ASSERT_NEAR(dest.GetVal(k), 0.5 * i * i - 3 * i + 7, 1e-9);
    }
    // The ends repeat the nearest smoothed value.
    EXPECT_EQ(dest.GetVal(1), dest.GetVal(h + 1));
    EXPECT_EQ(dest.GetVal(n), dest.GetVal(n - h));
  }
  // A constant stays constant, also in place.
  TVector c(30);
  c.Fill(4.25);
  // Source and destination are the same vector, so the in-place path must give the same result. L
  // = 25 is the largest length accepted (27 is rejected below). Because a constant stays 4.25, the
  // weights must sum to 1.
  PolynomialSmooth(&c, 1, 30, &c, 25);
  for (int32_t i = 1; i <= 30; ++i) EXPECT_NEAR(c.GetVal(i), 4.25, 1e-13);
}

TEST(PolynomialSmooth, Messages) {
  TVector v(40), d(40);
  struct Case {
    int32_t first, last, L;
    const char* message;
  };
  // The first case, L = 4, is both even and below 5, yet it expects the "odd" message, so the
  // parity check runs before the range check. The range rule counts steps: 10..14 is four steps,
  // fewer than L = 5. A first index of 50 is clamped to the vector's 40 and then swapped with
  // last.
  const Case cases[] = {
      {1, 40, 4, "PolynomialSmooth: length of polynomial must be odd"},
      {1, 40, 27, "PolynomialSmooth: length of polynomial is out of range"},
      {1, 40, 3, "PolynomialSmooth: length of polynomial is out of range"},
      {10, 14, 5,
       "PolynomialSmooth: specified range for smoothing is smaller than the length of "
       "the polynomial"},
      // Clamped and ordered to 30..40: ten steps, short of 11.
      {50, 30, 11,
       "PolynomialSmooth: specified range for smoothing is smaller than the length of "
       "the polynomial"},
  };
  for (const Case& c : cases) {
    // Each case must raise exactly this text. The lambda captures c by reference, which is valid
    // because it runs before the next iteration.
    EXPECT_EQ(MessageOf([&] { PolynomialSmooth(&v, c.first, c.last, &d, c.L); }), c.message);
  }
  EXPECT_EQ(MessageOf([&] { PolynomialSmooth(nullptr, 1, 40, &d, 5); }),
            "PolynomialSmooth: either SourceVec or DestVec is undefined");
  EXPECT_EQ(MessageOf([&] { FirstDeriv(&v, 1, 40, nullptr, 5); }),
            "FirstDeriv: either SourceVec or DestVec is undefined");
  // FirstDeriv uses the same step count as PolynomialSmooth: 1..4 is three steps, fewer than L =
  // 5.
  EXPECT_EQ(MessageOf([&] { FirstDeriv(&v, 1, 4, &d, 5); }),
            "FirstDeriv: specified range for calculation is smaller than the length of the "
            "polynomial");
  EXPECT_EQ(MessageOf([&] { FirstDeriv(&v, 1, 40, &d, 27); }),
            "FirstDeriv: length of polynomial is out of range");
  EXPECT_EQ(MessageOf([&] { FirstDeriv(&v, 1, 40, &d, 6); }),
            "FirstDeriv: length of polynomial must be odd");
}

TEST(FirstDeriv, SlopeOfLinesAndQuadratics) {
  TVector line(20), d(20);
  for (int32_t i = 1; i <= 20; ++i) line.SetVal(i, i);
  // The slope of f(i) = i is 1 at every point, including the copied ends, so all 20 elements are
  // checked.
  FirstDeriv(&line, 1, 20, &d, 5);
  for (int32_t i = 1; i <= 20; ++i) EXPECT_NEAR(d.GetVal(i), 1, 1e-14);
  // d/di of i^2 is 2i inside; ends repeat their neighbours.
  TVector q(30), dq(30);
  for (int32_t i = 1; i <= 30; ++i) q.SetVal(i, double(i) * i);
  // L = 9 gives half-width 4, so on 30 points the interior is 5..26. A quadratic fit makes the
  // derivative of i² exactly 2i there.
  FirstDeriv(&q, 1, 30, &dq, 9);
  for (int32_t i = 5; i <= 26; ++i) EXPECT_NEAR(dq.GetVal(i), 2.0 * i, 1e-12);
  EXPECT_EQ(dq.GetVal(1), dq.GetVal(5));
  EXPECT_EQ(dq.GetVal(30), dq.GetVal(26));
}

TEST(CalcCovar, ThreeModes) {
  // The columns are (1, 2, 3) and (2, 4, 6), with means 2 and 4. Mode 1 divides by n − 1 = 2: var1
  // = (1 + 0 + 1) / 2 = 1, cov = (2 + 0 + 2) / 2 = 2 and var2 = (4 + 0 + 4) / 2 = 4. The result is
  // symmetric, so both (2, 1) and (1, 2) hold 2.
  auto data = Make({{1, 2}, {2, 4}, {3, 6}});
  TMatrix cov(2, 2);
  ASSERT_TRUE(CalcCovar(data.get(), &cov, 1, 2, 1, 3, 1));
  EXPECT_DOUBLE_EQ(cov.GetVal(1, 1), 1);
  EXPECT_DOUBLE_EQ(cov.GetVal(2, 1), 2);
  EXPECT_DOUBLE_EQ(cov.GetVal(1, 2), 2);
  EXPECT_DOUBLE_EQ(cov.GetVal(2, 2), 4);
  // Mode 0 skips centring: Σx1² = 1 + 4 + 9 = 14, and 14 / 2 = 7. Σx1·x2 = 2 + 8 + 18 = 28, and 28
  // / 2 = 14.
  ASSERT_TRUE(CalcCovar(data.get(), &cov, 1, 2, 1, 3, 0));  // raw products / (n - 1)
  EXPECT_DOUBLE_EQ(cov.GetVal(1, 1), 7);
  EXPECT_DOUBLE_EQ(cov.GetVal(2, 1), 14);

  auto r = Random(4, 25, 3);
  TMatrix corr(5, 5), cv(4, 4);
  // Mode 2 gives correlations. The 5×5 target is larger than needed, and only its 4×4 corner is
  // written.
  ASSERT_TRUE(CalcCovar(r.get(), &corr, 1, 4, 1, 25, 2));
  ASSERT_TRUE(CalcCovar(r.get(), &cv, 1, 4, 1, 25, 1));
  for (int32_t a = 1; a <= 4; ++a)
    for (int32_t b = 1; b <= 4; ++b) {
      // The diagonal is compared with EXPECT_EQ, so correlations of a variable with itself must be
      // exactly 1, not just close to it.
      if (a == b)
        EXPECT_EQ(corr.GetVal(a, b), 1);
      else
        EXPECT_NEAR(corr.GetVal(a, b),
                    cv.GetVal(a, b) / std::sqrt(cv.GetVal(a, a) * cv.GetVal(b, b)), 1e-14);
    }
  EXPECT_EQ(corr.GetVal(5, 5), 0);  // beyond p x p untouched

  // A sub-range: index 1 is variable loVar.
  TMatrix sub(1, 1);
  // loVar = hiVar = 2 selects only the column (2, 4, 6). Its variance, 4, lands at index (1, 1)
  // because indices restart at loVar.
  ASSERT_TRUE(CalcCovar(data.get(), &sub, 2, 2, 1, 3, 1));
  EXPECT_DOUBLE_EQ(sub.GetVal(1, 1), 4);

  // A constant variable correlates as 0 (the zero root is replaced).
  auto flat = Make({{1, 5}, {2, 5}, {3, 5}});
  // The second column is constant, so its standard deviation is 0. Its correlation with the first
  // column comes out as 0, while its own diagonal stays 1.
  ASSERT_TRUE(CalcCovar(flat.get(), &cov, 1, 2, 1, 3, 2));
  EXPECT_EQ(cov.GetVal(2, 1), 0);
  EXPECT_EQ(cov.GetVal(2, 2), 1);

  // A 1×2 target cannot hold the 2×2 result. The calls below fail, in order, because n − 1 is 0,
  // variable 3 does not exist, mode 3 is unknown, and the data pointer is null.
  TMatrix small(1, 2);
  EXPECT_FALSE(CalcCovar(data.get(), &small, 1, 2, 1, 3, 1));
  EXPECT_FALSE(CalcCovar(data.get(), &cov, 1, 2, 2, 2, 1));  // one object
  EXPECT_FALSE(CalcCovar(data.get(), &cov, 1, 3, 1, 3, 1));  // no variable 3
  EXPECT_FALSE(CalcCovar(data.get(), &cov, 1, 2, 1, 3, 3));
  EXPECT_FALSE(CalcCovar(nullptr, &cov, 1, 2, 1, 3, 1));
}

// This global is incremented by CountFeedback and reset by the test before each use.
int32_t feedbackCalls = 0;
void CountFeedback(int32_t) {
  ++feedbackCalls;
}

TEST(CalcCovar, ReportsProgressPerObject) {
  auto r = Random(3, 17, 1);
  TMatrix cov(3, 3);
  feedbackCalls = 0;
  // The hook is installed only around the one call and cleared right after, so later tests run
  // without a callback.
  MathFeedBackProc = CountFeedback;
  const int32_t before = ProcStat;
  CalcCovar(r.get(), &cov, 1, 3, 1, 17, 1);
  MathFeedBackProc = nullptr;
  // Both the callback count and the ProcStat increment equal the 17 objects, one per object.
  // ProcStat is never reset, so the test compares a difference.
  EXPECT_EQ(feedbackCalls, 17);
  EXPECT_EQ(ProcStat - before, 17);
}

TEST(CalcEigVec, TwoByTwoAndTheStore) {
  // After RemoveEigenMatrix, reads of the store return 0. GetEigenResult(k, 0) is the k-th
  // eigenvalue and GetEigenResult(k, j) is component j of the k-th eigenvector, as the
  // reconstruction tests confirm.
  RemoveEigenMatrix();
  EXPECT_EQ(GetEigenResult(1, 0), 0);
  // The matrix [[2, 1], [1, 2]] has eigenvalue 1 with vector (1, −1)/√2 and eigenvalue 3 with
  // vector (1, 1)/√2.
  auto m = Make({{2, 1}, {1, 2}});
  ASSERT_TRUE(CalcEigVec(m.get()));
  ASSERT_EQ(GetEigenSize(), 2);
  // Values 1 and 3 in the order the iteration leaves them.
  const double l1 = GetEigenResult(1, 0), l2 = GetEigenResult(2, 0);
  EXPECT_NEAR(std::min(l1, l2), 1, 1e-14);
  EXPECT_NEAR(std::max(l1, l2), 3, 1e-14);
  // k1 is the index holding eigenvalue 1. Because the indices are 1 and 2, 3 − k1 picks the other
  // one.
  const int32_t k1 = l1 < l2 ? 1 : 2, k3 = 3 - k1;
  const double s = std::sqrt(0.5);
  // An eigenvector's sign is arbitrary, so the test checks the magnitude √0.5 and the relation
  // between components, not their signs.
  EXPECT_NEAR(std::fabs(GetEigenResult(k1, 1)), s, 1e-14);
  EXPECT_NEAR(GetEigenResult(k1, 1), -GetEigenResult(k1, 2), 1e-14);
  EXPECT_NEAR(GetEigenResult(k3, 1), GetEigenResult(k3, 2), 1e-14);
  // Indices outside 1..size for the row, or 0..size for the component, read as 0 rather than
  // failing. Component 0 of index 0 also reads 0.
  EXPECT_EQ(GetEigenResult(3, 0), 0);
  EXPECT_EQ(GetEigenResult(1, 3), 0);
  EXPECT_EQ(GetEigenResult(0, 1), 0);
  EXPECT_EQ(m->GetVal(2, 1), 0);  // the upper triangle is worked on
  RemoveEigenMatrix();
  // Removal clears the values but leaves GetEigenSize at 2.
  EXPECT_EQ(GetEigenResult(1, 0), 0);
  EXPECT_EQ(GetEigenSize(), 2);

  // rect has 3 columns and 2 rows, so it is not square. The 1001×1001 matrix is rejected because
  // of its size, while 257 is accepted later.
  TMatrix rect(3, 2), big(1001, 1001);
  EXPECT_FALSE(CalcEigVec(&rect));
  EXPECT_FALSE(CalcEigVec(&big));
  EXPECT_FALSE(CalcEigVec(nullptr));
}

TEST(CalcEigVec, ReconstructsRandomSymmetricMatrices) {
  for (int32_t n : {1, 3, 17, 60}) {
    SCOPED_TRACE(n);
    auto a = Random(n, n, static_cast<uint32_t>(n));
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c < r; ++c) a->SetVal(c, r, a->GetVal(r, c));  // mirror the upper part
    TMatrix work(n, n);
    // The work copy is needed because CalcEigVec overwrites its argument, and a is still needed
    // for the comparison.
    work.Clone(a.get());
    ASSERT_TRUE(CalcEigVec(&work));
    ASSERT_EQ(GetEigenSize(), n);
    double worst = 0, orth = 0;
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) {
        double s = 0, o = 0;
        for (int32_t k = 1; k <= n; ++k) {
          // s accumulates Σ_k v_k[r]·λ_k·v_k[c], which is entry (r, c) of V·Λ·Vᵀ. It must match
          // the original a.
          s += GetEigenResult(k, r) * GetEigenResult(k, 0) * GetEigenResult(k, c);
          // o is the dot product of eigenvectors r and c, so across all pairs it must form the
          // identity.
          o += GetEigenResult(r, k) * GetEigenResult(c, k);
        }
        worst = std::max(worst, std::fabs(s - a->GetVal(c, r)));
        orth = std::max(orth, std::fabs(o - (r == c ? 1 : 0)));
      }
    EXPECT_LT(worst, 1e-12);
    EXPECT_LT(orth, 1e-12);
  }
}

// Larger matrices take the tridiagonal path; it must also cope with
// repeated eigenvalues, an already diagonal matrix (values stay in place,
// vectors are the unit vectors) and a zero matrix.
TEST(CalcEigVec, LargeAndDegenerateMatrices) {
  auto check = [](const TMatrix& a, double tol) {
    const int32_t n = a.NrOfColumns();
    TMatrix work(n, n);
    work.Clone(&a);
    ASSERT_TRUE(CalcEigVec(&work));
    ASSERT_EQ(GetEigenSize(), n);
    double worst = 0, orth = 0, upper = 0;
    // t is row-major by eigenvector: t[(k − 1)·n + c − 1] is component c of vector k. Caching t
    // and lambda keeps the n³ loops for n = 257 from calling GetEigenResult on every step.
    std::vector<double> t(static_cast<size_t>(n) * n), lambda(static_cast<size_t>(n));
    for (int32_t k = 1; k <= n; ++k) {
      lambda[static_cast<size_t>(k - 1)] = GetEigenResult(k, 0);
      for (int32_t c = 1; c <= n; ++c)
        t[static_cast<size_t>(k - 1) * n + c - 1] = GetEigenResult(k, c);
    }
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) {
        double s = 0, o = 0;
        for (int32_t k = 1; k <= n; ++k) {
          const double vr = t[static_cast<size_t>(k - 1) * n + r - 1];
          const double vc = t[static_cast<size_t>(k - 1) * n + c - 1];
          s += vr * lambda[static_cast<size_t>(k - 1)] * vc;
          // o uses rows r and c of t, which are eigenvectors r and c, so an orthonormal set gives
          // the identity.
          o +=
              t[static_cast<size_t>(r - 1) * n + k - 1] * t[static_cast<size_t>(c - 1) * n + k - 1];
        }
        worst = std::max(worst, std::fabs(s - a.GetVal(c, r)));
        orth = std::max(orth, std::fabs(o - (r == c ? 1 : 0)));
        // With c > r, GetVal(c, r) reads above the diagonal of the work matrix. These entries must
        // be exactly 0 after the call, not just small.
        if (c > r) upper = std::max(upper, std::fabs(work.GetVal(c, r)));
      }
    EXPECT_LT(worst, tol);
    EXPECT_LT(orth, tol);
    EXPECT_EQ(upper, 0);  // the off-diagonal part is annihilated
  };
  for (int32_t n : {33, 100, 257}) {
    SCOPED_TRACE(n);
    auto a = Random(n, n, static_cast<uint32_t>(n));
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c < r; ++c) a->SetVal(c, r, a->GetVal(r, c));
    check(*a, 1e-11);
  }
  // With 2 on the diagonal and 1 elsewhere, the matrix is I + 11ᵀ. Since 11ᵀ has eigenvalue 50
  // once and 0 forty-nine times, the result has 51 once and 1 forty-nine times.
  TMatrix ones(50, 50);  // I + 1 1': 1 forty-nine times and 51
  ones.Fill(1);
  for (int32_t i = 1; i <= 50; ++i) ones.SetVal(i, i, 2);
  check(ones, 1e-12);
  std::vector<double> values;
  for (int32_t i = 1; i <= 50; ++i) values.push_back(GetEigenResult(i, 0));
  std::sort(values.begin(), values.end());
  EXPECT_NEAR(values.front(), 1, 1e-12);
  // After sorting, indices 0..48 hold the forty-nine ones, so values[48] is the last of them.
  EXPECT_NEAR(values[48], 1, 1e-12);
  EXPECT_NEAR(values.back(), 51, 1e-12);

  TMatrix diag(40, 40), zero(40, 40);
  // The diagonal runs 37, 34, …, −80. All entries are distinct, and the test expects them
  // unchanged and in input order, with unit vectors of either sign.
  for (int32_t i = 1; i <= 40; ++i) diag.SetVal(i, i, 40 - 3 * i);
  check(diag, 1e-14);
  for (int32_t i = 1; i <= 40; ++i) {
    EXPECT_EQ(GetEigenResult(i, 0), 40 - 3 * i);
    EXPECT_EQ(std::fabs(GetEigenResult(i, i)), 1);
  }
  check(zero, 1e-14);
  // For the zero matrix, every eigenvalue is exactly 0.
  EXPECT_EQ(GetEigenResult(7, 0), 0);
}

TEST(CalcEigVec, ConcurrentCallersDoNotCorruptTheStore) {
  std::vector<std::thread> threads;
  std::vector<int32_t> sizes = {5, 9, 40, 64};
  for (int32_t n : sizes)
    threads.emplace_back([n] {
      // Each thread uses its own size but the same seed. The values may come from another thread's
      // run, so only finiteness is checked.
      auto a = Random(n, n, 77);
      for (int rep = 0; rep < 15; ++rep) {
        TMatrix w(n, n);
        w.Clone(a.get());
        CalcEigVec(&w);
        const int32_t s = GetEigenSize();
        for (int32_t i = 1; i <= s; ++i) EXPECT_TRUE(std::isfinite(GetEigenResult(i, i)));
      }
    });
  for (auto& t : threads) t.join();
  // The test expects the store to end up holding the size from one complete run, not a mixture of
  // runs.
  EXPECT_TRUE(std::find(sizes.begin(), sizes.end(), GetEigenSize()) != sizes.end());
}

TEST(CalcPrincComp, FractionsInDecreasingOrder) {
  // Four points whose covariance is (2, 1; 1, 2): eigenvalues 3 and 1.
  const double p = 1.5, q = std::sqrt(0.75);
  // The mean is 0. With n − 1 = 3: var = (2p² + 2q²) / 3 = (4.5 + 1.5) / 3 = 2 and cov = (2p² −
  // 2q²) / 3 = 1. The eigenvalues 3 and 1 therefore give fractions 0.75 and 0.25.
  auto data = Make({{p, p}, {-p, -p}, {q, -q}, {-q, q}});
  ASSERT_TRUE(CalcPrincComp(data.get(), 1, 2, 1, 4, 1));
  // For CalcPrincComp, slot (k, 0) holds each eigenvalue as a fraction of the total variance,
  // largest first.
  EXPECT_NEAR(GetEigenResult(1, 0), 0.75, 1e-14);
  EXPECT_NEAR(GetEigenResult(2, 0), 0.25, 1e-14);
  EXPECT_NEAR(GetEigenResult(1, 1), GetEigenResult(1, 2), 1e-14);  // along (1, 1)
  EXPECT_EQ(data->GetVal(1, 1), p);                                // data unchanged

  // More variables: fractions sum to 1, decrease, and the vectors follow.
  auto r = Random(6, 40, 9);
  ASSERT_TRUE(CalcPrincComp(r.get(), 1, 6, 1, 40, 1));
  TMatrix cov(6, 6);
  CalcCovar(r.get(), &cov, 1, 6, 1, 40, 1);
  // The trace of the covariance matrix is the total variance. Multiplying a fraction by it gives
  // back the eigenvalue.
  const double total = cov.Trace();
  double sum = 0;
  for (int32_t k = 1; k <= 6; ++k) {
    sum += GetEigenResult(k, 0);
    if (k > 1) {
      EXPECT_GE(GetEigenResult(k - 1, 0), GetEigenResult(k, 0));
    }
    // cov * v_k = lambda_k * total * v_k
    for (int32_t i = 1; i <= 6; ++i) {
      double s = 0;
      for (int32_t j = 1; j <= 6; ++j) s += cov.GetVal(j, i) * GetEigenResult(k, j);
      EXPECT_NEAR(s, GetEigenResult(k, 0) * total * GetEigenResult(k, i), 1e-12);
    }
  }
  EXPECT_NEAR(sum, 1, 1e-14);
  // A single object (1..1) leaves n − 1 = 0, so the call is rejected.
  EXPECT_FALSE(CalcPrincComp(r.get(), 1, 6, 1, 1, 1));
}

TEST(CalcFishQ, IsTheSharedFunction) {
  // The test pins only these two inputs. CalcFishQ(1, 1, 0, 0) must be 0 and CalcFishQ(3, 1, 1, 1)
  // must be 2.
  EXPECT_EQ(CalcFishQ(1, 1, 0, 0), 0);
  EXPECT_DOUBLE_EQ(CalcFishQ(3, 1, 1, 1), 2);
}

TEST(GaussKernel, EqualFarAndRowForms) {
  auto x = Vec({1, 2, 3});
  auto y = Vec({1, 2, 3});
  // Identical vectors give exactly 1, even when the width is 0.
  EXPECT_EQ(CalcGaussKernel(x.get(), y.get(), 0.5), 1);
  EXPECT_EQ(CalcGaussKernel(x.get(), y.get(), 0), 1);
  auto far = Vec({1 + 10 * 0.5, 2, 3});
  // The values show the form exp(−d²/σ²), bounded below by exp(−20). Here d = 5 and σ = 0.5 would
  // give exp(−100). The distance 99, and σ = 0 with distinct vectors, give the same bound.
  EXPECT_DOUBLE_EQ(CalcGaussKernel(x.get(), far.get(), 0.5), std::exp(-20.0));
  auto farther = Vec({100, 2, 3});
  EXPECT_DOUBLE_EQ(CalcGaussKernel(x.get(), farther.get(), 0.5), std::exp(-20.0));
  EXPECT_DOUBLE_EQ(CalcGaussKernel(x.get(), farther.get(), 0), std::exp(-20.0));
  auto near = Vec({1.5, 2, 2});
  // d² = 0.25 + 0 + 1 = 1.25 and σ² = 4, so the result is exp(−0.3125).
  EXPECT_DOUBLE_EQ(CalcGaussKernel(x.get(), near.get(), 2), std::exp(-(0.25 + 1) / 4));
  auto data = Make({{0, 0, 0}, {1.5, 2, 2}});
  // Row 2 of data is (1.5, 2, 2), the same as near. With width 2 again, the matrix form must match
  // the vector form exactly.
  EXPECT_DOUBLE_EQ(CalcGaussKernelMat(x.get(), data.get(), 2, 2), std::exp(-(0.25 + 1) / 4));
}

TEST(NearestNeighbours, MeanDistanceAndRankedLists) {
  auto data = Make({{0, 0}, {1, 0}, {3, 0}, {3, 4}});
  TVector dist(1);
  // Here k = 2 over objects 1..3, and dist is resized to all 4 rows of data. Each object counts
  // itself at distance 0, so object 3's nearest are itself and object 2 at 2, giving a mean of
  // 1.0.
  MeanDistanceKNN(data.get(), 2, 1, 3, &dist);
  ASSERT_EQ(dist.NrOfElem(), 4);
  EXPECT_DOUBLE_EQ(dist.GetVal(1), 0.5);  // itself and object 2
  EXPECT_DOUBLE_EQ(dist.GetVal(2), 0.5);
  EXPECT_DOUBLE_EQ(dist.GetVal(3), 1.0);
  EXPECT_EQ(dist.GetVal(4), 0);  // outside the range
  // k beyond the range's size takes the whole range.
  MeanDistanceKNN(data.get(), 9, 3, 4, &dist);
  EXPECT_DOUBLE_EQ(dist.GetVal(4), 2.0);

  auto x = Vec({2.9, 0.5});
  TMatrix result(2, 4);
  // From (2.9, 0.5), the distances are ≈0.51 to object 3, ≈1.96 to object 2, ≈2.94 to object 1 and
  // ≈3.50 to object 4. Row j of result holds (object number, distance) for the j-th nearest.
  FindNearestNeighbors(3, data.get(), 1, 4, x.get(), &result);
  EXPECT_EQ(result.GetVal(1, 1), 3);
  EXPECT_NEAR(result.GetVal(2, 1), std::hypot(0.1, 0.5), 1e-15);
  EXPECT_EQ(result.GetVal(1, 2), 2);
  EXPECT_EQ(result.GetVal(1, 3), 1);
  EXPECT_EQ(result.GetVal(1, 4), 0);  // only k rows written
  // Fewer objects than k: the remaining places are empty.
  FindNearestNeighbors(3, data.get(), 2, 3, x.get(), &result);
  EXPECT_EQ(result.GetVal(1, 2), 2);
  EXPECT_EQ(result.GetVal(1, 3), 0);
  EXPECT_EQ(result.GetVal(2, 3), 1.7E308);
  // Rows beyond data are no objects; a reversed range holds none.
  FindNearestNeighbors(3, data.get(), 3, 9, x.get(), &result);
  EXPECT_EQ(result.GetVal(1, 1), 3);
  EXPECT_EQ(result.GetVal(1, 2), 4);
  EXPECT_EQ(result.GetVal(1, 3), 0);
  FindNearestNeighbors(2, data.get(), 4, 1, x.get(), &result);
  EXPECT_EQ(result.GetVal(1, 1), 0);
  EXPECT_EQ(result.GetVal(2, 1), 1.7E308);
  EXPECT_EQ(result.GetVal(1, 2), 0);
}

TEST(FindCenters, WeightedCentroidsWithoutTouchingDataOrDisk) {
  auto data = Make({{0, 0}, {10, 10}, {0, 1}, {10, 11}, {0, 2}, {1, 1}, {11, 10}});
  TMatrix before(2, 7);
  before.Clone(data.get());
  // The scratch path is deleted first and checked again after the call, so the test shows
  // FindCenters creates no file there.
  const auto scratch = std::filesystem::current_path() / "MAT.$$$";
  std::filesystem::remove(scratch);
  TMatrix centers(2, 2);
  double meanDist = -1;
  // meanDist is an output passed by reference. It starts at −1 so a missing write shows.
  FindCenters(data.get(), 1, 7, 2, &centers, meanDist);
  EXPECT_FALSE(std::filesystem::exists(scratch));
  for (int32_t r = 1; r <= 7; ++r)
    for (int32_t c = 1; c <= 2; ++c) ASSERT_EQ(data->GetVal(c, r), before.GetVal(c, r));
  // The centres are the group means (weights keep them exact).
  std::vector<std::pair<double, double>> got = {{centers.GetVal(1, 1), centers.GetVal(2, 1)},
                                                {centers.GetVal(1, 2), centers.GetVal(2, 2)}};
  std::sort(got.begin(), got.end());
  // The group {(0,0), (0,1), (0,2), (1,1)} has mean (0.25, 1). The group {(10,10), (10,11),
  // (11,10)} has mean (31/3, 31/3).
  EXPECT_NEAR(got[0].first, 0.25, 1e-14);
  EXPECT_NEAR(got[0].second, 1, 1e-14);
  EXPECT_NEAR(got[1].first, 31.0 / 3, 1e-14);
  EXPECT_NEAR(got[1].second, 31.0 / 3, 1e-14);
  // With two centres, meanDist is the distance between them.
  EXPECT_NEAR(meanDist, std::hypot(31.0 / 3 - 0.25, 31.0 / 3 - 1), 1e-12);

  TMatrix one(2, 1);
  // With one centre, it is the mean of all seven points. The x sum is 32, giving 32/7, and
  // meanDist is 0.
  FindCenters(data.get(), 1, 7, 1, &one, meanDist);
  EXPECT_EQ(meanDist, 0);
  EXPECT_NEAR(one.GetVal(1, 1), 32.0 / 7, 1e-13);
}

// Three groups of four, far apart.
std::unique_ptr<TMatrix> Groups() {
  // Object i belongs to group (i − 1) % 3. Objects 1, 4, 7 and 10 lie near (0, 0), objects 2, 5, 8
  // and 11 near (50, 0), and objects 3, 6, 9 and 12 near (0, 50).
  return Make({{0, 0},
               {50, 0},
               {0, 50},
               {1, 0},
               {51, 1},
               {0, 51.5},
               {0, 1.2},
               {50.3, 0.9},
               {1.3, 50},
               {1.1, 1},
               {52, 0},
               {0.4, 52}});
}

TEST(AgglomClustering, MergesWithinGroupsFirstForEveryMethod) {
  auto data = Groups();
  const int32_t n = 12;
  auto group = [](int32_t object) { return (object - 1) % 3; };
  for (TClusterMethod method : {cmSingleLink, cmCompleteLink, cmWard, cmAvgLink, cmFlexLink}) {
    for (TDistMode mode : {dmEuclid, dmEuclidSqr, dmManhattan}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " mode " << mode);
      TIntMatrix dendro(1, 1);
      TVector levels(1), third(1);
      // A return of 0 means success. The outputs start at size 1 and are resized by the call:
      // dendro to (a, b, size) rows, one per merge; levels to one entry per merge; and third to
      // one position per object and per cluster.
      ASSERT_EQ(AgglomClustering(data.get(), mode, method, 0.625, &dendro, &levels, &third), 0);
      ASSERT_EQ(dendro.NrOfColumns(), 3);
      ASSERT_EQ(dendro.NrOfRows(), n - 1);
      ASSERT_EQ(levels.NrOfElem(), n - 1);
      ASSERT_EQ(third.NrOfElem(), 2 * n - 1);
      // Members of every cluster, by number.
      std::vector<std::vector<int32_t>> members(2 * n);
      // Objects are clusters 1..n, and merge m creates cluster n + m. Index 0 is unused.
      for (int32_t i = 1; i <= n; ++i) members[i] = {i};
      std::set<int32_t> used;
      for (int32_t m = 1; m < n; ++m) {
        const int32_t a = dendro.GetVal(1, m), b = dendro.GetVal(2, m);
        ASSERT_LT(a, b);
        ASSERT_LT(b, n + m);  // only clusters formed before
        // Each cluster may be merged only once, which the set enforces.
        ASSERT_TRUE(used.insert(a).second && used.insert(b).second);
        members[n + m] = members[a];
        members[n + m].insert(members[n + m].end(), members[b].begin(), members[b].end());
        EXPECT_EQ(dendro.GetVal(3, m), static_cast<int32_t>(members[n + m].size()));
        // Each group of four needs three merges, so the first nine (n − 3) merges must stay inside
        // a group. Only the last two join groups.
        if (m <= n - 3) {
          for (int32_t o : members[n + m]) EXPECT_EQ(group(o), group(members[n + m][0])) << m;
        }
        if (m > 1) {
          EXPECT_GE(levels.GetVal(m), levels.GetVal(m - 1) - 1e-12);
        }
      }
      // Objects take the positions 1..n with every group contiguous; a
      // cluster sits at the mean of its parts.
      std::vector<int32_t> at(n + 1);
      for (int32_t i = 1; i <= n; ++i) {
        // Object positions must be whole numbers forming a permutation of 1..n. at maps each
        // position back to its object.
        const double p = third.GetVal(i);
        ASSERT_EQ(p, std::round(p));
        at[static_cast<size_t>(p)] = i;
      }
      for (int32_t p = 1; p <= n; ++p) ASSERT_GT(at[p], 0);
      int32_t changes = 0;
      // Exactly two group changes along the positions means each group's four objects sit
      // together.
      for (int32_t p = 2; p <= n; ++p) changes += group(at[p]) != group(at[p - 1]);
      EXPECT_EQ(changes, 2);
      for (int32_t m = 1; m < n; ++m)
        EXPECT_DOUBLE_EQ(
            third.GetVal(n + m),
            (third.GetVal(dendro.GetVal(1, m)) + third.GetVal(dendro.GetVal(2, m))) / 2);
    }
  }
}

TEST(AgglomClustering, ExactStepsOnALine) {
  // Points 0, 1, 3, 7: single link merges (1, 2) at 1, then (3, 5) at 2,
  // then (4, 6) at 4; complete link the last two at 3 and 7.
  auto data = Make({{0}, {1}, {3}, {7}});
  TIntMatrix d(1, 1);
  TVector levels(1), third(1);
  // Single link on 0, 1, 3, 7 goes as follows. Objects 1 and 2 merge at 1 into cluster 5. Object 3
  // joins at 3 − 1 = 2, forming cluster 6 of size 3. Object 4 joins at 7 − 3 = 4.
  ASSERT_EQ(AgglomClustering(data.get(), dmEuclid, cmSingleLink, 0, &d, &levels, &third), 0);
  const int32_t expect[3][3] = {{1, 2, 2}, {3, 5, 3}, {4, 6, 4}};
  for (int32_t m = 1; m <= 3; ++m)
    for (int32_t c = 1; c <= 3; ++c) EXPECT_EQ(d.GetVal(c, m), expect[m - 1][c - 1]);
  EXPECT_EQ(levels.GetVal(1), 1);
  EXPECT_EQ(levels.GetVal(2), 2);
  EXPECT_EQ(levels.GetVal(3), 4);
  // Expansion order 4, 3, 1, 2 (the smaller number first at every node).
  const double pos[7] = {3, 4, 2, 1, 3.5, 2.75, 1.875};
  for (int32_t c = 1; c <= 7; ++c) EXPECT_EQ(third.GetVal(c), pos[c - 1]) << c;
  ASSERT_EQ(AgglomClustering(data.get(), dmEuclid, cmCompleteLink, 0, &d, &levels, &third), 0);
  // Under complete link, object 3 joins {1, 2} at max(3, 2) = 3, and object 4 joins at max(7, 6,
  // 4) = 7.
  EXPECT_EQ(levels.GetVal(2), 3);
  EXPECT_EQ(levels.GetVal(3), 7);
  // Ward on squared distances: d(3, {1,2}) = (2*9 + 2*4 - 1*1)/3 ... merges
  // at 1, then 25/3, then the last.
  ASSERT_EQ(AgglomClustering(data.get(), dmEuclidSqr, cmWard, 0, &d, &levels, &third), 0);
  // With squared distances 1, 9 and 4, {1, 2} meets 3 at 25/3 ≈ 8.33. This is below the distance
  // 16 between objects 3 and 4, so it is the second merge.
  EXPECT_DOUBLE_EQ(levels.GetVal(2), (2 * 9.0 + 2 * 4.0 - 1) / 3);

  // Similarities become distances: the similar pair merges first.
  auto sim = Make({{1, 0}, {0, 1}, {1, 0.1}});
  // dmJaccard compares similarities. Objects 1 and 3 have similarity 1/1.01, so they merge first
  // at level 1 − 1/1.01.
  ASSERT_EQ(AgglomClustering(sim.get(), dmJaccard, cmAvgLink, 0, &d, &levels, &third), 0);
  EXPECT_EQ(d.GetVal(1, 1), 1);
  EXPECT_EQ(d.GetVal(2, 1), 3);
  EXPECT_NEAR(levels.GetVal(1), 1 - 1 / 1.01, 1e-15);

  auto single = Make({{4, 4}});
  // A single object makes no merges. third holds only its position, 1. A null data pointer returns
  // −1.
  ASSERT_EQ(AgglomClustering(single.get(), dmEuclid, cmWard, 0, &d, &levels, &third), 0);
  EXPECT_EQ(third.NrOfElem(), 1);
  EXPECT_EQ(third.GetVal(1), 1);
  EXPECT_EQ(AgglomClustering(nullptr, dmEuclid, cmWard, 0, &d, &levels, &third), -1);
}

void ExpectSvdOf(const TMatrix& a, double tol) {
  const int32_t m = a.NrOfRows(), n = a.NrOfColumns();
  // The outputs start at size 1, and SingValDecomp resizes them. u starts as a copy of a and is
  // overwritten with U.
  TMatrix u(1, 1), v(1, 1);
  TVector w(1);
  u.Clone(&a);
  ASSERT_TRUE(SingValDecomp(&u, &v, &w));
  ASSERT_EQ(u.NrOfRows(), m);
  ASSERT_EQ(u.NrOfColumns(), n);
  ASSERT_EQ(v.NrOfRows(), n);
  ASSERT_EQ(w.NrOfElem(), n);
  for (int32_t j = 1; j <= n; ++j) {
    EXPECT_GE(w.GetVal(j), 0);
    if (j > 1) {
      // Singular values must be non-negative and sorted largest first.
      EXPECT_GE(w.GetVal(j - 1), w.GetVal(j));
    }
  }
  double worst = 0;
  for (int32_t r = 1; r <= m; ++r)
    for (int32_t c = 1; c <= n; ++c) {
      double s = 0;
      // This sums U[r][k]·w_k·V[c][k], which is entry (r, c) of U·diag(w)·Vᵀ. GetVal(k, r) reads
      // column k, row r.
      for (int32_t k = 1; k <= n; ++k) s += u.GetVal(k, r) * w.GetVal(k) * v.GetVal(k, c);
      worst = std::max(worst, std::fabs(s - a.GetVal(c, r)));
    }
  EXPECT_LT(worst, tol);
  // V is orthogonal; U's columns for non-zero values are orthonormal.
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      double vv = 0, uu = 0;
      for (int32_t k = 1; k <= n; ++k) vv += v.GetVal(i, k) * v.GetVal(j, k);
      EXPECT_NEAR(vv, i == j ? 1 : 0, tol);
      // Columns of U are checked only where both singular values exceed 1e-10. The test places no
      // demand on columns paired with zero values.
      if (w.GetVal(i) > 1e-10 && w.GetVal(j) > 1e-10) {
        for (int32_t k = 1; k <= m; ++k) uu += u.GetVal(i, k) * u.GetVal(j, k);
        EXPECT_NEAR(uu, i == j ? 1 : 0, tol);
      }
    }
}

TEST(SingValDecomp, ReconstructsMatricesOfEveryShape) {
  // The shapes cover a single cell, a single column, wide and tall matrices, and a square one.
  for (auto [nc, nr] : {std::pair{1, 1}, {1, 6}, {7, 12}, {12, 7}, {30, 30}, {40, 90}}) {
    SCOPED_TRACE(testing::Message() << nc << " x " << nr);
    ExpectSvdOf(*Random(nc, nr, static_cast<uint32_t>(nc * 100 + nr)), 1e-12);
  }
  // Rank 2 out of 4 columns: two zero singular values.
  auto r = Random(4, 9, 5);
  for (int32_t row = 1; row <= 9; ++row) {
    // Column 3 = column 1 + column 2 and column 4 = 2 · column 1, so the rank is 2.
    r->SetVal(3, row, r->GetVal(1, row) + r->GetVal(2, row));
    r->SetVal(4, row, 2 * r->GetVal(1, row));
  }
  ExpectSvdOf(*r, 1e-12);
  TMatrix u(4, 9), v(4, 4);
  TVector w(4);
  u.Clone(r.get());
  ASSERT_TRUE(SingValDecomp(&u, &v, &w));
  // Because of the descending order, the two near-zero values are the last two.
  EXPECT_LT(w.GetVal(3), 1e-14);
  EXPECT_LT(w.GetVal(4), 1e-14);
  TMatrix zero(3, 3);
  ExpectSvdOf(zero, 1e-15);
  EXPECT_FALSE(SingValDecomp(nullptr, &v, &w));
}

TEST(SingValEquSolve, SolvesASquareSystem) {
  // Each row checks out with x = (1, 1, 3): 4 + 7 + 3 = 14, 2 + 6 + 0 = 8 and 1 + 1 + 15 = 17.
  auto a = Make({{4, 7, 1}, {2, 6, 0}, {1, 1, 5}});
  auto b = Vec({14, 8, 17});  // x = (1, 1, 3)
  TMatrix v(3, 3);
  TVector w(3), x(1), t(1);
  // SingValDecomp overwrites a with U, so the solve below receives U, V and w rather than the
  // original matrix.
  ASSERT_TRUE(SingValDecomp(a.get(), &v, &w));
  SingValEquSolve(a.get(), &v, &w, b.get(), &x, &t);
  ASSERT_EQ(x.NrOfElem(), 3);
  EXPECT_NEAR(x.GetVal(1), 1, 1e-13);
  EXPECT_NEAR(x.GetVal(2), 1, 1e-13);
  EXPECT_NEAR(x.GetVal(3), 3, 1e-13);
  // t holds the coordinates along V's columns: x = V t.
  for (int32_t i = 1; i <= 3; ++i) {
    double s = 0;
    for (int32_t k = 1; k <= 3; ++k) s += v.GetVal(k, i) * t.GetVal(k);
    EXPECT_NEAR(s, x.GetVal(i), 1e-13);
  }
}

TEST(MultiLinReg, RecoversKnownCoefficients) {
  // y = 2 + 3 x1 - x2 on a design with a column of ones.
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-5, 5);
  const int32_t n = 30;
  TMatrix x(3, n);
  TVector y(n), coef(1), sv(1);
  for (int32_t r = 1; r <= n; ++r) {
    const double x1 = u(rng), x2 = u(rng);
    x.SetVal(1, r, 1);
    x.SetVal(2, r, x1);
    x.SetVal(3, r, x2);
    y.SetVal(r, 2 + 3 * x1 - x2);
  }
  TMatrix keep(3, n);
  keep.Clone(&x);
  // coef and sv start at size 1 and are resized to the three columns. Since the data have no
  // noise, the fit is exact.
  ASSERT_TRUE(MultiLinReg(&x, &y, &coef, &sv));
  ASSERT_EQ(coef.NrOfElem(), 3);
  EXPECT_NEAR(coef.GetVal(1), 2, 1e-12);
  EXPECT_NEAR(coef.GetVal(2), 3, 1e-12);
  EXPECT_NEAR(coef.GetVal(3), -1, 1e-12);
  EXPECT_EQ(sv.NrOfElem(), 3);
  // A positive smallest singular value shows the three columns are independent.
  EXPECT_GT(sv.GetVal(3), 0);

  // A repeated column: its singular value is cut to 0 and the fit still
  // reproduces y (the minimum-norm solution splits the weight).
  TMatrix x2(4, n);
  for (int32_t r = 1; r <= n; ++r) {
    for (int32_t c = 1; c <= 3; ++c) x2.SetVal(c, r, keep.GetVal(c, r));
    x2.SetVal(4, r, keep.GetVal(2, r));
  }
  ASSERT_TRUE(MultiLinReg(&x2, &y, &coef, &sv));
  // The duplicate column's singular value must be exactly 0. The slope 3 is then split evenly, 1.5
  // each.
  EXPECT_EQ(sv.GetVal(4), 0);
  EXPECT_NEAR(coef.GetVal(2), 1.5, 1e-10);
  EXPECT_NEAR(coef.GetVal(4), 1.5, 1e-10);
  EXPECT_NEAR(coef.GetVal(1), 2, 1e-10);
  TVector shortY(3);
  // Three targets against 30 rows fail the size check, so MultiLinReg returns false.
  EXPECT_FALSE(MultiLinReg(&keep, &shortY, &coef, nullptr));
}

}  // namespace
