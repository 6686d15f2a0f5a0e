// The labelled edits: the attached label's place for each LabelPosition and
// spacing (the same for the plain and the data-aware edit), the label
// following the edit's bounds, parent, enabling and visibility, the edit
// forgetting a label freed first, and the published Caption being the
// label's text; the data-aware edit's design-time caption; the F2 button
// of TZubBtnDBEdit (its place, what it follows, OnDialog against the F2
// request, a button freed first) and a TDBLabel reading the edit's field.
#include "components/OrlanEdit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "GlyphTestSupport.h"
#include "components/DBLabel.h"
#include "components/GSpdBtn.h"
#include "platform/data/DBClient.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/DfmParser.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TextMetrics.h"

namespace {

class OrlanEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterOrlanEditClasses();
    Form = NewObject<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 400);
    Edit = NewObject<TZubEdit>(Form);
    Edit->SetName("edSupplier");
    Edit->SetParent(Form);
    Edit->SetBounds(100, 50, 120, 21);
  }
  void TearDown() override {
    Free(Form);
    Application().ProcessMessages();
  }

  TForm* Form = nullptr;
  TZubEdit* Edit = nullptr;
};

struct TLabelCase {
  const char* Name;
  TLabelPosition Position;
  int Spacing;      // what is set
  int UsedSpacing;  // what the edit keeps (negative values are ignored)
  friend void PrintTo(const TLabelCase& c, std::ostream* os) { *os << c.Name; }
};

class OrlanEditPlaceTest : public OrlanEditTest, public ::testing::WithParamInterface<TLabelCase> {};

// Sets up the label of edit (a TZubEdit or a TZubDBEdit at (100, 50),
// 120 x 21) as the row says and checks where it went.
template <class TEditClass>
void CheckLabelPlace(TEditClass& edit, const TLabelCase& c) {
  SCOPED_TRACE(TEditClass::StaticClass().ClassName());
  edit.SetCaption("供应AB");  // two double-byte and two single-byte characters
  edit.SetLabelPosition(c.Position);
  edit.SetLabelSpacing(c.Spacing);
  EXPECT_EQ(edit.LabelSpacing(), c.UsedSpacing);
  const TLabel* label = edit.EditLabel();
  const int w = GetTextMetrics().TextWidth(*label->Font(), "供应AB");
  const int h = GetTextMetrics().TextHeight(*label->Font(), "供应AB");
  ASSERT_EQ(label->Width(), w);
  ASSERT_EQ(label->Height(), h);
  const int s = c.UsedSpacing;
  TPoint expected;
  switch (c.Position) {
    case lpAbove: expected = Point(100, 50 - h - s); break;
    case lpBelow: expected = Point(100, 50 + 21 + s); break;
    case lpLeft: expected = Point(100 - w - s, 50 + (21 - h) / 2); break;
    case lpRight: expected = Point(100 + 120 + s, 50 + (21 - h) / 2); break;
  }
  EXPECT_EQ(label->Left(), expected.X);
  EXPECT_EQ(label->Top(), expected.Y);
}

// Guards against a wrong side, spacing applied the wrong way, centring
// with the wrong rounding, and a negative spacing taken (the label would
// overlap the edit); the data-aware edit must place its label alike.
TEST_P(OrlanEditPlaceTest, LabelSitsOnItsSide) {
  CheckLabelPlace(*Edit, GetParam());
  auto* dbEdit = MakeControl<TZubDBEdit>(Form, Form, "edDB");
  dbEdit->SetBounds(100, 50, 120, 21);
  CheckLabelPlace(*dbEdit, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Positions, OrlanEditPlaceTest,
    ::testing::Values(TLabelCase{"Above4", lpAbove, 4, 4}, TLabelCase{"Below4", lpBelow, 4, 4},
                      TLabelCase{"Left4", lpLeft, 4, 4}, TLabelCase{"Right4", lpRight, 4, 4},
                      TLabelCase{"Above0", lpAbove, 0, 0}, TLabelCase{"Below0", lpBelow, 0, 0},
                      TLabelCase{"Left0", lpLeft, 0, 0}, TLabelCase{"Right0", lpRight, 0, 0},
                      TLabelCase{"AboveMinus3", lpAbove, -3, 4}, TLabelCase{"BelowMinus3", lpBelow, -3, 4},
                      TLabelCase{"LeftMinus3", lpLeft, -3, 4}, TLabelCase{"RightMinus3", lpRight, -3, 4}),
    [](const auto& info) { return std::string(info.param.Name); });

// The worked case: an edit at (100, 50), 120 x 21, with a 40 x 13 label
// on the default side puts the label at (56, 54); with a label 1 higher
// than an odd gap, the centring rounds toward zero.
TEST_F(OrlanEditTest, DefaultPlaceIsLeftAndCentred) {
  EXPECT_EQ(Edit->LabelPosition(), lpLeft);
  EXPECT_EQ(Edit->LabelSpacing(), 4);
  Form->Font()->SetCharset(GB2312_CHARSET);  // the label follows the form's font
  Edit->SetCaption("供应AB");
  ASSERT_EQ(Edit->EditLabel()->Width(), 40);
  EXPECT_EQ(Edit->EditLabel()->Left(), 56);
  EXPECT_EQ(Edit->EditLabel()->Top(), 54);
  EXPECT_EQ(AttachedLabelPos(Bounds(0, 10, 50, 20), 10, 25, lpLeft, 4), Point(-14, 8));  // (20 - 25) div 2 = -2
}

template <class TEditClass>
void CheckLabelFollows(TForm* form, TEditClass* edit) {
  SCOPED_TRACE(TEditClass::StaticClass().ClassName());
  edit->SetCaption("A");
  TLabel* label = edit->EditLabel();
  EXPECT_EQ(label->Parent(), form);
  edit->SetBounds(200, 100, 80, 31);
  EXPECT_EQ(label->Left(), 200 - label->Width() - 4);
  EXPECT_EQ(label->Top(), 100 + (31 - label->Height()) / 2);
  edit->SetCaption("ABCDEF");
  EXPECT_EQ(label->Left(), 200 - label->Width() - 4);

  auto* panel = NewObject<TPanel>(form);
  panel->SetParent(form);
  edit->SetParent(panel);
  EXPECT_EQ(label->Parent(), panel);

  edit->SetEnabled(false);
  EXPECT_FALSE(label->Enabled());
  edit->SetVisible(false);
  EXPECT_FALSE(label->Visible());
  edit->SetEnabled(true);
  edit->SetVisible(true);
  EXPECT_TRUE(label->Enabled());
  EXPECT_TRUE(label->Visible());
}

// Guards against a label left behind when the edit moves, grows, changes
// parent, is disabled or hidden, or when only its caption changes width.
TEST_F(OrlanEditTest, LabelFollowsTheEdit) {
  CheckLabelFollows(Form, Edit);
  CheckLabelFollows(Form, MakeControl<TZubDBEdit>(Form, Form, "edDB"));
}

// Guards against a dangling label after it was freed before the edit (its
// parent, the form, frees its children first) and against the edit not
// owning it.
TEST_F(OrlanEditTest, EditForgetsALabelFreedFirst) {
  TLabel* label = Edit->EditLabel();
  EXPECT_EQ(label->Owner(), Edit);
  EXPECT_EQ(Edit->FindComponent("EditLabel"), label);
  EXPECT_EQ(label->FocusControl(), Edit);
  Free(label);
  EXPECT_EQ(Edit->EditLabel(), nullptr);
  EXPECT_EQ(Edit->Caption(), "");
  Edit->SetCaption("X");
  Edit->SetBounds(10, 10, 50, 21);
  Edit->SetParent(nullptr);
  EXPECT_EQ(Edit->Caption(), "");
}

// Guards against the published Caption writing the edit's text (language
// files and the scheme dialog read and write it by name), and a record
// without the label's properties or their defaults.
TEST_F(OrlanEditTest, PublishedCaptionIsTheLabelsText) {
  ASSERT_EQ(FindClass("TZubEdit"), &TZubEdit::StaticClass());
  Edit->SetText("value");
  SetStrProp(Edit, "Caption", "Supplier");
  EXPECT_EQ(Edit->EditLabel()->Caption(), "Supplier");
  EXPECT_EQ(Edit->Text(), "value");
  EXPECT_EQ(GetStrProp(Edit, "Caption"), "Supplier");
  EXPECT_EQ(GetStrProp(Edit, "Text"), "value");
  EXPECT_EQ(GetEnumProp(Edit, "LabelPosition"), "lpLeft");
  EXPECT_EQ(GetOrdProp(Edit, "LabelSpacing"), 4);
  SetEnumProp(Edit, "LabelPosition", "lpRight");
  EXPECT_EQ(Edit->LabelPosition(), lpRight);
  EXPECT_THROW(Edit->SetLabelPosition(static_cast<TLabelPosition>(7)), EConvertError);
}

// Guards against a resource's Caption landing in the edit's text, the
// label not joining the edit's parent, or its place computed before the
// edit's bounds were read.
TEST(OrlanEditResourceTest, EditReadFromAResourceCarriesItsLabel) {
  RegisterStandardClasses();
  RegisterOrlanEditClasses();
  TForm* form = NewObject<TForm>(nullptr);
  ReadRootComponent(form, ParseDfm(R"(object frmRead: TForm
  Width = 400
  Height = 300
  object edName: TZubEdit
    Caption = 'Name'
    LabelPosition = lpAbove
    LabelSpacing = 2
    Left = 100
    Top = 50
    Width = 120
    Height = 21
    Text = 'x'
  end
end
)",
                                   "inline.dfm"));
  auto* edit = dynamic_cast<TZubEdit*>(form->FindComponent("edName"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(), "x");
  TLabel* label = edit->EditLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Caption(), "Name");
  EXPECT_EQ(label->Parent(), form);
  EXPECT_EQ(label->Left(), 100);
  EXPECT_EQ(label->Top(), 50 - label->Height() - 2);
  Free(form);
}

// ---- The data-aware edits ----

// A form with a closed data set holding the persistent field SUPP
// (display label "供应商") and a data source on it.
class ZubDBEditTest : public testing::Test {
public:
  // Public: the rows of the click table prepare the fixture.
  void SetUp() override {
    RegisterStandardClasses();
    RegisterOrlanEditClasses();
    RegisterDBLabelClasses();
    Form = NewObject<TF2LogForm>(nullptr);
    Form->SetName("frmDB");
    Form->Log = &Log;
    Form->SetBounds(0, 0, 500, 400);
    DataSet = NewObject<TClientDataSet>(Form);
    TField* field = NewObject<TStringField>(Form);
    field->SetFieldName("SUPP");
    field->SetDisplayLabel("供应商");
    field->SetDataSet(DataSet);
    Source = NewObject<TDataSource>(Form);
    Source->SetDataSet(DataSet);
    Edit = MakeControl<TZubBtnDBEdit>(Form, Form, "edSupp");
    Edit->SetBounds(100, 50, 120, 21);
    Other = MakeControl<TEdit>(Form, Form, "edOther");
  }
  void TearDown() override { Free(Form); }

  // A form that logs the F2 requests it receives.
  class TF2LogForm : public TForm {
  public:
    using TForm::TForm;
    TEventLog* Log = nullptr;

  protected:
    LRESULT ControlMessage(TControl* control, WPARAM) override {
      Log->push_back("F2 " + NameOf(control));
      return 1;
    }
  };

  TCleanApplication App;
  TEventLog Log;
  TF2LogForm* Form = nullptr;
  TClientDataSet* DataSet = nullptr;
  TDataSource* Source = nullptr;
  TZubBtnDBEdit* Edit = nullptr;
  TEdit* Other = nullptr;
};

// Guards against the display label copied at run time (it would overwrite
// translated captions), or not copied while designing, or an unknown field
// clearing the caption.
TEST_F(ZubDBEditTest, DesignTimeCaptionComesFromTheDisplayLabel) {
  Edit->SetCaption("Kept");
  Edit->SetDataSource(Source);
  Edit->SetDataField("SUPP");
  EXPECT_EQ(Edit->Caption(), "Kept");
  Edit->SetDataField("");
  Form->SetDesigning(true);
  Edit->SetDataField("NONE");
  EXPECT_EQ(Edit->Caption(), "Kept");
  Edit->SetDataField("supp");
  EXPECT_EQ(Edit->Caption(), "供应商");
  EXPECT_EQ(Edit->EditLabel()->Left(), 100 - Edit->EditLabel()->Width() - 4);
}

// Guards against a TDBLabel that cannot read the data binding of the
// labelled data-aware edit by name.
TEST_F(ZubDBEditTest, DBLabelTakesTheFieldsDisplayLabel) {
  Edit->SetDataSource(Source);
  Edit->SetDataField("SUPP");
  auto* label = MakeControl<TDBLabel>(Form, Form, "lblSupp");
  label->SetFocusControl(Edit);
  EXPECT_EQ(label->Caption(), "供应商");
}

struct TButtonPlaceCase {
  const char* Name;
  TRect EditBounds;
  int Spacing;
  friend void PrintTo(const TButtonPlaceCase& c, std::ostream* os) { *os << c.Name; }
};

class ZubBtnDBEditPlaceTest : public ZubDBEditTest, public testing::WithParamInterface<TButtonPlaceCase> {};

// Guards against a button placed from stale bounds, not square with the
// edit's height, or ignoring a changed spacing.
TEST_P(ZubBtnDBEditPlaceTest, ButtonSitsRightOfTheEdit) {
  const TButtonPlaceCase& c = GetParam();
  const TRect& r = c.EditBounds;
  Edit->SetButtonSpacing(c.Spacing);
  Edit->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  const TGSpeedButton* button = Edit->F2Button();
  EXPECT_EQ(button->BoundsRect(), Bounds(r.Right + c.Spacing, r.Top, r.Height(), r.Height()));
  // Spacing changed after the bounds: placed again.
  Edit->SetButtonSpacing(c.Spacing + 3);
  EXPECT_EQ(button->Left(), r.Right + c.Spacing + 3);
}

INSTANTIATE_TEST_SUITE_P(Bounds, ZubBtnDBEditPlaceTest,
                         testing::Values(TButtonPlaceCase{"DefaultSpacing", Bounds(100, 50, 120, 21), 2},
                                         TButtonPlaceCase{"TallEdit", Bounds(10, 20, 80, 33), 2},
                                         TButtonPlaceCase{"NoSpacing", Bounds(0, 0, 60, 21), 0},
                                         TButtonPlaceCase{"WideSpacing", Bounds(5, 300, 200, 24), 12}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against a button that is not the flat lookup glyph button owned
// by the edit, does not follow the edit's parent, enabling and
// visibility, or keeps its own glyph and hint.
TEST_F(ZubDBEditTest, ButtonIsTheEditsFlatGlyphButton) {
  TGSpeedButton* button = Edit->F2Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Edit->FindComponent("F2Button"), button);
  EXPECT_TRUE(button->Flat());
  EXPECT_EQ(Edit->GlyphIndex(), 8);
  EXPECT_EQ(button->GlyphIndex(), 8);
  EXPECT_EQ(Edit->ButtonSpacing(), 2);
  EXPECT_EQ(button->Parent(), Form);
  EXPECT_NE(Edit->EditLabel(), nullptr);

  SetOrdProp(Edit, "GlyphIndex", 9);
  EXPECT_EQ(button->GlyphIndex(), 9);
  SetStrProp(Edit, "ButtonHint", "选择供应商");
  EXPECT_EQ(button->Hint(), "选择供应商");
  EXPECT_EQ(Edit->ButtonHint(), "选择供应商");

  auto* panel = MakeControl<TPanel>(Form, Form, "pnl");
  Edit->SetParent(panel);
  EXPECT_EQ(button->Parent(), panel);
  Edit->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  Edit->SetVisible(false);
  EXPECT_FALSE(button->Visible());
  Edit->SetEnabled(true);
  Edit->SetVisible(true);
  EXPECT_TRUE(button->Enabled());
  EXPECT_TRUE(button->Visible());
}

// Guards against a dangling button after it was freed before the edit.
TEST_F(ZubDBEditTest, EditForgetsAButtonFreedFirst) {
  Free(Edit->F2Button());
  EXPECT_EQ(Edit->F2Button(), nullptr);
  Edit->SetBounds(10, 10, 50, 21);
  Edit->SetButtonSpacing(7);
  Edit->SetGlyphIndex(4);
  Edit->SetButtonHint("x");
  EXPECT_EQ(Edit->ButtonHint(), "");
  Edit->SetEnabled(false);
  Edit->SetParent(nullptr);
}

struct TDialogCase {
  const char* Name;
  std::function<void(ZubDBEditTest&, TZubBtnDBEdit&, TEdit& other, TEventLog&)> Prepare;
  TEventLog Expected;
  bool EditFocused;
  friend void PrintTo(const TDialogCase& c, std::ostream* os) { *os << c.Name; }
};

class ZubBtnDBEditClickTest : public ZubDBEditTest, public testing::WithParamInterface<TDialogCase> {};

// Each row names the fault it guards against.
TEST_P(ZubBtnDBEditClickTest, ButtonClick) {
  const TDialogCase& c = GetParam();
  Form->Show();
  Other->SetFocus();
  if (c.Prepare) c.Prepare(*this, *Edit, *Other, Log);
  Edit->F2Button()->Click();
  EXPECT_EQ(Log, c.Expected);
  EXPECT_EQ(Edit->Focused(), c.EditFocused);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ZubBtnDBEditClickTest,
    testing::Values(
        // Guards against the request not sent, sent before the focus moved,
        // or without the edit.
        TDialogCase{"NoHandlerFocusesAndRequests", nullptr, {"F2 edSupp"}, true},
        // Guards against the F2 request going out although OnDialog handles it.
        TDialogCase{"OnDialogInstead",
                    [](ZubDBEditTest&, TZubBtnDBEdit& e, TEdit&, TEventLog& log) {
                      e.OnDialog = Notify([&log](TObject* s) { log.push_back("dialog " + NameOf(dynamic_cast<TComponent*>(s))); });
                    },
                    {"dialog edSupp"}, false},
        TDialogCase{"DisabledEditSendsNothing",
                    [](ZubDBEditTest&, TZubBtnDBEdit& e, TEdit&, TEventLog&) { e.SetEnabled(false); }, {}, false},
        // Guards against a request for an edit that did not get the focus.
        TDialogCase{"FocusRefusedSendsNothing",
                    [](ZubDBEditTest&, TZubBtnDBEdit&, TEdit& other, TEventLog&) {
                      other.SetOnExit(Notify([&other](TObject*) { other.SetFocus(); }));
                    },
                    {}, false},
        // Guards against a crash when the owner has no window to send to.
        TDialogCase{"OwnerWithoutWindowSendsNothing",
                    [](ZubDBEditTest& t, TZubBtnDBEdit& e, TEdit&, TEventLog&) {
                      auto* holder = NewObject<TComponent>(t.Form);
                      t.Form->RemoveComponent(&e);
                      holder->InsertComponent(&e);
                    },
                    {}, true}),
    [](const testing::TestParamInfo<TDialogCase>& info) { return std::string(info.param.Name); });

// Guards against a resource's DataSource not resolved, the button placed
// before the edit's bounds were read, or the button's settings lost.
TEST_F(ZubDBEditTest, BtnDBEditReadFromAResource) {
  TForm* form = NewObject<TForm>(nullptr);
  ReadRootComponent(form, ParseDfm(R"(object frmRead: TForm
  Width = 400
  Height = 300
  object edCode: TZubBtnDBEdit
    Caption = '编码'
    DataField = 'CODE'
    DataSource = dsMain
    ButtonSpacing = 4
    ButtonHint = 'F2'
    Left = 100
    Top = 50
    Width = 120
    Height = 21
  end
  object dsMain: TDataSource
  end
end
)",
                                   "inline.dfm"));
  auto* edit = dynamic_cast<TZubBtnDBEdit*>(form->FindComponent("edCode"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->DataSource(), form->FindComponent("dsMain"));
  EXPECT_EQ(edit->DataField(), "CODE");
  EXPECT_EQ(edit->Caption(), "编码");
  EXPECT_EQ(edit->F2Button()->BoundsRect(), Bounds(224, 50, 21, 21));
  EXPECT_EQ(edit->F2Button()->Parent(), form);
  EXPECT_EQ(edit->ButtonHint(), "F2");
  Free(form);
}

}  // namespace
