/*
 * Tests of TReportListView, a list of strings shown as a grid with one header row and no fixed
 * columns. Data column c appears as grid column c - 1, and column 0 holds texts but is not shown.
 * Model tests use a view with no owner; drawing and input tests put it on a form through
 * ViewOnForm and read pixels from its Picture after processing messages. A check-box column keeps
 * each cell's state as one marker character before the text, which GetElem hides and Strings()
 * exposes, and selection bits live in the attributes of the string list. The file tests write and
 * read a tagged text format in which several lists, told apart by an id, can share one file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Faults.h"
#include "vrx/grids/ReportListView.h"
#include "vrx/host/Forms.h"

namespace vrx::grids {
namespace {

// A view of 400 x 300 on a form; input is posted to the view itself in its
// client coordinates.
struct ViewOnForm {
  TForm form{nullptr};
  TReportListView* v = new TReportListView(&form);  // the form frees it
  ViewOnForm() {
    form.SetBounds(0, 0, 500, 400);
    v->SetParent(&form);
    v->SetBounds(0, 0, 400, 300);
    form.Show();
    Application().ProcessMessages();
  }
  // Every posted event carries the left button. Coordinates are the view's client coordinates,
  // because the event goes to the view directly.
  void Post(TInputEvent::Kind kind, int32_t x, int32_t y, TShiftState shift = {}) {
    TInputEvent e;
    e.kind = kind;
    e.pos = {x, y};
    e.shift = shift;
    e.button = mbLeft;
    Application().PostInput(v, e);
  }
  void ClickAt(int32_t x, int32_t y, TShiftState shift = {}) {
    // A move is posted before the press, so the view has seen the pointer at that spot before the
    // button goes down.
    Post(TInputEvent::MouseMove, x, y);
    Post(TInputEvent::MouseDown, x, y, shift);
    Post(TInputEvent::MouseUp, x, y, shift);
    Application().ProcessMessages();
  }
  // A click in grid cell (gc, gr), dx pixels right of its left edge (the
  // middle when dx < 0).
  void Click(int32_t gc, int32_t gr, TShiftState shift = {}, int32_t dx = -1) {
    TRect r = v->CellRect(gc, gr);
    // A negative dx clicks the middle of the cell. Otherwise dx is the offset from the left edge,
    // which lets tests aim at the check box near that edge.
    ClickAt(dx < 0 ? (r.Left + r.Right) / 2 : r.Left + dx, (r.Top + r.Bottom) / 2, shift);
  }
  // Keys go to the form, which hands them to the focused control (the
  // view, or its in-place editor).
  void Key(uint16_t vk, char ch = 0) {
    TInputEvent d;
    d.kind = TInputEvent::KeyDown;
    d.key = vk;
    // A zero vk sends only the character, and a zero ch only the key-down; both are queued before
    // a single ProcessMessages.
    if (vk) Application().PostInput(&form, d);
    if (ch) {
      TInputEvent p;
      p.kind = TInputEvent::KeyPress;
      p.ch = ch;
      Application().PostInput(&form, p);
    }
    Application().ProcessMessages();
  }
  TColor Pix(int32_t x, int32_t y) {
    // Messages are processed first, so repaints queued by earlier changes reach the picture before
    // it is read.
    Application().ProcessMessages();
    return v->Picture().Canvas().Pixels(x, y);
  }
  std::vector<int32_t> SelectedRows() const {
    // Data rows are counted from 1; the header row is never included.
    std::vector<int32_t> rows;
    for (int32_t r = 1; r <= v->NrOfRows(); ++r)
      if (v->GetRowSelect(r)) rows.push_back(r);
    return rows;
  }
  std::vector<std::string> Column(int32_t c) const {
    std::vector<std::string> texts;
    for (int32_t r = 1; r <= v->NrOfRows(); ++r) texts.push_back(v->GetElem(c, r));
    return texts;
  }
};

std::string Written(TReportListView& v, const std::string& id, bool header = true) {
  // The list is written into an in-memory text file, with or without the file header, and the
  // resulting text is returned.
  TTextFile f;
  f.AssignText();
  f.Rewrite();
  v.WriteToOpenXMLFile(f, header, id);
  return f.Text();
}

bool ReadText(TReportListView& v, const std::string& text, const std::string& id) {
  TTextFile f = TTextFile::FromText(text);
  return v.ReadFromOpenXMLFile(f, id);
}

// ---- shape, cells, check-box columns ---------------------------------------------------

TEST(ReportListView, StartsWithTheGridsShapeAndDefaultNames) {
  // The default is 5 columns by 4 rows. With no fixed columns ColCount equals NrOfColumns, and
  // RowCount adds the header row.
  TReportListView v(nullptr);
  EXPECT_EQ(v.NrOfColumns(), 5);
  EXPECT_EQ(v.NrOfRows(), 4);
  EXPECT_EQ(v.ColCount(), 5);
  EXPECT_EQ(v.RowCount(), 5);
  EXPECT_EQ(v.FixedCols(), 0);
  EXPECT_EQ(v.GetColName(1), "C-1");
  EXPECT_EQ(v.GetColName(5), "C-5");
  EXPECT_EQ(v.GetColName(6), "");
  EXPECT_EQ(v.ColorBkgdShaded(), 0xF0E0D0u);
  // Row select mode 1 selects one row at a time, as the mouse tests show.
  EXPECT_EQ(v.RowSelectMode(), 1);
}

TEST(ReportListView, ColumnsGrowWithTheLastWidthAndKeepNamesAndFlags) {
  // A name, a check flag and an editable flag are set on columns 1 and 2, and a width on the last
  // column, so each can be checked after the list grows.
  TReportListView v(nullptr);
  v.SetColName(2, "Mass");
  v.SetCheckedCol(2, true);
  v.SetColumnEditable(1, true);
  v.SetColWidths(5, 90);
  int setups = 0;
  v.OnChangeSetup = [&](TObject*) { ++setups; };
  // Columns 6 and 7 take the width of the former last column, 90, and get default names; the
  // resize fires OnChangeSetup once.
  v.SetNrCols(7);
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(v.ColCount(), 7);
  EXPECT_EQ(v.GetColWidths(5), 90);
  EXPECT_EQ(v.GetColWidths(6), 90);
  EXPECT_EQ(v.GetColWidths(7), 90);
  EXPECT_EQ(v.GetColName(2), "Mass");
  EXPECT_EQ(v.GetColName(7), "C-7");
  EXPECT_TRUE(v.GetCheckedCol(2));
  EXPECT_TRUE(v.GetColumnEditable(1));
  EXPECT_FALSE(v.GetCheckedCol(7));
  // Shrinking to one column drops column 2 along with its name and flags. Growing back to 3
  // columns therefore gives a column 2 with the default name and no check flag.
  v.SetNrCols(1);
  EXPECT_EQ(v.GetColName(1), "C-1");
  EXPECT_FALSE(v.GetCheckedCol(2));
  v.SetNrCols(3);
  EXPECT_EQ(v.GetColName(2), "C-2") << "a column dropped and added again is new";
  // A count below 1 is raised to 1.
  v.SetNrCols(0);
  EXPECT_EQ(v.NrOfColumns(), 1);
}

TEST(ReportListView, RowCountsAndTheirLimits) {
  TReportListView v(nullptr);
  // Zero rows become 1 row, and RemoveRow does not remove the last row, so its text stays.
  v.SetNrRows(0);
  EXPECT_EQ(v.NrOfRows(), 1);
  EXPECT_EQ(v.RowCount(), 2);
  v.SetElem(1, 1, "only");
  v.RemoveRow(1);
  EXPECT_EQ(v.NrOfRows(), 1);
  EXPECT_EQ(v.GetElem(1, 1), "only") << "the only row stays";
  // AddRow returns the index of the new row.
  EXPECT_EQ(v.AddRow(), 2);
  EXPECT_EQ(v.RowCount(), 3);
  // A selection on grid row 2 moves to row 1 when the list shrinks below it.
  v.SetSelection({0, 2, 0, 2});
  v.SetNrRows(1);
  EXPECT_EQ(v.Selection().Top, 1);
  // An impossible row count throws EVRXRepListError before anything changes.
  EXPECT_THROW(v.SetNrRows(2000000000), EVRXRepListError);
  EXPECT_EQ(v.NrOfRows(), 1) << "a failed resize changes nothing";
  EXPECT_EQ(v.RowCount(), 2);
}

TEST(ReportListView, InsertAndRemoveKeepRowsWithTheirSelectionOnASortedList) {
  // After the ascending sort the rows read alpha, bravo, charlie, delta, with the selected delta
  // in row 4. InsertRow(2) adds an empty row at 2 and pushes delta, still selected, to row 5.
  TReportListView v(nullptr);
  v.SetNrRows(4);
  const char* names[] = {"delta", "alpha", "charlie", "bravo"};
  for (int r = 1; r <= 4; ++r) v.SetElem(1, r, names[r - 1]);
  v.SetRowSelect(1, true);  // delta
  v.Sort(1, true);
  v.InsertRow(2);
  EXPECT_EQ(v.NrOfRows(), 5);
  EXPECT_EQ(v.RowCount(), 6);
  std::vector<std::string> got;
  for (int r = 1; r <= 5; ++r) got.push_back(v.GetElem(1, r));
  EXPECT_EQ(got, (std::vector<std::string>{"alpha", "", "bravo", "charlie", "delta"}));
  EXPECT_TRUE(v.GetRowSelect(5));
  // Removing row 1 (alpha) moves the empty row to row 1 and delta, still selected, to row 4.
  v.RemoveRow(1);
  EXPECT_EQ(v.GetElem(1, 1), "");
  EXPECT_EQ(v.GetElem(1, 4), "delta");
  EXPECT_TRUE(v.GetRowSelect(4));
  EXPECT_FALSE(v.SuppressPaint()) << "painting is allowed again";
}

TEST(ReportListView, CheckBoxColumnsKeepTheStateInAMarkerBeforeTheText) {
  // Making column 2 a check-box column puts the unchecked marker, a blank, before each non-empty
  // text; empty cells stay empty until they are checked.
  TReportListView v(nullptr);
  v.SetElem(2, 1, "pump");
  v.SetElem(2, 3, "valve");
  v.SetCheckedCol(2, true);
  EXPECT_EQ(v.Strings().GetString(2, 1), " pump");
  EXPECT_EQ(v.Strings().GetString(2, 2), "") << "empty texts get no marker";
  EXPECT_EQ(v.GetElem(2, 1), "pump");
  EXPECT_FALSE(v.GetElemChecked(2, 1));
  // Checking writes X as the marker. An empty cell then holds just "X", while GetElem still
  // returns an empty text.
  v.SetElemChecked(2, 1, true);
  v.SetElemChecked(2, 2, true);
  EXPECT_EQ(v.Strings().GetString(2, 1), "Xpump");
  EXPECT_EQ(v.Strings().GetString(2, 2), "X");
  EXPECT_TRUE(v.GetElemChecked(2, 2));
  EXPECT_EQ(v.GetElem(2, 2), "");
  // SetElem replaces only the text after the marker.
  v.SetElem(2, 1, "motor");
  EXPECT_TRUE(v.GetElemChecked(2, 1)) << "a new text keeps the check";
  EXPECT_EQ(v.GetElem(2, 1), "motor");
  // The 255-character limit counts the marker, so a 300-character text keeps 254 of its own
  // characters.
  v.SetElem(2, 4, std::string(300, 'a'));
  EXPECT_EQ(v.Strings().GetString(2, 4).size(), 255u) << "255 characters, marker included";
  v.SetElemChecked(1, 1, true);
  EXPECT_FALSE(v.GetElemChecked(1, 1)) << "no check outside check-box columns";
  // Leaving check-box mode strips the markers: "Xmotor" becomes "motor", "X" becomes empty and "
  // valve" becomes "valve".
  v.SetCheckedCol(2, false);
  EXPECT_EQ(v.GetElem(2, 1), "motor");
  EXPECT_EQ(v.GetElem(2, 2), "");
  EXPECT_EQ(v.GetElem(2, 3), "valve");
}

TEST(ReportListView, NumbersAreReadWithoutTheCheckMarker) {
  // GetAsNumber trims blanks and skips the check marker, so " 2.5 " reads 2.5 and "X12" reads 12.
  TReportListView v(nullptr);
  v.SetElem(1, 1, " 2.5 ");
  v.SetElem(2, 1, "12");
  v.SetElem(2, 2, "n/a");
  v.SetCheckedCol(2, true);
  v.SetElemChecked(2, 1, true);
  EXPECT_DOUBLE_EQ(v.GetAsNumber(1, 1), 2.5);
  EXPECT_DOUBLE_EQ(v.GetAsNumber(2, 1), 12.0);
  try {
    v.GetAsNumber(2, 2);
    ADD_FAILURE() << "no number";
  } catch (const datastruct::EVRXDStructError& e) {
    // The message names the cell as [column,row] and then quotes its text.
    EXPECT_STREQ(e.what(), "TStringList: Invalid numeric string: [2,2]: n/a");
  }
  EXPECT_THROW(v.GetAsNumber(1, 2), datastruct::EVRXDStructError) << "an empty cell";
}

TEST(ReportListView, FillMarksCheckBoxColumnsAndAnEmptyFillKeepsTheSelection) {
  // Fill writes its text to every cell. In check-box column 3 each cell gets the unchecked marker
  // first, so the visible text is the whole fill text and no cell is checked.
  TReportListView v(nullptr);
  v.SetCheckedCol(3, true);
  v.SetRowSelect(2, true);
  v.Fill("n/a");
  EXPECT_EQ(v.GetElem(1, 4), "n/a");
  EXPECT_EQ(v.GetElem(3, 4), "n/a") << "the visible text is the whole fill text";
  EXPECT_FALSE(v.GetElemChecked(3, 4));
  // An empty fill clears the texts but keeps the row selection and leaves painting enabled.
  v.Fill("");
  EXPECT_EQ(v.GetElem(1, 4), "");
  EXPECT_TRUE(v.GetRowSelect(2));
  EXPECT_FALSE(v.SuppressPaint());
}

TEST(ReportListView, ClearEmptiesCellsNamesAndFlags) {
  // Clear resets texts, names, check and editable flags, selection and sorting. FirstSelectedRow 0
  // means no row is selected, and SortColumn -1 means the list is unsorted.
  TReportListView v(nullptr);
  v.SetElem(1, 1, "x");
  v.SetColName(1, "Name");
  v.SetCheckedCol(2, true);
  v.SetColumnEditable(3, true);
  v.SetRowSelect(1, true);
  v.Sort(1, false);
  v.Clear();
  EXPECT_EQ(v.GetElem(1, 1), "");
  EXPECT_EQ(v.GetColName(1), "C-1");
  EXPECT_FALSE(v.GetCheckedCol(2));
  EXPECT_FALSE(v.GetColumnEditable(3));
  EXPECT_EQ(v.FirstSelectedRow(), 0);
  EXPECT_EQ(v.SortColumn(), -1);
}

TEST(ReportListView, SelectionBitsAndTheirNotifications) {
  // Only row 3 and column 2 lie inside the list, so OnSelectedChange fires twice; rows 0 and 5 are
  // ignored.
  TReportListView v(nullptr);
  int changes = 0;
  v.OnSelectedChange = [&](TObject*) { ++changes; };
  v.SetRowSelect(3, true);
  v.SetRowSelect(0, true);
  v.SetRowSelect(5, true);
  v.SetColSelect(2, true);
  EXPECT_EQ(changes, 2) << "indexes outside the list do nothing";
  // A selected row or column has bit 0x80 set in the attribute kept by Strings().
  EXPECT_EQ(v.Strings().RowAttrib(3), 0x80);
  EXPECT_EQ(v.Strings().ColAttrib(2), 0x80);
  EXPECT_EQ(v.FirstSelectedRow(), 3);
  EXPECT_EQ(v.FirstSelectedColumn(), 2);
  EXPECT_FALSE(v.GetRowSelect(5));
  v.SelectAllRows();
  v.SelectAllColumns();
  EXPECT_EQ(v.FirstSelectedRow(), 1);
  EXPECT_TRUE(v.GetColSelect(5));
  v.DeselectAllRows();
  v.DeselectAllColumns();
  EXPECT_EQ(v.FirstSelectedRow(), 0);
  EXPECT_EQ(v.FirstSelectedColumn(), 0);
  // Modes are clamped to 0..2. A value of 7 is stored as 2, which keeps the selection made in mode
  // 2; -3 is stored as 0, which clears every row selection.
  v.SetRowSelectMode(2);
  v.SetRowSelect(2, true);
  v.SetRowSelectMode(7);
  EXPECT_EQ(v.RowSelectMode(), 2);
  EXPECT_TRUE(v.GetRowSelect(2)) << "mode 2 keeps the selection";
  v.SetRowSelectMode(-3);
  EXPECT_EQ(v.RowSelectMode(), 0);
  EXPECT_EQ(v.FirstSelectedRow(), 0);
}

TEST(ReportListView, AutoColWidthMeasuresTextsAndName) {
  // AutoColWidth sets the width to the widest measured text plus 8 plus the extra pixels given as
  // the third argument. The second argument decides whether the column name is measured too.
  TReportListView v(nullptr);
  v.SetColName(1, "N");
  v.SetElem(1, 2, "a much longer text than the name");
  TCanvas& c = v.Canvas();
  c.Font().Assign(v.Font());
  const int32_t text = c.TextWidth("a much longer text than the name");
  v.AutoColWidth(1, true, 3);
  // For example, the long text is wider than "N", so the width is its measured width + 8 + 3.
  EXPECT_EQ(v.GetColWidths(1), text + 11);
  v.SetColName(2, "A header wider than any text");
  v.SetElem(2, 1, "x");
  v.AutoColWidth(2, true, 0);
  EXPECT_EQ(v.GetColWidths(2), c.TextWidth("A header wider than any text") + 8);
  // Without the name, the width of "x" + 8 - 100 is negative, and the result is raised to the
  // minimum of 4.
  v.AutoColWidth(2, false, -100);
  EXPECT_EQ(v.GetColWidths(2), 4) << "never narrower than 4";
  // Column 0 is not shown and reports width 0.
  EXPECT_EQ(v.GetColWidths(0), 0);
}

// ---- files ---------------------------------------------------------------------------------

// Two columns, three rows, a check-box column holding a checked text, an
// unchecked empty cell and an unchecked text.
void MakeSmallList(TReportListView& v) {
  // Column 2 becomes a check-box column before its texts are set, so even the empty text in (2, 2)
  // gets the unchecked marker.
  v.SetNrCols(2);
  v.SetNrRows(3);
  v.SetColName(1, "Name");
  v.SetColName(2, "Done");
  v.SetElem(1, 1, "pump");
  v.SetElem(1, 2, "valve");
  v.SetCheckedCol(2, true);
  v.SetElem(2, 1, "yes");
  v.SetElemChecked(2, 1, true);
  v.SetElem(2, 2, "");
  v.SetElem(2, 3, "no");
}

TEST(ReportListFiles, WritesTheDescribedLinesAndSkipsEmptyCells) {
  TReportListView v(nullptr);
  MakeSmallList(v);
  ASSERT_EQ(v.Strings().GetString(2, 2), " ") << "the unchecked empty cell holds its marker";
  // Every line ends in CR LF, and the header adds the XML declaration, a blank line and a comment
  // line. Cells whose visible text is empty are not written, so (2, 2) does not appear, and a
  // checked cell carries an empty checked attribute.
  EXPECT_EQ(Written(v, "alpha"),
            "<?xml version=\"1.0\"?>\r\n"
            "\r\n"
            "<!-- TReportListView / Korvapack -->\r\n"
            "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"alpha\">\r\n"
            "<numcols>2</numcols>\r\n"
            "<numrows>3</numrows>\r\n"
            "<colname ix=\"1\">Name</colname>\r\n"
            "<colname ix=\"2\">Done</colname>\r\n"
            "<checkedcolumn ix=\"2\" />\r\n"
            "<cell ix=\"1\" iy=\"1\">pump</cell>\r\n"
            "<cell ix=\"2\" iy=\"1\" checked=\"\">yes</cell>\r\n"
            "<cell ix=\"1\" iy=\"2\">valve</cell>\r\n"
            "<cell ix=\"2\" iy=\"3\">no</cell>\r\n"
            "</replist>\r\n");
  // Without the header the declaration is left out, so the text starts with the blank line and the
  // comment line; rfind(s, 0) == 0 tests that the text starts with s.
  const std::string noHeader = Written(v, "b", false);
  EXPECT_EQ(noHeader.rfind("\r\n<!-- TReportListView / Korvapack -->\r\n", 0), 0u);
}

TEST(ReportListFiles, RoundTripKeepsTextsNamesChecksAndTheHiddenColumn) {
  TReportListView a(nullptr), b(nullptr);
  MakeSmallList(a);
  // Column 0 is not shown, but it is written and read like any other column.
  a.SetElem(0, 3, "row key");
  a.SetNrRows(6);  // trailing empty rows are kept by the count
  ASSERT_TRUE(ReadText(b, Written(a, "x"), "x")) << b.LoadError();
  EXPECT_EQ(b.NrOfColumns(), 2);
  EXPECT_EQ(b.NrOfRows(), 6);
  EXPECT_EQ(b.RowCount(), 7);
  EXPECT_EQ(b.GetColName(2), "Done");
  EXPECT_TRUE(b.GetCheckedCol(2));
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 0; c <= 2; ++c) {
      EXPECT_EQ(b.GetElem(c, r), a.GetElem(c, r)) << c << "," << r;
      EXPECT_EQ(b.GetElemChecked(c, r), a.GetElemChecked(c, r)) << c << "," << r;
    }
  EXPECT_TRUE(b.LoadError().empty());
}

TEST(ReportListFiles, FindsListsByIdInAFileOfSeveral) {
  TReportListView a(nullptr), b(nullptr), v(nullptr);
  a.SetElem(1, 1, "first");
  b.SetElem(1, 1, "second");
  b.SetNrRows(2);
  TTextFile f;
  f.AssignText();
  f.Rewrite();
  // Both lists go into one file; the second one is written without the header.
  a.WriteToOpenXMLFile(f, true, "alpha");
  b.WriteToOpenXMLFile(f, false, "beta");
  const std::string text = f.Text();

  // An empty id matches the first list, and ids match regardless of letter case and surrounding
  // blanks.
  ASSERT_TRUE(ReadText(v, text, ""));
  EXPECT_EQ(v.GetElem(1, 1), "first") << "an empty id takes the first list";
  ASSERT_TRUE(ReadText(v, text, "BETA"));
  EXPECT_EQ(v.GetElem(1, 1), "second");
  EXPECT_EQ(v.NrOfRows(), 2);
  ASSERT_TRUE(ReadText(v, text, " ALPHA "));
  EXPECT_EQ(v.GetElem(1, 1), "first");

  // One after the other from the same open file.
  TTextFile in = TTextFile::FromText(text);
  // A second read from the same open file continues after the list the first read consumed. Once
  // no list is left, the read fails and the view keeps its contents.
  ASSERT_TRUE(v.ReadFromOpenXMLFile(in, ""));
  EXPECT_EQ(v.GetElem(1, 1), "first");
  ASSERT_TRUE(v.ReadFromOpenXMLFile(in, ""));
  EXPECT_EQ(v.GetElem(1, 1), "second");
  EXPECT_FALSE(v.ReadFromOpenXMLFile(in, ""));
  EXPECT_EQ(v.GetElem(1, 1), "second");
}

// Ids containing quotes, blanks, line breaks and markup characters must be found again by the
// exact same id; appending "x" must make them unmatched.
TEST(ReportListFiles, AnIdWithBlanksOrQuotesIsFoundAgain) {
  TReportListView a(nullptr), v(nullptr);
  a.SetElem(1, 1, "found");
  for (std::string id : {" padded ", "say \"hi\"", "two\r\nlines", "a<b>&c"}) {
    // Clear runs before each read, so a "found" left over from the previous round cannot satisfy
    // the check.
    v.Clear();
    const std::string text = Written(a, id);
    ASSERT_TRUE(ReadText(v, text, id)) << id << ": " << v.LoadError();
    EXPECT_EQ(v.GetElem(1, 1), "found") << id;
    EXPECT_FALSE(ReadText(v, text, id + "x")) << id;
  }
}

// Texts and a column name with markup characters make the writer use version 1.1. In that version
// such characters are written as entities and decoded on reading. The text containing "&lt;" comes
// back literally, which shows that '&' is escaped as well.
TEST(ReportListFiles, TextsWithMarkupCharactersRoundTrip) {
  TReportListView a(nullptr), v(nullptr);
  const std::vector<std::string> texts = {
      "a<b",        "x > y", "</cell>", "R&D &lt; literal", "<replist sig=\"Korvapack\" id=\"z\">",
      "line\r\nend"};
  a.SetNrRows(static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) a.SetElem(1, static_cast<int32_t>(i) + 1, texts[i]);
  a.SetColName(2, "<odd> & name");
  a.SetCheckedCol(3, true);
  a.SetElem(3, 1, "<checked>");
  a.SetElemChecked(3, 1, true);
  const std::string text = Written(a, "m");
  EXPECT_NE(text.find("vers=\"1.1\""), std::string::npos);
  EXPECT_NE(text.find("<cell ix=\"1\" iy=\"1\">a&lt;b</cell>"), std::string::npos);
  ASSERT_TRUE(ReadText(v, text, "m")) << v.LoadError();
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(v.GetElem(1, static_cast<int32_t>(i) + 1), texts[i]);
  EXPECT_EQ(v.GetColName(2), "<odd> & name");
  EXPECT_EQ(v.GetElem(3, 1), "<checked>");
  EXPECT_TRUE(v.GetElemChecked(3, 1));

  // Without markup characters the older version is written, '&' as it is.
  TReportListView plain(nullptr);
  plain.SetElem(1, 1, "R&D");
  const std::string old = Written(plain, "p");
  EXPECT_NE(old.find("vers=\"1.0\""), std::string::npos);
  EXPECT_NE(old.find(">R&D</cell>"), std::string::npos);
}

// Version 1.0 blocks are read without entity decoding, so "&lt;" stays as it is and a raw '<' or
// '>' inside a text is kept. Tag names match regardless of case, unknown tags are skipped, and
// checkedcolumn with ix 0 does not mark column 1.
TEST(ReportListFiles, OlderFilesAreReadWithoutDecodingAndWithRawMarkup) {
  TReportListView v(nullptr);
  const std::string text =
      "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"old\">\n"
      "<numcols>2</numcols><numrows>2</numrows>\n"
      "<CELL ix=\"1\" iy=\"1\">a &lt; b</CELL>\n"
      "<cell ix=\"2\" iy=\"1\">x > y</cell>\n"
      "<cell ix=\"1\" iy=\"2\">p<q</cell>\n"
      "<unknown>skipped</unknown><checkedcolumn ix=\"0\" />\n"
      "</replist>\n";
  ASSERT_TRUE(ReadText(v, text, "old")) << v.LoadError();
  EXPECT_EQ(v.GetElem(1, 1), "a &lt; b");
  EXPECT_EQ(v.GetElem(2, 1), "x > y");
  EXPECT_EQ(v.GetElem(1, 2), "p<q");
  EXPECT_FALSE(v.GetCheckedCol(1));
}

// The view starts filled, with a check-box column, a selected row and a sort; after the load only
// what the file holds remains, apart from the editable flags.
TEST(ReportListFiles, LoadingReplacesTheWholeContents) {
  TReportListView v(nullptr);
  v.Fill("stale");
  v.SetCheckedCol(4, true);
  v.SetRowSelect(1, true);
  v.SetColumnEditable(1, true);
  v.Sort(1, true);
  const std::string text =
      "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"n\">\n<numcols>3</numcols>\n"
      "<numrows>2</numrows>\n<cell ix=\"2\" iy=\"2\">new</cell>\n</replist>\n";
  int changes = 0;
  v.OnChange = [&](TObject*) { ++changes; };
  ASSERT_TRUE(ReadText(v, text, "n"));
  // A successful load raises OnChange exactly once.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v.NrOfColumns(), 3);
  EXPECT_EQ(v.GetElem(1, 1), "") << "cells the file leaves empty are empty";
  EXPECT_EQ(v.GetElem(2, 2), "new");
  EXPECT_EQ(v.GetColName(1), "C-1");
  EXPECT_EQ(v.FirstSelectedRow(), 0);
  EXPECT_EQ(v.SortColumn(), -1);
  EXPECT_TRUE(v.GetColumnEditable(1)) << "editable flags belong to the application";
}

// Each case starts from the small list and compares the written text before and after the failed
// read, so any partial change would be caught; LoadError must also be set.
TEST(ReportListFiles, FailedLoadsLeaveTheListAsItWas) {
  const std::string head = "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"t\">\n";
  struct Case {
    const char* name;
    std::string text;
    std::string id;
  };
  // The cases cover an empty file, a wrong id, a missing signature, text cut short in various
  // places, and counts or indexes too large to allocate.
  const std::vector<Case> cases = {
      {"empty file", "", ""},
      {"other id", head + "</replist>\n", "u"},
      {"no signature", "<replist id=\"t\">\n</replist>\n", ""},
      {"no end", head + "<numcols>2</numcols>\n<cell ix=\"1\" iy=\"1\">a</cell>\n", "t"},
      {"cut in a tag", head + "<cell ix=\"1\" iy=\"1\"", "t"},
      {"cut in a text", head + "<cell ix=\"1\" iy=\"1\">abc", "t"},
      {"huge row count", head + "<numrows>2000000000</numrows>\n</replist>\n", "t"},
      {"huge index", head + "<cell ix=\"1\" iy=\"99999999999\">a</cell>\n</replist>\n", "t"},
      {"huge column count", head + "<numcols>70000000</numcols>\n</replist>\n", "t"},
      {"wide and short", head + "<numcols>9999999</numcols><numrows>2</numrows></replist>", "t"},
      {"endless text", head + "<cell ix=\"1\" iy=\"1\">" + std::string(100000, 'z'), "t"},
  };
  for (const Case& k : cases) {
    TReportListView v(nullptr);
    MakeSmallList(v);
    const std::string before = Written(v, "same");
    EXPECT_FALSE(ReadText(v, k.text, k.id)) << k.name;
    EXPECT_FALSE(v.LoadError().empty()) << k.name;
    EXPECT_EQ(Written(v, "same"), before) << k.name;
    EXPECT_TRUE(v.GetCheckedCol(2)) << k.name;
  }
}

// A single block on one line after junk text, with cells before the counts, a row index beyond the
// declared count, unreadable counts, cells without a usable index, and over-long texts and names.
TEST(ReportListFiles, OddButReadableBlocks) {
  const std::string head = "<replist sig=\"Korvapack\" vers=\"1.0\" id=\"t\">";
  TReportListView v(nullptr);
  // Everything on one line, cells before the counts, an index beyond the
  // declared count, a cell that is no place, a long text and name.
  const std::string text = "junk\n" + head + "<cell ix=\"2\" iy=\"5\">late</cell>" +
                           "<numrows> 3x</numrows><numcols>-4</numcols>" +
                           "<cell ix=\"-1\" iy=\"1\">nowhere</cell><cell iy=\"1\">no ix</cell>" +
                           "<cell ix=\"1\" iy=\"1\">" + std::string(400, 'w') + "</cell>" +
                           "<colname ix=\"1\">" + std::string(80, 'n') + "</colname>" +
                           "<checkedcolumn ix=\"3\"/><cell ix=\"3\" iy=\"2\">ok</cell>" +
                           "<cell ix=\"3\" iy=\"1\" checked=\"\"></cell></replist>";
  // Id "T" matches "t", because letter case is ignored.
  ASSERT_TRUE(ReadText(v, text, "T")) << v.LoadError();
  EXPECT_EQ(v.NrOfRows(), 5) << "grown to the last row used";
  EXPECT_EQ(v.NrOfColumns(), 5) << "the present column count when none is declared";
  EXPECT_EQ(v.GetElem(2, 5), "late");
  // Texts are cut to 255 characters and names to 50.
  EXPECT_EQ(v.GetElem(1, 1), std::string(255, 'w'));
  EXPECT_EQ(v.GetColName(1), std::string(50, 'n'));
  EXPECT_TRUE(v.GetCheckedCol(3));
  EXPECT_EQ(v.GetElem(3, 2), "ok");
  EXPECT_FALSE(v.GetElemChecked(3, 2));
  // A checked attribute on an empty text still checks the cell.
  EXPECT_TRUE(v.GetElemChecked(3, 1));
  // Neither the cell with ix -1 nor the one without ix lands in the hidden column 0 of row 1.
  EXPECT_EQ(v.GetElem(0, 1), "");
}

// Loading a deleted file fails with "cannot open" in LoadError and keeps the contents from the
// earlier load.
TEST(ReportListFiles, SaveAndLoadThroughDiskFiles) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "vrx_reportlist_test.xml").string();
  TReportListView a(nullptr), b(nullptr);
  MakeSmallList(a);
  a.SaveAsXMLFile(path, "disk");
  ASSERT_TRUE(b.LoadFromXMLFile(path, "disk")) << b.LoadError();
  EXPECT_EQ(b.GetElem(1, 2), "valve");
  std::filesystem::remove(path);
  EXPECT_FALSE(b.LoadFromXMLFile(path, "disk"));
  EXPECT_NE(b.LoadError().find("cannot open"), std::string::npos);
  EXPECT_EQ(b.GetElem(1, 2), "valve");
}

TEST(ReportListFiles, ASaveKilledOrFailingMidwayKeepsTheOldFile) {
  // The directory name includes the process id, so test runs in parallel do not share the file.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("vrx_reportlist_keep_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "list.xml").string();
  TReportListView small(nullptr), big(nullptr);
  MakeSmallList(small);
  small.SaveAsXMLFile(path, "disk");
  const std::string old = vrx::testing::FileBytes(path);
  big.SetNrOfColumns(8);
  big.SetNrOfRows(20000);
  for (int32_t r = 1; r <= 20000; r += 7)
    big.SetElem(3, r, "a longer text in row " + std::to_string(r));
  // The big save runs under a file size limit only 100 bytes above the old file. The helper is
  // expected to return 2, and the file on disk must still hold the old bytes afterwards.
  EXPECT_EQ(vrx::testing::WithFileSizeLimit(old.size() + 100,
                                            [&] {
                                              big.SaveAsXMLFile(path, "disk");
                                              return true;
                                            }),
            2);
  EXPECT_EQ(vrx::testing::FileBytes(path), old);
  // KillDuringSave interrupts a save of the big list after 64 KiB. The file must then load as a
  // complete list, with either the old three rows or the new 20000.
  EXPECT_TRUE(vrx::testing::KillDuringSave(dir.string(), "list.xml", 64 * 1024,
                                           [&] { big.SaveAsXMLFile(path, "disk"); }));
  const std::string now = vrx::testing::FileBytes(path);
  TReportListView b(nullptr);
  ASSERT_TRUE(b.LoadFromXMLFile(path, "disk")) << "a file of " << now.size() << " bytes";
  EXPECT_TRUE(b.NrOfRows() == small.NrOfRows() || b.NrOfRows() == 20000) << b.NrOfRows();
  std::filesystem::remove_all(dir);
}

// ---- drawing -----------------------------------------------------------------------------------

// The colour in the lower right part of a data cell, where no text reaches.
TColor CellColour(ViewOnForm& f, int32_t gc, int32_t gr) {
  // The pixel is taken 3 pixels in from the lower right corner, away from both the text and the
  // grid lines.
  TRect r = f.v->CellRect(gc, gr);
  return f.Pix(r.Right - 3, r.Bottom - 3);
}

// With the default pattern odd rows are shaded and even rows plain; pattern 2 swaps them, and
// pattern 0 shades no row.
TEST(ReportListDrawing, BandsSelectionAndHighlightColours) {
  ViewOnForm f;
  TReportListView& v = *f.v;
  v.SetColorSelectedCol(clRed);
  v.SetColorSelectedBoth(clGreen);
  const TColor shaded = 0xF0E0D0, normal = 0xFFFFFF, selRow = 0x94BAED, high = 0xCC9966;
  EXPECT_EQ(CellColour(f, 0, 1), shaded);
  EXPECT_EQ(CellColour(f, 0, 2), normal);
  EXPECT_EQ(CellColour(f, 0, 3), shaded);
  v.SetRowColPattern(2);
  EXPECT_EQ(CellColour(f, 0, 2), shaded);
  EXPECT_EQ(CellColour(f, 0, 3), normal);
  v.SetRowColPattern(0);
  EXPECT_EQ(CellColour(f, 0, 1), normal);

  // Data column 3 is grid column 2. Where the selected row meets the selected column, the colour
  // for both is used.
  v.SetRowSelect(2, true);
  v.SetColSelect(3, true);  // grid column 2
  EXPECT_EQ(CellColour(f, 0, 2), selRow);
  EXPECT_EQ(CellColour(f, 2, 1), clRed);
  EXPECT_EQ(CellColour(f, 2, 2), clGreen);
  // Highlighting row 2 overrides the selection colours in that row, and highlighting column 1
  // colours grid column 0 in any row.
  v.SetHighLightRow(2);
  EXPECT_EQ(CellColour(f, 2, 2), high) << "the highlight wins over the selection";
  EXPECT_EQ(CellColour(f, 1, 2), high);
  v.SetHighLightColumn(1);
  EXPECT_EQ(CellColour(f, 0, 4), high);

  // While painting is suppressed the picture keeps the old highlight. Once painting is enabled
  // again, row 2 is redrawn in the selected-row colour.
  v.SetSuppressPaint(true);
  v.SetHighLightRow(0);
  EXPECT_EQ(CellColour(f, 1, 2), high) << "nothing is drawn while painting is suppressed";
  v.SetSuppressPaint(false);
  EXPECT_EQ(CellColour(f, 1, 2), selRow);
}

// Grid lines are drawn in silver at each cell's right edge. After the line options are removed,
// the shaded cell in row 1 also covers the line positions on its right and bottom.
TEST(ReportListDrawing, CellsFillTheLinesPlaceWhereNoLinesAreDrawn) {
  ViewOnForm f;
  TReportListView& v = *f.v;
  TRect r = v.CellRect(0, 1);
  EXPECT_EQ(f.Pix(r.Right, r.Top + 5), clSilver) << "the grid line";
  v.SetOptions(v.Options() - TGridOptions{goVertLine, goHorzLine});
  r = v.CellRect(0, 1);
  EXPECT_EQ(f.Pix(r.Right, r.Top + 5), 0xF0E0D0u);
  EXPECT_EQ(f.Pix(r.Left + 5, r.Bottom), 0xF0E0D0u);
}

// Pattern 0 keeps the background white. The box outline is drawn in the button-shadow colour from
// offset 4 to 14 of the cell, with white beyond it, and the tick pixels are black only in the
// checked row 1.
TEST(ReportListDrawing, CheckBoxAndTick) {
  ViewOnForm f;
  TReportListView& v = *f.v;
  v.SetRowColPattern(0);
  v.SetCheckedCol(2, true);
  v.SetElem(2, 1, "on");
  v.SetElemChecked(2, 1, true);
  v.SetElem(2, 2, "off");
  const TColor shadow = ColorToRGB(clBtnShadow);
  for (int32_t row : {1, 2}) {
    TRect r = v.CellRect(1, row);
    const bool checked = row == 1;
    EXPECT_EQ(f.Pix(r.Left + 4, r.Top + 4), shadow) << row;
    EXPECT_EQ(f.Pix(r.Left + 14, r.Top + 14), shadow) << row;
    EXPECT_EQ(f.Pix(r.Left + 15, r.Top + 15), 0xFFFFFFu) << row;
    EXPECT_EQ(f.Pix(r.Left + 10, r.Top + 4), shadow) << row;
    // (left + 7, top + 9) and (left + 7, top + 11) lie on the first stroke
    // for i = 0 and i = 2; (left + 11, top + 8) on the second for i = 1.
    const TColor tick = checked ? clBlack : 0xFFFFFF;
    EXPECT_EQ(f.Pix(r.Left + 7, r.Top + 9), tick) << row;
    EXPECT_EQ(f.Pix(r.Left + 7, r.Top + 11), tick) << row;
    EXPECT_EQ(f.Pix(r.Left + 11, r.Top + 8), tick) << row;
    EXPECT_EQ(f.Pix(r.Left + 7, r.Top + 6), 0xFFFFFFu) << row;
  }
}

// ---- mouse and keys --------------------------------------------------------------------------

struct Rows : ViewOnForm {
  // Column 1 holds names in no particular order, and column 2 holds 9 - r, so row 1 has "8" and
  // row 8 has "1".
  Rows() {
    v->SetNrRows(8);
    const char* names[] = {"delta", "Alpha", "hotel",   "charlie",
                           "golf",  "bravo", "foxtrot", "echo"};
    for (int32_t r = 1; r <= 8; ++r) {
      v->SetElem(1, r, names[r - 1]);
      v->SetElem(2, r, std::to_string(9 - r));
    }
  }
};

// In mode 1 a click on any cell selects that row alone.
TEST(ReportListMouse, RowSelectModes) {
  Rows f;
  f.Click(0, 3);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{3}));
  f.Click(1, 5);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{5})) << "mode 1: one row";

  // In mode 2, Shift extends the selection from the anchor, and Ctrl toggles one row and makes it
  // the anchor. After Ctrl on row 5, Shift on row 2 therefore selects rows 2 to 5 and drops rows 6
  // and 7. A plain click selects its row alone.
  f.v->SetRowSelectMode(2);
  f.Click(0, 3);
  f.Click(0, 7, {ssShift});
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{3, 4, 5, 6, 7}));
  f.Click(0, 5, {ssCtrl});
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{3, 4, 6, 7}));
  f.Click(0, 2, {ssShift});
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{2, 3, 4, 5})) << "row 5 is the anchor";
  f.Click(0, 8);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{8}));

  // Mode 0 clears the selection and clicks select nothing, but the click still makes row 4
  // current. Down then selects row 5, and Page Up reaches row 1.
  f.v->SetRowSelectMode(0);
  EXPECT_TRUE(f.SelectedRows().empty());
  f.Click(0, 4);
  EXPECT_TRUE(f.SelectedRows().empty());
  f.Key(VK_DOWN);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{5})) << "keys select even in mode 0";
  f.Key(VK_PRIOR);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{1}));
}

// Check-box column 3 is grid column 2. Clicks up to 17 pixels from the left edge toggle the check,
// while clicks at 18 and 40 pixels do not. OnCheckedChange reports the new state with the data
// column and row.
TEST(ReportListMouse, CheckBoxTogglesOnlyNearTheLeftEdge) {
  Rows f;
  TReportListView& v = *f.v;
  v.SetCheckedCol(3, true);
  v.SetElem(3, 2, "text");
  std::vector<std::string> log;
  v.OnCheckedChange = [&](TObject* s, bool state, int32_t col, int32_t row) {
    EXPECT_EQ(s, &v);
    log.push_back(std::to_string(state) + "@" + std::to_string(col) + "," + std::to_string(row));
  };
  f.Click(2, 2, {}, 10);
  EXPECT_TRUE(v.GetElemChecked(3, 2));
  EXPECT_EQ(v.GetElem(3, 2), "text");
  f.Click(2, 2, {}, 17);
  EXPECT_FALSE(v.GetElemChecked(3, 2));
  f.Click(2, 2, {}, 18);
  f.Click(2, 2, {}, 40);
  EXPECT_FALSE(v.GetElemChecked(3, 2));
  // An empty cell that is checked becomes the bare checked marker.
  f.Click(2, 4, {}, 5);
  EXPECT_EQ(v.Strings().GetString(3, 4), "X") << "an empty cell becomes a checked one";
  EXPECT_EQ(log, (std::vector<std::string>{"1@3,2", "0@3,2", "1@3,4"}));
}

// A header click sorts by that column, descending the first time. The selected record keeps its
// selection and the current row follows it, so "Alpha" moves from row 2 to row 8.
TEST(ReportListMouse, HeaderClicksSortAndKeepTheSelectedRecord) {
  Rows f;
  TReportListView& v = *f.v;
  f.Click(0, 2);  // "Alpha"
  ASSERT_EQ(f.SelectedRows(), (std::vector<int32_t>{2}));
  f.Click(0, 0);
  EXPECT_EQ(v.SortColumn(), 1);
  EXPECT_FALSE(v.SortAscending()) << "the first click sorts descending";
  EXPECT_EQ(f.Column(1), (std::vector<std::string>{"hotel", "golf", "foxtrot", "echo", "delta",
                                                   "charlie", "bravo", "Alpha"}));
  EXPECT_EQ(v.Selection().Top, 8);
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{8}));
  // A click on another header sorts ascending, and the selection still follows "Alpha".
  f.Click(1, 0);
  EXPECT_EQ(v.SortColumn(), 2);
  EXPECT_TRUE(v.SortAscending()) << "the next click, on any column, ascending";
  EXPECT_EQ(f.Column(2), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(v.GetElem(1, v.Selection().Top), "Alpha");

  // Clicks 2 pixels inside the left edge or 3 pixels inside the right border fall in the sizing
  // zone and do not sort.
  f.Click(0, 0, {}, 2);
  f.Click(0, 0, {}, v.CellRect(0, 0).Width() - 3);
  EXPECT_EQ(v.SortColumn(), 2) << "clicks near a border belong to sizing";
  v.SetSortEnabled(false);
  f.Click(0, 0);
  EXPECT_EQ(v.SortColumn(), 2);
  // UnSort restores the original order, with "delta" first.
  v.UnSort();
  EXPECT_EQ(v.GetElem(1, 1), "delta");
}

// A double click near the right border of header 1 fits the column to its widest text plus 8, the
// same measure AutoColWidth uses.
TEST(ReportListMouse, DoubleClickOnAHeaderBorderFitsTheColumn) {
  Rows f;
  TReportListView& v = *f.v;
  v.SetElem(1, 3, "a text far wider than the sixty-four pixel column");
  TRect h = v.CellRect(0, 0);
  f.Post(TInputEvent::MouseMove, h.Right - 2, (h.Top + h.Bottom) / 2);
  f.Post(TInputEvent::DblClick, h.Right - 2, (h.Top + h.Bottom) / 2);
  f.Post(TInputEvent::MouseUp, h.Right - 2, (h.Top + h.Bottom) / 2);
  Application().ProcessMessages();
  TCanvas& c = v.Canvas();
  c.Font().Assign(v.Font());
  EXPECT_EQ(v.GetColWidths(1),
            c.TextWidth("a text far wider than the sixty-four pixel column") + 8);
}

// goEditing follows the editable flag of whatever column the current cell reaches; data column 1
// is grid column 0.
TEST(ReportListKeys, EditingFollowsTheColumnFlagAndEnterAdvances) {
  Rows f;
  TReportListView& v = *f.v;
  v.SetColumnEditable(1, true);
  v.SetAutoAdvance(true);
  std::vector<std::string> sets;
  v.OnSetEditText = [&](TObject*, int32_t c, int32_t r, const std::string& s) {
    sets.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + s);
  };
  f.Click(1, 2);
  // The current cell is in data column 2, which is not editable, so 'x' opens no editor.
  f.Key('x', 'x');
  EXPECT_FALSE(v.EditorMode()) << "column 2 is not editable";
  f.Key(VK_LEFT);
  EXPECT_TRUE(v.Options().Contains(goEditing)) << "column 1 is, reached by a key";
  // The first typed character opens the editor without advancing. Enter then stores "42", reports
  // the data column to OnSetEditText, and with AutoAdvance moves to row 3 and selects it.
  f.Key('4', '4');
  EXPECT_EQ(v.Selection().Top, 2) << "the first typed character does not advance";
  EXPECT_TRUE(v.EditorMode());
  f.Key('2', '2');
  f.Key(VK_RETURN, '\r');
  EXPECT_EQ(v.GetElem(1, 2), "42");
  EXPECT_EQ(sets, (std::vector<std::string>{"1,2=42"})) << "the event gets the data column";
  EXPECT_EQ(v.Selection().Top, 3) << "Enter moved on";
  EXPECT_EQ(f.SelectedRows(), (std::vector<int32_t>{3}));
  f.Key(VK_RIGHT);
  EXPECT_FALSE(v.Options().Contains(goEditing));
  // Back in column 2 editing is off, so 'x' leaves (2, 3) at its original "6".
  f.Key('x', 'x');
  EXPECT_FALSE(v.EditorMode());
  EXPECT_EQ(v.GetElem(2, 3), "6");
}

}  // namespace
}  // namespace vrx::grids
