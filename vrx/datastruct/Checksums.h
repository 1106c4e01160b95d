// CRC-16 (polynomial 1021h, MSB first) and CRC-32 (IEEE 802.3, reflected)
// checksums of byte buffers, and a generator of combinations.
#pragma once

#include <cstdint>
#include <span>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx::datastruct {

// Start value of CRC16ofBuffer: 0 for crcZModem, FFFFh for crcCCITT.
enum TCRC16Mode { crcZModem, crcCCITT };

// One step of the CRC-16: crc := table[(crc shr 8) xor b] xor (crc shl 8).
uint16_t CalcNextCRC16(uint8_t b, uint16_t crc);
// The CRC-16 of Count bytes, no final inversion; Count < 1 gives the start value.
uint16_t CRC16ofBuffer(const void* Buf, int32_t Count, TCRC16Mode Mode);

// One step of the reflected CRC-32: crc := table[(crc xor b) and 255] xor (crc shr 8).
int32_t CalcNextCRC32(uint8_t b, int32_t crc);
// The CRC-32 of IEEE 802.3 (start FFFFFFFFh, result inverted); 0 for Count < 1.
// The value is the 32-bit pattern held in an Integer (CBF43926h for "123456789").
int32_t CRC32ofBuffer(const void* Buf, int32_t Count);

// Comb[0] holds k, Comb[1..k] a strictly increasing selection from 1..N.
// Advances to the next selection in lexicographic order and returns true; at
// the last selection (N-k+1 .. N), or when Comb cannot hold such a selection
// (k < 1, k > N, N > 255, fewer than k + 1 elements), returns false and
// leaves Comb unchanged.
bool NextCombination(std::span<uint8_t> Comb, int32_t N);

}  // namespace vrx::datastruct

VRX_API_END
