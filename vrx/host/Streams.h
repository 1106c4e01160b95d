// Byte streams of the host runtime: the abstract TStream with its checked
// ReadBuffer/WriteBuffer, a growable TMemoryStream and a TFileStream on a
// disk file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"

namespace vrx {

// Stream failures. ReadBuffer/WriteBuffer raise EReadError/EWriteError when
// fewer bytes than asked for moved; TFileStream raises EFOpenError or
// EFCreateError when its file cannot be had.
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFileStreamError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EFileStreamError {
 public:
  using EFileStreamError::EFileStreamError;
};
class EFCreateError : public EFileStreamError {
 public:
  using EFileStreamError::EFileStreamError;
};

enum TSeekOrigin : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream : public TObject {
 public:
  // Moves up to Count bytes and returns how many moved; a count <= 0 moves
  // nothing.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Returns the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

  int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soFromBeginning); }
  virtual int64_t Size();
  virtual void SetSize(int64_t NewSize);

  // Exactly Count bytes or EReadError "Stream read error" / EWriteError
  // "Stream write error".
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);

  // Copies Count bytes from Source's position (Count 0: Source from its
  // start to its end); returns the bytes copied.
  int64_t CopyFrom(TStream& Source, int64_t Count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  // Any position may be set; reading beyond the end gives nothing, writing
  // beyond it fills the gap with zeros, and a negative position neither
  // reads nor writes.
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  // Keeps the position unless it lies beyond the new end.
  void SetSize(int64_t NewSize) override;

  // The bytes of the stream (nullptr when empty); valid until the size changes.
  uint8_t* Memory() { return data_.empty() ? nullptr : data_.data(); }
  const uint8_t* Memory() const { return data_.empty() ? nullptr : data_.data(); }
  void Clear();

  // The whole of Stream from its start; the position ends at 0.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);
  void LoadFromFile(const std::string& FileName);
  // Replaces the file whole (vrx/host/SafeFile.h): on EFCreateError or
  // EWriteError the old file is as it was.
  void SaveToFile(const std::string& FileName);

 private:
  void Resize(int64_t n);

  std::vector<uint8_t> data_;
  int64_t position_ = 0;
};

// Open modes. fmCreate creates or truncates the file for reading and
// writing; the others open an existing file. The share flags are accepted
// and ignored (the platform has no mandatory locks).
inline constexpr uint16_t fmOpenRead = 0x0000;
inline constexpr uint16_t fmOpenWrite = 0x0001;
inline constexpr uint16_t fmOpenReadWrite = 0x0002;
inline constexpr uint16_t fmShareCompat = 0x0000;
inline constexpr uint16_t fmShareExclusive = 0x0010;
inline constexpr uint16_t fmShareDenyWrite = 0x0020;
inline constexpr uint16_t fmShareDenyRead = 0x0030;
inline constexpr uint16_t fmShareDenyNone = 0x0040;
inline constexpr uint16_t fmCreate = 0xFFFF;

class TFileStream : public TStream {
 public:
  // Raises EFCreateError (fmCreate) or EFOpenError, naming the file and the
  // system's reason.
  TFileStream(const std::string& FileName, uint16_t Mode);
  ~TFileStream() override;

  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override;
  void SetSize(int64_t NewSize) override;

  const std::string& FileName() const { return fileName_; }

 private:
  enum class LastOp { None, Read, Write };
  void Switch(LastOp op);

  std::string fileName_;
  std::FILE* file_ = nullptr;
  bool canRead_ = false;
  bool canWrite_ = false;
  LastOp last_ = LastOp::None;
};

namespace detail {
// Bytes saved as FileName's new contents through a safe save; EFCreateError
// when the file cannot be started, EWriteError when writing it fails (the
// old file is then kept).
void SaveBytesToFile(const std::string& FileName, const void* Data, size_t Count);
}  // namespace detail

}  // namespace vrx
