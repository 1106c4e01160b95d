// TRot3D's model: the rotation matrix, the mapping of the items onto integer
// model space (MakeVisible), the projection to pixels, the bounding box and
// the nearest-item searches.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "vrx/rot3d/Projection_internal.h"
#include "vrx/rot3d/Rot3D.h"

namespace vrx::rot3d {

namespace {

// Round half to even (the default rounding mode), saturated to the 32-bit
// range; false for a value that is not a number. Adding and taking away
// 1.5 * 2^52 rounds a double of this size in two instructions, where a
// library call would save and restore the floating-point environment.
bool ToModel(double v, int32_t& out) {
  if (std::isnan(v)) return false;
  constexpr double kMagic = 0x1.8p52;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  out = static_cast<int32_t>((v + kMagic) - kMagic);
  return true;
}

// (x - origin) * factor; in extended precision where a double overflows
// (data near the largest doubles, or an origin far from them).
bool MapAxis(double x, double origin, double factor, int32_t& out) {
  double v = (x - origin) * factor;
  if (!std::isfinite(v))
    v = static_cast<double>(
        std::clamp((static_cast<long double>(x) - origin) * factor, -4294967296.0L, 4294967296.0L));
  return ToModel(v, out);
}

bool Finite3(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

}  // namespace

void TRot3D::CalcRotMatrix() {
  const double k = std::numbers::pi * (1.0 / 180);
  const double a = viewAngle_[0] * k, b = viewAngle_[1] * k, c = viewAngle_[2] * k;
  const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  const double sc = std::sin(c), cc = std::cos(c);
  const double m[9] = {cb * cc,
                       sa * sb * cc - ca * sc,
                       ca * sb * cc + sa * sc,
                       cb * sc,
                       sa * sb * sc + ca * cc,
                       ca * sb * sc - sa * cc,
                       -sb,
                       sa * cb,
                       ca * cb};
  for (int i = 0; i < 9; ++i) {
    // Angles are finite (the setters refuse others), so every value is in -1..1.
    double v = 500 * m[i];
    rotMat_[i] = std::isfinite(v) ? static_cast<int32_t>(std::nearbyint(v)) : 0;
  }
}

void TRot3D::SetCubeCorners() {
  const int32_t h = boxHalfSize_;
  for (int i = 0; i < 8; ++i)
    cubeCorners_[i] = {(i & 4) ? h : -h, (i & 2) ? h : -h, (i & 1) ? h : -h};
}

void TRot3D::ClearPoints() {
  px_.clear();
  py_.clear();
  pz_.clear();
  pcode_.clear();
  pmark_.clear();
  pitem_.clear();
  first_ = 0;
}

// Points with a coordinate that is not finite have no place: they stay out of
// the extents and the mean, are stored without an action (so they are neither
// drawn nor found), and a line drawn to the point after one starts afresh
// there instead of joining across the gap.
void TRot3D::MakeVisible() {
  size_t points = 0, valid = 0;
  double lo[3], hi[3];
  long double sum[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    lo[k] = RcMaxDouble;
    hi[k] = -RcMaxDouble;
  }
  auto extend = [&](double x, double y, double z) {
    ++points;
    if (!Finite3(x, y, z)) return;
    ++valid;
    const double v[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      if (v[k] < lo[k]) lo[k] = v[k];
      if (v[k] > hi[k]) hi[k] = v[k];
      sum[k] += v[k];  // extended precision: no overflow, little loss
    }
  };
  for (const TDrawCan* p = head_; p->ElemType != tkNone; p = p->Next) {
    extend(p->x1, p->y1, p->z1);
    if (p->ElemType == tkLine) extend(p->x2, p->y2, p->z2);
  }
  if (points == 0) {
    ClearPoints();
    return;
  }

  // The mean of finite doubles and 1000 over a span are finite doubles.
  double origin[3], factor[3];
  for (int k = 0; k < 3; ++k) {
    origin[k] = valid ? static_cast<double>(sum[k] / valid) : 0;
    long double range = std::fabs(static_cast<long double>(hi[k]) - lo[k]);
    factor[k] = valid && range > 1e-30L ? static_cast<double>(1000 / range) : 1.0;
  }
  if (!autoOrigin_)
    for (int k = 0; k < 3; ++k) origin[k] = origin_[k];
  if (isoMetric_) {
    double f = std::min({factor[0], factor[1], factor[2]});
    factor[0] = factor[1] = factor[2] = f;
  }
  if (!autoScale_) {
    for (int k = 0; k < 3; ++k) factor[k] = isoMetric_ ? scaleFact_[0] : scaleFact_[k];
  }

  ClearPoints();
  px_.resize(points);
  py_.resize(points);
  pz_.resize(points);
  pcode_.resize(points);
  pmark_.resize(points);
  pitem_.resize(points);

  int32_t L = 15;
  // The last colour looked up and its index: a new palette entry never
  // changes the answer for another colour, so the pair stays right.
  TColor lastColor = palette_[0];
  uint8_t lastIndex = 0;
  for (int32_t i = L; i >= 0; --i)
    if (palette_[i] == lastColor) {
      lastIndex = static_cast<uint8_t>(i);
      break;
    }
  auto colourIndex = [&](TColor c) -> uint8_t {
    if (c == lastColor) return lastIndex;
    int32_t found = -1;
    for (int32_t i = L; i >= 0; --i)
      if (palette_[i] == c) {
        found = i;
        break;
      }
    if (found < 0) {
      if (L < 31) palette_[++L] = c;
      found = L;
    }
    lastColor = c;
    lastIndex = static_cast<uint8_t>(found);
    return lastIndex;
  };

  size_t n = 0;
  bool gap = false;  // the previous point had no place
  auto put = [&](TDrawCan* item, double x, double y, double z, uint8_t code, uint8_t mark) {
    int32_t mx = 0, my = 0, mz = 0;
    bool ok = Finite3(x, y, z) && MapAxis(x, origin[0], factor[0], mx) &&
              MapAxis(y, origin[1], factor[1], my) && MapAxis(z, origin[2], factor[2], mz);
    uint8_t action = code & 0xE0;
    if (!ok) {
      action = 0;
      mx = my = mz = 0;
    } else if (gap && action == 0x40) {
      action = 0x20;
    }
    gap = !ok;
    px_[n] = mx;
    py_[n] = my;
    pz_[n] = mz;
    pcode_[n] = static_cast<uint8_t>(action | (code & 0x1F));
    pmark_[n] = mark;
    pitem_[n] = item;
    ++n;
  };
  for (TDrawCan* p = head_; p->ElemType != tkNone; p = p->Next) {
    const uint8_t idx = colourIndex(p->Color);
    switch (p->ElemType) {
      case tkMarkAt:
        put(p, p->x1, p->y1, p->z1, idx | 0x60, p->MarkType);
        break;
      case tkLineto:
        put(p, p->x1, p->y1, p->z1, idx | 0x40, 0);
        break;
      case tkMoveto:
        put(p, p->x1, p->y1, p->z1, idx | 0x20, 0);
        break;
      case tkLine:
        put(p, p->x1, p->y1, p->z1, idx | 0x20, 0);
        put(p, p->x2, p->y2, p->z2, idx | 0x40, 0);
        break;
      default:  // records are only ever made with the kinds above
        put(p, p->x1, p->y1, p->z1, idx, 0);
        break;
    }
  }
  Repaint();
}

void TRot3D::Project(int32_t x, int32_t y, int32_t z, int64_t& sx, int64_t& sy) const {
  detail::ExactProjection pr(rotMat_, zoomDivisor_);
  sx = centX_ + pr.Row0(x, y, z);
  sy = centY_ + pr.Row1(x, y, z);
}

TDrawCan* TRot3D::FindNearestItemReal(double x, double y, double z, ItemType ItemID,
                                      double& Dist) const {
  Dist = std::sqrt(RcMaxDouble);
  if (ItemID == tkNone) return nullptr;
  // Squares in extended precision, from infinity down: an item far away is
  // still the nearest when it is the only one.
  long double best = std::numeric_limits<long double>::infinity();
  TDrawCan* found = nullptr;
  for (TDrawCan* p = head_; p->ElemType != tkNone; p = p->Next) {
    if (ItemID != tkEverything && p->ElemType != ItemID) continue;
    long double dx = static_cast<long double>(p->x1) - x;
    long double dy = static_cast<long double>(p->y1) - y;
    long double dz = static_cast<long double>(p->z1) - z;
    long double d = dx * dx + dy * dy + dz * dz;
    if (d < best) {
      best = d;
      found = p;
    }
  }
  if (found) Dist = static_cast<double>(std::sqrt(best));
  return found;
}

TDrawCan* TRot3D::FindNearestItemScreen(int32_t mx, int32_t my, ItemType ItemID,
                                        double& Dist) const {
  Dist = std::sqrt(RcMaxDouble);
  if (ItemID == tkNone) return nullptr;
  detail::ExactProjection pr(rotMat_, zoomDivisor_);
  const int64_t ox = int64_t{centX_} - mx, oy = int64_t{centY_} - my;
  double best = RcMaxDouble;
  size_t bestAt = SIZE_MAX;
  const size_t n = px_.size();
  for (size_t i = first_; i < n; ++i) {
    if ((pcode_[i] & 0xE0) == 0) continue;  // a point without a place
    if (ItemID != tkEverything && pitem_[i]->ElemType != ItemID) continue;
    double dx = static_cast<double>(ox + pr.Row0(px_[i], py_[i], pz_[i]));
    double dy = static_cast<double>(oy + pr.Row1(px_[i], py_[i], pz_[i]));
    double d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      bestAt = i;
    }
  }
  if (bestAt == SIZE_MAX) return nullptr;
  Dist = std::sqrt(best);
  return pitem_[bestAt];
}

}  // namespace vrx::rot3d
