// The fast paths of the chart against their plain forms: line points mapped
// in doubles against the extended-precision mapping, a painted chart against
// a drawing of every item through R2M, and whole series appended at once
// against the single calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "ChartTestUtil.h"
#include "vrx/chart/ItemList_internal.h"
#include "vrx/chart/PixelMap_internal.h"

namespace vrx::chart {
namespace {

using testing::ChartOnForm;
using testing::ExpectListConsistent;
using testing::Items;

int32_t Reference(long double s, long double o, int64_t shift, double v) {
  int64_t p = detail::ToPixel(s * v + o) + shift;
  return static_cast<int32_t>(std::clamp<int64_t>(p, -30000, 30000));
}

// Whenever the double path answers, its pixel is the extended one; and on
// ordinary ranges it does answer for nearly every point.
TEST(ChartFastPath, DoubleMappingAgreesWithExtendedOrDeclines) {
  struct Case {
    const char* what;
    long double lo, hi;  // range mapped onto pixels 0..999
    double from, to;     // where the points lie
    bool mostlyFast;
  };
  const long double big = 1e15L;
  const Case cases[] = {
      {"ordinary", 0, 1e6L, -1e5, 1.1e6, true},
      {"negative, reversed", 5, -3, -10, 10, true},
      {"offset far from zero", big, big + 1000, 1e15, 1e15 + 1000, false},
      {"tiny span", 1 - 1e-12L, 1 + 1e-12L, 1 - 1e-12, 1 + 1e-12, false},
      {"huge span", -1e300L, 1e300L, -1e300, 1e300, true},
      {"beyond the doubles", -1e4000L, 1e4000L, -1e300, 1e300, false},
      {"points far outside", 0, 1, -1e12, 1e12, false},
      {"subnormal scale", 0, 1e-310L, 0, 1e-310, false},
  };
  std::mt19937_64 rng(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long double s = 999 / (c.hi - c.lo), o = -s * c.lo;
    const int64_t shift = -37;
    detail::PixelMap m(s, o, -s, 700 + s * c.lo, shift, 11, 30000);
    std::uniform_real_distribution<double> u(c.from, c.to);
    std::vector<double> xs;
    for (int i = 0; i < 20000; ++i) xs.push_back(u(rng));
    // Points that map next to a half pixel, where the two precisions may part.
    for (int k = -3; k < 1003; ++k) {
      double x = static_cast<double>((k + 0.5L - o) / s);
      xs.insert(xs.end(), {x, std::nextafter(x, 1e308), std::nextafter(x, -1e308)});
    }
    xs.insert(xs.end(), {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -1e308, 1e308, 4.9e-324});
    // The vector code, and the code for processors without it.
    for (auto [how, map] : {std::pair{"vector", &detail::PixelMap::Map},
                            std::pair{"axis by axis", &detail::PixelMap::MapEach}}) {
      SCOPED_TRACE(how);
      size_t fast = 0, wrong = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        const double xy[2] = {xs[i], xs[i + 1]};
        int32_t px, py;
        if (!(m.*map)(xy, px, py)) continue;
        fast += i < 20000;  // of the random points
        wrong +=
            px != Reference(s, o, shift, xy[0]) || py != Reference(-s, 700 + s * c.lo, 11, xy[1]);
      }
      EXPECT_EQ(wrong, 0u);
      if (c.mostlyFast) {
        EXPECT_GT(fast, 19000u);
      }
    }
  }
}

// The painted data area, pixel for pixel, against each item mapped with R2M
// and drawn with its own LineTo.
std::vector<TColor> Pixels(TBitmap& b) {
  std::vector<TColor> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) v.push_back(b.Canvas().Pixels(x, y));
  return v;
}

std::vector<TColor> ReferenceDrawing(TRIdidi& c) {
  TBitmap ref;
  ref.SetSize(c.DataBitmap().Width(), c.DataBitmap().Height());
  c.InitGraf(ref.Canvas(), 0, 0);
  TCanvas& k = ref.Canvas();
  k.Pen().SetWidth(1);
  for (const TDrawCan* p = c.GetFirstItemLL(); p->ElemType != tkNone; p = p->Next()) {
    int32_t x, y;
    c.R2M(p->x1, p->y1, x, y);
    x = std::clamp(x - c.LRim(), -30000, 30000);
    y = std::clamp(y - c.TRim(), -30000, 30000);
    k.Pen().SetColor(p->Color);
    if (p->ElemType == tkMoveTo)
      k.MoveTo(x, y);
    else
      k.LineTo(x, y);
  }
  return Pixels(ref);
}

// A 1000 x 700 chart without scales that paints only when asked.
void PlainChart(TRIdidi& c) {
  c.SetAutoRedraw(false);
  c.SetBounds(0, 0, 1000, 700);
  c.SetXLabelType(ftNoScales);
  c.SetYLabelType(ftNoScales);
}

// The painted data area against ReferenceDrawing: the pixels that differ,
// and how many pixels the reference has in the colour inked.
struct Comparison {
  size_t differ = 0, inked = 0;
};
Comparison CompareWithReference(TRIdidi& c, std::initializer_list<TColor> inked) {
  const std::vector<TColor> got = Pixels(c.DataBitmap()), want = ReferenceDrawing(c);
  Comparison r;
  if (got.size() != want.size()) {
    r.differ = std::max(got.size(), want.size());
    return r;
  }
  for (size_t i = 0; i < got.size(); ++i) {
    r.differ += got[i] != want[i];
    r.inked += std::find(inked.begin(), inked.end(), want[i]) != inked.end();
  }
  return r;
}

TEST(ChartFastPath, PaintedLinesMatchADrawingOfEveryItem) {
  struct Case {
    const char* what;
    bool logX, logY;
    long double loX, hiX, loY, hiY;
    double x0, dx, yScale, yOffset;  // x = x0 + i dx, y = yOffset + yScale (sin + noise)
  };
  const Case cases[] = {
      {"noisy sine", false, false, 0, 20000, -1.6, 1.6, 0, 1, 1, 0},
      {"far from zero", false, false, 1e15L, 1e15L + 20000, 1e9L - 2, 1e9L + 2, 1e15, 1, 1, 1e9},
      {"points far outside", false, false, 5000, 6000, -0.5, 0.5, 0, 1, 1e6, 0},
      {"log axes", true, true, 1, 20001, 0.1, 1e3, 1, 1, 30, 31},
      {"huge span", false, false, -1e300L, 1e300L, -1e300L, 1e300L, -1e300, 1e296, 1e300, 0},
      // Ten real units per pixel (hiX set below), every point on a half
      // pixel in exact arithmetic.
      {"half pixels", false, false, 0, 0, -1.6, 1.6, 5, 10, 1, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    ChartOnForm f;
    TRIdidi& c = *f.chart;
    PlainChart(c);
    c.SetLogScaleX(cs.logX);
    c.SetLogScaleY(cs.logY);
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0, 0.2);
    for (int i = 0; i < 20000; ++i) {
      double x = cs.x0 + i * cs.dx;
      double y = cs.yOffset + cs.yScale * (std::sin(i * 0.003) + noise(rng));
      if (i % 4999 == 1) c.SetDataColor(c.DataColor() == clBlack ? clRed : clBlack);
      if (i == 0 || i % 7001 == 0)
        c.MoveTo(x, y);
      else
        c.DrawTo(x, y);
    }
    c.Paint();
    const long double hiX = cs.hiX != 0 ? cs.hiX : 10.0L * (c.DataBitmap().Width() - 1);
    c.SetRange(cs.loX, cs.loY, hiX, cs.hiY);
    c.Paint();
    const Comparison r = CompareWithReference(c, {clRed, clBlack});
    EXPECT_EQ(r.differ, 0u);
    EXPECT_GT(r.inked, 100u) << "the case draws something";
  }
}

// A list that spans several chunks of the item pool and whose links no
// longer follow the records' places (items removed, their records reused by
// later items): the walk that takes the record beside the current one must
// still follow the links.
TEST(ChartFastPath, PaintedLinesFollowTheLinksAcrossChunksAndReusedRecords) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  PlainChart(c);
  const int n = 300000;  // more than two chunks of records
  std::vector<double> x(n), y(n);
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0, 0.2);
  for (int i = 0; i < n; ++i) {
    x[i] = i;
    y[i] = std::sin(i * 3e-5) + noise(rng);
  }
  c.AddSeries(x, y, smLines);
  // Free records in the middle of the first chunk and of the second, then
  // add items that take most of them over: their links jump back and forth,
  // and a record beside a link may hold an item of the same pen that
  // belongs elsewhere in the list, or none.
  std::vector<TDrawCan*> items = Items(c);
  for (int at : {5000, 140000})
    for (int k = 0; k < 40; ++k) c.RemoveItem(items[at + 2 * k]);
  for (int k = 0; k < 60; ++k) {
    if (k == 30) c.SetDataColor(clRed);
    c.DrawTo(n + 4000.0 * k, std::cos(k * 0.3));
  }
  c.SetRange(0, -1.8, n + 240000.0, 1.8);
  c.Paint();
  const Comparison r = CompareWithReference(c, {clRed});
  EXPECT_EQ(r.differ, 0u);
  EXPECT_GT(r.inked, 100u) << "the reused records are drawn";
}

// ---- whole series --------------------------------------------------------------

// The records after their links (which depend on the order of allocation).
std::vector<unsigned char> Contents(const TRIdidi& c) {
  std::vector<unsigned char> v;
  for (const TDrawCan* p : Items(c)) {
    auto* b = reinterpret_cast<const unsigned char*>(p);
    v.insert(v.end(), b + offsetof(TDrawCan, x1), b + sizeof(TDrawCan));
  }
  return v;
}

void Attributes(TRIdidi& c) {
  c.SetDataColor(clRed);
  c.SetDataTag(77);
  c.SetLineWidth(2);
  c.SetClassDefault(9);
}

TEST(ChartFastPath, AddSeriesMakesTheItemsOfTheSingleCalls) {
  for (TSeriesMode mode : {smLines, smMarks, smLinesAndMarks}) {
    for (int n : {1, 2, 300000}) {  // the long one spans several chunks
      SCOPED_TRACE(std::to_string(mode) + " n=" + std::to_string(n));
      std::vector<double> x(n), y(n);
      for (int i = 0; i < n; ++i) {
        x[i] = i * 0.5;
        y[i] = std::sin(i);
      }
      ChartOnForm a, b;
      for (TRIdidi* c : {a.chart, b.chart}) {
        c->SetAutoRedraw(false);
        c->Line(1, 2, 3, 4);  // something before the series
        Attributes(*c);
      }
      a.chart->AddSeries(x, y, mode, 5);
      for (int i = 0; i < n; ++i) {
        if (mode != smMarks) {
          if (i == 0)
            b.chart->MoveTo(x[i], y[i]);
          else
            b.chart->DrawTo(x[i], y[i]);
        }
        if (mode != smLines) b.chart->MarkAt(x[i], y[i], 5);
      }
      ExpectListConsistent(*a.chart);
      EXPECT_TRUE(Contents(*a.chart) == Contents(*b.chart));
      for (int k = 0; k < kItemKindCount; ++k)
        EXPECT_EQ(a.chart->GetItemCount(ItemType(k)), b.chart->GetItemCount(ItemType(k)));
      a.chart->DrawTo(-1, -1);  // the list goes on as usual
      ExpectListConsistent(*a.chart);
      EXPECT_EQ(a.chart->GetLastItemLL()->x1, -1);
    }
  }
}

TEST(ChartFastPath, AddSeriesAddsAllOrNothing) {
  ChartOnForm f;
  TRIdidi& c = *f.chart;
  c.SetAutoRedraw(false);
  c.DrawTo(1, 1);
  const std::vector<unsigned char> before = Contents(c);
  std::vector<double> x(400000, 1.0), y(400000, 2.0), shorter(3, 0.0);

  EXPECT_THROW(c.AddSeries(x, shorter, smLines), EListError);
  EXPECT_TRUE(Contents(c) == before);

  // The rest of the current chunk is taken, then the next chunk fails.
  detail::FailChunkAllocations(1);
  EXPECT_THROW(c.AddSeries(x, y, smLinesAndMarks), EOutOfMemory);
  detail::FailChunkAllocations(0);
  EXPECT_TRUE(Contents(c) == before);
  ExpectListConsistent(c);

  c.AddSeries({}, {}, smMarks);
  EXPECT_TRUE(Contents(c) == before);
  c.AddSeries(x, y, smMarks);
  EXPECT_EQ(c.GetItemCount(tkMarkAt), 400000);
  ExpectListConsistent(c);
}

}  // namespace
}  // namespace vrx::chart
