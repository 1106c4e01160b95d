// The window host: the Qt side of a form's on-screen surface. One bridge
// serves both a top-level window made by TForm::Show and a widget that
// embeds a form in an application (vrx/qt/ControlHost.h): it paints the
// form's picture at the widget's device pixel ratio and turns Qt's input
// into the application's input queue.
#pragma once

#include <QWidget>
#include <cstdint>

#include "vrx/host/Forms.h"

class QEvent;

namespace vrx::detail {

class SurfaceBridge : public TFormSurface {
 public:
  // embedded: Tab leaves the form at its ends and the focus follows Qt's;
  // otherwise Tab wraps around inside the form.
  SurfaceBridge(QWidget* widget, TForm* form, bool embedded);
  ~SurfaceBridge() override;
  SurfaceBridge(const SurfaceBridge&) = delete;
  SurfaceBridge& operator=(const SurfaceBridge&) = delete;

  TForm* Form() const { return form_; }
  // The form is going away; the widget may outlive it and then shows nothing.
  void FormDestroyed() { form_ = nullptr; }
  // Handles a widget event for the form; false leaves it to the widget's
  // own handling (Qt's Tab focus chain, propagation to parents).
  bool Event(QEvent* e);
  // The size the form asks for, in logical pixels.
  QSize FormSize() const;

  void PictureChanged() override;
  void CursorChanged() override;
  void FocusChanged() override;
  bool HasFocus() const override;
  double DevicePixelRatio() const override;
  TPoint ScreenOrigin() const override;

 private:
  void Paint();
  void Post(const TInputEvent& e);
  bool Key(QEvent* e, bool press);
  // Gives the focus to the next (previous) widget of the window's tab chain.
  void PassFocusOn(bool forward);
  QWidget* widget_;
  TForm* form_;
  bool embedded_;
  bool updatePending_ = false, painting_ = false;
  TBitmap picture_;
};

// Top-level windows of forms shown with Show.
void ShowFormWindow(TForm* form);
void CloseFormWindow(TForm* form);
// The form is being destroyed while a surface still shows it.
void DetachSurface(TFormSurface* surface);

struct ScreenInfo {
  int32_t ppi, width, height;
};
// The primary screen when windows appear on a display; 96 ppi, 1280 x 1024 headless.
ScreenInfo ScreenMetrics();

void ProcessWindowEvents();
int RunEventLoop();

}  // namespace vrx::detail
