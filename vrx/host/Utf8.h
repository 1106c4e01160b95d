// Texts are std::string holding UTF-8. Older files may hold text in an 8-bit
// code page; such bytes are kept exactly as read, and every routine here
// treats a byte that does not start a well-formed UTF-8 sequence as one
// character of its own. So cutting, stepping and measuring never split a
// character of valid text and never lose or change a byte of other text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vrx/Export.h"

VRX_API_BEGIN

namespace vrx {

// The number of bytes of the character starting at s[i]: the length of a
// well-formed UTF-8 sequence (2..4), otherwise 1. 0 when i is at or past the end.
size_t Utf8CharLength(std::string_view s, size_t i);

// The length a UTF-8 sequence starting with this byte announces (2..4), or 1
// for a byte that cannot start one.
size_t Utf8LeadLength(unsigned char lead);

// The start of the character after / before the one at byte i.
size_t Utf8Next(std::string_view s, size_t i);
size_t Utf8Prev(std::string_view s, size_t i);

// i moved back to the start of the character it falls in (i itself when it
// is a character start or past the end).
size_t Utf8Floor(std::string_view s, size_t i);

// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(std::string_view s);

// The number of characters in s.
size_t Utf8Count(std::string_view s);

// The longest prefix of s of at most maxBytes bytes that ends on a character
// boundary: bounded texts are cut with it, so a cut never leaves half a character.
size_t Utf8CutLength(std::string_view s, size_t maxBytes);
std::string Utf8Cut(std::string_view s, size_t maxBytes);

// The Unicode code point of the character at byte i; a byte that is not
// part of valid UTF-8 reads as the character it stands for in Windows code
// page 1252 (the code page older files were most often written in).
char32_t Utf8Decode(std::string_view s, size_t i);

// The UTF-8 encoding of a code point (U+FFFD for values that are not one).
std::string Utf8Encode(char32_t cp);

}  // namespace vrx

VRX_API_END
