#include "cli/print_program.h"

#ifndef _WIN32
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "format/file_system.h"
#ifdef _WIN32
#include "format/windows_system.h"
#endif

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

// A refused start is tried again every 50 ms, 40 times at most.
constexpr int kStartAttempts = 41;
constexpr std::chrono::milliseconds kStartPause{50};

}  // namespace

#ifdef _WIN32

namespace {

// An argument as CommandLineToArgvW and the C runtime read it back: quoted
// when it is empty or holds a blank or a quote; a quote escaped with a
// backslash, and the backslashes before a quote or the closing one doubled.
std::wstring quotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// Reasons a start fails that pass: a system short of memory or handles for
// a moment (a batch of hundreds on a busy machine), a virus scanner holding
// the program's file. Wine, too, refuses a start now and then under load
// with an internal error.
bool passingRefusal(DWORD error) {
  switch (error) {
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_INTERNAL_ERROR: return true;
    default: return false;
  }
}

// The system's reason in the words the C library uses on Linux; the
// system's own number where it has no such words.
std::string reasonFor(DWORD error) {
  const int err = errnoFromWindows(error);
  std::string reason = std::strerror(err);
  if (err == EIO) reason += "（系统错误 " + std::to_string(error) + "）";
  return reason;
}

}  // namespace

std::string printProgram() {
  // This program's own file, as /proc/self/exe names it on Linux.
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return {};
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  const fs::path folder = fs::path(self).parent_path();
  for (const fs::path& candidate :
       {folder / L"velmora-print.exe", folder / systemPath(VELMORA_PRINT_FROM_BIN ".exe")}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return utf8Path(candidate.lexically_normal());
  }
  return {};
}

ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& args) {
  const std::wstring application = widePath(program);
  std::wstring commandLine = quotedArgument(application);
  for (const auto& a : args) commandLine += L" " + quotedArgument(widePath(a));
  // The program writes its messages where this one writes its own, and
  // reads nothing: it is given this program's standard handles, which it
  // inherits only when they may be inherited.
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    if (h != nullptr && h != INVALID_HANDLE_VALUE) ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  PROCESS_INFORMATION process{};
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line: each try gets it whole.
    std::wstring line = commandLine;
    if (::CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                         &process))
      break;
    const DWORD why = ::GetLastError();
    if (attempt == kStartAttempts || !passingRefusal(why)) return {2, "无法启动：" + reasonFor(why)};
    std::this_thread::sleep_for(kStartPause);
  }
  HandleCloser thread{process.hThread};
  HandleCloser running{process.hProcess};
  DWORD code = 0;
  if (::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process.hProcess, &code))
    return {2, "无法得知它如何结束：" + reasonFor(::GetLastError())};
  // A fault (an access violation, a stack overflow, a fail-fast) ends a
  // process with its exception code, which has both top bits set.
  if ((code & 0xC0000000u) == 0xC0000000u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return {2, std::string("异常终止（异常代码 ") + hex + "）"};
  }
  return {static_cast<int>(code), {}};
}

#else

std::string printProgram() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const fs::path& candidate : {self.parent_path() / "velmora-print", self.parent_path() / VELMORA_PRINT_FROM_BIN})
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal().string();
  return {};
}

ProgramEnd runProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> copy = args;
  copy.insert(copy.begin(), program);
  std::vector<char*> argv;
  argv.reserve(copy.size() + 1);
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  for (int attempt = 1;; ++attempt) {
    const int err = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err == 0) break;
    // No process slot or memory free at the moment: a batch on a busy
    // machine, or under a limit on the user's processes.
    const bool passing = err == EAGAIN || err == ENOMEM;
    if (attempt == kStartAttempts || !passing) return {2, std::string("无法启动：") + std::strerror(err)};
    std::this_thread::sleep_for(kStartPause);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return {2, std::string("无法得知它如何结束：") + std::strerror(errno)};
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = ::sigdescr_np(signal);
    return {2, "异常终止（信号 " + std::to_string(signal) + (name ? std::string("，") + name : std::string()) + "）"};
  }
  return {WEXITSTATUS(status), {}};
}

#endif

}  // namespace velmora::cli
