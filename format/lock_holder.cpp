#include "format/lock_holder.h"

#include "format/file_system.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velmora {
namespace {

std::string firstLineOf(const std::string& path) {
  const std::string text = readSmallFile(path);
  return text.substr(0, text.find('\n'));
}

// The installation's own identifier, which neither a new host name nor a
// restart changes; the host name where there is none.
std::string machineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    if (std::string id = firstLineOf(file); !id.empty()) return id;
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Changes at every start of the machine.
std::string bootId() { return firstLineOf("/proc/sys/kernel/random/boot_id"); }

struct ProcessState {
  char state = 0;     // 'Z': ended, not yet reaped by its parent
  std::string start;  // in clock ticks after the machine started
};

// The 3rd and 22nd fields of /proc/PID/stat; nothing when there is no such
// process. The command name before them, in parentheses, may hold blanks
// and parentheses.
std::optional<ProcessState> processState(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  if (!in) return std::nullopt;
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  ProcessState found;
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
    if (i == 3) found.state = field.empty() ? 0 : field[0];
    if (i == 22) found.start = field;
  }
  return found;
}

// Without /proc only the number can be asked after.
bool numberRuns(const std::string& pid) {
  const long n = std::stol(pid);
  return n > 0 && (::kill(static_cast<pid_t>(n), 0) == 0 || errno == EPERM);
}

bool procMounted() { return ::access("/proc/self/stat", R_OK) == 0; }

}  // namespace

bool locksRefusedHere(int error) {
  return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}

std::string thisProcessAsHolder() {
  const std::string pid = std::to_string(::getpid());
  const std::optional<ProcessState> self = processState(pid);
  return machineId() + "\n" + bootId() + "\n" + pid + "\n" + (self ? self->start : std::string()) + "\n";
}

bool holderMayRun(std::string_view record) {
  std::istringstream in{std::string(record)};
  std::string machine, boot, pid, start;
  if (!std::getline(in, machine) || !std::getline(in, boot) || !std::getline(in, pid) || !std::getline(in, start))
    return false;
  if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return false;
  if (machine != machineId()) return true;
  if (boot != bootId()) return false;
  if (start.empty() || !procMounted()) return numberRuns(pid);
  const std::optional<ProcessState> now = processState(pid);
  return now && now->state != 'Z' && now->start == start;
}

bool holderOfThisMachineMayRun(std::string_view record) {
  std::istringstream in{std::string(record)};
  std::string machine;
  return std::getline(in, machine) && machine == machineId() && holderMayRun(record);
}

}  // namespace velmora
