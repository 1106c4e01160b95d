// Shared by fuzz targets that must hand their input to a reader by file
// name: one scratch file per target and process, in memory where the system
// offers it, because opening, syncing and closing files on a disk was most
// of each run's time.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vrx::fuzz {

inline std::string ScratchPath(const std::string& what) {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                        ? std::filesystem::path("/dev/shm")
                                        : std::filesystem::temp_directory_path();
  return (dir / ("vrx-fuzz-" + std::to_string(::getpid()) + "-" + what)).string();
}

inline void WriteScratch(const std::string& path, const uint8_t* data, size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace vrx::fuzz
