// Fixed data on the chemical elements with atomic numbers 1 to 103, lookups
// into it, registry numbers of chemical substances (CAS numbers) and a
// packed form of chemical names. Everything here is a pure function of its
// arguments; an atomic number outside 1..103 is never an error, it simply
// gives the empty result (empty text, 0, 0.0).
#pragma once

#include <cstdint>
#include <string>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx::chem {

// The highest atomic number held in the table.
inline constexpr int32_t MaxElement = 103;

// Element symbol, capitalised as in chemistry ("C", "Cl").
std::string CElemSymb(int32_t Z);
// English name in lower case, spelt as the table holds it ("litium").
std::string CElemName(int32_t Z);
// The atomic number of a symbol, compared exactly and case-sensitively
// ("Cl" gives 17, "CL" gives 0); 0 when no symbol matches.
int32_t AtomicNumber(const std::string& symbol);
// Mass number of the principal (or a long-lived) isotope.
int32_t IntAtWeight(int32_t Z);
// Isotopic mass of that same isotope.
double ExactAtWeight(int32_t Z);
// Standard atomic weight; 0 where the table has none (Tc, Pm, Po, ...).
double ChemAtWeight(int32_t Z);
// Van der Waals radius in angstrom; 0 for the elements without one.
double VDWRadius(int32_t Z);
// Valence-shell electrons used for valence bookkeeping.
int32_t NumOuterElectrons(int32_t Z);
// Cell of the element in a 9-row, 18-column periodic table (lanthanides
// and actinides in rows 7 and 8); X = Y = 0 when Z is not in the table.
void PerSysCoord(int32_t Z, int32_t& X, int32_t& Y);

// True when the last digit of n is the right check digit for the others.
// Negative numbers are never valid.
bool CheckCASNr(int32_t n);
// Digit groups joined by dashes: 50000 gives "50-00-0", 123 "0-12-3".
std::string FormatCASNr(int32_t n);
// Parses "nnn-nn-n" (blanks at both ends allowed). False, n unchanged, when
// the dashes are not where they belong; false with n set to 0 when the
// digits do not form a number; otherwise the check digit decides, n holding
// the number either way.
bool ConvertStrToCASNr(const std::string& s, int32_t& n);

// Lower-cases the name and replaces the fragments of a fixed dictionary of
// common name parts by single characters of code 128..255, longest first.
std::string CompressChemName(const std::string& name);
// Expands every character of code 128 or more into its dictionary fragment.
std::string DeCompressChemName(const std::string& packed);

}  // namespace vrx::chem

VRX_API_END
