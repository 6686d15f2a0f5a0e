// The select panel's controls and layouts: a new panel's one row, the size
// exchange to the list layout and back, the user-choice layout and its
// toggles, UseVertical, the style events, words, hints, the edit mask,
// CanOpenWin, enabling, the F2, delete and clear buttons, the inner events
// raised through the panel, the list's focus-first press, design mode, and a
// panel read from a form resource. Expected pixels come from the metrics
// provider.
#include "components/SelectPnl.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "GlyphTestSupport.h"
#include "platform/vcl/DfmParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/FormWriter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TestDriver.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// A form that logs the F2 requests (UM_CONTROL) it receives.
class TPanelForm : public TForm {
public:
  using TForm::TForm;
  TEventLog* Log = nullptr;

protected:
  LRESULT ControlMessage(TControl* control, WPARAM wParam) override {
    if (Log != nullptr) Log->push_back("F2 " + NameOf(control) + " w" + std::to_string(wParam));
    return 1;
  }
};

int TextW(const TControl* c, std::string_view text) { return GetTextMetrics().TextWidth(*c->Font(), text); }
int TextH(const TControl* c, std::string_view text) { return GetTextMetrics().TextHeight(*c->Font(), text); }

class SelectPnlTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterStandardClasses();
    RegisterSelectPnlClasses();
    Form = NewObject<TPanelForm>(nullptr);
    Form->SetName("frmCond");
    Form->SetBounds(0, 0, 615, 454);
    Form->Log = &Log;
    Panel = MakeControl<TSelectPanel>(Form, Form, "sp01");
    Panel->SetBounds(13, 13, Panel->Width(), Panel->Height());
  }
  void TearDown() override { Free(Form); }

  // The one-row range layout of a W x H panel, from the layout rules.
  void ExpectOneRow() const {
    const TSelectPanel& p = *Panel;
    const int top = TextH(&p, p.Caption()) + 3;
    EXPECT_EQ(p.pnRange->BoundsRect(), Bounds(2, top, p.Width() - 5, p.Height() - top - 3));
    const int areaW = p.pnRange->Width();
    const int wb = TextW(p.lblBegin, p.BeginWords()->Get(0));
    const int wf = TextW(p.lblFinal, p.FinalWords()->Get(0));
    const int rowTop = (p.pnRange->Height() - 24) / 2;
    const int ew = (areaW - 2 - wb - 2 - 23 - 2 - wf - 2 - 23 - 2) / 2 - 1;
    EXPECT_EQ(p.lblBegin->Caption(), p.BeginWords()->Get(0));
    EXPECT_EQ(p.lblBegin->BoundsRect(), Bounds(2, rowTop, wb, TextH(p.lblBegin, "起")));
    EXPECT_EQ(p.edBegin->BoundsRect(), Bounds(2 + wb + 1, rowTop, ew, 24));
    const int btnBeginLeft = 2 + wb + 1 + ew + 2;
    EXPECT_EQ(p.btnBegin->BoundsRect(), Bounds(btnBeginLeft, rowTop, 23, 23));
    const int lblFinalLeft = btnBeginLeft + 23 + 2;
    EXPECT_EQ(p.lblFinal->BoundsRect(), Bounds(lblFinalLeft, rowTop, wf, TextH(p.lblFinal, "止")));
    EXPECT_EQ(p.edFinal->BoundsRect(), Bounds(lblFinalLeft + wf + 2, rowTop, ew, 24));
    EXPECT_EQ(p.btnFinal->BoundsRect(), Bounds(lblFinalLeft + wf + 2 + ew + 2, rowTop, 23, 23));
  }

  // The two-row range layout inside pnRange (labels from entry 1).
  void ExpectTwoRows() const {
    const TSelectPanel& p = *Panel;
    const int areaW = p.pnRange->Width();
    const int wb = TextW(p.lblBegin, p.BeginWords()->Get(1));
    const int gap = (p.pnRange->Height() - 48) / 3;
    const int ew = areaW - 2 - wb - 23 - 4;
    EXPECT_EQ(p.lblBegin->Caption(), p.BeginWords()->Get(1));
    EXPECT_EQ(p.lblBegin->Left(), 2);
    EXPECT_EQ(p.lblBegin->Top(), gap);
    EXPECT_EQ(p.edBegin->BoundsRect(), Bounds(2 + wb + 2, gap, ew, 24));
    EXPECT_EQ(p.btnBegin->BoundsRect(), Bounds(2 + wb + 2 + ew + 1, gap, 23, 23));
    EXPECT_EQ(p.lblFinal->Top(), gap + gap + 24);
    EXPECT_EQ(p.edFinal->BoundsRect(), Bounds(2 + wb + 2, gap + gap + 24, ew, 24));
    EXPECT_EQ(p.btnFinal->BoundsRect(), Bounds(p.btnBegin->Left(), gap + gap + 24, 23, 23));
  }

  // The list controls inside pnList.
  void ExpectList() const {
    const TSelectPanel& p = *Panel;
    const int lw = p.pnList->Width() - 23 - 3;
    EXPECT_EQ(p.ListBox->BoundsRect(), Bounds(0, 0, lw, p.pnList->Height()));
    EXPECT_EQ(p.btnList->BoundsRect(), Bounds(lw + 2, 0, 23, 23));
    EXPECT_EQ(p.btnDelete->BoundsRect(), Bounds(lw + 2, 23, 23, 23));
    EXPECT_EQ(p.btnClear->BoundsRect(), Bounds(lw + 2, 46, 23, 23));
  }

  TCleanApplication App;
  TEventLog Log;
  TPanelForm* Form = nullptr;
  TSelectPanel* Panel = nullptr;
};

// Guards against inner controls missing their designed settings or owner.
TEST_F(SelectPnlTest, NewPanelBuildsItsControlsAsDesigned) {
  const char* names[] = {"chkUserChoice", "pnRange", "lblBegin", "edBegin", "btnBegin", "lblFinal", "edFinal",
                         "btnFinal",      "pnList",  "btnList",  "btnDelete", "btnClear", "ListBox"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    TComponent* c = Panel->FindComponent(name);
    ASSERT_NE(c, nullptr);
  }
  EXPECT_EQ(Panel->lblBegin->Parent(), Panel->pnRange);
  EXPECT_EQ(Panel->ListBox->Parent(), Panel->pnList);
  EXPECT_EQ(Panel->btnDelete->GlyphIndex(), 47);
  EXPECT_EQ(Panel->btnClear->GlyphIndex(), 4);
  EXPECT_EQ(Panel->btnClear->NumGlyphs(), 2);
  EXPECT_EQ(Panel->btnBegin->GlyphIndex(), 8);
  EXPECT_TRUE(Panel->btnBegin->AutoAlign());
  EXPECT_FALSE(Panel->btnList->AutoAlign());
  EXPECT_EQ(Panel->btnBegin->F2Control(), nullptr);
  EXPECT_EQ(Panel->ListBox->ViewStyle(), vsReport);
  EXPECT_TRUE(Panel->ListBox->MultiSelect());
  EXPECT_TRUE(Panel->ListBox->RowSelect());
  EXPECT_TRUE(Panel->ListBox->ReadOnly());
  EXPECT_FALSE(Panel->ListBox->ShowColumnHeaders());
  EXPECT_FALSE(Panel->ListBox->HideSelection());
  EXPECT_EQ(Panel->ListBox->SortType(), stNone);
  EXPECT_EQ(Panel->chkUserChoice->Caption(), "区间选择");
  EXPECT_EQ(Panel->chkUserChoice->Width(), TextW(Panel->chkUserChoice, "区间选择") + 24);
  EXPECT_EQ(Panel->chkUserChoice->Height(), TextH(Panel->chkUserChoice, "区间选择") + 2);
  EXPECT_EQ(Panel->pnRange->BevelOuter(), bvNone);
  EXPECT_EQ(Panel->pnRange->Caption(), " ");
  Panel->SetHintWord("Range");
  EXPECT_EQ(Panel->chkUserChoice->Caption(), "Range");
  EXPECT_EQ(Panel->chkUserChoice->Width(), TextW(Panel->chkUserChoice, "Range") + 24);
}

struct TParentStateRow {
  const char* Name;
  TComponentState State;  // of the parent while the style changes
  int Width;              // of the panel afterwards
  friend void PrintTo(const TParentStateRow& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlParentStateTest : public SelectPnlTest, public testing::WithParamInterface<TParentStateRow> {};

// Guards against the exchange made while the parent is read from a
// resource, and against a loose test that also skips it for other states.
TEST_P(SelectPnlParentStateTest, ExchangeIsSkippedOnlyWhileTheParentIsRead) {
  TForm* parent = NewObject<TForm>(nullptr);
  const TComponentState state = GetParam().State;
  if (state.Contains(csLoading)) parent->Loading();
  if (state.Contains(csReading)) parent->SetReading(true);
  if (state.Contains(csDesigning)) parent->SetDesigning(true, false);
  if (state.Contains(csAncestor)) parent->SetAncestor(true);
  ASSERT_EQ(parent->ComponentState(), state);
  auto* panel = NewObject<TSelectPanel>(Form);
  panel->SetParent(parent);
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Width(), GetParam().Width);
  panel->SetParent(nullptr);
  Free(parent);
}

INSTANTIATE_TEST_SUITE_P(
    States, SelectPnlParentStateTest,
    testing::Values(TParentStateRow{"Idle", {}, 200}, TParentStateRow{"Reading", {csLoading, csReading}, 353},
                    TParentStateRow{"ReadingInherited", {csLoading, csReading, csDesigning, csAncestor}, 353},
                    TParentStateRow{"LoadingOnly", {csLoading}, 200},
                    TParentStateRow{"ReadingDesigned", {csLoading, csReading, csDesigning}, 200}),
    [](const testing::TestParamInfo<TParentStateRow>& info) { return std::string(info.param.Name); });

// Guards against a wrong one-row layout, a missing exchange to the list size
// (and back), and the wrong area shown.
TEST_F(SelectPnlTest, StyleChangeExchangesTheSizeAndShowsTheOtherArea) {
  EXPECT_EQ(Panel->Width(), 353);
  EXPECT_EQ(Panel->Height(), 45);
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_FALSE(Panel->pnList->Visible());
  EXPECT_FALSE(Panel->chkUserChoice->Visible());
  EXPECT_EQ(Panel->lblBegin->Caption(), "起");
  EXPECT_EQ(Panel->lblFinal->Caption(), "止");
  ExpectOneRow();

  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(Panel->Width(), 200);
  EXPECT_EQ(Panel->Height(), 105);
  EXPECT_EQ(Panel->OtherWidth(), 353);
  EXPECT_EQ(Panel->OtherHeight(), 45);
  EXPECT_FALSE(Panel->pnRange->Visible());
  EXPECT_TRUE(Panel->pnList->Visible());
  const int top = TextH(Panel, Panel->Caption()) + 3;
  EXPECT_EQ(Panel->pnList->BoundsRect(), Bounds(2, top, 200 - 5, 105 - top - 3));
  ExpectList();

  Panel->SetStyle(sp_Range);
  EXPECT_EQ(Panel->Width(), 353);
  EXPECT_EQ(Panel->Height(), 45);
  EXPECT_EQ(Panel->OtherWidth(), 200);
  ExpectOneRow();
}

// Guards against a missing glyph library showing one error box per button
// and check box of a new panel (six), and against the failed load being
// tried again at every use.
TEST_F(SelectPnlTest, MissingGlyphLibraryIsReportedOnce) {
  Application().ClearJournal();
  {
    TBrokenGlyphLibrary broken;
    auto* first = MakeControl<TSelectPanel>(Form, Form, "spFirst");
    EXPECT_EQ(ErrorBoxTexts().size(), 1u);
    EXPECT_TRUE(first->btnDelete->Glyph()->Empty());
    broken.Repair();
    auto* second = MakeControl<TSelectPanel>(Form, Form, "spSecond");
    EXPECT_EQ(ErrorBoxTexts().size(), 1u);
    EXPECT_TRUE(second->btnDelete->Glyph()->Empty()) << "the failed load was tried again";
    EXPECT_EQ(second->btnDelete->Caption(), "47");
  }
  auto* third = MakeControl<TSelectPanel>(Form, Form, "spThird");
  EXPECT_FALSE(third->btnDelete->Glyph()->Empty()) << "a released library is searched afresh";
  EXPECT_EQ(ErrorBoxTexts().size(), 1u);
}

// Guards against the check box and the field disagreeing on a new panel
// (the form would read a range while the list is shown), against a toggle
// raising OnTypeClick twice or not switching the area, and against setting
// the value it already has skipping the steps.
TEST_F(SelectPnlTest, UserChoiceStartsOnTheRangeAndEachToggleSwitchesOnce) {
  Panel->SetOnTypeClick(Notify([this](TObject* s) {
    Log.push_back("type " + NameOf(dynamic_cast<TComponent*>(s)) + (Panel->UserChoice() ? " range" : " list"));
  }));
  Panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(Panel->Width(), 200);
  EXPECT_TRUE(Panel->UserChoice());
  EXPECT_TRUE(Panel->chkUserChoice->Checked());
  EXPECT_TRUE(Panel->RangeActive());
  EXPECT_TRUE(Panel->chkUserChoice->Visible());
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_FALSE(Panel->pnList->Visible());
  const int hc = TextH(Panel, Panel->Caption());
  EXPECT_EQ(Panel->chkUserChoice->Left(), 16);
  EXPECT_EQ(Panel->chkUserChoice->Top(), hc + 1);
  const int areaTop = TextH(Panel->chkUserChoice, "区间选择") + hc + 1 + 2;
  EXPECT_EQ(Panel->pnRange->BoundsRect(), Bounds(2, areaTop, 200 - 4, 105 - areaTop - 2));
  EXPECT_EQ(Panel->pnList->BoundsRect(), Panel->pnRange->BoundsRect());
  ExpectTwoRows();
  ExpectList();
  EXPECT_TRUE(Log.empty());

  Form->Show();
  TTestDriver driver(Form);
  driver.Click("sp01.chkUserChoice");
  EXPECT_FALSE(Panel->UserChoice());
  EXPECT_FALSE(Panel->RangeActive());
  EXPECT_FALSE(Panel->pnRange->Visible());
  EXPECT_TRUE(Panel->pnList->Visible());

  Panel->SetUserChoice(true);
  EXPECT_TRUE(Panel->chkUserChoice->Checked());
  EXPECT_TRUE(Panel->pnRange->Visible());
  // The same value again still runs the steps and raises the event.
  Panel->pnRange->SetVisible(false);
  Panel->SetUserChoice(true);
  EXPECT_TRUE(Panel->pnRange->Visible());
  EXPECT_EQ(Log, (TEventLog{"type sp01 list", "type sp01 range", "type sp01 range"}));
}

// Guards against UserChoice (or a click on the hidden check box) acting
// outside sp_UserChoice, and UseVertical taken on a list panel.
TEST_F(SelectPnlTest, UserChoiceAndUseVerticalAreIgnoredInOtherStyles) {
  Panel->SetUserChoice(false);
  EXPECT_TRUE(Panel->UserChoice());
  EXPECT_TRUE(Panel->chkUserChoice->Checked());
  Panel->chkUserChoice->Click();
  EXPECT_TRUE(Panel->UserChoice());
  EXPECT_TRUE(Panel->chkUserChoice->Checked());
  Panel->SetStyle(sp_Discrete);
  Panel->SetUseVertical(true);
  EXPECT_FALSE(Panel->UseVertical());
  EXPECT_EQ(Panel->Width(), 200);
  EXPECT_EQ(Panel->Height(), 105);
}

// Guards against UseVertical on a range panel not exchanging the size or
// not laying out two rows.
TEST_F(SelectPnlTest, UseVerticalOnARangeExchangesAndLaysOutTwoRows) {
  Panel->SetOtherWidth(171);
  Panel->SetOtherHeight(89);
  Panel->SetUseVertical(true);
  EXPECT_TRUE(Panel->UseVertical());
  EXPECT_EQ(Panel->Width(), 171);
  EXPECT_EQ(Panel->Height(), 89);
  const int top = TextH(Panel, Panel->Caption()) + 3;
  EXPECT_EQ(Panel->pnRange->BoundsRect(), Bounds(2, top, 171 - 5, 89 - top - 3));
  ExpectTwoRows();
  // A style change with UseVertical set keeps the size.
  Panel->SetStyle(sp_Discrete);
  EXPECT_EQ(Panel->Width(), 171);
  ExpectList();
}

// Guards against a refusal that still changes something, a replaced style
// not being taken, the events in design-free order, and Style already
// reading the new value inside OnStyleChange.
TEST_F(SelectPnlTest, StyleEventsMayRefuseOrReplaceTheStyle) {
  bool accept = false;
  TSelectStyle replacement = sp_Discrete;
  Panel->SetOnStyleChanging(TStyleChangingEvent::FromFunction(
      [&](TObject*, TSelectStyle now, TSelectStyle& next, bool& ok) {
        Log.push_back("changing " + std::to_string(now) + "->" + std::to_string(next));
        next = replacement;
        ok = accept;
      }));
  Panel->SetOnStyleChange(TStyleChangeEvent::FromFunction([&](TObject*, TSelectStyle from, TSelectStyle to) {
    Log.push_back("change " + std::to_string(from) + "->" + std::to_string(to) + " style " +
                  std::to_string(Panel->Style()) + " list " + (Panel->pnList->Visible() ? "shown" : "hidden"));
  }));
  Panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(Panel->Style(), sp_Range);
  EXPECT_EQ(Panel->Width(), 353);
  accept = true;
  Panel->SetStyle(sp_UserChoice);
  EXPECT_EQ(Panel->Style(), sp_Discrete);
  EXPECT_EQ(Log, (TEventLog{"changing 0->2", "changing 0->2", "change 0->1 style 0 list shown"}));
  EXPECT_THROW(Panel->SetStyle(static_cast<TSelectStyle>(7)), EConvertError);
}

// Guards against a one-entry or empty word list breaking the layouts, and
// against an in-place change of the words not reaching the labels.
TEST_F(SelectPnlTest, WordsFollowTheirListAndTolerateShortLists) {
  TStringList one;
  one.Add("从");
  Panel->SetBeginWords(&one);
  EXPECT_EQ(Panel->BeginWords()->Count(), 1);
  EXPECT_EQ(Panel->lblBegin->Caption(), "从");
  ExpectOneRow();
  Panel->SetOtherWidth(171);
  Panel->SetOtherHeight(89);
  Panel->SetUseVertical(true);  // entry 1 is missing: entry 0 stays
  EXPECT_EQ(Panel->lblBegin->Caption(), "从");

  TStringList none;
  Panel->SetFinalWords(&none);
  EXPECT_EQ(Panel->FinalWords()->Count(), 0);
  EXPECT_EQ(Panel->lblFinal->Caption(), "止");

  TStringList three;
  three.Add("A");
  three.Add("From");
  three.Add("dropped");
  Panel->SetBeginWords(&three);
  EXPECT_EQ(Panel->BeginWords()->Count(), 2);
  EXPECT_EQ(Panel->lblBegin->Caption(), "From");
  ExpectTwoRows();

  Panel->BeginWords()->Put(1, "Start at");
  EXPECT_EQ(Panel->lblBegin->Caption(), "Start at");
  ExpectTwoRows();
}

// Guards against hints given by the wrong position, to controls beyond the
// list, or the defaults reaching the controls before any change.
TEST_F(SelectPnlTest, ChildHintsGoToTheControlsByPosition) {
  EXPECT_EQ(Panel->ChildHints()->Count(), 9);
  EXPECT_EQ(Panel->ChildHints()->Get(5), "多选-己选择的信息");
  EXPECT_EQ(Panel->edBegin->Hint(), "");
  TStringList hints;
  hints.Add("h0");
  hints.Add("[F2]供应商信息查询");
  hints.Add("h2");
  Panel->SetChildHints(&hints);
  EXPECT_EQ(Panel->chkUserChoice->Hint(), "h0");
  EXPECT_EQ(Panel->edBegin->Hint(), "[F2]供应商信息查询");
  EXPECT_EQ(Panel->btnBegin->Hint(), "h2");
  EXPECT_EQ(Panel->edFinal->Hint(), "");
  EXPECT_EQ(Panel->btnClear->Hint(), "");
  Panel->SetChildHints(nullptr);
  EXPECT_EQ(Panel->ChildHints()->Count(), 3);
  // Editing the stored list in place reaches the controls too.
  for (int i = 0; i < 6; ++i) Panel->ChildHints()->Add("x" + std::to_string(i + 3));
  EXPECT_EQ(Panel->edFinal->Hint(), "x3");
  EXPECT_EQ(Panel->btnClear->Hint(), "x8");
}

// Guards against the mask setter losing edBegin's text, raising its change
// notification, or recording a wrong empty text.
TEST_F(SelectPnlTest, EditMaskKeepsTheTextSilently) {
  Panel->edBegin->SetText("2005/03/01");
  Panel->edBegin->SetOnChange(Notify([this](TObject*) { Log.push_back("change"); }));
  Panel->SetEditMask("9999/99/99;1; ");
  EXPECT_EQ(Panel->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(Panel->edBegin->Text(), "2005/03/01");
  EXPECT_EQ(Panel->edFinal->EditMask(), "9999/99/99;1; ");
  EXPECT_EQ(Panel->EmptyMaskText(), "    /  /  ");
  EXPECT_FALSE(Panel->edBegin->LockChange());
  EXPECT_TRUE(Log.empty());
  Panel->edBegin->SetText("2006/01/01");
  EXPECT_EQ(Log, (TEventLog{"change"}));
}

// Guards against CanOpenWin leaving the buttons or their space in the row.
TEST_F(SelectPnlTest, CanOpenWinOffHidesTheF2ButtonsAndWidensTheEdits) {
  Panel->SetCanOpenWin(false);
  EXPECT_FALSE(Panel->btnBegin->Visible());
  EXPECT_FALSE(Panel->btnFinal->Visible());
  EXPECT_FALSE(Panel->btnList->Visible());
  const int areaW = Panel->pnRange->Width();
  const int wb = TextW(Panel->lblBegin, "起");
  const int wf = TextW(Panel->lblFinal, "止");
  const int ew = (areaW - 2 - wb - 2 - wf - 2) / 2 - 1;
  EXPECT_EQ(Panel->edBegin->Width(), ew);
  EXPECT_EQ(Panel->lblFinal->Left(), 2 + wb + 1 + ew + 4);
  EXPECT_EQ(Panel->edFinal->Left(), 2 + wb + 1 + ew + 4 + wf + 2);
  Panel->SetCanOpenWin(true);
  ExpectOneRow();
}

// Guards against a resize (or a font change) that leaves the old layout.
TEST_F(SelectPnlTest, ResizeAndFontChangeLayTheControlsOutAgain) {
  Panel->SetBounds(Panel->Left(), Panel->Top(), 420, 60);
  ExpectOneRow();
  Panel->Font()->SetHeight(-20);
  EXPECT_EQ(Panel->lblBegin->Width(), TextW(Panel->lblBegin, "起"));
  ExpectOneRow();
}

// Guards against disabling stopping at the direct children.
TEST_F(SelectPnlTest, EnabledReachesEveryInnerControl) {
  Panel->SetEnabled(false);
  const TControl* inner[] = {Panel->chkUserChoice, Panel->pnRange, Panel->lblBegin, Panel->edBegin,
                             Panel->btnFinal,      Panel->pnList,  Panel->ListBox,  Panel->btnClear};
  for (const TControl* c : inner) EXPECT_FALSE(c->Enabled()) << c->Name();
  Panel->SetEnabled(true);
  for (const TControl* c : inner) EXPECT_TRUE(c->Enabled()) << c->Name();
}

// ---- F2, delete and clear buttons ----

struct TF2Row {
  const char* Name;
  TSelectStyle Style;
  std::function<TF2Button*(TSelectPanel&)> Button;
  const char* Target;
  friend void PrintTo(const TF2Row& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlF2Test : public SelectPnlTest, public testing::WithParamInterface<TF2Row> {};

// Guards against the request going to the wrong control or window, the
// target not focused, and OnOpenWinClick raised before the form's lookup.
TEST_P(SelectPnlF2Test, F2ButtonFocusesAsksTheFormThenRaisesOpenWin) {
  Panel->SetStyle(GetParam().Style);
  Panel->SetOnOpenWinClick(TOpenWinClickEvent::FromFunction([this](TSelectPanel* p, TWinControl* target) {
    Log.push_back("open " + NameOf(p) + " " + NameOf(target) + (target->Focused() ? " focused" : ""));
  }));
  Form->Show();
  GetParam().Button(*Panel)->Click();
  const std::string target = GetParam().Target;
  EXPECT_EQ(Log, (TEventLog{"F2 " + target + " w0", "open sp01 " + target + " focused"}));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SelectPnlF2Test,
    testing::Values(TF2Row{"Begin", sp_Range, [](TSelectPanel& p) { return p.btnBegin; }, "edBegin"},
                    TF2Row{"Final", sp_Range, [](TSelectPanel& p) { return p.btnFinal; }, "edFinal"},
                    TF2Row{"List", sp_Discrete, [](TSelectPanel& p) { return p.btnList; }, "ListBox"}),
    [](const testing::TestParamInfo<TF2Row>& info) { return std::string(info.param.Name); });

// Guards against a delete that ignores a refusing handler, or a walk that
// skips the successor of a deleted row.
TEST_F(SelectPnlTest, DeleteRemovesTheSelectedRowsUnlessRefused) {
  Panel->SetStyle(sp_Discrete);
  for (const char* caption : {"A", "B", "C", "D"}) Panel->ListBox->AddRow({caption});
  Panel->ListBox->Items()->Item(1)->SetSelected(true);
  Panel->ListBox->Items()->Item(2)->SetSelected(true);
  bool accept = false;
  Panel->SetOnDeleteClick(TDeleteClickEvent::FromFunction([&](TObject*, bool& ok) {
    Log.push_back(ok ? "asked true" : "asked false");
    ok = accept;
  }));
  Panel->btnDelete->Click();
  EXPECT_EQ(Panel->ListBox->Items()->Count(), 4);
  accept = true;
  Panel->btnDelete->Click();
  ASSERT_EQ(Panel->ListBox->Items()->Count(), 2);
  EXPECT_EQ(Panel->ListBox->Items()->Item(0)->Caption(), "A");
  EXPECT_EQ(Panel->ListBox->Items()->Item(1)->Caption(), "D");
  EXPECT_EQ(Log, (TEventLog{"asked true", "asked true"}));
}

// Guards against the clear button leaving rows, the focus elsewhere, or no
// OnClearClick.
TEST_F(SelectPnlTest, ClearEmptiesTheListFocusesItAndReports) {
  Panel->SetStyle(sp_Discrete);
  Panel->ListBox->AddRow({"A", "1"});
  Panel->SetOnClearClick(
      Notify([this](TObject* s) { Log.push_back("clear " + NameOf(dynamic_cast<TComponent*>(s))); }));
  Form->Show();
  Panel->btnClear->Click();
  EXPECT_EQ(Panel->ListBox->Items()->Count(), 0);
  EXPECT_TRUE(Panel->ListBox->Focused());
  EXPECT_EQ(Log, (TEventLog{"clear sp01"}));
}

// Guards against SetFocus leaving the focus on the panel while the list is
// the active input.
TEST_F(SelectPnlTest, SetFocusGoesToTheListWhenItIsActive) {
  Form->Show();
  Panel->SetStyle(sp_Discrete);
  Panel->SetFocus();
  EXPECT_TRUE(Panel->ListBox->Focused());
}

// ---- Inner events ----

struct TInnerEventRow {
  const char* Name;
  std::function<TControl*(TSelectPanel&)> Control;
  bool OwnSender;  // the control itself is the sender (else the panel)
  friend void PrintTo(const TInnerEventRow& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlInnerEventTest : public SelectPnlTest, public testing::WithParamInterface<TInnerEventRow> {};

// Guards against inner mouse events raised with the wrong sender or
// coordinates in the wrong control's space.
TEST_P(SelectPnlInnerEventTest, MouseDownReachesThePanelsEvent) {
  Panel->SetStyle(sp_UserChoice);
  TControl* control = GetParam().Control(*Panel);
  Panel->SetOnMouseDown(TMouseEvent::FromFunction([this](TObject* s, TMouseButton, TShiftState, int x, int y) {
    Log.push_back(NameOf(dynamic_cast<TComponent*>(s)) + " " + std::to_string(x) + "," + std::to_string(y));
  }));
  control->MouseDown(mbRight, TShiftState{ssRight}, 3, 4);
  TPoint expected{3, 4};
  if (!GetParam().OwnSender) expected = Panel->ScreenToClient(control->ClientToScreen(TPoint{3, 4}));
  const std::string sender = GetParam().OwnSender ? std::string(control->Name()) : "sp01";
  EXPECT_EQ(Log, (TEventLog{sender + " " + std::to_string(expected.X) + "," + std::to_string(expected.Y)}));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SelectPnlInnerEventTest,
    testing::Values(TInnerEventRow{"EditKeepsItsCoordinates", [](TSelectPanel& p) { return p.edBegin; }, true},
                    TInnerEventRow{"ListKeepsItsCoordinates", [](TSelectPanel& p) { return p.ListBox; }, true},
                    TInnerEventRow{"CheckBoxIsConverted", [](TSelectPanel& p) { return p.chkUserChoice; }, false},
                    TInnerEventRow{"LabelIsConverted", [](TSelectPanel& p) { return p.lblFinal; }, false},
                    TInnerEventRow{"ButtonIsConverted", [](TSelectPanel& p) { return p.btnFinal; }, false},
                    TInnerEventRow{"AreaIsConverted", [](TSelectPanel& p) { return p.pnRange; }, false}),
    [](const testing::TestParamInfo<TInnerEventRow>& info) { return std::string(info.param.Name); });

// Guards against keys and clicks of the edits and the list not reaching the
// panel's own events with the inner control as sender, and label clicks
// reported with the label instead of the panel.
TEST_F(SelectPnlTest, KeysAndClicksAreRaisedThroughThePanel) {
  auto name = [](TObject* s) { return NameOf(dynamic_cast<TComponent*>(s)); };
  Panel->SetOnKeyPress(TKeyPressEvent::FromFunction([&](TObject* s, char& key) {
    Log.push_back("press " + name(s) + " " + std::string(1, key));
    key = 0;
  }));
  Panel->SetOnKeyDown(TKeyEvent::FromFunction(
      [&](TObject* s, uint16_t& key, TShiftState) { Log.push_back("down " + name(s) + " " + std::to_string(key)); }));
  Panel->SetOnClick(Notify([&](TObject* s) { Log.push_back("click " + name(s)); }));
  Form->Show();
  TTestDriver driver(Form);
  driver.TypeText("sp01.edFinal", "7");
  driver.PressKey(VK_F5);
  Panel->lblBegin->Click();
  Panel->edBegin->Click();
  EXPECT_EQ(Log, (TEventLog{"press edFinal 7", "down edFinal 116", "click sp01", "click edBegin"}));
  EXPECT_EQ(Panel->edFinal->Text(), "");  // the handler swallowed the key
}

// Guards against the list processing a press although the focus could not
// move to it. Without TabStop the input door does not focus the list, so
// the list's own press does.
TEST_F(SelectPnlTest, ListPressIsProcessedOnlyWhenTheListGotTheFocus) {
  Panel->SetStyle(sp_Discrete);
  Panel->ListBox->AddRow({"A"});
  Panel->ListBox->SetTabStop(false);
  auto* edOther = MakeControl<TEdit>(Form, Form, "edOther");
  bool keep = true;
  edOther->SetOnExit(Notify([&](TObject*) {
    if (keep) edOther->SetFocus();
  }));
  Form->Show();
  edOther->SetFocus();
  const TRect row = Panel->ListBox->Items()->Item(0)->DisplayRect();
  Application().DispatchMouseDown(Panel->ListBox, mbLeft, TShiftState{ssLeft}, row.Left + 2, row.Top + 2);
  EXPECT_FALSE(Panel->ListBox->Items()->Item(0)->Selected());
  keep = false;
  Application().DispatchMouseDown(Panel->ListBox, mbLeft, TShiftState{ssLeft}, row.Left + 2, row.Top + 2);
  EXPECT_TRUE(Panel->ListBox->Focused());
  EXPECT_TRUE(Panel->ListBox->Items()->Item(0)->Selected());
}

// ---- Design mode and form resources ----

// Guards against design mode raising the panel's events, switching areas
// or sending F2 requests.
TEST_F(SelectPnlTest, DesignModeRaisesNothingOfItsOwn) {
  auto* designed = NewObject<TPanelForm>(nullptr);
  designed->SetDesigning(true);
  designed->Log = &Log;
  auto* panel = MakeControl<TSelectPanel>(designed, designed, "spDesign");
  EXPECT_TRUE(panel->chkUserChoice->Checked());
  panel->SetOnStyleChanging(TStyleChangingEvent::FromFunction(
      [&](TObject*, TSelectStyle, TSelectStyle&, bool&) { Log.push_back("changing"); }));
  panel->SetOnTypeClick(Notify([&](TObject*) { Log.push_back("type"); }));
  panel->SetOnOpenWinClick(
      TOpenWinClickEvent::FromFunction([&](TSelectPanel*, TWinControl*) { Log.push_back("open"); }));
  const bool listShown = panel->pnList->Visible();
  panel->SetStyle(sp_Discrete);
  EXPECT_EQ(panel->Style(), sp_Discrete);
  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->pnList->Visible(), listShown);
  EXPECT_TRUE(panel->pnRange->Visible());
  panel->SetStyle(sp_UserChoice);
  panel->chkUserChoice->Click();
  EXPECT_FALSE(panel->UserChoice());
  panel->btnList->Click();
  EXPECT_TRUE(Log.empty());
  Free(designed);
}

// Guards against a panel read from a resource being exchanged to the other
// size while its form loads, or left without the user-choice layout.
TEST_F(SelectPnlTest, ResourcePanelIsLaidOutWithoutAnExchange) {
  const char* text =
      "object frmRead: TForm\n"
      "  object sp01: TSelectPanel\n"
      "    Left = 13\n"
      "    Top = 13\n"
      "    Width = 171\n"
      "    Height = 109\n"
      "    Caption = '选择委外供应商编号'\n"
      "    Style = sp_UserChoice\n"
      "    UserChoice = True\n"
      "    GlyphIndex = 61\n"
      "    OtherWidth = 353\n"
      "    OtherHeight = 64\n"
      "    ChildHints.Strings = (\n"
      "      '用户自定输入方式'\n"
      "      '[F2]供应商信息查询')\n"
      "  end\n"
      "end\n";
  TForm* form = NewObject<TForm>(nullptr);
  ReadRootComponent(form, ParseDfm(text, "frmRead.dfm"));
  auto* panel = dynamic_cast<TSelectPanel*>(form->FindComponent("sp01"));
  ASSERT_NE(panel, nullptr);
  Panel = panel;
  EXPECT_EQ(panel->BoundsRect(), Bounds(13, 13, 171, 109));
  EXPECT_EQ(panel->OtherWidth(), 353);
  EXPECT_EQ(panel->OtherHeight(), 64);
  EXPECT_EQ(panel->btnBegin->GlyphIndex(), 61);
  EXPECT_EQ(panel->btnList->GlyphIndex(), 61);
  EXPECT_EQ(panel->edBegin->Hint(), "[F2]供应商信息查询");
  EXPECT_TRUE(panel->RangeActive());
  EXPECT_TRUE(panel->chkUserChoice->Visible());
  const int hc = TextH(panel, "选择委外供应商编号");
  const int areaTop = TextH(panel->chkUserChoice, "区间选择") + hc + 1 + 2;
  EXPECT_EQ(panel->pnRange->BoundsRect(), Bounds(2, areaTop, 171 - 4, 109 - areaTop - 2));
  ExpectTwoRows();
  ExpectList();
  // Written back: the style by name, the program's rows and columns never.
  panel->ListBox->AddRow({"A", "1"});
  const AnsiString written = WriteComponentResource(form);
  EXPECT_NE(written.find("Style = sp_UserChoice"), std::string::npos) << written;
  EXPECT_EQ(written.find("Items"), std::string::npos) << written;
  EXPECT_EQ(written.find("Columns"), std::string::npos) << written;
  EXPECT_EQ(written.find("edBegin"), std::string::npos) << written;
  Free(form);
}

}  // namespace
