// Picture files (BMP, PNG, JPEG) read into a bitmap: any bytes either load or
// are refused, and a loaded picture can be drawn and read back.
#include <cstdint>
#include <vector>

#include "vrx/host/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static vrx::TBitmap* bmp = new vrx::TBitmap;  // one application object for the whole run
  std::vector<uint8_t> bytes(data, data + size);
  if (bmp->LoadFromBytes(bytes) && bmp->Width() > 0 && bmp->Height() > 0) {
    vrx::TColor c = bmp->Canvas().Pixels(bmp->Width() - 1, bmp->Height() - 1);
    bmp->Canvas().SetPixels(0, 0, c);
    // keep huge pictures from piling up between inputs
    bmp->SetSize(1, 1);
  }
  return 0;
}
