// Conversions between the library's texts (UTF-8 std::string, see
// vrx/host/Utf8.h) and Qt strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vrx::detail {

// Valid UTF-8 decodes as such; any other byte shows as its code page 1252
// character, so texts from older 8-bit files still read sensibly.
QString ToQString(std::string_view s);
// UTF-8 of a Qt string.
std::string FromQString(const QString& s);

}  // namespace vrx::detail
