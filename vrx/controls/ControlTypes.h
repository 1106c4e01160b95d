// Types shared by the small indicator controls: the colour scheme of their
// 3D frames, the frame styles and text alignment. Each control draws its
// own frame.
#pragma once

#include <cstdint>

#include "vrx/Export.h"
#include "vrx/host/Colors.h"

VRX_API_BEGIN

namespace vrx::controls {

enum TColorScheme : uint8_t { csBWG, csSystem };

enum TFrameStyle : uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };

// Horizontal placement of a text in its area.
enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// Shadow and highlight colours of a frame in the given scheme.
constexpr TColor SchemeShadowColor(TColorScheme s) {
  return s == csSystem ? clBtnShadow : clGray;
}
constexpr TColor SchemeHighlightColor(TColorScheme s) {
  return s == csSystem ? clBtnHighlight : clWhite;
}

}  // namespace vrx::controls

VRX_API_END
