/*
 * Makes arguments and console output the same UTF-8 bytes on every system. On Windows,
 * ArgumentsInUtf8 reads the arguments again from the wide command line, and withWildcardsExpanded
 * lists a folder and keeps the names that match each pattern. ConsoleInUtf8 switches the standard
 * streams to binary and the console to UTF-8 until it is destroyed. Elsewhere, the arguments are
 * copied as given and patterns are left alone.
 */
#include "cli/program_start.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include <algorithm>
#include <cwctype>
#include <string_view>

#include "format/file_system.h"
#include "format/windows_system.h"
// CommandLineToArgvW; after <windows.h>, which it needs.
#include <shellapi.h>
#endif

namespace velmora::cli {

#ifdef _WIN32

namespace {

// Whether `name` matches `pattern`, where * stands for any run of
// characters and ? for one, letters in any case as Windows names them.
bool matchesPattern(std::wstring_view pattern, std::wstring_view name) {
  auto same = [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); };
  // star is the last * seen and resume the name position it covers; on a mismatch the star takes
  // one more character. For "a*c" against "abc", 'c' fails on 'b', so resume becomes 2 and 'c'
  // matches.
  std::size_t p = 0, n = 0, star = std::wstring_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || (pattern[p] != L'*' && same(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (star != std::wstring_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

}  // namespace

std::vector<std::string> withWildcardsExpanded(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& arg : files) {
    const std::size_t slash = arg.find_last_of("\\/");
    // With no slash, a drive such as "C:" stays the folder, so "C:*.xdx" keeps its prefix.
    const std::size_t nameStart = slash != std::string::npos ? slash + 1 : arg.size() >= 2 && arg[1] == ':' ? 2 : 0;
    const std::string folder = arg.substr(0, nameStart);
    const std::wstring pattern = widePath(arg.substr(nameStart));
    if (pattern.find_first_of(L"*?") == std::wstring::npos) {
      out.push_back(arg);
      continue;
    }
    int error = 0;
    const auto names = listFolder(folder.empty() ? "." : folder, error);
    std::vector<std::string> matched;
    for (const std::string& name : names.value_or(std::vector<std::string>{})) {
      const std::wstring wide = widePath(name);
      if (wide.starts_with(L'.') && !pattern.starts_with(L'.')) continue;
      if (matchesPattern(pattern, wide)) matched.push_back(folder + name);
    }
    if (matched.empty()) {
      out.push_back(arg);
      continue;
    }
    // Sorted by the UTF-8 bytes of the full names.
    std::sort(matched.begin(), matched.end());
    out.insert(out.end(), matched.begin(), matched.end());
  }
  return out;
}

#else

std::vector<std::string> withWildcardsExpanded(const std::vector<std::string>& files) { return files; }

#endif

ArgumentsInUtf8::ArgumentsInUtf8(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 0; wide && i < count; ++i) args_.push_back(utf8FromWide(wide[i]));
  ::LocalFree(wide);
  // When CommandLineToArgvW fails, the loop adds nothing and argv[0] stands alone.
  if (args_.empty() && argc > 0) args_.emplace_back(argv[0]);
#else
  args_.assign(argv, argv + argc);
#endif
  // The pointers are taken only once args_ is filled, because growing it may move the strings. The
  // trailing nullptr is why count() subtracts one.
  for (auto& a : args_) pointers_.push_back(a.data());
  pointers_.push_back(nullptr);
}

#ifdef _WIN32

ConsoleInUtf8::ConsoleInUtf8() : codePage_(::GetConsoleOutputCP()) {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  // Without a console the code page read is 0, and it is neither changed nor restored.
  if (codePage_) ::SetConsoleOutputCP(CP_UTF8);
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (::GetConsoleMode(err, &mode)) ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

// Output is flushed before the code page returns, so text still buffered is shown as UTF-8.
ConsoleInUtf8::~ConsoleInUtf8() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  if (codePage_) ::SetConsoleOutputCP(codePage_);
}

#else

ConsoleInUtf8::ConsoleInUtf8() = default;

#endif

}  // namespace velmora::cli
