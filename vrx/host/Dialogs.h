// Message boxes, the file-open dialog and the system beep. In a window they
// are Qt's dialogs; headless, a replaceable handler answers them, so tests
// choose the answer and can read what was shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/Types.h"

VRX_API_BEGIN

namespace vrx {

class TPopupMenu;
class TMenuItem;
class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

constexpr int32_t mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                  mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

// Shows a message and returns the modal result of the button chosen.
int32_t MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   int32_t HelpCtx);
void ShowMessage(const std::string& Msg);
void MessageBeep(uint32_t type = 0);

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  std::string FileName, Filter, InitialDir, Title, DefaultExt;
  int32_t FilterIndex = 1;
  // True when the user chose a file (FileName holds it).
  bool Execute();
};

class TSaveDialog : public TOpenDialog {
 public:
  using TOpenDialog::TOpenDialog;
};

struct TDialogRequest {
  // ModalForm: a form is about to wait modally (TForm::ShowModal); a handler
  // may post input to Form or answer with a modal result.
  enum Kind { Message, OpenFile, SaveFile, Popup, Beep, ModalForm } kind = Message;
  std::string Text;
  TMsgDlgType DlgType = mtInformation;
  TMsgDlgButtons Buttons;
  TOpenDialog* Dialog = nullptr;
  TPopupMenu* Menu = nullptr;
  TForm* Form = nullptr;
  TPoint Pos;
};

struct TDialogAnswer {
  int32_t ModalResult = mrNone;  // Message, ModalForm (mrNone: leave it to the input)
  std::string FileName;          // OpenFile/SaveFile: empty means cancelled
  TMenuItem* Item = nullptr;     // Popup: the chosen item, or null
};

using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest&)>;

// Replaces how dialogs are answered (null restores the default: Qt's dialogs
// in a window; headless, messages answer with their first button, file
// dialogs and menus are cancelled). Returns the previous handler.
TDialogHandler SetDialogHandler(TDialogHandler handler);
// Answers a request through the current handler.
TDialogAnswer AskDialog(const TDialogRequest& request);

}  // namespace vrx

VRX_API_END
