// The matching engines behind TGrep::MatchString, open to the tests so that
// both engines can be run on the same input and compared.
#pragma once

#include <cstdint>

#include "vrx/Export.h"
#include "vrx/datastruct/Grep.h"

// Exported from the shared library for the tests and benchmarks only;
// not installed, not part of the API.
VRX_API_BEGIN

namespace vrx::datastruct::detail {

struct GrepMatchResult {
  bool Found = false;
  Integer Pos = 0;
  Integer End = 0;
  bool UsedTable = false;  // the backtracking budget ran out
};

// Matches Tokens[0..Count-1] against Text[0..Len-1] and records each
// token's match position on success. StepBudget bounds the backtracking
// search before the table search takes over: a negative budget means no
// bound, 0 goes straight to the table search.
GrepMatchResult MatchTokens(TGrepToken* Tokens, Integer Count, const char* Text, Integer Len,
                            int64_t StepBudget);

// The budget MatchString grants the backtracking search.
int64_t DefaultStepBudget(Integer Count, Integer Len);

}  // namespace vrx::datastruct::detail

VRX_API_END
