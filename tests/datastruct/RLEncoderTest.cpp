#include "vrx/datastruct/RLEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace vrx::datastruct {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t L = TRLEncoder::kLeadIn;

// The encoder rules one byte at a time, as plainly as they can be written:
// the component's stretch-at-a-time encoder must give the same bytes.
Bytes ReferenceEncode(const Bytes& in) {
  Bytes out;
  int count = 0;
  uint8_t last = 0;
  auto run = [&] { out.insert(out.end(), {L, static_cast<uint8_t>(count), last}); };
  for (uint8_t b : in) {
    if (count == 0) {
      count = 1;
      last = b;
    } else if (b != last) {
      if (count <= 2 && last != L)
        out.insert(out.end(), count, last);
      else
        run();
      count = 1;
      last = b;
    } else if (++count == 255) {
      run();
      count = 0;
    }
  }
  if (!in.empty()) run();
  return out;
}

Bytes ReferenceDecode(const Bytes& in) {
  Bytes out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != L) {
      out.push_back(in[i]);
    } else if (i + 2 < in.size()) {
      out.insert(out.end(), in[i + 1], in[i + 2]);
      i += 2;
    } else {
      break;
    }
  }
  return out;
}

// Feeds data in slices of the given sizes (cycled) and collects the output
// the way a caller does: a block whenever Encode reports one, more while an
// empty Encode still reports one, then Finish until it delivers a short block.
Bytes EncodeWith(TRLEncoder& e, const Bytes& data, const std::vector<size_t>& slices) {
  const int32_t n = e.BufLeng();
  Bytes out, block(n);
  size_t pos = 0;
  for (size_t k = 0; pos < data.size(); ++k) {
    size_t len = std::min(slices[k % slices.size()], data.size() - pos);
    bool ready = e.Encode(data.data() + pos, static_cast<int32_t>(len));
    pos += len;
    while (ready) {
      e.GetResult(block.data());
      out.insert(out.end(), block.begin(), block.end());
      ready = e.Encode(nullptr, 0);
    }
  }
  int32_t got;
  do {
    got = e.Finish(block.data());
    out.insert(out.end(), block.begin(), block.begin() + got);
  } while (got == n);
  return out;
}

Bytes DecodeWith(TRLEncoder& d, const Bytes& enc) {
  const int32_t n = d.BufLeng();
  Bytes out, block(n);
  for (uint8_t b : enc)
    if (d.Decode(b)) {
      d.GetResult(block.data());
      out.insert(out.end(), block.begin(), block.end());
    }
  int32_t got;
  do {
    got = d.Finish(block.data());
    out.insert(out.end(), block.begin(), block.begin() + got);
  } while (got == n);
  return out;
}

Bytes Encoded(const Bytes& data) {
  TRLEncoder e(nullptr);
  return EncodeWith(e, data, {data.size() + 1});
}

TEST(RLEncoder, EncodesTheDocumentedExamples) {
  struct Case {
    Bytes in, out;
  };
  const Case cases[] = {
      {{1, 1, 1, 1, 2}, {L, 4, 1, L, 1, 2}},
      {{7, 7, 8, 8, 8}, {7, 7, L, 3, 8}},
      {{L}, {L, 1, L}},
      {{L, L, 3}, {L, 2, L, L, 1, 3}},
      {{5, 6}, {5, L, 1, 6}},
      {Bytes(300, 9), {L, 255, 9, L, 45, 9}},
      // A run of exactly 255 closes at once; the finish adds an empty run.
      {Bytes(255, 9), {L, 255, 9, L, 0, 9}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encoded(c.in), c.out) << "input size " << c.in.size();
}

TEST(RLEncoder, DecoderStatesAndEmptyRuns) {
  TRLEncoder d(nullptr);
  EXPECT_EQ(DecodeWith(d, {1, L, 0, 7, 2, L, 3, 4}), (Bytes{1, 2, 4, 4, 4}));
  d.Reset();
  d.Decode(L);
  EXPECT_EQ(d.DecodeState(), rlLeadin);
  d.Decode(2);
  EXPECT_EQ(d.DecodeState(), rlCnt);
  d.Decode(L);  // the value of a run may be the lead-in itself
  EXPECT_EQ(d.DecodeState(), rlData);
  Bytes block(256);
  EXPECT_EQ(d.Finish(block.data()), 2);
  EXPECT_EQ(block[0], L);
  EXPECT_EQ(block[1], L);
}

TEST(RLEncoder, ReportsAndDeliversWholeBlocks) {
  TRLEncoder e(nullptr);
  e.SetBufLeng(4);
  const uint8_t lits[] = {1, 2, 3};
  EXPECT_FALSE(e.Encode(lits, 3));  // 1 and 2 out, 3 still collected
  Bytes block(4, 0xEE);
  e.GetResult(block.data());  // fewer than BufLeng pending: nothing happens
  EXPECT_EQ(block, Bytes(4, 0xEE));
  const uint8_t more[] = {4, 5};
  EXPECT_TRUE(e.Encode(more, 2));
  e.GetResult(block.data());
  EXPECT_EQ(block, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(e.Finish(block.data()), 3);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 3), (Bytes{L, 1, 5}));
}

TEST(RLEncoder, BadArgumentsAreHarmless) {
  TRLEncoder e(nullptr);
  EXPECT_FALSE(e.Encode(nullptr, 1000));
  const uint8_t one = 1;
  EXPECT_FALSE(e.Encode(&one, -5));
  EXPECT_FALSE(e.Encode(&one, 0));
  e.SetBufLeng(0);
  e.SetBufLeng(-3);
  EXPECT_EQ(e.BufLeng(), 256);
  e.GetResult(nullptr);
  EXPECT_EQ(e.Finish(nullptr), 0);
  // A caller that never fetches still gets every byte back in the end.
  e.Reset();
  e.SetBufLeng(2);
  Bytes big(100000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7 / 3);
  EXPECT_TRUE(e.Encode(big.data(), static_cast<int32_t>(big.size())));
  Bytes out, block(2);
  int32_t got;
  do {
    got = e.Finish(block.data());
    out.insert(out.end(), block.begin(), block.begin() + got);
  } while (got == 2);
  EXPECT_EQ(out, ReferenceEncode(big));
}

TEST(RLEncoder, GarbageDecodesWithoutFault) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 50; ++trial) {
    Bytes junk(rng() % 3000);
    for (auto& b : junk) b = static_cast<uint8_t>(rng() % 4 == 0 ? L : rng());
    TRLEncoder d(nullptr);
    d.SetBufLeng(1 + static_cast<int32_t>(rng() % 300));
    EXPECT_EQ(DecodeWith(d, junk), ReferenceDecode(junk));
  }
}

// decode(encode(x)) = x, and the encoding is exactly the byte-by-byte one,
// over text-like, run-heavy, lead-in-heavy and random data of many lengths,
// block sizes and feeding patterns.
TEST(RLEncoder, RoundTripProperty) {
  std::mt19937 rng(12345);
  auto makeData = [&](int kind, size_t n) {
    Bytes d(n);
    size_t i = 0;
    while (i < n) {
      switch (kind) {
        case 0:  // random
          d[i++] = static_cast<uint8_t>(rng());
          break;
        case 1: {  // runs of every length around the 255 boundary
          size_t len = 1 + rng() % (rng() % 2 ? 600 : 4);
          uint8_t v = static_cast<uint8_t>(rng() % 5 == 0 ? L : rng());
          for (size_t k = 0; k < len && i < n; ++k) d[i++] = v;
          break;
        }
        case 2:  // text with doubled letters and blank stretches
          d[i++] = static_cast<uint8_t>(rng() % 8 == 0 ? ' ' : 'a' + rng() % 6);
          break;
        default:  // mostly the lead-in
          d[i++] = static_cast<uint8_t>(rng() % 3 ? L : rng() % 3);
      }
    }
    return d;
  };
  const int32_t blockSizes[] = {1, 2, 3, 5, 64, 255, 256, 1000, 70000};
  for (int kind = 0; kind < 4; ++kind)
    for (size_t n :
         {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{8}, size_t{9}, size_t{17}, size_t{254},
          size_t{255}, size_t{256}, size_t{511}, size_t{4099}, size_t{70001}, size_t{200000}}) {
      Bytes data = makeData(kind, n);
      Bytes expected = ReferenceEncode(data);
      for (int32_t bs : blockSizes) {
        if (n > 5000 && bs < 64) continue;  // slow, and nothing new to see
        std::vector<size_t> slices = {1 + rng() % 20, 1 + rng() % 3000, 1, n + 1};
        TRLEncoder e(nullptr), d(nullptr);
        e.SetBufLeng(bs);
        d.SetBufLeng(blockSizes[rng() % std::size(blockSizes)]);
        Bytes enc = EncodeWith(e, data, slices);
        ASSERT_EQ(enc, expected) << "kind " << kind << " n " << n << " block " << bs;
        ASSERT_EQ(DecodeWith(d, enc), data) << "kind " << kind << " n " << n << " block " << bs;
      }
    }
}

TEST(RLEncoder, ResetAndBufLengStartFresh) {
  TRLEncoder e(nullptr);
  const uint8_t d[] = {3, 3, 3};
  e.Encode(d, 3);
  e.Reset();
  EXPECT_EQ(EncodeWith(e, {4}, {1}), (Bytes{L, 1, 4}));
  e.Encode(d, 3);
  e.SetBufLeng(8);  // pending bytes are dropped with the old buffer
  e.Reset();
  EXPECT_EQ(EncodeWith(e, {4}, {1}), (Bytes{L, 1, 4}));
}

TEST(RLEncoder, RegistersOnThePalette) {
  RegisterRLEncoder();
  auto cls = vrx::FindComponentClass("TRLEncoder");
  ASSERT_TRUE(cls.has_value());
  bool onPage = false;
  for (const auto& r : vrx::RegisteredComponents())
    if (r.Class.Name == "TRLEncoder") onPage = r.Page == "VRX";
  EXPECT_TRUE(onPage);
  auto made = cls->Create(nullptr);
  EXPECT_NE(dynamic_cast<TRLEncoder*>(made.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TRLEncoder*>(made.get())->BufLeng(), 256);
}

}  // namespace
}  // namespace vrx::datastruct
