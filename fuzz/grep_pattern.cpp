// Pattern compiler and matcher on arbitrary bytes: byte 0 holds flags, the
// pattern runs up to the first newline, the text is the rest. The table
// search must reproduce whatever MatchString found.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "vrx/datastruct/Grep.h"
#include "vrx/datastruct/Grep_internal.h"

using namespace vrx::datastruct;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool ignoreCase = data[0] & 1;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // If the rest holds no newline, all of it is the pattern and the text is empty: bytes 01 'a' 'b'
  // '\n' 'x' 'a' 'b' give ignoreCase, pattern "ab" and text "xab".
  const size_t nl = rest.find('\n');
  const std::string pattern = rest.substr(0, nl);
  const std::string text = nl == std::string::npos ? "" : rest.substr(nl + 1);

  TGrep g;
  // Errors are read from ErrorCode instead of thrown, so invalid patterns still reach the checks
  // below.
  g.SetRaiseExceptions(false);
  g.SetIgnoreCase(ignoreCase);
  g.SetRegExp(pattern);
  if (g.ErrorCode() < 0 || g.ErrorCode() > grGroupTooLong) std::abort();
  if (g.NumTokens() < 0 || g.NumTokens() > MaxGrepTokens) std::abort();
  std::ostringstream listing;
  g.PrintRegExp(listing);

  Integer pos = 0;
  const bool found = g.MatchString(text, pos);
  // Positions are 1-based; an empty match of an empty text may sit at 1, which is text.size() + 1.
  if (found && (pos < 1 || pos > static_cast<Integer>(text.size()) + 1)) std::abort();
  // MatchEnd may be pos - 1, the end of an empty match.
  if (found && (g.MatchEnd() < pos - 1 || g.MatchEnd() > static_cast<Integer>(text.size()) + 1))
    std::abort();

  if (!ignoreCase && g.NumTokens() > 0) {
    std::vector<TGrepToken> tk(g.NumTokens());
    // GetRegExpToken counts from 1, the array from 0.
    for (Integer k = 0; k < g.NumTokens(); ++k) tk[k] = g.GetRegExpToken(k + 1);
    const auto r = vrx::datastruct::detail::MatchTokens(tk.data(), g.NumTokens(), text.data(),
                                                        static_cast<Integer>(text.size()), 0);
    if (r.Found != found) std::abort();
    if (found && (r.Pos != pos || r.End != g.MatchEnd())) std::abort();
  }
  return 0;
}
