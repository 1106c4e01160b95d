// Helpers shared by the real and integer matrix text readers.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "vrx/host/SafeFile.h"
#include "vrx/host/SysUtils.h"

namespace vrx::math::detail {

// True when lo..hi is a non-empty range inside 1..n.
inline bool Fits(int32_t lo, int32_t hi, int32_t n) {
  return lo >= 1 && lo <= hi && hi <= n;
}

// Whitespace-separated tokens of a text, read one after the other.
class Tokens {
 public:
  explicit Tokens(std::string text) : text_(std::move(text)) {}
  bool Next(std::string_view& token) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !blank(text_[pos_])) ++pos_;
    token = std::string_view(text_).substr(start, pos_ - start);
    return true;
  }
  size_t Remaining() const { return text_.size() - pos_; }

 private:
  std::string text_;
  size_t pos_ = 0;
};

// The whole of a text file; false when it cannot be read (a directory, no
// access), never an exception.
inline bool ReadTextFile(const std::string& fileName, std::string& text) {
  return ReadFileBytes(fileName, text);
}

// Reads count values through read(value) into staged, which grows by what
// has arrived (never by what is claimed). False when a value is missing or
// memory runs out.
template <class T, class Read>
bool ReadStaged(std::vector<T>& staged, int64_t count, Read read) {
  try {
    staged.reserve(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    for (int64_t i = 0; i < count; ++i) {
      T v;
      if (!read(v)) return false;
      staged.push_back(v);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// A whole token as an Integer (an optional '+' or '-', digits, nothing else).
inline bool ParseInteger(std::string_view t, int32_t& out) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// Writes the text form of a rectangle: a line with the row bounds, one with
// the column bounds, then one CR LF line per row of blank-separated values.
// False when the file cannot be created; EInOutError when writing fails.
// The old file stays as it was unless the whole text was written.
inline bool WriteRectText(const std::string& fileName, int32_t loC, int32_t loR, int32_t hiC,
                          int32_t hiR, const std::function<std::string(int32_t, int32_t)>& value) {
  TSafeFile f;
  if (!f.Open(fileName)) return false;
  std::string text;
  text += std::to_string(loR) + " " + std::to_string(hiR) + "\r\n";
  text += std::to_string(loC) + " " + std::to_string(hiC) + "\r\n";
  for (int64_t r = loR; r <= hiR; ++r) {
    for (int64_t c = loC; c <= hiC; ++c) {
      text += value(c, r);
      text += ' ';
    }
    text += "\r\n";
    if (text.size() > (1u << 16)) {
      if (!f.Write(text)) break;
      text.clear();
    }
  }
  if (!f.Write(text) || !f.Commit()) throw EInOutError("disk write error: " + f.ErrorText(), 101);
  return true;
}

}  // namespace vrx::math::detail
