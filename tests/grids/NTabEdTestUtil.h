// Shared helpers of the table editor tests: a table on a shown form, clicks
// on its cells, and a dialog handler that answers pop-up menus from a script.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "../hostgui/GuiInput.h"
#include "vrx/grids/NTabEd.h"
#include "vrx/host/Dialogs.h"

namespace vrx::grids::testing {

// The table at (10, 10) on a 640 x 480 form.
struct TableOnForm {
  TForm form{nullptr};
  TNTabEd* tab;
  TableOnForm() {
    form.SetBounds(0, 0, 640, 480);
    tab = new TNTabEd(&form);
    tab->SetParent(&form);
    tab->SetBounds(10, 10, 600, 400);
    form.Show();
    tab->SetFocus();
    Application().ProcessMessages();
  }
  // Form coordinates of the middle of a grid cell.
  TPoint Mid(int32_t gc, int32_t gr) {
    TRect r = tab->CellRect(gc, gr);
    return {10 + (r.Left + r.Right) / 2, 10 + (r.Top + r.Bottom) / 2};
  }
  void Click(int32_t gc, int32_t gr, TMouseButton b = mbLeft, TShiftState shift = {}) {
    TPoint p = Mid(gc, gr);
    testinput::Post(&form, testinput::Mouse(TInputEvent::MouseDown, p.X, p.Y, shift, b));
    testinput::Post(&form, testinput::Mouse(TInputEvent::MouseUp, p.X, p.Y, shift, b));
    Application().ProcessMessages();
  }
};

// Answers each pop-up with the next path of captions ("Mark as type A/Range")
// and records what was shown; an exhausted script closes the menu.
struct MenuScript {
  std::deque<std::string> answers;
  std::vector<TPoint> positions;
  std::vector<std::vector<bool>> enabled;  // of the top-level items, per pop-up
  TDialogHandler old;
  explicit MenuScript(std::vector<std::string> a) : answers(a.begin(), a.end()) {
    old = SetDialogHandler([this](const TDialogRequest& r) {
      TDialogAnswer ans;
      if (r.kind != TDialogRequest::Popup) return ans;
      positions.push_back(r.Pos);
      std::vector<bool> en;
      for (int32_t i = 0; i < r.Menu->Items().Count(); ++i)
        en.push_back(r.Menu->Items().Items(i)->Enabled());
      enabled.push_back(en);
      if (answers.empty()) return ans;
      std::string path = answers.front();
      answers.pop_front();
      TMenuItem* item = &r.Menu->Items();
      size_t start = 0;
      while (item && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? slash : slash - start);
        TMenuItem* found = nullptr;
        for (int32_t i = 0; i < item->Count(); ++i)
          if (item->Items(i)->Caption() == part) found = item->Items(i);
        item = found;
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      ans.Item = item;
      return ans;
    });
  }
  ~MenuScript() { SetDialogHandler(old); }
};

}  // namespace vrx::grids::testing
