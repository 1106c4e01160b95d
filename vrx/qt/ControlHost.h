// Embedding VRX in a Qt application: a QWidget that shows a VRX control
// or a whole form. It sits in any layout, splitter, dock, tab or scroll
// area and runs under QApplication::exec(); size, mouse, wheel, keys,
// focus (Tab moves on to the neighbouring Qt widgets), cursors, hints,
// pop-up menus and modal mouse loops pass through.
//
//   auto* host = new vrx::qt::ControlHost(parentWidget);
//   auto* chart = new vrx::chart::TRIdidi(host->Form());  // the host's form owns it
//   host->SetControl(chart);
//
// This is the one public header besides the library's Qt glue that
// includes Qt; link your program with Qt6::Widgets as well as vrx::gui.
#pragma once

#include <QWidget>
#include <memory>

#include "vrx/Export.h"
#include "vrx/host/Forms.h"

VRX_API_BEGIN

namespace vrx {
namespace detail {
class SurfaceBridge;
}

namespace qt {

class ControlHost : public QWidget {
 public:
  // A host with a form of its own, empty until SetControl. The form may
  // serve as the owner of the controls placed on it; it frees them when
  // the host goes away.
  explicit ControlHost(QWidget* parent = nullptr);
  // Shows an existing form with all its controls. The form stays the
  // caller's; when it is destroyed first, the host shows nothing.
  explicit ControlHost(TForm* form, QWidget* parent = nullptr);
  ~ControlHost() override;
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  // The form shown; null once an outside form has been destroyed.
  TForm* Form() const;
  // Places control on the form, filling it, and takes its size as the
  // widget's preferred size. A control placed before is taken off the
  // form (not freed). Null removes the control.
  void SetControl(TControl* control);
  TControl* Control() const { return control_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;

 private:
  std::unique_ptr<TForm> ownForm_;
  TControl* control_ = nullptr;
  QSize hint_;
  std::unique_ptr<detail::SurfaceBridge> bridge_;
};

}  // namespace qt
}  // namespace vrx

VRX_API_END
