// TFifo: a byte ring buffer of fixed capacity.
#pragma once

#include <cstdint>
#include <memory>

#include "vrx/Export.h"
#include "vrx/datastruct/DStructError.h"

VRX_API_BEGIN

namespace vrx::datastruct {

// Capacity C bytes of storage with 1-based write and read positions. Equal
// positions mean empty; the write position one place behind the read
// position means full, so at most C - 1 bytes are held.
class TFifo {
 public:
  // Capacity <= 1 raises "DSTRUCT: FIFO size is negative or too small"; a
  // failed allocation raises "DSTRUCT: FIFO structure too large".
  explicit TFifo(int32_t Capacity);

  int32_t Capacity() const { return cap_; }

  // False when full.
  bool PutByte(uint8_t b);
  // Stores b even when full, dropping the oldest byte; true when a byte was dropped.
  bool ForceByte(uint8_t b);
  // False when empty.
  bool GetByte(uint8_t& b);
  // The k-th byte after the read position (0: the next one), not removed;
  // false when fewer than k + 1 bytes are held.
  bool SenseByte(int32_t k, uint8_t& b) const;
  // Puts b back in front so that it is read next. A full FIFO has no room
  // for it: the result is then false and nothing changes.
  bool LoadBack(uint8_t b);
  int32_t CountBytes() const;
  void Clear();

 private:
  int32_t Next(int32_t pos) const { return pos == cap_ ? 1 : pos + 1; }
  bool Full() const { return Next(write_) == read_; }

  int32_t cap_ = 0;
  int32_t write_ = 1;
  int32_t read_ = 1;
  std::unique_ptr<uint8_t[]> data_;  // data_[pos - 1] is position pos
};

}  // namespace vrx::datastruct

VRX_API_END
