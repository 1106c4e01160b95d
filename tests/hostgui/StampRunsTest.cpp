// Stamping runs of pixels at many origins sets exactly the pixels that one
// StampPixels call per origin sets: on plain and high-resolution bitmaps,
// with clipping and a mapping (the per-pixel path), for stamps of every run
// length, at origins inside, on and beyond every border.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "vrx/host/Graphics.h"

namespace vrx {
namespace {

struct Stamp {
  const char* name;
  std::vector<TPixelRun> runs;
};

std::vector<TPoint> PixelsOf(const std::vector<TPixelRun>& runs) {
  std::vector<TPoint> p;
  for (const TPixelRun& r : runs)
    for (int32_t x = r.DX0; x < r.DX1; ++x) p.push_back({x, r.DY});
  return p;
}

enum class State { kPlain, kClipped, kMapped };

void Prepare(TCanvas& c, State s) {
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, 64, 48});
  if (s == State::kClipped) c.SetClipRect({5, 7, 50, 40});
  if (s == State::kMapped) c.SetViewportOrg(3, -2);
}

TEST(StampRuns, SetTheSamePixelsAsOneStampPerOrigin) {
  const std::vector<Stamp> stamps = {
      {"disc",
       {{-3, -1, 2}, {-2, -2, 3}, {-1, -3, 4}, {0, -3, 4}, {1, -3, 4}, {2, -2, 3}, {3, -1, 2}}},
      {"pixel", {{0, 0, 1}}},
      {"gaps in a row", {{-1, -4, -2}, {-1, 0, 1}, {-1, 3, 7}, {2, -6, 3}}},
      {"lengths 1 to 9",
       {{0, 0, 1},
        {1, 0, 2},
        {2, 0, 3},
        {3, 0, 4},
        {4, 0, 5},
        {5, 0, 6},
        {6, 0, 7},
        {7, 0, 8},
        {8, 0, 9}}},
      {"wider than the bitmap", {{0, -40, 40}, {1, -3, 37}}},
  };
  std::mt19937 rng(11);
  std::uniform_int_distribution<int32_t> ox(-12, 76), oy(-12, 60);
  const TColor colours[] = {clRed, clNavy, 0x123456, clBtnShadow, clLime};
  std::vector<TPoint> origins = {{0, 0},   {63, 47}, {63, 0},  {0, 47},          {-3, 20},
                                 {66, 20}, {30, -3}, {30, 50}, {-2000000000, 5}, {5, 2000000000}};
  while (origins.size() < 400) origins.push_back({ox(rng), oy(rng)});
  std::vector<TColor> colour;
  for (size_t i = 0; i < origins.size(); ++i) colour.push_back(colours[rng() % 5]);

  for (int32_t ratio : {1, 2})
    for (State state : {State::kPlain, State::kClipped, State::kMapped})
      for (const Stamp& s : stamps) {
        SCOPED_TRACE(::testing::Message()
                     << s.name << ", ratio " << ratio << ", state " << static_cast<int>(state));
        TBitmap runs(64, 48), single(64, 48);
        runs.SetPixelRatio(ratio);
        single.SetPixelRatio(ratio);
        Prepare(runs.Canvas(), state);
        Prepare(single.Canvas(), state);
        runs.Canvas().StampRuns(origins.data(), colour.data(), origins.size(), s.runs.data(),
                                s.runs.size());
        const std::vector<TPoint> pixels = PixelsOf(s.runs);
        for (size_t i = 0; i < origins.size(); ++i)
          single.Canvas().StampPixels(origins[i], pixels.data(), pixels.size(), colour[i]);
        EXPECT_EQ(runs.SaveToBytes(), single.SaveToBytes());
        int inked = 0;
        for (int32_t y = 0; y < 48; ++y)
          for (int32_t x = 0; x < 64; ++x) inked += runs.Canvas().Pixels(x, y) != clWhite;
        EXPECT_GT(inked, 20);
      }
}

TEST(StampRuns, RunsAcrossTheWholePlaneSetOnlyTheVisiblePixels) {
  // A caller's bad data: runs billions of pixels long, rows and origins at
  // the ends of the 32-bit range. Every path finishes at once with the
  // visible part.
  const std::vector<TPixelRun> runs = {{0, INT32_MIN, INT32_MAX},
                                       {INT32_MAX, 0, 5},
                                       {INT32_MIN, 0, 5},
                                       {1, INT32_MAX - 2, INT32_MAX}};
  const TPoint origin = {0, 3};
  for (State state : {State::kPlain, State::kClipped, State::kMapped}) {
    SCOPED_TRACE(static_cast<int>(state));
    TBitmap stamped(64, 48), expected(64, 48);
    Prepare(stamped.Canvas(), state);
    Prepare(expected.Canvas(), state);
    const TColor colour = clRed;
    stamped.Canvas().StampRuns(&origin, &colour, 1, runs.data(), runs.size());
    // Offsets that carry an origin at the end of the range past it: nothing
    // visible, and no overflow on the way.
    const TPoint far[] = {{10, 10}, {-1, 0}, {3, -5}};
    stamped.Canvas().StampPixels({INT32_MAX, INT32_MAX - 2}, far, std::size(far), clRed);
    stamped.Canvas().StampPixels({INT32_MIN, 2}, far + 1, 1, clRed);
    for (int32_t x = -100; x < 200; ++x) expected.Canvas().SetPixels(x, origin.Y, clRed);
    EXPECT_EQ(stamped.SaveToBytes(), expected.SaveToBytes());
  }
}

}  // namespace
}  // namespace vrx
