#include "vrx/host/qt/Text_internal.h"

#include "vrx/host/Utf8.h"

namespace vrx::detail {

QString ToQString(std::string_view s) {
  if (IsUtf8(s)) return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  QString out;
  out.reserve(static_cast<qsizetype>(s.size()));
  for (size_t i = 0; i < s.size(); i = Utf8Next(s, i)) {
    const char32_t cp = Utf8Decode(s, i);
    out.append(QString::fromUcs4(&cp, 1));
  }
  return out;
}

std::string FromQString(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace vrx::detail
