// The Windows side of format/file_identity.h: a file is named by its volume
// and index, opened with backup semantics so that folders open too, and
// shared in every way, so that asking never stands in another program's way.
#include "format/file_identity.h"
#include "format/windows_system.h"

namespace velmora {
namespace {

std::optional<FileIdentity> identityOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (h == INVALID_HANDLE_VALUE || h == nullptr || !::GetFileInformationByHandle(h, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path) {
  // Linux names standard input by this path; an import from standard input
  // asks for it so. On Windows it is the handle the program was given.
  if (path == "/dev/stdin") return identityOf(::GetStdHandle(STD_INPUT_HANDLE));
  HANDLE h = ::CreateFileW(fileSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  HandleCloser closer{h};
  return identityOf(h);
}

}  // namespace velmora
