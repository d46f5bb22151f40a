#include "app/dialog_file_names.h"

#include <QFileInfo>

#ifndef _WIN32
#include <dirent.h>
#endif

namespace velmora {

std::string dialogFileNameBytes(const QString& chosen) {
#ifdef _WIN32
  return chosen.toStdString();
#else
  if (!chosen.contains(QChar::ReplacementCharacter)) return chosen.toStdString();
  const QFileInfo info(chosen);
  const QString folderText = info.path();
  const QString name = info.fileName();
  if (folderText == chosen || name.isEmpty()) return chosen.toStdString();
  const std::string folder = dialogFileNameBytes(folderText);
  std::string found;
  int matches = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (QString::fromUtf8(entry->d_name) == name) {
        found = entry->d_name;
        ++matches;
      }
    ::closedir(dir);
  }
  // None, or two names that read the same: the name as it reads.
  if (matches != 1) found = name.toStdString();
  return (folder == "/" ? std::string() : folder) + "/" + found;
#endif
}

DialogStart dialogStartFor(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (path.empty() || info.isRelative()) return {QString(), info.fileName()};
  DialogStart start{info.absolutePath(), info.fileName()};
#ifndef _WIN32
  // The first folder on the way whose name is no UTF-8, if any.
  for (std::size_t from = 1; from < path.size();) {
    const std::size_t end = path.find('/', from);
    if (end == std::string::npos) break;  // the file's own name: as it reads
    const QByteArray part = QByteArray::fromStdString(path.substr(from, end - from));
    if (QString::fromUtf8(part).toUtf8() != part) {
      start.folder = from == 1 ? QStringLiteral("/") : QString::fromStdString(path.substr(0, from - 1));
      start.name = QString::fromStdString(path.substr(from));
      break;
    }
    from = end + 1;
  }
#endif
  return start;
}

}  // namespace velmora
