/*
 * Names a path's file by its device and inode from stat(), which follows links, so that two names
 * of one file compare equal.
 */
#include "format/file_identity.h"

#include <sys/stat.h>

namespace velmora {

std::optional<FileIdentity> fileIdentity(const std::string& path) {
  struct stat st {};
  // Any failure of stat gives nothing, not only a missing file.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace velmora
