// The structure diagram: the two-dimensional drawing of the molecule held
// in the control's own connection table. Bonds are lines (double and
// triple bonds parallel lines, aromatic bonds dashed); atom labels carry
// implicit hydrogens and charges as the display mode asks; the molecule is
// scaled to fit. The control reports the atom nearest to the mouse, finds
// the ring or chain next to a point and can improve the layout by a random
// search.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vrx/chem/ConnectionTable.h"
#include "vrx/controls/ControlTypes.h"
#include "vrx/host/Controls.h"

namespace vrx::chem {

using controls::csBWG;
using controls::csSystem;
using controls::fsEmbossed;
using controls::fsEngraved;
using controls::fsLowered;
using controls::fsNone;
using controls::fsRaised;
using controls::fsSimple;
using controls::TColorScheme;
using controls::TFrameStyle;

// Which atoms get labels: none but ions and lone atoms, every atom other
// than carbon, every atom, or every atom by its number.
enum TCGDispMode : uint8_t { dmSkeleton, dmHeteroOnly, dmAllAtoms, dmNumbers };

enum TDirection : uint8_t { diLeft, diTop, diRight, diBottom };

// Visual attribute bits of an atom label (combinable).
inline constexpr int32_t vaBold = 1, vaInverse = 2, vaItalic = 4;

using TMoveOverStructEvent =
    std::function<void(TObject* Sender, int32_t ClosestAtom, double Dist, TShiftState Shift,
                       double rMousePosX, double rMousePosY)>;

// Setters store a changed value and repaint at once; every notified change
// of Structure repaints as well.
class TChemGraph : public vrx::TGraphicControl {
 public:
  explicit TChemGraph(vrx::TComponent* AOwner);
  ~TChemGraph() override;

  // The molecule shown; owned by the control.
  TCTab& Structure() { return *structure_; }
  const TCTab& Structure() const { return *structure_; }

  TColor ColorBkg() const { return colorBkg_; }
  void SetColorBkg(TColor v) { Set(colorBkg_, v); }
  // Bonds, labels and the text of an empty control.
  TColor ColorStructure() const { return colorStructure_; }
  void SetColorStructure(TColor v) { Set(colorStructure_, v); }
  TColorScheme ColorScheme() const { return colorScheme_; }
  void SetColorScheme(TColorScheme v);
  TCGDispMode DisplayMode() const { return displayMode_; }
  void SetDisplayMode(TCGDispMode v);
  TFrameStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameStyle v);
  // Upper limit of the drawn mean bond length in pixels; 0 or less: none.
  int32_t MaxBondLeng() const { return maxBondLeng_; }
  void SetMaxBondLeng(int32_t v) { Set(maxBondLeng_, v); }

  // An atom's own label colour (low 26 bits); 0 for an atom not in the
  // table. Writing gives the atom its own colour and repaints.
  TColor AtColor(int32_t i) const;
  void SetAtColor(int32_t i, TColor c);
  // vaBold, vaInverse, vaItalic combined (0..7); 0 for an atom not in the table.
  int32_t VisAttrib(int32_t i) const;
  void SetVisAttrib(int32_t i, int32_t v);
  // Edges used when drawing with clipping; no repaint.
  int32_t ClipBoundary(TDirection d) const;
  void SetClipBoundary(TDirection d, int32_t v);

  // The transformation of the last drawing: pixel = coordinate * Scale + offset.
  double Scale() const { return scale_; }
  double OffsetX() const { return offX_; }
  double OffsetY() const { return offY_; }

  // The label of atom i as the labelled modes show it ("NH3+", "OH", "Cl");
  // returns its length (0, text empty, for an atom not in the table).
  int32_t ConstructElemSymb(int32_t i, std::string& text) const;

  // Draws the molecule on any canvas with the given transformation, which
  // becomes the control's transformation; with Clip, nothing leaves the
  // clip boundary less a margin.
  void DrawMolRaw(TCGDispMode Mode, double Scale, double OffX, double OffY, bool Clip,
                  vrx::TCanvas& Canvas);
  // Draws the molecule (no background or frame) on the control's canvas,
  // fitted into the rectangle; MaxBond limits the mean bond length as
  // MaxBondLeng does.
  void ShowMoleculeInABox(TCGDispMode Mode, int32_t Left, int32_t Top, int32_t Right,
                          int32_t Bottom, int32_t MaxBond);
  // Draws the whole control (background, frame, molecule) at its size on
  // any canvas, a metafile or a printer page as well as a bitmap.
  void DrawTo(vrx::TCanvas& canvas);

  // Smooth bonds, rings and labels; off by default, so the pixels stay exact.
  bool Antialiased() const { return antialiased_; }
  void SetAntialiased(bool v) { Set(antialiased_, v); }

  // Hit tests in molecule coordinates. Ring: the ring next to the point,
  // Size 0 when there is none. Chain: the unbranched chain through the
  // nearest atom with fewer than three neighbours, from the end with the
  // smaller x; empty when there is none.
  void FindRingNextToCursor(float x, float y, RingType& Ring);
  void FindChainNexttoCursor(float x, float y, AtListType& Chain);

  // Random improvement of the 2D layout towards bonds of BondLength; a
  // change is kept only when the layout score does not get worse. Does
  // nothing for BondLength < 1 or fewer than two atoms; repaints once.
  void OptimizeMolShape(int32_t BondLength);

  // Fires OnMoveOverStruct with the control as sender.
  void MoveOverStruct(int32_t ClosestAtom, double Dist, TShiftState Shift, double rMousePosX,
                      double rMousePosY);

  TMoveOverStructEvent OnMoveOverStruct;

 protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  template <class T>
  void Set(T& field, T v) {
    if (field == v) return;
    field = v;
    Redraw();
  }
  // Paints at once when visible or designed.
  void Redraw();
  bool antialiased_ = false;
  void StructureHasChanged(TObject* Sender);
  // The atoms' bounding box and mean bond length; false for an empty table.
  bool Extents(double& minX, double& minY, double& maxX, double& maxY, double& bond) const;
  void DrawBonds(vrx::TCanvas& c, TCGDispMode mode, int32_t a, bool clip);
  void DrawLabel(vrx::TCanvas& c, TCGDispMode mode, int32_t i, bool clip);
  int32_t LabelLength(TCGDispMode mode, int32_t i) const;
  double LayoutScore(int32_t L) const;

  std::unique_ptr<TCTab> structure_;
  TColor colorBkg_ = 0xC0C0C0, colorStructure_ = 0x000080;
  TColorScheme colorScheme_ = csBWG;
  TCGDispMode displayMode_ = dmSkeleton;
  TFrameStyle frameStyle_ = fsRaised;
  int32_t maxBondLeng_ = 30;
  TColor shadow_ = 0x808080, highlight_ = 0xFFFFFF;
  double scale_ = 1.0, offX_ = 0, offY_ = 0;
  int32_t clip_[4] = {0, 0, 800, 600};
  int32_t fontSize_ = 8;  // label font size of the drawing in progress
  bool quiet_ = false;    // structure changes do not repaint (layout search)
};

// Registers TChemGraph on the palette page "VRX".
void RegisterChemGraph();

}  // namespace vrx::chem
