// The exception of curve fitting and the multivariate routines.
#pragma once

#include "vrx/host/SysUtils.h"

namespace vrx::math {

class EVRXMath2Error : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vrx::math
