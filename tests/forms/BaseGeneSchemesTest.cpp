// Condition schemes through the real controller, the demo host over a
// seeded demo installation and the in-process report server: schemes are
// really stored, listed, opened, renamed and deleted there. The test form
// adds, on the first page: sp01 a range panel (a date field), sp1 a range
// panel (not one; "sp10" is), sp02 a list panel, sp03 a user-choice panel,
// edName an edit, cbo1 a combo box, chk1 a check box counting its clicks,
// meDate a date edit (captioned by a data label), meMonth a year-month
// edit, and edBig an edit publishing a 64-bit property. The demo company
// writes dates "YYYY/MM/DD". GBK bytes come from Python's codecs
// ("方案".encode("gbk") == b"\xB7\xBD\xB0\xB8").

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "components/DBLabel.h"
#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "forms/GeneConditionCF.h"
#include "forms/SchemeLines.h"
#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "lib/LibStrs.h"
#include "platform/com/OleCall.h"
#include "platform/data/DB.h"
#include "platform/data/SConnect.h"
#include "platform/data/wwClientDataSet.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ToolWin.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/Platform.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/TempDir.h"
#include "plugin/DLLRPCtrller.h"
#include "components/BtChkBox.h"
#include "HostTestSupport.h"

// An edit with a property of a kind no scheme line holds.
class TSchemeBigEdit : public TEdit {
  KULR_CLASS(TSchemeBigEdit, TEdit)
  explicit TSchemeBigEdit(TComponent* owner) : TEdit(owner) {}
  int64_t FBig = 5;
};

const TClass& TSchemeBigEdit::StaticClass() {
  static const TClass& record =
      TClassBuilder<TSchemeBigEdit>().Property("Big", &TSchemeBigEdit::FBig, &TSchemeBigEdit::FBig).Factory().Build();
  return record;
}

class TKulrSchemesForm : public TfrmBaseGene {
  KULR_CLASS(TKulrSchemesForm, TfrmBaseGene)
  explicit TKulrSchemesForm(TComponent* owner) : TfrmBaseGene(owner) { Live = this; }
  ~TKulrSchemesForm() override {
    if (Live == this) Live = nullptr;
  }

  template <class T>
  T* Add(const char* name) {
    auto* control = NewObject<T>(this);
    control->SetName(name);
    control->SetParent(tsOption1);
    control->SetTop(8 + 30 * Order);
    control->SetTabOrder(Order++);
    return control;
  }

  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmKulr31Schemes");
    sp01 = Add<TSelectPanel>("sp01");
    sp01->SetCaption("\xC8\xD5\xC6\xDA");  // 日期
    sp1 = Add<TSelectPanel>("sp1");
    sp02 = Add<TSelectPanel>("sp02");
    sp02->SetStyle(sp_Discrete);
    sp03 = Add<TSelectPanel>("sp03");
    sp03->SetStyle(sp_UserChoice);
    edName = Add<TEdit>("edName");
    cbo1 = Add<TComboBox>("cbo1");
    for (const char* item : {"A", "B", "C"}) cbo1->Items()->Add(item);
    chk1 = Add<TCheckBox>("chk1");
    chk1->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) { ++Clicks; }));
    meDate = Add<TMaskEdit>("meDate");
    auto* label = NewObject<TDBLabel>(this);
    label->SetName("lblDate");
    label->SetParent(tsOption1);
    label->SetCaption("\xB5\xA5\xBE\xDD\xC8\xD5\xC6\xDA");  // 单据日期
    label->SetFocusControl(meDate);
    meMonth = Add<TMaskEdit>("meMonth");
    edBig = Add<TSchemeBigEdit>("edBig");
  }
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    if (!TfrmBaseGene::Initialize(params)) return false;
    FDateFields = "sp01,meDate,sp10,edDate,meStartDate,meEndDate,edPrintDate";
    FMonthFields = "meMonth";
    return true;
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    connection->SetServerName("DerezaRozududA.dmReportCounter");
  }
  bool SchemeOpened() override {
    ++Opened;
    return true;
  }
  // A report condition on meDate, named by the report's own text.
  bool FillOptionTexts(Variant& texts, int32_t last) override {
    if (NameMeDate) texts[1] = VarArrayOf({Variant("\xBD\xBB\xBB\xF5\xC8\xD5\xC6\xDA"), Variant("meDate")});  // 交货日期
    return TfrmBaseGene::FillOptionTexts(texts, last);
  }
  bool NameMeDate = false;

  TSelectPanel *sp01 = nullptr, *sp1 = nullptr, *sp02 = nullptr, *sp03 = nullptr;
  TEdit* edName = nullptr;
  TComboBox* cbo1 = nullptr;
  TCheckBox* chk1 = nullptr;
  TMaskEdit* meDate = nullptr;
  TMaskEdit* meMonth = nullptr;
  TSchemeBigEdit* edBig = nullptr;
  int Order = 0;
  int Clicks = 0;
  int Opened = 0;
  static inline TKulrSchemesForm* Live = nullptr;
};

const TClass& TKulrSchemesForm::StaticClass() {
  static const TClass& record = TClassBuilder<TKulrSchemesForm>().Factory().Build();
  return record;
}

namespace {

using F = TKulrSchemesForm;

bool StartsWith(const AnsiString& text, const AnsiString& prefix) { return text.rfind(prefix, 0) == 0; }
const AnsiString kGbkName = "\xB7\xBD\xB0\xB8";  // 方案

class SchemesForm : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    delete Folder;  // each suite deriving from the fixture sets up again
    Folder = new std::string(HostScratchFolder() + "/schemes");
    TInstallOptions install;
    install.Folder = *Folder;
    install.ServerModule = KULR_APPSERVER_MODULE_PATH;
    install.SeedFile = KULR_HOST_SEED_FILE;
    delete Registry;  // each suite deriving from the fixture sets up again
    Registry = new std::string(InstallDemo(install).RegistryFile);
    RegisterStandardClasses();
    RegisterConditionFormClasses();
    RegisterClass(TSchemeBigEdit::StaticClass());
    RegisterClass(TKulrSchemesForm::StaticClass());
  }

  void SetUp() override {
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
    InitializePlatform();
    SetFormClass(&TKulrSchemesForm::StaticClass());
    FHost = THostApplication::Create(std::make_shared<TCompanyDb>(*Folder + "/company.db"));
    Controller = new TDLLRPCtrller();
    Controller->HostObject = Variant(FHost);
    ASSERT_EQ(Controller->CreateForm(VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"),
                                                 Variant(int32_t{0}), Variant()})),
              0);
    Form = TKulrSchemesForm::Live;
    ASSERT_NE(Form, nullptr);
    Controller->SetVisible(-1);
    Driver = std::make_unique<TTestDriver>(Form);
    Driver->ClearJournal();
  }

  void TearDown() override {
    Application().SetModalDriver(nullptr);
    Driver.reset();
    delete Controller;
    Application().ProcessMessages();
    EXPECT_EQ(TKulrSchemesForm::Live, nullptr);
    SetFormClass(nullptr);
  }

  // The list item showing caption, or nullptr.
  TListItem* Item(const AnsiString& caption) const {
    for (int i = 0; i < Form->lstCondition->Items()->Count(); ++i)
      if (Form->lstCondition->Items()->Item(i)->Caption() == caption) return Form->lstCondition->Items()->Item(i);
    return nullptr;
  }
  std::vector<AnsiString> Captions() const {
    std::vector<AnsiString> captions;
    for (int i = 0; i < Form->lstCondition->Items()->Count(); ++i)
      captions.push_back(Form->lstCondition->Items()->Item(i)->Caption());
    return captions;
  }
  // Deletes name on the server if it is there.
  void Remove(const AnsiString& name) {
    Variant args = VarArrayOf({Variant(name), Variant("U01"), Variant("KULR31")});
    OleCall(Form->FAppServer, "DeleteConTable", {Variant::ByRef(args)});
  }
  // The value text the server holds for name, reloaded.
  AnsiString StoredValues(const AnsiString& name) {
    Form->LoadSchemes();
    if (!Form->ClientDataSet1->FindKey({Variant(name), Variant("U01"), Variant("KULR31")})) return "<none>";
    return Form->ClientDataSet1->FieldByName("VCONDITION")->AsString();
  }
  // Saves, reloads and opens name as a user would.
  void Open(const AnsiString& name) {
    Form->LoadSchemes();
    TListItem* item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    item->SetSelected(true);
    Form->btnOpenClick(Form->btnOpen);
  }
  std::vector<AnsiString> DialogTexts() const {
    std::vector<AnsiString> texts;
    for (const TDialogRecord& record : Driver->Journal())
      if (record.Kind != dkModalForm) texts.push_back(record.Text);
    return texts;
  }

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  std::unique_ptr<TScopedEnv> FEnv;
  TDispatchRef FHost;
  TDLLRPCtrller* Controller = nullptr;
  F* Form = nullptr;
  std::unique_ptr<TTestDriver> Driver;
};

// ---- Value lines through the form ----

struct TLineRow {
  const char* Name;  // also the scheme's name
  const char* Props;
  std::function<void(F&)> Set;
  AnsiString Line;  // the value text stored
  std::function<void(F&)> Scramble;
  std::function<void(F&)> Check;
};

class SchemeLineRows : public SchemesForm, public ::testing::WithParamInterface<TLineRow> {};

// Guards the bytes each kind of control stores and that opening the scheme
// puts back the same state (the stored format must never drift).
TEST_P(SchemeLineRows, StoreTheirLineAndRestoreIt) {
  const TLineRow& row = GetParam();
  row.Set(*Form);
  ASSERT_TRUE(Form->SaveScheme(row.Props, row.Name, true)) << ::testing::PrintToString(DialogTexts());
  EXPECT_EQ(StoredValues(row.Name), row.Line);
  row.Scramble(*Form);
  Open(row.Name);
  EXPECT_TRUE(DialogTexts().empty()) << ::testing::PrintToString(DialogTexts());
  EXPECT_EQ(Form->Opened, 1);
  row.Check(*Form);
}

std::vector<AnsiString> Rows(const TSelectPanel* panel) {
  std::vector<AnsiString> rows;
  for (int i = 0; i < panel->ListBox->Items()->Count(); ++i) {
    const TListItem* item = panel->ListBox->Items()->Item(i);
    AnsiString text = item->Caption();
    for (int k = 0; k < item->SubItems()->Count(); ++k) text += "," + item->SubItems()->Get(k);
    rows.push_back(text);
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, SchemeLineRows,
    ::testing::Values(
        TLineRow{"DateRange", "sp01.style",
                 [](F& f) {
                   f.sp01->edBegin->SetText("2006/01/15");
                   f.sp01->edFinal->SetText("2006/01/31");
                 },
                 "sp_Range\x03" "20060115\x03" "20060131\r\n",
                 [](F& f) {
                   f.sp01->edBegin->SetText("");
                   f.sp01->edFinal->SetText("");
                 },
                 [](F& f) {
                   EXPECT_EQ(f.sp01->edBegin->Text(), "2006/01/15");
                   EXPECT_EQ(f.sp01->edFinal->Text(), "2006/01/31");
                   EXPECT_EQ(f.sp01->EditMask(), DateMaskOf(1, "/"));
                 }},
        // Fault: "sp1" is no date panel although "sp10" is one.
        TLineRow{"PlainRangeNearName", "sp1.style",
                 [](F& f) {
                   f.sp1->edBegin->SetText("A1");
                   f.sp1->edFinal->SetText("Z9");
                 },
                 "sp_Range\x03" "A1\x03Z9\r\n", [](F& f) { f.sp1->SetStyle(sp_Discrete); },
                 [](F& f) {
                   EXPECT_EQ(f.sp1->edBegin->Text(), "A1");
                   EXPECT_EQ(f.sp1->edFinal->Text(), "Z9");
                   EXPECT_EQ(f.sp1->Style(), sp_Discrete) << "the style is not restored";
                 }},
        TLineRow{"List", "sp02.style",
                 [](F& f) {
                   f.sp02->ListBox->AddRow({"A", "a1", "a2"});
                   f.sp02->ListBox->AddRow({"B"});
                 },
                 // The panel gives every row a text for each column.
                 "sp_Discrete\x03" "A\x01" "a1\x01" "a2\x04" "B\x01\x01\x04\r\n",
                 [](F& f) { f.sp02->ListBox->ClearRows(); },
                 [](F& f) { EXPECT_EQ(Rows(f.sp02), (std::vector<AnsiString>{"A,a1,a2", "B,,"})); }},
        TLineRow{"UserChoiceList", "sp03.style",
                 [](F& f) {
                   f.sp03->SetUserChoice(false);
                   f.sp03->ListBox->AddRow({kGbkName});
                 },
                 "sp_UserChoice\x03" "False\x03" + kGbkName + "\x04\r\n",
                 [](F& f) {
                   f.sp03->ListBox->ClearRows();
                   f.sp03->SetUserChoice(true);
                 },
                 [](F& f) {
                   EXPECT_FALSE(f.sp03->UserChoice());
                   EXPECT_EQ(Rows(f.sp03), (std::vector<AnsiString>{kGbkName}));
                 }},
        TLineRow{"UserChoiceRange", "sp03.style",
                 [](F& f) {
                   f.sp03->SetUserChoice(true);
                   f.sp03->edBegin->SetText("1");
                   f.sp03->edFinal->SetText("9");
                 },
                 "sp_UserChoice\x03True\x03" "1\x03" "9\r\n",
                 [](F& f) {
                   f.sp03->SetUserChoice(false);
                   f.sp03->edBegin->SetText("");
                 },
                 [](F& f) {
                   EXPECT_TRUE(f.sp03->UserChoice());
                   EXPECT_EQ(f.sp03->edBegin->Text(), "1");
                   EXPECT_EQ(f.sp03->edFinal->Text(), "9");
                 }},
        TLineRow{"ComboIndex", "cbo1.itemindex", [](F& f) { f.cbo1->SetItemIndex(2); }, "2\r\n",
                 [](F& f) { f.cbo1->SetItemIndex(0); }, [](F& f) { EXPECT_EQ(f.cbo1->ItemIndex(), 2); }},
        // Restoring goes through the setter: the box is clicked.
        TLineRow{"Checked", "chk1.checked", [](F& f) { f.chk1->SetChecked(true); }, "True\r\n",
                 [](F& f) {
                   f.chk1->SetChecked(false);
                   f.Clicks = 0;
                 },
                 [](F& f) {
                   EXPECT_TRUE(f.chk1->Checked());
                   EXPECT_EQ(f.Clicks, 1);
                 }},
        TLineRow{"TextGbk", "edName.text", [](F& f) { f.edName->SetText(kGbkName + " x"); }, kGbkName + " x\r\n",
                 [](F& f) { f.edName->SetText(""); }, [](F& f) { EXPECT_EQ(f.edName->Text(), kGbkName + " x"); }},
        TLineRow{"DateEdit", "meDate.text", [](F& f) { f.meDate->SetText("2006/01/15"); }, "20060115\r\n",
                 [](F& f) { f.meDate->SetText(""); },
                 [](F& f) {
                   EXPECT_EQ(f.meDate->Text(), "2006/01/15");
                   EXPECT_EQ(f.meDate->EditMask(), DateMaskOf(1, "/"));
                 }},
        TLineRow{"MonthEdit", "meMonth.text", [](F& f) { f.meMonth->SetText("2006/1"); }, "200601\r\n",
                 [](F& f) { f.meMonth->SetText(""); },
                 [](F& f) {
                   EXPECT_EQ(f.meMonth->Text(), "2006/01");
                   EXPECT_EQ(f.meMonth->EditMask(), MonthMaskOf(1, "/"));
                 }},
        // Items that cannot be split or whose control is gone keep their
        // line (empty), so the items after them stay in step; a trailing
        // ";" adds no line.
        TLineRow{"SkippedItems", "gone.text;edName;edName.text;", [](F& f) { f.edName->SetText("k"); },
                 "\r\n\r\nk\r\n", [](F& f) { f.edName->SetText(""); },
                 [](F& f) { EXPECT_EQ(f.edName->Text(), "k"); }},
        // Fault: a kind no line holds ended the restore with success,
        // leaving the later items as they were.
        TLineRow{"UnsupportedKind", "edBig.big;edName.text", [](F& f) { f.edName->SetText("after"); },
                 "\r\nafter\r\n", [](F& f) { f.edName->SetText(""); },
                 [](F& f) {
                   EXPECT_EQ(f.edName->Text(), "after");
                   EXPECT_EQ(f.edBig->FBig, 5);
                 }}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Opening ----

// Guards against a bad line being read as 0 silently, and against the
// items before it being undone: R 200235, earlier items restored.
TEST_F(SchemesForm, ASchemeThatNoLongerFitsStopsWithR200235) {
  Variant args = VarArrayOf({Variant("Broken"), Variant("U01"), Variant("20060115"), Variant("KULR31"),
                             Variant("edName.text;cbo1.itemindex;chk1.checked"), Variant("kept\r\nx\r\nTrue\r\n"),
                             Variant(true)});
  ASSERT_EQ(VarToStr(OleCall(Form->FAppServer, "InsertConTable", {Variant::ByRef(args)})), "");
  Driver->AnswerNextDialogs({mrOk});
  Open("Broken");
  EXPECT_EQ(Form->edName->Text(), "kept");
  EXPECT_FALSE(Form->chk1->Checked());
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_NE(DialogTexts()[0].find("200235"), AnsiString::npos) << DialogTexts()[0];
  EXPECT_EQ(Form->Opened, 1);
}

// Guards against opening without a selection touching anything.
TEST_F(SchemesForm, OpenWithoutSelectionDoesNothing) {
  Form->edName->SetText("mine");
  Form->lstCondition->SetSelected(nullptr);
  Form->btnOpenClick(Form->btnOpen);
  Form->N2->Click();
  EXPECT_EQ(Form->Opened, 0);
  EXPECT_TRUE(DialogTexts().empty());
}

// ---- Saving refused ----

// Guards against a value holding a separator shifting every later line
// into the wrong control, and a refusal by the server passing silently.
TEST_F(SchemesForm, ValuesTheTextCannotHoldAndServerRefusalsAreShown) {
  Form->edName->SetText("a\r\nb");
  EXPECT_FALSE(Form->SaveScheme("edName.text", "Bad", true));
  EXPECT_EQ(StoredValues("Bad"), "<none>");
  Form->edName->SetText("ok");
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Taken", true));
  EXPECT_FALSE(Form->SaveScheme("edName.text", "Taken", false));
  Form->meDate->SetText("2006/13/45");
  Form->FDateEnv.Clear();
  Form->FDateEnv.Add("1\x03meDate\x03Y\x03" "1\x03" "1\x03" "1\x03" "0\x03" "D");
  EXPECT_FALSE(Form->SaveScheme("meDate.text", "BadDate", true));
  const std::vector<AnsiString> texts = DialogTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("edName"), AnsiString::npos) << texts[0];
  EXPECT_NE(texts[1].find("already exists"), AnsiString::npos) << texts[1];
  EXPECT_NE(texts[2].find("meDate"), AnsiString::npos) << texts[2];
  EXPECT_EQ(StoredValues("BadDate"), "<none>");
}

// ---- The list: rename and delete ----

// Guards the list's view: captions converted, creation dates in the short
// date format, view style kept, sorted by caption.
TEST_F(SchemesForm, ListsSchemesSortedWithTheirDates) {
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Zeta", true));
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Alpha", true));
  Form->lstCondition->SetViewStyle(vsReport);
  ASSERT_TRUE(Form->LoadSchemes());
  EXPECT_EQ(Form->lstCondition->ViewStyle(), vsReport);
  const std::vector<AnsiString> captions = Captions();
  ASSERT_GE(captions.size(), 2u);
  EXPECT_TRUE(std::is_sorted(captions.begin(), captions.end()));
  const AnsiString created = Item("Alpha")->SubItems()->Get(0);
  EXPECT_EQ(created, DateToStr(Date()));
  EXPECT_EQ(created.find_first_not_of("0123456789"), 4u) << "not YYYYMMDD: " << created;
  // Without a server object nothing is listed and the list stays.
  const Variant server = Form->FAppServer;
  Form->FAppServer = Variant();
  EXPECT_FALSE(Form->LoadSchemes());
  EXPECT_EQ(Captions(), captions);
  Form->FAppServer = server;
}

struct TRenameRow {
  const char* Name;
  AnsiString NewName;
  AnsiString Shown;    // the caption after the edit
  const char* Message;  // "" for none
};

class RenameRows : public SchemesForm, public ::testing::WithParamInterface<TRenameRow> {};

// Guards the rename rules: refused names return to the old caption with
// their message and never reach the server; a good name is renamed there.
TEST_P(RenameRows, FollowTheRules) {
  for (const AnsiString& name : {AnsiString("Old"), AnsiString("Other"), GetParam().NewName}) Remove(name);
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Old", true));
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Other", true));
  Form->LoadSchemes();
  Driver->ClearJournal();
  AnsiString text = GetParam().NewName;
  Form->lstConditionEdited(Form->lstCondition, Item("Old"), text);
  EXPECT_EQ(text, GetParam().Shown);
  const std::vector<AnsiString> texts = DialogTexts();
  if (*GetParam().Message == 0) {
    EXPECT_TRUE(texts.empty()) << ::testing::PrintToString(texts);
  } else {
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(StartsWith(texts[0], GetParam().Message)) << texts[0];
  }
  Form->LoadSchemes();
  EXPECT_NE(Item(GetParam().Shown), nullptr) << "the server holds " << ::testing::PrintToString(Captions());
}

INSTANTIATE_TEST_SUITE_P(
    Names, RenameRows,
    ::testing::Values(TRenameRow{"Empty", "  ", "Old", "方案名不可空白!"},
                      // ten double-byte characters and one letter: 21 bytes
                      TRenameRow{"TwentyOneBytes", AnsiString(20, '\xB0') + "x", "Old", "方案名长度不可大于20!"},
                      TRenameRow{"TwentyBytes", "\xB7\xBD\xB0\xB8" + AnsiString(16, 'n'), "\xB7\xBD\xB0\xB8" + AnsiString(16, 'n'), ""},
                      TRenameRow{"Existing", "Other", "Old", "此方案名称已经存在！"},
                      TRenameRow{"Same", "Old", "Old", ""}, TRenameRow{"Renamed", "New", "New", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards delete: No keeps the scheme, Yes removes it from the server; the
// question names the scheme.
TEST_F(SchemesForm, DeleteAsksAndRemovesOnYes) {
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Gone", true));
  Form->LoadSchemes();
  Item("Gone")->SetSelected(true);
  Driver->AnswerNextDialogs({mrNo});
  Form->btnDeleteClick(Form->btnDelete);
  EXPECT_NE(Item("Gone"), nullptr);
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(StartsWith(DialogTexts()[0], "确实要删除此方案吗？Gone")) << DialogTexts()[0];
  Item("Gone")->SetSelected(true);
  Driver->AnswerNextDialogs({mrYes});
  Form->N3->Click();
  EXPECT_EQ(Item("Gone"), nullptr);
  EXPECT_EQ(StoredValues("Gone"), "<none>");
}

// Guards the failures the server or the list can cause: a LoadTable that
// fails leaves the list cleared and raises its message; deleting or
// renaming a scheme the server no longer has raises the server's text
// (rename: after its message, the caption back).
TEST_F(SchemesForm, ServerFailuresAreRaised) {
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Vanish", true));
  Form->LoadSchemes();
  Remove("Vanish");
  Item("Vanish")->SetSelected(true);
  Driver->AnswerNextDialogs({mrYes});
  EXPECT_THROW(Form->btnDeleteClick(Form->btnDelete), Exception);
  AnsiString text = "Renamed";
  Driver->ClearJournal();
  EXPECT_THROW(Form->lstConditionEdited(Form->lstCondition, Item("Vanish"), text), Exception);
  EXPECT_EQ(text, "Vanish");
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(StartsWith(DialogTexts()[0], "更改方案名失败!"));

  Form->FUserID = "";
  EXPECT_THROW(Form->LoadSchemes(), Exception);
  EXPECT_EQ(Form->lstCondition->Items()->Count(), 0);
}

// Guards against keying a scheme on its displayed caption: the list keeps
// each item's stored name, so a caption shown otherwise (a traditional
// interface over a simplified database) still opens its own scheme.
TEST_F(SchemesForm, OpensByTheStoredNameNotTheCaption) {
  Form->edName->SetText("stored");
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Key", true));
  Form->edName->SetText("");
  Form->LoadSchemes();
  TListItem* item = Item("Key");
  ASSERT_NE(item, nullptr);
  item->SetCaption("Shown");
  item->SetSelected(true);
  Form->N2->Click();
  EXPECT_EQ(Form->edName->Text(), "stored");
  EXPECT_EQ(Form->Opened, 1);
}

// Guards the third way of opening: a double click on a scheme in the list
// selects it (the first press) and opens it, as the button and N2 do; a
// double click beside the items opens nothing.
TEST_F(SchemesForm, DoubleClickOnASchemeOpensIt) {
  Form->edName->SetText("first");
  ASSERT_TRUE(Form->SaveScheme("edName.text", "DblA", true));
  Form->edName->SetText("second");
  ASSERT_TRUE(Form->SaveScheme("edName.text", "DblB", true));
  TScopeExit cleanup([&] {
    Remove("DblA");
    Remove("DblB");
  });
  Form->edName->SetText("");
  Form->LoadSchemes();
  Form->lstCondition->SetSelected(nullptr);
  auto doubleClick = [&](int x, int y) {
    Form->lstCondition->Perform(WM_LBUTTONDOWN, 0, PointToLParam(x, y));
    Form->lstCondition->Perform(WM_LBUTTONUP, 0, PointToLParam(x, y));
    Form->lstCondition->Perform(WM_LBUTTONDBLCLK, 0, PointToLParam(x, y));
    Form->lstCondition->Perform(WM_LBUTTONUP, 0, PointToLParam(x, y));
  };

  const TRect beside = Form->lstCondition->ClientRect();
  doubleClick(beside.Right - 2, beside.Bottom - 2);
  EXPECT_EQ(Form->Opened, 0);
  EXPECT_EQ(Form->edName->Text(), "");

  TListItem* item = Item("DblB");
  ASSERT_NE(item, nullptr);
  const TRect at = item->DisplayRect();
  doubleClick((at.Left + at.Right) / 2, (at.Top + at.Bottom) / 2);
  EXPECT_EQ(Form->lstCondition->Selected(), item);
  EXPECT_EQ(Form->edName->Text(), "second");
  EXPECT_EQ(Form->Opened, 1);
  EXPECT_TRUE(DialogTexts().empty()) << ::testing::PrintToString(DialogTexts());
}

// Guards each item's date column against its neighbours': runs of equal
// dates, a date that comes back after another, and an unreadable stored
// date (written straight into the store, as an older server might) that
// shows empty between readable ones.
TEST_F(SchemesForm, EachSchemeShowsItsOwnCreationDate) {
  const std::vector<std::pair<AnsiString, AnsiString>> rows = {
      {"Dt1", "20060115"}, {"Dt2", "20060115"}, {"Dt3", "20070301"}, {"Dt4", "garbage"},
      {"Dt5", "20060115"}, {"Dt6", "20060115"}};
  for (const auto& [name, date] : rows) {
    Variant args = VarArrayOf({Variant(name), Variant("U01"), Variant("20060115"), Variant("KULR31"),
                               Variant("ed0.text"), Variant("x\r\n"), Variant(true)});
    ASSERT_EQ(VarToStr(OleCall(Form->FAppServer, "InsertConTable", {Variant::ByRef(args)})), "");
  }
  TScopeExit cleanup([&] {
    for (const auto& row : rows) Remove(row.first);
  });
  std::string serverFile;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(*Folder))
    if (entry.path().filename() == "appserver.db") serverFile = entry.path().string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(serverFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  for (const auto& [name, date] : rows) {
    const std::string sql = "UPDATE schemes SET CREATE_DATE = CAST('" + date +
                            "' AS BLOB) WHERE NCONDITION = CAST('" + name + "' AS BLOB)";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << name;
  }
  sqlite3_close(db);

  ASSERT_TRUE(Form->LoadSchemes());
  for (const auto& [name, date] : rows) {
    TListItem* item = Item(name);
    ASSERT_NE(item, nullptr) << name;
    const TDateTime created = YMDToDate(date);
    EXPECT_EQ(item->SubItems()->Get(0), created.Value != 0 ? DateToStr(created) : AnsiString()) << name;
  }
  EXPECT_EQ(Item("Dt4")->SubItems()->Get(0), "");
  EXPECT_NE(Item("Dt3")->SubItems()->Get(0), Item("Dt5")->SubItems()->Get(0));
}

// ---- The save dialog and the date rules ----

struct TRuleRow {
  const char* Name;
  const char* Entry;  // pieces 3..7 of a single entry
  const char* Stored;
};

class DateRuleRows : public SchemesForm, public ::testing::WithParamInterface<TRuleRow> {};

// Guards each rule against the documented examples (2006-01-15 is a
// Sunday).
TEST_P(DateRuleRows, MoveTheDateBeforeItIsStored) {
  Form->meDate->SetText("2006/01/15");
  Form->FDateEnv.Clear();
  Form->FDateEnv.Add(AnsiString("1\x03meDate\x03") + GetParam().Entry + "\x03" "D");
  EXPECT_EQ(Form->DateEnvValue(Form->meDate), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, DateRuleRows,
    ::testing::Values(TRuleRow{"MonthFirstDay", "Y\x03" "1\x03" "1\x03" "1\x03" "0", "20060201"},
                      TRuleRow{"MonthLastDay", "Y\x03" "1\x03" "1\x03" "2\x03" "0", "20060228"},
                      TRuleRow{"MonthAddFive", "Y\x03" "1\x03" "1\x03" "0\x03" "5", "20060220"},
                      TRuleRow{"WeekSunday", "Y\x03" "0\x03" "0\x03" "1\x03" "0", "20060115"},
                      TRuleRow{"WeekSaturday", "Y\x03" "0\x03" "0\x03" "2\x03" "0", "20060121"},
                      TRuleRow{"AllZero", "Y\x03" "0\x03" "0\x03" "0\x03" "0", "20060115"},
                      TRuleRow{"RuleOff", "N\x03" "1\x03" "1\x03" "1\x03" "0", "20060115"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards the range: an empty begin stays empty under its rule; without
// an entry a date is stored compact (fault: it was stored as shown).
TEST_F(SchemesForm, RangeRulesAndFieldsWithoutEntries) {
  Form->sp01->edBegin->SetText("");
  Form->sp01->edFinal->SetText("2006/01/15");
  Form->FDateEnv.Clear();
  Form->FDateEnv.Add("0\x03sp01\x03Y\x03" "1\x03" "1\x03" "1\x03" "0\x03Y\x03" "1\x03" "1\x03" "2\x03" "0\x03" "D");
  EXPECT_EQ(Form->DateEnvValue(Form->sp01), "\x03" "20060228");
  Form->meDate->SetText("2006/01/15");
  EXPECT_EQ(Form->DateEnvValue(Form->meDate), "20060115");
  Form->FDateEnv.Clear();
  EXPECT_EQ(Form->DateEnvValue(Form->sp01), "\x03" "20060115");
}

// Guards the dialog as a user meets it: the report's date fields offered
// (the framework's four left out) under their captions, every rule off and
// its editors disabled, a click switching one on, Enter moving on, an
// empty name refused, then a name accepted.
TEST_F(SchemesForm, DialogOffersTheDateFieldsAndReturnsTheName) {
  std::vector<AnsiString> offered;
  std::vector<AnsiString> envAfterClick;
  bool editorsOffAtStart = false;
  Application().SetModalDriver([&](TCustomForm& shown) {
    auto& dialog = dynamic_cast<TfrmGeneCondition&>(shown);
    TTestDriver driver(&dialog);
    for (int i = 0; i < dialog.cbodatecondition->Items()->Count(); ++i)
      offered.push_back(dialog.cbodatecondition->Items()->Get(i));
    editorsOffAtStart = !dialog.seSetDay_B1->Enabled() && !dialog.cboSetDay_E2->Enabled() && !dialog.spDate_B->Checked();
    dialog.cbodatecondition->SetItemIndex(1);
    dialog.cbodateconditionChange(dialog.cbodatecondition);
    driver.Click("edSetDate");
    EXPECT_TRUE(dialog.seSetDay1->Enabled());
    EXPECT_TRUE(dialog.seSetDay2->Enabled());
    envAfterClick = {Form->FDateEnv[0], Form->FDateEnv[1]};
    // A count left empty reads "0"; Enter moves on.
    driver.Focus("seSetDay1");
    dialog.seSetDay1->SetText(" ");
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(dialog.seSetDay1->Text(), "0");
    EXPECT_NE(dialog.ActiveControl(), dialog.seSetDay1);
    // The month's last day, shown before anything is saved.
    driver.Focus("cboSetDay1");
    dialog.cboSetDay1->SetItemIndex(1);
    dialog.cboSetDay1Change(dialog.cboSetDay1);
    dialog.cboSetDay2->SetItemIndex(2);
    dialog.cboSetDay2Change(dialog.cboSetDay2);
    EXPECT_FALSE(dialog.seSetDay2->Enabled()) << "days count only when adding days";
    EXPECT_EQ(dialog.lblPreview->Caption(), "2006/01/15 -> 2006/01/31");
    EXPECT_EQ(Form->FDateEnv[1], "1\x03meDate\x03Y\x03" "0\x03" "1\x03" "2\x03" "0\x03" "D");
    driver.AnswerNextDialogs({mrOk});
    driver.Click("btnOk");
    EXPECT_EQ(dialog.ModalResult(), mrNone) << "an empty name closes nothing";
    driver.TypeText("edConName", "S1");
    driver.Click("btnOk");
  });
  Form->meDate->SetText("2006/01/15");
  Variant result;
  OpenSchemeDialog(Form->FDateFields, Form, 4, result);
  EXPECT_EQ(offered, (std::vector<AnsiString>{"\xC8\xD5\xC6\xDA", "\xB5\xA5\xBE\xDD\xC8\xD5\xC6\xDA"}));
  EXPECT_TRUE(editorsOffAtStart);
  ASSERT_EQ(envAfterClick.size(), 2u);
  EXPECT_EQ(envAfterClick[0], "0\x03sp01\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
  EXPECT_EQ(envAfterClick[1], "1\x03meDate\x03Y\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
  ASSERT_TRUE(result.IsArray());
  EXPECT_EQ(VarToStr(result[0]), "S1");
  EXPECT_EQ(VarToStr(result[1]), Form->FDateFields);
  EXPECT_FALSE(result[2].AsBoolean());
  ASSERT_EQ(DialogTexts().size(), 1u);
  EXPECT_TRUE(StartsWith(DialogTexts()[0], "方案名不可空白!"));

  // A second opening starts with every rule off; Cancel returns no name.
  Application().SetModalDriver([&](TCustomForm& shown) {
    auto& dialog = dynamic_cast<TfrmGeneCondition&>(shown);
    envAfterClick = {Form->FDateEnv[1]};
    // One dialog at a time: a second request while it is open gets no name.
    Variant nested;
    OpenSchemeDialog(Form->FDateFields, Form, 4, nested);
    EXPECT_EQ(VarToStr(nested[0]), "");
    TTestDriver(&dialog).Click("btnCancel");
  });
  OpenSchemeDialog(Form->FDateFields, Form, 4, result);
  EXPECT_EQ(envAfterClick[0], "1\x03meDate\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
  EXPECT_EQ(VarToStr(result[0]), "");
  EXPECT_EQ(VarToStr(result[2]), "");
}

// Guards the captions: a date field that is one of the report's own
// conditions is offered under the condition's text, not its label's.
TEST_F(SchemesForm, DialogNamesAFieldByTheReportsConditionText) {
  Form->NameMeDate = true;
  Form->FOptionCount = 2;
  std::vector<AnsiString> offered;
  Application().SetModalDriver([&](TCustomForm& shown) {
    auto& dialog = dynamic_cast<TfrmGeneCondition&>(shown);
    for (int i = 0; i < dialog.cbodatecondition->Items()->Count(); ++i)
      offered.push_back(dialog.cbodatecondition->Items()->Get(i));
    TTestDriver(&dialog).Click("btnCancel");
  });
  Variant result;
  OpenSchemeDialog(Form->FDateFields, Form, 4, result);
  EXPECT_EQ(offered, (std::vector<AnsiString>{"\xC8\xD5\xC6\xDA", "\xBD\xBB\xBB\xF5\xC8\xD5\xC6\xDA"}));
}

// Guards the replace question: a name the user already has asks first;
// Cancel keeps the dialog open, OK replaces.
TEST_F(SchemesForm, DialogAsksBeforeReplacing) {
  // The server holds "本月验退" of this user for this program.
  ASSERT_TRUE(Form->SaveScheme("edName.text", "\xB1\xBE\xD4\xC2\xD1\xE9\xCD\xCB", true));
  Driver->ClearJournal();
  Application().SetModalDriver([&](TCustomForm& shown) {
    auto& dialog = dynamic_cast<TfrmGeneCondition&>(shown);
    TTestDriver driver(&dialog);
    driver.TypeText("edConName", "\xB1\xBE\xD4\xC2\xD1\xE9\xCD\xCB");
    driver.AnswerNextDialogs({mrCancel, mrOk});
    driver.Click("btnOk");
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    driver.Click("btnOk");
  });
  Variant result;
  OpenSchemeDialog("", Form, 0, result);
  EXPECT_EQ(VarToStr(result[0]), "\xB1\xBE\xD4\xC2\xD1\xE9\xCD\xCB");
  EXPECT_TRUE(result[2].AsBoolean());
  ASSERT_EQ(DialogTexts().size(), 2u);
  EXPECT_TRUE(StartsWith(DialogTexts()[0], "此方案名已存在！"));
}

// The question is asked from the server's own scheme table (the host reads
// it through the server profile): it comes exactly when storing without
// replacing would be refused, whatever a seeded copy might hold.
struct TTakenRow {
  const char* Name;
  AnsiString Typed;
  bool Asked;
};

class TakenNameRows : public SchemesForm, public ::testing::WithParamInterface<TTakenRow> {};

TEST_P(TakenNameRows, AskExactlyWhenTheServerWouldRefuse) {
  const TTakenRow& row = GetParam();
  ASSERT_TRUE(Form->SaveScheme("edName.text", "Taken", true));
  ASSERT_TRUE(Form->SaveScheme("edName.text", kGbkName, true));
  TScopeExit cleanup([&] {
    Remove("Taken");
    Remove(kGbkName);
  });
  Driver->ClearJournal();
  Application().SetModalDriver([&](TCustomForm& shown) {
    TTestDriver driver(&dynamic_cast<TfrmGeneCondition&>(shown));
    driver.TypeText("edConName", row.Typed);
    driver.AnswerNextDialogs({mrOk});
    driver.Click("btnOk");
  });
  Variant result;
  OpenSchemeDialog("", Form, 0, result);
  EXPECT_EQ(VarToStr(result[0]), row.Typed);
  EXPECT_EQ(result[2].AsBoolean(), row.Asked);
  EXPECT_EQ(DialogTexts().size(), row.Asked ? 1u : 0u) << ::testing::PrintToString(DialogTexts());
  // What the server does with the same name when told not to replace.
  EXPECT_EQ(Form->SaveScheme("edName.text", row.Typed, false), !row.Asked);
  if (!row.Asked) Remove(row.Typed);
}

INSTANTIATE_TEST_SUITE_P(Names, TakenNameRows,
                         ::testing::Values(TTakenRow{"Stored", "Taken", true},
                                           TTakenRow{"StoredGbk", kGbkName, true},
                                           TTakenRow{"OtherCase", "TAKEN", false},
                                           TTakenRow{"TrailingBlank", "Taken ", false},
                                           TTakenRow{"NeverStored", "Fresh", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Golden scheme ----

void ScrambleGolden(F& f) {
  f.sp01->edBegin->SetText("");
  f.sp1->edBegin->SetText("");
  f.sp02->ListBox->ClearRows();
  f.sp03->ListBox->ClearRows();
  f.sp03->SetUserChoice(true);
  f.edName->SetText("");
  f.cbo1->SetItemIndex(-1);
  f.chk1->SetChecked(false);
  f.meDate->SetText("");
  f.meMonth->SetText("");
}

// The states recorded when the golden files were written.
void ExpectGoldenState(F& f) {
  EXPECT_EQ(f.sp01->edBegin->Text(), "2006/02/01");
  EXPECT_EQ(f.sp01->edFinal->Text(), "2006/01/31");
  EXPECT_EQ(f.sp1->edBegin->Text(), "A01");
  EXPECT_EQ(Rows(f.sp02), (std::vector<AnsiString>{kGbkName + ",a1", "B,b1"}));
  EXPECT_FALSE(f.sp03->UserChoice());
  EXPECT_EQ(Rows(f.sp03), (std::vector<AnsiString>{"C"}));
  EXPECT_EQ(f.edName->Text(), kGbkName + "Text");
  EXPECT_EQ(f.cbo1->ItemIndex(), 1);
  EXPECT_TRUE(f.chk1->Checked());
  EXPECT_EQ(f.meDate->Text(), "2006/02/28");
  EXPECT_EQ(f.meMonth->Text(), "2006/12");
}

// Named by the build, not by __FILE__: a compiler cache may make that path
// relative to the build folder.
std::filesystem::path GoldenFolder() { return KULR_FORMS_GOLDEN_DIR; }

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Guards against any drift of the stored format: the value text of a
// scheme saved today must be the committed bytes, and the committed
// scheme must restore the recorded states (older schemes on the servers
// are exactly such texts). With KULR_WRITE_GOLDEN=1 the test writes the
// files instead (see golden/README).
TEST_F(SchemesForm, GoldenSchemeKeepsItsBytesAndRestores) {
  const AnsiString props =
      "sp01.style;sp1.style;sp02.style;sp03.style;edName.text;cbo1.itemindex;chk1.checked;meDate.text;"
      "meMonth.text;edBig.big;gone.text";
  Form->sp01->edBegin->SetText("2006/01/15");
  Form->sp01->edFinal->SetText("2006/01/31");
  Form->FDateEnv.Clear();
  // Begin: the first day of the next month; end: no rule.
  Form->FDateEnv.Add("0\x03sp01\x03Y\x03" "1\x03" "1\x03" "1\x03" "0\x03N\x03" "0\x03" "0\x03" "0\x03" "0\x03" "D");
  Form->sp1->edBegin->SetText("A01");
  Form->sp02->ListBox->AddRow({kGbkName, "a1"});
  Form->sp02->ListBox->AddRow({"B", "b1"});
  Form->sp03->SetUserChoice(false);
  Form->sp03->ListBox->AddRow({"C"});
  Form->edName->SetText(kGbkName + "Text");
  Form->cbo1->SetItemIndex(1);
  Form->chk1->SetChecked(true);
  Form->meDate->SetText("2006/02/28");
  Form->meMonth->SetText("2006/12");
  ASSERT_TRUE(Form->SaveScheme(props, "Golden", true));
  const AnsiString values = StoredValues("Golden");
  const std::filesystem::path propsFile = GoldenFolder() / "scheme_props.txt";
  const std::filesystem::path valuesFile = GoldenFolder() / "scheme_values.bin";
  if (std::getenv("KULR_WRITE_GOLDEN")) {
    std::ofstream(propsFile, std::ios::binary | std::ios::trunc) << props;
    std::ofstream(valuesFile, std::ios::binary | std::ios::trunc) << values;
    GTEST_SKIP() << "wrote " << valuesFile;
  }
  const std::string goldenProps = ReadFile(propsFile);
  const std::string goldenValues = ReadFile(valuesFile);
  ASSERT_FALSE(goldenValues.empty()) << "missing golden file " << valuesFile;
  EXPECT_EQ(props, goldenProps);
  EXPECT_EQ(::testing::PrintToString(values), ::testing::PrintToString(goldenValues));

  ScrambleGolden(*Form);
  ASSERT_TRUE(Form->RestoreScheme(goldenProps, goldenValues));
  ExpectGoldenState(*Form);
}

// Guards the store's side: a scheme row as older servers hold it, loaded
// into today's store, lists with its date and opens to the same states.
TEST_F(SchemesForm, GoldenSqlRowListsAndOpens) {
  std::string serverFile;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(*Folder))
    if (entry.path().filename() == "appserver.db") serverFile = entry.path().string();
  ASSERT_FALSE(serverFile.empty());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(serverFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const std::string dump = ReadFile(GoldenFolder() / "scheme_rows.sql");
  char* error = nullptr;
  const int rc = sqlite3_exec(db, dump.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;

  ScrambleGolden(*Form);
  Form->LoadSchemes();
  ASSERT_NE(Item("GoldenSql"), nullptr);
  EXPECT_EQ(Item("GoldenSql")->SubItems()->Get(0), DateToStr(YMDToDate("20060115")));
  Open("GoldenSql");
  EXPECT_TRUE(DialogTexts().empty()) << ::testing::PrintToString(DialogTexts());
  ExpectGoldenState(*Form);
}

}  // namespace
