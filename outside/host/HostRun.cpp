/*
 * Runs the host's "run" command. ParseRunArgs turns command-line words into THostRunOptions, and
 * ParseHostScript turns script text into commands. HostRun first reads the script and opens the
 * company database. It then freezes the clock, redirects shell requests to out, loads the library,
 * takes a controller, sets its HostObject and creates the form. Next it plays the script through a
 * test driver and finishes the pictures, printing the dialog journal last. The clock, shell and
 * host window live in local scope objects, so each setup is undone when HostRun returns by any
 * path.
 */
#include "host/HostRun.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "host/HostApplication.h"
#include "host/HostPicture.h"
#include "host/HostWindow.h"
#include "host/Install.h"
#include "kulr31/DLLBaseCtrller.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TestDriver.h"
#include "platform/win/DynLib.h"
#include "platform/win/FileRead.h"
#include "platform/win/Messages.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "platform/win/SystemInfo.h"

const char* const HostRunUsage =
    "  run [options]          load the plug-in and drive its form; options:\n"
    "                           --plugin PATH   the library (default: Kulr31C.so\n"
    "                                           next to this program)\n"
    "                           --script FILE   a session script, one command a line:\n"
    "                                           focus PATH, type PATH TEXT, key NAME\n"
    "                                           (Enter, Esc, Tab, F2, Ctrl+S, ...),\n"
    "                                           click PATH, menu PATH (a menu item),\n"
    "                                           request MODE [NAME[=VALUE]...] (a run\n"
    "                                           request), answer mrOk mrNo ...,\n"
    "                                           pump, close; \"#\" starts a comment\n"
    "                           --user U --company C --db D   the host parameters\n"
    "                           --clock \"YYYY-MM-DD hh:mm:ss\"  freeze the plug-in's clock\n"
    "                           --png FILE      a picture of the form after the script\n"
    "                           --png-each DIR  a picture of each dialog shown\n"
    "                           --window        show the form on the display\n"
    "                         the installation comes from KULR_REGISTRY (see install);\n"
    "                         exit 0 form made, 1 form failed, 2 bad input,\n"
    "                         3 the plug-in could not be loaded or raised\n";

namespace {

// The host's texts are GBK bytes; the terminal reads UTF-8.
std::string ForTerminal(std::string_view bytes) {
  return WideToUtf8(CodePageToWide(HostCodePage, bytes));
}

// UTF-8 from the command line or a script to code page 936 bytes; nullopt
// when something cannot be written in that code page (or is not UTF-8).
std::optional<AnsiString> ToHostBytes(std::string_view utf8) {
  bool lost = false;
  // lost is set when a character has no mapping in the code page, and the whole text is then
  // refused rather than written with substitutes.
  AnsiString bytes = WideToCodePage(HostCodePage, Utf8ToWide(utf8), &lost);
  if (lost) return std::nullopt;
  return bytes;
}

// Case folding covers ASCII letters only; every other byte, including GBK bytes, must match
// exactly.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// ---- Script parsing ----

struct TNamedValue {
  const char* Name;
  int Value;
};

// Looked up with SameText, so "mrok" and "MRYES" are accepted as well.
const TNamedValue ModalResults[] = {
    {"mrOk", mrOk},   {"mrCancel", mrCancel}, {"mrAbort", mrAbort}, {"mrRetry", mrRetry},
    {"mrIgnore", mrIgnore}, {"mrYes", mrYes}, {"mrNo", mrNo},       {"mrAll", mrAll},
    {"mrNoToAll", mrNoToAll}, {"mrYesToAll", mrYesToAll}};

// Several names map to the same key: Enter and Return both give VK_RETURN, and Esc and Escape both
// give VK_ESCAPE.
const TNamedValue KeyNames[] = {
    {"Enter", VK_RETURN}, {"Return", VK_RETURN}, {"Esc", VK_ESCAPE},   {"Escape", VK_ESCAPE},
    {"Tab", VK_TAB},      {"Space", VK_SPACE},   {"Backspace", VK_BACK}, {"Delete", VK_DELETE},
    {"Insert", VK_INSERT}, {"Home", VK_HOME},    {"End", VK_END},      {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT}, {"Up", VK_UP},        {"Down", VK_DOWN},    {"Left", VK_LEFT},
    {"Right", VK_RIGHT}};

// Raised by the line parsers and caught in ParseHostScript, which rethrows it as EHostRunError
// prefixed with the source name and line number.
class TLineError {
public:
  explicit TLineError(std::string message) : Message(std::move(message)) {}
  std::string Message;
};

// Splits off the next blank-separated word; rest keeps what follows it,
// without the blanks in between.
std::string_view NextWord(std::string_view& rest) {
  // Trace: rest "  type a.b  hi" returns "type" and leaves rest as "a.b  hi". A blank-only rest
  // returns an empty word and leaves rest empty.
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  size_t end = rest.find_first_of(" \t", start);
  std::string_view word = rest.substr(start, end == std::string_view::npos ? rest.npos : end - start);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  size_t next = rest.find_first_not_of(" \t");
  rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
  return word;
}

// "sp01.edBegin": names of letters, digits and "_" joined by dots.
std::string ParsePath(std::string_view word, std::string_view command) {
  if (word.empty()) throw TLineError(std::string(command) + " needs a control's name path");
  // atStart is true while a name is expected, so a leading dot or "a..b" fails in the loop and a
  // trailing dot such as "a." fails after it.
  bool atStart = true;
  for (char c : word) {
    const bool nameChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_';
    if (c == '.' && !atStart) {
      atStart = true;
    } else if (nameChar) {
      atStart = false;
    } else {
      throw TLineError("bad name path " + QuotedExcerpt(word));
    }
  }
  if (atStart) throw TLineError("bad name path " + QuotedExcerpt(word));
  return std::string(word);
}

void NoMore(std::string_view rest, std::string_view command) {
  if (!rest.empty())
    throw TLineError(std::string(command) + " takes no more than that: " + QuotedExcerpt(rest));
}

uint16_t ParseKeyName(std::string_view name) {
  // A single letter or digit maps to its upper-case ASCII code, which is the Windows virtual-key
  // code for that key; for example, "s" gives 'S'.
  if (name.size() == 1) {
    char c = name[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    // Only "F" plus one or two characters is tried. n may collect junk from a non-digit, but
    // digits=false discards it. "F13" fails the range test, then falls through to the name table
    // and is reported as unknown.
    bool digits = name.size() <= 3;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') digits = false;
      n = n * 10 + (c - '0');
    }
    if (digits && n >= 1 && n <= 12) return static_cast<uint16_t>(VK_F1 + n - 1);
  }
  for (const TNamedValue& key : KeyNames)
    if (SameText(name, key.Name)) return static_cast<uint16_t>(key.Value);
  throw TLineError("unknown key " + QuotedExcerpt(name));
}

void ParseKey(std::string_view word, THostScriptCommand& command) {
  if (word.empty()) throw TLineError("key needs a key name");
  std::string_view rest = word;
  // Every part that ends in "+" is a modifier, and what is left after the last "+" is the key.
  // "Ctrl+Shift+S" sets ssCtrl and ssShift with key 'S', while "Ctrl+" leaves an empty key name,
  // which ParseKeyName rejects.
  for (;;) {
    size_t plus = rest.find('+');
    // A lone "+" at the end is not a key we know; an empty part is a typo.
    if (plus == std::string_view::npos) break;
    std::string_view modifier = rest.substr(0, plus);
    if (SameText(modifier, "Ctrl")) {
      command.Shift.Include(ssCtrl);
    } else if (SameText(modifier, "Shift")) {
      command.Shift.Include(ssShift);
    } else if (SameText(modifier, "Alt")) {
      command.Shift.Include(ssAlt);
    } else {
      throw TLineError("unknown modifier " + QuotedExcerpt(modifier) + " in " +
                       QuotedExcerpt(word));
    }
    rest = rest.substr(plus + 1);
  }
  command.Key = ParseKeyName(rest);
}

int ParseModalResult(std::string_view word) {
  for (const TNamedValue& result : ModalResults)
    if (SameText(word, result.Name)) return result.Value;
  throw TLineError("unknown modal result " + QuotedExcerpt(word));
}

int32_t ParseMode(std::string_view word) {
  if (word.empty()) throw TLineError("request needs a mode");
  // With at most ten digits, the int64 accumulator cannot overflow, and the range check comes
  // after the sign is applied. "-2147483648" passes, "2147483648" fails, and "-" alone fails
  // because it has no digits.
  int64_t mode = 0;
  const bool negative = word[0] == '-';
  std::string_view digits = negative ? word.substr(1) : word;
  bool ok = !digits.empty() && digits.size() <= 10;
  for (char c : digits) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) mode = mode * 10 + (c - '0');
  }
  if (negative) mode = -mode;
  if (!ok || mode < INT32_MIN || mode > INT32_MAX)
    throw TLineError("the mode " + QuotedExcerpt(word) + " is not a 32-bit integer");
  return static_cast<int32_t>(mode);
}

// "NAME" or "NAME=VALUE" for each component the request names.
void ParseRequestNames(std::string_view rest, THostScriptCommand& command) {
  while (!rest.empty()) {
    std::string_view word = NextWord(rest);
    const size_t equals = word.find('=');
    // Without "=", substr(0, npos) takes the whole word as the name and the value is empty. "a.b="
    // also gives an empty value. Names and Values grow together, so their indices always pair up.
    command.Names.push_back(ParsePath(word.substr(0, equals), "request"));
    std::optional<AnsiString> value =
        ToHostBytes(equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1));
    if (!value) throw TLineError("the value is not UTF-8 that code page 936 can hold");
    command.Values.push_back(std::move(*value));
  }
}

THostScriptCommand ParseLine(std::string_view line) {
  std::string_view rest = line;
  std::string_view verb = NextWord(rest);
  THostScriptCommand command;
  // Verbs are matched case-insensitively, so "Focus" and "FOCUS" work too.
  if (SameText(verb, "focus") || SameText(verb, "click") || SameText(verb, "menu")) {
    command.Op = SameText(verb, "focus")   ? THostScriptOp::Focus
                 : SameText(verb, "click") ? THostScriptOp::Click
                                           : THostScriptOp::Menu;
    command.Path = ParsePath(NextWord(rest), verb);
    NoMore(rest, verb);
  } else if (SameText(verb, "request")) {
    command.Op = THostScriptOp::Request;
    command.Mode = ParseMode(NextWord(rest));
    ParseRequestNames(rest, command);
  } else if (SameText(verb, "type")) {
    command.Op = THostScriptOp::Type;
    command.Path = ParsePath(NextWord(rest), verb);
    // The text is everything after the path: inner and trailing blanks are kept, and the leading
    // ones were removed by NextWord.
    if (rest.empty()) throw TLineError("type needs a text after the name path");
    std::optional<AnsiString> bytes = ToHostBytes(rest);
    if (!bytes) throw TLineError("the text is not UTF-8 that code page 936 can hold");
    command.Text = std::move(*bytes);
  } else if (SameText(verb, "key")) {
    command.Op = THostScriptOp::Key;
    ParseKey(NextWord(rest), command);
    NoMore(rest, verb);
  } else if (SameText(verb, "answer")) {
    command.Op = THostScriptOp::Answer;
    while (!rest.empty()) command.Answers.push_back(ParseModalResult(NextWord(rest)));
    if (command.Answers.empty()) throw TLineError("answer needs at least one modal result");
  } else if (SameText(verb, "pump") || SameText(verb, "close")) {
    command.Op = SameText(verb, "pump") ? THostScriptOp::Pump : THostScriptOp::Close;
    NoMore(rest, verb);
  } else {
    throw TLineError("unknown command " + QuotedExcerpt(verb));
  }
  return command;
}

const char* OpName(THostScriptOp op) {
  switch (op) {
    case THostScriptOp::Focus: return "focus";
    case THostScriptOp::Type: return "type";
    case THostScriptOp::Key: return "key";
    case THostScriptOp::Click: return "click";
    case THostScriptOp::Menu: return "menu";
    case THostScriptOp::Request: return "request";
    case THostScriptOp::Answer: return "answer";
    case THostScriptOp::Pump: return "pump";
    case THostScriptOp::Close: return "close";
  }
  // Returned only for a value outside the listed operations.
  return "?";
}

// ---- Running ----

// The installation's company database, from the registry's ClientPath.
std::string CompanyDbPath() {
  const char* const layOut =
      " (lay one out with \"kulr31-host install DIR\" and point KULR_REGISTRY at its "
      "registry.ini)";
  // An empty location means neither KULR_REGISTRY nor HOME gave a place for the registry file.
  const std::string registryFile = TRegistryFile::Location();
  if (registryFile.empty())
    throw EHostRunError(std::string("no demo installation: no registry file (KULR_REGISTRY and "
                                    "HOME are not set)") + layOut);
  struct stat st {};
  // Only a missing path stops the run here. Other stat errors fall through to the registry read,
  // which then reports what it finds.
  if (::stat(registryFile.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
    throw EHostRunError("no demo installation: the registry file " + QuotedExcerpt(registryFile, 200) +
                        " does not exist" + layOut);
  TRegistry registry(HKEY_LOCAL_MACHINE);
  AnsiString folder;
  if (registry.OpenKeyReadOnly(HelmarRegistryKey)) folder = registry.ReadString("ClientPath");
  if (folder.empty())
    throw EHostRunError("no demo installation: the registry file " +
                        QuotedExcerpt(registryFile, 200) +
                        " has no ClientPath under HKEY_LOCAL_MACHINE\\" +
                        std::string(HelmarRegistryKey) + layOut);
  // The registry hands paths out as bytes of the system code page.
  std::string path = WideToUtf8(CodePageToWide(CP_ACP, folder));
  // A separator is added unless the folder already ends in one, so the database name is joined as
  // a child of the folder.
  if (path.back() != '/' && path.back() != '\\') path += '/';
  return path + InstallCompanyDbName;
}

std::string ResultDataText(const Variant& data) {
  // Empty and Null are named because they have no text. Anything VarToStr cannot turn into text
  // gets a placeholder, so printing the event never aborts the run.
  if (data.IsEmpty()) return "Empty";
  if (data.IsNull()) return "Null";
  try {
    return "\"" + ForTerminal(VarToStr(data)) + "\"";
  } catch (const std::exception&) {
    return "(a value with no text form)";
  }
}

const char* EventName(int32_t code) {
  switch (code) {
    case DLLEVENT_FORMCREATE: return "form created";
    case DLLEVENT_FORMSHOW: return "form shown";
    case DLLEVENT_FORMHIDE: return "form hidden";
    case DLLEVENT_FORMDESTROY: return "form destroyed";
    case DLLEVENT_NOTIFY: return "notify";
  }
  return "unknown";
}

// A message text for one line: the platform's line breaks ("\r", "\r\n")
// would make the terminal overwrite what came before.
std::string OneLine(const AnsiString& text) {
  std::string shown = ForTerminal(text);
  std::string result;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\r' || shown[i] == '\n') {
      // "\r\n" counts as one break, so "a\r\nb\nc" prints as "a | b | c".
      if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') ++i;
      result += " | ";
    } else {
      result += shown[i];
    }
  }
  return result;
}

void PrintDialog(std::ostream& out, const TDialogRecord& record) {
  out << "dialog " << record.Serial << " (" << ForTerminal(record.FormClass) << ") \""
      << OneLine(record.Caption) << "\": " << OneLine(record.Text) << " -> " << record.Result;
  if (!record.AnsweredBy.empty()) out << " (" << ForTerminal(record.AnsweredBy) << ")";
  out << "\n";
}

// What a user's pick of a menu item does: nothing for an item the menu
// does not offer.
void PickMenuItem(TTestDriver& driver, const std::string& path) {
  TComponent& component = driver.FindComponent(path);
  TMenuItem* item = dynamic_cast<TMenuItem*>(&component);
  if (item == nullptr) throw EHostRunError(QuotedExcerpt(path) + " is not a menu item");
  // An enabled item that fails is hidden; a disabled item is reported as disabled even if it is
  // also hidden.
  if (!item->Enabled() || !item->Visible())
    throw EHostRunError("the menu item " + QuotedExcerpt(path) + " is " +
                        (item->Enabled() ? "hidden" : "disabled"));
  item->Click();
}

// The controller's data for a run request: element 1 is the request.
Variant RunRequestData(const THostScriptCommand& command) {
  Variant request;
  // Without names the request is [Mode]. With names it is [Mode, [true, [texts, values]]], where
  // each text is ["", name]. For example, "request 3 a=x" sends ["KULR31", [3, [true, [[["",
  // "a"]], ["x"]]]]].
  if (command.Names.empty()) {
    request = VarArrayOf({Variant(command.Mode)});
  } else {
    std::vector<Variant> texts, values;
    for (size_t i = 0; i < command.Names.size(); ++i) {
      texts.push_back(VarArrayOf({Variant(AnsiString()), Variant(AnsiString(command.Names[i]))}));
      values.push_back(Variant(command.Values[i]));
    }
    request = VarArrayOf({Variant(command.Mode),
                          VarArrayOf({Variant(true), VarArrayOf({VarArrayOf(texts),
                                                                  VarArrayOf(values)})})});
  }
  return VarArrayOf({Variant(AnsiString("KULR31")), request});
}

// Plays the commands on the form; false (the failure written) when one
// could not be carried out.
bool PlayScript(const std::vector<THostScriptCommand>& commands, TDLLBaseController& controller,
                TCustomForm& form, TTestDriver& driver, std::ostream& out, std::ostream& err) {
  for (const THostScriptCommand& command : commands) {
    out << "> " << OpName(command.Op);
    if (!command.Path.empty()) out << " " << command.Path;
    out << "\n";
    try {
      // Key, Request, Answer and Pump reach the form only through the driver or controller, so
      // they may still run after the form is freed.
      const bool needsForm = command.Op == THostScriptOp::Focus ||
                             command.Op == THostScriptOp::Type ||
                             command.Op == THostScriptOp::Click ||
                             command.Op == THostScriptOp::Menu || command.Op == THostScriptOp::Close;
      // The driver's root is the form: once it is freed, nothing may reach it.
      if (needsForm && controller.IsFormFreed())
        throw EHostRunError("the plug-in's form is already freed");
      switch (command.Op) {
        case THostScriptOp::Focus: driver.Focus(command.Path); break;
        case THostScriptOp::Type: driver.TypeText(command.Path, command.Text); break;
        case THostScriptOp::Key: driver.PressKey(command.Key, command.Shift); break;
        case THostScriptOp::Click: driver.Click(command.Path); break;
        case THostScriptOp::Menu: PickMenuItem(driver, command.Path); break;
        case THostScriptOp::Request: {
          const int32_t result = controller.ExecuteCommand(RunRequestData(command));
          out << "ExecuteCommand returned " << result << "\n";
          // A nonzero result stops the script here, and the caller turns that into a bad-input
          // exit.
          if (result != 0) throw EHostRunError("the plug-in did not take the run request");
          break;
        }
        case THostScriptOp::Answer:
          // Each result is queued separately in script order, so later dialogs receive later
          // answers.
          for (int answer : command.Answers) driver.AnswerNextDialogs({answer});
          break;
        case THostScriptOp::Pump: driver.Pump(); break;
        case THostScriptOp::Close: form.Close(); break;
      }
    } catch (const Exception& e) {
      // out is flushed so that the command echo prints before the error on a shared terminal.
      out.flush();
      err << "kulr31-host: script:" << command.Line << ": " << OneLine(e.Message()) << "\n";
      return false;
    } catch (const std::exception& e) {
      out.flush();
      err << "kulr31-host: script:" << command.Line << ": " << e.what() << "\n";
      return false;
    }
  }
  return true;
}

std::vector<THostScriptCommand> ReadScript(const std::string& file) {
  std::string text;
  try {
    // HostScriptLimit caps the script size. The read error becomes EHostRunError so that HostRun
    // reports it as bad input.
    text = ReadFileLimited(file, "the script", HostScriptLimit);
  } catch (const EInOutError& e) {
    throw EHostRunError(e.Message());
  }
  return ParseHostScript(text, "script");
}

}  // namespace

std::vector<THostScriptCommand> ParseHostScript(std::string_view text, const std::string& source) {
  std::vector<THostScriptCommand> commands;
  int lineNumber = 0;
  // The lineNumber == 0 test makes empty text pass through the loop once and yield no commands.
  // Blank and comment lines are counted too, so error positions match the file.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Removes the "\r" of a CRLF line ending so it does not become part of the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t first = line.find_first_not_of(" \t");
    // "#" starts a comment only as the first non-blank character; a "#" later in a line belongs to
    // the command.
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      THostScriptCommand command = ParseLine(line.substr(first));
      command.Line = lineNumber;
      commands.push_back(std::move(command));
    } catch (const TLineError& e) {
      throw EHostRunError(source + ":" + std::to_string(lineNumber) + ": " + e.Message);
    }
  }
  return commands;
}

namespace {

// "YYYY-MM-DD hh:mm:ss" naming a real moment; nullopt for anything else.
std::optional<TDateTime> ParseClock(std::string_view text) {
  // The text must be exactly 19 characters, with separators at offsets 4, 7, 10, 13 and 16. Each
  // digit is added to the field that the separators count up to.
  if (text.size() != 19) return std::nullopt;
  int fields[6] = {};
  for (size_t i = 0, field = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char separator = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : 0;
    if (separator != 0) {
      if (c != separator) return std::nullopt;
      ++field;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else {
      fields[field] = fields[field] * 10 + (c - '0');
    }
  }
  TDateTime date, time;
  // Year 0 is refused explicitly. TryEncodeDate and TryEncodeTime reject an impossible month, day,
  // hour, minute or second, and milliseconds are always 0.
  if (fields[0] < 1 || !TryEncodeDate(fields[0], fields[1], fields[2], date) ||
      !TryEncodeTime(fields[3], fields[4], fields[5], 0, time))
    return std::nullopt;
  return ComposeDateTime(date, time);
}

}  // namespace

THostRunOptions ParseRunArgs(const std::vector<std::string>& args) {
  THostRunOptions options;
  // The seen flags are indexed like names. The picture options keep their own "given twice" checks
  // in ParsePictureArg.
  bool seen[6] = {};
  for (size_t i = 0; i < args.size(); ++i) {
    static const char* const names[] = {"--plugin", "--script", "--user",
                                        "--company", "--db",    "--clock"};
    int which = -1;
    for (int n = 0; n < 6; ++n)
      if (args[i] == names[n]) which = n;
    // ParsePictureArg may move i past a value, and continue then goes on from the next argument.
    if (which < 0 && ParsePictureArg(args, i, options)) continue;
    if (which < 0) throw EHostRunError("run: unknown argument \"" + args[i] + "\"");
    if (seen[which]) throw EHostRunError(std::string("run: ") + names[which] + " given twice");
    seen[which] = true;
    if (i + 1 >= args.size()) throw EHostRunError(std::string("run: ") + names[which] + " needs a value");
    const std::string& value = args[++i];
    // An empty value is refused just like a missing one, so each option has content after parsing.
    if (value.empty()) throw EHostRunError(std::string("run: ") + names[which] + " needs a value");
    if (which == 0) {
      options.PluginPath = value;
    } else if (which == 1) {
      options.ScriptFile = value;
    } else if (which == 5) {
      options.Clock = ParseClock(value);
      if (!options.Clock)
        throw EHostRunError("run: --clock takes a real date and time \"YYYY-MM-DD hh:mm:ss\", not " +
                            QuotedExcerpt(value, 40));
    } else {
      std::optional<AnsiString> bytes = ToHostBytes(value);
      if (!bytes)
        throw EHostRunError(std::string("run: ") + names[which] +
                            " is not UTF-8 that code page 936 can hold");
      (which == 2 ? options.User : which == 3 ? options.Company : options.Database) = *bytes;
    }
  }
  return options;
}

int HostRun(const THostRunOptions& options, std::ostream& out, std::ostream& err) {
  // Errors go to err, the rest to out; out is flushed first so that the two
  // read in order on one terminal.
  const auto fail = [&]() -> std::ostream& {
    // out is flushed first, and the stream returned is err with the prefix already written, ready
    // for the message.
    out.flush();
    return err << "kulr31-host: ";
  };
  // Everything the user gave is checked before the plug-in is touched.
  std::vector<THostScriptCommand> script;
  std::shared_ptr<TCompanyDb> db;
  try {
    // The script is parsed and the database located before any plug-in code runs, so bad input
    // never loads the library.
    if (!options.ScriptFile.empty()) script = ReadScript(options.ScriptFile);
    db = std::make_shared<TCompanyDb>(CompanyDbPath());
  } catch (const Exception& e) {
    fail() << OneLine(e.Message()) << "\n";
    return HostRunBadInput;
  }

  // The clock is the runtime's, which the plug-in shares: frozen before the
  // plug-in is loaded, free again when the run ends.
  struct TClockScope {
    explicit TClockScope(const std::optional<TDateTime>& clock) : Set(clock.has_value()) {
      // The test clock is set before the library loads, and the destructor clears it on every
      // return path.
      if (Set) SetTestClock(*clock);
    }
    ~TClockScope() {
      if (Set) ClearTestClock();
    }
    bool Set;
  } clockScope(options.Clock);
  // This host has no desktop: what the plug-in asks the shell to open (a
  // report, a web report's address) is printed instead.
  struct TShellScope {
    explicit TShellScope(std::ostream& to) {
      SetShellHandler([&to](const AnsiString& verb, const AnsiString& target) {
        // An empty verb is printed as "open". Only a "properties" request on a path that cannot be
        // stat'ed makes the handler return false.
        to << "shell " << ForTerminal(verb.empty() ? AnsiString("open") : verb) << " "
           << ForTerminal(target) << "\n";
        // The properties dialog of a file, as text: its size and when it
        // was last written.
        if (CompareText(verb, "properties") == 0) {
          struct stat info {};
          if (::stat(ToNativePath(target).c_str(), &info) != 0) return false;
          char when[32];
          std::tm local{};
          // The modification time is printed in the local time zone.
          localtime_r(&info.st_mtime, &local);
          std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
          to << "  size " << static_cast<long long>(info.st_size) << " bytes, modified " << when << "\n";
        }
        return true;
      });
    }
    ~TShellScope() { SetShellHandler(nullptr); }
  } shellScope(out);
  // A window needs a display; without one the run stops before the plug-in is loaded.
  if (options.Window && !OpenHostDisplay(err)) return HostRunNoDisplay;
  // The pango metrics are installed before the form exists, so its layout and the later pictures
  // are measured the same way.
  if (options.Window || !options.PngFile.empty() || !options.PngEachDir.empty()) UseScreenMetrics();

  // File names from the command line are UTF-8; the loader takes names in
  // the system code page.
  const AnsiString pluginName =
      options.PluginPath.empty()
          ? GetHostExeDir() + HostPluginFileName
          : WideToCodePage(CP_ACP, Utf8ToWide(options.PluginPath));
  TDynLib library(pluginName);
  if (!library.Loaded()) {
    fail() << "cannot load the plug-in: " << OneLine(library.Error()) << "\n";
    return HostRunPluginFailed;
  }
  auto getController = library.ProcAs<TGetControllerProc>("GetController");
  if (!getController) {
    fail() << ForTerminal(pluginName) << " exports no GetController\n";
    return HostRunPluginFailed;
  }
  out << "loaded " << ForTerminal(GetModulePath(library.Handle())) << "\n";

  // Remembering the journal's length lets only this run's dialogs be printed. If the journal
  // shrinks below that length, printJournal starts again from 0.
  const size_t journalStart = Application().Journal().size();
  auto printJournal = [&] {
    const auto& journal = Application().Journal();
    for (size_t i = journalStart <= journal.size() ? journalStart : 0; i < journal.size(); ++i)
      PrintDialog(out, journal[i]);
  };

  // The host's own window, handed to the form as parameter 3: the form
  // repaints it when it moves or changes size, and each repaint is printed.
  // Declared before the controller, so that it outlives the form.
  struct THostWindow : IWindowTarget {
    // The allocated handle is the one passed to CreateForm as parameter 3.
    explicit THostWindow(std::ostream& to) : Out(to), Handle(AllocateHWnd(this)) {}
    ~THostWindow() override { DeallocateHWnd(Handle); }
    LRESULT WndProc(UINT msg, WPARAM, LPARAM) override {
      if (msg == WM_PAINT) Out << "host window repainted\n";
      return 0;
    }
    std::ostream& Out;
    HWND Handle;
  } hostWindow(out);

  std::unique_ptr<TDLLBaseController> controller;
  int32_t created = -1;
  try {
    // The unique_ptr takes ownership of the controller from GetController and deletes it on reset.
    controller.reset(getController());
    if (!controller) throw Exception("GetController returned no controller");
    // HostObject is set before CreateForm, so the form can reach the host while it is being made.
    controller->HostObject = Variant(THostApplication::Create(db));
    TDLLBaseController* self = controller.get();
    // The lambda is stored in the controller, so it holds a raw self pointer and not the
    // unique_ptr. Form destruction also prints the result the plug-in left.
    controller->OnEvent = TDLLEvent::FromFunction([&out, self](int32_t code, TObject*) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(code));
      out << "event " << hex << " (" << EventName(code) << ")";
      if (code == DLLEVENT_FORMDESTROY)
        out << ": ResultCode=" << self->ResultCode << " ResultData=" << ResultDataText(self->ResultData);
      out << "\n";
    });
    // Missing parameters default to user "DS" and to the company and database that the opened
    // database reports.
    const AnsiString user = options.User.empty() ? AnsiString("DS") : options.User;
    const AnsiString company = options.Company.empty() ? db->CompanyId() : options.Company;
    const AnsiString database = options.Database.empty() ? db->DatabaseName() : options.Database;
    out << "CreateForm [" << ForTerminal(user) << ", " << ForTerminal(company) << ", "
        << ForTerminal(database) << ", " << hostWindow.Handle << ", Empty]\n";
    created = controller->CreateForm(
        VarArrayOf({Variant(user), Variant(company), Variant(database),
                    Variant(hostWindow.Handle), Variant()}));
  } catch (const Exception& e) {
    fail() << "the plug-in raised: " << OneLine(e.Message()) << "\n";
    // Destroying the controller and pumping messages lets dialogs raised during teardown reach the
    // journal before it is printed. The std::exception path does neither and prints no journal.
    controller.reset();
    Application().ProcessMessages();
    printJournal();
    return HostRunPluginFailed;
  } catch (const std::exception& e) {
    fail() << "the plug-in raised: " << e.what() << "\n";
    controller.reset();
    return HostRunPluginFailed;
  }
  out << "CreateForm returned " << created << "\n";

  // Exit code 0 only when CreateForm returned 0. Script, picture and missing-form failures below
  // lower it to bad input.
  int code = created == 0 ? HostRunOk : HostRunFormFailed;
  {
    // Installed before the form shows: its OnShow may already ask something.
    TTestDriver driver(nullptr);
    if (created != 0 && !script.empty()) out << "the script is not played: the form failed\n";
    if (created == 0) {
      controller->SetVisible(-1);
      // Pumping after SetVisible lets the show run before the form is looked up by its handle.
      Application().ProcessMessages();
      TCustomForm* form = controller->IsFormFreed() ? nullptr : FindForm(controller->GetHandle());
      if (!form) {
        // A missing form is an error only when a script was given; without a script the run still
        // counts as done.
        if (!script.empty()) {
          fail() << "the plug-in shows no form to play the script on\n";
          code = HostRunBadInput;
        }
      } else {
        TTestDriver formDriver(form);
        // pictures goes out of scope at the end of this block, which restores the earlier dialog
        // driver before the controller is destroyed.
        THostDialogPictures pictures(options.PngEachDir, err);
        if (!PlayScript(script, *controller, *form, formDriver, out, err)) code = HostRunBadInput;
        Application().ProcessMessages();
        if (!FinishPictures(options, pictures, *controller, *form, err)) code = HostRunBadInput;
      }
    }
    // The controller is destroyed while driver is still alive, so dialogs shown during teardown
    // are still answered.
    controller.reset();
    Application().ProcessMessages();
  }
  // The journal is printed after everything else so it covers dialogs from creation, the script
  // and teardown.
  printJournal();
  return code;
}
