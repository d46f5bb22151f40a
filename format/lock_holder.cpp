#include "format/lock_holder.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velmora {
namespace {

std::string firstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string hostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Changes at every start of the machine.
std::string bootId() { return firstLineOf("/proc/sys/kernel/random/boot_id"); }

// When the process started, in clock ticks after the machine did (the 22nd
// field of /proc/PID/stat); empty when there is no such process. The
// command name before it, in parentheses, may hold blanks and parentheses.
std::string startOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 22) return field;
  }
  return {};
}

}  // namespace

bool locksRefusedHere(int error) {
  return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

std::string thisProcessAsHolder() {
  const std::string pid = std::to_string(::getpid());
  return hostName() + "\n" + bootId() + "\n" + pid + "\n" + startOf(pid) + "\n";
}

bool holderMayRun(std::string_view record) {
  std::istringstream in{std::string(record)};
  std::string host, boot, pid, start;
  if (!std::getline(in, host) || !std::getline(in, boot) || !std::getline(in, pid) || !std::getline(in, start))
    return false;
  if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  if (host != hostName()) return true;
  if (boot != bootId()) return false;
  // Written where /proc told no start: whether it runs cannot be told.
  if (start.empty()) return true;
  return startOf(pid) == start;
}

}  // namespace velmora
