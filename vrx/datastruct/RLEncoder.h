// TRLEncoder: run-length encoding and decoding of byte streams through an
// internal buffer from which the caller fetches blocks of BufLeng bytes.
//
// Encoded format: literal bytes (any value but the lead-in A5h) and runs of
// three bytes, lead-in, count (0..255), value, meaning count times value. A
// data byte equal to the lead-in is always written as a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vrx/Export.h"
#include "vrx/datastruct/DStructError.h"
#include "vrx/host/Classes.h"

VRX_API_BEGIN

namespace vrx::datastruct {

enum TDecodeSt { rlData, rlLeadin, rlCnt };

class TRLEncoder : public vrx::TComponent {
 public:
  static constexpr uint8_t kLeadIn = 0xA5;

  explicit TRLEncoder(vrx::TComponent* AOwner);
  ~TRLEncoder() override;

  int32_t BufLeng() const { return bufLeng_; }
  // A new length replaces the buffer and drops pending bytes; values below 1
  // are ignored (a block of no bytes could never be fetched).
  void SetBufLeng(int32_t value);

  // Feeds Count bytes (none when Count < 1 or Data is null) through the
  // encoder; true when at least BufLeng bytes are pending.
  bool Encode(const void* Data, int32_t Count);
  // Feeds one encoded byte through the decoder; true when at least BufLeng
  // decoded bytes are pending.
  bool Decode(uint8_t b) {
    if (state_ == rlData && b != kLeadIn && end_ < cap_) {
      buf_.get()[end_++] = b;
      return Ready();
    }
    return DecodeStep(b);
  }
  // When at least BufLeng bytes are pending, moves the first BufLeng of them
  // to Dest (which holds BufLeng bytes); otherwise does nothing.
  void GetResult(void* Dest);
  // Closes the encoded stream with the collected run (written as a run
  // whatever its count) and delivers up to BufLeng bytes to Dest; returns
  // their number. When that number is BufLeng, more may be pending: fetch it
  // with GetResult or Finish again. A stream is closed once: later calls
  // only deliver, so repeated Finish ends even for blocks of one to three
  // bytes, and after decoding Finish hands out the decoded tail unchanged.
  int32_t Finish(void* Dest);
  void Reset();

  // Bytes waiting to be fetched.
  int32_t Pending() const { return static_cast<int32_t>(end_ - start_); }
  TDecodeSt DecodeState() const { return state_; }

 private:
  bool DecodeStep(uint8_t b);
  void Emit(uint8_t b);
  void EmitRun(uint8_t count, uint8_t value);
  void Reserve(size_t extra);
  void EncodeChunk(const uint8_t* in, size_t n);
  bool Ready() const { return end_ - start_ >= static_cast<size_t>(bufLeng_); }

  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };

  int32_t bufLeng_ = 256;
  // Pending bytes are buf_[start_, end_). The buffer starts at 4 x BufLeng
  // and grows when a caller feeds more than one block before fetching.
  std::unique_ptr<uint8_t, FreeDeleter> buf_;
  size_t cap_ = 0;
  size_t start_ = 0;
  size_t end_ = 0;
  TDecodeSt state_ = rlData;
  uint8_t count_ = 0;
  uint8_t last_ = 0;
  bool open_ = false;  // Encode has taken bytes since the last Finish or Reset
};

// Registers TRLEncoder on the palette page "VRX".
void RegisterRLEncoder();

}  // namespace vrx::datastruct

VRX_API_END
