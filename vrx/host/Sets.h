// A small value type for sets of enumeration values (shift states, font
// styles, option sets), so that code reads as membership tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

template <class E>
class TSet {
  // Each enumerator is a bit position in one 64-bit word.
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> items) {
    for (E e : items) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& Include(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr TSet& Exclude(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  // Union, difference and intersection: {a,b} * {b,c} gives {b}, and {a,b} - {b} gives {a}.
  constexpr TSet operator+(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
  constexpr TSet operator*(TSet o) const { return FromBits(bits_ & o.bits_); }
  // Compares bits_ alone, so the same members in any order are equal.
  constexpr bool operator==(const TSet&) const = default;
  constexpr uint64_t Bits() const { return bits_; }
  // Takes any word as it is, including bits that match no enumerator.
  static constexpr TSet FromBits(uint64_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }

 private:
  // An enumerator with value 3 becomes 8 (binary 1000). Values must stay below 64 for the shift to
  // be defined.
  static constexpr uint64_t Bit(E e) { return uint64_t{1} << static_cast<unsigned>(e); }
  uint64_t bits_ = 0;
};

}  // namespace vrx

VRX_API_END
