// The condition form through the controller, the demo host and the
// in-process server (ConditionFormFixture.h), with changed installations
// and failing hosts: starts over other server lists and hosts, dialog
// buttons by code page, the properties key, Enter across grids, panels and
// radio groups, data-set preparation and a run request on a Big5 system.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "components/ExtPage.h"
#include "components/SelectPnl.h"
#include "components/ZubRadioGroup.h"
#include "forms/BaseGene.h"
#include "platform/data/DB.h"
#include "platform/data/SConnect.h"
#include "platform/data/wwClientDataSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"
#include "ConditionFormFixture.h"

namespace {

const AnsiString NoServer = "无法连接应用服务器，请检查服务器设定!";
const AnsiString ProgramName = "委外验退明细表";

bool Has(const AnsiString& text, const AnsiString& part) { return text.find(part) != AnsiString::npos; }

// ---- Starts over other installations and hosts ----

struct TStartCase {
  const char* Name;
  const char* ComputerName;  // the client profile's; nullptr: as installed
  const char* ServerPort;
  std::vector<AnsiString> FailingMembers;
  int Result;
  std::vector<AnsiString> Dialogs;
  const char* Codes;  // FMsgCodes after CreateForm
  std::function<void(TKulrTestForm&)> Check;
};

class ConditionFormStart : public ConditionForm, public ::testing::WithParamInterface<TStartCase> {};

// Guards against a server list, port or host member that cannot be used
// passing as a connection (or failing it when it should not), and against
// the reason being lost: every failure leaves its text and its codes.
TEST_P(ConditionFormStart, ConnectsOrReportsWhy) {
  const TStartCase& c = GetParam();
  if (c.ComputerName != nullptr)
    SetInstalledValue("HelmarC.ini", "Server Information", "ComputerName", c.ComputerName);
  if (c.ServerPort != nullptr) SetInstalledValue("HelmarC.ini", "Server Information", "ServerPort", c.ServerPort);
  THostOptions options;
  options.FailingMembers = c.FailingMembers;
  UseHost(options);
  EXPECT_EQ(Controller->CreateForm(HostParams()), c.Result);
  EXPECT_EQ(DialogTexts(), c.Dialogs);
  TKulrTestForm* form = TKulrTestForm::Live;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FMsgCodes, c.Codes) << form->FMsgTexts;
  c.Check(*form);
}

INSTANTIATE_TEST_SUITE_P(
    Installations, ConditionFormStart,
    ::testing::Values(
        // The connection keeps its resource: no address, and the object
        // broker of the resource, which knows no server.
        TStartCase{"EmptyServerList", "", nullptr, {}, -1, {NoServer}, "E;-1; E;000006; ",
                   [](TKulrTestForm& form) {
                     EXPECT_EQ(form.MainMidas->Address(), "");
                     EXPECT_EQ(form.MainMidas->ObjectBroker(), form.ObjBroker);
                     EXPECT_TRUE(form.FAppServer.IsEmpty());
                   }},
        TStartCase{"OtherAddress", "10.0.0.9;10.0.0.10", "300", {}, -1, {NoServer}, "E;-1; E;000006; ",
                   [](TKulrTestForm& form) {
                     EXPECT_EQ(form.MainMidas->Address(), "10.0.0.9") << "the first of the list";
                     EXPECT_EQ(form.MainMidas->Port(), 300);
                     EXPECT_EQ(form.MainMidas->ObjectBroker(), nullptr);
                     EXPECT_FALSE(form.FLocalServer);
                     EXPECT_TRUE(Has(form.FMsgTexts, "10.0.0.9:300")) << form.FMsgTexts;
                   }},
        // The profile reads a port that is not a number as the default 211.
        TStartCase{"OtherAddressPortNotANumber", "10.0.0.9", "2x1", {}, -1, {NoServer}, "E;-1; E;000006; ",
                   [](TKulrTestForm& form) {
                     EXPECT_EQ(form.MainMidas->Port(), 211);
                     EXPECT_TRUE(Has(form.FMsgTexts, "10.0.0.9:211")) << form.FMsgTexts;
                   }},
        TStartCase{"LocalPortNotANumber", "127.0.0.1", "abc", {}, 0, {}, "",
                   [](TKulrTestForm& form) {
                     EXPECT_EQ(form.MainMidas->Port(), 211);
                     EXPECT_TRUE(form.FLocalServer);
                     EXPECT_FALSE(form.FAppServer.IsEmpty());
                   }},
        // Recorded, no dialog, and no close request: the host decides.
        TStartCase{"VersionTypeFails", nullptr, nullptr, {"VersionType"}, -1, {}, "E;-1; ",
                   [](TKulrTestForm& form) {
                     EXPECT_TRUE(Has(form.FMsgTexts, "VersionType")) << form.FMsgTexts;
                     EXPECT_TRUE(form.FAppServer.IsEmpty());
                   }},
        TStartCase{"ProductIDFails", nullptr, nullptr, {"ProductID"}, 0, {}, "",
                   [](TKulrTestForm& form) {
                     EXPECT_EQ(form.FProductCode, 3);
                     EXPECT_EQ(form.FProgramID, "KULR31");
                   }},
        TStartCase{"NoSystemService", nullptr, nullptr, {"Com_Counter"}, 0, {}, "",
                   [](TKulrTestForm& form) {
                     EXPECT_TRUE(form.FSystemService.IsEmpty());
                     EXPECT_EQ(form.FCompanyName, "");
                     EXPECT_EQ(form.SystemSetting("Sys001"), "");
                     EXPECT_EQ(form.SystemSetting("SYS009"), "商品分类方式三");
                     EXPECT_EQ(form.FDateFormat, 1);
                     EXPECT_EQ(form.FDateSign, "/");
                     Variant result = Variant("kept");
                     form.ServerCommand("SimpleSQL", Variant(), result);
                     EXPECT_TRUE(result.IsEmpty());
                     EXPECT_EQ(form.FProgramName, ProgramName) << "the query service still answers";
                   }},
        TStartCase{"NoQueryService", nullptr, nullptr, {"Com_Validator"}, 0, {}, "",
                   [](TKulrTestForm& form) {
                     EXPECT_TRUE(form.FQueryService.IsEmpty());
                     EXPECT_EQ(form.FProgramName, "");
                     EXPECT_FALSE(form.WantLog());
                     EXPECT_EQ(form.FCompanyName, "示范精密");
                     AnsiString code;
                     Variant value;
                     EXPECT_FALSE(form.CheckTableValue(Variant("ADMMB"), Variant("01"),
                                                       VarArrayOf({Variant("KULR31")}), code, "E", 0, value));
                     EXPECT_EQ(code.rfind("E;000001;", 0), 0u) << code;
                   }},
        TStartCase{"NoLookupService", nullptr, nullptr, {"Com_F2Window"}, 0, {}, "",
                   [](TKulrTestForm& form) {
                     EXPECT_TRUE(form.FLookupService.IsEmpty());
                     AnsiString picked;
                     form.PickDate("20240105", picked);
                     EXPECT_EQ(picked, "20240105") << "the field keeps its text";
                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TSysInfoCase {
  const char* Name;
  Variant Answer;  // what the host's GetSysInfo answers
};

class ConditionFormSysInfo : public ConditionForm, public ::testing::WithParamInterface<TSysInfoCase> {};

// Guards against a settings answer of another shape taken for settings (or
// raising out of the start): the service is dropped, the form opens with the
// built-in defaults, and nothing is shown.
TEST_P(ConditionFormSysInfo, MalformedSettingsDropTheService) {
  Host().Script().ScriptSysInfo(GetParam().Answer);
  ASSERT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
  TKulrTestForm& form = *TKulrTestForm::Live;
  EXPECT_TRUE(form.FSystemService.IsEmpty());
  EXPECT_EQ(form.FCompanyName, "");
  EXPECT_EQ(form.SystemSetting("ORLAN002"), "") << "nothing of a half-read answer is kept";
  EXPECT_EQ(form.SystemSetting("SYS009"), "商品分类方式三");
  EXPECT_EQ(form.FDateSign, "/");
  EXPECT_TRUE(DialogTexts().empty());
}

Variant Table(int32_t rows, int32_t low, int32_t count, const Variant& cell) {
  Variant table = VarArrayCreate({low, low + rows - 1, 0, count - 1});
  for (int32_t i = low; i < low + rows; ++i)
    for (int32_t j = 0; j < count; ++j) table(i, j) = cell;
  return table;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ConditionFormSysInfo,
    ::testing::Values(TSysInfoCase{"Text", Variant("Sys001=2")},
                      TSysInfoCase{"Null", Variant::Null()},
                      TSysInfoCase{"OneDimension", VarArrayOf({Variant("Sys001"), Variant("2")})},
                      TSysInfoCase{"NamesOnly", Table(1, 0, 2, Variant("Sys001"))},
                      TSysInfoCase{"RowsFromOne", Table(2, 1, 2, Variant("Sys001"))},
                      TSysInfoCase{"ArrayCells", Table(2, 0, 1, VarArrayOf({Variant("x")}))},
                      TSysInfoCase{"LastCellAnArray", [] {
                                     Variant table = Table(2, 0, 2, Variant("ORLAN002"));
                                     table(1, 1) = VarArrayOf({Variant("x")});
                                     return table;
                                   }()}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Dialog buttons by interface code page ----

struct TButtonsCase {
  const char* Name;
  const char* UICodePage;
  const char* Type;
  std::vector<AnsiString> Captions;
};

class ConditionFormButtons : public ConditionForm, public ::testing::WithParamInterface<TButtonsCase> {};

// Guards against English interfaces getting Chinese button captions, or
// Chinese ones keeping the dialog's English captions.
TEST_P(ConditionFormButtons, CaptionsFollowTheInterface) {
  const TButtonsCase& c = GetParam();
  SetInstalledValue("HelmarC.ini", "CodePage", "UICodePage", c.UICodePage);
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetUICodePage(), c.UICodePage);
  form->ShowMessageCode(c.Type, "000002", TMsgDlgButtons{}, {Variant("a"), Variant(int32_t{1}), Variant(int32_t{2})});
  ASSERT_EQ(Application().Journal().size(), 1u);
  std::vector<AnsiString> captions;
  for (const TDialogButton& button : Application().Journal()[0].Buttons) captions.push_back(button.Caption);
  EXPECT_EQ(captions, c.Captions);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, ConditionFormButtons,
    ::testing::Values(TButtonsCase{"Chinese", "936", "W", {"确定", "取消"}},
                      TButtonsCase{"ChineseYesNoCancel", "936", "D", {"是(&Y)", "否(&N)", "取消"}},
                      TButtonsCase{"English", "437", "W", {"OK", "Cancel"}},
                      TButtonsCase{"EnglishYesNoCancel", "437", "D", {"&Yes", "&No", "Cancel"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- The properties key ----

struct TPropertiesCase {
  const char* Name;
  TShiftState Shift;
  bool Asked;
};

class ConditionFormProperties : public ConditionForm, public ::testing::WithParamInterface<TPropertiesCase> {};

// Guards against the properties request going out under other modifiers,
// or naming something other than the plug-in's own file.
TEST_P(ConditionFormProperties, OnlyCtrlAltVAsksForTheModulesProperties) {
  const TPropertiesCase& c = GetParam();
  const std::string module = *Folder + "/Kulr31C.so";
  std::ofstream(module) << "module";
  TKulrTestForm::ModulePathForTests = module;
  std::vector<std::string> requests;
  SetShellHandler([&requests](const AnsiString& verb, const AnsiString& target) {
    requests.push_back(verb + " " + target);
    return true;
  });
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  uint16_t key = 'V';
  form->DispatchKeyDown(key, c.Shift);
  SetShellHandler(TShellHandler());
  EXPECT_EQ(requests, c.Asked ? std::vector<std::string>{"properties " + module} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Shifts, ConditionFormProperties,
                         ::testing::Values(TPropertiesCase{"CtrlAlt", TShiftState{ssCtrl, ssAlt}, true},
                                           TPropertiesCase{"CtrlAltShift", TShiftState{ssCtrl, ssAlt, ssShift},
                                                           false},
                                           TPropertiesCase{"Ctrl", TShiftState{ssCtrl}, false},
                                           TPropertiesCase{"Alt", TShiftState{ssAlt}, false},
                                           TPropertiesCase{"None", TShiftState{}, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Enter ----

// The first page with a range panel (tab order 3), a radio group (4) and a
// draw grid (5) after the fixture's edits and memo.
struct TEnterPage {
  TSelectPanel* Panel;
  TZubRadioGroup* Group;
  TDrawGrid* Grid;
};

TEnterPage FillFirstPage(TKulrTestForm* form) {
  TEnterPage page{};
  page.Panel = NewObject<TSelectPanel>(form);
  page.Panel->SetName("spSupplier");
  page.Panel->SetParent(form->tsOption1);
  page.Panel->SetStyle(sp_Range);
  page.Panel->SetTabOrder(3);
  page.Group = NewObject<TZubRadioGroup>(form);
  page.Group->SetName("rgSource");
  page.Group->SetParent(form->tsOption1);
  page.Group->Items()->Add("1.委外进货");
  page.Group->Items()->Add("2.委外到货");
  page.Group->SetItemIndex(0);
  page.Group->SetTabOrder(4);
  page.Grid = NewObject<TDrawGrid>(form);
  page.Grid->SetName("dgLines");
  page.Grid->SetParent(form->tsOption1);
  page.Grid->SetColCount(3);
  page.Grid->SetRowCount(3);
  page.Grid->SetTabOrder(5);
  return page;
}

enum TEnterTarget { etEdFirst, etEdBegin, etEdFinal, etRadioButton, etMemo, etPrintDate };

struct TEnterCase {
  const char* Name;
  TEnterTarget Focus;
  TEnterTarget Listed;  // the control put into FPageEnterControls
  int MemoLine;         // 0-based caret line when the memo has the focus
  bool KeyKept;
  int Page;             // the active page afterwards
  TEnterTarget FocusAfter;
};

TWinControl* Target(TKulrTestForm* form, const TEnterPage& page, TEnterTarget target, bool forList) {
  switch (target) {
    case etEdFirst: return form->edFirst;
    case etEdBegin: return page.Panel->edBegin;
    case etEdFinal: return forList ? static_cast<TWinControl*>(page.Panel) : page.Panel->edFinal;
    case etRadioButton: return forList ? static_cast<TWinControl*>(page.Group) : page.Group->Buttons(0);
    case etMemo: return form->meNote;
    case etPrintDate: return form->edPrintDate;
  }
  return nullptr;
}

class ConditionFormEnter : public ConditionForm, public ::testing::WithParamInterface<TEnterCase> {};

// Guards against Enter turning the page from a panel's first edit, from an
// unlisted control or past the last page, and against listed radio groups
// and memos past their second line not turning it.
TEST_P(ConditionFormEnter, MovesOnOrTurnsThePage) {
  const TEnterCase& c = GetParam();
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  const TEnterPage page = FillFirstPage(form);
  form->FPageEnterControls.push_back(Target(form, page, c.Listed, true));
  if (c.Focus == etPrintDate) form->pgOption->SetActivePageIndex(1);
  TWinControl* focus = Target(form, page, c.Focus, false);
  focus->SetFocus();
  ASSERT_EQ(form->ActiveControl(), focus);
  if (c.Focus == etMemo) {
    form->meNote->SetText("a\r\nb\r\nc");
    form->meNote->SetCaretPos(TPoint{0, c.MemoLine});
  }
  char key = '\r';
  form->DispatchKeyPress(key);
  EXPECT_EQ(key, c.KeyKept ? '\r' : 0);
  EXPECT_EQ(form->pgOption->ActivePageIndex(), c.Page);
  if (c.Page == (c.Focus == etPrintDate ? 1 : 0)) {
    EXPECT_EQ(form->ActiveControl(), Target(form, page, c.FocusAfter, false))
        << (form->ActiveControl() ? form->ActiveControl()->Name() : AnsiString("none"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ConditionFormEnter,
    ::testing::Values(
        TEnterCase{"PanelEdBeginMovesToEdFinal", etEdBegin, etEdFinal, 0, false, 0, etEdFinal},
        TEnterCase{"PanelEdFinalTurnsThePage", etEdFinal, etEdFinal, 0, false, 1, etEdFinal},
        TEnterCase{"UnlistedPanelEdFinalMovesOn", etEdFinal, etEdFirst, 0, false, 0, etRadioButton},
        TEnterCase{"RadioButtonOfAListedGroupTurnsThePage", etRadioButton, etRadioButton, 0, false, 1,
                   etRadioButton},
        TEnterCase{"ListedEditTurnsThePage", etEdFirst, etEdFirst, 0, false, 1, etEdFirst},
        TEnterCase{"ListedMemoSecondLineKeepsTheEnter", etMemo, etMemo, 1, true, 0, etMemo},
        TEnterCase{"ListedMemoThirdLineTurnsThePage", etMemo, etMemo, 2, false, 1, etMemo},
        TEnterCase{"ListedOnTheLastPageStays", etPrintDate, etPrintDate, 0, false, 1, etPrintDate}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TGridEnterCase {
  const char* Name;
  int Col, Row;
  int ColAfter, RowAfter, RowCountAfter;
};

class ConditionFormGridEnter : public ConditionForm, public ::testing::WithParamInterface<TGridEnterCase> {};

// Guards against Enter in a grid leaving it, walking into the fixed column
// or not appending a row at the end; listed or not, the grid keeps it.
TEST_P(ConditionFormGridEnter, WalksTheCells) {
  const TGridEnterCase& c = GetParam();
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  const TEnterPage page = FillFirstPage(form);
  form->FPageEnterControls.push_back(page.Grid);
  page.Grid->SetFocus();
  page.Grid->SetCol(c.Col);
  page.Grid->SetRow(c.Row);
  char key = '\r';
  form->DispatchKeyPress(key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->ActiveControl(), page.Grid);
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 0);
  EXPECT_EQ(page.Grid->Col(), c.ColAfter);
  EXPECT_EQ(page.Grid->Row(), c.RowAfter);
  EXPECT_EQ(page.Grid->RowCount(), c.RowCountAfter);
}

INSTANTIATE_TEST_SUITE_P(Cells, ConditionFormGridEnter,
                         ::testing::Values(TGridEnterCase{"NextColumn", 1, 1, 2, 1, 3},
                                           TGridEnterCase{"LastColumnNextRow", 2, 1, 1, 2, 3},
                                           TGridEnterCase{"LastCellAppendsARow", 2, 2, 1, 3, 4}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Data sets ----

// Guards against labels left in the design code page, handlers of the
// report replaced, and non-text fields given text handlers.
TEST_F(ConditionForm, PrepareDataSetsConvertsLabelsAndAddsTextHandlers) {
  SetInstalledValue("HelmarC.ini", "CodePage", "UICodePage", "950");
  TKulrTestForm* form = ShownForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetUIConvertMode(), 2);
  auto* dataSet = NewObject<TwwClientDataSet>(form);
  auto* name = NewObject<TStringField>(form);
  name->SetFieldName("MA002");
  name->SetDisplayLabel("供应商");
  name->SetDataSet(dataSet);
  auto* note = NewObject<TMemoField>(form);
  note->SetFieldName("MA003");
  const TFieldGetTextEvent own =
      TFieldGetTextEvent::FromFunction([](TField*, AnsiString& text, bool) { text = "own"; });
  note->OnGetText = own;
  note->SetDataSet(dataSet);
  auto* count = NewObject<TIntegerField>(form);
  count->SetFieldName("MA004");
  count->SetDataSet(dataSet);
  // A data set of another class is not the form's to prepare.
  auto* other = NewObject<TClientDataSet>(form);
  auto* otherName = NewObject<TStringField>(form);
  otherName->SetFieldName("MB002");
  otherName->SetDisplayLabel("供应商");
  otherName->SetDataSet(other);

  form->PrepareDataSets();
  EXPECT_EQ(name->DisplayLabel(), "\xA8\xD1\xC0\xB3\xB0\xD3") << "供應商 in Big5 (iconv -t BIG5)";
  EXPECT_TRUE(name->OnGetText.Assigned());
  EXPECT_TRUE(name->OnSetText.Assigned());
  EXPECT_EQ(note->OnGetText, own) << "the report's own handler stays";
  EXPECT_TRUE(note->OnSetText.Assigned());
  EXPECT_FALSE(count->OnGetText.Assigned());
  EXPECT_FALSE(count->OnSetText.Assigned());
  EXPECT_EQ(count->DisplayLabel(), "MA004");
  EXPECT_FALSE(dataSet->ControlsDisabled());
  EXPECT_EQ(otherName->DisplayLabel(), "供应商");
  EXPECT_FALSE(otherName->OnGetText.Assigned());
}

// ---- A run request before the form is shown ----

// Guards against a form driven by a run request before it was ever shown
// keeping its design texts: it converts itself, and on a Big5 system the
// program name in the caption becomes traditional.
TEST_F(ConditionForm, RunRequestBeforeShowingConvertsTheCaptionOnABig5System) {
  SetInstalledValue("registry.ini", "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage", "ACP",
                    "\"950\"");
  ASSERT_EQ(Controller->CreateForm(HostParams()), 0) << ::testing::PrintToString(DialogTexts());
  TKulrTestForm* form = TKulrTestForm::Live;
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetSystemCodePage(), "950");
  ASSERT_FALSE(form->Converted());
  const AnsiString company = form->FCompanyName;
  const Variant texts = VarArrayOf({VarArrayOf({Variant("1"), Variant("edFirst")})});
  const Variant set = VarArrayOf({texts, VarArrayOf({Variant("x")})});
  Controller->ReceiveMessage(5, 0, VarArrayOf({Variant(int32_t{0}), VarArrayOf({Variant(true), set})}));
  EXPECT_TRUE(form->Converted());
  // 委外驗退明細表 (iconv -t BIG5).
  const AnsiString big5 = "\xA9\x65\xA5\x7E\xC5\xE7\xB0\x68\xA9\xFA\xB2\xD3\xAA\xED";
  EXPECT_EQ(form->FCaptionName, big5);
  EXPECT_EQ(form->Caption(), big5 + "[" + company + "]");
}

}  // namespace
