// Helpers shared by the real and integer matrix text readers.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// A whole token as an Integer (an optional '+' or '-', digits, nothing else).
inline bool ParseInteger(std::string_view t, int32_t& out) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

}  // namespace vrx::math::detail
