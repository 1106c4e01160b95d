/*
 * Checks the element table lookups by atomic number, the inverse lookup from symbol to number, the
 * periodic-table cell of each element, the CAS registry number checker, formatter and parser, and
 * the chemical name compressor. Every lookup is expected to return an empty string or zero for
 * numbers outside 1..MaxElement instead of failing. The cases pin exact table contents, including
 * the table's own spelling of names, so any edit to the data shows up here.
 */
#include <gtest/gtest.h>

#include <string>

#include "vrx/chem/Elements.h"

namespace vrx::chem {
namespace {

TEST(Elements, TableEntriesAndOwnSpellings) {
  struct Case {
    int z;
    const char *sym, *name;
    int nominal;
    double exact, chem;
  };
  // A zero in nominal, exact or chem means that value is not checked for the case, so Pm, for
  // example, is checked only by symbol and name.
  const Case cases[] = {
      {1, "H", "hydrogen", 1, 1.007825, 1.00797},
      {3, "Li", "litium", 7, 7.016005, 6.939},
      {6, "C", "carbon", 12, 12.0, 12.01115},
      {9, "F", "flourine", 19, 18.998405, 18.9984},
      {17, "Cl", "chlorine", 35, 34.968854, 35.453},
      {23, "V", "vanadin", 51, 0, 0},
      {61, "Pm", "prometium", 0, 0, 0},
      {89, "Ac", "actinum", 227, 227.0278, 0},
      {103, "Lr", "lawrencium", 256, 256.02, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(CElemSymb(c.z), c.sym);
    EXPECT_EQ(CElemName(c.z), c.name);
    if (c.nominal) {
      EXPECT_EQ(IntAtWeight(c.z), c.nominal);
    }
    if (c.exact) {
      EXPECT_DOUBLE_EQ(ExactAtWeight(c.z), c.exact);
    }
    if (c.chem) {
      EXPECT_DOUBLE_EQ(ChemAtWeight(c.z), c.chem);
    }
  }
  EXPECT_EQ(IntAtWeight(42), 98);  // principal isotope, not the rounded weight
  EXPECT_EQ(IntAtWeight(52), 130);
  // Element 43 has no chemical weight in the table, so the lookup answers 0.
  EXPECT_EQ(ChemAtWeight(43), 0.0);
  EXPECT_DOUBLE_EQ(VDWRadius(6), 1.8);
  EXPECT_DOUBLE_EQ(VDWRadius(53), 2.15);
  // A radius of zero marks elements with no tabulated van der Waals radius, here 54 and 26.
  EXPECT_EQ(VDWRadius(54), 0.0);
  EXPECT_EQ(VDWRadius(26), 0.0);
  EXPECT_EQ(NumOuterElectrons(8), 6);
  EXPECT_EQ(NumOuterElectrons(46), 0);
}

TEST(Elements, OutOfRangeGivesEmptyResults) {
  // Both ends of the range are probed: 0 and a negative below it, 104 just past the last element
  // 103, and a far value.
  for (int z : {0, -1, 104, 1000}) {
    EXPECT_EQ(CElemSymb(z), "");
    EXPECT_EQ(CElemName(z), "");
    EXPECT_EQ(IntAtWeight(z), 0);
    EXPECT_EQ(ExactAtWeight(z), 0.0);
    EXPECT_EQ(ChemAtWeight(z), 0.0);
    EXPECT_EQ(VDWRadius(z), 0.0);
    EXPECT_EQ(NumOuterElectrons(z), 0);
    // x and y start at 7 so the test sees PerSysCoord overwrite them with 0 instead of leaving
    // them as they were.
    int x = 7, y = 7;
    PerSysCoord(z, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
  }
}

TEST(Elements, SymbolLookupIsExactAndInvertsTheTable) {
  // Each symbol maps back to its own number, which also proves that no two elements share a
  // symbol.
  for (int z = 1; z <= MaxElement; ++z) EXPECT_EQ(AtomicNumber(CElemSymb(z)), z);
  EXPECT_EQ(AtomicNumber("Cl"), 17);
  // Matching is case-sensitive, so only the table's exact capitalisation is found.
  EXPECT_EQ(AtomicNumber("CL"), 0);
  EXPECT_EQ(AtomicNumber("cl"), 0);
  EXPECT_EQ(AtomicNumber(""), 0);
  EXPECT_EQ(AtomicNumber("Xx"), 0);
}

TEST(Elements, PeriodicTablePositions) {
  struct Case {
    int z, x, y;
  };
  // La (57) and Ac (89) sit in column 2 of rows 5 and 6, while Ce and Th open the separate rows 7
  // and 8 at column 4, and Lr ends row 8 at column 17.
  for (Case c : {Case{57, 2, 5},
                 {58, 4, 7},
                 {2, 17, 0},
                 {1, 0, 0},
                 {72, 3, 5},
                 {90, 4, 8},
                 {103, 17, 8},
                 {89, 2, 6}}) {
    int x = -1, y = -1;
    PerSysCoord(c.z, x, y);
    EXPECT_EQ(x, c.x) << c.z;
    EXPECT_EQ(y, c.y) << c.z;
  }
  // Every element has its own cell.
  bool used[9][18] = {};
  for (int z = 1; z <= MaxElement; ++z) {
    int x, y;
    PerSysCoord(z, x, y);
    ASSERT_TRUE(x >= 0 && x < 18 && y >= 0 && y < 9);
    EXPECT_FALSE(used[y][x]) << z;
    used[y][x] = true;
  }
}

TEST(Elements, CASNumbers) {
  // By the CAS check-digit rule the digits before the last are weighted 1, 2, 3, ... from the
  // right: for 71432 that is 3·1 + 4·2 + 1·3 + 7·4 = 42, whose last digit 2 matches, so 71433
  // fails.
  EXPECT_TRUE(CheckCASNr(7732185));  // water, 7732-18-5
  EXPECT_TRUE(CheckCASNr(50000));
  EXPECT_TRUE(CheckCASNr(71432));  // benzene, 71-43-2
  EXPECT_FALSE(CheckCASNr(71433));
  EXPECT_FALSE(CheckCASNr(-71432));
  EXPECT_EQ(FormatCASNr(50000), "50-00-0");
  // The last digit becomes the check group and the two before it the middle group; what is left,
  // even nothing, becomes the leading group, so 123 gives 0-12-3.
  EXPECT_EQ(FormatCASNr(123), "0-12-3");
  EXPECT_EQ(FormatCASNr(0), "0-00-0");
  EXPECT_EQ(FormatCASNr(7732185), "7732-18-5");

  struct Case {
    const char* text;
    bool ok;
    int n;  // expected number; -1 = left unchanged
  };
  // Surrounding blanks are ignored and an empty leading group is accepted ("-13-5" gives 135); a
  // wrong check digit still stores the number but returns false; a non-digit or an overflowing
  // leading group stores 0; a wrong group shape leaves n alone.
  const Case cases[] = {
      {" 50-00-0 ", true, 50000},     {"7732-18-5", true, 7732185}, {"-13-5", true, 135},
      {"50-000", false, -1},          {"5-00-0-0", false, -1},      {"50-00-00", false, -1},
      {"50-00-1", false, 50001},      {"5a-00-0", false, 0},        {"", false, -1},
      {"99999999999-00-0", false, 0},
  };
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(ConvertStrToCASNr(c.text, n), c.ok) << c.text;
    EXPECT_EQ(n, c.n) << c.text;
  }
}

TEST(Elements, NameCompression) {
  // The round trip returns "methylphenol", so compression folds the input to lower case; the
  // packed bytes are pinned exactly as produced.
  const std::string packed = CompressChemName("Methylphenol");
  ASSERT_EQ(packed.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(packed[0]), 139);
  EXPECT_EQ(static_cast<unsigned char>(packed[1]), 222);
  EXPECT_EQ(static_cast<unsigned char>(packed[2]), 253);
  EXPECT_EQ(DeCompressChemName(packed), "methylphenol");
  // Each name must shrink or keep its length and come back unchanged, including digits,
  // punctuation, a blank and the empty string.
  for (const char* name : {"2,4,6-trinitrotoluene", "benzoylperoxide", "dimethylsulfoxide",
                           "tetrahydrofuran", "acetylsalicylic acid", "xyz-123", ""}) {
    const std::string p = CompressChemName(name);
    EXPECT_LE(p.size(), std::string(name).size());
    EXPECT_EQ(DeCompressChemName(p), name);
  }
  // The longest fragment wins: "methoxy" is one code, not "meth" + "oxy".
  EXPECT_EQ(CompressChemName("methoxy"), std::string(1, static_cast<char>(130)));
}

}  // namespace
}  // namespace vrx::chem
