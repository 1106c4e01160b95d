#include "vrx/datastruct/BitField.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "vrx/host/System.h"

namespace vrx::datastruct {

namespace {
std::unique_ptr<uint8_t[]> AllocBits(int32_t bytes) {
  uint8_t* p = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]();
  if (!p) throw EVRXDStructError("DSTRUCT: TBitFld - not enough memory on heap");
  return std::unique_ptr<uint8_t[]>(p);
}
}  // namespace

TBitFld::TBitFld(int32_t Size) {
  if (Size < 1) throw EVRXDStructError("DSTRUCT: bit field size is negative or zero");
  size_ = Size;
  bits_ = AllocBits(Bytes());
}

void TBitFld::SetSize(int32_t n) {
  if (n <= 0) return;
  auto fresh = AllocBits(n / 8 + 1);
  int32_t keep = std::min(size_, n);  // positions 0..keep survive
  std::memcpy(fresh.get(), bits_.get(), static_cast<size_t>(keep / 8 + 1));
  // Bits above the kept positions in the last copied byte would otherwise
  // reappear as stale set bits when the field grows again.
  fresh[keep / 8] &= static_cast<uint8_t>((2u << (keep % 8)) - 1);
  bits_ = std::move(fresh);
  size_ = n;
}

bool TBitFld::GetBit(int32_t i) const {
  if (!InRange(i)) return false;
  return (bits_[i / 8] >> (i % 8)) & 1;
}

void TBitFld::SetBit(int32_t i, bool value) {
  if (!InRange(i)) return;
  uint8_t m = static_cast<uint8_t>(1u << (i % 8));
  if (value)
    bits_[i / 8] |= m;
  else
    bits_[i / 8] &= static_cast<uint8_t>(~m);
}

void TBitFld::ToggleBit(int32_t i) {
  if (!InRange(i)) return;
  bits_[i / 8] ^= static_cast<uint8_t>(1u << (i % 8));
}

void TBitFld::Clear() {
  std::memset(bits_.get(), 0, static_cast<size_t>(Bytes()));
}

void TBitFld::Invert() {
  for (int32_t k = 0; k < Bytes(); ++k) bits_[k] = static_cast<uint8_t>(~bits_[k]);
}

int32_t TBitFld::CountTrueBits() const {
  int32_t whole = size_ / 8, n = 0;
  for (int32_t k = 0; k < whole; ++k) n += std::popcount(bits_[k]);
  int32_t rest = size_ % 8;
  if (rest) n += std::popcount(static_cast<uint8_t>(bits_[whole] & ((1u << rest) - 1)));
  return n;
}

void TBitFld::CombineWith(const TBitFld& Other, TLogicOp Op) {
  if (Other.size_ != size_) return;
  for (int32_t k = 0; k < Bytes(); ++k) {
    uint8_t a = bits_[k], b = Other.bits_[k];
    switch (Op) {
      case loAND:
        a = a & b;
        break;
      case loOR:
        a = a | b;
        break;
      case loXOR:
        a = a ^ b;
        break;
      case loANDNot:
        a = a & ~b;
        break;
      case loORNot:
        a = a | ~b;
        break;
      case loXORNot:
        a = a ^ ~b;
        break;
    }
    bits_[k] = a;
  }
}

void TBitFld::RandomFill(double Percent) {
  if (!(Percent >= 0)) Percent = 0;  // NaN counts as 0 as well
  if (Percent > 100) Percent = 100;
  // Halves round to even (2.5 bits give 2).
  int32_t n = static_cast<int32_t>(std::nearbyint(0.01 * Percent * size_));
  bool fillOnes = n > size_ / 2;
  std::memset(bits_.get(), fillOnes ? 0xFF : 0, static_cast<size_t>(Bytes()));
  int32_t changes = fillOnes ? size_ - n : n;
  // Picks are uniform over 0..Size-1: a pick of the extra position would not
  // be counted and the field would come out one bit short.
  while (changes > 0) {
    int32_t i = vrx::Random(size_);
    if (GetBit(i) != fillOnes) continue;
    SetBit(i, !fillOnes);
    --changes;
  }
}

}  // namespace vrx::datastruct
