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

}  // namespace velmora
