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
