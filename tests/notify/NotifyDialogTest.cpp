// The recipients dialog and the portal user picker as a user meets them:
// opened through EditRecipients, driven by keys and clicks, fetching portal
// users from the loopback portal through "CallWebService.dll", with the
// portal's failures shown and the row left alone.
#include "notify/ZubNotify.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/base/BaseForms.h"
#include "i18n/I18nTestSupport.h"
#include "lib/LibStrs.h"
#include "notify/PortalUser.h"
#include "platform/vcl/Aligrid.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/rtl/VarConvert.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemInfo.h"
#include "portal/PortalServer.h"

namespace {

const std::string kHeader = RecipientDocumentHeader;

// What the test does inside the shown recipients dialog before OK (true)
// or Cancel (false).
using TInside = std::function<bool(TfrmNotify&, TTestDriver&)>;

class NotifyDialogTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterStandardClasses();
    RegisterBaseFormClasses();
    RegisterNotifyClasses();
  }
  NotifyDialogTest() : FInstall(936, "UICodePage=936\n") { ForceDirectories(GetLongTempPath()); }

  // Opens the dialog on document, runs inside, presses OK or Cancel; the
  // picker, when it opens, is answered by Pick.
  AnsiString Edit(const AnsiString& document, const AnsiString& portalSwitch, const AnsiString& address,
                  const TInside& inside) {
    Application().SetModalDriver([&](TCustomForm& form) {
      if (auto* picker = dynamic_cast<TfrmPortalUser*>(&form)) {
        Picked.push_back(picker->grUser->RowCount() - 1);
        if (PickRow > 0) picker->grUser->SetRow(PickRow);
        Application().UserClick(PickRow > 0 ? picker->BitBtn1 : picker->BitBtn2);
        return;
      }
      auto& notify = dynamic_cast<TfrmNotify&>(form);
      TTestDriver driver(&notify);
      const bool ok = inside(notify, driver);
      Application().UserClick(ok ? notify.BitBtn1 : notify.BitBtn2);
    });
    return EditRecipients(nullptr, document, portalSwitch, address);
  }
  // The message dialogs shown, their texts in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const TDialogRecord& record : Application().Journal())
      if (record.Kind == dkMessage) texts.push_back(record.Text);
    return texts;
  }
  static std::vector<std::string> RowOf(const TfrmNotify& form, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < RecipientColumnCount; ++c) cells.push_back(form.grReceive->Cells(c, row));
    return cells;
  }
  static void AtIdCell(TfrmNotify& form, TTestDriver& driver, int row) {
    driver.Focus("grReceive");
    form.grReceive->SetCol(rcId);
    form.grReceive->SetRow(row);
  }

  TInstallation FInstall;
  TCleanApplication FClean;
  int PickRow = 2;           // the picker's row to confirm; 0 cancels
  std::vector<int> Picked;   // users listed, per picker shown
};

// ---- Documents through the dialog ----

struct TDocumentRow {
  const char* Name;
  std::string Document;
  bool Ok;
  std::string Expected;
};

class NotifyDocumentTest : public NotifyDialogTest, public ::testing::WithParamInterface<TDocumentRow> {};

// Guards against an empty dialog confirmed as an empty document instead of
// "N", Cancel changing the document, recipients after a gap lost, and a
// type the dialog does not offer dropped on OK.
TEST_P(NotifyDocumentTest, OkGivesBuiltDocumentCancelTheOld) {
  const TDocumentRow& row = GetParam();
  const AnsiString result = Edit(row.Document, "N", "", [&](TfrmNotify&, TTestDriver&) { return row.Ok; });
  EXPECT_EQ(result, row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotifyDocumentTest,
    ::testing::Values(
        TDocumentRow{"EmptyConfirmed", "", true, "N"},
        TDocumentRow{"NoRecipientsConfirmed", "N", true, "N"},
        TDocumentRow{"Cancelled", kHeader + "<Root><R1 ID=\"a\"/></Root>", false,
                     kHeader + "<Root><R1 ID=\"a\"/></Root>"},
        TDocumentRow{"GapsClosed", kHeader + "<Root><R1 ID=\"a\" Name=\"\" Msg=\"YNN\"/><R3 ID=\"c\" Name=\"\" Msg=\"NNY\"/></Root>",
                     true, kHeader + "<Root><R1 ID=\"a\" Name=\"\" Msg=\"YNN\"/><R2 ID=\"c\" Name=\"\" Msg=\"NNY\"/></Root>"},
        TDocumentRow{"PortalTypeKeptWithoutPortal",
                     kHeader + "<Root><R1 ID=\"p1\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>", true,
                     kHeader + "<Root><R1 ID=\"p1\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against ticks and typed text not reaching the document, and an
// untouched short-message box moving e-mail into its place.
TEST_F(NotifyDialogTest, TypedRowWithTicksBuildsItsElement) {
  const AnsiString result = Edit("", "N", "", [](TfrmNotify& form, TTestDriver& driver) {
    AtIdCell(form, driver, 1);
    driver.TypeText("u9");
    driver.PressKey(VK_RETURN);
    form.grReceive->SetCol(rcType);
    driver.TypeText(" ");
    for (int c : {rcByMessage, rcByMail}) {
      form.grReceive->SetCol(c);
      driver.TypeText(" ");
    }
    return true;
  });
  EXPECT_EQ(result, kHeader + "<Root><R1 ID=\"u9\" Name=\"\" Type=\"1\" Msg=\"YNY\"/></Root>");
}

// ---- Keys, hints and the type list ----

// Guards against Down on the last row not adding one, Ctrl+Delete removing
// the wrong row or leaving no data row, and the key reaching the grid.
TEST_F(NotifyDialogTest, GridKeysAddAndRemoveRows) {
  const std::string document = kHeader + "<Root><R1 ID=\"a\"/><R2 ID=\"b\"/><R3 ID=\"c\"/></Root>";
  Edit(document, "N", "", [](TfrmNotify& form, TTestDriver& driver) {
    AtIdCell(form, driver, 3);
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(form.grReceive->RowCount(), 5);
    EXPECT_EQ(form.grReceive->Row(), 4);
    form.grReceive->SetRow(2);
    driver.PressKey(VK_DELETE, TShiftState{ssCtrl});
    EXPECT_EQ(form.grReceive->RowCount(), 4);
    EXPECT_EQ(form.grReceive->Cells(rcId, 2), "c");
    for (int i = 0; i < 3; ++i) driver.PressKey(VK_DELETE, TShiftState{ssCtrl});
    EXPECT_EQ(form.grReceive->RowCount(), 2);
    EXPECT_EQ(RowOf(form, 1), std::vector<std::string>(RecipientColumnCount, ""));
    return false;
  });
}

struct TTypeRow {
  const char* Name;
  const char* Switch;
  bool WithAddress;
  const char* TypeLine;
};

class NotifyTypeTest : public NotifyDialogTest, public ::testing::WithParamInterface<TTypeRow> {};

// Guards against the portal type offered without a portal address, the
// hint shown off the id column, and captions lost by the creation step.
TEST_P(NotifyTypeTest, TypeListHintAndCaptions) {
  const TTypeRow& row = GetParam();
  Edit("", row.Switch, row.WithAddress ? "http://127.0.0.1:9/portal" : "", [&](TfrmNotify& form, TTestDriver&) {
    EXPECT_EQ(form.me01->Lines()->Text(), std::string(row.TypeLine) + "\r\n");
    EXPECT_EQ(form.grReceive->ColumnItems(rcType)->Text(), std::string(row.TypeLine) + "\r\n");
    AnsiString hint;
    EXPECT_TRUE(form.grReceive->ShowHintCell(rcId, 1, hint));
    EXPECT_EQ(hint, "[F2]系统用户开窗");
    EXPECT_FALSE(form.grReceive->ShowHintCell(rcName, 1, hint));
    EXPECT_EQ(form.grReceive->Cells(rcId, 0), "收件人");
    EXPECT_EQ(form.grReceive->Cells(rcByMail, 0), "邮件");
    EXPECT_EQ(form.Caption(), "被通知人");
    return false;
  });
}

INSTANTIATE_TEST_SUITE_P(Table, NotifyTypeTest,
                         ::testing::Values(TTypeRow{"Erp", "N", true, "1.系统用户"},
                                           TTypeRow{"Portal", "Y", true, "5.Portal用户"},
                                           TTypeRow{"PortalWithoutAddress", "Y", false, "1.系统用户"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against the language file's column captions not replacing the
// designed ones (key "Cells" + column + "0").
TEST_F(NotifyDialogTest, ColumnCaptionsFromLanguageFile) {
  FInstall.Write("MultiLanguage/CHS/TfrmNotify.Lng", "<R><Cells30 Msg=\"Address\"/><Cells70 Msg=\"Mail\"/></R>");
  Edit("", "N", "", [](TfrmNotify& form, TTestDriver&) {
    EXPECT_EQ(form.grReceive->Cells(rcId, 0), "收件人");
    EXPECT_EQ(form.grReceive->Cells(rcMail, 0), "Address");
    EXPECT_EQ(form.grReceive->Cells(rcByMail, 0), "Mail");
    return false;
  });
}

// ---- The portal user picker ----

// Guards against the picker keeping its owner's caption, and against a
// close on no data row giving a pair.
TEST_F(NotifyDialogTest, PickerCaptionAndEmptyChoice) {
  TForm* owner = NewObject<TForm>(nullptr);
  owner->SetCaption("owner");
  TfrmPortalUser* picker = NewObject<TfrmPortalUser>(owner);
  EXPECT_EQ(picker->Caption(), "Portal 用户信息查询");
  EXPECT_EQ(picker->grUser->Cells(0, 0), "用户编号");
  EXPECT_TRUE(picker->grUser->Options().Contains(goRowSelect));
  bool canClose = true;
  picker->FormCloseQuery(picker, canClose);
  EXPECT_TRUE(picker->FChosen.IsEmpty());
  picker->grUser->SetCells(0, 1, "P1");
  picker->grUser->SetCells(1, 1, "n");
  picker->FormCloseQuery(picker, canClose);
  EXPECT_EQ(VarToStr(picker->FChosen[1]), "n");
  Free(owner);
}

// ---- Portal users ----

class NotifyPortalTest : public NotifyDialogTest {
protected:
  NotifyPortalTest() { Portal.Start(0); }
  // F2 on the id cell of row 1 (holding "keep"), then Cancel; the row
  // afterwards.
  std::vector<std::string> LookUp(const std::string& address) {
    std::vector<std::string> row;
    Edit(kHeader + "<Root><R1 ID=\"keep\" Name=\"\"/></Root>", "Y", address,
         [&](TfrmNotify& form, TTestDriver& driver) {
           AtIdCell(form, driver, 1);
           driver.PressKey(VK_F2);
           row = RowOf(form, 1);
           return false;
         });
    return row;
  }
  TPortalServer Portal;
};

// Guards against the chosen user not reaching the row, a request that does
// not name the method, and the picker listing the users wrongly.
TEST_F(NotifyPortalTest, PickedPortalUserFillsTheRow) {
  const std::vector<std::string> row = LookUp(Portal.Address());
  EXPECT_EQ(row, (std::vector<std::string>{"P0002", "王芳", "", "", "5.Portal用户", "Y", "", ""}));
  EXPECT_EQ(Picked, std::vector<int>{10});
  EXPECT_EQ(Portal.LastMethod(), PortalUserMethod);
  EXPECT_EQ(Portal.LastRequest(), std::string(BuildPortalRequest("", "", "936", 936)));
  EXPECT_TRUE(Messages().empty());
}

// Guards against Cancel in the picker changing the row.
TEST_F(NotifyPortalTest, CancelledPickerChangesNothing) {
  PickRow = 0;
  EXPECT_EQ(LookUp(Portal.Address())[0], "keep");
  EXPECT_EQ(Picked, std::vector<int>{10});
}

// Guards against a picker opened on an empty list (OK would return the
// column captions).
TEST_F(NotifyPortalTest, NoPickerWithoutUsers) {
  TPortalServer empty(std::vector<TPortalUser>{});
  empty.Start(0);
  EXPECT_EQ(LookUp(empty.Address())[0], "keep");
  EXPECT_TRUE(Picked.empty());
}

struct TFailureRow {
  const char* Name;
  std::string Address;  // "{portal}" / "{missing}": the portal's address or a path it does not serve
  std::string OutOfService;
  std::string MessageStart;
};

class NotifyPortalFailureTest : public NotifyPortalTest, public ::testing::WithParamInterface<TFailureRow> {};

// Guards against a failure taken for success or passed silently, the row
// changed by one, and the texts the user reads.
TEST_P(NotifyPortalFailureTest, FailureIsShownAndRowKept) {
  const TFailureRow& row = GetParam();
  std::string address = row.Address;
  if (address == "{portal}") address = Portal.Address();
  if (address == "{missing}") address = "http://127.0.0.1:" + std::to_string(Portal.Port()) + "/missing";
  Portal.SetOutOfService(row.OutOfService);
  EXPECT_EQ(LookUp(address)[0], "keep");
  EXPECT_TRUE(Picked.empty());
  const std::vector<std::string> messages = Messages();
  if (row.MessageStart.empty()) {
    EXPECT_TRUE(messages.empty());
  } else {
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].substr(0, row.MessageStart.size()), row.MessageStart) << messages[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotifyPortalFailureTest,
    ::testing::Values(
        TFailureRow{"NoAddress", "", "", ""},
        TFailureRow{"PortalSaysNo", "{portal}", "x", "Call portal webservice error! \n\rx"},
        TFailureRow{"HttpError", "{missing}", "",
                    "Call portal webservice error! the web service answered with an HTTP error\n\rResult:no such "
                    "service?"},
        TFailureRow{"Refused", "http://127.0.0.1:1/portal", "",
                    "Call portal webservice error! the web service cannot be reached"},
        TFailureRow{"OtherScheme", "file:///etc/passwd", "",
                    "Call portal webservice error! only http and https addresses are used\n\rResult:"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against answer files left in the temporary folder, on success and
// on failure alike.
TEST_F(NotifyPortalTest, CallLeavesNoTemporaryFile) {
  const auto leftovers = [] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GetLongTempPath())))
      count += entry.path().filename().string().rfind("~Tarvo_", 0) == 0;
    return count;
  };
  EXPECT_FALSE(CallWebService(Portal.Address(), PortalUserMethodName, "<Request/>").empty());
  EXPECT_THROW(CallWebService("http://127.0.0.1:1/", PortalUserMethodName, "<Request/>"), EWebServiceError);
  EXPECT_EQ(leftovers(), 0);
}

// Guards against the tracing pause missing when the host was started with
// "T" last, or shown otherwise. The case runs itself again with "T" as the
// last argument, since that is read from the process's own command line.
TEST_F(NotifyPortalTest, TracingPauseOnlyWithLastArgumentT) {
  const char kPause[] = "跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。";
  CallWebService(Portal.Address(), PortalUserMethodName, "<Request/>");
  const bool traced = GetLastCommandLineArg() == "T";
  ASSERT_EQ(Messages(), traced ? std::vector<std::string>{kPause} : std::vector<std::string>{});
  if (traced) return;
  const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() +
                              " --gtest_filter=NotifyPortalTest.TracingPauseOnlyWithLastArgumentT T >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
