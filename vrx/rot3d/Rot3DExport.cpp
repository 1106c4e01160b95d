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
  vrx::Clipboard().Assign(*bmp_);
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
  mf.SaveToFile(ExportFileName(FName, ".svg"));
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
  auto ext = [&](int32_t caps) {
    double v = std::nearbyint(pr.GetDeviceCaps(caps) * ScaleF);
    return static_cast<int32_t>(std::clamp(v, 1.0, 1e9));
  };
  c.SetWindowExt(S, S);
  c.SetViewportExt(ext(LOGPIXELSX), ext(LOGPIXELSY));
  RenderOn(c, BlackWhite);
  c.ResetMapping();
  pr.EndDoc();
}

}  // namespace vrx::rot3d
