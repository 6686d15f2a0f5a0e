// Required fields of the condition form: the marks a required-fields list paints
// and takes off again, the confirming buttons it takes over, and the check
// that stops them while a required field is empty, clicked as a user does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldsFormSupport.h"
#include "components/ExtPage.h"
#include "lib/LibRTTI.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/TestDriver.h"

namespace {

using Lines = std::vector<AnsiString>;

const TColor Yellow = TColor(0x00AFFFFF);
const AnsiString Required = "必填栏位不可空白，请输入!";

// ---- Marks ----

struct TMarkCase {
  const char* Name;
  const char* Spec;
  // Which of sp01.edBegin, sp01.edFinal, sp01.ListBox, meStartDate are
  // painted.
  std::vector<bool> Painted;
  bool Blocks;
};

class RequiredMarks : public FieldsForm, public ::testing::WithParamInterface<TMarkCase> {};

// Guards against flags that only mark a field stopping OK (or the reverse),
// parts painting the wrong control of a panel, a part narrowing what is
// checked, and unknown names painting or stopping anything.
TEST_P(RequiredMarks, PaintThePartsAndCheckByTheFlag) {
  const TMarkCase& c = GetParam();
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->meStartDate->SetEditMask(form->DateMask());
  TControl* controls[] = {form->sp01->edBegin, form->sp01->edFinal, form->sp01->ListBox, form->meStartDate};
  std::vector<TColor> design;
  for (TControl* control : controls) design.push_back(control->Color());
  form->SetRequiredFields(c.Spec);
  for (size_t i = 0; i < c.Painted.size(); ++i)
    EXPECT_EQ(controls[i]->Color(), c.Painted[i] ? Yellow : design[i]) << ControlPath(controls[i]);
  TTestDriver driver(form);
  driver.Focus("meNote");
  driver.ClearJournal();
  driver.Click("btnOk");
  EXPECT_EQ(form->OkPresses, c.Blocks ? 0 : 1);
  EXPECT_EQ(Dialogs(), c.Blocks ? Lines{Required} : Lines{});
}

INSTANTIATE_TEST_SUITE_P(
    Specs, RequiredMarks,
    ::testing::Values(TMarkCase{"FlagN", "sp01;N", {true, true, true, false}, false},
                      TMarkCase{"FlagNumber", "sp01;1;2", {false, true, false, false}, false},
                      TMarkCase{"FlagYPart2ChecksThePanel", "sp01;Y;2", {false, true, false, false}, true},
                      TMarkCase{"EmptyFlagPart1", "sp01;;1", {true, false, false, false}, true},
                      TMarkCase{"Part3", " sp01 ; y ; 3 ", {false, false, true, false}, true},
                      TMarkCase{"Part0", "sp01;Y;0", {true, true, true, false}, true},
                      TMarkCase{"OddPart", "sp01;Y;9", {true, true, true, false}, true},
                      TMarkCase{"MaskEdit", "meStartDate", {false, false, false, true}, true},
                      TMarkCase{"UnknownAndEmpty", "nosuch;Y,,;Y", {false, false, false, false}, false},
                      TMarkCase{"SpinEditHasNoText", "seCount;Y", {false, false, false, false}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against marks left behind when the required-fields list changes, colours
// recorded unsigned (system colours are negative), and the spin edit's own
// button recorded as a control of the form.
TEST_F(FieldsForm, ANewRequiredListRestoresTheDesignColours) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  const TColor edit = form->meEndDate->Color();
  const TColor inner = form->sp01->edBegin->Color();
  EXPECT_LT(static_cast<int32_t>(edit), 0) << "the design colour is a system colour";
  EXPECT_EQ(form->FColours.Values("meEndDate"), std::to_string(static_cast<int32_t>(edit)));
  EXPECT_EQ(form->FColours.Values("sp01.edBegin"), std::to_string(static_cast<int32_t>(inner)));
  EXPECT_NE(form->FColours.IndexOfName("seCount"), -1);
  EXPECT_EQ(form->FColours.IndexOfName("sp01"), -1) << "a panel records its inner controls";
  EXPECT_EQ(form->FColours.IndexOfName("tsOption1"), -1) << "a container is searched, not recorded";

  form->SetRequiredFields("sp01;Y;1,meStartDate");
  form->SetRequiredFields("meEndDate");
  EXPECT_EQ(form->sp01->edBegin->Color(), inner);
  EXPECT_EQ(form->meStartDate->Color(), edit);
  EXPECT_EQ(form->meEndDate->Color(), Yellow);
  EXPECT_EQ(form->FRequiredSpec, "meEndDate");
}

// ---- The check ----

struct TEmptyCase {
  const char* Name;
  const char* Spec;
  const char* Focused;  // path of the control focused by the check
};

class RequiredEmpty : public FieldsForm, public ::testing::WithParamInterface<TEmptyCase> {};

// Guards against OK going through with an empty required field, the field's
// page left hidden, the focus left elsewhere, and a masked field's text
// changed by the emptiness test; filled, the button's own click runs.
TEST_P(RequiredEmpty, BlocksOkActivatesThePageAndFocusesTheField) {
  const TEmptyCase& c = GetParam();
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->meStartDate->SetEditMask(form->DateMask());
  form->sp01->edBegin->SetText("S001");
  form->SetRequiredFields(c.Spec);
  TTestDriver driver(form);
  form->pgOption->SetActivePageIndex(1);
  driver.Focus("edPrintDate");
  form->Log.clear();
  driver.ClearJournal();
  driver.Click("btnOk");
  EXPECT_EQ(Dialogs(), Lines{Required});
  EXPECT_EQ(form->OkPresses, 0);
  EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);
  EXPECT_EQ(ControlPath(form->ActiveControl()), c.Focused);
  EXPECT_TRUE(form->FCheckFailed);
  EXPECT_EQ(form->meStartDate->EditText(), "    /  /  ");
  EXPECT_EQ(form->meStartDate->EditMask(), "9999/99/99;1; ");

  form->meStartDate->SetText("2006/01/05");
  form->sp01->edFinal->SetText("S009");
  form->sp02->ListBox->AddRow({"S001", "Supplier"});
  driver.ClearJournal();
  driver.Click("btnOk");
  EXPECT_EQ(Dialogs(), Lines{});
  EXPECT_EQ(form->OkPresses, 1);
  EXPECT_EQ(form->meStartDate->Text(), "2006/01/05");
}

INSTANTIATE_TEST_SUITE_P(Fields, RequiredEmpty,
                         ::testing::Values(TEmptyCase{"EmptyMask", "meStartDate", "meStartDate"},
                                           TEmptyCase{"OneBoundOfARange", "sp01;Y;2", "sp01.edBegin"},
                                           TEmptyCase{"EmptyList", "sp02;Y;3", "sp02.ListBox"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against the emptiness test losing the typed text when a step of
// its mask switch raises (here the field's own change handler).
TEST_F(FieldsForm, TheMaskTrickPutsTheTextBackWhenAStepRaises) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->meStartDate->SetEditMask(form->DateMask());
  form->meStartDate->SetText("2006/01/05");
  form->meStartDate->SetOnChange(TNotifyEvent::FromFunction([form](TObject*) {
    if (Trim(form->meStartDate->EditText()) == "/  /") throw EInvalidOperation("no empty dates here");
  }));
  EXPECT_THROW(form->RequiredCheck("meStartDate"), EInvalidOperation);
  EXPECT_EQ(form->meStartDate->Text(), "2006/01/05");
  EXPECT_EQ(form->meStartDate->EditMask(), "9999/99/99;1; ");
}

// Guards against the check raising for a field that cannot take the focus.
TEST_F(FieldsForm, AHiddenEmptyFieldStillBlocks) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->meEndDate->SetVisible(false);
  bool empty = false;
  EXPECT_NO_THROW(empty = form->RequiredCheck("meEndDate"));
  EXPECT_TRUE(empty);
  EXPECT_EQ(Dialogs(), Lines{Required});
}

// ---- Other confirming buttons ----

// The button that switches to the periodic page (last page), in an all-up
// group, as the generation options add it.
TSpeedButton* AddPeriodButton(TKulrFieldsForm* form) {
  auto* sheet = NewObject<TTabSheet>(form);
  sheet->SetName("tsPeriod");
  sheet->SetPageControl(form->pgOption);
  auto* button = NewObject<TSpeedButton>(form);
  button->SetName("btnPeriod");
  button->SetParent(form->Panel1);
  button->SetGroupIndex(1);
  button->SetAllowAllUp(true);
  button->SetOnClick(TNotifyEvent::FromFunction([form](TObject*) { form->Log.push_back("period"); }));
  return button;
}

// Guards against a failed check leaving the period button down with its
// page's tab shown, the check skipped while the button is down, and the
// button's own click lost once the field is filled.
TEST_F(FieldsForm, ThePeriodButtonPopsUpAndHidesItsPageOnAFailedCheck) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  TSpeedButton* period = AddPeriodButton(form);
  form->SetRequiredFields("sp01");
  TTabSheet* last = form->pgOption->Pages(form->pgOption->PageCount() - 1);
  TTestDriver driver(form);
  driver.Focus("meNote");
  form->Log.clear();
  driver.Click("btnPeriod");
  EXPECT_FALSE(period->Down());
  EXPECT_FALSE(last->TabVisible());
  EXPECT_EQ(Dialogs(), Lines{Required});
  EXPECT_EQ(form->Log, (Lines{"focus sp01.edBegin", "own OnEnter sp01"})) << "the speed button took no focus";

  form->sp01->edBegin->SetText("S001");
  form->sp01->edFinal->SetText("S009");
  last->SetTabVisible(true);
  form->Log.clear();
  driver.ClearJournal();
  driver.Click("btnPeriod");
  EXPECT_TRUE(period->Down());
  EXPECT_EQ(form->Log, Lines{"period"});
  EXPECT_EQ(Dialogs(), Lines{});

  // Up again, the click does not check; OK always does.
  form->sp01->edFinal->SetText("");
  form->Log.clear();
  driver.Click("btnPeriod");
  EXPECT_FALSE(period->Down());
  EXPECT_EQ(form->Log, Lines{"period"});
  EXPECT_EQ(Dialogs(), Lines{});
  driver.Click("btnOk");
  EXPECT_EQ(form->OkPresses, 0);
  EXPECT_EQ(Dialogs(), Lines{Required});
}

// Guards against the query and design buttons running without the check,
// and release not giving every button its own handler back.
TEST_F(FieldsForm, QueryAndDesignAreCheckedAndReleased) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  std::vector<TButton*> buttons;
  for (const char* name : {"btnQuery", "btnDesign"}) {
    auto* button = NewObject<TButton>(form);
    button->SetName(name);
    button->SetParent(form->Panel1);
    button->SetOnClick(TNotifyEvent::FromFunction([form, name](TObject*) { form->Log.push_back(name); }));
    buttons.push_back(button);
  }
  const TMethod own = buttons[0]->OnClick();
  form->SetRequiredFields("sp01;Y;1");
  EXPECT_EQ(MethodName(buttons[0]->OnClick().Method().Code), "RequiredExit");
  TTestDriver driver(form);
  for (const char* name : {"btnQuery", "btnDesign"}) {
    driver.Focus("meNote");
    form->Log.clear();
    driver.ClearJournal();
    driver.Click(name);
    EXPECT_EQ(Dialogs(), Lines{Required}) << name;
    EXPECT_EQ(form->Log, (Lines{AnsiString("focus ") + name, "focus sp01.edBegin", "own OnEnter sp01"})) << name;
  }
  // Part 1 marks edBegin; the whole range is checked.
  form->sp01->edBegin->SetText("S001");
  form->sp01->edFinal->SetText("S009");
  driver.Focus("meNote");
  form->Log.clear();
  driver.Click("btnQuery");
  driver.Click("btnDesign");
  EXPECT_EQ(form->Log, (Lines{"focus btnQuery", "btnQuery", "focus btnDesign", "btnDesign"}));

  form->SetRequiredFields("");
  EXPECT_EQ(static_cast<const TMethod&>(buttons[0]->OnClick()), own);
  EXPECT_EQ(MethodName(form->btnOk->OnClick().Method().Code), "");
  EXPECT_TRUE(form->btnOk->OnClick().Assigned());
}

}  // namespace
