// Forms, the application object with its input queue, the screen and the
// mouse state.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"

VRX_API_BEGIN

namespace vrx {

// Where a form appears when it is shown.
enum TPosition { poDesigned, poScreenCenter };

class TForm;

// The on-screen surface that shows a form: a top-level window of its own,
// or a widget that embeds the form in an application's window. Forms and
// controls reach the screen only through this; a form without a surface is
// headless.
class TFormSurface {
 public:
  virtual ~TFormSurface() = default;
  // Some pixels of the form changed (a paint, or drawing outside Paint);
  // the surface shows them at its next chance. Cheap to call often.
  virtual void PictureChanged() = 0;
  // The cursor over the form may have changed.
  virtual void CursorChanged() = 0;
  // The form's active control changed (a control called SetFocus).
  virtual void FocusChanged() = 0;
  // Whether the surface holds the keyboard focus of the display.
  virtual bool HasFocus() const = 0;
  // Device pixels per logical pixel (1 on ordinary screens, 2 on high-DPI ones).
  virtual double DevicePixelRatio() const = 0;
  // Whole device pixels per logical pixel of the backing bitmaps (a
  // fractional screen ratio is scaled by the window system from the next
  // whole one).
  int32_t BackingRatio() const;
  // The top-left corner of the form's client area on the screen.
  virtual TPoint ScreenOrigin() const = 0;
};

// A top-level control: in a window when shown on a display, otherwise a
// headless surface that tests and renderers drive.
class TForm : public TCustomControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  TWinControl* ActiveControl() const { return active_; }
  void SetActiveControl(TWinControl* c);
  // Shows the form in a window when a display is present.
  void Show();
  void Hide();
  void Close();
  bool Showing() const { return showing_; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition v) { position_ = v; }

  // Shows the form and waits until it is given a modal result (mrOk,
  // mrCancel, ... from Dialogs.h) or closed, which counts as mrCancel; then
  // hides it and returns the result. Before waiting, the dialog handler is
  // asked with a ModalForm request, so headless callers can post input to
  // the form or answer for it. Headless, the wait ends when the queued input
  // runs out: the handler's answer is taken then, else mrCancel. An
  // exception from an event handler during the wait goes to
  // Application().HandleException and the form stays open.
  int32_t ShowModal();
  bool Modal() const { return modal_; }
  int32_t ModalResult() const { return modalResult_; }
  // On a modal form, a result other than mrNone ends the wait.
  void SetModalResult(int32_t v) { modalResult_ = v; }
  // The whole form with its controls as one picture, with the focus
  // indicator of the active control.
  void PaintFormTo(TBitmap& bmp);

  // Where the form shows on screen; null when headless. A surface attaches
  // itself and detaches before it goes away.
  TFormSurface* Surface() const { return surface_; }
  void SetSurface(TFormSurface* s);
  // Moves the focus to the next (or previous) control in tab order. With
  // wrap false it stops at the last (first) control and returns false, so
  // an embedding widget can pass the focus on to its neighbours.
  bool SelectNextTab(bool forward, bool wrap);

  TNotifyEvent OnShow, OnClose;

 protected:
  void Paint() override;

 private:
  friend class TWinControl;
  friend class TApplication;
  TWinControl* active_ = nullptr;
  bool showing_ = false, modal_ = false;
  TPosition position_ = poDesigned;
  int32_t modalResult_ = 0;
  TFormSurface* surface_ = nullptr;
};

// The form a control belongs to, or null.
TForm* GetParentForm(const TControl* c);

class TMouse {
 public:
  TPoint CursorPos() const { return pos_; }
  bool ButtonDown(TMouseButton b) const { return down_[b]; }
  TControl* Capture() const { return capture_; }
  void SetCapture(TControl* c) { capture_ = c; }

 private:
  friend class TApplication;
  TPoint pos_;
  bool down_[3] = {false, false, false};
  TControl* capture_ = nullptr;
};

class TApplication {
 public:
  // Queues input for a control: a form hit-tests its children, with the
  // control under a press capturing the mouse until release; any other
  // control receives the event directly. pos is in target's client coordinates.
  void PostInput(TControl* target, const TInputEvent& e);
  // Delivers one input at once, after whatever is queued, and tells whether
  // a control used it: a wheel that nothing scrolls or zooms with is not
  // used, so a window can pass it on (to a scrolling page around it).
  bool DeliverNow(TControl* target, const TInputEvent& e);
  // Drains the input queue and paints what was invalidated.
  void ProcessMessages();
  bool HasPendingInput() const { return !queue_.empty(); }
  // Runs the window event loop until the last window closes (headless: returns).
  int Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // True when windows appear on a real display.
  bool Windowed() const;
  // Reports an exception that escaped an event handler: a message box with
  // its text (through the dialog handler), as an error.
  void HandleException(const std::exception& E);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }

  // Bookkeeping used by controls and forms.
  void ControlDestroyed(TControl* c);
  void RequestPaint() { paintPending_ = true; }
  std::vector<TForm*>& Forms() { return forms_; }

 private:
  bool Deliver(TControl* target, TInputEvent e);
  struct Pending {
    TControl* target;
    TInputEvent e;
    bool* used = nullptr;  // where DeliverNow waits for the answer
  };
  std::deque<Pending> queue_;
  std::vector<TForm*> forms_;
  TControl* hover_ = nullptr;
  bool terminated_ = false, paintPending_ = false;
  std::string title_ = "VRX";
};

// A cursor shape drawn in text: 'X' black, '.' white, anything else clear.
struct TCursorShape {
  std::vector<std::string> Rows;
  int32_t HotX = 0, HotY = 0;
};

class TScreen {
 public:
  // The primary screen's logical resolution and size; headless 96 ppi and 1280 x 1024.
  int32_t PixelsPerInch() const;
  // A cursor for the whole application, above every control's own; crDefault releases it.
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  // Registered shapes by number; built-in numbers have no shape entry.
  const TCursorShape* Cursors(TCursor index) const;
  void SetCursors(TCursor index, const TCursorShape& shape);
  // The cursor that shows over a control: the screen's, else the control's own.
  TCursor EffectiveCursor(const TControl* c) const;
  int32_t Width() const;
  int32_t Height() const;
  std::function<void()> OnCursorChange;

 private:
  TCursor cursor_ = crDefault;
  std::map<TCursor, TCursorShape> shapes_;
};

TApplication& Application();
TScreen& Screen();
TMouse& Mouse();

}  // namespace vrx

VRX_API_END
