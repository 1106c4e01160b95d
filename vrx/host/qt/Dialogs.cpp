/*
 * Routes every dialog request (message boxes, open and save file dialogs, popup menus, beeps and
 * modal forms) through one replaceable handler. AskDialog tries an installed handler first, then
 * Qt widgets when the application is windowed, and otherwise answers without showing anything.
 * MessageDlg, ShowMessage, MessageBeep and TOpenDialog::Execute each build a TDialogRequest and
 * read their result back from the TDialogAnswer.
 */
#include "vrx/host/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <functional>
#include <map>

#include "vrx/host/Forms.h"
#include "vrx/host/Menus.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/FileNames_internal.h"
#include "vrx/host/qt/Text_internal.h"

namespace vrx {

namespace {

// A function-local static, built on first use; SetDialogHandler and AskDialog share this one
// object.
TDialogHandler& Handler() {
  static TDialogHandler h;
  return h;
}

// Scans in this fixed priority order, not in the set's own order: {mbNo, mbCancel} gives mrNo,
// {mbOK, mbYes} gives mrOk, and an empty set falls through to mrOk.
int32_t FirstButtonResult(TMsgDlgButtons b) {
  const std::pair<TMsgDlgBtn, int32_t> order[] = {
      {mbOK, mrOk},          {mbYes, mrYes},     {mbNo, mrNo},
      {mbCancel, mrCancel},  {mbAbort, mrAbort}, {mbRetry, mrRetry},
      {mbIgnore, mrIgnore},  {mbAll, mrAll},     {mbYesToAll, mrYesToAll},
      {mbNoToAll, mrNoToAll}};
  for (auto [btn, result] : order)
    if (b.Contains(btn)) return result;
  return mrOk;
}

QString Q(const std::string& s) {
  return detail::ToQString(s);
}

TDialogAnswer AskQt(const TDialogRequest& r) {
  TDialogAnswer a;
  switch (r.kind) {
    case TDialogRequest::Message: {
      QMessageBox box;
      box.setText(Q(r.Text));
      box.setWindowTitle(Q(Application().Title()));
      // mtInformation, mtCustom and any other type get the Information icon.
      box.setIcon(r.DlgType == mtWarning        ? QMessageBox::Warning
                  : r.DlgType == mtError        ? QMessageBox::Critical
                  : r.DlgType == mtConfirmation ? QMessageBox::Question
                                                : QMessageBox::Information);
      // Used both ways: requested buttons become a Qt button set, and the clicked Qt button is
      // mapped back to a modal result; Help answers mrNone.
      const std::pair<TMsgDlgBtn, std::pair<QMessageBox::StandardButton, int32_t>> map[] = {
          {mbYes, {QMessageBox::Yes, mrYes}},
          {mbNo, {QMessageBox::No, mrNo}},
          {mbOK, {QMessageBox::Ok, mrOk}},
          {mbCancel, {QMessageBox::Cancel, mrCancel}},
          {mbAbort, {QMessageBox::Abort, mrAbort}},
          {mbRetry, {QMessageBox::Retry, mrRetry}},
          {mbIgnore, {QMessageBox::Ignore, mrIgnore}},
          {mbAll, {QMessageBox::YesToAll, mrAll}},
          {mbNoToAll, {QMessageBox::NoToAll, mrNoToAll}},
          {mbYesToAll, {QMessageBox::YesToAll, mrYesToAll}},
          {mbHelp, {QMessageBox::Help, mrNone}}};
      QMessageBox::StandardButtons buttons;
      for (auto& [b, qb] : map)
        if (r.Buttons.Contains(b)) buttons |= qb.first;
      // An empty button set still shows OK, so the box can always be closed.
      if (!buttons) buttons = QMessageBox::Ok;
      box.setStandardButtons(buttons);
      int clicked = box.exec();
      // Any value from exec that matches no entry in the table is answered as mrCancel.
      a.ModalResult = mrCancel;
      for (auto& [b, qb] : map)
        if (clicked == qb.first) a.ModalResult = qb.second;
      break;
    }
    case TDialogRequest::OpenFile:
    case TDialogRequest::SaveFile: {
      QString filter;
      // "Text|*.txt|All|*.*" becomes "Text (*.txt);;All (*.*)"
      QStringList parts = Q(r.Dialog->Filter).split('|');
      // Parts are taken as description/pattern pairs; an odd trailing part is dropped.
      for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (!filter.isEmpty()) filter += ";;";
        // Qt separates patterns with spaces, so "*.png;*.jpg" becomes "*.png *.jpg".
        filter += parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
      }
      // The dialog starts in InitialDir when set, otherwise at the current FileName.
      QString dir = detail::QtFileName(r.Dialog->InitialDir.empty() ? r.Dialog->FileName
                                                                    : r.Dialog->InitialDir);
      QString name = r.kind == TDialogRequest::OpenFile
                         ? QFileDialog::getOpenFileName(nullptr, Q(r.Dialog->Title), dir, filter)
                         : QFileDialog::getSaveFileName(nullptr, Q(r.Dialog->Title), dir, filter);
      // A cancelled dialog returns an empty QString, which gives an empty name; Execute reads that
      // as cancel.
      a.FileName = detail::FileNameFromQt(name);
      break;
    }
    case TDialogRequest::Popup: {
      QMenu menu;
      std::map<QAction*, TMenuItem*> actions;
      // Held in a std::function so the lambda can call itself for submenus; only leaf items get an
      // entry in the action map.
      std::function<void(QMenu&, TMenuItem&)> fill = [&](QMenu& m, TMenuItem& item) {
        for (int32_t i = 0; i < item.Count(); ++i) {
          TMenuItem* c = item.Items(i);
          // A hidden item is skipped together with everything below it.
          if (!c->Visible()) continue;
          if (c->IsLine()) {
            m.addSeparator();
          } else if (c->Count() > 0) {
            QMenu* sub = m.addMenu(Q(c->Caption()));
            fill(*sub, *c);
          } else {
            QAction* act = m.addAction(Q(c->Caption()));
            // Only checked items are made checkable, so unchecked ones show no check mark at all.
            act->setCheckable(c->Checked());
            act->setChecked(c->Checked());
            act->setEnabled(c->Enabled());
            actions[act] = c;
          }
        }
      };
      fill(menu, r.Menu->Items());
      QAction* chosen = menu.exec(QPoint(r.Pos.X, r.Pos.Y));
      // A dismissed menu returns nullptr and leaves Item as the answer was built.
      if (chosen) a.Item = actions[chosen];
      break;
    }
    case TDialogRequest::Beep:
      QApplication::beep();
      break;
    case TDialogRequest::ModalForm:  // the user answers in the form's own window
      break;
  }
  return a;
}

}  // namespace

// Returns the handler that was installed before, so a caller can put it back later.
TDialogHandler SetDialogHandler(TDialogHandler handler) {
  TDialogHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

TDialogAnswer AskDialog(const TDialogRequest& request) {
  if (Handler()) return Handler()(request);
  // Without a handler, a windowed application gets real Qt dialogs.
  if (Application().Windowed()) return AskQt(request);
  TDialogAnswer a;
  // Headless, a message answers with its first button by priority; every other kind gets the
  // answer as default-built.
  if (request.kind == TDialogRequest::Message) a.ModalResult = FirstButtonResult(request.Buttons);
  return a;
}

int32_t MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int32_t HelpCtx) {
  (void)HelpCtx;
  TDialogRequest r;
  r.kind = TDialogRequest::Message;
  r.Text = Msg;
  r.DlgType = DlgType;
  r.Buttons = Buttons;
  return AskDialog(r).ModalResult;
}

void ShowMessage(const std::string& Msg) {
  MessageDlg(Msg, mtCustom, {mbOK}, 0);
}

void MessageBeep(uint32_t) {
  TDialogRequest r;
  r.kind = TDialogRequest::Beep;
  AskDialog(r);
}

bool TOpenDialog::Execute() {
  TDialogRequest r;
  // A TSaveDialog object asks for a save dialog; anything else asks for an open dialog.
  r.kind = dynamic_cast<TSaveDialog*>(this) ? TDialogRequest::SaveFile : TDialogRequest::OpenFile;
  r.Dialog = this;
  TDialogAnswer a = AskDialog(r);
  // An empty name means the user cancelled, and FileName keeps its old value.
  if (a.FileName.empty()) return false;
  FileName = a.FileName;
  return true;
}

}  // namespace vrx
