// File names where they meet Qt. Qt holds names as Unicode text, which
// cannot carry bytes that are not valid in the system's encoding (a name
// such as "bad\xff.png" would come back with replacement characters). So
// the library never lets Qt open files by name: it reads and writes the
// bytes itself (vrx/host/SafeFile.h) and hands Qt data or devices. Only
// names that Qt itself shows or picks (file dialogs) are converted, here,
// with the platform's file-name encoding.
#pragma once

#include <QFile>
#include <QString>
#include <string>

namespace vrx::detail {

inline QString QtFileName(const std::string& name) {
  return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

inline std::string FileNameFromQt(const QString& name) {
  const QByteArray bytes = QFile::encodeName(name);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace vrx::detail
