/*
 * Base behaviour of controls and windowed containers. Each control paints into its own bitmap,
 * sized to its bounds and its form's backing ratio. Changes only mark a control dirty; Update,
 * Repaint and PaintPending paint later, and TWinControl::PaintTo combines the children's pictures.
 * A parent keeps its children in controls_ (drawing and hit order) and tabList_ (focus order), and
 * SetParent keeps both lists and the form's focus right. Dispatch sends input to the virtual
 * handlers, and the wheel goes up the parent chain. Realign lays out aligned children.
 */
#include "vrx/host/Controls.h"

#include <algorithm>
#include <cmath>

#include "vrx/host/Forms.h"
#include "vrx/host/Menus.h"
#include "vrx/host/qt/CanvasDevice.h"

namespace vrx {

// Null when the control is on no form or the form has no surface.
static TFormSurface* SurfaceOf(const TControl* c) {
  TForm* f = GetParentForm(c);
  return f ? f->Surface() : nullptr;
}

// 1 when there is no surface to ask.
static int32_t BackingRatio(const TControl* c) {
  TFormSurface* s = SurfaceOf(c);
  return s ? s->BackingRatio() : 1;
}

// ---- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  font_.OnChange = [this](TObject*) { FontChanged(); };
}

// Detaching first takes the control out of its parent's lists and off the focus, before the
// application is told it is gone.
TControl::~TControl() {
  SetParent(nullptr);
  Application().ControlDestroyed(this);
}

// Created on first use. The Drawn hook makes any drawing, inside Paint or not, notify the surface.
// A new pixel ratio marks the control dirty, and negative sizes become 0.
void TControl::AllocateBitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    // Whatever draws on the control, inside Paint or not, reaches the screen.
    bitmap_->Data().Drawn = [this] {
      if (TFormSurface* s = SurfaceOf(this)) s->PictureChanged();
    };
  }
  if (int32_t ratio = BackingRatio(this); ratio != bitmap_->PixelRatio()) {
    bitmap_->SetPixelRatio(ratio);
    dirty_ = true;  // draw again at the new resolution
  }
  if (bitmap_->Width() != Width() || bitmap_->Height() != Height())
    bitmap_->SetSize(std::max(Width(), 0), std::max(Height(), 0));
}

// Negative sizes become 0, and unchanged bounds do nothing. A move only makes the parent paint
// again. A resize also sizes an existing bitmap, lays out windowed children and fires Resize.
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

// The control leaves the old parent's lists and takes the focus with it if the active control is
// it or inside it. On the new parent it is added last: drawn on top, found first by ControlAtPos,
// and last in tab order.
void TControl::SetParent(TWinControl* p) {
  if (parent_ == p) return;
  auto* self = dynamic_cast<TWinControl*>(this);
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto& tabs = parent_->tabList_;
    // Compared as TControl: during destruction the dynamic type is gone.
    tabs.erase(std::remove_if(tabs.begin(), tabs.end(),
                              [this](TWinControl* t) { return static_cast<TControl*>(t) == this; }),
               tabs.end());
    // The focus must not stay on a control that leaves the form.
    if (TForm* f = GetParentForm(parent_); f && f->ActiveControl()) {
      for (TControl* a = f->ActiveControl(); a; a = a->parent_)
        if (a == this) {
          f->SetActiveControl(nullptr);
          break;
        }
    }
    parent_->Invalidate();
  }
  parent_ = p;
  if (p) {
    p->controls_.push_back(this);
    if (self) p->tabList_.push_back(self);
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
  if (TFormSurface* s = SurfaceOf(this)) s->CursorChanged();
}

void TControl::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Invalidate();
}

// Only marks and requests; painting happens later through Update or PaintPending.
void TControl::Invalidate() {
  dirty_ = true;
  Application().RequestPaint();
  if (TFormSurface* s = SurfaceOf(this)) s->PictureChanged();
}

// dirty_ is cleared before the size check, so a control with no area is not asked again and again.
// The mapping, clip and font are reset so that state left by an earlier Paint does not carry over.
void TControl::Repaint() {
  AllocateBitmap();
  dirty_ = false;
  if (Width() <= 0 || Height() <= 0) return;
  TCanvas& c = bitmap_->Canvas();
  c.ResetMapping();
  c.ClearClipRect();
  c.Font().Assign(font_);
  Paint();
  if (TFormSurface* s = SurfaceOf(this)) s->PictureChanged();
}

void TControl::Update() {
  if (dirty_) Repaint();
}

// A raster canvas with no mapping just gets the cached picture. Otherwise Paint runs again with
// the control's own canvas switched to a metafile recorder, so its drawing becomes records that
// the target canvas can map. The screen device comes back even if Paint throws.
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

// Reached through AllocateBitmap, so the canvas always matches the current size and ratio.
TCanvas& TControl::Canvas() {
  AllocateBitmap();
  return bitmap_->Canvas();
}

// Adds Left and Top up the chain but leaves out the top-level control's own position. A control at
// (10, 5) in a panel at (20, 30) on a form gives (30, 35).
TPoint TControl::OriginInForm() const {
  TPoint p{0, 0};
  for (const TControl* c = this; c->parent_; c = c->parent_) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

// Adds the top level's screen position: the form surface's origin when there is one, otherwise its
// Left and Top.
TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = OriginInForm();
  const TControl* top = this;
  while (top->parent_) top = top->parent_;
  TPoint origin{top->Left(), top->Top()};
  if (auto* f = dynamic_cast<const TForm*>(top); f && f->Surface())
    origin = f->Surface()->ScreenOrigin();
  return {p.X + o.X + origin.X, p.Y + o.Y + origin.Y};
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

// A disabled control returns false and handles nothing. pressed_ makes a click need a left press
// and a left release inside the client area. A double click is followed by a MouseDown that
// carries ssDouble. A right release shows an auto-popup menu at the pointer's screen position.
bool TControl::Dispatch(TInputEvent& e) {
  if (!enabled_) return false;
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
      // Nothing is read of a control after its handler used the wheel: the
      // handler may have disabled or freed it.
      TPoint p = e.pos;
      // Each step moves the point into the parent's coordinates: (5, 5) in a label at (40, 100)
      // reaches the parent as (45, 105). A disabled link stops the climb.
      for (TControl* c = this; c && c->Enabled(); c = c->Parent()) {
        if (c->DoMouseWheel(e.shift, e.wheelDelta, p)) return true;
        p = {p.X + c->Left(), p.Y + c->Top()};
      }
      return false;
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
  return true;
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
  // A control going away loses the focus quietly: its exit handlers would
  // run on a half-destroyed object.
  if (TForm* f = GetParentForm(this); f && f != this)
    for (TControl* a = f->active_; a; a = a->Parent())
      if (a == this) {
        f->active_ = nullptr;
        break;
      }
  // Children are orphaned by clearing parent_ directly, so no list edits or repaints run on this
  // half-destroyed parent.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

TControl* TWinControl::Controls(int32_t index) const {
  if (index < 0 || index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(index) + ")");
  return controls_[static_cast<size_t>(index)];
}

// Walks back to front, so the topmost child wins, and goes into windowed children with local
// coordinates; returns this when no visible child contains p.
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

// The control and every parent must be visible and enabled.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  // A form itself is never made its own active control.
  if (TForm* f = GetParentForm(this); f && f != this && CanFocus()) f->SetActiveControl(this);
}

int32_t TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& tabs = Parent()->tabList_;
  auto it = std::find(tabs.begin(), tabs.end(), this);
  return it == tabs.end() ? -1 : static_cast<int32_t>(it - tabs.begin());
}

void TWinControl::SetTabOrder(int32_t v) {
  if (!Parent()) return;
  auto& tabs = Parent()->tabList_;
  auto it = std::find(tabs.begin(), tabs.end(), this);
  if (it == tabs.end()) return;
  tabs.erase(it);
  // Out-of-range values put the control last, as streaming order would.
  size_t at = v < 0 ? tabs.size() : std::min(static_cast<size_t>(v), tabs.size());
  tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Depth-first, each control followed by its own children.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TWinControl* c : tabList_) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

// Cycles through the flattened tree from cur. Backwards with 4 entries from 1 it tries 3 steps
// ending at index 2: first 0, then 3. If cur is not in the list, the search starts from the far
// end, so the first entry (forwards) or the last (backwards) is tried first. checkParent keeps
// only direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  std::ptrdiff_t start = std::find(list.begin(), list.end(), cur) - list.begin();
  if (start == n) start = goForward ? n - 1 : 0;  // not in the list: begin at an end
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    std::ptrdiff_t i = goForward ? (start + step) % n : (start - step % n + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == cur) continue;
    if (checkTabStop && !c->TabStop()) continue;
    if (checkParent && c->Parent() != this) continue;
    if (c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Draws its own picture, then the visible children in list order, so later ones lie on top. They
// are clipped to this control intersected with the caller's clip, and the caller's clip is put
// back afterwards.
void TWinControl::PaintTo(TCanvas& canvas, int32_t x, int32_t y) {
  if (!Visible()) return;
  AllocateBitmap();  // may find a new pixel ratio, which asks for a paint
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
      c->AllocateBitmap();
      c->Update();
      if (c->Width() > 0 && c->Height() > 0) canvas.Draw(x + c->Left(), y + c->Top(), c->Picture());
    }
  }
  if (wasClipping)
    canvas.SetClipRect(oldClip);
  else
    canvas.ClearClipRect();
}

// Repaints every dirty control in the visible tree and reports whether any was painted. Hidden
// controls and everything under them are skipped.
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

// Passes run in the order top, bottom, left, right, client, and each takes its strip off the
// remaining area. In a 200 x 100 client, a top child of height 20 gets (0, 0, 200, 20), then a
// left child of width 50 gets (0, 20, 50, 100). All alClient children share the rest.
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
  // Custom controls take part in tab order by default; the combo box's drop-down list turns this
  // off.
  SetTabStop(true);
}

}  // namespace vrx
