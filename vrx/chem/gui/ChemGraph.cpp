// The structure diagram: fitting, bonds, labels, hit tests and the layout
// search.
#include "vrx/chem/gui/ChemGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "vrx/chem/Elements.h"
#include "vrx/host/System.h"

namespace vrx::chem {

namespace {

// Atomic numbers that pick the label suffixes in LabelSuffix and the carbon tests for the display
// modes.
constexpr int32_t kC = 6, kN = 7, kO = 8, kP = 15, kS = 16;
// Layout of an atom's DispInfo: the low 26 bits hold its own colour, bits 28 to 30 hold the visual
// attributes, and the top bit means the label is drawn in the structure colour instead of the
// atom's own.
constexpr uint32_t kNoOwnColor = 0x80000000u, kColorBits = 0x03FFFFFFu, kAttribBits = 0x70000000u;
constexpr int32_t kAttribShift = 28;
// Pixel coordinates stay well inside what the canvas can take, whatever the
// coordinates or the scale.
constexpr double kCoordLimit = 1 << 22;

// Turns a canvas coordinate into a pixel: NaN gives 0, anything else is clamped to plus or minus
// 2^22 and rounded half away from zero (2.5 gives 3, -2.5 gives -3).
int32_t Px(double v) {
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::lround(std::clamp(v, -kCoordLimit, kCoordLimit)));
}

// False for NaN and for both infinities, so such values are skipped or replaced by 0 before they
// reach the scale or the offsets.
bool Finite(double v) {
  return std::isfinite(v);
}

// The suffix of a label from k = 10 * charge + sum of bond orders.
std::string LabelSuffix(int32_t z, int32_t charge, int32_t k) {
  // Nitrogen and phosphorus: a neutral NH2 has one single bond, k = 1, giving "H2"; a neutral N
  // with three single bonds has k = 3 and falls to the default, so the label is just "N"; N+ with
  // four single bonds has k = 14 and gives "+".
  if (z == kN || z == kP) {
    switch (k) {
      case -9:
        return "H-";
      case -8:
      case -7:
        return "-";
      case 0:
        return "H3";
      case 1:
        return "H2";
      case 2:
        return "H";
      case 10:
        return "H4+";
      case 11:
        return "H3+";
      case 12:
        return "H2+";
      case 13:
        return "H+";
      case 14:
        return "+";
      default:
        return "";
    }
  }
  // Oxygen and sulphur: a neutral O with one single bond has k = 1 and gives "OH", while two bonds
  // (k = 2) leave the bare symbol; O+ with one bond has k = 11 and gives "H2+".
  if (z == kO || z == kS) {
    switch (k) {
      case -9:
      case -8:
        return "-";
      case 1:
        return "H";
      case 11:
        return "H2+";
      case 12:
        return "H+";
      default:
        return "";
    }
  }
  // A neutral carbon shows the hydrogens its single, double and triple
  // bonds leave it, so that the all-atoms mode writes CH3, CH2 and CH.
  if (z == kC && charge == 0) {
    static const char* const hydrogens[] = {"H4", "H3", "H2", "H"};
    // The bond-order sum indexes the table, so 0 gives CH4 and 3 gives CH; a sum of 4 or more,
    // including one aromatic bond counted as 4, adds no hydrogens.
    return k >= 0 && k <= 3 ? hydrogens[k] : "";
  }
  // For every other element only charges of exactly -1 and +1 get a sign; larger charges add
  // nothing.
  if (charge == -1) return "-";
  if (charge == 1) return "+";
  return "";
}

// Moves an end point back from its atom to the border of the label box
// (half sizes hw, hh) along the bond towards the other end (dx, dy away).
void CutBack(double& x, double& y, double dx, double dy, double hw, double hh) {
  // An atom without a label box keeps its end point at the atom centre.
  if (hw <= 0 && hh <= 0) return;
  // A zero-length bond has no direction to cut along.
  if (dx == 0 && dy == 0) return;
  // A zero component takes the sign -1, but the two axis-aligned cases below never use it.
  const double sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
  if (dy == 0) {
    x += sx * hw;
  } else if (dx == 0) {
    y += sy * hh;
  } else if (std::fabs(dx * hh) < std::fabs(dy * hw)) {
    // leaves through the top or bottom edge
    y += sy * hh;
    x += std::round(hh * dx / std::fabs(dy));
  } else {
    // Side edge: with hw = 10, hh = 5, dx = 8, dy = 2, the test gives 40 >= 20, so x moves by 10
    // and y by round(10*2/8) = 3.
    x += sx * hw;
    y += std::round(hw * dy / std::fabs(dx));
  }
}

}  // namespace

// The control owns its own connection table and repaints whenever that table reports a change; the
// default size is 300 by 200 pixels.
TChemGraph::TChemGraph(TComponent* AOwner)
    : TGraphicControl(AOwner), structure_(std::make_unique<TCTab>()) {
  SetBounds(0, 0, 300, 200);
  structure_->OnChange = [this](TObject* s) { StructureHasChanged(s); };
}

TChemGraph::~TChemGraph() {
  // Unhooks the callback that captures this, so a notification raised while structure_ is
  // destroyed after this body cannot reach a half-destroyed control.
  structure_->OnChange = nullptr;
}

void TChemGraph::Redraw() {
  // quiet_ is set by OptimizeMolShape, so the many coordinate changes of its search cause no
  // painting.
  if (quiet_) return;
  // A hidden control is not painted at run time, but it is still painted at design time.
  if (!Visible() && !ComponentState().Contains(csDesigning)) return;
  Repaint();  // paints at once and tells a window to show it
}

void TChemGraph::StructureHasChanged(TObject*) {
  Redraw();
}

void TChemGraph::SetColorScheme(TColorScheme v) {
  // Values past csSystem are ignored; otherwise the shadow and highlight colours used by the frame
  // come from the scheme.
  if (v > csSystem) return;
  shadow_ = controls::SchemeShadowColor(v);
  highlight_ = controls::SchemeHighlightColor(v);
  Set(colorScheme_, v);
}

void TChemGraph::SetDisplayMode(TCGDispMode v) {
  // Modes past dmNumbers are ignored.
  if (v <= dmNumbers) Set(displayMode_, v);
}

void TChemGraph::SetFrameStyle(TFrameStyle v) {
  // Styles past fsEngraved are ignored.
  if (v <= fsEngraved) Set(frameStyle_, v);
}

TColor TChemGraph::AtColor(int32_t i) const {
  // Atoms are numbered from 1; an index outside 1..NAtoms gives colour 0, and only the 26 colour
  // bits are returned.
  if (i < 1 || i > structure_->NAtoms()) return 0;
  return structure_->GetAtomEntries(i).DispInfo & kColorBits;
}

void TChemGraph::SetAtColor(int32_t i, TColor c) {
  if (i < 1 || i > structure_->NAtoms()) return;
  CTElem e = structure_->GetAtomEntries(i);
  // Keeps the attribute bits but clears the top flag, so from then on DrawLabel uses this colour
  // instead of the structure colour.
  e.DispInfo = (e.DispInfo & kAttribBits) | (c & kColorBits);
  structure_->SetAtomEntries(i, e);  // notifies, which repaints
}

int32_t TChemGraph::VisAttrib(int32_t i) const {
  if (i < 1 || i > structure_->NAtoms()) return 0;
  // Gives a value 0..7 from bits 28 to 30; out-of-range atoms give 0.
  return static_cast<int32_t>((structure_->GetAtomEntries(i).DispInfo & kAttribBits) >>
                              kAttribShift);
}

void TChemGraph::SetVisAttrib(int32_t i, int32_t v) {
  if (i < 1 || i > structure_->NAtoms()) return;
  CTElem e = structure_->GetAtomEntries(i);
  // Only the low three bits of v are stored (9 is kept as 1); the colour and the flag bit are left
  // unchanged.
  e.DispInfo = (e.DispInfo & ~kAttribBits) | ((static_cast<uint32_t>(v) & 7u) << kAttribShift);
  structure_->SetAtomEntries(i, e);
}

int32_t TChemGraph::ClipBoundary(TDirection d) const {
  // Directions after diBottom read as 0 and are ignored when set, which keeps the index inside
  // clip_.
  return d <= diBottom ? clip_[d] : 0;
}

void TChemGraph::SetClipBoundary(TDirection d, int32_t v) {
  if (d <= diBottom) clip_[d] = v;
}

// Builds the label text and returns its length. k is 10 times the charge plus the bond types of
// the occupied slots; empty slots are skipped, not treated as the end. Ethanol's O, neutral with
// one single bond, gives k = 1, text "OH" and length 2.
int32_t TChemGraph::ConstructElemSymb(int32_t i, std::string& text) const {
  text.clear();
  const TCTab& t = *structure_;
  if (i < 1 || i > t.NAtoms()) return 0;
  const int32_t z = t.GetAtNum(i), charge = t.GetCharge(i);
  int32_t k = 10 * charge;
  for (int32_t s = 1; s <= MaxConn; ++s) {
    if (t.GetConnTo(i, s) == 0) continue;
    k += t.GetTypConn(i, s);  // an aromatic bond counts 4 here
  }
  text = CElemSymb(z) + LabelSuffix(z, charge, k);
  return static_cast<int32_t>(text.size());
}

// Gives the length that DrawBonds uses to size an atom's label box. It returns 0 exactly where
// DrawMolRaw draws no label for that mode, so bonds reach atoms that show no text. In number mode
// it gives 1 for atoms 1..9 and 2 for every higher number.
int32_t TChemGraph::LabelLength(TCGDispMode mode, int32_t i) const {
  const TCTab& t = *structure_;
  std::string s;
  switch (mode) {
    case dmSkeleton:
      return t.GetCharge(i) != 0 ? ConstructElemSymb(i, s) : 0;
    case dmHeteroOnly:
      return t.GetAtNum(i) != kC || t.GetCharge(i) != 0 ? ConstructElemSymb(i, s) : 0;
    case dmAllAtoms:
      return ConstructElemSymb(i, s);
    case dmNumbers:
      return i <= 9 ? 1 : 2;
  }
  return 0;
}

// Gives the bounding box of the atoms with finite coordinates and the mean bond length. Each bond
// is seen from both of its ends, so it counts twice in both the sum and the count. Returns false
// only when the table has no atoms.
bool TChemGraph::Extents(double& minX, double& minY, double& maxX, double& maxY,
                         double& bond) const {
  const TCTab& t = *structure_;
  // The atoms' own bounding box: the table's extents start from a fixed
  // box, which would push molecules with negative or large coordinates off
  // centre and a lone atom out of the middle.
  bool any = false;
  // If no atom has finite coordinates, the box stays at 0..0 but the result is still true.
  minX = minY = maxX = maxY = 0;
  double len = 0;
  int32_t entries = 0;
  for (int32_t i = 1; i <= t.NAtoms(); ++i) {
    const double x = t.GetCoords(i, 1), y = t.GetCoords(i, 2);
    if (!Finite(x) || !Finite(y)) continue;
    if (!any) {
      minX = maxX = x;
      minY = maxY = y;
      any = true;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    for (int32_t s = 1; s <= MaxConn; ++s) {
      const int32_t n = t.GetConnTo(i, s);
      // Neighbour numbers past the table are skipped; a neighbour with non-finite coordinates is
      // caught by the distance check below.
      if (n == 0 || n > t.NAtoms()) continue;
      const double d = std::hypot(x - t.GetCoords(n, 1), y - t.GetCoords(n, 2));
      if (!Finite(d)) continue;
      len += d;
      ++entries;
    }
  }
  // With no bonds, b is 0 and the callers then take the bond cap itself as the scale limit.
  bond = entries > 0 ? len / entries : 0;
  return t.NAtoms() > 0;
}

// ---- drawing -------------------------------------------------------------------

void TChemGraph::Paint() {
  // Paints onto the control's own canvas with the current display mode.
  DrawTo(Canvas());
}

void TChemGraph::DrawTo(TCanvas& c) {
  const int32_t W = Width(), H = Height();
  // A control with no area is left undrawn.
  if (W <= 0 || H <= 0) return;
  TAntialiasScope smooth(c, antialiased_);
  c.Font().Assign(Font());
  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(1);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetColor(colorBkg_);
  c.Brush().SetColor(colorBkg_);
  c.Rectangle(0, 0, W, H);
  c.Font().SetColor(colorStructure_);

  // frame
  auto polylines = [&](TColor upperLeft, TColor lowerRight) {
    c.Pen().SetColor(upperLeft);
    // Upper-left L from the bottom-left corner up and across the top, then the lower-right L along
    // the bottom and up the right side.
    c.Polyline({{1, H - 3}, {1, 1}, {W - 2, 1}});
    c.Pen().SetColor(lowerRight);
    c.Polyline({{1, H - 1}, {W - 1, H - 1}, {W - 1, 0}});
  };
  // Pen colour for the outer rectangle; for fsNone it matches the background, so no frame shows.
  c.Pen().SetColor(frameStyle_ == fsNone ? colorBkg_
                                         : (frameStyle_ == fsEmbossed ? highlight_ : shadow_));
  // None and simple draw one full-size rectangle; the other styles draw it one pixel smaller and
  // add the two-tone edges, lowered with dark at the upper left and raised with dark at the lower
  // right.
  if (frameStyle_ == fsNone || frameStyle_ == fsSimple) {
    c.Rectangle(0, 0, W, H);
  } else {
    c.Rectangle(0, 0, W - 1, H - 1);
    const TColor dark = clBlack;
    switch (frameStyle_) {
      case fsLowered:
        polylines(dark, highlight_);
        break;
      case fsRaised:
        polylines(highlight_, dark);
        break;
      case fsEmbossed:
        polylines(shadow_, shadow_);
        break;
      default:
        polylines(highlight_, highlight_);
        break;
    }
  }

  double minX, minY, maxX, maxY, b;
  if (!Extents(minX, minY, maxX, maxY, b)) {
    // An empty table shows a centred message in place of a molecule.
    const std::string msg = "no structure loaded";
    c.TextOut((W - c.TextWidth(msg)) / 2 + 2, (H - c.TextHeight(msg)) / 2, msg);
    return;
  }
  // The inner area drops 4 pixels on each side, and the scale drops 8 more. At W = 300 a molecule
  // 10 units wide gets sx = (292 - 8) / 10 = 28.4.
  const double wx = W - 8, hy = H - 8;
  const double sx = maxX > minX ? (wx - 8) / (maxX - minX) : wx - 8;
  const double sy = maxY > minY ? (hy - 8) / (maxY - minY) : hy - 8;
  double scale = std::min(sx, sy);
  // Caps the pixel length of the mean bond: with b = 1.5 and maxBondLeng_ = 30, s2 = 20, which
  // beats sx = 28.4.
  if (maxBondLeng_ > 0) {
    const double s2 = b > 0 ? maxBondLeng_ / b : maxBondLeng_;
    if (s2 < scale) scale = s2;
  }
  // A control too small for the margins shows the molecule as a point
  // rather than mirrored.
  if (!(scale > 0)) scale = 0;
  // Puts the centre of the molecule's box at the centre of the control (W / 2 is integer
  // division).
  const double offX = W / 2 - scale * (minX + maxX) / 2;
  const double offY = H / 2 - scale * (minY + maxY) / 2;
  // The font grows with the bond length in pixels: b = 1.5 at scale 20 is a 30-pixel bond, giving
  // 30 / 5 + 4 = 10 points, always kept within 8..20.
  c.Font().SetSize(static_cast<int32_t>(std::clamp(std::round(b / 5 * scale) + 4, 8.0, 20.0)));
  DrawMolRaw(displayMode_, scale, offX, offY, false, c);
}

// Fits the molecule into the given rectangle with no margins and draws it in Courier New on the
// control's canvas, ignoring the control's own display mode and bond cap.
void TChemGraph::ShowMoleculeInABox(TCGDispMode Mode, int32_t Left, int32_t Top, int32_t Right,
                                    int32_t Bottom, int32_t MaxBond) {
  double minX, minY, maxX, maxY, b;
  if (!Extents(minX, minY, maxX, maxY, b)) return;
  const double w = double(Right) - Left, h = double(Bottom) - Top;
  const double sx = maxX > minX ? w / (maxX - minX) : w;
  const double sy = maxY > minY ? h / (maxY - minY) : h;
  double scale = std::min(sx, sy);
  if (MaxBond > 0) {
    const double s2 = b > 0 ? MaxBond / b : MaxBond;
    if (s2 < scale) scale = s2;
  }
  if (!(scale > 0)) scale = 0;
  // The sums are taken in 64 bits so that Left + Right cannot overflow.
  const double offX = double((int64_t{Left} + Right) / 2) - scale * (minX + maxX) / 2;
  const double offY = double((int64_t{Top} + Bottom) / 2) - scale * (minY + maxY) / 2;
  TCanvas& c = Canvas();
  TAntialiasScope smooth(c, antialiased_);
  c.Font().SetName("Courier New");
  c.Font().SetSize(static_cast<int32_t>(std::clamp(std::round(b / 5 * scale) + 4, 8.0, 20.0)));
  DrawMolRaw(Mode, scale, offX, offY, false, c);
}

void TChemGraph::DrawMolRaw(TCGDispMode Mode, double Scale, double OffX, double OffY, bool Clip,
                            TCanvas& c) {
  // Kept for MouseMove, which maps pixels back to structure coordinates; they are stored even when
  // the mode is rejected below.
  scale_ = Finite(Scale) ? Scale : 0;
  offX_ = Finite(OffX) ? OffX : 0;
  offY_ = Finite(OffY) ? OffY : 0;
  if (Mode > dmNumbers) return;
  // The caller's brush, pen and font settings are saved here and put back at the end.
  const TBrushStyle brushStyle = c.Brush().Style();
  const TColor penColor = c.Pen().Color(), brushColor = c.Brush().Color(),
               fontColor = c.Font().Color();
  const TPenMode penMode = c.Pen().Mode();
  const TFontStyles fontStyle = c.Font().Style();

  c.Pen().SetColor(colorStructure_);
  c.Font().SetColor(colorStructure_);
  c.Pen().SetMode(pmCopy);
  c.Pen().SetStyle(psSolid);
  c.Pen().SetWidth(1);
  c.Brush().SetStyle(bsClear);
  // DrawBonds sizes the label boxes from this font size.
  fontSize_ = c.Font().Size();

  const TCTab& t = *structure_;
  const int32_t n = t.NAtoms();
  const TCGDispMode bondMode = Mode;
  // All bonds are drawn before any label, so the labels lie on top of the bond ends.
  for (int32_t a = 1; a <= n; ++a) DrawBonds(c, bondMode, a, Clip);
  for (int32_t a = 1; a <= n; ++a) {
    // In skeleton and hetero modes the chosen atoms are labelled as in all-atoms mode; lone atoms
    // are always labelled so that they stay visible.
    const bool lone = t.GetNBonds(a) == 0, charged = t.GetCharge(a) != 0;
    switch (Mode) {
      case dmSkeleton:
        if (lone || charged) DrawLabel(c, dmAllAtoms, a, Clip);
        break;
      case dmHeteroOnly:
        if (t.GetAtNum(a) != kC || lone || charged) DrawLabel(c, dmAllAtoms, a, Clip);
        break;
      default:
        DrawLabel(c, Mode, a, Clip);
        break;
    }
  }

  c.Brush().SetStyle(brushStyle);
  if (brushStyle != bsClear) c.Brush().SetColor(brushColor);
  c.Pen().SetColor(penColor);
  c.Font().SetColor(fontColor);
  c.Font().SetStyle(fontStyle);
  c.Pen().SetMode(penMode);
}

void TChemGraph::DrawBonds(TCanvas& c, TCGDispMode mode, int32_t a, bool clip) {
  const TCTab& t = *structure_;
  const double ax = t.GetCoords(a, 1) * scale_ + offX_, ay = t.GetCoords(a, 2) * scale_ + offY_;
  // Half a character cell: at font size 10 this is 6, so a two-character label such as "OH" gets a
  // box 12 pixels half-wide and 6 pixels half-high.
  const int32_t cHalf = fontSize_ / 2 + 1;
  for (int32_t s = 1; s <= MaxConn; ++s) {
    const int32_t nb = t.GetConnTo(a, s);
    // Stops at the first empty slot, so a neighbour after an empty slot gets no bond drawn here.
    if (nb == 0) break;
    // Each bond is drawn only once, from its lower-numbered atom.
    if (nb <= a || nb > t.NAtoms()) continue;  // drawn from the lower-numbered end
    const int32_t type = t.GetTypConn(a, s);
    // Both ends are rounded to pixels before the label cuts are applied.
    double x1 = Px(ax), y1 = Px(ay);
    double x2 = Px(t.GetCoords(nb, 1) * scale_ + offX_),
           y2 = Px(t.GetCoords(nb, 2) * scale_ + offY_);
    const int32_t la = LabelLength(mode, a), lb = LabelLength(mode, nb);
    const double dx = x2 - x1, dy = y2 - y1;
    CutBack(x1, y1, dx, dy, double(cHalf) * la, la > 0 ? cHalf : 0);
    CutBack(x2, y2, -dx, -dy, double(cHalf) * lb, lb > 0 ? cHalf : 0);
    // Clipping clamps each end into the clip rectangle shrunk by 4 pixels.
    if (clip) {
      const double l = clip_[diLeft] + 4.0, r = clip_[diRight] - 4.0;
      const double tp = clip_[diTop] + 4.0, bt = clip_[diBottom] - 4.0;
      x1 = std::max(l, std::min(x1, r));
      x2 = std::max(l, std::min(x2, r));
      y1 = std::max(tp, std::min(y1, bt));
      y2 = std::max(tp, std::min(y2, bt));
    }
    const int32_t X1 = Px(x1), Y1 = Px(y1), X2 = Px(x2), Y2 = Px(y2);
    auto line = [&](int32_t ox, int32_t oy) {
      c.MoveTo(X1 + ox, Y1 + oy);
      c.LineTo(X2 + ox, Y2 + oy);
    };
    // The offset direction is perpendicular to the bond.
    const double vx = double(X2) - X1, vy = double(Y2) - Y1;
    double px, py;
    // Either choice is perpendicular to the bond; a horizontal bond with vx = 10 gets (0, -10).
    // Double and triple bonds draw lines at both plus and minus the offset, so the sign does not
    // matter for them.
    if (vx * vy < 0) {
      px = -vy;
      py = vx;
    } else {
      px = vy;
      py = -vx;
    }
    const double len = std::hypot(px, py);
    auto offset = [&](double f, int32_t& ox, int32_t& oy) {
      ox = len > 0 ? Px(px * f / len) : 0;
      oy = len > 0 ? Px(py * f / len) : 0;
    };
    int32_t ox, oy;
    switch (type) {
      case 1:
        line(0, 0);
        break;
      case 2:
        offset(1.65, ox, oy);
        line(ox, oy);
        line(-ox, -oy);
        break;
      case 3:
        offset(3, ox, oy);
        line(0, 0);
        line(ox, oy);
        line(-ox, -oy);
        break;
      case 4:
        // Aromatic bonds are drawn as one dashed line, and the pen goes back to solid for the next
        // bond; any other type draws nothing.
        c.Pen().SetStyle(psDash);
        c.Pen().SetWidth(1);
        line(0, 0);
        c.Pen().SetStyle(psSolid);
        c.Pen().SetWidth(1);
        break;
      default:
        break;
    }
  }
}

void TChemGraph::DrawLabel(TCanvas& c, TCGDispMode mode, int32_t i, bool clip) {
  const TCTab& t = *structure_;
  const int32_t x = Px(t.GetCoords(i, 1) * scale_ + offX_);
  const int32_t y = Px(t.GetCoords(i, 2) * scale_ + offY_);
  // With clipping, a label is drawn only when its atom lies more than 40 pixels inside every clip
  // boundary.
  if (clip && !(clip_[diLeft] + 40 < x && x < clip_[diRight] - 40 && clip_[diTop] + 40 < y &&
                y < clip_[diBottom] - 40))
    return;
  // Hetero mode never labels carbon, even when it is charged or lone.
  if (mode == dmHeteroOnly && t.GetAtNum(i) == kC) return;
  std::string text;
  if (mode == dmNumbers)
    text = std::to_string(i);
  else
    ConstructElemSymb(i, text);
  const uint32_t info = t.GetAtomEntries(i).DispInfo;
  const int32_t attrib = static_cast<int32_t>((info & kAttribBits) >> kAttribShift);
  // The top flag picks the structure colour; otherwise the atom's own colour bits are used.
  TColor color = (info & kNoOwnColor) ? colorStructure_ : (info & kColorBits);
  TFontStyles style = c.Font().Style();
  // Bold and italic are set or cleared for each label, so the style of one atom does not carry
  // over to the next.
  style = (attrib & vaBold) ? style + TFontStyles{fsBold} : style - TFontStyles{fsBold};
  style = (attrib & vaItalic) ? style + TFontStyles{fsItalic} : style - TFontStyles{fsItalic};
  c.Font().SetStyle(style);
  // Inverse labels are drawn as background-coloured text on a box filled with the label's colour.
  if (attrib & vaInverse) {
    c.Brush().SetColor(color);  // a solid box in the label's colour
    color = colorBkg_;
  } else {
    c.Brush().SetStyle(bsClear);
  }
  c.Font().SetColor(color);
  const TSize ext = c.TextExtent(text);
  // Centres the text on the atom's pixel position.
  c.TextOut(x - ext.cx / 2, y - ext.cy / 2, text);
  // The brush is cleared after each label, so the next text is drawn without a box.
  c.Brush().SetStyle(bsClear);
}

// ---- mouse and hit tests --------------------------------------------------------

void TChemGraph::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // Before any drawing, or after one at scale 0, positions map one to one.
  const double s = scale_ > 0 ? scale_ : 1;
  // Undoes the last drawing's mapping: at scale 20 and offX_ 100, X = 140 gives rx = 2.
  const double rx = (X - offX_) / s, ry = (Y - offY_) / s;
  int32_t atom = 0;
  // Starts from a very large distance, so that any atom found is closer.
  double dist = 1.7e308;
  structure_->FindClosestAtom(rx, ry, 0, atom, dist);
  MoveOverStruct(atom, dist, Shift, rx, ry);
}

void TChemGraph::MoveOverStruct(int32_t ClosestAtom, double Dist, TShiftState Shift,
                                double rMousePosX, double rMousePosY) {
  // The event fires only when a handler is assigned.
  if (OnMoveOverStruct) OnMoveOverStruct(this, ClosestAtom, Dist, Shift, rMousePosX, rMousePosY);
}

void TChemGraph::FindRingNextToCursor(float x, float y, RingType& Ring) {
  Ring = RingType{};
  TCTab& t = *structure_;
  // The six atoms nearest to the point, by ascending planar distance.
  std::vector<std::pair<double, int32_t>> near;
  for (int32_t i = 1; i <= t.NAtoms(); ++i) {
    const double d = std::hypot(t.GetCoords(i, 1) - x, t.GetCoords(i, 2) - y);
    // A NaN distance becomes 2e9 and sorts last; stable_sort keeps atoms with equal distances in
    // index order.
    near.push_back({d == d ? d : 2e9, i});
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& p, const auto& q) { return p.first < q.first; });
  if (near.size() > 6) near.resize(6);
  if (near.empty()) return;

  auto rings = std::make_unique<RingListType>();
  // When this call returns less than 2 for the nearest atom, the first ring it listed, if there is
  // one, is the answer. Otherwise the rings of all six nearest atoms are gathered, with no
  // duplicates and at most MaxRings of them.
  if (t.FindShortestRings(static_cast<uint16_t>(near[0].second), *rings) < 2) {
    if (rings->NRings >= 1) Ring = rings->Ring[1];
    return;
  }
  auto gathered = std::make_unique<RingListType>();
  for (const auto& [d, atom] : near) {
    t.FindShortestRings(static_cast<uint16_t>(atom), *rings);
    for (int32_t k = 1; k <= std::min(rings->NRings, MaxRings); ++k) {
      const RingType& r = rings->Ring[k];
      if (RingInRingList(r, *gathered) || gathered->NRings >= MaxRings) continue;
      gathered->Ring[++gathered->NRings] = r;
    }
  }
  double best = 0;
  for (int32_t k = 1; k <= gathered->NRings; ++k) {
    const RingType& r = gathered->Ring[k];
    double sum = 0;
    for (int32_t m = 1; m <= r.Size; ++m)
      sum += std::fabs(t.GetCoords(r.Atoms[m], 1) - x) + std::fabs(t.GetCoords(r.Atoms[m], 2) - y);
    // Picks the ring whose atoms have the smallest total city-block distance to the point; the
    // total is a sum, not a mean, so a larger ring has to lie closer to win.
    if (k == 1 || sum < best) {
      best = sum;
      Ring = r;
    }
  }
}

void TChemGraph::FindChainNexttoCursor(float x, float y, AtListType& Chain) {
  Chain = AtListType{};
  const TCTab& t = *structure_;
  int32_t seed = 0;
  double best = 0;
  for (int32_t i = 1; i <= t.NAtoms(); ++i) {
    // The seed is the nearest atom with fewer than three bonds; if every atom is a branch point,
    // the chain stays empty.
    if (t.GetNBonds(i) >= 3) continue;
    const double d = std::hypot(t.GetCoords(i, 1) - x, t.GetCoords(i, 2) - y);
    if (seed == 0 || d < best) {
      seed = i;
      best = d;
    }
  }
  if (seed == 0) return;
  std::vector<bool> seen(static_cast<size_t>(t.NAtoms()) + 1, false);
  seen[static_cast<size_t>(seed)] = true;
  // Walks from the seed through atoms with two neighbours; a ring of such
  // atoms ends where it meets an atom already taken.
  auto walk = [&](int32_t first) {
    std::vector<int32_t> part;
    int32_t prev = seed, cur = first;
    while (cur >= 1 && cur <= t.NAtoms() && !seen[static_cast<size_t>(cur)]) {
      seen[static_cast<size_t>(cur)] = true;
      part.push_back(cur);
      // An atom with other than two bonds still joins the chain as its end, and the walk stops
      // there.
      if (t.GetNBonds(cur) != 2) break;
      const int32_t a = t.GetConnTo(cur, 1), b = t.GetConnTo(cur, 2);
      // Continues to whichever neighbour is not the atom we came from.
      const int32_t next = a == prev ? b : a;
      prev = cur;
      cur = next;
    }
    return part;
  };
  // A seed with no bonds gets neighbour 0, which fails the loop test at once, so the chain is just
  // the seed.
  std::vector<int32_t> left = walk(t.GetConnTo(seed, 1));
  std::vector<int32_t> right =
      t.GetNBonds(seed) >= 2 ? walk(t.GetConnTo(seed, 2)) : std::vector<int32_t>{};
  std::vector<int32_t> chain(left.rbegin(), left.rend());
  chain.push_back(seed);
  chain.insert(chain.end(), right.begin(), right.end());
  // Turns the chain so that it runs from its left end (smaller x) to its right end.
  if (t.GetCoords(chain.front(), 1) > t.GetCoords(chain.back(), 1))
    std::reverse(chain.begin(), chain.end());
  for (int32_t a : chain) {
    // Atoms past MaxAtoms are dropped.
    if (Chain.NAtoms >= MaxAtoms) break;
    Chain.Atoms[++Chain.NAtoms] = a;
  }
}

// ---- layout search --------------------------------------------------------------

double TChemGraph::LayoutScore(int32_t L) const {
  const TCTab& t = *structure_;
  const int32_t n = t.NAtoms();
  auto dist = [&](int32_t i, int32_t j) {
    const double dx = t.GetCoords(i, 1) - t.GetCoords(j, 1);
    const double dy = t.GetCoords(i, 2) - t.GetCoords(j, 2);
    const double dz = t.GetCoords(i, 3) - t.GetCoords(j, 3);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  // 1.732 approximates the square root of 3: two bonds of length L at 120 degrees put their outer
  // atoms 1.732 L apart.
  const double angle = 1.732 * L;
  double e = 0;
  for (int32_t i = 1; i < n; ++i)
    for (int32_t j = i + 1; j <= n; ++j) {
      const double d = dist(i, j);
      // Unbonded pairs add their 3D distance, so spreading atoms apart raises the score.
      if (t.CheckConnect(i, j) == 0) {
        e += d;
        continue;
      }
      // Bonded pairs lose half the squared gap between their length and L, and for every other
      // neighbour of either end, half the squared gap between the 1-3 distance and 1.732 L.
      e -= (d - L) * (d - L) / 2;
      for (int32_t s = 1; s <= MaxConn; ++s) {
        const int32_t m = t.GetConnTo(i, s);
        if (m != 0 && m != j) e -= (dist(j, m) - angle) * (dist(j, m) - angle) / 2;
        const int32_t q = t.GetConnTo(j, s);
        if (q != 0 && q != i) e -= (dist(i, q) - angle) * (dist(i, q) - angle) / 2;
      }
    }
  return e;
}

void TChemGraph::OptimizeMolShape(int32_t L) {
  TCTab& t = *structure_;
  const int32_t n = t.NAtoms();
  // Nothing changes for L below 1 or for fewer than two atoms.
  if (L < 1 || n < 2) return;
  // Every coordinate change notifies; painting each of them would only
  // slow the search (nothing reaches the screen before it ends), so the
  // control paints once at the end.
  quiet_ = true;
  struct Move {
    int32_t atom;
    double x, y;
  };
  // 2L is capped at INT32_MAX so it cannot overflow.
  const int32_t span = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{L}, INT32_MAX));
  double e0 = LayoutScore(L);
  for (int32_t k = 1; k <= 100 * n; ++k) {
    // The move size falls with each step, from 1.09 at k = 1 to 0 at k = 110.
    const double f = (110.0 - k) / 100.0;
    Move moved[2];
    int32_t count = 0;
    auto shift = [&] {
      const int32_t a = Random(n) + 1;
      const double u = double(Random(span)) - L, v = double(Random(span)) - L;
      moved[count++] = {a, t.GetCoords(a, 1), t.GetCoords(a, 2)};
      t.SetCoords(a, 1, static_cast<float>(t.GetCoords(a, 1) + u * f));
      t.SetCoords(a, 2, static_cast<float>(t.GetCoords(a, 2) + v * f));
    };
    shift();
    // Odd steps move one atom and even steps move two.
    if (k % 2 == 0) shift();
    const double e = LayoutScore(L);
    // A move that lowers the score or makes it NaN is undone; restoring in reverse order returns
    // an atom picked twice to its first position.
    if (e < e0 || !(e == e)) {
      for (int32_t m = count - 1; m >= 0; --m) {
        t.SetCoords(moved[m].atom, 1, static_cast<float>(moved[m].x));
        t.SetCoords(moved[m].atom, 2, static_cast<float>(moved[m].y));
      }
    } else {
      e0 = e;
    }
  }
  // Painting is switched back on and the final layout is drawn once.
  quiet_ = false;
  Redraw();
}

void RegisterChemGraph() {
  // Registers TChemGraph as a component under the group "VRX".
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TChemGraph>("TChemGraph")});
}

}  // namespace vrx::chem
