#pragma once
// Where velmora-cli's results go: standard output, whose failures must not
// pass for success.
#include <streambuf>

namespace velmora::cli {

// For the program's lifetime, std::cout writes here: to descriptor 1, in
// blocks of whole UTF-8 characters (line by line to a terminal, so that
// results and messages keep their order there), and the first failure is
// kept with its reason. The C library's own buffer drops what it could not
// write and forgets why, so a full disk or a closed output would end in a
// cut result and a success.
class StandardOutput : public std::streambuf {
 public:
  StandardOutput();
  ~StandardOutput() override;
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  // `code`, unless some of what was written never arrived: then the reason
  // is told on standard error and the code is 2.
  int exitCode(int code);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool writeOut();
  // Writes the buffer up to `end`, keeping the rest for the next block.
  bool writeUpTo(const char* end);

  char buffer_[8192];
  std::streambuf* previous_;
  int error_ = 0;
  bool failed_ = false;
};

}  // namespace velmora::cli
