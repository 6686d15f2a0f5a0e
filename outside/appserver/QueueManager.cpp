/*
 * Serves the late-bound OpenReport call. It checks the shape and characters of a job request and
 * looks the job up in the store. It then checks the key against the job number, finds the report
 * file and hands it to the shell opener. The request's result code is raised stage by stage, so an
 * exception leaves it at the code of the stage that failed. Whatever happened is logged through
 * the store before the code is returned. FindReport builds the file name from letters and digits
 * only and accepts only a regular file, so the name cannot lead out of the report folder.
 */
#include "appserver/QueueManager.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "appserver/ServerArgs.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/FileRead.h"
#include "platform/win/Paths.h"
#include "platform/win/Shell.h"

namespace {

// Where and how a report's server library leaves its files; the order is
// the one a report is looked for in.
constexpr char kReportFolder[] = "Reports/";
constexpr const char* kReportExtensions[] = {".txt", ".html"};

// Only ASCII letters and digits pass. An empty text also passes, which is why OpenReport refuses
// an empty job number separately.
bool IsLettersAndDigits(const AnsiString& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// A caller's text in a message.
AnsiString Excerpt(const AnsiString& text) { return QuotedExcerpt(text, 40); }

}  // namespace

TQueueManager::TQueueManager(TAppServerConfig config)
    : FStore(std::make_unique<TAppServerStore>(std::move(config))) {}

TQueueManager::~TQueueManager() = default;

const TDispatchTable& TQueueManager::DispatchTable() const {
  // The table is built once and shared by every instance. It holds the names a late-bound caller
  // may use: OpenReport as a method and ErrorDescript as a property.
  static const TDispatchTable table = TDispatchTableBuilder<TQueueManager>("TQueueManager")
                                          .AddMethod("OpenReport", &TQueueManager::OpenReport)
                                          .AddProperty("ErrorDescript", &TQueueManager::ErrorDescript)
                                          .Build();
  return table;
}

int32_t TQueueManager::OpenReport(std::span<Variant> args) {
  TOpenRequest request;
  request.Requested = Now();
  // The code starts at 1, so any argument error caught below is answered 1. Later stages raise the
  // code before the step that may fail.
  request.Result = orBadArgument;
  FLastError.clear();
  const int cp = FStore->Config().CodePage;
  // Whatever could be read is logged, also for a request that is refused.
  try {
    if (args.size() != 1) throw EServerArgError("OpenReport takes one argument");
    const std::vector<const Variant*> outer = ArgElements(args[0], "the request", 3);
    const std::vector<const Variant*> job = ArgElements(*outer[0], "the job (element 0)", 4);
    request.JobNumber = ArgText(*job[0], "the job number", cp, true);
    request.JobKey = ArgText(*job[1], "the job key", cp, true);
    request.Creator = ArgText(*job[2], "the user id", cp, true);
    const Variant& product = *job[3];
    if (product.IsArray() || product.IsEmpty() || product.IsNull())
      throw EServerArgError("the product code must be a number");
    request.Product = product.AsInt64();
    // Elements 1 and 2 are checked for type only; their values are not used.
    ArgText(*outer[1], "the user id (element 1)", cp, true);
    ArgBoolean(*outer[2], "the flag (element 2)");
    // Both become part of a file name.
    if (request.JobNumber.empty() || !IsLettersAndDigits(request.JobNumber))
      throw EServerArgError("the job number " + Excerpt(request.JobNumber) +
                            " is refused: it may hold letters and digits only");
    if (!IsLettersAndDigits(request.JobKey))
      throw EServerArgError("the job key " + Excerpt(request.JobKey) +
                            " is refused: it may hold letters and digits only");

    const std::optional<TJobRow> row = FStore->FindJob(request.JobNumber);
    if (!row) {
      request.Result = orNoSuchJob;
      FLastError = "there is no job " + request.JobNumber;
    } else if (request.JobKey.compare(0, 8, request.JobNumber.substr(0, 8)) != 0) {
      // This branch is taken when the key's first eight characters differ from the number's first
      // eight. For example, number "AB12345678" accepts key "AB123456X". A number shorter than
      // eight, such as "A1", accepts only the key "A1" itself, because the key's first eight
      // characters must then equal all of it.
      request.Result = orWrongKey;
      FLastError = "the key " + request.JobKey + " is not the key of job " + request.JobNumber;
    } else {
      // The code is set before FindReport and raised after it, so a missing report is answered 4
      // and a refused opener 5.
      request.Result = orNoReport;
      const AnsiString report = FindReport(*row, request.JobKey);
      request.Result = orOpenFailed;
      if (!ShellExecute("open", report))
        throw EServerArgError("the report " + report + " cannot be opened: " + GetLastShellError());
      request.Result = orOpened;
    }
  } catch (const Exception& e) {
    FLastError = e.Message();
  }
  FStore->LogOpenRequest(request);
  return request.Result;
}

AnsiString TQueueManager::FindReport(const TJobRow& job, const AnsiString& jobKey) const {
  // The extension name is the record's environment element 14.
  AnsiString extName;
  // Failures in reading the stored record, taking its element 0 or converting element 14 are
  // raised again as one argument error naming the job.
  try {
    const Variant record = LoadVariant(job.RecordBytes);
    const Variant& env = record[0];
    // A record whose environment array does not reach element 14 leaves the extension name empty.
    if (VarArrayHighBound(env, 1) >= 14 && VarArrayLowBound(env, 1) <= 14)
      extName = ArgText(env[14], "the extension name", FStore->Config().CodePage, true);
  } catch (const Exception& e) {
    throw EServerArgError("the record of job " + job.JobNumber + " cannot be read: " + e.Message());
  }
  // OpenReport already checked the job number and key. Checking the other two parts keeps the
  // whole name letters and digits: for example, "PUR" + "0001" + "0001" + "" gives "PUR00010001".
  const AnsiString mainTable = job.Programme + job.JobNumber + jobKey + extName;
  if (!IsLettersAndDigits(job.Programme) || !IsLettersAndDigits(extName))
    throw EServerArgError("the report name " + Excerpt(mainTable) + " of job " + job.JobNumber +
                          " is not letters and digits");
  const THelmarIniS ini;
  if (ini.ServerPath().empty())
    throw EServerArgError("the registry names no server installation, so no report folder");
  const AnsiString folder = ini.ServerPath() + kReportFolder;
  for (const char* extension : kReportExtensions) {
    const AnsiString path = folder + mainTable + extension;
    // A regular file only: a link could lead out of the report folder.
    struct stat info {};
    if (::lstat(ToNativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return path;
  }
  // This is reached when neither extension names a regular file.
  throw EServerArgError("job " + job.JobNumber + " has no report " + mainTable + " in " + folder);
}
