// The recipients dialog's ERP user lookup: F2 on the id cell (or in its
// editor) asks the owning condition form's lookup for table "ORLANMA",
// query "04", single mode, and fills the row from the first answer row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/BaseGene.h"
#include "forms/base/BaseForms.h"
#include "i18n/I18nTestSupport.h"
#include "notify/ZubNotify.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TestDriver.h"

namespace {

// A condition form whose lookup answers from the test and logs each call.
class TLookupForm : public TfrmBaseGene {
  KULR_CLASS(TLookupForm, TfrmBaseGene)
  explicit TLookupForm(TComponent* owner) : TfrmBaseGene(owner) {}
  void QueryLookupData(const AnsiString& table, const AnsiString& queryCode, const Variant& args,
                       const AnsiString& currentText, bool listMode, Variant& result) override {
    Calls.push_back(table + "|" + queryCode + "|" + (args.IsEmpty() ? "no args" : "args") + "|" + currentText +
                    "|" + (listMode ? "list" : "single"));
    result = Answer;
  }
  Variant Answer;
  std::vector<std::string> Calls;
};

const TClass& TLookupForm::StaticClass() {
  static const TClass& record = TClassBuilder<TLookupForm>().Factory().Build();
  return record;
}

struct TLookupRow {
  const char* Name;
  Variant Answer;
  bool InEditor;  // F2 pressed while the id cell's editor is open
  std::vector<std::string> Row;
};

Variant User(std::vector<Variant> cells) { return VarArrayOf({VarArrayOf(std::move(cells))}); }

class NotifyErpLookupTest : public ::testing::TestWithParam<TLookupRow> {
protected:
  static void SetUpTestSuite() {
    RegisterStandardClasses();
    RegisterBaseFormClasses();
    RegisterConditionFormClasses();
    RegisterClasses({&TLookupForm::StaticClass()});
    RegisterNotifyClasses();
  }
  NotifyErpLookupTest() : FInstall(936, "UICodePage=936\n") {}
  TInstallation FInstall;
  TCleanApplication FClean;
};

// Guards against the lookup asking with other arguments, a partial or empty
// answer changing the row, and the open editor writing its old text over
// what the lookup filled.
TEST_P(NotifyErpLookupTest, FillsRowFromFirstAnswerRow) {
  const TLookupRow& row = GetParam();
  TLookupForm* owner = NewObject<TLookupForm>(nullptr);
  owner->Answer = row.Answer;
  std::vector<std::string> cells;
  Application().SetModalDriver([&](TCustomForm& form) {
    auto& notify = dynamic_cast<TfrmNotify&>(form);
    TTestDriver driver(&notify);
    driver.Focus("grReceive");
    notify.grReceive->SetCol(rcId);
    notify.grReceive->SetRow(1);
    if (row.InEditor) driver.TypeText("typed");
    driver.PressKey(VK_F2);
    for (int c = 0; c < RecipientColumnCount; ++c) cells.push_back(notify.grReceive->Cells(c, 1));
    Application().UserClick(notify.BitBtn2);
  });
  EditRecipients(owner, "", "N", "");
  EXPECT_EQ(owner->Calls, std::vector<std::string>{"ORLANMA|04|no args||single"});
  EXPECT_EQ(cells, row.Row);
  Free(owner);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotifyErpLookupTest,
    ::testing::Values(
        TLookupRow{"FullRow", User({"DS", "张三", "139", "ds@x.cn", "extra"}), false,
                   {"DS", "张三", "139", "ds@x.cn", "1.系统用户", "Y", "", ""}},
        TLookupRow{"FromEditor", User({"DS", "张三", "139", "ds@x.cn"}), true,
                   {"DS", "张三", "139", "ds@x.cn", "1.系统用户", "Y", "", ""}},
        TLookupRow{"ShortRow", User({"DS"}), false, {"DS", "", "", "", "1.系统用户", "Y", "", ""}},
        TLookupRow{"NothingFound", Variant(), false, {"", "", "", "", "", "", "", ""}},
        TLookupRow{"EmptyArray", VarArrayOf({}), true, {"typed", "", "", "", "", "", "", ""}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
