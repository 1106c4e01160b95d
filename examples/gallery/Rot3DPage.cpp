// The 3D view: a point cloud of two clusters in marks, a helix as a polyline,
// and the shaded box with its axes. Drag with the left mouse button to turn
// it; the wheel zooms.
#include <algorithm>
#include <cmath>
#include <random>

#include "Gallery.h"
#include "vrx/rot3d/Rot3D.h"

using namespace vrx;
using namespace vrx::rot3d;

namespace {

constexpr int kPageW = 640, kPageH = 480;

void Fill(TRot3D& v) {
  v.SetAxNameX("length [mm]");
  v.SetAxNameY("width [mm]");
  v.SetAxNameZ("mass [g]");
  v.SetColorIdidi(RGB(250, 250, 245));
  v.SetColorCubeFaceLow(RGB(200, 205, 220));
  v.SetColorCubeFaceHigh(RGB(238, 240, 248));
  v.SetMagnification(1.0);
  std::mt19937 rng(2024);
  std::normal_distribution<double> g(0, 1);
  v.SetDataCol(RGB(30, 60, 200));
  for (int i = 0; i < 400; ++i) v.MarkAt(3 + g(rng), 4 + 0.6 * g(rng), 10 + 2 * g(rng), 2);
  v.SetDataCol(RGB(200, 40, 40));
  for (int i = 0; i < 300; ++i) v.MarkAt(-2 + 0.7 * g(rng), g(rng), 5 + g(rng), 13);
  v.SetDataCol(RGB(0, 130, 0));
  v.Moveto(0, 0, 0);
  for (int i = 1; i <= 240; ++i) {
    double t = i * 0.1;
    v.Drawto(4 * std::cos(t), 3 * std::sin(t), t * 0.8);
  }
  v.SetDataCol(clBlack);
  v.MarkAt(0, 0, 0, 'O');
  v.MakeVisible();
}

TRot3D* MakeView(TComponent* owner) {
  auto* v = new TRot3D(owner);
  v->SetBounds(0, 0, kPageW, kPageH);
  v->SetMouseAction(maRotate);
  v->SetAntialiased(true);
  Fill(*v);
  return v;
}

gallery::Registrar reg({"3d", "3D view", kPageW, kPageH,
                        [](TWinControl& parent) {
                          TRot3D* v = MakeView(&parent);
                          v->SetParent(&parent);
                        },
                        [](TCanvas& canvas) {
                          TForm holder(nullptr);
                          TRot3D* v = MakeView(&holder);
                          v->InitGraf(canvas, false);
                          v->ConstructDataBmp(canvas, false);
                          v->ConstructFrame(canvas);
                        },
                        // The view fills the window; the wheel zooms it.
                        [](TWinControl& parent, int width, int height) {
                          const int h = std::max(height, 360);
                          for (int k = 0; k < parent.ControlCount(); ++k)
                            parent.Controls(k)->SetBounds(0, 0, width, h);
                          return h;
                        },
                        400});

}  // namespace
