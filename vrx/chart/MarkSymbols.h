// The chart's mark symbols: 40 small shapes drawn around a point, and
// characters for mark types 48..255.
#pragma once

#include <cstdint>

#include "vrx/Export.h"
#include "vrx/host/Graphics.h"

VRX_API_BEGIN

namespace vrx::chart {

// Draws mark symbol markType centred on (x, y) in colour c. On raster
// canvases the small crosses, the checkerboard and the bold cross are exact
// 7x7 pixel patterns; on other canvases (printer, metafile) they are drawn
// with lines. Types 40..47 draw nothing; 48..255 draw that character
// centred on the point in the canvas font. The canvas pen and brush colour
// are left in c, the brush solid. Marks are drawn with a solid pen whatever
// the pen style; the style is left as it was.
void DrawMarkSymbol(TCanvas& canvas, int32_t x, int32_t y, int32_t markType, TColor c);

// The 7x7 pixel pattern of a pattern mark (1..6, 18, 25), rows top to
// bottom, bit 6 the leftmost column; null for other types.
const uint8_t* MarkPattern(int32_t markType);

}  // namespace vrx::chart

VRX_API_END
