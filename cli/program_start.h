#pragma once
// How velmora-cli and velmora-print take their arguments and speak to the
// console: the same bytes on every system.
#include <string>
#include <vector>

namespace velmora::cli {

// The arguments as the user typed them, in UTF-8 as the programs hold every
// path. On Windows main's own come in the ANSI code page, which loses every
// character it lacks (a Chinese name on a Western system): they are read
// again from the wide command line.
class ArgumentsInUtf8 {
 public:
  ArgumentsInUtf8(int argc, char** argv);
  int count() const { return static_cast<int>(pointers_.size()) - 1; }
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> args_;
  std::vector<char*> pointers_;
};

// File arguments as a Linux shell hands them over. On Windows neither cmd
// nor PowerShell expands "*.xdx": an argument whose last name holds * or ?
// stands for the names in its folder that match it (any case; names that
// begin with "." only when the pattern does), in name order, written with
// the folder as typed. One that matches nothing stays as typed, as in a
// Linux shell. Unchanged elsewhere, where * and ? may be part of a name.
std::vector<std::string> withWildcardsExpanded(const std::vector<std::string>& files);

// For the program's lifetime, output as bytes, the same bytes as on Linux:
// on Windows no LF becomes CR LF, and the console shows them as UTF-8 (with
// the escape that clears the progress line) until the program ends, when it
// gets its code page back. Nothing to do elsewhere.
class ConsoleInUtf8 {
 public:
  ConsoleInUtf8();
  ConsoleInUtf8(const ConsoleInUtf8&) = delete;
  ConsoleInUtf8& operator=(const ConsoleInUtf8&) = delete;
#ifdef _WIN32
  ~ConsoleInUtf8();

 private:
  unsigned codePage_ = 0;
#endif
};

}  // namespace velmora::cli
