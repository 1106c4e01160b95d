/*
 * Computes CRC-16 (MSB-first) and reflected CRC-32 checksums from compile-time slice tables, and
 * steps through combinations. CRC32ofBuffer inverts the register around detail::Crc32Accelerated.
 * On x86-64 with GCC or Clang, that function chooses a 512-bit or 128-bit carry-less folding
 * kernel when the processor supports it, and hands every leftover byte to Crc32Portable.
 * Crc32Portable and Crc16Portable first process 3-block chunks as three parallel streams, joined
 * by multiplication modulo the polynomial. They then continue 16 or 8 bytes at a time and finish
 * byte by byte.
 */
#include "vrx/datastruct/Checksums.h"

#include <array>
#include <bit>
#include <cstring>

#include "vrx/datastruct/Checksums_internal.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Only x86-64 GCC/Clang builds compile the carry-less kernels; other builds send Crc32Accelerated
// straight to the portable kernel.
#define VRX_CRC32_CLMUL 1
#endif

namespace vrx::datastruct {

namespace {

// Slice k of a table answers "this byte followed by k zero bytes", so several
// input bytes can be folded into the register at once (slicing by N).
constexpr int kCrc32Slices = 16;
constexpr int kCrc16Slices = 8;

constexpr std::array<std::array<uint32_t, 256>, kCrc32Slices> MakeCrc32Tables() {
  // Row 0 is the classic byte table, built by shifting each byte value through eight reflected
  // steps.
  std::array<std::array<uint32_t, 256>, kCrc32Slices> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[0][i] = c;
  }
  // Each later slice feeds one zero byte through the previous slice, so t[s][i] is byte i followed
  // by s zero bytes.
  for (int s = 1; s < kCrc32Slices; ++s)
    for (int i = 0; i < 256; ++i) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

constexpr std::array<std::array<uint16_t, 256>, kCrc16Slices> MakeCrc16Tables() {
  std::array<std::array<uint16_t, 256>, kCrc16Slices> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    // The byte enters at the top of the 16-bit register, because this CRC runs most significant
    // bit first.
    uint32_t c = i << 8;
    for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
    t[0][i] = static_cast<uint16_t>(c);
  }
  // The 16-bit left shift drops the outgoing high byte, and t[0] of that byte puts its reduction
  // back; the cast keeps 16 bits.
  for (int s = 1; s < kCrc16Slices; ++s)
    for (int i = 0; i < 256; ++i)
      t[s][i] = static_cast<uint16_t>((t[s - 1][i] << 8) ^ t[0][t[s - 1][i] >> 8]);
  return t;
}

// Built at compile time: 16 x 256 x 4 bytes = 16 KiB for CRC-32 and 8 x 256 x 2 = 4 KiB for
// CRC-16.
constexpr auto kCrc32 = MakeCrc32Tables();
constexpr auto kCrc16 = MakeCrc16Tables();

// Reflected arithmetic modulo the CRC-32 polynomial: bit 31 is x^0.
constexpr uint32_t MulModP(uint32_t a, uint32_t b) {
  uint32_t p = 0;
  // Step i tests a's coefficient of x^i; b has been multiplied by x i times by then, since a right
  // shift in reflected order is multiplication by x.
  for (int i = 0; i < 32; ++i) {
    if (a & (0x80000000u >> i)) p ^= b;
    b = (b & 1) ? (b >> 1) ^ 0xEDB88320u : b >> 1;
  }
  return p;
}

// x^(8 n) mod P: multiplying a register by it appends n zero bytes.
constexpr uint32_t ZeroBytesOperator(size_t n) {
  uint32_t r = 0x80000000u, sq = 0x00800000u;  // x^0 and x^8
  // Square-and-multiply over the bits of n; for n = 3 this gives r = x^8 * x^16 = x^24, i.e. three
  // zero bytes.
  for (; n; n >>= 1) {
    if (n & 1) r = MulModP(r, sq);
    sq = MulModP(sq, sq);
  }
  return r;
}

// Native byte order; Crc32Word reads it as little-endian, so callers use it only on little-endian
// hosts.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t Load32(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else {
    // Assembles the bytes so big-endian hosts get the same value as a little-endian load.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
}

}  // namespace

namespace {

// Eight bytes through slicing by 8 (little-endian words).
inline uint32_t Crc32Word(uint32_t crc, uint64_t w) {
  const auto& t = kCrc32;
  // The 32-bit register overlaps the first four bytes; byte 0 is followed by seven more, hence
  // slice 7.
  w ^= crc;
  return t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
         t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
}

// Three independent streams over consecutive thirds of each block keep the
// table lookups of one stream from waiting on the previous step; the three
// registers are joined by appending zero bytes (a multiplication mod P),
// since the CRC register is linear in its start value and the data.
template <size_t S>
size_t Crc32ThreeWay(uint32_t& crc, const uint8_t* p, size_t n) {
  constexpr uint32_t shift1 = ZeroBytesOperator(S), shift2 = ZeroBytesOperator(2 * S);
  size_t done = 0;
  // Since done never exceeds n, the subtraction cannot wrap; a tail shorter than 3*S is left for
  // the caller.
  while (n - done >= 3 * S) {
    const uint8_t* q = p + done;
    // b and c start from zero so they carry only their data's contribution; a alone carries the
    // incoming register.
    uint32_t a = crc, b = 0, c = 0;
    for (size_t i = 0; i < S; i += 8) {
      a = Crc32Word(a, Load64(q + i));
      b = Crc32Word(b, Load64(q + S + i));
      c = Crc32Word(c, Load64(q + 2 * S + i));
    }
    // a lies 2*S bytes before the end of the chunk and b lies S bytes before it, so each is
    // shifted past the data that follows it.
    crc = MulModP(a, shift2) ^ MulModP(b, shift1) ^ c;
    done += 3 * S;
  }
  return done;
}

// Normal (most significant bit first) arithmetic modulo the CRC-16
// polynomial: the same joining of independent streams for the CRC-16.
constexpr uint16_t MulModP16(uint16_t a, uint16_t b) {
  uint32_t p = 0;
  // Horner's scheme from a's top bit: multiply the partial product by x, reduce bit 16 with the
  // full polynomial, then add b if the bit is set.
  for (int i = 15; i >= 0; --i) {
    p <<= 1;
    if (p & 0x10000) p ^= 0x11021;
    if (a & (1u << i)) p ^= b;
  }
  return static_cast<uint16_t>(p);
}

constexpr uint16_t ZeroBytesOperator16(size_t n) {
  uint16_t r = 1, sq = 0x0100;  // x^0 and x^8
  for (; n; n >>= 1) {
    if (n & 1) r = MulModP16(r, sq);
    sq = MulModP16(sq, sq);
  }
  return r;
}

inline uint32_t Crc16Word(uint32_t c, const uint8_t* p) {
  const auto& t = kCrc16;
  // The register meets the first two bytes; the rest enter unchanged.
  return t[7][p[0] ^ (c >> 8)] ^ t[6][p[1] ^ (c & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^
         t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
}

template <size_t S>
size_t Crc16ThreeWay(uint32_t& crc, const uint8_t* p, size_t n) {
  constexpr uint16_t shift1 = ZeroBytesOperator16(S), shift2 = ZeroBytesOperator16(2 * S);
  size_t done = 0;
  // Crc16Word reads single bytes, so this runs on any byte order, unlike the CRC-32 version.
  while (n - done >= 3 * S) {
    const uint8_t* q = p + done;
    uint32_t a = crc, b = 0, c = 0;
    for (size_t i = 0; i < S; i += 8) {
      a = Crc16Word(a, q + i);
      b = Crc16Word(b, q + S + i);
      c = Crc16Word(c, q + 2 * S + i);
    }
    // a and b come from XORs of 16-bit table entries, so these casts lose nothing.
    crc = MulModP16(static_cast<uint16_t>(a), shift2) ^
          MulModP16(static_cast<uint16_t>(b), shift1) ^ c;
    done += 3 * S;
  }
  return done;
}

}  // namespace

namespace detail {

uint32_t Crc32Portable(uint32_t crc, const uint8_t* p, size_t n) {
  const auto& t = kCrc32;
  if constexpr (std::endian::native == std::endian::little) {
    // Example, n = 10000: the 4096 pass needs 12288 bytes and does nothing; the 512 pass takes 6 x
    // 1536 = 9216 bytes; the 784 left are 49 rounds of 16.
    size_t done = Crc32ThreeWay<4096>(crc, p, n);
    done += Crc32ThreeWay<512>(crc, p + done, n - done);
    p += done;
    n -= done;
  }
  while (n >= 16) {
    // Slicing by 16: the register is XORed into the first four bytes; byte p[0] has fifteen bytes
    // after it, so it uses t[15].
    uint32_t a = Load32(p) ^ crc, b = Load32(p + 4), c = Load32(p + 8), d = Load32(p + 12);
    crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
          t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
          t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
          t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    p += 16;
    n -= 16;
  }
  while (n--) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return crc;
}

uint16_t Crc16Portable(uint16_t crc, const uint8_t* p, size_t n) {
  const auto& t = kCrc16;
  // Widened so it can share the uint32_t register of the three-way and word helpers.
  uint32_t c = crc;
  size_t done = Crc16ThreeWay<4096>(c, p, n);
  done += Crc16ThreeWay<512>(c, p + done, n - done);
  p += done;
  n -= done;
  while (n >= 8) {
    c = Crc16Word(c, p);
    p += 8;
    n -= 8;
  }
  while (n--) c = (t[0][((c >> 8) ^ *p++) & 0xFF] ^ (c << 8)) & 0xFFFF;
  return static_cast<uint16_t>(c);
}

#ifdef VRX_CRC32_CLMUL

namespace {

// Folding with carry-less products: four 128-bit lanes absorb 64 bytes per
// round; the lanes are then folded into one, reduced to 64 bits and finished
// by a Barrett reduction. The constants are powers of x modulo the reflected
// polynomial (x^(4*128+32), x^(4*128-32), x^(128+32), x^(128-32), x^64) and
// the Barrett pair (P, floor(x^64 / P)).
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold128(__m128i acc, __m128i next,
                                                                __m128i k) {
  __m128i lo = _mm_clmulepi64_si128(acc, k, 0x00);
  __m128i hi = _mm_clmulepi64_si128(acc, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folds the remaining 16-byte blocks into x1 and reduces it to the CRC.
__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32FoldTail(__m128i x1, const uint8_t* p,
                                                                size_t n) {
  // These constant pairs are fed to the multiplier; their meaning is given in the comment above
  // Fold128.
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
  const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
  // Keeps the low 32 bits of each 64-bit half.
  const __m128i mask32 = _mm_setr_epi32(~0, 0, ~0, 0);
  __m128i x2;
  while (n >= 16) {
    x1 = Fold128(x1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), k3k4);
    p += 16;
    n -= 16;
  }

  // 128 -> 64 bits.
  x2 = _mm_clmulepi64_si128(x1, k3k4, 0x10);
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
  x2 = _mm_srli_si128(x1, 4);
  x1 = _mm_and_si128(x1, mask32);
  x1 = _mm_clmulepi64_si128(x1, k5, 0x00);
  x1 = _mm_xor_si128(x1, x2);

  // Barrett reduction to 32 bits.
  x2 = _mm_and_si128(x1, mask32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x10);
  x2 = _mm_and_si128(x2, mask32);
  x2 = _mm_clmulepi64_si128(x2, poly, 0x00);
  x1 = _mm_xor_si128(x1, x2);
  // After the Barrett step the 32-bit remainder sits in the second dword.
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

__attribute__((target("pclmul,sse4.1"))) uint32_t Crc32Fold(uint32_t crc, const uint8_t* p,
                                                            size_t n) {
  // n >= 64 and a multiple of 16.
  const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);

  __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48));
  // XORing the register into the first four bytes equals starting from it, because the CRC is
  // linear in both.
  x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
  p += 64;
  n -= 64;

  // Each lane is carried 64 bytes forward per round, and the next 64 bytes are added.
  while (n >= 64) {
    __m128i h1 = _mm_clmulepi64_si128(x1, k1k2, 0x11);
    __m128i h2 = _mm_clmulepi64_si128(x2, k1k2, 0x11);
    __m128i h3 = _mm_clmulepi64_si128(x3, k1k2, 0x11);
    __m128i h4 = _mm_clmulepi64_si128(x4, k1k2, 0x11);
    x1 = _mm_clmulepi64_si128(x1, k1k2, 0x00);
    x2 = _mm_clmulepi64_si128(x2, k1k2, 0x00);
    x3 = _mm_clmulepi64_si128(x3, k1k2, 0x00);
    x4 = _mm_clmulepi64_si128(x4, k1k2, 0x00);
    x1 = _mm_xor_si128(_mm_xor_si128(x1, h1), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    x2 = _mm_xor_si128(_mm_xor_si128(x2, h2),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    x3 = _mm_xor_si128(_mm_xor_si128(x3, h3),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    x4 = _mm_xor_si128(_mm_xor_si128(x4, h4),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
    p += 64;
    n -= 64;
  }

  // x2..x4 lie 16, 32 and 48 bytes after x1, so each fold shifts by 16 bytes; at most three
  // 16-byte blocks remain for the tail.
  x1 = Fold128(x1, x2, k3k4);
  x1 = Fold128(x1, x3, k3k4);
  x1 = Fold128(x1, x4, k3k4);
  return Crc32FoldTail(x1, p, n);
}

// The same folding on 512-bit registers: four of them absorb 256 bytes per
// round (constants x^(2048+32) and x^(2048-32)), are folded into one, whose
// four 128-bit lanes are folded into the tail above.
#define VRX_AVX512_TARGET __attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1")))

VRX_AVX512_TARGET inline __m512i Fold512(__m512i acc, __m512i next, __m512i k) {
  __m512i lo = _mm512_clmulepi64_epi128(acc, k, 0x00);
  __m512i hi = _mm512_clmulepi64_epi128(acc, k, 0x11);
  return _mm512_ternarylogic_epi64(lo, hi, next, 0x96);  // three-way xor
}

VRX_AVX512_TARGET uint32_t Crc32FoldWide(uint32_t crc, const uint8_t* p, size_t n) {
  // n >= 256 and a multiple of 16.
  const __m512i k256 = _mm512_set_epi64(0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a,
                                        0x01322d1430, 0x011542778a, 0x01322d1430, 0x011542778a);
  const __m512i k64 = _mm512_set_epi64(0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4,
                                       0x01c6e41596, 0x0154442bd4, 0x01c6e41596, 0x0154442bd4);
  const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
  // Unaligned loads; the 256 bytes are four 64-byte registers.
  __m512i x0 = _mm512_loadu_si512(p);
  __m512i x1 = _mm512_loadu_si512(p + 64);
  __m512i x2 = _mm512_loadu_si512(p + 128);
  __m512i x3 = _mm512_loadu_si512(p + 192);
  x0 = _mm512_xor_si512(x0, _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(crc))));
  p += 256;
  n -= 256;
  while (n >= 256) {
    x0 = Fold512(x0, _mm512_loadu_si512(p), k256);
    x1 = Fold512(x1, _mm512_loadu_si512(p + 64), k256);
    x2 = Fold512(x2, _mm512_loadu_si512(p + 128), k256);
    x3 = Fold512(x3, _mm512_loadu_si512(p + 192), k256);
    p += 256;
    n -= 256;
  }
  // Corresponding 128-bit lanes of x0..x3 are 64 bytes apart, so the 64-byte constant folds x0
  // lane by lane.
  x0 = Fold512(x0, x1, k64);
  x0 = Fold512(x0, x2, k64);
  x0 = Fold512(x0, x3, k64);
  // _mm512_store_si512 needs 64-byte alignment; lanes[0] is the earliest 16 bytes and is folded
  // forward first.
  alignas(64) __m128i lanes[4];
  _mm512_store_si512(lanes, x0);
  __m128i y = Fold128(lanes[0], lanes[1], k3k4);
  y = Fold128(y, lanes[2], k3k4);
  y = Fold128(y, lanes[3], k3k4);
  return Crc32FoldTail(y, p, n);
}

bool DetectClmul() {
  // Initializes the processor data that __builtin_cpu_supports reads.
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

bool DetectWideClmul() {
  return DetectClmul() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
         __builtin_cpu_supports("vpclmulqdq");
}

}  // namespace

bool Crc32HasAcceleration() {
  // Detected once, on the first call, then reused.
  static const bool has = DetectClmul();
  return has;
}

bool Crc32HasWideAcceleration() {
  static const bool has = DetectWideClmul();
  return has;
}

uint32_t Crc32Accelerated(uint32_t crc, const uint8_t* p, size_t n) {
  if (n >= 256 && Crc32HasWideAcceleration()) {
    // Example, n = 300: bulk = 288, so 256 bytes go in the first load, the tail folds 32 more, and
    // Crc32Portable takes the last 12.
    size_t bulk = n & ~size_t{15};
    crc = Crc32FoldWide(crc, p, bulk);
    p += bulk;
    n -= bulk;
    // Returns here so the remainder, fewer than 16 bytes, does not pass through the 128-bit path.
    return Crc32Portable(crc, p, n);
  }
  return Crc32Accelerated128(crc, p, n);
}

uint32_t Crc32Accelerated128(uint32_t crc, const uint8_t* p, size_t n) {
  // The n >= 64 test gives bulk at least 64, a multiple of 16, which Crc32Fold requires.
  if (n >= 64 && Crc32HasAcceleration()) {
    size_t bulk = n & ~size_t{15};
    crc = Crc32Fold(crc, p, bulk);
    p += bulk;
    n -= bulk;
  }
  return Crc32Portable(crc, p, n);
}

#else

bool Crc32HasAcceleration() {
  return false;
}

uint32_t Crc32Accelerated(uint32_t crc, const uint8_t* p, size_t n) {
  return Crc32Portable(crc, p, n);
}

#endif

}  // namespace detail

uint16_t CalcNextCRC16(uint8_t b, uint16_t crc) {
  return static_cast<uint16_t>(kCrc16[0][((crc >> 8) ^ b) & 0xFF] ^ (crc << 8));
}

uint16_t CRC16ofBuffer(const void* Buf, int32_t Count, TCRC16Mode Mode) {
  // Empty or null input returns this start value unchanged.
  uint16_t crc = Mode == crcCCITT ? 0xFFFF : 0;
  if (Count < 1 || Buf == nullptr) return crc;
  return detail::Crc16Portable(crc, static_cast<const uint8_t*>(Buf), static_cast<size_t>(Count));
}

int32_t CalcNextCRC32(uint8_t b, int32_t crc) {
  uint32_t c = static_cast<uint32_t>(crc);
  return static_cast<int32_t>(kCrc32[0][(c ^ b) & 0xFF] ^ (c >> 8));
}

int32_t CRC32ofBuffer(const void* Buf, int32_t Count) {
  // Consistent with the full computation: inverting the start value FFFFFFFFh of an empty buffer
  // also gives 0.
  if (Count < 1 || Buf == nullptr) return 0;
  uint32_t crc = detail::Crc32Accelerated(0xFFFFFFFFu, static_cast<const uint8_t*>(Buf),
                                          static_cast<size_t>(Count));
  return static_cast<int32_t>(~crc);
}

// Example, k = 2, N = 4: {1,4} → {2,3}, because position i may hold at most N-k+i (4 at i = 2, 3
// at i = 1).
bool NextCombination(std::span<uint8_t> Comb, int32_t N) {
  if (Comb.empty()) return false;
  const int32_t k = Comb[0];
  // N is capped at 255 so every value fits a byte; Comb needs k + 1 elements, counting the stored
  // k.
  if (k < 1 || k > N || N > 255 || static_cast<size_t>(k) >= Comb.size()) return false;
  for (int32_t i = k; i >= 1; --i) {
    // The rightmost position below its ceiling is raised, and the positions after it are reset to
    // consecutive values.
    if (Comb[i] < N - k + i) {
      int32_t v = Comb[i] + 1;
      for (int32_t j = i; j <= k; ++j) Comb[j] = static_cast<uint8_t>(v + (j - i));
      return true;
    }
  }
  return false;
}

}  // namespace vrx::datastruct
