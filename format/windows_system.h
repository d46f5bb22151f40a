#pragma once
// What every Windows-only part of the core needs of the system: paths, which
// the program holds in UTF-8 and Windows takes in UTF-16, the system's
// errors told in the C library's words, so that messages read as they do
// on Linux, and the wait for another program's passing hold on a file.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace velmora {

// UTF-8 to UTF-16 and back; invalid sequences become U+FFFD.
std::wstring widePath(std::string_view utf8);
std::string utf8FromWide(std::wstring_view wide);

// A UTF-8 path as the system's file calls take it: the wide path itself,
// or, when its full form is longer than those calls take (260 characters
// with the name), the full form marked "\\?\" (for a share
// "\\?\UNC\"), which they take at any length. A path already so
// marked or naming a device ("\\.\...") is left as it is.
std::wstring fileSystemPath(std::string_view utf8);

// The errno value closest to a Windows error (EIO when none is close).
int errnoFromWindows(DWORD error);

// A virus scanner, an indexer or a sync client opens a file for a moment
// without letting others write, replace or remove it (some not even read
// it). Such a hold passes. `accessDeniedToo`: a refused access counts as a
// hold too, where the caller knows the access itself is allowed.
bool heldByAnother(DWORD error, bool accessDeniedToo);

// Runs a step until it succeeds, fails for another reason than a hold, or
// a hold has lasted about two seconds. GetLastError tells the last failure.
template <typename Step>
bool whenNotHeld(bool accessDeniedToo, Step step) {
  for (int attempt = 0;; ++attempt) {
    if (step()) return true;
    const DWORD why = ::GetLastError();
    if (attempt == 40 || !heldByAnother(why, accessDeniedToo)) {
      ::SetLastError(why);
      return false;
    }
    ::Sleep(50);
  }
}

struct HandleCloser {
  explicit HandleCloser(HANDLE h) : handle(h) {}
  HANDLE handle;
  ~HandleCloser() {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr) ::CloseHandle(handle);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
};

}  // namespace velmora
#endif
