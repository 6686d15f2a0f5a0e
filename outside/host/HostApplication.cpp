/*
 * Implements the host's application object, which callers reach through its dispatch table. The
 * constructor builds the system, query and lookup services once, all sharing the company database
 * and one THostScript. Simple members may first be made to fail by FailingMembers in the options,
 * then record their call and answer on the script. GetMessage, CallHelp and GetFileList run fixed
 * statements through Journaled, whose lambda fills in the answer text and may return a value. The
 * Script members and JournalText pass straight to the shared script.
 */
#include "host/HostApplication.h"

#include <cctype>

#include "host/LookupService.h"
#include "host/QueryService.h"
#include "host/SystemService.h"
#include "platform/rtl/SysUtils.h"

TDispatchRef THostApplication::Create(std::shared_ptr<TCompanyDb> db, THostOptions options) {
  return TDispatchRef(new THostApplication(std::move(db), options));
}

THostApplication::THostApplication(std::shared_ptr<TCompanyDb> db, THostOptions options)
    : FDb(std::move(db)), FScript(std::make_shared<THostScript>()), FOptions(std::move(options)) {
  // Rejected before the services are built, because each of them is handed FDb.
  if (!FDb) throw EHostError("THostApplication: no company database");
  // The services share the database and the script but not the application
  // object, so no reference cycle keeps anything alive.
  FSystemService = TDispatchRef(new THostSystemService(FDb, FScript));
  FQueryService = TDispatchRef(new THostQueryService(FDb, FScript));
  FLookupService = TDispatchRef(new THostLookupService(FDb, FScript));
}

const TDispatchTable& THostApplication::DispatchTable() const {
  // A function-local static, so the table is built once and shared by every instance; the outside
  // names can differ from the methods, as "Com_Counter" maps to ComCounter.
  static const TDispatchTable table =
      TDispatchTableBuilder<THostApplication>("THostApplication")
          .AddMethod("VersionType", &THostApplication::VersionType)
          .AddMethod("ProductID", &THostApplication::ProductID)
          .AddMethod("GetMessage", &THostApplication::GetMessage)
          .AddMethod("CallHelp", &THostApplication::CallHelp)
          .AddMethod("GetFileList", &THostApplication::GetFileList)
          .AddMethod("Com_Counter", &THostApplication::ComCounter)
          .AddMethod("Com_Validator", &THostApplication::ComValidator)
          .AddMethod("Com_F2Window", &THostApplication::ComF2Window)
          .AddMethod("ScriptDatePick", &THostApplication::ScriptDatePickMember)
          .AddMethod("ScriptLookup", &THostApplication::ScriptLookupMember)
          .AddMethod("ScriptPhrase", &THostApplication::ScriptPhraseMember)
          .AddProperty("JournalText", &THostApplication::JournalTextMember)
          .Build();
  return table;
}

// A name matches only when it equals member exactly. The failure is recorded on the script before
// the throw, so the journal shows the refused call.
void THostApplication::FailIfAsked(const char* member) {
  for (const AnsiString& failing : FOptions.FailingMembers) {
    if (failing != member) continue;
    const AnsiString message = AnsiString(member) + ": not available on this host";
    FScript->Record(member, "", "error: " + message);
    throw EHostError(message);
  }
}

int32_t THostApplication::VersionType() {
  FailIfAsked("VersionType");
  FScript->Record("VersionType", "", std::to_string(FOptions.VersionType));
  return FOptions.VersionType;
}

int32_t THostApplication::ProductID() {
  FailIfAsked("ProductID");
  FScript->Record("ProductID", "", std::to_string(FOptions.ProductID));
  return FOptions.ProductID;
}

namespace {
// An empty text gives true; GetMessage checks for six characters first.
bool AllDigits(const AnsiString& text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The elements of a one-dimensional array argument; EHostError otherwise.
std::vector<Variant> ArrayArg(const Variant& value, size_t count, const char* what, const char* shape) {
  const Variant& v = value.Deref();
  const TVarArray* array = v.GetIf<TVarArray>();
  // The count is fixed per caller, so CallHelp given three elements, or a single string, is
  // refused with the expected shape in the message.
  if (!array || array->DimCount() != 1 || array->Elements().size() != count)
    throw EHostError(AnsiString(what) + ": the argument is " + shape + ", got " + DescribeVariant(v));
  return std::vector<Variant>(array->Elements().begin(), array->Elements().end());
}
}  // namespace

AnsiString THostApplication::GetMessage(const Variant& type, const Variant& number) {
  // Described from the raw Variants, so the journal shows the arguments as given, not as
  // converted.
  const AnsiString argsText = DescribeVariant(type) + ", " + DescribeVariant(number);
  return FScript->Journaled("GetMessage", argsText, [&](AnsiString& answer) {
    const AnsiString t = HostText(HostArgText(type, "GetMessage type"));
    const AnsiString n = HostText(HostArgText(number, "GetMessage number"));
    // "e" with "000123" passes, and UPPER(?1) lets it match type "E". "E1", or "12345", is
    // refused.
    if (t.size() != 1 || !std::isalpha(static_cast<unsigned char>(t[0])))
      throw EHostError("GetMessage: the message type is one letter, got '" + t + "'");
    if (n.size() != 6 || !AllDigits(n))
      throw EHostError("GetMessage: the message number is six digits, got '" + n + "'");
    // t and n hold 936 bytes but are bound as UTF-8. This is safe here because the checks above
    // allow only ASCII letters and digits, which are the same in both.
    std::vector<THostRow> rows =
        FDb->Select("SELECT TEXT FROM MESSAGES WHERE MSGTYPE = UPPER(?1) AND MSGID = ?2", {t, n});
    if (rows.empty()) {
      // "Message not found" (a GBK literal) with the code and no
      // placeholder, so that the caller's arguments cannot be mistaken for
      // its text.
      answer = "missing";
      return AnsiString("消息不存在: ") + t + ";" + n;
    }
    // The first column of the first row is TEXT. The journal quotes it, while the caller gets the
    // bare text.
    answer = "\"" + rows.front().front() + "\"";
    return rows.front().front();
  });
}

void THostApplication::CallHelp(const Variant& request) {
  FScript->Journaled("CallHelp", DescribeVariant(request), [&](AnsiString& answer) {
    std::vector<Variant> parts = ArrayArg(request, 2, "CallHelp", "[module, topic]");
    // Kept as UTF-8 for binding. Only the returned title goes through 936.
    const std::string module = HostArgText(parts[0], "CallHelp module");
    const std::string topic = HostArgText(parts[1], "CallHelp topic");
    std::vector<THostRow> rows = FDb->Select(
        "SELECT TITLE FROM HELPTOPICS WHERE UPPER(MODULE) = UPPER(?1) AND TOPIC = ?2", {module, topic});
    // CallHelp returns nothing, so only the journal sees the title.
    answer = rows.empty() ? AnsiString("no such topic") : "\"" + rows.front().front() + "\"";
  });
}

AnsiString THostApplication::GetFileList(const Variant& request) {
  return FScript->Journaled("GetFileList", DescribeVariant(request), [&](AnsiString& answer) {
    std::vector<Variant> parts = ArrayArg(request, 1, "GetFileList", "[file name]");
    const std::string name = HostArgText(parts[0], "GetFileList file name");
    // Matches only names stored in lower case: "Report.TXT" finds a stored "report.txt".
    std::vector<THostRow> rows =
        FDb->Select("SELECT NAME, MODIFY, PATH FROM FILES WHERE NAME = LOWER(?1)", {name});
    if (rows.empty()) {
      answer = "\"\"";
      return AnsiString();
    }
    const THostRow& row = rows.front();
    // Columns go in their SELECT order: NAME, MODIFY, PATH.
    AnsiString description = "<File><Name>" + row[0] + "</Name><Modify>" + row[1] + "</Modify><Path>" +
                             row[2] + "</Path></File>";
    answer = "\"" + description + "\"";
    return description;
  });
}

TDispatchRef THostApplication::ComCounter() {
  FailIfAsked("Com_Counter");
  FScript->Record("Com_Counter", "", "<object>");
  // Each call hands out the same service made in the constructor. Com_Validator gives the query
  // service and Com_F2Window the lookup service.
  return FSystemService;
}

TDispatchRef THostApplication::ComValidator() {
  FailIfAsked("Com_Validator");
  FScript->Record("Com_Validator", "", "<object>");
  return FQueryService;
}

TDispatchRef THostApplication::ComF2Window() {
  FailIfAsked("Com_F2Window");
  FScript->Record("Com_F2Window", "", "<object>");
  return FLookupService;
}

// Answers are queued on the shared script, which the three services also use.
void THostApplication::ScriptDatePickMember(const AnsiString& answer) { FScript->ScriptDatePick(answer); }
void THostApplication::ScriptLookupMember(const Variant& answer) { FScript->ScriptLookup(answer); }
void THostApplication::ScriptPhraseMember(const AnsiString& answer) { FScript->ScriptPhrase(answer); }
AnsiString THostApplication::JournalTextMember() { return FScript->JournalText(); }
