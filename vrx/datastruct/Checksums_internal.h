// CRC-32 kernels behind CRC32ofBuffer, visible to tests and benchmarks so the
// accelerated path can be checked against the portable one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vrx::datastruct::detail {

// crc is the raw register (callers invert before and after). Slicing by 16
// runs at about the speed of zlib's table-driven crc32, not faster (see
// bench/datastruct); CRC32ofBuffer's speed comes from the folding kernels.
uint32_t Crc32Portable(uint32_t crc, const uint8_t* p, size_t n);
// Carry-less multiplication folding; uses the portable kernel when the
// processor lacks PCLMULQDQ.
uint32_t Crc32Accelerated(uint32_t crc, const uint8_t* p, size_t n);
// The 128-bit folding alone, so it is checked on processors with the wider one.
uint32_t Crc32Accelerated128(uint32_t crc, const uint8_t* p, size_t n);
bool Crc32HasAcceleration();
// 512-bit carry-less multiplication (VPCLMULQDQ with AVX-512) is used when present.
bool Crc32HasWideAcceleration();

uint16_t Crc16Portable(uint16_t crc, const uint8_t* p, size_t n);

}  // namespace vrx::datastruct::detail
