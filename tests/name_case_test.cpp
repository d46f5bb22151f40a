// Names in capitals, as file systems that ignore case compare them, and
// whether a folder's file system does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "format/name_case.h"
#include "test_support.h"

using namespace velmora;
using namespace velmora::test;

TEST(NameCase, LettersOfEveryScriptInCapitalsAndNothingElseChanged) {
  struct Case {
    std::string name, capitals;
  } cases[] = {
      {"Zhang San/申报书-v2.pdf", "ZHANG SAN/申报书-V2.PDF"},
      {"lǚ éàü ωσ ж", "LǙ ÉÀÜ ΩΣ Ж"},
      {"ｆｕｌｌ", "ＦＵＬＬ"},
      {"张三，（2026）.xdx", "张三，（2026）.XDX"},
      {"", ""},
#ifndef _WIN32
      // A GBK name from Windows ("张三" and ".xdx"): its bytes stay.
      {"\xD5\xC5\xC8\xFD.xdx", "\xD5\xC5\xC8\xFD.XDX"},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(inCapitals(c.name), c.capitals) << c.name;
}

// Asking leaves nothing behind, also where the folder is yet to be made.
TEST(NameCase, AFolderIsAskedWithoutATrace) {
  TempDir dir;
  for (const std::string& folder : {dir.path(""), dir.path("not/yet")}) {
#ifdef _WIN32
    EXPECT_TRUE(namesFoldCase(folder)) << folder;
#else
    EXPECT_FALSE(namesFoldCase(folder)) << folder;  // a Linux file system of the machine's own
#endif
    EXPECT_TRUE(std::filesystem::is_empty(dir.dir())) << folder;
  }
}
