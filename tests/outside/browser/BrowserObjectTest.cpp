// The browser window object as the report form drives it: the window's
// settings by late-bound property puts, then Navigate, which reaches the
// shell's opener or fails with the opener's reason.
#include "browser/BrowserObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/ComObj.h"
#include "platform/com/OleCall.h"
#include "platform/win/Shell.h"

namespace {

// Collects what reaches the opener for the life of a test.
class BrowserObjectTest : public testing::Test {
protected:
  void SetUp() override {
    SetShellHandler([this](const AnsiString& verb, const AnsiString& target) {
      FOpened.push_back(verb + " " + target);
      return true;
    });
  }
  void TearDown() override { SetShellHandler(nullptr); }

  std::vector<AnsiString> FOpened;
};

// Guards against a property the form sets being unknown (the form would
// fall back to the shell) or kept under the wrong name.
TEST_F(BrowserObjectTest, TakesTheFormsWindowSettingsAndNavigates) {
  Variant browser(TBrowserObject::Create());
  OlePut(browser, "Visible", Variant(true));
  OlePut(browser, "left", Variant(int32_t{0}));
  OlePut(browser, "top", Variant(int32_t{0}));
  OlePut(browser, "height", Variant(int32_t{720}));
  OlePut(browser, "width", Variant(int32_t{1024}));
  OlePut(browser, "menubar", Variant(int32_t{0}));
  OlePut(browser, "addressbar", Variant(int32_t{0}));
  OlePut(browser, "toolbar", Variant(int32_t{0}));
  const AnsiString address =
      "http://127.0.0.1:8080/Server/ReportView.aspx?UserID=DS&MainTable=KULR310000000100010A";
  OleCall(browser, "Navigate", {address});

  EXPECT_EQ(FOpened, std::vector<AnsiString>{"open " + address});
  EXPECT_TRUE(OleGet(browser, "Visible").AsBoolean());
  EXPECT_EQ(OleGet(browser, "Height").AsInteger(), 720);
  EXPECT_EQ(OleGet(browser, "WIDTH").AsInteger(), 1024);
  EXPECT_FALSE(OleGet(browser, "MenuBar").AsBoolean());
  EXPECT_FALSE(OleGet(browser, "toolbar").AsBoolean());
  EXPECT_EQ(OleGet(browser, "LocationURL").AsString(), address);
}

struct TNavigateRow {
  const char* Name;
  std::vector<Variant> Args;
  bool Opens;
};

class BrowserNavigateTest : public BrowserObjectTest,
                            public testing::WithParamInterface<TNavigateRow> {};

// Guards against Navigate reporting success for an address the opener
// refused (the form would count the report as shown) and against extra
// arguments of the full call being refused.
TEST_P(BrowserNavigateTest, OpensOnlyWhatTheOpenerTakes) {
  const TNavigateRow& row = GetParam();
  Variant browser(TBrowserObject::Create());
  std::vector<Variant> args = row.Args;
  if (row.Opens) {
    EXPECT_NO_THROW(OleInvoke(browser, "Navigate", TInvokeKind::Method, args));
    EXPECT_EQ(FOpened.size(), 1u);
  } else {
    EXPECT_THROW(OleInvoke(browser, "Navigate", TInvokeKind::Method, args), EOleException);
    EXPECT_TRUE(FOpened.empty());
    EXPECT_EQ(OleGet(browser, "LocationURL").AsString(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserNavigateTest,
    testing::Values(
        TNavigateRow{"Https", {Variant("https://127.0.0.1/r")}, true},
        TNavigateRow{"AllFiveArguments",
                     {Variant("http://127.0.0.1/r"), Variant(int32_t{0}), Variant(""), Variant(),
                      Variant()},
                     true},
        TNavigateRow{"Script", {Variant("javascript:alert(1)")}, false},
        TNavigateRow{"Blank", {Variant("http://127.0.0.1/a b")}, false},
        TNavigateRow{"NoAddress", {}, false}),
    [](const testing::TestParamInfo<TNavigateRow>& info) { return std::string(info.param.Name); });

// Guards against the module's factory answering program ids that are not
// the browser's.
TEST(BrowserFactoryTest, ServesOnlyTheBrowsersProgramId) {
  IDispatch* made = CreateBrowserObject("internetexplorer.application");
  ASSERT_NE(made, nullptr);
  TDispatchRef hold(made);
  EXPECT_EQ(CreateBrowserObject("VivarIzivozuD.Class1"), nullptr);
  EXPECT_EQ(CreateBrowserObject(nullptr), nullptr);
}

}  // namespace
