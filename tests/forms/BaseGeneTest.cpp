// The condition form through the controller, the demo host and the
// in-process server (ConditionFormFixture.h): initialisation, run requests,
// keys, views, messages, services, lookups, rights and the host window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companydata/CompanyDb.h"
#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "platform/com/OleCall.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolWin.h"
#include "ConditionFormFixture.h"

namespace {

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

// Guards against a page change going through while the active control's
// check fails, and against the check's own messages being suppressed as
// if they were any other dialog.
TEST_F(ConditionForm, AFailedCheckKeepsThePage) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->edFirst->SetFocus();
  form->edFirst->SetOnExit(TNotifyEvent::FromFunction([form](TObject*) {
    form->FCheckFailed = true;
    form->ReportMessage("W;000002;x;1;2");
  }));
  uint16_t key = VK_TAB;
  form->DispatchKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 0);
  EXPECT_FALSE(form->FChangingPage);
  EXPECT_TRUE(Application().Journal().empty()) << "a warning during the page check is not shown";
  EXPECT_NE(form->FMsgCodes.find("W;000002"), std::string::npos);
  form->FCheckFailed = false;
  form->edFirst->SetOnExit(TNotifyEvent());
  key = VK_TAB;
  form->DispatchKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 1);
}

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
  form->ReportMessage("W;000004;a");
  form->ReportMessage("W;000004;a");
  form->ReportMessage("I;-000004;123");
  EXPECT_EQ(form->FMsgCodes, "W;000004;a; W;000004;a; I;-000004;123; ");
  const AnsiString warning = "a 不存在，请重新输入!";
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

// ---- Resources ----

// Guards against a condition form resource that names an unknown class,
// property or handler.
TEST_F(ConditionForm, EveryResourceReads) { EXPECT_EQ(VerifyRegisteredResources(), std::vector<AnsiString>{}); }

// ---- Lookups ----

// A select panel on the first page, as report forms place them.
TSelectPanel* AddPanel(TKulrTestForm* form, bool useDiscard) {
  auto* panel = NewObject<TSelectPanel>(form);
  panel->SetName("spSupplier");
  panel->SetParent(form->tsOption1);
  panel->SetUseDiscard(useDiscard);
  panel->SetDiscard("-");
  return panel;
}

Variant Row(std::vector<Variant> cells) { return VarArrayOf(std::move(cells)); }

// Guards against the lookup request reaching the service in another shape:
// the host checks the 19 elements, company and database, and journals them.
TEST_F(ConditionForm, LookupRequestReachesTheHostsService) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  TSelectPanel* panel = AddPanel(form, false);
  Host().Script().ClearJournal();
  form->PanelLookup(panel->edBegin, "PURMA", "01", false, "S00", VarArrayOf({Variant("")}));
  const auto journal = Host().Script().Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().Member, "F2GetData");
  EXPECT_EQ(journal.back().Answer.find("error"), std::string::npos) << journal.back().Answer;
  EXPECT_NE(journal.back().Arguments.find("\"PURMA\""), std::string::npos) << journal.back().Arguments;
  EXPECT_EQ(panel->edBegin->Text(), "S001");
}

struct TLookupCase {
  const char* Name;
  bool List;
  bool UseDiscard;
  bool AllColumns;
  Variant Answer;
  std::vector<AnsiString> Expected;  // list: one caption+sub-items line a row; edit: its text
};

class ConditionFormLookup : public ConditionForm, public ::testing::WithParamInterface<TLookupCase> {};

// Guards against columns past the fourth, lost discard joins and answers of
// other shapes raising: a scalar is the whole answer, a flat row gives its
// first cell, an empty answer sets nothing.
TEST_P(ConditionFormLookup, FillsThePanelFromTheAnswer) {
  const TLookupCase& c = GetParam();
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  TSelectPanel* panel = AddPanel(form, c.UseDiscard);
  panel->edBegin->SetText("kept");
  Host().Script().ScriptLookup(c.Answer);
  TControl* target = c.List ? static_cast<TControl*>(panel->ListBox) : panel->edBegin;
  ASSERT_NO_THROW(form->PanelLookup(target, "PURMA", "01", c.AllColumns, "", VarArrayOf({Variant("")})));
  std::vector<AnsiString> got;
  if (c.List) {
    for (int i = 0; i < panel->ListBox->Items()->Count(); ++i) {
      TListItem* item = panel->ListBox->Items()->Item(i);
      AnsiString line = item->Caption();
      for (int j = 0; j < item->SubItems()->Count(); ++j) line += "|" + (*item->SubItems())[j];
      got.push_back(line);
    }
  } else {
    got.push_back(panel->edBegin->Text());
  }
  EXPECT_EQ(got, c.Expected);
}

const Variant FiveColumns = Row({Variant("A"), Variant("B"), Variant("C"), Variant("D"), Variant("E")});

INSTANTIATE_TEST_SUITE_P(
    Answers, ConditionFormLookup,
    ::testing::Values(
        TLookupCase{"EditDiscardFourColumns", false, true, false, FiveColumns, {"A-B-C-D"}},
        TLookupCase{"EditDiscardAllColumns", false, true, true, FiveColumns, {"A-B-C-D-E"}},
        TLookupCase{"EditFirstCellOfRows", false, false, false, Row({FiveColumns}), {"A"}},
        TLookupCase{"EditFlatRow", false, false, false, FiveColumns, {"A"}},
        TLookupCase{"EditScalar", false, false, false, Variant("S9"), {"S9"}},
        TLookupCase{"EditEmptyAnswer", false, false, false, Variant(), {"kept"}},
        TLookupCase{"EditNullAnswer", false, true, false, Variant::Null(), {"kept"}},
        TLookupCase{"ListRows", true, false, false, Row({Row({Variant("S1"), Variant("N1")}), Row({Variant("S2"), Variant("N2")})}),
                    {"S1|N1", "S2|N2"}},
        TLookupCase{"ListFourColumns", true, false, false, Row({FiveColumns}), {"A|B|C|D"}},
        TLookupCase{"ListDiscard", true, true, false, Row({FiveColumns}), {"A-B-C-D"}},
        TLookupCase{"ListEmptyAnswer", true, false, false, Variant(), {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a lookup for a control outside a select panel doing
// anything but telling the developer.
TEST_F(ConditionForm, PanelLookupOutsideAPanelShowsTheError) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->PanelLookup(form->edFirst, "PURMA", "01", false, "", Variant());
  ASSERT_EQ(Application().Journal().size(), 1u);
  EXPECT_EQ(Application().Journal()[0].DlgType, mtError);
  EXPECT_NE(Application().Journal()[0].Text.find("TSelectPanel"), std::string::npos);
}

// ---- Rights ----

// Guards against the rights of a server record lost on the way to the
// limitation text, and a broken record clearing the rights held.
TEST_F(ConditionForm, LoadRightsTakesTheServersRecord) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  const Variant power = OleCall(form->FAppServer, "GetPower",
                                {VarArrayOf({Variant("DEMO"), Variant("U01"), Variant("KULR31"), Variant("")})});
  form->LoadRights(power);
  EXPECT_FALSE(form->FBaseLimit.empty());
  const WideString held = form->FBaseLimit;
  form->LoadRights(VarArrayOf({Variant("U01"), Variant("a,b,c,d,e,f"), Variant(), Variant(), Variant("x"),
                               VarArrayOf({Variant(int32_t{4})})}));
  EXPECT_EQ(form->FBaseLimit, held);
}

// ---- Host window and F2 requests ----

// Guards against F2 requests from controls being lost, and requests naming
// no control of the form being followed.
TEST_F(ConditionForm, F2RequestsFromControlsOpenThePicker) {
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  form->pgOption->SetActivePageIndex(1);
  form->edPrintDate->SetText("20240105");
  Host().Script().ScriptDatePick("20240316");
  SendMessage(form->Handle(), UM_CONTROL, 0, reinterpret_cast<LPARAM>(form->edPrintDate));
  EXPECT_EQ(form->edPrintDate->Text(), "2024/03/16");
  EXPECT_EQ(form->ActiveControl(), form->edPrintDate);
  SendMessage(form->Handle(), UM_CONTROL, 0, 12345);
  EXPECT_EQ(Host().Script().PendingCount(), 0u);
}

// ---- Host window ----

// Guards against the host's window left unpainted under a moved or resized
// form, and against a dead host window being touched.
TEST_F(ConditionForm, MovingOrResizingRepaintsTheHostWindow) {
  THostWindow host;
  Variant params = HostParams();
  params[3] = Variant(static_cast<int32_t>(host.Handle));
  ASSERT_EQ(Controller->CreateForm(params), 0);
  TKulrTestForm* form = TKulrTestForm::Live;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FHostWindow, host.Handle);
  const int before = host.Paints;
  form->SetLeft(form->Left() + 10);
  EXPECT_EQ(host.Paints, before + 1);
  form->FormResize(form);
  EXPECT_EQ(host.Paints, before + 2);
  form->FHostWindow = 0;
  EXPECT_NO_THROW(form->FormResize(form));
}

}  // namespace
