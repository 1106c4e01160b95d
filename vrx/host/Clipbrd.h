// The clipboard: text, pictures and recorded drawings.
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Graphics.h"

VRX_API_BEGIN

namespace vrx {

constexpr uint16_t CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_ENHMETAFILE = 14;

class TClipboard {
 public:
  // A bitmap goes as PNG and as an image; a metafile as SVG, and as PNG and an
  // image of its replay.
  void Assign(const TGraphic& graphic);
  // One picture in two forms: the pixels (PNG and image) and the vectors (SVG).
  void Assign(const TBitmap& pixels, const TMetafile& vectors);
  std::string AsText() const;
  void SetAsText(const std::string& text);
  bool HasFormat(uint16_t format) const;
  bool GetBitmap(TBitmap& bmp) const;
  // The last metafile put on the clipboard by this program.
  bool GetMetafile(TMetafile& mf) const;
  void Clear();
};

TClipboard& Clipboard();

}  // namespace vrx

VRX_API_END
