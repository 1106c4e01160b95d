// Copies of the 3D view's picture: clipboard, bitmap and vector files, and
// the printer.
#include <algorithm>
#include <cmath>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/Forms.h"
#include "vrx/host/Printers.h"
#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d {

std::string TRot3D::ExportFileName(const std::string& FName, const std::string& Ext) {
  return vrx::ExportFileName(FName, Ext);
}

void TRot3D::RenderOn(TCanvas& c, bool BlackWhite) {
  InitGraf(c, BlackWhite);
  ConstructDataBmp(c, BlackWhite);
  ConstructFrame(c);
}

void TRot3D::CopyToClipboard() {
  RenderOn(bmp_->Canvas(), false);
  TMetafile mf;
  RenderMetafile(mf);
  vrx::Clipboard().Assign(*bmp_, mf);
}

void TRot3D::RenderTo(TCanvas& c) {
  if (Width() <= 0 || Height() <= 0) return;
  // Its own area only, as on screen.
  const bool clipped = c.Clipping();
  const TRect old = c.ClipRect();
  c.SetClipRect(clipped ? IntersectRect(old, {0, 0, Width(), Height()})
                        : TRect{0, 0, Width(), Height()});
  RenderOn(c, false);
  if (clipped)
    c.SetClipRect(old);
  else
    c.ClearClipRect();
}

void TRot3D::CopyToBMP(const std::string& FName) {
  RenderOn(bmp_->Canvas(), false);
  bmp_->SaveToFile(ExportFileName(FName, ".bmp"));
}

// The metafile's frame is the control's area, in screen pixels.
void TRot3D::RenderMetafile(TMetafile& mf) {
  mf.SetWidth(std::max(Width(), 1));
  mf.SetHeight(std::max(Height(), 1));
  TMetafileCanvas mc(mf);
  RenderOn(mc, false);
}

void TRot3D::CopyToWMF(const std::string& FName) {
  TMetafile mf;
  RenderMetafile(mf);
  mf.SaveToFile(ExportFileName(FName, ".wmf"));
}

void TRot3D::CopyToEMF(const std::string& FName) {
  TMetafile mf;
  RenderMetafile(mf);
  mf.SaveToFile(ExportFileName(FName, ".emf"));
}

void TRot3D::CopyToClipboardWMF() {
  TMetafile mf;
  RenderMetafile(mf);
  vrx::Clipboard().Assign(mf);
}

void TRot3D::Printit(double ScaleF, bool BlackWhite) {
  if (!(ScaleF > 0) || !std::isfinite(ScaleF)) return;
  TPrinter& pr = vrx::Printer();
  pr.BeginDoc();
  TCanvas& c = pr.Canvas();
  const int32_t S = vrx::Screen().PixelsPerInch();
  // A view larger than the page is printed at the largest scale that fits.
  const double lpx = std::max(1, pr.GetDeviceCaps(LOGPIXELSX)),
               lpy = std::max(1, pr.GetDeviceCaps(LOGPIXELSY));
  if (Width() > 0) ScaleF = std::min(ScaleF, pr.PageWidth() / lpx * S / Width());
  if (Height() > 0) ScaleF = std::min(ScaleF, pr.PageHeight() / lpy * S / Height());
  auto ext = [&](double lp) {
    double v = std::nearbyint(lp * ScaleF);
    return static_cast<int32_t>(std::clamp(v, 1.0, 1e9));
  };
  c.SetWindowExt(S, S);
  c.SetViewportExt(ext(lpx), ext(lpy));
  // What lies outside the control on screen stays off the paper too.
  c.SetClipRect({0, 0, Width(), Height()});
  RenderOn(c, BlackWhite);
  c.ClearClipRect();
  c.ResetMapping();
  pr.EndDoc();
}

}  // namespace vrx::rot3d
