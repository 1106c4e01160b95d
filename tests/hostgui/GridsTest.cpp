#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GuiInput.h"
#include "vrx/host/Grids.h"

namespace vrx {
namespace {

using namespace testinput;

// A grid of 10 x 20 cells (one fixed column and row, 64 x 24 cells with a
// one-pixel line) at (10, 10) on a form, 300 x 200 with a 2-pixel border:
// cells are drawn in x 2..281, y 2..181 beside the two scroll bars.
struct GridFixture {
  TForm form{nullptr};
  TDrawGrid* grid;
  std::map<std::pair<int, int>, std::string> cells;
  std::vector<std::string> setLog;
  GridFixture() {
    form.SetBounds(0, 0, 400, 300);
    grid = new TDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(10, 10, 300, 200);
    grid->SetColCount(10);
    grid->SetRowCount(20);
    grid->OnGetEditText = [this](TObject*, int32_t c, int32_t r, std::string& v) {
      v = cells[{c, r}];
    };
    grid->OnSetEditText = [this](TObject*, int32_t c, int32_t r, const std::string& v) {
      cells[{c, r}] = v;
      setLog.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
    };
    form.Show();
    grid->SetFocus();
    Application().ProcessMessages();
  }
  // Form coordinates of the middle of a cell.
  TPoint Mid(int32_t c, int32_t r) {
    TRect rc = grid->CellRect(c, r);
    return {10 + (rc.Left + rc.Right) / 2, 10 + (rc.Top + rc.Bottom) / 2};
  }
};

TEST(Grid, CellRectAndMouseCoordAgreeWithFixedScrolledAndResizedCells) {
  struct Case {
    const char* name;
    std::function<void(TDrawGrid&)> setup;
    std::vector<std::pair<TGridCoord, TRect>> expected;  // (cell, CellRect)
  };
  std::vector<Case> cases = {
      {"plain",
       [](TDrawGrid&) {},
       {{{0, 0}, {2, 2, 66, 26}},
        {{1, 1}, {67, 27, 131, 51}},
        {{4, 1}, {262, 27, 282, 51}},  // cut at the vertical scroll bar
        {{5, 1}, {}}}},
      {"scrolled",
       [](TDrawGrid& g) {
         g.SetTopRow(5);
         g.SetLeftCol(3);
       },
       {{{3, 5}, {67, 27, 131, 51}},
        {{0, 5}, {2, 27, 66, 51}},
        {{3, 0}, {67, 2, 131, 26}},
        {{2, 5}, {}},
        {{3, 4}, {}}}},
      {"resized and hidden",
       [](TDrawGrid& g) {
         g.SetColWidths(2, 100);
         g.SetRowHeights(1, 40);
         g.SetColWidths(3, 0);
       },
       {{{2, 1}, {132, 27, 232, 67}}, {{3, 1}, {}}, {{4, 2}, {233, 68, 282, 92}}}},
      {"no lines, two fixed rows",
       [](TDrawGrid& g) {
         g.SetOptions({goRangeSelect});
         g.SetFixedRows(2);
       },
       {{{1, 1}, {66, 26, 130, 50}}, {{1, 2}, {66, 50, 130, 74}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GridFixture f;
    TDrawGrid& g = *f.grid;
    k.setup(g);
    for (auto& [cell, rect] : k.expected) EXPECT_EQ(g.CellRect(cell.X, cell.Y), rect);
    int32_t lw = g.Options().Contains(goVertLine) ? g.GridLineWidth() : 0;
    // every shown cell maps back to itself at its corners
    for (int32_t c = 0; c < g.ColCount(); ++c) {
      for (int32_t r = 0; r < g.RowCount(); ++r) {
        TRect rc = g.CellRect(c, r);
        if (rc.IsEmpty()) continue;
        EXPECT_EQ(g.MouseCoord(rc.Left, rc.Top), (TGridCoord{c, r}));
        EXPECT_EQ(g.MouseCoord(rc.Right - 1, rc.Bottom - 1), (TGridCoord{c, r}));
      }
    }
    // every point of the view lies in the rectangle (with its lines) of the
    // cell MouseCoord names, or in no cell at all
    for (int32_t y = -2; y < 204; y += 3) {
      for (int32_t x = -2; x < 304; x += 3) {
        TGridCoord m = g.MouseCoord(x, y);
        if (m.X < 0) {
          EXPECT_EQ(m.Y, -1);
          continue;
        }
        TRect rc = g.CellRect(m.X, m.Y);
        ASSERT_FALSE(rc.IsEmpty()) << x << "," << y;
        EXPECT_TRUE(x >= rc.Left && x < rc.Right + lw && y >= rc.Top && y < rc.Bottom + lw)
            << x << "," << y << " -> " << m.X << "," << m.Y;
      }
    }
  }
}

TEST(Grid, ScrollingStopsWithTheLastCellInViewAndCountsWholeCells) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  EXPECT_EQ(g.VisibleColCount(), 3);
  EXPECT_EQ(g.VisibleRowCount(), 6);
  g.SetTopRow(1000);
  g.SetLeftCol(-5);
  EXPECT_EQ(g.TopRow(), 14);  // rows 14..19 fill the 155 pixels under the fixed row
  EXPECT_EQ(g.LeftCol(), 1);
  TRect last = g.CellRect(1, 19);
  EXPECT_EQ(last.Bottom, 27 + 5 * 25 + 24);
  EXPECT_TRUE(g.CellRect(1, 13).IsEmpty());
  // a wider view needs no horizontal bar: the vertical one moves to the edge
  g.SetWidth(700);
  EXPECT_EQ(g.CellRect(9, 14).Right, 2 + 65 * 9 + 64);
  EXPECT_EQ(g.GridWidth(), 2 + 65 * 10);
}

// The vertical bar appears exactly when the rows do not fit, whichever way
// their count or sizes changed (the layout keeps running totals of them).
TEST(Grid, VerticalBarFollowsEveryChangeOfRowCountsAndHeights) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  auto barShown = [&] { return g.CellRect(4, 0).Right == 282; };  // else 298
  struct Step {
    const char* name;
    std::function<void()> change;
    bool bar;
  };
  const std::vector<Step> steps = {
      {"20 rows", [] {}, true},
      {"3 rows", [&] { g.SetRowCount(3); }, false},
      {"one tall row", [&] { g.SetRowHeights(2, 150); }, true},
      {"hidden", [&] { g.SetRowHeights(2, 0); }, false},
      {"tall default", [&] { g.SetDefaultRowHeight(100); }, true},
      {"one row", [&] { g.SetRowCount(1); }, false},
      {"many more", [&] { g.SetRowCount(100000); }, true},
      {"back to 1", [&] { g.SetRowCount(1); }, false},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(barShown(), s.bar) << s.name;
  }
}

TEST(Grid, KeysMoveTheCurrentCellAndShiftExtendsTheSelection) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  g.SetOptions(g.Options() + TGridOptions{goTabs});
  Key(f.form, VK_DOWN);
  Key(f.form, VK_RIGHT);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Row(), 2);
  Key(f.form, VK_DOWN, {ssShift});
  Key(f.form, VK_RIGHT, {ssShift});
  EXPECT_EQ(g.Selection(), (TGridRect{2, 2, 3, 3}));
  Key(f.form, VK_UP);  // without Shift the selection collapses
  EXPECT_EQ(g.Selection(), (TGridRect{3, 2, 3, 2}));
  Key(f.form, VK_END);
  EXPECT_EQ(g.Col(), 9);
  EXPECT_GE(g.LeftCol(), 7);  // scrolled so that column 9 shows
  Key(f.form, VK_TAB);        // at the last column Tab wraps to the next row
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{1, 3}));
  Key(f.form, VK_TAB, {ssShift});
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{9, 2}));
  Key(f.form, VK_HOME, {ssCtrl});
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{1, 1}));
  Key(f.form, VK_NEXT);
  EXPECT_EQ(g.Row(), 7);
  EXPECT_EQ(g.TopRow(), 7);
  Key(f.form, VK_PRIOR);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.TopRow(), 1);

  // without range selection Shift only moves
  g.SetOptions(g.Options() - TGridOptions{goRangeSelect});
  Key(f.form, VK_DOWN, {ssShift});
  EXPECT_EQ(g.Selection(), (TGridRect{1, 2, 1, 2}));
  // row selection covers every scrolling column
  g.SetOptions(g.Options() + TGridOptions{goRowSelect});
  EXPECT_EQ(g.Selection(), (TGridRect{1, 2, 9, 2}));
}

TEST(Grid, MouseSelectsCellsRangesByDragAndShiftAndSelectCellCanRefuse) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  TPoint a = f.Mid(2, 2), b = f.Mid(3, 4);
  Drag(f.form, a, b);
  EXPECT_EQ(g.Selection(), (TGridRect{2, 2, 3, 4}));
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{3, 4}));
  Click(f.form, f.Mid(1, 1).X, f.Mid(1, 1).Y);
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 1, 1}));
  Click(f.form, f.Mid(2, 3).X, f.Mid(2, 3).Y, {ssShift});
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 2, 3}));
  Click(f.form, f.Mid(0, 3).X, f.Mid(0, 3).Y);  // a fixed cell selects nothing
  EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 2, 3}));

  std::vector<std::pair<int, int>> asked;
  g.OnSelectCell = [&](TObject*, int32_t c, int32_t r, bool& can) {
    asked.push_back({c, r});
    can = c != 3;
  };
  Click(f.form, f.Mid(3, 1).X, f.Mid(3, 1).Y);
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{2, 3}));
  Key(f.form, VK_RIGHT);
  EXPECT_EQ(g.Col(), 2);
  Key(f.form, VK_LEFT);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 1}, {3, 3}, {1, 3}}));
}

TEST(Grid, HeaderBordersResizeColumnsAndRowsByDragging) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  // the border right of column 1, in the fixed row
  TPoint border{10 + 131, 10 + 14};
  Drag(f.form, border, {border.X + 30, border.Y});
  EXPECT_EQ(g.ColWidths(1), 64) << "sizing is off by default";
  g.SetOptions(g.Options() + TGridOptions{goColSizing, goRowSizing});
  Post(&f.form, Mouse(TInputEvent::MouseMove, border.X, border.Y));
  Application().ProcessMessages();
  EXPECT_EQ(g.Cursor(), crHSplit);
  Drag(f.form, border, {border.X + 30, border.Y + 50});
  EXPECT_EQ(g.ColWidths(1), 94);
  EXPECT_EQ(g.CellRect(2, 1).Left, 67 + 94 + 1);
  Post(&f.form, Mouse(TInputEvent::MouseMove, f.Mid(2, 2).X, f.Mid(2, 2).Y));
  Application().ProcessMessages();
  EXPECT_EQ(g.Cursor(), crDefault);
  // the border below row 2, in the fixed column; shrinking stops at 0
  TPoint rowBorder{10 + 30, 10 + 75};
  Drag(f.form, rowBorder, {rowBorder.X, rowBorder.Y - 100});
  EXPECT_EQ(g.RowHeights(2), 0);
  EXPECT_EQ(g.CellRect(1, 3).Top, 52);
  // a click in a data cell does not size anything
  Drag(f.form, f.Mid(3, 3), {f.Mid(3, 3).X + 20, f.Mid(3, 3).Y});
  EXPECT_EQ(g.ColWidths(3), 64);
}

TEST(Grid, ScrollBarButtonsTrackAndThumbScroll) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  Click(f.form, 10 + 290, 10 + 174);  // the down arrow of the vertical bar
  EXPECT_EQ(g.TopRow(), 2);
  Click(f.form, 10 + 290, 10 + 160);  // the track below the thumb: one page
  EXPECT_EQ(g.TopRow(), 8);
  Drag(f.form, {10 + 290, 10 + 100}, {10 + 290, 10 + 300});  // thumb to the end
  EXPECT_EQ(g.TopRow(), 14);
  Click(f.form, 10 + 10, 10 + 190);  // the left arrow of the horizontal bar, at the start
  EXPECT_EQ(g.LeftCol(), 1);
  Click(f.form, 10 + 274, 10 + 190);  // its right arrow
  EXPECT_EQ(g.LeftCol(), 2);
  EXPECT_EQ(g.Row(), 1) << "scrolling leaves the current cell alone";
}

TEST(Grid, InPlaceEditorCommitsThroughSetEditTextAndEscapeRestores) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  f.cells[{1, 1}] = "old";
  Type(f.form, "12");
  EXPECT_TRUE(f.setLog.empty()) << "typing alone does not store anything";
  Type(f.form, "x");  // the editing option is off: keys do not open an editor
  EXPECT_FALSE(g.EditorMode());

  g.SetOptions(g.Options() + TGridOptions{goEditing});
  Type(f.form, "12");  // typing opens the editor on the current cell
  ASSERT_TRUE(g.EditorMode());
  EXPECT_EQ(g.InplaceEditor()->Text(), "12");
  EXPECT_EQ(f.form.ActiveControl(), g.InplaceEditor());
  EXPECT_EQ(g.InplaceEditor()->BoundsRect(), g.CellRect(1, 1));
  Key(f.form, VK_RETURN, {}, '\r');
  EXPECT_FALSE(g.EditorMode());
  EXPECT_EQ(f.form.ActiveControl(), &g);
  EXPECT_EQ(f.setLog, (std::vector<std::string>{"1,1=12"}));

  Key(f.form, VK_F2);  // the editor starts with GetEditText, all selected
  EXPECT_EQ(g.InplaceEditor()->Text(), "12");
  EXPECT_EQ(g.InplaceEditor()->SelLength(), 2);
  Type(f.form, "99");
  Key(f.form, VK_ESCAPE, {}, 0x1B);
  EXPECT_FALSE(g.EditorMode());
  EXPECT_EQ(f.setLog.size(), 1u) << "Escape stores nothing";

  Key(f.form, VK_F2);
  Key(f.form, VK_END);
  Type(f.form, "3");
  Key(f.form, VK_DOWN);  // moving on stores and opens the next cell
  EXPECT_EQ((f.cells[{1, 1}]), "123");
  EXPECT_TRUE(g.EditorMode());
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.InplaceEditor()->BoundsRect(), g.CellRect(1, 2));
  Key(f.form, VK_DOWN);  // an unchanged cell is not written back
  EXPECT_EQ(f.setLog, (std::vector<std::string>{"1,1=12", "1,1=123"}));

  // a click on the current cell opens the editor, a click elsewhere closes it
  Click(f.form, f.Mid(4, 4).X, f.Mid(4, 4).Y);
  EXPECT_FALSE(g.EditorMode());
  Click(f.form, f.Mid(4, 4).X, f.Mid(4, 4).Y);
  EXPECT_TRUE(g.EditorMode());
  Type(f.form, "z");
  Click(f.form, f.Mid(2, 2).X, f.Mid(2, 2).Y);
  EXPECT_FALSE(g.EditorMode());
  EXPECT_EQ((f.cells[{4, 4}]), "z");
}

TEST(Grid, AlwaysShownEditorFollowsTheFocusAndPassesEdgeArrowsOn) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  f.cells[{1, 1}] = "ab";
  g.SetOptions(g.Options() + TGridOptions{goEditing, goAlwaysShowEditor});
  auto* other = new TEdit(&f.form);
  other->SetParent(&f.form);
  other->SetBounds(10, 250, 100, 24);
  other->SetFocus();
  g.SetFocus();
  ASSERT_TRUE(g.EditorMode());
  EXPECT_EQ(f.form.ActiveControl(), g.InplaceEditor());
  EXPECT_EQ(g.InplaceEditor()->SelText(), "ab");
  Type(f.form, "xy");
  Key(f.form, VK_LEFT);  // inside the text the caret moves
  Key(f.form, VK_RIGHT);
  EXPECT_EQ(g.Col(), 1);
  EXPECT_EQ(g.InplaceEditor()->CaretPos(), 2);
  Key(f.form, VK_RIGHT);  // at the end of the text the grid moves on
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ((f.cells[{1, 1}]), "xy");
  Key(f.form, VK_RIGHT);  // a freshly entered cell is all selected: arrows move on
  EXPECT_EQ(g.Col(), 3);
  Key(f.form, VK_LEFT);
  EXPECT_TRUE(g.EditorMode());
  Type(f.form, "q");
  other->SetFocus();  // leaving the grid stores the text; the editor stays
  EXPECT_EQ((f.cells[{2, 1}]), "q");
  EXPECT_TRUE(g.EditorMode());
}

TEST(Grid, DrawCellSeesStatesAndInvalidateCellRedrawsOnlyThatCell) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  std::map<std::pair<int, int>, TColor> colours;
  std::vector<std::pair<TGridCoord, TGridDrawState>> drawn;
  g.OnDrawCell = [&](TObject*, int32_t c, int32_t r, TRect rect, TGridDrawState st) {
    drawn.push_back({{c, r}, st});
    auto it = colours.find({c, r});
    if (it == colours.end()) return;
    g.Canvas().Brush().SetColor(it->second);
    g.Canvas().FillRect(rect);
  };
  g.SetSelection({2, 2, 3, 2});
  g.Invalidate();
  Application().ProcessMessages();
  auto stateOf = [&](int c, int r) {
    for (auto& [cell, st] : drawn)
      if (cell == TGridCoord{c, r}) return st;
    ADD_FAILURE() << "cell " << c << "," << r << " not drawn";
    return TGridDrawState{};
  };
  EXPECT_EQ(stateOf(0, 0), (TGridDrawState{gdFixed}));
  EXPECT_EQ(stateOf(2, 2), (TGridDrawState{gdSelected}));
  EXPECT_EQ(stateOf(3, 2), (TGridDrawState{gdFocused}));  // the current cell
  EXPECT_EQ(stateOf(4, 4), (TGridDrawState{}));
  for (auto& [cell, st] : drawn) EXPECT_LT(cell.X, 5) << "column 5 is out of view";
  // the default drawing shows the selection in the highlight colour
  TRect sel = g.CellRect(2, 2);
  EXPECT_EQ(ColorToRGB(g.Picture().Canvas().Pixels(sel.Left + 5, sel.Top + 5)),
            ColorToRGB(clHighlight));

  colours[{2, 3}] = clRed;
  colours[{4, 4}] = clBlue;
  drawn.clear();
  g.InvalidateCell(2, 3);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].first, (TGridCoord{2, 3}));
  TRect r23 = g.CellRect(2, 3), r44 = g.CellRect(4, 4);
  EXPECT_EQ(g.Picture().Canvas().Pixels(r23.Left + 3, r23.Top + 3), clRed);
  EXPECT_NE(g.Picture().Canvas().Pixels(r44.Left + 3, r44.Top + 3), clBlue);
  g.InvalidateCell(50, 50);  // outside the grid: nothing
  EXPECT_EQ(drawn.size(), 1u);
}

TEST(Grid, ShapeChangesKeepCountsConsistentAndRejectBadFixedCounts) {
  GridFixture f;
  TDrawGrid& g = *f.grid;
  g.FocusCell(8, 15);
  g.SetColCount(3);
  g.SetRowCount(0);  // becomes 1, fixed rows shrink to 0
  EXPECT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ((TGridCoord{g.Col(), g.Row()}), (TGridCoord{2, 0}));
  try {
    g.SetFixedCols(3);
    ADD_FAILURE() << "as many fixed columns as columns";
  } catch (const EInvalidGridOperation& e) {
    EXPECT_STREQ(e.what(), "Fixed column count 3 must be less than column count 3");
  }
  EXPECT_THROW(g.SetFixedCols(-1), EInvalidGridOperation);
  EXPECT_EQ(g.ColWidths(7), 0);
  g.SetColWidths(7, 50);  // ignored
  g.SetDefaultColWidth(30);
  EXPECT_EQ(g.ColWidths(0), 30);
  EXPECT_EQ(g.ColWidths(2), 30);
}

}  // namespace
}  // namespace vrx
