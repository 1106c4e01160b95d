// Grids: TCustomGrid, the base of the table controls, and TDrawGrid, which
// hands cell drawing and editing to events. Cells are addressed (column,
// row) from 0; the first FixedCols columns and FixedRows rows stay in place
// while the rest scrolls. Drawing goes through the host canvas, so a grid
// looks and reacts the same headless and in a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"
#include "vrx/host/StdCtrls.h"

VRX_API_BEGIN

namespace vrx {

namespace detail {
struct GridLayout;
}

// Grid misuse that cannot be ignored (fixed counts that do not fit).
class EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
};

struct TGridCoord {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TGridCoord&) const = default;
};

// A block of cells, both corners included.
struct TGridRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect&) const = default;
  bool Contains(int32_t ACol, int32_t ARow) const {
    return ACol >= Left && ACol <= Right && ARow >= Top && ARow <= Bottom;
  }
};

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsScrolling };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

using TDrawCellEvent = std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, TRect Rect,
                                          TGridDrawState State)>;
using TSelectCellEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, bool& CanSelect)>;
using TGetEditEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, std::string& Value)>;
using TSetEditEvent =
    std::function<void(TObject* Sender, int32_t ACol, int32_t ARow, const std::string& Value)>;

class TCustomGrid;

// The in-place editor: an edit field over the current cell. Navigation
// keys it does not use go to the grid's KeyDown/KeyPress, so a grid
// subclass sees them whether the editor is open or not.
class TInplaceEdit : public TCustomEdit {
 public:
  explicit TInplaceEdit(TCustomGrid* AGrid);
  TCustomGrid* Grid() const { return grid_; }

 protected:
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  bool WantsTabKey() const override;
  bool DrawsOwnFocus() const override { return true; }

 private:
  TCustomGrid* grid_;
};

class TCustomGrid : public TCustomControl {
 public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  // ---- shape ----
  int32_t ColCount() const { return static_cast<int32_t>(colWidths_.size()); }
  // Values below 1 become 1; fixed columns shrink to fit.
  void SetColCount(int32_t Value);
  int32_t RowCount() const { return static_cast<int32_t>(rowHeights_.size()); }
  void SetRowCount(int32_t Value);
  int32_t FixedCols() const { return fixedCols_; }
  // Raises EInvalidGridOperation unless 0 <= Value < ColCount.
  void SetFixedCols(int32_t Value);
  int32_t FixedRows() const { return fixedRows_; }
  void SetFixedRows(int32_t Value);

  // Setting a default resets every column (row) to it.
  int32_t DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int32_t Value);
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int32_t Value);
  // 0 outside the grid; a width (height) of 0 hides the column (row).
  int32_t ColWidths(int32_t Index) const;
  void SetColWidths(int32_t Index, int32_t Value);
  int32_t RowHeights(int32_t Index) const;
  void SetRowHeights(int32_t Index, int32_t Value);
  int32_t GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(int32_t Value);

  TColor FixedColor() const { return fixedColor_; }
  void SetFixedColor(TColor Value);
  TGridOptions Options() const { return options_; }
  void SetOptions(TGridOptions Value);
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle Value);
  // When on, Paint fills each cell's background (fixed, selected or normal)
  // and prepares the canvas before DrawCell.
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool Value);

  // ---- scrolling ----
  int32_t TopRow() const { return topRow_; }
  void SetTopRow(int32_t Value);
  int32_t LeftCol() const { return leftCol_; }
  void SetLeftCol(int32_t Value);
  // Scrollable columns (rows) wholly in view, at least 1 when any exist.
  int32_t VisibleColCount();
  int32_t VisibleRowCount();
  // The width and height of the drawn cells (at most the client size).
  int32_t GridWidth();
  int32_t GridHeight();

  // ---- current cell and selection ----
  int32_t Col() const { return current_.X; }
  void SetCol(int32_t Value);
  int32_t Row() const { return current_.Y; }
  void SetRow(int32_t Value);
  // Moves the current cell (collapsing the selection), if SelectCell allows.
  void FocusCell(int32_t ACol, int32_t ARow, bool MoveAnchor = true);
  TGridRect Selection() const;
  // The anchor goes to the top-left corner, the current cell to the bottom-right.
  void SetSelection(const TGridRect& Value);

  // ---- geometry ----
  // The visible part of a cell in client coordinates; empty when scrolled
  // out of view or outside the grid.
  TRect CellRect(int32_t ACol, int32_t ARow);
  // The cell under a client point; (-1, -1) where there is none.
  TGridCoord MouseCoord(int32_t X, int32_t Y);
  void MouseToCell(int32_t X, int32_t Y, int32_t& ACol, int32_t& ARow);

  // Redraws one cell at once (through Paint, so overrides of Paint apply).
  void InvalidateCell(int32_t ACol, int32_t ARow);
  void InvalidateCol(int32_t ACol);
  void InvalidateRow(int32_t ARow);
  void InvalidateGrid() { Invalidate(); }

  // ---- editing ----
  bool EditorMode() const;
  // Opens (true) or closes (false) the in-place editor; closing stores the
  // edited text through SetEditText.
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return editor_.get(); }
  TGridState GridState() const { return state_; }

  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;
  // Fired by TDrawGrid (a TCustomGrid subclass decides itself when to fire them).
  TGetEditEvent OnGetEditText, OnGetEditMask;
  TSetEditEvent OnSetEditText;

 protected:
  friend class TInplaceEdit;

  // Draws one cell into ARect; the canvas is clipped to the cell and, with
  // DefaultDrawing, already has the cell's colours and background.
  virtual void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState);
  // Whether (ACol, ARow) may become the current cell.
  virtual bool SelectCell(int32_t ACol, int32_t ARow);
  // The text the in-place editor starts with, and where it goes.
  virtual std::string GetEditText(int32_t ACol, int32_t ARow);
  virtual void SetEditText(int32_t ACol, int32_t ARow, const std::string& Value);
  // Longest text the editor accepts (0: unlimited).
  virtual int32_t GetEditLimit() { return 0; }
  virtual bool CanEditShow();
  virtual bool CanEditAcceptKey(char Key) { return static_cast<unsigned char>(Key) >= 32; }
  virtual TInplaceEdit* CreateEditor();
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged() {}
  virtual void RowHeightsChanged() {}
  virtual void SizeChanged(int32_t OldColCount, int32_t OldRowCount) {}

  void ShowEditor();
  void HideEditor();
  // Stores the editor's text through SetEditText if it was changed.
  void UpdateText();
  // Scrolls so that the current cell is in view.
  void MoveColRow(int32_t ACol, int32_t ARow, bool MoveAnchor, bool Show);

  void Paint() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;
  void FontChanged() override;
  bool WantsTabKey() const override;
  bool DrawsOwnFocus() const override { return true; }  // the focused cell

 private:
  void Layout(detail::GridLayout& g);
  void FillScrollBars(detail::GridLayout& g);
  bool AxisPos(bool horz, int32_t index, int32_t& start, int32_t& end);
  int32_t AxisIndexAt(bool horz, int32_t p);
  int32_t MaxTopLeft(bool horz);
  void ClampTopLeft();
  void ScrollInView(int32_t ACol, int32_t ARow);
  void SetTopLeft(int32_t ALeft, int32_t ATop);
  void SelectionChanged(const TGridRect& oldSel);
  void InvalidateRect(const TRect& r);
  void UpdateEditorBounds();
  int32_t SizingIndexAt(bool horz, int32_t X, int32_t Y);
  void PaintCells(TCanvas& c, const detail::GridLayout& g);
  void PaintLines(TCanvas& c, const detail::GridLayout& g);
  void ScrollBarPress(bool vertical, int32_t part, int32_t X, int32_t Y);
  void EditorKeyDown(uint16_t& Key, TShiftState Shift);
  void EditorKeyPress(char& Key);
  void EditorExit();

  std::vector<int32_t> colWidths_, rowHeights_;
  // The sum and the number of the non-zero sizes of each axis, kept by every
  // change of a size or a count, so that a layout of a grid with very many
  // rows costs no walk over all of them.
  struct AxisTotals {
    int64_t sum = 0, shown = 0;
    void Add(int32_t size, int32_t times = 1) {
      if (size > 0) {
        sum += int64_t{size} * times;
        shown += times;
      }
    }
    int64_t Span(int32_t line) const { return sum + shown * line; }
  };
  AxisTotals colTotals_, rowTotals_;
  int32_t fixedCols_ = 1, fixedRows_ = 1;
  int32_t defaultColWidth_ = 64, defaultRowHeight_ = 24, gridLineWidth_ = 1;
  TColor fixedColor_ = clBtnFace;
  TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle scrollBars_ = ssBoth;
  TBorderStyle borderStyle_ = bsSingle;
  bool defaultDrawing_ = true;
  int32_t topRow_ = 1, leftCol_ = 1;
  TGridCoord current_{1, 1}, anchor_{1, 1};
  TGridState state_ = gsNormal;
  // sizing
  int32_t sizingIndex_ = -1, sizingStart_ = 0, sizingOrigSize_ = 0;
  TCursor cursorBeforeSizing_ = crDefault;
  bool sizingCursor_ = false;
  // mouse selection
  bool pressOnCurrent_ = false, dragged_ = false;
  // scroll bars
  bool scrollVertical_ = false;
  int32_t scrollPart_ = 0, scrollGrab_ = 0;
  // editor
  std::unique_ptr<TInplaceEdit> editor_;
  bool editorShown_ = false;
  TGridCoord editCell_{-1, -1};
  // partial repaint
  bool partial_ = false;
  TRect partialRect_;
};

// A grid whose cells are drawn and edited through events.
class TDrawGrid : public TCustomGrid {
 public:
  using TCustomGrid::TCustomGrid;

  TDrawCellEvent OnDrawCell;

 protected:
  void DrawCell(int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState AState) override;
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  std::string GetEditText(int32_t ACol, int32_t ARow) override;
  void SetEditText(int32_t ACol, int32_t ARow, const std::string& Value) override;
};

}  // namespace vrx

VRX_API_END
