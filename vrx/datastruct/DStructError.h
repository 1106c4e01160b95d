// The exception of the data-structure unit: bit fields, FIFOs, string arrays
// and the run-length encoder raise it with an English message.
#pragma once

#include "vrx/Export.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx::datastruct {

class EVRXDStructError : public vrx::Exception {
 public:
  using vrx::Exception::Exception;
};

}  // namespace vrx::datastruct

VRX_API_END
