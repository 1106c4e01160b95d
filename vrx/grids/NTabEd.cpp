// The table editor's data: matrix, names, attributes, precisions, cell
// states, the table's shape and the whole-table operations.
#include "vrx/grids/NTabEd.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>

#include "vrx/grids/NTabEd_internal.h"
#include "vrx/host/Utf8.h"
#include "vrx/math/NumText.h"

namespace vrx::grids {

using math::TMatrix;

namespace detail {

// Treats every byte up to and including the space character as a blank, so tabs, line breaks and
// other control bytes are stripped from both ends; an all-blank input gives an empty string.
std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string UpperCase(std::string s) {
  // Each char is cast to unsigned char before std::toupper, because passing a negative char (a
  // byte above 127) would be undefined behaviour. Bytes are converted one at a time,
  // independently.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string DefaultName(char prefix, int32_t index) {
  // Builds names such as "C-2" for ('C', 2). The constructor, Reshape and Clear use it for column
  // and row names.
  return std::string(1, prefix) + "-" + std::to_string(index);
}

// Accepts an optional sign, then either the words NAN or INF in any case, or a decimal number with
// an optional exponent. The whole token must be consumed. On failure it returns false and leaves
// value untouched.
bool TokenToReal(std::string_view t, double& value) {
  size_t i = 0;
  const size_t n = t.size();
  bool negative = false;
  // The sign is removed here and the rest goes to std::from_chars, which does not accept a leading
  // '+'. The sign is applied again at the end.
  if (i < n && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  if (i < n && std::isalpha(static_cast<unsigned char>(t[i]))) {
    const std::string word = UpperCase(std::string(t.substr(i)));
    // "-NAN" is rejected, while INF takes either sign.
    if (word == "NAN" && !negative) {
      value = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    if (word == "INF") {
      value = negative ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
    return false;
  }
  const size_t start = i;
  size_t digits = 0;
  bool significant = false;
  // This is tracked only to tell overflow from underflow when from_chars reports out of range. For
  // "123" it ends at 3. For "0.00123" it ends at -2: the two zeros after the point each subtract
  // one before the '1' is met.
  int64_t magnitude = 0;  // decimal exponent of the first significant digit
  for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
    if (t[i] != '0') significant = true;
    if (significant) ++magnitude;
  }
  if (i < n && t[i] == '.') {
    for (++i; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++digits) {
      if (significant) continue;
      if (t[i] != '0')
        significant = true;
      else
        --magnitude;
    }
  }
  // A lone "." or a bare sign has no digits and is rejected here, before from_chars is reached.
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) expNegative = t[i++] == '-';
    int64_t exponent = 0;
    size_t expDigits = 0;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i, ++expDigits)
      if (exponent < 1000000000) exponent = exponent * 10 + (t[i] - '0');
    if (expDigits == 0) return false;
    magnitude += expNegative ? -exponent : exponent;
  }
  // Trailing text after the number, such as "12abc" or "1e5x", makes the whole token invalid.
  if (i != n) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data() + start, t.data() + n, v);
  if (end != t.data() + n) return false;
  if (ec == std::errc::result_out_of_range) {
    // For example, "1e400" gives magnitude 1 + 400 = 401 and is rejected. "1e-400" gives 1 - 400 =
    // -399 and becomes 0.
    if (magnitude > 0) return false;  // too large; too small becomes 0
    v = 0;
  } else if (ec != std::errc()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

bool TextToReal(std::string_view text, double& value) {
  const std::string t = TrimBlanks(text);
  if (t.empty()) return false;
  // Typed texts are numbers only; NAN and INF are for files.
  for (char c : t)
    if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E' && (c < '0' || c > '9'))
      return false;
  return TokenToReal(t, value);
}

}  // namespace detail

namespace {

constexpr size_t kMaxName = 50;

std::string CutName(const std::string& s) {
  // Every stored name and every search key passes through this cut, so names never exceed the
  // 50-character limit given in the header.
  return Utf8Cut(s, kMaxName);
}

}  // namespace

// ---- construction ---------------------------------------------------------------

TNTabEd::TNTabEd(TComponent* AOwner) : TCustomGrid(AOwner) {
  // Painting stays off while the arrays and grid shape are still inconsistent. It is switched back
  // on as the last step.
  suppressPaint_ = true;
  try {
    // Tables start with their own matrix. mat_ always points at the matrix in use, owned or not.
    ownMat_ = std::make_unique<TMatrix>(nc_, nr_);
    mat_ = ownMat_.get();
    mat_->Fill(0);
    // The name, attribute and precision arrays get nc_ + 1 or nr_ + 1 slots, because index 0 is
    // never used. This keeps data indices 1-based.
    colNames_.assign(static_cast<size_t>(nc_) + 1, "");
    rowNames_.assign(static_cast<size_t>(nr_) + 1, "");
    for (int32_t c = 1; c <= nc_; ++c)
      colNames_[static_cast<size_t>(c)] = detail::DefaultName('C', c);
    for (int32_t r = 1; r <= nr_; ++r)
      rowNames_[static_cast<size_t>(r)] = detail::DefaultName('R', r);
    colAttr_.assign(static_cast<size_t>(nc_) + 1, 0);
    rowAttr_.assign(static_cast<size_t>(nr_) + 1, 0);
    decPlaces_.assign(static_cast<size_t>(nc_) + 1, 3);
    // Cell states are one byte per data cell, stored row by row without a spare slot; StateIndex
    // maps (col, row) into it.
    states_.assign(static_cast<size_t>(nc_) * static_cast<size_t>(nr_), 0);
  } catch (const std::bad_alloc&) {
    throw Exception("NTABED: failed to initialize table editor (out of memory)");
  } catch (const math::EVRXMatrixError&) {
    throw Exception("NTABED: failed to initialize table editor (out of memory)");
  }
  ConnectMatrix();
  SetDefaultRowHeight(24);
  // With the defaults nc_ = 3 and ac_ = 1, this gives 3 + 1 + 1 = 5 grid columns. Grid columns 0
  // and 1 (header and attributes) are fixed.
  SetColCount(nc_ + ac_ + 1);
  SetRowCount(nr_ + ar_ + 1);
  SetFixedCols(ac_ + 1);
  SetFixedRows(ar_ + 1);
  TCustomGrid::SetColWidths(0, 80);
  TCustomGrid::SetColWidths(1, attribColWidth_);
  nameEditor_ = std::make_unique<TEdit>(nullptr);
  nameEditor_->SetVisible(false);
  nameEditor_->SetParent(this);
  commentEditor_ = std::make_unique<TMemo>(nullptr);
  commentEditor_->SetVisible(false);
  commentEditor_->SetParent(this);
  BuildMenus();
  // Registers this table as a user of the shared copy buffer. The destructor removes it, so the
  // two calls stay paired.
  detail::CopyBuffer::AddUser();
  suppressPaint_ = false;
}

TNTabEd::~TNTabEd() {
  // A matrix supplied by a caller outlives this table. Its callbacks capture this, so they are
  // cleared here; an owned matrix is destroyed with ownMat_ instead.
  if (!ownMat_ && mat_) {
    mat_->OnChange = nullptr;
    mat_->OnSortExchange = nullptr;
  }
  nameEditor_.reset();
  commentEditor_.reset();
  detail::CopyBuffer::RemoveUser();
}

void RegisterNTabEd() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TNTabEd>("TNTabEd")});
}

// ---- notifications ----------------------------------------------------------------

void TNTabEd::ConnectMatrix() {
  // These lambdas capture this. Every path that drops or replaces mat_ must clear them or
  // reconnect them to the new matrix.
  mat_->OnChange = [this](TObject*) { MatrixChanged(); };
  mat_->OnSortExchange = [this](TObject*, uint8_t what, int32_t i1, int32_t i2, int32_t first,
                                int32_t last) { ExchangeDuringSort(what, i1, i2, first, last); };
}

void TNTabEd::DisconnectMatrix() {
  // Only OnChange is dropped, so sort exchanges still reach the table while bulk operations refill
  // the matrix without firing a notification for each change.
  mat_->OnChange = nullptr;
}

void TNTabEd::MatrixChanged() {
  Changed();
  Invalidate();
}

void TNTabEd::Changed() {
  if (OnChange) OnChange(this);
}

void TNTabEd::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}

// ---- values and marks ---------------------------------------------------------------

double TNTabEd::GetElem(int32_t col, int32_t row) const {
  return mat_->GetVal(col, row);
}

void TNTabEd::SetElem(int32_t col, int32_t row, double value) {
  mat_->SetVal(col, row, value);
}

void TNTabEd::Fill(double value) {
  mat_->Fill(value);
}

uint8_t TNTabEd::GetCellState(int32_t col, int32_t row) const {
  // The InTable check keeps StateIndex from reaching outside states_ for indices beyond the table.
  return InTable(col, row) ? states_[StateIndex(col, row)] : 0;
}

void TNTabEd::SetCellState(int32_t col, int32_t row, uint8_t state) {
  if (InTable(col, row)) states_[StateIndex(col, row)] = state;
  Invalidate();
  ChangedSetup();
}

bool TNTabEd::GetElemMarkedA(int32_t col, int32_t row) const {
  return (GetCellState(col, row) & csMarkA) != 0;
}

bool TNTabEd::GetElemMarkedB(int32_t col, int32_t row) const {
  return (GetCellState(col, row) & csMarkB) != 0;
}

void TNTabEd::SetElemMarkedA(int32_t col, int32_t row, bool flag) {
  if (InTable(col, row)) {
    uint8_t& s = states_[StateIndex(col, row)];
    // Only the mark A bit changes. The missing, hidden and mark B bits in the same byte are kept.
    s = static_cast<uint8_t>(flag ? s | csMarkA : s & ~csMarkA);
  }
  Invalidate();
  ChangedSetup();
}

void TNTabEd::SetElemMarkedB(int32_t col, int32_t row, bool flag) {
  if (InTable(col, row)) {
    uint8_t& s = states_[StateIndex(col, row)];
    s = static_cast<uint8_t>(flag ? s | csMarkB : s & ~csMarkB);
  }
  Invalidate();
  ChangedSetup();
}

bool TNTabEd::IfRowMarked(int32_t row) const {
  // The range check comes first, because StateIndex has no bounds check of its own.
  if (row < 1 || row > nr_) return false;
  for (int32_t c = 1; c <= nc_; ++c)
    if (states_[StateIndex(c, row)] & (csMarkA | csMarkB)) return true;
  return false;
}

bool TNTabEd::IfColumnMarked(int32_t col) const {
  if (col < 1 || col > nc_) return false;
  for (int32_t r = 1; r <= nr_; ++r)
    if (states_[StateIndex(col, r)] & (csMarkA | csMarkB)) return true;
  return false;
}

void TNTabEd::UnMarkAllElems() {
  // Clears only the two mark bits, so missing and hidden states survive unmarking.
  for (uint8_t& s : states_) s &= static_cast<uint8_t>(~(csMarkA | csMarkB));
  Invalidate();
  ChangedSetup();
}

void TNTabEd::MarkAllElemsA() {
  for (uint8_t& s : states_) s |= csMarkA;
  Invalidate();
  ChangedSetup();
}

void TNTabEd::MarkAllElemsB() {
  for (uint8_t& s : states_) s |= csMarkB;
  Invalidate();
  ChangedSetup();
}

// ---- names, attributes, precision ---------------------------------------------------

std::string TNTabEd::GetColName(int32_t col) const {
  return col >= 1 && col <= nc_ ? colNames_[static_cast<size_t>(col)] : std::string();
}

std::string TNTabEd::GetRowName(int32_t row) const {
  return row >= 1 && row <= nr_ ? rowNames_[static_cast<size_t>(row)] : std::string();
}

void TNTabEd::SetColName(int32_t col, const std::string& name) {
  if (col < 1 || col > nc_) return;
  // An out-of-range column returns early, so neither Changed nor Invalidate runs.
  colNames_[static_cast<size_t>(col)] = CutName(name);
  Changed();
  Invalidate();
}

void TNTabEd::SetRowName(int32_t row, const std::string& name) {
  if (row < 1 || row > nr_) return;
  rowNames_[static_cast<size_t>(row)] = CutName(name);
  Changed();
  Invalidate();
}

uint8_t TNTabEd::GetColAttrib(int32_t col) const {
  return col >= 1 && col <= nc_ ? colAttr_[static_cast<size_t>(col)] : 0;
}

uint8_t TNTabEd::GetRowAttrib(int32_t row) const {
  return row >= 1 && row <= nr_ ? rowAttr_[static_cast<size_t>(row)] : 0;
}

void TNTabEd::SetColAttrib(int32_t col, uint8_t value) {
  if (col < 1 || col > nc_) return;
  colAttr_[static_cast<size_t>(col)] = value;
  Invalidate();
  Changed();
}

void TNTabEd::SetRowAttrib(int32_t row, uint8_t value) {
  if (row < 1 || row > nr_) return;
  rowAttr_[static_cast<size_t>(row)] = value;
  Invalidate();
  Changed();
}

int8_t TNTabEd::GetDecPlaces(int32_t col) const {
  return col >= 1 && col <= nc_ ? decPlaces_[static_cast<size_t>(col)] : 0;
}

void TNTabEd::SetDecPlaces(int32_t col, int32_t d) {
  if (col < 1 || col > nc_) return;
  // The value is clamped to -1 .. 8, so a request of 12 stores 8 and -5 stores -1. FormatCellValue
  // relies on this range for its table lookups.
  decPlaces_[static_cast<size_t>(col)] = static_cast<int8_t>(std::clamp(d, -1, 8));
  Invalidate();
  ChangedSetup();
}

namespace {
int32_t FindName(const std::vector<std::string>& names, const std::string& name) {
  // The search text is cut to the name limit before trimming and upper-casing, so it is compared
  // the same way stored names are.
  const std::string key = detail::UpperCase(detail::TrimBlanks(CutName(name)));
  // Starting at 1 skips the unused slot 0. The first match wins, so duplicate names find the
  // lowest index.
  for (size_t i = 1; i < names.size(); ++i)
    if (detail::UpperCase(detail::TrimBlanks(names[i])) == key) return static_cast<int32_t>(i);
  return 0;
}
}  // namespace

int32_t TNTabEd::FindColIndex(const std::string& name) const {
  return FindName(colNames_, name);
}

int32_t TNTabEd::FindRowIndex(const std::string& name) const {
  return FindName(rowNames_, name);
}

// ---- widths -----------------------------------------------------------------------

int32_t TNTabEd::GetColWidths(int32_t c) const {
  // The attribute column is grid column 1 only while ac_ is 1. While it is hidden, its width reads
  // as 0 even though attribColWidth_ keeps the value.
  if (c < 0) return ac_ == 1 ? TCustomGrid::ColWidths(1) : 0;
  if (c == 0) return TCustomGrid::ColWidths(0);
  if (c > nc_) return 0;
  // For example, data column 2 with the attribute column shown is grid column 3.
  return TCustomGrid::ColWidths(c + ac_);
}

void TNTabEd::SetColWidths(int32_t c, int32_t w) {
  if (c < 0) {
    // The width is stored even while the column is hidden, so SetAttribRowVisible(true) can
    // restore it later.
    attribColWidth_ = std::max(w, 0);
    if (ac_ == 1) TCustomGrid::SetColWidths(1, w);
  } else if (c == 0) {
    TCustomGrid::SetColWidths(0, w);
  } else if (c <= nc_) {
    TCustomGrid::SetColWidths(c + ac_, w);
  }
  ChangedSetup();
}

void TNTabEd::AutoColWidth(int32_t c, bool UseHeader, int32_t Extra) {
  TCanvas& cv = TControl::Canvas();
  // Text is measured with the grid's own font, so widths match what DrawCell draws.
  cv.Font().Assign(Font());
  int32_t w = 0;
  auto take = [&](const std::string& s) { w = std::max(w, cv.TextWidth(s)); };
  if (c < 0) {
    take(UseHeader ? "Attrib" : "255");
  } else if (c == 0) {
    // Gives the row-name column a minimum width based on this sample string, even when every row
    // name is shorter.
    take("999:9999");
    for (int32_t r = 1; r <= nr_; ++r) take(rowNames_[static_cast<size_t>(r)]);
  } else if (c <= nc_) {
    if (UseHeader) take(colNames_[static_cast<size_t>(c)]);
    take(std::to_string(colAttr_[static_cast<size_t>(c)]));
    for (int32_t r = 1; r <= nr_; ++r) take(FormatCellValue(c, r));
  } else {
    return;
  }
  // For example, a widest text of 50 pixels with Extra = 2 gives 60. The result is never below 4.
  SetColWidths(c, std::max(4, w + 8 + Extra));
}

void TNTabEd::SetDefColWidth(int32_t w) {
  // Changing the grid's default width resets every column. The name column and the attribute
  // column are therefore set back right after.
  TCustomGrid::SetDefaultColWidth(w);
  TCustomGrid::SetColWidths(0, 80);
  if (ac_ == 1) TCustomGrid::SetColWidths(1, attribColWidth_);
  ChangedSetup();
}

void TNTabEd::SetSuppressPaint(bool flag) {
  if (flag == suppressPaint_) return;
  suppressPaint_ = flag;
  if (!flag) Invalidate();
}

void TNTabEd::SetPopupDMask(int32_t mask) {
  popupDMask_ = mask;
  EnableMenuItems(*dataMenu_, popupDMask_);
  ChangedSetup();
}

void TNTabEd::SetPopupHMask(int32_t mask) {
  popupHMask_ = mask;
  EnableMenuItems(*headerMenu_, popupHMask_);
  ChangedSetup();
}

// ---- properties --------------------------------------------------------------------

void TNTabEd::SetComment(const std::string& v) {
  std::string s;
  s.reserve(v.size());
  for (char ch : v)
    if (static_cast<unsigned char>(ch) >= 32) s += ch;
  comment_ = std::move(s);
  Changed();
}

void TNTabEd::SetColor(int index, TColor v) {
  if (colors_[index] == v) return;
  colors_[index] = v;
  Invalidate();
  ChangedSetup();
}

void TNTabEd::SetNumWidth(int32_t v) {
  if (v >= 1 && v <= 20 && v != numWidth_) {
    numWidth_ = v;
    Invalidate();
  }
  ChangedSetup();
}

void TNTabEd::SetOptions(TGridOptions v) {
  TCustomGrid::SetOptions(v);
  ChangedSetup();
}

void TNTabEd::SetAttribRowVisible(bool v) {
  if (v == AttribRowVisible()) return;
  int32_t n = ColCount();
  if (v) {
    // Widths are saved before the column count changes. They are then shifted one place right,
    // from the last column down, so no width is overwritten before it is copied.
    std::vector<int32_t> widths(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) widths[static_cast<size_t>(i)] = TCustomGrid::ColWidths(i);
    ac_ = 1;
    SetColCount(nc_ + 2);
    SetFixedCols(2);
    for (int32_t i = n - 1; i >= 1; --i)
      TCustomGrid::SetColWidths(i + 1, widths[static_cast<size_t>(i)]);
    TCustomGrid::SetColWidths(1, attribColWidth_);
  } else {
    // The attribute column's width is saved first. The other widths are shifted left onto it
    // before the count shrinks, so the last column's width is not lost.
    attribColWidth_ = TCustomGrid::ColWidths(1);
    for (int32_t i = 1; i + 1 < n; ++i) TCustomGrid::SetColWidths(i, TCustomGrid::ColWidths(i + 1));
    ac_ = 0;
    SetFixedCols(1);
    SetColCount(nc_ + 1);
  }
  ChangedSetup();
}

void TNTabEd::SetAttribColVisible(bool v) {
  if (v == AttribColVisible()) return;
  int32_t n = RowCount();
  if (v) {
    std::vector<int32_t> heights(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) heights[static_cast<size_t>(i)] = RowHeights(i);
    ar_ = 1;
    SetRowCount(nr_ + 2);
    SetFixedRows(2);
    for (int32_t i = n - 1; i >= 1; --i) SetRowHeights(i + 1, heights[static_cast<size_t>(i)]);
    // The new attribute row copies the header row's height.
    SetRowHeights(1, RowHeights(0));
  } else {
    for (int32_t i = 1; i + 1 < n; ++i) SetRowHeights(i, RowHeights(i + 1));
    ar_ = 0;
    SetFixedRows(1);
    SetRowCount(nr_ + 1);
  }
  ChangedSetup();
}

// ---- shape --------------------------------------------------------------------------

void TNTabEd::Reshape(int32_t cols, int32_t rows) {
  if (cols < 1 || rows < 1) throw EVRXNTabedError("NTABED: table dimensions must be at least 1");
  const int32_t oldC = nc_, oldR = nr_;
  std::vector<uint8_t> states;
  std::vector<std::string> cn, rn;
  std::vector<uint8_t> ca, ra;
  std::vector<int8_t> dp;
  try {
    // Every new array is built in locals first. A failed allocation or matrix resize therefore
    // leaves the table as it was, and the moves below commit it.
    states.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    const int32_t keepC = std::min(cols, oldC), keepR = std::min(rows, oldR);
    // Row length changes with the column count, so states are copied row by row. For 3x4 to 5x2,
    // old row 2 starts at offset 3 and new row 2 at offset 5.
    for (int32_t r = 1; r <= keepR; ++r)
      std::copy_n(states_.begin() + static_cast<ptrdiff_t>(StateIndex(1, r)), keepC,
                  states.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(r - 1) * cols));
    cn.assign(colNames_.begin(), colNames_.begin() + keepC + 1);
    rn.assign(rowNames_.begin(), rowNames_.begin() + keepR + 1);
    ca.assign(colAttr_.begin(), colAttr_.begin() + keepC + 1);
    ra.assign(rowAttr_.begin(), rowAttr_.begin() + keepR + 1);
    dp.assign(decPlaces_.begin(), decPlaces_.begin() + keepC + 1);
    // New columns inherit the precision of the old last column.
    const int8_t lastDp = decPlaces_[static_cast<size_t>(oldC)];
    for (int32_t c = keepC + 1; c <= cols; ++c) {
      cn.push_back(detail::DefaultName('C', c));
      ca.push_back(0);
      dp.push_back(lastDp);
    }
    for (int32_t r = keepR + 1; r <= rows; ++r) {
      rn.push_back(detail::DefaultName('R', r));
      ra.push_back(0);
    }
  } catch (const std::bad_alloc&) {
    throw EVRXNTabedError("NTABED: not enough memory on heap");
  }
  // The matrix is resized only when its size differs. A matrix already given the new size, as in
  // AssignAnotherDataMatrix, is left alone.
  if ((cols != mat_->NrOfColumns() || rows != mat_->NrOfRows()) && !mat_->Resize(cols, rows))
    throw EVRXNTabedError("NTABED: not enough memory on heap");
  states_ = std::move(states);
  colNames_ = std::move(cn);
  rowNames_ = std::move(rn);
  colAttr_ = std::move(ca);
  rowAttr_ = std::move(ra);
  decPlaces_ = std::move(dp);
  nc_ = cols;
  nr_ = rows;
}

// Grid columns (rows) after the old last one take its width (height).
void TNTabEd::ApplyGridShape() {
  const int32_t oldCols = ColCount(), oldRows = RowCount();
  // These sizes must be read before the counts change. When the table shrinks, the loops below do
  // nothing.
  const int32_t lastW = TCustomGrid::ColWidths(oldCols - 1), lastH = RowHeights(oldRows - 1);
  SetColCount(nc_ + ac_ + 1);
  SetRowCount(nr_ + ar_ + 1);
  for (int32_t i = oldCols; i < ColCount(); ++i) TCustomGrid::SetColWidths(i, lastW);
  for (int32_t i = oldRows; i < RowCount(); ++i) SetRowHeights(i, lastH);
}

void TNTabEd::SetNrOfColumns(int32_t count) {
  Redimension(count, nr_);
}

void TNTabEd::SetNrOfRows(int32_t count) {
  Redimension(nc_, count);
}

void TNTabEd::Redimension(int32_t cols, int32_t rows) {
  // Leaves the table untouched when the size is the same. When Reshape throws, the grid shape and
  // notifications are skipped as well.
  if (cols == nc_ && rows == nr_) return;
  Reshape(cols, rows);
  ApplyGridShape();
  Invalidate();
  ChangedSetup();
}

void TNTabEd::Clear() {
  // Keeps the matrix fill from raising its own notification. A single Changed call at the end
  // reports the whole clear.
  DisconnectMatrix();
  for (int32_t c = 1; c <= nc_; ++c) {
    colNames_[static_cast<size_t>(c)] = detail::DefaultName('C', c);
    // Precision returns to 3, the same as in a new table.
    decPlaces_[static_cast<size_t>(c)] = 3;
    colAttr_[static_cast<size_t>(c)] = 0;
  }
  for (int32_t r = 1; r <= nr_; ++r) {
    rowNames_[static_cast<size_t>(r)] = detail::DefaultName('R', r);
    rowAttr_[static_cast<size_t>(r)] = 0;
  }
  std::fill(states_.begin(), states_.end(), 0);
  comment_.clear();
  mat_->Fill(0);
  ConnectMatrix();
  Invalidate();
  Changed();
}

void TNTabEd::AssignAnotherDataMatrix(TMatrix* M) {
  if (!M || M == mat_) return;
  if (ownMat_) {
    // An owned matrix is deleted here. A caller's matrix is only detached, so it no longer calls
    // back into this table.
    ownMat_.reset();
  } else {
    mat_->OnChange = nullptr;
    mat_->OnSortExchange = nullptr;
  }
  // M already has the new size, so the reshape leaves it as it is (and a
  // previous caller's matrix is not resized behind its owner's back).
  mat_ = M;
  Redimension(M->NrOfColumns(), M->NrOfRows());
  ConnectMatrix();
  Invalidate();
}

void TNTabEd::CopyContentsFrom(const TNTabEd& Other) {
  if (&Other == this) return;
  // The previous paint setting is kept and restored on both the success and the error path.
  const bool keep = suppressPaint_;
  suppressPaint_ = true;
  DisconnectMatrix();
  try {
    Redimension(Other.nc_, Other.nr_);
  } catch (...) {
    ConnectMatrix();
    suppressPaint_ = keep;
    throw;
  }
  colNames_ = Other.colNames_;
  colAttr_ = Other.colAttr_;
  rowNames_ = Other.rowNames_;
  rowAttr_ = Other.rowAttr_;
  states_ = Other.states_;
  // Copies the whole nc_ x nr_ block from Other's matrix to position (1, 1).
  mat_->CopyFrom(Other.mat_, 1, 1, nc_, nr_, 1, 1);
  ConnectMatrix();
  suppressPaint_ = keep;
  Invalidate();
  Changed();
}

void TNTabEd::SortCols(int32_t keyRow, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                       int32_t hiR, bool MoveHeaders) {
  // The flag is read by ExchangeDuringSort, which the matrix calls through OnSortExchange for
  // every swap during the sort.
  moveHeadersInSort_ = MoveHeaders;
  mat_->SortCols(keyRow, ascending, loC, loR, hiC, hiR);
  Invalidate();
}

void TNTabEd::SortRows(int32_t keyCol, bool ascending, int32_t loC, int32_t loR, int32_t hiC,
                       int32_t hiR, bool MoveHeaders) {
  moveHeadersInSort_ = MoveHeaders;
  mat_->SortRows(keyCol, ascending, loC, loR, hiC, hiR);
  Invalidate();
}

void TNTabEd::ExchangeDuringSort(uint8_t what, int32_t i1, int32_t i2, int32_t first,
                                 int32_t last) {
  // what == 1 swaps columns i1 and i2; any other value swaps rows. Only the states within
  // first..last, clamped to the table, move.
  if (what == 1) {
    if (i1 < 1 || i1 > nc_ || i2 < 1 || i2 > nc_) return;
    if (moveHeadersInSort_) {
      std::swap(decPlaces_[static_cast<size_t>(i1)], decPlaces_[static_cast<size_t>(i2)]);
      std::swap(colAttr_[static_cast<size_t>(i1)], colAttr_[static_cast<size_t>(i2)]);
      std::swap(colNames_[static_cast<size_t>(i1)], colNames_[static_cast<size_t>(i2)]);
    }
    for (int32_t r = std::max(first, 1); r <= std::min(last, nr_); ++r)
      std::swap(states_[StateIndex(i1, r)], states_[StateIndex(i2, r)]);
  } else {
    if (i1 < 1 || i1 > nr_ || i2 < 1 || i2 > nr_) return;
    if (moveHeadersInSort_) {
      std::swap(rowAttr_[static_cast<size_t>(i1)], rowAttr_[static_cast<size_t>(i2)]);
      std::swap(rowNames_[static_cast<size_t>(i1)], rowNames_[static_cast<size_t>(i2)]);
    }
    for (int32_t c = std::max(first, 1); c <= std::min(last, nc_); ++c)
      std::swap(states_[StateIndex(c, i1)], states_[StateIndex(c, i2)]);
  }
}

// ---- number text ----------------------------------------------------------------------

std::string TNTabEd::FormatCellValue(int32_t col, int32_t row) const {
  static constexpr double kUpper[9] = {999999999.0, 9999999.9, 999999.99, 99999.999, 9999.9999,
                                       999.99999,   99.999999, 9.9999999, 0.99999999};
  static constexpr double kLower[9] = {1, 0.1, 0.01, 0.001, 0.0001, 1e-5, 1e-6, 1e-7, 1e-8};
  const double v = GetElem(col, row);
  const int32_t d = GetDecPlaces(col);
  const double a = std::fabs(v);
  // Fixed notation with d decimals is used only when the magnitude fits the tables. For d = 3 and
  // v = 12345.6, the value is at most 99999.999 and at least 0.001, so it is fixed. 0.0004, any d
  // of -1 and NaN take the fallback below.
  if (d >= 0 && d <= 8 && a <= kUpper[d] && (a >= kLower[d] || v == 0))
    return math::strf(v, numWidth_, d);
  // The fallback uses strf's -2 format in a field six characters wider.
  return math::strf(v, numWidth_ + 6, -2);
}

}  // namespace vrx::grids
