// On a high-resolution bitmap the exact one-pixel paths (solid lines,
// stamped pixel patterns, aliased polygons) cover whole logical pixels:
// the stored picture is the ratio-1 picture with every pixel doubled.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "vrx/host/Graphics.h"

namespace vrx {
namespace {

void Draw(TCanvas& c) {
  c.Brush().SetColor(clWhite);
  c.FillRect({0, 0, 40, 40});
  c.Pen().SetColor(clBlack);
  c.MoveTo(2, 3);
  c.LineTo(37, 21);  // solid, copy mode: the fast line path
  c.Brush().SetStyle(bsClear);
  c.Pen().SetColor(clBlue);
  c.Polygon({{24, 33}, {28, 26}, {32, 33}});  // aliased outline polygon
  c.Brush().SetStyle(bsSolid);
  c.Brush().SetColor(clLime);
  c.Polygon({{4, 30}, {12, 24}, {14, 36}});
  const TPoint cross[] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  c.StampPixels({20, 10}, cross, std::size(cross), clRed);
}

// The stored pixels, read back as a plain bitmap.
std::unique_ptr<TBitmap> Stored(const TBitmap& bmp, const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("vrx-highres-" + std::to_string(::getpid()) + "-" + name + ".png");
  bmp.SaveToFile(path.string());
  auto stored = std::make_unique<TBitmap>(1, 1);
  stored->LoadFromFile(path.string());
  std::filesystem::remove(path);
  return stored;
}

TEST(HighResolution, ExactPathsCoverWholeLogicalPixels) {
  TBitmap one(40, 40), two(40, 40);
  two.SetPixelRatio(2);
  Draw(one.Canvas());
  Draw(two.Canvas());
  const auto a = Stored(one, "1"), b = Stored(two, "2");
  ASSERT_EQ(a->Width(), 40);
  ASSERT_EQ(b->Width(), 80);
  ASSERT_EQ(b->Height(), 80);
  int differing = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      differing += b->Canvas().Pixels(x, y) != a->Canvas().Pixels(x / 2, y / 2);
  EXPECT_EQ(differing, 0);
  // The logical reads agree as well.
  for (TPoint p : {TPoint{20, 10}, TPoint{21, 10}, TPoint{32, 33}, TPoint{10, 30}})
    EXPECT_EQ(two.Canvas().Pixels(p.X, p.Y), one.Canvas().Pixels(p.X, p.Y));
}

}  // namespace
}  // namespace vrx
