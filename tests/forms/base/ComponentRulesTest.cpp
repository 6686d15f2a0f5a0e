// The condition components on a base form: the disabled images of the
// glyph buttons they hold inside, and the conversion of the texts they keep
// outside their published text properties.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BaseFormTestForms.h"
#include "i18n/I18nTestSupport.h"
#include "platform/vcl/FormsTestSupport.h"

namespace {

const AnsiString kSoftware = Gbk(u"软件");
const AnsiString kSoftwareBig5 = Big5(u"軟體");

class ComponentRulesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterBaseFormTestClasses(); }
  TCleanApplication FClean;
};

// Guards against the buttons inside a panel or an edit (owned by them, so
// never met by the form's walk over its own components) showing no
// disabled image, and against a two-image strip being widened again.
TEST_F(ComponentRulesTest, InnerButtonsGetDisabledImages) {
  TInstallation install(936, "UICodePage=936\n");
  TFormScope<TConditionTestForm> form;
  TSelectPanel& panel = *form->spCode;
  struct TRow {
    const char* Name;
    TSpeedButton* Button;
    int NumGlyphsBefore;  // as the glyph library delivers the strip
    bool Greyed;
  };
  // The strips: 61 and 8 one image, 47 one image, 4 two images.
  const TRow rows[] = {
      {"btnList", panel.btnList, 1, true},   {"btnDelete", panel.btnDelete, 1, true},
      {"btnClear", panel.btnClear, 2, false}, {"btnBegin", panel.btnBegin, 1, false},
      {"btnFinal", panel.btnFinal, 1, false}, {"F2Button", form->edCode->F2Button(), 1, true},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    ASSERT_NE(row.Button, nullptr);
    ASSERT_FALSE(row.Button->Glyph()->Empty()) << "the glyph library delivered no picture";
    const int height = row.Button->Glyph()->Height();
    if (row.Greyed) {
      EXPECT_EQ(row.Button->NumGlyphs(), 2);
      EXPECT_EQ(row.Button->Glyph()->Width(), 2 * height) << "one image and its greyed copy";
    } else {
      EXPECT_EQ(row.Button->NumGlyphs(), row.NumGlyphsBefore);
      EXPECT_EQ(row.Button->Glyph()->Width(), row.NumGlyphsBefore * height) << "left as delivered";
    }
  }
}

// Guards against the panel's words, hints and check box caption, its rows
// and the labelled edit's label and button hint staying simplified on a
// traditional interface while the rest of the form is converted.
TEST_F(ComponentRulesTest, ConversionReachesTheComponentsInnerTexts) {
  TInstallation install(950, "");  // traditional interface: mode 2
  TFormScope<TConditionTestForm> form;
  TSelectPanel& panel = *form->spCode;
  ASSERT_TRUE(panel.ListBox->AddRow({kSoftware, kSoftware}));
  form->ConvertOnce();

  EXPECT_EQ(panel.Caption(), kSoftwareBig5);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*panel.ChildHints())[i], kSoftwareBig5);
    EXPECT_EQ((*panel.BeginWords())[i], kSoftwareBig5);
    EXPECT_EQ((*panel.FinalWords())[i], kSoftwareBig5);
  }
  EXPECT_EQ(panel.chkUserChoice->Hint(), kSoftwareBig5) << "hint 0 goes to the check box";
  EXPECT_EQ(panel.edBegin->Hint(), kSoftwareBig5) << "hint 1 goes to the begin edit";
  EXPECT_EQ(panel.lblBegin->Caption(), kSoftwareBig5) << "the shown word follows the converted list";
  EXPECT_EQ(panel.lblFinal->Caption(), kSoftwareBig5);
  EXPECT_EQ(panel.HintWord(), kSoftwareBig5);
  EXPECT_EQ(panel.chkUserChoice->Caption(), kSoftwareBig5);
  ASSERT_EQ(panel.ListBox->Items()->Count(), 1);
  TListItem& row = *panel.ListBox->Items()->Item(0);
  EXPECT_EQ(row.Caption(), kSoftwareBig5);
  EXPECT_EQ((*row.SubItems())[0], kSoftwareBig5);

  EXPECT_EQ(form->edCode->Caption(), kSoftwareBig5);
  EXPECT_EQ(form->edCode->EditLabel()->Caption(), kSoftwareBig5);
  EXPECT_EQ(form->edCode->ButtonHint(), kSoftwareBig5);
}

// Fails when a class with texts outside its published text properties is
// registered (here, with every condition component) without a conversion
// rule, and when a name in that list is no registered class (a misspelt
// name guards nothing). The classes not offered yet are known gaps; each
// fails here the day it is registered, so that it leaves the gaps and its
// rule is checked.
TEST_F(ComponentRulesTest, EveryRegisteredClassNeedingAConversionRuleHasOne) {
  const std::set<std::string> notOfferedYet = {"TDBNavigator"};
  for (const char* name : ClassesNeedingConvertRules()) {
    SCOPED_TRACE(name);
    const TClass* aClass = FindClass(name);
    if (notOfferedYet.contains(name)) {
      EXPECT_EQ(aClass, nullptr) << name << " is registered now: take it off the known gaps";
      continue;
    }
    ASSERT_NE(aClass, nullptr) << name << " is no registered class";
    EXPECT_NE(FindConvertClassRule(*aClass, 2), nullptr) << name << " is registered without a conversion rule";
  }
  EXPECT_NE(FindClass("TSelectPanel"), nullptr) << "the base forms register the select panel";
}

}  // namespace
