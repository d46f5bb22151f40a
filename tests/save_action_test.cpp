/*
 * Tests for saveDocument, driven through a FormState and a ScriptedPrompter that supplies queued
 * save-dialog paths and confirm answers and records every message, error and question it shows.
 * Each test builds a state with savableState() or by openDocument after setPendingPath, edits
 * fields, then saves and checks the written bytes, the modified flag, the record and what was
 * shown. Most cases cover the guard before replacing a file: the window remembers the file as it
 * last read or wrote it, and a save over a file that differs from that asks first, with No as the
 * default.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif
#include <deque>
#include <filesystem>
#include <regex>

#include "check/completeness_check.h"
#include "document/document_actions.h"
#include "format/file_system.h"
#include "format/xdx_reader.h"
#include "format/xdx_writer.h"
#include "test_support.h"
#ifndef _WIN32
#include "hardening_support.h"
#endif

using namespace velmora;
using namespace velmora::test;

namespace {

// Returns the text between the first "<name>" and the first "</name>", or empty when the opening
// tag is missing. For bytes "<SN>SN-42</SN>" and name "SN": a is 0, then 0 + 2 + 2 = 4; the
// closing tag is at 9, so the length is 5 and the result is "SN-42".
std::string element(const std::string& bytes, const std::string& name) {
  auto a = bytes.find("<" + name + ">");
  if (a == std::string::npos) return {};
  a += name.size() + 2;
  return bytes.substr(a, bytes.find("</" + name + ">") - a);
}

}  // namespace

// A save generates a fresh ProjectID: uppercase hex in braces, 8-4-4-4-12. It writes that ID back
// into the record and remembers the chosen path as the dialog's next proposal.
TEST(SaveAction, WritesTheDocumentAndClearsTheFlag) {
  TempDir dir;
  FormState s = savableState();
  s.setText(Field::SN, "SN-42");
  ScriptedPrompter p;
  p.saveAnswers.push_back(dir.path("a.xdx"));
  ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
  EXPECT_FALSE(s.modified());
  EXPECT_TRUE(p.shown.empty());
  std::string bytes = readFile(dir.path("a.xdx"));
  std::string id = element(bytes, "ProjectID");
  EXPECT_TRUE(std::regex_match(id, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
      << id;
  EXPECT_EQ(s.record().text(Field::ProjectID), id);
  EXPECT_EQ(element(bytes, "PASSBY"), "0");
  EXPECT_EQ(element(bytes, "SN"), "SN-42");
  // Only the first character is checked: the verifylist value is written starting with a double
  // quote.
  EXPECT_EQ(element(bytes, "verifylist").substr(0, 1), "\"");
  EXPECT_EQ(s.saveDialogName(), dir.path("a.xdx"));
}

// Everything from "<ver>" on is byte for byte the same, so the new identifier must come before
// that tag.
TEST(SaveAction, TwoSavesDifferOnlyInTheIdentifier) {
  TempDir dir;
  FormState s = savableState();
  ScriptedPrompter p;
  p.saveAnswers = {dir.path("1.xdx"), dir.path("2.xdx")};
  ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
  ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
  std::string a = readFile(dir.path("1.xdx")), b = readFile(dir.path("2.xdx"));
  EXPECT_NE(element(a, "ProjectID"), element(b, "ProjectID"));
  EXPECT_EQ(a.substr(a.find("<ver>")), b.substr(b.find("<ver>")));
}

// Each case empties a different required field, but the message always names all three. The
// completeness check runs once more and its problems are stored before the refusal, and the save
// dialog is never opened.
TEST(SaveAction, RequiredFieldsRefuseAfterTheCheck) {
  struct Case {
    Field empty;
  } cases[] = {{Field::ProjectName}, {Field::Presider}, {Field::ContactMail}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "empty " << fieldDef(c.empty).name);
    FormState s = savableState();
    s.setText(c.empty, "");
    const unsigned checksBefore = s.view().checksRun;
    Record before = s.record();
    ScriptedPrompter p;
    p.saveAnswers.push_back("/never/used.xdx");
    EXPECT_EQ(saveDocument(s, p), SaveOutcome::Refused);
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "message");
    EXPECT_EQ(p.shown[0].text, "保存失败！“课题名称”, “主持人”和“电子邮箱”必须填写！");
    EXPECT_TRUE(p.proposedSaveNames.empty());
    // A refused save leaves the record untouched, identifier included.
    EXPECT_TRUE(s.record() == before);
    EXPECT_TRUE(s.modified());
    EXPECT_EQ(s.view().checksRun, checksBefore + 1);
    EXPECT_EQ(s.problems(), completenessProblems(s.record()));
  }
}

// Only empty text fails the required-field test; spaces pass it.
TEST(SaveAction, BlanksCountAsFilled) {
  TempDir dir;
  FormState s = savableState();
  s.setText(Field::ProjectName, "   ");
  ScriptedPrompter p;
  p.saveAnswers.push_back(dir.path("b.xdx"));
  EXPECT_EQ(saveDocument(s, p), SaveOutcome::Written);
}

// No queued answer makes the prompter cancel the dialog. The name set with setSaveDialogName is
// what the dialog is offered, and no new identifier is generated.
TEST(SaveAction, CancelledDialogKeepsIdentifierAndFlag) {
  FormState s = savableState();
  ScriptedPrompter p;
  s.setSaveDialogName("/proposed.xdx");
  EXPECT_EQ(saveDocument(s, p), SaveOutcome::Cancelled);
  EXPECT_EQ(p.proposedSaveNames, std::vector<std::string>{"/proposed.xdx"});
  EXPECT_EQ(s.record().text(Field::ProjectID), "000000000000000000000000");
  EXPECT_TRUE(s.modified());
}

// A document opened from the formal fixture is refused even with a path ready, and nothing is
// created there.
TEST(SaveAction, FormalDocumentIsNeverSaved) {
  TempDir dir;
  FormState s;
  ScriptedPrompter p;
  s.setPendingPath(fixture("formal.xdx"));
  ASSERT_EQ(openDocument(s, p), OpenOutcome::Opened);
  p.saveAnswers.push_back(dir.path("f.xdx"));
  EXPECT_EQ(saveDocument(s, p), SaveOutcome::Refused);
  EXPECT_EQ(p.shown.back().text, "本项目文件为正式文档，仅供打印和预览,不允许修改！");
  EXPECT_FALSE(std::filesystem::exists(dir.path("f.xdx")));
}

// A failed write leaves any earlier file intact, reports the reason and keeps
// the modified flag.
TEST(SaveAction, FailedWriteKeepsTheEarlierFile) {
  TempDir dir;
  // A folder named like a document makes the write fail with "Is a directory".
  std::filesystem::create_directory(dir.path("folder.xdx"));
  writeFile(dir.path("earlier.xdx"), "earlier content");
  struct Case {
    std::string target;
    const char* reason;
  } cases[] = {
      {dir.path("folder.xdx"), "Is a directory"},
      {dir.path("no/such/folder/x.xdx"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    // Traces the target relative to the temporary folder so the two cases read apart.
    SCOPED_TRACE(std::filesystem::path(c.target).lexically_relative(dir.dir()).string());
    FormState s = savableState();
    ScriptedPrompter p;
    p.saveAnswers.push_back(c.target);
    EXPECT_EQ(saveDocument(s, p), SaveOutcome::Failed) << c.target;
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "error");
    EXPECT_NE(p.shown[0].text.find(c.reason), std::string::npos) << p.shown[0].text;
    EXPECT_TRUE(s.modified());
  }
  // The folder survives the failed write.
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("folder.xdx")));
  // Nothing but what was there before: no temporary files left behind.
  int entries = 0;
  // Exactly the two entries made above, folder.xdx and earlier.xdx: a failed save leaves no
  // temporary or partial file.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.dir())) ++entries;
  EXPECT_EQ(entries, 2);
}

// Replacing an existing file keeps its mode. Only the permission bits (mask 0777) are compared, so
// 0640 must come back as 0640.
TEST(SaveAction, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  writeFile(dir.path("old.xdx"), "old");
  ::chmod(dir.path("old.xdx").c_str(), 0640);
  FormState s = savableState();
  ScriptedPrompter p;
  p.saveAnswers.push_back(dir.path("old.xdx"));
  ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
  EXPECT_NE(readFile(dir.path("old.xdx")), "old");
  struct stat st {};
  ::stat(dir.path("old.xdx").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SaveAction, SavedDocumentOpensToTheSameRecord) {
  TempDir dir;
  FormState s;
  ScriptedPrompter p;
  s.setPendingPath(fixture("sample.xdx"));
  ASSERT_EQ(openDocument(s, p), OpenOutcome::Opened);
  // Lines with a comma, an empty line and quotes must all come back unchanged after the save and
  // reopen.
  s.setLines(Field::FirstRecommendation, {"推荐, 意见", "", "\"引号\""});
  p.saveAnswers.push_back(dir.path("round.xdx"));
  ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
  FormState reopened;
  reopened.setPendingPath(dir.path("round.xdx"));
  ASSERT_EQ(openDocument(reopened, p), OpenOutcome::Opened);
  EXPECT_TRUE(reopened.record() == s.record());
}

// A text XML cannot carry would make a document that never opens again: the
// save fails with the reason and the earlier file stays.
TEST(SaveAction, TextADocumentCannotCarryIsNeverWritten) {
  // Each case puts text into a field that the writer must reject; the reason names the field and
  // the character.
  struct Case {
    Field field;
    std::string text;
    const char* reason;
  } cases[] = {
      {Field::ProjectName, "课题\f名称", "ProjectName 含有文档不能保存的控制字符 U+000C"},
      {Field::Department, std::string("前\0后", 7), "Department 含有文档不能保存的控制字符 U+0000"},
      {Field::Nation, "\xF0\x9F\x98\x80", "Nation 含有文档不能保存的GBK 无法表示的字符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    writeFile(dir.path("a.xdx"), "earlier");
    FormState s = savableState();
    s.setText(c.field, c.text);
    ScriptedPrompter p;
    p.saveAnswers.push_back(dir.path("a.xdx"));
    EXPECT_EQ(saveDocument(s, p), SaveOutcome::Failed);
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "error");
    // The dialog adds the "无法保存：" prefix and a trailing period around the reason.
    EXPECT_EQ(p.shown[0].text, std::string("无法保存：") + c.reason + ".");
    EXPECT_EQ(readFile(dir.path("a.xdx")), "earlier");
    EXPECT_TRUE(s.modified());
  }
  // unwritableText checks table cells too, and returns its text with the prefix but without the
  // period.
  Record r = Record::initial();
  r.setCell(Field::MainActor, 2, 1, "\x01");
  EXPECT_EQ(unwritableText(r), "无法保存：MainActor 含有文档不能保存的控制字符 U+0001");
  // Tab, CR and LF are allowed, so the same cell now passes.
  r.setCell(Field::MainActor, 2, 1, "a\tb\r\n");
  EXPECT_EQ(unwritableText(r), std::nullopt);
}

TEST(SaveAction, DefaultExtensionForTheDialog) {
  // ".xdx" is added only when the file name has no extension; a dot in a folder name does not
  // count, and another extension is kept.
  EXPECT_EQ(withDefaultExtension("/tmp/a"), "/tmp/a.xdx");
  EXPECT_EQ(withDefaultExtension("/tmp/a.xdx"), "/tmp/a.xdx");
  EXPECT_EQ(withDefaultExtension("/tmp.d/a"), "/tmp.d/a.xdx");
  EXPECT_EQ(withDefaultExtension("/tmp/a.txt"), "/tmp/a.txt");
}

// Two windows on one document, velmora-cli resaving it, a copy put over it
// from a stick: a save over a file that changed since this window read or
// wrote it asks first, No by default, and No keeps the other program's
// work. A file as the window last saw it is replaced without a word.
TEST(SaveAction, AFileChangedSinceItWasReadIsNotReplacedWithoutAsking) {
  // Each case sets where the window's baseline comes from, what another program does next, the
  // confirm answers queued, whether a question is expected and the outcome.
  struct Case {
    const char* name;
    bool savedFirst;  // the window saved the file itself after opening it
    // What another program does to the file before the window saves.
    enum { Nothing, Rewrite, SameBytes, Remove, GrowPastTheLimit, Folder } meanwhile;
    // Consumed one per question; an empty queue means no answer, which is taken as No.
    std::deque<bool> answers;
    bool asked;
    SaveOutcome outcome;
  } cases[] = {
      {"unchanged since opened", false, Case::Nothing, {}, false, SaveOutcome::Written},
      {"unchanged since saved", true, Case::Nothing, {}, false, SaveOutcome::Written},
      {"rewritten, answered No", false, Case::Rewrite, {false}, true, SaveOutcome::Cancelled},
      {"rewritten, no answer", false, Case::Rewrite, {}, true, SaveOutcome::Cancelled},
      {"rewritten, answered Yes", false, Case::Rewrite, {true}, true, SaveOutcome::Written},
      {"rewritten after the window's own save", true, Case::Rewrite, {false}, true, SaveOutcome::Cancelled},
      {"written again with the same bytes", false, Case::SameBytes, {}, false, SaveOutcome::Written},
      {"removed", false, Case::Remove, {}, false, SaveOutcome::Written},
      // Not a file the window could have read: another one for certain.
      {"grown past the largest document", false, Case::GrowPastTheLimit, {false}, true, SaveOutcome::Cancelled},
      {"grown past it, answered Yes", false, Case::GrowPastTheLimit, {true}, true, SaveOutcome::Written},
      {"a folder in its place", false, Case::Folder, {false}, true, SaveOutcome::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path("申请书.xdx");
    // A copy of the fixture, so the test may change it.
    writeFile(path, readFile(fixture("sample.xdx")));
    FormState s;
    ScriptedPrompter p;
    s.setPendingPath(path);
    ASSERT_EQ(openDocument(s, p), OpenOutcome::Opened);
    // Here the window's own save becomes the baseline instead of the read at opening.
    if (c.savedFirst) {
      p.saveAnswers.push_back(path);
      ASSERT_EQ(saveDocument(s, p), SaveOutcome::Written);
    }
    // The window's own edit, looked for in the file after a save that goes through.
    s.setText(Field::ProjectName, "这一窗口的标题");
    const std::string other = readFile(fixture("empty-items.xdx"));
    const std::string before = readFile(path);
    switch (c.meanwhile) {
      case Case::Nothing: break;
      case Case::Rewrite: writeFile(path, other); break;
      // Same content written again: not asked about, so identical bytes count as unchanged.
      case Case::SameBytes: writeFile(path, before); break;
      case Case::Remove: ASSERT_TRUE(removeFile(path)); break;
      case Case::GrowPastTheLimit:
        writeFile(path, other);
        // One byte over kMaxDocumentBytes is larger than any document the window could have read,
        // so it is treated as changed.
        std::filesystem::resize_file(systemPath(path), kMaxDocumentBytes + 1);
        break;
      case Case::Folder:
        ASSERT_TRUE(removeFile(path));
        ASSERT_TRUE(std::filesystem::create_directory(systemPath(path)));
        break;
    }
    // What another program left, to be found again after a save not made.
    const auto left = [&] {
      std::error_code ec;
      // Describes a folder or an oversized file instead of reading it, so the comparison after a
      // cancelled save stays cheap.
      if (std::filesystem::is_directory(systemPath(path), ec)) return std::string("a folder");
      if (std::filesystem::file_size(systemPath(path), ec) > kMaxDocumentBytes) return std::string("too large");
      return readFile(path);
    };
    const std::string leftMeanwhile = left();
    const std::string id = s.record().text(Field::ProjectID);
    // Clears what opening and the earlier save showed, so only this save's messages are counted.
    p.shown.clear();
    p.confirmAnswers = c.answers;
    p.saveAnswers.push_back(path);
    EXPECT_EQ(saveDocument(s, p), c.outcome);
    if (c.asked) {
      ASSERT_EQ(p.shown.size(), 1u);
      EXPECT_EQ(p.shown[0].kind, "confirm-no");
      EXPECT_EQ(p.shown[0].text,
                "文件“" + path + "”在本窗口打开或保存之后已被其他程序修改。\n保存将覆盖那些修改。仍要保存吗？");
    } else {
      EXPECT_TRUE(p.shown.empty());
    }
    // A save not made leaves the other program's file, the identifier and the modified flag as
    // they were.
    if (c.outcome == SaveOutcome::Cancelled) {
      EXPECT_EQ(left(), leftMeanwhile);
      EXPECT_EQ(s.record().text(Field::ProjectID), id);
      EXPECT_TRUE(s.modified());
      // Asked again at the next save: the other program's file is still unseen.
      p.shown.clear();
      p.saveAnswers.push_back(path);
      // The baseline did not move, so the same question comes again; with no answer left, it
      // cancels.
      EXPECT_EQ(saveDocument(s, p), SaveOutcome::Cancelled);
      EXPECT_EQ(p.shown.size(), 1u);
    } else {
      // gbk() because the document is written in GBK, not UTF-8.
      EXPECT_NE(readFile(path).find(gbk("这一窗口的标题")), std::string::npos);
      EXPECT_FALSE(s.modified());
    }
  }
}

#ifndef _WIN32
// Its read permission taken away after the window read it: what it holds now
// cannot be told, and a user who may still replace it is asked first. Run
// as "nobody", since root reads any file.
TEST(SaveAction, AFileNoLongerReadableIsNotReplacedUnasked) {
  // After the window reads the file, it becomes write-only. A save that cannot see what the file
  // now holds must ask and not replace it.
  TempDir dir;
  const std::string folder = dir.path("shared");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string path = folder + "/申请书.xdx";
  const std::string earlier = readFile(fixture("sample.xdx"));
  writeFile(path, earlier);
  ::chmod(dir.dir().c_str(), 0755);
  ::chmod(folder.c_str(), 0777);
  ::chmod(path.c_str(), 0666);
  // The user's own file, whose permissions the user may change.
  if (::geteuid() == 0) {
    // Under root, the file goes to uid/gid 65534 so the unprivileged child owns it and may chmod
    // it.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  }
  std::string why;
  // runInChild returns the child's lambda result: an empty string means every step held, otherwise
  // it names the step that failed. With no result, the test is skipped with the reason in why.
  const auto outcome = runInChild(
      [&] {
        FormState s;
        ScriptedPrompter p;
        s.setPendingPath(path);
        if (openDocument(s, p) != OpenOutcome::Opened) return std::string("not opened");
        s.setText(Field::ProjectName, "这一窗口的标题");
        // 0222 leaves the file writable but unreadable.
        if (::chmod(path.c_str(), 0222) != 0) return std::string("chmod: ") + std::strerror(errno);
        p.saveAnswers.push_back(path);
        p.confirmAnswers = {false};
        if (saveDocument(s, p) != SaveOutcome::Cancelled) return std::string("not cancelled");
        if (p.shown.size() != 1 || p.shown[0].kind != "confirm-no") return std::string("not asked");
        return std::string();
      },
      /*unprivileged=*/true, 0, why);
  if (!outcome) GTEST_SKIP() << why;
  EXPECT_EQ(*outcome, "");
  EXPECT_TRUE(readFile(path) == earlier) << "replaced";
}
#endif

// Both windows read the same bytes. The first save matches its baseline and writes silently, which
// makes the second window's baseline stale.
TEST(SaveAction, TheSecondOfTwoWindowsOnOneDocumentAsks) {
  TempDir dir;
  const std::string path = dir.path("a.xdx");
  writeFile(path, readFile(fixture("sample.xdx")));
  FormState first, second;
  ScriptedPrompter p;
  first.setPendingPath(path);
  second.setPendingPath(path);
  ASSERT_EQ(openDocument(first, p), OpenOutcome::Opened);
  ASSERT_EQ(openDocument(second, p), OpenOutcome::Opened);
  first.setText(Field::ProjectName, "第一个窗口");
  second.setText(Field::ProjectName, "第二个窗口");
  // One path per save: the first window's, the second window's refused one, then the second
  // window's save under a new name.
  p.saveAnswers = {path, path, dir.path("b.xdx")};
  ASSERT_EQ(saveDocument(first, p), SaveOutcome::Written);
  EXPECT_TRUE(p.shown.empty());
  // No confirm answer is queued, so the question counts as No.
  EXPECT_EQ(saveDocument(second, p), SaveOutcome::Cancelled);
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].kind, "confirm-no");
  EXPECT_NE(readFile(path).find(gbk("第一个窗口")), std::string::npos);
  // Saved under another name instead, it asks nothing.
  p.shown.clear();
  // b.xdx has no baseline in this window, so nothing is asked.
  EXPECT_EQ(saveDocument(second, p), SaveOutcome::Written);
  EXPECT_TRUE(p.shown.empty());
  EXPECT_NE(readFile(dir.path("b.xdx")).find(gbk("第二个窗口")), std::string::npos);
}

// The file read is the file saved over, whatever the name it is given now:
// opened as "../申请书.xdx" from a working folder and saved through the
// dialog's plain name, or reached through a link to its folder.
TEST(SaveAction, TheSameFileUnderAnotherNameAsksToo) {
  // Whether a file was changed is judged for the file itself, not for the spelling of its path.
  struct Case {
    const char* name;
    std::string opened, saved;  // relative to the temporary folder
  };
  std::vector<Case> cases = {
      {"a folder and back up", "sub/../申请书.xdx", "申请书.xdx"},
      {"the plain name, then one through a folder and back", "申请书.xdx", "sub/../申请书.xdx"},
#ifndef _WIN32
      {"a link to the folder", "link/申请书.xdx", "申请书.xdx"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directory(systemPath(dir.path("sub"))));
#ifndef _WIN32
    // The link points at the temporary folder itself, so link/申请书.xdx is the same file as 申请书.xdx.
    ASSERT_EQ(::symlink(utf8Path(dir.dir()).c_str(), dir.path("link").c_str()), 0);
#endif
    const std::string file = dir.path("申请书.xdx");
    writeFile(file, readFile(fixture("sample.xdx")));
    FormState s;
    ScriptedPrompter p;
    s.setPendingPath(dir.path(c.opened));
    ASSERT_EQ(openDocument(s, p), OpenOutcome::Opened);
    s.setText(Field::ProjectName, "这一窗口的标题");
    const std::string theirs = readFile(fixture("empty-items.xdx"));
    // Another program replaces the content between the window's read and its save.
    writeFile(file, theirs);
    p.saveAnswers.push_back(dir.path(c.saved));
    EXPECT_EQ(saveDocument(s, p), SaveOutcome::Cancelled);
    ASSERT_EQ(p.shown.size(), 1u);
    EXPECT_EQ(p.shown[0].kind, "confirm-no");
    EXPECT_EQ(readFile(file), theirs);
  }
}
