// Data links and the data-aware edit: what a link hears of open, scroll,
// edit, field writes, post, cancel and close (and nothing while controls
// are disabled, then one change), sources and data sets freed under live
// links; the edit showing and following the current record, typing that
// starts an edit, the value written on exit and on post, Esc, the refusals
// of a read-only field, and a value the field refuses.
#include "platform/data/DBCtrls.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/DataTestSupport.h"
#include "platform/rtl/ExpectThrow.h"
#include "platform/vcl/DfmParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A link that writes what it hears into a log.
class TLogLink : public TDataLink {
public:
  explicit TLogLink(TEventLog& log) : FLog(log) {}

protected:
  void ActiveChanged() override { FLog.push_back(Active() ? "active" : "inactive"); }
  void EditingChanged() override { FLog.push_back(Editing() ? "editing" : "browsing"); }
  void RecordChanged(TField* field) override {
    FLog.push_back("record " + (field != nullptr ? std::string(field->FieldName()) : std::string("*")));
  }
  void DataSetChanged() override { FLog.push_back("changed"); }
  void DataSetScrolled(int distance) override { FLog.push_back("scroll " + std::to_string(distance)); }
  void UpdateData() override { FLog.push_back("update"); }

private:
  TEventLog& FLog;
};

// NAME (string of 6, labelled) and QTY over three records.
class TDataLinkTest : public TDataSetTest {
protected:
  void SetUp() override {
    RegisterDBCtrlsClasses();
    TScriptedServer& server = ConnectScripted();
    server.Packet = Packet({FieldDef("NAME", "String", 6, "名称"), FieldDef("QTY", "Integer", 0, "")},
                           {VarArrayOf({Variant("苹果"), Variant(int32_t{1})}),
                            VarArrayOf({Variant("pear"), Variant(int32_t{2})}),
                            VarArrayOf({Variant("plum"), Variant(int32_t{3})})});
    FSource = NewObject<TDataSource>(&FOwner);
    FSource->SetName("DataSource1");
    FSource->SetDataSet(FDataSet);
  }

  TDataSource* FSource = nullptr;
};

struct TLinkCase {
  const char* Name;
  std::function<void(TClientDataSet&)> Before;  // not logged
  std::function<void(TClientDataSet&)> Act;
  TEventLog Expected;
  friend void PrintTo(const TLinkCase& c, std::ostream* os) { *os << c.Name; }
};

class DataLinkEventTest : public TDataLinkTest, public testing::WithParamInterface<TLinkCase> {};

// Guards against a control that misses an event (stale text after a
// scroll, an edit left enabled after close), hears one twice, or hears
// them in an order where the field is not there yet.
TEST_P(DataLinkEventTest, LinkHearsTheDataSet) {
  const TLinkCase& c = GetParam();
  TEventLog log;
  TLogLink link(log);
  link.SetDataSource(FSource);
  if (c.Before) c.Before(*FDataSet);
  log.clear();
  c.Act(*FDataSet);
  EXPECT_EQ(log, c.Expected);
}

void OpenSet(TClientDataSet& d) { d.Open(); }
void OpenAndEdit(TClientDataSet& d) {
  d.Open();
  d.Edit();
}

INSTANTIATE_TEST_SUITE_P(
    Operations, DataLinkEventTest,
    testing::Values(
        TLinkCase{"Open", nullptr, OpenSet, {"active"}},
        TLinkCase{"Next", OpenSet, [](TClientDataSet& d) { d.Next(); }, {"scroll 1"}},
        TLinkCase{"LastThenFirst", OpenSet, [](TClientDataSet& d) { d.Last(); d.First(); }, {"scroll 2", "scroll -2"}},
        // Guards against a scroll reported when the cursor stayed.
        TLinkCase{"NextAtTheEndStays", [](TClientDataSet& d) { d.Open(); d.Last(); },
                  [](TClientDataSet& d) { d.Next(); }, {}},
        TLinkCase{"Edit", OpenSet, [](TClientDataSet& d) { d.Edit(); }, {"editing", "record *"}},
        TLinkCase{"FieldWritten", OpenAndEdit,
                  [](TClientDataSet& d) { d.FieldByName("QTY")->SetAsInteger(7); }, {"record QTY"}},
        // Guards against a post that writes before the controls gave their values.
        TLinkCase{"Post", OpenAndEdit, [](TClientDataSet& d) { d.Post(); }, {"update", "browsing", "changed"}},
        TLinkCase{"ScrollPostsFirst", OpenAndEdit, [](TClientDataSet& d) { d.Next(); },
                  {"update", "browsing", "changed", "scroll 1"}},
        TLinkCase{"Cancel", OpenAndEdit, [](TClientDataSet& d) { d.Cancel(); }, {"browsing", "changed"}},
        TLinkCase{"Close", OpenSet, [](TClientDataSet& d) { d.Close(); }, {"inactive"}},
        TLinkCase{"CloseWhileEditing", OpenAndEdit, [](TClientDataSet& d) { d.Close(); }, {"inactive", "browsing"}},
        TLinkCase{"Filter", OpenSet, [](TClientDataSet& d) { d.SetFiltered(true); }, {"changed"}}),
    [](const testing::TestParamInfo<TLinkCase>& info) { return std::string(info.param.Name); });

// Guards against events leaking while controls are disabled, a nested
// EnableControls that already wakes the controls, or several changes
// instead of one; a post while disabled must still collect typed values.
TEST_F(TDataLinkTest, DisabledControlsHearOneChangeAtTheEnd) {
  TEventLog log;
  TLogLink link(log);
  link.SetDataSource(FSource);
  FDataSet->Open();
  log.clear();
  FDataSet->DisableControls();
  FDataSet->DisableControls();
  FDataSet->Next();
  FDataSet->Edit();
  FDataSet->FieldByName("QTY")->SetAsInteger(9);
  FDataSet->Post();
  FDataSet->Last();
  EXPECT_EQ(log, TEventLog{"update"});
  FDataSet->EnableControls();
  EXPECT_EQ(log, TEventLog{"update"});
  FDataSet->EnableControls();
  EXPECT_EQ(log, (TEventLog{"update", "changed"}));
  FDataSet->EnableControls();  // unmatched: nothing
  EXPECT_EQ(log.size(), 2u);

  // Opened while disabled: the link learns it is active, then one change.
  FDataSet->Close();
  log.clear();
  FDataSet->DisableControls();
  FDataSet->Open();
  FDataSet->EnableControls();
  EXPECT_EQ(log, (TEventLog{"active", "changed"}));
}

// Guards against dangling pointers both ways: a source freed under a live
// link, a data set freed under a source, a link destroyed before its
// source; and against a disabled source or AutoEdit off still editing.
TEST_F(TDataLinkTest, FreeingEitherSideLeavesNoDanglingLink) {
  TEventLog log;
  auto link = std::make_unique<TLogLink>(log);
  link->SetDataSource(FSource);
  FDataSet->Open();
  EXPECT_TRUE(link->Active());
  EXPECT_EQ(FSource->LinkCount(), 1);

  FSource->SetEnabled(false);
  EXPECT_FALSE(link->Active());
  EXPECT_EQ(FSource->State(), dsInactive);
  FDataSet->Next();  // not heard
  FSource->SetEnabled(true);
  FSource->SetAutoEdit(false);
  EXPECT_FALSE(link->Edit());
  EXPECT_EQ(FDataSet->State(), dsBrowse);
  FSource->SetAutoEdit(true);
  EXPECT_TRUE(link->Edit());
  EXPECT_TRUE(link->Editing());
  FDataSet->Cancel();

  log.clear();
  Free(FDataSet);
  FDataSet = nullptr;
  EXPECT_EQ(FSource->DataSet(), nullptr);
  EXPECT_FALSE(link->Active());
  EXPECT_EQ(log, TEventLog{"inactive"});

  Free(FSource);
  FSource = nullptr;
  EXPECT_EQ(link->DataSource(), nullptr);
  EXPECT_EQ(link->DataSet(), nullptr);

  // And the other way: a link going first leaves its source.
  auto* source = NewObject<TDataSource>(&FOwner);
  link->SetDataSource(source);
  link.reset();
  EXPECT_EQ(source->LinkCount(), 0);
  Free(source);
}

// ---- TDBEdit ----

// A shown form with edName on NAME, edQty on QTY and edOther to move to.
class TDBEditTest : public TDataLinkTest {
protected:
  void SetUp() override {
    TDataLinkTest::SetUp();
    Form = NewObject<TForm>(nullptr);
    Form->SetName("frmEdit");
    edName = MakeControl<TDBEdit>(Form, Form, "edName");
    edName->SetDataSource(FSource);
    edName->SetDataField("NAME");
    edQty = MakeControl<TDBEdit>(Form, Form, "edQty");
    edQty->SetDataSource(FSource);
    edQty->SetDataField("QTY");
    edOther = MakeControl<TEdit>(Form, Form, "edOther");
    FDataSet->Open();
    Form->Show();
    edOther->SetFocus();
  }
  void TearDown() override {
    Free(Form);
    TDataLinkTest::TearDown();
  }

  AnsiString Stored(const char* field) { return FDataSet->FieldByName(field)->AsString(); }

  TCleanApplication App;
  TForm* Form = nullptr;
  TDBEdit* edName = nullptr;
  TDBEdit* edQty = nullptr;
  TEdit* edOther = nullptr;
};

// Guards against an edit that shows a stale record after a scroll, keeps
// text after close, or ignores the field's display text and size.
TEST_F(TDBEditTest, ShowsTheCurrentRecordAndFollowsTheCursor) {
  EXPECT_EQ(edName->Text(), "苹果");
  EXPECT_EQ(edQty->Text(), "1");
  EXPECT_EQ(edName->Field(), FDataSet->FieldByName("NAME"));
  EXPECT_EQ(edName->MaxLength(), 6);  // the string field's size
  EXPECT_EQ(edQty->MaxLength(), 0);
  FDataSet->Next();
  EXPECT_EQ(edName->Text(), "pear");
  FDataSet->Close();
  EXPECT_EQ(edName->Text(), "");
  EXPECT_EQ(edName->Field(), nullptr);
  FDataSet->Open();
  EXPECT_EQ(edName->Text(), "苹果");
  // Unfocused it shows the display text; focused, the edit text.
  FDataSet->FieldByName("NAME")->OnGetText = TFieldGetTextEvent::FromFunction(
      [](TField* f, AnsiString& text, bool display) { text = (display ? "<" : "") + f->AsString(); });
  FDataSet->Last();
  EXPECT_EQ(edName->Text(), "<plum");
  edName->SetFocus();
  EXPECT_EQ(edName->Text(), "plum");
  edOther->SetFocus();
  EXPECT_EQ(edName->Text(), "<plum");
  edName->SetMaxLength(3);
  EXPECT_EQ(edName->MaxLength(), 3);
  edName->SetDataField("MISSING");
  EXPECT_EQ(edName->Text(), "");
  EXPECT_EQ(edName->Field(), nullptr);
}

// Guards against typing without putting the data set into edit, the typed
// value lost on exit or on a post with the focus still in the edit, Esc
// keeping the typed text, and text set by code stuck in the edit.
TEST_F(TDBEditTest, TypedTextReachesTheFieldOnExitAndOnPost) {
  TTestDriver driver(Form);
  driver.TypeText("edName", "kiwi");
  EXPECT_EQ(FDataSet->State(), dsEdit);
  EXPECT_EQ(edName->Text(), "kiwi");
  EXPECT_EQ(Stored("NAME"), "苹果");  // not yet
  driver.Focus("edOther");
  EXPECT_EQ(Stored("NAME"), "kiwi");
  EXPECT_EQ(FDataSet->State(), dsEdit);  // exit writes, it does not post

  driver.TypeText("edQty", "42");
  FDataSet->Post();
  EXPECT_EQ(FDataSet->State(), dsBrowse);
  EXPECT_EQ(Stored("QTY"), "42");
  EXPECT_EQ(Stored("NAME"), "kiwi");

  driver.Focus("edName");
  driver.TypeText("xy");
  EXPECT_EQ(edName->Text(), "xy");
  driver.PressKey(VK_ESCAPE);
  EXPECT_EQ(edName->Text(), "kiwi");
  EXPECT_EQ(edName->SelLength(), 4);
  driver.Focus("edOther");
  EXPECT_EQ(Stored("NAME"), "kiwi");
  FDataSet->Cancel();

  // Text set by code while browsing (a lookup's answer) is written too.
  driver.Focus("edName");
  edName->SetText("fig");
  driver.Focus("edOther");
  EXPECT_EQ(FDataSet->State(), dsEdit);
  EXPECT_EQ(Stored("NAME"), "fig");
  FDataSet->Cancel();

  // The field asks for its control.
  FDataSet->FieldByName("QTY")->FocusControl();
  EXPECT_TRUE(edQty->Focused());
}

struct TRefusalCase {
  const char* Name;
  std::function<void(TDBEdit& edit, TDataSource& source, TClientDataSet& dataSet)> Prepare;
  friend void PrintTo(const TRefusalCase& c, std::ostream* os) { *os << c.Name; }
};

class DBEditRefusalTest : public TDBEditTest, public testing::WithParamInterface<TRefusalCase> {};

// Guards against an edit that lets the user change what cannot be
// written: the text must stay and the data set must not enter edit.
TEST_P(DBEditRefusalTest, KeysAreDropped) {
  GetParam().Prepare(*edName, *FSource, *FDataSet);
  const AnsiString before = edName->Text();
  TTestDriver driver(Form);
  driver.Focus("edName");
  driver.TypeText("zz");
  driver.PressKey(VK_BACK);
  driver.PressKey(VK_DELETE);
  edName->PasteText("paste");
  EXPECT_EQ(edName->Text(), before);
  EXPECT_NE(FDataSet->State(), dsEdit);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DBEditRefusalTest,
    testing::Values(
        TRefusalCase{"ReadOnlyField",
                     [](TDBEdit&, TDataSource&, TClientDataSet& d) { d.FieldByName("NAME")->SetReadOnly(true); }},
        TRefusalCase{"ReadOnlyEdit", [](TDBEdit& e, TDataSource&, TClientDataSet&) { e.SetReadOnly(true); }},
        TRefusalCase{"AutoEditOff", [](TDBEdit&, TDataSource& s, TClientDataSet&) { s.SetAutoEdit(false); }},
        TRefusalCase{"NoSuchField", [](TDBEdit& e, TDataSource&, TClientDataSet&) { e.SetDataField("NONE"); }},
        TRefusalCase{"ClosedDataSet", [](TDBEdit&, TDataSource&, TClientDataSet& d) { d.Close(); }},
        // Guards against "cannot edit an empty data set" escaping a keystroke.
        TRefusalCase{"EmptyDataSet",
                     [](TDBEdit&, TDataSource&, TClientDataSet& d) {
                       d.OnFilterRecord =
                           TFilterRecordEvent::FromFunction([](TDataSet*, bool& accept) { accept = false; });
                       d.SetFiltered(true);
                     }}),
    [](const testing::TestParamInfo<TRefusalCase>& info) { return std::string(info.param.Name); });

// Guards against a refused value that loses the user's text, lets the
// focus leave, or is silently dropped; and against a post going through
// with it.
TEST_F(TDBEditTest, RefusedValueKeepsTheFocusAndTheText) {
  TTestDriver driver(Form);
  driver.TypeText("edQty", "abc");
  ExpectThrowWith<EDatabaseError>([this] { edOther->SetFocus(); }, "QTY");
  EXPECT_TRUE(edQty->Focused());
  EXPECT_EQ(Form->ActiveControl(), edQty);
  EXPECT_EQ(edQty->Text(), "abc");
  EXPECT_EQ(edQty->SelLength(), 3);
  EXPECT_THROW(FDataSet->Post(), EDatabaseError);
  EXPECT_EQ(FDataSet->State(), dsEdit);

  // Tab (the user's way out) shows the error in a box; the focus stays.
  driver.PressKey(VK_TAB);
  EXPECT_TRUE(edQty->Focused());
  ASSERT_EQ(driver.Journal().size(), 1u);
  EXPECT_NE(driver.Journal()[0].Text.find("QTY"), std::string::npos) << driver.Journal()[0].Text;

  driver.TypeText("5");
  driver.Focus("edOther");
  EXPECT_EQ(Stored("QTY"), "5");
}

// Guards against an edit left pointing at a freed data source or data set
// (the next key or scroll would touch freed memory).
TEST_F(TDBEditTest, DataSourceFreedUnderALiveEdit) {
  TTestDriver driver(Form);
  driver.Focus("edName");
  Free(FSource);
  FSource = nullptr;
  EXPECT_EQ(edName->DataSource(), nullptr);
  EXPECT_EQ(edName->Text(), "");
  driver.TypeText("a");
  EXPECT_EQ(edName->Text(), "");
  FDataSet->Next();

  auto* source = NewObject<TDataSource>(&FOwner);
  source->SetDataSet(FDataSet);
  edQty->SetDataSource(source);
  EXPECT_EQ(edQty->Text(), "2");
  Free(FDataSet);
  FDataSet = nullptr;
  EXPECT_EQ(edQty->Text(), "");
  EXPECT_EQ(source->DataSet(), nullptr);
}

// Guards against DataSource not resolved by name from a form resource,
// or the published set missing what the label and the converter read.
TEST(DBEditResourceTest, DataSourceIsResolvedByName) {
  RegisterStandardClasses();
  RegisterDBCtrlsClasses();
  TForm* form = NewObject<TForm>(nullptr);
  ReadRootComponent(form, ParseDfm(R"(object frmRead: TForm
  object edCode: TDBEdit
    DataField = 'CODE'
    DataSource = dsMain
    MaxLength = 8
    ReadOnly = True
  end
  object dsMain: TDataSource
    AutoEdit = False
  end
end
)",
                                   "inline.dfm"));
  auto* edit = dynamic_cast<TDBEdit*>(form->FindComponent("edCode"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetObjectProp(edit, "DataSource"), form->FindComponent("dsMain"));
  EXPECT_EQ(GetStrProp(edit, "DataField"), "CODE");
  EXPECT_EQ(edit->MaxLength(), 8);
  EXPECT_TRUE(edit->ReadOnly());
  EXPECT_FALSE(edit->DataSource()->AutoEdit());
  for (const char* name : {"Text", "Color", "Font", "OnEnter", "OnExit", "OnChange", "ImeName", "Hint"})
    EXPECT_NE(GetPropInfo(edit, name), nullptr) << name;
  Free(form);
}

}  // namespace
