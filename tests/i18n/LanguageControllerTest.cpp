/*
 * Tests the language controller, which reads an XML .Lng file named after its package from the
 * language folder and copies each element's attributes onto the form component of the same name.
 * The fixture gives every test a form owning a controller and an installation whose interface code
 * page is 936, so language files land in MultiLanguage/CHS. Apply shows the required order: set
 * the package name, activate (which opens and parses the file), then read the form through
 * GetReader, which throws while inactive. The later tests cover the open, close and per-component
 * load events, a resource that sets Active before the package name, live changes to the exclusion
 * list, the code-page-to-folder table and GetLangMsg's fallback to its default.
 */
#include "i18n/LanguageController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "I18nTestSupport.h"
#include "platform/rtl/ExpectThrow.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DfmParser.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"

namespace {

class LanguageControllerTest : public ::testing::Test {
protected:
  // Class registration runs once for the suite, before any test builds a controller or parses a
  // resource that names TZubLangController.
  static void SetUpTestSuite() {
    RegisterStandardClasses();
    RegisterLanguageControllerClasses();
  }
  // Code page 936 with UICodePage=936 selects MultiLanguage/CHS (the Simplified row of the folder
  // table), which is where WriteLanguageFile puts files.
  LanguageControllerTest() : FInstall(936, "UICodePage=936\n") {
    FForm = NewObject<TForm>(nullptr);
    FForm->SetName("frmTest");
    // The controller gets the form as its owner, so the destructor frees only the form.
    FController = NewObject<TZubLangController>(FForm);
  }
  ~LanguageControllerTest() override { Free(FForm); }

  // Writes name.Lng into the simplified-Chinese language folder.
  void WriteLanguageFile(const std::string& name, const std::string& xml) {
    FInstall.Write("MultiLanguage/CHS/" + name + ".Lng", xml);
  }
  // Loads the form's file and applies it to the form.
  void Apply(const char* package = "TTestForm") {
    // The package name must come before SetActive(true), because activation opens the file and
    // throws if it is missing; reading needs an active controller.
    FController->SetLangPackageName(package);
    FController->SetActive(true);
    FController->GetReader().ReadComponent(FForm);
  }

  TInstallation FInstall;
  TCleanApplication FClean;
  TForm* FForm;
  TZubLangController* FController;
};

// The properties of named components, the form through the root element,
// excluded names in any case with blanks, and a UTF-8 file read into the
// system's code page.
TEST_F(LanguageControllerTest, AppliesAttributesToNamedComponents) {
  auto* edName = MakeControl<TEdit>(FForm, FForm, "edName");
  auto* label = MakeControl<TLabel>(FForm, FForm, "lblName");
  auto* skipped = MakeControl<TLabel>(FForm, FForm, "lblSkip");
  skipped->SetCaption("kept");
  // Excluded names are trimmed and compared without case, so "  LBLSKIP " protects lblSkip.
  FController->ExcludeControls()->Add("  LBLSKIP ");
  WriteLanguageFile("TTestForm",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<Form Caption=\"F\">\n"
                    "  <edName Hint=\"B\" Color=\"clRed\"/>\n"
                    "  <lblName Caption=\"\xE5\x90\x8D\xE7\xA7\xB0\" Font.Color=\"clRed\" Font.Charset=\"134\"/>\n"
                    "  <lblSkip Caption=\"changed\"/>\n"
                    "  <nobody Caption=\"x\"/>\n"
                    "</Form>\n");
  Apply();
  EXPECT_EQ(FForm->Caption(), "F");
  EXPECT_EQ(edName->Hint(), "B");
  EXPECT_EQ(edName->Color(), clRed);
  // The file is UTF-8, and the caption is expected in the system code page (936), hence the
  // conversion with Gbk.
  EXPECT_EQ(label->Caption(), Gbk(u"名称"));
  EXPECT_EQ(label->Font()->Color(), clRed);
  EXPECT_EQ(label->Font()->Charset(), GB2312_CHARSET);
  EXPECT_EQ(skipped->Caption(), "kept");
}

// Indexed paths: list lines (padding), also reached through the list's own
// property (Lines.Strings_N), list view columns and items, tree nodes by
// absolute index, and indexes out of range left alone.
TEST_F(LanguageControllerTest, IndexedPaths) {
  auto* combo = MakeControl<TComboBox>(FForm, FForm, "cbo");
  // Two items with index 1 selected; writing Items_4 pads indexes 2 and 3 with empty lines, giving
  // "a,b,,,x", and the selection must stay at 1.
  combo->Items()->SetText("a\r\nb");
  combo->SetItemIndex(1);
  auto* memo = MakeControl<TMemo>(FForm, FForm, "memo");
  auto* view = MakeControl<TListView>(FForm, FForm, "lv");
  for (const char* caption : {"c0", "c1", "c2"}) view->Columns()->Add()->SetCaption(caption);
  for (const char* caption : {"i0", "i1", "i2"}) view->Items()->Add()->SetCaption(caption);
  auto* tree = MakeControl<TTreeView>(FForm, FForm, "tree");
  TTreeNode* root = tree->Items()->Add(nullptr, "n0");
  // Root n0 has five children, so absolute index 5 is the last child, n5, and not a sixth root.
  for (const char* text : {"n1", "n2", "n3", "n4", "n5"}) tree->Items()->AddChild(root, text);
  WriteLanguageFile("TTestForm",
                    "<Form>"
                    "<cbo Items_4=\"x\"/>"
                    "<memo Lines_0=\"first\" Lines.Strings_2=\"third\"/>"
                    "<lv Columns_1.Caption=\"Qty\" Columns_9.Caption=\"none\" Items_2.Caption=\"row\"/>"
                    "<tree Items_5.Text=\"leaf\"/>"
                    "</Form>");
  Apply();
  EXPECT_EQ(combo->Items()->Text(), "a\r\nb\r\n\r\n\r\nx\r\n");
  EXPECT_EQ(combo->ItemIndex(), 1);
  ASSERT_EQ(memo->Lines()->Count(), 3);
  EXPECT_EQ(memo->Lines()->Strings(0), "first");
  EXPECT_EQ(memo->Lines()->Strings(2), "third");
  EXPECT_EQ(view->Columns()->Items(1)->Caption(), "Qty");
  for (int i : {0, 2}) EXPECT_EQ(view->Columns()->Items(i)->Caption(), "c" + std::to_string(i));
  EXPECT_EQ(view->Items()->Item(2)->Caption(), "row");
  EXPECT_EQ(tree->Items()->Item(5)->Text(), "leaf");
}

// Later activations read the new file; a new package name deactivates.
TEST_F(LanguageControllerTest, ActivationStatesAndErrors) {
  // With no package name set, GetReader refuses before any activation, and activating finds no
  // file.
  ExpectThrowWith<LanguageControllerError>([&] { FController->GetReader(); }, "No active LanguageController!");
  ExpectThrowWith<LanguageControllerError>([&] { FController->SetActive(true); }, "Cannot Find File !");

  FController->SetLangPackageName("Missing");
  EXPECT_THROW(FController->SetActive(true), LanguageControllerError);
  // A failed activation leaves the controller inactive.
  EXPECT_FALSE(FController->Active());

  WriteLanguageFile("Broken", "<Form><a></b></Form>");
  FController->SetLangPackageName("Broken");
  try {
    FController->SetActive(true);
    ADD_FAILURE() << "a malformed file was accepted";
  } catch (const LanguageControllerError& e) {
    // The parse error has to name the file that failed.
    EXPECT_NE(std::string(e.Message()).find("Broken.Lng"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(FController->Active());

  WriteLanguageFile("Good", "<Form/>");
  FController->SetLangPackageName("Good");
  FController->SetActive(true);
  EXPECT_TRUE(FController->Active());
  // Changing the package name closes the active file, so the next Apply reads the new one.
  FController->SetLangPackageName("Other");
  EXPECT_FALSE(FController->Active()) << "a new package name deactivates";
}

// Guards against open/close events out of order or raised for nothing, and
// load-component events that miss a component, its element or the order
// around the attributes.
TEST_F(LanguageControllerTest, OpenCloseAndLoadComponentEvents) {
  auto* label = MakeControl<TLabel>(FForm, FForm, "lblName");
  std::vector<std::string> log;
  auto notify = [&](const char* what) {
    // Each entry records whether the sender was the controller and whether it was active at that
    // moment, which pins open and close events to the right side of the state change.
    return TNotifyEvent::FromFunction([&log, what, this](TObject* sender) {
      log.push_back(std::string(what) + (sender == FController ? "" : " (other sender)") +
                    (FController->Active() ? " active" : " inactive"));
    });
  };
  FController->BeforeOpen = notify("before open");
  FController->AfterOpen = notify("after open");
  FController->BeforeClose = notify("before close");
  FController->AfterClose = notify("after close");
  // The label's caption in the log shows that before-load sees the old value and after-load sees
  // the value from the file.
  FController->BeforeLoadComponent = TLoadComponentEvent::FromFunction([&](TComponent* c, TXmlNode element) {
    log.push_back("before load " + c->Name() + " <" + element.NodeName() + "> " + label->Caption());
  });
  FController->AfterLoadComponent = TLoadComponentEvent::FromFunction([&](TComponent* c, TXmlNode element) {
    log.push_back("after load " + c->Name() + " <" + element.NodeName() + "> " + label->Caption());
  });
  label->SetCaption("old");
  // The events fire for the form (the root element) and for lblName, but not for other, which
  // names no component.
  WriteLanguageFile("TTestForm", "<Form><lblName Caption=\"new\"/><other Caption=\"x\"/></Form>");
  Apply();
  FController->SetActive(false);
  // A second deactivation must raise no close events.
  FController->SetActive(false);  // already closed: nothing
  EXPECT_EQ(log, (std::vector<std::string>{"before open inactive", "after open active",
                                           "before load frmTest <Form> old", "after load frmTest <Form> old",
                                           "before load lblName <lblName> old", "after load lblName <lblName> new",
                                           "before close active", "after close inactive"}));
}

// Guards against Active read from a form resource being applied before the
// package name that follows it (no file yet) or not at all.
TEST_F(LanguageControllerTest, ActiveReadFromAResource) {
  WriteLanguageFile("Good", "<Form/>");
  TForm* form = NewObject<TForm>(nullptr);
  // Active = True is read before LangPackageName, so the controller must wait until the name is
  // known before opening the file, and must still end up active.
  ReadRootComponent(form, ParseDfm("object frmRes: TForm\n"
                                   "  object LangController: TZubLangController\n"
                                   "    Active = True\n"
                                   "    LangPackageName = 'Good'\n"
                                   "  end\n"
                                   "end\n",
                                   "frmRes.dfm"));
  auto* controller = dynamic_cast<TZubLangController*>(form->FindComponent("LangController"));
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->Active());
  EXPECT_NO_THROW(controller->GetReader());
  Free(form);
}

// Guards against a reader that keeps the exclusion list it was opened with
// when the controller's list changes (in place or by assignment).
TEST_F(LanguageControllerTest, ExcludeControlsChangesReachTheLiveReader) {
  auto* first = MakeControl<TLabel>(FForm, FForm, "lblFirst");
  auto* second = MakeControl<TLabel>(FForm, FForm, "lblSecond");
  WriteLanguageFile("TTestForm", "<Form><lblFirst Caption=\"1\"/><lblSecond Caption=\"2\"/></Form>");
  FController->SetLangPackageName("TTestForm");
  FController->SetActive(true);
  // Added after activation, so the reader opened earlier has to see the change.
  FController->ExcludeControls()->Add("lblFirst");
  first->SetCaption("kept");
  FController->GetReader().ReadComponent(FForm);
  EXPECT_EQ(first->Caption(), "kept");
  EXPECT_EQ(second->Caption(), "2");
  TStringList other;
  other.Add("lblSecond");
  // Assigning a new list replaces the old one: lblFirst is no longer excluded and takes "1", while
  // lblSecond is protected.
  FController->SetExcludeControls(&other);
  second->SetCaption("kept");
  FController->GetReader().ReadComponent(FForm);
  EXPECT_EQ(first->Caption(), "1");
  EXPECT_EQ(second->Caption(), "kept");
}

// ---- Folders and messages ----

struct TFolderRow {
  const char* Name;
  const char* CodePage;
  const char* Folder;  // "" for none
};

class LanguageFolderTest : public ::testing::TestWithParam<TFolderRow> {};

TEST_P(LanguageFolderTest, FolderFromTheInterfaceCodePage) {
  const TFolderRow& row = GetParam();
  // The three folders each get a file so that they exist on disk; only the code page should decide
  // which one is returned.
  TInstallation install(936, std::string("UICodePage=") + row.CodePage + "\n");
  for (const char* language : {"CHS", "CHT", "ENG"})
    install.Write(std::string("MultiLanguage/") + language + "/keep", "");
  // The expected result is the installation base plus the row's folder, or an empty string when
  // the row has none.
  EXPECT_EQ(GetLanguageFolder(false), *row.Folder ? install.Base() + row.Folder : std::string());
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageFolderTest,
                         ::testing::Values(TFolderRow{"Simplified", "936", "MultiLanguage/CHS/"},
                                           TFolderRow{"Traditional", "950", "MultiLanguage/CHT/"},
                                           TFolderRow{"English", "437", "MultiLanguage/ENG/"},
                                           TFolderRow{"Western", "1252", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LanguageMessageTest, MessageOrDefault) {
  TInstallation install(936, "UICodePage=936\n");
  install.Write("MultiLanguage/CHS/TfrmBaseGene.Lng",
                "<R><sOption Msg=\"Option\"/><sNoMsg Text=\"t\"/></R>");
  // A message is the Msg attribute of the element whose name is the key, in the file named by the
  // package.
  EXPECT_EQ(GetLangMsg(false, "TfrmBaseGene", "sOption", "d"), "Option");
  // Each failure case returns the default: an element without Msg, a missing element, a missing
  // file, or a malformed file.
  EXPECT_EQ(GetLangMsg(false, "TfrmBaseGene", "sNoMsg", "d"), "d");
  EXPECT_EQ(GetLangMsg(false, "TfrmBaseGene", "sMissing", "d"), "d");
  EXPECT_EQ(GetLangMsg(false, "TfrmOther", "sOption", "d"), "d");
  install.Write("MultiLanguage/CHS/Broken.Lng", "<R><sOption Msg=\"x\"></R>");
  EXPECT_EQ(GetLangMsg(false, "Broken", "sOption", "d"), "d");
}

// Without a language folder nothing is read, not even a file of that name
// in the current folder.
TEST(LanguageMessageTest, NoFolderNoLookup) {
  TInstallation install(936, "UICodePage=1252\n");
  // With UICodePage=1252 there is no folder, and GetLangMsg must not fall back to looking for the
  // file elsewhere.
  EXPECT_EQ(GetLanguageFolder(false), "");
  EXPECT_EQ(GetLangMsg(false, "TfrmBaseGene", "sOption", "d"), "d");
}

}  // namespace
