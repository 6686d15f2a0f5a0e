// The job condition arrays of the condition form: the environment values,
// the texts and values of the report's own conditions and of the print
// date, the value forms of panels and date ranges, the messages for holes
// and wrong sizes, and the conversion to the storage code page.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FieldsFormSupport.h"
#include "components/DBLabel.h"
#include "host/HostScript.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Application.h"

namespace {

using Lines = std::vector<AnsiString>;

// Element i of a job array (bounds from 1) as text.
AnsiString Element(const Variant& list, int32_t i) { return DescribeVariant(list[i]); }

AnsiString Describe(const Variant& value) { return DescribeVariant(value); }

// 2024-03-15 09:30.
TDateTime Clock() { return TDateTime(EncodeDate(2024, 3, 15).Value + EncodeTime(9, 30, 0, 0).Value); }

const AnsiString R = "\"\x04\"";  // the range marker as described
const AnsiString L = "\"\x05\"";  // the list marker

// A form with three conditions of its own: sp01 (a range), sp03 (its
// list), and a date range from meStartDate and meEndDate.
TKulrFieldsForm* WithOwnConditions(TKulrFieldsForm* form) {
  form->SetOwnConditionCount(3);
  form->OwnTexts = [form](Variant& texts, int32_t) {
    texts[1] = VarArrayOf({Variant("供应商"), Variant("sp01")});
    texts[2] = VarArrayOf({Variant("品号"), Variant("sp03")});
    texts[3] = VarArrayOf({Variant("日期"), Variant("meStartDate")});
    return true;
  };
  form->OwnValues = [form](Variant& values, int32_t) {
    form->PanelValue(form->sp01, values, 1);
    form->PanelValue(form->sp03, values, 2);
    form->DateRangeValue(form->meStartDate->Text(), form->meEndDate->Text(), values, 3);
    return true;
  };
  return form;
}

// ---- The arrays ----

// Guards against environment values out of order or of the wrong kind, the
// print date's text or value not last, own conditions in the wrong value
// form, panels swapped, date ranges not ordered, and the accumulated
// messages left behind by a good build.
TEST_F(FieldsForm, BuildsEnvironmentTextsAndValues) {
  TKulrFieldsForm* form = WithOwnConditions(Open());
  ASSERT_NE(form, nullptr);
  SetTestClock(Clock());
  form->sp01->edBegin->SetText("B");
  form->sp01->edFinal->SetText("A");
  form->sp03->SetUserChoice(false);
  form->sp03->ListBox->AddRow({"X"});
  form->sp03->ListBox->AddRow({"Y"});
  form->meStartDate->SetText("2006/02/01");
  form->meEndDate->SetText("2006/01/01");
  form->edPrintDate->SetEditMask(form->DateMask());
  form->edPrintDate->SetText("2006/01/05");
  form->ReportMessage("I;-000011");
  ASSERT_TRUE(form->BuildJobConditions());
  ClearTestClock();

  const Variant& job = form->FConditions;
  ASSERT_TRUE(job.IsArray());
  EXPECT_EQ(VarArrayLowBound(job, 1), 0);
  EXPECT_EQ(VarArrayHighBound(job, 1), 2);
  const Variant& env = job[0];
  EXPECT_EQ(VarArrayLowBound(env, 1), 1);
  EXPECT_EQ(Describe(env), "[\"KULR31\", 9, 4, \"DEMO\", \"U01\", \"DEMO\", " +
                               Describe(Variant(Clock())) +
                               ", \"KULR31S.Class1\", \"R\"]");
  EXPECT_EQ(env[7].VarType(), varDate);
  EXPECT_EQ(env[2].VarType(), varInteger);
  EXPECT_EQ(Describe(job[1]),
            "[[\"供应商\", \"sp01\"], [\"品号\", \"sp03\"], [\"日期\", \"meStartDate\"], [\"制表日期\", \"edPrintDate\"]]");
  EXPECT_EQ(VarArrayLowBound(job[2], 1), 1);
  EXPECT_EQ(Element(job[2], 1), "[" + R + ", \"B\", \"A\"]") << "panels are not ordered here";
  EXPECT_EQ(Element(job[2], 2), "[" + L + ", [\"X\"], [\"Y\"]]");
  EXPECT_EQ(VarArrayLowBound(job[2][2], 1), 0);
  EXPECT_EQ(Element(job[2], 3), "[" + R + ", \"20060101\", \"20060201\"]");
  EXPECT_EQ(Element(job[2], 4), "\"20060105\"");
  EXPECT_TRUE(form->FConditionsBuilt);
  EXPECT_EQ(form->FMsgCodes, "") << "a good build clears the accumulated messages";
  EXPECT_EQ(Dialogs(), Lines{});
}

struct TPrintDateCase {
  const char* Name;
  const char* Format;
  const char* Sign;
  const char* Text;
  const char* Value;
};

class PrintDateValue : public FieldsForm, public ::testing::WithParamInterface<TPrintDateCase> {};

// Guards against a print date typed in part sent as some other date, an
// empty mask sent as text, and the company's format ignored.
TEST_P(PrintDateValue, IsCompactOrEmpty) {
  const TPrintDateCase& c = GetParam();
  TKulrFieldsForm* form = Open(c.Format, c.Sign);
  ASSERT_NE(form, nullptr);
  form->edPrintDate->SetEditMask(form->DateMask());
  form->edPrintDate->SetText(c.Text);
  Variant values = VarArrayCreate({1, 1});
  ASSERT_TRUE(form->FillOptionValues(values, 0));
  EXPECT_EQ(Describe(values[1]), AnsiString("\"") + c.Value + "\"");
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintDateValue,
                         ::testing::Values(TPrintDateCase{"Whole", "1", "/", "2006/01/05", "20060105"},
                                           TPrintDateCase{"EmptyMask", "1", "/", "", ""},
                                           TPrintDateCase{"NoDay", "1", "/", "2006/01/", ""},
                                           TPrintDateCase{"NoYear", "1", "/", "    /01/05", ""},
                                           TPrintDateCase{"DayMonthYear", "3", "-", "05-01-2006", "20060105"},
                                           TPrintDateCase{"Republic", "5", ".", "115.01.05", "20260105"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against a list value put into an element when the caller asks
// for the whole value, and a list's rows losing their sub-items.
TEST_F(FieldsForm, PanelValueWithoutIndexReplacesTheValue) {
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  form->sp02->ListBox->AddRow({"X", "x1", "x2"});
  form->sp02->ListBox->AddRow({"Y", "y1"});
  Variant value = Variant("old");
  form->PanelValue(form->sp02, value, -1);
  EXPECT_EQ(Describe(value), "[" + L + ", [\"X\", \"x1\", \"x2\"], [\"Y\", \"y1\", \"\"]]");
  Variant empty = Variant("old");
  form->PanelValue(form->sp03, empty, -1);
  EXPECT_EQ(Describe(empty), "[" + R + ", \"\", \"\"]") << "sp03 shows its range";
  Variant range = VarArrayCreate({1, 1});
  form->DateRangeValue("", "2006/1/5", range, 1);
  EXPECT_EQ(Element(range, 1), "[" + R + ", \"\", \"20060105\"]") << "an open bound is not ordered";
}

// ---- Messages ----

struct TFailCase {
  const char* Name;
  std::function<void(TKulrFieldsForm*)> Arrange;
  Lines Dialogs;
};

class BuildFails : public FieldsForm, public ::testing::WithParamInterface<TFailCase> {};

// Guards against a job built from holes or arrays of the wrong size, and
// against the messages naming the wrong section, count or index.
TEST_P(BuildFails, WithTheMessageAndNoConditions) {
  TKulrFieldsForm* form = WithOwnConditions(Open());
  ASSERT_NE(form, nullptr);
  GetParam().Arrange(form);
  EXPECT_FALSE(form->BuildJobConditions());
  EXPECT_TRUE(form->FConditions.IsEmpty());
  EXPECT_EQ(Dialogs(), GetParam().Dialogs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildFails,
    ::testing::Values(
        TFailCase{"NoEnvironment", [](TKulrFieldsForm* f) { f->FEnvCount = 0; }, {"没有可用的报表条件! "}},
        TFailCase{"NoConditions", [](TKulrFieldsForm* f) { f->FOptionCount = 0; }, {"没有可用的报表条件! "}},
        TFailCase{"TextsWrongSize",
                  [](TKulrFieldsForm* f) {
                    f->OwnTexts = [](Variant& texts, int32_t) {
                      texts = VarArrayCreate({1, 5});
                      return true;
                    };
                  },
                  {"选择条件文字 的项数不符: 应为 4 项，实际为 5 项!"}},
        TFailCase{"ValueHole",
                  [](TKulrFieldsForm* f) {
                    f->OwnValues = [](Variant& values, int32_t) {
                      values[1] = Variant("x");
                      values[3] = Variant("z");
                      return true;
                    };
                  },
                  {"选择条件信息 共 4 项，第 2 项未设定!"}},
        TFailCase{"EnvironmentHole", [](TKulrFieldsForm* f) { f->FEnvCount = 10; }, {"环境设置 共 10 项，第 10 项未设定!"}},
        TFailCase{"EnvironmentNotAnArray",
                  [](TKulrFieldsForm* f) {
                    f->OwnEnvironment = [](Variant& env, int32_t) {
                      env = Variant("env");
                      return true;
                    };
                  },
                  {"环境设置 的项数不符: 应为 9 项，实际为 -1 项!"}},
        TFailCase{"PrintDateTextNotStored",
                  [](TKulrFieldsForm* f) {
                    f->OwnTexts = [](Variant& texts, int32_t) {
                      texts = VarArrayCreate({1, 3});
                      return true;
                    };
                  },
                  {"条件资料存储失败! 打印日期"}},
        TFailCase{"PrintDateValueNotStored",
                  [](TKulrFieldsForm* f) {
                    f->OwnValues = [](Variant& values, int32_t) {
                      values = Variant();
                      return true;
                    };
                  },
                  {"条件资料存储失败! "}},
        TFailCase{"AFillRaises",
                  [](TKulrFieldsForm* f) {
                    f->OwnValues = [](Variant& values, int32_t) {
                      values[99] = Variant("x");
                      return true;
                    };
                  },
                  {"Variant or safe array index out of bounds: [99] in [1..4]"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Code pages ----

// Guards against the storage conversion being skipped: with a traditional
// interface over a simplified database the texts go back to simplified,
// and (as the conversion turns every element into text) a number becomes
// its text; without conversion it stays a number.
class JobCodePages : public FieldsForm, public ::testing::WithParamInterface<bool> {};

TEST_P(JobCodePages, TextsAndValuesAreConvertedForStorage) {
  const bool traditional = GetParam();
  const std::string profile = *Folder + "/HelmarC.ini";
  std::string original;
  {
    std::ifstream in(profile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    original = text.str();
  }
  struct TRestore {
    const std::string& Path;
    const std::string& Text;
    ~TRestore() { std::ofstream(Path, std::ios::binary | std::ios::trunc) << Text; }
  } restore{profile, original};
  if (traditional) {
    std::string changed = original;
    const size_t at = changed.find("UICodePage=936");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 14, "UICodePage=950");
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << changed;
  }
  TKulrFieldsForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->DBConvertMode(), traditional ? 2 : 0);
  form->SetOwnConditionCount(1);
  form->OwnTexts = [](Variant& texts, int32_t) {
    texts[1] = VarArrayOf({Variant("Source"), Variant("cbo03")});
    return true;
  };
  form->OwnValues = [](Variant& values, int32_t) {
    values[1] = VarArrayOf({Variant(int32_t{2}), Variant("2.receipt")});
    return true;
  };
  ASSERT_TRUE(form->BuildJobConditions());
  EXPECT_EQ(Element(form->FConditions[2], 1), traditional ? "[\"2\", \"2.receipt\"]" : "[2, \"2.receipt\"]");
  EXPECT_EQ(Element(form->FConditions[1], 2), "[\"制表日期\", \"edPrintDate\"]");
}

INSTANTIATE_TEST_SUITE_P(Modes, JobCodePages, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Mode2" : "Mode0"); });

}  // namespace
