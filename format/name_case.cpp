#include "format/name_case.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>  // newlocale(), POSIX's
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "format/atomic_file.h"
#include "format/file_system.h"
#include "record/gbk.h"

namespace velmora {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Capitals of every script, whatever locale the user runs under.
locale_t unicodeCase() {
  static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string inCapitals(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  const locale_t locale = unicodeCase();
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t start = pos;
    const char32_t c = nextCodePoint(name, pos);
    if (c == 0xFFFD && pos - start == 1) {
      out += name[start];  // a byte of another encoding (a GBK name)
    } else if (c < 0x80) {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    } else {
      appendUtf8(out, locale ? static_cast<char32_t>(::towupper_l(static_cast<wint_t>(c), locale)) : c);
    }
  }
  return out;
}

bool namesFoldCase(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  fs::path existing = fs::absolute(systemPath(folder.empty() ? "." : folder), ignored);
  while (!fs::is_directory(existing, ignored) && existing.has_relative_path()) existing = existing.parent_path();
  const std::string probe = utf8Path(existing / "probe");
  int fd = -1;
  std::string error;
  const std::string made = temporaryBeside(probe, fd, error);
  if (made.empty()) return false;
  const std::size_t slash = made.rfind('/');
  const std::string other = made.substr(0, slash + 1) + inCapitals(made.substr(slash + 1));
  // The name is new and random: found in capitals, it is the same file.
  // (Its inode cannot tell: a FUSE file system, exFAT's on many systems,
  // numbers each name it is asked for anew.)
  struct stat found {};
  const bool folds = other != made && ::lstat(other.c_str(), &found) == 0;
  ::unlink(made.c_str());
  ::close(fd);
  return folds;
}

}  // namespace velmora
