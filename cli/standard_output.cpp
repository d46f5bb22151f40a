#include "cli/standard_output.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

bool isTerminal() {
#ifdef _WIN32
  return ::_isatty(1) != 0;
#else
  return ::isatty(1) != 0;
#endif
}

long writeSome(const char* data, std::size_t size) {
#ifdef _WIN32
  return ::_write(1, data, static_cast<unsigned>(size));
#else
  return static_cast<long>(::write(1, data, size));
#endif
}

// Where the character that `end` cuts begins, or `end` when it cuts none:
// a block ends with whole UTF-8 characters, which a console shows only whole.
const char* cutCharacter(const char* begin, const char* end) {
  for (const char* p = end; p > begin && end - p < 4;) {
    const auto byte = static_cast<unsigned char>(*--p);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const long length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return end - p < length ? p : end;
  }
  return end;
}

}  // namespace

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(this)) {
  setp(buffer_, buffer_ + sizeof buffer_);
  if (isTerminal()) std::cout.setf(std::ios::unitbuf);
}

StandardOutput::~StandardOutput() {
  writeOut();
  std::cout.rdbuf(previous_);
}

StandardOutput::int_type StandardOutput::overflow(int_type c) {
  // A full buffer goes out but for a character it cuts, which waits.
  if (!writeUpTo(cutCharacter(pbase(), pptr()))) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int StandardOutput::sync() { return writeOut() ? 0 : -1; }

bool StandardOutput::writeOut() { return writeUpTo(pptr()); }

bool StandardOutput::writeUpTo(const char* end) {
  const char* next = pbase();
  while (!failed_ && next < end) {
    const long n = writeSome(next, static_cast<std::size_t>(end - next));
    if (n > 0) {
      next += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      failed_ = true;
      error_ = n < 0 ? errno : 0;
    }
  }
  // What was held back moves to the front. What could not be written is
  // dropped: a later block written after a gap would give a result that
  // only looks whole.
  const std::ptrdiff_t held = failed_ ? 0 : pptr() - end;
  std::memmove(buffer_, end, static_cast<std::size_t>(held));
  setp(buffer_, buffer_ + sizeof buffer_);
  pbump(static_cast<int>(held));
  return !failed_;
}

int StandardOutput::exitCode(int code) {
  std::cout.flush();
  writeOut();
  if (!failed_) return code;
  std::string line = "velmora-cli：无法写入标准输出";
  if (error_ != 0) line += std::string("：") + std::strerror(error_);
  std::fprintf(stderr, "%s\n", line.c_str());
  return 2;
}

}  // namespace velmora::cli
