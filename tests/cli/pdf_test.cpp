// velmora-cli pdf: one document or folders of them, outputs that would
// collide, and the printing program it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <unistd.h>

#include "hardening_support.h"
#endif

#include "cli/cli_run.h"
#include "test_support.h"

using namespace velmora::test;

TEST(Cli, PdfWritesAFolderOfDocumentsIntoAnotherFolder) {
#ifndef VELMORA_CLI_PDF
  GTEST_SKIP() << "built without the printed form";
#endif
  TempDir dir;
  std::filesystem::create_directories(dir.path("in/sub"));
  std::filesystem::copy_file(fixture("sample.xdx"), dir.path("in/a.xdx"));
  std::filesystem::copy_file(fixture("formal.xdx"), dir.path("in/sub/b.xdx"));
  std::filesystem::copy_file(fixture("wrong-version.xdx"), dir.path("in/sub/c.xdx"));
  CliRun r = cli({"pdf", "--out-dir", dir.path("out"), dir.path("in"), fixture("empty-items.xdx")});
  EXPECT_EQ(r.exit, 2);
  EXPECT_EQ(r.err, dir.path("in/sub/c.xdx") + "：您选择的文档不是用本申报系统生成的\n");
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
  for (const char* made : {"out/a.pdf", "out/sub/b.pdf", "out/empty-items.pdf"}) {
    SCOPED_TRACE(made);
    ASSERT_TRUE(std::filesystem::exists(dir.path(made))) << made;
    EXPECT_EQ(readFile(dir.path(made)).substr(0, 5), "%PDF-") << made;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path("out/sub/c.pdf")));

  CliRun ok = cli({"pdf", "--out-dir", dir.path("out2"), fixture("sample.xdx")});
  EXPECT_EQ(ok.exit, 0) << ok.err;

  // One document: its messages and its write errors, one line each after the
  // path concerned.
  CliRun one = cli({"pdf", fixture("sample.xdx"), dir.path("one.pdf")});
  EXPECT_EQ(one.exit, 0) << one.err;
  EXPECT_EQ(readFile(dir.path("one.pdf")).substr(0, 5), "%PDF-");
  CliRun refused = cli({"pdf", fixture("wrong-version.xdx"), dir.path("two.pdf")});
  EXPECT_EQ(refused.exit, 2);
  EXPECT_EQ(refused.err, fixture("wrong-version.xdx") + "：您选择的文档不是用本申报系统生成的\n");
  const std::string unwritable = dir.path("no/such/three.pdf");
  CliRun failed = cli({"pdf", fixture("sample.xdx"), unwritable}, "LC_ALL=C");
  EXPECT_EQ(failed.exit, 2);
  // As import and resave name it.
  EXPECT_EQ(failed.err, unwritable + "：无法写入文件“" + unwritable + "”：No such file or directory\n");
  EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path("two.pdf")));
}

#ifndef _WIN32
// Qt warns on standard error about a runtime folder that is not the user's
// own: one that `su` keeps from the user before, one opened to everyone, a
// file. The printing has no use for it and says nothing of it.
TEST(Cli, PdfSaysNothingOfARuntimeFolderThatIsNotTheUsers) {
#ifndef VELMORA_CLI_PDF
  GTEST_SKIP() << "built without the printed form";
#endif
  TempDir dir;
  std::filesystem::create_directory(dir.path("open"));
  std::filesystem::permissions(dir.path("open"), std::filesystem::perms::all);
  writeFile(dir.path("file"), "");
  std::filesystem::create_directory(dir.path("foreign"));
  std::filesystem::permissions(dir.path("foreign"), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  // Another user's, where the tests may give it away.
  const bool given = ::geteuid() == 0 && ::chown(dir.path("foreign").c_str(), 65534, 65534) == 0;
  struct Case {
    std::string folder;
  } cases[] = {{dir.path("open")}, {dir.path("file")}, {dir.path("foreign")}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(shortPath(c.folder, dir.dir().string()));
    if (c.folder == dir.path("foreign") && !given) continue;
    const std::string out = dir.path(std::to_string(++n) + ".pdf");
    CliRun r = cli({"pdf", fixture("sample.xdx"), out}, "XDG_RUNTIME_DIR=" + c.folder);
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(out).substr(0, 5), "%PDF-");
  }
}
#endif

TEST(Cli, PdfOutDirRefusesDocumentsThatWouldWriteTheSameFile) {
#ifndef VELMORA_CLI_PDF
  GTEST_SKIP() << "built without the printed form";
#endif
  TempDir dir;
  layOut(dir, {{"sample.xdx", "a/x.xdx"},
               {"formal.xdx", "b/x.xdx"},
               {"fresh-required.xdx", "b/y.xdx"},
               {"sample.xdx", "c/x.XDX"},
               {"formal.xdx", "d/x.xdx"}});
  const std::string a = dir.path("a"), b = dir.path("b"), ax = dir.path("a/x.xdx"), bx = dir.path("b/x.xdx"),
                    by = dir.path("b/y.xdx"), cx = dir.path("c/x.XDX"), dx = dir.path("d/x.xdx");
  const std::string out = dir.path("out"), outX = dir.path("out/x.pdf");
  struct Case {
    std::vector<std::string> inputs;
    std::string err;  // empty: no collision, every PDF written
  } cases[] = {
      // Files given by name keep only their name: both would be out/x.pdf.
      {{ax, bx}, outX + "：多个文档会写成这同一个文件：" + ax + "、" + bx + "；未写入任何文件\n"},
      // A file beside a folder that holds a document of that name.
      {{a, bx}, outX + "：多个文档会写成这同一个文件：" + ax + "、" + bx + "；未写入任何文件\n"},
      // Two folders with documents of one name, one of them with another
      // case of the extension.
      {{a, dir.path("c")}, outX + "：多个文档会写成这同一个文件：" + ax + "、" + cx + "；未写入任何文件\n"},
      // Two pairs at once: each output one line.
      {{ax, by, bx, dx}, outX + "：多个文档会写成这同一个文件：" + ax + "、" + bx + "、" + dx + "；未写入任何文件\n"},
      {{ax, by}, ""},
      // One document given twice is one document.
      {{ax, ax, by}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(argsName(c.inputs, dir.dir().string()));
    std::filesystem::remove_all(out);
    std::vector<std::string> args{"pdf", "--out-dir", out};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    CliRun r = cli(args);
    if (c.err.empty()) {
      EXPECT_EQ(r.exit, 0) << r.err;
      EXPECT_TRUE(std::filesystem::exists(out + "/x.pdf") && std::filesystem::exists(out + "/y.pdf"));
      continue;
    }
    EXPECT_EQ(r.exit, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
    // Refused before anything is written: not even the output folder.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.err;
  }
}

#ifndef _WIN32
// A FAT or exFAT stick, like Windows, takes "Zhang.pdf" and "zhang.pdf" for
// one file: two documents whose names differ only in case were both printed
// there, the second PDF replacing the first, and the batch ended with 0. On
// such a stick they are refused as any two documents claiming one PDF are;
// on Linux's own file systems both are written, as before.
TEST(Cli, PdfOutDirOnAStickThatIgnoresCaseRefusesNamesDifferingInCase) {
#ifndef VELMORA_CLI_PDF
  GTEST_SKIP() << "built without the printed form";
#endif
  TempDir dir;
  layOut(dir, {{"sample.xdx", "a/Zhang.xdx"},
               {"fresh-required.xdx", "b/zhang.xdx"},
               {"sample.xdx", "c/Li.xdx"},
               {"sample.xdx", "tree/Folder/x.xdx"},
               {"formal.xdx", "tree/folder/x.xdx"}});
  std::filesystem::create_directory(dir.path("stick"));
  const ExfatStick stick(dir.path("stick.img"), dir.path("stick"));
  if (!stick.mounted()) GTEST_SKIP() << stick.why();
  const std::string zhang = dir.path("a/Zhang.xdx"), zhangLower = dir.path("b/zhang.xdx"), li = dir.path("c/Li.xdx");
  const std::string onStick = dir.path("stick/out"), onDisk = dir.path("out");
  struct Case {
    std::string outDir;
    std::vector<std::string> inputs;
    std::string err;                // empty: every PDF written
    std::vector<std::string> made;  // below outDir
  } cases[] = {
      {onStick,
       {zhang, zhangLower},
       onStick + "/Zhang.pdf：多个文档会写成这同一个文件：" + zhang + "、" + zhangLower + "；未写入任何文件\n",
       {}},
      // Folders whose names differ only in case.
      {onStick,
       {dir.path("tree")},
       onStick + "/Folder/x.pdf：多个文档会写成这同一个文件：" + dir.path("tree/Folder/x.xdx") + "、" +
           dir.path("tree/folder/x.xdx") + "；未写入任何文件\n",
       {}},
      {onStick, {zhang, li}, "", {"Zhang.pdf", "Li.pdf"}},
      {onDisk, {zhang, zhangLower}, "", {"Zhang.pdf", "zhang.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outDir + " " + argsName(c.inputs, dir.dir().string()));
    std::filesystem::remove_all(c.outDir);
    std::vector<std::string> args{"pdf", "--out-dir", c.outDir};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const CliRun r = cli(args);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit, c.err.empty() ? 0 : 2);
    for (const std::string& made : c.made) {
      EXPECT_EQ(readFile(c.outDir + "/" + made).substr(0, 5), "%PDF-") << made;
    }
    if (!c.err.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.outDir));
    }
    // Finding out how the stick takes names leaves nothing on it.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path("stick")))
      if (e.path().filename() != "out") {
        left.push_back(e.path().filename().string());
      }
    EXPECT_EQ(left, std::vector<std::string>{});
  }
}
#endif

namespace {

// The program's file name on this system.
#ifdef _WIN32
constexpr const char* kExe = ".exe";
#else
constexpr const char* kExe = "";
#endif

}  // namespace

// pdf runs the printing program found beside velmora-cli with the document,
// the PDF and the paper exactly as they were given, once per document of a
// batch, and fails when it fails; without that program it says so and
// writes nothing. A stand-in that writes down its arguments prints here.
TEST(Cli, PdfRunsThePrintingProgramWithItsArgumentsIntact) {
  TempDir dir;
  const std::string copy = dir.path(std::string("bin/velmora-cli") + kExe);
  std::filesystem::create_directories(dir.path("bin"));
  std::filesystem::create_directories(fsPath(dir.path("out")));
  std::filesystem::copy_file(fsPath(VELMORA_CLI), fsPath(copy));
  RunOptions beside;
  beside.program = programAt(copy);

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"pdf", fixture("sample.xdx"), dir.path("none.pdf")},
                                             {"pdf", "--out-dir", dir.path("none"), fixture("sample.xdx")}}) {
    SCOPED_TRACE(argsName(args, dir.dir().string()));
    CliRun missing = cliWith(beside, args);
    EXPECT_EQ(missing.exit, 2);
    EXPECT_EQ(missing.err, "velmora-cli：找不到打印程序 velmora-print\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("none.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("none")));
  }

  std::filesystem::copy_file(fsPath(VELMORA_PRINT_STAND_IN), fsPath(dir.path(std::string("bin/velmora-print") + kExe)));
#ifdef _WIN32
  const std::string kCrashed = "打印程序 velmora-print 异常终止（异常代码 0xC0000005）\n";
#else
  const std::string kCrashed = "打印程序 velmora-print 异常终止（信号 9，Killed）\n";
#endif
  struct Case {
    std::string in;  // need not exist: the stand-in does not read it
    std::string out;
    std::string paper;  // empty: not given
    int exit;
    std::string err;  // what velmora-cli says besides the printing program
  } cases[] = {
      {"plain.xdx", "plain.pdf", "", 0, ""},
      {"with blanks\tand a tab.xdx", "out with blanks.pdf", "letter", 0, ""},
      {"a \"quoted\" name.xdx", "quoted.pdf", "", 0, ""},
      {"back\\\\slashes\\\" before \\quotes\\", "backslashes.pdf", "", 0, ""},
      {"ends in a backslash\\", "ends.pdf", "", 0, ""},
      {"", "empty.pdf", "", 0, ""},
      {"申报 书.xdx", "申报 书.pdf", "a4", 0, ""},
      // The printing program names what it refuses itself.
      {"refuse this.xdx", "refused.pdf", "", 2, ""},
      // An end it cannot name is named on the document.
      {"crash.xdx", "crashed.pdf", "", 2, std::string("crash.xdx：") + kCrashed},
      {"quit 3.xdx", "quit.pdf", "", 2, "quit 3.xdx：打印程序 velmora-print 异常终止（退出码 3）\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rowName(c.in));
    const std::string out = dir.path("out/" + c.out);
    std::vector<std::string> args = {"pdf"};
    if (!c.paper.empty()) args.insert(args.end(), {"--paper", c.paper});
    args.insert(args.end(), {c.in, out});
    CliRun r = cliWith(beside, args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(readFile(out), c.in + '\0' + out + '\0' + (c.paper.empty() ? "a4" : c.paper) + '\0');
  }

  layOut(dir, {{"sample.xdx", "in/a.xdx"}, {"formal.xdx", "in/子 目录/b.xdx"}});
  CliRun batch = cliWith(beside, {"pdf", "--paper", "letter", "--out-dir", dir.path("pdf 输出"), dir.path("in")});
  EXPECT_EQ(batch.exit, 0) << batch.err;
  for (const auto& [document, pdf] : std::vector<std::pair<std::string, std::string>>{
           {"in/a.xdx", "pdf 输出/a.pdf"}, {"in/子 目录/b.xdx", "pdf 输出/子 目录/b.pdf"}}) {
    SCOPED_TRACE(pdf);
    EXPECT_EQ(readFile(dir.path(pdf)), dir.path(document) + '\0' + dir.path(pdf) + '\0' + "letter" + '\0');
  }

  // One document of a batch whose printing crashes is named; the others
  // are printed all the same.
  layOut(dir, {{"sample.xdx", "in/z crash.xdx"}});
  std::filesystem::remove(fsPath(dir.path("pdf 输出/a.pdf")));
  CliRun crashed = cliWith(beside, {"pdf", "--out-dir", dir.path("pdf 输出"), dir.path("in")});
  EXPECT_EQ(crashed.exit, 2);
  EXPECT_EQ(crashed.err, dir.path("in/z crash.xdx") + "：" + kCrashed);
  EXPECT_TRUE(std::filesystem::exists(fsPath(dir.path("pdf 输出/a.pdf"))));
}
