// The outline: a tree of items laid out as the rows of a one-column grid.
#include "vrx/host/Outline.h"

#include <algorithm>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/Widgets_internal.h"

namespace vrx {

namespace {
constexpr TColor kKey = clFuchsia;  // transparent colour of the default pictures

// Draws only pixels where x + y is even, over the half-open range [x1, x2), so the dots form a
// checkerboard pattern that stays aligned with DottedV and between adjacent rows; e.g. y = 5, x1 =
// 2, x2 = 8 sets x = 3, 5 and 7.
void DottedH(TCanvas& c, int32_t x1, int32_t x2, int32_t y, TColor col) {
  for (int32_t x = x1; x < x2; ++x)
    if (((x + y) & 1) == 0) c.SetPixels(x, y, col);
}
// Same parity rule as DottedH over [y1, y2), so a vertical connector meets a horizontal one on the
// same dot pattern.
void DottedV(TCanvas& c, int32_t x, int32_t y1, int32_t y2, TColor col) {
  for (int32_t y = y1; y < y2; ++y)
    if (((x + y) & 1) == 0) c.SetPixels(x, y, col);
}
}  // namespace

// ---- TOutlineNode -------------------------------------------------------------

void TOutlineNode::SetText(const std::string& Value) {
  // Returning early on equal text skips a full row resync.
  if (text_ == Value) return;
  text_ = Value;
  outline_->Structure();
}

// Roots are level 1, their children level 2, and so on; indentation and tree lines are computed
// from this.
int32_t TOutlineNode::Level() const {
  int32_t l = 1;
  for (TOutlineNode* p = parent_; p; p = p->parent_) ++l;
  return l;
}

// The flag itself is changed by the outline's Expand or Collapse, so OnExpand/OnCollapse fire and
// the rows are resynced.
void TOutlineNode::SetExpanded(bool Value) {
  if (Value == expanded_) return;
  if (Value)
    outline_->Expand(Index());
  else
    outline_->Collapse(Index());
}

void TOutlineNode::FullExpand() {
  outline_->FullExpandNode(this);
}

// Index is the 1-based position in a preorder walk of all items, collapsed ones included; Reindex
// rebuilds only after a structural change.
int32_t TOutlineNode::Index() const {
  outline_->Reindex();
  return index_;
}

// 0 stands for "no item", since valid indices start at 1.
int32_t TOutlineNode::GetFirstChild() const {
  return children_.empty() ? 0 : children_.front()->Index();
}
int32_t TOutlineNode::GetLastChild() const {
  return children_.empty() ? 0 : children_.back()->Index();
}

// Value is an outline index; the result is the index of the following sibling, or 0 when Value is
// the last child or not a child of this node at all.
int32_t TOutlineNode::GetNextChild(int32_t Value) const {
  for (size_t i = 0; i + 1 < children_.size(); ++i)
    if (children_[i]->Index() == Value) return children_[i + 1]->Index();
  return 0;
}

int32_t TOutlineNode::GetPrevChild(int32_t Value) const {
  for (size_t i = 1; i < children_.size(); ++i)
    if (children_[i]->Index() == Value) return children_[i - 1]->Index();
  return 0;
}

// Only the ancestors' state matters, so roots are always visible and a collapsed node itself can
// still be visible.
bool TOutlineNode::IsVisible() const {
  for (TOutlineNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

// Collects the chain from this node up to its root, then joins it root first, putting the
// separator before every element except the root; e.g. root "A" with child "B" gives "A",
// separator, "B".
std::string TOutlineNode::FullPath() const {
  std::vector<const TOutlineNode*> chain;
  for (const TOutlineNode* n = this; n; n = n->parent_) chain.push_back(n);
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty() || it != chain.rbegin()) out += outline_->ItemSeparator();
    out += (*it)->text_;
  }
  return out;
}

// ---- TCustomOutline: items ------------------------------------------------------

TCustomOutline::TCustomOutline(TComponent* AOwner) : TCustomGrid(AOwner) {
  // The outline is a grid of one column and no fixed rows or columns, with whole-row selection.
  SetDefaultDrawing(false);
  TCustomGrid::SetOptions({goRowSelect});
  SetFixedCols(0);
  SetFixedRows(0);
  SetColCount(1);
  SetRowCount(1);
  SetBounds(0, 0, 121, 97);
  SetDefaultRowHeight(18);
  SetScrollBars(ssVertical);
  MakeDefaultPictures();
  // Fits the grid to the empty tree, leaving a single blank row.
  SyncRows();
}

TCustomOutline::~TCustomOutline() = default;

// Iterative preorder walk: children are pushed in reverse so the first child is popped first; e.g.
// roots A (children A1, A2) and B give flat_ = A, A1, A2, B with indices 1 to 4.
void TCustomOutline::Reindex() {
  if (!indexDirty_) return;
  indexDirty_ = false;
  flat_.clear();
  std::vector<TOutlineNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TOutlineNode* n = stack.back();
    stack.pop_back();
    flat_.push_back(n);
    n->index_ = static_cast<int32_t>(flat_.size());
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
      stack.push_back(it->get());
  }
}

int32_t TCustomOutline::ItemCount() {
  Reindex();
  return static_cast<int32_t>(flat_.size());
}

// Returns nullptr for anything outside 1..ItemCount, whereas Items throws EOutlineError for the
// same input.
TOutlineNode* TCustomOutline::NodeAt(int32_t Index) {
  Reindex();
  if (Index < 1 || Index > static_cast<int32_t>(flat_.size())) return nullptr;
  return flat_[static_cast<size_t>(Index - 1)];
}

TOutlineNode& TCustomOutline::Items(int32_t Index) {
  TOutlineNode* n = NodeAt(Index);
  if (!n) throw EOutlineError("Invalid outline index " + std::to_string(Index));
  return *n;
}

// A null parent selects the top-level list.
std::vector<std::unique_ptr<TOutlineNode>>& TCustomOutline::SiblingsOf(TOutlineNode* parent) {
  return parent ? parent->children_ : roots_;
}

// pos is clamped, so SIZE_MAX appends; the list takes ownership of the node and the raw pointer is
// kept only to report its new index after Structure.
int32_t TCustomOutline::AddNode(TOutlineNode* parent, size_t pos, const std::string& Text,
                                void* Data) {
  auto& list = SiblingsOf(parent);
  pos = std::min(pos, list.size());
  auto node = std::unique_ptr<TOutlineNode>(new TOutlineNode(this, parent, Text, Data));
  TOutlineNode* raw = node.get();
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(node));
  indexDirty_ = true;
  Structure();
  return raw->Index();
}

int32_t TCustomOutline::Add(int32_t Index, const std::string& Text) {
  return AddObject(Index, Text, nullptr);
}

// Adds the item as the last sibling of item Index; Index 0 appends a new root.
int32_t TCustomOutline::AddObject(int32_t Index, const std::string& Text, void* Data) {
  TOutlineNode* parent = Index == 0 ? nullptr : Items(Index).parent_;
  return AddNode(parent, SIZE_MAX, Text, Data);
}

int32_t TCustomOutline::AddChild(int32_t Index, const std::string& Text) {
  return AddChildObject(Index, Text, nullptr);
}

// The parent's expanded state is not changed, so the new child stays hidden until the parent is
// expanded.
int32_t TCustomOutline::AddChildObject(int32_t Index, const std::string& Text, void* Data) {
  TOutlineNode* parent = Index == 0 ? nullptr : &Items(Index);
  return AddNode(parent, SIZE_MAX, Text, Data);
}

int32_t TCustomOutline::Insert(int32_t Index, const std::string& Text) {
  return InsertObject(Index, Text, nullptr);
}

// The new item takes the position of item Index, which, together with every later item, moves up
// by one.
int32_t TCustomOutline::InsertObject(int32_t Index, const std::string& Text, void* Data) {
  if (Index == 0) return AddNode(nullptr, SIZE_MAX, Text, Data);
  TOutlineNode& at = Items(Index);
  auto& list = SiblingsOf(at.parent_);
  size_t pos = 0;
  while (pos < list.size() && list[pos].get() != &at) ++pos;
  return AddNode(at.parent_, pos, Text, Data);
}

// The selection is cleared when it is the deleted item or any item below it, because erasing the
// unique_ptr destroys the whole subtree; n must not be used after the erase.
void TCustomOutline::Delete(int32_t Index) {
  TOutlineNode& n = Items(Index);
  for (TOutlineNode* s = selected_; s; s = s->parent_)
    if (s == &n) {
      selected_ = nullptr;
      break;
    }
  auto& list = SiblingsOf(n.parent_);
  list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &n; }),
             list.end());
  indexDirty_ = true;
  Structure();
}

void TCustomOutline::Clear() {
  roots_.clear();
  selected_ = nullptr;
  indexDirty_ = true;
  Structure();
}

// Calls nest: while the count is above zero, Structure only records that a sync is owed, and the
// final EndUpdate performs it once; an unmatched EndUpdate is ignored.
void TCustomOutline::BeginUpdate() {
  ++updateCount_;
}

void TCustomOutline::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0 && pendingSync_) SyncRows();
}

// The index is marked dirty even for changes that do not alter structure, such as text or style,
// so the next Index call rebuilds it.
void TCustomOutline::Structure() {
  indexDirty_ = true;
  if (updateCount_ > 0) {
    pendingSync_ = true;
    return;
  }
  SyncRows();
}

// Rebuilds the list of shown items and fits the grid to it.
void TCustomOutline::SyncRows() {
  // While syncing_ is set, SelectCell ignores row moves, so the SetRowCount and MoveColRow calls
  // below cannot overwrite selected_.
  if (syncing_) return;
  syncing_ = true;
  pendingSync_ = false;
  visible_.clear();
  std::vector<TOutlineNode*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  // Same preorder walk as Reindex, but it descends only into expanded nodes, so visible_[r] is the
  // item shown on grid row r.
  while (!stack.empty()) {
    TOutlineNode* n = stack.back();
    stack.pop_back();
    visible_.push_back(n);
    if (n->expanded_)
      for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it)
        stack.push_back(it->get());
  }
  // The grid always keeps one row; for an empty tree, DrawCell finds no node for it and leaves it
  // blank.
  SetRowCount(std::max<int32_t>(1, static_cast<int32_t>(visible_.size())));
  // One column as wide as the view; the grid scrolls by whole columns, so
  // there is nothing to gain from a wider one.
  int32_t b = BorderStyle() == bsSingle ? 4 : 0;
  // The scroll bar width is deducted only when the rows are taller than the view; e.g. at 121x97
  // with a single border, 10 rows of 18 give 180 > 93, so the column becomes 117 - kScrollBarSize
  // wide.
  int32_t rowsHeight = static_cast<int32_t>(visible_.size()) * DefaultRowHeight();
  int32_t avail = Width() - b - (rowsHeight > Height() - b ? detail::kScrollBarSize : 0);
  SetColWidths(0, std::max(avail, 1));
  // After the rows shift, the grid row follows the selected item again; a hidden selection (row
  // -1) leaves the grid row where it is.
  int32_t row = RowOf(selected_);
  if (row >= 0 && row != Row()) MoveColRow(0, row, true, true);
  syncing_ = false;
  Invalidate();
}

// Linear search; returns -1 for null or for an item that is not currently shown.
int32_t TCustomOutline::RowOf(TOutlineNode* n) {
  if (!n) return -1;
  auto it = std::find(visible_.begin(), visible_.end(), n);
  return it == visible_.end() ? -1 : static_cast<int32_t>(it - visible_.begin());
}

// Flushes an owed sync when no update is open, then maps a 0-based grid row to its item, or
// nullptr out of range.
TOutlineNode* TCustomOutline::VisibleNode(int32_t row) {
  if (pendingSync_ && updateCount_ == 0) SyncRows();
  return row >= 0 && row < static_cast<int32_t>(visible_.size())
             ? visible_[static_cast<size_t>(row)]
             : nullptr;
}

// ---- expansion ----------------------------------------------------------------

void TCustomOutline::Expand(int32_t Index) {
  // The rows are rebuilt before OnExpand runs, so the handler sees the expanded layout and may add
  // children.
  TOutlineNode& n = Items(Index);
  if (n.expanded_) return;
  n.expanded_ = true;
  Structure();
  if (OnExpand) OnExpand(this, Index);
}

void TCustomOutline::Collapse(int32_t Index) {
  TOutlineNode& n = Items(Index);
  if (!n.expanded_) return;
  n.expanded_ = false;
  // A selection inside the closed branch moves up to the branch.
  for (TOutlineNode* s = selected_ ? selected_->parent_ : nullptr; s; s = s->parent_)
    if (s == &n) {
      selected_ = &n;
      break;
    }
  Structure();
  if (OnCollapse) OnCollapse(this, Index);
}

void TCustomOutline::FullExpandNode(TOutlineNode* n) {
  // Only nodes that have children are expanded, and expansion goes down level by level; when
  // called through TOutlineNode::FullExpand there is no BeginUpdate, so each Expand resyncs.
  if (n->HasItems() && !n->expanded_) Expand(n->Index());
  // Expand may add children, so walk by position.
  for (size_t i = 0; i < n->children_.size(); ++i) FullExpandNode(n->children_[i].get());
}

void TCustomOutline::FullCollapseNode(TOutlineNode* n) {
  // Children are collapsed before their parent, so the selection climbs step by step to the
  // highest collapsed ancestor.
  for (size_t i = 0; i < n->children_.size(); ++i) FullCollapseNode(n->children_[i].get());
  if (n->expanded_) Collapse(n->Index());
}

void TCustomOutline::FullExpand() {
  BeginUpdate();
  // EndUpdate also runs when an OnExpand handler or Items throws; otherwise the update count would
  // stay raised and rows would never sync again.
  try {
    for (size_t i = 0; i < roots_.size(); ++i) FullExpandNode(roots_[i].get());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomOutline::FullCollapse() {
  BeginUpdate();
  try {
    for (size_t i = 0; i < roots_.size(); ++i) FullCollapseNode(roots_[i].get());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCustomOutline::Toggle(TOutlineNode* n) {
  // A null node is ignored.
  if (n) n->SetExpanded(!n->expanded_);
}

// ---- selection ------------------------------------------------------------------

int32_t TCustomOutline::SelectedItem() {
  return selected_ ? selected_->Index() : 0;
}

// Value 0 clears the selection; an out-of-range value is ignored silently, and Select runs with
// click false, so no Click event fires.
void TCustomOutline::SetSelectedItem(int32_t Value) {
  if (Value == 0) {
    selected_ = nullptr;
    Invalidate();
    return;
  }
  TOutlineNode* n = NodeAt(Value);
  if (!n) return;
  Select(n, false);
}

void TCustomOutline::Select(TOutlineNode* n, bool click) {
  // The selection may be a hidden item, in which case only selected_ changes and the grid row
  // stays put.
  if (pendingSync_ && updateCount_ == 0) SyncRows();
  selected_ = n;
  int32_t row = RowOf(n);
  if (row >= 0) MoveColRow(0, row, true, true);
  Invalidate();
  if (click) Click();
}

// The grid's row-change hook keeps selected_ in step with the current row; it always returns true,
// so every row may be selected.
bool TCustomOutline::SelectCell(int32_t, int32_t ARow) {
  if (syncing_) return true;
  if (TOutlineNode* n = VisibleNode(ARow)) selected_ = n;
  return true;
}

// Returns the first exact, case-sensitive match in preorder, hidden items included, or 0 when
// there is none.
int32_t TCustomOutline::GetTextItem(const std::string& Value) {
  Reindex();
  for (TOutlineNode* n : flat_)
    if (n->text_ == Value) return n->index_;
  return 0;
}

// Converts a pixel position to an item index, giving 0 when the point is on no item row.
int32_t TCustomOutline::GetItem(int32_t X, int32_t Y) {
  TGridCoord c = MouseCoord(X, Y);
  TOutlineNode* n = VisibleNode(c.Y);
  return n ? n->Index() : 0;
}

// ---- look ---------------------------------------------------------------------

void TCustomOutline::SetOutlineStyle(TOutlineStyle Value) {
  if (Value == style_) return;
  style_ = Value;
  Structure();
}

void TCustomOutline::SetOptions(TOutlineOptions Value) {
  if (Value == outlineOptions_) return;
  outlineOptions_ = Value;
  Structure();
}

void TCustomOutline::SetItemHeight(int32_t Value) {
  // Heights below 1 are rejected; the resync recomputes whether the rows overflow and how wide the
  // column is.
  if (Value < 1 || Value == DefaultRowHeight()) return;
  SetDefaultRowHeight(Value);
  Structure();
}

void TCustomOutline::SetPicture(int i, const TBitmap& b) {
  // Slots are 0 plus box, 1 minus box, 2 open folder, 3 closed folder and 4 leaf, as built by
  // MakeDefaultPictures and chosen by DrawCell.
  pictures_[i]->Assign(b);
  Invalidate();
}

void TCustomOutline::MakeDefaultPictures() {
  for (auto& p : pictures_) p = std::make_unique<TBitmap>();
  // An 11x11 box with a grey frame and a black horizontal bar; the plus variant adds the vertical
  // bar.
  auto box = [](TBitmap& b, bool plus) {
    b.SetSize(11, 11);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(kKey);
    c.FillRect({0, 0, 11, 11});
    c.Pen().SetColor(clGray);
    c.Brush().SetColor(clWhite);
    c.Rectangle(1, 1, 10, 10);
    c.Pen().SetColor(clBlack);
    c.MoveTo(3, 5);
    c.LineTo(8, 5);
    if (plus) {
      c.MoveTo(5, 3);
      c.LineTo(5, 8);
    }
  };
  box(*pictures_[0], true);
  box(*pictures_[1], false);
  // A 16x16 folder with a tab and a body; the open variant adds a lighter slanted flap over the
  // body.
  auto folder = [](TBitmap& b, bool open) {
    b.SetSize(16, 16);
    TCanvas& c = b.Canvas();
    c.Brush().SetColor(kKey);
    c.FillRect({0, 0, 16, 16});
    c.Pen().SetColor(RGB(0x80, 0x60, 0x00));
    c.Brush().SetColor(RGB(0xE0, 0xC0, 0x40));
    c.Rectangle(1, 3, 7, 6);
    c.Rectangle(1, 5, 15, 14);
    if (open) {
      c.Brush().SetColor(RGB(0xFF, 0xE8, 0x80));
      c.Polygon({{3, 8}, {15, 8}, {13, 13}, {1, 13}});
    }
  };
  folder(*pictures_[2], true);
  folder(*pictures_[3], false);
  // A page with a folded top-right corner.
  TBitmap& leaf = *pictures_[4];
  leaf.SetSize(16, 16);
  TCanvas& c = leaf.Canvas();
  c.Brush().SetColor(kKey);
  c.FillRect({0, 0, 16, 16});
  c.Pen().SetColor(clGray);
  c.Brush().SetColor(clWhite);
  c.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
  c.MoveTo(10, 1);
  c.LineTo(10, 4);
  c.LineTo(13, 4);
}

// The per-level step is at least 12 pixels, widened to fit the plus box plus 4 or the closed
// folder plus 2; with the default pictures that gives 15 and 18, so osPlusMinusPictureText indents
// by 18 and osTreeText by 12.
int32_t TCustomOutline::Indent() const {
  bool pm = style_ == osPlusMinusText || style_ == osPlusMinusPictureText;
  bool pic =
      style_ == osPictureText || style_ == osPlusMinusPictureText || style_ == osTreePictureText;
  int32_t w = 12;
  if (pm) w = std::max(w, pictures_[0]->Width() + 4);
  if (pic) w = std::max(w, pictures_[3]->Width() + 2);
  return w;
}

namespace {
bool IsTree(TOutlineStyle s) {
  return s == osTreeText || s == osTreePictureText;
}
bool HasPlusMinus(TOutlineStyle s) {
  return s == osPlusMinusText || s == osPlusMinusPictureText;
}
bool HasPicture(TOutlineStyle s) {
  return s == osPictureText || s == osPlusMinusPictureText || s == osTreePictureText;
}
}  // namespace

// Where the item's box, picture and text start.
int32_t TCustomOutline::ContentLeft(TOutlineNode* n, const TRect& r) const {
  int32_t ind = Indent();
  // Tree styles with ooDrawTreeRoot add one step so roots also get room for a connector; e.g. an
  // indent of 12 at level 3 gives r.Left + 2 + 36.
  int32_t steps = n->Level() - 1;
  if (IsTree(style_) && outlineOptions_.Contains(ooDrawTreeRoot)) ++steps;
  return r.Left + 2 + steps * ind;
}

TRect TCustomOutline::PlusMinusRect(TOutlineNode* n, const TRect& r) {
  // Styles without boxes get an empty rect, so the hit test in MouseDown never matches.
  if (!HasPlusMinus(style_)) return {};
  TBitmap& b = *pictures_[0];
  int32_t x = ContentLeft(n, r);
  int32_t y = r.Top + (r.Height() - b.Height()) / 2;
  return Bounds(x, y, b.Width(), b.Height());
}

void TCustomOutline::DrawCell(int32_t, int32_t ARow, TRect ARect, TGridDrawState) {
  TCanvas& c = TControl::Canvas();
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(Color());
  // The background is painted first, so rows without an item are cleared as well.
  c.FillRect(ARect);
  TOutlineNode* n = VisibleNode(ARow);
  if (!n) return;
  int32_t ind = Indent();
  int32_t mid = ARect.Top + ARect.Height() / 2;
  if (IsTree(style_)) {
    bool root = outlineOptions_.Contains(ooDrawTreeRoot);
    TColor lc = clGray;
    // The x position of the connector for a level, centred in the indent step just left of that
    // level's content.
    auto colX = [&](int32_t level) {
      return ARect.Left + 2 + (level - (root ? 1 : 2)) * ind + ind / 2;
    };
    // True when x has a later sibling, so its vertical line must run on down through the row.
    auto hasNext = [&](TOutlineNode* x) {
      auto& sib = SiblingsOf(x->parent_);
      return !sib.empty() && sib.back().get() != x;
    };
    int32_t level = n->Level();
    if (level > 1 || root) {
      int32_t x = colX(level);
      // The first root's line starts at mid so nothing is drawn above the top row; a last
      // sibling's line stops at mid + 1, forming an L shape.
      bool first = !n->parent_ && roots_.front().get() == n;
      DottedV(c, x, first ? mid : ARect.Top, hasNext(n) ? ARect.Bottom : mid + 1, lc);
      DottedH(c, x, ContentLeft(n, ARect), mid, lc);
    }
    // Each ancestor that still has later siblings gets a pass-through line across the whole row.
    for (TOutlineNode* a = n->parent_; a; a = a->parent_) {
      int32_t l = a->Level();
      if ((l > 1 || root) && hasNext(a)) DottedV(c, colX(l), ARect.Top, ARect.Bottom, lc);
    }
  }
  int32_t x = ContentLeft(n, ARect);
  bool stretch = outlineOptions_.Contains(ooStretchBitmaps);
  // Stretching scales to the row height minus 2, keeping the aspect ratio; e.g. 16x16 in a
  // 24-pixel row becomes 22x22. Each picture advances x by its width plus 2.
  auto picture = [&](TBitmap& b) {
    int32_t w = b.Width(), h = b.Height();
    if (stretch && h > 0) {
      int32_t th = std::max(1, ARect.Height() - 2);
      w = std::max(1, w * th / h);
      h = th;
    }
    TRect pr = Bounds(x, ARect.Top + (ARect.Height() - h) / 2, w, h);
    detail::DrawTransparent(c, pr, b);
    x += w + 2;
  };
  if (HasPlusMinus(style_)) {
    // The minus box is used only for an expanded item that has children; the box space is reserved
    // even for leaves, so the text stays aligned.
    TBitmap& b = n->expanded_ && n->HasItems() ? *pictures_[1] : *pictures_[0];
    if (n->HasItems()) detail::DrawTransparent(c, PlusMinusRect(n, ARect), b);
    x += pictures_[0]->Width() + 4;
  }
  if (HasPicture(style_)) {
    picture(n->HasItems() ? (n->expanded_ ? *pictures_[2] : *pictures_[3]) : *pictures_[4]);
  }
  const std::string& s = n->text_;
  int32_t tw = c.TextWidth(s), th = c.TextHeight(s);
  // The highlight rect is 4 pixels wider than the text and inset by 1 vertically; the text is
  // drawn at x + 2 inside it.
  TRect tr{x, ARect.Top + 1, x + tw + 4, ARect.Bottom - 1};
  bool sel = n == selected_;
  bool focused = Focused();
  if (sel) {
    c.Brush().SetColor(focused ? clHighlight : clBtnFace);
    c.FillRect(tr);
  }
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(sel && focused ? clHighlightText : Font().Color());
  c.TextOut(x + 2, ARect.Top + (ARect.Height() - th) / 2, s);
  if (sel && focused && outlineOptions_.Contains(ooDrawFocusRect)) detail::DrawFocusFrame(c, tr);
}

// ---- input --------------------------------------------------------------------

void TCustomOutline::KeyDown(uint16_t& Key, TShiftState Shift) {
  // Left and right move through the tree instead of reaching the grid; a Key set to 0 by the
  // TControl call stops further handling.
  if (Key == VK_LEFT || Key == VK_RIGHT) {
    TControl::KeyDown(Key, Shift);
    if (Key == 0 || !selected_) return;
    if (Key == VK_LEFT) {
      // Left collapses an expanded branch, or else moves to the parent; right expands a collapsed
      // item, even a leaf, or else moves to the first child.
      if (selected_->expanded_ && selected_->HasItems())
        selected_->Collapse();
      else if (selected_->parent_)
        Select(selected_->parent_, true);
    } else {
      if (!selected_->expanded_)
        selected_->Expand();
      else if (selected_->HasItems())
        Select(selected_->children_.front().get(), true);
    }
    return;
  }
  TOutlineNode* before = selected_;
  // Other keys move the grid row, SelectCell updates selected_, and Click fires only when the
  // selection actually changed.
  TCustomGrid::KeyDown(Key, Shift);
  if (selected_ != before) Click();
}

void TCustomOutline::KeyPress(char& Key) {
  TControl::KeyPress(Key);
  if (!selected_) return;
  // '+', '-' and '*' expand, collapse or fully expand the selected item, and Enter toggles it.
  switch (Key) {
    case '+':
      selected_->Expand();
      break;
    case '-':
      selected_->Collapse();
      break;
    case '*':
      selected_->FullExpand();
      break;
    case '\r':
      Toggle(selected_);
      break;
    default:
      return;
  }
}

void TCustomOutline::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The grid handles the press first, so the clicked row is already selected through SelectCell.
  TCustomGrid::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TGridCoord cell = MouseCoord(X, Y);
  TOutlineNode* n = VisibleNode(cell.Y);
  if (!n) return;
  // A double click toggles from anywhere on the row; a single click toggles only on the box of an
  // item that has children.
  if (Shift.Contains(ssDouble)) {
    Toggle(n);
    return;
  }
  TRect pm = PlusMinusRect(n, CellRect(0, cell.Y));
  if (n->HasItems() && PtInRect(pm, {X, Y})) Toggle(n);
}

void TCustomOutline::Resize() {
  TCustomGrid::Resize();
  // The resync refits the column width and the scroll bar allowance to the new size.
  Structure();
}

void TCustomOutline::FontChanged() {
  TCustomGrid::FontChanged();
  Structure();
}

}  // namespace vrx
