// Exclusive temporary files: private mode, a fresh name each time after the
// caller's prefix, a clear error for a folder that is not there, and removal
// by the scope object.
#include "platform/win/TempFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Paths.h"

namespace {

std::string Folder() {
  const char* base = getenv("KULR_TEST_OUTPUT");
  std::string root = base && *base ? base : "/tmp";
  ::mkdir(root.c_str(), 0755);
  std::string folder = root + "/tempfile-XXXXXX";
  return mkdtemp(folder.data()) ? folder + "/" : "";
}

// Guards against a predictable or reused name, and against a file others
// can read.
TEST(TempFileTest, CreatesPrivateFilesWithFreshNames) {
  const std::string folder = Folder();
  ASSERT_FALSE(folder.empty());
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    TTempFileScope file(CreateExclusiveTempFile(folder + "~Tarvo_20261213", ".tmp"));
    const std::string& name = file.FileName();
    EXPECT_EQ(name.rfind(folder + "~Tarvo_20261213", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 20u);
  for (const std::string& name : names) EXPECT_FALSE(FileExists(name)) << name;
}

// Guards against a missing folder passing silently.
TEST(TempFileTest, MissingFolderRaises) {
  EXPECT_THROW(CreateExclusiveTempFile("/nonexistent-folder-kulr/x", ".tmp"), EInOutError);
}

}  // namespace
