/*
 * Tests TMatrix, a dense matrix of doubles addressed as (column, row) from 1. It covers element
 * access, resizing, arithmetic, products checked against a long double definition, determinant, LU
 * and inversion, rectangle statistics, sorting with exchange events, copies, standardization and
 * distance matrices. It also covers text-file and binary-stream storage. Make builds matrices from
 * rows as written and Store exposes the row-by-row backing array, so expected contents read row by
 * row. Loader tests feed truncated, garbage and oversized input, including through a non-seekable
 * pipe buffer, and check that a failed load keeps what was read, or changes nothing when a resize
 * was requested.
 */
#include "vrx/math/Matrix.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

using namespace vrx::math;

namespace {

// Rows as written: Make({{4, 7}, {2, 6}}) has row 1 = (4, 7).
std::unique_ptr<TMatrix> Make(const std::vector<std::vector<double>>& rows) {
  // Column count comes from the first row, so rows must be nonempty and equally long.
  auto m = std::make_unique<TMatrix>(static_cast<int32_t>(rows[0].size()),
                                     static_cast<int32_t>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      m->SetVal(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), rows[r][c]);
  return m;
}

std::vector<double> Store(const TMatrix& m) {
  // The 64-bit product keeps the element count from overflowing 32 bits.
  return std::vector<double>(m.Data(), m.Data() + int64_t{m.NrOfColumns()} * m.NrOfRows());
}

// Diagonally dominant, so well conditioned.
std::unique_ptr<TMatrix> RandomMatrix(int32_t nc, int32_t nr, uint32_t seed, double diag = 0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  auto m = std::make_unique<TMatrix>(nc, nr);
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c) m->SetVal(c, r, u(rng) + (c == r ? diag : 0));
  return m;
}

// The product by its definition: c(j, i) = sum_k a(k, i) b(j, k).
std::vector<double> NaiveProduct(const TMatrix& a, const TMatrix& b) {
  std::vector<double> p;
  for (int32_t i = 1; i <= a.NrOfRows(); ++i)
    for (int32_t j = 1; j <= b.NrOfColumns(); ++j) {
      // Accumulating in long double gives a reference more precise than the kernel's double sums.
      long double s = 0;
      for (int32_t k = 1; k <= a.NrOfColumns(); ++k) s += a.GetVal(k, i) * b.GetVal(j, k);
      p.push_back(static_cast<double>(s));
    }
  return p;
}

// The process id in the name keeps concurrent test processes apart.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("vrx_matrix_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Binary reading keeps \r\n intact for exact byte checks.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

TEST(TMatrix, ConstructionResizeAndPrecision) {
  // A zero column count throws.
  EXPECT_THROW(TMatrix(0, 3), EVRXMatrixError);
  try {
    TMatrix m(2, -1);
    ADD_FAILURE();
  } catch (const EVRXMatrixError& e) {
    EXPECT_STREQ(e.what(), "array dimensions zero or negative");
  }
  auto m = Make({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(m->GetVal(3, 2), 6);
  EXPECT_EQ(m->GetVal(4, 1), 0);
  // Reads outside the matrix, including index 0, give 0.
  EXPECT_EQ(m->GetVal(1, 0), 0);
  int changes = 0;
  m->OnChange = [&](vrx::TObject*) { ++changes; };
  // Out-of-range writes are ignored and raise no change event.
  m->SetVal(0, 1, 9);
  m->SetVal(1, 3, 9);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(m->Resize(0, 2));
  EXPECT_TRUE(m->Resize(2, 3));
  // 3 x 2 resized to 2 x 3 keeps the overlap: rows (1,2) and (4,5), then a zero row; one change
  // event.
  EXPECT_EQ(Store(*m), (std::vector<double>{1, 2, 4, 5, 0, 0}));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m->GetFPrecis(1), 15);
  EXPECT_EQ(m->GetFPrecis(2), -1);
  // Settings are clamped: 40 becomes 25 and -5 becomes -1; index 7 reads what index 2 holds.
  m->SetFPrecis(2, 40);
  m->SetFPrecis(1, -5);
  EXPECT_EQ(m->GetFPrecis(2), 25);
  EXPECT_EQ(m->GetFPrecis(7), 25);
  EXPECT_EQ(m->GetFPrecis(1), -1);
  EXPECT_EQ(m->GetFPrecis(-3), -1);
}

TEST(TMatrix, ArithmeticTransposeTrace) {
  auto a = Make({{1, 2}, {3, 4}}), b = Make({{10, 20}, {30, 40}});
  TMatrix wrong(3, 2);
  EXPECT_TRUE(a->Add(b.get()));
  // Elementwise sums: 1 + 10, 2 + 20, 3 + 30, 4 + 40.
  EXPECT_EQ(Store(*a), (std::vector<double>{11, 22, 33, 44}));
  EXPECT_TRUE(a->Subtract(b.get()));
  EXPECT_FALSE(a->Add(&wrong));
  EXPECT_FALSE(a->Subtract(nullptr));
  a->SMult(-1);
  EXPECT_EQ(Store(*a), (std::vector<double>{-1, -2, -3, -4}));
  // The diagonal of the negated matrix is -1 and -4, so the trace is -5.
  EXPECT_EQ(a->Trace(), -5);
  EXPECT_EQ(wrong.Trace(), 0);
  auto t = Make({{1, 2, 3}, {4, 5, 6}});  // 3 columns, 2 rows
  EXPECT_TRUE(t->Transpose());
  EXPECT_EQ(t->NrOfColumns(), 2);
  EXPECT_EQ(t->NrOfRows(), 3);
  for (int32_t c = 1; c <= 3; ++c)
    for (int32_t r = 1; r <= 2; ++r) EXPECT_EQ(t->GetVal(r, c), 3 * (r - 1) + c);
}

TEST(TMatrix, MultiplyChecksSizesAndMatchesDefinition) {
  auto a = Make({{1, 2, 3}, {4, 5, 6}}), b = Make({{1, 0}, {0, 1}, {2, 2}});
  TMatrix c(2, 2), wrong(3, 2);
  wrong.Fill(7);
  // a is 3 columns by 2 rows and b is 2 by 3, so the product is 2 x 2; the 3 x 2 target is refused
  // and keeps its 7s.
  EXPECT_FALSE(a->Multiply(b.get(), &wrong));
  EXPECT_EQ(Store(wrong), std::vector<double>(6, 7));
  EXPECT_FALSE(a->Multiply(nullptr, &c));
  // a times a fails because a's 3 columns do not match its 2 rows.
  EXPECT_FALSE(a->Multiply(a.get(), &c));
  ASSERT_TRUE(a->Multiply(b.get(), &c));
  // Row (1,2,3) against the columns of b gives 1 + 6 = 7 and 2 + 6 = 8; row (4,5,6) gives 4 + 12 =
  // 16 and 5 + 12 = 17.
  EXPECT_EQ(Store(c), (std::vector<double>{7, 8, 16, 17}));
  // Shapes around the kernel's tiles and blocks.
  for (auto [m, k, n] : {std::tuple{37, 53, 29}, {130, 70, 90}, {5, 300, 9}, {100, 100, 100}}) {
    // x has k columns and m rows and y has n columns and k rows, so z is n x m.
    auto x = RandomMatrix(k, m, 1), y = RandomMatrix(n, k, 2);
    TMatrix z(n, m);
    int changes = 0;
    z.OnChange = [&](vrx::TObject*) { ++changes; };
    ASSERT_TRUE(x->Multiply(y.get(), &z));
    // With a handler attached, each element goes through SetVal and raises exactly one event.
    EXPECT_EQ(changes, m * n);  // one SetVal per element
    const auto ref = NaiveProduct(*x, *y);
    const auto got = Store(z);
    // The tolerance grows with k, the length of each dot product.
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_NEAR(got[i], ref[i], 1e-12 * k) << m << "x" << k;
    // Without a handler the product goes straight into c: old contents must
    // not leak into it, also on a second call.
    TMatrix direct(n, m);
    direct.Fill(1e6);
    for (int rep = 0; rep < 2; ++rep) {
      ASSERT_TRUE(x->Multiply(y.get(), &direct));
      ASSERT_EQ(Store(direct), got) << m << "x" << k;
    }
  }
  // The product may be written over a factor.
  auto sq = Make({{1, 2}, {3, 4}}), id = Make({{0, 1}, {1, 0}});
  // Multiplying by the exchange matrix swaps columns: (1,2),(3,4) becomes (2,1),(4,3).
  ASSERT_TRUE(sq->Multiply(id.get(), sq.get()));
  EXPECT_EQ(Store(*sq), (std::vector<double>{2, 1, 4, 3}));
  // ... or over the second factor, at a size that takes the packed kernel.
  auto big = RandomMatrix(40, 40, 5), other = RandomMatrix(40, 40, 6);
  TMatrix expect(40, 40);
  ASSERT_TRUE(big->Multiply(other.get(), &expect));
  // Writing over the second factor must match the separate result bit for bit.
  ASSERT_TRUE(big->Multiply(other.get(), other.get()));
  EXPECT_EQ(Store(*other), Store(expect));
}

TEST(TMatrix, DeterminantAndLU) {
  struct Case {
    std::vector<std::vector<double>> rows;
    double det;
  } cases[] = {{{{4, 3}, {6, 3}}, -6},
               {{{5}}, 5},
               {{{1, 2, 3}, {4, 5, 6}}, 0},  // not square
               {{{0, 1}, {1, 0}}, 0},        // no row exchanges
               {{{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}}, -16},
               {{{1, 2}, {2, 4}}, 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(Make(c.rows)->Determinant(), c.det);
  // A subnormal pivot: 1/pivot overflows, the quotient 1e-10/pivot does not.
  EXPECT_NEAR(Make({{1e-310, 1}, {1e-10, 1}})->Determinant(), -1e-10, 1e-24);

  // Adding 4 on the diagonal keeps the leading pivots well away from zero.
  auto a = RandomMatrix(60, 60, 3, 4);
  // The 2 x 2 outputs are resized to 60 x 60 by the decomposition.
  TMatrix l(2, 2), u(2, 2);
  ASSERT_TRUE(a->LUdecomposition(&l, &u));
  ASSERT_EQ(l.NrOfRows(), 60);
  ASSERT_EQ(u.NrOfColumns(), 60);
  TMatrix prod(60, 60);
  ASSERT_TRUE(l.Multiply(&u, &prod));
  for (int32_t r = 1; r <= 60; ++r)
    for (int32_t c = 1; c <= 60; ++c) {
      ASSERT_NEAR(prod.GetVal(c, r), a->GetVal(c, r), 1e-12);
      // L is unit lower triangular and U is upper triangular.
      if (c > r) {
        ASSERT_EQ(l.GetVal(c, r), 0);
      } else if (c < r) {
        ASSERT_EQ(u.GetVal(c, r), 0);
      } else {
        ASSERT_EQ(l.GetVal(c, r), 1);
      }
    }
  auto zeroLead = Make({{0, 1}, {1, 0}});
  // A zero leading element fails the decomposition, as does a null output.
  EXPECT_FALSE(zeroLead->LUdecomposition(&l, &u));
  EXPECT_FALSE(a->LUdecomposition(nullptr, &u));
}

TEST(TMatrix, InvertSmallCasesAndFailures) {
  auto m = Make({{4, 7}, {2, 6}});
  ASSERT_TRUE(m->Invert());
  // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7), (-2, 4) divided by 10.
  const std::vector<double> inv = {0.6, -0.7, -0.2, 0.4};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(Store(*m)[i], inv[i], 1e-15);
  // A zero row, dependent rows, a non-square shape and a diagonal of 1e-11 are all refused; pivots
  // that small count as zero.
  for (const auto& rows : {std::vector<std::vector<double>>{{1, 2}, {0, 0}},
                           {{1, 2}, {2, 4}},
                           {{1, 2, 3}, {4, 5, 6}},
                           {{1e-11, 0}, {0, 1e-11}}}) {
    auto f = Make(rows);
    const auto before = Store(*f);
    int changes = 0;
    f->OnChange = [&](vrx::TObject*) { ++changes; };
    EXPECT_FALSE(f->Invert());
    EXPECT_EQ(Store(*f), before);  // a failed inversion keeps the matrix
    EXPECT_EQ(changes, 0);
  }
  auto p = Make({{0, 1}, {1, 0}});  // needs a row exchange
  ASSERT_TRUE(p->Invert());
  EXPECT_EQ(Store(*p), (std::vector<double>{0, 1, 1, 0}));
}

// A permuted identity: each column's pivot is the one row holding a 1 there
// (any other choice is a zero pivot), at every position among the rows; the
// inverse is exactly the transpose.
TEST(TMatrix, InvertFindsEveryPivot) {
  // Since 7 does not divide n, r -> (7r + 3) mod n visits every column once.
  for (int32_t n : {2, 5, 8, 37, 71, 131}) {  // none divisible by 7
    TMatrix m(n, n);
    // For n = 5, rows 1..5 get their 1 in columns 4, 1, 3, 5, 2.
    for (int32_t r = 0; r < n; ++r) m.SetVal((r * 7 + 3) % n + 1, r + 1, 1.0);
    TMatrix inv(1, 1);
    inv.Clone(&m);
    ASSERT_TRUE(inv.Invert()) << n;
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c) ASSERT_EQ(inv.GetVal(c, r), m.GetVal(r, c)) << n;
  }
}

TEST(TMatrix, InvertTimesOriginalIsIdentity) {
  for (int32_t n : {3, 47, 49, 130, 200, 261, 601}) {  // all three panel widths
    // Odd sizes get no diagonal boost and even sizes get 3; the seed varies with n.
    auto a = RandomMatrix(n, n, 10 + n, n % 2 ? 0.0 : 3.0);
    TMatrix inv(1, 1);
    inv.Clone(a.get());
    ASSERT_TRUE(inv.Invert()) << n;
    TMatrix prod(n, n);
    ASSERT_TRUE(a->Multiply(&inv, &prod));
    double worst = 0;
    for (int32_t r = 1; r <= n; ++r)
      for (int32_t c = 1; c <= n; ++c)
        worst = std::max(worst, std::fabs(prod.GetVal(c, r) - (c == r ? 1.0 : 0.0)));
    // The largest deviation of any element of A * inv from the identity is bounded.
    EXPECT_LT(worst, 1e-9) << n;
  }
}

TEST(TMatrix, RectangleStatistics) {
  auto m = Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  double lo, hi, mean, var, q1, med, q3;
  m->MinMax(2, 2, 9, 9, lo, hi);  // clamped to columns 2..3, rows 2..3
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 9);
  // Reversed corners are reordered; the sum of 1..9 is 45.
  EXPECT_EQ(m->Sum(3, 3, 1, 1), 45);  // ordered
  m->MeanVar(1, 1, 3, 3, mean, var);
  EXPECT_EQ(mean, 5);
  // The squared deviations from 5 sum to 60; 60 / 8 = 7.5, a division by n - 1.
  EXPECT_DOUBLE_EQ(var, 7.5);
  m->MeanVar(1, 1, 2, 1, mean, var);
  EXPECT_EQ(var, 1);
  EXPECT_TRUE(m->Quartiles(1, 1, 3, 3, q1, med, q3));
  EXPECT_EQ(q1, 3);
  EXPECT_EQ(med, 5);
  // Quartiles of 1..9 are 3, 5 and 7.
  EXPECT_EQ(q3, 7);
  double s, k;
  m->SkewKurt(1, 1, 3, 3, s, k);
  // Values symmetric about their mean give zero skewness.
  EXPECT_NEAR(s, 0, 1e-15);
  TIntVector h(1);
  int32_t under, over, maxCount;
  // Rectangle reaching past the matrix: the 3 extra positions read as 0.
  ASSERT_TRUE(m->Histogram(1, 1, 3, 4, 0, 9, 3, &h, under, over, maxCount));
  EXPECT_EQ(h.NrOfElem(), 3);
  EXPECT_EQ(h.GetVal(1), 2 + 3);
  EXPECT_EQ(h.GetVal(2), 3);
  EXPECT_EQ(h.GetVal(3), 3);
  EXPECT_EQ(over, 1);  // 9 lies beyond the last bin
  EXPECT_EQ(maxCount, 5);
  ASSERT_TRUE(m->Histogram(3, 1, 1, 3, 0, 9, 3, &h, under, over, maxCount));
  EXPECT_EQ(h.GetVal(1) + under + over, 0);  // empty rectangle
}

TEST(TMatrix, SortRowsAndCols) {
  auto m = Make({{3, 30}, {1, 10}, {2, 20}});
  std::vector<std::array<int32_t, 5>> events;
  // Each event records the kind, the two exchanged indexes, and the range of the other dimension
  // that moved.
  m->OnSortExchange = [&](vrx::TObject*, uint8_t w, int32_t i1, int32_t i2, int32_t f, int32_t l) {
    events.push_back({w, i1, i2, f, l});
  };
  // Key column 1 ascending moves column 2 with it; each event reports kind 2 and the column range
  // 2..2.
  m->SortRows(1, true, 2, 1, 2, 3);
  EXPECT_EQ(Store(*m), (std::vector<double>{1, 10, 2, 20, 3, 30}));
  ASSERT_FALSE(events.empty());
  for (const auto& e : events) {
    EXPECT_EQ(e[0], 2);
    EXPECT_EQ(e[3], 2);
    EXPECT_EQ(e[4], 2);
  }
  // Key column 2 descending over both columns reverses the row order.
  m->SortRows(2, false, 1, 1, 2, 3);
  EXPECT_EQ(Store(*m), (std::vector<double>{3, 30, 2, 20, 1, 10}));
  auto c = Make({{3, 1, 2}, {30, 10, 20}, {-1, -2, -3}});
  events.clear();
  // Exchanges of columns are reported as kind 1.
  c->SortCols(1, true, 1, 1, 3, 2);  // row 3 stays
  EXPECT_EQ(Store(*c), (std::vector<double>{1, 2, 3, 10, 20, 30, -1, -2, -3}));
  for (const auto& e : events) EXPECT_EQ(e[0], 1);
  events.clear();
  // A rectangle one column wide needs no exchange.
  c->SortCols(1, true, 2, 1, 2, 3);  // one column: nothing
  EXPECT_TRUE(events.empty());
}

TEST(TMatrix, CopiesBetweenVectorsAndMatrices) {
  auto m = Make({{1, 2, 3}, {4, 5, 6}});
  TVector v(2);
  m->CopyRowToVec(&v, 9, 1, 3);  // row clamped to 2; at most two values
  EXPECT_EQ(v.GetVal(1), 4);
  EXPECT_EQ(v.GetVal(2), 5);
  TVector w(4);
  w.Fill(9);
  // Column 3, rows 1..2 fills w(1..2); the rest of w is set to 0, not left at 9.
  m->CopyColToVec(&w, 3, 1, 2);
  EXPECT_EQ(w.GetVal(1), 3);
  EXPECT_EQ(w.GetVal(2), 6);
  EXPECT_EQ(w.GetVal(3), 0);
  m->CopyFromVec(&w, 1, 4, 1, 2);  // only row 2 is inside
  EXPECT_EQ(m->GetVal(1, 2), 3);
  EXPECT_EQ(m->GetVal(1, 1), 1);
  auto big = Make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  // The old 2 x 2 block (1,2),(4,5) lands at (2,2), read before any of it is overwritten.
  big->CopyFrom(big.get(), 1, 1, 2, 2, 2, 2);  // overlapping copy within itself
  EXPECT_EQ(Store(*big), (std::vector<double>{1, 2, 3, 4, 1, 2, 7, 4, 5}));
  TMatrix clone(1, 1);
  clone.SetFPrecis(2, 3);
  clone.Clone(m.get());
  EXPECT_EQ(Store(clone), Store(*m));
  EXPECT_EQ(clone.GetFPrecis(2), 3);  // the elements only, not the precision
}

TEST(TMatrix, StandardizeColumnsAndRows) {
  auto m = Make({{1, 10}, {2, 10}, {3, 10}});
  TVector means(2), sds(2);
  // Column 1 (1,2,3) has mean 2 and sample deviation 1; constant column 2 has deviation 0.
  m->StandardizeColumns(&means, &sds);
  EXPECT_EQ(means.GetVal(1), 2);
  EXPECT_EQ(sds.GetVal(1), 1);
  EXPECT_EQ(means.GetVal(2), 10);
  EXPECT_EQ(sds.GetVal(2), 0);  // zero variance: not scaled, deviation 0
  EXPECT_EQ(Store(*m), (std::vector<double>{-1, 10, 0, 10, 1, 10}));
  auto r = Make({{1, 3}});
  r->StandardizeRows(nullptr, nullptr);  // two values: only centred
  EXPECT_EQ(Store(*r), (std::vector<double>{-1, 1}));
}

TEST(TMatrix, CalcDistMat) {
  // Rows are the points (0,0) and (3,4): Manhattan 3 + 4, Euclid 5, squared 25.
  auto m = Make({{0, 0}, {3, 4}});
  TMatrix d(2, 2), wrong3(3, 3), notSquare(3, 2);
  const struct {
    TDistMode mode;
    double value;
  } cases[] = {{dmManhattan, 7}, {dmEuclid, 5}, {dmEuclidSqr, 25}};
  for (const auto& c : cases) {
    EXPECT_EQ(m->CalcDistMat(c.mode, &d), 0);
    EXPECT_EQ(d.GetVal(1, 2), c.value);
    EXPECT_EQ(d.GetVal(2, 1), c.value);
    EXPECT_EQ(d.GetVal(1, 1), 0);
  }
  auto j = Make({{1, 1, 0}, {1, 0, 1}});
  // The two rows share one set position out of three that are set in either row.
  EXPECT_EQ(j->CalcDistMat(dmJaccard, &d), 0);
  EXPECT_DOUBLE_EQ(d.GetVal(2, 1), 1.0 / 3);
  // -2 means a square target of the wrong size, -1 a target that is not square.
  EXPECT_EQ(m->CalcDistMat(dmEuclid, &wrong3), -2);
  EXPECT_EQ(m->CalcDistMat(dmEuclid, &notSquare), -1);
}

TEST(TMatrixFiles, TextFileBytesAndRoundTrip) {
  const std::string path = TempPath("text.txt");
  auto m = Make({{1, 2}, {3, 4}});
  ASSERT_TRUE(m->StoreOnFile(1, 1, 2, 1, path));
  // The default format is scientific with 6 decimals and a 4-digit exponent, each value led by a
  // space.
  EXPECT_EQ(ReadFile(path), "1 1\r\n1 2\r\n 1.000000E+0000  2.000000E+0000 \r\n");
  TMatrix back(1, 1);
  ASSERT_TRUE(back.LoadFromFile(path, true));
  EXPECT_EQ(back.NrOfColumns(), 2);
  EXPECT_EQ(back.NrOfRows(), 1);
  EXPECT_EQ(Store(back), (std::vector<double>{1, 2}));

  // A partial rectangle at its place, with fixed decimals.
  auto r = RandomMatrix(5, 4, 77);
  // Three decimals bound the read-back error by 5e-4.
  r->SetFPrecis(1, 8);
  r->SetFPrecis(2, 3);
  // Reversed corners are reordered to rows 2..3 and columns 2..4, which the header lines show.
  ASSERT_TRUE(r->StoreOnFile(4, 3, 2, 2, path));
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, 10), "2 3\r\n2 4\r\n");
  TMatrix part(5, 4);
  part.Fill(-9);
  ASSERT_TRUE(part.LoadFromFile(path, false));
  for (int32_t row = 1; row <= 4; ++row)
    for (int32_t c = 1; c <= 5; ++c) {
      const bool inside = row >= 2 && row <= 3 && c >= 2 && c <= 4;
      if (inside)
        EXPECT_NEAR(part.GetVal(c, row), r->GetVal(c, row), 5e-4);
      else
        EXPECT_EQ(part.GetVal(c, row), -9);
    }
  TMatrix small(3, 3);
  EXPECT_FALSE(small.LoadFromFile(path, false));  // column 4 does not fit
  // With adjust, the 3 x 3 matrix takes the file's 4 columns and keeps 3 rows.
  ASSERT_TRUE(small.LoadFromFile(path, true));    // resized to 4 x 3
  EXPECT_EQ(small.NrOfColumns(), 4);
  EXPECT_FALSE(small.LoadFromFile(path + ".missing", true));
  EXPECT_FALSE(m->StoreOnFile(1, 1, 1, 1, "/nonexistent-dir/x.txt"));
  std::remove(path.c_str());
}

TEST(TMatrixFiles, MalformedTextFiles) {
  const std::string path = TempPath("bad.txt");
  // Each file is loaded without adjust into a 2 x 2 matrix filled with 9; bounds that do not fit,
  // a zero index, reversed or non-numeric bounds, or a cut-off header leave it unchanged.
  const struct {
    const char* text;
    bool result;
    std::vector<double> after;  // of a 2 x 2 matrix filled with 9
  } cases[] = {
      {"1 2\r\n1 2\r\n1 2\r\n3 4\r\n", true, {1, 2, 3, 4}},
      {"1 2\n1 2\n1 x\n3 4", true, {1, 9, 3, 4}},  // garbage value skipped
      {"1 2\r\n1 2\r\n5", false, {5, 9, 9, 9}},    // ends early: what was read stays
      {"1 3\r\n1 2\r\n1 2 3 4 5 6", false, {9, 9, 9, 9}},
      {"0 1\r\n1 2\r\n1 2", false, {9, 9, 9, 9}},
      {"2 1\r\n1 2\r\n1 2", false, {9, 9, 9, 9}},
      {"a b\r\n1 2\r\n", false, {9, 9, 9, 9}},
      {"1 99999999999\r\n1 2\r\n", false, {9, 9, 9, 9}},
      {"1", false, {9, 9, 9, 9}},
      {"", false, {9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.text);
    TMatrix m(2, 2);
    m.Fill(9);
    EXPECT_EQ(m.LoadFromFile(path, false), c.result) << c.text;
    EXPECT_EQ(Store(m), c.after) << c.text;
  }
  // An absurd rectangle the file cannot back is not allocated.
  WriteFile(path, "1 2000000000\r\n1 2000000000\r\n1\r\n");
  TMatrix m(2, 2);
  EXPECT_FALSE(m.LoadFromFile(path, true));
  EXPECT_EQ(m.NrOfColumns(), 2);
  std::remove(path.c_str());
}

TEST(TMatrixStreams, BytesAndRoundTrip) {
  auto m = Make({{1.5, -2}, {1e300, 0.1}});
  std::stringstream s(std::ios::in | std::ios::out | std::ios::binary);
  // Saving starts at the stream's current position; the seekg(2) below skips the prefix before
  // loading.
  s.write("xy", 2);  // written at the stream's position
  m->SaveToStream(s, 1, 1, 2, 2);
  const std::string bytes = s.str();
  // Four bounds and four values at 10 bytes each make 80 bytes.
  ASSERT_EQ(bytes.size(), 2u + 8 * 10);
  // 1.0 as x87 extended, little-endian: mantissa 0x8000000000000000, exponent 0x3FFF.
  EXPECT_EQ(bytes.substr(2, 10), std::string("\0\0\0\0\0\0\0\x80\xff\x3f", 10));
  EXPECT_EQ(bytes.substr(12, 10), std::string("\0\0\0\0\0\0\0\x80\x00\x40", 10));  // hiR 2
  s.seekg(2);
  TMatrix back(1, 1);
  ASSERT_TRUE(back.LoadFromStream(&s, true));
  EXPECT_EQ(Store(back), Store(*m));

  std::stringstream part(std::ios::in | std::ios::out | std::ios::binary);
  m->SaveToStream(part, 2, 9, 2, 2);  // clamped to column 2, row 2
  TMatrix target(2, 2);
  ASSERT_TRUE(target.LoadFromStream(&part, false));
  // Only (2,2) = 0.1 is loaded into the zeroed target.
  EXPECT_EQ(Store(target), (std::vector<double>{0, 0, 0, 0.1}));
  EXPECT_FALSE(target.LoadFromStream(nullptr, false));
}

TEST(TMatrixStreams, MalformedStreams) {
  auto m = Make({{1, 2}, {3, 4}});
  std::stringstream full(std::ios::in | std::ios::out | std::ios::binary);
  m->SaveToStream(full, 1, 1, 2, 2);
  const std::string bytes = full.str();
  auto load = [](const std::string& b, TMatrix& t, bool adjust) {
    std::istringstream in(b, std::ios::binary);
    return t.LoadFromStream(&in, adjust);
  };
  // Truncated inside the values: what was read stays, the result is false.
  TMatrix t(2, 2);
  t.Fill(9);
  int changes = 0;
  t.OnChange = [&](vrx::TObject*) { ++changes; };
  // 40 bytes of bounds plus 25 bytes hold two full values and part of a third; (1,1) and (2,1)
  // arrive with one change event for the load.
  EXPECT_FALSE(load(bytes.substr(0, 40 + 25), t, false));
  EXPECT_EQ(Store(t), (std::vector<double>{1, 2, 9, 9}));
  EXPECT_EQ(changes, 1);
  // Truncated inside the bounds: false at once.
  changes = 0;
  // 35 bytes end inside the 40 bytes of bounds.
  EXPECT_FALSE(load(bytes.substr(0, 35), t, false));
  EXPECT_EQ(changes, 0);
  // A rectangle that does not fit.
  TMatrix small(1, 2);
  // Two columns do not fit a 1 x 2 matrix without adjust, so it keeps its zeros.
  EXPECT_FALSE(load(bytes, small, false));
  EXPECT_EQ(Store(small), (std::vector<double>{0, 0}));
  // Garbage bounds: NaN, huge, and an absurd size with no data behind it.
  std::string nanBound = bytes;
  nanBound.replace(10, 10, std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 10));
  EXPECT_FALSE(load(nanBound, t, true));
  std::stringstream huge(std::ios::in | std::ios::out | std::ios::binary);
  TMatrix one(1, 1);
  one.SaveToStream(huge, 1, 1, 1, 1);
  std::string hb = huge.str();
  // 1.5e9 for both upper bounds claims 2.25e18 elements from a stream holding one value.
  const long double big = 1.5e9L;
  std::memcpy(hb.data() + 10, &big, 10);  // hiR
  std::memcpy(hb.data() + 30, &big, 10);  // hiC
  TMatrix u(2, 2);
  EXPECT_FALSE(load(hb, u, true));
  EXPECT_EQ(u.NrOfColumns(), 2);
  // Values that are no valid extended numbers are still read without harm.
  std::string junk = bytes;
  // Every byte after the 40 bytes of bounds is scrambled.
  for (size_t i = 40; i < junk.size(); ++i) junk[i] = static_cast<char>(0x5A ^ i);
  TMatrix j(2, 2);
  EXPECT_TRUE(load(junk, j, false));
}

// A stream that cannot tell its size or seek, like a pipe.
class PipeBuf : public std::streambuf {
 public:
  explicit PipeBuf(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 private:
  std::string bytes_;
};

TEST(TMatrixStreams, AClaimedSizeCostsOnlyWhatArrivesAndAFailedLoadChangesNothing) {
  const std::string claim =
      ReadFile(VRX_TEST_DATA_DIR "/hostile/matrix_stream_claims_16000x16000.bin");
  ASSERT_EQ(claim.size(), 40u);  // bounds 1..16000 x 1..16000, no values
  auto m = Make({{1, 2, 3}, {4, 5, 6}});
  PipeBuf pipe(claim);
  std::istream in(&pipe);
  // The pipe reports no position, so the loader cannot size the data ahead of reading.
  ASSERT_EQ(in.tellg(), std::streampos(-1));
  EXPECT_FALSE(m->LoadFromStream(&in, true));
  EXPECT_EQ(m->NrOfColumns(), 3);
  EXPECT_EQ(m->NrOfRows(), 2);
  EXPECT_EQ(Store(*m), (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // Through a pipe a whole stream still loads, and one cut short changes
  // nothing when the matrix was to be resized.
  auto src = Make({{1, 2}, {3, 4}, {5, 6}});
  std::ostringstream out(std::ios::binary);
  src->SaveToStream(out, 1, 1, 2, 3);
  // The whole stream, then the same stream one byte short.
  for (size_t keep : {out.str().size(), out.str().size() - 1}) {
    SCOPED_TRACE(keep);
    PipeBuf p(out.str().substr(0, keep));
    std::istream s(&p);
    TMatrix t(1, 1);
    t.SetVal(1, 1, 7);
    const bool whole = keep == out.str().size();
    EXPECT_EQ(t.LoadFromStream(&s, true), whole);
    EXPECT_EQ(Store(t), whole ? Store(*src) : std::vector<double>{7});
  }
}

// One value at the far corner of a 3000 x 3000 matrix: the rectangle is
// whole, but 9M elements for one value that came is not a size to take.
TEST(TMatrixStreams, TheFarCornerOfAVastMatrixDoesNotResizeIt) {
  TMatrix one(1, 1);
  one.SetVal(1, 1, 5);
  std::ostringstream out(std::ios::binary);
  one.SaveToStream(out, 1, 1, 1, 1);
  std::string bytes = out.str();
  const long double far = 3000;
  // All four bounds become 3000, so the single value sits at (3000, 3000).
  for (int i = 0; i < 4; ++i) std::memcpy(bytes.data() + 10 * i, &far, 10);
  TMatrix m(2, 2);
  m.Fill(9);
  std::istringstream in(bytes, std::ios::binary);
  EXPECT_FALSE(m.LoadFromStream(&in, true));
  EXPECT_EQ(Store(m), (std::vector<double>{9, 9, 9, 9}));
  // Within 4M elements the same load is taken.
  const long double near = 2000;
  // 2000 x 2000 is 4M elements, which the load accepts.
  for (int i = 0; i < 4; ++i) std::memcpy(bytes.data() + 10 * i, &near, 10);
  std::istringstream in2(bytes, std::ios::binary);
  EXPECT_TRUE(m.LoadFromStream(&in2, true));
  EXPECT_EQ(m.NrOfColumns(), 2000);
  EXPECT_EQ(m.GetVal(2000, 2000), 5);
}

TEST(TMatrixFiles, DirectoriesAndFilesWithoutAllTheirValuesAnswerFalse) {
  TMatrix m(3, 2);  // the size the bounds-only file names
  m.Fill(9);
  EXPECT_FALSE(m.LoadFromFile(std::filesystem::temp_directory_path().string(), true));
  EXPECT_FALSE(m.LoadFromFile(VRX_TEST_DATA_DIR "/hostile/matrix_bounds_only.txt", false));
  EXPECT_FALSE(m.LoadFromFile(VRX_TEST_DATA_DIR "/hostile/matrix_bounds_only.txt", true));
  // The 3 x 2 matrix keeps all six 9s after the three failed loads.
  EXPECT_EQ(Store(m), (std::vector<double>{9, 9, 9, 9, 9, 9}));
}

}  // namespace
