// Helpers shared by the table editor's source files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vrx/math/Matrix.h"

namespace vrx::grids::detail {

// Without bytes of code 32 and below at either end.
std::string TrimBlanks(std::string_view s);
std::string UpperCase(std::string s);
// "C-3", "R-12".
std::string DefaultName(char prefix, int32_t index);

// The runtime's text-to-real conversion of a whole text: blanks around it,
// an optional sign, digits with an optional '.', an optional exponent.
// False for anything else and for values beyond the range of a Double.
bool TextToReal(std::string_view text, double& value);
// The same for one token of a table file, which may also be the texts the
// number formatting writes for values that are no numbers (NAN, INF, -INF).
bool TokenToReal(std::string_view token, double& value);

// The block copied by one table editor's Copy command, pasted by any; it
// lives while table editors exist.
class CopyBuffer {
 public:
  static void AddUser() { ++Users(); }
  static void RemoveUser() {
    if (--Users() == 0) Matrix().reset();
  }
  static std::unique_ptr<math::TMatrix>& Matrix() {
    static std::unique_ptr<math::TMatrix> m;
    return m;
  }

 private:
  static int& Users() {
    static int n = 0;
    return n;
  }
};

}  // namespace vrx::grids::detail
