// Shows a form on a Qt widget: paint events blit the form's composed
// picture, and Qt's mouse, wheel and key events go through the
// application's input queue like synthetic ones.
#include "vrx/host/qt/WindowHost.h"

#include <QApplication>
#include <QBitmap>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <map>
#include <set>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/Text_internal.h"

namespace vrx::detail {

namespace {

// Buttons join the state only when the caller passes them. Key events pass none, so their state
// holds modifiers only.
TShiftState ShiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b = Qt::NoButton) {
  TShiftState s;
  if (m & Qt::ShiftModifier) s.Include(ssShift);
  if (m & Qt::ControlModifier) s.Include(ssCtrl);
  if (m & Qt::AltModifier) s.Include(ssAlt);
  if (b & Qt::LeftButton) s.Include(ssLeft);
  if (b & Qt::RightButton) s.Include(ssRight);
  if (b & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

// Anything other than the right or middle button, including no button, maps to mbLeft.
TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

// Tab and Backtab share VK_TAB, with Shift carried in the modifiers. Keys outside this table and
// the ranges below yield 0, and Key then posts no KeyDown or KeyUp for them.
uint16_t VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    default:
      // F1 to F12 keep their offset from the first key, so Key_F5 becomes VK_F1 + 4.
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<uint16_t>(VK_F1 + key - Qt::Key_F1);
      // Qt's codes for 0–9 and A–Z are the ASCII codes of those characters and are passed through
      // as the virtual key.
      if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint16_t>(key);
      return 0;
  }
}

QCursor ToQCursor(TCursor c) {
  // A shape registered for this cursor wins over the Qt built-ins. In each text row, 'X' is opaque
  // black, '.' is opaque white and anything else stays transparent; the hot spot comes from the
  // shape.
  if (const TCursorShape* shape = Screen().Cursors(c)) {
    int h = static_cast<int>(shape->Rows.size()), w = 0;
    for (const auto& row : shape->Rows) w = std::max(w, static_cast<int>(row.size()));
    // The image is as wide as the longest row and as tall as the row count, but at least 1x1, so
    // an empty shape still makes a valid pixmap.
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < static_cast<int>(shape->Rows[y].size()); ++x) {
        char ch = shape->Rows[y][x];
        if (ch == 'X') img.setPixel(x, y, 0xFF000000);
        if (ch == '.') img.setPixel(x, y, 0xFFFFFFFF);
      }
    return QCursor(QPixmap::fromImage(img), shape->HotX, shape->HotY);
  }
  // Any cursor not listed below gets the plain arrow.
  switch (c) {
    case crNone:
      return QCursor(Qt::BlankCursor);
    case crCross:
      return QCursor(Qt::CrossCursor);
    case crIBeam:
      return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
      return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
      return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
      return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
      return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
      return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
    case crSQLWait:
      return QCursor(Qt::WaitCursor);
    case crAppStart:
      return QCursor(Qt::BusyCursor);
    case crDrag:
    case crMultiDrag:
      return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
    case crNo:
      return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
      return QCursor(Qt::SplitHCursor);
    case crVSplit:
      return QCursor(Qt::SplitVCursor);
    case crHelp:
      return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
      return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
      return QCursor(Qt::SizeAllCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

// Rounds toward negative infinity, so -0.5 becomes -1 rather than 0 and a point just left of or
// above the widget stays outside the form.
TPoint PosOf(const QPointF& p) {
  return {static_cast<int32_t>(std::floor(p.x())), static_cast<int32_t>(std::floor(p.y()))};
}

// button is the one that changed; shift carries the modifiers and the buttons Qt reports as held
// for this event.
TInputEvent MouseInput(TInputEvent::Kind kind, QMouseEvent* ev) {
  TInputEvent e;
  e.kind = kind;
  e.button = ButtonOf(ev->button());
  e.pos = PosOf(ev->position());
  e.shift = ShiftOf(ev->modifiers(), ev->buttons());
  return e;
}

// Every live bridge; the application's loop pumps Qt events while one exists.
std::set<SurfaceBridge*>& Bridges() {
  // Built on first use; SurfaceBridge's constructor and destructor keep it current.
  static std::set<SurfaceBridge*> b;
  return b;
}

// An exception must not unwind through Qt's event loop; it is reported instead.
void Process() {
  // Handles the input just posted before control goes back to Qt, so each Qt event's effects are
  // done when its handler returns.
  try {
    Application().ProcessMessages();
  } catch (const std::exception& e) {
    Application().HandleException(e);
  }
}

// The control under a point of the form, for hints and context menus.
TControl* ControlAt(TForm* form, const QPoint& p) {
  // A null form gives no control.
  return form ? form->ControlAtPos({p.x(), p.y()}) : nullptr;
}

// A form's own top-level window.
class FormWindow : public QWidget {
 public:
  // The bridge is built as not embedded and registers itself as the form's surface. The window
  // takes its title and size from the form.
  explicit FormWindow(TForm* form) : bridge_(this, form, false) {
    setWindowTitle(ToQString(form->Caption()));
    resize(form->Width(), form->Height());
  }
  SurfaceBridge& Bridge() { return bridge_; }

 protected:
  bool event(QEvent* e) override {
    // The close request goes to the form, and the event is consumed so that Qt does not close the
    // window on its own.
    if (e->type() == QEvent::Close) {
      if (TForm* f = bridge_.Form()) f->Close();
      return true;
    }
    // Moves while minimized are skipped, so the form keeps its last normal position.
    if (e->type() == QEvent::Move && bridge_.Form() && !isMinimized()) {
      // The form's Left and Top follow the window, as the user moved it.
      TForm* f = bridge_.Form();
      f->SetBounds(x(), y(), f->Width(), f->Height());
    }
    // The bridge sees each event first; events it leaves go on to QWidget.
    return bridge_.Event(e) || QWidget::event(e);
  }

 private:
  SurfaceBridge bridge_;
};

// Only forms shown as top-level windows are listed; CloseFormWindow removes an entry before
// deleting its window.
std::map<TForm*, FormWindow*>& Windows() {
  static std::map<TForm*, FormWindow*> w;
  return w;
}

}  // namespace

// ---- SurfaceBridge ----------------------------------------------------------

SurfaceBridge::SurfaceBridge(QWidget* widget, TForm* form, bool embedded)
    : widget_(widget), form_(form), embedded_(embedded) {
  // Mouse tracking sends MouseMove with no button held, and StrongFocus takes focus by click and
  // Tab. WA_OpaquePaintEvent is set because Paint covers the whole widget with the picture and
  // background strips. Input methods are off because Key turns typed text into KeyPress bytes
  // itself.
  widget_->setMouseTracking(true);
  widget_->setFocusPolicy(Qt::StrongFocus);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent);
  widget_->setAttribute(Qt::WA_InputMethodEnabled, false);
  // Registration keeps ProcessWindowEvents pumping Qt while this bridge lives and lets
  // DetachSurface find it.
  Bridges().insert(this);
  if (form_) form_->SetSurface(this);
}

SurfaceBridge::~SurfaceBridge() {
  Bridges().erase(this);
  // The form is cleared only if this bridge is still its surface, so a newer surface is not cut
  // off.
  if (form_ && form_->Surface() == this) form_->SetSurface(nullptr);
}

// Without a form this returns an empty, invalid QSize.
QSize SurfaceBridge::FormSize() const {
  return form_ ? QSize(form_->Width(), form_->Height()) : QSize();
}

// painting_ stops the form's own drawing inside Paint from scheduling another update.
// updatePending_ merges repeated calls until Paint clears it.
void SurfaceBridge::PictureChanged() {
  // Composing happens once per shown frame, however many primitives drew.
  if (painting_ || updatePending_) return;
  updatePending_ = true;
  widget_->update();
}

// A captured control in this form decides the cursor; otherwise the control under the mouse, found
// from the global cursor position, does.
void SurfaceBridge::CursorChanged() {
  if (!form_) return;
  TControl* under = Mouse().Capture();
  if (!under || GetParentForm(under) != form_) {
    QPoint p = widget_->mapFromGlobal(QCursor::pos());
    under = form_->ControlAtPos({p.x(), p.y()});
  }
  widget_->setCursor(ToQCursor(Screen().EffectiveCursor(under)));
}

// Only a visible widget in the active window takes focus, so focus set from code does not pull the
// keyboard away from another window.
void SurfaceBridge::FocusChanged() {
  // Focus given to a control from code brings the keyboard to this widget.
  if (form_ && form_->ActiveControl() && !widget_->hasFocus() && widget_->isVisible() &&
      widget_->isActiveWindow())
    widget_->setFocus(Qt::OtherFocusReason);
}

bool SurfaceBridge::HasFocus() const {
  return widget_->hasFocus();
}

double SurfaceBridge::DevicePixelRatio() const {
  return widget_->devicePixelRatioF();
}

TPoint SurfaceBridge::ScreenOrigin() const {
  QPoint g = widget_->mapToGlobal(QPoint(0, 0));
  return {g.x(), g.y()};
}

// updatePending_ is cleared first, so changes made after this point schedule a fresh update. If
// PaintFormTo throws, the exception is reported and nothing is drawn this time.
void SurfaceBridge::Paint() {
  updatePending_ = false;
  QPainter p(widget_);
  if (!form_) {
    p.fillRect(widget_->rect(), widget_->palette().window());
    return;
  }
  painting_ = true;
  try {
    form_->PaintFormTo(picture_);
  } catch (const std::exception& e) {
    painting_ = false;
    Application().HandleException(e);
    return;
  }
  painting_ = false;
  p.drawImage(QPoint(0, 0), picture_.Data().image);
  // An embedding widget may be larger than the form can be made; the rest is background.
  const QSize logical = picture_.Data().image.deviceIndependentSize().toSize();
  if (logical.width() < widget_->width())
    p.fillRect(logical.width(), 0, widget_->width() - logical.width(), widget_->height(),
               widget_->palette().window());
  if (logical.height() < widget_->height())
    p.fillRect(0, logical.height(), logical.width(), widget_->height() - logical.height(),
               widget_->palette().window());
}

// Posts the input and processes it at once.
void SurfaceBridge::Post(const TInputEvent& e) {
  if (!form_) return;
  Application().PostInput(form_, e);
  Process();
}

// Only reached through Event, after form_ has been checked. A Tab without Ctrl or Alt moves focus
// unless the active control wants Tab; its release is swallowed.
bool SurfaceBridge::Key(QEvent* qe, bool press) {
  auto* ev = static_cast<QKeyEvent*>(qe);
  const bool tab = ev->key() == Qt::Key_Tab || ev->key() == Qt::Key_Backtab;
  if (tab && !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    TWinControl* a = form_->ActiveControl();
    if (!a || !a->WantsTabKey()) {
      if (!press) return true;
      const bool forward = ev->key() == Qt::Key_Tab && !(ev->modifiers() & Qt::ShiftModifier);
      if (form_->SelectNextTab(forward, !embedded_)) return true;
      // At the end of the form: Qt moves the focus to the next widget.
      return !embedded_;
    }
  }
  TInputEvent e;
  e.kind = press ? TInputEvent::KeyDown : TInputEvent::KeyUp;
  // A key with no virtual code posts no KeyDown or KeyUp, but its typed character is still sent
  // below.
  e.key = VirtualKeyOf(ev->key());
  e.shift = ShiftOf(ev->modifiers());
  if (e.key) Application().PostInput(form_, e);
  if (press) {
    // One typed character goes out as its UTF-8 bytes, one KeyPress each;
    // edits put a multi-byte character together before inserting it.
    const QString text = ev->text();
    // Only text of exactly one code point without Ctrl is sent, which leaves out Ctrl control
    // characters. Example: 'é' goes out as two KeyPress events carrying the bytes 0xC3 and 0xA9.
    if (text.toUcs4().size() == 1 && !(ev->modifiers() & Qt::ControlModifier)) {
      for (char ch : FromQString(text)) {
        TInputEvent k;
        k.kind = TInputEvent::KeyPress;
        k.ch = ch;
        Application().PostInput(form_, k);
      }
    }
  }
  // The key events and characters posted above are all handled in one pass.
  Process();
  return true;
}

// Walks Qt's focus chain in the given direction and focuses the first widget that takes Tab focus,
// is enabled and is visible in the same window. The walk ends once it is back at widget_.
void SurfaceBridge::PassFocusOn(bool forward) {
  QWidget* w = widget_;
  do {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(widget_->window()) && w->isEnabled() &&
        w->window() == widget_->window()) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  } while (w != widget_);
}

// Paint is handled even without a form; every other event is left to Qt then.
bool SurfaceBridge::Event(QEvent* e) {
  if (e->type() == QEvent::Paint) {
    Paint();
    return true;
  }
  if (!form_) return false;
  switch (e->type()) {
    // An embedded form fills the widget from its origin, while a window's form keeps its Left and
    // Top. False lets QWidget handle the resize too.
    case QEvent::Resize: {
      QSize s = widget_->size();
      if (embedded_)
        form_->SetBounds(0, 0, s.width(), s.height());
      else
        form_->SetBounds(form_->Left(), form_->Top(), s.width(), s.height());
      return false;
    }
    // The flag is cleared so that an update missed while hidden is requested again.
    case QEvent::Show:
      updatePending_ = false;
      PictureChanged();
      return false;
    case QEvent::MouseButtonPress:
      Post(MouseInput(TInputEvent::MouseDown, static_cast<QMouseEvent*>(e)));
      return true;
    case QEvent::MouseButtonRelease:
      Post(MouseInput(TInputEvent::MouseUp, static_cast<QMouseEvent*>(e)));
      return true;
    case QEvent::MouseMove:
      Post(MouseInput(TInputEvent::MouseMove, static_cast<QMouseEvent*>(e)));
      return true;
    case QEvent::MouseButtonDblClick:
      Post(MouseInput(TInputEvent::DblClick, static_cast<QMouseEvent*>(e)));
      return true;
    case QEvent::Leave: {
      TInputEvent l;
      l.kind = TInputEvent::MouseLeave;
      Post(l);
      return false;
    }
    // A wheel with no vertical delta goes to Qt. DeliverNow delivers at once so that its result is
    // known here. If it throws, used stays true and the event is consumed.
    case QEvent::Wheel: {
      auto* ev = static_cast<QWheelEvent*>(e);
      TInputEvent w;
      w.kind = TInputEvent::Wheel;
      w.pos = PosOf(ev->position());
      w.wheelDelta = ev->angleDelta().y();
      w.shift = ShiftOf(ev->modifiers(), ev->buttons());
      if (w.wheelDelta == 0) return false;
      // A wheel no control uses is left to Qt, which hands it to the
      // widgets around (a scroll area scrolls).
      bool used = true;
      try {
        used = Application().DeliverNow(form_, w);
      } catch (const std::exception& ex) {
        Application().HandleException(ex);
      }
      return used;
    }
    case QEvent::KeyPress:
      return Key(e, true);
    case QEvent::KeyRelease:
      return Key(e, false);
    case QEvent::ShortcutOverride: {
      // Keys a focused control handles itself must not trigger the
      // application's shortcuts: plain keys (Delete, arrows, letters) and
      // the editing keys, as Qt's own edit fields do. Other Ctrl and Alt
      // combinations stay the application's.
      auto* ev = static_cast<QKeyEvent*>(e);
      if (!form_->ActiveControl()) return false;
      const int key = ev->key();
      const bool plain = !(ev->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                         key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape &&
                         !(key >= Qt::Key_F1 && key <= Qt::Key_F35);
      const bool editing =
          ev->matches(QKeySequence::Copy) || ev->matches(QKeySequence::Cut) ||
          ev->matches(QKeySequence::Paste) || ev->matches(QKeySequence::Undo) ||
          ev->matches(QKeySequence::Redo) || ev->matches(QKeySequence::SelectAll) ||
          ((ev->modifiers() & Qt::ControlModifier) && !(ev->modifiers() & Qt::AltModifier) &&
           (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
            key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down ||
            key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Backspace));
      if (!plain && !editing) return false;
      // Accepting the override makes Qt deliver the key as a normal KeyPress to this widget
      // instead of a shortcut.
      e->accept();
      return true;
    }
    // Top-level windows skip the tab logic below. An embedded form given focus for any other
    // reason with no active control selects its first control. Either way it repaints for the new
    // focus.
    case QEvent::FocusIn: {
      auto reason = static_cast<QFocusEvent*>(e)->reason();
      if (embedded_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        // Entering by Tab starts at the first control, by Shift+Tab at the last.
        const bool forward = reason == Qt::TabFocusReason;
        form_->SetActiveControl(nullptr);
        if (!form_->SelectNextTab(forward, false)) {
          // Nothing here takes keys (a chart alone): not a stop of its own.
          PassFocusOn(forward);
          return true;
        }
      } else if (embedded_ && reason == Qt::OtherFocusReason && !form_->ActiveControl()) {
        form_->SelectNextTab(true, false);
      }
      PictureChanged();
      return false;
    }
    case QEvent::FocusOut: {
      auto reason = static_cast<QFocusEvent*>(e)->reason();
      // Focus that moved to another widget leaves the form; a menu or
      // another window only borrows it.
      if (embedded_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        form_->SetActiveControl(nullptr);
      PictureChanged();
      return false;
    }
    // The hint is searched from the control under the mouse up through its parents. The nearest
    // non-empty hint decides: it is shown if ShowHint is set, and otherwise the search stops and
    // any tip is hidden.
    case QEvent::ToolTip: {
      auto* ev = static_cast<QHelpEvent*>(e);
      TControl* c = ControlAt(form_, ev->pos());
      for (TControl* h = c; h; h = h->Parent())
        if (!h->Hint().empty()) {
          if (h->ShowHint()) {
            QToolTip::showText(ev->globalPos(), ToQString(h->Hint()), widget_);
            return true;
          }
          break;
        }
      QToolTip::hideText();
      e->ignore();
      return true;
    }
    case QEvent::ContextMenu: {
      // A control with a pop-up menu opens it on the button's release; the
      // event goes no further. Other controls leave it to the parents.
      auto* ev = static_cast<QContextMenuEvent*>(e);
      for (TControl* c = ControlAt(form_, ev->pos()); c; c = c->Parent())
        if (c->PopupMenu()) return true;
      return false;
    }
    default:
      return false;
  }
}

// ---- top-level windows -----------------------------------------------------

void ShowFormWindow(TForm* form) {
  // The Qt application must exist before a QWidget is created.
  EnsureQtApplication();
  auto& windows = Windows();
  // An embedded form already shows inside its widget.
  if (form->Surface() && !windows.count(form)) return;
  // A missing form gets a null entry here and then a new window; an existing window is reused and
  // shown again.
  FormWindow*& w = windows[form];
  if (!w) w = new FormWindow(form);
  w->setWindowModality(form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
  // Centring uses the primary screen's available area; otherwise the window goes to the form's
  // Left and Top.
  if (form->Position() == poScreenCenter) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      w->move(screen->availableGeometry().center() - QPoint(form->Width() / 2, form->Height() / 2));
  } else {
    w->move(form->Left(), form->Top());
  }
  w->show();
  // The cursor is set once the window is shown, for the control now under the mouse.
  w->Bridge().CursorChanged();
}

// The map entry goes first. deleteLater defers deletion to the event loop, so this may run from
// inside one of the window's own events.
void CloseFormWindow(TForm* form) {
  auto& windows = Windows();
  auto it = windows.find(form);
  if (it == windows.end()) return;
  FormWindow* w = it->second;
  windows.erase(it);
  w->Bridge().FormDestroyed();
  if (form->Surface() == &w->Bridge()) form->SetSurface(nullptr);
  w->hide();
  w->deleteLater();
}

// Only a registered bridge is told; a pointer that is not in Bridges is ignored.
void DetachSurface(TFormSurface* surface) {
  for (SurfaceBridge* b : Bridges())
    if (b == surface) b->FormDestroyed();
}

// Headless runs, and runs without a primary screen, get fixed metrics of 96 dpi at 1280x1024.
ScreenInfo ScreenMetrics() {
  if (Application().Windowed())
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect g = s->geometry();
      return {static_cast<int32_t>(std::lround(s->logicalDotsPerInch())), g.width(), g.height()};
    }
  return {96, 1280, 1024};
}

// Qt is pumped only while a bridge exists, so headless runs don't touch Qt's event queue here.
void ProcessWindowEvents() {
  if (!Bridges().empty()) QCoreApplication::processEvents();
}

// Blocks in Qt's event loop and returns the code that exec returns.
int RunEventLoop() {
  EnsureQtApplication();
  return QApplication::exec();
}

}  // namespace vrx::detail
