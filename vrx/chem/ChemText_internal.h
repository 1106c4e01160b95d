// Small text helpers the chemistry code needs before the shared string
// routines are available to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vrx::chem::detail {

// s without blanks (character 32 only) at both ends.
inline std::string StripLTBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// s padded with blanks on the right to n characters, or its first n.
inline std::string LeftString(std::string_view s, size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

}  // namespace vrx::chem::detail
