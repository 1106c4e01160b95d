/*
 * Draws 3D edges, arrows, focus frames and colour-keyed bitmaps on the host canvas, and works out
 * the geometry of a drawn scroll bar. The scroll bar keeps no cached layout. ButtonSize comes from
 * Length, the track from the buttons, and the thumb length from the track and the Min..Max/Page
 * range. ThumbStart then comes from Pos. HitTest, PosForThumbStart and Paint all recompute this
 * chain, so a change to Bounds, the range or Pos shows at the next call.
 */
#include <algorithm>

#include "vrx/host/Forms.h"
#include "vrx/host/qt/Widgets_internal.h"
#include "vrx/host/qt/WindowHost.h"

namespace vrx::detail {

namespace {
// The line should include x2, so LineTo is given x2 + 1; VLine does the same with y2.
void HLine(TCanvas& c, int32_t x1, int32_t x2, int32_t y, TColor color) {
  c.Pen().SetColor(color);
  c.MoveTo(x1, y);
  c.LineTo(x2 + 1, y);
}
void VLine(TCanvas& c, int32_t x, int32_t y1, int32_t y2, TColor color) {
  c.Pen().SetColor(color);
  c.MoveTo(x, y1);
  c.LineTo(x, y2 + 1);
}
}  // namespace

// Rects under 4 pixels in either direction are skipped, since the two nested rings need two pixels
// on each side. R and B are the last column and row inside r. The outer ring is shadow at top and
// left and highlight at bottom and right. The inner ring is black and face. Top and left lines
// stop short, so the bottom and right colours own the corners.
void DrawSunkenEdge(TCanvas& c, const TRect& r) {
  if (r.Width() < 4 || r.Height() < 4) return;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  int32_t L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
  HLine(c, L, R - 1, T, clBtnShadow);
  VLine(c, L, T, B - 1, clBtnShadow);
  HLine(c, L, R, B, clBtnHighlight);
  VLine(c, R, T, B, clBtnHighlight);
  HLine(c, L + 1, R - 2, T + 1, clBlack);
  VLine(c, L + 1, T + 1, B - 2, clBlack);
  HLine(c, L + 1, R - 1, B - 1, clBtnFace);
  VLine(c, R - 1, T + 1, B - 1, clBtnFace);
}

// The face is filled for any non-empty r, but edges need at least 3 pixels each way. Pressed draws
// a single shadow ring. Unpressed draws a face/black outer ring and a highlight/shadow inner ring.
void DrawRaisedButton(TCanvas& c, const TRect& r, bool pressed) {
  if (r.IsEmpty()) return;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clBtnFace);
  c.FillRect(r);
  if (r.Width() < 3 || r.Height() < 3) return;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  int32_t L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
  if (pressed) {
    HLine(c, L, R, T, clBtnShadow);
    VLine(c, L, T, B, clBtnShadow);
    HLine(c, L, R, B, clBtnShadow);
    VLine(c, R, T, B, clBtnShadow);
    return;
  }
  HLine(c, L, R - 1, T, clBtnFace);
  VLine(c, L, T, B - 1, clBtnFace);
  HLine(c, L, R, B, clBlack);
  VLine(c, R, T, B, clBlack);
  HLine(c, L + 1, R - 2, T + 1, clBtnHighlight);
  VLine(c, L + 1, T + 1, B - 2, clBtnHighlight);
  HLine(c, L + 1, R - 1, B - 1, clBtnShadow);
  VLine(c, R - 1, T + 1, B - 1, clBtnShadow);
}

void DrawArrow(TCanvas& c, const TRect& r, ArrowDir dir, TColor color) {
  // Size is a quarter of the shorter side, at least 2. Example: for a 16x16 button size is 4, so a
  // down arrow has its base from cx-4 to cx+4 at cy-2 and its tip at cy+2.
  int32_t size = std::max(2, std::min(r.Width(), r.Height()) / 4);
  int32_t cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetWidth(1);
  c.Pen().SetColor(color);
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(color);
  switch (dir) {
    case arDown:
      c.Polygon({{cx - size, cy - size / 2}, {cx + size, cy - size / 2}, {cx, cy + size / 2}});
      break;
    case arUp:
      c.Polygon({{cx - size, cy + size / 2}, {cx + size, cy + size / 2}, {cx, cy - size / 2}});
      break;
    case arRight:
      c.Polygon({{cx - size / 2, cy - size}, {cx - size / 2, cy + size}, {cx + size / 2, cy}});
      break;
    case arLeft:
      c.Polygon({{cx + size / 2, cy - size}, {cx + size / 2, cy + size}, {cx - size / 2, cy}});
      break;
  }
}

void DrawFocusFrame(TCanvas& c, const TRect& r) {
  if (r.Width() < 2 || r.Height() < 2) return;
  // Every other pixel of the outline is inverted, so the frame shows on any background.
  for (int32_t x = r.Left; x < r.Right; ++x) {
    // Only even offsets from Left are inverted; XOR with 0xFFFFFF flips every RGB channel, so
    // inverting again restores the pixel.
    if (((x - r.Left) & 1) != 0) continue;
    c.SetPixels(x, r.Top, ColorToRGB(c.Pixels(x, r.Top)) ^ 0xFFFFFF);
    c.SetPixels(x, r.Bottom - 1, ColorToRGB(c.Pixels(x, r.Bottom - 1)) ^ 0xFFFFFF);
  }
  // Starts one row below Top and stops above Bottom-1, because the horizontal loop already did the
  // corner rows.
  for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y) {
    if (((y - r.Top) & 1) != 0) continue;
    c.SetPixels(r.Left, y, ColorToRGB(c.Pixels(r.Left, y)) ^ 0xFFFFFF);
    c.SetPixels(r.Right - 1, y, ColorToRGB(c.Pixels(r.Right - 1, y)) ^ 0xFFFFFF);
  }
}

void DrawTransparent(TCanvas& c, const TRect& r, TBitmap& bmp) {
  int32_t w = bmp.Width(), h = bmp.Height();
  if (w <= 0 || h <= 0 || r.IsEmpty()) return;
  TCanvas& src = bmp.Canvas();
  // The key colour is read once from the bitmap's bottom-left pixel; every source pixel equal to
  // it is left out.
  TColor key = src.Pixels(0, h - 1);
  for (int32_t y = 0; y < r.Height(); ++y) {
    // Nearest-neighbour scaling; the 64-bit product avoids overflow. Example: a 16-wide bitmap in
    // a 32-wide r maps x=5 to sx=5*16/32=2, so each source column covers two target columns.
    int32_t sy = static_cast<int32_t>(int64_t{y} * h / r.Height());
    for (int32_t x = 0; x < r.Width(); ++x) {
      int32_t sx = static_cast<int32_t>(int64_t{x} * w / r.Width());
      TColor p = src.Pixels(sx, sy);
      if (p != key) c.SetPixels(r.Left + x, r.Top + y, p);
    }
  }
}

// Does nothing when the control has no parent form or the form has no surface.
void PictureChanged(TControl* c) {
  if (TForm* f = GetParentForm(c); f && f->Surface()) f->Surface()->PictureChanged();
}

// ---- ScrollBar ----------------------------------------------------------------

int32_t ScrollBar::ButtonSize() const {
  // The button is kScrollBarSize at most, but capped at half the length, so the two buttons never
  // overlap. Example: a 20-pixel bar gets two 10-pixel buttons and an empty track.
  return std::max(0, std::min(kScrollBarSize, Length() / 2));
}

// first is the top button when Vertical, the left one otherwise.
TRect ScrollBar::ButtonRect(bool first) const {
  int32_t b = ButtonSize();
  if (Vertical)
    return first ? TRect{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Top + b}
                 : TRect{Bounds.Left, Bounds.Bottom - b, Bounds.Right, Bounds.Bottom};
  return first ? TRect{Bounds.Left, Bounds.Top, Bounds.Left + b, Bounds.Bottom}
               : TRect{Bounds.Right - b, Bounds.Top, Bounds.Right, Bounds.Bottom};
}

int32_t ScrollBar::TrackStart() const {
  return (Vertical ? Bounds.Top : Bounds.Left) + ButtonSize();
}
int32_t ScrollBar::TrackLength() const {
  return std::max(0, Length() - 2 * ButtonSize());
}

// 0 means no thumb: the range is empty or the track is under 8 pixels. Otherwise the length is
// proportional to Page/(Max-Min+Page), at least 8. Example: track 100 with Min 0, Max 90 and Page
// 10 gives 100*10/100 = 10. With Max 990 it gives 1, which is raised to 8.
int32_t ScrollBar::ThumbLength() const {
  int32_t track = TrackLength();
  if (Max <= Min || track < 8) return 0;
  int64_t total = int64_t{Max} - Min + std::max(Page, 1);
  int32_t len = static_cast<int32_t>(int64_t{track} * std::max(Page, 1) / total);
  return std::clamp(len, std::min(8, track), track);
}

// Pos is clamped to Min..Max and mapped linearly onto the free room. Example: track 100, thumb 10,
// room 90, Pos 45 of 0..90 gives TrackStart+45. A nonzero length implies Max > Min, so the
// division is by a positive number.
int32_t ScrollBar::ThumbStart() const {
  int32_t len = ThumbLength();
  if (len == 0) return TrackStart();
  int64_t room = TrackLength() - len;
  int64_t p = std::clamp(Pos, Min, Max) - int64_t{Min};
  return TrackStart() + static_cast<int32_t>(room * p / (int64_t{Max} - Min));
}

TRect ScrollBar::ThumbRect() const {
  int32_t len = ThumbLength();
  if (len == 0) return {};
  int32_t s = ThumbStart();
  return Vertical ? TRect{Bounds.Left, s, Bounds.Right, s + len}
                  : TRect{s, Bounds.Top, s + len, Bounds.Bottom};
}

// Buttons are tested before the thumb. A bar without a thumb reports None on its track. Otherwise
// a track point before ThumbStart is PageUp and one after the thumb is PageDown.
ScrollBar::Part ScrollBar::HitTest(TPoint p) const {
  if (!Visible || !Bounds.Contains(p)) return None;
  if (ButtonRect(true).Contains(p)) return LineUp;
  if (ButtonRect(false).Contains(p)) return LineDown;
  TRect t = ThumbRect();
  if (t.IsEmpty()) return None;
  if (t.Contains(p)) return Thumb;
  int32_t a = Vertical ? p.Y : p.X;
  return a < ThumbStart() ? PageUp : PageDown;
}

// Inverse of ThumbStart, clamped to the track and rounded to the nearest position by adding
// room/2. Example: room 90, range 0..90, offset 45 gives (45*90+45)/90 = 45.
int32_t ScrollBar::PosForThumbStart(int32_t s) const {
  int32_t room = TrackLength() - ThumbLength();
  if (room <= 0 || Max <= Min) return Min;
  int64_t off = std::clamp(s - TrackStart(), 0, room);
  return Min + static_cast<int32_t>((off * (int64_t{Max} - Min) + room / 2) / room);
}

// Only the part passed as pressed is drawn sunk. When Max <= Min the arrows are drawn in shadow
// colour and no thumb appears.
void ScrollBar::Paint(TCanvas& c, Part pressed) const {
  if (!Visible || Bounds.IsEmpty()) return;
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(RGB(0xE8, 0xE8, 0xE8));
  c.FillRect(Bounds);
  bool enabled = Max > Min;
  TColor arrow = enabled ? clBlack : clBtnShadow;
  TRect b1 = ButtonRect(true), b2 = ButtonRect(false);
  DrawRaisedButton(c, b1, pressed == LineUp);
  DrawRaisedButton(c, b2, pressed == LineDown);
  DrawArrow(c, b1, Vertical ? arUp : arLeft, arrow);
  DrawArrow(c, b2, Vertical ? arDown : arRight, arrow);
  TRect t = ThumbRect();
  if (!t.IsEmpty()) DrawRaisedButton(c, t);
}

}  // namespace vrx::detail
