/*
 * Tests ReadFileLimited, CheckRegularFile and QuotedExcerpt. Each bad-input row goes through both
 * the full read and the check alone, and each must throw EInOutError carrying the row's errno and
 * a message that quotes the path after the file's kind. The other tests cover the byte limit and
 * the escaping of excerpts.
 */
#include "platform/win/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/win/TempDir.h"

namespace {

struct TBadFile {
  const char* Name;
  // An empty Path means the test makes a FIFO under FDir, because it cannot be named in advance.
  std::string Path;  // "" : made by the test in its folder
  int Error;
  const char* Says;
};

class FileReadBadInput : public testing::TestWithParam<TBadFile> {
protected:
  TTempDir FDir;
};

// Each kind is refused at once (a FIFO or /dev/zero used to block or read
// forever) and the message names the file and the reason.
TEST_P(FileReadBadInput, RefusedWithNamedReason) {
  const TBadFile& row = GetParam();
  std::string path = row.Path;
  if (path.empty()) {
    path = FDir / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  }
  // With whole true the file is read, and with false it is only checked. Both must throw, so
  // reaching FAIL means the input was accepted.
  for (const bool whole : {true, false}) {
    try {
      if (whole) ReadFileLimited(path, "script");
      else CheckRegularFile(path, "script");
      FAIL() << "accepted " << path;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode(), row.Error);
      // "script" is the kind passed as the second argument, and it is echoed before the quoted
      // path.
      EXPECT_NE(e.Message().find("Cannot read script \"" + path + "\""), std::string::npos)
          << e.Message();
      EXPECT_NE(e.Message().find(row.Says), std::string::npos) << e.Message();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileReadBadInput,
    testing::Values(TBadFile{"Fifo", "", EINVAL, "not a regular file (a FIFO)"},
                    TBadFile{"DevZero", "/dev/zero", EINVAL, "(a character device)"},
                    TBadFile{"Folder", "/tmp", EISDIR, "(a folder)"},
                    TBadFile{"Missing", "/nonexistent/x", ENOENT, "No such file"}),
    [](const testing::TestParamInfo<TBadFile>& info) { return std::string(info.param.Name); });

// The limit is inclusive: 1000 bytes at a limit of 1000 comes back whole, while 999 is one byte
// short and gives EFBIG. An empty file reads as "" under the default limit.
TEST(FileRead, ReadsUpToTheLimitAndRefusesBeyond) {
  TTempDir dir;
  const std::string path = dir.WriteFile("f", std::string(1000, 'a'));
  EXPECT_EQ(ReadFileLimited(path, "profile", 1000), std::string(1000, 'a'));
  try {
    ReadFileLimited(path, "profile", 999);
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode(), EFBIG);
    EXPECT_NE(e.Message().find("larger than the limit of 999 bytes"), std::string::npos);
  }
  EXPECT_EQ(ReadFileLimited(dir.WriteFile("empty", ""), "profile"), "");
}

TEST(FileRead, ExcerptEscapesWhatCouldReachTheTerminal) {
  const struct {
    std::string In;
    size_t Max;
    std::string Out;
  } rows[] = {
      {"plain text", 80, "\"plain text\""},
      {"\x1B[2J\a", 80, "\"\\x1B[2J\\x07\""},
      {"a\"b\\c\r\n\t", 80, "\"a\\\"b\\\\c\\r\\n\\t\""},
      {std::string("a\0b", 3), 80, "\"a\\x00b\""},
      {"\xE4\xB8\xAD", 80, "\"\xE4\xB8\xAD\""},       // valid UTF-8 kept
      {"\xE4\xB8", 80, "\"\\xE4\\xB8\""},             // cut sequence
      {"\xC0\xAF\xED\xA0\x80", 80, "\"\\xC0\\xAF\\xED\\xA0\\x80\""},  // overlong, surrogate
      {"\x7F\xFF", 80, "\"\\x7F\\xFF\""},
      {"abcdef", 4, "\"abcd\"..."},
      {"ab\xE4\xB8\xAD", 4, "\"ab\"..."},  // never half a character
  };
  // Max counts input bytes, so "abcdef" at 4 keeps "abcd" plus "...". With "ab" and a 3-byte
  // character, a cut at 4 would split the character, so the excerpt stops at "ab".
  for (const auto& row : rows) EXPECT_EQ(QuotedExcerpt(row.In, row.Max), row.Out) << row.Out;
}

}  // namespace
