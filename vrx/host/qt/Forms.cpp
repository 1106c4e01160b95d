/*
 * Holds the global Application, Screen and Mouse objects together with form and application
 * behaviour. A form keeps the active control, moves focus by tab order, shows itself in a window
 * or on an attached surface, and runs a modal wait loop that also accepts answers from the dialog
 * handler. Input is queued by PostInput or DeliverNow; ProcessMessages pumps window events, then
 * feeds the queue one entry at a time to Deliver. Deliver sends mouse events to the captured
 * control or to the control under the pointer, and keys to the active control, and it handles Tab.
 * After input, forms waiting to be painted are told their picture changed. TScreen keeps the
 * cursor and cursor shapes and reports screen metrics.
 */
#include "vrx/host/Forms.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "vrx/host/Dialogs.h"

#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/Widgets_internal.h"
#include "vrx/host/qt/WindowHost.h"

namespace vrx {

// Each global is a function-local static, created on its first call.
TApplication& Application() {
  static TApplication app;
  return app;
}
TScreen& Screen() {
  static TScreen screen;
  return screen;
}
TMouse& Mouse() {
  static TMouse mouse;
  return mouse;
}

// Walks up to the topmost parent; the result is null when that root is not a form.
TForm* GetParentForm(const TControl* c) {
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TForm*>(dynamic_cast<const TForm*>(c));
}

int32_t TFormSurface::BackingRatio() const {
  // Rounds the ratio up, with a 0.01 tolerance: 1.005 gives 1, 1.5 gives 2, 2.0 gives 2, and the
  // result is kept within 1..8.
  return std::clamp(static_cast<int32_t>(std::ceil(DevicePixelRatio() - 0.01)), 1, 8);
}

// ---- TForm ------------------------------------------------------------------

TForm::TForm(TComponent* AOwner) : TCustomControl(AOwner) {
  // The Qt application must exist before any form; each form registers itself in Forms, and the
  // destructor removes it.
  detail::EnsureQtApplication();
  SetBounds(0, 0, 640, 480);
  Application().Forms().push_back(this);
}

TForm::~TForm() {
  detail::CloseFormWindow(this);
  if (surface_) detail::DetachSurface(surface_);
  auto& forms = Application().Forms();
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void TForm::SetActiveControl(TWinControl* c) {
  // Making the form itself active means no control is active.
  if (c == this) c = nullptr;
  if (active_ == c) return;
  TWinControl* old = active_;
  // active_ changes before DoExit and DoEnter, so both handlers already see the new active
  // control.
  active_ = c;
  if (old) old->DoExit();
  if (c) c->DoEnter();
  // Controls that show their focus themselves draw it anew.
  if (old && old->DrawsOwnFocus()) old->Invalidate();
  if (c && c->DrawsOwnFocus()) c->Invalidate();
  if (surface_) {
    surface_->FocusChanged();
    surface_->PictureChanged();  // the focus indicator moved
  }
}

// Returns true only when the focus really arrived at the chosen control, since SetFocus may not
// take it.
bool TForm::SelectNextTab(bool forward, bool wrap) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  auto usable = [](TWinControl* c) { return c->TabStop() && c->CanFocus(); };
  TWinControl* next = nullptr;
  if (!wrap) {
    // Only the controls after (before) the active one count.
    auto at = std::find(list.begin(), list.end(), active_);
    if (forward) {
      // When the active control is not in the list, a forward search starts from the first
      // control.
      auto from = at == list.end() ? list.begin() : at + 1;
      auto it = std::find_if(from, list.end(), usable);
      if (it != list.end()) next = *it;
    } else {
      // A reverse iterator built from at starts at the element before at; with no active control
      // the backward search starts from the last control.
      auto to = at == list.end() ? list.end() : at;
      auto it = std::find_if(std::make_reverse_iterator(to), list.rend(), usable);
      if (it != list.rend()) next = *it;
    }
  } else {
    next = FindNextControl(active_, forward, true, false);
  }
  if (!next || next == active_) return false;
  next->SetFocus();
  return active_ == next;
}

void TForm::SetSurface(TFormSurface* s) {
  if (surface_ == s) return;
  surface_ = s;
  if (s) {
    s->PictureChanged();
    s->CursorChanged();
  }
}

// The centre is worked out from the current size each time the form is shown.
void TForm::Show() {
  if (position_ == poScreenCenter)
    SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
              Height());
  showing_ = true;
  SetVisible(true);
  if (OnShow) OnShow(this);
  // An embedded form already has its surface; others get a window of their own.
  if (Application().Windowed()) detail::ShowFormWindow(this);
}

void TForm::Hide() {
  showing_ = false;
  // Only showing_ and the window change; the Visible property is left as it is.
  detail::CloseFormWindow(this);
}

void TForm::Close() {
  // OnClose runs before the form hides and cannot stop it.
  if (OnClose) OnClose(this);
  Hide();
}

int32_t TForm::ShowModal() {
  // A nested ShowModal on the same form throws before any state changes.
  if (modal_) throw Exception("Cannot make a modal form modal again");
  modal_ = true;
  modalResult_ = mrNone;
  struct EndModal {  // hide the form however the wait ends
    TForm* f;
    // Runs on every exit, exceptions included, so modal_ is cleared and the form hidden.
    ~EndModal() {
      f->modal_ = false;
      f->Hide();
    }
  } end{this};
  Show();
  TDialogRequest request;
  request.kind = TDialogRequest::ModalForm;
  request.Form = this;
  // The handler is asked once, after Show; a result other than mrNone is used only once no input
  // is left pending.
  const int32_t answer = AskDialog(request).ModalResult;
  TApplication& app = Application();
  while (modalResult_ == mrNone) {
    try {
      app.ProcessMessages();
    } catch (const std::exception& e) {
      // A handler's exception is reported and the wait goes on.
      app.HandleException(e);
    }
    if (modalResult_ != mrNone) break;
    // A form closed during the wait answers mrCancel.
    if (!showing_) {
      modalResult_ = mrCancel;
      break;
    }
    // Queued input is delivered before a handler's answer, so scripted input can set the result
    // first.
    if (app.HasPendingInput()) continue;
    if (answer != mrNone) {
      modalResult_ = answer;
      break;
    }
    if (!app.Windowed() || app.Terminated()) {
      modalResult_ = mrCancel;  // nobody is left to answer
      break;
    }
    // Polls every 10 ms while a windowed application waits for the user.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return modalResult_;
}

void TForm::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(Color());
  c.FillRect(ClientRect());
  if (OnPaint) OnPaint(this);
}

void TForm::PaintFormTo(TBitmap& bmp) {
  // On a surface, at the resolution of the controls' backing bitmaps.
  if (surface_) bmp.SetPixelRatio(surface_->BackingRatio());
  bmp.SetSize(Width(), Height());
  PaintTo(bmp.Canvas(), 0, 0);
  // One place draws the focus frame of controls that do not show focus themselves.
  TWinControl* a = active_;
  // No frame is drawn when the control draws its own focus, cannot take focus, or sits on a
  // surface that does not have focus.
  if (!a || a->DrawsOwnFocus() || !a->CanFocus() || (surface_ && !surface_->HasFocus())) return;
  TPoint o = a->OriginInForm();
  // Inset one pixel: a control at (10,20) of size 80x24 gives the frame (11,21,89,43).
  TRect r{o.X + 1, o.Y + 1, o.X + a->Width() - 1, o.Y + a->Height() - 1};
  TCanvas& c = bmp.Canvas();
  // Drops any clip left from painting the controls, so the frame is not cut off.
  c.ClearClipRect();
  detail::DrawFocusFrame(c, r);
}

// ---- TApplication -----------------------------------------------------------

bool TApplication::Windowed() const {
  detail::EnsureQtApplication();
  // Windows and dialogs are widgets: a program that made only a GUI
  // application object gets the headless behaviour.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  // The offscreen and minimal platforms have no real screen, so they count as headless too.
  QString p = QGuiApplication::platformName();
  return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

void TApplication::PostInput(TControl* target, const TInputEvent& e) {
  // A null target is dropped.
  if (target) queue_.push_back({target, e});
}

bool TApplication::DeliverNow(TControl* target, const TInputEvent& e) {
  // Through the queue, behind what is there, so that a target freed by an
  // earlier handler is dropped (ControlDestroyed) instead of reached.
  bool used = false;
  if (target) queue_.push_back({target, e, &used});
  try {
    ProcessMessages();
  } catch (...) {
    // An earlier handler threw before this input came up: it stays queued,
    // but nobody waits for its answer any more.
    for (Pending& p : queue_)
      if (p.used == &used) p.used = nullptr;
    throw;
  }
  // used holds what Deliver returned for this input.
  return used;
}

void TApplication::ControlDestroyed(TControl* c) {
  // Nulled targets stay queued but are skipped by ProcessMessages.
  for (auto& p : queue_)
    if (p.target == c) p.target = nullptr;
  if (hover_ == c) hover_ = nullptr;
  if (Mouse().capture_ == c) Mouse().capture_ = nullptr;
}

static bool IsMouse(TInputEvent::Kind k) {
  return k == TInputEvent::MouseDown || k == TInputEvent::MouseMove || k == TInputEvent::MouseUp ||
         k == TInputEvent::DblClick || k == TInputEvent::Wheel;
}

// Mouse positions are turned into the target control's coordinates: a click at (50,40) on the
// form, with the control's origin at (30,10), reaches the control at (20,30).
bool TApplication::Deliver(TControl* target, TInputEvent e) {
  TMouse& mouse = Mouse();
  TControl* dest = target;
  auto* form = dynamic_cast<TForm*>(target);
  if (form && IsMouse(e.kind)) {
    // While a button is held, moves and releases go to the capturing control; a press or double
    // click always hit-tests afresh.
    if (mouse.capture_ && e.kind != TInputEvent::MouseDown && e.kind != TInputEvent::DblClick)
      dest = mouse.capture_;
    else
      dest = form->ControlAtPos(e.pos);
    TPoint o = dest->OriginInForm();
    e.pos = {e.pos.X - o.X, e.pos.Y - o.Y};
  } else if (form && e.kind != TInputEvent::MouseLeave) {
    // Keys go to the active control, or to the form when none is active.
    if (form->ActiveControl()) dest = form->ActiveControl();
    // Tab and Shift+Tab move the focus unless the focused control uses them.
    const bool plainTab = e.key == VK_TAB && !e.shift.Contains(ssCtrl) && !e.shift.Contains(ssAlt);
    auto* focused = dynamic_cast<TWinControl*>(dest);
    if (plainTab && (!focused || focused == form || !focused->WantsTabKey())) {
      if (e.kind == TInputEvent::KeyDown) form->SelectNextTab(!e.shift.Contains(ssShift), true);
      // A Tab KeyDown moves the focus, KeyUp is swallowed, and KeyPress falls through to the check
      // below, which swallows it as well.
      if (e.kind != TInputEvent::KeyPress) return true;
    }
    if (e.kind == TInputEvent::KeyPress && e.ch == '\t' &&
        (!focused || focused == form || !focused->WantsTabKey()))
      return true;
  }
  if (IsMouse(e.kind)) {
    mouse.pos_ = dest->ClientToScreen(e.pos);
    if (e.kind == TInputEvent::MouseDown || e.kind == TInputEvent::DblClick) {
      mouse.down_[e.button] = true;
      mouse.capture_ = dest;
      // Clicking a tab-stop control gives it the focus.
      if (auto* w = dynamic_cast<TWinControl*>(dest); w && w->TabStop()) w->SetFocus();
    } else if (e.kind == TInputEvent::MouseUp) {
      mouse.down_[e.button] = false;
      // Capture ends only once all three tracked buttons are up.
      if (!mouse.down_[0] && !mouse.down_[1] && !mouse.down_[2]) mouse.capture_ = nullptr;
    }
    // The control the pointer left gets MouseLeave before this event reaches its new target.
    if (hover_ && hover_ != dest) {
      TControl* left = hover_;
      hover_ = nullptr;
      TInputEvent leave;
      leave.kind = TInputEvent::MouseLeave;
      left->Dispatch(leave);
    }
    hover_ = dest;
    if (TForm* f = GetParentForm(dest); f && f->Surface()) f->Surface()->CursorChanged();
  } else if (e.kind == TInputEvent::MouseLeave && form) {
    // A MouseLeave sent to the form is passed on to the control under the pointer, if any.
    if (!hover_) return true;
    dest = hover_;
    hover_ = nullptr;
  }
  return dest->Dispatch(e);
}

void TApplication::ProcessMessages() {
  detail::ProcessWindowEvents();
  // Handlers may post more input or run nested loops; take one at a time.
  while (!queue_.empty()) {
    Pending p = queue_.front();
    queue_.pop_front();
    // Targets destroyed while queued are skipped.
    if (!p.target) continue;
    const bool used = Deliver(p.target, p.e);
    if (p.used) *p.used = used;
  }
  // Painting waits until all queued input is handled, so several invalidations give one repaint.
  if (paintPending_) {
    paintPending_ = false;
    // Iterates over a copy, since a repaint may add or remove forms.
    for (TForm* f : std::vector<TForm*>(forms_))
      if ((f->Showing() || f->Surface()) && f->PaintPending() && f->Surface())
        f->Surface()->PictureChanged();
  }
}

void TApplication::HandleException(const std::exception& E) {
  // Headless, this shows nothing and only answers mrOk.
  MessageDlg(E.what(), mtError, {mbOK}, 0);
}

int TApplication::Run() {
  // Headless, Run does one pass over the queued input and returns 0.
  if (!Windowed()) {
    ProcessMessages();
    return 0;
  }
  return detail::RunEventLoop();
}

// ---- TScreen ----------------------------------------------------------------

void TScreen::SetCursor(TCursor c) {
  if (cursor_ == c) return;
  cursor_ = c;
  if (OnCursorChange) OnCursorChange();
  // Each form on a surface is told to update its cursor.
  for (TForm* f : Application().Forms())
    if (f->Surface()) f->Surface()->CursorChanged();
}

int32_t TScreen::PixelsPerInch() const {
  return detail::ScreenMetrics().ppi;
}
int32_t TScreen::Width() const {
  return detail::ScreenMetrics().width;
}
int32_t TScreen::Height() const {
  return detail::ScreenMetrics().height;
}

const TCursorShape* TScreen::Cursors(TCursor index) const {
  auto it = shapes_.find(index);
  return it == shapes_.end() ? nullptr : &it->second;
}

void TScreen::SetCursors(TCursor index, const TCursorShape& shape) {
  shapes_[index] = shape;
}

TCursor TScreen::EffectiveCursor(const TControl* c) const {
  // A screen cursor other than crDefault overrides every control; otherwise the nearest ancestor
  // with its own cursor wins.
  if (cursor_ != crDefault) return cursor_;
  for (; c; c = c->Parent())
    if (c->Cursor() != crDefault) return c->Cursor();
  return crDefault;
}

}  // namespace vrx
