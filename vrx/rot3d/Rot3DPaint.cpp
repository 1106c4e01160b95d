// Painting of TRot3D: background, bounding box with shaded faces and hidden
// edges, axes and their names, the data points, and the frame round the
// control.
#include <algorithm>
#include <cmath>
#include <vector>

#include "vrx/host/Forms.h"
#include "vrx/rot3d/Marks_internal.h"
#include "vrx/rot3d/Projection_internal.h"
#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d {

namespace {

// Corners joined to each corner by an edge; the order is the drawing order.
constexpr int kNeighbours[8][3] = {{1, 2, 4}, {0, 3, 5}, {0, 3, 6}, {1, 2, 7},
                                   {0, 5, 6}, {1, 4, 7}, {2, 4, 7}, {3, 5, 6}};
// Corners of each face, in drawing order.
constexpr int kFaceCorners[6][4] = {{1, 5, 7, 3}, {2, 3, 7, 6}, {2, 6, 4, 0},
                                    {0, 4, 5, 1}, {4, 5, 7, 6}, {0, 1, 3, 2}};
// Faces that meet at each corner, in drawing order.
constexpr int kCornerFaces[8][3] = {{5, 3, 2}, {0, 3, 5}, {1, 2, 5}, {0, 1, 5},
                                    {3, 4, 2}, {0, 3, 4}, {1, 2, 4}, {0, 4, 1}};

constexpr TColor kDark = 0x000000;

int32_t ClampPixel(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, -kPixelClamp, kPixelClamp));
}

}  // namespace

void TRot3D::Paint() {
  if (Loading()) return;
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  TCanvas& b = bmp_->Canvas();
  InitGraf(b, false);
  ConstructDataBmp(b, false);
  ConstructFrame(b);
  Canvas().Draw(0, 0, *bmp_);
}

void TRot3D::InitGraf(TCanvas& c, bool BlackWhite) {
  bmp_->SetPixelRatio(Picture().PixelRatio());  // sharp on high-DPI screens
  bmp_->SetSize(std::max(Width(), 0), std::max(Height(), 0));
  c.Pen().SetStyle(psSolid);
  c.Pen().SetMode(pmCopy);
  const TColor bk = BlackWhite ? clWhite : colorIdidi_;
  c.Brush().SetColor(bk);
  c.Pen().SetColor(bk);
  c.Rectangle(0, 0, bmp_->Width(), bmp_->Height());
}

void TRot3D::ConstructDataBmp(TCanvas& c, bool BlackWhite) {
  const bool box = boundBoxStyle_ != bbNone;
  const auto& m = rotMat_;
  detail::ExactProjection pr(m, zoomDivisor_);
  // Box corners and axis ends lie within a few thousand pixels of the centre;
  // the clamp only matters when the centre was panned far away, where it
  // keeps the line drawing from walking billions of pixels.
  auto P = [&](int32_t x, int32_t y, int32_t z) {
    return TPoint{ClampPixel(centX_ + pr.Row0(x, y, z)), ClampPixel(centY_ + pr.Row1(x, y, z))};
  };
  auto corner = [&](int i) {
    const auto& k = cubeCorners_[i];
    return P(k[0], k[1], k[2]);
  };
  auto unitDepth = [&](int i) -> int64_t {
    int64_t sx = (i & 4) ? 1 : -1, sy = (i & 2) ? 1 : -1, sz = (i & 1) ? 1 : -1;
    return sx * m[6] + sy * m[7] + sz * m[8];
  };

  // 1. Near and far corner.
  int N = 0, F = 7;
  if (box) {
    int64_t best = unitDepth(0);
    for (int i = 1; i < 8; ++i)
      if (unitDepth(i) < best) {
        best = unitDepth(i);
        N = i;
      }
    F = 7 - N;
  }

  // 2. The faces at the near corner.
  if (box) {
    c.Pen().SetColor(colorCubeFrame_);
    // Per channel between the two colours; system colours are resolved
    // first, and a channel may run down as well as up.
    const TColor lo = ColorToRGB(colorCubeFaceLow_), hi = ColorToRGB(colorCubeFaceHigh_);
    for (int f : kCornerFaces[N]) {
      std::vector<TPoint> poly;
      int64_t S = 0;
      for (int k : kFaceCorners[f]) {
        poly.push_back(corner(k));
        S += unitDepth(k);
      }
      const int64_t t = std::clamp<int64_t>(-S / 10, 0, 200);
      TColor face = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const int64_t l = (lo >> (8 * ch)) & 0xFF, h = (hi >> (8 * ch)) & 0xFF;
        face |= static_cast<TColor>((h - l) * t / 200 + l) << (8 * ch);
      }
      c.Brush().SetColor(face);
      c.Brush().SetStyle(boundBoxStyle_ == bbFrame ? bsClear : bsSolid);
      c.Polygon(poly);
    }
  }

  // 3. Axes: inside the box in the hidden-line colour, outside in the frame colour.
  if (showAxes_) {
    const int32_t A = axSize_, L = std::min(axSize_, boxHalfSize_);
    const int32_t axis[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};  // z, y, x
    for (const auto& u : axis) {
      c.Pen().SetColor(colorCubeHidLin_);
      c.MoveTo(centX_, centY_);
      TPoint in = P(u[0] * L, u[1] * L, u[2] * L);
      c.LineTo(in.X, in.Y);
      c.Pen().SetColor(colorCubeFrame_);
      TPoint out = P(u[0] * A, u[1] * A, u[2] * A);
      c.LineTo(out.X, out.Y);
    }
  }

  // 4. Hidden edges.
  if (box) {
    c.Pen().SetColor(colorCubeHidLin_);
    const TPoint f = corner(F);
    for (int k : kNeighbours[F]) {
      const TPoint q = corner(k);
      c.MoveTo(f.X, f.Y);
      c.LineTo(q.X, q.Y);
    }
  }

  // 5. Data.
  c.Brush().SetStyle(bsSolid);
  DrawData(c, BlackWhite);

  // 6. Front edges, over the data.
  if (box) {
    c.Pen().SetColor(colorCubeFrame_);
    const TPoint n = corner(N);
    for (int k : kNeighbours[N]) {
      const TPoint q = corner(k);
      c.MoveTo(n.X, n.Y);
      c.LineTo(q.X, q.Y);
    }
  }

  // 7. Axis names.
  if (showAxes_) {
    TFont& font = c.Font();
    font.SetName(Font().Name());
    font.SetStyle(Font().Style());
    font.SetPixelsPerInch(vrx::Screen().PixelsPerInch());
    font.SetSize(Font().Size());
    font.SetColor(Font().Color());
    c.Brush().SetStyle(bsClear);
    const int32_t d = axSize_ + 50;
    const int32_t at[3][3] = {{0, 0, d}, {0, d, 0}, {d, 0, 0}};
    const std::string* names[3] = {&axName_[2], &axName_[1], &axName_[0]};
    for (int k = 0; k < 3; ++k) {
      const TPoint q = P(at[k][0], at[k][1], at[k][2]);
      const std::string& s = *names[k];
      c.TextOut(q.X - c.TextWidth(s) / 2, q.Y - c.TextHeight(s) / 2, s);
    }
  }
}

// The points in order: moves, lines to, and marks. On a bitmap drawn with a
// one-pixel solid pen, runs of lines in one colour go out as one polyline
// and marks as pixel stamps; both set exactly the pixels of the plain
// calls, which every other canvas gets.
void TRot3D::DrawData(TCanvas& c, bool BlackWhite) {
  const size_t n = px_.size();
  if (first_ >= n) return;
  detail::ExactProjection pr(rotMat_, zoomDivisor_);
  const detail::MarkFont font{Font().Name(), textFontStyle_, textMarkSize_};
  auto colourOf = [&](uint8_t code) { return BlackWhite ? clBlack : palette_[code & 0x1F]; };
  // The quotients of the fast projection lie below 2^53 in size, so the
  // conversion truncates them exactly; placing and clamping is integer work.
  auto fastProject = [&](size_t i) -> TPoint {
    const double x = px_[i], y = py_[i], z = pz_[i];
    return {ClampPixel(centX_ + static_cast<int64_t>(pr.FastRow(0, x, y, z))),
            ClampPixel(centY_ + static_cast<int64_t>(pr.FastRow(3, x, y, z)))};
  };
  auto project = [&](size_t i) -> TPoint {
    if (pr.Fast()) return fastProject(i);
    return {ClampPixel(centX_ + pr.Row0(px_[i], py_[i], pz_[i])),
            ClampPixel(centY_ + pr.Row1(px_[i], py_[i], pz_[i]))};
  };

  const bool fast = c.IsRaster() && c.Map().IsIdentity() && !c.Antialias() &&
                    c.Pen().Width() <= 1 && c.Pen().Style() == psSolid && c.Pen().Mode() == pmCopy;
  if (!fast) {
    for (size_t i = first_; i < n; ++i) {
      const uint8_t code = pcode_[i];
      const TColor col = colourOf(code);
      const TPoint q = project(i);
      switch (code & 0xE0) {
        case 0x20:
          c.MoveTo(q.X, q.Y);
          break;
        case 0x40:
          c.Pen().SetColor(col);
          c.LineTo(q.X, q.Y);
          break;
        case 0x60:
          c.Pen().SetColor(col);
          c.Brush().SetColor(col);
          detail::DrawMark(c, q.X, q.Y, pmark_[i], col, font);
          break;
        default:
          break;
      }
    }
    return;
  }

  detail::StampSet stamps(font);
  // Marks wholly outside the drawable area (off-screen points, zoomed-in
  // views) cost no pixel writes.
  const TRect area = c.ClipRect();
  constexpr size_t kBatch = 4096;
  std::vector<TPoint> line;
  line.reserve(kBatch);
  TPoint pen = c.PenPos();
  TColor lineColour = c.Pen().Color();
  auto flush = [&] {
    if (line.size() >= 2) {
      c.Pen().SetColor(lineColour);
      c.Polyline(line);
    }
    line.clear();
  };
  // Marks of one symbol in a row go out in one call.
  std::vector<TPoint> markAt;
  std::vector<TColor> markColour;
  markAt.reserve(kBatch);
  markColour.reserve(kBatch);
  const detail::Stamp* markStamp = nullptr;
  auto flushMarks = [&] {
    if (!markAt.empty())
      c.StampRuns(markAt.data(), markColour.data(), markAt.size(), markStamp->Runs.data(),
                  markStamp->Runs.size());
    markAt.clear();
    markColour.clear();
  };
  // Points are projected a block at a time: a loop with nothing but the
  // arithmetic keeps the divisions in flight together.
  std::vector<TPoint> projected(kBatch);
  bool anyMark = false;
  TColor markBrush = 0;
  for (size_t b0 = first_; b0 < n; b0 += kBatch) {
    const size_t b1 = std::min(n, b0 + kBatch);
    if (pr.Fast())
      for (size_t i = b0; i < b1; ++i) projected[i - b0] = fastProject(i);
    else
      for (size_t i = b0; i < b1; ++i) projected[i - b0] = project(i);
    for (size_t i = b0; i < b1; ++i) {
      const uint8_t code = pcode_[i];
      const uint8_t action = code & 0xE0;
      if (action != 0x20 && action != 0x40 && action != 0x60) continue;
      const TPoint q = projected[i - b0];
      if (action == 0x20) {
        flush();
        pen = q;
        continue;
      }
      const TColor col = colourOf(code);
      if (action == 0x40) {
        flushMarks();
        if (col != lineColour || line.size() == kBatch) {
          flush();
          lineColour = col;
        }
        if (line.empty()) line.push_back(pen);
        line.push_back(q);
        pen = q;
        continue;
      }
      flush();
      const detail::Stamp& s = stamps.Get(pmark_[i]);
      if (&s != markStamp || markAt.size() == kBatch) {
        flushMarks();
        markStamp = &s;
      }
      if (!s.Runs.empty() && q.X + s.Box.Right > area.Left && q.X + s.Box.Left < area.Right &&
          q.Y + s.Box.Bottom > area.Top && q.Y + s.Box.Top < area.Bottom) {
        markAt.push_back(q);
        markColour.push_back(col);
      }
      if (s.MovesPen) pen = {q.X + s.PenAfter.X, q.Y + s.PenAfter.Y};
      // The tools end as the plain calls leave them.
      lineColour = col;
      markBrush = col;
      anyMark = true;
    }
  }
  flush();
  flushMarks();
  if (anyMark) c.Brush().SetColor(markBrush);
  c.Pen().SetColor(lineColour);
  c.MoveTo(pen.X, pen.Y);
}

void TRot3D::ConstructFrame(TCanvas& c) {
  const int32_t W = bmp_->Width(), H = bmp_->Height();
  auto outline = [&](int32_t i, int32_t r) {
    c.MoveTo(i, i);
    c.LineTo(i, H - r);
    c.LineTo(W - r, H - r);
    c.LineTo(W - r, i);
    c.LineTo(i, i);
  };
  auto pen = [&](TColor col) { c.Pen().SetColor(col); };
  switch (frameStyle_) {
    case fsNone:
      break;
    case fsSimple:
      pen(colorFrame_);
      outline(0, 1);
      break;
    case fsLowered:
    case fsRaised: {
      const TColor first = frameStyle_ == fsLowered ? kDark : highlightColor_;
      const TColor second = frameStyle_ == fsLowered ? highlightColor_ : kDark;
      pen(shadowColor_);
      outline(0, 2);
      pen(first);
      c.MoveTo(1, H - 3);
      c.LineTo(1, 1);
      c.LineTo(W - 2, 1);
      pen(second);
      c.MoveTo(1, H - 1);
      c.LineTo(W - 1, H - 1);
      c.LineTo(W - 1, 0);
      break;
    }
    case fsEmbossed:
      pen(shadowColor_);
      outline(1, 1);
      pen(highlightColor_);
      outline(0, 2);
      break;
    case fsEngraved:
      pen(highlightColor_);
      outline(1, 1);
      pen(shadowColor_);
      outline(0, 2);
      break;
  }
}

}  // namespace vrx::rot3d
