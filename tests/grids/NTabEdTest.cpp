/*
 * Tests of TNTabEd, a grid that edits a numeric data matrix framed by a names row, a names column
 * and optional attribute rows and columns. Tests that only check the model build the table with no
 * owner. Tests that need painting, focus or input put it on a shown form through TableOnForm and
 * answer its pop-up menus through a MenuScript that holds a list of caption paths. Two kinds of
 * index appear: GetElem and its relatives take data (column, row) counted from 1, while Click,
 * CellRect and selections take grid cells. In the default layout data (1, 1) is grid cell (2, 1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "NTabEdTestUtil.h"
#include "vrx/host/Clipbrd.h"
#include "vrx/math/NumText.h"

namespace vrx::grids {
namespace {

using namespace testing;
using namespace testinput;

// The default 3 x 4 table has two fixed columns (names and attributes) and one fixed header row,
// which gives a 5 x 5 grid.
TEST(NTabEd, DefaultsAndGridLayout) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.NrOfRows(), 4);
  EXPECT_EQ(t.ColCount(), 5);  // names, attributes, 3 data columns
  EXPECT_EQ(t.RowCount(), 5);
  EXPECT_EQ(t.FixedCols(), 2);
  EXPECT_EQ(t.FixedRows(), 1);
  // Default names are "C-" or "R-" followed by the index.
  EXPECT_EQ(t.GetColName(3), "C-3");
  EXPECT_EQ(t.GetRowName(4), "R-4");
  EXPECT_EQ(t.GetDecPlaces(1), 3);
  // For GetColWidths, index 0 is the names column and -1 is the attribute column; data columns
  // start at 1.
  EXPECT_EQ(t.GetColWidths(0), 80);
  EXPECT_EQ(t.GetColWidths(-1), 32);
  EXPECT_EQ(t.DefaultRowHeight(), 24);
  EXPECT_EQ(t.ColorNormal(), 0x002000u);
  // outside the table: neutral values
  EXPECT_EQ(t.GetColName(4), "");
  EXPECT_EQ(t.GetRowName(0), "");
  EXPECT_EQ(t.GetColAttrib(9), 0);
  EXPECT_EQ(t.GetDecPlaces(0), 0);
  EXPECT_EQ(t.GetCellState(4, 1), 0);
  EXPECT_FALSE(t.GetElemMarkedA(0, 0));
  EXPECT_FALSE(t.IfRowMarked(5));
  // (4, 4) is outside only because there are three columns; the value read there is 0 and nothing
  // throws.
  EXPECT_EQ(t.GetElem(4, 4), 0.0);

  // the attribute row and column move the data one grid cell on
  t.SetAttribColVisible(true);
  t.SetAttribRowVisible(false);
  EXPECT_EQ(t.ColCount(), 4);
  EXPECT_EQ(t.RowCount(), 6);
  EXPECT_EQ(t.FixedCols(), 1);
  EXPECT_EQ(t.FixedRows(), 2);
  EXPECT_EQ(t.GetColWidths(-1), 0) << "hidden";
  t.SetColWidths(-1, 40);  // kept for when it shows again
  t.SetColWidths(2, 100);
  t.SetAttribRowVisible(true);
  EXPECT_EQ(t.GetColWidths(-1), 40);
  // GetColWidths takes a data column and ColWidths takes a grid column. Once the attribute column
  // shows again, data column 2 sits at grid column 3, so both read 100.
  EXPECT_EQ(t.GetColWidths(2), 100) << "widths shift with their columns";
  EXPECT_EQ(t.ColWidths(3), 100);
}

// A value is formatted with its column's decimal places when it lies between 0.001 and 99999.999.
// Outside that range, or with -1 decimals, the text is math::strf(v, 7, -2).
TEST(NTabEd, FormatsValuesByDecimalPlaces) {
  TNTabEd t(nullptr);
  struct Case {
    double v;
    int dec;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1234.5, 3, "1234.500"},
      {0, 3, "0.000"},
      {-2.26, 1, "-2.3"},
      {0.0005, 3, math::strf(0.0005, 7, -2)},  // below 0.001
      {100000, 3, math::strf(100000, 7, -2)},  // above 99999.999
      {1e200, 3, math::strf(1e200, 7, -2)},
      {1.5, -1, math::strf(1.5, 7, -2)},
      {0.5, 8, "0.50000000"},
  };
  // For 1e200 the fallback text is made only of asterisks, so that case checks the overflow
  // display and not a digit string.
  EXPECT_EQ(math::strf(1e200, 7, -2).find_first_not_of('*'), std::string::npos);
  for (const Case& k : cases) {
    // Column 1 is reused for every case; the decimal places are set before the value, and the
    // formatted text depends on both.
    t.SetDecPlaces(1, k.dec);
    t.SetElem(1, 1, k.v);
    EXPECT_EQ(t.FormatCellValue(1, 1), k.text) << k.v << " with " << k.dec;
  }
  // Decimal places are clamped to -1..8: 12 reads back as 8 and -5 reads back as -1.
  t.SetDecPlaces(1, 12);
  EXPECT_EQ(t.GetDecPlaces(1), 8);
  t.SetDecPlaces(1, -5);
  EXPECT_EQ(t.GetDecPlaces(1), -1);

  int setups = 0;
  t.OnChangeSetup = [&](TObject*) { ++setups; };
  // A number width of 25 is not kept and NumWidth reads 1 afterwards; the setup change is reported
  // once through OnChangeSetup.
  t.SetNumWidth(25);
  EXPECT_EQ(t.NumWidth(), 1);
  EXPECT_EQ(setups, 1);
  t.SetNumWidth(10);
  t.SetDecPlaces(1, 2);
  t.SetElem(1, 1, 3.14159);
  // With width 10 and 2 decimals, 3.14159 becomes "3.14" aligned to the right in ten characters:
  // six blanks, then four characters.
  EXPECT_EQ(t.FormatCellValue(1, 1), "      3.14");
}

// Editing needs goEditing in the options. Each case edits data (1, 1) through grid cell (2, 1) and
// closes with Enter. Text that does not read as a finite number leaves the previous value in
// place.
TEST(NTabEd, TypedTextIsStoredOnlyWhenItIsANumber) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetOptions(t.Options() + TGridOptions{goEditing});
  std::vector<std::string> seen;
  t.OnSetEditText = [&](TObject*, int32_t, int32_t, const std::string& v) { seen.push_back(v); };
  int changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  struct Case {
    const char* typed;
    double expected;
  };
  // "3,5" shows that a comma is read as the decimal point, and "3.5x" shows that trailing text is
  // dropped. "nan" and "1e999" keep the -1000 stored by the case before them.
  for (Case k : {Case{"3,5", 3.5}, Case{"3.5x", 3.5}, Case{"-1e3", -1000}, Case{"nan", -1000},
                 Case{"1e999", -1000}}) {
    f.Click(2, 1);
    Type(f.form, k.typed);  // the first key opens the editor
    Key(f.form, VK_RETURN, {}, '\r');
    EXPECT_EQ(t.GetElem(1, 1), k.expected) << k.typed;
  }
  // OnSetEditText receives the editor text, and OnChange fires at least twice over the five edits.
  EXPECT_FALSE(seen.empty());
  EXPECT_GE(changes, 2);

  // a number typed into a missing cell is no longer missing
  t.SetCellState(1, 2, csMissing | csMarkA);
  f.Click(2, 2);
  Type(f.form, "7");
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_EQ(t.GetElem(1, 2), 7.0);
  EXPECT_EQ(t.GetCellState(1, 2), csMarkA);
}

// With AutoAdvance each Enter stores the value and moves the current cell one row down. Three
// entries starting at data (2, 1) therefore fill rows 1 to 3 and leave grid row 4 current.
TEST(NTabEd, AutoAdvanceMovesDownOnEnter) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetOptions(t.Options() + TGridOptions{goEditing});
  t.SetAutoAdvance(true);
  f.Click(3, 1);
  for (const char* v : {"1", "2", "3"}) {
    Type(f.form, v);
    Key(f.form, VK_RETURN, {}, '\r');
  }
  EXPECT_EQ(t.GetElem(2, 1), 1.0);
  EXPECT_EQ(t.GetElem(2, 2), 2.0);
  EXPECT_EQ(t.GetElem(2, 3), 3.0);
  EXPECT_EQ(t.Row(), 4);
}

// New columns copy width and decimal places from the last old column (column 3 here) but get
// default names and attribute 0. Existing data and marks stay where they are.
TEST(NTabEd, ResizingKeepsDataAndExtendsHeadersFromTheLastColumn) {
  TNTabEd t(nullptr);
  t.SetColName(2, "Width");
  t.SetDecPlaces(3, 5);
  t.SetColWidths(3, 90);
  t.SetColAttrib(3, 7);
  t.SetElem(3, 4, 2.5);
  t.SetElemMarkedB(3, 4, true);
  int setups = 0;
  t.OnChangeSetup = [&](TObject*) { ++setups; };
  // Going from 3 to 5 columns makes ColCount 5 + 2 fixed = 7, and OnChangeSetup fires once for the
  // whole resize.
  t.SetNrOfColumns(5);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(t.ColCount(), 7);
  EXPECT_EQ(t.GetColName(2), "Width");
  EXPECT_EQ(t.GetColName(4), "C-4");
  EXPECT_EQ(t.GetColName(5), "C-5");
  EXPECT_EQ(t.GetColWidths(4), 90);
  EXPECT_EQ(t.GetColWidths(5), 90);
  EXPECT_EQ(t.GetDecPlaces(5), 5);
  EXPECT_EQ(t.GetColAttrib(5), 0);
  EXPECT_EQ(t.GetElem(3, 4), 2.5);
  EXPECT_TRUE(t.GetElemMarkedB(3, 4));
  // Redimension(2, 6) drops column 3, so the state of (3, 4) is gone, and the new row 6 gets the
  // default name.
  t.Redimension(2, 6);
  EXPECT_EQ(t.GetRowName(6), "R-6");
  EXPECT_EQ(t.GetCellState(3, 4), 0);
  t.Redimension(3, 4);
  EXPECT_EQ(t.GetElem(3, 4), 0.0) << "a column dropped and regrown starts empty";
  EXPECT_FALSE(t.GetElemMarkedB(3, 4));
  EXPECT_EQ(t.GetColName(3), "C-3");

  // sizes below 1 are refused before anything changes
  t.SetElem(1, 1, 9);
  // Zero and negative sizes throw EVRXNTabedError. The checks below show that the sizes, the data
  // matrix and its values are untouched.
  EXPECT_THROW(t.SetNrOfRows(0), EVRXNTabedError);
  EXPECT_THROW(t.Redimension(-3, 2), EVRXNTabedError);
  EXPECT_EQ(t.NrOfRows(), 4);
  EXPECT_EQ(t.NrOfColumns(), 3);
  EXPECT_EQ(t.DataMatrix().NrOfRows(), 4);
  EXPECT_EQ(t.GetElem(1, 1), 9.0);
}

// Names are cut to 50 characters. Setters with an index outside the table do nothing and raise no
// OnChange, so only SetColName(1) and SetRowAttrib(2) are counted.
TEST(NTabEd, NamesAttributesAndSearch) {
  TNTabEd t(nullptr);
  int changes = 0;
  t.OnChange = [&](TObject*) { ++changes; };
  t.SetColName(1, std::string(60, 'x'));
  EXPECT_EQ(t.GetColName(1).size(), 50u);
  t.SetColName(4, "nope");
  t.SetRowAttrib(2, 200);
  t.SetRowAttrib(5, 1);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(t.GetRowAttrib(2), 200);
  // FindColIndex ignores surrounding blanks and letter case, and returns 0 when no column matches.
  EXPECT_EQ(t.FindColIndex("  c-2 "), 2);
  EXPECT_EQ(t.FindColIndex("C-9"), 0);
  t.SetRowName(3, " Mass ");
  EXPECT_EQ(t.FindRowIndex("mass"), 3);
  // Tab and newline are removed from the comment, not replaced by anything.
  t.SetComment("a\tb\nc");
  EXPECT_EQ(t.Comment(), "abc");
  // Clear restores default names, zero attributes and an empty comment.
  t.Clear();
  EXPECT_EQ(t.GetRowName(3), "R-3");
  EXPECT_EQ(t.GetRowAttrib(2), 0);
  EXPECT_EQ(t.Comment(), "");
}

// csMissing is a state bit kept beside the marks, but IfRowMarked and IfColumnMarked do not count
// it.
TEST(NTabEd, MarksAndCellStates) {
  TNTabEd t(nullptr);
  t.SetCellState(2, 2, csMissing);
  EXPECT_FALSE(t.IfRowMarked(2)) << "a missing value is no mark";
  EXPECT_FALSE(t.IfColumnMarked(2));
  t.SetElemMarkedA(2, 3, true);
  EXPECT_TRUE(t.IfRowMarked(3));
  EXPECT_TRUE(t.IfColumnMarked(2));
  // MarkAllElemsB adds bit B to every cell and keeps the bits already there, as the next two
  // states show. UnMarkAllElems then removes both marks and keeps csMissing.
  t.MarkAllElemsB();
  EXPECT_EQ(t.GetCellState(2, 2), csMissing | csMarkB);
  EXPECT_EQ(t.GetCellState(2, 3), csMarkA | csMarkB);
  t.UnMarkAllElems();
  EXPECT_EQ(t.GetCellState(2, 2), csMissing);
  EXPECT_FALSE(t.IfRowMarked(3));
  int setups = 0;
  t.OnChangeSetup = [&](TObject*) { ++setups; };
  t.SetElemMarkedA(7, 7, true);  // outside: nothing stored, still reported
  EXPECT_EQ(setups, 1);
}

// Each command runs on a fresh table with grid selection (3, 2)-(4, 3), which is data columns 2
// and 3, rows 2 and 3. Range marks that block, Column stretches it over all four rows, and Row
// stretches it over all three columns.
TEST(NTabEd, MarkCommandsOfTheDataMenu) {
  struct Case {
    const char* command;
    std::vector<std::pair<int, int>> marked;  // data cells with the bit afterwards
  };
  // selection: data columns 2..3, rows 2..3 of a 3 x 4 table
  const std::vector<Case> cases = {
      {"Mark as type A/Range", {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},
      {"Mark as type A/Column", {{2, 1}, {3, 1}, {2, 2}, {3, 2}, {2, 3}, {3, 3}, {2, 4}, {3, 4}}},
      {"Mark as type A/Row", {{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.command);
    TableOnForm f;
    TNTabEd& t = *f.tab;
    t.SetSelection({3, 2, 4, 3});
    MenuScript menu({k.command});
    f.Click(4, 3, mbRight);
    // One right click inside the selection produced exactly one pop-up.
    ASSERT_EQ(menu.positions.size(), 1u);
    for (int c = 1; c <= 3; ++c) {
      for (int r = 1; r <= 4; ++r) {
        bool want =
            std::find(k.marked.begin(), k.marked.end(), std::make_pair(c, r)) != k.marked.end();
        EXPECT_EQ(t.GetElemMarkedA(c, r), want) << c << "," << r;
        EXPECT_FALSE(t.GetElemMarkedB(c, r));
      }
    }
  }
  // Four right clicks use up the four scripted answers in order, on one table whose data (1, 1) is
  // missing.
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetCellState(1, 1, csMissing);
  MenuScript menu(
      {"Mark as type B/All", "Unmark type B/Range", "Mark as type A/All", "Unmark All"});
  f.Click(2, 2, mbRight);
  // After Mark as type B/All even the far corner (3, 4) carries mark B.
  EXPECT_TRUE(t.GetElemMarkedB(3, 4));
  f.Click(2, 2, mbRight);  // a right click does not move the selection from (1, 1)
  EXPECT_FALSE(t.GetElemMarkedB(1, 1));
  EXPECT_TRUE(t.GetElemMarkedB(1, 2));
  f.Click(2, 2, mbRight);
  f.Click(2, 2, mbRight);
  // Unmark All removes the A marks set by the third command and leaves csMissing on (1, 1).
  EXPECT_EQ(t.GetCellState(1, 1), csMissing);
  EXPECT_FALSE(t.IfColumnMarked(3));
  // the pop-up opens 30 pixels below the mouse
  TPoint p = f.Mid(2, 2);
  EXPECT_EQ(menu.positions.back(), (TPoint{p.X, p.Y + 30}));
}

// Table b is a second editor on the same form. Table a is filled so that cell (c, r) holds 10c +
// r; for example (2, 3) holds 23.
TEST(NTabEd, ClearCopyAndPasteBetweenTables) {
  TableOnForm f;
  TNTabEd& a = *f.tab;
  auto* b = new TNTabEd(&f.form);
  b->SetParent(&f.form);
  b->SetBounds(10, 420, 600, 50);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 4; ++r) a.SetElem(c, r, c * 10 + r);
  {
    MenuScript menu({"Paste"});
    f.Click(2, 1, mbRight);
    ASSERT_EQ(menu.enabled.size(), 1u);
    EXPECT_FALSE(menu.enabled[0][7]) << "nothing copied yet";
    EXPECT_TRUE(menu.enabled[0][6]);
  }
  a.SetSelection({3, 2, 4, 3});  // data (2..3, 2..3)
  int changes = 0;
  b->OnChange = [&](TObject*) { ++changes; };
  {
    // The first right click copies grid block (3, 2)-(4, 3) and the second clears it; the
    // selection is set again in between. On the second pop-up the item at index 7 is enabled,
    // because something has been copied.
    MenuScript menu({"Copy", "Clear"});
    f.Click(4, 3, mbRight);
    a.SetSelection({3, 2, 4, 3});
    f.Click(4, 3, mbRight);
    EXPECT_TRUE(menu.enabled[1][7]);
  }
  EXPECT_EQ(a.GetElem(2, 2), 0.0);
  EXPECT_EQ(a.GetElem(3, 3), 0.0);
  EXPECT_EQ(a.GetElem(1, 2), 12.0);
  b->SetSelection({4, 4, 4, 4});  // data (3, 4): the block runs past the edge
  // The 2 x 2 block pasted at data (3, 4) is clipped to the table. Only its top-left value 22
  // lands, the cells next to it stay 0, and b reports one OnChange.
  b->PasteCopyBuffer();
  EXPECT_EQ(b->GetElem(3, 4), 22.0);
  EXPECT_EQ(b->GetElem(2, 4), 0.0);
  EXPECT_EQ(changes, 1);
  // Pasting at data (1, 1) writes 22, 32, 23 and 33 into (1, 1), (2, 1), (1, 2) and (2, 2). The
  // copy still holds the values from before the Clear, and the selection becomes the pasted grid
  // block.
  b->SetSelection({2, 1, 2, 1});
  b->PasteCopyBuffer();
  EXPECT_EQ(b->GetElem(1, 1), 22.0);
  EXPECT_EQ(b->GetElem(2, 2), 33.0);
  EXPECT_EQ(b->Selection(), (TGridRect{2, 1, 3, 2}));
}

// Each Change Precision lowers the column's decimal places by one and wraps from -1 to 8, so 0
// becomes 7 after three steps. The menu opens again after each step; the fourth pop-up finds the
// script empty and closes, which makes four positions.
TEST(NTabEd, ChangePrecisionStepsDownAndWraps) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetDecPlaces(2, 0);
  MenuScript menu({"Change Precision", "Change Precision", "Change Precision"});
  f.Click(3, 0, mbRight);  // one right click, the menu comes back after each step
  EXPECT_EQ(menu.positions.size(), 4u);
  EXPECT_EQ(t.GetDecPlaces(2), 7);  // 0, -1, 8, 7
  TRect r = t.CellRect(3, 0);
  // The header pop-up opens 30 pixels right of the cell's left edge and 25 pixels below its
  // bottom, in screen coordinates.
  EXPECT_EQ(menu.positions[0], t.ClientToScreen({r.Left + 30, r.Bottom + 25}));
  // on a row header only Edit Identifier is offered
  f.Click(0, 2, mbRight);
  EXPECT_TRUE(menu.enabled.back()[0]);
  EXPECT_FALSE(menu.enabled.back()[1]);
  // the header-cell inversion is undone after the menu closes
  TColor before = t.Picture().Canvas().Pixels(r.Left, r.Top);
  f.Click(3, 0, mbRight);
  EXPECT_EQ(t.Picture().Canvas().Pixels(r.Left, r.Top), before);
}

// With the attribute row added, both attribute lines are shown. Grid row 0 holds column names,
// grid row 1 column attributes, grid column 0 row names and grid column 1 row attributes, so data
// (1, 1) is grid (2, 2).
TEST(NTabEd, EditIdentifierStoresNamesAndAttributes) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetAttribColVisible(true);
  struct Case {
    int gc, gr;
    const char* typed;
    uint16_t closeKey;
    std::function<void()> check;
  };
  // Attribute text is rounded to an integer byte: "17.6" stores 18, while "300" and "x" leave the
  // previous 4.
  const std::vector<Case> cases = {
      {2, 0, "Mass", VK_RETURN, [&] { EXPECT_EQ(t.GetColName(1), "Mass"); }},
      {0, 3, "Probe", VK_RETURN, [&] { EXPECT_EQ(t.GetRowName(2), "Probe"); }},
      {0, 4, "Lost", VK_ESCAPE, [&] { EXPECT_EQ(t.GetRowName(3), "R-3"); }},
      {1, 2, "17.6", VK_RETURN, [&] { EXPECT_EQ(t.GetRowAttrib(1), 18); }},
      {2, 1, "4", VK_RETURN, [&] { EXPECT_EQ(t.GetColAttrib(1), 4); }},
      {2, 1, "300", VK_RETURN, [&] { EXPECT_EQ(t.GetColAttrib(1), 4); }},  // no byte
      {2, 1, "x", VK_RETURN, [&] { EXPECT_EQ(t.GetColAttrib(1), 4); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    MenuScript menu({"Edit Identifier"});
    f.Click(k.gc, k.gr, mbRight);
    ASSERT_TRUE(t.NameEditMode());
    TRect r = t.CellRect(k.gc, k.gr);
    // The name editor opens 30 pixels right of the cell's left edge and 5 pixels below its bottom.
    EXPECT_EQ(t.NameEditor().Left(), r.Left + 30);
    EXPECT_EQ(t.NameEditor().Top(), r.Bottom + 5);
    f.Click(3, 3);  // clicks are ignored while the name is edited
    EXPECT_TRUE(t.NameEditMode());
    t.NameEditor().SelectAll();
    Type(f.form, k.typed);
    // Enter stores the text, while Escape drops it, as the "Lost" case shows; both keys close the
    // editor.
    Key(f.form, k.closeKey, {}, k.closeKey == VK_RETURN ? '\r' : 0x1B);
    EXPECT_FALSE(t.NameEditMode());
    EXPECT_FALSE(t.NameEditor().Visible());
    k.check();
  }
}

// A right click on the corner cell opens the comment memo with the current comment in it. The memo
// starts at x 80, the width of the names column, and spans the rest of the 600-pixel table less
// 20.
TEST(NTabEd, CommentEditorOpensOnTheCornerAndStoresOnEnter) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetComment("old");
  f.Click(0, 0, mbRight);
  ASSERT_TRUE(t.CommentEditMode());
  TMemo& m = t.CommentEditor();
  EXPECT_TRUE(m.Visible());
  EXPECT_EQ(m.Text(), "old");
  EXPECT_EQ(m.Left(), 80);
  EXPECT_EQ(m.Width(), 600 - 80 - 20);
  EXPECT_EQ(m.Height(), 80);
  TRect corner = t.CellRect(0, 0);
  t.Repaint();
  // While the memo is open the corner cell is painted teal.
  EXPECT_EQ(t.Picture().Canvas().Pixels(corner.Left + 1, corner.Bottom - 2), clTeal);
  m.SelectAll();
  Type(f.form, "new text");
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_FALSE(t.CommentEditMode());
  EXPECT_EQ(t.Comment(), "new text");
  // a left click on the corner closes without storing
  f.Click(0, 0, mbRight);
  Type(f.form, "x");
  // A left click on the corner closes the memo and drops the typed "x".
  f.Click(0, 0);
  EXPECT_FALSE(t.CommentEditMode());
  EXPECT_EQ(t.Comment(), "new text");
}

// Counts the pixels of one colour inside a cell.
int CountColour(TNTabEd& t, int32_t gc, int32_t gr, TColor colour) {
  TRect r = t.CellRect(gc, gr);
  int n = 0;
  // Pixels are read from the table's Picture, so callers repaint before counting.
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += t.Picture().Canvas().Pixels(x, y) == colour;
  return n;
}

// In this layout grid cell (gc, gr) shows data (gc - 1, gr). The cells are: (2, 1) plain, (2, 2)
// mark A, (2, 3) mark B, (3, 1) both marks, and (3, 2) a state whose text is not drawn.
TEST(NTabEd, CellTextColourFollowsTheMarksAndHiddenCellsShowNothing) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetSelection({4, 4, 4, 4});  // keep the cells below unselected
  t.SetElem(1, 1, 8);
  t.SetElem(1, 2, 8);
  t.SetElem(1, 3, 8);
  t.SetElem(2, 1, 8);
  t.SetElemMarkedA(1, 2, true);
  t.SetElemMarkedB(1, 3, true);
  t.SetElemMarkedA(2, 1, true);
  t.SetElemMarkedB(2, 1, true);
  t.SetCellState(2, 2, 0x04 | csMarkA);  // shows nothing
  t.Repaint();
  EXPECT_GT(CountColour(t, 2, 1, t.ColorNormal()), 0);
  EXPECT_GT(CountColour(t, 2, 2, t.ColorMarkedA()), 0);
  // Cell (2, 2) draws its text only in the A colour, with no pixels in the normal colour.
  EXPECT_EQ(CountColour(t, 2, 2, t.ColorNormal()), 0);
  EXPECT_GT(CountColour(t, 2, 3, t.ColorMarkedB()), 0);
  EXPECT_GT(CountColour(t, 3, 1, t.ColorMarkedBoth()), 0);
  EXPECT_EQ(CountColour(t, 3, 2, t.ColorMarkedA()), 0);
  // suppressed painting leaves the picture alone
  t.SetSuppressPaint(true);
  t.SetElemMarkedA(1, 1, true);
  t.Repaint();
  EXPECT_EQ(CountColour(t, 2, 1, t.ColorMarkedA()), 0);
  t.SetSuppressPaint(false);
  Application().ProcessMessages();
  t.Repaint();
  EXPECT_GT(CountColour(t, 2, 1, t.ColorMarkedA()), 0);
}

// Both passes sort the rows by column 1, ascending. The values 3, 1, 4, 2 end up as 1 to 4, and
// column 2 follows as 10 to 40. Cell states always move with the values; row names and attributes
// move only when the last argument is true.
TEST(NTabEd, SortsMoveHeadersAndCellStatesWithTheValues) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move);
    TNTabEd t(nullptr);
    const double v[4] = {3, 1, 4, 2};
    for (int r = 1; r <= 4; ++r) {
      t.SetElem(1, r, v[r - 1]);
      t.SetElem(2, r, v[r - 1] * 10);
      t.SetRowName(r, "n" + std::to_string(static_cast<int>(v[r - 1])));
      t.SetRowAttrib(r, static_cast<uint8_t>(v[r - 1]));
      // Only the row holding 4 gets mark A, so after sorting the mark must sit in row 4.
      t.SetElemMarkedA(2, r, v[r - 1] == 4);
    }
    t.SortRows(1, true, 1, 1, 3, 4, move);
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(t.GetElem(1, r), r);
      EXPECT_EQ(t.GetElem(2, r), r * 10);
      EXPECT_EQ(t.GetElemMarkedA(2, r), r == 4) << "states always move";
      EXPECT_EQ(t.GetRowName(r), "n" + std::to_string(move ? r : static_cast<int>(v[r - 1])));
      EXPECT_EQ(t.GetRowAttrib(r), move ? r : static_cast<int>(v[r - 1]));
    }
  }
  TNTabEd t(nullptr);
  t.SetElem(1, 1, 5);
  t.SetElem(3, 1, 1);
  t.SetDecPlaces(1, 0);
  t.SetColName(1, "five");
  // Sorting the columns by row 1 puts the values 5, 0, 1 in the order 0, 1, 5. Column 1 therefore
  // moves to column 3, taking its name and decimal places with it.
  t.SortCols(1, true, 1, 1, 3, 4, true);
  EXPECT_EQ(t.GetElem(3, 1), 5.0);
  EXPECT_EQ(t.GetColName(3), "five");
  EXPECT_EQ(t.GetDecPlaces(3), 0);
}

// The table takes its size and values from an external matrix and writes edits into it. Changes
// made directly on the matrix fire the table's OnChange.
TEST(NTabEd, ExternalMatrixIsShownEditedAndNeverFreed) {
  math::TMatrix m(2, 6);
  m.SetVal(2, 6, 42);
  {
    TNTabEd t(nullptr);
    int changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    t.AssignAnotherDataMatrix(&m);
    EXPECT_EQ(t.NrOfColumns(), 2);
    EXPECT_EQ(t.NrOfRows(), 6);
    EXPECT_EQ(t.GetElem(2, 6), 42.0);
    m.SetVal(1, 1, 5);  // changes of the matrix reach the table
    EXPECT_EQ(changes, 1);
    t.SetElem(1, 2, 6);
    EXPECT_EQ(m.GetVal(1, 2), 6.0);
    // a second external matrix: the first one keeps its size
    math::TMatrix other(4, 4);
    // Switching to another matrix does not resize the first one to fit the table.
    t.AssignAnotherDataMatrix(&other);
    EXPECT_EQ(m.NrOfColumns(), 2);
    EXPECT_EQ(m.NrOfRows(), 6);
    t.AssignAnotherDataMatrix(&m);
  }
  m.SetVal(1, 1, 1);  // the table is gone and disconnected
  EXPECT_EQ(m.GetVal(1, 1), 1.0);
}

// CopyContentsFrom takes the size, values, names, attributes and cell states of a. Table b keeps
// its own default decimal places (3) and its empty comment.
TEST(NTabEd, CopyContentsFromTakesDataNamesAndStatesButNotPrecision) {
  TNTabEd a(nullptr), b(nullptr);
  a.Redimension(2, 2);
  a.SetElem(2, 2, 4);
  a.SetColName(2, "x");
  a.SetRowAttrib(1, 3);
  a.SetElemMarkedB(1, 2, true);
  a.SetDecPlaces(1, 6);
  a.SetComment("c");
  b.CopyContentsFrom(a);
  EXPECT_EQ(b.NrOfColumns(), 2);
  EXPECT_EQ(b.GetElem(2, 2), 4.0);
  EXPECT_EQ(b.GetColName(2), "x");
  EXPECT_EQ(b.GetRowAttrib(1), 3);
  EXPECT_TRUE(b.GetElemMarkedB(1, 2));
  EXPECT_EQ(b.GetDecPlaces(1), 3);
  EXPECT_EQ(b.Comment(), "");
}

// Clipboard text is read line by line from the selected cell, one number per column. "1 2 3" fills
// data row 1 in columns 1 to 3, and "4\t5" fills row 2. The selection then covers the grid block
// that was written.
TEST(NTabEd, ExtractsNumbersFromTheClipboardText) {
  TableOnForm f;
  TNTabEd& t = *f.tab;
  t.SetSelection({2, 1, 2, 1});
  Clipboard().SetAsText("1 2 3\n4\t5\r\n");
  MenuScript menu({"Extract from Clpbrd"});
  f.Click(2, 1, mbRight);
  EXPECT_EQ(t.GetElem(1, 1), 1.0);
  EXPECT_EQ(t.GetElem(2, 1), 2.0);
  EXPECT_EQ(t.GetElem(3, 1), 3.0);
  EXPECT_EQ(t.GetElem(1, 2), 4.0);
  EXPECT_EQ(t.GetElem(2, 2), 5.0);
  EXPECT_EQ(t.Selection(), (TGridRect{2, 1, 4, 2}));

  struct Case {
    const char* text;
    std::vector<double> row1;  // data row 2 from column 2 on
  };
  // A sign or exponent joins a number only when attached to it. "-1.5e2" gives -150 and ".5" gives
  // 0.5, but the lone "-" and "+" in "a - 7 +" give nothing, so 7 lands in column 2 and column 3
  // stays 0. Values past the last column, here 7, 6 and 5, are dropped.
  for (Case k :
       {Case{"x -1.5e2, .5;", {-150, 0.5}}, Case{"a - 7 +", {7, 0}}, Case{"9 8 7 6 5", {9, 8}}}) {
    // Fill(0) resets all values, so each case starts from zeros at data (2, 2).
    t.Fill(0);
    t.SetSelection({3, 2, 3, 2});
    t.ExtractNumbersFromText(k.text);
    EXPECT_EQ(t.GetElem(2, 2), k.row1[0]) << k.text;
    EXPECT_EQ(t.GetElem(3, 2), k.row1[1]) << k.text;
    EXPECT_EQ(t.GetElem(1, 2), 0.0);
  }
  t.ExtractNumbersFromText("no numbers");  // nothing happens
  EXPECT_EQ(t.Selection(), (TGridRect{3, 2, 4, 2}));
}

}  // namespace
}  // namespace vrx::grids

namespace vrx::grids {
namespace {

// Three thousand rows with varied heights and one hidden row make the scroll limit depend on the
// real heights of the rows near the end.
TEST(NTabEd, JumpingToTheLastRowScrollsItJustIntoView) {
  testing::TableOnForm f;
  TNTabEd& t = *f.tab;
  t.Redimension(3, 3000);
  for (int32_t r = 1; r < t.RowCount(); r += 7) t.SetRowHeights(r, 10 + r % 40);
  t.SetRowHeights(t.RowCount() - 5, 0);  // a hidden row near the end
  // Ctrl+End selects the last row and scrolls until it just comes into view. A request for a very
  // high top row afterwards is clamped to the same top, which shows that Ctrl+End had already
  // reached the furthest scroll.
  testinput::Key(f.form, VK_END, {ssCtrl});
  EXPECT_EQ(t.Row(), t.RowCount() - 1);
  const int32_t top = t.TopRow();
  EXPECT_FALSE(t.CellRect(2, t.RowCount() - 1).IsEmpty());
  t.SetTopRow(1 << 30);  // the furthest the view can scroll
  EXPECT_EQ(t.TopRow(), top);
  testinput::Key(f.form, VK_HOME, {ssCtrl});
  EXPECT_EQ(t.TopRow(), 1);
  // a step down from the top row does not scroll
  testinput::Key(f.form, VK_DOWN);
  EXPECT_EQ(t.TopRow(), 1);
}

}  // namespace
}  // namespace vrx::grids
