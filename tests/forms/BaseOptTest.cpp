// The generation-options form as the controller makes it, over the demo
// installation and the in-process report server: its components from the
// resource, the connection it names, and what it asks the server at
// initialisation.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "forms/BaseOpt.h"
#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "notify/ZubNotify.h"
#include "platform/com/ComObj.h"
#include "platform/data/SConnect.h"
#include "platform/env/ServerProgIds.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/ToolWin.h"
#include "platform/win/Messages.h"
#include "platform/win/Platform.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"
#include "HostTestSupport.h"
#include "lib/LibStrs.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VarConvert.h"

// A report form on top of the generation options: the library's path and a
// name the program check accepts.
class TKulrOptForm : public TfrmBaseOpt {
  KULR_CLASS(TKulrOptForm, TfrmBaseOpt)
  explicit TKulrOptForm(TComponent* owner) : TfrmBaseOpt(owner) { Live = this; }
  ~TKulrOptForm() override {
    if (Live == this) Live = nullptr;
  }
  void AfterConstruction() override {
    TfrmBaseOpt::AfterConstruction();
    SetName("frmKulr31Opt");
    edOwn = NewObject<TEdit>(this);
    edOwn->SetName("edOwn");
    edOwn->SetParent(tsOption1);
    sp02 = NewObject<TSelectPanel>(this);
    sp02->SetName("sp02");
    sp02->SetParent(tsOption1);
    sp02->SetCaption("Period");
  }
  void SetupProgram() override {
    TfrmBaseOpt::SetupProgram();
    SetDateFields("sp02");
  }
  TSelectPanel* sp02 = nullptr;
  // A report's own condition.
  TEdit* edOwn = nullptr;
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmBaseOpt::Initialize(params);
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    TfrmBaseOpt::ConfigureConnection(connection);
    if (!ServerOverride.empty()) connection->SetServerName(ServerOverride);
  }
  static inline TKulrOptForm* Live = nullptr;
  // Another server object of the installation in place of the report
  // server, for the tests of a server that cannot answer.
  static inline AnsiString ServerOverride;
};

const TClass& TKulrOptForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulrOptForm>().Factory().Build();
  return record;
}

namespace {

Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

std::vector<AnsiString> DialogTexts() {
  std::vector<AnsiString> texts;
  for (const TDialogRecord& record : Application().Journal()) texts.push_back(record.Text);
  return texts;
}

class OptionsForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    delete Folder;  // each suite deriving from the fixture sets up again
    Folder = new std::string(HostScratchFolder() + "/demo");
    TInstallOptions install;
    install.Folder = *Folder;
    install.ServerModule = KULR_APPSERVER_MODULE_PATH;
    install.SeedFile = KULR_HOST_SEED_FILE;
    delete Registry;  // each suite deriving from the fixture sets up again
    Registry = new std::string(InstallDemo(install).RegistryFile);
    RegisterStandardClasses();
    RegisterConditionFormClasses();
    RegisterClass(TKulrOptForm::StaticClass());
  }

  void SetUp() override {
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
    InitializePlatform();
    SetFormClass(&TKulrOptForm::StaticClass());
    FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"));
    Controller = new TDLLRPCtrller();
    Controller->HostObject = Variant(FHost);
    Application().ClearJournal();
  }

  void TearDown() override {
    delete Controller;
    Application().ProcessMessages();
    EXPECT_EQ(TKulrOptForm::Live, nullptr) << "a form outlived its controller";
    SetFormClass(nullptr);
  }

  TKulrOptForm* Open() {
    EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
    TKulrOptForm* form = TKulrOptForm::Live;
    if (form != nullptr) Controller->SetVisible(-1);
    return form;
  }

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
};

// Guards against a resource that misses or misplaces a component or starts
// it in the wrong state: the generation time on the system page with the
// queue chosen and the time panel off, the hidden notice controls, the
// periodic page last and without its tab, the daily cycle without an end,
// the rule editors off, and the pop-up choices of the OK menu.
TEST_F(OptionsForm, OpensWithTheGenerationOptionsInTheirStartState) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->grpGenTime->Parent(), form->tsOption2);
  EXPECT_TRUE(form->rdoQueue->Checked());
  EXPECT_FALSE(form->rdoRealTime->Checked());
  EXPECT_FALSE(form->rdoExceptTime->Checked());
  EXPECT_FALSE(form->pnlTime->Enabled());
  EXPECT_EQ(form->edDate->Text(), "");
  EXPECT_EQ(form->edHour->MaxValue(), 23);
  EXPECT_EQ(form->edMin->MaxValue(), 59);
  EXPECT_EQ(form->edSec->MaxValue(), 59);
  for (TControl* hidden : {static_cast<TControl*>(form->chkNotify), static_cast<TControl*>(form->btnNotify),
                           static_cast<TControl*>(form->grpAlarm)})
    EXPECT_FALSE(hidden->Visible()) << hidden->Name();
  EXPECT_FALSE(form->btnNotify->Enabled());

  EXPECT_EQ(form->btnPeriod->GroupIndex(), 2);
  EXPECT_TRUE(form->btnPeriod->AllowAllUp());
  EXPECT_FALSE(form->btnPeriod->Down());
  EXPECT_EQ(form->tsPeriodOption->PageIndex(), form->pgOption->PageCount() - 1);
  EXPECT_FALSE(form->tsPeriodOption->TabVisible());
  EXPECT_TRUE(form->rdoEveryday->Checked());
  EXPECT_TRUE(form->rdomonth_1->Checked());
  EXPECT_TRUE(form->rbCycleRang_1->Checked());
  EXPECT_EQ(form->meDay->MaxValue(), 999);
  EXPECT_EQ(form->meMonth_D->MaxValue(), 31);
  EXPECT_EQ(form->cboDayofWeek->Items()->Count(), 7);
  EXPECT_EQ(form->cbo1Month_M2->Items()->Count(), 5);
  EXPECT_EQ(form->edEveryHour->MaxLength(), 6);
  for (TSpinEdit* offset : {form->seDay1, form->seDay_B1, form->seDay_E1}) {
    EXPECT_EQ(offset->MinValue(), -99);
    EXPECT_FALSE(offset->Enabled()) << offset->Name();
  }
  for (TSpinEdit* days : {form->seDay2, form->seDay_B2, form->seDay_E2}) EXPECT_EQ(days->MinValue(), -999);
  EXPECT_EQ(form->cboDay2->Items()->Count(), 3);

  EXPECT_EQ(form->pmOKExit->Items()->Count(), 2);
  EXPECT_FALSE(form->btnOK01->Visible());
  EXPECT_FALSE(form->btnOK02->Visible());
  EXPECT_TRUE(form->CloseAfterOk);
  EXPECT_TRUE(form->ShowOkMenu);
}

// Guards against a form that starts without the database kind or the
// user's rights: the report server's name, the rights asked at
// initialisation, the further date fields, and the environment's size.
TEST_F(OptionsForm, InitialisesAgainstTheReportServer) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->FMsgCodes.empty()) << form->FMsgTexts;
  EXPECT_EQ(form->MainMidas->ServerName(), "DerezaRozududA.dmReportCounter");
  EXPECT_FALSE(form->FRightsMask.empty());
  EXPECT_TRUE(form->PeriodPageFresh);
  EXPECT_TRUE(form->NotifyXml.empty());
  EXPECT_EQ(form->FEnvCount, 12);
  for (const char* name : {"edDate", "meStartDate", "meEndDate"})
    EXPECT_NE(form->FDateFields.find(name), AnsiString::npos) << form->FDateFields;
}

// Runs SQL on the report server's store of the demo installation.
void ExecuteOnStore(const std::string& folder, const std::string& sql) {
  // The report server makes its store when first created.
  (void)CreateOleObject(ReportServerProgId);
  std::string serverFile;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().filename() == "appserver.db") serverFile = entry.path().string();
  ASSERT_FALSE(serverFile.empty());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(serverFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct TServerFailure {
  const char* Name;
  const char* Server;     // another server object, "" for the report server
  const char* RightsRow;  // the rights stored for the user U01, "" for none
  const char* Reason;     // in the recorded error
};

class OptionsFormServerFails : public OptionsForm, public ::testing::WithParamInterface<TServerFailure> {
protected:
  void TearDown() override {
    TKulrOptForm::ServerOverride.clear();
    ExecuteOnStore(*Folder, "DELETE FROM rights WHERE CREATOR = CAST('U01' AS BLOB);");
    OptionsForm::TearDown();
  }
};

// Guards against a form that starts with rights it was never given when
// the server cannot say the database kind or the user's rights: the form
// refuses to start with E;000006 and holds no rights.
TEST_P(OptionsFormServerFails, InitialiseRefusesWithoutKindOrRights) {
  const TServerFailure& c = GetParam();
  TKulrOptForm::ServerOverride = c.Server;
  if (*c.RightsRow != 0) {
    // A row without the six parts, which the server refuses to hand out.
    ExecuteOnStore(*Folder, std::string("INSERT OR REPLACE INTO rights VALUES (CAST('U01' AS BLOB), "
                                        "CAST('*' AS BLOB), CAST('") +
                                c.RightsRow + "' AS BLOB), CAST('' AS BLOB), CAST('' AS BLOB));");
  }
  EXPECT_NE(Controller->CreateForm(HostParams()), 0);
  TKulrOptForm* form = TKulrOptForm::Live;
  ASSERT_NE(form, nullptr);
  EXPECT_NE(form->FMsgCodes.find("000006"), AnsiString::npos) << form->FMsgCodes;
  EXPECT_NE(form->FMsgTexts.find(c.Reason), AnsiString::npos) << form->FMsgTexts;
  EXPECT_TRUE(form->FRightsMask.empty()) << form->FRightsMask;
  EXPECT_FALSE(form->PeriodPageFresh);
}

INSTANTIATE_TEST_SUITE_P(Server, OptionsFormServerFails,
                         ::testing::Values(TServerFailure{"NoDatabaseKind", QueueManagerProgId, "", "SQLType"},
                                           TServerFailure{"RightsRowUnreadable", "", "YYYY",
                                                          "six comma-separated parts"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The job ----

AnsiString Shown(TKulrOptForm* form, int year, int month, int day) {
  return FormatDateBySetting(form->DateFormat(), form->DateSign(), EncodeDate(year, month, day));
}

// A periodic job every week on Monday from Friday 5 January 2024 at 08:30,
// with a rule that sets the print date to the run date.
void MakePeriodic(TKulrOptForm* form) {
  form->btnPeriod->SetDown(true);
  form->rdoExceptTime->SetChecked(true);
  form->rdoEveryWeek->SetChecked(true);
  form->meWeek->SetText("1");
  form->cboDayofWeek->SetItemIndex(1);
  form->sePeriodHour->SetText("8");
  form->sePeriodMin->SetText("30");
  form->meStartDate->SetText(Shown(form, 2024, 1, 5));
  const AnsiString sep = "\x03";
  form->DynamicFieldRules = {"1" + sep + "edPrintDate" + sep + "Y" + sep + "0" + sep + "0" + sep + "0" + sep + "0" +
                             sep + "D"};
}

// Guards against a periodic job that runs at the wrong time or carries its
// schedule, rules or moved values wrongly, and against positions piling up
// in the form's rules when a second job is built from the open form.
TEST_F(OptionsForm, PeriodicJobCarriesScheduleRulesAndMovedValues) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  MakePeriodic(form);
  const std::vector<AnsiString> rules = form->DynamicFieldRules;
  for (int job = 0; job < 2; ++job) {
    ASSERT_TRUE(form->BuildJobConditions()) << ::testing::PrintToString(DialogTexts()) << form->FMsgTexts;
    const Variant& c = form->FConditions;
    ASSERT_EQ(VarArrayHighBound(c, 1), 4);
    EXPECT_EQ(VarToStr(c[0][9]), LowerCase(VarToStr(c[0][9])));
    EXPECT_EQ(c[0][10].AsInteger(), 2);
    EXPECT_EQ(FormatDateTime("yyyymmdd hh:nn:ss", c[0][11].AsDateTime()), "20240108 08:30:00");
    EXPECT_EQ(form->FirstRunDate, "20240108");
    EXPECT_EQ(VarToStr(c[3][1]), "08:30");
    EXPECT_EQ(VarToStr(c[3][3][0]), "20240105");
    ASSERT_EQ(c[4][0].AsInteger(), 1);
    // The print date is the job's first condition.
    EXPECT_EQ(VarToStr(c[4][1]), rules[0] + "\x03" + "1");
    EXPECT_EQ(VarToStr(c[2][1]), "20240108");
  }
  EXPECT_EQ(form->DynamicFieldRules, rules);
}

struct TRefusedCase {
  const char* Name;
  void (*Spoil)(TKulrOptForm* form);
  const char* Code;  // the message recorded
};

class OptionsFormRefuses : public OptionsForm, public ::testing::WithParamInterface<TRefusedCase> {};

// Guards against a job submitted with a generation time that cannot be
// read (a day the month lacks used to roll into the next month), a cycle
// pasted with text, or an end date before the start: nothing is built, the
// earlier conditions stay and the user is told.
TEST_P(OptionsFormRefuses, BuildsNothingAndSaysWhy) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  MakePeriodic(form);
  GetParam().Spoil(form);
  form->FConditions = Variant("earlier");
  Application().ClearJournal();
  EXPECT_FALSE(form->BuildJobConditions());
  EXPECT_EQ(VarToStr(form->FConditions), "earlier");
  EXPECT_NE(form->FMsgCodes.find(GetParam().Code), AnsiString::npos) << form->FMsgCodes;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, OptionsFormRefuses,
    ::testing::Values(
        TRefusedCase{"ImpossibleGivenDate",
                     [](TKulrOptForm* f) {
                       f->btnPeriod->SetDown(false);
                       // 28 February 2024 made the 30th, in the company's order.
                       AnsiString text = Shown(f, 2024, 2, 28);
                       text.replace(text.find("28"), 2, "30");
                       f->edDate->SetText(text);
                     },
                     "000005"},
        TRefusedCase{"EmptyGivenDate",
                     [](TKulrOptForm* f) {
                       f->btnPeriod->SetDown(false);
                       f->edDate->SetText("");
                     },
                     "000005"},
        TRefusedCase{"NoStartDate", [](TKulrOptForm* f) { f->meStartDate->SetText(""); }, "000005"},
        TRefusedCase{"PastedCycle", [](TKulrOptForm* f) { f->meWeek->SetText("1x"); }, "000005"},
        TRefusedCase{"EndBeforeStart",
                     [](TKulrOptForm* f) {
                       f->rbCycleRang_3->SetChecked(true);
                       f->meEndDate->SetText(Shown(f, 2023, 12, 31));
                     },
                     "100082"}),
    [](const auto& info) { return info.param.Name; });

// Guards against the generation choice going out wrongly: element 10 by
// the option chosen, no notice document unless asked for.
TEST_F(OptionsForm, GenerationChoiceGoesIntoTheEnvironment) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->NotifyXml = "<Root/>";
  ASSERT_TRUE(form->BuildJobConditions()) << ::testing::PrintToString(DialogTexts());
  EXPECT_EQ(form->FConditions[0][10].AsInteger(), 0);
  EXPECT_EQ(VarToStr(form->FConditions[0][12]), "");
  form->rdoRealTime->SetChecked(true);
  form->chkNotify->SetChecked(true);
  ASSERT_TRUE(form->BuildJobConditions());
  EXPECT_EQ(form->FConditions[0][10].AsInteger(), 1);
  EXPECT_EQ(VarToStr(form->FConditions[0][12]), "<Root/>");
  EXPECT_EQ(VarArrayHighBound(form->FConditions, 1), 2);
}

// ---- Handlers ----

// Guards against the schedule's required fields and the report's own
// undoing each other: a given time adds edDate and keeps the report's
// entry with its flag and part, the queue drops edDate again, and the
// report setting its list again keeps the schedule's fields.
TEST_F(OptionsForm, RequiredFieldsOfScheduleAndReportLiveTogether) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetRequiredFields("edOwn;1;0");
  form->rdoExceptTime->SetChecked(true);
  EXPECT_TRUE(form->pnlTime->Enabled());
  EXPECT_NE(form->FRequiredSpec.find("edDate"), AnsiString::npos) << form->FRequiredSpec;
  EXPECT_NE(form->FRequiredSpec.find("edOwn;1;0"), AnsiString::npos) << form->FRequiredSpec;
  form->SetRequiredFields("edOwn;1;0");
  EXPECT_NE(form->FRequiredSpec.find("edDate"), AnsiString::npos) << form->FRequiredSpec;
  form->rdoQueue->SetChecked(true);
  EXPECT_FALSE(form->pnlTime->Enabled());
  EXPECT_EQ(form->FRequiredSpec.find("edDate"), AnsiString::npos) << form->FRequiredSpec;
  EXPECT_NE(form->FRequiredSpec.find("edOwn;1;0"), AnsiString::npos) << form->FRequiredSpec;
}

struct TStyleCase {
  const char* Name;
  TRadioButton* TKulrOptForm::* Choice;
  TPanel* TKulrOptForm::* Panel;
  const char* Required;
};

class OptionsFormStyle : public OptionsForm, public ::testing::WithParamInterface<TStyleCase> {};

// Guards against a style showing another's panel or requiring another's
// fields.
TEST_P(OptionsFormStyle, ShowsItsPanelAloneAndRequiresItsFields) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  // Another style first, so that the chosen one's click runs.
  form->rdoEveryWeek->SetChecked(true);
  if (GetParam().Choice == &TKulrOptForm::rdoEveryWeek) form->rdoEveryday->SetChecked(true);
  if (GetParam().Choice == &TKulrOptForm::rdomonth_2) form->rdoEveryMonth->SetChecked(true);
  (form->*GetParam().Choice)->SetChecked(true);
  for (TPanel* panel : {form->pnDay, form->pnWeek, form->pnMonth, form->pnEveryHour})
    EXPECT_EQ(panel->Visible(), panel == form->*GetParam().Panel) << panel->Name();
  EXPECT_EQ(form->CycleRequired, GetParam().Required);
  EXPECT_NE(form->FRequiredSpec.find(GetParam().Required), AnsiString::npos) << form->FRequiredSpec;
}

INSTANTIATE_TEST_SUITE_P(
    Styles, OptionsFormStyle,
    ::testing::Values(
        TStyleCase{"Daily", &TKulrOptForm::rdoEveryday, &TKulrOptForm::pnDay, "meDay,meStartDate"},
        TStyleCase{"Weekly", &TKulrOptForm::rdoEveryWeek, &TKulrOptForm::pnWeek, "meWeek,meStartDate"},
        TStyleCase{"Monthly", &TKulrOptForm::rdoEveryMonth, &TKulrOptForm::pnMonth, "meMonth_M1,meMonth_D,meStartDate"},
        TStyleCase{"MonthlyByWeekday", &TKulrOptForm::rdomonth_2, &TKulrOptForm::pnMonth, "meMonth_M2,meStartDate"},
        TStyleCase{"Hourly", &TKulrOptForm::rbEveryHour, &TKulrOptForm::pnEveryHour, "edEveryHour,meStartDate"}),
    [](const auto& info) { return info.param.Name; });

// Guards against exits wired to the wrong rule (a run time reset to
// midnight, a count left empty) and a second decimal point let in.
TEST_F(OptionsForm, ScheduleFieldsRepairOnExitAndFilterKeys) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  struct TExit {
    TCustomEdit* Edit;
    const char* Typed;
    const char* Left;
  };
  for (const TExit& e : {TExit{form->meDay, "", "1"}, TExit{form->meCycleRang_2, "x", "1"},
                         TExit{form->seDay_E2, "", "0"}, TExit{form->meMonth_D, "40", "31"},
                         TExit{form->sePeriodHour, "17", "17"}, TExit{form->sePeriodMin, "", "0"},
                         TExit{form->edEveryHour, "0", "1"}}) {
    e.Edit->SetText(e.Typed);
    e.Edit->OnExit()(e.Edit);
    EXPECT_EQ(e.Edit->Text(), e.Left) << e.Edit->Name();
  }
  form->edEveryHour->SetText("1.5");
  char key = '.';
  form->edEveryHour->OnKeyPress()(form->edEveryHour, key);
  EXPECT_EQ(key, 0);
  key = '7';
  form->edEveryHour->OnKeyPress()(form->edEveryHour, key);
  EXPECT_EQ(key, '7');
}

// Guards against the OK menu's choices not reaching the submission: each
// sets whether the form closes and presses OK.
TEST_F(OptionsForm, OkMenuChoosesWhetherTheFormCloses) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  int presses = 0;
  form->btnOk->SetOnClick(TNotifyEvent::FromFunction([&presses](TObject*) { ++presses; }));
  form->miOKNoExit->Click();
  EXPECT_FALSE(form->CloseAfterOk);
  form->miOKExit->Click();
  EXPECT_TRUE(form->CloseAfterOk);
  EXPECT_EQ(presses, 2);
}

// ---- Periodic page ----

void PressPeriod(TKulrOptForm* form, bool down) {
  form->btnPeriod->SetDown(down);
  form->btnPeriod->OnClick()(form->btnPeriod);
}

// Guards against the periodic page offering the framework's own date
// fields, a start date reset on every opening, and the generation time not
// following the toggle.
TEST_F(OptionsForm, PeriodButtonOpensThePageAndGoesBackToTheQueue) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->edOwn->SetFocus();
  PressPeriod(form, true);
  EXPECT_EQ(form->ActiveControl(), form->Panel1);
  EXPECT_TRUE(form->tsPeriodOption->TabVisible());
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsPeriodOption);
  EXPECT_FALSE(form->grpGenTime->Enabled());
  EXPECT_TRUE(form->rdoExceptTime->Checked());
  ASSERT_EQ(form->cbocondition->Items()->Count(), 1) << form->FDateFields;
  EXPECT_EQ(form->cbocondition->Items()->Strings(0), "Period");
  ASSERT_EQ(form->DynamicFieldRules.size(), 1u);
  TDateRule rule;
  ASSERT_TRUE(DecodeRule(form->DynamicFieldRules[0], rule));
  EXPECT_TRUE(rule.Range);
  EXPECT_EQ(rule.Name, "sp02");
  EXPECT_TRUE(form->pnSp->Visible());
  EXPECT_EQ(form->meStartDate->Text(), FormatDateBySetting(form->DateFormat(), form->DateSign(), Date()));
  EXPECT_EQ(form->edDate->Text(), form->meStartDate->Text());
  EXPECT_NE(form->FRequiredSpec.find("meDay,meStartDate"), AnsiString::npos) << form->FRequiredSpec;

  // A checked start rule goes into the rule.
  form->spChangeDate_B->SetChecked(true);
  ASSERT_TRUE(DecodeRule(form->DynamicFieldRules[0], rule));
  EXPECT_TRUE(rule.Begin.On);
  EXPECT_TRUE(form->seDay_B1->Enabled());

  const AnsiString typed = Shown(form, 2024, 1, 5);
  form->meStartDate->SetText(typed);
  PressPeriod(form, false);
  EXPECT_FALSE(form->tsPeriodOption->TabVisible());
  EXPECT_TRUE(form->grpGenTime->Enabled());
  EXPECT_TRUE(form->rdoQueue->Checked());
  EXPECT_EQ(form->FRequiredSpec.find("edDate"), AnsiString::npos) << form->FRequiredSpec;

  PressPeriod(form, true);
  EXPECT_EQ(form->meStartDate->Text(), typed);
  EXPECT_EQ(form->DynamicFieldRules.size(), 1u);
  EXPECT_TRUE(form->spChangeDate_B->Checked());
}

// Guards against a preview that starts elsewhere than the job's first run,
// falls behind a change of the cycle, range or run time, or takes a tab
// stop on the page.
TEST_F(OptionsForm, PreviewListsTheNextRunsAndFollowsEveryChange) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  PressPeriod(form, true);
  TListBox* list = form->lbNextRuns;
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->TabStop());
  EXPECT_TRUE(form->tsPeriodOption->ContainsControl(list));
  // Opened on today's start with a daily cycle: today first.
  ASSERT_EQ(list->Items()->Count(), 5);
  EXPECT_EQ(list->Items()->Strings(0).substr(0, form->meStartDate->Text().size()), form->meStartDate->Text());

  MakePeriodic(form);
  ASSERT_EQ(list->Items()->Count(), 5);
  EXPECT_EQ(list->Items()->Strings(0), Shown(form, 2024, 1, 8) + " 08:30");
  EXPECT_EQ(list->Items()->Strings(4), Shown(form, 2024, 2, 5) + " 08:30");
  EXPECT_EQ(form->FConditions.IsArray(), false) << "the preview builds no job";

  form->meWeek->SetText("2");
  EXPECT_EQ(list->Items()->Strings(0), Shown(form, 2024, 1, 15) + " 08:30");
  EXPECT_EQ(list->Items()->Strings(1), Shown(form, 2024, 1, 29) + " 08:30");
  form->sePeriodMin->SetText("5");
  EXPECT_EQ(list->Items()->Strings(0), Shown(form, 2024, 1, 15) + " 08:05");

  form->rbCycleRang_2->SetChecked(true);
  form->CycleRangeClick(form->rbCycleRang_2);
  form->meCycleRang_2->SetText("3");
  EXPECT_EQ(list->Items()->Count(), 3);

  form->rbEveryHour->SetChecked(true);
  form->CycleStyleClick(form->rbEveryHour);
  EXPECT_EQ(list->Items()->Count(), 0);
}

struct TEndDateCase {
  const char* Name;
  int Start[3];
  int End[3];
  bool Refused;
};

class OptionsFormEndDate : public OptionsForm, public ::testing::WithParamInterface<TEndDateCase> {};

// Guards against the end date being judged by its display text (a
// month-first or day-first text sorts a later year before an earlier one)
// and against a refused end date losing its text or the focus.
TEST_P(OptionsFormEndDate, LeavingTheEndDateComparesItWithTheStart) {
  const TEndDateCase& c = GetParam();
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  PressPeriod(form, true);
  form->meStartDate->SetText(Shown(form, c.Start[0], c.Start[1], c.Start[2]));
  form->meEndDate->SetFocus();
  ASSERT_EQ(form->ActiveControl(), form->meEndDate);
  const AnsiString typed = Shown(form, c.End[0], c.End[1], c.End[2]);
  form->meEndDate->SetText(typed);
  // Typing in the end date chose the end-date range.
  EXPECT_TRUE(form->rbCycleRang_3->Checked());
  form->FMsgCodes.clear();
  form->meCycleRang_2->SetFocus();
  EXPECT_EQ(form->meEndDate->Text(), typed);
  if (c.Refused) {
    EXPECT_NE(form->FMsgCodes.find("100082"), AnsiString::npos) << form->FMsgCodes;
    EXPECT_NE(form->FMsgTexts.find(form->rbCycleRang_3->Caption()), AnsiString::npos) << form->FMsgTexts;
    EXPECT_TRUE(form->FCheckFailed);
    EXPECT_EQ(form->ActiveControl(), form->meEndDate);
  } else {
    EXPECT_EQ(form->FMsgCodes.find("100082"), AnsiString::npos) << form->FMsgCodes;
    EXPECT_EQ(form->ActiveControl(), form->meCycleRang_2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dates, OptionsFormEndDate,
    ::testing::Values(TEndDateCase{"EndInTheNextYear", {2023, 12, 31}, {2024, 1, 30}, false},
                      TEndDateCase{"EndInTheYearBefore", {2024, 1, 2}, {2023, 12, 30}, true},
                      TEndDateCase{"EndOnTheStart", {2024, 3, 5}, {2024, 3, 5}, false}),
    [](const ::testing::TestParamInfo<TEndDateCase>& info) { return std::string(info.param.Name); });

// ---- Schemes, system page and notice ----

// Guards against a scheme storing the schedule's controls or a select
// panel's inner ones: only the report's own conditions, in tab order.
TEST_F(OptionsForm, SchemesStoreOnlyTheReportsOwnControls) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->edOwn->SetTabOrder(0);
  form->sp02->SetTabOrder(1);
  form->ListSchemeProperties();
  EXPECT_EQ(form->FSchemeProps, "edOwn.text;sp02.style;");
  EXPECT_TRUE(form->pnlCondition->Visible());
}

// Guards against the generation time placed over the print date and a
// form too small for it once the system page shows.
TEST_F(OptionsForm, SystemPagePlacesTheGenerationTime) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->ArrangeSystemPage();
  EXPECT_EQ(form->grpGenTime->Left(), 8);
  EXPECT_EQ(form->grpGenTime->Top(), 41);
  EXPECT_EQ(form->grpGenTime->Width(), 220);
  EXPECT_EQ(form->rdoRealTime->Top(), 12);
  EXPECT_EQ(form->rdoQueue->Top(), 28);
  EXPECT_EQ(form->chkNotify->Top(), 162);
  EXPECT_GE(form->Width(), 340);
  EXPECT_GE(form->Height(), 275);
}

// Guards against a notice without recipients: checking it names the
// submitting user once and keeps a document already chosen.
TEST_F(OptionsForm, NoticeStartsWithTheSubmittingUser) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->chkNotify->SetChecked(true);
  EXPECT_TRUE(form->btnNotify->Enabled());
  EXPECT_EQ(form->NotifyXml, OneRecipientDocument("U01"));
  form->chkNotify->SetChecked(false);
  EXPECT_FALSE(form->btnNotify->Enabled());
  form->NotifyXml = "<Root/>";
  form->chkNotify->SetChecked(true);
  EXPECT_EQ(form->NotifyXml, "<Root/>");
}

// Guards against F2 reaching only the print date: the schedule's three
// dates open the picker and take the date picked.
TEST_F(OptionsForm, F2PicksTheScheduleDates) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  THostApplication& host = static_cast<THostApplication&>(*FHost.Get());
  for (TMaskEdit* edit : {form->edDate, form->meStartDate, form->meEndDate}) {
    edit->SetText("");
    host.Script().ScriptDatePick("20240315");
    form->DoF2(VK_F2, edit);
    EXPECT_EQ(edit->Text(), Shown(form, 2024, 3, 15)) << edit->Name();
  }
}

// Guards against the generation time shown on the system page falling
// behind the schedule: turning the page shows the first run.
TEST_F(OptionsForm, PageChangeShowsTheFirstRun) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  PressPeriod(form, true);
  MakePeriodic(form);
  form->pgOption->SetActivePage(form->tsOption2);
  form->pgOption->OnChange()(form->pgOption);
  EXPECT_EQ(form->edDate->Text(), Shown(form, 2024, 1, 8));
  EXPECT_EQ(form->edHour->Text(), "8");
  EXPECT_EQ(form->edMin->Text(), "30");
}

// Guards against a cancelled form reporting no result to the host.
TEST_F(OptionsForm, CancelReportsTheJobAsCancelled) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->btnCancel->Click();
  Application().ProcessMessages();
  EXPECT_TRUE(Controller->IsFormFreed());
  EXPECT_EQ(Controller->ResultCode, 2);
}

// Guards against Save storing nothing or the schedule's controls: the
// dialog's name comes back as a scheme of the report's own controls in the
// reloaded list.
TEST_F(OptionsForm, SaveStoresTheSchemeNamedInTheDialog) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_FALSE(form->FSchemeProps.empty());
  Application().SetModalDriver([](TCustomForm& shown) {
    TTestDriver driver(&shown);
    driver.TypeText("edConName", "Weekly");
    driver.Click("btnOk");
  });
  form->btnInsert->Click();
  Application().SetModalDriver(nullptr);
  std::vector<AnsiString> listed;
  for (int i = 0; i < form->lstCondition->Items()->Count(); ++i)
    listed.push_back(form->lstCondition->Items()->Item(i)->Caption());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Weekly"), listed.end()) << ::testing::PrintToString(listed);
}

// Guards against the recipients dialog opened without the host's portal
// settings or its answer lost: the seam gets the document and both
// settings, and its answer becomes the document.
TEST_F(OptionsForm, NoticeButtonHandsTheDocumentAndPortalSettingsToTheDialog) {
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  static std::vector<AnsiString> seen;
  seen.clear();
  SetRecipientEditor([](TfrmBaseOpt*, const AnsiString& xml, const AnsiString& startup, const AnsiString& address) {
    seen = {xml, startup, address};
    return AnsiString("<Root/>");
  });
  form->chkNotify->SetChecked(true);
  form->btnNotify->Click();
  SetRecipientEditor(nullptr);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], OneRecipientDocument("U01"));
  EXPECT_EQ(seen[1], "N");
  EXPECT_EQ(seen[2], "http://127.0.0.1:8088/portal/services/PortalService");
  EXPECT_EQ(form->NotifyXml, "<Root/>");
}

// Guards the wiring the plug-in's start-up makes: once the notice module is
// registered, the notice button opens its recipients dialog, and Cancel
// there keeps the document.
TEST_F(OptionsForm, NoticeButtonOpensTheRecipientsDialogOnceRegistered) {
  RegisterNotifyClasses();
  TKulrOptForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->chkNotify->SetChecked(true);
  const AnsiString before = form->NotifyXml;
  std::vector<AnsiString> shown;
  Application().SetModalDriver([&shown](TCustomForm& dialog) {
    shown.push_back(dialog.ClassName());
    auto& notify = dynamic_cast<TfrmNotify&>(dialog);
    Application().UserClick(notify.BitBtn2);
  });
  form->btnNotify->Click();
  Application().SetModalDriver(nullptr);
  SetRecipientEditor(nullptr);
  EXPECT_EQ(shown, std::vector<AnsiString>{"TfrmNotify"});
  EXPECT_EQ(form->NotifyXml, before);
}

}  // namespace
