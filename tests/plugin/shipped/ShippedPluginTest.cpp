// The library that installs, loaded as a host loads it: nothing but its own
// start-up sets it up, and no test hook is there to help.

#include <gtest/gtest.h>

#include "kulr31/DLLBaseCtrller.h"
#include "platform/vcl/Object.h"
#include "platform/win/DynLib.h"

namespace {

// Guards against a start-up that no longer registers the controller class
// (GetController would raise for every host) and against test hooks built
// into the library that ships.
TEST(ShippedPluginTest, StartUpAloneMakesTheController) {
  TDynLib library(KULR_SHIPPED_PLUGIN_PATH);
  ASSERT_TRUE(library.Loaded()) << library.Error();
  EXPECT_EQ(library.ProcAs<bool (*)(const char*)>("KulrTestSetControllerClass"), nullptr);
  EXPECT_EQ(library.ProcAs<bool (*)(const char*)>("KulrTestSetFormClass"), nullptr);
  auto getController = library.ProcAs<TGetControllerProc>("GetController");
  ASSERT_NE(getController, nullptr);
  TDLLBaseController* controller = getController();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->ClassName(), "TDLLRPCtrller");
  delete controller;
}

}  // namespace
