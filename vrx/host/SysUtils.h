// Exceptions of the host runtime. Every exception the library raises derives
// from vrx::Exception, itself a std::runtime_error carrying an English message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Raised by the checked elementary functions and arithmetic helpers.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};

// File input and output failures; ErrorCode follows the runtime's I/O codes
// (2 file not found, 5 access denied, 100 read past end, 106 invalid numeric format).
class EInOutError : public Exception {
 public:
  EInOutError(const std::string& message, int32_t errorCode)
      : Exception(message), ErrorCode(errorCode) {}
  int32_t ErrorCode;
};

// A text that does not convert to the requested type, or an impossible assignment.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

// An index outside a list's bounds.
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// The name an export is saved under: FileName's directory kept, its name cut
// before the first '.', and Ext appended ("dir/plot.v1.txt", ".bmp" gives
// "dir/plot.bmp").
inline std::string ExportFileName(const std::string& FileName, const std::string& Ext) {
  const size_t slash = FileName.find_last_of("/\\");
  const size_t dot = FileName.find('.', slash == std::string::npos ? 0 : slash + 1);
  return FileName.substr(0, dot) + Ext;
}

}  // namespace vrx

VRX_API_END
