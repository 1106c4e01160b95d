/*
 * Stores a grid of short strings, columns 0..nrCols_ by rows 1..nrRows_, whose cells hold 32-bit
 * handles into a heap of fixed-size blocks. A handle's high 16 bits are the block index plus one
 * and its low 16 bits the 1-based offset of a length byte followed by the text; 0 means an empty
 * cell. Logical rows reach physical rows through order_, so Sort only permutes order_, while
 * InsertRow and RemoveRow move physical rows and renumber order_ to match. Texts go to the first
 * block with room, found through per-length cursors in fit_; overwritten texts leave dead bytes
 * that GarbageCollection reclaims. Mutators report through Changed, which calls OnChange when set.
 */
#include "vrx/datastruct/StringArray.h"
#include "vrx/host/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace vrx::datastruct {

namespace {

// Cell tables beyond this many handles are refused like a failed
// allocation: such a table could never be filled (the heap holds at most
// 2 GiB of text) and zero-filling it would exhaust the machine first.
constexpr size_t kMaxCells = size_t{1} << 30;
// A block number is stored as block index plus one in the handle's high 16 bits, so 0xFFFF blocks
// use every nonzero value.
constexpr size_t kMaxBlocks = 0xFFFF;  // block numbers are 16 bits

// ASCII-only lowering: bytes outside A..Z, UTF-8 sequences included, pass unchanged, so
// case-insensitive search and sort fold only those letters.
inline char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

std::string LowerCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

// Blanks as the host's trimming sees them: the space and control characters.
inline bool IsBlank(char c) {
  // Compared as unsigned so bytes of 80h and up, as in UTF-8 text, never count as blank.
  return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Requires the whole string to be consumed, so "1.5x" fails, and accepts one leading plus, which
// std::from_chars refuses by itself: "+1.5" gives 1.5.
bool ParseDecimal(std::string_view s, double& value) {
  if (s.empty()) return false;
  // Only the characters of a plain decimal number; this rules out the
  // infinities, NaN and hexadecimal forms the low-level parser knows.
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
      return false;
  if (s.front() == '+') {
    s.remove_prefix(1);
    // A sign right after the stripped plus is refused, so "+-2" and "++2" fail rather than
    // reaching from_chars as "-2" or "+2".
    if (s.empty() || s.front() == '-' || s.front() == '+') return false;
  }
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

}  // namespace

template <class T>
void TStringArray::ZBuf<T>::Free::operator()(T* p) const {
  std::free(p);
}

template <class T>
bool TStringArray::ZBuf<T>::Alloc(size_t count) {
  // A zero count is raised to one so the buffer always owns memory; calloc zero-fills, so every
  // new cell handle is 0, an empty cell.
  if (count == 0) count = 1;
  // Guards count * sizeof(T) against overflow before calloc multiplies them.
  if (count > std::numeric_limits<size_t>::max() / sizeof(T)) return false;
  T* q = static_cast<T*>(std::calloc(count, sizeof(T)));
  if (!q) return false;
  p.reset(q);
  n = count;
  return true;
}

// Rounds up to a multiple of by: rows 10 by 4 gives 12, rows 8 by 4 gives 8. Rows must be at least
// 1 and by positive.
size_t TStringArray::RoundRows(int32_t rows, int32_t by) {
  size_t b = static_cast<size_t>(by);
  return ((static_cast<size_t>(rows) - 1) / b + 1) * b;
}

TStringArray::TStringArray(int32_t NrCols, int32_t NrRows, int32_t AllocRowsBy) {
  if (NrCols < 0 || NrRows <= 0) throw EVRXDStructError("array dimensions zero or negative");
  // Clamped to at least 1 so RoundRows never divides by zero.
  allocRowsBy_ = std::max(AllocRowsBy, 1);
  // Both kinds of out-of-memory failure surface as the same EVRXDStructError.
  try {
    Reallocate(NrCols, NrRows);
    AddBlock();
  } catch (const std::bad_alloc&) {
    throw EVRXDStructError("TStringArray: failed to initialize string array (out of memory)");
  } catch (const vrx::EOutOfMemory&) {
    throw EVRXDStructError("TStringArray: failed to initialize string array (out of memory)");
  }
}

TStringArray::~TStringArray() = default;

void TStringArray::SetAllocRowsBy(int32_t value) {
  allocRowsBy_ = std::max(value, 1);
}

void TStringArray::Changed() {
  if (OnChange) OnChange(this);
}

// ---- heap -----------------------------------------------------------------

std::string_view TStringArray::CellText(uint32_t handle) const {
  // Decodes a handle: 0x00020005 is block index 1 with the length byte at byte 4 and the text
  // right after it.
  if (handle == 0) return {};
  const uint8_t* at = blocks_[(handle >> 16) - 1].data.get() + ((handle & 0xFFFF) - 1);
  return {reinterpret_cast<const char*>(at + 1), at[0]};
}

void TStringArray::AddBlock() {
  if (blocks_.size() >= kMaxBlocks) throw vrx::EOutOfMemory();
  Block b;
  b.data.reset(new uint8_t[kBlockSize]);
  blocks_.push_back(std::move(b));
}

void TStringArray::ResetFitCursors() {
  // Rebuilds fit_[L] for every length as the first block whose kBlockSize - nextFree exceeds L, or
  // blocks_.size() when none does. Starting each search at fit_[L-1] is valid because a block too
  // full for L-1 is too full for L, so the cursors never decrease with L.
  for (size_t L = 0; L <= kMaxLength; ++L) {
    size_t k = L == 0 ? 0 : fit_[L - 1];
    while (k < blocks_.size() && kBlockSize - blocks_[k].nextFree <= static_cast<int32_t>(L)) ++k;
    fit_[L] = k;
  }
}

// Block b has just shrunk from oldFree free bytes: the lengths it can no
// longer take move their cursor on to the next block with room.
void TStringArray::AdvanceFitCursors(size_t b, int32_t oldFree) {
  int32_t free = kBlockSize - blocks_[b].nextFree;
  int32_t hi = std::min(oldFree - 1, kMaxLength);
  // Only lengths from the new free count up to the old one lost block b; shorter lengths still fit
  // there and longer ones could not point at b before.
  for (int32_t L = std::max(free, 0); L <= hi; ++L) {
    if (fit_[L] != b) continue;
    size_t k = b + 1;
    // Starting no lower than fit_[L-1], already updated in this loop, keeps the cursors
    // non-decreasing.
    if (L > 0) k = std::max(k, fit_[L - 1]);
    while (k < blocks_.size() && kBlockSize - blocks_[k].nextFree <= L) ++k;
    fit_[L] = k;
  }
}

uint32_t TStringArray::Append(std::string_view text) {
  const auto len = static_cast<int32_t>(text.size());
  // fit_ has an entry for each length up to kMaxLength, so the text must already be cut by Store;
  // blocks_.size() means no block has room and a new one is added.
  size_t b = fit_[len];
  if (b == blocks_.size()) AddBlock();
  Block& blk = blocks_[b];
  int32_t offset = blk.nextFree;
  int32_t oldFree = kBlockSize - offset;
  uint8_t* at = blk.data.get() + (offset - 1);
  at[0] = static_cast<uint8_t>(len);
  std::memcpy(at + 1, text.data(), text.size());
  blk.nextFree += len + 1;
  AdvanceFitCursors(b, oldFree);
  // For example, the first text in block index 0, at offset 1, gets handle 0x00010001.
  return static_cast<uint32_t>(b + 1) << 16 | static_cast<uint32_t>(offset);
}

void TStringArray::Store(int32_t col, int32_t physRow, std::string_view text) {
  // Over-long text is cut to the length Utf8CutLength gives for kMaxLength.
  if (text.size() > static_cast<size_t>(kMaxLength))
    text = text.substr(0, Utf8CutLength(text, kMaxLength));
  uint32_t& h = cells_[CellIndex(col, physRow)];
  if (h != 0) {
    uint8_t* at = blocks_[(h >> 16) - 1].data.get() + ((h & 0xFFFF) - 1);
    // A text no longer than the slot's current length is overwritten in place and keeps its
    // handle, even when empty, so a cell can hold a nonzero handle to zero-length text; the slot's
    // unused tail stays dead until GarbageCollection.
    if (at[0] >= text.size()) {
      at[0] = static_cast<uint8_t>(text.size());
      std::memcpy(at + 1, text.data(), text.size());
      return;
    }
  } else if (text.empty()) {
    return;
  }
  // A longer text gets a new slot, and the old one becomes dead bytes.
  h = Append(text);
}

int64_t TStringArray::HeapBytesUsed() const {
  int64_t n = 0;
  // Counts dead slots too, since only GarbageCollection reclaims them.
  for (const Block& b : blocks_) n += b.nextFree - 1;
  return n;
}

int32_t TStringArray::HeapBlockUsed(int32_t b) const {
  // Blocks are numbered from 1 here; numbers out of range give 0.
  if (b < 1 || static_cast<size_t>(b) > blocks_.size()) return 0;
  return blocks_[static_cast<size_t>(b) - 1].nextFree - 1;
}

void TStringArray::GarbageCollection() {
  // Bucket the live cells by block, then pack each block's texts into a
  // fresh block, one block at a time.
  const size_t nb = blocks_.size();
  std::vector<size_t> start(nb + 1, 0);
  const size_t first = CellIndex(0, 1), last = CellIndex(0, nrRows_ + 1);
  // Counting sort of live handles by block: handle >> 16 is block index plus one, so each count
  // lands in start[b + 1] and the prefix sum turns start[b] into the first slot of block b. Only
  // rows 1..nrRows_ are scanned.
  for (size_t i = first; i < last; ++i)
    if (cells_[i]) ++start[(cells_[i] >> 16)];
  for (size_t b = 1; b <= nb; ++b) start[b] += start[b - 1];
  std::vector<uint32_t> byBlock(start[nb]);
  {
    // fill[b] is the next free slot for block b; byBlock keeps cell indices relative to first.
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t i = first; i < last; ++i)
      if (cells_[i]) byBlock[fill[(cells_[i] >> 16) - 1]++] = static_cast<uint32_t>(i - first);
  }
  // Each block's live texts are packed into this scratch buffer, which is then swapped in, so the
  // old buffer becomes the next scratch and only one extra block is allocated. Texts stay in their
  // own block, where they already fitted, so pos cannot overrun it.
  std::unique_ptr<uint8_t[]> fresh(new uint8_t[kBlockSize]);
  for (size_t b = 0; b < nb; ++b) {
    int32_t pos = 1;
    for (size_t k = start[b]; k < start[b + 1]; ++k) {
      uint32_t& h = cells_[first + byBlock[k]];
      const uint8_t* src = blocks_[b].data.get() + ((h & 0xFFFF) - 1);
      std::memcpy(fresh.get() + (pos - 1), src, size_t{src[0]} + 1);
      h = static_cast<uint32_t>(b + 1) << 16 | static_cast<uint32_t>(pos);
      pos += src[0] + 1;
    }
    std::swap(fresh, blocks_[b].data);
    blocks_[b].nextFree = pos;
  }
  // Empty blocks at the end are no longer needed; the first always stays.
  while (blocks_.size() > 1 && blocks_.back().nextFree == 1) blocks_.pop_back();
  // Fill levels changed in every block, so all cursors are rebuilt.
  ResetFitCursors();
}

// ---- cells ----------------------------------------------------------------

std::string TStringArray::GetString(int32_t Col, int32_t Row) const {
  if (!ValidCell(Col, Row)) return {};
  // Row is logical and goes through order_ to its physical row.
  return std::string(PhysText(Col, order_[Row]));
}

void TStringArray::SetString(int32_t Col, int32_t Row, std::string_view Text) {
  if (!ValidCell(Col, Row)) return;
  Store(Col, order_[Row], Text);
  Changed();
}

double TStringArray::GetAsNumber(int32_t Col, int32_t Row) const {
  std::string text = GetString(Col, Row);
  double v = 0;
  // Surrounding blanks are ignored, so " 42 " gives 42; empty or non-numeric text throws with the
  // cell's coordinates and text.
  if (!ParseDecimal(Trim(text), v))
    throw EVRXDStructError("TStringList: Invalid numeric string: [" + std::to_string(Col) + "," +
                           std::to_string(Row) + "]: " + text);
  return v;
}

void TStringArray::Fill(std::string_view Text) {
  // Empty text goes through Clear, which also resets attributes, sort order and the heap.
  if (Text.empty()) {
    Clear();
    return;
  }
  // Cell by cell through SetString, so a listener hears of every cell.
  for (int32_t r = 1; r <= nrRows_; ++r)
    for (int32_t c = 0; c <= nrCols_; ++c) SetString(c, r, Text);
}

void TStringArray::Clear() {
  // Zeroes physical rows 0..nrRows_; the heap shrinks to one empty block, so every old handle
  // would be stale anyway.
  std::memset(cells_.data(), 0, CellIndex(0, nrRows_ + 1) * sizeof(uint32_t));
  std::memset(rowAttr_.data(), 0, static_cast<size_t>(nrRows_) + 1);
  std::memset(colAttr_.data(), 0, Stride());
  for (int32_t r = 1; r <= nrRows_; ++r) order_[r] = r;
  blocks_.resize(1);
  blocks_[0].nextFree = 1;
  ResetFitCursors();
  Changed();
}

// ---- shape ----------------------------------------------------------------

void TStringArray::Reallocate(int32_t newCols, int32_t newRows) {
  // Capacity rows are rounded up to allocRowsBy_, and the table holds rows 0..rows of newCols + 1
  // handles each; oversized tables throw before anything is allocated.
  const size_t rows = RoundRows(newRows, allocRowsBy_);
  const size_t stride = static_cast<size_t>(newCols) + 1;
  if (rows + 1 > kMaxCells || stride > kMaxCells / (rows + 1)) throw vrx::EOutOfMemory();
  ZBuf<uint32_t> cells;
  ZBuf<int32_t> order;
  ZBuf<uint8_t> rowAttr, colAttr;
  if (!cells.Alloc((rows + 1) * stride) || !order.Alloc(rows + 1) || !rowAttr.Alloc(rows + 1) ||
      !colAttr.Alloc(stride))
    throw vrx::EOutOfMemory();

  // Physical rows 1..keepRows and columns 0..keepCols-1 are copied; all other new cells stay zero
  // from calloc.
  const int32_t keepRows = std::min(nrRows_, newRows);
  const size_t keepCols = std::min(static_cast<size_t>(nrCols_), static_cast<size_t>(newCols)) + 1;
  for (int32_t r = 1; r <= keepRows; ++r) {
    std::memcpy(&cells[static_cast<size_t>(r) * stride], &cells_[CellIndex(0, r)],
                keepCols * sizeof(uint32_t));
    rowAttr[r] = rowAttr_[r];
  }
  if (nrRows_ > 0) std::memcpy(&colAttr[0], &colAttr_[0], keepCols);
  // Sort entries: a growing array keeps its order and appends the new rows;
  // a shrinking one keeps its surviving rows in their relative order.
  int32_t k = 0;
  // Shrinking drops physical rows above newRows wherever they sit logically: order 3,1,2 cut to
  // two rows becomes 1,2.
  for (int32_t r = 1; r <= nrRows_; ++r)
    if (order_[r] <= newRows) order[++k] = order_[r];
  for (int32_t r = k + 1; r <= newRows; ++r) order[r] = r;

  cells_ = std::move(cells);
  order_ = std::move(order);
  rowAttr_ = std::move(rowAttr);
  colAttr_ = std::move(colAttr);
  allocRows_ = rows;
  nrCols_ = newCols;
  nrRows_ = newRows;
}

bool TStringArray::ResizeQuiet(int32_t newCols, int32_t newRows) {
  // No columns beyond column 0 is a valid shape, as at creation; refusing it
  // would also stop AddRow, InsertRow and SetNrRows on such an array.
  if (newCols < 0 || newRows <= 0) return false;
  if (newCols == nrCols_ && newRows == nrRows_) return false;
  // Same columns and enough capacity: only order_ and nrRows_ change, with no reallocation.
  if (newCols == nrCols_ && static_cast<size_t>(newRows) <= allocRows_) {
    if (newRows > nrRows_) {
      for (int32_t r = nrRows_ + 1; r <= newRows; ++r) order_[r] = r;  // cells already empty
    } else {
      int32_t k = 0;
      // Compacting in place works because k never passes r.
      for (int32_t r = 1; r <= nrRows_; ++r)
        if (order_[r] <= newRows) order_[++k] = order_[r];
      // Dropped rows are emptied so a later growth on this path finds them blank, as the growing
      // branch assumes.
      for (int32_t p = newRows + 1; p <= nrRows_; ++p) EmptyPhysRow(p);
    }
    nrRows_ = newRows;
    return true;
  }
  Reallocate(newCols, newRows);
  return true;
}

void TStringArray::Resize(int32_t NewCols, int32_t NewRows) {
  if (ResizeQuiet(NewCols, NewRows)) Changed();
}

int32_t TStringArray::AddRow() {
  // The new row maps to itself in order_, so the returned count is also its logical index.
  Resize(nrCols_, nrRows_ + 1);
  return nrRows_;
}

void TStringArray::EmptyPhysRow(int32_t p) {
  std::memset(&cells_[CellIndex(0, p)], 0, Stride() * sizeof(uint32_t));
  rowAttr_[p] = 0;
}

void TStringArray::InsertRow(int32_t r) {
  const int32_t n = nrRows_;
  // r must name an existing row, so InsertRow cannot append (AddRow does); the max check keeps n +
  // 1 from overflowing.
  if (r < 1 || r > n || n == std::numeric_limits<int32_t>::max()) return;
  const int32_t p = order_[r];
  ResizeQuiet(nrCols_, n + 1);
  // Physical rows p..n move down by one; p becomes the empty new row.
  std::memmove(&cells_[CellIndex(0, p + 1)], &cells_[CellIndex(0, p)],
               static_cast<size_t>(n - p + 1) * Stride() * sizeof(uint32_t));
  std::memmove(&rowAttr_[p + 1], &rowAttr_[p], static_cast<size_t>(n - p + 1));
  EmptyPhysRow(p);
  // Example with n = 3, order 2,3,1 and r = 2: p = 3, the shift gives 2,3,3,1, renumbering turns
  // the 3 at position 3 into 4, and order_[2] = 3 gives 2,3,4,1 with physical row 3 the empty new
  // row.
  for (int32_t i = n; i >= r; --i) order_[i + 1] = order_[i];
  for (int32_t i = 1; i <= n + 1; ++i)
    if (i != r && order_[i] >= p) ++order_[i];
  order_[r] = p;
  Changed();
}

void TStringArray::RemoveRow(int32_t r) {
  const int32_t n = nrRows_;
  if (r < 1 || r > n) return;
  const int32_t p = order_[r];
  // The last row is only emptied; the array always keeps at least one row.
  if (n == 1) {
    EmptyPhysRow(p);
    Changed();
    return;
  }
  std::memmove(&cells_[CellIndex(0, p)], &cells_[CellIndex(0, p + 1)],
               static_cast<size_t>(n - p) * Stride() * sizeof(uint32_t));
  std::memmove(&rowAttr_[p], &rowAttr_[p + 1], static_cast<size_t>(n - p));
  // Physical row n is vacated by the shift and emptied so a later growth can reuse it blank;
  // capacity is not released.
  EmptyPhysRow(n);
  for (int32_t i = r; i < n; ++i) order_[i] = order_[i + 1];
  // p no longer appears in order_, so every entry at p or above was above p and drops by one.
  for (int32_t i = 1; i < n; ++i)
    if (order_[i] >= p) --order_[i];
  nrRows_ = n - 1;
  Changed();
}

bool TStringArray::RowEmpty(int32_t r) const {
  if (r < 1 || r > nrRows_) return true;
  // Column 0 is not checked, and cells holding only blanks count as empty.
  for (int32_t c = 1; c <= nrCols_; ++c)
    if (!Trim(PhysText(c, order_[r])).empty()) return false;
  return true;
}

bool TStringArray::RowHasText(int32_t r) const {
  if (r < 1 || r > nrRows_) return false;
  const uint32_t* h = &cells_[CellIndex(0, order_[r])];
  // Unlike RowEmpty, column 0 counts and blanks are text; the length check covers handles that
  // in-place overwrites left pointing at empty text.
  for (int32_t c = 0; c <= nrCols_; ++c)
    if (h[c] != 0 && !CellText(h[c]).empty()) return true;
  return false;
}

bool TStringArray::ColumnEmpty(int32_t c) const {
  if (c < 0 || c > nrCols_) return true;
  // Physical rows are scanned directly, since order does not affect emptiness.
  for (int32_t p = 1; p <= nrRows_; ++p)
    if (!Trim(PhysText(c, p)).empty()) return false;
  return true;
}

// ---- order ----------------------------------------------------------------

void TStringArray::Sort(int32_t Col, bool Ascending) {
  const int32_t n = nrRows_;
  if (n <= 1) return;
  // Lower-cased keys per physical row, made once rather than per comparison.
  std::vector<std::string_view> key(static_cast<size_t>(n) + 1);
  std::string arena;
  if (Col >= 0 && Col <= nrCols_) {
    std::vector<size_t> at(static_cast<size_t>(n) + 2, 0);
    for (int32_t p = 1; p <= n; ++p) {
      std::string_view t = PhysText(Col, p);
      // Offsets are recorded first and views made only once arena stops growing, since push_back
      // may move its storage and leave earlier views dangling.
      at[p] = arena.size();
      for (char c : t) arena.push_back(Lower(c));
    }
    at[n + 1] = arena.size();
    for (int32_t p = 1; p <= n; ++p)
      key[p] = std::string_view(arena).substr(at[p], at[p + 1] - at[p]);
  }
  int32_t* order = order_.data();
  // Comb sort over order_ with shrink factor 1.3: n = 10 gives gaps 7, 5, 3, 2, 1, and it ends
  // after a gap-1 pass with no swap. Equal keys may change relative order.
  int32_t gap = n;
  bool swapped;
  do {
    gap = std::max(1, static_cast<int32_t>(gap / 1.3));
    swapped = false;
    for (int32_t i = 1; i + gap <= n; ++i) {
      int cmp = key[order[i]].compare(key[order[i + gap]]);
      if (Ascending ? cmp > 0 : cmp < 0) {
        std::swap(order[i], order[i + gap]);
        swapped = true;
      }
    }
  } while (gap > 1 || swapped);
  Changed();
}

void TStringArray::UnSort() {
  for (int32_t r = 1; r <= nrRows_; ++r) order_[r] = r;
}

int32_t TStringArray::GetSortOrder(int32_t r) const {
  if (r < 1 || r > nrRows_) return -1;
  return order_[r];
}

uint8_t TStringArray::RowAttrib(int32_t r) const {
  if (r < 1 || r > nrRows_) return 0;
  // Row attributes belong to the physical row, so they follow a row through sorting, insertion and
  // removal.
  return rowAttr_[order_[r]];
}

void TStringArray::SetRowAttrib(int32_t r, uint8_t value) {
  if (r < 1 || r > nrRows_) return;
  rowAttr_[order_[r]] = value;
  Changed();
}

uint8_t TStringArray::ColAttrib(int32_t c) const {
  // Only columns 1..nrCols_ have reachable attributes; column 0 always reads 0.
  if (c < 1 || c > nrCols_) return 0;
  return colAttr_[c];
}

void TStringArray::SetColAttrib(int32_t c, uint8_t value) {
  if (c < 1 || c > nrCols_) return;
  colAttr_[c] = value;
  Changed();
}

// ---- search ---------------------------------------------------------------

bool TStringArray::FindCell(std::string_view Text, bool MatchCase, int32_t ColLow, int32_t ColHigh,
                            int32_t RowLow, int32_t RowHigh, int32_t& ACol, int32_t& ARow) const {
  int32_t cl = 0, ch = nrCols_, rl = 1, rh = nrRows_;
  // The column range applies only when both bounds are given, the row range when either is, with a
  // -1 bound clamped to row 1: RowLow -1 and RowHigh 5 search rows 1..5.
  if (ColLow != -1 && ColHigh != -1) {
    cl = std::clamp(ColLow, 0, nrCols_);
    ch = std::clamp(ColHigh, 0, nrCols_);
    if (cl > ch) std::swap(cl, ch);
  }
  if (RowLow != -1 || RowHigh != -1) {
    rl = std::clamp(RowLow, 1, nrRows_);
    rh = std::clamp(RowHigh, 1, nrRows_);
    if (rl > rh) std::swap(rl, rh);
  }
  const std::string needle = MatchCase ? std::string(Text) : LowerCopy(Text);
  std::string lowered;
  // Column by column, each top to bottom in logical order; the first substring hit wins, and an
  // empty Text matches the first cell scanned.
  for (int32_t c = cl; c <= ch; ++c)
    for (int32_t r = rl; r <= rh; ++r) {
      std::string_view t = PhysText(c, order_[r]);
      if (!MatchCase) {
        lowered = LowerCopy(t);
        t = lowered;
      }
      if (t.find(needle) != std::string_view::npos) {
        ACol = c;
        ARow = r;
        return true;
      }
    }
  return false;
}

bool TStringArray::FindCellInSortedColumn(std::string_view Text, bool MatchCase, int32_t Col,
                                          int32_t RowLow, int32_t RowHigh, bool Ascending,
                                          int32_t& ARow) const {
  // An out-of-range column is clamped to the nearest one; reversed row bounds collapse to the
  // single row high.
  const int32_t col = std::clamp(Col, 0, nrCols_);
  int32_t low = 1, high = nrRows_;
  if (RowLow != -1 || RowHigh != -1) {
    low = std::clamp(RowLow, 1, nrRows_);
    high = std::clamp(RowHigh, 1, nrRows_);
    if (low > high) low = high;
  }
  const std::string needle = MatchCase ? std::string(Text) : LowerCopy(Text);
  auto cellAt = [&](int32_t r) {
    std::string t(PhysText(col, order_[r]));
    return MatchCase ? t : LowerCopy(t);
  };
  ARow = (low + high) / 2;
  // Binary search over logical rows that assumes the column is ordered in the Ascending direction
  // under the same case folding; it moves right when needle sorts after t, or before t when
  // descending.
  while (low != high) {
    ARow = low + (high - low) / 2;
    std::string t = cellAt(ARow);
    if (t == needle) return true;
    if ((needle < t) != Ascending)
      low = ARow + 1;
    else
      high = ARow;
  }
  // The row the search converged on may be the match (for a range of one
  // row it is the only candidate).
  ARow = low;
  // On a miss ARow keeps the converged row: with ascending rows a, c, e and needle d, the search
  // checks c, moves low to 3 and ends false with ARow = 3, the row of e.
  return cellAt(low) == needle;
}

}  // namespace vrx::datastruct
