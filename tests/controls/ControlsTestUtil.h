// Shared helpers of the control tests: a control on a form and pixel reads
// with a little tolerance for lines whose rounding the toolkit decides.
#pragma once

#include <gtest/gtest.h>

#include "vrx/host/Forms.h"

namespace vrx::controls::testing {

template <class C>
struct OnForm {
  TForm form{nullptr};
  C* ctl = new C(&form);  // the form frees it

  OnForm() { ctl->SetParent(&form); }
  TColor At(int x, int y) { return ColorToRGB(ctl->Picture().Canvas().Pixels(x, y)); }
  // Whether colour c is found within r pixels of (x, y).
  bool Near(int x, int y, TColor c, int r = 1) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(x + dx, y + dy) == ColorToRGB(c)) return true;
    return false;
  }
};

}  // namespace vrx::controls::testing
