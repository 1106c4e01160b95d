// Shows a form in a Qt window: paint events blit the form's composed
// picture, and Qt's mouse, wheel and key events go through the
// application's input queue like synthetic ones.
#include "vrx/host/qt/WindowHost.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <map>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/Text_internal.h"

namespace vrx::detail {

namespace {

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

TMouseButton ButtonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? mbRight : b == Qt::MiddleButton ? mbMiddle : mbLeft;
}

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
      if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<uint16_t>(VK_F1 + key - Qt::Key_F1);
      if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint16_t>(key);
      return 0;
  }
}

QCursor ToQCursor(TCursor c) {
  if (const TCursorShape* shape = Screen().Cursors(c)) {
    int h = static_cast<int>(shape->Rows.size()), w = 0;
    for (const auto& row : shape->Rows) w = std::max(w, static_cast<int>(row.size()));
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

class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm* form) : form_(form) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(ToQString(form->Caption()));
    resize(form->Width(), form->Height());
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  TForm* form_;

 protected:
  void paintEvent(QPaintEvent*) override {
    TBitmap picture;
    form_->PaintFormTo(picture);
    QPainter p(this);
    p.drawImage(0, 0, picture.Data().image);
  }
  void resizeEvent(QResizeEvent*) override {
    form_->SetBounds(form_->Left(), form_->Top(), width(), height());
  }
  void Post(TInputEvent e) {
    Application().PostInput(form_, e);
    Process();
  }
  // An exception must not unwind through Qt's event loop; it is reported instead.
  static void Process() {
    try {
      Application().ProcessMessages();
    } catch (const std::exception& e) {
      Application().HandleException(e);
    }
  }
  void mousePressEvent(QMouseEvent* ev) override { Post(Mouse(TInputEvent::MouseDown, ev)); }
  void mouseReleaseEvent(QMouseEvent* ev) override { Post(Mouse(TInputEvent::MouseUp, ev)); }
  void mouseMoveEvent(QMouseEvent* ev) override { Post(Mouse(TInputEvent::MouseMove, ev)); }
  void mouseDoubleClickEvent(QMouseEvent* ev) override { Post(Mouse(TInputEvent::DblClick, ev)); }
  void leaveEvent(QEvent*) override {
    TInputEvent e;
    e.kind = TInputEvent::MouseLeave;
    Post(e);
  }
  void wheelEvent(QWheelEvent* ev) override {
    TInputEvent e;
    e.kind = TInputEvent::Wheel;
    e.pos = {static_cast<int32_t>(ev->position().x()), static_cast<int32_t>(ev->position().y())};
    e.wheelDelta = ev->angleDelta().y();
    e.shift = ShiftOf(ev->modifiers(), ev->buttons());
    Post(e);
  }
  void keyPressEvent(QKeyEvent* ev) override {
    TInputEvent e;
    e.kind = TInputEvent::KeyDown;
    e.key = VirtualKeyOf(ev->key());
    e.shift = ShiftOf(ev->modifiers());
    if (e.key) Application().PostInput(form_, e);
    // One typed character goes out as its UTF-8 bytes, one KeyPress each;
    // edits put a multi-byte character together before inserting it.
    const QString text = ev->text();
    if (text.toUcs4().size() == 1 && !(ev->modifiers() & Qt::ControlModifier)) {
      for (char ch : FromQString(text)) {
        TInputEvent k;
        k.kind = TInputEvent::KeyPress;
        k.ch = ch;
        Application().PostInput(form_, k);
      }
    }
    Process();
  }
  void keyReleaseEvent(QKeyEvent* ev) override {
    TInputEvent e;
    e.kind = TInputEvent::KeyUp;
    e.key = VirtualKeyOf(ev->key());
    e.shift = ShiftOf(ev->modifiers());
    if (e.key) Post(e);
  }
  bool focusNextPrevChild(bool) override { return false; }  // Tab belongs to the controls
  void closeEvent(QCloseEvent*) override { form_->Close(); }

 private:
  TInputEvent Mouse(TInputEvent::Kind kind, QMouseEvent* ev) {
    TInputEvent e;
    e.kind = kind;
    e.button = ButtonOf(ev->button());
    e.pos = {static_cast<int32_t>(ev->position().x()), static_cast<int32_t>(ev->position().y())};
    e.shift = ShiftOf(ev->modifiers(), ev->buttons());
    return e;
  }
};

std::map<TForm*, FormWindow*>& Windows() {
  static std::map<TForm*, FormWindow*> w;
  return w;
}

}  // namespace

void ShowFormWindow(TForm* form) {
  EnsureQtApplication();
  auto& windows = Windows();
  FormWindow*& w = windows[form];
  if (!w) w = new FormWindow(form);
  w->setWindowModality(form->Modal() ? Qt::ApplicationModal : Qt::NonModal);
  if (form->Position() == poScreenCenter) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      w->move(screen->availableGeometry().center() - QPoint(form->Width() / 2, form->Height() / 2));
  }
  w->show();
  CursorChanged(form);
}

void CloseFormWindow(TForm* form) {
  auto& windows = Windows();
  auto it = windows.find(form);
  if (it == windows.end()) return;
  FormWindow* w = it->second;
  windows.erase(it);
  w->hide();
  w->deleteLater();
}

void FormNeedsUpdate(TForm* form) {
  if (!form) return;
  auto it = Windows().find(form);
  if (it != Windows().end()) it->second->update();
}

void CursorChanged(TForm* form) {
  if (!form) return;
  auto it = Windows().find(form);
  if (it == Windows().end()) return;
  TControl* under = Mouse().Capture();
  if (!under || GetParentForm(under) != form) {
    TPoint p = form->ScreenToClient(Mouse().CursorPos());
    under = form->ControlAtPos(p);
  }
  it->second->setCursor(ToQCursor(Screen().EffectiveCursor(under)));
}

void ProcessWindowEvents() {
  if (!Windows().empty()) QCoreApplication::processEvents();
}

int RunEventLoop() {
  EnsureQtApplication();
  return QApplication::exec();
}

}  // namespace vrx::detail
