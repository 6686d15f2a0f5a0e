// The queue manager as the design button uses it: OpenReport answers 0 only
// for a job the store holds, with its own key, whose report it found in the
// report folder and handed to the shell opener; it records every request.
#include "appserver/QueueManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Shell.h"

#include "AppServerTestSupport.h"
#include "platform/com/OleCall.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VariantPrint.h"

namespace {

class QueueManagerTest : public ::testing::TestWithParam<TCreation> {
protected:
  void SetUp() override {
    SetTestClock(TDateTime(46367.5));
    SetShellHandler([this](const AnsiString& verb, const AnsiString& target) {
      FOpened.push_back(verb + " " + target);
      return FOpenerAccepts;
    });
  }
  void TearDown() override {
    SetShellHandler(nullptr);
    ClearTestClock();
  }

  // A report file as the server library leaves it.
  std::string WriteReport(const std::string& name) {
    return FInstall.FDir.WriteFile("server/Reports/" + name, "report");
  }

  TAppServerInstall FInstall;
  std::vector<std::string> FOpened;
  bool FOpenerAccepts = true;
};

INSTANTIATE_TEST_SUITE_P(Creation, QueueManagerTest,
                         ::testing::Values(TCreation::Direct, TCreation::InProcServer),
                         CreationName);

// The record a design run registers, reduced to what Request1 checks.
Variant SmallRecord() {
  Variant env = VarArrayCreate({1, 5});
  env[1] = "KULR31";
  env[5] = "boss";
  return VarArrayOf({env, VarArrayCreate({1, 0}), VarArrayCreate({1, 0})});
}

struct TOpenRow {
  const char* Name;
  std::vector<Variant> Args;
  int32_t Result;
};

// Guards against a report "opened" for a job that does not exist (a failed
// Request1 sends "ERROR"), for another job's key, for a job number that
// would lead out of the report folder, or for a request of the wrong shape;
// and against requests that leave no trace.
TEST_P(QueueManagerTest, OpenReportChecksTheJobAndRecordsEachRequest) {
  Variant server = FInstall.Create(GetParam(), ReportServerProgId);
  const AnsiString job = VarToStr(OleCall(server, "Request1", {SmallRecord(), "PC-01"}));
  ASSERT_EQ(job, "00000001");
  const AnsiString key = job.substr(0, 8) + "0001";
  WriteReport("KULR3100000001000000010001.txt");
  FInstall.FDir.WriteFile("server/00000001.txt", "outside");
  auto request = [](Variant number, Variant jobKey, Variant product) {
    return VarArrayOf({VarArrayOf({number, jobKey, "boss", product}), "boss", true});
  };
  const std::vector<TOpenRow> rows = {
      {"Opened", {request(job, key, int32_t{3})}, orOpened},
      {"OpenedWideTexts", {request(WideString(u"00000001"), WideString(u"000000010001"), int16_t{3})}, orOpened},
      {"FailedRequest", {request("ERROR", "ERROR0001", int32_t{3})}, orNoSuchJob},
      {"UnknownJob", {request("00000999", "000009990001", int32_t{3})}, orNoSuchJob},
      {"OtherJobsKey", {request(job, "000000020001", int32_t{3})}, orWrongKey},
      {"ShortKey", {request(job, "0001", int32_t{3})}, orWrongKey},
      {"NoArgument", {}, orBadArgument},
      {"TwoArguments", {request(job, key, int32_t{3}), true}, orBadArgument},
      {"NotAnArray", {"00000001"}, orBadArgument},
      {"Flat", {VarArrayOf({job, key, "boss", int32_t{3}})}, orBadArgument},
      {"JobTooShort", {VarArrayOf({VarArrayOf({job, key}), "boss", true})}, orBadArgument},
      {"ProductNotANumber", {request(job, key, "three")}, orBadArgument},
      {"ProductNull", {request(job, key, Variant::Null())}, orBadArgument},
      {"NumberNull", {request(Variant::Null(), key, int32_t{3})}, orBadArgument},
      {"NumberLeavesTheFolder", {request("../00000001", key, int32_t{3})}, orBadArgument},
      {"NumberWithBlank", {request("00000001 ", key, int32_t{3})}, orBadArgument},
      {"NumberEmpty", {request("", "0001", int32_t{3})}, orBadArgument},
      {"KeyLeavesTheFolder", {request(job, "00000001/../x", int32_t{3})}, orBadArgument},
  };
  for (const TOpenRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The form creates a queue manager for each run and releases it.
    Variant manager = FInstall.Create(GetParam(), QueueManagerProgId);
    std::vector<Variant> args = row.Args;
    EXPECT_PRED_FORMAT2(AssertSameVariant, Variant(row.Result),
                        OleInvoke(manager, "OpenReport", TInvokeKind::Method, args));
    EXPECT_EQ(VarToStr(OleGet(manager, "ErrorDescript")).empty(), row.Result == orOpened);
  }
  // Only the two opened rows reached the opener, with the job's report.
  const std::string report = "open " + FInstall.FServerPath + "Reports/KULR3100000001000000010001.txt";
  EXPECT_EQ(FOpened, (std::vector<std::string>{report, report}));
  const std::vector<TOpenRequest> log = TAppServerStore(FInstall.Config()).OpenRequests();
  ASSERT_EQ(log.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    EXPECT_EQ(log[i].Result, rows[i].Result);
    EXPECT_EQ(log[i].Requested.Value, 46367.5);
  }
  EXPECT_EQ(log[0].JobNumber, job);
  EXPECT_EQ(log[0].JobKey, key);
  EXPECT_EQ(log[0].Creator, "boss");
  EXPECT_EQ(log[0].Product, 3);
}

// Guards against 0 for a job whose report is missing or that the opener
// refused, against the HTML page not being found when there is no text
// report, and against the extension name of the job being left out.
TEST_P(QueueManagerTest, OpenReportFindsTheFileAndSaysWhyNot) {
  Variant server = FInstall.Create(GetParam(), ReportServerProgId);
  Variant record = SmallRecord();
  VarArrayRedim(record[0], 14);
  record[0][14] = "B";
  const AnsiString job = VarToStr(OleCall(server, "Request1", {record, "PC-01"}));
  ASSERT_EQ(job, "00000001");
  const Variant request =
      VarArrayOf({VarArrayOf({job, "000000010001", "boss", int32_t{3}}), "boss", true});
  Variant manager = FInstall.Create(GetParam(), QueueManagerProgId);
  auto open = [&] {
    std::vector<Variant> args{request};
    return OleInvoke(manager, "OpenReport", TInvokeKind::Method, args).AsInteger();
  };

  WriteReport("KULR3100000001000000010001.txt");  // without the extension name
  EXPECT_EQ(open(), orNoReport);
  EXPECT_NE(VarToStr(OleGet(manager, "ErrorDescript")).find("no report KULR3100000001000000010001B"),
            std::string::npos);

  const std::string html = WriteReport("KULR3100000001000000010001B.html");
  EXPECT_EQ(open(), orOpened);
  EXPECT_EQ(FOpened.back(), "open " + html);

  const std::string text = WriteReport("KULR3100000001000000010001B.txt");
  FOpenerAccepts = false;
  EXPECT_EQ(open(), orOpenFailed);
  EXPECT_EQ(FOpened.back(), "open " + text);
  EXPECT_NE(VarToStr(OleGet(manager, "ErrorDescript")).find("refused"), std::string::npos);
}

}  // namespace
