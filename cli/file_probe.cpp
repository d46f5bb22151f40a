/*
 * POSIX side of the file probes: each asks stat or fstat, following links, and turns a failed
 * question into false, nothing or an EntryKind instead of an error.
 */
#include "cli/file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmora::cli {

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> regularFileHead(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string head(size, '\0');
  struct stat st {};
  ssize_t n = -1;
  // n stays -1 unless fstat shows a regular file, so a pipe or device yields nothing without being
  // read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    while ((n = ::read(fd, head.data(), size)) < 0 && errno == EINTR) {
    }
  ::close(fd);
  if (n < 0) return std::nullopt;
  // A 10-byte file asked for 4096 gives 10 bytes; an empty file gives an empty string, not
  // nothing.
  head.resize(static_cast<std::size_t>(n));
  return head;
}

EntryKind entryKind(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? EntryKind::kMissing : EntryKind::kUnreachable;
  if (S_ISDIR(st.st_mode)) return EntryKind::kFolder;
  return S_ISREG(st.st_mode) ? EntryKind::kFile : EntryKind::kOther;
}

// Here the codes are errno values already.
int systemErrno(const std::error_code& ec) { return ec.value(); }

}  // namespace velmora::cli
