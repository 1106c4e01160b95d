// The printer: pages drawn through a canvas. Without a chosen printer the
// document goes to a PDF file (FileName).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrx/host/Graphics.h"

namespace vrx {

// Device capability indexes understood by GetDeviceCaps.
constexpr int32_t HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88,
                  LOGPIXELSY = 90, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
                  PHYSICALOFFSETY = 113;

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  void BeginDoc();
  void EndDoc();
  void NewPage();
  void Abort();
  bool Printing() const { return printing_; }
  bool Aborted() const { return aborted_; }
  int32_t PageNumber() const { return page_; }
  // The page canvas; valid between BeginDoc and EndDoc.
  TCanvas& Canvas() { return canvas_; }
  // Printable area in device pixels.
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  int32_t GetDeviceCaps(int32_t index) const;
  uintptr_t Handle() const { return reinterpret_cast<uintptr_t>(this); }

  std::string Title = "VRX document";
  // Where a PDF goes when no printer is chosen. The file is replaced whole
  // at EndDoc (EInOutError when it cannot be written, the old file then
  // kept); after Abort it is left as it was.
  std::string FileName = "vrx-output.pdf";
  // A printer known to the system, or empty for PDF output.
  std::string PrinterName;
  std::vector<std::string> Printers() const;
  TPrinterOrientation Orientation = poPortrait;
  int32_t Resolution = 300;  // dots per inch of the PDF device
  // Paper size in millimetres (A4 by default).
  double PaperWidthMM = 210, PaperHeightMM = 297;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TCanvas canvas_;
  bool printing_ = false, aborted_ = false;
  int32_t page_ = 0;
};

TPrinter& Printer();

}  // namespace vrx
