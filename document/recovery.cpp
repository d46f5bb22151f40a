/*
 * Keeps this window's recovery slot and finds the slots that ended windows left behind. save and
 * discard put one job in pending_ under mutex_, replacing any job not yet taken; the slot's thread
 * takes it, works without the mutex, then clears busy_ and wakes flush through idle_. A write
 * first claims the slot (private folder, then lock file), then writes the origin, the digest and
 * last the copy. findLeftCopies skips any slot whose lock is still held, clears slots that never
 * got a copy, and returns the rest newest first, keeping each lock.
 */
#include "document/recovery.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "format/atomic_file.h"
#include "format/file_system.h"
#ifdef _WIN32
#include "format/windows_system.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace velmora {
namespace {

constexpr const char* kCopy = ".xdx";
constexpr const char* kOrigin = ".origin";
constexpr const char* kSeen = ".seen";
constexpr const char* kLock = ".lock";

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string digestText(std::uint64_t digest) {
  char text[17];
  // Always 16 lowercase hex digits zero-padded, plus the NUL that fills the 17th byte: a digest of
  // 255 gives "00000000000000ff".
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
  return text;
}

// Nothing unless the text is exactly what digestText writes.
std::optional<std::uint64_t> digestFromText(const std::string& text) {
  // Sixteen hex digits always fit 64 bits, so stoull cannot go out of range here; an empty `.seen`
  // gives nullopt.
  if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  return std::stoull(text, nullptr, 16);
}

}  // namespace

std::string defaultRecoveryFolder() {
#ifdef _WIN32
  // The user's own application data on this machine, never roaming: copies
  // are of this machine's windows.
  for (const wchar_t* name : {L"LOCALAPPDATA", L"TEMP"})
    if (const wchar_t* v = ::_wgetenv(name); v && v[0]) return utf8FromWide(v) + "\\velmora\\recovery";
  return "C:\\velmora\\recovery";
#else
  std::string state;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x && x[0] == '/') {
    state = x;
  } else if (const char* home = std::getenv("HOME"); home && home[0]) {
    state = std::string(home) + "/.local/state";
  } else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/') {
    // Started without HOME (env -i, a service): the user's home all the same.
    state = std::string(user->pw_dir) + "/.local/state";
  } else {
    // A folder of this user's own, which another cannot have made first
    // (makePrivateFolders refuses one that is not the user's).
    return "/tmp/velmora-" + std::to_string(::getuid()) + "/recovery";
  }
  return state + "/velmora/recovery";
#endif
}

RecoverySlot::RecoverySlot(std::string folder) : folder_(std::move(folder)) {
  std::random_device random;
  // The random suffix below 1000000 keeps apart the slots of processes given the same id.
  base_ = folder_ + "/window-" + std::to_string(processId()) + "-" + std::to_string(random() % 1000000);
  // The thread starts only once folder_ and base_ are set, since run and write read them.
  thread_ = std::thread([this] { run(); });
}

RecoverySlot::~RecoverySlot() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (lock_) {
    // A copy still there is found by its name and its free lock.
    if (!modifiedAt(copyPath())) removeFile(base_ + kLock);
    lock_.reset();
  }
}

void RecoverySlot::save(std::string xdxBytes, std::string origin, std::optional<std::uint64_t> originDigest) {
  {
    std::lock_guard lock(mutex_);
    // A job not yet taken is replaced, so a burst of saves writes only the last.
    pending_ = Job{false, std::move(xdxBytes), std::move(origin), originDigest};
  }
  wake_.notify_one();
}

void RecoverySlot::discard() {
  {
    std::lock_guard lock(mutex_);
    pending_ = Job{true, {}, {}, {}};
  }
  wake_.notify_one();
}

void RecoverySlot::flush() {
  std::unique_lock lock(mutex_);
  // Both are needed: a job already taken off pending_ is still being written while busy_ holds.
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::string RecoverySlot::lastError() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void RecoverySlot::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stop_; });
    // The predicate sees pending_ first, so a job handed over before stopping still runs.
    if (!pending_) return;  // stopping with nothing left to do
    Job job = std::move(*pending_);
    pending_.reset();
    busy_ = true;
    // The disk work runs unlocked, so save and discard never wait for fsync.
    lock.unlock();
    if (job.discard)
      remove();
    else
      write(job);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

bool RecoverySlot::claim() {
  // The folder and lock are made lazily on the first write: a window that never writes leaves
  // nothing behind, which remove relies on.
  if (lock_) return true;
  if (!makePrivateFolders(folder_)) return false;
  lock_ = tryLockFile(base_ + kLock);
  return lock_ != nullptr;
}

void RecoverySlot::write(const Job& job) {
  std::string error;
  if (!claim()) {
    error = "无法建立恢复文件夹“" + folder_ + "”：" + std::strerror(errno);
  } else if (writeFileAtomically(base_ + kOrigin, job.origin, error) &&
             writeFileAtomically(base_ + kSeen, job.originDigest ? digestText(*job.originDigest) : "", error)) {
    writeFileAtomically(base_ + kCopy, job.bytes, error);
  }
  {
    std::lock_guard lock(mutex_);
    error_ = error;
  }
  // The observer runs on this thread without the mutex held.
  if (observer_) observer_(error);
}

void RecoverySlot::remove() {
  if (!lock_) return;  // nothing was ever written
  removeFile(base_ + kCopy);
  removeFile(base_ + kOrigin);
  removeFile(base_ + kSeen);
}

std::vector<LeftCopy> findLeftCopies(const std::string& folder) {
  std::vector<LeftCopy> found;
  std::vector<std::string> slots;
  for (const std::string& name : folderEntries(folder)) {
    for (const char* ending : {kLock, kCopy})
      if (endsWith(name, ending)) slots.push_back(folder + "/" + name.substr(0, name.size() - std::strlen(ending)));
  }
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (const std::string& base : slots) {
    FileLock lock = tryLockFile(base + kLock);
    // A lock that cannot be taken means its window is still running.
    if (!lock) continue;  // its window still runs
    const auto savedAt = modifiedAt(base + kCopy);
    if (!savedAt) {
      // A window that ended before its first copy: nothing to offer.
      removeFile(base + kOrigin);
      removeFile(base + kSeen);
      removeFile(base + kLock);
      continue;
    }
    LeftCopy left;
    left.xdx = base + kCopy;
    left.origin = readSmallFile(base + kOrigin);
    left.originDigest = digestFromText(readSmallFile(base + kSeen));
    left.savedAt = *savedAt;
    // The lock moves into the copy, so no other window offers it while this one holds it.
    left.lock = std::move(lock);
    found.push_back(std::move(left));
  }
  std::sort(found.begin(), found.end(), [](const LeftCopy& a, const LeftCopy& b) { return a.savedAt > b.savedAt; });
  return found;
}

namespace {
std::string baseOf(const LeftCopy& copy) { return copy.xdx.substr(0, copy.xdx.size() - std::strlen(kCopy)); }
}  // namespace

void removeLeftCopy(const LeftCopy& copy) {
  const std::string base = baseOf(copy);
  removeFile(copy.xdx);
  removeFile(base + kOrigin);
  removeFile(base + kSeen);
  removeFile(base + kLock);
}

std::string setLeftCopyAside(const LeftCopy& copy) {
  const std::string base = baseOf(copy);
  // The new name no longer ends in ".xdx", and the lock file is removed below, so findLeftCopies
  // never lists this slot again.
  std::string aside = copy.xdx + ".broken";
  moveFile(copy.xdx, aside);
  removeFile(base + kOrigin);
  removeFile(base + kSeen);
  removeFile(base + kLock);
  return aside;
}

}  // namespace velmora
