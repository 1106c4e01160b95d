// TGrep: a small regular-expression language compiled into at most 64
// tokens, and a matcher that finds the first occurrence of the pattern in a
// text line.
//
// The language, left to right ("\" quotes the character after it everywhere):
//   abc      consecutive ordinary characters form one literal string token
//   .        any one character
//   ^        beginning of line; only as the first character of the pattern
//   $        end of line; nothing may follow it
//   [...]    one character out of a set: members, ranges a-b (either order;
//            the range runs from the last member added), quoted characters;
//            [^...] complements the set; a "-" just before "]" is a member
//   (...)    a group: its characters form one literal string, taken
//            literally except for "\"; a group directly after another group
//            continues the same string
//   * + ?    zero or more, one or more, zero or one of the preceding token;
//            after a literal run only its last character is quantified, a
//            group, a set or "." is quantified as a whole
// An unclosed set or group at the end of the pattern is accepted as it
// stands; a "\" at the very end stands for itself.
//
// Matching tries start positions from the left; the first that succeeds
// wins. Quantifiers inside the pattern take the fewest repetitions that let
// the rest match; a quantifier that ends the pattern takes the longest run.
// The work is bounded: a pattern whose backtracking search grows too long is
// finished by a table search over (token, position) that gives the same
// result in time linear in tokens × text length.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "vrx/Export.h"
#include "vrx/host/Classes.h"
#include "vrx/host/SysUtils.h"

VRX_API_BEGIN

namespace vrx::datastruct {

using Integer = int32_t;

enum TGrepTokenAct : uint8_t {
  taNormal,   // a literal string
  taAnyByte,  // any one character
  taEol,      // end of line
  taBol,      // beginning of line
  taSet,      // one character out of a set
  taMult0,    // zero or more
  taMult1,    // one or more
  taOpti      // zero or one
};

// Error codes of CompileRegExp beyond 1..9: the pattern does not fit the
// fixed token array, or a group outgrows the 255 characters of a token.
constexpr Integer grTooManyTokens = 10;
constexpr Integer grGroupTooLong = 11;
constexpr Integer MaxGrepTokens = 64;

struct TGrepToken {
  TGrepTokenAct Act = taNormal;
  // taNormal: number of characters; taSet: -1; quantified tokens: -1 for a
  // set, 0 for any character, the string length for a string.
  Integer Len = 0;
  // Strings at Body[1..Len]; sets as a map by character code, '*' for
  // members and ' ' for the others.
  std::array<char, 256> Body{};
  // Where the token matched in the last successful MatchString (0 otherwise).
  Integer MatchPos = 0;
};

class EVRXTGrepError : public vrx::Exception {
 public:
  EVRXTGrepError(const std::string& message, Integer code) : Exception(message), ErrorCode(code) {}
  Integer ErrorCode;
};

// The text of an error code ("" for 0 and unknown codes).
std::string GrepErrorText(Integer Code);

class TGrep : public vrx::TObject {
 public:
  TGrep();

  const std::string& RegExp() const { return regExp_; }
  // Stores and compiles the pattern; raises EVRXTGrepError on a pattern
  // error when RaiseExceptions is set, else leaves the code in ErrorCode().
  void SetRegExp(const std::string& Value);

  bool IgnoreCase() const { return ignoreCase_; }
  // Stores the flag and compiles RegExp again, never raising.
  void SetIgnoreCase(bool Value);

  bool RaiseExceptions() const { return raiseExceptions_; }
  void SetRaiseExceptions(bool Value) { raiseExceptions_ = Value; }

  Integer ErrorCode() const { return errorCode_; }
  Integer NumTokens() const { return numTokens_; }
  Integer MatchPos() const { return matchPos_; }
  Integer MatchEnd() const { return matchEnd_; }

  // Compiles Pattern into the token array (lower-cased first with
  // IgnoreCase); 0 on success, else the error code. Compilation stops at
  // the first error and keeps the tokens built up to it.
  Integer CompileRegExp(const std::string& Pattern);

  // True when the pattern occurs in Text; Position and MatchPos() get the
  // 1-based start, MatchEnd() the position of the last character. Without
  // tokens (empty or refused pattern) nothing matches. Never raises.
  bool MatchString(const std::string& Text, Integer& Position);

  // A copy of token i, i clamped to 1..NumTokens().
  TGrepToken GetRegExpToken(Integer i) const;

  // Writes one line per token; false when the file cannot be written.
  bool PrintRegExp(const std::string& FileName) const;
  void PrintRegExp(std::ostream& Out) const;

 private:
  Integer numTokens_ = 0;
  bool raiseExceptions_ = true;
  std::array<TGrepToken, MaxGrepTokens> tokens_{};
  std::string regExp_;
  bool ignoreCase_ = false;
  Integer errorCode_ = 0;
  Integer matchEnd_ = 0;
  Integer matchPos_ = 0;
  std::string lowered_;  // scratch for IgnoreCase
};

}  // namespace vrx::datastruct

VRX_API_END
