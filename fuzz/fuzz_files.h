// Shared by fuzz targets that must hand their input to a reader by file
// name: one scratch file per target and process, in memory where the system
// offers it, because opening, syncing and closing files on a disk was most
// of each run's time.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vrx::fuzz {

// The scratch files of this process, removed when it exits.
inline std::vector<std::string>& ScratchFiles() {
  static auto* files = [] {
    auto* f = new std::vector<std::string>;
    std::atexit([] {
      for (const std::string& name : ScratchFiles()) std::remove(name.c_str());
    });
    return f;
  }();
  return *files;
}

inline std::string ScratchPath(const std::string& what) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                        ? std::filesystem::path("/dev/shm")
                                        : std::filesystem::temp_directory_path();
  std::string path = (dir / ("vrx-fuzz-" + std::to_string(::getpid()) + "-" + what)).string();
  ScratchFiles().push_back(path);
  return path;
}

// A write that fails would leave the previous input in the file, and a
// crash would then be blamed on the wrong input: stop instead.
inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  const bool whole = size == 0 || std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !whole) std::abort();
}

}  // namespace vrx::fuzz
