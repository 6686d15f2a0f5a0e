// The file updater with the installation's real download library: the
// host's two description forms, the switch in the registry, the network
// path, fetching and unpacking from a local source folder, the Abort/Retry
// dialog and the updater's log.

#include "lib/ZUBDownLoadNewFileU.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/ZipTestSupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/FileBytes.h"
#include "platform/win/TempDir.h"

namespace {

namespace fs = std::filesystem;

// How many lines of today's updater log hold text.
int LogLines(const std::string& text) {
  const std::string log = GetHostExeDir() + "Log/Alert_ZUBDownLoadNewFileU_" + FormatDateTime("yyyymmdd", Now()) + ".log";
  std::ifstream in(log, std::ios::binary);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(text) != std::string::npos) ++count;
  return count;
}

const char SwitchKey[] = "[HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel]\n";

// ---- Descriptions ----

struct TDescriptionCase {
  const char* Name;
  const char* Description;
  const char* Stamp;
  const char* Folder;
};

class FileDescription : public ::testing::TestWithParam<TDescriptionCase> {};

// Guards against a form read wrongly, the other form's markers taken for
// this one's, or the file's name kept in the folder.
TEST_P(FileDescription, GivesStampAndSourceFolder) {
  AnsiString stamp = "old";
  AnsiString folder = "old";
  ParseFileDescription(GetParam().Description, stamp, folder);
  EXPECT_EQ(stamp, GetParam().Stamp);
  EXPECT_EQ(folder, GetParam().Folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDescription,
    ::testing::Values(
        TDescriptionCase{"Tagged",
                         "<File><Name>kulr31s.dll</Name><Modify>2024-01-15 10:30:00</Modify>"
                         "<Path>\\\\demo-server\\workdll\\KUL\\KULR31S.DLL</Path></File>",
                         "2024-01-15 10:30:00", "\\\\demo-server\\workdll\\KUL\\"},
        TDescriptionCase{"Assignment", "Name = 'AbcS.dll' Modify = '2005-01-01' Path = '\\\\srv\\lib\\AbcS.dll'",
                         "2005-01-01", "\\\\srv\\lib\\"},
        TDescriptionCase{"TaggedWinsOverAssignment", "Modify = 'x' <Modify>1</Modify> <Path>/a/b.dll</Path>", "1",
                         "/a/"},
        TDescriptionCase{"WebAddress", "<Modify>2024-01-15</Modify><Path>http://127.0.0.1:8080/Download/KULR31S.DLL</Path>",
                         "2024-01-15", "http://127.0.0.1:8080/Download/"},
        TDescriptionCase{"Neither", "AbcS.dll 2005-01-01 \\\\srv\\lib", "", ""},
        TDescriptionCase{"Unclosed", "<Modify>2005-01-01 <Path>\\\\srv\\lib\\AbcS.dll", "", ""}),
    [](const ::testing::TestParamInfo<TDescriptionCase>& info) { return std::string(info.param.Name); });

// ---- The switch ----

struct TSwitchCase {
  const char* Name;
  const char* Registry;  // the file's text
  bool Enabled;
  int LogLines;  // new lines of the missing-key text
};

class UpdaterSwitch : public ::testing::TestWithParam<TSwitchCase> {};

// Guards against blanks defeating the switch, anything but "1" turning it
// on, and a missing key going unlogged.
TEST_P(UpdaterSwitch, IsOnOnlyForOne) {
  TTempDir dir;
  TScopedEnv registry("KULR_REGISTRY", dir.WriteFile("registry.ini", GetParam().Registry));
  const char* missing = "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH";
  const int before = LogLines(missing);
  EXPECT_EQ(UpdaterEnabled(), GetParam().Enabled);
  EXPECT_EQ(LogLines(missing) - before, GetParam().LogLines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterSwitch,
    ::testing::Values(TSwitchCase{"OneWithBlanks", "[HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel]\nGoAhead=\" 1 \"\n",
                                  true, 0},
                      TSwitchCase{"Zero", "[HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel]\nGoAhead=0\n", false, 0},
                      TSwitchCase{"Two", "[HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel]\nGoAhead=11\n", false, 0},
                      TSwitchCase{"ValueMissing", "[HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel]\nOther=1\n", false, 0},
                      TSwitchCase{"KeyAbsent", "[HKEY_LOCAL_MACHINE\\Software\\ORLAN\\Helmar]\nClientPath=/x/\n",
                                  false, 1}),
    [](const ::testing::TestParamInfo<TSwitchCase>& info) { return std::string(info.param.Name); });

// ---- Updating ----

class Updater : public ::testing::Test {
protected:
  void SetUp() override {
    Registry = std::make_unique<TScopedEnv>("KULR_REGISTRY", Dir.WriteFile("registry.ini", std::string(SwitchKey) + "GoAhead=1\n"));
    Temp = std::make_unique<TScopedEnv>("TMPDIR", Dir / "tmp");
    fs::create_directories(Dir / "tmp");
    fs::create_directories(Dir / "Local");
    fs::create_directories(Dir / "Source");
    Local = Dir / "Local/AbcS.dll";
    OldDriver = Application().SetDialogDriver(nullptr);
    Application().ClearJournal();
  }
  void TearDown() override {
    Application().SetDialogDriver(OldDriver);
    SetZUBDownLoadLibraryName(ZUBDownLoadLibraryName);
  }
  // The archive the source folder offers ("abcs.dll.zip", as the updater
  // names it in lower case).
  void OfferArchive(const std::string& content) { WriteZip(Dir / "Source/abcs.dll.zip", {{"AbcS.dll", content}}); }
  bool Update(bool interactive, AnsiString& error) {
    return UpdateFromSource("2030-01-01 00:00:00", Dir / "Source", Local, interactive, error);
  }

  TTempDir Dir;
  std::unique_ptr<TScopedEnv> Registry, Temp;
  std::string Local;
  TApplication::TDialogDriver OldDriver;
};

// Guards against the whole chain: the archive fetched from the source
// folder (named in lower case there) and unpacked over the local file.
TEST_F(Updater, FetchesAndUnpacksTheNewerCopy) {
  Dir.WriteFile("Local/AbcS.dll", "old");
  OfferArchive("new");
  AnsiString error;
  EXPECT_TRUE(Update(true, error)) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(ReadFileBytes(Local), "new");
  EXPECT_TRUE(Application().Journal().empty());
  EXPECT_TRUE(fs::exists(Dir / "tmp/AbcS.dll.zip")) << "the local archive is kept";
}

// Guards against the updater doing anything while switched off, even
// without a download library.
TEST_F(Updater, SwitchedOffIsSuccessWithoutTheLibrary) {
  Registry = std::make_unique<TScopedEnv>("KULR_REGISTRY", Dir.WriteFile("registry.ini", std::string(SwitchKey) + "GoAhead=0\n"));
  SetZUBDownLoadLibraryName("NoSuchDownLoad.dll");
  AnsiString error;
  EXPECT_TRUE(Update(true, error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(fs::exists(Local));
}

TEST_F(Updater, MissingLibraryFailsAndLogs) {
  SetZUBDownLoadLibraryName("NoSuchDownLoad.dll");
  const char* text = "function ZubDownLoad.CompareFileToDown not found!";
  const int before = LogLines(text);
  AnsiString error;
  EXPECT_FALSE(Update(true, error));
  EXPECT_EQ(error, text);
  EXPECT_EQ(LogLines(text) - before, 1);
}

// Guards against a file on a share being replaced, and against the check
// refusing a share's file that is current.
TEST_F(Updater, NetworkPathFailsOnlyWhenNewerExists) {
  AnsiString error;
  EXPECT_FALSE(UpdateFromSource("2030-01-01", Dir / "Source", "\\\\srv\\lib\\AbcS.dll", false, error));
  EXPECT_EQ(error, "Net File can't update![\\\\srv\\lib\\AbcS.dll]");

  // An existing file named through "\\" (the file system reads it as "/").
  Dir.WriteFile("share/lib/AbcS.dll", "current");
  const std::string share = Dir / "share\\\\lib\\AbcS.dll";
  error.clear();
  EXPECT_TRUE(UpdateFromSource("2001-01-01", Dir / "Source", share, false, error)) << error;
  EXPECT_EQ(ReadFileBytes(Dir / "share/lib/AbcS.dll"), "current");
}

struct TFailCase {
  const char* Name;
  const char* Archive;  // "" none, else the source archive's bytes ("zip" a good archive)
  bool Interactive;
  std::vector<TModalResult> Answers;
  // Called before answering dialog i: the test changes what the source offers.
  bool FixBeforeRetry;
  bool Ok;
  const char* ErrorStart;  // formatted with the local file
  size_t Dialogs;
};

class UpdaterFailure : public Updater, public ::testing::WithParamInterface<TFailCase> {};

// Guards against a failure passing silently, Retry not trying again, Abort
// trying again, and a dialog shown when nobody is there to answer.
TEST_P(UpdaterFailure, ReportsAndRetries) {
  const TFailCase& c = GetParam();
  if (std::string(c.Archive) == "zip")
    OfferArchive("new");
  else if (*c.Archive)
    Dir.WriteFile("Source/abcs.dll.zip", c.Archive);
  size_t asked = 0;
  Application().SetDialogDriver([&](const TDialogRecord& record) -> int {
    EXPECT_EQ(record.DlgType, mtError);
    EXPECT_NE(record.FindButton("Abort"), nullptr);
    EXPECT_NE(record.FindButton("Retry"), nullptr);
    if (c.FixBeforeRetry) OfferArchive("fixed");
    return asked < c.Answers.size() ? c.Answers[asked++] : mrAbort;
  });
  AnsiString error;
  EXPECT_EQ(Update(c.Interactive, error), c.Ok);
  std::string expected = c.ErrorStart;
  if (const size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, Local);
  EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  EXPECT_EQ(Application().Journal().size(), c.Dialogs);
  if (c.Ok) {
    EXPECT_EQ(ReadFileBytes(Local), "fixed");
  } else {
    EXPECT_GE(LogLines(expected), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdaterFailure,
    ::testing::Values(
        TFailCase{"DownloadNotInteractive", "", false, {}, false, false, "DownLoad new file[%s] failed. the archive", 0},
        TFailCase{"DownloadAbort", "", true, {mrAbort}, false, false, "DownLoad new file[%s] failed. the archive", 1},
        TFailCase{"DownloadRetryThenAbort", "", true, {mrRetry, mrAbort}, false, false, "DownLoad new file[%s] failed.", 2},
        TFailCase{"DownloadRetryFetchesAgain", "", true, {mrRetry}, true, true, "", 1},
        TFailCase{"UnzipNotInteractive", "not a zip", false, {}, false, false, "Unzip new file[%s] failed. the archive",
                  0},
        TFailCase{"UnzipAbort", "not a zip", true, {mrAbort}, false, false, "Unzip new file[%s] failed.", 1}),
    [](const ::testing::TestParamInfo<TFailCase>& info) { return std::string(info.param.Name); });

// Guards against an unattended run looping on the Retry default: with no
// dialog driver nobody answers, which counts as Abort.
TEST_F(Updater, NobodyToAnswerCountsAsAbort) {
  AnsiString error;
  EXPECT_FALSE(Update(true, error));
  EXPECT_EQ(Application().Journal().size(), 1u);
  EXPECT_NE(error.find("DownLoad new file["), std::string::npos) << error;
}

}  // namespace
