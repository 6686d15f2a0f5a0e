// The report's server library run from the condition form, with the test
// library (svrlib/TestSvrLib.cpp) copied into the server profile's library
// folders as "KULR31S.DLL": which folder's library runs, the parameter
// arrays by position, what is recorded after a run, every way a run fails,
// and a library fetched by the updater into the "S_PKG" folder.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "forms/BaseGene.h"
#include "lib/ZipTestSupport.h"
#include "platform/rtl/VariantPrint.h"
#include "platform/rtl/VariantStream.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/FileBytes.h"
#include "platform/win/Platform.h"
#include "ConditionFormFixture.h"

namespace {

namespace fs = std::filesystem;

bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// 委外 in code page 936: a condition value that must arrive as these bytes.
const AnsiString GbkValue = "\xCE\xAF\xCD\xE2";

class ServerLibrary : public ConditionForm {
protected:
  void SetUp() override {
    ConditionForm::SetUp();
    FolderA = *Folder + "/libA/";
    FolderB = *Folder + "/lib_s_pkg/";  // upper-cased, it holds "S_PKG"
    Record = *Folder + "/record.bin";
    for (const std::string& folder : {FolderA, FolderB}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    for (const char* suffix : {"", ".module", ".freed"}) fs::remove(Record + suffix);
    // Folder A first, then B, as the profile lists them.
    SetInstalledValue("HelmarS.ini", "WorkDLLPath", "S_PKG", "libA/");
    SetInstalledValue("HelmarS.ini", "WorkDLLPath", "B", "lib_s_pkg/");
    FTemp = std::make_unique<TScopedEnv>("TMPDIR", *Folder);
    FRecordEnv = std::make_unique<TScopedEnv>("KULR_TESTSVR_RECORD", Record);
    Form = ShownForm();
    ASSERT_NE(Form, nullptr);
  }
  void TearDown() override {
    for (const char* name : {"KULR_TESTSVR_RAISE", "KULR_TESTSVR_RAISE_TEXT", "KULR_TESTSVR_ERROR"}) unsetenv(name);
    FRecordEnv.reset();
    FTemp.reset();
    ConditionForm::TearDown();
  }

  static void PutLibrary(const std::string& folder) {
    fs::copy_file(KULR_TEST_SVRLIB_PATH, folder + "KULR31S.DLL", fs::copy_options::overwrite_existing);
  }
  // Switches the updater on (the installation writes it off unless it
  // serves the library for download).
  void SwitchUpdaterOn() {
    SetInstalledValue("registry.ini", "HKEY_LOCAL_MACHINE\\Software\\PELK\\Wendrel", "GoAhead", "\"1\"");
    InitializePlatform();
  }

  bool Run(const AnsiString& kind = "A") {
    return Form->RunServerLibrary("20240115000123", "KULR31", "202401150001", 1, VarArrayOf({Variant(GbkValue)}),
                                  "DEMO", kind, "Server.Class", "U01", "DEMO", "HTM");
  }
  Variant RecordedParams() { return LoadVariant(ReadFileBytes(Record)); }

  std::string FolderA, FolderB, Record;
  std::unique_ptr<TScopedEnv> FTemp, FRecordEnv;
  TKulrTestForm* Form = nullptr;
};

// ---- Runs and what they record ----

struct TRunCase {
  const char* Name;
  bool InA, InB;
  const char* Raise;  // KULR_TESTSVR_RAISE
  const char* RaiseText;
  const char* ErrorText;  // what GetLastErrorText answers
  bool Result;
  const char* RanFrom;  // "A", "B" or "" (nothing ran)
  const char* Codes;    // FMsgCodes afterwards (messages recorded before the run: one "E;-1")
  std::vector<AnsiString> Texts;  // parts FMsgTexts must hold
};

class ServerLibraryRun : public ServerLibrary, public ::testing::WithParamInterface<TRunCase> {};

// Guards against the wrong library running, a raise escaping or passing
// for success, the controller's text being lost or wiping a raise's
// message, and a controller or library left behind.
TEST_P(ServerLibraryRun, RunsRecordsAndUnloads) {
  const TRunCase& c = GetParam();
  if (c.InA) PutLibrary(FolderA);
  if (c.InB) PutLibrary(FolderB);
  if (*c.Raise) setenv("KULR_TESTSVR_RAISE", c.Raise, 1);
  setenv("KULR_TESTSVR_RAISE_TEXT", c.RaiseText, 1);
  setenv("KULR_TESTSVR_ERROR", c.ErrorText, 1);
  Form->RecordError("before the run");

  EXPECT_EQ(Run(), c.Result);
  EXPECT_EQ(Form->FMsgCodes, c.Codes);
  for (const AnsiString& part : c.Texts) EXPECT_TRUE(Has(Form->FMsgTexts, part)) << Form->FMsgTexts;
  if (*c.RanFrom != '\0') {
    const std::string folder = std::string(c.RanFrom) == "A" ? FolderA : FolderB;
    EXPECT_EQ(fs::canonical(ReadFileBytes(Record + ".module")), fs::canonical(folder + "KULR31S.DLL"));
    EXPECT_EQ(ReadFileBytes(Record + ".freed"), "1") << "the controller was not freed";
    // Unloaded: asking for the library without loading it finds nothing.
    for (const std::string& path : {FolderA + "KULR31S.DLL", FolderB + "KULR31S.DLL"}) {
      void* still = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
      EXPECT_EQ(still, nullptr) << path << " stayed loaded";
      if (still) dlclose(still);
    }
  } else {
    EXPECT_FALSE(fs::exists(Record));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerLibraryRun,
    ::testing::Values(
        // An empty text from the controller clears what was recorded.
        TRunCase{"FirstFolderWins", true, true, "", "", "", true, "A", "", {}},
        TRunCase{"OnlyInSecondFolder", false, true, "", "", "", true, "B", "", {}},
        TRunCase{"ControllerErrorTextIsRecorded", true, false, "", "", "no rows", true, "A",
                 "E;-1; E;-1; ", {"before the run", "no rows"}},
        TRunCase{"RaiseKeepsItsMessageDespiteEmptyText", true, false, "exception", "disk full", "", false, "A",
                 "E;-1; E;-1; ", {"disk full"}},
        TRunCase{"RaiseAndControllerText", true, false, "exception", "disk full", "and more", false, "A",
                 "E;-1; E;-1; E;-1; ", {"disk full", "and more"}},
        TRunCase{"StandardExceptionIsCaught", true, false, "std", "bad alloc", "", false, "A", "E;-1; E;-1; ",
                 {"bad alloc"}},
        TRunCase{"ExceptionOfAnyTypeIsCaught", true, false, "other", "", "", false, "A", "E;-1; E;-1; ",
                 {"unknown kind"}},
        // The updater is off: nothing fetches the missing library.
        TRunCase{"InNoFolder", false, false, "", "", "", false, "", "E;-1; E;-1; ",
                 {"KULR31S.DLL is in none of the library folders", "libA/", "lib_s_pkg/"}}),
    [](const ::testing::TestParamInfo<TRunCase>& info) { return std::string(info.param.Name); });

// ---- The parameter arrays ----

// Guards against a parameter moved, a kind compared with its case, or a
// byte string converted on its way to the library.
TEST_F(ServerLibrary, PassesParametersByPositionForEachKind) {
  PutLibrary(FolderA);
  Form->FProductCode = 7;
  Form->FConditionsBuilt = true;
  const Variant values = VarArrayOf({Variant(GbkValue)});
  ASSERT_TRUE(Run("a"));
  const Variant full = VarArrayOf({Variant("20240115000123"), Variant("HTM"), Variant("DEMO"), Variant("U01"),
                                   Variant("DEMO"), values, Variant(int32_t{1}), Variant("A"),
                                   Variant("202401150001"), Variant(int32_t{7}), Variant(int32_t{1}),
                                   Variant(Form->GetUICodePage())});
  EXPECT_PRED_FORMAT2(AssertSameVariant, full, RecordedParams());

  for (const char* kind : {"B", "b"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(Run(kind));
    const Variant shortArray = VarArrayOf({Variant("20240115000123"), Variant("DEMO"), Variant("U01"), values,
                                           Variant("DEMO"), Variant("202401150001"), Variant(int32_t{7})});
    EXPECT_PRED_FORMAT2(AssertSameVariant, shortArray, RecordedParams());
  }
}

// ---- Failures before the controller ----

// Guards against a library that cannot run passing silently: each failure
// leaves the reason, naming the library (and the folders where it was
// looked for).
TEST_F(ServerLibrary, NotLoadableOrWithoutExportIsRecorded) {
  std::ofstream(FolderA + "KULR31S.DLL") << "not a library";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Has(Form->FMsgTexts, "KULR31S.DLL cannot be loaded")) << Form->FMsgTexts;

  Form->RecordError("");
  // A real library, but not a report's: it has no GetSvrController.
  fs::copy_file(KULR_TEST_NO_EXPORT_LIB, FolderA + "KULR31S.DLL", fs::copy_options::overwrite_existing);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Has(Form->FMsgTexts, "does not export GetSvrController")) << Form->FMsgTexts;
  EXPECT_FALSE(fs::exists(Record));
}

TEST_F(ServerLibrary, NoLibraryFolderIsRecorded) {
  SetInstalledValue("registry.ini", "HKEY_LOCAL_MACHINE\\Software\\ORLAN\\Helmar", "ServerPath", "\"\"");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Has(Form->FMsgTexts, "names no library folder")) << Form->FMsgTexts;
}

// ---- The updater ----

// Sets the host's description of kulr31s.dll for one test.
class TFileDescription {
public:
  TFileDescription(const std::string& db, const std::string& modify, const std::string& path) : FDb(db) {
    Exec("UPDATE FILES SET MODIFY = '" + modify + "', PATH = '" + path + "' WHERE NAME = 'kulr31s.dll'");
  }
  ~TFileDescription() {
    Exec("UPDATE FILES SET MODIFY = '2024-01-15 10:30:00', PATH = '\\\\demo-server\\workdll\\KUL\\KULR31S.DLL' "
         "WHERE NAME = 'kulr31s.dll'");
  }

private:
  void Exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(FDb.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  std::string FDb;
};

// Guards against a missing library fetched into the wrong folder: with A
// first and the "S_PKG" folder second, the copy lands in the second and
// runs from there.
TEST_F(ServerLibrary, FetchesMissingLibraryIntoThePackageFolder) {
  SwitchUpdaterOn();
  const std::string source = *Folder + "/source/";
  fs::create_directories(source);
  WriteZip(source + "kulr31s.dll.zip", {{"KULR31S.DLL", ReadFileBytes(KULR_TEST_SVRLIB_PATH)}});
  TFileDescription description(*Folder + "/company.db", "2030-01-01 00:00:00", source + "KULR31S.DLL");

  EXPECT_TRUE(Run()) << Form->FMsgTexts;
  EXPECT_FALSE(fs::exists(FolderA + "KULR31S.DLL"));
  EXPECT_EQ(ReadFileBytes(Record + ".module").empty(), false);
  EXPECT_EQ(fs::canonical(ReadFileBytes(Record + ".module")), fs::canonical(FolderB + "KULR31S.DLL"));
}

// Guards against an updater failure passing silently: the run stops with
// the updater's reason, the library and the folders. Nobody answers the
// Abort/Retry dialog here, which counts as Abort.
TEST_F(ServerLibrary, UpdaterFailureIsRecorded) {
  SwitchUpdaterOn();
  TFileDescription description(*Folder + "/company.db", "2030-01-01 00:00:00", *Folder + "/nowhere/KULR31S.DLL");
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Has(Form->FMsgTexts, "could not be brought up to date")) << Form->FMsgTexts;
  EXPECT_TRUE(Has(Form->FMsgTexts, "DownLoad new file[")) << Form->FMsgTexts;
  ASSERT_FALSE(Application().Journal().empty());
  const TDialogRecord& dialog = Application().Journal().back();
  EXPECT_NE(dialog.FindButton("Abort"), nullptr);
  EXPECT_NE(dialog.FindButton("Retry"), nullptr);
  EXPECT_FALSE(fs::exists(Record));
}

}  // namespace
