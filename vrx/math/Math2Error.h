// The exception of curve fitting and the multivariate routines.
#pragma once

#include "vrx/Export.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx::math {

class EVRXMath2Error : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vrx::math

VRX_API_END
