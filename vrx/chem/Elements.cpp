/*
 * Looks up element data by atomic number, checks, formats and parses CAS registry numbers, and
 * packs chemical names into shorter byte strings. Every accessor goes through Lookup, so an atomic
 * number outside 1..MaxElement answers with an empty string, 0 or 0.0 instead of reading outside
 * the table. CompressChemName and DeCompressChemName share kFragments: the index of a fragment in
 * that list fixes its code byte in both directions, so reordering the list changes every packed
 * name.
 */
#include "vrx/chem/Elements.h"

#include <charconv>
#include <cstddef>

#include "vrx/datastruct/StringRoutines.h"

namespace vrx::chem {
namespace {

// One row of kElements; the element with atomic number Z is the row at index Z - 1.
struct ElementData {
  const char* symbol;
  const char* name;
  // Mass number returned by IntAtWeight; exactMass and chemWeight are returned unchanged by
  // ExactAtWeight and ChemAtWeight.
  int32_t nominalMass;
  double exactMass;
  double chemWeight;
  int32_t vdw;  // hundredths of an angstrom
  uint8_t outerElectrons;
  // Returned by PerSysCoord as X and Y.
  uint8_t column, row;
};

// clang-format off
constexpr ElementData kElements[MaxElement] = {
    {"H", "hydrogen", 1, 1.007825, 1.00797, 120, 1, 0, 0},  // 1
    {"He", "helium", 4, 4.002603, 4.0026, 0, 2, 17, 0},  // 2
    {"Li", "litium", 7, 7.016005, 6.939, 0, 1, 0, 1},  // 3
    {"Be", "beryllium", 9, 9.012183, 9.0122, 0, 2, 1, 1},  // 4
    {"B", "boron", 11, 11.009305, 10.811, 98, 3, 12, 1},  // 5
    {"C", "carbon", 12, 12.0, 12.01115, 180, 4, 13, 1},  // 6
    {"N", "nitrogen", 14, 14.003074, 14.0067, 150, 5, 14, 1},  // 7
    {"O", "oxygen", 16, 15.994915, 15.9994, 140, 6, 15, 1},  // 8
    {"F", "flourine", 19, 18.998405, 18.9984, 135, 7, 16, 1},  // 9
    {"Ne", "neon", 20, 19.99244, 20.183, 0, 8, 17, 1},  // 10
    {"Na", "sodium", 23, 22.98977, 22.9898, 0, 1, 0, 2},  // 11
    {"Mg", "magnesium", 24, 23.985044, 24.312, 0, 2, 1, 2},  // 12
    {"Al", "aluminum", 27, 26.981541, 26.9815, 0, 3, 12, 2},  // 13
    {"Si", "silicon", 28, 27.976929, 28.086, 138, 4, 13, 2},  // 14
    {"P", "phosphorus", 31, 30.973763, 30.9738, 190, 5, 14, 2},  // 15
    {"S", "sulfur", 32, 31.972073, 32.064, 185, 6, 15, 2},  // 16
    {"Cl", "chlorine", 35, 34.968854, 35.453, 180, 7, 16, 2},  // 17
    {"Ar", "argon", 40, 39.962384, 39.948, 0, 8, 17, 2},  // 18
    {"K", "potassium", 39, 38.963709, 39.102, 0, 1, 0, 3},  // 19
    {"Ca", "calcium", 40, 39.962592, 40.08, 0, 2, 1, 3},  // 20
    {"Sc", "scandium", 45, 44.955917, 44.956, 0, 2, 2, 3},  // 21
    {"Ti", "titanium", 48, 47.947949, 47.9, 0, 2, 3, 3},  // 22
    {"V", "vanadin", 51, 50.943964, 50.942, 0, 2, 4, 3},  // 23
    {"Cr", "chromium", 52, 51.94051, 51.996, 0, 1, 5, 3},  // 24
    {"Mn", "manganese", 55, 54.938046, 54.938, 0, 2, 6, 3},  // 25
    {"Fe", "iron", 56, 55.934934, 55.847, 0, 2, 7, 3},  // 26
    {"Co", "cobalt", 59, 58.933188, 58.9332, 0, 2, 8, 3},  // 27
    {"Ni", "nickel", 58, 57.935336, 58.71, 0, 2, 9, 3},  // 28
    {"Cu", "copper", 63, 62.92959, 63.54, 0, 1, 10, 3},  // 29
    {"Zn", "zinc", 64, 63.92914, 65.37, 0, 2, 11, 3},  // 30
    {"Ga", "gallium", 69, 68.92558, 69.72, 0, 3, 12, 3},  // 31
    {"Ge", "germanium", 74, 73.921179, 72.59, 0, 4, 13, 3},  // 32
    {"As", "arsenic", 75, 74.9216, 74.9216, 200, 5, 14, 3},  // 33
    {"Se", "selenium", 80, 79.916525, 78.96, 200, 6, 15, 3},  // 34
    {"Br", "bromine", 79, 78.918332, 79.909, 195, 7, 16, 3},  // 35
    {"Kr", "krypton", 84, 83.911505, 83.8, 0, 8, 17, 3},  // 36
    {"Rb", "rubidium", 85, 84.911799, 85.47, 0, 1, 0, 4},  // 37
    {"Sr", "strontium", 88, 87.905628, 87.62, 0, 2, 1, 4},  // 38
    {"Y", "yttrium", 89, 88.905867, 88.905, 0, 2, 2, 4},  // 39
    {"Zr", "zirconium", 90, 89.904711, 91.22, 0, 2, 3, 4},  // 40
    {"Nb", "niobium", 93, 92.90638, 92.906, 0, 1, 4, 4},  // 41
    {"Mo", "molybdenum", 98, 97.90541, 95.94, 0, 1, 5, 4},  // 42
    {"Tc", "technetium", 97, 96.905, 0, 0, 2, 6, 4},  // 43
    {"Ru", "ruthenium", 102, 101.904348, 101.07, 0, 1, 7, 4},  // 44
    {"Rh", "rhodium", 103, 102.905512, 102.905, 0, 1, 8, 4},  // 45
    {"Pd", "palladium", 106, 105.903487, 106.4, 0, 0, 9, 4},  // 46
    {"Ag", "silver", 107, 106.905091, 107.87, 0, 1, 10, 4},  // 47
    {"Cd", "cadmium", 114, 113.903367, 112.4, 0, 2, 11, 4},  // 48
    {"In", "indium", 115, 114.903875, 114.82, 0, 3, 12, 4},  // 49
    {"Sn", "tin", 120, 119.902207, 118.69, 0, 4, 13, 4},  // 50
    {"Sb", "antimony", 121, 120.903822, 121.75, 220, 5, 14, 4},  // 51
    {"Te", "tellurium", 130, 129.906232, 127.6, 220, 6, 15, 4},  // 52
    {"I", "iodine", 127, 126.904476, 126.9044, 215, 7, 16, 4},  // 53
    {"Xe", "xenon", 132, 131.904157, 131.3, 0, 8, 17, 4},  // 54
    {"Cs", "cesium", 133, 132.905436, 132.905, 0, 1, 0, 5},  // 55
    {"Ba", "barium", 138, 137.905235, 137.34, 0, 2, 1, 5},  // 56
    {"La", "lanthanum", 139, 138.906403, 138.91, 0, 2, 2, 5},  // 57
    {"Ce", "cerium", 140, 139.905484, 140.12, 0, 2, 4, 7},  // 58
    {"Pr", "praseodymium", 141, 140.907698, 140.907, 0, 2, 5, 7},  // 59
    {"Nd", "neodymium", 142, 141.907766, 144.24, 0, 2, 6, 7},  // 60
    {"Pm", "prometium", 145, 144.907, 0, 0, 2, 7, 7},  // 61
    {"Sm", "samarium", 152, 151.919755, 150.35, 0, 2, 8, 7},  // 62
    {"Eu", "europium", 153, 152.92126, 151.96, 0, 2, 9, 7},  // 63
    {"Gd", "gadolinium", 158, 157.924123, 157.25, 0, 2, 10, 7},  // 64
    {"Tb", "terbium", 159, 158.925386, 158.924, 0, 2, 11, 7},  // 65
    {"Dy", "dysprosium", 164, 163.929218, 162.5, 0, 2, 12, 7},  // 66
    {"Ho", "holmium", 165, 164.930357, 164.93, 0, 2, 13, 7},  // 67
    {"Er", "erbium", 166, 165.930324, 167.26, 0, 2, 14, 7},  // 68
    {"Tm", "thulium", 169, 168.934245, 168.934, 0, 2, 15, 7},  // 69
    {"Yb", "ytterbium", 174, 173.938881, 173.04, 0, 2, 16, 7},  // 70
    {"Lu", "lutetium", 175, 174.940796, 174.97, 0, 2, 17, 7},  // 71
    {"Hf", "hafnium", 180, 179.946575, 178.49, 0, 2, 3, 5},  // 72
    {"Ta", "tantalum", 181, 180.948028, 180.948, 0, 2, 4, 5},  // 73
    {"W", "tungsten", 184, 183.950975, 183.85, 0, 2, 5, 5},  // 74
    {"Re", "rhenium", 187, 186.955791, 186.2, 0, 2, 6, 5},  // 75
    {"Os", "osmium", 192, 191.961514, 190.2, 0, 2, 7, 5},  // 76
    {"Ir", "iridium", 193, 192.962964, 192.2, 0, 2, 8, 5},  // 77
    {"Pt", "platinum", 195, 194.964804, 195.09, 0, 1, 9, 5},  // 78
    {"Au", "gold", 197, 196.966548, 196.967, 0, 1, 10, 5},  // 79
    {"Hg", "mercury", 202, 201.970643, 200.59, 0, 2, 11, 5},  // 80
    {"Tl", "thallium", 205, 204.974438, 204.37, 0, 3, 12, 5},  // 81
    {"Pb", "lead", 208, 207.976658, 207.19, 0, 4, 13, 5},  // 82
    {"Bi", "bismuth", 209, 208.980401, 208.98, 0, 5, 14, 5},  // 83
    {"Po", "polonium", 209, 208.9825, 0, 0, 6, 15, 5},  // 84
    {"At", "astatine", 211, 210.9875, 0, 0, 7, 16, 5},  // 85
    {"Rn", "radon", 222, 222.0175, 0, 0, 8, 17, 5},  // 86
    {"Fr", "francium", 223, 223.0198, 0, 0, 1, 0, 6},  // 87
    {"Ra", "radium", 226, 226.0254, 0, 0, 2, 1, 6},  // 88
    {"Ac", "actinum", 227, 227.0278, 0, 0, 2, 2, 6},  // 89
    {"Th", "thorium", 232, 232.038074, 232.038, 0, 2, 4, 8},  // 90
    {"Pa", "protactinium", 230, 230.0, 0, 0, 2, 5, 8},  // 91
    {"U", "uranium", 238, 238.050816, 238.03, 0, 2, 6, 8},  // 92
    {"Np", "neptunium", 237, 237.048, 0, 0, 2, 7, 8},  // 93
    {"Pu", "plutonium", 244, 244.06, 0, 0, 2, 8, 8},  // 94
    {"Am", "americium", 243, 243.0614, 0, 0, 2, 9, 8},  // 95
    {"Cm", "curium", 247, 247.07, 0, 0, 2, 10, 8},  // 96
    {"Bk", "berkelium", 247, 247.0702, 0, 0, 2, 11, 8},  // 97
    {"Cf", "californium", 251, 251.079, 0, 0, 2, 12, 8},  // 98
    {"Es", "einsteinium", 254, 254.0881, 0, 0, 2, 13, 8},  // 99
    {"Fm", "fermium", 257, 257.093, 0, 0, 2, 14, 8},  // 100
    {"Md", "mendelevium", 257, 257.094, 0, 0, 2, 15, 8},  // 101
    {"No", "nobelium", 255, 255.02, 0, 0, 2, 16, 8},  // 102
    {"Lr", "lawrencium", 256, 256.02, 0, 0, 2, 17, 8},  // 103
};
// clang-format on

// Tried in this order, which is by decreasing length: the longer fragment
// takes its letters before a shorter one that overlaps it. The code of the
// fragment at index k is 128 + k.
constexpr const char* kFragments[128] = {
    "benzoyl", "deutero", "methoxy", "hydroxy", "bicyclo", "aldehyd", "phospho", "carboxy",
    "mercapt", "salicyl", "benzyl",  "methyl",  "propyl",  "naphth",  "ethoxy",  "sulfid",
    "phenyl",  "acetyl",  "formyl",  "anthra",  "chinon",  "pentyl",  "heptyl",  "saeure",
    "nitril",  "nitrid",  "phosph",  "sulfon",  "pyrrol",  "phthal",  "styrol",  "erythr",
    "butyl",   "ethyl",   "indol",   "nitro",   "amino",   "chlor",   "ether",   "fluor",
    "allyl",   "tetra",   "penta",   "hepta",   "furan",   "hydro",   "cyano",   "hexyl",
    "octyl",   "epoxy",   "cyclo",   "ester",   "inden",   "pyren",   "lacto",   "menth",
    "silic",   "quino",   "piper",   "malon",   "stear",   "xanth",   "xylol",   "vinyl",
    "ortho",   "ammon",   "thren",   "alpha",   "gamma",   "gluc",    "brom",    "imid",
    "mono",    "hexa",    "octa",    "nona",    "deca",    "glyc",    "thio",    "carb",
    "oxim",    "dien",    "semi",    "acid",    "tolu",    "tert",    "anil",    "para",
    "meta",    "acet",    "pyri",    "oxid",    "amid",    "amin",    "phen",    "benz",
    "oxal",    "keto",    "prop",    "tere",    "prog",    "terp",    "quin",    "meth",
    "imin",    "fruc",    "ilid",    "hydr",    "beta",    "oxy",     "per",     "ose",
    "oyl",     "iod",     "lin",     "sil",     "tri",     "iso",     "oxo",     "bis",
    "azo",     "yl",      "on",      "en",      "an",      "ol",      "di",      "in",
};

// Each public accessor below depends on this null for Z = 0, negative Z or Z above MaxElement.
const ElementData* Lookup(int32_t Z) {
  return (Z >= 1 && Z <= MaxElement) ? &kElements[Z - 1] : nullptr;
}

}  // namespace

std::string CElemSymb(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->symbol : "";
}

std::string CElemName(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->name : "";
}

// A linear scan with exact, case-sensitive string comparison, so "Cl" gives 17 but "cl" or " Cl"
// gives 0.
int32_t AtomicNumber(const std::string& symbol) {
  for (int32_t z = 1; z <= MaxElement; ++z)
    if (symbol == kElements[z - 1].symbol) return z;
  return 0;
}

int32_t IntAtWeight(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->nominalMass : 0;
}

double ExactAtWeight(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->exactMass : 0.0;
}

double ChemAtWeight(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->chemWeight : 0.0;
}

double VDWRadius(int32_t Z) {
  const ElementData* e = Lookup(Z);
  // The table holds hundredths of an angstrom, so 120 for hydrogen gives 1.20; a row holding 0
  // also gives 0.0.
  return e ? e->vdw * 0.01 : 0.0;
}

int32_t NumOuterElectrons(int32_t Z) {
  const ElementData* e = Lookup(Z);
  return e ? e->outerElectrons : 0;
}

// Both outputs are written even for an unknown Z, where they become 0.
void PerSysCoord(int32_t Z, int32_t& X, int32_t& Y) {
  const ElementData* e = Lookup(Z);
  X = e ? e->column : 0;
  Y = e ? e->row : 0;
}

// The last decimal digit is the check digit; the other digits are weighted 1, 2, 3, ... from the
// right. For 7732185 the check is 5 and the rest is 773218: 8*1 + 1*2 + 2*3 + 3*4 + 7*5 + 7*6 =
// 105, and 105 % 10 = 5, so it passes.
bool CheckCASNr(int32_t n) {
  if (n < 0) return false;
  const int32_t check = n % 10;
  int32_t rest = n / 10, weight = 1, sum = 0;
  while (rest > 0) {
    sum += (rest % 10) * weight;
    rest /= 10;
    ++weight;
  }
  return sum % 10 == check;
}

// Places dashes before the last three digits and before the last one, so 7732185 gives
// "7732-18-5".
std::string FormatCASNr(int32_t n) {
  // A negative number is no registry number; its magnitude is grouped the
  // same way behind a minus sign rather than mixing the sign into a group.
  std::string s = std::to_string(n < 0 ? -static_cast<int64_t>(n) : n);
  // Pads to at least four digits so that at least one digit precedes the first dash: 5 becomes
  // "0005", then "0-005", then "0-00-5".
  if (s.size() < 4) s.insert(0, 4 - s.size(), '0');
  s.insert(s.size() - 3, "-");
  s.insert(s.size() - 1, "-");
  return n < 0 ? "-" + s : s;
}

// Accepts exactly two dashes with exactly two characters between them and exactly one after the
// second. When this layout check fails, n is left as it was; when the digits fail to parse, n is
// set to 0; otherwise n receives the number even if the check digit is wrong, and the result is
// that check.
bool ConvertStrToCASNr(const std::string& s, int32_t& n) {
  const std::string t = datastruct::StripLTBlanks(s);
  size_t count = 0, first = 0, second = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '-') continue;
    ++count;
    if (count == 1) first = i;
    if (count == 2) second = i;
  }
  // Also rejects an empty trailing part: the second dash must be the next-to-last character.
  if (count != 2 || second != first + 3 || second + 2 != t.size()) return false;
  // Joins the three groups without dashes, so "7732-18-5" becomes "7732185".
  std::string digits = t.substr(0, first) + t.substr(first + 1, 2) + t.substr(second + 1);
  int32_t value = 0;
  const char* b = digits.data();
  const char* e = b + digits.size();
  auto [ptr, ec] = std::from_chars(b, e, value);
  // The parse must consume every character, so a letter or space inside a group fails; a value too
  // large for int32 fails as well.
  if (ec != std::errc() || ptr != e) {
    n = 0;
    return false;
  }
  n = value;
  return CheckCASNr(n);
}

// Lowercases only ASCII A-Z, then replaces each fragment with its code byte. For "Methylphenol":
// "methyl" (index 11) becomes 139, "phen" (index 94) becomes 222, and the remaining "ol" (index
// 125) becomes 253, which gives three bytes.
std::string CompressChemName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // Fragments are applied in list order. Once a fragment is replaced, its letters are gone, so a
  // later, shorter fragment cannot claim them.
  for (size_t k = 0; k < 128; ++k) {
    const std::string_view frag = kFragments[k];
    const char code = static_cast<char>(128 + k);
    // A code character is no letter, so a replacement never creates a new
    // occurrence and a single left-to-right sweep finds them all.
    for (size_t p = s.find(frag); p != std::string::npos; p = s.find(frag, p + 1))
      s.replace(p, frag.size(), 1, code);
  }
  return s;
}

// Each byte of 128 or more expands to the fragment at index byte - 128, and every other byte is
// copied unchanged. The result is therefore the lowercased name only when the input held no byte
// of 128 or more.
std::string DeCompressChemName(const std::string& packed) {
  std::string s;
  // Only presizes the buffer; appending still grows it if fragments expand to more than four times
  // the input length.
  s.reserve(packed.size() * 4);
  for (char c : packed) {
    // The cast is needed because char may be signed, in which case the code bytes written by
    // CompressChemName would read as negative and fail the test against 128.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 128)
      s += kFragments[u - 128];
    else
      s += c;
  }
  return s;
}

}  // namespace vrx::chem
