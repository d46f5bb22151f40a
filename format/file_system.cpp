#include "format/file_system.h"

#ifdef _WIN32
#include "format/windows_system.h"
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "format/lock_holder.h"
#endif

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>

namespace velmora {

#ifdef _WIN32

bool makePrivateFolders(const std::string& folder) {
  // A folder under %LOCALAPPDATA% inherits the profile's ACL, which grants
  // the user alone (and the system) access.
  const std::wstring path = widePath(folder);
  for (std::size_t slash = path.find_first_of(L"\\/", 1);; slash = path.find_first_of(L"\\/", slash + 1)) {
    const std::wstring part = path.substr(0, slash);
    const bool drive = part.size() == 2 && part[1] == L':';
    if (!drive && !part.empty() && !::CreateDirectoryW(part.c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      errno = errnoFromWindows(::GetLastError());
      return false;
    }
    if (slash == std::wstring::npos) return true;
  }
}

std::optional<std::vector<std::string>> listFolder(const std::string& folder, int& error) {
  // The C library's listing (and std::filesystem's, which uses it) gives up
  // on folders whose full name is longer than 260 characters, and then
  // lists the current folder instead: the system's own calls list any. A
  // name in the long form is taken as it stands: no doubled backslash.
  std::wstring pattern = fileSystemPath(folder);
  // "D:" is the current folder of drive D:, and "D:*" lists it; "D:\*"
  // would list the drive's root.
  const bool bareDrive = pattern.size() == 2 && pattern[1] == L':';
  if (!pattern.empty() && !bareDrive && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's empty root holds not even "." and "..".
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
    error = errnoFromWindows(::GetLastError());
    return std::nullopt;
  }
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(utf8FromWide(name));
  } while (::FindNextFileW(search, &found));
  const DWORD why = ::GetLastError();
  ::FindClose(search);
  if (why != ERROR_NO_MORE_FILES) {
    error = errnoFromWindows(why);
    return std::nullopt;
  }
  return names;
}

std::optional<std::time_t> modifiedAt(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(fileSystemPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  ULARGE_INTEGER t{};
  t.LowPart = data.ftLastWriteTime.dwLowDateTime;
  t.HighPart = data.ftLastWriteTime.dwHighDateTime;
  // 100-ns ticks since 1601 to seconds since 1970.
  return static_cast<std::time_t>(t.QuadPart / 10000000ULL - 11644473600ULL);
}

bool removeFile(const std::string& path) { return ::DeleteFileW(fileSystemPath(path).c_str()) != 0; }

bool moveFile(const std::string& from, const std::string& to) {
  return ::MoveFileExW(fileSystemPath(from).c_str(), fileSystemPath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string readSmallFile(const std::string& path) {
  std::ifstream in(fileSystemPath(path).c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FileLock tryLockFile(const std::string& path) {
  // Others may open the lock file (to test the lock, or to remove it once
  // free); LockFileEx holds the lock, which the system releases when the
  // handle is closed or the process ends.
  HANDLE h = ::CreateFileW(fileSystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  OVERLAPPED at{};
  if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    ::CloseHandle(h);
    return nullptr;
  }
  return FileLock(h, [](const void* held) { ::CloseHandle(const_cast<void*>(held)); });
}

unsigned long processId() { return ::GetCurrentProcessId(); }

#else

bool makePrivateFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // One that was there already must be a folder of the user's own (in
  // /tmp another user may have made it, or a link to theirs, first); it is
  // then made private, if it was not.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    errno = EACCES;
    return false;
  }
  return (st.st_mode & 0077) == 0 || ::chmod(folder.c_str(), 0700) == 0;
}

std::optional<std::vector<std::string>> listFolder(const std::string& folder, int& error) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) {
    error = errno;
    return std::nullopt;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  error = errno;
  ::closedir(listing);
  if (error != 0) return std::nullopt;
  return names;
}

std::optional<std::time_t> modifiedAt(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool moveFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string readSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

std::string readRecord(int fd) {
  char buffer[512];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool writeRecord(int fd, const std::string& record) {
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()))
    return false;
  ::fdatasync(fd);  // for the other machines that share the folder
  return true;
}

// A lock file made new appears with its holder's record in it: written into
// a file of its own first and linked to the name, which fails when the name
// is taken, also over NFS. Where the file system has no links (FAT), made
// with O_EXCL and written at once. -1 when the name is taken or cannot be
// made.
int createWithRecord(const std::string& path, const std::string& record) {
  static unsigned counter = 0;
  const std::string draft = path + "." + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  const int fd = ::open(draft.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const bool written = writeRecord(fd, record);
  const bool linked = written && ::link(draft.c_str(), path.c_str()) == 0;
  const int linkError = errno;
  ::unlink(draft.c_str());
  if (linked) return fd;
  ::close(fd);
  if (!written || linkError == EEXIST) return -1;
  const int made = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (made >= 0) writeRecord(made, record);
  return made;
}

FileLock heldBy(int fd) {
  // Let go, the file names no one; a process that ends without letting go
  // leaves its record, which names one that no longer runs.
  return {new int(fd), [](const void* held) {
            const int* p = static_cast<const int*>(held);
            if (::ftruncate(*p, 0) == 0) ::fdatasync(*p);
            ::close(*p);
            delete p;
          }};
}

}  // namespace

// The lock is flock()'s where the file system gives locks, and the file
// names its holder in either case: where locks are refused (an NFS home
// whose lock service does not answer) the record alone tells a running
// holder from one that is gone, and a lock service that comes back finds
// the files taken meanwhile still named.
FileLock tryLockFile(const std::string& path) {
  const std::string mine = thisProcessAsHolder();
  bool created = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = createWithRecord(path, mine);
    created = fd >= 0;
    if (fd < 0) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // A holder of this machine that took it by its record while locks were
    // refused still holds it.
    if (!created && (holderOfThisMachineMayRun(readRecord(fd)) || !writeRecord(fd, mine))) {
      ::close(fd);
      return nullptr;
    }
    return heldBy(fd);
  }
  if (!locksRefusedHere(errno)) {
    ::close(fd);
    return nullptr;
  }
  if (created) return heldBy(fd);
  // Taken when it names no one who may still run. Two processes taking it
  // in the same instant could both write; only one whose record is read
  // back takes it, which still leaves a moment in which both may.
  if (holderMayRun(readRecord(fd)) || !writeRecord(fd, mine) || readRecord(fd) != mine) {
    ::close(fd);
    return nullptr;
  }
  return heldBy(fd);
}

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

#endif

std::vector<std::string> folderEntries(const std::string& folder) {
  int error = 0;
  return listFolder(folder, error).value_or(std::vector<std::string>{});
}

}  // namespace velmora
