/*
 * Tests TIntMatrix in both of its storage forms: a sparse list of (column, row, value) entries and
 * a dense array. Most checks run the same call on a dense matrix and on a sparse twin that holds
 * the same nonzero elements, then expect equal results element by element. Other checks compare
 * against a std::map reference. Helpers build seeded random dense matrices, their shuffled sparse
 * twins, and the sorted entry lists used for comparisons. File and stream tests write per-process
 * temp files and read them back, and they feed truncated or oversized input to check that a failed
 * load leaves the matrix's size and, where stated, its contents unchanged. TMat3D storage order,
 * resizing and change events are covered at the end.
 */
#include "vrx/math/IntMatrix.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace vrx::math;

namespace {

// The process id in the name keeps concurrent test processes from sharing a file.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("vrx_intmatrix_") + std::to_string(::getpid()) + "_" + name))
      .string();
}

// The file is read in binary so the \r\n line endings reach the byte-exact comparisons untouched.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Binary mode writes the text as given, so tests control whether lines end in \r\n or \n.
void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

// Entries are numbered from 1 to NrOfEntries, so the vector follows the list's own order, which
// the tests compare directly.
std::vector<TSparseEntry> Entries(const TIntMatrix& m) {
  std::vector<TSparseEntry> e;
  for (int32_t i = 1; i <= m.NrOfEntries(); ++i) e.push_back(m.Entry(i));
  return e;
}

// A dense nc x nr matrix with about `density` of its elements set to values
// in -50..50 (some of them 0).
std::unique_ptr<TIntMatrix> RandomDense(int32_t nc, int32_t nr, double density, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int32_t> v(-50, 50);
  auto m = std::make_unique<TIntMatrix>(nc, nr);
  // The value is drawn only after the density draw succeeds, so a given seed always produces the
  // same matrix; CopyVectorsCloneAndCopyFrom relies on this to rebuild an untouched copy from seed
  // 25.
  for (int32_t r = 1; r <= nr; ++r)
    for (int32_t c = 1; c <= nc; ++c)
      if (u(rng) < density) m->SetVal(c, r, v(rng));
  return m;
}

// The same elements in sparse form, set in a shuffled order.
std::unique_ptr<TIntMatrix> SparseTwin(const TIntMatrix& d, uint32_t seed) {
  // Only nonzero elements are collected, so zeros stored in the dense form never become sparse
  // entries.
  std::vector<TSparseEntry> e;
  for (int32_t r = 1; r <= d.NrOfRows(); ++r)
    for (int32_t c = 1; c <= d.NrOfColumns(); ++c)
      if (d.GetVal(c, r) != 0) e.push_back({c, r, d.GetVal(c, r)});
  std::shuffle(e.begin(), e.end(), std::mt19937(seed));
  // Growth step 7 is small, so the list has to grow many times while the twin is filled.
  auto s = std::make_unique<TIntMatrix>(7);
  for (const auto& x : e) s->SetVal(x.Column, x.Row, x.Value);
  return s;
}

// The scan runs one past each edge (0 and n+1), so both forms must also agree on reads outside the
// matrix.
void ExpectSameElements(const TIntMatrix& a, const TIntMatrix& b, int32_t nc, int32_t nr) {
  for (int32_t r = 0; r <= nr + 1; ++r)
    for (int32_t c = 0; c <= nc + 1; ++c)
      ASSERT_EQ(a.GetVal(c, r), b.GetVal(c, r)) << "at (" << c << ", " << r << ")";
}

// The strict comparison checks that the list is ordered by column and then row, and that it holds
// no duplicate positions.
void ExpectSorted(const TIntMatrix& m) {
  const auto e = Entries(m);
  for (size_t i = 1; i < e.size(); ++i)
    ASSERT_TRUE(e[i - 1].Column < e[i].Column ||
                (e[i - 1].Column == e[i].Column && e[i - 1].Row < e[i].Row))
        << "entry " << i;
}

TEST(TIntMatrix, SparseSetGetAndListOrder) {
  TIntMatrix m(10);
  EXPECT_TRUE(m.IsSparse());
  EXPECT_EQ(m.NrOfColumns(), 0);
  EXPECT_EQ(m.NrOfRows(), 0);
  // Extents follow the highest indexes set so far: after (5,2) and (1,9) there are 5 columns and 9
  // rows.
  m.SetVal(5, 2, 7);
  m.SetVal(1, 9, 3);
  EXPECT_EQ(m.NrOfColumns(), 5);
  EXPECT_EQ(m.NrOfRows(), 9);
  EXPECT_EQ(m.GetVal(5, 2), 7);
  EXPECT_EQ(m.GetVal(2, 2), 0);
  EXPECT_EQ(m.GetVal(6, 2), 0);
  // The list is ordered by column first, so (1,9) comes before (5,2) even though it was set later.
  EXPECT_EQ(Entries(m), (std::vector<TSparseEntry>{{1, 9, 3}, {5, 2, 7}}));
  // An existing entry is overwritten; a 0 is stored as an entry; indexes
  // below 1 are ignored.
  m.SetVal(5, 2, 8);
  m.SetVal(3, 3, 0);
  m.SetVal(0, 4, 1);
  m.SetVal(4, -1, 1);
  EXPECT_EQ(Entries(m), (std::vector<TSparseEntry>{{1, 9, 3}, {3, 3, 0}, {5, 2, 8}}));
}

TEST(TIntMatrix, SparseListMatchesAReferenceMapUnderRandomInsertion) {
  // Enough entries for the list to split its blocks many times over.
  std::mt19937 rng(5);
  // 20000 draws over 300 x 300 = 90000 positions repeat some positions; the map keeps the last
  // value, as SetVal must.
  std::uniform_int_distribution<int32_t> idx(1, 300), val(-1000, 1000);
  TIntMatrix m(3);
  std::map<std::pair<int32_t, int32_t>, int32_t> ref;
  for (int i = 0; i < 20000; ++i) {
    const int32_t c = idx(rng), r = idx(rng), v = val(rng);
    m.SetVal(c, r, v);
    ref[{c, r}] = v;
  }
  // Equal counts show that repeated positions overwrote their entry instead of adding a second
  // one.
  ASSERT_EQ(m.NrOfEntries(), static_cast<int32_t>(ref.size()));
  ExpectSorted(m);
  for (const auto& [k, v] : ref) ASSERT_EQ(m.GetVal(k.first, k.second), v);
  // A 7 x 3 stride grid probes positions that were never set; requiring at least one miss proves
  // the zero-read path was exercised.
  int32_t misses = 0;
  for (int32_t c = 1; c <= 300; c += 7)
    for (int32_t r = 1; r <= 300; r += 3)
      if (!ref.count({c, r})) {
        ++misses;
        ASSERT_EQ(m.GetVal(c, r), 0);
      }
  EXPECT_GT(misses, 0);
}

TEST(TIntMatrix, CapacityGrowsByTheGrowthStep) {
  TIntMatrix m(3);
  EXPECT_EQ(m.GrowthStep(), 3);
  EXPECT_EQ(m.Capacity(), 3);
  // Three entries fill the first block of three slots exactly, so capacity stays at 3.
  for (int32_t i = 1; i <= 3; ++i) m.SetVal(i, 1, i);
  EXPECT_EQ(m.Capacity(), 3);
  m.SetVal(4, 1, 4);
  // The fourth new position adds one growth step: 3 + 3 = 6.
  EXPECT_EQ(m.Capacity(), 6);
  m.SetVal(4, 1, 5);  // overwriting takes no slot
  EXPECT_EQ(m.Capacity(), 6);
  // A growth step below 1 is raised to 1.
  TIntMatrix one(-4);
  EXPECT_EQ(one.GrowthStep(), 1);
  TIntMatrix dense(2, 2);
  // A dense matrix reserves no sparse slots.
  EXPECT_EQ(dense.Capacity(), 0);
}

TEST(TIntMatrix, ConstructionErrors) {
  // Each pair has at least one dimension of zero or below.
  for (auto [nc, nr] : {std::pair{0, 3}, {3, 0}, {-1, -1}}) {
    try {
      TIntMatrix m(nc, nr);
      ADD_FAILURE() << nc << " x " << nr;
    } catch (const EVRXMatrixError& e) {
      EXPECT_STREQ(e.what(), "array dimensions zero or negative");
    }
  }
  try {
    // The dimensions are valid but 2147483647 squared elements cannot be allocated, so a different
    // message is expected.
    TIntMatrix m(2147483647, 2147483647);
    ADD_FAILURE();
  } catch (const EVRXMatrixError& e) {
    EXPECT_STREQ(e.what(), "not enough memory on heap");
  }
}

TEST(TIntMatrix, SparseDenseRoundTripsOnRandomMatrices) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    // Sizes come from the seed; for seed 1, nc = 3 + 7 = 10 and nr = 2 + 5 = 7.
    const int32_t nc = 3 + static_cast<int32_t>(seed * 7 % 23),
                  nr = 2 + static_cast<int32_t>(seed * 5 % 17);
    auto dense = RandomDense(nc, nr, 0.3, seed);
    auto sparse = SparseTwin(*dense, seed);
    ExpectSameElements(*dense, *sparse, nc, nr);

    // Dense -> sparse: scanned column by column, so sorted; zeros dropped.
    TIntMatrix d2(1, 1);
    // Clone replaces the 1 x 1 contents with the dense source before conversion.
    d2.Clone(dense.get());
    d2.ArrayToSparse(10);
    EXPECT_TRUE(d2.IsSparse());
    EXPECT_EQ(Entries(d2), Entries(*sparse));
    EXPECT_EQ(d2.GrowthStep(), 10);

    // Sparse -> dense: sized by the highest column and row.
    sparse->SparseToArray();
    EXPECT_FALSE(sparse->IsSparse());
    EXPECT_EQ(sparse->NrOfEntries(), 0);
    EXPECT_LE(sparse->NrOfColumns(), nc);
    EXPECT_LE(sparse->NrOfRows(), nr);
    ExpectSameElements(*dense, *sparse, nc, nr);
  }
}

TEST(TIntMatrix, StoredZerosVanishOnTheWayThroughTheDenseForm) {
  TIntMatrix m(4);
  // A stored zero still raises the extents: column 4 and row 3 give a 4 x 3 dense matrix, and the
  // zero is dropped on the way back to sparse.
  m.SetVal(2, 3, 0);
  m.SetVal(4, 1, 6);
  m.SetVal(1, 1, -2);
  m.SparseToArray();
  EXPECT_EQ(m.NrOfColumns(), 4);
  EXPECT_EQ(m.NrOfRows(), 3);
  m.ArrayToSparse(10);
  EXPECT_EQ(Entries(m), (std::vector<TSparseEntry>{{1, 1, -2}, {4, 1, 6}}));
}

TEST(TIntMatrix, SparseToArrayWithoutMemoryStaysSparse) {
  TIntMatrix m(1);
  // A dense form of this matrix would need 4e18 elements; the failed conversion must keep the
  // sparse list and its one entry.
  m.SetVal(2000000000, 2000000000, 1);
  try {
    m.SparseToArray();
    ADD_FAILURE();
  } catch (const EVRXMatrixError& e) {
    EXPECT_STREQ(e.what(), "not enough memory on heap");
  }
  EXPECT_TRUE(m.IsSparse());
  EXPECT_EQ(m.GetVal(2000000000, 2000000000), 1);
}

TEST(TIntMatrix, FillInBothForms) {
  TIntMatrix s(5);
  s.SetVal(1, 2, 3);
  s.SetVal(4, 4, 9);
  // Fill on a sparse matrix overwrites the values of existing entries and creates no new ones.
  s.Fill(4);
  EXPECT_EQ(Entries(s), (std::vector<TSparseEntry>{{1, 2, 4}, {4, 4, 4}}));
  // Filling with 0 empties the list and resets the extents, but keeps the reserved capacity of 5.
  s.Fill(0);
  EXPECT_EQ(s.NrOfEntries(), 0);
  EXPECT_EQ(s.NrOfColumns(), 0);
  EXPECT_EQ(s.GetVal(1, 2), 0);
  EXPECT_EQ(s.Capacity(), 5);
  TIntMatrix d(2, 3);
  d.Fill(-7);
  // Data exposes the 2 x 3 = 6 dense elements contiguously.
  EXPECT_EQ(std::vector<int32_t>(d.Data(), d.Data() + 6), std::vector<int32_t>(6, -7));
}

TEST(TIntMatrix, ResizeDenseAndSparse) {
  TIntMatrix d(3, 2);
  d.SetVal(1, 1, 1);
  d.SetVal(3, 2, 6);
  // Resize answers false for an unchanged size and for a zero dimension, and true when the dense
  // array was rebuilt.
  EXPECT_FALSE(d.Resize(3, 2));  // unchanged size
  EXPECT_FALSE(d.Resize(0, 2));
  EXPECT_TRUE(d.Resize(2, 4));
  EXPECT_EQ(d.GetVal(1, 1), 1);
  // Shrinking to 2 columns drops column 3, so (3,2) now reads 0.
  EXPECT_EQ(d.GetVal(3, 2), 0);
  EXPECT_EQ(d.GetVal(2, 4), 0);

  TIntMatrix s(4);
  s.SetVal(1, 1, 1);
  s.SetVal(5, 2, 2);
  s.SetVal(2, 6, 3);
  // Sparse Resize still answers false, but it sets the extents to 3 x 4 and drops (5,2) because
  // column 5 > 3, and (2,6) because row 6 > 4.
  EXPECT_FALSE(s.Resize(3, 4));
  EXPECT_EQ(s.NrOfColumns(), 3);
  EXPECT_EQ(s.NrOfRows(), 4);
  EXPECT_EQ(Entries(s), (std::vector<TSparseEntry>{{1, 1, 1}}));
  // Highest bounds lowered to the new size; the file shows them.
  const std::string path = TempPath("resized.txt");
  ASSERT_TRUE(s.StoreSparseMat(path));
  EXPECT_NE(ReadFile(path).find("     1      3   // lowest and highest column"), std::string::npos);
  std::remove(path.c_str());
}

TEST(TIntMatrix, TransposeDenseAndSparseAgree) {
  auto dense = RandomDense(13, 7, 0.4, 11);
  auto sparse = SparseTwin(*dense, 12);
  // Dense 13 x 7 becomes 7 x 13.
  ASSERT_TRUE(dense->Transpose());
  ASSERT_TRUE(sparse->Transpose());
  EXPECT_EQ(dense->NrOfColumns(), 7);
  EXPECT_EQ(dense->NrOfRows(), 13);
  // After swapping column and row, the sparse list must be ordered again by the new columns.
  ExpectSorted(*sparse);
  ExpectSameElements(*dense, *sparse, 7, 13);
  TIntMatrix small(2);
  small.SetVal(5, 2, 7);
  small.SetVal(1, 9, 3);
  small.Transpose();
  // (5,2,7) becomes (2,5,7) and (1,9,3) becomes (9,1,3); column 2 sorts before column 9.
  EXPECT_EQ(Entries(small), (std::vector<TSparseEntry>{{2, 5, 7}, {9, 1, 3}}));
  EXPECT_EQ(small.NrOfColumns(), 9);
  EXPECT_EQ(small.NrOfRows(), 5);
}

TEST(TIntMatrix, ArithmeticAndTheSparseRestrictions) {
  TIntMatrix a(2, 2), b(2, 2);
  for (int32_t i = 1; i <= 4; ++i) {
    // Index i maps row by row: i = 3 gives column 1, row 2.
    a.SetVal((i - 1) % 2 + 1, (i - 1) / 2 + 1, i);       // rows (1, 2), (3, 4)
    b.SetVal((i - 1) % 2 + 1, (i - 1) / 2 + 1, 10 * i);  // rows (10, 20), (30, 40)
  }
  TIntMatrix c(2, 2);
  ASSERT_TRUE(a.Multiply(&b, &c));
  // Dense data is row by row: 1*10 + 2*30 = 70, 1*20 + 2*40 = 100, 3*10 + 4*30 = 150, 3*20 + 4*40
  // = 220.
  EXPECT_EQ(std::vector<int32_t>(c.Data(), c.Data() + 4),
            (std::vector<int32_t>{70, 100, 150, 220}));
  TIntMatrix wrong(3, 2);
  wrong.Fill(5);
  // A 3 x 2 target does not match the 2 x 2 product, so it is refused and left holding 5.
  EXPECT_FALSE(a.Multiply(&b, &wrong));
  EXPECT_EQ(wrong.GetVal(1, 1), 5);
  // Writing the product over a factor must still use the old values of a, giving 220 at (2,2).
  ASSERT_TRUE(a.Multiply(&b, &a));  // into itself
  EXPECT_EQ(a.GetVal(2, 2), 220);

  TIntMatrix s(3);
  s.SetVal(2, 1, 5);
  s.SetVal(1, 2, -1);
  // A dense matrix accepts a sparse summand: 20 + 5 = 25 and 30 + (-1) = 29.
  EXPECT_TRUE(b.Add(&s));
  EXPECT_EQ(b.GetVal(2, 1), 25);
  EXPECT_EQ(b.GetVal(1, 2), 29);
  s.SetVal(3, 1, 1);  // now wider than b
  // Now that s has column 3, it no longer fits b's 2 columns; the add is refused and b keeps 25.
  EXPECT_FALSE(b.Add(&s));
  EXPECT_EQ(b.GetVal(2, 1), 25);

  // A sparse Self does nothing.
  TIntMatrix before(3);
  // The Clone is the reference to show that none of the following calls alter the sparse list.
  before.Clone(&s);
  EXPECT_FALSE(s.Add(&b));
  EXPECT_FALSE(s.Subtract(&b));
  EXPECT_FALSE(s.Multiply(&b, &c));
  s.SMult(3);
  s.SortRows(1, true, 1, 1, 3, 2);
  s.SortCols(1, false, 1, 1, 3, 2);
  EXPECT_EQ(Entries(s), Entries(before));

  TIntMatrix big(1, 1);
  big.SetVal(1, 1, 2147483647);
  // 2147483647 * 2 = 4294967294, which is -2 in 32-bit two's complement.
  big.SMult(2);  // wraps in 32 bits
  EXPECT_EQ(big.GetVal(1, 1), -2);
}

TEST(TIntMatrix, StatisticsOfSparseAndDenseTwinsAgree) {
  auto dense = RandomDense(17, 11, 0.25, 3);
  auto sparse = SparseTwin(*dense, 4);
  sparse->Resize(17, 11);  // the same extent, so the same clamping
  std::mt19937 rng(8);
  // Corners range from -2 to past the 17 x 11 edges and may be reversed, which tests clamping and
  // ordering in both forms.
  std::uniform_int_distribution<int32_t> col(-2, 19), row(-2, 13);
  for (int k = 0; k < 40; ++k) {
    const int32_t c1 = col(rng), c2 = col(rng), r1 = row(rng), r2 = row(rng);
    int32_t mn1, mx1, mn2, mx2;
    dense->MinMax(c1, r1, c2, r2, mn1, mx1);
    sparse->MinMax(c1, r1, c2, r2, mn2, mx2);
    EXPECT_EQ(mn1, mn2);
    EXPECT_EQ(mx1, mx2);
    EXPECT_EQ(dense->Sum(c1, r1, c2, r2), sparse->Sum(c1, r1, c2, r2));
    double a1, b1, a2, b2;
    dense->MeanVar(c1, r1, c2, r2, a1, b1);
    sparse->MeanVar(c1, r1, c2, r2, a2, b2);
    EXPECT_DOUBLE_EQ(a1, a2);
    EXPECT_DOUBLE_EQ(b1, b2);
    dense->SkewKurt(c1, r1, c2, r2, a1, b1);
    sparse->SkewKurt(c1, r1, c2, r2, a2, b2);
    // Skewness and kurtosis are compared within 1e-12 instead of exactly.
    EXPECT_NEAR(a1, a2, 1e-12);
    EXPECT_NEAR(b1, b2, 1e-12);
    double q[2][3];
    ASSERT_TRUE(dense->Quartiles(c1, r1, c2, r2, q[0][0], q[0][1], q[0][2]));
    ASSERT_TRUE(sparse->Quartiles(c1, r1, c2, r2, q[1][0], q[1][1], q[1][2]));
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(q[0][i], q[1][i]);
  }
  // 17 x 11 is not square, so the trace is 0.
  EXPECT_EQ(dense->Trace(), 0);  // not square
  // A sparse range of 4e18 positions costs only its entries.
  TIntMatrix huge(1);
  // Entries 8 and -8 sum to 0, and the implicit zeros dominate the sorted values, so the mean and
  // both quartiles are 0.
  huge.SetVal(2000000000, 2000000000, 8);
  huge.SetVal(1, 1, -8);
  double mean, var, q1, med, q3;
  huge.MeanVar(1, 1, 2000000000, 2000000000, mean, var);
  EXPECT_EQ(mean, 0);
  ASSERT_TRUE(huge.Quartiles(1, 1, 2000000000, 2000000000, q1, med, q3));
  EXPECT_EQ(q1, 0);
  EXPECT_EQ(q3, 0);
  EXPECT_EQ(huge.Trace(), 0);
}

TEST(TIntMatrix, QuartilesMinMaxSumAndTraceValues) {
  TIntMatrix m(3, 3);
  const int32_t v[9] = {2147483647, 5, 1, 9, 2147483647, 3, 7, 4, 6};
  for (int32_t i = 0; i < 9; ++i) m.SetVal(i % 3 + 1, i / 3 + 1, v[i]);
  // The diagonal holds 2147483647, 2147483647 and 6, so the 64-bit result is twice the maximum
  // plus 6.
  EXPECT_EQ(m.Trace(), 2147483647LL * 2 + 6);  // no 32-bit wrap
  // The seven other values are 5, 1, 9, 3, 7, 4 and 6, which sum to 35.
  EXPECT_EQ(m.Sum(1, 1, 3, 3), 2147483647LL * 2 + 35);
  int32_t mn, mx;
  // Rows 2 and 3 hold 9, 2147483647, 3, 7, 4 and 6: minimum 3, maximum 2147483647.
  m.MinMax(1, 2, 3, 3, mn, mx);
  EXPECT_EQ(mn, 3);
  EXPECT_EQ(mx, 2147483647);
  // The smallest Integer alone is its own maximum.
  TIntMatrix low(2, 1);
  low.Fill(-2147483647 - 1);
  low.MinMax(1, 1, 2, 1, mn, mx);
  EXPECT_EQ(mn, -2147483647 - 1);
  EXPECT_EQ(mx, -2147483647 - 1);
  double q1, med, q3;
  ASSERT_TRUE(m.Quartiles(1, 3, 3, 3, q1, med, q3));  // 7, 4, 6 -> 4, 6, 7
  EXPECT_DOUBLE_EQ(q1, 5);
  EXPECT_DOUBLE_EQ(med, 6);
  // From the sorted 4, 6, 7, q1 is the mean of 4 and 6 and q3 the mean of 6 and 7.
  EXPECT_DOUBLE_EQ(q3, 6.5);
}

TEST(TIntMatrix, SortRowsAndColsLikeTheRealMatrix) {
  TIntMatrix m(2, 3);
  // Column 1 holds keys 3, 1, 2 and column 2 holds ten times each key, so a correct row sort keeps
  // each pair together.
  const int32_t key[3] = {3, 1, 2};
  for (int32_t r = 1; r <= 3; ++r) {
    m.SetVal(1, r, key[r - 1]);
    m.SetVal(2, r, 10 * key[r - 1]);
  }
  int exchanges = 0;
  // what = 2 marks a row exchange.
  m.OnSortExchange = [&](vrx::TObject*, uint8_t what, int32_t, int32_t, int32_t, int32_t) {
    EXPECT_EQ(what, 2);
    ++exchanges;
  };
  m.SortRows(1, true, 2, 1, 3, 3);  // sorts columns 2..2 (clamped) and moves the key
  EXPECT_GT(exchanges, 0);
  for (int32_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(m.GetVal(1, r), r);
    EXPECT_EQ(m.GetVal(2, r), 10 * r);
  }
  m.OnSortExchange = nullptr;
  // Key row 3 is (3,30) after the row sort; descending order swaps the two columns, giving 30 and
  // 3.
  m.SortCols(3, false, 1, 1, 2, 3);
  EXPECT_EQ(m.GetVal(1, 3), 30);
  EXPECT_EQ(m.GetVal(2, 3), 3);
}

TEST(TIntMatrix, CopyVectorsCloneAndCopyFrom) {
  TIntMatrix s(2);
  s.SetVal(2, 3, 5);
  s.SetVal(4, 3, 6);
  TIntVector v(3);
  // Row 3 from column 2 fills only the vector's 3 slots: columns 2, 3 and 4 give 5, 0 and 6.
  s.CopyRowToVec(&v, 3, 2, 9);
  EXPECT_EQ(std::vector<int32_t>(v.Data(), v.Data() + 3), (std::vector<int32_t>{5, 0, 6}));
  // Column 2, rows 1 to 3: only (2,3) is set, so the result is 0, 0, 5.
  s.CopyColToVec(&v, 2, 1, 3);
  EXPECT_EQ(std::vector<int32_t>(v.Data(), v.Data() + 3), (std::vector<int32_t>{0, 0, 5}));

  TIntMatrix d(1, 1);
  // Clone carries the sparse form over to a matrix built dense.
  d.Clone(&s);
  EXPECT_TRUE(d.IsSparse());
  EXPECT_EQ(Entries(d), Entries(s));

  // CopyFrom into a sparse and into a dense target reads alike.
  auto src = RandomDense(6, 5, 0.5, 21);
  auto sparseSrc = SparseTwin(*src, 22);
  sparseSrc->Resize(6, 5);
  auto denseDst = RandomDense(8, 8, 0.5, 23);
  auto sparseDst = SparseTwin(*denseDst, 24);
  // Columns 2..5, rows 1..4 land with their top-left corner at (4,5), so source (5,4) arrives at
  // (7,8).
  denseDst->CopyFrom(src.get(), 2, 1, 5, 4, 4, 5);
  sparseDst->CopyFrom(sparseSrc.get(), 2, 1, 5, 4, 4, 5);
  ExpectSameElements(*denseDst, *sparseDst, 8, 8);
  EXPECT_EQ(denseDst->GetVal(4, 5), src->GetVal(2, 1));
  EXPECT_EQ(denseDst->GetVal(7, 8), src->GetVal(5, 4));
  // Within one matrix, overlapping: the old values are read.
  auto self = RandomDense(5, 5, 0.6, 25);
  auto twin = SparseTwin(*self, 26);
  // The same seed rebuilds an untouched copy of self for the final check.
  auto orig = RandomDense(5, 5, 0.6, 25);
  // Shifting by one down and right overlaps the source; (5,5) must receive the old (4,4), not a
  // value already moved.
  self->CopyFrom(self.get(), 1, 1, 4, 4, 2, 2);
  twin->CopyFrom(twin.get(), 1, 1, 4, 4, 2, 2);
  ExpectSameElements(*self, *twin, 5, 5);
  EXPECT_EQ(self->GetVal(5, 5), orig->GetVal(4, 4));
}

TEST(TIntMatrix, SparseFileIsWrittenByteExactAndReadBack) {
  TIntMatrix m(10);
  m.SetVal(5, 2, 7);
  m.SetVal(1, 9, 3);
  const std::string path = TempPath("sparse.txt");
  ASSERT_TRUE(m.StoreSparseMat(path));
  EXPECT_EQ(ReadFile(path),
            "VRX_sparse_matrix\r\n"
            "     2     // number of elements in sparse matrix\r\n"
            "     1      5   // lowest and highest column\r\n"
            "     2      9   // lowest and highest row\r\n"
            "[1,9]=3\r\n"
            "[5,2]=7\r\n");
  // Growth step 1 forces the loader to grow the list one slot per entry.
  TIntMatrix back(1);
  EXPECT_TRUE(back.LoadSparseMat(path));
  EXPECT_EQ(Entries(back), Entries(m));

  // A larger random list survives the trip, negative values included.
  auto big = SparseTwin(*RandomDense(40, 30, 0.3, 31), 32);
  ASSERT_TRUE(big->StoreSparseMat(path));
  TIntMatrix back2(100);
  EXPECT_TRUE(back2.LoadSparseMat(path));
  EXPECT_EQ(Entries(back2), Entries(*big));
  // Into a dense matrix the entries arrive as SetVal calls (outside ignored).
  TIntMatrix dense(3, 9);
  ASSERT_TRUE(m.StoreSparseMat(path));
  EXPECT_TRUE(dense.LoadSparseMat(path));
  EXPECT_EQ(dense.GetVal(1, 9), 3);

  TIntMatrix notSparse(2, 2);
  // A dense matrix still writes a one-line message to the file and answers false.
  EXPECT_FALSE(notSparse.StoreSparseMat(path));
  EXPECT_EQ(ReadFile(path), "this matrix is not a sparse matrix\r\n");
  EXPECT_FALSE(m.StoreSparseMat("/nonexistent-dir/x.txt"));
  std::remove(path.c_str());
}

TEST(TIntMatrix, MalformedSparseFilesGiveFalse) {
  const std::string head = "VRX_sparse_matrix\r\n";
  const std::string bounds = "     1      5   // c\r\n     2      9   // r\r\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<TSparseEntry> stored;  // what must have arrived
  };
  // In each case the load answers false; `stored` lists the entries that were parsed and kept
  // before the fault.
  const std::vector<Case> cases = {
      {"count larger than the lines",
       head + "     3\r\n" + bounds + "[1,9]=3\r\n[5,2]=7\r\n",
       {{1, 9, 3}, {5, 2, 7}}},
      {"count smaller than the lines",
       head + "1\r\n" + bounds + "[1,9]=3\r\n[5,2]=7\r\n",
       {{1, 9, 3}, {5, 2, 7}}},
      {"line without =", head + "2\r\n" + bounds + "[1,9]=3\r\n[5,2] 7\r\n", {{1, 9, 3}}},
      {"empty entry line", head + "2\r\n" + bounds + "[1,9]=3\r\n\r\n", {{1, 9, 3}}},
      {"garbage value", head + "2\r\n" + bounds + "[1,9]=x3\r\n[5,2]=7\r\n", {{5, 2, 7}}},
      {"garbage column", head + "2\r\n" + bounds + "[a,9]=3\r\n[5,2]=7\r\n", {{5, 2, 7}}},
      {"value beyond Integer", head + "1\r\n" + bounds + "[1,9]=99999999999\r\n", {}},
      {"trailing garbage", head + "1\r\n" + bounds + "[1,9]=3 4\r\n", {}},
      {"negative index", head + "2\r\n" + bounds + "[-1,9]=3\r\n[5,2]=7\r\n", {{5, 2, 7}}},
      {"zero index", head + "1\r\n" + bounds + "[1,0]=3\r\n", {}},
      {"index beyond Integer", head + "1\r\n" + bounds + "[4294967297,2]=3\r\n", {}},
      {"file ends in the bound lines", head + "1\r\n     1      5\r\n", {}},
      {"count zero", head + "0\r\n" + bounds + "[1,9]=3\r\n", {}},
      {"negative count", head + "-2\r\n" + bounds + "[1,9]=3\r\n", {}},
      {"wrong header", "VRX_matrix\r\n2\r\n" + bounds + "[1,9]=3\r\n", {}},
      {"empty file", "", {}},
  };
  const std::string path = TempPath("bad.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, c.text);
    TIntMatrix m(4);
    EXPECT_FALSE(m.LoadSparseMat(path));
    EXPECT_EQ(Entries(m), c.stored);
  }
  // Header case, blanks, LF-only endings and a sign on the value are fine.
  WriteFile(path, "vrx_SPARSE_matrix\n 2\n 1 5\n 2 9\n[1,9]= -3\n[5,2]=+7 \n");
  TIntMatrix ok(4);
  EXPECT_TRUE(ok.LoadSparseMat(path));
  EXPECT_EQ(Entries(ok), (std::vector<TSparseEntry>{{1, 9, -3}, {5, 2, 7}}));
  // Entries are added to what the matrix holds.
  ok.SetVal(3, 3, 1);
  EXPECT_TRUE(ok.LoadSparseMat(path));
  EXPECT_EQ(ok.NrOfEntries(), 3);
  // The bound lines are skipped unread: neither their text nor their values
  // decide which entries arrive.
  const std::vector<std::pair<std::string, std::vector<TSparseEntry>>> skipped = {
      {head + "1\r\nxx\r\nyy\r\n[1,2]=3\r\n", {{1, 2, 3}}},
      {head + "2\r\n" + bounds + "[5,2]=7\r\n[2000000000,5]=1\r\n",
       {{5, 2, 7}, {2000000000, 5, 1}}},
  };
  for (const auto& [text, stored] : skipped) {
    WriteFile(path, text);
    TIntMatrix m(4);
    EXPECT_TRUE(m.LoadSparseMat(path)) << text;
    EXPECT_EQ(Entries(m), stored);
  }
  std::remove(path.c_str());
  // With the file removed, the load fails on opening.
  EXPECT_FALSE(ok.LoadSparseMat(path));  // no file
}

TEST(TIntMatrix, TextFileLayoutAndRoundTrip) {
  TIntMatrix m(2, 1);
  m.SetVal(1, 1, 1);
  m.SetVal(2, 1, -20);
  const std::string path = TempPath("text.txt");
  ASSERT_TRUE(m.StoreOnFile(1, 1, 2, 1, path));
  // The first line is the row range, the second the column range; then each row's values follow,
  // each trailed by a space.
  EXPECT_EQ(ReadFile(path), "1 1\r\n1 2\r\n1 -20 \r\n");
  TIntMatrix back(1, 1);
  // With adjust true, the 1 x 1 matrix is resized to the file's 2 columns.
  EXPECT_TRUE(back.LoadFromFile(path, true));
  EXPECT_EQ(back.NrOfColumns(), 2);
  EXPECT_EQ(back.GetVal(2, 1), -20);

  // A sparse matrix writes and reads through the same format.
  auto dense = RandomDense(9, 6, 0.4, 41);
  auto sparse = SparseTwin(*dense, 42);
  sparse->Resize(9, 6);
  // Columns 2..8 and rows 3..6 are written, and rows 1..2 are left out.
  ASSERT_TRUE(sparse->StoreOnFile(2, 3, 8, 6, path));
  TIntMatrix d2(9, 6), s2(1);
  EXPECT_TRUE(d2.LoadFromFile(path, false));
  EXPECT_TRUE(s2.LoadFromFile(path, true));
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 1; c <= 9; ++c) {
      // d2 starts zeroed and s2 empty, so everything outside the written rectangle must read 0.
      const int32_t expect = (c >= 2 && c <= 8 && r >= 3) ? dense->GetVal(c, r) : 0;
      ASSERT_EQ(d2.GetVal(c, r), expect);
      ASSERT_EQ(s2.GetVal(c, r), expect);
    }

  // Does not fit without adjusting; values that are no Integers are skipped.
  TIntMatrix small(1, 1);
  // Columns up to 8 do not fit 1 column when no resize is allowed.
  EXPECT_FALSE(small.LoadFromFile(path, false));
  // 2.5 is not an integer, so its slot is skipped and (2,1) keeps the fill value 9.
  WriteFile(path, "1 1\r\n1 3\r\n4 2.5 6 \r\n");
  TIntMatrix three(3, 1);
  three.Fill(9);
  EXPECT_TRUE(three.LoadFromFile(path, false));
  EXPECT_EQ(three.GetVal(1, 1), 4);
  EXPECT_EQ(three.GetVal(2, 1), 9);
  EXPECT_EQ(three.GetVal(3, 1), 6);
  // Bounds claiming a vast matrix are not allocated.
  WriteFile(path, "1 100000\r\n1 100000\r\n1 2 3\r\n");
  // A 100000 x 100000 claim backed by three values is refused, and the size stays 3 columns.
  EXPECT_FALSE(three.LoadFromFile(path, true));
  EXPECT_EQ(three.NrOfColumns(), 3);
  std::remove(path.c_str());
}

TEST(TIntMatrix, StreamLayoutAndRoundTrip) {
  TIntMatrix m(2, 2);
  m.SetVal(1, 1, 1);
  m.SetVal(2, 1, -2);
  m.SetVal(1, 2, 256);
  std::ostringstream out(std::ios::binary);
  m.SaveToStream(out, 1, 1, 2, 1);
  const std::string bytes = out.str();
  // 24 bytes are six 32-bit words: four bounds followed by the two values of row 1.
  EXPECT_EQ(bytes, std::string("\1\0\0\0\1\0\0\0\1\0\0\0\2\0\0\0\1\0\0\0\xFE\xFF\xFF\xFF", 24));

  std::ostringstream all(std::ios::binary);
  m.SaveToStream(all, 1, 1, 2, 2);
  std::istringstream in(all.str(), std::ios::binary);
  TIntMatrix back(1);
  EXPECT_TRUE(back.LoadFromStream(&in, true));
  EXPECT_EQ(back.GetVal(1, 2), 256);
  EXPECT_EQ(back.GetVal(2, 1), -2);
  TIntMatrix dense(1, 1);
  std::istringstream in2(all.str(), std::ios::binary);
  // The 1 x 1 dense matrix is resized to 2 x 2; (2,2) was never set and loads as 0.
  EXPECT_TRUE(dense.LoadFromStream(&in2, true));
  EXPECT_EQ(std::vector<int32_t>(dense.Data(), dense.Data() + 4),
            (std::vector<int32_t>{1, -2, 256, 0}));

  // Truncated: the values read are kept, the result is false.
  std::istringstream cut(all.str().substr(0, 26), std::ios::binary);
  TIntMatrix part(2, 2);
  EXPECT_FALSE(part.LoadFromStream(&cut, false));
  EXPECT_EQ(part.GetVal(2, 1), -2);
  // Three bytes cannot hold the first bound.
  std::istringstream shortBounds(std::string("\1\0\0", 3), std::ios::binary);
  EXPECT_FALSE(part.LoadFromStream(&shortBounds, true));
  EXPECT_FALSE(part.LoadFromStream(nullptr, true));
  // Bounds of a vast matrix over a few bytes are not allocated.
  std::ostringstream vast(std::ios::binary);
  // Each bound is written as 4 raw native bytes, with no values after them.
  for (int32_t b : {1, 100000, 1, 100000}) {
    const char* p = reinterpret_cast<const char*>(&b);
    vast.write(p, 4);
  }
  std::istringstream vin(vast.str(), std::ios::binary);
  EXPECT_FALSE(part.LoadFromStream(&vin, true));
  EXPECT_EQ(part.NrOfColumns(), 2);
}

// A stream that cannot tell its size or seek, like a pipe.
class PipeBuf : public std::streambuf {
 public:
  // Only the get area is set and no seek is overridden, so tellg reports -1 and the stream's size
  // cannot be learned ahead.
  explicit PipeBuf(std::string bytes) : bytes_(std::move(bytes)) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 private:
  std::string bytes_;
};

TEST(TIntMatrix, FailedLoadsFromPipesAndDirectoriesChangeNothing) {
  for (const bool sparse : {false, true}) {
    SCOPED_TRACE(sparse);
    // Resize gives the sparse version the same 3 x 2 extents as the dense one.
    auto fresh = [&] {
      auto m = sparse ? std::make_unique<TIntMatrix>(3) : std::make_unique<TIntMatrix>(3, 2);
      m->Resize(3, 2);
      m->SetVal(1, 1, 5);
      m->SetVal(3, 2, 6);
      return m;
    };
    // 16000 x 16000 claimed by 16 bytes, then a whole small stream cut short.
    std::string claim;
    // 16 bytes claim 16000 x 16000 and carry no values.
    for (int32_t b : {1, 16000, 1, 16000}) claim.append(reinterpret_cast<const char*>(&b), 4);
    std::ostringstream out(std::ios::binary);
    TIntMatrix src(2, 3);
    src.SetVal(2, 3, 8);
    src.SaveToStream(out, 1, 1, 2, 3);
    // The second input is a whole 2 x 3 stream minus its last 2 bytes, so the final value is
    // incomplete.
    for (const std::string& bytes : {claim, out.str().substr(0, out.str().size() - 2)}) {
      auto m = fresh();
      PipeBuf pipe(bytes);
      std::istream in(&pipe);
      // With adjust true, a failed load must leave the size and both set elements unchanged.
      EXPECT_FALSE(m->LoadFromStream(&in, true));
      EXPECT_EQ(m->NrOfColumns(), 3);
      EXPECT_EQ(m->NrOfRows(), 2);
      EXPECT_EQ(m->GetVal(1, 1), 5);
      EXPECT_EQ(m->GetVal(3, 2), 6);
    }
    auto m = fresh();
    PipeBuf whole(out.str());
    std::istream in(&whole);
    EXPECT_TRUE(m->LoadFromStream(&in, true));
    EXPECT_EQ(m->GetVal(2, 3), 8);
    EXPECT_EQ(m->GetVal(1, 1), 0);  // read from the stream

    // A directory opens as no readable matrix file.
    EXPECT_FALSE(m->LoadFromFile(std::filesystem::temp_directory_path().string(), true));
    EXPECT_FALSE(m->LoadFromFile(VRX_TEST_DATA_DIR "/hostile/matrix_bounds_only.txt", false));
    const std::string path = TempPath(sparse ? "short_sparse.txt" : "short.txt");
    // A 2 x 2 rectangle with three values: (1,1) = 4, (2,1) = 5 and (1,2) = 6 arrive, and (2,2) is
    // missing.
    WriteFile(path, "1 2\r\n1 2\r\n4 5 6");
    EXPECT_FALSE(m->LoadFromFile(path, false));
    EXPECT_EQ(m->GetVal(2, 2), 0);
    EXPECT_EQ(m->GetVal(1, 2), 6);  // what was read stays
    std::remove(path.c_str());
  }
  // The last row an Integer can number, in a sparse matrix that costs
  // nothing for its size: the rows end there and extra values are not
  // stored anywhere else.
  const std::string path = TempPath("last_row.txt");
  // The row range is only row 2147483647 and the columns are 1..2; values 5 and 6 fill that row,
  // and 7 and 8 have no row to go to.
  WriteFile(path, "2147483647 2147483647\r\n1 2\r\n5 6 7 8\r\n");
  TIntMatrix s(4);
  EXPECT_TRUE(s.LoadFromFile(path, true));
  EXPECT_EQ(s.GetVal(2, 2147483647), 6);
  EXPECT_EQ(s.NrOfEntries(), 2);
  std::remove(path.c_str());
}

TEST(TMat3D, StorageOrderAccessAndResize) {
  // A 2 x 3 x 4 array of doubles addressed from 1.
  TMat3D m(2, 3, 4);
  m.SetVal(2, 3, 4, 1.5);
  EXPECT_EQ(m.GetVal(2, 3, 4), 1.5);
  EXPECT_EQ(m.GetVal(3, 1, 1), 0);
  m.SetVal(3, 1, 1, 9);  // outside: ignored
  // z fastest, then x, then y: (x, y, z) at ((y - 1) nx + x - 1) nz + z.
  m.SetVal(2, 1, 3, 7);
  // (2,1,3) gives ((1 - 1) * 2 + 2 - 1) * 4 + 3 = 7, the zero-based index 6.
  EXPECT_EQ(m.Data()[((0 * 2 + 1) * 4) + 2], 7);
  // The last element, index 23, is (2,3,4).
  EXPECT_EQ(m.Data()[2 * 3 * 4 - 1], 1.5);

  int changes = 0;
  m.OnChange = [&](vrx::TObject*) { ++changes; };
  // SetVal raises no change event, and neither does a Resize to the same size.
  m.SetVal(1, 1, 1, 2);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(m.Resize(2, 3, 4));
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(m.Resize(0, 3, 4));
  // A size that cannot be allocated answers false and keeps the data.
  EXPECT_FALSE(m.Resize(2147483647, 2147483647, 2147483647));
  EXPECT_EQ(m.GetVal(2, 3, 4), 1.5);
  // The overlap of the old and new shapes keeps its values; the resize and the Fill each raise one
  // event.
  EXPECT_TRUE(m.Resize(3, 2, 5));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(m.GetVal(2, 1, 3), 7);
  EXPECT_EQ(m.GetVal(1, 1, 1), 2);
  EXPECT_EQ(m.GetVal(2, 3, 4), 0);  // y = 3 is gone
  EXPECT_EQ(m.GetVal(3, 2, 5), 0);
  m.Fill(0.5);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(m.GetVal(3, 2, 5), 0.5);

  // Each triple has one dimension of zero or below.
  for (auto s : {std::array{0, 1, 1}, {1, -1, 1}, {1, 1, 0}}) {
    try {
      TMat3D bad(s[0], s[1], s[2]);
      ADD_FAILURE();
    } catch (const EVRXMatrixError& e) {
      EXPECT_STREQ(e.what(), "array dimensions zero or negative");
    }
  }
  EXPECT_THROW(TMat3D(2147483647, 2147483647, 2147483647), EVRXMatrixError);
}

}  // namespace
