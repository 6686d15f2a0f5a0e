// The components' start-up call: every class of the folder can be created by
// name from a form resource, and the classes whose texts live outside their
// published text properties bring their conversion rules.
#include "components/Registration.h"

#include <gtest/gtest.h>

#include "components/SelectPnl.h"
#include "i18n/CodeConverter.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Object.h"
#include "platform/vcl/Registration.h"

namespace {

class ComponentRegistrationTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterStandardClasses();
    RegisterComponentClasses();
    RegisterComponentClasses();  // again: harmless
  }
};

TEST_F(ComponentRegistrationTest, EveryComponentClassIsFoundByName) {
  for (const char* name : {"TBitCheckBox", "TDBLabel", "TExtPageControl", "TF2Button", "TGSpeedButton",
                           "TZubEdit", "TZubDBEdit", "TZubBtnDBEdit", "TPlimMaskEdit", "TPlimListView",
                           "TPlimCheckBox", "TSelectPanel", "TZUBSpdBtn", "TZubRadioButton", "TZubGroupButton",
                           "TZubRadioGroup", "TZubSpinEdit"}) {
    SCOPED_TRACE(name);
    const TClass* found = FindClass(name);
    ASSERT_NE(found, nullptr) << name << " is not registered";
    EXPECT_TRUE(found->InheritsFrom(TComponent::StaticClass()));
  }
}

TEST_F(ComponentRegistrationTest, SelectPanelBringsItsConversionRule) {
  EXPECT_NE(FindConvertClassRule(TSelectPanel::StaticClass(), 1), nullptr);
  EXPECT_NE(FindConvertClassRule(TSelectPanel::StaticClass(), 2), nullptr);
  // Mode 4 changes no text: the panel's rule stays out of it.
  EXPECT_EQ(FindConvertClassRule(TSelectPanel::StaticClass(), 4), nullptr);
}

}  // namespace
