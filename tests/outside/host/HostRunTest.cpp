// The host's run command as a person meets it: the session script's parser
// (good lines, and bad lines named by their line number), and whole runs in
// this process against the built Kulr31C.so over a temporary demo
// installation, once as the library ships (no report form yet: the internal
// error) and once with a small report form of this test's own installed
// through the library's test hook.
#include "host/HostRun.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/Install.h"
#include "kulr31/DLLBaseCtrller.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/Shell.h"
#include "host/HostScript.h"
#include "platform/vcl/StdButtons.h"
#include "platform/win/DynLib.h"
#include "platform/win/FileRead.h"
#include "platform/vcl/Resources.h"
#include "platform/win/Platform.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempDir.h"
#include "HostTestSupport.h"

// The test's form class derives from the plug-in's condition form, whose
// library the build links into this test program (the plug-in recognises the
// base by class name). Its resource is its own, without the condition form's
// components: those would be objects of the plug-in's classes, which this
// program's fields cannot hold.
#include "forms/BaseGene.h"

#ifndef KULR_APPSERVER_MODULE_PATH
#error "the build passes the server module's path in KULR_APPSERVER_MODULE_PATH"
#endif

// A report form with one button that asks for confirmation, records a job
// and closes the form (freed on close), as the real form does after a
// submission.
class THostRunTestForm : public TfrmBaseGene {
  KULR_CLASS(THostRunTestForm, TfrmBaseGene)

  explicit THostRunTestForm(TComponent* owner) : TfrmBaseGene(owner) {
    SetBounds(0, 0, 300, 200);
    auto* button = new TButton(this);
    button->SetName("btnSubmit");
    button->SetParent(this);
    button->SetBounds(10, 10, 75, 25);
    button->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) {
      // "提交?" (submit?) in code page 936, from iconv -t GBK.
      if (MessageDlg("\xCC\xE1\xBD\xBB?", mtConfirmation, {mbYes, mbNo}) != mrYes) return;
      FJobStatus = DLLRESULT_SUBMITTED;
      FJobResult = Variant("J0001");
      Close();
    }));
    // Moves the form twice.
    auto* move = new TButton(this);
    move->SetName("btnMove");
    move->SetParent(this);
    move->SetBounds(100, 10, 75, 25);
    move->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) {
      SetBounds(Left() + 40, Top() + 30, Width(), Height());
      SetLeft(Left() + 10);
    }));
    SetOnClose(TCloseEvent::FromFunction([](TObject*, TCloseAction& action) { action = caFree; }));
    // A menu item that submits at the plug-in's clock and asks the shell to
    // show the report; a disabled one the user cannot pick.
    auto* menu = new TPopupMenu(this);
    auto* submit = new TMenuItem(this);
    submit->SetName("miSubmit");
    submit->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) {
      ShellOpen("http://127.0.0.1:1/Server/ReportView.aspx?MainTable=A1");
      FJobStatus = DLLRESULT_SUBMITTED;
      FJobResult = Variant(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()));
      Close();
    }));
    menu->Items()->Add(submit);
    auto* off = new TMenuItem(this);
    off->SetName("miOff");
    off->SetEnabled(false);
    menu->Items()->Add(off);
  }

  bool Initialize(const Variant& params) override {
    if (VarToStr(params[0]) == "fail") throw Exception("initialisation failed");
    FUserID = VarToStr(params[0]);
    FCompanyID = VarToStr(params[1]);
    FProgramID = "KULR31";
    // The host's window, as the form base keeps it.
    FHostWindow = params[3].AsInteger();
    return true;
  }
  // Takes a request with mode 1 as a submission of the request itself.
  void HandleRunRequest(const Variant& request) override {
    if (request[0].AsInteger() != 1) return;
    FJobStatus = DLLRESULT_SUBMITTED;
    FJobResult = Variant(DescribeVariant(request));
    Close();
  }
};

const TClass& THostRunTestForm::StaticClass() {
  static const TClass& record = TClassBuilder<THostRunTestForm>().Factory().Build();
  return record;
}

namespace {

// ---- The script parser ----

struct TGoodLine {
  const char* Name;
  const char* Line;
  THostScriptOp Op;
  const char* Path;
  AnsiString Text;
  uint16_t Key;
  TShiftState Shift;
  std::vector<int> Answers;
};

// Guards against commands read into the wrong fields, modifiers or key
// names lost, and typed text not converted to the form's code page.
TEST(HostRunScript, ParsesEachCommand) {
  const std::vector<TGoodLine> rows = {
      {"focus", "focus sp01.edBegin", THostScriptOp::Focus, "sp01.edBegin", "", 0, {}, {}},
      {"click_any_case", "CLICK btnOk", THostScriptOp::Click, "btnOk", "", 0, {}, {}},
      // "中文 x" from UTF-8 to code page 936 (iconv -t GBK): D6 D0 CE C4 20 78.
      {"type_keeps_inner_blanks_and_converts", "type edName \xE4\xB8\xAD\xE6\x96\x87 x",
       THostScriptOp::Type, "edName", "\xD6\xD0\xCE\xC4 x", 0, {}, {}},
      {"key_plain", "key Enter", THostScriptOp::Key, "", "", VK_RETURN, {}, {}},
      {"key_function", "key F12", THostScriptOp::Key, "", "", VK_F12, {}, {}},
      {"key_modifiers", "key Ctrl+Shift+s", THostScriptOp::Key, "", "", 'S', {ssCtrl, ssShift}, {}},
      {"key_alt_digit", "key alt+7", THostScriptOp::Key, "", "", '7', {ssAlt}, {}},
      {"answer_several", "answer mrYes mrno  mrCancel", THostScriptOp::Answer, "", "", 0, {},
       {mrYes, mrNo, mrCancel}},
      {"pump_with_blanks", "  pump  ", THostScriptOp::Pump, "", "", 0, {}, {}},
      {"close_crlf", "close\r", THostScriptOp::Close, "", "", 0, {}, {}},
  };
  for (const TGoodLine& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string text = std::string("# a comment\n\n") + row.Line + "\n";
    std::vector<THostScriptCommand> commands = ParseHostScript(text);
    ASSERT_EQ(commands.size(), 1u);
    const THostScriptCommand& c = commands[0];
    EXPECT_EQ(c.Line, 3);
    EXPECT_EQ(c.Op, row.Op);
    EXPECT_EQ(c.Path, row.Path);
    EXPECT_EQ(c.Text, row.Text);
    EXPECT_EQ(c.Key, row.Key);
    EXPECT_TRUE(c.Shift == row.Shift);
    EXPECT_EQ(c.Answers, row.Answers);
  }
}

struct TMenuOrRequestLine {
  const char* Name;
  const char* Line;
  THostScriptOp Op;
  const char* Path;
  int32_t Mode;
  std::vector<std::string> Names;
  std::vector<AnsiString> Values;
};

// Guards against a run request's mode, names or values read wrongly, and
// values not converted to the form's code page.
TEST(HostRunScript, ParsesMenuPicksAndRunRequests) {
  const std::vector<TMenuOrRequestLine> rows = {
      {"menu", "menu miOKNoExit", THostScriptOp::Menu, "miOKNoExit", 0, {}, {}},
      {"request_mode_only", "request 0", THostScriptOp::Request, "", 0, {}, {}},
      {"request_negative", "Request -3", THostScriptOp::Request, "", -3, {}, {}},
      // "委外" from UTF-8 to code page 936 (iconv -t GBK): CE AF CD E2.
      {"request_names_and_values", "request 4 sp01=S001 cbo03 lbl1=\xE5\xA7\x94\xE5\xA4\x96",
       THostScriptOp::Request, "", 4, {"sp01", "cbo03", "lbl1"}, {"S001", "", "\xCE\xAF\xCD\xE2"}},
  };
  for (const TMenuOrRequestLine& row : rows) {
    SCOPED_TRACE(row.Name);
    std::vector<THostScriptCommand> commands = ParseHostScript(row.Line);
    ASSERT_EQ(commands.size(), 1u);
    const THostScriptCommand& c = commands[0];
    EXPECT_EQ(c.Op, row.Op);
    EXPECT_EQ(c.Path, row.Path);
    EXPECT_EQ(c.Mode, row.Mode);
    EXPECT_EQ(c.Names, row.Names);
    EXPECT_EQ(c.Values, row.Values);
  }
}

struct TBadLine {
  const char* Name;
  const char* Script;
  const char* Message;  // the whole message, "script:LINE: ..."
};

// Guards against a bad script running half-way or blaming the wrong line:
// the first bad line is named with its number and what is wrong with it.
TEST(HostRunScript, RefusesBadLinesWithTheirNumbers) {
  const std::vector<TBadLine> rows = {
      {"unknown_command", "pump\nfly away\n", "script:2: unknown command \"fly\""},
      {"missing_path", "# c\nclick\n", "script:2: click needs a control's name path"},
      {"bad_path", "focus sp01..edBegin", "script:1: bad name path \"sp01..edBegin\""},
      {"extra_argument", "focus a b", "script:1: focus takes no more than that: \"b\""},
      {"type_without_text", "\n\n\ntype edName  ", "script:4: type needs a text after the name path"},
      // Thai "ก" (U+0E01) has no code page 936 form.
      {"type_unmappable", "type edName \xE0\xB8\x81",
       "script:1: the text is not UTF-8 that code page 936 can hold"},
      {"type_invalid_utf8", "type edName \xFF", "script:1: the text is not UTF-8 that code page 936 can hold"},
      {"unknown_key", "key F13", "script:1: unknown key \"F13\""},
      {"unknown_modifier", "key Meta+A", "script:1: unknown modifier \"Meta\" in \"Meta+A\""},
      {"empty_modifier", "key Ctrl++", "script:1: unknown modifier \"\" in \"Ctrl++\""},
      {"key_missing", "key", "script:1: key needs a key name"},
      {"answer_empty", "answer", "script:1: answer needs at least one modal result"},
      {"answer_unknown", "answer mrOk mrMaybe", "script:1: unknown modal result \"mrMaybe\""},
      {"pump_argument", "pump 3", "script:1: pump takes no more than that: \"3\""},
      {"menu_missing_path", "menu", "script:1: menu needs a control's name path"},
      {"menu_two_paths", "menu a b", "script:1: menu takes no more than that: \"b\""},
      {"request_without_mode", "request", "script:1: request needs a mode"},
      {"request_mode_not_a_number", "request OK", "script:1: the mode \"OK\" is not a 32-bit integer"},
      {"request_mode_too_large", "request 2147483648",
       "script:1: the mode \"2147483648\" is not a 32-bit integer"},
      {"request_bad_name", "request 1 sp01=1 =2", "script:1: request needs a control's name path"},
      {"request_unmappable_value", "request 1 sp01=\xE0\xB8\x81",
       "script:1: the value is not UTF-8 that code page 936 can hold"},
      // The line's bytes reach the terminal escaped, never as they are.
      {"escape_sequence", "\x1B]0;pwned\x07 a", "script:1: unknown command \"\\x1B]0;pwned\\x07\""},
      {"invalid_utf8", "focus \xFF\xFE", "script:1: bad name path \"\\xFF\\xFE\""},
  };
  for (const TBadLine& row : rows) {
    SCOPED_TRACE(row.Name);
    try {
      ParseHostScript(row.Script);
      ADD_FAILURE() << "no error";
    } catch (const EHostRunError& e) {
      EXPECT_EQ(e.Message(), row.Message);
    }
  }
}

// Guards against options silently ignored or taken for each other.
TEST(HostRunArgs, ReadsOptionsAndRefusesBadOnes) {
  THostRunOptions options = ParseRunArgs(
      {"--script", "s.txt", "--user", "U01", "--plugin", "/x/K.so", "--company", "C9", "--db", "D"});
  EXPECT_EQ(options.PluginPath, "/x/K.so");
  EXPECT_EQ(options.ScriptFile, "s.txt");
  EXPECT_EQ(options.User, "U01");
  EXPECT_EQ(options.Company, "C9");
  EXPECT_EQ(options.Database, "D");

  const THostRunOptions clocked = ParseRunArgs({"--clock", "2024-02-29 23:59:58"});
  ASSERT_TRUE(clocked.Clock.has_value());
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", *clocked.Clock), "2024-02-29 23:59:58");
  EXPECT_FALSE(options.Clock.has_value());

  const std::vector<std::vector<std::string>> bad = {
      {"--user"}, {"--user", ""}, {"--colour", "red"}, {"extra"}, {"--db", "a", "--db", "b"},
      {"--clock", "2023-02-29 10:00:00"}, {"--clock", "2024-03-15 24:00:00"},
      {"--clock", "2024-03-15T09:30:00"}, {"--clock", "2024-3-15 09:30:00"},
      {"--clock", "0000-01-01 00:00:00"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    EXPECT_THROW(ParseRunArgs(args), EHostRunError);
  }
}

// ---- Whole runs ----

using TSetClassHook = bool (*)(const char*);

class HostRunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Folder = new std::string(HostScratchFolder());
    TInstallOptions install;
    install.Folder = *Folder + "/demo";
    install.ServerModule = KULR_APPSERVER_MODULE_PATH;
    install.SeedFile = KULR_HOST_SEED_FILE;
    Registry = new std::string(InstallDemo(install).RegistryFile);
    // The same library the run command loads (one handle, never unloaded):
    // the plug-in's test build, whose hooks set the form class.
    Library = new TDynLib(KULR_TEST_PLUGIN_PATH);
    ASSERT_TRUE(Library->Loaded()) << Library->Error();
    SetControllerClass = Library->ProcAs<TSetClassHook>("KulrTestSetControllerClass");
    SetFormClass = Library->ProcAs<TSetClassHook>("KulrTestSetFormClass");
    ASSERT_NE(SetFormClass, nullptr) << "library built without KULR_PLUGIN_TEST_HOOKS";
    RegisterClass(THostRunTestForm::StaticClass());
    RegisterResource("THostRunTestForm", "object HostRunTestForm: THostRunTestForm\nend\n",
                     "HostRunTest.cpp");
  }

  void SetUp() override {
    ASSERT_NE(SetFormClass, nullptr);
    ASSERT_TRUE(SetControllerClass("TDLLRPCtrller"));
    FOldCodePage = GetACP();
    FEnv = std::make_unique<TScopedEnv>("KULR_REGISTRY", *Registry);
    InitializePlatform();
  }
  void TearDown() override {
    SetFormClass(nullptr);
    FEnv.reset();
    SetSystemCodePage(FOldCodePage);
  }

  // Run options that load the plug-in's test build.
  static THostRunOptions TestOptions() {
    THostRunOptions options;
    options.PluginPath = KULR_TEST_PLUGIN_PATH;
    return options;
  }

  std::string WriteScript(const std::string& text) {
    std::string path = *Folder + "/session.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  static inline std::string* Folder = nullptr;
  static inline std::string* Registry = nullptr;
  static inline TDynLib* Library = nullptr;
  static inline TSetClassHook SetControllerClass = nullptr;
  static inline TSetClassHook SetFormClass = nullptr;

  std::unique_ptr<TScopedEnv> FEnv;
  int FOldCodePage = 0;
};

// Guards against the plug-in's internal error escaping, crashing the host or
// passing for success: it is printed on one line and gives exit code 3.
TEST_F(HostRunTest, ReportsTheMissingFormClassWithExitCode3) {
  ASSERT_TRUE(SetFormClass(nullptr));
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(TestOptions(), out, err), HostRunPluginFailed);
  const std::string text = out.str();
  EXPECT_NE(text.find("loaded "), std::string::npos) << text;
  EXPECT_EQ(err.str(),
            "kulr31-host: the plug-in raised: ORLAN DLL Internal Error : | Not Assign "
            "\"frmBaseGeneClass\" varible\n");
  // Nothing was created, so no event came before the error.
  EXPECT_EQ(text.find("event "), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a bare CR would overwrite the line";
}

// Guards against a full session losing an event, the result or a dialog:
// the form is made and shown, the script answers the confirmation and clicks
// the button that submits and closes, and 0x130 carries the result.
TEST_F(HostRunTest, PlaysAScriptToTheEndAndPrintsTheResult) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.User = "U01";
  options.ScriptFile = WriteScript(
      "# submit and confirm\n"
      "answer mrYes\n"
      "click btnSubmit\n"
      "pump\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunOk);
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  const std::vector<std::string> inOrder = {
      "CreateForm [U01, ",
      "event 0x100 (form created)\n",
      "CreateForm returned 0\n",
      "event 0x110 (form shown)\n",
      "> answer\n",
      "> click btnSubmit\n",
      "event 0x130 (form destroyed): ResultCode=1 ResultData=\"J0001\"\n",
      // "提交?" decoded for the terminal.
      "(TMessageForm) \"Confirm\": \xE6\x8F\x90\xE4\xBA\xA4? -> 6 (driver)\n",
  };
  size_t at = 0;
  for (const std::string& part : inOrder) {
    SCOPED_TRACE(part);
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found + part.size();
  }
}

// Guards against a menu pick that never reaches the item's OnClick, a
// disabled item that can be picked, a clock that does not reach the
// plug-in, and a shell request that is lost on a host without a desktop.
TEST_F(HostRunTest, MenuPicksRunAtTheFixedClockAndShellRequestsArePrinted) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.Clock = ParseRunArgs({"--clock", "2024-03-15 09:30:00"}).Clock;
  options.ScriptFile = WriteScript("menu miSubmit\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunOk) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("> menu miSubmit\nshell open http://127.0.0.1:1/Server/ReportView.aspx?MainTable=A1\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("ResultData=\"2024-03-15 09:30:00\""), std::string::npos) << text;
  EXPECT_NE(FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()), "2024-03-15 09:30:00")
      << "the clock runs again after the run";

  options.ScriptFile = WriteScript("menu miOff\n");
  std::ostringstream offOut, offErr;
  EXPECT_EQ(HostRun(options, offOut, offErr), HostRunBadInput);
  EXPECT_EQ(offErr.str(), "kulr31-host: script:1: the menu item \"miOff\" is disabled\n");
  options.ScriptFile = WriteScript("menu btnSubmit\n");
  std::ostringstream notOut, notErr;
  EXPECT_EQ(HostRun(options, notOut, notErr), HostRunBadInput);
  EXPECT_EQ(notErr.str(), "kulr31-host: script:1: \"btnSubmit\" is not a menu item\n");
}

// Guards against the host's window not reaching the form (parameter 3) or
// not being repainted when the form moves.
TEST_F(HostRunTest, TheHostsWindowIsRepaintedWhenTheFormMoves) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.ScriptFile = WriteScript("click btnMove\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunOk) << err.str();
  const std::string text = out.str();
  EXPECT_EQ(text.find(", 0, Empty]"), std::string::npos) << "no window handed over\n" << text;
  const size_t click = text.find("> click btnMove\n");
  ASSERT_NE(click, std::string::npos) << text;
  const std::string after = text.substr(click);
  size_t repaints = 0;
  for (size_t at = after.find("host window repainted\n"); at != std::string::npos;
       at = after.find("host window repainted\n", at + 1))
    ++repaints;
  EXPECT_EQ(repaints, 2u) << "one for each move\n" << text;
}

// Guards against Ctrl+Alt+V (the plug-in file's properties) going unanswered:
// the host names the file and says its size and time.
TEST_F(HostRunTest, PropertiesOfThePluginFileAreAnswered) {
  ASSERT_TRUE(SetFormClass("TfrmKulr31"));
  THostRunOptions options = TestOptions();
  options.ScriptFile = WriteScript("key Ctrl+Alt+V\nkey Ctrl+V\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunOk) << err.str();
  const std::string text = out.str();
  const size_t at = text.find("> key\nshell properties /");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NE(text.find(" bytes, modified ", at), std::string::npos) << text;
  const size_t first = text.find("shell properties", at);
  EXPECT_EQ(text.find("shell properties", first + 1), std::string::npos) << "Ctrl+V alone asks nothing\n" << text;
}

// Guards against a run request built in another shape than the form reads
// ([Mode, [by-name flag, [texts, values]]]) or passed without its mode.
TEST_F(HostRunTest, RequestReachesTheFormThroughExecuteCommand) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.ScriptFile = WriteScript("request 0\nrequest 1 sp01=S001 cbo03\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunOk) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("> request\nExecuteCommand returned 0\n> request\nExecuteCommand returned 0\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("ResultData=\"[1, [True, [[[\"\", \"sp01\"], [\"\", \"cbo03\"]], "
                      "[\"S001\", \"\"]]]]\""),
            std::string::npos) << text;
}

// Guards against a failed form passing for success or the script playing on
// it: CreateForm -1 gives exit code 1, the error box is printed, and the
// controller still frees the form it kept.
TEST_F(HostRunTest, AFormThatFailsGivesExitCode1) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.User = "fail";
  options.ScriptFile = WriteScript("click btnSubmit\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunFormFailed);
  const std::string text = out.str();
  EXPECT_NE(text.find("CreateForm returned -1\nthe script is not played"), std::string::npos) << text;
  EXPECT_EQ(text.find("> click"), std::string::npos) << text;
  EXPECT_NE(text.find("event 0x130 (form destroyed): ResultCode=0 ResultData=Empty"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("initialisation failed"), std::string::npos) << text;
}

// Guards against a script that names a missing control passing for success,
// and against anything running when the script has a bad line.
TEST_F(HostRunTest, ScriptFailuresGiveExitCode2) {
  ASSERT_TRUE(SetFormClass("THostRunTestForm"));
  THostRunOptions options = TestOptions();
  options.ScriptFile = WriteScript("click btnNothing\n");
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunBadInput);
  EXPECT_EQ(err.str().find("kulr31-host: script:1: "), 0u) << err.str();
  EXPECT_EQ(out.str().find("script:1: "), std::string::npos) << "errors go to err only";
  EXPECT_NE(out.str().find("event 0x130"), std::string::npos) << "the controller is freed";

  options.ScriptFile = WriteScript("pump\nclick\n");
  std::ostringstream refused, refusedErr;
  EXPECT_EQ(HostRun(options, refused, refusedErr), HostRunBadInput);
  EXPECT_EQ(refused.str(), "");
  EXPECT_EQ(refusedErr.str(), "kulr31-host: script:2: click needs a control's name path\n");
}

// Guards against a script that is no regular file blocking the host (a FIFO)
// or filling its memory (/dev/zero), and a folder passing for an empty script:
// each is refused by name, with code 2, before the plug-in is loaded.
TEST_F(HostRunTest, ScriptsThatAreNoRegularFileAreRefused) {
  const std::string fifo = *Folder + "/script.fifo";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = *Folder + "/big-script.txt";
  std::ofstream(big) << "pump\n";
  ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(DefaultReadLimit) + 1), 0);
  const struct {
    std::string Path;
    const char* Says;
  } rows[] = {{fifo, "not a regular file (a FIFO)"},
              {"/dev/zero", "not a regular file (a character device)"},
              {*Folder, "not a regular file (a folder)"},
              {*Folder + "/missing.txt", "No such file"},
              {big, "larger than the limit"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Path);
    THostRunOptions options;
    options.ScriptFile = row.Path;
    std::ostringstream out, err;
    EXPECT_EQ(HostRun(options, out, err), HostRunBadInput);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("the script \"" + row.Path + "\""), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(row.Says), std::string::npos) << err.str();
  }
  ::unlink(fifo.c_str());
  ::unlink(big.c_str());
}

// Guards against running without an installation: a clear message and code
// 2 before the plug-in is loaded.
TEST_F(HostRunTest, RefusesToRunWithoutAnInstallation) {
  const std::string empty = *Folder + "/empty-registry.ini";
  std::ofstream(empty) << "; nothing\n";
  TScopedEnv env("KULR_REGISTRY", empty);
  InitializePlatform();
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(TestOptions(), out, err), HostRunBadInput);
  EXPECT_NE(err.str().find("no demo installation: the registry file \"" + empty + "\" has no"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");

  // A registry file that is not there is named, not taken for an empty one.
  const std::string missing = *Folder + "/no-registry.ini";
  TScopedEnv gone("KULR_REGISTRY", missing);
  std::ostringstream out2, err2;
  EXPECT_EQ(HostRun(TestOptions(), out2, err2), HostRunBadInput);
  EXPECT_NE(err2.str().find("the registry file \"" + missing + "\" does not exist"),
            std::string::npos)
      << err2.str();
}

// Guards against a missing or wrong library passing silently.
TEST_F(HostRunTest, APluginThatCannotBeLoadedGivesExitCode3) {
  THostRunOptions options = TestOptions();
  options.PluginPath = *Folder + "/no-such-plugin.so";
  std::ostringstream out, err;
  EXPECT_EQ(HostRun(options, out, err), HostRunPluginFailed);
  EXPECT_NE(err.str().find("cannot load the plug-in"), std::string::npos) << err.str();
}

}  // namespace
