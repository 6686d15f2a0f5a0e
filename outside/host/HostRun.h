// The host's "run" command: finds the demo installation through the
// registry, loads the plug-in by name, hands it the application object and an
// event handler, creates and shows its form, plays a session script on the
// form through the component model's test driver, pumps the message loop,
// prints every event and dialog, and frees the controller. The session
// script is a tiny line language, parsed whole before anything runs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "companydata/CompanyDb.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Events.h"

// A bad run command line, session script or installation; the message says
// where ("script:3: ...") and what.
class EHostRunError : public EHostError {
public:
  using EHostError::EHostError;
  const char* ClassName() const override { return "EHostRunError"; }
};

// The plug-in's file name, looked for next to the host program.
inline constexpr char HostPluginFileName[] = "Kulr31C.so";

// Exit codes of the command.
inline constexpr int HostRunOk = 0;              // CreateForm returned 0
inline constexpr int HostRunFormFailed = 1;      // CreateForm returned -1
inline constexpr int HostRunBadInput = 2;        // command line, script or installation
inline constexpr int HostRunPluginFailed = 3;    // not loaded, or it raised

// ---- Session scripts ----
// A session script is typed by a person: a larger file is refused rather
// than parsed into commands that take many times its size.
inline constexpr size_t HostScriptLimit = size_t{1} << 20;

enum class THostScriptOp { Focus, Type, Key, Click, Menu, Request, Answer, Pump, Close };

struct THostScriptCommand {
  int Line = 0;  // 1-based, in the script file
  THostScriptOp Op = THostScriptOp::Pump;
  std::string Path;          // focus, type, click, menu: the component's name path
  AnsiString Text;           // type: code page 936 bytes
  uint16_t Key = 0;          // key
  TShiftState Shift;         // key
  std::vector<int> Answers;  // answer: modal results
  int32_t Mode = 0;                // request: the run request's mode
  std::vector<std::string> Names;  // request: the components named in its condition set
  std::vector<AnsiString> Values;  // request: their values (936 bytes; "" when not given)
};

// One command a line; blank lines and lines starting with "#" are skipped:
//   focus PATH | type PATH TEXT | key [Ctrl+][Shift+][Alt+]NAME | click PATH
//   menu PATH | request MODE [COMPONENT[=VALUE]...] | answer RESULT... | pump | close
// menu picks a menu item (its OnClick runs; a disabled or hidden item
// cannot be picked). request hands the controller's ExecuteCommand the run
// request [MODE] or, with components, [MODE, [True, [texts, values]]]: the
// form checks the named components by name, and a request it accepts
// presses OK (MODE 1, 2) or the button of RunByMode (MODE 3 and up). VALUE
// is UTF-8 up to the next blank.
// TEXT is the rest of the line in UTF-8 (stored as code page 936 bytes);
// NAME is a letter, a digit, F1..F12, Enter, Esc, Tab, Space, Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right;
// RESULT is mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo, mrAll,
// mrNoToAll, mrYesToAll. Names and keywords ignore ASCII case. Raises
// EHostRunError "<source>:LINE: message" for the first bad line.
std::vector<THostScriptCommand> ParseHostScript(std::string_view text,
                                                const std::string& source = "script");

// ---- The command ----
struct THostRunOptions {
  std::string PluginPath;  // "": HostPluginFileName next to the host program
  std::string ScriptFile;  // "": no script
  AnsiString User;         // "": "DS", the demo company's administrator
  AnsiString Company;      // "": the company database's company id
  AnsiString Database;     // "": the company database's database name
  // The plug-in's clock, frozen for the whole run, so a job record can be
  // reproduced; nullopt: the real clock.
  std::optional<TDateTime> Clock;
  std::string PngFile;     // --png: the form's picture after the script
  std::string PngEachDir;  // --png-each: a picture per dialog shown
  bool Window = false;     // --window: show the form on the display
};

// The arguments after "run":
//   [--plugin PATH] [--script FILE] [--user U] [--company C] [--db D]
//   [--clock "YYYY-MM-DD hh:mm:ss"] [--png FILE] [--png-each DIR] [--window]
// User, company and database are UTF-8 here and become 936 bytes; the clock
// must be a real date and time. Raises EHostRunError for anything else.
THostRunOptions ParseRunArgs(const std::vector<std::string>& args);

// Runs the plug-in as described above, writing what happens (UTF-8) to out
// and every failure ("kulr31-host: ...") to err, and returns one of the exit
// codes. Needs the platform initialised and KULR_REGISTRY naming a demo
// installation. Raises nothing: failures are written and given their code.
int HostRun(const THostRunOptions& options, std::ostream& out, std::ostream& err);

// The usage lines of the command, for the host's help text.
extern const char* const HostRunUsage;
