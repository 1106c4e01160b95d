/*
 * Implements the byte ring buffer over one zero-filled heap array, with read and write positions
 * that wrap from the capacity back to 1 through Next; PutByte and ForceByte advance the write
 * position, GetByte the read position, and LoadBack steps the read position backwards.
 */
#include "vrx/datastruct/Fifo.h"

#include <new>

namespace vrx::datastruct {

TFifo::TFifo(int32_t Capacity) {
  if (Capacity <= 1) throw EVRXDStructError("DSTRUCT: FIFO size is negative or too small");
  uint8_t* p = new (std::nothrow) uint8_t[static_cast<size_t>(Capacity)]();
  if (!p) throw EVRXDStructError("DSTRUCT: FIFO structure too large");
  data_.reset(p);
  cap_ = Capacity;
}

bool TFifo::PutByte(uint8_t b) {
  if (Full()) return false;
  data_[write_ - 1] = b;
  write_ = Next(write_);
  return true;
}

bool TFifo::ForceByte(uint8_t b) {
  bool dropped = Full();
  // Advancing the read position first keeps write one behind read afterwards, so the FIFO still
  // reads as full rather than empty.
  if (dropped) read_ = Next(read_);
  data_[write_ - 1] = b;
  write_ = Next(write_);
  return dropped;
}

bool TFifo::GetByte(uint8_t& b) {
  if (write_ == read_) return false;
  b = data_[read_ - 1];
  read_ = Next(read_);
  return true;
}

bool TFifo::SenseByte(int32_t k, uint8_t& b) const {
  if (k < 0 || k >= CountBytes()) return false;
  int64_t pos = int64_t{read_} + k;
  // For example, capacity 5, read 4, k 2: pos 6 wraps to 1, giving data_[0].
  if (pos > cap_) pos -= cap_;
  b = data_[pos - 1];
  return true;
}

bool TFifo::LoadBack(uint8_t b) {
  // Moving the read position onto the write position would make a full
  // FIFO look empty and lose everything in it.
  if (Full()) return false;
  read_ = read_ == 1 ? cap_ : read_ - 1;
  data_[read_ - 1] = b;
  return true;
}

int32_t TFifo::CountBytes() const {
  // For example, capacity 5, write 2, read 4: -2 + 5 = 3 bytes, at positions 4, 5 and 1.
  int32_t n = write_ - read_;
  return n < 0 ? n + cap_ : n;
}

void TFifo::Clear() {
  write_ = read_ = 1;
}

}  // namespace vrx::datastruct
