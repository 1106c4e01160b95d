#include "vrx/qt/ControlHost.h"

#include <QEvent>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/WindowHost.h"

namespace vrx::qt {

ControlHost::ControlHost(QWidget* parent)
    : QWidget(parent), ownForm_(std::make_unique<TForm>(nullptr)) {
  ownForm_->SetBounds(0, 0, std::max(width(), 1), std::max(height(), 1));
  hint_ = QSize(320, 240);
  bridge_ = std::make_unique<detail::SurfaceBridge>(this, ownForm_.get(), true);
}

ControlHost::ControlHost(TForm* form, QWidget* parent) : QWidget(parent) {
  if (form) hint_ = QSize(form->Width(), form->Height());
  bridge_ = std::make_unique<detail::SurfaceBridge>(this, form, true);
}

ControlHost::~ControlHost() {
  TForm* form = Form();
  bridge_.reset();  // detaches from the form first: nothing paints on a dying widget
  if (form && form != ownForm_.get() && form->Showing()) form->Hide();
  ownForm_.reset();
}

TForm* ControlHost::Form() const {
  return bridge_ ? bridge_->Form() : nullptr;
}

void ControlHost::SetControl(TControl* control) {
  TForm* form = Form();
  if (!form || control == control_) return;
  // The control is the caller's and may be gone by now: only a control that
  // is still on the form is taken off it.
  for (int32_t i = 0; control_ && i < form->ControlCount(); ++i) {
    if (form->Controls(i) == control_) {
      control_->SetParent(nullptr);
      break;
    }
  }
  control_ = control;
  if (!control) return;
  if (control->Width() > 0 && control->Height() > 0)
    hint_ = QSize(control->Width(), control->Height());
  control->SetParent(form);
  control->SetAlign(alClient);
  updateGeometry();
}

QSize ControlHost::sizeHint() const {
  return hint_;
}

QSize ControlHost::minimumSizeHint() const {
  return QSize(16, 16);
}

bool ControlHost::event(QEvent* e) {
  TForm* form = Form();
  if (form) {
    // A shown form lets modal mouse loops wait for the user.
    if (e->type() == QEvent::Show && !form->Showing()) form->Show();
    if (e->type() == QEvent::Hide && form->Showing()) form->Hide();
  }
  if (bridge_ && bridge_->Event(e)) return true;
  return QWidget::event(e);
}

}  // namespace vrx::qt
