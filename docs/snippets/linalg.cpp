/*
 * Builds a 4 x 4 Hilbert matrix, computes its determinant and inverse, multiplies the two and
 * prints the inverse and the product's largest deviation from the identity.
 */
#include <cmath>
#include <cstdio>

#include "Pictures.h"
#include "vrx/host/StdCtrls.h"
#include "vrx/math/Matrix.h"
#include "vrx/math/NumText.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using vrx::math::TMatrix;
  // A 4 x 4 Hilbert matrix; elements are addressed (column, row) from 1.
  TMatrix a(4, 4);
  // Element (c, r) is 1 / (c + r - 1): (1, 1) is 1 and (4, 4) is 1/7.
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 4; ++c) a.SetVal(c, r, 1.0 / (c + r - 1));
  const double det = a.Determinant();

  // The inverse is built in a copy, so a stays intact for the product below.
  TMatrix inverse(4, 4);
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 4; ++c) inverse.SetVal(c, r, a.GetVal(c, r));
  bool ok = inverse.Invert();  // false for a singular matrix

  TMatrix product(4, 4);
  a.Multiply(&inverse, &product);  // close to the identity
  //! [example]
  auto* memo = new vrx::TMemo(&form);
  memo->SetParent(&form);
  memo->SetBounds(10, 10, 460, 200);
  memo->Font().SetName("DejaVu Sans Mono");
  char line[96];
  std::snprintf(line, sizeof line, "det = %.6e, inverted: %s", det, ok ? "yes" : "no");
  memo->Lines().Add(line);
  memo->Lines().Add("inverse:");
  for (int32_t r = 1; r <= 4; ++r) {
    std::string s;
    for (int32_t c = 1; c <= 4; ++c) s += vrx::math::strf(inverse.GetVal(c, r), 9, 1);
    memo->Lines().Add(s);
  }
  // A Hilbert matrix is badly conditioned, so this error shows the rounding picked up by the
  // inversion.
  double err = 0;
  for (int32_t r = 1; r <= 4; ++r)
    for (int32_t c = 1; c <= 4; ++c)
      err = std::fmax(err, std::fabs(product.GetVal(c, r) - (c == r ? 1 : 0)));
  std::snprintf(line, sizeof line, "largest |A * inverse - I| = %.2e", err);
  memo->Lines().Add(line);
}

pictures::Registrar reg({"linalg", 480, 220, Build});

}  // namespace
