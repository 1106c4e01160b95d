// Checksums, run-length coding and the string array, beside their anchors:
// zlib's crc32 for the CRC-32 and memcpy of the same bytes for the coder.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vrx/datastruct/Checksums.h"
#include "vrx/datastruct/Checksums_internal.h"
#include "vrx/datastruct/RLEncoder.h"
#include "vrx/datastruct/StringArray.h"

namespace {

using namespace vrx::datastruct;

// 64 << 20 is 67,108,864 bytes. It is a multiple of 8, so the fill loop below writes whole words.
// It is also a multiple of kBlock (65,536), so the run-length loops split every data set into
// exactly 1024 full pieces.
constexpr size_t kBig = size_t{64} << 20;

const std::vector<uint8_t>& RandomBytes() {
  // This function-local static is built on the first call only. Every benchmark using it shares
  // the same bytes, and seed 1 makes them identical from run to run.
  static const std::vector<uint8_t> d = [] {
    std::vector<uint8_t> v(kBig);
    std::mt19937_64 rng(1);
    for (size_t i = 0; i < v.size(); i += 8) {
      // Each 64-bit draw supplies eight bytes. Because kBig is a multiple of 8, the last copy ends
      // exactly at v.size().
      uint64_t x = rng();
      std::memcpy(&v[i], &x, 8);
    }
    return v;
  }();
  return d;
}

// Words and blanks with line breaks: mostly literals, a few doubled letters.
const std::vector<uint8_t>& TextBytes() {
  static const std::vector<uint8_t> d = [] {
    const char* words[] = {"the",   "value",   "of",    "matrix", "column", "needle",
                           "scale", "summary", "chart", "all",    "root",   "peak"};
    std::vector<uint8_t> v;
    v.reserve(kBig);
    std::mt19937 rng(2);
    // Words are appended whole, so the vector can pass kBig by one word and its separator; the
    // resize below trims it back to exactly kBig.
    while (v.size() < kBig) {
      const char* w = words[rng() % std::size(words)];
      v.insert(v.end(), w, w + std::strlen(w));
      // About one separator in twelve is a line break; the others are blanks.
      v.push_back(rng() % 12 == 0 ? '\n' : ' ');
    }
    v.resize(kBig);
    return v;
  }();
  return d;
}

// Runs of 1 to 2000 equal bytes, as in sparse images or padded records.
const std::vector<uint8_t>& RunBytes() {
  static const std::vector<uint8_t> d = [] {
    std::vector<uint8_t> v;
    v.reserve(kBig);
    std::mt19937 rng(3);
    while (v.size() < kBig) {
      // Each run is 1 to 2000 bytes long, and the final run may be cut short by the resize.
      size_t len = 1 + rng() % 2000;
      // One run in four uses the byte 0xA5. The others take a value from 0 to 7 from a second
      // draw, so neighbouring runs can share a value and join into one longer run.
      v.insert(v.end(), len, static_cast<uint8_t>(rng() % 4 == 0 ? 0xA5 : rng() % 8));
    }
    v.resize(kBig);
    return v;
  }();
  return d;
}

// kind comes from DenseRange(0, 2): 0 is text, 1 is runs, and any other value is random bytes.
// KindName must keep the same mapping or the labels will name the wrong data.
const std::vector<uint8_t>& Data(int kind) {
  return kind == 0 ? TextBytes() : kind == 1 ? RunBytes() : RandomBytes();
}
const char* KindName(int kind) {
  return kind == 0 ? "text" : kind == 1 ? "runs" : "random";
}

// ---- checksums ------------------------------------------------------------

void BM_Crc32_zlib(benchmark::State& s) {
  const auto& d = RandomBytes();
  for (auto _ : s) benchmark::DoNotOptimize(crc32(0, d.data(), static_cast<uInt>(d.size())));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
}

void BM_Crc32_CRC32ofBuffer(benchmark::State& s) {
  const auto& d = RandomBytes();
  // The result is checked against zlib once, outside the timed loop, and compared as uint32_t. A
  // mismatch marks the benchmark as failed instead of timing a wrong result. The 64 MiB length
  // fits in int32_t.
  if (uint32_t(CRC32ofBuffer(d.data(), int32_t(d.size()))) != crc32(0, d.data(), uInt(d.size())))
    s.SkipWithError("CRC-32 differs from zlib");
  for (auto _ : s) benchmark::DoNotOptimize(CRC32ofBuffer(d.data(), int32_t(d.size())));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
  // The wide check comes first, so the label names the widest path this machine reports.
  s.SetLabel(detail::Crc32HasWideAcceleration() ? "512-bit carry-less folding"
             : detail::Crc32HasAcceleration()   ? "128-bit carry-less folding"
                                                : "portable");
}

void BM_Crc32_folding128(benchmark::State& s) {
  const auto& d = RandomBytes();
  for (auto _ : s)
    benchmark::DoNotOptimize(detail::Crc32Accelerated128(0xFFFFFFFFu, d.data(), d.size()));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
}

void BM_Crc32_portable(benchmark::State& s) {
  const auto& d = RandomBytes();
  for (auto _ : s) benchmark::DoNotOptimize(detail::Crc32Portable(0xFFFFFFFFu, d.data(), d.size()));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
}

void BM_Crc16_CRC16ofBuffer(benchmark::State& s) {
  const auto& d = RandomBytes();
  // Same random input as the CRC-32 cases, so the byte rates compare directly.
  for (auto _ : s) benchmark::DoNotOptimize(CRC16ofBuffer(d.data(), int32_t(d.size()), crcCCITT));
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
}

// ---- run-length coding ----------------------------------------------------

constexpr int32_t kBlock = 1 << 16;

void EncodeAll(const std::vector<uint8_t>& d, std::vector<uint8_t>& out) {
  TRLEncoder e(nullptr);
  // The output block size equals the input piece size, so block and the got == kBlock test below
  // both rely on kBlock.
  e.SetBufLeng(kBlock);
  std::vector<uint8_t> block(kBlock);
  out.clear();
  for (size_t pos = 0; pos < d.size(); pos += kBlock) {
    bool ready = e.Encode(d.data() + pos, int32_t(std::min<size_t>(kBlock, d.size() - pos)));
    // Encode returns true when a full output block is ready. GetResult copies the whole block out,
    // and Encode(nullptr, 0) lets the encoder go on with input it still holds. The loop allows one
    // input piece to produce several blocks.
    while (ready) {
      e.GetResult(block.data());
      out.insert(out.end(), block.begin(), block.end());
      ready = e.Encode(nullptr, 0);
    }
  }
  int32_t got;
  // Each Finish call fills block with up to kBlock bytes and returns the count. A full block means
  // more may follow; a shorter count, including 0, ends the loop.
  do {
    got = e.Finish(block.data());
    out.insert(out.end(), block.begin(), block.begin() + got);
  } while (got == kBlock);
}

void BM_Rle_Encode(benchmark::State& s) {
  const auto& d = Data(int(s.range(0)));
  std::vector<uint8_t> out;
  // Reserving three times the input keeps reallocation of out out of the timed loop, as long as
  // the encoded size stays below that.
  out.reserve(3 * d.size());
  for (auto _ : s) {
    EncodeAll(d, out);
    benchmark::DoNotOptimize(out.data());
  }
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
  // The ratio uses the last iteration's output. For example, 0.01 means the encoded data is 1% of
  // the input.
  s.SetLabel(std::string(KindName(int(s.range(0)))) + ", encoded/original " +
             std::to_string(double(out.size()) / double(d.size())));
}

void BM_Rle_Decode(benchmark::State& s) {
  const auto& d = Data(int(s.range(0)));
  std::vector<uint8_t> enc, out, block(kBlock);
  // The data is encoded once, outside timing. The decoder then consumes it one byte at a time.
  EncodeAll(d, enc);
  out.reserve(d.size());
  for (auto _ : s) {
    out.clear();
    // A new decoder in each iteration keeps state from carrying over between repetitions.
    TRLEncoder dec(nullptr);
    dec.SetBufLeng(kBlock);
    for (uint8_t b : enc)
      if (dec.Decode(b)) {
        dec.GetResult(block.data());
        out.insert(out.end(), block.begin(), block.end());
      }
    int32_t got;
    do {
      got = dec.Finish(block.data());
      out.insert(out.end(), block.begin(), block.begin() + got);
    } while (got == kBlock);
    benchmark::DoNotOptimize(out.data());
  }
  // The round trip is checked after timing, on the last iteration's output.
  if (out != d) s.SkipWithError("round trip failed");
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
  s.SetLabel(KindName(int(s.range(0))));
}

// The anchor: the same bytes copied through the same block size.
void BM_Rle_memcpy(benchmark::State& s) {
  const auto& d = Data(int(s.range(0)));
  std::vector<uint8_t> out(d.size());
  for (auto _ : s) {
    // Copying in kBlock pieces gives the anchor the same block-by-block loop as the coder.
    for (size_t pos = 0; pos < d.size(); pos += kBlock)
      std::memcpy(out.data() + pos, d.data() + pos, std::min<size_t>(kBlock, d.size() - pos));
    benchmark::DoNotOptimize(out.data());
  }
  s.SetBytesProcessed(int64_t(s.iterations()) * int64_t(d.size()));
  s.SetLabel(KindName(int(s.range(0))));
}

// ---- string array ---------------------------------------------------------

void BM_StringArray_SetString_1e6(benchmark::State& s) {
  // The 1000 texts are formatted outside timing, so the loop times only SetString.
  std::vector<std::string> texts(1000);
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = "cell " + std::to_string(i * 7919);
  for (auto _ : s) {
    // A new array in each iteration starts empty. Rows 1 to 100000 and columns 0 to 9 give
    // 1,000,000 SetString calls, the count passed to SetItemsProcessed.
    TStringArray a(9, 100000, 1000);  // 10 x 100000 cells
    for (int32_t r = 1; r <= 100000; ++r)
      for (int32_t c = 0; c <= 9; ++c) a.SetString(c, r, texts[(r * 10 + c) % texts.size()]);
    benchmark::DoNotOptimize(a.HeapBytesUsed());
  }
  s.SetItemsProcessed(int64_t(s.iterations()) * 1000000);
}

void BM_StringArray_Sort_1e5(benchmark::State& s) {
  TStringArray a(2, 100000, 1000);
  std::mt19937 rng(4);
  for (int32_t r = 1; r <= 100000; ++r) {
    std::string t(4 + rng() % 8, ' ');
    // Each string is 4 to 11 letters long, a mix of upper and lower case, so the sort has to deal
    // with case.
    for (char& c : t) c = char(rng() % 2 ? 'a' + rng() % 26 : 'A' + rng() % 26);
    a.SetString(1, r, t);
  }
  // The direction alternates. After the first random pass, each sort receives data in the order
  // opposite to the one it produces.
  bool asc = true;
  for (auto _ : s) {
    a.Sort(1, asc);
    asc = !asc;
  }
  s.SetItemsProcessed(int64_t(s.iterations()) * 100000);
}

}  // namespace

BENCHMARK(BM_Crc32_zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_CRC32ofBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_folding128)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32_portable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc16_CRC16ofBuffer)->Unit(benchmark::kMillisecond);
// DenseRange(0, 2) runs each coder benchmark on text, runs and random data; memcpy is registered
// first, so its anchor row comes first.
BENCHMARK(BM_Rle_memcpy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rle_Encode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rle_Decode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringArray_SetString_1e6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringArray_Sort_1e5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
