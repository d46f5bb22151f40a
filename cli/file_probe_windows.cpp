// The Windows side of cli/file_probe.h: a file is opened with backup
// semantics so that folders open too, and shared in every way, so that
// asking never stands in another program's way.
#include <cerrno>

#include "cli/file_probe.h"
#include "format/windows_system.h"

namespace velmora::cli {
namespace {

HANDLE openForQuery(const std::string& path, DWORD access) {
  return ::CreateFileW(fileSystemPath(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A file on a disk that is no folder. A device (NUL, CON) or a pipe is
// none; neither is a file that cannot be asked.
bool isRegular(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool isRegularFile(const std::string& path) {
  HANDLE h = openForQuery(path, FILE_READ_ATTRIBUTES);
  if (h == INVALID_HANDLE_VALUE) return false;
  HandleCloser closer{h};
  return isRegular(h);
}

std::optional<std::string> regularFileHead(const std::string& path, std::size_t size) {
  HANDLE h = openForQuery(path, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  HandleCloser closer{h};
  if (!isRegular(h)) return std::nullopt;
  std::string head(size, '\0');
  DWORD n = 0;
  if (!::ReadFile(h, head.data(), static_cast<DWORD>(size), &n, nullptr)) return std::nullopt;
  head.resize(n);
  return head;
}

EntryKind entryKind(const std::string& path) {
  HANDLE h = openForQuery(path, FILE_READ_ATTRIBUTES);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD why = ::GetLastError();
    return why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND ? EntryKind::kMissing : EntryKind::kUnreachable;
  }
  HandleCloser closer{h};
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return EntryKind::kFolder;
  return isRegular(h) ? EntryKind::kFile : EntryKind::kOther;
}

int systemErrno(const std::error_code& ec) {
  // std::filesystem gives the errno of the C library's calls, or Windows'
  // own error code where it called the system.
  if (ec.category() == std::system_category()) return errnoFromWindows(static_cast<DWORD>(ec.value()));
  return ec.value();
}

}  // namespace velmora::cli
