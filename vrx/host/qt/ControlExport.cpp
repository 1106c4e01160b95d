/*
 * Exports what a control shows in three ways: as a metafile recorded by running its painting
 * again, as a file whose format comes from the path's extension, and to the clipboard as a bitmap
 * and a metafile together. Raster files and the clipboard bitmap come from RenderTo on a bitmap
 * canvas. Every other format goes through CopyToMetafile and must be one that
 * TMetafile::FileFormat recognises.
 */
#include "vrx/host/ControlExport.h"

#include <algorithm>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/SysUtils.h"
#include "vrx/host/qt/FileNames_internal.h"

namespace vrx {

void CopyToMetafile(TControl& control, TMetafile& mf) {
  mf.Clear();
  // Sizes are at least 1, so a control with no area still gives a metafile with valid dimensions.
  mf.SetWidth(std::max(control.Width(), 1));
  mf.SetHeight(std::max(control.Height(), 1));
  TMetafileCanvas mc(mf);
  control.RenderTo(mc);
}

void SaveToFile(TControl& control, const std::string& path) {
  const std::string ext = detail::FileExtension(path);
  if (ext == "png" || ext == "bmp" || ext == "jpg" || ext == "jpeg") {
    if (control.Width() <= 0 || control.Height() <= 0)
      throw EInOutError("Cannot write image file " + path + ": the control has no area", 5);
    TBitmap bmp(control.Width(), control.Height());
    control.RenderTo(bmp.Canvas());
    bmp.SaveToFile(path);
    return;
  }
  // Any extension that is not one of the four raster names and that TMetafile does not know is
  // rejected before any painting starts.
  if (TMetafile::FileFormat(path).empty())
    throw EInOutError("Cannot save " + path + ": " +
                          (ext.empty() ? std::string("the name has no extension")
                                       : "no picture format is called ." + ext) +
                          " (use .png, .bmp, .jpg, .svg, .pdf, .emf or .wmf)",
                      5);
  TMetafile mf;
  CopyToMetafile(control, mf);
  mf.SaveToFile(path);
}

void CopyToClipboard(TControl& control) {
  TMetafile mf;
  CopyToMetafile(control, mf);
  // Like the metafile, the bitmap is at least 1 x 1, so a collapsed control still fills both
  // clipboard formats.
  TBitmap bmp(std::max(control.Width(), 1), std::max(control.Height(), 1));
  control.RenderTo(bmp.Canvas());
  Clipboard().Assign(bmp, mf);
}

}  // namespace vrx
