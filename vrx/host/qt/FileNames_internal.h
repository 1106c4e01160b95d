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

// The extension of a file name in ASCII lower case ("Chart.PNG" gives "png"),
// empty when the last part of the path has none. Savers pick their format
// by it.
inline std::string FileExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

}  // namespace vrx::detail
