// One-call pictures of any control at its own size: files chosen by their
// extension, and the clipboard.
#pragma once

#include <string>

#include "vrx/Export.h"
#include "vrx/host/Controls.h"
#include "vrx/host/Graphics.h"

VRX_API_BEGIN

namespace vrx {

// Saves what the control shows, at its own size, in the format the extension
// names (any case): .png, .bmp or .jpg/.jpeg (pixels as on screen), .svg,
// .pdf (one vector page of the control's size), .emf or .wmf (vector
// metafiles that office programs paste). Any other name throws EInOutError
// naming the file and the reason; so does a file that cannot be written.
void SaveToFile(TControl& control, const std::string& path);

// The control's picture as a vector metafile of its size.
void CopyToMetafile(TControl& control, TMetafile& mf);

// Puts the control's picture on the clipboard as PNG, as SVG and as a plain
// image, so that office programs and browsers can paste it.
void CopyToClipboard(TControl& control);

}  // namespace vrx

VRX_API_END
