// A program written against the installed package only.
#include <cstdio>

#include "vrx/host/Classes.h"
#ifdef VRX_CONSUMER_GUI
#include "vrx/host/Graphics.h"
#endif

int main() {
  vrx::TComponent owner(nullptr);
  auto* child = new vrx::TComponent(&owner);
  child->SetName("child");
  if (owner.ComponentCount() != 1) return 1;
#ifdef VRX_CONSUMER_GUI
  vrx::TBitmap bmp;
  bmp.SetSize(4, 4);
  bmp.Canvas().SetPixels(1, 1, vrx::clRed);
  if (bmp.Canvas().Pixels(1, 1) != vrx::clRed) return 2;
#endif
  std::printf("consumer ok\n");
  return 0;
}
