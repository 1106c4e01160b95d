/*
 * Byte streams over memory and over C-library files. TStream builds Size, exact-count ReadBuffer
 * and WriteBuffer, and CopyFrom on the virtual Read, Write and Seek. TMemoryStream keeps bytes in
 * data_ with a position_ that may lie beyond the end, and writing there grows the data. SaveToFile
 * goes through TSafeFile, so an old file survives a failed save. TFileStream wraps a FILE opened
 * according to the fm mode and remembers the last operation to insert the positioning the C
 * library requires. Failures become exceptions, except plain Read and Write, which return byte
 * counts.
 */
#include "vrx/host/Streams.h"

#include "vrx/host/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace vrx {

// ---- TStream ------------------------------------------------------------

int64_t TStream::Size() {
  // Finds the end by seeking there, then seeks back to the remembered position.
  const int64_t pos = Seek(0, soFromCurrent);
  const int64_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::SetSize(int64_t NewSize) {
  (void)NewSize;
  throw EStreamError("This stream cannot change its size");
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  // A Count of 0 never calls Read; a short read throws.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
  // A Count of 0 copies the whole Source from its start. Otherwise Count bytes are copied from
  // Source's current position.
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.Size();
  }
  if (Count < 0) throw EReadError("Stream read error");
  constexpr int64_t kChunk = 64 * 1024;
  // The buffer is at most 64 KiB and is reused: a 100 KiB copy moves 64 KiB, then 36 KiB.
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(Count, kChunk)));
  int64_t left = Count;
  while (left > 0) {
    const int64_t n = std::min(left, kChunk);
    // If Source ends early this throws, and the bytes already written stay written.
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return Count;
}

// ---- TMemoryStream ------------------------------------------------------

void TMemoryStream::Resize(int64_t n) {
  if (n < 0) throw EStreamError("Invalid stream size " + std::to_string(n));
  try {
    // Sizes beyond max_size take the same path as an allocation failure, so both give one
    // EStreamError.
    if (static_cast<uint64_t>(n) > data_.max_size()) throw std::length_error("size");
    data_.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    throw EStreamError("Out of memory while expanding memory stream");
  } catch (const std::length_error&) {
    throw EStreamError("Out of memory while expanding memory stream");
  }
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
  const int64_t size = Size();
  // A negative position or one at or past the end reads nothing. With size 10, position 8 and
  // Count 5, 2 bytes are read.
  if (Count <= 0 || position_ < 0 || position_ >= size) return 0;
  const int64_t n = std::min(Count, size - position_);
  std::memcpy(Buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || position_ < 0) return 0;
  // Refuses a write whose end would pass INT64_MAX.
  if (Count > INT64_MAX - position_) return 0;
  const int64_t end = position_ + Count;
  // Writing past the end grows the data: position 20 on size 10 with a 4-byte write gives size 24.
  if (end > Size()) Resize(end);
  std::memcpy(data_.data() + position_, Buffer, static_cast<size_t>(Count));
  position_ = end;
  return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t base = 0;
  switch (Origin) {
    case soFromBeginning:
      base = 0;
      break;
    case soFromCurrent:
      base = position_;
      break;
    case soFromEnd:
      base = Size();
      break;
    default:
      throw EStreamError("Invalid seek origin");
  }
  // Saturate rather than overflow; such a position reads and writes nothing.
  if (Offset > 0 && base > INT64_MAX - Offset)
    position_ = INT64_MAX;
  else if (Offset < 0 && base < INT64_MIN - Offset)
    position_ = INT64_MIN;
  else
    position_ = base + Offset;
  return position_;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  Resize(NewSize);
  // Shrinking pulls the position back to the new end; growing leaves it alone.
  if (position_ > NewSize) position_ = NewSize;
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
  // Loads all of Stream from its start, whatever its position; this stream's position is 0
  // afterwards.
  Stream.SetPosition(0);
  const int64_t count = Stream.Size();
  Resize(count);
  position_ = 0;
  if (count > 0) Stream.ReadBuffer(data_.data(), count);
}

void TMemoryStream::SaveToStream(TStream& Stream) {
  // Writes all the data, whatever position_ is.
  if (!data_.empty()) Stream.WriteBuffer(data_.data(), Size());
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& FileName) {
  detail::SaveBytesToFile(FileName, data_.data(), data_.size());
}

void detail::SaveBytesToFile(const std::string& FileName, const void* Data, size_t Count) {
  TSafeFile f;
  // Open failing throws EFCreateError, and a failing Write or Commit throws EWriteError; both
  // carry ErrorText.
  if (!f.Open(FileName)) throw EFCreateError(f.ErrorText());
  if (!f.Write(Data, Count) || !f.Commit()) throw EWriteError(f.ErrorText());
}

// ---- TFileStream --------------------------------------------------------

namespace {

std::string Reason(int err) {
  return std::strerror(err);
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : fileName_(FileName) {
  // Only the exact fmCreate value creates. "w+b" creates the file or empties an existing one.
  const bool create = Mode == fmCreate;
  std::error_code ec;
  // Tested first so the message can say it is a directory; ec absorbs errors such as a missing
  // file.
  if (std::filesystem::is_directory(FileName, ec)) {
    const std::string why = "\"" + FileName + "\": it is a directory";
    if (create) throw EFCreateError("Cannot create file " + why);
    throw EFOpenError("Cannot open file " + why);
  }
  const char* how = nullptr;
  if (create) {
    how = "w+b";
    canRead_ = canWrite_ = true;
  } else {
    // Only the two low bits select the access; 3 is refused.
    switch (Mode & 0x0003) {
      case fmOpenRead:
        how = "rb";
        canRead_ = true;
        break;
      case fmOpenWrite:
        // "r+b" needs an existing file and keeps its contents; reading is then refused through
        // canRead_, not by the C library.
        how = "r+b";
        canWrite_ = true;
        break;
      case fmOpenReadWrite:
        how = "r+b";
        canRead_ = canWrite_ = true;
        break;
      default:
        throw EFOpenError("Cannot open file \"" + FileName + "\": invalid open mode");
    }
  }
  // errno is cleared so that Reason reports fopen's own failure.
  errno = 0;
  file_ = std::fopen(FileName.c_str(), how);
  if (!file_) {
    const int err = errno;
    const std::string why = "\"" + FileName + "\": " + Reason(err);
    if (create) throw EFCreateError("Cannot create file " + why);
    throw EFOpenError("Cannot open file " + why);
  }
}

TFileStream::~TFileStream() {
  if (file_) std::fclose(file_);
}

// The C library needs a positioning call between a write and a read on
// the same file.
void TFileStream::Switch(LastOp op) {
  // After a Write, a Read first does fseek(0, SEEK_CUR), and the same holds the other way round.
  // After an explicit Seek, last_ is None and no extra call is made.
  if (last_ != LastOp::None && last_ != op) std::fseek(file_, 0, SEEK_CUR);
  last_ = op;
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || !canRead_) return 0;
  Switch(LastOp::Read);
  // fread may return less at the end of the file; ReadBuffer turns that into EReadError.
  return static_cast<int64_t>(std::fread(Buffer, 1, static_cast<size_t>(Count), file_));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0 || !canWrite_) return 0;
  Switch(LastOp::Write);
  return static_cast<int64_t>(std::fwrite(Buffer, 1, static_cast<size_t>(Count), file_));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int whence = SEEK_SET;
  switch (Origin) {
    case soFromBeginning:
      whence = SEEK_SET;
      break;
    case soFromCurrent:
      whence = SEEK_CUR;
      break;
    case soFromEnd:
      whence = SEEK_END;
      break;
    default:
      throw EStreamError("Invalid seek origin");
  }
  // A failed seek (before the start) leaves the position where it was.
  if (!(Offset == 0 && Origin == soFromCurrent)) {
    std::fseek(file_, static_cast<long>(Offset), whence);
    last_ = LastOp::None;
  }
  return static_cast<int64_t>(std::ftell(file_));
}

int64_t TFileStream::Size() {
  // Flushing makes buffered writes count in the size.
  std::fflush(file_);
  const long pos = std::ftell(file_);
  std::fseek(file_, 0, SEEK_END);
  const long size = std::ftell(file_);
  std::fseek(file_, pos, SEEK_SET);
  // The fseek back already meets the C library's rule, so no Switch seek is needed next.
  last_ = LastOp::None;
  return size;
}

void TFileStream::SetSize(int64_t NewSize) {
  if (NewSize < 0 || !canWrite_)
    throw EWriteError("Cannot set the size of \"" + fileName_ + "\" to " + std::to_string(NewSize));
  std::fflush(file_);
  std::error_code ec;
  // Resized by name after flushing the buffered writes; a position beyond the new end is then
  // pulled back.
  std::filesystem::resize_file(fileName_, static_cast<uintmax_t>(NewSize), ec);
  if (ec) throw EWriteError("Cannot set the size of \"" + fileName_ + "\": " + ec.message());
  if (Position() > NewSize) SetPosition(NewSize);
}

}  // namespace vrx
