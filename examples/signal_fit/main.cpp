// Finds the tones in a measured signal and fits a model to it: a straight
// line for the drift, the spectrum of what the line leaves for the two
// strongest tones, then a nonlinear least-squares fit of drift plus both
// tones started from those estimates. Saves signal, model and spectrum as
// one picture:  signal_fit [signal.csv] [signal_fit.png]
// The CSV file holds time [s] and value columns at a constant sampling rate.
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "../common/CsvReader.h"
#include "vrx/chart/Chart.h"
#include "vrx/host/Forms.h"
#include "vrx/math/CurveFit.h"
#include "vrx/math/Fourier.h"
#include "vrx/math/NonlinearFit.h"

using namespace vrx;

namespace {

chart::TRIdidi* AddChart(TForm& form, int top, const std::string& caption) {
  auto* c = new chart::TRIdidi(&form);
  c->SetParent(&form);
  c->SetBounds(0, top, 640, 300);
  c->SetCaption(caption);
  c->SetGridStyle(chart::gsDotLines);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string in = argc > 1 ? argv[1] : VRX_EXAMPLE_DATA "/signal.csv";
  const std::string out = argc > 2 ? argv[2] : "signal_fit.png";
  try {
    csv::Table t = csv::ReadFile(in);
    if (t.columns.size() < 2 || t.Rows() < 4) {
      std::fprintf(stderr, "%s: needs time and value columns with at least 4 rows\n", in.c_str());
      return 1;
    }
    const std::vector<double>& time = t.columns[0];
    const std::vector<double>& value = t.columns[1];
    for (std::size_t i = 0; i < t.Rows(); ++i)
      if (!std::isfinite(time[i]) || !std::isfinite(value[i])) {
        std::fprintf(stderr, "%s: row %zu has no number\n", in.c_str(), i + 1);
        return 1;
      }

    double lo = value[0], hi = value[0];
    for (std::size_t i = 0; i < t.Rows(); ++i)
      lo = std::fmin(lo, value[i]), hi = std::fmax(hi, value[i]);

    // The trend: y = k t + d.
    math::TCurveFit fit;
    for (std::size_t i = 0; i < t.Rows(); ++i) fit.EnterStatValue(time[i], value[i]);
    double k = 0, d = 0, quality = 0;
    fit.CalcLinFit(k, d, quality);

    // The spectrum of the residual over the largest power of two of samples,
    // with a Hamming window against leakage.
    int32_t n = 1;
    while (n * 2 <= static_cast<int32_t>(t.Rows()) && n < (1 << 23)) n *= 2;
    const double dt = (time[n - 1] - time[0]) / (n - 1);
    if (!(dt > 0)) {
      std::fprintf(stderr, "%s: the time column does not increase\n", in.c_str());
      return 1;
    }
    math::TFastFourier fft(nullptr);
    fft.SetNumData(n);
    fft.SetWgtWin(math::fwHamming);
    for (int32_t i = 0; i < n; ++i) fft.SetRealVal(i + 1, value[i] - (k * time[i] + d));
    fft.Transform();

    // The two strongest lines (local maxima of the magnitude).
    int32_t best[2] = {0, 0};
    double peak = 0;
    for (int32_t j = 1; j < n / 2; ++j) {
      const double m = fft.Magnitude(j);
      peak = std::fmax(peak, m);
      if (m < fft.Magnitude(j - 1) || m < fft.Magnitude(j + 1)) continue;
      if (best[0] == 0 || m > fft.Magnitude(best[0])) {
        best[1] = best[0];
        best[0] = j;
      } else if (best[1] == 0 || m > fft.Magnitude(best[1])) {
        best[1] = j;
      }
    }
    const double df = 1.0 / (n * dt);

    // drift + two tones: p = {d, k, f1, a1, b1, f2, a2, b2}
    auto model = [](double t, std::span<const double> p) {
      const double w = 2 * std::numbers::pi * t;
      return p[0] + p[1] * t + p[3] * std::sin(w * p[2]) + p[4] * std::cos(w * p[2]) +
             p[6] * std::sin(w * p[5]) + p[7] * std::cos(w * p[5]);
    };
    const double a0 = 0.25 * (hi - lo);
    math::TNonlinearFitResult tones =
        math::NonlinearFit(std::span(time.data(), t.Rows()), std::span(value.data(), t.Rows()),
                           model, {d, k, best[0] * df, a0, a0, best[1] * df, a0, a0});
    if (!tones.Converged()) {
      std::fprintf(stderr, "signal_fit: the fit did not converge: %s\n", tones.Message.c_str());
      return 1;
    }
    const std::vector<double>& p = tones.Params;

    TForm form(nullptr);
    form.SetBounds(0, 0, 640, 600);
    chart::TRIdidi* sig = AddChart(form, 0, "Signal and fitted model");
    sig->SetIdAbscissa(t.names[0]);
    sig->SetIdOrdinate(t.names[1]);
    sig->SetRange(time[0], lo - 0.1 * (hi - lo), time[t.Rows() - 1], hi + 0.1 * (hi - lo));
    sig->SetDataColor(clNavy);
    sig->MoveTo(time[0], value[0]);
    for (std::size_t i = 1; i < t.Rows(); ++i) sig->DrawTo(time[i], value[i]);
    sig->SetDataColor(clRed);
    sig->SetLineWidth(2);
    sig->MoveTo(time[0], model(time[0], p));
    for (std::size_t i = 1; i < t.Rows(); ++i) sig->DrawTo(time[i], model(time[i], p));
    sig->ShowGraf();

    chart::TRIdidi* spectrum = AddChart(form, 300, "Spectrum without the trend");
    spectrum->SetIdAbscissa("frequency [Hz]");
    spectrum->SetIdOrdinate("magnitude");
    spectrum->SetRange(0, 0, (n / 2) * df, 1.15 * peak);
    spectrum->SetDataColor(RGB(0, 110, 0));
    spectrum->MoveTo(0, fft.Magnitude(0));
    for (int32_t j = 1; j <= n / 2; ++j) spectrum->DrawTo(j * df, fft.Magnitude(j));
    spectrum->SetDataColor(clRed);
    for (int32_t b : best)
      if (b > 0) {
        char label[16];
        std::snprintf(label, sizeof label, "%.2f Hz", b * df);
        spectrum->Text(b * df, fft.Magnitude(b), 10, label);
      }
    spectrum->ShowGraf();

    form.Show();
    TBitmap shot;
    form.PaintFormTo(shot);
    shot.SaveToFile(out);
    std::printf("trend: y = %.5g t + %.5g (quality %.4f)\n", k, d, quality);
    std::printf("spectrum: strongest lines %.3f Hz, %.3f Hz (resolution %.3f Hz, %d samples)\n",
                best[0] * df, best[1] * df, df, n);
    std::printf(
        "fit (%d iterations): drift %.4g + %.4g t, tones %.4f +- %.4f Hz amplitude %.3f,"
        " %.4f +- %.4f Hz amplitude %.3f, rms residual %.3f\n",
        tones.Iterations, p[0], p[1], p[2], tones.StdErrors[2], std::hypot(p[3], p[4]), p[5],
        tones.StdErrors[5], std::hypot(p[6], p[7]),
        std::sqrt(tones.Rss / static_cast<double>(t.Rows())));
    std::printf("-> %s\n", out.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "signal_fit: %s\n", e.what());
    return 1;
  }
}
