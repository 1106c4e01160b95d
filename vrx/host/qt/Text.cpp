/*
 * Converts between the library's std::string text and QString: valid UTF-8 goes straight to Qt,
 * and any other input is decoded in steps.
 */
#include "vrx/host/qt/Text_internal.h"

#include <string>

#include "vrx/host/Utf8.h"

namespace vrx::detail {

QString ToQString(std::string_view s) {
  if (IsUtf8(s)) return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  std::u32string cps;
  cps.reserve(s.size());
  // Each step takes Utf8Decode's code point at i and then moves i to wherever Utf8Next says.
  for (size_t i = 0; i < s.size(); i = Utf8Next(s, i)) cps += Utf8Decode(s, i);
  return QString::fromUcs4(cps.data(), static_cast<qsizetype>(cps.size()));
}

std::string FromQString(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace vrx::detail
