#include "vrx/Version.h"

namespace vrx {

// Compiled into the library, so it reports the library a program loaded,
// not the headers the program was compiled with.
const char* VersionString() {
  return VRX_VERSION_STRING;
}

}  // namespace vrx
