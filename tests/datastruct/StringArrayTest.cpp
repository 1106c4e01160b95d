/*
 * Checks TStringArray, a grid of texts addressed by column 0..NrCols and row 1..NrRows, with a
 * byte attribute per row and per column and a sort that only reorders the logical rows. Each test
 * builds its own array and drives it through the public calls, comparing against literal
 * expectations or against a shadow model kept beside it. The tests cover four areas: out-of-range
 * arguments, which must be ignored without firing OnChange; the text heap, whose blocks, placement
 * and garbage collection are checked byte for byte; GetSortOrder, which exposes the physical row
 * behind each logical row and is checked to stay a permutation; and the search calls. Messages of
 * EVRXDStructError are compared through Msg.
 */
#include "vrx/datastruct/StringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vrx::datastruct {
namespace {

// Runs the callable and returns the what() text of an EVRXDStructError it throws, or "(no
// exception)" if it returns normally; any other exception type escapes Msg and fails the test.
std::string Msg(auto&& f) {
  try {
    f();
  } catch (const EVRXDStructError& e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(StringArray, ConstructionChecksDimensions) {
  // Column 0 exists even with zero further columns, so NrCols may be 0 while rows must number at
  // least 1.
  TStringArray one(0, 1, 10);  // a single column: column 0
  one.SetString(0, 1, "x");
  EXPECT_EQ(one.GetString(0, 1), "x");
  EXPECT_EQ(one.NrCols(), 0);
  EXPECT_EQ(Msg([] { TStringArray a(-1, 1, 10); }), "array dimensions zero or negative");
  EXPECT_EQ(Msg([] { TStringArray a(2, 0, 10); }), "array dimensions zero or negative");
  const std::string oom = "TStringArray: failed to initialize string array (out of memory)";
  // The allocation is sized from these arguments, and a request this large must come back as the
  // documented error message, not a crash; the second case shows that a huge allocation step alone
  // is enough to fail.
  const int32_t big = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(Msg([&] { TStringArray a(big, big, 1); }), oom);
  EXPECT_EQ(Msg([&] { TStringArray a(3, 2, big); }), oom);
  TStringArray zeroStep(1, 5, 0);  // allocation step below 1 counts as 1
  EXPECT_EQ(zeroStep.AllocRowsBy(), 1);
  // AddRow returns the new row count, here 5 + 1.
  EXPECT_EQ(zeroStep.AddRow(), 6);
}

TEST(StringArray, IndicesOutsideTheArrayAreIgnored) {
  TStringArray a(2, 3, 4);
  a.Fill("v");
  int changes = 0;
  // Any callback here fails the count check at the end, since none of the calls below may change
  // the array.
  a.OnChange = [&](vrx::TObject* s) {
    EXPECT_EQ(s, &a);
    ++changes;
  };
  // Valid cells are columns 0..2 and rows 1..3, so each pair has at least one index outside; the
  // INT32 extremes catch index arithmetic that would wrap.
  const int32_t badCells[][2] = {{-1, 1},       {3, 1}, {0, 0}, {0, 4}, {INT32_MIN, INT32_MAX},
                                 {INT32_MAX, 1}};
  for (auto [c, r] : badCells) {
    a.SetString(c, r, "zz");
    EXPECT_EQ(a.GetString(c, r), "") << c << "," << r;
  }
  // For an invalid row the readers return neutral values (attribute 0, sort order -1) and
  // InsertRow or RemoveRow do nothing at all.
  for (int32_t r : {0, -1, 4, INT32_MAX, INT32_MIN}) {
    a.SetRowAttrib(r, 9);
    EXPECT_EQ(a.RowAttrib(r), 0);
    EXPECT_EQ(a.GetSortOrder(r), -1);
    a.InsertRow(r);
    a.RemoveRow(r);
    EXPECT_TRUE(a.RowEmpty(r));
  }
  for (int32_t c : {0, -1, 3, INT32_MAX, INT32_MIN}) {
    a.SetColAttrib(c, 9);
    EXPECT_EQ(a.ColAttrib(c), 0);
    // Column 0 is valid and filled with "v", so it is not empty and is left out of this check.
    if (c != 0) {
      EXPECT_TRUE(a.ColumnEmpty(c));
    }
  }
  EXPECT_EQ(changes, 0);
  // Nothing moved: still 3 rows, every cell still holding the filled text.
  EXPECT_EQ(a.NrRows(), 3);
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t c = 0; c <= 2; ++c) EXPECT_EQ(a.GetString(c, r), "v");
}

TEST(StringArray, RewritesReusePlaceOrAppend) {
  TStringArray a(1, 2, 1);
  a.SetString(1, 1, "abcdef");
  // A text costs its length plus one length byte: 6 + 1 = 7.
  EXPECT_EQ(a.HeapBytesUsed(), 7);
  a.SetString(1, 1, "ab");  // fits in place
  EXPECT_EQ(a.GetString(1, 1), "ab");
  EXPECT_EQ(a.HeapBytesUsed(), 7);
  a.SetString(1, 1, "abcd");  // longer than the text now held: appended
  EXPECT_EQ(a.GetString(1, 1), "abcd");
  // The 4-character text does not fit where "ab" sits, so 5 more bytes are appended: 7 + 5 = 12,
  // and the old place stays counted until garbage collection.
  EXPECT_EQ(a.HeapBytesUsed(), 12);
  a.SetString(1, 1, "");
  EXPECT_EQ(a.GetString(1, 1), "");
  a.SetString(1, 2, "");  // an empty text in an empty cell takes no space
  EXPECT_EQ(a.HeapBytesUsed(), 12);
  a.SetString(0, 2, std::string(300, 'q'));  // cut to 255 characters
  EXPECT_EQ(a.GetString(0, 2), std::string(255, 'q'));
  a.GarbageCollection();
  // After collection only live data is counted: the 255 'q's with their length byte, 256, plus the
  // single length byte the cleared cell (1,1) keeps.
  EXPECT_EQ(a.HeapBytesUsed(), 1 + 256);  // the emptied cell keeps its length byte
  EXPECT_EQ(a.GetString(0, 2), std::string(255, 'q'));
}

TEST(StringArray, TextsGoToTheFirstBlockWithRoom) {
  // A heap block holds at most 32767 bytes; 127 texts of 256 bytes take 32512, leaving 255.
  TStringArray a(0, 200, 10);
  const std::string t255(255, 'a');
  for (int32_t r = 1; r <= 127; ++r) a.SetString(0, r, t255);
  EXPECT_EQ(a.HeapBlocks(), 1);
  EXPECT_EQ(a.HeapBlockUsed(1), 127 * 256);  // 255 bytes left: a 255-character text needs 256
  a.SetString(0, 128, t255);
  EXPECT_EQ(a.HeapBlocks(), 2);
  EXPECT_EQ(a.HeapBlockUsed(2), 256);
  // 254 characters need exactly 255 bytes, filling the first block to 32767, so placement goes
  // back to the first block with room instead of always the newest.
  a.SetString(0, 129, std::string(254, 'b'));  // still fits the first block
  EXPECT_EQ(a.HeapBlockUsed(1), 32767);
  a.SetString(0, 130, "c");
  // "c" needs 2 bytes and the first block is full, so block 2 grows from 256 to 258.
  EXPECT_EQ(a.HeapBlockUsed(2), 258);
  EXPECT_EQ(a.GetString(0, 129), std::string(254, 'b'));
  EXPECT_EQ(a.GetString(0, 128), t255);
  a.Clear();
  // Clear leaves one empty block and no texts.
  EXPECT_EQ(a.HeapBlocks(), 1);
  EXPECT_EQ(a.HeapBytesUsed(), 0);
  EXPECT_EQ(a.GetString(0, 1), "");
}

TEST(StringArray, HeapStressThenGarbageCollection) {
  std::mt19937 rng(5);
  const int32_t cols = 12, rows = 90;
  TStringArray a(cols, rows, 16);
  // Shadow copy of every cell, indexed (r - 1) * (cols + 1) + c, with columns 0..cols per row.
  std::vector<std::string> shadow((cols + 1) * rows);
  auto check = [&] {
    for (int32_t r = 1; r <= rows; ++r)
      for (int32_t c = 0; c <= cols; ++c)
        ASSERT_EQ(a.GetString(c, r), shadow[(r - 1) * (cols + 1) + c]) << c << "," << r;
  };
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 30000; ++k) {
      int32_t c = static_cast<int32_t>(rng() % (cols + 1));
      int32_t r = 1 + static_cast<int32_t>(rng() % rows);
      // Mostly short texts of 1..12 bytes, a quarter of them up to 255, so rewrites often fail to
      // fit in place and leave dead space behind.
      size_t len = 1 + (rng() % 4 == 0 ? rng() % 255 : rng() % 12);
      std::string t(len, ' ');
      // Arbitrary byte values, including zero and bytes above 127, must survive storage unchanged.
      for (char& ch : t) ch = static_cast<char>(rng());
      a.SetString(c, r, t);
      shadow[(r - 1) * (cols + 1) + c] = t;
    }
    check();
    const int64_t before = a.HeapBytesUsed();
    const int32_t blocksBefore = a.HeapBlocks();
    a.GarbageCollection();
    check();
    int64_t live = 0;
    // Every written text has at least one character, so only never-written cells are empty and
    // cost nothing; each other cell costs length + 1.
    for (const auto& s : shadow) live += s.empty() ? 0 : static_cast<int64_t>(s.size()) + 1;
    EXPECT_EQ(a.HeapBytesUsed(), live);  // packed: nothing but the live texts
    // 30000 random rewrites always leave some dead space, so collection must strictly shrink the
    // heap.
    EXPECT_LT(a.HeapBytesUsed(), before);
    EXPECT_LE(a.HeapBlocks(), blocksBefore);
    for (int32_t b = 1; b <= a.HeapBlocks(); ++b) EXPECT_LE(a.HeapBlockUsed(b), 32767);
  }
}

TEST(StringArray, GetAsNumber) {
  TStringArray a(2, 5, 5);
  struct Good {
    const char* text;
    double value;
  };
  // Accepted forms: surrounding blanks and tabs, a sign, a leading or trailing decimal point, and
  // an exponent of either case.
  const Good good[] = {{"42", 42},    {"  -3.25\t", -3.25}, {"+7", 7}, {".5", 0.5},
                       {"1e3", 1000}, {"-2.5E-2", -0.025},  {"0", 0},  {"5.", 5}};
  for (const Good& g : good) {
    a.SetString(1, 1, g.text);
    EXPECT_DOUBLE_EQ(a.GetAsNumber(1, 1), g.value) << g.text;
  }
  // Rejected: empty or blank text, comma decimals, trailing junk, inf, nan, hex, a value beyond
  // the double range, doubled signs, a lone sign or exponent, inner blanks and control bytes.
  const char* bad[] = {"",      "   ", "abc", "1,5", "12x", "inf", "nan",     "0x10",
                       "1e999", "--1", "+-1", "+",   "e5",  "1 2", "\x01\xff"};
  for (const char* t : bad) {
    a.SetString(1, 1, t);
    EXPECT_THROW(a.GetAsNumber(1, 1), EVRXDStructError) << t;
  }
  a.SetString(2, 5, "abc");
  EXPECT_EQ(Msg([&] { a.GetAsNumber(2, 5); }), "TStringList: Invalid numeric string: [2,5]: abc");
  // A cell outside the array reads as empty text, so it fails with nothing after the colon.
  EXPECT_EQ(Msg([&] { a.GetAsNumber(9, 9); }), "TStringList: Invalid numeric string: [9,9]: ");
}

TEST(StringArray, SortReordersOnlyTheLogicalRows) {
  TStringArray a(2, 5, 3);
  const char* names[] = {"delta", "Alpha", "charlie", "bravo", "Echo"};
  for (int32_t r = 1; r <= 5; ++r) {
    a.SetString(1, r, names[r - 1]);
    a.SetString(2, r, std::to_string(r));
    a.SetRowAttrib(r, static_cast<uint8_t>(10 * r));
  }
  int changes = 0;
  a.OnChange = [&](vrx::TObject*) { ++changes; };
  // Case is ignored, so "Alpha" sorts before "bravo" and "Echo" after "delta"; a sort fires
  // OnChange once.
  a.Sort(1, true);
  EXPECT_EQ(changes, 1);
  const char* asc[] = {"Alpha", "bravo", "charlie", "delta", "Echo"};
  // Physical row behind each logical row: Alpha is stored in row 2, bravo in 4, charlie in 3,
  // delta in 1, Echo in 5.
  const int32_t phys[] = {2, 4, 3, 1, 5};
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_EQ(a.GetString(1, r), asc[r - 1]);
    EXPECT_EQ(a.GetSortOrder(r), phys[r - 1]);
    EXPECT_EQ(a.GetString(2, r), std::to_string(phys[r - 1]));  // rows move as a whole
    EXPECT_EQ(a.RowAttrib(r), 10 * phys[r - 1]);
  }
  a.Sort(1, false);
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(a.GetString(1, r), asc[5 - r]);
  // UnSort restores the identity order, logical row r being physical row r.
  a.UnSort();
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_EQ(a.GetString(1, r), names[r - 1]);
    EXPECT_EQ(a.GetSortOrder(r), r);
  }
  // Column 7 is past NrCols 2, so every key is empty and the sort leaves equal keys where they
  // are.
  a.Sort(7, true);  // no such column: every key is empty, nothing moves
  for (int32_t r = 1; r <= 5; ++r) EXPECT_EQ(a.GetSortOrder(r), r);
}

TEST(StringArray, SortIsCaseBlindAndUsesCharacterCodes) {
  std::mt19937 rng(11);
  TStringArray a(1, 3000, 100);
  for (int32_t r = 1; r <= 3000; ++r) {
    std::string t(1 + rng() % 6, ' ');
    for (char& ch : t) ch = static_cast<char>(rng() % 3 ? 'A' + rng() % 6 : 'a' + rng() % 6);
    // A first byte of 0xE0..0xEF must land after the ASCII letters, the order std::string
    // comparison gives.
    if (rng() % 10 == 0) t[0] = static_cast<char>(0xE0 + rng() % 16);  // above 127
    a.SetString(1, r, t);
  }
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (bool ascending : {true, false}) {
    a.Sort(1, ascending);
    // Sized 3001 so physical numbers 1..3000 index it directly.
    std::vector<bool> seen(3001);
    for (int32_t r = 1; r <= 3000; ++r) {
      int32_t p = a.GetSortOrder(r);
      ASSERT_TRUE(p >= 1 && p <= 3000 && !seen[p]);
      seen[p] = true;
      if (r > 1) {
        std::string prev = lower(a.GetString(1, r - 1)), cur = lower(a.GetString(1, r));
        ASSERT_TRUE(ascending ? prev <= cur : prev >= cur) << r;
      }
    }
  }
}

// Logical rows of a model array: each row carries an id in column 0, texts
// and an attribute. Random inserts, removals, sorts, writes, shrinking and
// growing must keep every row's parts together.
TEST(StringArray, RowOperationsKeepRowsTogether) {
  // One logical row of the model: cells[0..cols] and the row attribute.
  struct Row {
    std::vector<std::string> cells;
    uint8_t attr = 0;
  };
  const int32_t cols = 3;
  std::mt19937 rng(21);
  TStringArray a(cols, 6, 4);
  std::vector<Row> model(6, Row{std::vector<std::string>(cols + 1), 0});
  int nextId = 0;
  // Writes a fresh, unique id into column 0 of logical row r in both array and model, so rows stay
  // identifiable after sorts with tied keys.
  auto label = [&](int32_t r) {
    std::string id = "id" + std::to_string(nextId++);
    a.SetString(0, r, id);
    model[r - 1].cells[0] = id;
  };
  for (int32_t r = 1; r <= 6; ++r) label(r);
  // Checks the row count, that GetSortOrder is a permutation of 1..NrRows, and every attribute and
  // cell of every logical row.
  auto compare = [&](const char* op) {
    ASSERT_EQ(a.NrRows(), static_cast<int32_t>(model.size())) << op;
    std::vector<bool> seen(model.size() + 1);
    for (int32_t r = 1; r <= a.NrRows(); ++r) {
      int32_t p = a.GetSortOrder(r);
      ASSERT_TRUE(p >= 1 && p <= a.NrRows() && !seen[p]) << op << ": order is no permutation";
      seen[p] = true;
      ASSERT_EQ(a.RowAttrib(r), model[r - 1].attr) << op << " row " << r;
      for (int32_t c = 0; c <= cols; ++c)
        ASSERT_EQ(a.GetString(c, r), model[r - 1].cells[c]) << op << " cell " << c << "," << r;
    }
  };
  for (int step = 0; step < 3000; ++step) {
    const int32_t n = a.NrRows();
    // NrRows never drops below 1, since removing the last row empties it instead, so the modulo is
    // safe.
    const int32_t r = 1 + static_cast<int32_t>(rng() % n);
    switch (rng() % 9) {
      case 0:
        // The new empty row takes logical position r and the rows from r on move down one.
        a.InsertRow(r);
        model.insert(model.begin() + (r - 1), Row{std::vector<std::string>(cols + 1), 0});
        EXPECT_TRUE(a.RowEmpty(r));
        label(r);
        compare("insert");
        break;
      case 1:
        a.RemoveRow(r);
        // Removing the only row leaves one empty row, which is compared first and then given a new
        // id.
        if (n == 1)
          model[0] = Row{std::vector<std::string>(cols + 1), 0};
        else
          model.erase(model.begin() + (r - 1));
        compare("remove");
        if (n == 1) label(1);
        break;
      case 2: {
        const int32_t c = static_cast<int32_t>(rng() % (cols + 1));
        const bool asc = rng() % 2;
        a.Sort(c, asc);
        // Ties may come in any order: take the new order from the ids.
        std::vector<Row> sorted;
        for (int32_t k = 1; k <= n; ++k) {
          auto it = std::find_if(model.begin(), model.end(),
                                 [&](const Row& m) { return m.cells[0] == a.GetString(0, k); });
          ASSERT_NE(it, model.end());
          sorted.push_back(*it);
        }
        model = sorted;
        for (int32_t k = 2; k <= n; ++k) {
          std::string x = a.GetString(c, k - 1), y = a.GetString(c, k);
          for (auto* s : {&x, &y})
            for (char& ch : *s) ch = static_cast<char>(std::tolower(ch));
          ASSERT_TRUE(asc ? x <= y : x >= y);
        }
        compare("sort");
        break;
      }
      case 3:
      case 4: {
        // Only columns 1..cols are written, keeping the ids in column 0 intact; the text may be
        // empty.
        const int32_t c = 1 + static_cast<int32_t>(rng() % cols);
        std::string t(rng() % 5, static_cast<char>('a' + rng() % 4));
        a.SetString(c, r, t);
        model[r - 1].cells[c] = t;
        const auto attr = static_cast<uint8_t>(rng());
        a.SetRowAttrib(r, attr);
        model[r - 1].attr = attr;
        break;
      }
      case 5: {
        // Shrink: the physical rows beyond the new size go; the rest keep
        // their relative order.
        if (n < 3) break;
        // Keeps n - 1 or n - 2 rows; SetNrRows drops the physical rows above keep, whichever
        // logical places they hold.
        const int32_t keep = n - 1 - static_cast<int32_t>(rng() % 2);
        std::vector<Row> kept;
        for (int32_t k = 1; k <= n; ++k)
          if (a.GetSortOrder(k) <= keep) kept.push_back(model[k - 1]);
        a.SetNrRows(keep);
        model = kept;
        compare("shrink");
        break;
      }
      case 6:
        // Capped at 40 rows to keep each step cheap; AddRow appends at the logical end and returns
        // the new count.
        if (n > 40) break;
        EXPECT_EQ(a.AddRow(), n + 1);
        model.push_back(Row{std::vector<std::string>(cols + 1), 0});
        label(n + 1);
        compare("add");
        break;
      case 7:
        // Varying the allocation step moves the points where growth must reallocate.
        a.SetAllocRowsBy(1 + static_cast<int32_t>(rng() % 7));
        break;
      case 8:
        if (rng() % 4 == 0) a.GarbageCollection();
        if (rng() % 4 == 0) {
          // Unsorted, logical row k is physical row k.
          std::vector<Row> phys(n);
          // Places each logical row at its physical position, the order UnSort will show.
          for (int32_t k = 1; k <= n; ++k) phys[a.GetSortOrder(k) - 1] = model[k - 1];
          a.UnSort();
          model = phys;
        }
        compare("gc");
        break;
    }
  }
}

TEST(StringArray, ResizeKeepsOverlapAndAttributes) {
  TStringArray a(3, 4, 2);
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 0; c <= 3; ++c) a.SetString(c, r, std::to_string(c) + ":" + std::to_string(r));
  a.SetColAttrib(1, 11);
  a.SetColAttrib(3, 33);
  a.SetRowAttrib(2, 22);
  int changes = 0;
  a.OnChange = [&](vrx::TObject*) { ++changes; };
  // Columns 3 and up are discarded, rows 5..7 arrive empty, and the resize fires OnChange once.
  a.Resize(2, 7);  // fewer columns, more rows: reallocated
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(a.NrCols(), 2);
  EXPECT_EQ(a.NrRows(), 7);
  EXPECT_EQ(a.GetString(2, 4), "2:4");
  EXPECT_EQ(a.GetString(3, 4), "");
  EXPECT_EQ(a.GetString(1, 6), "");
  EXPECT_EQ(a.ColAttrib(1), 11);
  // The attribute of the discarded column 3 goes with it.
  EXPECT_EQ(a.ColAttrib(3), 0);
  EXPECT_EQ(a.RowAttrib(2), 22);
  a.SetNrCols(3);
  EXPECT_EQ(a.ColAttrib(3), 0);  // the dropped column does not come back
  EXPECT_EQ(a.GetString(3, 1), "");
  a.SetNrCols(0);  // down to the row-header column alone
  EXPECT_EQ(a.NrCols(), 0);
  EXPECT_EQ(a.GetString(0, 3), "0:3");
  // RowEmpty looks only at columns 1..NrCols; with NrCols 0 every row counts as empty.
  EXPECT_TRUE(a.RowEmpty(1));  // column 0 is not examined
  a.SetNrRows(2);              // shrinks inside the allocation
  a.SetString(0, 2, "kept");
  a.SetNrRows(5);  // the rows coming back are empty
  EXPECT_EQ(a.GetString(0, 2), "kept");
  EXPECT_EQ(a.GetString(0, 3), "");
  // Rows brought back inside the old allocation are cleared, attribute included.
  EXPECT_EQ(a.RowAttrib(3), 0);
  const int before = changes;
  // Negative columns and zero rows reject the whole call, and resizing to the current size fires
  // no change.
  a.Resize(-1, 3);
  a.Resize(0, 0);
  a.Resize(0, 5);  // unchanged
  EXPECT_EQ(changes, before);
  EXPECT_EQ(a.NrRows(), 5);
}

TEST(StringArray, ImpossibleSizesFailCleanly) {
  TStringArray a(2, 3, 2);
  a.SetString(2, 3, "stays");
  const int32_t big = std::numeric_limits<int32_t>::max();
  // Impossible sizes throw vrx::EOutOfMemory rather than EVRXDStructError and leave dimensions and
  // texts as before.
  EXPECT_THROW(a.Resize(big, 3), vrx::EOutOfMemory);
  EXPECT_THROW(a.SetNrRows(big), vrx::EOutOfMemory);
  a.SetAllocRowsBy(big);
  EXPECT_THROW(a.SetNrRows(5), vrx::EOutOfMemory);  // needs a new allocation of 'big' rows
  EXPECT_EQ(a.NrCols(), 2);
  EXPECT_EQ(a.NrRows(), 3);
  EXPECT_EQ(a.GetString(2, 3), "stays");
}

TEST(StringArray, ShrinkingASortedArrayKeepsAValidOrder) {
  TStringArray a(1, 6, 10);
  const char* t[] = {"f", "e", "d", "c", "b", "a"};
  for (int32_t r = 1; r <= 6; ++r) a.SetString(1, r, t[r - 1]);
  a.Sort(1, true);  // logical a..f = physical 6..1
  a.SetNrRows(4);   // physical rows 1..4 (f, e, d, c) remain
  const char* left[] = {"c", "d", "e", "f"};
  for (int32_t r = 1; r <= 4; ++r) {
    EXPECT_EQ(a.GetString(1, r), left[r - 1]);
    // Logical c, d, e, f are physical 4, 3, 2, 1, that is 5 - r.
    EXPECT_EQ(a.GetSortOrder(r), 5 - r);
  }
  a.SetNrRows(100);  // reallocated: the order survives, new rows follow
  EXPECT_EQ(a.GetString(1, 1), "c");
  EXPECT_EQ(a.GetSortOrder(5), 5);
  a.SetNrRows(2);
  // Only physical rows 1 and 2 (f and e) survive, still in sorted logical order e, f.
  EXPECT_EQ(a.GetString(1, 1), "e");
  EXPECT_EQ(a.GetString(1, 2), "f");
}

TEST(StringArray, InsertRowIntoASortedArray) {
  TStringArray a(1, 4, 4);  // the insert needs a reallocation
  const char* t[] = {"d", "b", "c", "a"};
  for (int32_t r = 1; r <= 4; ++r) {
    a.SetString(1, r, t[r - 1]);
    a.SetRowAttrib(r, static_cast<uint8_t>(r));
  }
  // Logical a, b, c, d are physical 4, 2, 3, 1, and the attributes follow the physical rows: 4, 2,
  // 3, 1.
  a.Sort(1, true);
  a.InsertRow(2);
  const char* expected[] = {"a", "", "b", "c", "d"};
  const uint8_t attrs[] = {4, 0, 2, 3, 1};
  ASSERT_EQ(a.NrRows(), 5);
  for (int32_t r = 1; r <= 5; ++r) {
    EXPECT_EQ(a.GetString(1, r), expected[r - 1]) << r;
    EXPECT_EQ(a.RowAttrib(r), attrs[r - 1]) << r;
  }
  // Removes "a", so the inserted empty row becomes logical row 1 and "d" row 4.
  a.RemoveRow(1);
  EXPECT_EQ(a.GetString(1, 1), "");
  EXPECT_EQ(a.GetString(1, 4), "d");
  TStringArray single(1, 1, 1);
  single.SetString(1, 1, "only");
  single.SetRowAttrib(1, 5);
  // Removing the only row clears its texts and attribute instead of deleting it.
  single.RemoveRow(1);  // an array keeps at least one row
  EXPECT_EQ(single.NrRows(), 1);
  EXPECT_EQ(single.GetString(1, 1), "");
  EXPECT_EQ(single.RowAttrib(1), 0);
}

TEST(StringArray, EmptinessIgnoresBlanks) {
  TStringArray a(2, 3, 3);
  a.SetString(0, 2, "header");
  // A text of blanks and tabs alone counts as empty; row 2 has text only in column 0, which
  // RowEmpty skips.
  a.SetString(1, 2, "  \t ");
  EXPECT_TRUE(a.RowEmpty(2));
  EXPECT_TRUE(a.ColumnEmpty(1));
  // ColumnEmpty(0) does examine column 0 itself.
  EXPECT_FALSE(a.ColumnEmpty(0));
  a.SetString(2, 2, " x ");
  EXPECT_FALSE(a.RowEmpty(2));
  EXPECT_FALSE(a.ColumnEmpty(2));
}

TEST(StringArray, FillAndClear) {
  TStringArray a(2, 3, 2);
  a.SetColAttrib(2, 4);
  a.SetRowAttrib(1, 3);
  int changes = 0;
  a.OnChange = [&](vrx::TObject*) { ++changes; };
  a.Fill("xy");
  // Fill writes each of the 3 × 3 cells separately, firing OnChange for each.
  EXPECT_EQ(changes, 9);  // once per cell, columns 0..2 of rows 1..3
  for (int32_t r = 1; r <= 3; ++r)
    for (int32_t c = 0; c <= 2; ++c) EXPECT_EQ(a.GetString(c, r), "xy");
  a.Sort(0, false);
  // Filling with an empty text resets everything: texts, attributes, the sort order and the heap.
  a.Fill("");  // clears
  EXPECT_EQ(a.GetString(1, 1), "");
  EXPECT_EQ(a.ColAttrib(2), 0);
  EXPECT_EQ(a.RowAttrib(1), 0);
  EXPECT_EQ(a.GetSortOrder(3), 3);
  EXPECT_EQ(a.HeapBytesUsed(), 0);
}

TEST(StringArray, FindCell) {
  TStringArray a(2, 4, 4);
  a.SetString(2, 1, "Hello World");
  a.SetString(1, 3, "say hello");
  a.SetString(0, 4, "HELLO");
  int32_t c = -9, r = -9;
  // With the flag false the match ignores case and finds text inside a cell; -1 bounds search the
  // whole array column by column, so "HELLO" in column 0 comes before the other two cells.
  ASSERT_TRUE(a.FindCell("hello", false, -1, -1, -1, -1, c, r));
  EXPECT_EQ(c, 0);  // column by column: column 0 first
  EXPECT_EQ(r, 4);
  // With the flag true case counts, so only "say hello" matches; the out-of-range bound 5 is
  // clamped.
  ASSERT_TRUE(a.FindCell("hello", true, -1, 5, -1, -1, c, r));
  EXPECT_EQ(c, 1);
  EXPECT_EQ(r, 3);
  ASSERT_TRUE(a.FindCell("wor", false, 9, 1, 4, 1, c, r));  // clamped and swapped
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  c = r = -9;
  // Nothing in this range matches, and on failure the output arguments are left untouched.
  EXPECT_FALSE(a.FindCell("hello", false, 1, 2, 2, 2, c, r));
  EXPECT_EQ(c, -9);
  EXPECT_FALSE(a.FindCell("absent", false, -1, -1, -1, -1, c, r));
  a.Sort(1, false);  // rows are logical
  // Descending, "say hello" is the greatest key of column 1, whose other cells are empty, so it is
  // logical row 1.
  ASSERT_TRUE(a.FindCell("say", true, 1, 1, -1, -1, c, r));
  EXPECT_EQ(r, 1);
}

TEST(StringArray, FindCellInSortedColumn) {
  TStringArray a(1, 7, 4);
  const char* t[] = {"pear", "Apple", "fig", "kiwi", "date", "lime", "cherry"};
  for (int32_t r = 1; r <= 7; ++r) a.SetString(1, r, t[r - 1]);
  a.Sort(1, true);  // apple cherry date fig kiwi lime pear
  const char* sorted[] = {"apple", "cherry", "date", "fig", "kiwi", "lime", "pear"};
  for (int32_t want = 1; want <= 7; ++want) {
    int32_t row = 0;
    // Every key is found at its logical row; the case-blind search finds "apple" stored as
    // "Apple".
    ASSERT_TRUE(a.FindCellInSortedColumn(sorted[want - 1], false, 1, -1, -1, true, row))
        << sorted[want - 1];
    EXPECT_EQ(row, want);
  }
  int32_t row = 0;
  // With the case flag true, "apple" no longer matches "Apple".
  EXPECT_FALSE(a.FindCellInSortedColumn("apple", true, 1, -1, -1, true, row));  // case counts
  EXPECT_TRUE(a.FindCellInSortedColumn("Apple", true, 1, -1, -1, true, row));
  EXPECT_FALSE(a.FindCellInSortedColumn("grape", false, 1, -1, -1, true, row));
  // A range of one row: that row is compared.
  EXPECT_TRUE(a.FindCellInSortedColumn("kiwi", false, 1, 5, 5, true, row));
  EXPECT_EQ(row, 5);
  // A low bound above the high one is lowered to it: only row 2 is looked at.
  EXPECT_FALSE(a.FindCellInSortedColumn("pear", false, 1, 9, 2, true, row));
  EXPECT_TRUE(a.FindCellInSortedColumn("cherry", false, 1, 9, 2, true, row));
  EXPECT_EQ(row, 2);
  a.Sort(1, false);
  for (int32_t want = 1; want <= 7; ++want) {
    // The ascending flag false matches the descending sort, and logical row k holds the key
    // sorted[7 - k].
    ASSERT_TRUE(a.FindCellInSortedColumn(sorted[7 - want], false, 1, -1, -1, false, row));
    EXPECT_EQ(row, want);
  }
}

TEST(StringArray, RowHasTextSeesEveryColumnAndNoClearedCell) {
  TStringArray a(2, 4, 4);
  // Unlike RowEmpty, RowHasText counts column 0 and a blank-only text.
  a.SetString(0, 1, "id");    // column 0 counts
  a.SetString(2, 2, " ");     // a blank is a text
  a.SetString(1, 3, "gone");  // then cleared in place
  a.SetString(1, 3, "");
  const bool expected[] = {true, true, false, false};
  // Row 3 holds only a text emptied in place, which counts as no text; row 4 was never written.
  for (int32_t r = 1; r <= 4; ++r) EXPECT_EQ(a.RowHasText(r), expected[r - 1]) << r;
  // Rows outside 1..4 report no text.
  for (int32_t r : {0, 5, INT32_MIN, INT32_MAX}) EXPECT_FALSE(a.RowHasText(r));
}

}  // namespace
}  // namespace vrx::datastruct
