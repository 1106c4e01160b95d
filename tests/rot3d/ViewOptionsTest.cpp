// Wheel zoom and smoothed drawing of the 3D view.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Rot3DTestUtil.h"

namespace vrx::rot3d {
namespace {

using testing::ViewOnForm;

// Posts the wheel event to the form at (100, 100) and drains the queue, so the view has handled it
// and repainted before the caller checks anything.
void Wheel(ViewOnForm& t, int delta) {
  TInputEvent e;
  e.kind = TInputEvent::Wheel;
  e.pos = {100, 100};
  e.wheelDelta = delta;
  Application().PostInput(&t.form, e);  // the form passes it to the view under the pointer
  Application().ProcessMessages();
}

TEST(Rot3DWheel, NotchesMagnifyByATenthWithinTheLimits) {
  ViewOnForm t;
  auto& v = *t.view;
  v.SetMagnification(1);
  const int paints = v.paints;
  Wheel(t, 120);
  EXPECT_NEAR(v.Magnification(), 1.1, 1e-3);
  EXPECT_GT(v.paints, paints);
  // Two notches down divide by 1.1 twice: 1.1 / 1.21, about 0.909.
  Wheel(t, -240);
  EXPECT_NEAR(v.Magnification(), 1.1 / 1.21, 1e-3);
  // Sixty notches up would pass 5 by far; the magnification stops at exactly 5.
  for (int i = 0; i < 60; ++i) Wheel(t, 120);
  EXPECT_DOUBLE_EQ(v.Magnification(), 5.0);

  // A zoom drag that follows at once starts from the wheel's magnification.
  v.SetMagnification(1);
  v.SetMouseAction(maZoom);
  // Sets the drag anchor; a left-button move at the same point must keep the wheel's 1.1 rather
  // than return to 1.
  v.MouseMove({}, 100, 100);
  Wheel(t, 120);
  v.MouseMove({ssLeft}, 100, 100);
  EXPECT_NEAR(v.Magnification(), 1.1, 1e-3);

  // With wheel zoom off, and later with an OnMouseWheel that sets handled, a notch leaves the
  // magnification at 1.1.
  v.SetWheelZoom(false);
  Wheel(t, 120);
  EXPECT_NEAR(v.Magnification(), 1.1, 1e-3);
  v.SetWheelZoom(true);
  v.OnMouseWheel = [](TObject*, TShiftState, int32_t, TPoint, bool& handled) { handled = true; };
  Wheel(t, 120);
  EXPECT_NEAR(v.Magnification(), 1.1, 1e-3);
}

TEST(Rot3DPaint, AntialiasedBlendsEdgesAndOffIsExact) {
  ViewOnForm t;
  auto& v = *t.view;
  for (int i = 0; i < 20; ++i)
    v.MarkAt(i * 37 % 400 - 200, i * 53 % 400 - 200, i * 71 % 400 - 200, 3);
  // Repaints and reads every pixel row by row, so two snapshots compare pixel for pixel.
  auto snapshot = [&] {
    v.Repaint();
    std::vector<TColor> px;
    for (int y = 0; y < v.Height(); ++y)
      for (int x = 0; x < v.Width(); ++x) px.push_back(v.Bitmap().Canvas().Pixels(x, y));
    return px;
  };
  const std::vector<TColor> exact = snapshot();
  v.SetAntialiased(true);
  const std::vector<TColor> smooth = snapshot();
  const std::set<TColor> exactColours(exact.begin(), exact.end());
  int blended = 0;
  for (TColor c : smooth) blended += !exactColours.count(c);
  EXPECT_GT(blended, 20) << "edge pixels in colours the exact drawing never uses";
  // Turning smoothing off must give back exactly the first picture.
  v.SetAntialiased(false);
  EXPECT_EQ(snapshot(), exact);
}

}  // namespace
}  // namespace vrx::rot3d
