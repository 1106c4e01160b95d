// ExtractFromStream on arbitrary commands and data: the input up to the first
// zero byte is the command text (split at line ends), the rest the source.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "vrx/datastruct/StringRoutines.h"

using namespace vrx::datastruct;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t cut = in.find('\0');
  const std::string commands = in.substr(0, cut);
  const std::string source = cut == std::string::npos ? "" : in.substr(cut + 1);
  std::vector<std::string> keys;
  std::istringstream lines(commands);
  for (std::string line; std::getline(lines, line);) keys.push_back(line);
  std::istringstream src(source);
  std::ostringstream dst;
  const Integer r = ExtractFromStream(src, dst, keys);
  if (r < 0 || r > static_cast<Integer>(keys.size()) + 1) std::abort();
  return 0;
}
