// The condition form as the controller makes it: a demo installation in a
// scratch folder (registry, profiles, seeded company database), the demo
// host's application object over that database, the report server created
// in process by its program id, and a form class standing in for the report
// layers (forms/KulrTestForm.dfm: edHidden, edFirst and meNote on the first
// page, in tab order).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/ExtPage.h"
#include "forms/BaseGene.h"
#include "host/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolWin.h"
#include "platform/win/Platform.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"
#include "../outside/host/HostTestSupport.h"

void RegisterConditionFormTestResources();

// Stands in for the report layers: the module path of the report's library,
// the lookup service, the report server's name, and what a run request
// presses.
class TKulrTestForm : public TfrmBaseGene {
  KULR_CLASS(TKulrTestForm, TfrmBaseGene)
  explicit TKulrTestForm(TComponent* owner) : TfrmBaseGene(owner) { Live = this; }
  ~TKulrTestForm() override {
    if (Live == this) Live = nullptr;
  }

  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    btnOk->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) { ++OkPresses; }));
  }
  bool Initialize(const Variant& params) override {
    SetModulePath(ModulePathForTests);
    return TfrmBaseGene::Initialize(params);
  }
  void SetupProgram() override {
    TfrmBaseGene::SetupProgram();
    FOptionFlags = OPTION_LOOKUP_SERVICE | 2;
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    connection->SetServerName("DerezaRozududA.dmReportCounter");
  }
  bool RunByMode(int32_t mode) override {
    RunModes.push_back(mode);
    return true;
  }

  TEdit* edHidden = nullptr;
  TEdit* edFirst = nullptr;
  TMemo* meNote = nullptr;
  int OkPresses = 0;
  std::vector<int32_t> RunModes;
  static inline TKulrTestForm* Live = nullptr;
  static inline AnsiString ModulePathForTests;
};

const TClass& TKulrTestForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulrTestForm>()
                                    .Field("edHidden", &TKulrTestForm::edHidden)
                                    .Field("edFirst", &TKulrTestForm::edFirst)
                                    .Field("meNote", &TKulrTestForm::meNote)
                                    .Factory()
                                    .Build();
  return record;
}

namespace {

Variant HostParams(Variant company = Variant("DEMO")) {
  return VarArrayOf({Variant("U01"), std::move(company), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

// Names of the dialogs shown since the journal was cleared, as their texts.
std::vector<AnsiString> DialogTexts() {
  std::vector<AnsiString> texts;
  for (const TDialogRecord& record : Application().Journal()) texts.push_back(record.Text);
  return texts;
}

class ConditionForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = new std::string(HostScratchFolder() + "/demo");
    TInstallOptions install;
    install.Folder = *Folder;
    install.ServerModule = KULR_APPSERVER_MODULE_PATH;
    install.SeedFile = KULR_HOST_SEED_FILE;
    Registry = new std::string(InstallDemo(install).RegistryFile);
    RegisterStandardClasses();
    RegisterConditionFormClasses();
    RegisterClass(TKulrTestForm::StaticClass());
    RegisterConditionFormTestResources();
  }

  void SetUp() override {
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
    InitializePlatform();
    SetFormClass(&TKulrTestForm::StaticClass());
    TKulrTestForm::ModulePathForTests = "/opt/erp/Kulr31C.so";
    FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"));
    Controller = new TDLLRPCtrller();
    Controller->HostObject = Variant(FHost);
    Application().ClearJournal();
  }

  void TearDown() override {
    delete Controller;
    Application().ProcessMessages();
    EXPECT_EQ(TKulrTestForm::Live, nullptr) << "a form outlived its controller";
    SetFormClass(nullptr);
  }

  THostApplication& Host() { return static_cast<THostApplication&>(*FHost.Get()); }

  // A form initialised with the demo company, shown.
  TKulrTestForm* ShownForm() {
    EXPECT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
    TKulrTestForm* form = TKulrTestForm::Live;
    if (form != nullptr) Controller->SetVisible(-1);
    Application().ClearJournal();
    return form;
  }

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
};

// ---- Initialisation ----

// Guards against a wrong program, counts or connection on the normal path:
// the program from the library's name, its master record, the in-process
// server (no socket), and the caption made on showing.
TEST_F(ConditionForm, InitialisesFromTheHostAndConnectsInProcess) {
  ASSERT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
  TKulrTestForm* form = TKulrTestForm::Live;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FProgramID, "KULR31");
  EXPECT_EQ(form->FServerClass, "KULR31S.Class1");
  EXPECT_EQ(form->FOptionCount, 1);
  EXPECT_EQ(form->FEnvCount, 9);
  EXPECT_EQ(form->FReportKind, "R");
  EXPECT_TRUE(form->WantLog());
  EXPECT_EQ(form->FUserID, "U01");
  EXPECT_EQ(form->FCompanyID, "DEMO");
  EXPECT_EQ(form->FProductCode, 1);
  EXPECT_TRUE(form->FLocalServer);
  EXPECT_FALSE(form->FAppServer.IsEmpty());
  EXPECT_FALSE(form->FLookupService.IsEmpty());
  EXPECT_EQ(form->MainMidas->Address(), "127.0.0.1");
  EXPECT_TRUE(form->FMsgCodes.empty()) << form->FMsgTexts;
  EXPECT_TRUE(DialogTexts().empty());
  EXPECT_FALSE(form->Visible());

  Controller->SetVisible(-1);
  EXPECT_EQ(form->Caption(), "委外验退明细表[示范精密]");
  EXPECT_EQ(form->ActiveControl(), form->edFirst) << "the hidden control with tab order 0 is skipped";
  // A second call changes nothing.
  EXPECT_EQ(Controller->CreateForm(HostParams()), -1);
  EXPECT_EQ(form->FCompanyID, "DEMO");
  // Shown again: still two columns.
  Controller->SetVisible(0);
  Controller->SetVisible(-1);
  EXPECT_EQ(form->lstCondition->Columns()->Count(), 2);
}

struct TBadStartCase {
  const char* Name;
  Variant Params;
  const char* ModulePath;
  int Result;
  std::vector<AnsiString> Dialogs;
};

class ConditionFormBadStart : public ConditionForm, public ::testing::WithParamInterface<TBadStartCase> {};

// Guards against a form left open (or freed under Initialize) after a bad
// start: the messages are shown, CreateForm answers, and the posted close
// frees the form only once the message loop runs.
TEST_P(ConditionFormBadStart, ReportsAndClosesOnceTheLoopRuns) {
  const TBadStartCase& c = GetParam();
  TKulrTestForm::ModulePathForTests = c.ModulePath;
  EXPECT_EQ(Controller->CreateForm(c.Params), c.Result);
  EXPECT_EQ(DialogTexts(), c.Dialogs);
  ASSERT_FALSE(Controller->IsFormFreed()) << "freed before the loop ran";
  Application().ProcessMessages();
  EXPECT_TRUE(Controller->IsFormFreed());
}

const AnsiString TooFew = "宿主程序传入的参数不足，窗体将关闭!";
const AnsiString NoServer = "无法连接应用服务器，请检查服务器设定!";

INSTANTIATE_TEST_SUITE_P(
    Params, ConditionFormBadStart,
    ::testing::Values(
        TBadStartCase{"UpperBound3", VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(0)}),
                      "/x/Kulr31C.so", -1, {TooFew, TooFew, NoServer}},
        TBadStartCase{"NotAnArray", Variant("U01"), "/x/Kulr31C.so", -1, {TooFew, TooFew, NoServer}},
        TBadStartCase{"OtherProgram", HostParams(), "/x/Abcr31C.so", 0, {"程序代号与报表窗体不符，无法开启!"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Run requests ----

Variant RunRequest(int32_t mode, bool byName, const char* name) {
  const Variant texts = VarArrayOf({VarArrayOf({Variant("1"), Variant(name)})});
  const Variant set = VarArrayOf({texts, VarArrayOf({Variant("x")})});
  return VarArrayOf({Variant(mode), VarArrayOf({Variant(byName), set})});
}

struct TRunCase {
  const char* Name;
  Variant Request;
  int OkPresses;
  std::vector<int32_t> RunModes;
  bool ShowInfo;
  bool Warned;
};

class ConditionFormRun : public ConditionForm, public ::testing::WithParamInterface<TRunCase> {};

// Guards against a request that presses OK when it should only record (or
// the reverse), a mode 3+ request not handed to the report, and unknown
// names applied instead of refused.
TEST_P(ConditionFormRun, AppliesTheModeOfAnAcceptedRequest) {
  const TRunCase& c = GetParam();
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Controller->ReceiveMessage(5, 0, c.Request), 0);
  EXPECT_EQ(form->OkPresses, c.OkPresses);
  EXPECT_EQ(form->RunModes, c.RunModes);
  EXPECT_EQ(form->FShowInfo, c.ShowInfo);
  EXPECT_EQ(DialogTexts().size(), c.Warned ? 1u : 0u);
  EXPECT_TRUE(form->FRunRequest.IsArray());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConditionFormRun,
    ::testing::Values(TRunCase{"Mode0Records", RunRequest(0, true, "edFirst"), 0, {}, true, false},
                      TRunCase{"Mode1PressesOk", RunRequest(1, true, "meNote"), 1, {}, true, false},
                      TRunCase{"Mode2PressesOkSilently", RunRequest(2, true, "edPrintDate"), 1, {}, false, false},
                      TRunCase{"Mode3RunsByMode", RunRequest(3, true, "edFirst"), 0, {3}, false, false},
                      TRunCase{"UnknownName", RunRequest(1, true, "edNoSuch"), 0, {}, true, true},
                      TRunCase{"ByPositionNotApplied", RunRequest(1, false, "edFirst"), 0, {}, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against requests of other shapes raising or being applied.
TEST_F(ConditionForm, RunRequestsOfOtherShapesApplyNothing) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  for (const Variant& request : {Variant(), Variant::Null(), Variant("run"), VarArrayOf({Variant(1)}),
                                 VarArrayOf({Variant(1), Variant("set")})}) {
    const int result = Controller->ReceiveMessage(5, 0, request);
    EXPECT_TRUE(result == 0 || result == -1);
  }
  EXPECT_EQ(form->OkPresses, 0);
}

// ---- Keys ----

// Guards against page keys turning two pages (or none) and not wrapping.
TEST_F(ConditionForm, PageKeysTurnOnePageAndWrap) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->pgOption->ActivePageIndex(), 0);
  uint16_t key = VK_TAB;
  form->DispatchKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 1);
  EXPECT_EQ(key, 0);
  key = VK_NEXT;
  form->DispatchKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 0) << "wraps";
  key = VK_PRIOR;
  form->DispatchKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 1);
  EXPECT_TRUE(form->FSystemPageReady);
  EXPECT_EQ(form->edPrintDate->Left(), 60);
}

// Guards against F1 asking for the wrong topic.
TEST_F(ConditionForm, F1AsksTheHostForTheProgramsTopic) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  Host().Script().ClearJournal();
  uint16_t key = VK_F1;
  form->DispatchKeyDown(key, TShiftState{});
  const auto journal = Host().Script().Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().Member, "CallHelp");
  EXPECT_NE(journal.back().Arguments.find("12310000"), std::string::npos) << journal.back().Arguments;
  EXPECT_NE(journal.back().Arguments.find("KUL"), std::string::npos);
}

// Guards against Enter breaking lines past the second line of a memo, or
// not moving on from an edit.
TEST_F(ConditionForm, EnterMovesOnExceptInTheFirstTwoMemoLines) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->edFirst->SetFocus();
  char key = '\r';
  form->DispatchKeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->ActiveControl(), form->meNote);
  form->meNote->SetText("a\r\nb\r\nc");
  form->meNote->SetCaretPos(TPoint{0, 1});
  key = '\r';
  form->DispatchKeyPress(key);
  EXPECT_EQ(key, '\r') << "line 2 keeps the Enter";
  form->meNote->SetCaretPos(TPoint{0, 2});
  form->DispatchKeyPress(key);
  EXPECT_EQ(key, 0) << "line 3 moves on";
}

// Guards against Esc leaving the form open.
TEST_F(ConditionForm, EscClosesAndFreesTheForm) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  uint16_t key = VK_ESCAPE;
  form->DispatchKeyDown(key, TShiftState{});
  Application().ProcessMessages();
  EXPECT_TRUE(Controller->IsFormFreed());
}

// ---- Views ----

// Guards against the view cycle starting elsewhere or checking the wrong
// menu item.
TEST_F(ConditionForm, ToolButtonCyclesTheSchemeListViews) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  const TViewStyle expected[] = {vsSmallIcon, vsList, vsReport, vsIcon};
  TMenuItem* items[] = {form->N8, form->N9, form->N10, form->N7};
  for (int i = 0; i < 4; ++i) {
    form->ToolButton1Click(form->ToolButton1);
    EXPECT_EQ(form->lstCondition->ViewStyle(), expected[i]) << i;
    EXPECT_TRUE(items[i]->Checked()) << i;
  }
}

// ---- Messages ----

// Guards against codes and texts accumulated wrongly, silent codes shown,
// and a code past ten arguments raising.
TEST_F(ConditionForm, ReportMessageRecordsAndShows) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->ReportMessage("W;000002;a;b;c");
  form->ReportMessage("W;000002;a;b;c");
  form->ReportMessage("I;-000004;123");
  EXPECT_EQ(form->FMsgCodes, "W;000002;a;b;c; W;000002;a;b;c; I;-000004;123; ");
  const AnsiString warning = "a 的项数不符: 应为 b 项，实际为 c 项!";
  EXPECT_EQ(form->FMsgTexts.find(warning), 0u) << form->FMsgTexts;
  EXPECT_EQ(form->FMsgTexts.find(warning, 1), std::string::npos) << "a text is recorded once";
  EXPECT_EQ(DialogTexts(), (std::vector<AnsiString>{warning, warning}));
  EXPECT_NO_THROW(form->ReportMessage("E;000013;1;2;3;4;5;6;7;8;9;x;y"));
  form->RecordError("   ");
  EXPECT_TRUE(form->FMsgCodes.empty());
  EXPECT_TRUE(form->FMsgTexts.empty());
  form->RecordError("disk full");
  EXPECT_EQ(form->FMsgCodes, "E;-1; ");
  EXPECT_EQ(form->FMsgTexts, "disk full; ");
}

// Guards against a lookup that cannot be formatted raising from
// ShowMessageCode.
TEST_F(ConditionForm, ShowMessageCodeFallsBackToTheRawText) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  EXPECT_NO_THROW(form->ShowMessageCode("W", "000002", TMsgDlgButtons{}, {Variant(int32_t{5})}));
  ASSERT_EQ(Application().Journal().size(), 1u);
  EXPECT_EQ(Application().Journal()[0].Buttons.size(), 2u) << "W shows OK and Cancel";
}

// ---- Settings and services ----

// Guards against setting names compared with case, and the category
// schemes the company left unnamed coming out empty.
TEST_F(ConditionForm, SystemSettingsIgnoreCaseAndDefaultTheCategories) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->SystemSetting("sys001"), "1");
  EXPECT_EQ(form->SystemSetting("sys008"), "品号系列");
  EXPECT_EQ(form->SystemSetting("SYS010"), "商品分类方式四") << "not in the company's settings";
  EXPECT_EQ(form->SystemSetting("nosuch"), "");
  EXPECT_EQ(form->FDateSign, "/");
}

// Guards against F2 on the print date emptying the field when the picker is
// cancelled or answers nonsense, and against a display text sent as start.
TEST_F(ConditionForm, F2OnThePrintDateKeepsTheTextUnlessADateWasPicked) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->edPrintDate->SetText("2024/01/05");
  Host().Script().ScriptDatePick("");
  form->DoF2(VK_F2, form->edPrintDate);
  EXPECT_EQ(form->edPrintDate->Text(), "2024/01/05");
  Host().Script().ScriptDatePick("20240315");
  Host().Script().ClearJournal();
  form->DoF2(VK_F2, form->edPrintDate);
  EXPECT_EQ(form->edPrintDate->Text(), "2024/03/15");
  const auto journal = Host().Script().Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().Arguments.find("2024/01/05"), std::string::npos) << journal.back().Arguments;
}

// Guards against answers of other shapes raising from CheckTableValue and
// Null arguments querying anyway.
TEST_F(ConditionForm, CheckTableValue) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  AnsiString code;
  Variant value = Variant("untouched");
  EXPECT_TRUE(form->CheckTableValue(Variant("ADMMB"), Variant("01"), Variant::Null(), code, "E", 0, value));
  EXPECT_TRUE(value.IsEmpty());
  code.clear();
  EXPECT_TRUE(form->CheckTableValue(Variant("ADMMB"), Variant("01"), VarArrayOf({Variant("KULR31")}), code,
                                    "E", 0, value));
  EXPECT_EQ(VarToStr(value), "委外验退明细表");
  EXPECT_TRUE(form->CheckTableValue(Variant("ADMMB"), Variant("01"), VarArrayOf({Variant("KULR31")}), code,
                                    "E", 99, value));
  EXPECT_TRUE(value.IsArray()) << "out of range gives the whole answer";
  code.clear();
  EXPECT_FALSE(form->CheckTableValue(Variant("ADMMB"), Variant("01"), VarArrayOf({Variant("NOSUCH")}), code,
                                     "W", 0, value));
  EXPECT_EQ(code.rfind("W;000004;", 0), 0u) << code;
}

// Guards against a freed control given the focus back after an error.
TEST_F(ConditionForm, AFreedControlIsForgotten) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  auto* extra = NewObject<TEdit>(form);
  extra->SetParent(form->tsOption1);
  extra->SetFocus();
  EXPECT_EQ(form->FLastFocused, extra);
  Free(extra);
  EXPECT_EQ(form->FLastFocused, nullptr);
  EXPECT_NO_THROW(form->ReportMessage("E;000001;x"));
}

// Guards against the destroy step disconnecting an in-process server or
// keeping the host's objects.
TEST_F(ConditionForm, DestroyReleasesTheHostsObjects) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->MainMidas->Connected());
  form->FormDestroy(form);
  EXPECT_TRUE(form->FHostObject.IsEmpty());
  EXPECT_TRUE(form->FAppServer.IsEmpty());
  EXPECT_TRUE(form->MainMidas->Connected()) << "an in-process server stays connected";
}

}  // namespace
