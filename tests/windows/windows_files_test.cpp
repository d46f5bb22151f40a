// The Windows side of the file boundary: paths in UTF-8 reaching the system
// as UTF-16, the atomic save with ReplaceFileW, the lock of the recovery
// folder with LockFileEx, and reading a whole file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "document/document_actions.h"
#include "document/form_state.h"
#include "document/recovery.h"
#include "format/atomic_file.h"
#include "format/content_digest.h"
#include "format/file_read.h"
#include "format/file_system.h"
#include "format/windows_system.h"
#include "format/xdx_reader.h"
#include "test_support.h"

namespace velmora {
namespace {

std::filesystem::path native(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TEST(WindowsFiles, ChineseNamesReachTheSystemAsTheyAre) {
  test::TempDir dir;
  const std::string path = dir.path("课题申报书 2026.xdx");
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "内容", error)) << error;
  // The name the system holds is the Unicode name, not code page bytes.
  bool found = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.dir()))
    found |= e.path().filename().wstring() == L"课题申报书 2026.xdx";
  EXPECT_TRUE(found);
  const FileRead read = readWholeFile(path, 100);
  EXPECT_EQ(read.outcome, FileRead::Outcome::Read);
  EXPECT_EQ(read.bytes, "内容");
}

// The system's file calls take names up to 260 characters unless told
// them in the long form, marked "\\?\", which takes any length and
// neither resolves ".." nor takes slashes: a long name is given that form,
// whole; a short one, a device's and one so marked already stay as they are.
TEST(WindowsFiles, LongNamesReachTheSystemInTheLongForm) {
  wchar_t current[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
  std::wstring here = current;
  if (here.back() != L'\\') here += L'\\';
  const std::string folder(200, 'a');
  const std::wstring wideFolder(200, L'a');
  struct Case {
    const char* name;
    std::string given;
    std::wstring expected;
  } cases[] = {
      {"short, relative", "a/b.xdx", L"a/b.xdx"},
      {"short, full", "C:/申报/b.xdx", L"C:/申报/b.xdx"},
      {"long, relative", folder + "/../" + folder + "/" + folder + "/课题/b.xdx",
       L"\\\\?\\" + here + wideFolder + L"\\" + wideFolder + L"\\课题\\b.xdx"},
      {"long, full", "C:/" + folder + "/" + folder + "/b.xdx",
       L"\\\\?\\C:\\" + wideFolder + L"\\" + wideFolder + L"\\b.xdx"},
      {"long, on a share", "\\\\server\\share\\" + folder + "\\" + folder,
       L"\\\\?\\UNC\\server\\share\\" + wideFolder + L"\\" + wideFolder},
      {"marked already", "\\\\?\\C:\\" + folder + "\\" + folder, L"\\\\?\\C:\\" + wideFolder + L"\\" + wideFolder},
      {"a pipe", "\\\\.\\pipe\\" + folder + folder, L"\\\\.\\pipe\\" + wideFolder + wideFolder},
      {"the null device", "NUL", L"NUL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fileSystemPath(c.given), c.expected);
  }

  // A file so deep is written, replaced, read and removed.
  test::TempDir dir;
  std::string deep = dir.path("");
  for (int level = 0; level < 3; ++level) {
    deep += "第" + std::to_string(level) + "层" + std::string(100, 'x') + "\\";
    ASSERT_TRUE(::CreateDirectoryW(fileSystemPath(deep).c_str(), nullptr)) << ::GetLastError();
  }
  const std::string path = deep + "课题申报书.xdx";
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "first", error)) << error;
  ASSERT_TRUE(writeFileAtomically(path, "second", error)) << error;
  const FileRead read = readWholeFile(path, 100);
  EXPECT_EQ(read.outcome, FileRead::Outcome::Read);
  EXPECT_EQ(read.bytes, "second");
  EXPECT_EQ(folderEntries(deep), std::vector<std::string>{"课题申报书.xdx"});
  EXPECT_TRUE(removeFile(path));
}

TEST(WindowsFiles, ASaveReplacesTheWholeFileOrNothing) {
  test::TempDir dir;
  const std::string path = dir.path("a.xdx");
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "first, longer content", error)) << error;
  ASSERT_TRUE(writeFileAtomically(path, "second", error)) << error;
  EXPECT_EQ(test::readFile(path), "second");
  // No temporary is left beside it.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.dir())) ++entries;
  EXPECT_EQ(entries, 1);
}

// A virus scanner, an indexer or a sync client holds a file open for a
// moment, letting others read it but not write, replace or remove it. A
// save that meets such a hold waits for it to pass; one that does not pass
// fails and leaves the file as it was.
TEST(WindowsFiles, ASaveWaitsForAPassingHoldOnTheFile) {
  test::TempDir dir;
  const std::string path = dir.path("held.xdx");
  std::string error;
  ASSERT_TRUE(writeFileAtomically(path, "old", error)) << error;
  auto hold = [&] {
    return ::CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE held = hold();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread scanner([held] {
    ::Sleep(300);
    ::CloseHandle(held);
  });
  EXPECT_TRUE(writeFileAtomically(path, "new", error)) << error;
  scanner.join();
  EXPECT_EQ(test::readFile(path), "new");

  held = hold();
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(writeFileAtomically(path, "newer", error));
  EXPECT_NE(error.find("无法写入文件“" + path + "”："), std::string::npos) << error;
  ::CloseHandle(held);
  EXPECT_EQ(test::readFile(path), "new");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.dir())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(WindowsFiles, RefusedTargetsSayWhy) {
  test::TempDir dir;
  const std::string readOnly = dir.path("read-only.xdx");
  test::writeFile(readOnly, "kept");
  ASSERT_TRUE(::SetFileAttributesW(widePath(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string folder = dir.path("folder.xdx");
  std::filesystem::create_directory(native(folder));
  struct Case {
    std::string path, message;
  } cases[] = {
      {readOnly, "无法写入文件“" + readOnly + "”：Permission denied"},
      {folder, "无法写入文件“" + folder + "”：Is a directory"},
      {dir.path("missing/a.xdx"), "无法写入文件“" + dir.path("missing/a.xdx") + "”：No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(c.path, "new", error));
    EXPECT_EQ(error, c.message);
  }
  EXPECT_EQ(test::readFile(readOnly), "kept");
  ::SetFileAttributesW(widePath(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, TheNullDeviceIsWrittenIntoNotReplaced) {
  std::string error;
  EXPECT_TRUE(writeFileAtomically("NUL", "discarded", error)) << error;
}

TEST(WindowsFiles, StaleTemporariesGoAndLiveOnesStay) {
  test::TempDir dir;
  // One of a process that no longer runs (pid 1 is never a Windows
  // process's), one held open by a save in progress.
  const std::string stale = dir.path(".velmora-save-1-5-1");
  test::writeFile(stale, "left by a killed save");
  int fd = -1;
  std::string error;
  const std::string live = temporaryBeside(dir.path("b.xdx"), fd, error);
  ASSERT_FALSE(live.empty()) << error;
  ASSERT_TRUE(writeFileAtomically(dir.path("c.xdx"), "x", error)) << error;
  EXPECT_FALSE(std::filesystem::exists(native(stale)));
  EXPECT_TRUE(std::filesystem::exists(native(live)));
  ::_close(fd);
  removeFile(live);
}

TEST(WindowsFiles, ReadingRefusesFoldersMissingFilesAndTooMuch) {
  test::TempDir dir;
  test::writeFile(dir.path("big"), std::string(101, 'x'));
  EXPECT_EQ(readWholeFile(dir.path("big"), 100).outcome, FileRead::Outcome::TooLarge);
  EXPECT_EQ(readWholeFile(dir.path("big"), 101).bytes.size(), 101u);
  const FileRead folder = readWholeFile(dir.path(""), 100);
  EXPECT_EQ(folder.outcome, FileRead::Outcome::CannotOpen);
  EXPECT_EQ(folder.reason, "Is a directory");
  const FileRead missing = readWholeFile(dir.path("none.xdx"), 100);
  EXPECT_EQ(missing.outcome, FileRead::Outcome::CannotOpen);
  EXPECT_EQ(missing.reason, "No such file or directory");
}

// Some scanners and sync clients hold a file for a moment without letting
// others even read it. Reading waits for such a hold to pass, as a save
// does, so a document so held opens, and a save over it does not take it
// for one another program changed; a hold that lasts is told as a refused
// access.
TEST(WindowsFiles, ReadingWaitsForAPassingHold) {
  test::TempDir dir;
  const std::string path = dir.path("申请书.xdx");
  test::writeFile(path, test::readFile(test::fixture("sample.xdx")));
  auto holdFor = [&](DWORD ms) {
    HANDLE held =
        ::CreateFileW(widePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(held, INVALID_HANDLE_VALUE);
    return std::thread([held, ms] {
      ::Sleep(ms);
      ::CloseHandle(held);
    });
  };
  std::thread scanner = holdFor(300);
  FormState s;
  test::ScriptedPrompter p;
  s.setPendingPath(path);
  EXPECT_EQ(openDocument(s, p), OpenOutcome::Opened);
  scanner.join();
  EXPECT_TRUE(p.shown.empty());

  s.setText(Field::ProjectName, "这一窗口的标题");
  scanner = holdFor(300);
  p.saveAnswers.push_back(path);
  EXPECT_EQ(saveDocument(s, p), SaveOutcome::Written);
  scanner.join();
  EXPECT_TRUE(p.shown.empty());

  scanner = holdFor(4000);
  const FileRead refused = readWholeFile(path, kMaxDocumentBytes);
  scanner.join();
  EXPECT_EQ(refused.outcome, FileRead::Outcome::CannotOpen);
  EXPECT_EQ(refused.reason, "Permission denied");
}

TEST(WindowsFiles, AHeldLockKeepsOthersOutUntilReleased) {
  test::TempDir dir;
  const std::string path = dir.path("slot.lock");
  FileLock held = tryLockFile(path);
  ASSERT_TRUE(held);
  EXPECT_FALSE(tryLockFile(path));
  held.reset();
  EXPECT_TRUE(tryLockFile(path));
}

TEST(WindowsFiles, RecoveryCopiesLiveUnderLocalAppData) {
  const std::string folder = defaultRecoveryFolder();
  const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(folder, utf8FromWide(local) + "\\velmora\\recovery");
}

TEST(WindowsFiles, ACopyIsOfferedOnlyOnceItsWindowHasGone) {
  test::TempDir dir;
  const std::string folder = dir.path("状态/recovery");
  {
    RecoverySlot slot(folder);
    slot.save("<xdx/>", "D:\\申报\\a.xdx", contentDigest("a"));
    slot.flush();
    EXPECT_EQ(slot.lastError(), "");
    EXPECT_TRUE(findLeftCopies(folder).empty());  // its window still runs
  }
  const auto left = findLeftCopies(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].origin, "D:\\申报\\a.xdx");
  EXPECT_EQ(left[0].originDigest, contentDigest("a"));
  EXPECT_EQ(test::readFile(left[0].xdx), "<xdx/>");
  removeLeftCopy(left[0]);
  EXPECT_TRUE(findLeftCopies(folder).empty());
  // Nothing of the slot is left but its lock file, which stays while the
  // lock is held and goes at the next look for copies.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(native(folder)))
    names.push_back(e.path().filename().string());
  EXPECT_TRUE(names.size() == 0 || (names.size() == 1 && names[0].ends_with(".lock")))
      << ::testing::PrintToString(names);
}

// Windows names one file in many spellings: letters in either case, either
// slash, a folder and back up. Opened under one and saved under another, the
// file another program changed meanwhile is still not replaced unasked.
TEST(WindowsFiles, OneFileUnderAnotherSpellingIsNotReplacedUnasked) {
  test::TempDir dir;
  std::filesystem::create_directories(native(dir.path("sub")));
  const std::string opened = dir.path("申请书.XDX");
  test::writeFile(opened, test::readFile(test::fixture("sample.xdx")));
  for (const std::string& saved :
       {dir.path("申请书.xdx"), dir.path("sub\\..\\申请书.Xdx"), dir.path("sub/../申请书.xdx")}) {
    SCOPED_TRACE(saved);
    FormState s;
    test::ScriptedPrompter p;
    s.setPendingPath(opened);
    ASSERT_EQ(openDocument(s, p), OpenOutcome::Opened);
    s.setText(Field::ProjectName, "这一窗口的标题");
    const std::string theirs = test::readFile(test::fixture("empty-items.xdx"));
    test::writeFile(opened, theirs);
    p.saveAnswers.push_back(saved);
    p.confirmAnswers = {false};
    EXPECT_EQ(saveDocument(s, p), SaveOutcome::Cancelled);
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "confirm-no");
    EXPECT_EQ(test::readFile(opened), theirs);
    test::writeFile(opened, test::readFile(test::fixture("sample.xdx")));
  }
}

}  // namespace
}  // namespace velmora
