// Date fields of the condition form: taking the fields over and giving them
// back, the checks on entering and leaving them as the user meets them
// (focus logs compared whole), and the company's date settings read from
// the host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldsFormSupport.h"
#include "components/ExtPage.h"
#include "lib/LibRTTI.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/ToolWin.h"

namespace {

using Lines = std::vector<AnsiString>;

const AnsiString BadDate = "日期或时间格式不正确!  ";

// The entries of a handler list, in order.
Lines Keys(const TStringList& list) {
  Lines keys;
  for (int i = 0; i < list.Count(); ++i) keys.push_back(list.Get(i));
  return keys;
}

AnsiString HandlerName(TComponent* component, const char* event) {
  return MethodName(GetMethodPropByName(component, event).Code);
}

// ---- Taking over ----

// Guards against a report's list replacing the print date (or the reverse),
// handlers kept in another order or twice, a list given again taken over
// again, panels left without the date settings, and release losing the
// controls' own handlers.
TEST_F(FieldsForm, TakingOverKeepsTheOwnHandlersAndReleaseGivesThemBack) {
  TKulrFieldsForm* form = Open("3", "-");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->FDateFields, "edPrintDate");
  EXPECT_EQ(HandlerName(form->edPrintDate, "OnEnter"), "DateFieldEnter");
  EXPECT_EQ(HandlerName(form->edPrintDate, "OnExit"), "DateFieldExit");
  EXPECT_EQ(Keys(form->FDateHandlers), Lines{}) << "the print date has no handlers of its own";

  form->SetDateFields(" sp01, meStartDate ,nosuch,edDate ");
  EXPECT_EQ(form->FDateFields, "sp01, meStartDate ,nosuch,edDate,edPrintDate");
  EXPECT_EQ(Keys(form->FDateHandlers),
            (Lines{"sp01.OnEnter.Code", "sp01.OnEnter.Data", "sp01.OnExit.Code", "sp01.OnExit.Data",
                   "meStartDate.OnEnter.Code", "meStartDate.OnEnter.Data", "meStartDate.OnExit.Code",
                   "meStartDate.OnExit.Data", "edDate.OnEnter.Code", "edDate.OnEnter.Data", "edDate.OnExit.Code",
                   "edDate.OnExit.Data"}));
  EXPECT_EQ(form->FDateHandlers.Objects(0), MakeMethod(form, &TKulrFieldsForm::OwnEnter).Code);
  EXPECT_EQ(form->FDateHandlers.Objects(1), static_cast<void*>(form));
  for (TComponent* field : std::initializer_list<TComponent*>{form->sp01, form->meStartDate, form->edDate}) {
    EXPECT_EQ(HandlerName(field, "OnEnter"), "DateFieldEnter") << field->Name();
    EXPECT_EQ(HandlerName(field, "OnExit"), "DateFieldExit") << field->Name();
  }
  EXPECT_EQ(form->sp01->ValueType(), vt_Date);
  EXPECT_EQ(form->sp01->DateSign(), "-");
  EXPECT_EQ(form->sp01->DateType(), dt_DDMMYYYY);

  const Lines before = Keys(form->FDateHandlers);
  form->SetDateFields("sp01, meStartDate ,nosuch,edDate,edPrintDate");
  EXPECT_EQ(Keys(form->FDateHandlers), before) << "the same list changes nothing";

  // A later layer's list goes in front; taking sp01 over twice keeps its own
  // handler as the one that runs.
  form->SetDateFields("sp01");
  EXPECT_EQ(form->FDateFields, "sp01,sp01, meStartDate ,nosuch,edDate,edPrintDate");
  EXPECT_EQ(Keys(form->FDateHandlers), before);

  // A list naming the print date replaces the earlier ones.
  form->SetDateFields("edPrintDate,edDate");
  EXPECT_EQ(form->FDateFields, "edPrintDate,edDate");
  EXPECT_EQ(HandlerName(form->sp01, "OnEnter"), "OwnEnter");
  EXPECT_EQ(HandlerName(form->meStartDate, "OnExit"), "OwnExit");
  EXPECT_EQ(HandlerName(form->edDate, "OnExit"), "DateFieldExit");
}

// ---- Focus ----

// Guards against a bad date let through, a second enter clearing the
// failure (which would let the page change and the scheme save through),
// and the field's own exit handler running after a failed check.
TEST_F(FieldsForm, LeavingABadDatePanelKeepsTheFocusAndTheFailure) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetDateFields("sp01");
  TTestDriver driver(form);
  driver.Focus("meNote");
  form->Log.clear();
  driver.Focus("sp01.edBegin");
  EXPECT_EQ(form->sp01->EditMask(), "9999/99/99;1; ");
  driver.TypeText("2006/02/30");
  driver.Focus("meNote");
  // Focus changes are logged once the exits have run: the move to meNote
  // is dropped for the check's own move back.
  EXPECT_EQ(form->Log, (Lines{"focus sp01.edBegin", "own OnEnter sp01", "focus sp01.edBegin"}));
  EXPECT_EQ(Dialogs(), Lines{BadDate});
  EXPECT_EQ(form->ActiveControl(), form->sp01->edBegin);
  EXPECT_EQ(form->sp01->edBegin->Text(), "2006/02/30");
  EXPECT_TRUE(form->FCheckFailed);

  form->Log.clear();
  driver.ClearJournal();
  driver.PressKey(VK_TAB, TShiftState{ssCtrl});
  EXPECT_EQ(form->pgOption->ActivePageIndex(), 0) << "the page change is refused";
  EXPECT_TRUE(form->FCheckFailed);
  form->btnInsertClick(form->btnInsert);
  EXPECT_EQ(form->ActiveControl(), form->sp01->edBegin) << "the scheme save stops at the field";
  EXPECT_TRUE(form->FCheckFailed);
  EXPECT_EQ(form->Log, (Lines{"focus sp01.edBegin"}));
  EXPECT_EQ(Dialogs(), (Lines{BadDate, BadDate}));

  // Mended, the field is left and its own handler runs.
  form->Log.clear();
  form->sp01->edBegin->SetText("2006/02/28");
  driver.Focus("meNote");
  EXPECT_EQ(form->Log, (Lines{"own OnExit sp01", "focus meNote"}));
  EXPECT_FALSE(form->FCheckFailed);
}

// Guards against Cancel being blocked by the field it leaves, and OK being
// pressed with a bad date in the form.
TEST_F(FieldsForm, CancelRunsNoCheckAndOkGivesNoClickFromABadField) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetDateFields("meStartDate");
  TTestDriver driver(form);
  driver.TypeText("meStartDate", "2006/13/01");
  form->Log.clear();
  EXPECT_THROW(driver.Click("btnOk"), EInvalidOperation) << "the click never reaches the button";
  EXPECT_EQ(form->OkPresses, 0);
  EXPECT_EQ(form->Log, Lines{"focus meStartDate"});
  EXPECT_EQ(Dialogs(), Lines{BadDate});
  EXPECT_EQ(form->ActiveControl(), form->meStartDate);

  form->Log.clear();
  driver.ClearJournal();
  driver.Click("btnCancel");
  EXPECT_EQ(Dialogs(), Lines{});
  EXPECT_EQ(form->Log, Lines{"focus btnCancel"}) << "neither the check nor the field's own exit runs";
  driver.Pump();
  EXPECT_TRUE(Controller->IsFormFreed());
}

// Guards against a year-month field whose name lies inside a date field's
// name being checked as a date (the user could never leave it).
TEST_F(FieldsForm, MonthFieldsAreMatchedByWholeName) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetDateFields("meStartDate");
  form->FMonthFields = "meStart";
  form->meStart->SetOnEnter(form->OnDateFieldEnter());
  form->meStart->SetOnExit(form->OnDateFieldExit());
  TTestDriver driver(form);
  driver.Focus("meStart");
  EXPECT_EQ(form->meStart->EditMask(), "9999/99;1; ");
  driver.TypeText("200603");
  driver.Focus("meNote");
  EXPECT_EQ(Dialogs(), Lines{});
  EXPECT_EQ(form->ActiveControl(), form->meNote);
  driver.TypeText("meStart", "200613");
  driver.Focus("meNote");
  EXPECT_EQ(Dialogs(), Lines{BadDate});
  EXPECT_EQ(form->ActiveControl(), form->meStart);
}

// Guards against a plain edit losing its text on entering, and an empty one
// not getting the empty date text.
TEST_F(FieldsForm, EnteringAPlainEditFillsOnlyAnEmptyOne) {
  TKulrFieldsForm* form = Open("2", "-");
  ASSERT_NE(form, nullptr);
  form->SetDateFields("edDate");
  TTestDriver driver(form);
  driver.Focus("edDate");
  EXPECT_EQ(form->edDate->Text(), "  -  -    ");
  driver.Focus("meNote");
  EXPECT_EQ(Dialogs(), Lines{}) << "the empty date text is no date to check";
  form->edDate->SetText("1-5-2006");
  driver.Focus("edDate");
  EXPECT_EQ(form->edDate->Text(), "1-5-2006");
  driver.Focus("meNote");
  EXPECT_EQ(form->ActiveControl(), form->meNote);
  EXPECT_EQ(form->NormalizeDate(form->edDate->Text()), "20060105");
}

struct TBadDateCase {
  const char* Name;
  const char* Text;
};

class FieldsFormBadDate : public FieldsForm, public ::testing::WithParamInterface<TBadDateCase> {};

// Guards against texts that are no date leaving the field, and against the
// typed text or the focus being lost when they are refused.
TEST_P(FieldsFormBadDate, IsRefusedWithTheTextAndFocusKept) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->SetDateFields("edDate");
  TTestDriver driver(form);
  driver.Focus("edDate");
  form->edDate->SetText(GetParam().Text);
  form->Log.clear();
  driver.Focus("meNote");
  EXPECT_EQ(Dialogs(), Lines{BadDate});
  EXPECT_EQ(form->ActiveControl(), form->edDate);
  EXPECT_EQ(form->edDate->Text(), GetParam().Text);
  EXPECT_EQ(form->Log, (Lines{"focus edDate"}));
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldsFormBadDate,
                         ::testing::Values(TBadDateCase{"NonDigits", "2006/O1/05"},
                                           TBadDateCase{"MissingPart", "2006/01"},
                                           TBadDateCase{"ExtraSeparator", "2006//01/05"},
                                           TBadDateCase{"FourthPart", "2006/01/05/01"},
                                           TBadDateCase{"Month13", "2006/13/05"},
                                           TBadDateCase{"Day32", "2006/01/32"},
                                           TBadDateCase{"Year0", "0/01/05"},
                                           TBadDateCase{"Before1753", "1752/12/31"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Settings ----

// Guards against a saved two-digit Republic year no longer restoring under
// the three-digit mask, and a format code outside 1..5 emptying every date.
TEST_F(FieldsForm, Code4KeepsSavedTwoDigitYears) {
  TKulrFieldsForm* form = Open("4", "/");
  ASSERT_NE(form, nullptr);
  form->SetDateFields("meStartDate");
  TTestDriver driver(form);
  driver.Focus("meStartDate");
  EXPECT_EQ(form->meStartDate->EditMask(), "999/99/99;1; ");
  form->meStartDate->SetText("95/01/05");
  EXPECT_EQ(form->NormalizeDate(form->meStartDate->Text()), "20060105");
  driver.TypeText("meStartDate", "115/1 /5 ");
  driver.Focus("meNote");
  EXPECT_EQ(Dialogs(), Lines{});
  EXPECT_EQ(form->NormalizeDate(form->meStartDate->Text()), "20260105");
}

TEST_F(FieldsForm, AFormatCodeOutOfRangeReadsAsOne) {
  TKulrFieldsForm* form = Open("7", "99");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->DateFormat(), 1);
  EXPECT_EQ(form->DateSign(), "/");
  EXPECT_EQ(form->DateMask(), "9999/99/99;1; ");
  EXPECT_EQ(form->NormalizeDate("2006/01/05"), "20060105");
}

// Guards against a check on another kind of control raising or passing.
TEST_F(FieldsForm, CheckingAnotherControlTellsTheDeveloper) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->CheckDate(form->meNote, false));
  EXPECT_FALSE(form->CheckMonth(form->seCount, true));
  EXPECT_EQ(Dialogs(), (Lines{"判断日期的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit",
                              "判断年月的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit"}));
}

// Guards against the check raising when the bad field cannot take the
// focus (hidden): the message still shows and the check fails.
TEST_F(FieldsForm, ABadFieldThatCannotBeFocusedStillFails) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->edDate->SetText("2006/02/30");
  form->edDate->SetVisible(false);
  bool result = true;
  EXPECT_NO_THROW(result = form->CheckDate(form->edDate, false));
  EXPECT_FALSE(result);
  EXPECT_EQ(Dialogs(), Lines{BadDate});
}

}  // namespace
