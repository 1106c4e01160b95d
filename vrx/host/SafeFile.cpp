/*
 * Saves a file by writing into a temporary created beside the target and renaming it over the
 * target, and reads a whole file with a loop of reads. Open resolves symbolic links, records an
 * existing target's mode and owner, and creates the temporary. Write collects bytes in buffer_,
 * and Flush and WriteOut push them to the descriptor. Commit then restores owner and mode, syncs,
 * closes, renames and syncs the directory. Fail keeps only the first error, so every later Write
 * or Flush answers false and ErrorText names the first step that failed. Discard, which the
 * destructor calls, closes the descriptor and removes the temporary.
 */
#include "vrx/host/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace vrx {

namespace {

// The buffered amount Write holds before writing; ReadFileBytes reads in chunks of the same size.
constexpr size_t kBufferSize = 64 * 1024;

// "a/b" gives "a", "/x" gives "/", and "x" gives "." so a bare name resolves against the current
// directory.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows a chain of symbolic links to the file they finally name (which
// need not exist yet). Gives up after as many hops as the system allows.
bool ResolveLinks(std::string path, std::string& out, int& err) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A failed lstat ends the chain like a non-link does, so a dangling link yields the missing
    // name it points to and the save creates that file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = path;
      return true;
    }
    // A link's st_size is the length of its target; when it is 0, PATH_MAX bytes are used.
    // readlink adds no terminator, so the string is cut to n.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) {
      err = errno;
      return false;
    }
    link.resize(static_cast<size_t>(n));
    // A relative link counts from the link's own directory: "/home/u/doc.pdf" pointing at
    // "../out/d.pdf" continues with "/home/u/../out/d.pdf".
    path = (!link.empty() && link[0] == '/') ? link : DirectoryOf(path) + "/" + link;
  }
  err = ELOOP;
  return false;
}

// Unpredictable enough that two saves (threads, processes) never pick the
// same temporary; O_EXCL settles any remaining clash.
std::string RandomSuffix() {
  // The counter is static and atomic, so concurrent calls in one process each mix in a different
  // value.
  static std::atomic<uint64_t> counter{0};
  uint64_t x = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  x ^= (static_cast<uint64_t>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15u);
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDu;
  x ^= x >> 33;
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string s;
  // Eight base-36 digits, lowest first: x = 37 gives "11000000".
  for (int i = 0; i < 8; ++i, x /= 36) s += digits[x % 36];
  return s;
}

}  // namespace

TSafeFile::~TSafeFile() {
  Discard();
}

bool TSafeFile::Fail(int err, const char* what) {
  if (error_ == 0) {
    // An err of 0 becomes EIO, so Error() is nonzero after any failure.
    error_ = err != 0 ? err : EIO;
    failedAt_ = what;
  }
  return false;
}

std::string TSafeFile::ErrorText() const {
  if (error_ == 0) return {};
  return std::string("Cannot ") + failedAt_ + " \"" + fileName_ + "\": " + std::strerror(error_);
}

bool TSafeFile::Open(const std::string& FileName) {
  // Discard runs before the fields are reset because it needs the previous inPlace_ and tempName_.
  Discard();
  fileName_ = FileName;
  target_.clear();
  tempName_.clear();
  error_ = 0;
  failedAt_ = "";
  inPlace_ = keepMode_ = false;
  buffer_.clear();
  if (FileName.empty()) return Fail(ENOENT, "create");
  int err = 0;
  if (!ResolveLinks(FileName, target_, err)) return Fail(err, "create");

  struct stat st;
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR, "create");
    // tempName_ is set to the target so TempName still answers. Commit and Discard test inPlace_
    // and neither rename nor unlink a device or pipe.
    if (!S_ISREG(st.st_mode)) {
      // Devices and pipes cannot be replaced; they are written as they are.
      fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) return Fail(errno, "open");
      inPlace_ = true;
      tempName_ = target_;
      return true;
    }
    keepMode_ = true;
    // The set-id and sticky bits are kept too (07777); Commit applies them with fchmod.
    mode_ = st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
  } else if (errno != ENOENT) {
    return Fail(errno, "create");
  }

  const std::string dir = DirectoryOf(target_);
  const std::string base = BaseOf(target_);
  // The name stays within NAME_MAX even for the longest targets.
  const std::string stem = "." + base.substr(0, std::min<size_t>(base.size(), 200)) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (dir == "/" ? "" : dir) + "/" + stem + RandomSuffix() + ".tmp";
    // Never more open than the file it replaces, even before the rename.
    const mode_t mode = keepMode_ ? static_cast<mode_t>(mode_ & 0777) : 0666;
    // O_EXCL fails on any existing name, including a link, so the temporary is always a new file.
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd_ >= 0) {
      tempName_ = std::move(name);
      return true;
    }
    // Only a clash (EEXIST) tries another suffix, up to 100 times.
    if (errno != EEXIST) return Fail(errno, "create");
  }
  return Fail(EEXIST, "create");
}

bool TSafeFile::WriteOut(const char* data, size_t count) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. A return of
  // 0 counts as ENOSPC so the loop cannot spin.
  while (count > 0) {
    const ssize_t n = ::write(fd_, data, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, "write");
    }
    if (n == 0) return Fail(ENOSPC, "write");
    data += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

bool TSafeFile::Write(const void* Data, size_t Count) {
  if (fd_ < 0) return Fail(EBADF, "write");
  if (error_ != 0) return false;
  const char* p = static_cast<const char*>(Data);
  // With 60 KiB buffered, 4 KiB more still fits. 5 KiB more flushes the 60 KiB and then buffers
  // the 5 KiB, while 100 KiB goes straight to the file.
  if (buffer_.size() + Count <= kBufferSize) {
    buffer_.append(p, Count);
    return true;
  }
  if (!Flush()) return false;
  if (Count >= kBufferSize) return WriteOut(p, Count);
  buffer_.append(p, Count);
  return true;
}

bool TSafeFile::Flush() {
  if (fd_ < 0) return Fail(EBADF, "write");
  if (error_ != 0) return false;
  const bool ok = WriteOut(buffer_.data(), buffer_.size());
  // The buffer is dropped even after a failure; the error is sticky, so those bytes are never
  // needed.
  buffer_.clear();
  return ok;
}

bool TSafeFile::Commit() {
  if (fd_ < 0) return Fail(EBADF, "write");
  bool ok = Flush();
  if (ok && !inPlace_) {
    if (keepMode_) {
      // Owner first: changing it may clear set-id bits that fchmod then restores.
      if (::fchown(fd_, uid_, gid_) != 0) (void)::fchown(fd_, static_cast<uid_t>(-1), gid_);
      if (::fchmod(fd_, mode_) != 0) ok = Fail(errno, "write");
    }
    if (ok && ::fsync(fd_) != 0) ok = Fail(errno, "write");
  }
  // close reports late write errors (network file systems); they count.
  if (::close(fd_) != 0 && ok && errno != EINTR) ok = Fail(errno, "write");
  // The descriptor is marked closed before the rename, so a later Discard or the destructor does
  // nothing.
  fd_ = -1;
  if (inPlace_) return ok;
  if (ok && ::rename(tempName_.c_str(), target_.c_str()) != 0) ok = Fail(errno, "replace");
  if (!ok) {
    ::unlink(tempName_.c_str());
    return false;
  }
  // The rename itself reaches the disk with the directory.
  const int dirFd = ::open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened or synced does not fail the save; the rename has already
  // happened.
  if (dirFd >= 0) {
    (void)::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void TSafeFile::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  if (!inPlace_) ::unlink(tempName_.c_str());
}

bool SaveFileSafely(const std::string& FileName, std::string_view Bytes, std::string* Why) {
  TSafeFile f;
  // A failed Open skips Write and Commit. A temporary left open by a failed Write is removed by
  // the destructor.
  if (f.Open(FileName) && f.Write(Bytes) && f.Commit()) return true;
  if (Why) *Why = f.ErrorText();
  return false;
}

bool ReadFileBytes(const std::string& FileName, std::string& Bytes, std::string* Why) {
  // Bytes is also cleared in fail, so a read that breaks off never leaves partial data.
  Bytes.clear();
  auto fail = [&](int err) {
    Bytes.clear();
    if (Why) *Why = "Cannot read \"" + FileName + "\": " + std::strerror(err);
    return false;
  };
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno);
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    err = EINVAL;  // devices such as /dev/zero never end
  if (err != 0) {
    ::close(fd);
    return fail(err);
  }
  // The size is a hint only: the file may change, and pipes have none.
  if (S_ISREG(st.st_mode) && st.st_size > 0) Bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[kBufferSize];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return fail(err);
    }
    // A read of 0 is the end of a file, or a pipe whose writers have closed it.
    if (n == 0) break;
    Bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

}  // namespace vrx
