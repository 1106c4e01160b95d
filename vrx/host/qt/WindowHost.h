// The window host: shows forms in Qt windows and feeds their input to the
// application's queue.
#pragma once

namespace vrx {
class TForm;
namespace detail {
void ShowFormWindow(TForm* form);
void CloseFormWindow(TForm* form);
void FormNeedsUpdate(TForm* form);
void CursorChanged(TForm* form);
void ProcessWindowEvents();
int RunEventLoop();
}  // namespace detail
}  // namespace vrx
