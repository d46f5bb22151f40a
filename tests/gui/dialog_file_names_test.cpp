// The file a dialog's answer names when its name is no UTF-8: Qt shows and
// returns it decoded, with replacement characters.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "app/dialog_file_names.h"
#include "test_support.h"

using namespace velmora;
using namespace velmora::test;

#ifndef _WIN32
// Names as bytes are Linux's.
TEST(DialogFileNames, ANameAsItReadsLeadsToItsBytes) {
  TempDir dir;
  const std::string zhang = "\xD5\xC5\xC8\xFD", li = "\xC0\xEE\xCB\xC4";  // 张三, 李四 in GBK
  std::filesystem::create_directories(dir.path("received/" + zhang));
  std::filesystem::create_directories(dir.path("twins"));
  for (const std::string& name :
       std::vector<std::string>{"received/" + zhang + ".xdx", "received/" + zhang + "/" + zhang + ".xdx",
                                "received/课题.xdx", "twins/" + zhang + ".xdx", "twins/" + li + ".xdx"})
    writeFile(dir.path(name), "x");
  // What a dialog hands back: the path decoded as UTF-8.
  auto shown = [&](const std::string& bytes) { return QString::fromUtf8(dir.path(bytes).c_str()); };
  const struct {
    const char* name;
    std::string chosen;    // the bytes the dialog showed
    std::string expected;  // the bytes the program gets
  } cases[] = {
      {"a UTF-8 name", "received/课题.xdx", "received/课题.xdx"},
      {"a GBK name", "received/" + zhang + ".xdx", "received/" + zhang + ".xdx"},
      {"in a GBK folder", "received/" + zhang + "/" + zhang + ".xdx", "received/" + zhang + "/" + zhang + ".xdx"},
      // 张三 and 李四 in GBK read the same (four replacement characters):
      // which one was meant is unknown, and the name as it reads opens none.
      {"two that read the same", "twins/" + zhang + ".xdx", "twins/\uFFFD\uFFFD\uFFFD\uFFFD.xdx"},
      {"one that no name reads as", "received/\xFF.xdx", "received/\uFFFD.xdx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialogFileNameBytes(shown(c.chosen)), dir.path(c.expected));
  }
}
#endif

#ifndef _WIN32
// A dialog cannot show a folder whose name is no UTF-8: it starts in the
// last folder on the way it can show, the rest of the way in its name field.
TEST(DialogFileNames, ADialogStartsWhereItCanShowTheWay) {
  const std::string zhang = "\xD5\xC5\xC8\xFD";  // 张三 in GBK
  const QString unreadable = QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFD");
  const struct {
    const char* name;
    std::string path;
    QString folder, field;
  } cases[] = {
      {"in UTF-8 folders", "/data/课题/申请书.xdx", QStringLiteral("/data/课题"), QStringLiteral("申请书.xdx")},
      {"a GBK name", "/data/" + zhang + ".xdx", QStringLiteral("/data"), unreadable + QStringLiteral(".xdx")},
      {"in a GBK folder", "/data/" + zhang + "/a.xdx", QStringLiteral("/data"), unreadable + QStringLiteral("/a.xdx")},
      {"deeper below one", "/data/" + zhang + "/课题/a.xdx", QStringLiteral("/data"),
       unreadable + QStringLiteral("/课题/a.xdx")},
      {"a GBK folder at the root", "/" + zhang + "/a.xdx", QStringLiteral("/"), unreadable + QStringLiteral("/a.xdx")},
      {"in the root", "/a.xdx", QStringLiteral("/"), QStringLiteral("a.xdx")},
      {"a bare name", "申请书.pdf", QString(), QStringLiteral("申请书.pdf")},
      {"nothing proposed", "", QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogStart start = dialogStartFor(c.path);
    EXPECT_EQ(start.folder, c.folder);
    EXPECT_EQ(start.name, c.field);
  }
}
#endif
