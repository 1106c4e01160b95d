// A program written against the installed package only.
#include <cstdio>
#include <cstring>

#include "vrx/Version.h"
#include "vrx/host/Classes.h"
#include "vrx/math/Matrix.h"
#ifdef VRX_CONSUMER_GUI
#include "vrx/controls/Meter.h"
#include "vrx/host/Graphics.h"
#endif

int main() {
  // The library this program loaded is the one its headers describe.
  if (std::strcmp(vrx::VersionString(), VRX_VERSION_STRING) != 0) return 1;

  vrx::TComponent owner(nullptr);
  auto* child = new vrx::TComponent(&owner);
  child->SetName("child");
  if (owner.ComponentCount() != 1) return 2;

  // An exception thrown inside the library is caught here by its type,
  // which needs the class's typeinfo to cross the library boundary.
  try {
    vrx::math::TMatrix bad(0, 3);
    return 3;
  } catch (const vrx::math::EVRXMatrixError&) {
  }
  vrx::math::TMatrix m(2, 2);
  m.SetVal(2, 1, 4.5);
  if (m.GetVal(2, 1) != 4.5) return 4;

#ifdef VRX_CONSUMER_GUI
  vrx::TBitmap bmp;
  bmp.SetSize(4, 4);
  bmp.Canvas().SetPixels(1, 1, vrx::clRed);
  if (bmp.Canvas().Pixels(1, 1) != vrx::clRed) return 5;
  vrx::TComponent* meter = new vrx::controls::TMeter(&owner);
  if (dynamic_cast<vrx::TControl*>(meter) == nullptr) return 6;
#endif
  std::printf("consumer ok (vrx %s)\n", vrx::VersionString());
  return 0;
}
