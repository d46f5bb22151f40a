#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>

#include "document/recovery.h"
#include "format/content_digest.h"
#include "format/xdx_reader.h"
#include "format/xdx_writer.h"
#include "test_support.h"
#ifndef _WIN32
#include "hardening_support.h"
#endif

using namespace velmora;
using namespace velmora::test;
namespace fs = std::filesystem;

namespace {

std::string copyOf(const std::string& projectName) {
  Record r = Record::initial();
  r.setText(Field::ProjectName, projectName);
  return buildXdx(r, {});
}

std::vector<fs::path> filesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(Recovery, FolderFollowsXdgStateHome) {
  const char* saved = std::getenv("XDG_STATE_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_STATE_HOME", "/var/state-test", 1);
  EXPECT_EQ(defaultRecoveryFolder(), "/var/state-test/velmora/recovery");
  setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
  EXPECT_EQ(defaultRecoveryFolder(), std::string(std::getenv("HOME")) + "/.local/state/velmora/recovery");
  if (saved)
    setenv("XDG_STATE_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_STATE_HOME");
}

TEST(Recovery, ARunningWindowsCopyIsNeverOffered) {
  TempDir dir;
  const std::string folder = dir.path("state/velmora/recovery");
  RecoverySlot slot(folder);
  slot.save(copyOf("第一稿"), "/home/u/申请.xdx");
  slot.save(copyOf("第二稿"), "/home/u/申请.xdx");
  slot.flush();
  EXPECT_EQ(slot.lastError(), "");
  ASSERT_TRUE(fs::exists(slot.copyPath()));
  auto read = readXdxFile(slot.copyPath());
  ASSERT_TRUE(std::holds_alternative<DocumentContent>(read));
  EXPECT_EQ(std::get<DocumentContent>(read).values[index(Field::ProjectName)], "第二稿");
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);  // identity and bank numbers stay private
  EXPECT_TRUE(findLeftCopies(folder).empty());

  slot.discard();
  slot.flush();
  EXPECT_FALSE(fs::exists(slot.copyPath()));
}

TEST(Recovery, ACopyOutlivesItsWindowAndIsOfferedOnce) {
  TempDir dir;
  const std::string folder = dir.path("recovery");
  std::string path;
  {
    RecoverySlot older(folder);
    older.save(copyOf("旧的"), "");
    older.flush();
  }
  {
    RecoverySlot slot(folder);
    // With the document as the window had read it ("a" stands for its bytes).
    slot.save(copyOf("未保存的课题"), "/home/u/申请.xdx", contentDigest("a"));
    slot.flush();
    path = slot.copyPath();
    // Kept as a digest that is the same in every run and every version.
    EXPECT_EQ(readFile(path.substr(0, path.size() - 4) + ".seen"), "af63dc4c8601ec8c");
    // Touch it later than the other one.
    struct timespec times[2] = {{0, UTIME_NOW}, {::time(nullptr) + 60, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }  // the window ends without discarding: as after a crash
  {
    RecoverySlot noCopy(folder);  // a window that never wrote a copy leaves nothing
  }

  auto left = findLeftCopies(folder);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].xdx, path);  // newest first
  EXPECT_EQ(left[0].origin, "/home/u/申请.xdx");
  EXPECT_EQ(left[0].originDigest, contentDigest("a"));
  EXPECT_EQ(left[1].origin, "");
  EXPECT_EQ(left[1].originDigest, std::nullopt);
  // While one start-up holds them, another does not see them.
  EXPECT_TRUE(findLeftCopies(folder).empty());

  removeLeftCopy(left[0]);
  const std::string aside = setLeftCopyAside(left[1]);
  left.clear();
  EXPECT_TRUE(findLeftCopies(folder).empty());
  ASSERT_EQ(filesIn(folder).size(), 1u);  // only the broken copy, kept aside
  EXPECT_EQ(fs::path(aside).filename(), filesIn(folder)[0]);
  EXPECT_TRUE(aside.ends_with(".xdx.broken"));
}

#ifndef _WIN32
// Started without HOME (env -i, a service), the copies went to the shared
// /tmp/velmora/recovery, which another user could have made first and read.
// They go to the user's home as the password database names it.
TEST(Recovery, WithoutHomeTheCopiesStayInTheUsersHome) {
  const char* savedHome = std::getenv("HOME");
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const std::string keepHome = savedHome ? savedHome : "", keepState = savedState ? savedState : "";
  unsetenv("HOME");
  unsetenv("XDG_STATE_HOME");
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_TRUE(user && user->pw_dir);
  EXPECT_EQ(defaultRecoveryFolder(), std::string(user->pw_dir) + "/.local/state/velmora/recovery");
  if (savedHome) setenv("HOME", keepHome.c_str(), 1);
  if (savedState) setenv("XDG_STATE_HOME", keepState.c_str(), 1);
}

// A recovery folder that is there already must be the user's own: one that
// another user made (in /tmp, before the window ran) is refused, and one of
// the user's own that others may enter is made private first.
TEST(Recovery, OnlyAPrivateFolderOfTheUsersOwnHoldsCopies) {
  TempDir dir;
  const std::string open = dir.path("open/recovery");
  fs::create_directories(open);
  ::chmod(open.c_str(), 0777);
  {
    RecoverySlot slot(open);
    slot.save(copyOf("x"), "");
    slot.flush();
    EXPECT_EQ(slot.lastError(), "");
  }
  struct stat st {};
  ASSERT_EQ(::stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user needs root to make";
  const std::string theirs = dir.path("theirs/recovery");
  fs::create_directories(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);  // nobody's
  ::chmod(theirs.c_str(), 0777);
  RecoverySlot slot(theirs);
  slot.save(copyOf("x"), "");
  slot.flush();
  EXPECT_EQ(slot.lastError(), "无法建立恢复文件夹“" + theirs + "”：Permission denied");
  EXPECT_TRUE(filesIn(theirs).empty());
}

namespace {

// A process of the test's own, ended with it whatever the test's end.
struct ChildProcess {
  pid_t pid = -1;
  ~ChildProcess() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

std::string machineId() {
  std::string id = readFile("/etc/machine-id");
  if (id.empty()) id = readFile("/var/lib/dbus/machine-id");
  return id.substr(0, id.find('\n'));
}

}  // namespace

// An NFS home whose lock service does not answer refuses every lock
// (ENOLCK). The copies are written there all the same, a running window's
// copy is not offered, and one left by a window that was killed is.
TEST(Recovery, AHomeWithoutLocksKeepsCopiesAndTellsLeftOnesFromRunningOnes) {
  TempDir dir;
  fs::create_directories(dir.path("server"));
  fs::create_directories(dir.path("home"));
  LocklessMount home(dir.path("server"), dir.path("home"));
  if (!home.mounted()) GTEST_SKIP() << home.why();
  const std::string folder = dir.path("home/.local/state/velmora/recovery");
  {
    RecoverySlot slot(folder);
    slot.save(copyOf("关闭前的稿"), "/home/u/申请.xdx");
    slot.flush();
    EXPECT_EQ(slot.lastError(), "");
    ASSERT_TRUE(fs::exists(slot.copyPath()));
    EXPECT_TRUE(findLeftCopies(folder).empty());  // its window runs
  }                                               // the window ends without discarding: its copy is left
  {
    auto left = findLeftCopies(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].origin, "/home/u/申请.xdx");
    EXPECT_TRUE(findLeftCopies(folder).empty());  // held by the start-up that found it
  }                                               // not answered: kept for the next start
  ASSERT_EQ(findLeftCopies(folder).size(), 1u);

  // Another window, in a process of its own, killed while it runs.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ChildProcess window;
  window.pid = ::fork();
  if (window.pid == 0) {
    ::close(ready[0]);
    RecoverySlot slot(folder);
    slot.save(copyOf("被杀的窗口"), "");
    slot.flush();
    const char written = slot.lastError().empty() ? 'y' : 'n';
    if (::write(ready[1], &written, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);  // a child that ends before it writes ends the read
  char written = 0;
  const ssize_t got = ::read(ready[0], &written, 1);
  ::close(ready[0]);
  ASSERT_EQ(got, 1);
  EXPECT_EQ(written, 'y');
  EXPECT_EQ(findLeftCopies(folder).size(), 1u);  // the running one's is not offered
  ::kill(window.pid, SIGKILL);
  ::waitpid(window.pid, nullptr, 0);
  window.pid = -1;
  auto left = findLeftCopies(folder);
  ASSERT_EQ(left.size(), 2u);
  std::vector<std::string> names;
  for (const LeftCopy& copy : left)
    names.push_back(std::get<DocumentContent>(readXdxFile(copy.xdx)).values[index(Field::ProjectName)]);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"关闭前的稿", "被杀的窗口"}));
  for (const LeftCopy& copy : left) removeLeftCopy(copy);
  left.clear();

  // Slots named by a window of another machine sharing the home, which may
  // run, by one of this machine before it was started again, which cannot,
  // by a number now another process's, and by none.
  const std::string boot = readFile("/proc/sys/kernel/random/boot_id");
  struct Case {
    std::string holder;
    bool offered;
  } cases[] = {
      {"another-machine\n" + boot + "1\n1\n", false},
      {machineId() + "\nan-earlier-boot\n1\n1\n", true},
      {machineId() + "\n" + boot + "1\n999999999\n", true},
      {machineId() + "\n" + boot + "999999999\n\n", true},
      // Written where no start was known: only the number tells.
      {machineId() + "\n" + boot + "1\n\n", false},
      {"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    writeFile(folder + "/window-1-1.xdx", copyOf("别处的窗口"));
    writeFile(folder + "/window-1-1.lock", c.holder);
    auto found = findLeftCopies(folder);
    EXPECT_EQ(found.size(), c.offered ? 1u : 0u);
    for (const LeftCopy& copy : found) removeLeftCopy(copy);
  }
}

// Where locks work, a slot that a window of this machine took by its record
// while they were refused (the lock service came back since) is still
// held; a record of a window that is gone is no hold.
TEST(Recovery, ASlotNamedByARunningWindowIsHeldWhereLocksWorkAgain) {
  TempDir dir;
  const std::string folder = dir.path("recovery");
  fs::create_directories(folder);
  std::string running;
  {
    RecoverySlot slot(dir.path("other"));
    slot.save(copyOf("x"), "");
    slot.flush();
    const std::string lock = slot.copyPath().substr(0, slot.copyPath().size() - 4) + ".lock";
    running = readFile(lock);  // this process, as the slot's holder
  }
  ASSERT_EQ(running.substr(0, running.find('\n')), machineId());
  writeFile(folder + "/window-2-2.xdx", copyOf("还在运行的窗口"));
  writeFile(folder + "/window-2-2.lock", running);
  EXPECT_TRUE(findLeftCopies(folder).empty());
  writeFile(folder + "/window-2-2.lock", machineId() + "\nan-earlier-boot\n1\n1\n");
  EXPECT_EQ(findLeftCopies(folder).size(), 1u);
}
#endif

TEST(Recovery, AFolderThatCannotBeMadeIsReported) {
  TempDir dir;
  writeFile(dir.path("file"), "not a folder");
  RecoverySlot slot(dir.path("file/recovery"));
  slot.save(copyOf("x"), "");
  slot.flush();
  EXPECT_NE(slot.lastError().find("Not a directory"), std::string::npos) << slot.lastError();
  slot.save(copyOf("x"), "");
  slot.discard();  // the latest request wins; nothing to remove
  slot.flush();
}
