#include "vrx/host/Controls.h"

#include <algorithm>

#include "vrx/host/Forms.h"
#include "vrx/host/Menus.h"
#include "vrx/host/qt/WindowHost.h"

namespace vrx {

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  SetParent(nullptr);
  Application().ControlDestroyed(this);
}

void TControl::AllocateBitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  if (bitmap_->Width() != Width() || bitmap_->Height() != Height())
    bitmap_->SetSize(std::max(Width(), 0), std::max(Height(), 0));
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TRect next = Bounds(ALeft, ATop, std::max(AWidth, 0), std::max(AHeight, 0));
  if (next == bounds_) return;
  bool resized = next.Width() != Width() || next.Height() != Height();
  bounds_ = next;
  if (resized) {
    if (bitmap_) AllocateBitmap();
    Invalidate();
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
    Resize();
  }
  if (parent_) parent_->Invalidate();
}

void TControl::SetAlign(TAlign v) {
  if (align_ == v) return;
  align_ = v;
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  if (parent_) parent_->Invalidate();
  Invalidate();
}

void TControl::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  Invalidate();
}

void TControl::SetParent(TWinControl* p) {
  if (parent_ == p) return;
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (TForm* f = GetParentForm(parent_); f && f->ActiveControl() == this)
      f->SetActiveControl(nullptr);
    parent_->Invalidate();
  }
  parent_ = p;
  if (p) {
    p->controls_.push_back(this);
    p->Realign();
    p->Invalidate();
  }
}

void TControl::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  Invalidate();
}

void TControl::SetCursor(TCursor v) {
  if (cursor_ == v) return;
  cursor_ = v;
  detail::CursorChanged(GetParentForm(this));
}

void TControl::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Invalidate();
}

void TControl::Invalidate() {
  dirty_ = true;
  Application().RequestPaint();
  detail::FormNeedsUpdate(GetParentForm(this));
}

void TControl::Repaint() {
  AllocateBitmap();
  dirty_ = false;
  if (Width() <= 0 || Height() <= 0) return;
  TCanvas& c = bitmap_->Canvas();
  c.ResetMapping();
  c.ClearClipRect();
  c.Font().Assign(font_);
  Paint();
  detail::FormNeedsUpdate(GetParentForm(this));
}

void TControl::Update() {
  if (dirty_) Repaint();
}

void TControl::RenderTo(TCanvas& canvas) {
  if (Width() <= 0 || Height() <= 0) return;
  if (canvas.IsRaster() && canvas.Map().IsIdentity()) {
    Update();
    canvas.Draw(0, 0, Picture());
    return;
  }
  AllocateBitmap();
  TCanvas& own = bitmap_->Canvas();
  const std::shared_ptr<detail::CanvasDevice> screen = own.SharedDevice();
  TMetafile mf;
  mf.SetWidth(Width());
  mf.SetHeight(Height());
  {
    // Paint draws on the control's canvas; for the call it records instead.
    TMetafileCanvas recorder(mf);
    own.SetDevice(recorder.SharedDevice());
    own.ResetMapping();
    own.ClearClipRect();
    own.Font().Assign(font_);
    try {
      Paint();
    } catch (...) {
      own.SetDevice(screen);
      throw;
    }
    own.SetDevice(screen);
  }
  canvas.Draw(0, 0, mf);
}

TCanvas& TControl::Canvas() {
  AllocateBitmap();
  return bitmap_->Canvas();
}

TPoint TControl::OriginInForm() const {
  TPoint p{0, 0};
  for (const TControl* c = this; c->parent_; c = c->parent_) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = OriginInForm();
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  return {p.X + o.X + top->Left(), p.Y + o.Y + top->Top()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint z = ClientToScreen({0, 0});
  return {p.X - z.X, p.Y - z.Y};
}

void TControl::Paint() {
  TCanvas& c = Canvas();
  c.Brush().SetColor(color_);
  c.FillRect(ClientRect());
  if (OnPaint) OnPaint(this);
}

void TControl::Dispatch(TInputEvent& e) {
  if (!enabled_) return;
  switch (e.kind) {
    case TInputEvent::MouseDown:
      if (e.button == mbLeft) pressed_ = true;
      MouseDown(e.button, e.shift, e.pos.X, e.pos.Y);
      break;
    case TInputEvent::MouseMove:
      MouseMove(e.shift, e.pos.X, e.pos.Y);
      break;
    case TInputEvent::MouseUp: {
      bool click = e.button == mbLeft && pressed_ && ClientRect().Contains(e.pos);
      if (e.button == mbLeft) pressed_ = false;
      MouseUp(e.button, e.shift, e.pos.X, e.pos.Y);
      if (click && ClicksOnMouseUp()) Click();
      if (e.button == mbRight && popupMenu_ && popupMenu_->AutoPopup()) {
        TPoint s = ClientToScreen(e.pos);
        popupMenu_->SetPopupComponent(this);
        popupMenu_->Popup(s.X, s.Y);
      }
      break;
    }
    case TInputEvent::DblClick:
      DblClick();
      MouseDown(e.button, e.shift + TShiftState{ssDouble}, e.pos.X, e.pos.Y);
      break;
    case TInputEvent::Wheel: {
      // A wheel the control leaves alone goes on to its parents, up to the
      // form, so that a scrolling page scrolls with the pointer over any of
      // its labels.
      TControl* c = this;
      TPoint p = e.pos;
      while (c && c->Enabled() && !c->DoMouseWheel(e.shift, e.wheelDelta, p)) {
        p = {p.X + c->Left(), p.Y + c->Top()};
        c = c->Parent();
      }
      break;
    }
    case TInputEvent::MouseLeave:
      MouseLeave();
      break;
    case TInputEvent::KeyDown:
      KeyDown(e.key, e.shift);
      break;
    case TInputEvent::KeyUp:
      KeyUp(e.key, e.shift);
      break;
    case TInputEvent::KeyPress:
      KeyPress(e.ch);
      break;
  }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
bool TControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  return handled;
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}
void TControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// ---- TWinControl ------------------------------------------------------------

TWinControl::~TWinControl() {
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

TControl* TWinControl::Controls(int32_t index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

TControl* TWinControl::ControlAtPos(TPoint p) {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || !c->BoundsRect().Contains(p)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      return w->ControlAtPos({p.X - c->Left(), p.Y - c->Top()});
    return c;
  }
  return this;
}

bool TWinControl::Focused() const {
  TForm* f = GetParentForm(this);
  return f && f->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TForm* f = GetParentForm(this); f && CanFocus()) f->SetActiveControl(this);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  if (!Visible()) return;
  Update();
  if (Width() > 0 && Height() > 0) canvas.Draw(x, y, Picture());
  bool wasClipping = canvas.Clipping();
  TRect oldClip = canvas.ClipRect();
  TRect mine = Bounds(x, y, Width(), Height());
  canvas.SetClipRect(wasClipping ? IntersectRect(oldClip, mine) : mine);
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      w->PaintTo(canvas, x + c->Left(), y + c->Top());
    } else {
      c->Update();
      if (c->Width() > 0 && c->Height() > 0) canvas.Draw(x + c->Left(), y + c->Top(), c->Picture());
    }
  }
  if (wasClipping)
    canvas.SetClipRect(oldClip);
  else
    canvas.ClearClipRect();
}

bool TWinControl::PaintPending() {
  bool any = NeedsPaint() && Visible();
  if (any) Repaint();
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      any |= w->PaintPending();
    } else if (c->NeedsPaint()) {
      c->Repaint();
      any = true;
    }
  }
  return any;
}

void TWinControl::Realign() {
  TRect area = ClientRect();
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : controls_) {
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case alTop:
          c->SetBounds(area.Left, area.Top, area.Width(), c->Height());
          area.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(area.Left, area.Bottom - c->Height(), area.Width(), c->Height());
          area.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(area.Left, area.Top, c->Width(), area.Height());
          area.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(area.Right - c->Width(), area.Top, c->Width(), area.Height());
          area.Right -= c->Width();
          break;
        default:
          c->SetBounds(area.Left, area.Top, area.Width(), area.Height());
          break;
      }
    }
  }
}

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  SetTabStop(true);
}

}  // namespace vrx
