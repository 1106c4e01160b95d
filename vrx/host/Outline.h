// An outline: a tree of text items shown one per row, with tree lines,
// plus/minus boxes and pictures, built on the grid for scrolling and keys.
// Items are numbered from 1 in tree order over all items, shown or not.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Grids.h"

VRX_API_BEGIN

namespace vrx {

class TCustomOutline;

// Bad item indexes and impossible operations on an outline.
class EOutlineError : public Exception {
 public:
  using Exception::Exception;
};

enum TOutlineStyle {
  osText,                  // text only
  osPlusMinusText,         // plus/minus box, text
  osPictureText,           // open/closed/leaf picture, text
  osPlusMinusPictureText,  // plus/minus box, picture, text
  osTreeText,              // tree lines, text
  osTreePictureText        // tree lines, picture, text
};
enum TOutlineOption { ooDrawTreeRoot, ooDrawFocusRect, ooStretchBitmaps };
using TOutlineOptions = TSet<TOutlineOption>;
using TOutlineEvent = std::function<void(TObject* Sender, int32_t Index)>;

class TOutlineNode {
 public:
  TOutlineNode(const TOutlineNode&) = delete;
  TOutlineNode& operator=(const TOutlineNode&) = delete;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  void* Data() const { return data_; }
  void SetData(void* Value) { data_ = Value; }
  // 1 for top-level items.
  int32_t Level() const;
  // Expanding runs the outline's Expand (which an outline may use to add
  // the children first); collapsing runs Collapse.
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool Value);
  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }
  // This item and everything below it.
  void FullExpand();
  // Null for a top-level item.
  TOutlineNode* Parent() const { return parent_; }
  int32_t Index() const;
  bool HasItems() const { return !children_.empty(); }
  int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  // Indexes of related items; 0 where there is none.
  int32_t GetFirstChild() const;
  int32_t GetLastChild() const;
  int32_t GetNextChild(int32_t Value) const;
  int32_t GetPrevChild(int32_t Value) const;
  // True when every ancestor is expanded.
  bool IsVisible() const;
  // The texts of the ancestors and this item joined by the outline's ItemSeparator.
  std::string FullPath() const;
  TCustomOutline* Outline() const { return outline_; }

 private:
  friend class TCustomOutline;
  TOutlineNode(TCustomOutline* outline, TOutlineNode* parent, std::string text, void* data)
      : outline_(outline), parent_(parent), text_(std::move(text)), data_(data) {}
  TCustomOutline* outline_;
  TOutlineNode* parent_;
  std::string text_;
  void* data_;
  bool expanded_ = false;
  int32_t index_ = 0;
  std::vector<std::unique_ptr<TOutlineNode>> children_;
};

class TCustomOutline : public TCustomGrid {
 public:
  explicit TCustomOutline(TComponent* AOwner);
  ~TCustomOutline() override;

  int32_t ItemCount();
  // 1-based; raises EOutlineError outside 1..ItemCount.
  TOutlineNode& Items(int32_t Index);

  // Index 0 adds at the top level. Add and Insert place the item beside
  // item Index (Add after its last sibling, Insert just before it),
  // AddChild as its last child. Each returns the new item's index.
  int32_t Add(int32_t Index, const std::string& Text);
  int32_t AddObject(int32_t Index, const std::string& Text, void* Data);
  int32_t AddChild(int32_t Index, const std::string& Text);
  int32_t AddChildObject(int32_t Index, const std::string& Text, void* Data);
  int32_t Insert(int32_t Index, const std::string& Text);
  int32_t InsertObject(int32_t Index, const std::string& Text, void* Data);
  // Removes the item with everything below it.
  void Delete(int32_t Index);
  void Clear();
  // Between the two the outline is not redrawn or re-laid out.
  void BeginUpdate();
  void EndUpdate();
  void FullExpand();
  void FullCollapse();

  // 0 when nothing is selected.
  int32_t SelectedItem();
  void SetSelectedItem(int32_t Value);
  // The first item with this text, 0 when none.
  int32_t GetTextItem(const std::string& Value);
  // The shown item at a client point, 0 when none.
  int32_t GetItem(int32_t X, int32_t Y);

  const std::string& ItemSeparator() const { return separator_; }
  void SetItemSeparator(const std::string& Value) { separator_ = Value; }
  TOutlineStyle OutlineStyle() const { return style_; }
  void SetOutlineStyle(TOutlineStyle Value);
  TOutlineOptions Options() const { return outlineOptions_; }
  void SetOptions(TOutlineOptions Value);
  int32_t ItemHeight() const { return DefaultRowHeight(); }
  void SetItemHeight(int32_t Value);

  // Pictures (bottom-left pixel colour is transparent). Setting one copies the bitmap.
  TBitmap& PicturePlus() { return *pictures_[0]; }
  TBitmap& PictureMinus() { return *pictures_[1]; }
  TBitmap& PictureOpen() { return *pictures_[2]; }
  TBitmap& PictureClosed() { return *pictures_[3]; }
  TBitmap& PictureLeaf() { return *pictures_[4]; }
  void SetPicturePlus(const TBitmap& b) { SetPicture(0, b); }
  void SetPictureMinus(const TBitmap& b) { SetPicture(1, b); }
  void SetPictureOpen(const TBitmap& b) { SetPicture(2, b); }
  void SetPictureClosed(const TBitmap& b) { SetPicture(3, b); }
  void SetPictureLeaf(const TBitmap& b) { SetPicture(4, b); }

  TOutlineEvent OnExpand, OnCollapse;

 protected:
  friend class TOutlineNode;
  // Expand sets the item's expanded flag and fires OnExpand; an override
  // may add the item's children before calling it. Collapse likewise.
  virtual void Expand(int32_t Index);
  virtual void Collapse(int32_t Index);

  void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) override;
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void Resize() override;
  void FontChanged() override;

 private:
  TOutlineNode* NodeAt(int32_t Index);
  TOutlineNode* VisibleNode(int32_t row);
  std::vector<std::unique_ptr<TOutlineNode>>& SiblingsOf(TOutlineNode* parent);
  int32_t AddNode(TOutlineNode* parent, size_t pos, const std::string& Text, void* Data);
  void Reindex();
  void Structure();  // the tree changed: re-lay out unless updating
  void SyncRows();
  void FullExpandNode(TOutlineNode* n);
  void FullCollapseNode(TOutlineNode* n);
  void Toggle(TOutlineNode* n);
  void SetPicture(int i, const TBitmap& b);
  void MakeDefaultPictures();
  int32_t Indent() const;
  int32_t ContentLeft(TOutlineNode* n, const TRect& r) const;
  TRect PlusMinusRect(TOutlineNode* n, const TRect& r);
  int32_t RowOf(TOutlineNode* n);
  void Select(TOutlineNode* n, bool click);

  std::vector<std::unique_ptr<TOutlineNode>> roots_;
  std::vector<TOutlineNode*> flat_, visible_;
  bool indexDirty_ = true;
  int32_t updateCount_ = 0;
  bool pendingSync_ = false, syncing_ = false;
  TOutlineNode* selected_ = nullptr;
  std::string separator_ = "\\";
  TOutlineStyle style_ = osTreePictureText;
  TOutlineOptions outlineOptions_{ooDrawTreeRoot, ooDrawFocusRect};
  std::unique_ptr<TBitmap> pictures_[5];
};

class TOutline : public TCustomOutline {
 public:
  using TCustomOutline::TCustomOutline;
};

}  // namespace vrx

VRX_API_END
