// The numeric input field: conversion of its text, the validity check that
// undoes invalid changes, and the value as text in each format.
#include "vrx/controls/NumericInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "vrx/host/Dialogs.h"
#include "vrx/math/NumText.h"

namespace vrx::controls {

namespace {

constexpr double kMaxRange = 1.7E308;

// Digits of base `base` from position i to the end, as a 32-bit pattern
// (decimal: as a magnitude up to 2^31). False when a character is not a
// digit or the number does not fit.
bool ScanDigits(const std::string& s, size_t i, int base, uint64_t limit, uint64_t& out) {
  out = 0;
  for (; i < s.size(); ++i) {
    const char ch = s[i];
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else
      return false;
    if (digit >= base) return false;
    out = out * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (out > limit) return false;
  }
  return true;
}

// The lowest 32 bits of the rounded value, as an Integer's bit pattern.
int32_t LowBits(double v) {
  const double r = std::fmod(std::nearbyint(v), 4294967296.0);  // exact for doubles
  const int64_t i = static_cast<int64_t>(r);
  return static_cast<int32_t>(static_cast<uint32_t>(i));
}

}  // namespace

TNumIO::TNumIO(TComponent* AOwner) : TCustomEdit(AOwner) {
  if (ComponentState().Contains(csDesigning)) {
    rangeLow_ = -kMaxRange;
    rangeHigh_ = kMaxRange;
  }
  SetText("");
}

bool TNumIO::ConvertNumString(const std::string& Text, double& Value) const {
  Value = 0;
  std::string s = Text.substr(std::min(Text.find_first_not_of(' '), Text.size()));
  if (s.find(' ') != std::string::npos) return false;
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (s.empty()) return true;

  TInFormat f = inputFormat_;
  if (f == itDynamic) {
    switch (s[0]) {
      case '$':
        f = itHex;
        break;
      case '%':
        f = itBin;
        break;
      case '&':
        f = itOct;
        break;
      default:
        f = itExp;
        break;
    }
  }

  switch (f) {
    case itExp:
    case itFloat: {
      // A sign alone starts a number; it reads as 0 until digits follow.
      if (s == "-" || s == "+") return true;
      if (f == itExp) {
        // An exponent still being typed: "1e", "1e-", "1e+". Only the first
        // exponent mark can be such a tail: "1e5e" will never be a number.
        const size_t len = s.size();
        if (s.back() == 'e')
          s.pop_back();
        else if (len >= 2 && (s.back() == '-' || s.back() == '+') && s[len - 2] == 'e')
          s.resize(len - 2);
        if (s.size() != len && s.find('e') != std::string::npos) return false;
      }
      // The scanner leaves the position at the end also when it rejects a
      // text that ends in an exponent mark or a sign; such a text was never
      // a number (the tail still being typed is gone by now).
      if (s.empty() || s.back() == 'e' || s.back() == '-' || s.back() == '+') return false;
      const int32_t sepMode = decPlaceSep_ == dsDot ? 1 : decPlaceSep_ == dsComma ? 2 : 3;
      int32_t pos = 1;
      const double v = math::ScanFPNum(s, f == itExp, sepMode, pos);
      if (pos != static_cast<int32_t>(s.size()) + 1) return false;
      Value = v;
      return true;
    }
    case itInt: {
      size_t i = 0;
      bool negative = false;
      if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
      }
      uint64_t m = 0;
      if (!ScanDigits(s, i, 10, negative ? 2147483648u : 2147483647u, m)) return false;
      Value = negative ? 0.0 - static_cast<double>(m) : static_cast<double>(m);
      return true;
    }
    case itHex:
    case itOct:
    case itBin: {
      const char prefix = f == itHex ? '$' : f == itOct ? '&' : '%';
      const int base = f == itHex ? 16 : f == itOct ? 8 : 2;
      uint64_t m = 0;
      if (!ScanDigits(s, s[0] == prefix ? 1 : 0, base, 0xFFFFFFFFu, m)) return false;
      // The digits are an Integer's bit pattern: "$FFFFFFFF" is -1.
      Value = static_cast<int32_t>(static_cast<uint32_t>(m));
      return true;
    }
    case itDynamic:
      break;
  }
  return false;
}

void TNumIO::Change() {
  Validate(beep_);
}

void TNumIO::Validate(bool beepOnReject) {
  if (restoring_) return;
  // While a stream sets the properties, the text waits for the range and
  // format that may follow it; Loaded checks it.
  if (ComponentState().Contains(csLoading)) return;
  double v = 0;
  if (ConvertNumString(Text(), v) && v >= rangeLow_ && v <= rangeHigh_) {
    lastValid_ = Text();
    TCustomEdit::Change();
    return;
  }
  const int32_t caret = CaretPos();
  restoring_ = true;
  try {
    SetText(lastValid_);
  } catch (...) {
    restoring_ = false;
    throw;
  }
  restoring_ = false;
  SetSelStart(std::max(caret - 1, 0));
  if (beepOnReject) MessageBeep(0);
}

// A changed setting is no input of the user's: no beep when it clears the text.
void TNumIO::Recheck() {
  lastValid_.clear();
  Validate(false);
}

void TNumIO::Loaded() {
  TCustomEdit::Loaded();
  Recheck();
}

void TNumIO::SetInputFormat(TInFormat v) {
  if (v > itDynamic || v == inputFormat_) return;
  inputFormat_ = v;
  Recheck();
}

void TNumIO::SetRangeLow(double v) {
  if (std::isnan(v)) return;
  rangeLow_ = v;
  if (rangeLow_ > rangeHigh_) std::swap(rangeLow_, rangeHigh_);
  Recheck();
}

void TNumIO::SetRangeHigh(double v) {
  if (std::isnan(v)) return;
  rangeHigh_ = v;
  if (rangeHigh_ < rangeLow_) std::swap(rangeLow_, rangeHigh_);
  Recheck();
}

void TNumIO::SetDecPlaceSep(TDecPSep v) {
  if (v > dsBoth || v == decPlaceSep_) return;
  decPlaceSep_ = v;
  Recheck();
}

void TNumIO::SetLabValue(double Value) {
  if (!std::isfinite(Value)) return;
  std::string s;
  switch (inputFormat_) {
    case itExp:
    case itDynamic:
      s = math::strf(Value, 12, -2);
      // Exponents of three digits do not fit the two-digit form, which
      // would be all stars: write four exponent digits instead.
      if (s.find('*') != std::string::npos) s = math::strf(Value, 14, -1);
      break;
    case itFloat:
      s = math::strf(Value, 1, 8);
      break;
    case itInt:
      s = math::strf(Value, 1, 0);
      break;
    case itHex:
      s = math::Hex(LowBits(Value), 8);
      break;
    case itOct:
      s = math::Octal(LowBits(Value), 8);
      break;
    case itBin:
      s = math::Bin(LowBits(Value), 8);
      break;
  }
  SetText(s);
}

double TNumIO::GetLabValue() const {
  // The text passed the check under the current separator rule, so it is
  // converted as it stands (a comma stays a comma under dsComma).
  double v = 0;
  return ConvertNumString(Text(), v) ? v : 0;
}

void TNumIO::Assign(const TPersistent& Source) {
  const auto* src = dynamic_cast<const TNumIO*>(&Source);
  if (!src) {
    TCustomEdit::Assign(Source);
    return;
  }
  if (src == this) return;
  inputFormat_ = src->inputFormat_;
  beep_ = src->beep_;
  rangeLow_ = src->rangeLow_;
  rangeHigh_ = src->rangeHigh_;
  decPlaceSep_ = src->decPlaceSep_;
  Recheck();
}

void TNumIO::AssignTo(TPersistent& Dest) const {
  Dest.Assign(*this);
}

void RegisterNumericInput() {
  vrx::RegisterComponents("VRX", {vrx::ComponentClass<TNumIO>("TNumIO")});
}

}  // namespace vrx::controls
