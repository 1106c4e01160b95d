// Controls: bounds, visibility, fonts, cursors, mouse and key handling, and
// retained drawing. Every control owns a backing bitmap of its size; its
// Canvas draws into that bitmap, and a window only shows the bitmaps. So
// drawing outside Paint works, and tests read exactly what a user sees.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/Graphics.h"

VRX_API_BEGIN

namespace vrx {

class TWinControl;
class TPopupMenu;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Cursor numbers: the built-in shapes are negative; applications register
// their own shapes under positive numbers in Screen().
using TCursor = int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;

// Virtual key codes of the keys controls react to.
constexpr uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                   VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                   VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                   VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
                   VK_DELETE = 0x2E, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_F1 = 0x70, VK_F2 = 0x71;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       int32_t X, int32_t Y)>;
using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// One unit of input, from a window or posted by a test.
struct TInputEvent {
  enum Kind {
    MouseDown,
    MouseMove,
    MouseUp,
    DblClick,
    Wheel,
    MouseLeave,
    KeyDown,
    KeyUp,
    KeyPress
  };
  Kind kind = MouseMove;
  TMouseButton button = mbLeft;
  TShiftState shift;
  TPoint pos;              // in the target's client coordinates
  int32_t wheelDelta = 0;  // multiples of 120
  uint16_t key = 0;
  char ch = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  int32_t Left() const { return bounds_.Left; }
  int32_t Top() const { return bounds_.Top; }
  int32_t Width() const { return bounds_.Width(); }
  int32_t Height() const { return bounds_.Height(); }
  void SetLeft(int32_t v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int32_t v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int32_t v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int32_t v) { SetBounds(Left(), Top(), Width(), v); }
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect BoundsRect() const { return bounds_; }
  TRect ClientRect() const { return {0, 0, Width(), Height()}; }
  int32_t ClientWidth() const { return Width(); }
  int32_t ClientHeight() const { return Height(); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* p);
  TFont& Font() { return font_; }
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& v) { hint_ = v; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v) { showHint_ = v; }
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* m) { popupMenu_ = m; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);

  // Invalidate asks for a Paint at the next message processing; Repaint and
  // Refresh paint at once.
  void Invalidate();
  void Repaint();
  void Refresh() { Repaint(); }
  void Update();
  bool NeedsPaint() const { return dirty_; }

  TCanvas& Canvas();
  // Draws the control's picture at (0, 0) of canvas, one control pixel per
  // logical unit, for exports and printing. On a plain raster canvas this is
  // what the screen shows; elsewhere what Paint draws is recorded and played
  // back as vectors, so lines, shapes and text stay lines, shapes and text.
  // Controls that compose their picture in bitmaps of their own override it
  // to draw straight onto the canvas.
  virtual void RenderTo(TCanvas& canvas);
  // What the user sees of this control (its own pixels only).
  TBitmap& Picture() {
    AllocateBitmap();
    return *bitmap_;
  }

  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The control's top-left corner in its top-level parent's coordinates.
  TPoint OriginInForm() const;

  // Entry point of the input system: dispatches one event to the handlers.
  // False when nothing used it: a disabled control, or a wheel that neither
  // the control nor any parent handled.
  bool Dispatch(TInputEvent& e);

  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnResize, OnPaint;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  virtual void Paint();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);
  virtual void Click();
  // Whether a left press and release inside the control runs Click; a
  // combo box says no, as its Click means that an item was picked.
  virtual bool ClicksOnMouseUp() const { return true; }
  virtual void DblClick();
  virtual void MouseLeave();
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void Resize();
  // Called after Font changes.
  virtual void FontChanged() { Invalidate(); }

 private:
  friend class TWinControl;
  void AllocateBitmap();
  TRect bounds_;
  TAlign align_ = alNone;
  bool visible_ = true, enabled_ = true, showHint_ = false, dirty_ = true;
  bool pressed_ = false;  // a left press started inside, so a release inside clicks
  TWinControl* parent_ = nullptr;
  TFont font_;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  std::string hint_, caption_;
  TPopupMenu* popupMenu_ = nullptr;
  std::unique_ptr<TBitmap> bitmap_;
};

// A control without children or focus; draws in its own area.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  ~TWinControl() override;

  int32_t ControlCount() const { return static_cast<int32_t>(controls_.size()); }
  TControl* Controls(int32_t index) const;
  // The deepest visible, enabled control under p (client coordinates); this
  // control when no child is there.
  TControl* ControlAtPos(TPoint p);

  // Keyboard focus. Tab and Shift+Tab walk the controls with TabStop set,
  // in TabOrder within each parent, parents before their children.
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v) { tabStop_ = v; }
  // The position among the parent's focusable children; -1 without a parent.
  // Setting it moves the control there and shifts the others.
  int32_t TabOrder() const;
  void SetTabOrder(int32_t v);
  // Is the form's active control.
  bool Focused() const;
  // Visible and enabled, and so are all its parents.
  virtual bool CanFocus() const;
  void SetFocus();
  // The control after (before) cur in tab order among this control's
  // descendants, wrapping around; null when none qualifies. With
  // checkTabStop only controls with TabStop count; with checkParent only
  // direct children.
  TWinControl* FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  // All descendants in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // A control that uses the Tab key itself (a memo with WantTabs, a grid
  // with goTabs) keeps it from moving the focus.
  virtual bool WantsTabKey() const { return false; }
  // Controls that show their focus in their own picture (a caret, a
  // focused cell) say so; the others get the host's dotted frame.
  virtual bool DrawsOwnFocus() const { return false; }

  // Paints what needs it, then composes this control and its children.
  void PaintTo(TCanvas& canvas, int32_t x, int32_t y);
  // Paints every control that asked for it; true when something was painted.
  bool PaintPending();
  void Realign();
  TNotifyEvent OnEnter, OnExit;

 protected:
  virtual void DoEnter();
  virtual void DoExit();

 private:
  friend class TControl;
  friend class TForm;
  std::vector<TControl*> controls_;
  std::vector<TWinControl*> tabList_;  // focusable children in tab order
  bool tabStop_ = false;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
};

}  // namespace vrx

VRX_API_END
