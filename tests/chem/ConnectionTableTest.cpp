#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ChemTestUtil.h"
#include "vrx/chem/ConnectionTable.h"
#include "vrx/chem/Elements.h"

namespace vrx::chem {
namespace {

using testing::Bond;
using testing::Build;
using testing::FormulaText;
using testing::IsRing;
using testing::ListsSound;
using testing::Ring;

constexpr int H = 1, C = 6, N = 7, O = 8, P = 15, S = 16, Cl = 17, Br = 35;

TEST(CTab, NewTable) {
  TCTab t;
  EXPECT_EQ(t.NAtoms(), 0);
  EXPECT_FALSE(t.GetCoordsPresent());
  EXPECT_EQ(t.RingsInMolecule(), 1);
  double minX, minY, maxX, maxY, cx, cy;
  EXPECT_EQ(t.CalcMolExtents(minX, minY, maxX, maxY, cx, cy), 0.0);
  EXPECT_EQ(minX, 1);
  EXPECT_EQ(maxX, 10000);
  EXPECT_EQ(minY, 1);
  EXPECT_EQ(maxY, 7000);
  EXPECT_EQ(cx, 5000);
  EXPECT_EQ(cy, 3500);
  TFormulaRec f;
  f.NumAtoms = 5;
  EXPECT_TRUE(t.CalcMolecularFormula(f));
  EXPECT_EQ(f.NumAtoms, 0);
  EXPECT_EQ(t.GetAtomEntries(1).DispInfo, 0x80000000u);
  EXPECT_EQ(t.GetCASNr(), "0-00-0");
}

TEST(CTab, AccessorsIgnoreBadIndexesAndNotify) {
  TCTab t;
  Build(t, {C, O}, {{1, 2, 2}});
  int changes = 0;
  t.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &t);
    ++changes;
  };
  t.SetAtNum(1, 0);
  t.SetAtNum(1, 104);
  EXPECT_EQ(t.GetAtNum(1), C);
  t.SetAtNum(1, 7);
  EXPECT_EQ(t.GetAtNum(1), N);
  t.SetAtNum(3, 8);  // beyond NAtoms
  t.SetCharge(2, -1);
  t.SetCoords(2, 3, 1.5f);
  t.SetCoords(2, 4, 9.0f);
  t.SetConnTo(1, 11, 2);
  t.SetConnTo(1, 2, 200);  // no atom can have that number
  EXPECT_EQ(changes, 8);   // all but the call beyond NAtoms

  // An atom number outside the table is ignored altogether: nothing is
  // stored and nobody is told of a change.
  t.SetAtWeight(0, 1);
  t.SetAtFlag(3, 1);
  t.SetAttrib(-1, 1);
  t.SetCharge(3, 1);
  t.SetConnTo(3, 1, 1);
  t.SetTypConn(0, 1, 1);
  t.SetCoords(3, 1, 1.0f);
  t.SetAtomEntries(3, CTElem{});
  EXPECT_EQ(changes, 8);
  EXPECT_EQ(t.GetCharge(2), -1);
  EXPECT_EQ(t.GetCoords(2, 3), 1.5);
  EXPECT_EQ(t.GetCoords(2, 4), 0.0);
  EXPECT_EQ(t.GetConnTo(1, 2), 0);
  EXPECT_EQ(t.GetAtNum(0), 0);
  EXPECT_EQ(t.GetAtNum(3), 0);
  EXPECT_EQ(t.GetConnTo(1, 0), 0);
  EXPECT_EQ(t.GetTypConn(1, 1), 2);

  // A bad CAS number keeps the old one but still notifies.
  t.SetCASNr("71-43-2");
  EXPECT_EQ(t.CASNr(), 71432);
  t.SetCASNr("71-43-3");
  EXPECT_EQ(t.GetCASNr(), "71-43-2");
  EXPECT_EQ(changes, 10);

  CTElem e;
  e.AtNum = S;
  e.ConnTo[1] = 2;
  e.ConnTo[2] = 99;
  e.TypConn[2] = 1;
  e.DispInfo = 0x123;
  t.SetAtomEntries(1, e);
  EXPECT_EQ(t.GetAtomEntries(1).DispInfo, 0x123u);
  EXPECT_EQ(t.GetConnTo(1, 2), 0);
  EXPECT_EQ(t.GetTypConn(1, 2), 0);
}

TEST(CTab, EditingKeepsBondsOnBothSides) {
  TCTab t;
  Build(t, {C, C, C}, {{1, 2, 1}, {2, 3, 2}});
  // Deleting the middle of a chain bonds the ends with the types the
  // deleted atom had to them, seen from each end's side.
  t.DeleteAtom(2);
  ASSERT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.CheckConnect(1, 2), 2);
  EXPECT_EQ(t.CheckConnect(2, 1), 1);
  EXPECT_EQ(t.GetAtomEntries(3).AtNum, 0);

  // The last atom takes the deleted number, references renumbered.
  Build(t, {O, C, N, S}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}});
  t.DeleteAtom(1);
  EXPECT_EQ(t.GetAtNum(1), S);
  EXPECT_EQ(t.CheckConnect(1, 3), 2);
  EXPECT_EQ(t.CheckConnect(3, 1), 2);
  EXPECT_TRUE(ListsSound(t));

  // Deleting an atom of a three-ring must not leave repeated neighbours.
  Ring(t, 3);
  t.DeleteAtom(3);
  EXPECT_EQ(t.GetNBonds(1), 1);
  EXPECT_TRUE(ListsSound(t));

  Build(t, {C, C}, {});
  EXPECT_FALSE(t.MakeConnection(1, 2, 0));  // nothing to remove
  EXPECT_FALSE(t.MakeConnection(1, 3, 1));
  EXPECT_FALSE(t.MakeConnection(0, 1, 1));
  EXPECT_FALSE(t.MakeConnection(1, 1, 1));
  EXPECT_EQ(t.GetNBonds(1), 0);
}

TEST(CTab, FullListRemovalMovesUp) {
  TCTab t;
  std::vector<Bond> bonds;
  for (int k = 2; k <= 12; ++k) bonds.push_back({1, k, k % 3 + 1});
  Build(t, std::vector<int>(12, C), {});
  for (const Bond& b : bonds) t.MakeConnection(b.a, b.b, static_cast<uint8_t>(b.type));
  // Ten neighbours fit; the eleventh is held only on its own side.
  EXPECT_EQ(t.GetNBonds(1), 10);
  EXPECT_EQ(t.CheckConnect(1, 12), 0);
  EXPECT_EQ(t.CheckConnect(12, 1), 1);
  int atom = 0;
  EXPECT_EQ(t.MaxNBonds(atom), 10);
  EXPECT_EQ(atom, 1);
  ASSERT_TRUE(t.MakeConnection(1, 3, 0));
  EXPECT_EQ(t.GetConnTo(1, 1), 2);
  EXPECT_EQ(t.GetConnTo(1, 2), 4);
  EXPECT_EQ(t.GetTypConn(1, 2), 4 % 3 + 1);
  EXPECT_EQ(t.GetConnTo(1, 9), 11);
  EXPECT_EQ(t.GetConnTo(1, 10), 0);
  EXPECT_EQ(t.GetNBonds(3), 0);
}

TEST(CTab, RandomEditsKeepListsSound) {
  std::mt19937 rng(7);
  TCTab t;
  for (int round = 0; round < 40; ++round) {
    const int n = 20 + static_cast<int>(rng() % 44);
    Build(t, std::vector<int>(static_cast<size_t>(n), C), {});
    for (int k = 0; k < 2 * n; ++k) {
      const int a = 1 + static_cast<int>(rng() % n), b = 1 + static_cast<int>(rng() % n);
      if (a != b && t.GetNBonds(a) < 10 && t.GetNBonds(b) < 10) t.MakeConnection(a, b, 1);
    }
    ASSERT_TRUE(ListsSound(t));
    while (t.NAtoms() > 0) {
      const int k = 1 + static_cast<int>(rng() % t.NAtoms());
      // Joining k's neighbours must not overflow a list, or a bond would
      // end up held on one side only; thin k out first where it would.
      bool room = true;
      for (int s = 1; s <= 10; ++s) {
        const int i = t.GetConnTo(k, s);
        if (i != 0 && t.GetNBonds(i) - 1 + t.GetNBonds(k) - 1 > 10) room = false;
      }
      if (!room) {
        ASSERT_TRUE(t.MakeConnection(k, t.GetConnTo(k, 1), 0));
        ASSERT_TRUE(ListsSound(t));
        continue;
      }
      const int before = t.NAtoms();
      const int joined = t.GetNBonds(k);
      int bondsBefore = 0;
      for (int i = 1; i <= before; ++i) bondsBefore += t.GetNBonds(i);
      t.DeleteAtom(k);
      ASSERT_EQ(t.NAtoms(), before - 1);
      ASSERT_TRUE(ListsSound(t));
      int bondsAfter = 0;
      for (int i = 1; i <= t.NAtoms(); ++i) bondsAfter += t.GetNBonds(i);
      // k's bonds go, at most one new bond per pair of its neighbours comes.
      EXPECT_LE(bondsAfter, bondsBefore - 2 * joined + joined * (joined - 1));
      for (int i = t.NAtoms() + 1; i <= MaxAtoms; ++i) ASSERT_EQ(t.GetAtomEntries(i).AtNum, 0);
    }
  }
}

TEST(CTab, CapacityRefusals) {
  TCTab t;
  CTElem e;
  e.AtNum = C;
  for (int i = 0; i < 63; ++i) ASSERT_TRUE(t.AddAtom(e));
  EXPECT_FALSE(t.AddAtom(e));
  EXPECT_EQ(t.NAtoms(), 63);
  t.EnterConn(1, 64, 1);
  t.EnterConn(1, 0, 1);
  t.EnterConn(64, 1, 1);
  EXPECT_EQ(t.GetNBonds(1), 0);

  TCTab frag;
  Build(frag, {O}, {});
  EXPECT_FALSE(t.LinkFragment(frag));
  EXPECT_FALSE(t.JoinFragment(frag));
  EXPECT_EQ(t.NAtoms(), 63);

  // An entry naming neighbours beyond any table is taken without them.
  TCTab u;
  CTElem f;
  f.AtNum = N;
  f.ConnTo[1] = 250;
  f.ConnTo[2] = 1;
  f.TypConn[2] = 1;
  u.AddAtom(e);
  ASSERT_TRUE(u.AddAtom(f));
  EXPECT_EQ(u.GetNBonds(2), 1);
  EXPECT_EQ(u.GetConnTo(2, 1), 1);
}

TEST(CTab, JoinAndLinkFragments) {
  TCTab t, frag;
  Build(t, {C, C}, {{1, 2, 1}});
  t.SetAtFlag(2, 5);
  Build(frag, {N, O, C}, {{1, 2, 2}, {2, 3, 1}});
  frag.SetAtFlag(1, 5);
  frag.SetCharge(1, 1);
  ASSERT_TRUE(t.JoinFragment(frag));
  // Atom 2 took the part of the flagged fragment atom; O and C appended.
  ASSERT_EQ(t.NAtoms(), 4);
  EXPECT_EQ(t.GetAtNum(2), N);
  EXPECT_EQ(t.GetCharge(2), 1);
  EXPECT_EQ(t.CheckConnect(2, 3), 2);
  EXPECT_EQ(t.CheckConnect(3, 2), 2);
  EXPECT_EQ(t.CheckConnect(3, 4), 1);
  EXPECT_EQ(t.CheckConnect(1, 2), 1);
  EXPECT_TRUE(ListsSound(t));
  EXPECT_EQ(frag.NAtoms(), 3);

  // A key that matches nothing is refused and nothing changes.
  frag.SetAtFlag(1, 9);
  TCTab before;
  before.CopyFrom(t);
  EXPECT_FALSE(t.JoinFragment(frag));
  EXPECT_EQ(t.CompareWith(before), 0);

  Build(t, {C, C}, {{1, 2, 1}});
  t.SetAtFlag(1, 3);
  Build(frag, {O, S, Cl}, {{1, 2, 1}, {2, 3, 1}});
  frag.SetAtFlag(3, 3);
  ASSERT_TRUE(t.LinkFragment(frag));
  ASSERT_EQ(t.NAtoms(), 5);
  EXPECT_EQ(t.CheckConnect(3, 4), 1);
  EXPECT_EQ(t.CheckConnect(4, 5), 1);
  EXPECT_EQ(t.CheckConnect(1, 5), 1);
  EXPECT_EQ(t.CheckConnect(5, 1), 1);
  EXPECT_TRUE(ListsSound(t));
  // Linking a table to itself works from a copy.
  ASSERT_TRUE(t.LinkFragment(t));
  EXPECT_EQ(t.NAtoms(), 10);
  EXPECT_TRUE(ListsSound(t));
}

TEST(CTab, CopyCompareAndStrip) {
  TCTab a, b;
  Build(a, {C, C, C, C, C, C, C, O},
        {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1}, {6, 1, 2}, {1, 7, 1}, {7, 8, 1}});
  a.SetMolName("Benzyl alcohol");
  a.SetCoords(1, 1, 3.0f);
  b.SetAtomEntries(1, CTElem{});  // no effect: beyond NAtoms
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.CopyFrom(a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.CompareWith(a), 0);
  b.SetMolName("BENZYL ALCOHOL");
  EXPECT_EQ(b.CompareWith(a), 0);
  b.SetCoordUnit(cuAngstrom);
  b.SetCoords(1, 1, 4.0f);
  b.SetCoords(2, 3, 1.0f);
  b.SetAttrib(2, 1);
  EXPECT_EQ(b.CompareWith(a), 4 | 128 | 512 | 2048);
  b.DeleteAtom(8);
  EXPECT_EQ(b.CompareWith(a) & (1 | 16 | 4096 | 8192), 1 | 16 | 4096 | 8192);

  EXPECT_EQ(a.FindNextEndAtom(1), 8);
  EXPECT_EQ(a.FindNextEndAtom(9), 0);
  a.StripfromChains();
  EXPECT_EQ(a.NAtoms(), 6);
  EXPECT_EQ(a.FindNextEndAtom(1), 0);
  EXPECT_TRUE(ListsSound(a));
  Build(a, {C, C, C}, {{1, 2, 1}, {2, 3, 1}});
  a.StripfromChains();
  EXPECT_EQ(a.NAtoms(), 0);

  // Explicit hydrogens go; the heavy atoms keep their bonds.
  Build(a, {H, C, H, O, H}, {{1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {4, 5, 1}});
  a.RemoveHydrogen();
  ASSERT_EQ(a.NAtoms(), 2);
  EXPECT_EQ(a.AtomCount(H), 0);
  EXPECT_EQ(a.CheckConnect(1, 2), 1);
  EXPECT_FALSE(a.ContainsUnconnectedAtom());
}

TEST(CTab, Geometry) {
  TCTab t;
  Build(t, {C, C, C}, {{1, 2, 1}, {2, 3, 1}});
  const float xyz[3][3] = {{0, 0, 0}, {3, 4, 1}, {6, 0, 2}};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) t.SetCoords(i, k, xyz[i - 1][k - 1]);
  EXPECT_TRUE(t.GetCoordsPresent());
  double x, y, z;
  t.CalcMolCenter(x, y, z);
  EXPECT_DOUBLE_EQ(x, 3);
  EXPECT_DOUBLE_EQ(y, 4.0 / 3);
  EXPECT_DOUBLE_EQ(z, 1);
  double minX, minY, maxX, maxY, cx, cy;
  EXPECT_DOUBLE_EQ(t.CalcMolExtents(minX, minY, maxX, maxY, cx, cy), 5.0);
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 6);
  EXPECT_EQ(maxY, 4);
  EXPECT_DOUBLE_EQ(cy, 4.0 / 3);
  EXPECT_EQ(t.FindAtomInBox(3, 2, 1, 2.5, 2, 1), 2);
  EXPECT_EQ(t.FindAtomInBox(3, 2, 1, 3.5, 2, 1), 3);  // the highest number wins
  EXPECT_EQ(t.FindAtomInBox(30, 2, 1, 1, 1, 1), -1);
  int atom;
  double d;
  t.FindClosestAtom(3, 0, 1, atom, d);  // atoms 1 and 3 tie
  EXPECT_EQ(atom, 1);
  EXPECT_DOUBLE_EQ(d, std::sqrt(10.0));
  t.SetCoordsPresent(true);
  EXPECT_TRUE(t.GetCoordsPresent());
  t.SetCoordsPresent(false);
  EXPECT_FALSE(t.GetCoordsPresent());
}

TEST(CTab, RotateWithPCATurnsTheMajorAxisOntoX) {
  TCTab t;
  Build(t, {C, C, C, C}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
  // Along the diagonal, slightly off it, with z that must be dropped.
  const float pts[4][3] = {{0, 10, 5}, {100, 110, 5}, {200, 200, 7}, {300, 310, 9}};
  for (int i = 1; i <= 4; ++i)
    for (int k = 1; k <= 3; ++k) t.SetCoords(i, k, pts[i - 1][k - 1]);
  t.RotateWithPCA();
  double spreadX = 0, spreadY = 0;
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(t.GetCoords(i, 3), 0.0);
    EXPECT_EQ(t.GetCoords(i, 1), std::round(t.GetCoords(i, 1)));
    spreadX = std::max(spreadX, std::fabs(t.GetCoords(i, 1) - t.GetCoords(1, 1)));
    spreadY = std::max(spreadY, std::fabs(t.GetCoords(i, 2) - t.GetCoords(1, 2)));
  }
  EXPECT_NEAR(spreadX, std::hypot(300, 300), 2);
  EXPECT_LT(spreadY, 10);
  // Distances survive the turn (up to rounding).
  EXPECT_NEAR(
      std::hypot(t.GetCoords(4, 1) - t.GetCoords(1, 1), t.GetCoords(4, 2) - t.GetCoords(1, 2)),
      300.0 * std::sqrt(2.0), 2);
}

// Rings and attributes of small molecules and cages.
TEST(CTabRings, BenzeneNaphthalenePropane) {
  TCTab t;
  RingListType rings;
  Ring(t, 6, {1, 2});
  ASSERT_EQ(t.FindSSSR(rings), 1);
  EXPECT_EQ(rings.Ring[1].Size, 6);
  EXPECT_TRUE(IsRing(t, rings.Ring[1]));
  EXPECT_EQ(t.CalcAttributes(), 1);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(t.GetAttrib(i), 40);
    EXPECT_EQ(t.NrHAtoms(i), 1);
  }
  EXPECT_EQ(t.CalcMissingH(), 6);

  // Naphthalene: atoms 1 and 6 are shared.
  Build(t, std::vector<int>(10, C),
        {{1, 2, 1},
         {2, 3, 2},
         {3, 4, 1},
         {4, 5, 2},
         {5, 6, 1},
         {6, 1, 2},
         {6, 7, 1},
         {7, 8, 2},
         {8, 9, 1},
         {9, 10, 2},
         {10, 1, 1}});
  EXPECT_EQ(t.CalcAttributes(), 2);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(t.GetAttrib(i), (i == 1 || i == 6) ? 184 : 40) << i;
  EXPECT_EQ(t.CalcMissingH(), 8);

  Build(t, {C, C, C}, {{1, 2, 1}, {2, 3, 1}});
  EXPECT_EQ(t.CalcAttributes(), 0);
  EXPECT_EQ(t.GetAttrib(1), 65);
  EXPECT_EQ(t.GetAttrib(2), 1);
  EXPECT_EQ(t.GetAttrib(3), 65);
  EXPECT_EQ(t.NrHAtoms(1), 3);
  EXPECT_EQ(t.NrHAtoms(2), 2);
  EXPECT_EQ(t.NrHAtoms(3), 3);
  EXPECT_EQ(t.FindShortestRings(2, rings), 0);
  EXPECT_EQ(t.FindShortestRings(0, rings), 0);
  EXPECT_EQ(t.FindShortestRings(4, rings), 0);
}

TEST(CTabRings, ShortestRingsThroughOneAtom) {
  TCTab t;
  // Bicyclo[2.2.2]octane: three six-rings through each bridgehead.
  Build(t, std::vector<int>(8, C),
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 5, 1},
         {5, 6, 1},
         {6, 1, 1},
         {1, 7, 1},
         {7, 8, 1},
         {8, 4, 1}});
  for (int i = 1; i <= 8; ++i) t.SetAtFlag(i, 9);
  RingListType rings;
  ASSERT_EQ(t.FindShortestRings(1, rings), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(rings.Ring[k].Size, 6);
    EXPECT_EQ(rings.Ring[k].Atoms[1], 1);
    EXPECT_TRUE(IsRing(t, rings.Ring[k]));
  }
  // Discovery order follows the slots: the first ring goes 1-2-3-4-5-6.
  EXPECT_EQ(rings.Ring[1].Atoms[2], 2);
  EXPECT_EQ(rings.Ring[1].Atoms[6], 6);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(t.GetAtFlag(i), 0);
  ASSERT_EQ(t.FindShortestRings(2, rings), 2);
  EXPECT_FALSE(t.LastSearchIncomplete());
}

TEST(CTabRings, CagesAndSpiro) {
  TCTab t;
  RingListType rings;
  // Adamantane: CH 1..4, CH2 5..10; every CH2 in two six-rings, every CH
  // in three.
  Build(t, std::vector<int>(10, C),
        {{1, 5, 1},
         {5, 2, 1},
         {1, 6, 1},
         {6, 3, 1},
         {1, 7, 1},
         {7, 4, 1},
         {2, 8, 1},
         {8, 3, 1},
         {3, 9, 1},
         {9, 4, 1},
         {4, 10, 1},
         {10, 2, 1}});
  EXPECT_EQ(t.CalcAttributes(), 4);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(t.GetAttrib(i), i <= 4 ? 184 : 168) << i;
  EXPECT_EQ(t.CalcMissingH(), 16);

  // Cubane: six four-rings, each atom in three.
  Build(t, std::vector<int>(8, C),
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 1, 1},
         {5, 6, 1},
         {6, 7, 1},
         {7, 8, 1},
         {8, 5, 1},
         {1, 5, 1},
         {2, 6, 1},
         {3, 7, 1},
         {4, 8, 1}});
  EXPECT_EQ(t.FindSSSR(rings), 6);
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(IsRing(t, rings.Ring[k]));
  t.CalcAttributes();
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(t.GetAttrib(i), 34 | 128 | 16);

  // Spiro[4.5]decane: atom 1 is in both rings.
  Build(t, std::vector<int>(10, C),
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 5, 1},
         {5, 1, 1},
         {1, 6, 1},
         {6, 7, 1},
         {7, 8, 1},
         {8, 9, 1},
         {9, 10, 1},
         {10, 1, 1}});
  EXPECT_EQ(t.CalcAttributes(), 2);
  EXPECT_EQ(t.GetAttrib(1), 32 | 4 | 8 | 128 | 16);
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(t.GetAttrib(i), 36);
  for (int i = 6; i <= 10; ++i) EXPECT_EQ(t.GetAttrib(i), 40);
  EXPECT_EQ(t.RingsInMolecule(), 2);

  // Cyclohexane and a seven-ring.
  Ring(t, 6);
  t.CalcAttributes();
  EXPECT_EQ(t.GetAttrib(3), 40);
  EXPECT_EQ(t.NrHAtoms(3), 2);
  Ring(t, 7);
  t.CalcAttributes();
  EXPECT_EQ(t.GetAttrib(3), 34);
}

TEST(CTabRings, FullereneCage) {
  TCTab t;
  testing::Fullerene60(t);
  ASSERT_TRUE(ListsSound(t));
  EXPECT_EQ(t.RingsInMolecule(), 90 - 60 + 1);
  RingListType rings;
  // Each atom's smallest ring is its one five-ring.
  ASSERT_EQ(t.FindShortestRings(17, rings), 1);
  EXPECT_EQ(rings.Ring[1].Size, 5);
  EXPECT_EQ(t.FindSSSR(rings), 12);
  for (int k = 1; k <= 12; ++k) {
    EXPECT_EQ(rings.Ring[k].Size, 5);
    EXPECT_TRUE(IsRing(t, rings.Ring[k]));
  }
  t.CalcAttributes();
  for (int i = 1; i <= 60; ++i) EXPECT_EQ(t.GetAttrib(i), 36 | 16);
  EXPECT_FALSE(t.LastSearchIncomplete());
}

// 63 atoms with ten bonds each where possible: far denser than any
// molecule, with thousands of smallest rings and paths.
void DenseGraph(TCTab& t, unsigned seed) {
  std::mt19937 rng(seed);
  Build(t, std::vector<int>(63, C), {});
  for (int k = 0; k < 5000; ++k) {
    const int a = 1 + static_cast<int>(rng() % 63), b = 1 + static_cast<int>(rng() % 63);
    if (a != b && t.GetNBonds(a) < 10 && t.GetNBonds(b) < 10) t.MakeConnection(a, b, 1);
  }
}

TEST(CTabRings, RingListNeverOverflows) {
  TCTab t;
  // Atom 1 bonded to 2..11, each of those to nine of 12..21: hundreds of
  // four-rings through atom 1.
  std::vector<Bond> bonds;
  for (int a = 2; a <= 11; ++a) {
    bonds.push_back({1, a, 1});
    for (int b = 12; b <= 21; ++b)
      if ((a + b) % 10 != 0) bonds.push_back({a, b, 1});
  }
  Build(t, std::vector<int>(21, C), bonds);
  RingListType rings;
  EXPECT_EQ(t.FindShortestRings(1, rings), MaxRings);
  for (int k = 1; k <= MaxRings; ++k) {
    ASSERT_EQ(rings.Ring[k].Size, 4);
    ASSERT_TRUE(IsRing(t, rings.Ring[k]));
  }
  EXPECT_EQ(t.FindSSSR(rings), MaxRings);
  EXPECT_GT(t.CalcAttributes(), 0);

  for (unsigned seed : {1u, 2u, 3u}) {
    DenseGraph(t, seed);
    const int n = t.FindSSSR(rings);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, MaxRings);
    for (int k = 1; k <= n; ++k) ASSERT_TRUE(IsRing(t, rings.Ring[k]));
    t.CalcAttributes();
    for (int i = 1; i <= 63; ++i) EXPECT_EQ(t.GetAtFlag(i), 0);
  }
}

// Lists that do not hold each bond on both sides, as a damaged file leaves
// them: rings are walked along the lists as they stand.
TEST(CTabRings, ListsHeldOnOneSide) {
  TCTab t;
  RingListType rings;
  // Atoms 2..11 all bonded to each other. Atom 1 lists 2 and 2 lists 1; the
  // only other atom naming 1 is 12, which nobody names. No ring through 1
  // can be walked, however many paths lead away from it, and saying so
  // must not take the whole search budget.
  std::vector<Bond> bonds;
  for (int a = 2; a <= 11; ++a)
    for (int b = a + 1; b <= 11; ++b) bonds.push_back({a, b, 1});
  Build(t, std::vector<int>(12, C), bonds);
  t.SetConnTo(1, 1, 2);
  t.SetConnTo(2, 10, 1);
  t.SetConnTo(12, 1, 1);
  t.SetConnTo(12, 2, 2);
  EXPECT_EQ(t.FindShortestRings(1, rings), 0);
  EXPECT_FALSE(t.LastSearchIncomplete());
  EXPECT_EQ(t.FindShortestRings(12, rings), 0);
  EXPECT_GT(t.FindSSSR(rings), 0);  // the triangles of 2..11
  EXPECT_FALSE(t.LastSearchIncomplete());

  // A ring written one way round only, and an atom naming itself, which
  // is no ring of one atom.
  Build(t, std::vector<int>(4, C), {});
  t.SetConnTo(1, 1, 1);
  t.SetConnTo(1, 2, 2);
  t.SetConnTo(2, 1, 3);
  t.SetConnTo(3, 1, 4);
  t.SetConnTo(4, 1, 1);
  ASSERT_EQ(t.FindShortestRings(1, rings), 1);
  ASSERT_EQ(rings.Ring[1].Size, 4);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(rings.Ring[1].Atoms[k], k);
  ASSERT_EQ(t.FindShortestRings(3, rings), 1);
  EXPECT_EQ(rings.Ring[1].Size, 4);
}

TEST(CTabRings, RingInRingListIsASubsetTest) {
  RingListType list;
  list.NRings = 1;
  list.Ring[1].Size = 6;
  for (int k = 1; k <= 6; ++k) list.Ring[1].Atoms[k] = static_cast<uint8_t>(k);
  RingType r;
  r.Size = 3;
  r.Atoms[1] = 5;
  r.Atoms[2] = 1;
  r.Atoms[3] = 3;
  EXPECT_TRUE(RingInRingList(r, list));
  r.Atoms[2] = 7;
  EXPECT_FALSE(RingInRingList(r, list));
  list.NRings = 0;
  r.Atoms[2] = 1;
  EXPECT_FALSE(RingInRingList(r, list));
}

// Formula and weight of common molecules built atom by atom.
TEST(CTabPerception, FormulaAndWeight) {
  struct Case {
    const char* name;
    std::vector<int> atoms;
    std::vector<Bond> bonds;
    const char* formula;
  };
  const std::vector<Case> cases = {
      {"water", {O}, {}, "H2O"},
      {"methane", {C}, {}, "CH4"},
      {"ammonia", {N}, {}, "H3N"},
      {"ethanol", {C, C, O}, {{1, 2, 1}, {2, 3, 1}}, "C2H6O"},
      {"acetic acid", {C, C, O, O}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, "C2H4O2"},
      {"acetonitrile", {C, C, N}, {{1, 2, 1}, {2, 3, 3}}, "C2H3N"},
      {"chloroform", {C, Cl, Cl, Cl}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, "CHCl3"},
      {"nitromethane", {C, N, O, O}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}}, "CH3NO2"},
      {"sulfuric acid", {S, O, O, O, O}, {{1, 2, 2}, {1, 3, 2}, {1, 4, 1}, {1, 5, 1}}, "H2O4S"},
      {"phosphoric acid", {P, O, O, O, O}, {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, "H3O4P"},
      {"glycine", {N, C, C, O, O}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 1}}, "C2H5NO2"},
      {"pyridine",
       {N, C, C, C, C, C},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}},
       "C5H5N"},
      {"bromobenzene",
       {C, C, C, C, C, C, Br},
       {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}, {4, 5, 2}, {5, 6, 1}, {6, 1, 2}, {1, 7, 1}},
       "C6H5Br"},
      {"methanol, explicit H", {C, O, H, H}, {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}}, "CH4O"},
      {"ammonium", {N}, {}, "H4N"},
      {"sodium chloride", {11, Cl}, {{1, 2, 1}}, "ClNa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab t;
    Build(t, c.atoms, c.bonds);
    if (std::string(c.name) == "ammonium") t.SetCharge(1, 1);
    TFormulaRec f;
    ASSERT_TRUE(t.CalcMolecularFormula(f));
    EXPECT_EQ(FormulaText(f), c.formula);
    double expected = 0;
    for (int k = 1; k <= f.NumAtoms; ++k) expected += f.AtCnt[k] * ChemAtWeight(f.AtNum[k]);
    EXPECT_NEAR(t.CalcChemMolWeight(), expected, 1e-9);
  }
  // Known weights from the table's own values.
  TCTab w;
  Build(w, {O}, {});
  EXPECT_NEAR(w.CalcChemMolWeight(), 2 * 1.00797 + 15.9994, 1e-12);
}

TEST(CTabPerception, FormulaEntriesAndLimits) {
  TCTab t;
  // Isotopes get entries of their own; unordered elements follow in list
  // order after the formula order.
  Build(t, {C, 11, C, C, O, 26}, {{1, 3, 1}, {3, 4, 1}, {4, 5, 1}});
  t.SetAtWeight(3, 13);
  TFormulaRec f;
  ASSERT_TRUE(t.CalcMolecularFormula(f));
  ASSERT_EQ(f.NumAtoms, 6);
  const int order[6][3] = {{C, 0, 2}, {C, 13, 1}, {H, 1, 8}, {O, 0, 1}, {11, 0, 1}, {26, 0, 1}};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(f.AtNum[k], order[k - 1][0]) << k;
    EXPECT_EQ(f.AtWgt[k], order[k - 1][1]) << k;
    EXPECT_EQ(f.AtCnt[k], order[k - 1][2]) << k;
  }
  // A 21st entry refuses and leaves the record alone.
  std::vector<int> many;
  for (int z = 60; z <= 80; ++z) many.push_back(z);  // no standard valences
  Build(t, many, {});
  EXPECT_FALSE(t.CalcMolecularFormula(f));
  EXPECT_EQ(f.NumAtoms, 6);
  many.pop_back();
  Build(t, many, {});
  EXPECT_TRUE(t.CalcMolecularFormula(f));
  EXPECT_EQ(f.NumAtoms, 20);
  // A hydrogen count that no byte holds is refused too.
  Build(t, std::vector<int>(63, C), {});
  for (int i = 1; i <= 63; ++i) t.SetCharge(i, 100);
  EXPECT_FALSE(t.CalcMolecularFormula(f));
}

TEST(CTabPerception, HydrogenSpecialCases) {
  TCTab t;
  // Methyl isocyanide C-N#C: the nitrogen reports -1.
  Build(t, {C, N, C}, {{1, 2, 1}, {2, 3, 3}});
  EXPECT_EQ(t.NrHAtoms(2), -1);
  // Phosphorus with four bond orders keeps one hydrogen more.
  Build(t, {P, O, C, C}, {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}});
  EXPECT_EQ(t.NrHAtoms(1), 1);
  EXPECT_EQ(t.NrHAtoms(5), 0);
  Build(t, {H, H}, {{1, 2, 1}});
  EXPECT_EQ(t.CalcMissingH(), 0);
}

TEST(CTabPerception, FragmentCodes) {
  TCTab t;
  // Acetic acid: C1-C2(=O3)-O4.
  Build(t, {C, C, O, O}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}});
  int outer = -1;
  const int code = t.FragmentCode(2, outer);
  EXPECT_EQ(code, 3 + ((2 + 4 * 5) << 4) + ((1 + 4 * 5) << 10) + ((1 + 4 * 3) << 16));
  EXPECT_EQ(outer, 0);
  EXPECT_EQ(TCTab::FragmentStr(code), "C2O1O1C");
  EXPECT_EQ(t.FragmentCode(1, outer), 3 + ((1 + 4 * 3) << 4));
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(TCTab::FragmentStr(-1), "ERROR");
  EXPECT_EQ(TCTab::FragmentStr(15), "RR");
  Build(t, {C, 11}, {{1, 2, 1}});
  EXPECT_EQ(t.FragmentCode(1, outer), -1);
  EXPECT_EQ(t.FragmentCode(2, outer), -1);
  Build(t, {C, H, H, H, H, H}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}});
  EXPECT_EQ(t.FragmentCode(1, outer), -2);
  EXPECT_EQ(t.FragmentCode(9, outer), -1);
}

TEST(CTabPerception, FragmentCounts) {
  struct Case {
    const char* name;
    std::vector<int> atoms;
    std::vector<Bond> bonds;
    std::vector<std::pair<FrgType, int>> counts;
  };
  const std::vector<Case> cases = {
      {"isobutane",
       {C, C, C, C},
       {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}},
       {{NSglBnd, 3}, {NCCSgl, 3}, {NBranch, 1}, {NDblBnd, 0}}},
      {"acetic acid",
       {C, C, O, O},
       {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}},
       {{COOH, 1}, {COO, 0}, {AnyCO, 1}, {AnyOH, 1}, {NDblBnd, 1}, {CHO, 0}}},
      {"methyl acetate",
       {C, C, O, O, C},
       {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {4, 5, 1}},
       {{COOH, 0}, {COO, 1}, {OCH3, 1}, {AnyOH, 0}}},
      {"nitromethane", {C, N, O, O}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}}, {{NO2, 1}}},
      {"charged nitro", {C, N, O, O}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{NO2, 1}}},
      {"phenol",
       {C, C, C, C, C, C, O},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}, {1, 7, 1}},
       {{PhOH, 1}, {AnyOH, 1}, {NAroBnd, 6}, {NSglBnd, 1}}},
      {"chlorobenzene",
       {C, C, C, C, C, C, Cl},
       {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}, {1, 7, 1}},
       {{AroCl, 1}, {AroBr, 0}, {XCnt, 1}}},
      {"acetamide", {C, C, O, N}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{CONR2, 1}, {NH2, 0}}},
      {"methylamine", {C, N}, {{1, 2, 1}}, {{NH2, 1}, {NHR, 0}}},
      {"dimethylamine", {C, N, C}, {{1, 2, 1}, {2, 3, 1}}, {{NHR, 1}}},
      {"trimethylamine", {N, C, C, C}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, {{NR2, 1}}},
      {"urea", {N, C, O, N}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{NCON, 1}, {CONR2, 0}}},
      {"acetonitrile", {C, C, N}, {{1, 2, 1}, {2, 3, 3}}, {{CN, 1}, {NTrplBnd, 1}, {NCCTrpl, 0}}},
      {"acetaldehyde", {C, C, O}, {{1, 2, 1}, {2, 3, 2}}, {{CHO, 1}}},
      {"carbon dioxide", {O, C, O}, {{1, 2, 2}, {2, 3, 2}}, {{CHO, 0}, {AnyCO, 1}}},
      {"acetyl chloride", {C, C, O, Cl}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{COX, 1}}},
      {"dimethyl sulfoxide", {C, S, O, C}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{AnySO, 1}}},
      {"nitrosomethane", {C, N, O}, {{1, 2, 1}, {2, 3, 2}}, {{NO, 1}}},
      {"methylhydrazine", {C, N, N}, {{1, 2, 1}, {2, 3, 1}}, {{NNH2, 1}, {NH2, 1}}},
      {"ethylene", {C, C}, {{1, 2, 2}}, {{NCCDbl, 1}, {NDblBnd, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab t;
    Build(t, c.atoms, c.bonds);
    if (std::string(c.name) == "charged nitro") t.SetCharge(2, 3);
    for (auto [kind, n] : c.counts) EXPECT_EQ(t.FragmentCount(kind), n) << int(kind);
  }
  TCTab t;
  Build(t, {C, C}, {{1, 2, 1}});
  EXPECT_EQ(t.FragmentCount(29), 0);
  EXPECT_EQ(t.FragmentCount(-1), 0);
}

TEST(CTabPerception, MatchAtomTemplate) {
  TCTab t;
  // Acetic acid again, plus a chlorine on the methyl group.
  Build(t, {C, C, O, O, Cl}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {1, 5, 1}});
  Array1<uint8_t, MaxConn> tpl{};
  AtListType list;
  t.MatchAtomTemplate(0, 0, tpl, list);
  EXPECT_EQ(list.NAtoms, 5);
  t.MatchAtomTemplate(C, 0, tpl, list);
  ASSERT_EQ(list.NAtoms, 2);
  EXPECT_EQ(list.Atoms[2], 2);
  t.MatchAtomTemplate(-C, 1, tpl, list);  // not carbon, one neighbour
  ASSERT_EQ(list.NAtoms, 3);
  EXPECT_EQ(list.Atoms[1], 3);
  t.MatchAtomTemplate(0, -1, tpl, list);  // not one neighbour
  ASSERT_EQ(list.NAtoms, 2);
  tpl[3] = 2;
  t.MatchAtomTemplate(0, 0, tpl, list);  // a double bond
  ASSERT_EQ(list.NAtoms, 2);
  EXPECT_EQ(list.Atoms[1], 2);
  EXPECT_EQ(list.Atoms[2], 3);
  tpl[1] = 1;
  tpl[7] = 1;  // a double and two single bonds
  t.MatchAtomTemplate(0, 0, tpl, list);
  ASSERT_EQ(list.NAtoms, 1);
  EXPECT_EQ(list.Atoms[1], 2);
  tpl[8] = 1;
  t.MatchAtomTemplate(0, 0, tpl, list);
  EXPECT_EQ(list.NAtoms, 0);
}

TEST(CTabSubStruc, FindsAndMarksEmbeddings) {
  TCTab mol, sub;
  Array1<uint8_t, MaxAtoms> hit;
  // Toluene with the methyl first.
  Build(mol, {C, C, C, C, C, C, C},
        {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 7, 1}, {7, 2, 2}});
  Ring(sub, 6, {2, 1});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[1], 0);
  for (int i = 2; i <= 7; ++i) EXPECT_EQ(hit[i], 1);
  for (int i = 8; i <= 63; ++i) EXPECT_EQ(hit[i], 0);

  // Cyclohexane holds the benzene skeleton, but not its bonds.
  Ring(mol, 6);
  EXPECT_TRUE(mol.SearchSubStruc(sub, hit, false));
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, true));
  for (int i = 1; i <= 63; ++i) EXPECT_EQ(hit[i], 0);

  // A double bond that closes the ring is compared as well.
  Ring(mol, 3);
  Build(sub, {C, C, C}, {{1, 2, 1}, {1, 3, 1}, {2, 3, 2}});
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_TRUE(mol.SearchSubStruc(sub, hit, false));

  // The hetero atom anchors the search; elements must agree.
  Build(mol, {C, C, O, C, N}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}});
  Build(sub, {C, O, C}, {{1, 2, 1}, {2, 3, 1}});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[2] + hit[3] + hit[4], 3);
  Build(sub, {N, C, O}, {{1, 2, 1}, {2, 3, 1}});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  Build(sub, {O, O}, {{1, 2, 1}});
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, false));
  // More rings in the fragment than in the molecule.
  Ring(sub, 3);
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, false));

  // Attributes of the fragment must be present in the molecule's.
  Build(mol, {C, C, C, C, C, C, C, C},
        {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 1}, {6, 1, 1}, {1, 7, 1}, {7, 8, 1}});
  mol.CalcAttributes();
  Build(sub, {C, C}, {{1, 2, 1}});
  sub.SetAttrib(1, 1);  // a chain atom
  sub.SetAttrib(2, 1);
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[7] + hit[8], 2);
  sub.SetAttrib(2, 40);  // ...bonded to a six-ring atom
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[1] + hit[7], 2);
  sub.SetAttrib(1, 40);
  sub.SetAttrib(2, 65);  // ring atom bonded to a terminal chain atom: none
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, true));

  TCTab empty;
  EXPECT_FALSE(mol.SearchSubStruc(empty, hit, true));
}

TEST(CTabSubStruc, MixturesAndSplitFragments) {
  TCTab mol, sub;
  Array1<uint8_t, MaxAtoms> hit;
  // Methane beside benzene: one ring, although bonds - atoms + 1 = 0.
  Build(mol, {C, C, C, C, C, C, C},
        {{2, 3, 1}, {3, 4, 2}, {4, 5, 1}, {5, 6, 2}, {6, 7, 1}, {7, 2, 2}});
  Ring(sub, 6, {1, 2});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[1], 0);
  // A fragment in two parts, both present.
  Build(mol, {O, C, C, N}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}});
  Build(sub, {N, O}, {});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_EQ(hit[1] + hit[4], 2);
  Build(sub, {N, N}, {});
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, true));
}

TEST(CTabSubStruc, HardGraphsFinishWithinTheBudget) {
  TCTab mol, sub;
  Array1<uint8_t, MaxAtoms> hit;
  testing::Fullerene60(mol);
  // Two fused five-rings with two methyls: absent from the cage, whose
  // five-rings never touch; the whole search space must be walked.
  Build(sub, std::vector<int>(10, C),
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 5, 1},
         {5, 1, 1},
         {1, 6, 1},
         {6, 7, 1},
         {7, 8, 1},
         {8, 5, 1},
         {2, 9, 1},
         {7, 10, 1}});
  EXPECT_FALSE(mol.SearchSubStruc(sub, hit, true));
  EXPECT_FALSE(mol.LastSearchIncomplete());
  // Naphthalene's skeleton is there.
  Build(sub, std::vector<int>(10, C),
        {{1, 2, 1},
         {2, 3, 1},
         {3, 4, 1},
         {4, 5, 1},
         {5, 6, 1},
         {6, 1, 1},
         {6, 7, 1},
         {7, 8, 1},
         {8, 9, 1},
         {9, 10, 1},
         {10, 1, 1}});
  ASSERT_TRUE(mol.SearchSubStruc(sub, hit, true));
  int marked = 0;
  for (int i = 1; i <= 63; ++i) marked += hit[i];
  EXPECT_EQ(marked, 10);

  // In a dense random graph, a long ring is a hard question; the answer
  // is either an embedding or a clear "not found" within the budget.
  DenseGraph(mol, 5);
  Ring(sub, 40);
  const bool found = mol.SearchSubStruc(sub, hit, false);
  if (found) {
    std::vector<int> img;
    for (int i = 1; i <= 63; ++i)
      if (hit[i]) img.push_back(i);
    EXPECT_EQ(img.size(), 40u);
  } else {
    for (int i = 1; i <= 63; ++i) EXPECT_EQ(hit[i], 0);
  }
}

}  // namespace
}  // namespace vrx::chem
