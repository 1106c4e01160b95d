// Drawing and hit-testing pieces shared by the standard controls: 3D frames,
// arrows, scroll bars and transparent pictures. All of it goes through the
// host canvas, so it looks the same headless and in a window.
#pragma once

#include <cstdint>

#include "vrx/host/Controls.h"

namespace vrx::detail {

constexpr int32_t kScrollBarSize = 16;

// A two-pixel sunken edge (edit fields, grids, lists) inside r.
void DrawSunkenEdge(TCanvas& c, const TRect& r);
// A two-pixel raised edge (buttons, scroll bar thumbs) inside r, face filled.
void DrawRaisedButton(TCanvas& c, const TRect& r, bool pressed = false);
enum ArrowDir { arUp, arDown, arLeft, arRight };
// A small filled triangle centred in r.
void DrawArrow(TCanvas& c, const TRect& r, ArrowDir dir, TColor color);
// A dotted rectangle that inverts what is below, like a focus frame.
void DrawFocusFrame(TCanvas& c, const TRect& r);
// Draws bmp stretched to r, leaving out the pixels of the bitmap's
// bottom-left colour (the usual transparent-colour convention of pictures).
void DrawTransparent(TCanvas& c, const TRect& r, TBitmap& bmp);
// Tells the window that a control's picture changed outside a full paint.
void PictureChanged(TControl* c);

// One scroll bar drawn inside a control. Positions run from Min to Max;
// Page is how many positions one screenful shows.
struct ScrollBar {
  enum Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };
  bool Vertical = true;
  bool Visible = false;
  TRect Bounds;
  int32_t Min = 0, Max = 0, Pos = 0, Page = 1;

  int32_t Length() const { return Vertical ? Bounds.Height() : Bounds.Width(); }
  int32_t ButtonSize() const;
  TRect ButtonRect(bool first) const;
  // The track between the buttons, along the bar's axis.
  int32_t TrackStart() const;
  int32_t TrackLength() const;
  int32_t ThumbLength() const;
  int32_t ThumbStart() const;
  TRect ThumbRect() const;
  Part HitTest(TPoint p) const;
  // The position whose thumb starts at pixel coordinate s (along the axis).
  int32_t PosForThumbStart(int32_t s) const;
  void Paint(TCanvas& c, Part pressed = None) const;
};

// Drag state of a scroll bar owned by a control.
struct ScrollDrag {
  ScrollBar::Part part = ScrollBar::None;
  int32_t grab = 0;  // mouse offset inside the thumb when the drag started
};

}  // namespace vrx::detail
