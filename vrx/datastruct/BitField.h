// TBitFld: a set of Size bits with set operations and random filling.
#pragma once

#include <cstdint>
#include <memory>

#include "vrx/Export.h"
#include "vrx/datastruct/DStructError.h"

VRX_API_BEGIN

namespace vrx::datastruct {

enum TLogicOp { loAND, loOR, loXOR, loANDNot, loORNot, loXORNot };

// Bit i lives in byte i div 8 at bit i mod 8 (least significant first). The
// storage has Size div 8 + 1 bytes, so positions 0..Size are addressable: the
// extra position Size can be read and written but is never counted.
class TBitFld {
 public:
  // Size < 1 raises "DSTRUCT: bit field size is negative or zero".
  explicit TBitFld(int32_t Size);

  int32_t Size() const { return size_; }
  // n > 0 only. Bits 0..min(old, new) keep their values, all others are 0.
  void SetSize(int32_t n);

  // Positions outside 0..Size read false and are not written.
  bool GetBit(int32_t i) const;
  void SetBit(int32_t i, bool value);
  void ToggleBit(int32_t i);

  void Clear();
  void Invert();
  // Set bits among 0..Size-1.
  int32_t CountTrueBits() const;
  // Byte by byte a := a op b; nothing when Other has another Size.
  void CombineWith(const TBitFld& Other, TLogicOp Op);
  // Exactly round(Percent% of Size) of the bits 0..Size-1 set, at random
  // places (Percent clamped to 0..100).
  void RandomFill(double Percent);

 private:
  int32_t Bytes() const { return size_ / 8 + 1; }
  bool InRange(int32_t i) const { return i >= 0 && i <= size_; }

  int32_t size_ = 0;
  std::unique_ptr<uint8_t[]> bits_;
};

}  // namespace vrx::datastruct

VRX_API_END
