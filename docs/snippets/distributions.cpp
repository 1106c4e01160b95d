/*
 * Draws the standard normal density and Student t densities for 1 and 4 degrees of freedom, with
 * grey verticals at the normal's two-sided 95 % bounds.
 */
#include "vrx/math/Distributions.h"
#include "Pictures.h"
#include "vrx/chart/Chart.h"

namespace {

void Build(vrx::TForm& form) {
  //! [example]
  using namespace vrx::math;
  auto* chart = new vrx::chart::TRIdidi(&form);
  chart->SetParent(&form);
  chart->SetBounds(0, 0, 560, 320);
  chart->SetCaption("Normal and Student t densities");
  chart->SetIdAbscissa("x");
  // The y ceiling of 0.42 sits just above the normal peak of about 0.399, the highest of the three
  // curves.
  chart->SetRange(-4, 0, 4, 0.42L);
  chart->SetDataColor(vrx::clNavy);
  chart->MoveTo(-4, nDistriDensity(-4));
  // The 4.001 bound lets the last point be drawn even when the summed 0.05 steps drift just past
  // 4.
  for (double x = -4; x <= 4.001; x += 0.05) chart->DrawTo(x, nDistriDensity(x));
  const vrx::TColor colours[] = {vrx::clRed, vrx::RGB(0, 130, 0)};
  const int32_t degrees[] = {1, 4};
  for (int i = 0; i < 2; ++i) {
    chart->SetDataColor(colours[i]);
    chart->MoveTo(-4, tDistriDensity(-4, degrees[i]));
    for (double x = -4; x <= 4.001; x += 0.05) chart->DrawTo(x, tDistriDensity(x, degrees[i]));
  }
  // The two-sided 95 % bounds of the normal distribution.
  const double q = nDistriQuantile(0.975);  // 1.95996...
  chart->SetDataColor(vrx::clGray);
  chart->MoveTo(-q, 0);
  chart->DrawTo(-q, nDistriDensity(q));
  chart->MoveTo(q, 0);
  chart->DrawTo(q, nDistriDensity(q));
  chart->ShowGraf();
  //! [example]
}

pictures::Registrar reg({"distributions", 560, 320, Build});

}  // namespace
