// Mark symbols of the 3D view and their pixel stamps.
#include <algorithm>
#include <initializer_list>

#include "vrx/host/Forms.h"
#include "vrx/rot3d/Marks_internal.h"

namespace vrx::rot3d::detail {

namespace {

// Moves to the first point and draws on through the rest; the list must hold at least one point,
// since the first is read unchecked.
void Path(TCanvas& c, std::initializer_list<TPoint> pts) {
  auto it = pts.begin();
  c.MoveTo(it->X, it->Y);
  for (++it; it != pts.end(); ++it) c.LineTo(it->X, it->Y);
}

// One segment, leaving the pen at (x2, y2); StampSet::Get reads that pen move back as PenAfter.
void Seg(TCanvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  c.MoveTo(x1, y1);
  c.LineTo(x2, y2);
}

}  // namespace

// The size is taken against the screen's pixels per inch, whichever canvas receives the font.
void ApplyMarkFont(TCanvas& c, const MarkFont& f, TColor col) {
  TFont& font = c.Font();
  font.SetName(f.Name);
  font.SetStyle(f.Style);
  font.SetPixelsPerInch(vrx::Screen().PixelsPerInch());
  font.SetSize(f.Size);
  font.SetColor(col);
}

// Draws with whatever pen and brush the canvas holds: codes from 33 up print that character, 1 to
// 25 are symbols whose half-size k grows within each group, and 0 and 26 to 32 set one pixel of
// col.
void DrawMark(TCanvas& c, int32_t x, int32_t y, uint8_t type, TColor col, const MarkFont& f) {
  if (type >= 33) {
    ApplyMarkFont(c, f, col);
    c.Brush().SetStyle(bsClear);
    const std::string ch(1, static_cast<char>(type));
    const int32_t w = c.TextWidth(ch), h = c.TextHeight(ch);
    // Centred by half the text extent: a 7x13 glyph at (50, 50) starts at (47, 44).
    c.TextOut(x - w / 2, y - h / 2, ch);
    c.Brush().SetStyle(bsSolid);
    return;
  }
  switch (type) {
    case 1:
    case 2:
    case 3: {
      const int32_t k = type;
      // Plus sign: type 2 runs from x-2 to x+3 across and from y-2 to y+3 down.
      Seg(c, x - k, y, x + k + 1, y);
      Seg(c, x, y - k, x, y + k + 1);
      break;
    }
    case 4:
    case 5:
    case 6: {
      const int32_t k = type - 3;
      Seg(c, x - k, y - k, x + k + 1, y + k + 1);
      Seg(c, x - k, y + k, x + k + 1, y - k - 1);
      break;
    }
    case 7:
    case 8:
    case 9: {
      const int32_t k = type - 6;
      // Filled with the current brush; types 7 to 9 give half-sizes 1 to 3.
      c.Rectangle(x - k, y - k, x + k + 1, y + k + 1);
      break;
    }
    case 10:
    case 11:
    case 12: {
      const int32_t k = type - 9;
      // Outline only, closed by going back to its first corner.
      Path(c, {{x - k, y - k}, {x - k, y + k}, {x + k, y + k}, {x + k, y - k}, {x - k, y - k}});
      break;
    }
    case 13:
    case 14:
    case 15: {
      const int32_t k = type - 12;
      c.Polygon({{x - k, y}, {x, y + k}, {x + k, y}, {x, y - k}});
      break;
    }
    case 16:
    case 17: {
      const int32_t k = type - 14;
      c.Brush().SetStyle(bsClear);
      // The clear brush makes a ring of radius 2 or 3; solid is restored for the next mark.
      c.Ellipse(x - k, y - k, x + k + 1, y + k + 1);
      c.Brush().SetStyle(bsSolid);
      break;
    }
    case 18:
      // A 7x7 checkerboard: the 25 of 49 pixels whose dx + dy is even.
      for (int32_t dy = -3; dy <= 3; ++dy)
        for (int32_t dx = -3; dx <= 3; ++dx)
          if (((dx + dy) & 1) == 0) c.SetPixels(x + dx, y + dy, col);
      break;
    case 19:
      Path(c, {{x - 3, y}, {x, y + 3}, {x + 3, y}, {x, y - 3}, {x - 3, y}});
      break;
    case 20:
    case 21: {
      const int32_t k = type - 17;
      Seg(c, x, y, x - k, y + k);
      Seg(c, x, y, x + k, y + k);
      break;
    }
    case 22:
    case 23: {
      const int32_t k = type - 19;
      Seg(c, x, y, x - k, y - k);
      Seg(c, x, y, x + k, y - k);
      break;
    }
    case 24:
      c.Ellipse(x - 3, y - 3, x + 4, y + 4);
      break;
    case 25:
      // Three parallel diagonals each way make a thick cross.
      Seg(c, x - 3, y - 3, x + 4, y + 4);
      Seg(c, x - 3, y - 2, x + 3, y + 4);
      Seg(c, x - 2, y - 3, x + 4, y + 3);
      Seg(c, x - 3, y + 3, x + 4, y - 4);
      Seg(c, x - 3, y + 2, x + 3, y - 4);
      Seg(c, x - 2, y + 3, x + 4, y - 3);
      break;
    default:  // 0 and 26..32
      c.SetPixels(x, y, col);
      break;
  }
}

const Stamp& StampSet::Get(uint8_t type) {
  // Each code is drawn once; later calls return the cached stamp.
  if (stamps_[type]) return *stamps_[type];
  auto s = std::make_unique<Stamp>();
  // Room for the symbol round the middle; a character gets its own cell
  // twice over, for glyphs that reach beyond their advance.
  int32_t w = 16, h = 16;
  if (type >= 33) {
    TBitmap probe(1, 1);
    ApplyMarkFont(probe.Canvas(), font_, clBlack);
    const TSize ext = probe.Canvas().TextExtent(std::string(1, static_cast<char>(type)));
    // A glyph extent of 8x14 gives a 46x44 cell.
    w = 2 * ext.cx + ext.cy + 16;
    h = 2 * ext.cy + 16;
  }
  TBitmap scratch(w, h);  // white
  TCanvas& c = scratch.Canvas();
  c.Pen().SetColor(clBlack);
  c.Brush().SetColor(clBlack);
  const int32_t cx = w / 2, cy = h / 2;
  // A pen position no mark reaches, so any change shows that the mark moved the pen.
  const TPoint before{INT32_MIN, INT32_MIN};
  c.SetPenPos(before);
  DrawMark(c, cx, cy, type, clBlack, font_);
  if (c.PenPos() != before) {
    s->MovesPen = true;
    s->PenAfter = {c.PenPos().X - cx, c.PenPos().Y - cy};
  }
  // Rows top to bottom, left to right: each non-white pixel extends the run ending just before it
  // in its row or starts a one-pixel run, as offsets from the centre.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (c.Pixels(x, y) == clWhite) continue;
      const TPoint p{x - cx, y - cy};
      if (!s->Runs.empty() && s->Runs.back().DY == p.Y && s->Runs.back().DX1 == p.X)
        ++s->Runs.back().DX1;
      else
        s->Runs.push_back({p.Y, p.X, p.X + 1});
      // The first pixel seeds the box; otherwise the empty box at the origin would be pulled into
      // the min and max.
      if (s->Box.IsEmpty()) s->Box = {p.X, p.Y, p.X + 1, p.Y + 1};
      s->Box = {std::min(s->Box.Left, p.X), std::min(s->Box.Top, p.Y),
                std::max(s->Box.Right, p.X + 1), std::max(s->Box.Bottom, p.Y + 1)};
    }
  stamps_[type] = std::move(s);
  return *stamps_[type];
}

}  // namespace vrx::rot3d::detail
