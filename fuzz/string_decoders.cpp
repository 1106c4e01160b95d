// Decoders and converters of the string routines on arbitrary bytes: none
// may crash, and the encodings must invert.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vrx/datastruct/StringRoutines.h"

using namespace vrx::datastruct;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  const std::string decoded = UUDecodeStr(s);
  if (decoded.size() > 255) std::abort();
  const std::string head = s.substr(0, 95);
  if (UUDecodeStr(UUEncodeStr(head)) != head) std::abort();
  if (DeScramble(Scramble(s)) != s) std::abort();
  if (WinAnsiString(s).size() != s.size() || OEMString(s).size() != s.size()) std::abort();
  if (ExpandDiphtongs(s).size() < s.size()) std::abort();
  RemoveControlChars(s);
  StripLTBlanks(s);

  // the first two bytes cut the input into text, pattern and replacement
  if (size >= 2) {
    const size_t a = data[0] % (size + 1), b = data[1] % (size + 1);
    const std::string text = s.substr(std::min(a, b));
    const std::string sub = s.substr(0, std::min<size_t>(a % 4, size));
    const std::string rep = s.substr(0, b % 5);
    const std::string r = ReplaceStringInString(text, sub, rep);
    if (sub.empty() && r != text) std::abort();
    const Integer p = NumberedPos(sub, text, static_cast<Integer>(a) - 3, b % 4);
    if (p < 0 || p > static_cast<Integer>(text.size())) std::abort();
    CountCharInString(s[0], text, data[1] & 1);
  }
  return 0;
}
