// The host's window on a real X server: Xvfb on a free display number,
// driven with xdotool. Typing, tabbing, F2 with a dialog answered and the
// key that closes the form must leave the same event log as the same
// session played through the test driver.
#include "host/HostWindow.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TestDriver.h"

extern char** environ;

namespace {

using TLog = std::vector<std::string>;

// A form with two edits; F2 asks a question, Esc closes the form.
class TSessionForm : public TForm {
public:
  TSessionForm(TComponent* owner, TLog& log) : TForm(owner), FLog(log) {
    SetName("frmSession");
    SetCaption("KulrWindowTest");
    SetBounds(0, 0, 300, 120);
    SetKeyPreview(true);
    for (const char* name : {"edA", "edB"}) {
      auto* edit = NewObject<TEdit>(this);
      edit->SetName(name);
      edit->SetParent(this);
      edit->SetBounds(10, name[2] == 'A' ? 10 : 40, 150, 21);
      edit->SetOnChange(TNotifyEvent::FromFunction([this, edit](TObject*) {
        FLog.push_back(std::string(edit->Name()) + "=" + std::string(edit->Text()));
      }));
      edit->SetOnEnter(TNotifyEvent::FromFunction([this, edit](TObject*) {
        FLog.push_back("enter " + std::string(edit->Name()));
      }));
    }
    SetOnKeyDown(TKeyEvent::FromFunction([this](TObject*, uint16_t& key, TShiftState) {
      if (key == VK_F2) {
        key = 0;
        FLog.push_back("answer " + std::to_string(MessageDlg("Go on?", mtConfirmation, mbYesNoCancel)));
      } else if (key == VK_ESCAPE) {
        key = 0;
        FLog.push_back("close");
        Close();
      }
    }));
  }

private:
  TLog& FLog;
};

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

class HostWindowTest : public testing::Test {
protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    RegisterStandardClasses();
    // A display number nobody holds.
    for (int n = 73; n < 200 && FDisplay < 0; ++n) {
      struct stat st {};
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (::stat(lock.c_str(), &st) != 0 && ::stat(socket.c_str(), &st) != 0) FDisplay = n;
    }
    ASSERT_GE(FDisplay, 0);
    const std::string name = ":" + std::to_string(FDisplay);
    FServer = Spawn({"Xvfb", name, "-screen", "0", "640x480x24", "-nolisten", "tcp"});
    ASSERT_GT(FServer, 0);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(FDisplay);
    struct stat st {};
    for (int i = 0; i < 100 && ::stat(socket.c_str(), &st) != 0; ++i)
      usleep(50 * 1000);
    ASSERT_EQ(::stat(socket.c_str(), &st), 0) << "Xvfb did not start on " << name;
    setenv("DISPLAY", name.c_str(), 1);
    // A hung window ends the program rather than the test run.
    alarm(60);
  }
  void TearDown() override {
    alarm(0);
    if (FDriver > 0) {
      kill(FDriver, SIGTERM);
      waitpid(FDriver, nullptr, 0);
    }
    if (FServer > 0) {
      kill(FServer, SIGTERM);
      waitpid(FServer, nullptr, 0);
    }
    Application().ProcessMessages();
  }
  int FDisplay = -1;
  pid_t FServer = -1;
  pid_t FDriver = -1;
};

// First in the program: once the toolkit has a display it keeps it.
TEST(HostWindowDisplayTest, NoDisplayIsAClearFailure) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  std::ostringstream err;
  EXPECT_FALSE(OpenHostDisplay(err));
  EXPECT_NE(err.str().find("--window needs a display"), std::string::npos) << err.str();
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

TEST_F(HostWindowTest, SessionInTheWindowLogsWhatTheScriptedSessionLogs) {
  // The scripted session.
  TLog scripted;
  {
    auto* form = new TSessionForm(nullptr, scripted);
    form->Show();
    TTestDriver driver(form);
    driver.TypeText("edA", "ab");
    driver.PressKey(VK_TAB);
    driver.TypeText("c");
    driver.AnswerNextDialogs({mrCancel});
    driver.PressKey(VK_F2);
    driver.PressKey(VK_ESCAPE);
    driver.Pump();
    Free(form);
  }
  ASSERT_EQ(scripted.back(), "close");

  std::ostringstream err;
  ASSERT_TRUE(OpenHostDisplay(err)) << err.str();
  TLog windowed;
  auto* form = new TSessionForm(nullptr, windowed);
  form->Show();
  static_cast<TWinControl*>(form->FindComponent("edA"))->SetFocus();
  // The same session as a person types it; the dialog is cancelled with
  // Esc in its own window.
  const std::string script =
      "w=$(xdotool search --sync --name KulrWindowTest | head -1); "
      "xdotool windowfocus --sync $w; sleep 0.3; xdotool type --delay 50 ab; xdotool key Tab; "
      "xdotool type c; xdotool key F2; sleep 0.5; "
      "d=$(xdotool search --sync --name Confirm | head -1); xdotool windowfocus --sync $d; sleep 0.3; "
      "xdotool key Escape; sleep 0.5; xdotool windowfocus --sync $w; sleep 0.2; xdotool key Escape";
  FDriver = Spawn({"sh", "-c", script});
  ASSERT_GT(FDriver, 0);
  bool gone = false;
  RunHostWindow(*form, [&gone] { return gone; });
  int status = 0;
  waitpid(FDriver, &status, 0);
  FDriver = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Free(form);
  EXPECT_EQ(windowed, scripted);
}

}  // namespace
