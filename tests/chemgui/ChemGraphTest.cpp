// The structure diagram: labels, the fit into the control, bond pixels by
// type, frames, label colours, the mouse report, ring and chain hit tests,
// the layout search and input that must not break the drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "ChemGuiTestUtil.h"
#include "vrx/chem/Elements.h"
#include "vrx/chem/gui/ChemGraph.h"
#include "vrx/host/System.h"

namespace vrx::chem {
namespace {

using testing::Atom;
using testing::Bond;
using testing::Build;
using Graph = testing::OnForm<TChemGraph>;

// Atomic numbers, used as the element field of the atoms that Build creates.
constexpr int C = 6, N = 7, O = 8, S = 16, Cl = 17, Na = 11;

// Two carbons 100 units apart drawn at 2.84 px per unit: atom 1 at pixel
// (8, 100), atom 2 at (292, 100).
void TwoCarbons(Graph& g, int type) {
  // With no frame and no bond-length limit, the fit alone sets the scale: 100 units at 2.84 px
  // give 284 px, which leaves 8 px on each side of the 300 px width.
  g.ctl->SetFrameStyle(fsNone);
  g.ctl->SetMaxBondLeng(0);
  Build(g.ctl->Structure(), {{C, 0, 0}, {C, 100, 0}}, {{1, 2, type}});
}

// Number and bounding box of the pixels in one colour. The minimums start huge and the maximums
// start at -1, so the first match sets all four; if nothing matches, n stays 0 and the box stays
// inverted.
struct Ink {
  int n = 0, x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};
// Scans every pixel of the control. The colour goes through ColorToRGB first, so system colours
// compare as the RGB value that was actually painted.
Ink InkOf(Graph& g, TColor c) {
  Ink k;
  for (int y = 0; y < g.ctl->Height(); ++y)
    for (int x = 0; x < g.ctl->Width(); ++x)
      if (g.At(x, y) == ColorToRGB(c)) {
        ++k.n;
        k.x1 = std::min(k.x1, x);
        k.x2 = std::max(k.x2, x);
        k.y1 = std::min(k.y1, y);
        k.y2 = std::max(k.y2, y);
      }
  return k;
}

// Atom 1 gets the element and charge of the case, plus one carbon neighbour for each listed bond
// type. The expected label then gives the implicit hydrogens: carbon with one single bond shows
// CH3, N+ with one single bond shows NH3+, and two aromatic bonds (type 4) leave a bare C.
TEST(ChemGraphLabels, SuffixesByElementChargeAndBonds) {
  struct Case {
    int z, charge;
    std::vector<int> bonds;  // types of bonds to carbon neighbours
    std::string label;
  };
  const Case cases[] = {
      {C, 0, {1}, "CH3"},      {C, 0, {1, 2}, "CH"},       {C, 0, {}, "CH4"},   {C, 0, {4, 4}, "C"},
      {C, 1, {1, 1, 1}, "C+"}, {O, 0, {1}, "OH"},          {O, 0, {2}, "O"},    {O, -1, {1}, "O-"},
      {O, 1, {1, 1}, "OH+"},   {N, 1, {1}, "NH3+"},        {N, 0, {}, "NH3"},   {N, 0, {2, 1}, "N"},
      {N, -1, {1}, "NH-"},     {N, 1, {1, 1, 1, 1}, "N+"}, {S, 0, {1, 1}, "S"}, {Cl, 0, {1}, "Cl"},
      {Na, 1, {}, "Na+"},      {Cl, -1, {}, "Cl-"},
  };
  for (const Case& c : cases) {
    Graph g;
    std::vector<Atom> atoms = {{c.z, 0, 0, c.charge}};
    std::vector<Bond> bonds;
    for (size_t k = 0; k < c.bonds.size(); ++k) {
      // Neighbours sit at distinct points (k+1, 1), so no two atoms coincide.
      atoms.push_back({C, double(k + 1), 1});
      bonds.push_back({1, int(k) + 2, c.bonds[k]});
    }
    Build(g.ctl->Structure(), atoms, bonds);
    std::string text;
    // The return value is the label's length, so a caller can size the text without measuring the
    // string.
    EXPECT_EQ(g.ctl->ConstructElemSymb(1, text), int(c.label.size()));
    EXPECT_EQ(text, c.label) << CElemSymb(c.z) << " charge " << c.charge;
  }
  // With an empty table, atom 1 does not exist: the call returns 0 and clears the string. The
  // string is prefilled with "x" to prove that it gets overwritten.
  Graph g;
  std::string text = "x";
  EXPECT_EQ(g.ctl->ConstructElemSymb(1, text), 0);
  EXPECT_EQ(text, "");
}

TEST(ChemGraphPaint, BondTypesAsParallelAndDashedLines) {
  // 0x000080 is the default structure colour that the registration test checks.
  const TColor ink = ColorToRGB(0x000080);
  struct Case {
    int type;
    std::vector<int> on, off;  // rows at x = 150 with and without ink
  };
  const Case cases[] = {
      {1, {100}, {98, 102}},
      {2, {98, 102}, {100, 97, 103}},
      {3, {97, 100, 103}, {98, 102}},
  };
  for (const Case& c : cases) {
    Graph g;
    TwoCarbons(g, c.type);
    g.ctl->Repaint();
    EXPECT_DOUBLE_EQ(g.ctl->Scale(), 2.84);
    for (int y : c.on) EXPECT_EQ(g.At(150, y), ink) << "type " << c.type << " row " << y;
    for (int y : c.off) EXPECT_NE(g.At(150, y), ink) << "type " << c.type << " row " << y;
    // Atom 1 is at x = 8 and atom 2 at x = 292, so nothing may extend past either end.
    EXPECT_EQ(g.Count(ink, 0, 0, 7, 200), 0) << "nothing left of atom 1";
    EXPECT_EQ(g.Count(ink, 293, 0, 300, 200), 0) << "nothing right of atom 2";
  }
  Graph g;
  TwoCarbons(g, 4);
  g.ctl->Repaint();
  // The aromatic centre line is counted over 260 columns. Between 60 and 250 inked pixels means
  // dashes with gaps, neither solid nor missing.
  const int on = g.Count(ink, 20, 100, 280, 101);
  EXPECT_GT(on, 60) << "aromatic: dashes";
  EXPECT_LT(on, 250) << "aromatic: with gaps";
  // An aromatic bond has no parallel line: every row except 100 is empty.
  EXPECT_EQ(g.Count(ink, 0, 0, 300, 99) + g.Count(ink, 0, 101, 300, 200), 0);
}

TEST(ChemGraphPaint, LabelledEndsAreCutBack) {
  Graph g;
  TwoCarbons(g, 1);
  const TColor ink = ColorToRGB(0x000080);
  g.ctl->Repaint();
  // In skeleton mode carbon has no label, so the bond runs right up to the atom at x = 8.
  EXPECT_EQ(g.Count(ink, 13, 100, 19, 101), 6) << "skeleton: the bond reaches the atom";
  // Setting the display mode repaints by itself. The number label at atom 1 moves the bond start
  // from 8 to about 19, so columns 13 to 18 go blank while column 19 and the middle stay inked.
  g.ctl->SetDisplayMode(dmNumbers);  // label font 20 pt: ends move by 11 px
  EXPECT_EQ(g.Count(ink, 13, 100, 19, 101), 0);
  EXPECT_EQ(g.At(19, 100), ink);
  EXPECT_EQ(g.At(150, 100), ink);
}

TEST(ChemGraphPaint, FitCentresAndLimitsBondLength) {
  // Coordinates far from the origin, negative ones included, land in the
  // middle of the control.
  Graph g;
  g.ctl->SetMaxBondLeng(0);
  Build(g.ctl->Structure(), {{C, -500, -300}, {C, -400, -300}, {C, -450, -280}},
        {{1, 2, 1}, {2, 3, 1}});
  g.ctl->Repaint();
  Ink k = InkOf(g, 0x000080);
  // The centre of the ink box must land at the middle of the 300 x 200 control, whatever the
  // offset of the coordinates.
  EXPECT_NEAR((k.x1 + k.x2) / 2.0, 150, 1.5);
  EXPECT_NEAR((k.y1 + k.y2) / 2.0, 100, 1.5);
  EXPECT_GT(k.x2 - k.x1, 270) << "fills the width";

  // A limit of 30 caps the scale at 30 px per mean bond length. The mean is (100 + 53.85) / 2 =
  // 76.93, so the scale is about 0.39 and bond 1-2 spans about 39 px.
  g.ctl->SetMaxBondLeng(30);
  const double mean = (100 + std::hypot(50, 20)) / 2;  // each bond counted from both ends
  EXPECT_NEAR(g.ctl->Scale(), 30 / mean, 1e-9);
  k = InkOf(g, 0x000080);
  EXPECT_NEAR((k.x1 + k.x2) / 2.0, 150, 1.5);
  EXPECT_NEAR(k.x2 - k.x1, 100 * 30 / mean, 2);

  // One atom: a label in the middle whatever its coordinates.
  Build(g.ctl->Structure(), {{N, 7777, -3}}, {});
  g.ctl->Repaint();
  k = InkOf(g, 0x000080);
  // Make sure a label was drawn at all before checking where it sits.
  ASSERT_GT(k.n, 10);
  EXPECT_NEAR((k.x1 + k.x2) / 2.0, 150, 3);
  EXPECT_NEAR((k.y1 + k.y2) / 2.0, 100, 4);
}

TEST(ChemGraphPaint, EmptyTableAndFrames) {
  const TColor shadow = 0x808080, white = 0xFFFFFF, black = 0, bkg = 0xC0C0C0;
  struct Case {
    TFrameStyle style;
    TColor corner, inner, bottom;
  };
  const Case cases[] = {
      {fsNone, bkg, bkg, bkg},
      {fsSimple, shadow, bkg, shadow},
      {fsLowered, shadow, black, white},
      {fsRaised, shadow, white, black},
      {fsEmbossed, white, shadow, shadow},
      {fsEngraved, shadow, white, white},
  };
  for (const Case& c : cases) {
    Graph g;
    g.ctl->SetFrameStyle(c.style);
    g.ctl->Repaint();
    // The corner, the pixel one step in and the bottom-middle pixel tell the frame styles apart.
    // fsNone leaves the grey background at all three.
    EXPECT_EQ(g.At(0, 0), c.corner) << int(c.style);
    EXPECT_EQ(g.At(1, 1), c.inner) << int(c.style);
    EXPECT_EQ(g.At(150, 199), c.bottom) << int(c.style);
    // An empty table still paints a message in the structure colour across the middle band.
    EXPECT_GT(g.Count(0x000080, 40, 80, 260, 120), 20) << "the empty-table message";
  }
  Graph g;
  // The system scheme swaps the frame's fixed colours for system colours, which are resolved
  // before comparing.
  g.ctl->SetColorScheme(csSystem);
  EXPECT_EQ(g.At(1, 1), ColorToRGB(clBtnHighlight));
}

TEST(ChemGraphPaint, SettersRepaintOnlyOnChange) {
  Graph g;
  Build(g.ctl->Structure(), {{O, 0, 0}, {C, 10, 0}}, {{1, 2, 1}});
  // paints counts repaints, so each step below can be checked for whether it redrew.
  const int before = g.ctl->paints;
  // These calls either repeat the current defaults or name atoms 0 and 3, which are outside the
  // two-atom table. None of them may repaint, and AtColor(3) reads as 0.
  g.ctl->SetColorBkg(0xC0C0C0);
  g.ctl->SetDisplayMode(dmSkeleton);
  g.ctl->SetAtColor(0, clRed);
  g.ctl->SetAtColor(3, clRed);
  g.ctl->SetVisAttrib(3, 1);
  EXPECT_EQ(g.ctl->paints, before);
  EXPECT_EQ(g.ctl->AtColor(3), 0u);
  g.ctl->SetDisplayMode(dmAllAtoms);
  // A changed mode repaints once, and a change made directly on the table repaints once more
  // through its notification.
  g.ctl->Structure().SetCharge(2, 1);
  EXPECT_EQ(g.ctl->paints, before + 2) << "a setter and a notified table change";
}

TEST(ChemGraphPaint, OwnColourBoldAndInverseLabels) {
  Graph g;
  // The hetero-only mode labels O but not C, so the red pixels come from the O label alone.
  g.ctl->SetDisplayMode(dmHeteroOnly);
  Build(g.ctl->Structure(), {{O, 0, 0}, {C, 10, 0}}, {{1, 2, 1}});
  g.ctl->SetAtColor(1, clRed);
  EXPECT_EQ(g.ctl->AtColor(1), clRed);
  EXPECT_GT(g.Count(clRed), 10) << "the O label in its own colour";
  const int plain = g.Count(clRed);

  g.ctl->SetVisAttrib(1, vaBold);
  EXPECT_EQ(g.ctl->VisAttrib(1), vaBold);
  EXPECT_GT(g.Count(clRed), plain) << "bold strokes are heavier";

  g.ctl->SetVisAttrib(1, vaInverse);
  const int box = g.Count(clRed);
  // The inverse attribute fills a box in the label colour, so it gives far more red pixels than
  // the plain text does.
  EXPECT_GT(box, 3 * plain) << "a filled box in the label colour";
  EXPECT_EQ(g.ctl->AtColor(1), clRed) << "attribute and colour are kept apart";
  // The attribute sits in the top four bits of DispInfo, apart from the colour, and inverse reads
  // as 2.
  EXPECT_EQ(g.ctl->Structure().GetAtomEntries(1).DispInfo >> 28, 2u);
}

TEST(ChemGraphMouse, ReportsClosestAtomInMoleculeCoordinates) {
  Graph g;
  ASSERT_TRUE(testing::LoadMolfile(g.ctl->Structure(), "benzene.mol"));
  g.ctl->Repaint();
  int atom = -1;
  double dist = -1, rx = 0, ry = 0;
  g.ctl->OnMoveOverStruct = [&](TObject* s, int32_t a, double d, TShiftState, double x, double y) {
    EXPECT_EQ(s, g.ctl);
    atom = a;
    dist = d;
    rx = x;
    ry = y;
  };
  const TCTab& t = g.ctl->Structure();
  // Molecule to pixel mapping: coordinate times Scale plus Offset, rounded to the nearest pixel.
  const int px = int(std::lround(t.GetCoords(3, 1) * g.ctl->Scale() + g.ctl->OffsetX()));
  const int py = int(std::lround(t.GetCoords(3, 2) * g.ctl->Scale() + g.ctl->OffsetY()));
  TInputEvent e;
  e.kind = TInputEvent::MouseMove;
  // One pixel right of atom 3 gives a non-zero distance while atom 3 stays the closest atom.
  e.pos = {px + 1, py};
  g.ctl->Dispatch(e);
  EXPECT_EQ(atom, 3);
  // The handler gets the pixel mapped back into molecule units: (pixel - offset) / scale.
  EXPECT_NEAR(rx, (px + 1 - g.ctl->OffsetX()) / g.ctl->Scale(), 1e-9);
  EXPECT_NEAR(dist, std::hypot(rx - t.GetCoords(3, 1), ry - t.GetCoords(3, 2)), 1e-6);

  g.ctl->Structure().Clear();
  g.ctl->Dispatch(e);
  // On an empty table the report gives atom 0 and the distance 1.7e308 to mean that no atom was
  // found.
  EXPECT_EQ(atom, 0);
  EXPECT_EQ(dist, 1.7e308);
}

TEST(ChemGraphHitTests, RingNextToPoint) {
  Graph g;
  TCTab& t = g.ctl->Structure();
  ASSERT_TRUE(testing::LoadMolfile(t, "naphthalene.mol"));
  RingListType sssr;
  ASSERT_EQ(t.FindSSSR(sssr), 2);
  for (int k = 1; k <= 2; ++k) {
    // The ring list and each ring's atom list are read from index 1 onwards.
    const RingType& want = sssr.Ring[k];
    double cx = 0, cy = 0;
    for (int m = 1; m <= want.Size; ++m) {
      // The cursor goes to the ring's centroid, which lies inside that ring and not the other one.
      cx += t.GetCoords(want.Atoms[m], 1) / want.Size;
      cy += t.GetCoords(want.Atoms[m], 2) / want.Size;
    }
    RingType got;
    g.ctl->FindRingNextToCursor(float(cx), float(cy), got);
    ASSERT_EQ(got.Size, want.Size);
    std::set<int> a(want.Atoms.begin(), want.Atoms.begin() + want.Size),
        b(got.Atoms.begin(), got.Atoms.begin() + got.Size);
    EXPECT_EQ(a, b) << "ring " << k;
  }
  // A chain has no ring; an empty table neither.
  Build(t, {{C, 0, 0}, {C, 10, 0}}, {{1, 2, 1}});
  RingType none;
  // Size is preset to 9 to prove that the call resets it to 0 when no ring is found.
  none.Size = 9;
  g.ctl->FindRingNextToCursor(0, 0, none);
  EXPECT_EQ(none.Size, 0);
  t.Clear();
  g.ctl->FindRingNextToCursor(0, 0, none);
  EXPECT_EQ(none.Size, 0);
}

TEST(ChemGraphHitTests, ChainNextToPoint) {
  Graph g;
  TCTab& t = g.ctl->Structure();
  // A ring on the left (atoms 1-6) with a propyl chain 7-8-9 to the right
  // of atom 1, and atom 10 on atom 5.
  Build(t,
        {{C, 0, 0},
         {C, -10, 6},
         {C, -20, 0},
         {C, -20, -10},
         {C, -10, -16},
         {C, 0, -10},
         {C, 10, 6},
         {C, 20, 0},
         {C, 30, 6},
         {O, -10, -26}},
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 5, 1},
         {5, 6, 1},
         {6, 1, 1},
         {1, 7, 1},
         {7, 8, 1},
         {8, 9, 1},
         {5, 10, 1}});
  // Returns the first NAtoms entries of the walk as a plain vector.
  auto chain = [&](float x, float y) {
    AtListType c;
    g.ctl->FindChainNexttoCursor(x, y, c);
    return std::vector<int>(c.Atoms.begin(), c.Atoms.begin() + c.NAtoms);
  };
  // A click near end atom 9 (30, 6) walks back to the branch atom 1, which carries three
  // neighbours. The list runs from the branch outward.
  EXPECT_EQ(chain(31, 7), (std::vector<int>{1, 7, 8, 9})) << "from the end, up to the branch";
  // A click near the middle atom 8 (20, 0) extends both ways and gives the same ordered list.
  EXPECT_EQ(chain(19, 1), (std::vector<int>{1, 7, 8, 9})) << "from the middle, both ways";
  // Near ring atom 3 the walk stops at atoms 5 and 1, the ring atoms that carry atom 10 and the
  // chain.
  EXPECT_EQ(chain(-21, 1), (std::vector<int>{5, 4, 3, 2, 1})) << "ring atoms between branches";

  // A ring of two-neighbour atoms ends where the walk comes round.
  Build(t, {{C, 0, 0}, {C, 10, 0}, {C, 15, 8}, {C, 10, 16}, {C, 0, 16}, {C, -5, 8}},
        {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}});
  // Every atom in this ring has two neighbours, so the walk ends when it returns to its start,
  // after six distinct atoms.
  std::vector<int> ring = chain(0, 0);
  EXPECT_EQ(ring.size(), 6u);
  EXPECT_EQ(std::set<int>(ring.begin(), ring.end()).size(), 6u);
  t.Clear();
  EXPECT_TRUE(chain(0, 0).empty());
}

TEST(ChemGraphLayout, OptimizeSeparatesAtomsAndPaintsOnce) {
  Graph g;
  TCTab& t = g.ctl->Structure();
  // Propane with every atom on the same spot.
  Build(t, {{C, 0, 0}, {C, 0, 0}, {C, 0, 0}}, {{1, 2, 1}, {2, 3, 1}});
  // A fixed seed makes the random layout search repeat from run to run.
  SetRandSeed(7);
  const int before = g.ctl->paints;
  // 30 is the target bond length. The whole search must end in exactly one repaint.
  g.ctl->OptimizeMolShape(30);
  EXPECT_EQ(g.ctl->paints, before + 1);
  auto d = [&](int i, int j) {
    return std::hypot(t.GetCoords(i, 1) - t.GetCoords(j, 1), t.GetCoords(i, 2) - t.GetCoords(j, 2));
  };
  EXPECT_NEAR(d(1, 2), 30, 10);
  EXPECT_NEAR(d(2, 3), 30, 10);
  // Coinciding atoms must be pushed apart into an open chain, not left folded back on each other.
  EXPECT_GT(d(1, 3), d(1, 2)) << "the chain opens up";

  const CTElem keep = t.GetAtomEntries(1);
  // A zero or negative bond length skips the search and leaves the coordinates exactly as they
  // were.
  g.ctl->OptimizeMolShape(0);
  g.ctl->OptimizeMolShape(-5);
  EXPECT_EQ(t.GetAtomEntries(1).Coords, keep.Coords) << "no bond length, no search";
}

TEST(ChemGraphDraw, BoxAndClipKeepInsideTheirRectangles) {
  Graph g;
  ASSERT_TRUE(testing::LoadMolfile(g.ctl->Structure(), "caffeine.mol"));
  const TColor ink = ColorToRGB(0x000080);
  // Fills the canvas white so that only ink from the next drawing call is counted.
  auto clearCanvas = [&] {
    TCanvas& c = g.ctl->Canvas();
    c.Brush().SetColor(clWhite);
    c.FillRect({0, 0, 300, 200});
  };
  clearCanvas();
  // The box spans x 20 to 120 and y 30 to 90. The ink may reach 1 px past it, no more.
  g.ctl->ShowMoleculeInABox(dmSkeleton, 20, 30, 120, 90, 0);
  const Ink all = InkOf(g, ink);
  EXPECT_GT(all.n, 50);
  EXPECT_GE(all.x1, 19);
  EXPECT_LE(all.x2, 121);
  EXPECT_GE(all.y1, 29);
  EXPECT_LE(all.y2, 91);
  EXPECT_GT(all.x2 - all.x1, 50) << "fitted, not shrunk away";

  clearCanvas();
  // Clip to the rectangle 100..200 by 50..150 before drawing at scale 1.
  g.ctl->SetClipBoundary(diLeft, 100);
  g.ctl->SetClipBoundary(diTop, 50);
  g.ctl->SetClipBoundary(diRight, 200);
  g.ctl->SetClipBoundary(diBottom, 150);
  EXPECT_EQ(g.ctl->ClipBoundary(diRight), 200);
  g.ctl->DrawMolRaw(dmAllAtoms, 1.0, 0, 0, true, g.ctl->Canvas());
  const Ink clipped = InkOf(g, ink);
  EXPECT_GT(clipped.n, 0);
  // Ends stay 4 px inside; parallel lines of multiple bonds lie up to 3 px
  // beside them.
  EXPECT_GE(clipped.x1, 101);
  EXPECT_LE(clipped.x2, 199);
  EXPECT_GE(clipped.y1, 51);
  EXPECT_LE(clipped.y2, 149);
}

TEST(ChemGraphDraw, DisplayModesAddLabels) {
  Graph g;
  ASSERT_TRUE(testing::LoadMolfile(g.ctl->Structure(), "caffeine.mol"));
  g.ctl->SetMaxBondLeng(0);
  g.ctl->SetFrameStyle(fsNone);
  int ink[4];
  // The four modes are consecutive values starting at dmSkeleton, and each value indexes the
  // array. Each SetDisplayMode call repaints, so Count sees the new mode.
  for (int m = dmSkeleton; m <= dmNumbers; ++m) {
    g.ctl->SetDisplayMode(TCGDispMode(m));
    ink[m] = g.Count(0x000080);
  }
  EXPECT_LT(ink[dmSkeleton], ink[dmHeteroOnly]);
  EXPECT_LT(ink[dmHeteroOnly], ink[dmAllAtoms]);
  EXPECT_GT(ink[dmNumbers], ink[dmSkeleton]);
}

TEST(ChemGraphDraw, BadGeometryAndSizesDrawSafely) {
  Graph g;
  TCTab& t = g.ctl->Structure();
  // Every atom on one spot, every bond type and one that is none.
  Build(t, {{C, 5, 5}, {N, 5, 5, 1}, {O, 5, 5}, {C, 5, 5}},
        {{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 1, 4}});
  // Changes one bond to type 9, which is none of the types 1 to 4 drawn above.
  t.SetTypConn(1, 1, 9);
  for (int m = dmSkeleton; m <= dmNumbers; ++m) {
    g.ctl->SetDisplayMode(TCGDispMode(m));
    // All atoms share one point, so every label piles up at the centre of the control.
    EXPECT_GT(g.Count(0x000080, 130, 85, 170, 115), 0) << "labels in the middle, mode " << m;
    // Zero-length bonds must not drive the scale to infinity or NaN.
    EXPECT_TRUE(std::isfinite(g.ctl->Scale()));
  }
  const float inf = std::numeric_limits<float>::infinity();
  // NaN and infinite coordinates must still leave a finite scale.
  t.SetCoords(2, 1, std::nanf(""));
  t.SetCoords(3, 2, inf);
  EXPECT_TRUE(std::isfinite(g.ctl->Scale()));
  // Zero, one-pixel, tiny and negative-width bounds must paint and fit without a negative scale.
  for (auto [w, h] : {std::pair{0, 0}, {1, 1}, {12, 5}, {-3, 40}}) {
    g.ctl->SetBounds(0, 0, w, h);
    g.ctl->Repaint();
    g.ctl->ShowMoleculeInABox(dmAllAtoms, 0, 0, w, h, 30);
    EXPECT_GE(g.ctl->Scale(), 0);
  }
}

TEST(ChemGraphRegistration, OnPaletteVRX) {
  // Registration makes the class findable by name. The checks below are the defaults of a fresh
  // instance.
  RegisterChemGraph();
  auto cls = FindComponentClass("TChemGraph");
  ASSERT_TRUE(cls.has_value());
  TForm form(nullptr);
  auto made = cls->Create(&form);
  auto* g = dynamic_cast<TChemGraph*>(made.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Width(), 300);
  EXPECT_EQ(g->Height(), 200);
  EXPECT_EQ(g->ColorBkg(), 0xC0C0C0u);
  EXPECT_EQ(g->ColorStructure(), 0x000080u);
  EXPECT_EQ(g->MaxBondLeng(), 30);
  EXPECT_EQ(g->DisplayMode(), dmSkeleton);
  EXPECT_EQ(g->FrameStyle(), fsRaised);
}

}  // namespace
}  // namespace vrx::chem

namespace vrx::chem {
namespace {

TEST(ChemGraphPaint, AntialiasedBlendsSlantedBondsAndLabelsAndOffIsExact) {
  testing::OnForm<TChemGraph> g;
  g.ctl->SetFrameStyle(fsNone);
  // A slanted chain with a labelled end: oxygen, two carbons, nitrogen.
  Build(g.ctl->Structure(), {{8, 0, 0}, {6, 40, 30}, {6, 90, 10}, {7, 130, 50}},
        {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}});
  // Repaints, then copies every pixel row by row into one vector for comparison.
  auto snapshot = [&] {
    g.ctl->Repaint();
    std::vector<TColor> px;
    for (int y = 0; y < g.ctl->Height(); ++y)
      for (int x = 0; x < g.ctl->Width(); ++x) px.push_back(g.At(x, y));
    return px;
  };
  const std::vector<TColor> exact = snapshot();
  g.ctl->SetAntialiased(true);
  const std::vector<TColor> smooth = snapshot();
  // Any colour in the antialiased image that the exact image never uses must be a blend at an
  // edge.
  const std::set<TColor> exactColours(exact.begin(), exact.end());
  int blended = 0;
  for (TColor c : smooth) blended += !exactColours.count(c);
  EXPECT_GT(blended, 10) << "edge pixels in colours the exact drawing never uses";
  g.ctl->SetAntialiased(false);
  // Turning antialiasing off again must reproduce the first image pixel for pixel.
  EXPECT_EQ(snapshot(), exact);
}

}  // namespace
}  // namespace vrx::chem
