// Saving files so that a failed, interrupted or killed save never costs the
// previous file, and reading whole files by their byte names.
//
// TSafeFile writes to a new temporary file beside the target (same
// directory, name ".<name>.<random>.tmp"), and Commit flushes it, syncs it
// to the disk and renames it over the target in one step. Until then the
// target keeps its old contents; on any failure (full disk, file size
// limit, a write error) Commit answers false, the temporary is removed and
// the target is untouched. A process killed during a save leaves the old
// target and at most a stray temporary file.
//
// - An existing target keeps its permission bits (and, where the process
//   may, its owner and group); a new one gets the usual 0666 less the umask.
// - A symbolic link as target is followed: the file it points to is
//   replaced and the link stays a link.
// - A target that exists and is not a regular file (a device such as
//   /dev/null or /dev/full, a pipe) cannot be replaced and is written in
//   place, with every write checked as well.
// - Hard links to the old file keep the old contents, as with any save
//   that replaces a file.
//
// File names are byte strings and are never re-encoded, so names that are
// not valid UTF-8 work like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

class TSafeFile {
 public:
  TSafeFile() = default;
  // Opens at once; see Open.
  explicit TSafeFile(const std::string& FileName) { Open(FileName); }
  TSafeFile(const TSafeFile&) = delete;
  TSafeFile& operator=(const TSafeFile&) = delete;
  // A save that was not committed is discarded.
  ~TSafeFile();

  // Starts a save of FileName (a save already open is discarded first).
  // False when the temporary file cannot be created; Error() tells why.
  bool Open(const std::string& FileName);
  bool IsOpen() const { return fd_ >= 0; }

  // Buffered; false once any write has failed (a failed save stays failed).
  bool Write(const void* Data, size_t Count);
  bool Write(std::string_view Bytes) { return Write(Bytes.data(), Bytes.size()); }
  // Hands the buffered bytes to the temporary file (not yet the target).
  bool Flush();
  // Completes the save: true when the target now holds exactly the bytes
  // written. False on any failure, with the target as it was.
  bool Commit();
  // Drops the save; the target is untouched.
  void Discard();

  // The errno of the first failure (0 when none) and a message naming the
  // file and the system's reason.
  int Error() const { return error_; }
  std::string ErrorText() const;
  // The name passed to Open.
  const std::string& FileName() const { return fileName_; }
  // Where the bytes go until Commit (the target itself when written in place).
  const std::string& TempName() const { return tempName_; }

 private:
  bool Fail(int err, const char* what);
  bool WriteOut(const char* data, size_t count);

  std::string fileName_;  // as given
  std::string target_;    // the file replaced (a symbolic link resolved)
  std::string tempName_;
  int fd_ = -1;
  bool inPlace_ = false;
  bool keepMode_ = false;
  uint32_t mode_ = 0;
  uint32_t uid_ = 0, gid_ = 0;
  int error_ = 0;
  const char* failedAt_ = "";
  std::string buffer_;
};

// The whole save in one call: Bytes replace FileName's contents. False with
// the reason in *Why (when given) on failure; the old file is then kept.
bool SaveFileSafely(const std::string& FileName, std::string_view Bytes,
                    std::string* Why = nullptr);

// The whole of a regular file (or what a pipe delivers), read by its byte
// name. False (and Bytes empty) when it cannot be opened or read, or is a
// directory or a device; the reason goes to *Why when given.
bool ReadFileBytes(const std::string& FileName, std::string& Bytes, std::string* Why = nullptr);

}  // namespace vrx

VRX_API_END
