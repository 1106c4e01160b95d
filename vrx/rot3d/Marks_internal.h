// The 3D view's mark symbols, drawn through the canvas, and pixel stamps of
// them for fast drawing of many marks on bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vrx/host/Graphics.h"

namespace vrx::rot3d::detail {

// The font of character marks (33..255).
struct MarkFont {
  std::string Name;
  TFontStyles Style;
  int32_t Size = 8;
  bool operator==(const MarkFont&) const = default;
};

// Sets the canvas font for character marks in colour col. The size is taken
// at the screen's resolution: logical units are screen pixels on every
// device (a printer maps them itself).
void ApplyMarkFont(TCanvas& c, const MarkFont& f, TColor col);

// Draws mark symbol type centred on (x, y) in colour col; pen and brush
// already hold col, the brush is solid.
void DrawMark(TCanvas& c, int32_t x, int32_t y, uint8_t type, TColor col, const MarkFont& f);

// The pixels a mark sets, relative to its point, and where it leaves the pen.
struct Stamp {
  std::vector<TPixelRun> Runs;  // row by row, left to right
  TRect Box;                    // bounds of the runs, right and bottom exclusive
  bool MovesPen = false;
  TPoint PenAfter;  // relative to the point
};

// Stamps of the marks, each made once by drawing the mark through the canvas
// on a scratch bitmap, so a stamped mark is the very pixels DrawMark sets on
// a bitmap with a one-pixel solid pen.
class StampSet {
 public:
  explicit StampSet(MarkFont font) : font_(std::move(font)) {}
  const Stamp& Get(uint8_t type);

 private:
  MarkFont font_;
  std::array<std::unique_ptr<Stamp>, 256> stamps_;
};

}  // namespace vrx::rot3d::detail
