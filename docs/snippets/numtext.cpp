/*
 * Formats one value in fixed, scientific and mantissa-exponent form, writes an integer as hex,
 * reads a number back from text, and lists each result in a memo.
 */
#include <string>

#include "Pictures.h"
#include "vrx/host/StdCtrls.h"
#include "vrx/math/NumText.h"

namespace {

void Build(vrx::TForm& form) {
  // The memo is made before the markers, so the quoted part holds only the formatting calls.
  auto* memo = new vrx::TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 10, 420, 150);
  memo->Font().SetName("DejaVu Sans Mono");
  //! [example]
  using namespace vrx::math;
  const double x = 6.02214076e23 / 1e21;     // 602.214076
  std::string fixed = strf(x, 10, 3);        // "   602.214"
  std::string sci = strf(x, 12, -1);         // scientific, 12 wide
  std::string mant = MakeEFormat(x, 12, 5);  // "  0.60221E+03"
  std::string hex = Hex(48879, 4);           // "BEEF"
  // pos goes in as 1 and is read back below as the position after the number.
  int32_t pos = 1;
  double read = ScanFPNum("  -1.25e-3 V", true, 1, pos);  // -0.00125; pos after it
  //! [example]
  memo->Lines().Add("strf(x, 10, 3)       [" + fixed + "]");
  memo->Lines().Add("strf(x, 12, -1)      [" + sci + "]");
  memo->Lines().Add("MakeEFormat(x, 12, 5)[" + mant + "]");
  memo->Lines().Add("Hex(48879, 4)        [" + hex + "]");
  memo->Lines().Add("ScanFPNum            " + strf(read, 10, -1) + ", next position " +
                    std::to_string(pos));
}

pictures::Registrar reg({"numtext", 440, 170, Build});

}  // namespace
