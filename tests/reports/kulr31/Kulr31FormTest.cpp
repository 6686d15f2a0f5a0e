// The KULR31 report form as the controller makes it, over the demo
// installation, the demo host and the in-process report server and queue
// manager: its job record, the submissions of OK, direct query, design and
// web report, run requests, button rules, output and footer/sign-off.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ConditionFormFixture.h"
#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "forms/BaseOptU.h"
#include "forms/RunningWinCF.h"
#include "host/HostScript.h"
#include "platform/vcl/Animate.h"
#include "lib/LibStrs.h"
#include "platform/com/ComObj.h"
#include "platform/com/DispatchObject.h"
#include "platform/env/HelmarINI.h"
#include "platform/env/ServerProgIds.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/net/LoopbackHttp.h"
#include "platform/net/XMLHTTP.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VarConvert.h"
#include "platform/rtl/VariantStream.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "reports/kulr31/Kulr31CF.h"

// The report form with its library's path, and a server library run that
// is recorded instead of loaded (its runner is tested on its own).
class TKulr31TestForm : public TfrmKulr31 {
  KULR_CLASS(TKulr31TestForm, TfrmKulr31)
  explicit TKulr31TestForm(TComponent* owner) : TfrmKulr31(owner) { Live = this; }
  ~TKulr31TestForm() override {
    if (Live == this) Live = nullptr;
  }
  void SetupProgram() override {
    TfrmKulr31::SetupProgram();
    if (KindF) FReportKind = "F";
  }
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmKulr31::Initialize(params);
  }
  struct TRun {
    AnsiString JobNumber, ProgramCode, JobKey, Kind, ServerClass, ExtName;
    int32_t Flag = 0;
    Variant Values;
    bool ConditionsBuilt = true;
  };
  bool RunServerLibrary(const AnsiString& jobNumber, const AnsiString& programCode, const AnsiString& jobKey,
                        int32_t flag, const Variant& values, const AnsiString&, const AnsiString& reportKind,
                        const AnsiString& serverClass, const AnsiString&, const AnsiString&,
                        const AnsiString& extName) override {
    Runs.push_back({jobNumber, programCode, jobKey, reportKind, serverClass, extName, flag, values, FConditionsBuilt});
    if (RunRaises) throw Exception("the library raised");
    // What the library leaves for the queue manager to open: the report
    // in the installation's report folder, named by the main table.
    if (RunSucceeds && !jobNumber.empty() && UpperCase(jobNumber) != "ERROR") {
      const std::filesystem::path folder = std::string(THelmarIniS().ServerPath()) + "Reports";
      std::filesystem::create_directories(folder);
      std::ofstream(folder / std::string(programCode + jobNumber + jobKey + extName + ".txt")) << "report\n";
    }
    return RunSucceeds;
  }
  std::vector<TRun> Runs;
  static inline bool RunSucceeds = true;
  static inline bool RunRaises = false;
  static inline bool KindF = false;
  static inline TKulr31TestForm* Live = nullptr;
};

const TClass& TKulr31TestForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulr31TestForm>().Factory().Build();
  return record;
}

namespace {

// A browser automation object that records what it is told.
class TFakeBrowser : public TDispatchObject {
public:
  static inline std::vector<std::string> Calls;
  Variant Get() const { return Variant(); }
  void Put(const Variant& value) { Calls.push_back("put " + VarToStr(value)); }
  void Navigate(const Variant& address) { Calls.push_back("Navigate " + VarToStr(address)); }

protected:
  const TDispatchTable& DispatchTable() const override {
    static const TDispatchTable table = TDispatchTableBuilder<TFakeBrowser>("TFakeBrowser")
                                            .AddProperty("Visible", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("left", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("top", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("height", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("width", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("menubar", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("addressbar", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddProperty("toolbar", &TFakeBrowser::Get, &TFakeBrowser::Put)
                                            .AddMethod("Navigate", &TFakeBrowser::Navigate)
                                            .Build();
    return table;
  }
};

const char* const BrowserProgId = "InternetExplorer.Application";

std::string FindFile(const std::string& folder, const char* name) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename() == name) return entry.path().string();
  return {};
}

// Runs sql on a database of the installation; the rows' first columns.
std::vector<std::string> RunSql(const std::string& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
    rows.emplace_back(bytes != nullptr ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DialogShown(const AnsiString& part) {
  for (const AnsiString& text : DialogTexts())
    if (text.find(part) != AnsiString::npos) return true;
  return false;
}

class Kulr31Form : public ConditionForm {
protected:
  static void SetUpTestSuite() {
    ConditionForm::SetUpTestSuite();
    RegisterKulr31Classes();
    RegisterClass(TKulr31TestForm::StaticClass());
  }
  void SetUp() override {
    ConditionForm::SetUp();
    SetFormClass(&TKulr31TestForm::StaticClass());
    TKulr31TestForm::RunSucceeds = true;
    TKulr31TestForm::RunRaises = false;
    TKulr31TestForm::KindF = false;
    TFakeBrowser::Calls.clear();
    (void)CreateOleObject(ReportServerProgId);  // makes the server's store
    StoreFile = FindFile(*Folder, "appserver.db");
    CompanyFile = *Folder + "/company.db";
  }
  void TearDown() override {
    ClearTestClock();
    SetShellHandler({});
    UnregisterClassFactory(BrowserProgId);
    UnregisterClassFactory(QueueManagerProgId);
    ConditionForm::TearDown();
  }

  TKulr31TestForm* Open() {
    EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
    TKulr31TestForm* form = TKulr31TestForm::Live;
    if (form != nullptr) Controller->SetVisible(-1);
    Application().ClearJournal();
    return form;
  }

  // The conditions of the record under test: suppliers S001..S005, return
  // dates typed last day first, the arrival notes.
  static void Fill(TKulr31TestForm* form) {
    form->sp01->edBegin->SetText("S001");
    form->sp01->edFinal->SetText("S005");
    form->sp02->edBegin->SetText("2026/11/30");
    form->sp02->edFinal->SetText("2026/11/01");
    form->cbo03->SetItemIndex(1);
  }

  std::string LastJobRecord() {
    const auto rows = RunSql(StoreFile, "SELECT JOBRECORD FROM jobs ORDER BY JOBID DESC LIMIT 1");
    return rows.empty() ? std::string() : rows[0];
  }
  int JobCount() { return static_cast<int>(RunSql(StoreFile, "SELECT JOBID FROM jobs").size()); }

  std::string StoreFile;
  std::string CompanyFile;
};

// Guards against a form that reports another version to the host.
TEST_F(Kulr31Form, ReportsItsLastRevisionAsVersion) {
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(Controller->GetVersion(), u"880730-0.00.01");
}

// Guards against any change of the job record the report server stores
// (golden file: SaveVariant bytes of the record as it went over the wire,
// written with KULR_WRITE_GOLDEN=1): conditions 1-7 with the supplier range,
// the swapped return dates in order, the source [2, text] and extension
// "B", environment 1-14, strings wide from code page 936, and the record
// back in code page 936 bytes afterwards.
TEST_F(Kulr31Form, JobRecordMatchesTheGoldenFile) {
  SetTestClock(TDateTime(EncodeDate(2026, 12, 13) + EncodeTime(9, 30, 15, 0)));
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->CloseAfterOk = false;
  form->btnOk->Click();
  ASSERT_EQ(form->FJobStatus, 1) << ::testing::PrintToString(DialogTexts());
  const std::string stored = LastJobRecord();
  const std::string golden = std::string(KULR31_GOLDEN_DIR) + "/kulr31_job.bin";
  if (std::getenv("KULR_WRITE_GOLDEN") != nullptr) std::ofstream(golden, std::ios::binary) << stored;
  EXPECT_EQ(stored, ReadFile(golden)) << "the stored job record differs from " << golden;

  const Variant wire = LoadVariant(stored);
  EXPECT_EQ(VarType(wire[1][3][0]), varOleStr) << "strings travel wide";
  const Variant job = VariantToCodePage(wire, 936);
  ASSERT_EQ(VarArrayHighBound(job, 1), 2);
  const Variant& env = job[0];
  ASSERT_EQ(VarArrayHighBound(env, 1), 14);
  EXPECT_EQ(VarToStr(env[1]), "KULR31");
  EXPECT_EQ(env[2].AsInteger(), 14);
  EXPECT_EQ(env[3].AsInteger(), 7);
  EXPECT_EQ(VarToStr(env[8]), "KULR31S.Class1");
  EXPECT_EQ(env[13].AsInteger(), 1);
  EXPECT_EQ(VarToStr(env[14]), "B");
  const Variant& values = job[2];
  EXPECT_EQ(VarToStr(values[1][1]), "S001");
  EXPECT_EQ(VarToStr(values[1][2]), "S005");
  EXPECT_EQ(VarToStr(values[2][1]), "20261101");
  EXPECT_EQ(VarToStr(values[2][2]), "20261130");
  EXPECT_EQ(values[3][0].AsInteger(), 2);
  EXPECT_EQ(VarToStr(values[3][1]), "2.委外到货单");
  const Variant& texts = job[1];
  EXPECT_EQ(VarToStr(texts[3][1]), "cbo03");
  EXPECT_EQ(VarToStr(texts[4][1]), "grpSignIn");
  EXPECT_EQ(VarToStr(texts[5][1]), "grpNote");
  EXPECT_EQ(VarToStr(texts[6][1]), "cboDateType");
  EXPECT_EQ(VarToStr(texts[7][1]), "edPrintDate");
  // The form keeps the record as it went out.
  EXPECT_EQ(SaveVariant(form->FConditions), stored);
}

struct TSourceCase {
  const char* Name;
  int Index;
  const char* Ext;
};

class Kulr31Source : public Kulr31Form, public ::testing::WithParamInterface<TSourceCase> {};

// Guards against the extension name lagging behind the source chosen.
TEST_P(Kulr31Source, SourceChoosesTheExtensionName) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->cbo03->SetItemIndex(GetParam().Index);
  ASSERT_TRUE(form->BuildJobConditions());
  EXPECT_EQ(VarToStr(form->FConditions[0][14]), GetParam().Ext);
  EXPECT_EQ(form->FConditions[2][3][0].AsInteger(), GetParam().Index + 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, Kulr31Source,
                         ::testing::Values(TSourceCase{"Receipts", 0, "A"}, TSourceCase{"ArrivalNotes", 1, "B"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against a typed source that matches no item sending the previous
// job's extension name: the job is refused and cbo03 gets the focus.
TEST_F(Kulr31Form, SourceMatchingNoItemRefusesTheJob) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  ASSERT_TRUE(form->BuildJobConditions());
  const int jobs = JobCount();
  form->cbo03->SetText("3.别的");
  form->btnOk->Click();
  EXPECT_EQ(JobCount(), jobs);
  EXPECT_NE(form->FMsgCodes.find("E;000001;选择来源"), AnsiString::npos) << form->FMsgCodes;
  EXPECT_EQ(form->ActiveControl(), form->cbo03);
}

struct TOkCase {
  const char* Name;
  bool ShowInfo;
  bool CloseAfterOk;
};

class Kulr31Ok : public Kulr31Form, public ::testing::WithParamInterface<TOkCase> {};

// Guards against a run request's OK showing a dialog, a kept form losing
// the job number, and a form that stays or closes against the OK menu.
TEST_P(Kulr31Ok, SubmitsAndKeepsTheJobNumber) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->FShowInfo = GetParam().ShowInfo;
  form->CloseAfterOk = GetParam().CloseAfterOk;
  form->btnOk->Click();
  ASSERT_EQ(form->FJobStatus, 1);
  const AnsiString number = VarToStr(form->FJobResult);
  EXPECT_EQ(number.size(), 8u);
  const AnsiString code = (GetParam().ShowInfo ? "I;000004;" : "I;-000004;") + number;
  EXPECT_NE(form->FMsgCodes.find(code), AnsiString::npos) << form->FMsgCodes;
  EXPECT_EQ(Application().Journal().size(), GetParam().ShowInfo ? 1u : 0u);
  Application().ProcessMessages();
  if (GetParam().CloseAfterOk) {
    EXPECT_EQ(TKulr31TestForm::Live, nullptr);
    EXPECT_EQ(Controller->ResultCode, 1);
  } else {
    EXPECT_EQ(TKulr31TestForm::Live, form);
  }
}

INSTANTIATE_TEST_SUITE_P(Ok, Kulr31Ok,
                         ::testing::Values(TOkCase{"ShownAndClosed", true, true}, TOkCase{"RecordedOnly", false, true},
                                           TOkCase{"Stays", true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Makes the server's job numbers run out, so Request and Request1 answer
// "ERROR" with a reason, until the scope ends.
class TJobNumbersUsedUp {
public:
  explicit TJobNumbersUsedUp(const std::string& store) : FStore(store) {
    RunSql(FStore, "INSERT INTO jobs (JOBID, JOBRECORD, PROGRAMME, CREATOR, WORKSTATION, STATUS, MESSAGES, CREATED) "
                   "VALUES (99999999, x'', x'', x'', x'', 0, x'', 0)");
  }
  ~TJobNumbersUsedUp() {
    RunSql(FStore, "DELETE FROM jobs WHERE JOBID = 99999999");
    RunSql(FStore, "UPDATE sqlite_sequence SET seq = (SELECT IFNULL(MAX(JOBID), 0) FROM jobs) WHERE name = 'jobs'");
  }

private:
  std::string FStore;
};

// Guards against a refused job passing as submitted: E;000013 with the
// server's reason, no job kept, the form open.
TEST_F(Kulr31Form, OkRefusedByTheServerReportsWhy) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  {
    const TJobNumbersUsedUp full(StoreFile);
    form->btnOk->Click();
  }
  EXPECT_EQ(form->FJobStatus, 0);
  EXPECT_NE(form->FMsgCodes.find("E;000013;"), AnsiString::npos) << form->FMsgCodes;
  Application().ProcessMessages();
  EXPECT_EQ(TKulr31TestForm::Live, form);
}

struct TQueryCase {
  const char* Name;
  bool Logged;
};

class Kulr31Query : public Kulr31Form, public ::testing::WithParamInterface<TQueryCase> {};

// Guards against a direct query that registers a job for a program that is
// not logged, or runs the library with another job than it registered.
TEST_P(Kulr31Query, DirectQueryRunsTheLibrary) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->SetWantLog(GetParam().Logged);
  const int jobs = JobCount();
  form->btnQuery->Click();
  ASSERT_EQ(form->Runs.size(), 1u);
  const TKulr31TestForm::TRun& run = form->Runs[0];
  EXPECT_EQ(run.ProgramCode, "KULR31");
  EXPECT_EQ(run.Flag, 1);
  EXPECT_EQ(run.ExtName, "B");
  EXPECT_EQ(run.Kind, "R");
  EXPECT_EQ(VarToStr(run.Values[3][1]), "2.委外到货单") << "the values come back in code page 936";
  if (GetParam().Logged) {
    EXPECT_EQ(JobCount(), jobs + 1);
    EXPECT_EQ(run.JobNumber.size(), 8u);
    EXPECT_EQ(run.JobKey, run.JobNumber + "0001");
  } else {
    EXPECT_EQ(JobCount(), jobs);
    EXPECT_EQ(run.JobNumber, "");
    EXPECT_EQ(run.JobKey, "0001");
  }
  EXPECT_EQ(form->FJobStatus, 0) << "a direct query is no submission";
  EXPECT_TRUE(form->btnQuery->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Query, Kulr31Query,
                         ::testing::Values(TQueryCase{"Logged", true}, TQueryCase{"NotLogged", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TRunFailure {
  const char* Name;
  bool Raises;
};

class Kulr31RunFails : public Kulr31Form, public ::testing::WithParamInterface<TRunFailure> {};

// Guards against a library run that failed without raising passing
// silently: both show "产生报表失败! 原因: " and the design stops there.
TEST_P(Kulr31RunFails, ShowsTheFailedReasonAndStops) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  TKulr31TestForm::RunSucceeds = false;
  TKulr31TestForm::RunRaises = GetParam().Raises;
  form->btnQuery->Click();
  EXPECT_TRUE(DialogShown("产生报表失败! 原因: "));
  Application().ClearJournal();
  const size_t opened = RunSql(StoreFile, "SELECT ID FROM open_requests").size();
  form->btnDesign->Click();
  EXPECT_TRUE(DialogShown("产生报表失败! 原因: "));
  EXPECT_EQ(RunSql(StoreFile, "SELECT ID FROM open_requests").size(), opened) << "no report is opened";
  EXPECT_TRUE(form->btnDesign->Enabled());
}

INSTANTIATE_TEST_SUITE_P(Run, Kulr31RunFails,
                         ::testing::Values(TRunFailure{"ReturnsFalse", false}, TRunFailure{"Raises", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against design skipping the queue manager: the job is registered,
// the library runs with the condition texts marked unbuilt, the status is
// updated and the queue manager opens the job's report with its key.
TEST_F(Kulr31Form, DesignRegistersRunsAndOpensTheReport) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  std::vector<std::string> opened;
  SetShellHandler([&opened](const AnsiString& verb, const AnsiString& target) {
    opened.push_back(std::string(verb) + " " + std::string(target));
    return true;
  });
  TScopeExit restoreShell([] { SetShellHandler(TShellHandler()); });
  form->btnDesign->Click();
  ASSERT_EQ(form->FJobStatus, 1);
  const AnsiString number = VarToStr(form->FJobResult);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].substr(0, 5), "open ");
  EXPECT_EQ(std::filesystem::path(opened[0].substr(5)).filename().string(),
            "KULR31" + number + number.substr(0, 8) + "0001B.txt");
  ASSERT_EQ(form->Runs.size(), 1u);
  EXPECT_FALSE(form->Runs[0].ConditionsBuilt);
  EXPECT_EQ(form->Runs[0].JobNumber, number);
  const auto requests =
      RunSql(StoreFile, "SELECT JOBKEY || '/' || RESULT FROM open_requests ORDER BY ID DESC LIMIT 1");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], number.substr(0, 8) + "0001/0");
  EXPECT_TRUE(DialogTexts().empty()) << ::testing::PrintToString(DialogTexts());
}

struct TDesignFailure {
  const char* Name;
  bool NoQueueManager;
  bool RequestFails;
  const char* Dialog;
};

class Kulr31DesignFails : public Kulr31Form, public ::testing::WithParamInterface<TDesignFailure> {};

// Guards against design failures that pass silently: a failed Request1
// still asks the queue manager for job "ERROR" (which it refuses: "开启报表
// 失败! "); a queue manager that cannot be created says so.
TEST_P(Kulr31DesignFails, SaysWhatFailed) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  if (GetParam().NoQueueManager) RegisterClassFactory(QueueManagerProgId, [] { return TDispatchRef(); });
  {
    std::optional<TJobNumbersUsedUp> full;
    if (GetParam().RequestFails) full.emplace(StoreFile);
    form->btnDesign->Click();
  }
  EXPECT_TRUE(DialogShown(GetParam().Dialog)) << ::testing::PrintToString(DialogTexts());
  if (GetParam().RequestFails) {
    EXPECT_TRUE(form->Runs.empty());
    EXPECT_NE(form->FMsgCodes.find("E;000013;"), AnsiString::npos);
    const auto opened = RunSql(StoreFile, "SELECT JOBNUMBER FROM open_requests ORDER BY ID DESC LIMIT 1");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "ERROR");
  }
  EXPECT_TRUE(form->btnDesign->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Design, Kulr31DesignFails,
    ::testing::Values(TDesignFailure{"RequestFails", false, true, "开启报表失败! "},
                      TDesignFailure{"NoQueueManager", true, false, "启动队列管理员失败! "}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Web report ----

class Kulr31Web : public Kulr31Form {
protected:
  void SetUp() override {
    Kulr31Form::SetUp();
    SetShellHandler([this](const AnsiString& verb, const AnsiString& target) {
      Opened.push_back(verb + " " + target);
      return true;
    });
  }
  void TearDown() override {
    SetSite("http://127.0.0.1:8080/webreport/");
    Kulr31Form::TearDown();
  }
  void SetSite(const std::string& address) {
    RunSql(CompanyFile, "DELETE FROM CMSMA WHERE MA001 = ''");
    if (!address.empty()) RunSql(CompanyFile, "INSERT INTO CMSMA VALUES ('', '" + address + "', 'site')");
  }
  std::vector<std::string> Opened;
};

// Guards against values inserted into the address unescaped, a lost pair
// or order, and a browser that is not told where to go.
TEST_F(Kulr31Web, OpensTheEncodedAddressInTheBrowser) {
  SetTestClock(TDateTime(EncodeDate(2026, 12, 13) + EncodeTime(9, 30, 15, 0)));
  TLoopbackHttp site;
  SetSite(site.Address());
  RegisterClassFactory(BrowserProgId, [] { return TDispatchRef(new TFakeBrowser()); });
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->FCompanyID = "DEMO 库";
  form->btnWebDesign->Click();
  ASSERT_EQ(form->FJobStatus, 1);
  const AnsiString number = VarToStr(form->FJobResult);
  ASSERT_EQ(form->Runs.size(), 1u);
  EXPECT_EQ(form->Runs[0].Kind, "CR");
  EXPECT_EQ(form->FReportKind, "R");
  const std::string address = site.Address() +
                              "/Server/ReportView.aspx?UserID=U01&CompanyID=DEMO%20%BF%E2&DbName=DEMO"
                              "&Culture=zh-CHS&ReportID=KULR31&ExtName=B&MainTable=KULR31" +
                              number + number + "0001B&IsPageBreak='N'&SendKey=20261213093015";
  ASSERT_FALSE(TFakeBrowser::Calls.empty());
  EXPECT_EQ(TFakeBrowser::Calls.back(), "Navigate " + address);
  EXPECT_EQ(TFakeBrowser::Calls.size(), 9u);
  EXPECT_TRUE(Opened.empty());
  const auto requests = site.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "GET");
  ASSERT_GE(requests[0].Args.size(), 3u);
  EXPECT_EQ(requests[0].Args[1].second, "DEMO \xBF\xE2") << "the bytes arrive as they are";
  EXPECT_TRUE(DialogTexts().empty()) << ::testing::PrintToString(DialogTexts());
  EXPECT_TRUE(form->btnWebDesign->Enabled());
}

struct TWebCase {
  const char* Name;
  enum { Reachable, NoSite, ClosedPort, Slow, NotHttp } Site;
  const char* Dialog;  // "" for none
  bool ShellOpens;
};

class Kulr31WebCases : public Kulr31Web, public ::testing::WithParamInterface<TWebCase> {};

// Guards against a missing or unreachable site passing as opened, a check
// without a timeout, an address other than http(s) reaching the shell, and
// a missing browser object stopping the report.
TEST_P(Kulr31WebCases, ChecksTheSiteAndFallsBack) {
  TLoopbackHttp site;
  std::string closed;
  {
    TLoopbackHttp gone;
    closed = gone.Address();
  }
  switch (GetParam().Site) {
    case TWebCase::Reachable:
      SetSite(site.Address());
      break;
    case TWebCase::NoSite:
      SetSite("");
      break;
    case TWebCase::ClosedPort:
      SetSite(closed);
      break;
    case TWebCase::Slow:
      site.DelayMs(3000);
      SetSite(site.Address());
      break;
    case TWebCase::NotHttp:
      SetSite("file:///etc");
      break;
  }
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->XMLHTTP->SetTimeout(300);
  Fill(form);
  form->btnWebDesign->Click();
  const std::vector<AnsiString> dialogs = DialogTexts();
  if (*GetParam().Dialog == 0)
    EXPECT_TRUE(dialogs.empty()) << ::testing::PrintToString(dialogs);
  else
    EXPECT_TRUE(DialogShown(GetParam().Dialog)) << ::testing::PrintToString(dialogs);
  EXPECT_EQ(Opened.size(), GetParam().ShellOpens ? 1u : 0u);
  if (GetParam().ShellOpens) {
    EXPECT_EQ(Opened[0].rfind("open " + site.Address() + "/Server/ReportView.aspx?", 0), 0u);
  }
  EXPECT_EQ(form->FReportKind, "R");
  EXPECT_TRUE(form->btnWebDesign->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Web, Kulr31WebCases,
    ::testing::Values(TWebCase{"NoBrowserObject", TWebCase::Reachable, "", true},
                      TWebCase{"NoSite", TWebCase::NoSite, "WebReportSiteUrl not Exists", false},
                      TWebCase{"ClosedPort", TWebCase::ClosedPort, "web报表网址配置不正确或无法访问！", false},
                      TWebCase{"Timeout", TWebCase::Slow, "web报表网址配置不正确或无法访问！", false},
                      TWebCase{"NotHttp", TWebCase::NotHttp, "开启报表失败! ", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Run requests, buttons, output, footer and sign-off ----

struct TModeCase {
  const char* Name;
  int32_t Mode;
  size_t Runs;
  bool Registers;
};

class Kulr31Mode : public Kulr31Form, public ::testing::WithParamInterface<TModeCase> {};

// Guards against a run request that presses the wrong button, leaves a
// disabled one unpressed, or leaves the form open.
TEST_P(Kulr31Mode, RunRequestPressesItsButtonAndCloses) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  Fill(form);
  form->btnQuery->SetEnabled(false);
  form->btnDesign->SetEnabled(false);
  const int jobs = JobCount();
  const Variant texts = VarArrayOf({VarArrayOf({Variant("x"), Variant("cbo03")})});
  const Variant set = VarArrayOf({texts, VarArrayOf({Variant("x")})});
  Controller->ReceiveMessage(5, 0, VarArrayOf({Variant(GetParam().Mode), VarArrayOf({Variant(true), set})}));
  EXPECT_EQ(form->Runs.size(), GetParam().Runs);
  EXPECT_EQ(JobCount(), jobs + (GetParam().Registers ? 1 : 0));
  Application().ProcessMessages();
  EXPECT_EQ(TKulr31TestForm::Live, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, Kulr31Mode,
                         ::testing::Values(TModeCase{"Design", 3, 1, true}, TModeCase{"Query", 4, 1, true},
                                           TModeCase{"CloseOnly", 5, 0, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against report buttons enabled for a server elsewhere or during
// a periodic job, and the web button not coming back.
TEST_F(Kulr31Form, ButtonsFollowTheServerAndThePeriodicToggle) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->btnQuery->Enabled(), form->FLocalServer);
  EXPECT_EQ(form->btnDesign->Enabled(), form->FLocalServer);
  EXPECT_TRUE(form->btnWebDesign->Visible());
  EXPECT_EQ(form->btnWebDesign->Left(), form->btnPeriod->Left() + form->btnPeriod->Width() + 15);
  form->btnPeriod->SetDown(true);
  form->btnPeriod->OnClick()(form->btnPeriod);
  EXPECT_FALSE(form->btnQuery->Enabled());
  EXPECT_FALSE(form->btnDesign->Enabled());
  EXPECT_FALSE(form->btnWebDesign->Enabled());
  form->btnPeriod->SetDown(false);
  form->btnPeriod->OnClick()(form->btnPeriod);
  EXPECT_EQ(form->btnQuery->Enabled(), form->FLocalServer);
  EXPECT_TRUE(form->btnWebDesign->Enabled());
  // The program master can forbid the direct query.
  RunSql(CompanyFile, "UPDATE ADMMB SET MB009 = 'Y' WHERE MB001 = 'KULR31'");
  form->ApplyButtonRules();
  RunSql(CompanyFile, "UPDATE ADMMB SET MB009 = 'N' WHERE MB001 = 'KULR31'");
  EXPECT_FALSE(form->btnQuery->Enabled());
  EXPECT_EQ(form->btnDesign->Enabled(), form->FLocalServer);
}

// Guards against the company settings not reaching the date styles and
// the web button.
TEST_F(Kulr31Form, SettingsTrimTheDateStylesAndHideTheWebButton) {
  RunSql(CompanyFile, "UPDATE ORLANINTMA SET MA003 = '2' WHERE MA001 = 'SYS026'");
  RunSql(CompanyFile, "UPDATE ORLANINTMA SET MA003 = 'N' WHERE MA001 = 'SYS181'");
  TKulr31TestForm* form = Open();
  RunSql(CompanyFile, "UPDATE ORLANINTMA SET MA003 = '1' WHERE MA001 = 'SYS026'");
  RunSql(CompanyFile, "UPDATE ORLANINTMA SET MA003 = 'Y' WHERE MA001 = 'SYS181'");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->cboDateType->Items()->Count(), 3);
  EXPECT_EQ(form->cboDateType->ItemIndex(), 0);
  EXPECT_FALSE(form->btnWebDesign->Visible());
}

struct TOutputCase {
  const char* Name;
  bool View, Html, Print;
  int32_t Bits;  // -1: the previous bits stay, I;000005
};

class Kulr31Output : public Kulr31Form, public ::testing::WithParamInterface<TOutputCase> {};

// Guards against output bits that do not follow the boxes, and an empty
// choice that replaces them.
TEST_P(Kulr31Output, BoxesGiveTheOutputBits) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->chkDirectPrint->SetEnabled(true);
  form->chkHTML->SetChecked(true);  // 3
  form->chkView->SetChecked(GetParam().View);
  form->chkHTML->SetChecked(GetParam().Html);
  form->chkDirectPrint->SetChecked(GetParam().Print);
  Fill(form);
  ASSERT_TRUE(form->BuildJobConditions());
  const int32_t expected = GetParam().Bits < 0 ? 2 : GetParam().Bits;
  EXPECT_EQ(form->FConditions[0][13].AsInteger(), expected);
  EXPECT_EQ(form->FMsgCodes.find("I;000005") != AnsiString::npos || DialogShown(""), GetParam().Bits < 0);
}

INSTANTIATE_TEST_SUITE_P(Output, Kulr31Output,
                         ::testing::Values(TOutputCase{"View", true, false, false, 1},
                                           TOutputCase{"HtmlAndPrint", false, true, true, 6},
                                           TOutputCase{"All", true, true, true, 7},
                                           TOutputCase{"None", false, false, false, -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against lost footer and sign-off defaults, an unknown code that
// is wiped or slips into a job, and a code checked again without a change.
TEST_F(Kulr31Form, FooterAndSignOffCodesAreCheckedOnExit) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->edNoteID->Text(), "01");
  EXPECT_EQ(form->edNote1->Text(), "本报表仅供内部使用");
  EXPECT_EQ(form->edSignInID->Text(), "01");
  EXPECT_EQ(form->edSignIn2->Text(), "审核:");
  EXPECT_TRUE(form->btnNote->Enabled());
  Fill(form);
  form->pgOption->SetActivePage(form->tsOption2);
  form->edSignInID->SetFocus();
  form->edSignInID->SetText("02");
  form->edNoteID->SetFocus();
  EXPECT_EQ(form->edSignIn1->Text(), "主管:");
  EXPECT_EQ(form->edSignIn3->Text(), "");

  // Unknown: the code stays, selected, with the focus, and is checked again.
  form->edNoteID->SetText("ZZ");
  form->chkNoteEPPrint->SetFocus();
  EXPECT_EQ(form->edNoteID->Text(), "ZZ");
  EXPECT_EQ(form->ActiveControl(), form->edNoteID);
  EXPECT_EQ(form->edNoteID->SelLength(), 2);
  EXPECT_EQ(Application().Journal().size(), 1u) << "W;000004 shown";
  Application().ClearJournal();
  form->chkNoteEPPrint->SetFocus();
  EXPECT_EQ(Application().Journal().size(), 1u) << "checked again on the next exit";
  const int jobs = JobCount();
  form->btnOk->Click();
  EXPECT_EQ(JobCount(), jobs) << "an unknown code never reaches a job";

  form->edNoteID->SetText("02");
  form->chkNoteEPPrint->SetFocus();
  EXPECT_EQ(form->edNote1->Text(), "本资料为机密文件");
  ASSERT_TRUE(form->BuildJobConditions());
  const Variant& values = form->FConditions[2];
  EXPECT_EQ(VarToStr(values[5][2]), "02");
  EXPECT_EQ(VarToStr(values[4][2]), "02");
  EXPECT_EQ(VarToStr(values[4][3]), "主管:");
}

// Guards against a kind "F" report without its font conditions in front of
// the fixed ones, or with its direct query offered.
TEST_F(Kulr31Form, KindFCarriesFontConditions) {
  TKulr31TestForm::KindF = true;
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FOptionCount, 10);
  EXPECT_EQ(form->FFixedOptions, 7);
  EXPECT_FALSE(form->btnQuery->Visible());
  Fill(form);
  ASSERT_TRUE(form->BuildJobConditions());
  const Variant& texts = form->FConditions[1];
  EXPECT_EQ(VarToStr(texts[4][0]), "字型");
  EXPECT_EQ(VarToStr(texts[5][0]), "字型大小");
  EXPECT_EQ(VarToStr(texts[6][0]), "报表可印宽度");
  EXPECT_EQ(VarToStr(texts[7][1]), "grpSignIn");
  EXPECT_EQ(VarToStr(form->FConditions[2][4]), "宋体");
  EXPECT_EQ(form->FConditions[2][5].AsInteger(), 0);
}

// Guards against F2 reaching the wrong lookup: the supplier table for both
// edits of sp01, the date picker for sp02, the note table for the footer.
TEST_F(Kulr31Form, F2OpensEachConditionsLookup) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  THostScript& script = Host().Script();
  for (TWinControl* edit : {static_cast<TWinControl*>(form->sp01->edBegin), static_cast<TWinControl*>(form->sp01->edFinal)}) {
    script.ClearJournal();
    script.ScriptLookup(VarArrayOf({VarArrayOf({Variant("S003"), Variant("x")})}));
    form->DoF2(VK_F2, edit);
    EXPECT_EQ(edit->Text(), "S003");
    EXPECT_NE(script.JournalText().find("PURMA"), AnsiString::npos) << script.JournalText();
  }
  script.ScriptDatePick("20261105");
  form->DoF2(VK_F2, form->sp02->edFinal);
  EXPECT_EQ(form->sp02->edFinal->Text(), "2026/11/05");
  script.ScriptLookup(VarArrayOf(
      {VarArrayOf({Variant("02"), Variant("name"), Variant("l1"), Variant("l2"), Variant("l3")})}));
  form->DoF2(VK_F2, form->edNoteID);
  EXPECT_EQ(form->edNoteID->Text(), "02");
  EXPECT_EQ(form->edNote3->Text(), "l3");
  EXPECT_EQ(form->LastCodeText, "02");
}

// Guards against a running window that stays behind or never animates.
TEST_F(Kulr31Form, RunningWindowShowsWhileItsScopeLasts) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  const int owned = form->ComponentCount();
  {
    TRunningWindowScope running(form);
    TfrmRunningWinC* window = running.Window();
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->Animate1->Active());
    EXPECT_EQ(window->ClientWidth(), 158);
    EXPECT_EQ(window->ClientHeight(), 51);
    EXPECT_EQ(window->Label1->Caption(), "报表开启中，请稍候...");
    EXPECT_EQ(form->ComponentCount(), owned + 1);
  }
  EXPECT_EQ(form->ComponentCount(), owned);
}

// Guards against schemes that forget the footer and sign-off.
TEST_F(Kulr31Form, SchemesKeepFooterAndSignOff) {
  TKulr31TestForm* form = Open();
  ASSERT_NE(form, nullptr);
  for (const char* item : {"sp01.style;", "sp02.style;", "cbo03.itemindex;", "edNoteID.text;", "chkNoteEPPrint.checked;",
                           "edNote3.text;", "edSignInID.text;", "edSignIn1.text;"})
    EXPECT_NE(form->FSchemeProps.find(item), AnsiString::npos) << item << " in " << form->FSchemeProps;
}

}  // namespace
