#include "vrx/datastruct/RLEncoder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vrx::datastruct {

namespace {

constexpr const char* kNoMemory = "DSTRUCT: RLEncoder - not enough memory on heap";
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;
// Input is encoded in slices so the buffer never needs more than three
// times a slice of headroom (a lone lead-in byte becomes a three-byte run).
constexpr size_t kSlice = 1u << 16;

inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// High bit set in the lowest zero byte of v (bits above it may be set too).
inline uint64_t ZeroBytes(uint64_t v) {
  return (v - kOnes) & ~v & kHighs;
}

// Length of the stretch of bytes equal to value starting at in[i].
inline size_t RunEnd(const uint8_t* in, size_t i, size_t n, uint8_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint64_t pattern = kOnes * value;
    while (i + 8 <= n) {
      uint64_t diff = Load64(in + i) ^ pattern;
      if (diff) return i + static_cast<size_t>(std::countr_zero(diff) / 8);
      i += 8;
    }
  }
  while (i < n && in[i] == value) ++i;
  return i;
}

uint8_t* AllocZeroed(size_t bytes) {
  auto* p = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!p) throw EVRXDStructError(kNoMemory);
  return p;
}

}  // namespace

void TRLEncoder::FreeDeleter::operator()(uint8_t* p) const {
  std::free(p);
}

TRLEncoder::TRLEncoder(vrx::TComponent* AOwner) : vrx::TComponent(AOwner) {
  cap_ = 4 * static_cast<size_t>(bufLeng_);
  buf_.reset(AllocZeroed(cap_));
}

TRLEncoder::~TRLEncoder() = default;

void TRLEncoder::SetBufLeng(int32_t value) {
  if (value < 1 || value == bufLeng_) return;
  size_t cap = 4 * static_cast<size_t>(value);
  buf_.reset(AllocZeroed(cap));
  cap_ = cap;
  bufLeng_ = value;
  start_ = end_ = 0;
}

void TRLEncoder::Reset() {
  start_ = end_ = 0;
  state_ = rlData;
  count_ = 0;
  last_ = 0;
  open_ = false;
}

void TRLEncoder::Reserve(size_t extra) {
  if (end_ + extra <= cap_) return;
  uint8_t* b = buf_.get();
  if (start_ > 0) {
    std::memmove(b, b + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    if (end_ + extra <= cap_) return;
  }
  size_t cap = std::max(cap_ * 2, end_ + extra);
  auto* p = static_cast<uint8_t*>(std::realloc(b, cap));
  if (!p) throw EVRXDStructError(kNoMemory);
  buf_.release();
  buf_.reset(p);
  cap_ = cap;
}

void TRLEncoder::Emit(uint8_t b) {
  Reserve(1);
  buf_.get()[end_++] = b;
}

void TRLEncoder::EmitRun(uint8_t count, uint8_t value) {
  Reserve(3);
  uint8_t* out = buf_.get() + end_;
  out[0] = kLeadIn;
  out[1] = count;
  out[2] = value;
  end_ += 3;
}

// The byte-by-byte rules (a run ends at a different byte or at 255; one or
// two plain bytes go out as literals unless they are the lead-in) applied a
// stretch at a time: whole runs are measured at once, and stretches of
// bytes that all go out as literals are copied eight at a time.
void TRLEncoder::EncodeChunk(const uint8_t* in, size_t n) {
  if (n == 0) return;
  uint8_t* out = buf_.get() + end_;
  uint32_t count = count_;
  uint8_t last = last_;
  size_t i = 0;
  if (count == 0) {
    count = 1;
    last = in[0];
    i = 1;
  }
  for (;;) {
    if constexpr (std::endian::native == std::endian::little) {
      if (count == 1 && last != kLeadIn) {
        // Up to the first byte that equals its successor or is the lead-in,
        // every byte goes out as a literal; last is one as well, since the
        // next byte differs from it.
#ifdef __SSE2__
        const __m128i lead = _mm_set1_epi8(static_cast<char>(kLeadIn));
        while (i + 17 <= n && in[i] != last) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
          const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 1));
          const auto events = static_cast<uint32_t>(
              _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, next), _mm_cmpeq_epi8(v, lead))));
          out[0] = last;
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 1), v);
          if (events == 0) {
            out += 16;
            last = in[i + 15];
            i += 16;
            continue;
          }
          const auto e = static_cast<size_t>(std::countr_zero(events));
          out += e + 1;
          last = in[i + e];
          i += e + 1;
          break;
        }
#else
        const uint64_t leadMask = kOnes * kLeadIn;
        while (i + 9 <= n && in[i] != last) {
          const uint64_t w = Load64(in + i);
          const uint64_t events = ZeroBytes(w ^ Load64(in + i + 1)) | ZeroBytes(w ^ leadMask);
          out[0] = last;
          std::memcpy(out + 1, in + i, 7);
          if (events == 0) {
            out += 8;
            last = in[i + 7];
            i += 8;
            continue;
          }
          const size_t e = static_cast<size_t>(std::countr_zero(events) / 8);
          out += e + 1;
          last = in[i + e];
          i += e + 1;
          break;
        }
#endif
      }
    }
    size_t j = RunEnd(in, i, n, last);
    if (j > i) {
      size_t total = count + (j - i);
      while (total >= 255) {
        out[0] = kLeadIn;
        out[1] = 255;
        out[2] = last;
        out += 3;
        total -= 255;
      }
      count = static_cast<uint32_t>(total);
      i = j;
    }
    if (i == n) break;
    uint8_t b = in[i++];
    if (count == 0) {
      // A run of 255 just went out; b starts afresh.
    } else if (last != kLeadIn && count <= 2) {
      out[0] = last;
      out[count - 1] = last;
      out += count;
    } else {
      out[0] = kLeadIn;
      out[1] = static_cast<uint8_t>(count);
      out[2] = last;
      out += 3;
    }
    count = 1;
    last = b;
  }
  end_ = static_cast<size_t>(out - buf_.get());
  count_ = static_cast<uint8_t>(count);
  last_ = last;
}

bool TRLEncoder::Encode(const void* Data, int32_t Count) {
  if (Data != nullptr && Count > 0) {
    open_ = true;
    const auto* in = static_cast<const uint8_t*>(Data);
    size_t n = static_cast<size_t>(Count);
    while (n > 0) {
      size_t c = std::min(n, kSlice);
      Reserve(3 * c + 32);  // literal copies may write up to 16 bytes ahead
      EncodeChunk(in, c);
      in += c;
      n -= c;
    }
  }
  return Ready();
}

bool TRLEncoder::DecodeStep(uint8_t b) {
  switch (state_) {
    case rlData:
      if (b != kLeadIn)
        Emit(b);
      else
        state_ = rlLeadin;
      break;
    case rlLeadin:
      count_ = b;
      state_ = rlCnt;
      break;
    case rlCnt:
      if (count_ > 0) {
        Reserve(count_);
        std::memset(buf_.get() + end_, b, count_);
        end_ += count_;
      }
      count_ = 0;
      state_ = rlData;
      break;
  }
  return Ready();
}

void TRLEncoder::GetResult(void* Dest) {
  if (Dest == nullptr || !Ready()) return;
  std::memcpy(Dest, buf_.get() + start_, static_cast<size_t>(bufLeng_));
  start_ += static_cast<size_t>(bufLeng_);
  if (start_ == end_) start_ = end_ = 0;
}

int32_t TRLEncoder::Finish(void* Dest) {
  if (open_) {
    EmitRun(count_, last_);
    count_ = 0;
    open_ = false;
  }
  if (Dest == nullptr) return 0;
  size_t pending = end_ - start_;
  if (pending < static_cast<size_t>(bufLeng_)) {
    std::memcpy(Dest, buf_.get() + start_, pending);
    start_ = end_ = 0;
    return static_cast<int32_t>(pending);
  }
  GetResult(Dest);
  return bufLeng_;
}

void RegisterRLEncoder() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TRLEncoder>("TRLEncoder")});
}

}  // namespace vrx::datastruct
