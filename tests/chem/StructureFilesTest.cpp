/*
 * Exercises the connection table's readers and writers for the clear-text CONTAB and CTABG
 * formats, MDL connection tables, molfiles and SD files, and the MolConnX output, and checks them
 * against molfiles from the obabel tool. Tests write through an in-memory TTextFile made by
 * WriteText, split the result with Lines, compare column-exact text, then read it back and compare
 * graphs with ExpectSameGraph. Malformed-input cases start from a prefilled table so that errors
 * leaving the table untouched can be told apart from errors leaving a partly read table. Interop
 * tests read reference data under VRX_TEST_DATA_DIR and, when obabel is installed, run it on what
 * is written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ChemTestUtil.h"
#include "vrx/chem/ConnectionTable.h"
#include "vrx/chem/Elements.h"
#include "vrx/host/TextFile.h"

namespace vrx::chem {
namespace {

using testing::Build;
using testing::ListsSound;

// Atomic numbers used to build the test molecules.
constexpr int C = 6, N = 7, O = 8, Cl = 17;

template <class Fn>
std::string WriteText(Fn&& fn) {
  TTextFile f;
  // The line break is fixed to a single newline so the expected strings and Lines can rely on it.
  f.SetLineBreak("\n");
  f.AssignText();
  f.Rewrite();
  fn(f);
  return f.Text();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline drops the final newline without adding an empty last element, so the count equals the
  // number of lines written.
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Chloroacetic acid with charges, an isotope and coordinates.
void Sample(TCTab& t) {
  // Atoms 1..5 are C, C, O, O, Cl; bonds are C1-C2 single, C2-O3 double, C2-O4 single and C1-Cl5
  // single.
  Build(t, {C, C, O, O, Cl}, {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {1, 5, 1}});
  // Mass 13 on atom 1, charge -1 on atom 4 and attribute 17 on atom 2 let each test see which of
  // them a format keeps.
  t.SetAtWeight(1, 13);
  t.SetCharge(4, -1);
  t.SetAttrib(2, 17);
  // x is 1000·i, y is 500 on odd atoms and 0 on even ones, z is -250, so atom 1 sits at (1000,
  // 500, -250).
  for (int i = 1; i <= 5; ++i) {
    t.SetCoords(i, 1, 1000.0f * i);
    t.SetCoords(i, 2, 500.0f * (i % 2));
    t.SetCoords(i, 3, -250.0f);
  }
}

void ExpectSameGraph(const TCTab& a, const TCTab& b) {
  ASSERT_EQ(a.NAtoms(), b.NAtoms());
  for (int i = 1; i <= a.NAtoms(); ++i) {
    EXPECT_EQ(a.GetAtNum(i), b.GetAtNum(i)) << i;
    EXPECT_EQ(a.GetCharge(i), b.GetCharge(i)) << i;
    EXPECT_EQ(a.GetNBonds(i), b.GetNBonds(i)) << i;
    // Comparing CheckConnect for every pair covers the whole adjacency, bond orders included.
    for (int j = 1; j <= a.NAtoms(); ++j) EXPECT_EQ(a.CheckConnect(i, j), b.CheckConnect(i, j));
  }
}

TEST(ClearText, RoundTripWithLongName) {
  TCTab t, u;
  Sample(t);
  // The 71-character name forces a wrap after 70 characters onto a second name line.
  const std::string name(71, 'n');
  t.SetMolName(name.substr(0, 70) + "Z");
  const std::string text = WriteText([&](TTextFile& f) { t.WriteToClearTextFile(f); });
  const auto lines = Lines(text);
  // Thirteen lines: the keyword line, two name lines and two lines for each of the five atoms; the
  // 12 in the header counts the lines after the keyword.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "/CONTAB   12    5");
  EXPECT_EQ(lines[1], " " + name.substr(0, 70));
  EXPECT_EQ(lines[2], " Z");
  EXPECT_EQ(lines[3], "   1   6  13   0  0  0.10000E+04  0.50000E+03 -0.25000E+03");
  // The neighbour line gives the count, the neighbour indices and then their bond orders: atom 1
  // has 2 neighbours, 2 and 5, both single; atom 2 below has 1, 3 and 4 with orders 1, 2 and 1.
  EXPECT_EQ(lines[4], "  2  2  5 1 1");
  EXPECT_EQ(lines[6], "  3  1  3  4 1 2 1");
  EXPECT_EQ(lines[8], "  1  2 2");

  // A leading line that merely contains a slash is skipped while searching for the keyword.
  auto f = TTextFile::FromText("junk / not this\n" + text);
  ASSERT_TRUE(u.ReadFromClearTextFile(f));
  EXPECT_EQ(u.MolName(), t.MolName());
  EXPECT_EQ(u.CompareWith(t), 0);

  // Nothing at all for an empty table.
  TCTab empty;
  EXPECT_EQ(WriteText([&](TTextFile& g) { empty.WriteToClearTextFile(g); }), "");
}

TEST(ClearText, OlderVariantAndBody) {
  const std::string text =
      "header line\n/CTABG    3    2\n*a name\n"
      " 6 0 0 0 100 200 2 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n"
      " 8 16 0 -1 300 200 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";
  TCTab t;
  auto f = TTextFile::FromText(text);
  ASSERT_TRUE(t.ReadFromClearTextFileCTABG(f));
  EXPECT_EQ(t.MolName(), "a name");
  ASSERT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.GetAtWeight(2), 16);
  EXPECT_EQ(t.GetCharge(2), -1);
  EXPECT_EQ(t.CheckConnect(1, 2), 2);
  EXPECT_EQ(t.CheckConnect(2, 1), 2);
  EXPECT_EQ(t.GetCoords(2, 1), 300.0);
  // With no z field in CTABG, z reads as 0.
  EXPECT_EQ(t.GetCoords(2, 3), 0.0);

  // The body alone, keyword already consumed.
  auto g = TTextFile::FromText("  2  1\n 1 7 14 0 0 1.5 2.5 0 0\n");
  ASSERT_TRUE(t.ReadConnTabBody(g));
  ASSERT_EQ(t.NAtoms(), 1);
  EXPECT_EQ(t.GetAtNum(1), N);
  EXPECT_EQ(t.MolName(), "");
  EXPECT_EQ(t.GetCoords(1, 2), 2.5);
}

TEST(ClearText, MalformedInput) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    int atoms;  // atoms held afterwards; -1 = table untouched
  };
  // A well-formed first atom with one neighbour, atom 2, by a single bond.
  const std::string atom = " 1 6 12 0 0 0 0 0 1 2 1\n";
  const std::vector<Case> cases = {
      {"no keyword", "CONTAB 2 1\n", false, -1},
      {"empty", "", false, -1},
      {"line count 0", "/CONTAB 0 1\n", false, -1},
      {"counts not numbers", "/CONTAB x 1\n", false, -1},
      {"eleven neighbours", "/CONTAB 2 1\n 1 6 12 0 0 0 0 0 11 1 1 1 1 1 1 1 1 1 1 1\n", false, 0},
      {"neighbour 200", "/CONTAB 2 1\n 1 6 12 0 0 0 0 0 1 200 1\n", false, 1},
      {"neighbour 0", "/CONTAB 2 1\n 1 6 12 0 0 0 0 0 1 0 1\n", false, 1},
      {"element 300", "/CONTAB 2 1\n 1 300 12 0 0 0 0 0 0\n", false, 0},
      {"truncated atom", "/CONTAB 4 2\n" + atom + " 2 6 12\n", false, 1},
      {"garbage coordinate", "/CONTAB 2 1\n 1 6 12 0 0 x 0 0 0\n", false, 0},
      {"more atoms than lines", "/CONTAB 2 2147483647\n" + atom, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab t;
    Build(t, {O, O, O}, {});
    auto f = TTextFile::FromText(c.text);
    EXPECT_EQ(t.ReadFromClearTextFile(f), c.ok);
    EXPECT_EQ(t.NAtoms(), c.atoms < 0 ? 3 : c.atoms);
    // Neighbour lists must stay consistent unless exactly one atom remains, as after the
    // bad-neighbour cases.
    EXPECT_TRUE(ListsSound(t) || t.NAtoms() == 1);
  }
  // 64 atoms: the 64th is refused, the rest kept.
  std::string big = "/CONTAB 128 64\n";
  for (int i = 1; i <= 64; ++i) big += " 1 6 12 0 0 0 0 0 0\n";
  TCTab t;
  auto f = TTextFile::FromText(big);
  EXPECT_FALSE(t.ReadFromClearTextFile(f));
  // The table holds at most 63 atoms; the 64th atom line makes the read fail but keeps the 63
  // before it.
  EXPECT_EQ(t.NAtoms(), 63);
}

TEST(MDL, BlockLayoutAndScaling) {
  TCTab t, u;
  Sample(t);
  const std::string text = WriteText([&](TTextFile& f) { t.WriteToMDLCTabFile(f); });
  const auto lines = Lines(text);
  // One counts line, five atom lines and four bond lines.
  ASSERT_EQ(lines.size(), 1u + 5 + 4);
  EXPECT_EQ(lines[0], "  5  4  0  0  0  0  0  0  0  0  0  0     ");
  // Coordinates are divided by 1000 and written with four decimals, so atom 1's (1000, 500, -250)
  // becomes 1.0000, 0.5000, -0.2500.
  EXPECT_EQ(lines[1], "    1.0000    0.5000   -0.2500 C   0  0  0");
  EXPECT_EQ(lines[4], "    4.0000    0.0000   -0.2500 O   0 -1  0");
  EXPECT_EQ(lines[5], "    5.0000    0.5000   -0.2500 Cl  0  0  0");
  // Bonds are listed by first atom and then second: 1-2, 1-5, 2-3, 2-4.
  EXPECT_EQ(lines[6], "  1  2  1");
  EXPECT_EQ(lines[7], "  1  5  1");
  EXPECT_EQ(lines[9], "  2  4  1");

  auto f = TTextFile::FromText(text);
  ASSERT_TRUE(u.ReadFromMDLCTabFile(f));
  ExpectSameGraph(t, u);
  EXPECT_TRUE(ListsSound(u));
  // The isotope is not written, so it reads back as the nominal mass.
  EXPECT_EQ(u.GetAtWeight(1), 12);
  EXPECT_EQ(u.GetAtWeight(5), 35);
  // x spans 4 and y 0.5: 600 / 0.5 beats 800 / 4.
  const double scale = 1200;
  // The reader shifts each axis so its minimum is 0 and multiplies all three by the same scale:
  // atom 3 gets x = 2 · 1200 = 2400 and y = 0.5 · 1200 = 600, and the constant z of -0.25 becomes
  // 0.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(u.GetCoords(i, 1), std::nearbyint((i - 1) * scale)) << i;
    EXPECT_EQ(u.GetCoords(i, 2), std::nearbyint(0.5 * (i % 2) * scale)) << i;
    EXPECT_EQ(u.GetCoords(i, 3), 0.0);
  }
}

TEST(MDL, ScalingOfSmallAndFlatMolecules) {
  TCTab t;
  auto f = TTextFile::FromText(
      "  3  0\n    0.0000    0.0000    0.0000 C\n    2.0000    0.0000    1.0000 C\n"
      "    1.0000    0.5000    0.0000 C\n");
  ASSERT_TRUE(t.ReadFromMDLCTabFile(f));
  // x range 2 gives 400; y range 0.5 would give 1200 and wins.
  EXPECT_EQ(t.GetCoords(2, 1), 2400);
  EXPECT_EQ(t.GetCoords(3, 2), 600);
  EXPECT_EQ(t.GetCoords(2, 3), 1200);
  // A single atom or a molecule without extent in x and y: all zero.
  auto g = TTextFile::FromText("  1  0\n    5.0000    7.0000    3.0000 N\n");
  // A single atom has no extent, so coordinates are dropped and reported absent.
  ASSERT_TRUE(t.ReadFromMDLCTabFile(g));
  EXPECT_EQ(t.GetAtNum(1), N);
  EXPECT_FALSE(t.GetCoordsPresent());
}

TEST(MDL, MalformedBlocks) {
  const std::string atoms2 =
      "    0.0000    0.0000    0.0000 C   0  0  0\n"
      "    1.0000    0.0000    0.0000 O   0  0  0\n";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    int atoms;     // -1 = table untouched
    int bondType;  // CheckConnect(1, 2) afterwards, -1 = not checked
  };
  // The first five cases fail on the counts line and leave the triple-bonded table; the others
  // replace it. A bond type out of range is still entered as a single bond, a bond naming atom 0,
  // 200 or garbage is not entered, and a truncated bond block keeps the bond it did read.
  const std::vector<Case> cases = {
      {"64 atoms", " 64  0\n" + atoms2, false, -1, -1},
      {"0 atoms", "  0  0\n", false, -1, -1},
      {"atom count not a number", " x5  0\n", false, -1, -1},
      {"negative bonds", "  2 -1\n" + atoms2, false, -1, -1},
      {"empty file", "", false, -1, -1},
      {"bond type 5", "  2  1\n" + atoms2 + "  1  2  5\n", false, 2, 1},
      {"bond type 9", "  2  1\n" + atoms2 + "  1  2  9\n", false, 2, 1},
      {"bond to atom 0", "  2  1\n" + atoms2 + "  0  2  1\n", false, 2, 0},
      {"bond to atom 200", "  2  1\n" + atoms2 + "  1200  1\n", false, 2, 0},
      {"bond columns garbage", "  2  1\n" + atoms2 + "  1  x  1\n", false, 2, 0},
      {"truncated bond block", "  2  2\n" + atoms2 + "  1  2  2\n", false, 2, 2},
      {"truncated atom block", "  2  0\n" + atoms2.substr(0, 43), false, 2, -1},
      {"coordinate garbage", "  2  0\n    0.0abc    0.0000    0.0000 C\n" + atoms2.substr(43),
       false, 2, -1},
      {"charge garbage", "  2  0\n    0.0000    0.0000    0.0000 C   0 zz\n" + atoms2.substr(43),
       false, 2, -1},
      {"short atom lines", "  2  1\n    0.0000    0.0000    0.0000 C\n    1.0000\n  1  2  1\n",
       true, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab t;
    Build(t, {N, N, N}, {{1, 2, 3}});
    auto f = TTextFile::FromText(c.text);
    EXPECT_EQ(t.ReadFromMDLCTabFile(f), c.ok);
    EXPECT_EQ(t.NAtoms(), c.atoms < 0 ? 3 : c.atoms);
    if (c.atoms < 0) {
      EXPECT_EQ(t.CheckConnect(1, 2), 3);
    } else if (c.bondType >= 0) {
      EXPECT_EQ(t.CheckConnect(1, 2), c.bondType);
    }
  }
  // A line of a million characters where an atom line belongs.
  TCTab t;
  // The oversized line makes the read fail, yet the following atom line is still read, so atom 2
  // is O.
  auto f = TTextFile::FromText("  2  0\n" + std::string(1000000, '7') + "\n" + atoms2.substr(43));
  EXPECT_FALSE(t.ReadFromMDLCTabFile(f));
  EXPECT_EQ(t.NAtoms(), 2);
  EXPECT_EQ(t.GetAtNum(2), O);
}

TEST(MDL, MolfileHeader) {
  TCTab t, u;
  Sample(t);
  t.SetMolName(std::string(81, 'x'));
  const auto lines = Lines(WriteText(
      [&](TTextFile& f) { t.WriteToMDLMolFile(f, "ABC", "vrxtest12", 4711, "a comment"); }));
  ASSERT_GE(lines.size(), 4u);
  // An 81-character name is written as ".!/" plus its first 77 characters, 80 in all.
  EXPECT_EQ(lines[0], ".!/" + std::string(77, 'x'));
  // 52 characters: 2 for initials, 8 for the program, 10 digits, 2 for the dimension code, and
  // then the remaining fields; "ABC" is cut to "AB" and "vrxtest12" to "vrxtest1".
  ASSERT_EQ(lines[1].size(), 2u + 8 + 10 + 2 + 2 + 10 + 12 + 6);
  EXPECT_EQ(lines[1].substr(0, 10), "ABvrxtest1");
  for (int k = 10; k < 20; ++k) EXPECT_TRUE(isdigit(lines[1][k])) << lines[1];
  // The registry number is right-aligned in the last six columns.
  EXPECT_EQ(lines[1].substr(20), "2D 1   1.00000     0.00000  4711");
  // The comment line is padded with blanks to 80 characters.
  EXPECT_EQ(lines[2], "a comment" + std::string(71, ' '));
  EXPECT_EQ(lines[3].substr(0, 6), "  5  4");

  t.SetMolName("short");
  const std::string text = WriteText([&](TTextFile& f) { t.WriteToMDLMolFile(f, "A", "", 0, ""); });
  // Short initials and an empty program name are padded with blanks to fill the first 10 columns.
  EXPECT_EQ(Lines(text)[1].substr(0, 10), "A         ");
  auto f = TTextFile::FromText(text);
  ASSERT_TRUE(u.ReadFromMDLMolFile(f));
  EXPECT_EQ(u.MolName(), "short");
  ExpectSameGraph(t, u);
}

TEST(SDFile, RecordsDataItemsAndEnds) {
  TCTab t;
  Sample(t);
  t.SetMolName("chloroacetic acid");
  // "M  END" is appended here to complete each record before the data items.
  const std::string rec =
      WriteText([&](TTextFile& f) { t.WriteToMDLMolFile(f, "", "", 0, ""); }) + "M  END\n";
  // Record 1 with data items; record 2 without, and no "$$$$" at the end.
  const std::string text = rec +
                           ">  <MELTP>\n63\n\n> <cas_rn>\n79-11-8\n\n> <BOILP>\n189.3 C\n\n"
                           "> <DENSI>\nheavy\n\n> <NOTME>\n1\n\n$$$$\n" +
                           rec;
  TCTab u;
  TPropRec props;
  // A stale entry shows that reading a record clears the property table first.
  props[5].Name = "stale";
  auto f = TTextFile::FromText(text);
  ASSERT_TRUE(u.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(u.MolName(), "chloroacetic acid");
  ExpectSameGraph(t, u);
  // The lowercase "cas_rn" item is taken as the CAS number, not as a property.
  EXPECT_EQ(u.GetCASNr(), "79-11-8");
  // "> <MELTP>" needs exactly one blank; the density is no number.
  EXPECT_EQ(props[1].Name, "BOILP");
  // The value comes from the leading number, and " C" after it is ignored.
  EXPECT_DOUBLE_EQ(props[1].Value, 189.3);
  // Only BOILP is stored: MELTP has two blanks, DENSI is not a number, and NOTME leaves no entry
  // either.
  for (int k = 2; k <= MaxProps; ++k) EXPECT_EQ(props[k].Name, "") << k;

  TCTab w;
  // The second record has no "$$$$" and is read up to the end of the file, and its empty data
  // section clears props.
  ASSERT_TRUE(w.ReadFromMDLSDFile(f, props));
  ExpectSameGraph(t, w);
  EXPECT_EQ(props[1].Name, "");
  EXPECT_TRUE(f.Eof());
  EXPECT_FALSE(w.ReadFromMDLSDFile(f, props));  // nothing left
}

TEST(SDFile, PropertyTableFillsUpAndRefusedCountsSkipToTheNextRecord) {
  std::string items;
  for (int k = 0; k < 22; ++k) items += "> <POLAR>\n" + std::to_string(k) + "\n";
  // The first record declares 99 atoms and is followed by 22 POLAR items.
  const std::string text = "too big\n\n\n 99  0\n    0.0 0.0 0.0 C   0  0\n" + items +
                           "$$$$\nnext\n\n\n  1  0\n    1.0 2.0 3.0 N   0  3  0  0\n$$$$\n";
  TCTab t;
  Build(t, {O}, {});
  TPropRec props;
  auto f = TTextFile::FromText(text);
  EXPECT_FALSE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.GetAtNum(1), O);  // refused counts leave the table alone
  EXPECT_EQ(t.MolName(), "");
  // The items of the refused record are still collected in order until the table is full, so entry
  // k holds k - 1 and the rest are dropped.
  for (int k = 1; k <= MaxProps; ++k) {
    EXPECT_EQ(props[k].Name, "POLAR");
    EXPECT_EQ(props[k].Value, k - 1);
  }
  ASSERT_TRUE(t.ReadFromMDLSDFile(f, props));
  EXPECT_EQ(t.MolName(), "next");
  EXPECT_EQ(t.GetAtNum(1), N);
  EXPECT_EQ(t.GetCharge(1), 3);  // the file's code, unconverted
  EXPECT_EQ(props[1].Name, "");
}

TEST(SDFile, MalformedRecords) {
  const std::string head = "name\n\n\n";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    int atoms;
  };
  const std::vector<Case> cases = {
      {"truncated atoms", head + "  3  0\n 0 0 0 C   0  0\n", false, 3},
      {"truncated bonds", head + "  2  2\n 0 0 0 C   0  0\n 1 0 0 C   0  0\n 1 2 1\n", false, 2},
      {"bond to atom 200", head + "  2  1\n 0 0 0 C   0  0\n 1 0 0 C   0  0\n 1 200 1\n$$$$\n",
       false, 2},
      {"bond type 9", head + "  2  1\n 0 0 0 C   0  0\n 1 0 0 C   0  0\n 1 2 9\n$$$$\n", false, 2},
      {"no $$$$, ends after bonds", head + "  2  1\n 0 0 0 C   0  0\n 1 0 0 C   0  0\n 1 2 2\n",
       true, 2},
      {"non-numeric mass difference", head + "  1  0\n 0 0 0 C   x  0\n$$$$\n", false, 1},
      {"long line as name", std::string(1000000, 'a') + "\n\n\n  1  0\n 0 0 0 C   0  0\n", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCTab t;
    TPropRec props;
    auto f = TTextFile::FromText(c.text);
    EXPECT_EQ(t.ReadFromMDLSDFile(f, props), c.ok);
    EXPECT_EQ(t.NAtoms(), c.atoms);
    // Whatever failed, no neighbour index may point past the atom count.
    for (int i = 1; i <= t.NAtoms(); ++i)
      for (int s = 1; s <= MaxConn; ++s) EXPECT_LE(t.GetConnTo(i, s), t.NAtoms());
  }
  // A bond type 9 is entered as a single bond, on both sides.
  TCTab t;
  TPropRec props;
  auto f = TTextFile::FromText(head + "  2  1\n 0 0 0 C   0  0\n 1 0 0 C   0  0\n 1 2 9\n$$$$\n");
  t.ReadFromMDLSDFile(f, props);
  EXPECT_EQ(t.CheckConnect(2, 1), 1);
}

TEST(MolConnX, Layout) {
  TCTab t;
  Build(t, {C, O, Cl}, {{1, 2, 1}, {1, 3, 1}});
  // Each atom line gives its index, a count (2, 1 and 0 here), the symbol and its neighbours; -1
  // ends the list and an unnamed molecule is written as NoName.
  EXPECT_EQ(WriteText([&](TTextFile& f) { t.WriteToMolConnXFile(7, f); }),
            "7,NoName\n1,2,C,2,3\n2,1,O,1\n3,0,Cl,1\n-1\n");
  t.SetMolName("chloromethanol");
  // "chloromethanol" has 14 characters, and 46 blanks pad it to a name field of 60.
  EXPECT_EQ(Lines(WriteText([&](TTextFile& f) { t.WriteToMolConnXFile(12, f); }))[0],
            "12,chloromethanol" + std::string(46, ' '));
}

// Molfiles written by obabel, with what obabel reads back from them.
struct Reference {
  std::string name, formula, smiles;
  int atoms = 0, bonds = 0;
};

std::vector<Reference> References() {
  std::vector<Reference> refs;
  // Columns are separated by tabs: name, atoms, bonds, formula, smiles; stoi throws on a
  // non-numeric count, which fails the test.
  std::ifstream in(std::string(VRX_TEST_DATA_DIR) + "/chem/obabel_molecules.tsv");
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    Reference r;
    std::string atoms, bonds;
    std::getline(f, r.name, '\t');
    std::getline(f, atoms, '\t');
    std::getline(f, bonds, '\t');
    std::getline(f, r.formula, '\t');
    std::getline(f, r.smiles, '\t');
    r.atoms = std::stoi(atoms);
    r.bonds = std::stoi(bonds);
    refs.push_back(r);
  }
  return refs;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file unchanged; a missing file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Heavy-atom counts and net charge of a formula text such as "C2H3O2-".
void ParseFormula(const std::string& f, std::map<int, int>& heavy, int& charge) {
  // For "C2H3O2-" this gives heavy {6: 2, 8: 2} and charge -1: hydrogens are skipped, and a symbol
  // or sign without a count counts once.
  charge = 0;
  size_t p = 0;
  while (p < f.size()) {
    if (f[p] == '+' || f[p] == '-') {
      const int sign = f[p] == '+' ? 1 : -1;
      ++p;
      int n = 0;
      while (p < f.size() && isdigit(f[p])) n = n * 10 + (f[p++] - '0');
      charge += sign * (n ? n : 1);
      continue;
    }
    std::string sym(1, f[p++]);
    while (p < f.size() && islower(f[p])) sym += f[p++];
    int n = 0;
    while (p < f.size() && isdigit(f[p])) n = n * 10 + (f[p++] - '0');
    if (sym != "H") heavy[AtomicNumber(sym)] += n ? n : 1;
  }
}

int ChargeOfCode(int code) {
  // Maps MDL charge codes 1, 2, 3, 5, 6, 7 to +3, +2, +1, -1, -2, -3; code 4 and anything else
  // give 0.
  return (code >= 1 && code <= 7 && code != 4) ? 4 - code : 0;
}

TEST(Interop, ReadsMolfilesWrittenByObabel) {
  const auto refs = References();
  ASSERT_GE(refs.size(), 15u);
  for (const Reference& r : refs) {
    SCOPED_TRACE(r.name);
    TCTab t;
    auto f =
        TTextFile::FromText(ReadFile(std::string(VRX_TEST_DATA_DIR) + "/chem/" + r.name + ".mol"));
    ASSERT_TRUE(t.ReadFromMDLMolFile(f));
    EXPECT_EQ(t.MolName(), r.name);
    EXPECT_EQ(t.NAtoms(), r.atoms);
    int ends = 0;
    for (int i = 1; i <= t.NAtoms(); ++i) ends += t.GetNBonds(i);
    // Each bond is counted at both of its ends.
    EXPECT_EQ(ends, 2 * r.bonds);
    EXPECT_TRUE(ListsSound(t));
    std::map<int, int> heavy, ours;
    int charge = 0, ourCharge = 0;
    ParseFormula(r.formula, heavy, charge);
    for (int i = 1; i <= t.NAtoms(); ++i) {
      if (t.GetAtNum(i) != 1) ++ours[t.GetAtNum(i)];
      ourCharge += ChargeOfCode(t.GetCharge(i));
    }
    EXPECT_EQ(ours, heavy);
    EXPECT_EQ(ourCharge, charge);
    // Neutral molecules without charged atoms: the hydrogens agree too.
    bool charged = false;
    for (int i = 1; i <= t.NAtoms(); ++i) charged = charged || t.GetCharge(i) != 0;
    if (!charged) {
      TFormulaRec fr;
      ASSERT_TRUE(t.CalcMolecularFormula(fr));
      EXPECT_EQ(testing::FormulaText(fr), r.formula);
    }
  }
  // Kekule benzene comes as alternating single and double bonds.
  TCTab b;
  auto f = TTextFile::FromText(ReadFile(std::string(VRX_TEST_DATA_DIR) + "/chem/benzene.mol"));
  ASSERT_TRUE(b.ReadFromMDLMolFile(f));
  EXPECT_EQ(b.FragmentCount(NSglBnd), 3);
  EXPECT_EQ(b.FragmentCount(NDblBnd), 3);
  RingListType rings;
  EXPECT_EQ(b.FindSSSR(rings), 1);
}

bool HaveObabel() {
  // The exit status is 0 only when obabel starts and reports its version.
  return std::system("obabel -V > /dev/null 2>&1") == 0;
}

// obabel's view of a file: "atoms bonds formula canonical-smiles" per record.
std::vector<std::string> ObabelView(const std::string& path, const char* format) {
  // The view file lies beside the input and is removed after it is read.
  const std::string out = path + ".view";
  // cut -f2 keeps the second tab-separated field, where obabel puts the appended values after the
  // SMILES.
  const std::string cmd = std::string("obabel -i") + format + " '" + path +
                          "' -osmi --append 'atoms bonds formula cansmiNS' 2>/dev/null"
                          " | cut -f2 > '" +
                          out + "'";
  std::vector<std::string> lines;
  // A failed command gives an empty list, which the callers' size checks then reject.
  if (std::system(cmd.c_str()) != 0) return lines;
  std::ifstream in(out);
  for (std::string l; std::getline(in, l);) {
    // Drop the title, which may contain blanks.
    std::istringstream s(l);
    std::vector<std::string> w;
    for (std::string x; s >> x;) w.push_back(x);
    // Only the last four words are kept, and lines with fewer are dropped.
    if (w.size() >= 4)
      lines.push_back(w[w.size() - 4] + " " + w[w.size() - 3] + " " + w[w.size() - 2] + " " +
                      w.back());
  }
  std::remove(out.c_str());
  return lines;
}

TEST(Interop, ObabelReadsWhatWeWrite) {
  if (!HaveObabel()) GTEST_SKIP() << "obabel is not installed";
  const auto refs = References();
  const std::string dir = ::testing::TempDir();
  std::string sd;
  std::vector<std::string> expected;
  for (const Reference& r : refs) {
    SCOPED_TRACE(r.name);
    TCTab t;
    auto f =
        TTextFile::FromText(ReadFile(std::string(VRX_TEST_DATA_DIR) + "/chem/" + r.name + ".mol"));
    ASSERT_TRUE(t.ReadFromMDLMolFile(f));
    // The read scales coordinates to drawing units; ours are written in
    // thousandths, which keeps them in range.
    const std::string mol =
        WriteText([&](TTextFile& g) { t.WriteToMDLMolFile(g, "VX", "vrx", 1, r.name); });
    const std::string path = dir + "vrx_interop_" + r.name + ".mol";
    {
      std::ofstream out(path, std::ios::binary);
      out << mol;
    }
    const std::string want =
        std::to_string(r.atoms) + " " + std::to_string(r.bonds) + " " + r.formula + " " + r.smiles;
    const auto view = ObabelView(path, "mol");
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0], want);
    std::remove(path.c_str());
    // Each record gets "M  END", a CAS data item and the "$$$$" terminator, forming one SD file.
    sd += mol + "M  END\n> <CAS_RN>\n50-00-0\n\n$$$$\n";
    expected.push_back(want);
  }
  const std::string path = dir + "vrx_interop.sdf";
  {
    std::ofstream out(path, std::ios::binary);
    out << sd;
  }
  EXPECT_EQ(ObabelView(path, "sdf"), expected);
  // And our own reader takes the same file record by record.
  auto f = TTextFile::FromText(sd);
  TPropRec props;
  for (const Reference& r : refs) {
    TCTab t;
    ASSERT_TRUE(t.ReadFromMDLSDFile(f, props)) << r.name;
    EXPECT_EQ(t.NAtoms(), r.atoms);
    // The data item "50-00-0" is read back as the number 50000.
    EXPECT_EQ(t.CASNr(), 50000);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vrx::chem
