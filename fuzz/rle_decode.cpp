// Run-length decoding of arbitrary bytes. The first byte picks the block
// length; the rest is decoded, checked against a plain decoder, encoded
// again and decoded again, which must give the same bytes.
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

std::vector<uint8_t> Decode(TRLEncoder& d, const uint8_t* p, size_t n) {
  std::vector<uint8_t> out, block(static_cast<size_t>(d.BufLeng()));
  for (size_t i = 0; i < n; ++i)
    if (d.Decode(p[i])) {
      d.GetResult(block.data());
      out.insert(out.end(), block.begin(), block.end());
    }
  int32_t got;
  do {
    got = d.Finish(block.data());
    out.insert(out.end(), block.begin(), block.begin() + got);
  } while (got == d.BufLeng());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t bufLeng = 1 + data[0] * 3;
  ++data;
  --size;
  TRLEncoder d(nullptr);
  d.SetBufLeng(bufLeng);
  std::vector<uint8_t> decoded = Decode(d, data, size);
  if (decoded != Plain(data, size)) std::abort();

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
  if (Decode(d, encoded.data(), encoded.size()) != decoded) std::abort();
  return 0;
}
