// The lookup combo on a small form resource: a client data set in edit
// state, its data source and a TZubBtnDBCombo whose connection's server is
// the in-process report server over a company database built from the
// host's seed. Typing goes through the test driver, the search timer runs on
// the test clock. Covered: one query per entry and the filter by text and by
// pinyin initials, the row returned with Enter or a click and only while the
// bound data set edits, keys refused and handlers missing, the definition
// laid out on the fields, the row-limit warning once per life, a failing
// query switching the lookup off, the grid colours and the labelled combo.
#include "components/ZubLookUpCombo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appserver/ReportServer.h"
#include "companydata/CompanyDb.h"
#include "components/ZUBSpdBtn.h"
#include "platform/com/OleCall.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/DfmParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/TempDir.h"
#include "platform/win/Timers.h"
#include "platform/vcl/FormsTestSupport.h"

#ifndef KULR_HOST_SEED_FILE
#error "the build passes the host's seed script in KULR_HOST_SEED_FILE"
#endif

namespace {

// The name of a table row, for the test's name.
struct TRowName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& row) const {
    return row.param.Name;
  }
};

const char* const kFormText = R"(object frmLookup: TForm
  Left = 0
  Top = 0
  Width = 500
  Height = 300
  object cdsMain: TClientDataSet
    ProviderName = 'pvdConSave'
    RemoteServer = scMain
  end
  object scMain: TSocketConnection
    ServerName = 'DerezaRozududA.dmReportCounter'
  end
  object dsMain: TDataSource
    DataSet = cdsMain
  end
  object cbSupp: TZubBtnDBCombo
    Left = 100
    Top = 20
    Width = 120
    Height = 21
    DataSource = dsMain
    DataField = 'NCONDITION'
    Midas = scMain
    Caption = 'Supplier'
  end
  object edOther: TEdit
    Left = 100
    Top = 80
    Width = 120
    Height = 21
  end
end
)";

// A form that logs the F2 requests it receives.
class TF2LogForm : public TForm {
public:
  using TForm::TForm;
  TEventLog Log;

protected:
  LRESULT ControlMessage(TControl* control, WPARAM) override {
    Log.push_back("F2 " + NameOf(control));
    return 0;
  }
};

class ZubLookUpComboTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterStandardClasses();
    RegisterDataClasses();
    RegisterLookupComboClasses();
    TCompanyDb::CreateFromSeed(FDir / "company.db", KULR_HOST_SEED_FILE);
    TAppServerConfig config{FDir / "appserver.db", 936};
    config.CompanyDbPath = FDir / "company.db";
    Server = new TReportServer(config);
    ServerRef = Variant(TDispatchRef(Server));
    // One scheme to edit in the bound data set.
    OleCall(ServerRef, "InsertConTable",
            {VarArrayOf({"old", "boss", "20261211", "KULR31", "", "", false})});
    OleCall(ServerRef, "LoadTable", {VarArrayOf({"boss", "KULR31"})});

    Form = NewObject<TF2LogForm>(nullptr);
    ReadRootComponent(Form, ParseDfm(kFormText, "frmLookup.dfm"));
    Combo = dynamic_cast<TZubBtnDBCombo*>(Form->FindComponent("cbSupp"));
    Bound = dynamic_cast<TClientDataSet*>(Form->FindComponent("cdsMain"));
    ASSERT_NE(Combo, nullptr);
    ASSERT_NE(Bound, nullptr);
    dynamic_cast<TSocketConnection*>(Form->FindComponent("scMain"))->SetAppServer(ServerRef);
    Bound->Open();
    Bound->Edit();

    Prepared.F2Params = VarArrayOf({"PURMA", "01", "", false, "", "", "", 0, 1, false, "", "", "", "", "", "", "",
                                    Variant(), "boss"});
    Prepared.LookUpEnabled = true;
    Prepared.CodePage = "936";
    Prepared.DateType = 1;
    Prepared.DateSign = "/";
    Prepared.WarningCaption = "Lookup";
    Combo->OnGetBaseClassParam =
        TGetF2ParamEvent::FromFunction([this](TObject*, TInteraParam*& value) { value->Assign(&Prepared); });
    Combo->OnSetReturn = TSetReturnEvent::FromFunction([this](TObject*, TInteraParam* value) {
      std::string row;
      const Variant& r = value->ReturnValue[0];
      for (int32_t i = VarArrayLowBound(r, 1); i <= VarArrayHighBound(r, 1); ++i)
        row += (row.empty() ? "" : "|") + r[i].AsString();
      Returned.push_back(row);
    });
    Form->Show();
    Driver = std::make_unique<TTestDriver>(Form);
    Driver->Focus("cbSupp");
  }

  void TearDown() override {
    Driver.reset();
    Free(Form);
    Application().ProcessMessages();
  }

  // Types and lets the search timer fire.
  void TypeAndWait(std::string_view text) {
    Driver->TypeText(text);
    Clock.Advance(Combo->SearchDelay());
    Driver->Pump();
  }

  int Rows() const { return Combo->ClientDataSet()->RecordCount(); }

  TTempDir FDir;
  TTestClock Clock;
  TReportServer* Server = nullptr;
  Variant ServerRef;
  TF2LogForm* Form = nullptr;
  TZubBtnDBCombo* Combo = nullptr;
  TClientDataSet* Bound = nullptr;
  TInteraParam Prepared;
  std::vector<std::string> Returned;
  std::unique_ptr<TTestDriver> Driver;
};

// Guards against a query per keystroke, the initials not searched, and the
// row reaching the form other than through OnSetReturn (or not at all).
TEST_F(ZubLookUpComboTest, InitialsNarrowRowsAndEnterReturnsRow) {
  TypeAndWait("hd");  // 华东电子 HDDZ, 宏达五金 HDWJ
  EXPECT_EQ(Combo->QueryCount(), 1);
  EXPECT_EQ(Combo->LastQueryError(), "");
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(Combo->GridShowing());
  Driver->PressKey(VK_RETURN);
  EXPECT_EQ(Returned, std::vector<std::string>{"S001|华东电子"});
  EXPECT_FALSE(Combo->GridShowing());
  EXPECT_EQ(Combo->Text(), "hd");  // the combo never writes the row itself
}

// Guards against Tab leaving without the row, and Ctrl+V not counting as a
// search key (the query would wait for the next printable key).
TEST_F(ZubLookUpComboTest, TabReturnsRowAndCtrlVQueries) {
  Driver->PressKey('V', TShiftState{ssCtrl});
  char ctrlV = 22;
  Combo->KeyPress(ctrlV);
  EXPECT_EQ(Combo->QueryCount(), 1);
  Driver->PressKey(VK_DELETE);  // the selected text goes; Ctrl is no longer held
  TypeAndWait("S012");
  ASSERT_TRUE(Combo->GridShowing());
  ASSERT_EQ(Rows(), 1) << Combo->Text();
  Driver->PressKey(VK_TAB);
  EXPECT_EQ(Returned, std::vector<std::string>{"S012|新宇喷涂"});
}

TEST_F(ZubLookUpComboTest, ChineseTextAndLatinMatchWholeCharacters) {
  TypeAndWait("S01");
  EXPECT_EQ(Rows(), 3);
  Driver->PressKey(VK_BACK);
  Driver->PressKey(VK_BACK);
  Driver->PressKey(VK_BACK);
  TypeAndWait("电子");
  EXPECT_EQ(Rows(), 1);
}

// Guards against initials searched for a client that is not simplified
// Chinese.
TEST_F(ZubLookUpComboTest, InitialsOnlyForCodePage936) {
  Prepared.CodePage = "950";
  TypeAndWait("hd");
  EXPECT_EQ(Rows(), 0);
}

// Guards against a new query on every keystroke after leaving, or none.
TEST_F(ZubLookUpComboTest, LeavingQueriesAgainOnNextEntry) {
  TypeAndWait("s");
  TypeAndWait("0");
  EXPECT_EQ(Combo->QueryCount(), 1);
  Driver->Focus("edOther");
  Driver->Focus("cbSupp");
  TypeAndWait("1");
  EXPECT_EQ(Combo->QueryCount(), 2);
}

// Guards against a click that leaves the row unreturned, and a row returned
// into a data set that is not editing.
TEST_F(ZubLookUpComboTest, ClickReturnsOnlyWhileEditing) {
  TypeAndWait("S00");
  ASSERT_TRUE(Combo->GridShowing());
  Combo->Grid()->ClickRow(1);
  EXPECT_EQ(Returned, std::vector<std::string>{"S002|宏达五金"});

  TypeAndWait("4");
  ASSERT_TRUE(Combo->GridShowing());
  Bound->Post();
  dynamic_cast<TDataSource*>(Form->FindComponent("dsMain"))->SetAutoEdit(false);
  Driver->PressKey(VK_RETURN);
  EXPECT_FALSE(Combo->GridShowing());
  EXPECT_EQ(Returned.size(), 1u);
}

struct TRefusedCase {
  const char* Name;
  void (*Prepare)(TZubBtnDBCombo&);
  const char* ErrorText;  // "" for none
};
void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

class ZubLookUpComboRefusedTest : public ZubLookUpComboTest, public ::testing::WithParamInterface<TRefusedCase> {};

// Guards against keys taken (and the server asked) by a combo that cannot
// write its field or is missing a handler, and against other error texts.
TEST_P(ZubLookUpComboRefusedTest, KeyIsDropped) {
  GetParam().Prepare(*Combo);
  const AnsiString before = Combo->Text();
  Driver->ClearJournal();
  Driver->TypeText("h");
  EXPECT_EQ(Combo->Text(), before);
  EXPECT_EQ(Combo->QueryCount(), 0);
  if (*GetParam().ErrorText == 0) {
    EXPECT_TRUE(Driver->Journal().empty());
  } else {
    ASSERT_EQ(Driver->Journal().size(), 1u);
    EXPECT_EQ(Driver->Journal()[0].Text, GetParam().ErrorText);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZubLookUpComboRefusedTest,
    ::testing::Values(
        TRefusedCase{"NoDataField", [](TZubBtnDBCombo& c) { c.SetDataField(""); }, ""},
        TRefusedCase{"ReadOnlyField",
                     [](TZubBtnDBCombo& c) { c.Field()->SetReadOnly(true); }, ""},
        TRefusedCase{"NoSetReturn", [](TZubBtnDBCombo& c) { c.OnSetReturn = TSetReturnEvent(); },
                     "this event of OnSetReturn has not been specified!"},
        TRefusedCase{"NoGetParam", [](TZubBtnDBCombo& c) { c.OnGetBaseClassParam = TGetF2ParamEvent(); },
                     "this event of OnGetF2Param has not been specified!"}),
    TRowName());

// Guards against control characters typed into the text or starting a query.
TEST_F(ZubLookUpComboTest, ControlCharactersSwallowed) {
  Driver->PressKey('A', TShiftState{ssCtrl});
  char ctrlA = 1;
  Combo->KeyPress(ctrlA);
  EXPECT_EQ(ctrlA, 0);
  EXPECT_EQ(Combo->QueryCount(), 0);
}

struct TOneCharCase {
  const char* Name;
  const char* Start;  // the text before, caret at its end
  uint16_t Key;       // VK_BACK, or 0 to type Typed
  const char* Typed;
  bool SwitchedOff;
};
void PrintTo(const TOneCharCase& c, std::ostream* os) { *os << c.Name; }

class ZubLookUpComboOneCharTest : public ZubLookUpComboTest, public ::testing::WithParamInterface<TOneCharCase> {};

// Guards against the switch-off judged on the text before the key, a
// double-byte character counted as one byte by Backspace, and the lookup
// left off after the combo is left.
TEST_P(ZubLookUpComboOneCharTest, SwitchesOffForOneCharacterUntilLeft) {
  const TOneCharCase& c = GetParam();
  Prepared.F2Params = Variant();  // no array: the form gives no lookup
  Combo->SetText(c.Start);
  Combo->SetSelStart(static_cast<int>(std::string(c.Start).size()));
  if (c.Key != 0) Driver->PressKey(c.Key);
  else Driver->TypeText(c.Typed);
  EXPECT_EQ(Combo->SwitchedOffForOneCharacter(), c.SwitchedOff);
  Driver->Focus("edOther");
  EXPECT_FALSE(Combo->SwitchedOffForOneCharacter());
  EXPECT_TRUE(Combo->LookUpEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZubLookUpComboOneCharTest,
    ::testing::Values(TOneCharCase{"TypedFirstCharacter", "", 0, "a", true},
                      TOneCharCase{"TypedSecondCharacter", "a", 0, "b", false},
                      TOneCharCase{"BackspaceToOneByte", "ab", VK_BACK, "", true},
                      TOneCharCase{"BackspaceOverDoubleByte", "a中", VK_BACK, "", true},
                      TOneCharCase{"BackspaceDoubleByteToEmpty", "中", VK_BACK, "", false}),
    TRowName());

// Guards against a failed query that keeps the lookup on or loses why.
TEST_F(ZubLookUpComboTest, FailingQuerySwitchesLookupOff) {
  Prepared.F2Params[0] = "NOSUCH";
  Driver->TypeText("ab");
  EXPECT_FALSE(Combo->LookUpEnabled());
  EXPECT_NE(Combo->LastQueryError().find("no lookup NOSUCH/01"), std::string::npos) << Combo->LastQueryError();
  EXPECT_EQ(Combo->Text(), "ab");  // a plain data-aware combo now
  EXPECT_FALSE(Combo->GridShowing());
}

// Guards against the definition's labels, kinds, maps and hidden fields not
// reaching the fields, and the lookup field not first.
TEST_F(ZubLookUpComboTest, DefinitionLaysOutFields) {
  Server->F2Lookup().SaveDefinition(
      {"PURMA", "01", "MA001:10,MA002:20,MA003:40,MA004:20,MA005:20,MA006:1",
       "--DISPLAY\r\nCode$C;Name;;Contact;Phone$D;Kind\r\n--RETURN\r\nMA002,MA001\r\n--MONEYFIELDS\r\nMA004\r\n"
       "--MAPMA006\r\nGeneral\t1\r\nOutsourced\t2\r\nbroken line\r\n"});
  TypeAndWait("S004");
  TClientDataSet* cds = Combo->ClientDataSet();
  EXPECT_EQ(cds->Fields(0)->FieldName(), "MA002");
  EXPECT_EQ(Combo->LookupField(), "MA002");
  EXPECT_EQ(cds->FieldByName("MA001")->DisplayLabel(), "Code");
  EXPECT_EQ(cds->FieldByName("MA001")->DisplayWidth(), 11);
  EXPECT_EQ(cds->FieldByName("MA002")->DisplayLabel(), "Name");
  EXPECT_EQ(cds->FieldByName("MA002")->DisplayWidth(), 21);
  EXPECT_FALSE(cds->FieldByName("MA003")->Visible());  // empty label
  EXPECT_FALSE(cds->FieldByName("MA004")->Visible());  // a money field, ShowMoney off
  EXPECT_EQ(cds->FieldByName("MA005")->Text(), "");    // a phone number is no date
  EXPECT_EQ(cds->FieldByName("MA005")->DisplayWidth(), 10);
  EXPECT_EQ(cds->FieldByName("MA006")->Text(), "Outsourced");
  EXPECT_EQ(cds->FieldByName("MA006")->DisplayWidth(), 20);
  Driver->PressKey(VK_RETURN);
  EXPECT_EQ(Returned, std::vector<std::string>{"精诚模具|S004"});
}

// Guards against the warning shown on every empty search, or a row returned
// from the search that showed it.
TEST_F(ZubLookUpComboTest, RowLimitWarningOncePerLife) {
  Server->F2Lookup().SetRowLimit(5);
  Driver->SetStrict(false);
  Driver->ClearJournal();
  TypeAndWait("zz");
  EXPECT_TRUE(Combo->RowLimit());
  ASSERT_EQ(Driver->Journal().size(), 1u);
  EXPECT_EQ(Driver->Journal()[0].Caption, "Lookup");
  EXPECT_EQ(Driver->Journal()[0].DlgType, mtConfirmation);
  EXPECT_EQ(Driver->Journal()[0].Text, DefaultTopSQLWarning);
  TypeAndWait("q");
  EXPECT_EQ(Driver->Journal().size(), 1u);
  EXPECT_TRUE(Combo->WarningShown());
}

struct TColorCase {
  const char* Name;
  int RecNo;
  bool Current;
  TColor Color;
};
void PrintTo(const TColorCase& c, std::ostream* os) { *os << c.Name; }

class ZubPopupGridColorTest : public ::testing::TestWithParam<TColorCase> {};

TEST_P(ZubPopupGridColorTest, PaintsRowsByRecordNumber) {
  TZubPopupGrid grid(nullptr);
  EXPECT_EQ(grid.RowColor(GetParam().RecNo, GetParam().Current), GetParam().Color);
  EXPECT_EQ(grid.TitleAlignment(0), taCenter);
}

INSTANTIATE_TEST_SUITE_P(Table, ZubPopupGridColorTest,
                         ::testing::Values(TColorCase{"Odd", 1, false, RGB(0xFB, 0xFF, 0xEC)},
                                           TColorCase{"Even", 2, false, RGB(0xCE, 0xF9, 0xE7)},
                                           TColorCase{"Current", 3, true, RGB(0xB7, 0xDC, 0xF2)}),
                         TRowName());

// Guards against the labelled combo's button not following the combo, and
// a click that does not ask the form for the F2 action.
TEST_F(ZubLookUpComboTest, LabelledComboButtonAndF2Request) {
  TZUBSpdBtn* button = Combo->F2Button();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Combo->ButtonWidth(), 0);
  EXPECT_TRUE(button->Flat());
  EXPECT_EQ(button->GlyphIndex(), 8);
  EXPECT_EQ(button->Left(), 100 + 120 + 2);
  EXPECT_EQ(button->Width(), 21);
  EXPECT_EQ(Combo->Caption(), "Supplier");
  ASSERT_NE(Combo->EditLabel(), nullptr);
  Combo->SetBounds(50, 40, 100, 25);
  EXPECT_EQ(button->Left(), 152);
  EXPECT_EQ(button->Height(), 25);
  Driver->Focus("edOther");
  button->Click();
  EXPECT_EQ(Form->Log, TEventLog{"F2 cbSupp"});
  EXPECT_TRUE(Combo->Focused());
}

// Guards against the form's display conversions missing the grid's texts,
// the mapped texts or the definition before it is laid out, and against the
// search looking at the stored texts instead of the shown ones.
TEST_F(ZubLookUpComboTest, FormsDisplayConversionsReachTextsAndDefinition) {
  Server->F2Lookup().SaveDefinition(
      {"PURMA", "01", "MA001:10,MA002:20,MA003:40,MA004:20,MA005:20,MA006:1",
       "--DISPLAY\r\nCode;Name;;;;Kind\r\n--RETURN\r\nMA001\r\n--MAPMA006\r\nGeneral\t1\r\nOutsourced\t2\r\n"});
  Prepared.OnDisplayText =
      TDisplayValueEvent::FromFunction([](Variant& value) { value = Variant("<" + VarToStr(value) + ">"); });
  Prepared.OnDisplayDefinition = TDisplayValueEvent::FromFunction(
      [](Variant& value) { value = Variant(StringReplace(VarToStr(value), "Name", "名称", rfReplaceAll)); });
  TypeAndWait("<S004");
  ASSERT_EQ(Rows(), 1) << Combo->LastQueryError();
  TClientDataSet* cds = Combo->ClientDataSet();
  EXPECT_EQ(cds->FieldByName("MA002")->Text(), "<精诚模具>");
  EXPECT_EQ(cds->FieldByName("MA002")->DisplayLabel(), "名称");
  EXPECT_EQ(cds->FieldByName("MA001")->DisplayLabel(), "Code");
  EXPECT_EQ(cds->FieldByName("MA006")->Text(), "<Outsourced>");
  EXPECT_EQ(cds->FieldByName("MA002")->AsString(), "精诚模具") << "the stored value stays";
}

struct TDesignCaptionCase {
  const char* Name;
  bool Designing;
  const char* DataField;
  const char* Caption;
};

class ZubLookUpComboDesignTest : public ZubLookUpComboTest,
                                 public ::testing::WithParamInterface<TDesignCaptionCase> {};

// Guards against a caption taken from the field while the form runs (it
// would overwrite the form's own), or not taken while it is designed.
TEST_P(ZubLookUpComboDesignTest, DataFieldGivesTheCaptionOnlyWhileDesigning) {
  const TDesignCaptionCase& c = GetParam();
  Bound->FieldByName("CREATOR")->SetDisplayLabel("创建者");
  Form->SetDesigning(c.Designing);
  Combo->SetDataField(c.DataField);
  EXPECT_EQ(Combo->Caption(), c.Caption);
  EXPECT_EQ(Combo->EditLabel()->Caption(), c.Caption);
  EXPECT_EQ(Combo->DataField(), c.DataField);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ZubLookUpComboDesignTest,
    ::testing::Values(TDesignCaptionCase{"Designing", true, "CREATOR", "创建者"},
                      TDesignCaptionCase{"Running", false, "CREATOR", "Supplier"},
                      TDesignCaptionCase{"DesigningUnknownField", true, "NOSUCH", "Supplier"}),
    TRowName());

}  // namespace
