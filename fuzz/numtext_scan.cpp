// Text scanners on arbitrary text and start positions. The first three bytes
// choose the options (exponent allowed, separator mode, start position), the
// rest is the text. Positions must stay within 1..length + 1 (or where they
// started when that lies outside), and the scanned value must render.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vrx/math/NumText.h"

using namespace vrx::math;

namespace {
void CheckPosition(int32_t start, int32_t end, size_t length) {
  const int32_t from = start < 1 ? 1 : start;
  if (start > static_cast<int64_t>(length)) {
    if (end != start) std::abort();
    return;
  }
  if (end < from && !(start < 1 && end == start)) std::abort();
  if (end > static_cast<int64_t>(length) + 1) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const bool allowExp = data[0] & 1;
  const int32_t sepMode = (data[0] >> 1) & 3;
  const int32_t start = static_cast<int8_t>(data[1]) / 4 + data[2] % 4;
  // An exact-size heap copy, so a read past the end is caught by the sanitizer.
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string_view view(text);

  int32_t p = start;
  const double v = ScanFPNum(view, allowExp, sepMode, p);
  CheckPosition(start, p, text.size());
  if (!std::isfinite(v) || std::fabs(v) > 1.7E308) std::abort();

  int32_t (*const scanners[])(std::string_view, int32_t&) = {ScanDecimal, ScanHex, ScanOctal,
                                                             ScanBin};
  for (auto scan : scanners) {
    int32_t q = start;
    scan(view, q);
    CheckPosition(start, q, text.size());
  }

  // Whatever was read renders in every form.
  const int32_t width = data[1] % 48, decimals = static_cast<int32_t>(data[2] % 24) - 3;
  if (strf(v, width, decimals).size() < static_cast<size_t>(width)) std::abort();
  if (MakeEFormat(v, width, decimals).size() < 8) std::abort();
  return 0;
}
