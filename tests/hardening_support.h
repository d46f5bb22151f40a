#pragma once
// Helpers for the hostile-document and failed-save tests: running a scenario
// in a child process (as an unprivileged user, or under a resource limit), and
// a small tmpfs mounted for the test, a folder whose file system refuses to
// change a file's mode, and an exFAT stick.
#include <errno.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace velmora::test {

// Runs `scenario` in a forked child and returns what it returned (empty means
// every expectation held). With `unprivileged` the child first becomes the
// user "nobody" when it runs as root, so that file permissions apply to it;
// with `fileSizeLimit` it cannot make a file larger than that many bytes.
// nullopt with `why` set when the child could not be set up that way.
inline std::optional<std::string> runInChild(const std::function<std::string()>& scenario, bool unprivileged,
                                             long fileSizeLimit, std::string& why) {
  int fds[2];
  if (::pipe(fds) != 0) {
    why = std::string("pipe: ") + std::strerror(errno);
    return std::nullopt;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    why = std::string("fork: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    auto reply = [&](char tag, const std::string& text) {
      std::string out = tag + text;
      for (std::size_t done = 0; done < out.size();) {
        ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    };
    if (unprivileged && ::geteuid() == 0) {
      const uid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        reply('S', std::string("cannot become an unprivileged user: ") + std::strerror(errno));
    }
    if (fileSizeLimit > 0) {
      std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
      rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) reply('S', std::string("setrlimit: ") + std::strerror(errno));
    }
    reply('R', scenario());
  }
  ::close(fds[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (got.empty()) return "the child ended without an answer (status " + std::to_string(status) + ")";
  if (got[0] == 'S') {
    why = got.substr(1);
    return std::nullopt;
  }
  return got.substr(1);
}

// What the tests' mounts share: the folder a file system is mounted on,
// unmounted when the object goes. Mounting needs privileges and tools a
// test machine may not have: `mounted()` is false then and `why()` says why.
class TestMount {
 public:
  TestMount(const TestMount&) = delete;
  TestMount& operator=(const TestMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 protected:
  explicit TestMount(std::string dir) : dir_(std::move(dir)) {
#ifdef VELMORA_NO_MOUNTS
    why_ = "mounting is turned off for this build (VELMORA_TEST_MOUNTS=OFF)";
#endif
  }
  ~TestMount() { unmount(); }
  // Set up only where mounting is not turned off.
  bool mayMount() const { return why_.empty(); }
  // At once, as a stick pulled out; a FUSE mount of the user's own through
  // fusermount3.
  void unmount() {
    if (!mounted_) return;
    mounted_ = false;
    if (::umount2(dir_.c_str(), MNT_DETACH) == 0) return;
    if (std::system(("fusermount3 -u -z '" + dir_ + "' 2>/dev/null").c_str()) != 0) {
      // Left mounted; removing the folder then fails and says so.
    }
  }

  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

// A tmpfs of `size` (as mount(8) writes it, e.g. "64k") mounted on `dir` for
// the lifetime of the object.
class ScratchMount : public TestMount {
 public:
  ScratchMount(const std::string& dir, const std::string& size) : TestMount(dir) {
    if (!mayMount()) return;
    const std::string options = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
      mounted_ = true;
    else
      why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
  }
  bool makeReadOnly() {
    return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
};

// `source` shown again at `dir` by bindfs with --chmod-deny: every change of
// a file's mode fails with "Operation not permitted", as on a FAT or exFAT
// stick the desktop mounted (a mode there is the mount's, for every file) and
// on shared folders mounted the same way.
class ModeRefusingMount : public TestMount {
 public:
  ModeRefusingMount(const std::string& source, const std::string& dir) : TestMount(dir) {
    if (!mayMount()) return;
    if (std::system(("bindfs --chmod-deny '" + source + "' '" + dir + "' 2>/dev/null").c_str()) == 0)
      mounted_ = true;
    else
      why_ = "cannot mount with bindfs here (no bindfs, no FUSE, or no permission)";
  }
};

// `source` shown again at `dir` as a network file system whose lock service
// does not answer (an NFS home without its lock daemon): every flock() fails
// with ENOLCK, everything else passes through (tests/lockless_fs.c).
class LocklessMount : public TestMount {
 public:
  LocklessMount(const std::string& source, const std::string& dir) : TestMount(dir) {
    if (!mayMount()) return;
#ifdef VELMORA_LOCKLESS_FS
    if (std::system(("'" VELMORA_LOCKLESS_FS "' '" + source + "' '" + dir + "' 2>/dev/null").c_str()) == 0)
      mounted_ = true;
    else
      why_ = "cannot mount the lockless file system here (no FUSE, or no permission)";
#else
    (void)source;
    why_ = "the lockless file system was not built (no libfuse3)";
#endif
  }
};

// A 32 MB exFAT stick, as a desktop gives one: an image formatted by
// mkfs.exfat on a loop device, mounted on `dir` by the FUSE driver, which
// compares names without case as Windows does. `image` is a file name for
// the image (removed with its folder by the caller). Loop devices need root.
class ExfatStick : public TestMount {
 public:
  ExfatStick(const std::string& image, const std::string& dir) : TestMount(dir) {
    if (!mayMount()) return;
    why_ = "cannot make an exFAT stick here (needs root, loop devices, FUSE, exfatprogs and exfat-fuse)";
    if (::geteuid() != 0 ||
        std::system(("truncate -s 32M '" + image + "' && mkfs.exfat '" + image + "' >/dev/null 2>&1").c_str()) != 0)
      return;
    if (FILE* losetup = ::popen(("losetup -f --show '" + image + "' 2>/dev/null").c_str(), "r")) {
      char line[256] = {};
      if (std::fgets(line, sizeof line, losetup)) device_ = std::string(line, std::strcspn(line, "\n"));
      ::pclose(losetup);
    }
    if (device_.empty()) return;
    if (std::system(("mount.exfat-fuse '" + device_ + "' '" + dir + "' >/dev/null 2>&1").c_str()) == 0) {
      mounted_ = true;
      why_.clear();
    }
  }
  ~ExfatStick() {
    unmount();  // before its device goes
    if (!device_.empty() && std::system(("losetup -d '" + device_ + "' 2>/dev/null").c_str()) != 0) {
      // A loop device left attached; the next free one serves the next test.
    }
  }

 private:
  std::string device_;
};

}  // namespace velmora::test
