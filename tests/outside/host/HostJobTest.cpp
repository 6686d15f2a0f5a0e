// The host's job command: a stored job's record as JSON, texts decoded for
// a person, and clear failures for a bad number, a missing job and an
// installation whose server has stored nothing yet.
#include "host/HostJob.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "HostTestSupport.h"
#include "host/Install.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/Platform.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempDir.h"

namespace {

class HostJobTest : public testing::Test {
protected:
  void SetUp() override {
    TInstallOptions options;
    options.Folder = FDir / "demo";
    options.ServerModule = KULR_APPSERVER_MODULE_PATH;
    options.SeedFile = KULR_HOST_SEED_FILE;
    FInstall = InstallDemo(options);
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", FInstall.RegistryFile);
    FOldCodePage = GetACP();
    InitializePlatform();
  }
  void TearDown() override {
    FEnv.reset();
    SetSystemCodePage(FOldCodePage);
  }

  int Run(const std::vector<std::string>& args) {
    FOut.str("");
    FErr.str("");
    return RunJobCommand(args, FOut, FErr);
  }

  TTempDir FDir;
  TInstallResult FInstall;
  std::unique_ptr<TScopedEnv> FEnv;
  int FOldCodePage = 0;
  std::ostringstream FOut, FErr;
};

// Guards against a record printed with its byte strings undecoded (GBK on a
// UTF-8 terminal), values of the wrong JSON type, or columns left out.
TEST_F(HostJobTest, PrintsTheStoredRecordWithTextsDecoded) {
  TAppServerStore store(TAppServerConfig::FromProfile());
  const TDateTime created = ComposeDateTime(EncodeDate(2024, 3, 15), EncodeTime(9, 30, 0, 0));
  // "委外" in code page 936 (iconv -t GBK): CE AF CD E2.
  const Variant record = VarArrayOf(
      {Variant("KULR31"), Variant(AnsiString("\xCE\xAF\xCD\xE2")), Variant(u"\u59D4"),
       Variant(int32_t{2}), Variant(true), Variant(1.5), Variant(created), Variant(),
       Variant::Null(), VarArrayOf({Variant(int32_t{2}), Variant(AnsiString("2.\xCE\xAF\xCD\xE2"))})});
  const AnsiString number =
      store.AddJob(SaveVariant(record), "KULR31", "DS", "WS1", jsQueued, created);
  ASSERT_EQ(number, "00000001");

  ASSERT_EQ(Run({"1"}), 0) << FErr.str();
  EXPECT_EQ(FErr.str(), "");
  const nlohmann::json json = nlohmann::json::parse(FOut.str());
  EXPECT_EQ(json["job"], "00000001");
  EXPECT_EQ(json["programme"], "KULR31");
  EXPECT_EQ(json["creator"], "DS");
  EXPECT_EQ(json["workstation"], "WS1");
  EXPECT_EQ(json["status"], 0);
  EXPECT_EQ(json["created"], "2024-03-15 09:30:00");
  EXPECT_TRUE(json["updated"].is_null());
  // UTF-8 whatever the execution character set.
  const nlohmann::json expected = nlohmann::json::parse(reinterpret_cast<const char*>(
      u8R"(["KULR31", "委外", "委", 2, true, 1.5, "2024-03-15 09:30:00", null, null, [2, "2.委外"]])"));
  EXPECT_EQ(json["record"], expected) << json["record"].dump();
}

struct TFailureRow {
  const char* Name;
  std::vector<std::string> Args;
  bool StoreThere;
  int Code;
  const char* Message;
};

class HostJobFailureTest : public HostJobTest, public testing::WithParamInterface<TFailureRow> {};

// Guards against a missing job or store passing for success, and against a
// look-up that creates the server's store as a side effect.
TEST_P(HostJobFailureTest, FailsClearlyWithItsCode) {
  const TFailureRow& row = GetParam();
  if (row.StoreThere) TAppServerStore store(TAppServerConfig::FromProfile());
  EXPECT_EQ(Run(row.Args), row.Code);
  EXPECT_EQ(FOut.str(), "");
  EXPECT_NE(FErr.str().find(row.Message), std::string::npos) << FErr.str();
  EXPECT_EQ(std::filesystem::exists(FInstall.Folder + "appserver.db"), row.StoreThere);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostJobFailureTest,
    testing::Values(
        TFailureRow{"NoSuchJob", {"00000042"}, true, 1, "no job 00000042 in the server store"},
        TFailureRow{"NoStoreYet", {"1"}, false, 1, "does not exist yet"},
        TFailureRow{"NotDigits", {"12a"}, false, 2, "\"12a\" is not a job number"},
        TFailureRow{"TooLong", {"123456789"}, false, 2, "is not a job number"},
        TFailureRow{"NoNumber", {}, false, 2, "give one job number"},
        TFailureRow{"TwoNumbers", {"1", "2"}, false, 2, "give one job number"}),
    [](const testing::TestParamInfo<TFailureRow>& info) { return std::string(info.param.Name); });

}  // namespace
