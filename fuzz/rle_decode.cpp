// Run-length decoding of arbitrary bytes. The first byte picks the block
// length; the rest is decoded, checked against a plain decoder, encoded
// again and decoded again, which must give the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vrx/datastruct/RLEncoder.h"

using vrx::datastruct::TRLEncoder;

namespace {

std::vector<uint8_t> Plain(const uint8_t* p, size_t n) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != TRLEncoder::kLeadIn) {
      out.push_back(p[i]);
    } else if (i + 2 < n) {
      out.insert(out.end(), p[i + 1], p[i + 2]);
      i += 2;
    } else {
      break;
    }
  }
  return out;
}

// Decodes through d and compares with want. Blocks land straight in a
// buffer sized from want: appending them one at a time to a vector was most
// of each run, since a one-byte block over long runs means hundreds of
// thousands of blocks per input.
bool DecodesTo(TRLEncoder& d, const uint8_t* p, size_t n, const std::vector<uint8_t>& want) {
  const auto blen = static_cast<size_t>(d.BufLeng());
  std::vector<uint8_t> out(want.size() + blen);  // one block of slack past want
  size_t got = 0;
  for (size_t i = 0; i < n; ++i)
    if (d.Decode(p[i])) {
      if (got > want.size()) return false;
      d.GetResult(out.data() + got);
      got += blen;
    }
  int32_t k;
  do {
    if (got > want.size()) return false;
    k = d.Finish(out.data() + got);
    got += static_cast<size_t>(k);
  } while (k == d.BufLeng());
  return got == want.size() && std::equal(want.begin(), want.end(), out.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t bufLeng = 1 + data[0] * 3;
  ++data;
  --size;
  TRLEncoder d(nullptr);
  d.SetBufLeng(bufLeng);
  const std::vector<uint8_t> decoded = Plain(data, size);
  if (!DecodesTo(d, data, size, decoded)) std::abort();

  TRLEncoder e(nullptr);
  e.SetBufLeng(bufLeng);
  std::vector<uint8_t> encoded, block(static_cast<size_t>(bufLeng));
  if (e.Encode(decoded.data(), static_cast<int32_t>(decoded.size()))) do {
      e.GetResult(block.data());
      encoded.insert(encoded.end(), block.begin(), block.end());
    } while (e.Encode(nullptr, 0));
  int32_t got;
  do {
    got = e.Finish(block.data());
    encoded.insert(encoded.end(), block.begin(), block.begin() + got);
  } while (got == bufLeng);
  d.Reset();
  if (!DecodesTo(d, encoded.data(), encoded.size(), decoded)) std::abort();
  return 0;
}
