/*
 * Turns one stored job row into indented JSON and runs the "job" command that prints it.
 * RunJobCommand checks the number, formats it, and confirms that the store file exists with stat
 * before opening it, because opening would create it. It then finds the row and passes it to
 * JobRecordJson. JobRecordJson decodes each byte-text field to UTF-8, loads the record bytes into
 * a Variant and converts that Variant recursively through JsonOf. The command returns 2 for a bad
 * command line, 1 for a missing store or job or any raised Exception, and 0 after printing.
 */
#include "host/HostJob.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "companydata/CompanyDb.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/FileRead.h"

namespace {

using TJson = nlohmann::ordered_json;

// Host-code-page bytes go through wide characters to UTF-8, so GBK text reaches the JSON as valid
// UTF-8.
std::string Utf8Of(const AnsiString& bytes) {
  return WideToUtf8(CodePageToWide(HostCodePage, bytes));
}

// In this format "nn" is the minute field, so the output has the "YYYY-MM-DD hh:mm:ss" shape that
// the header documents.
std::string TimeText(TDateTime when) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", when); }

TJson JsonOf(const Variant& value) {
  // A by-reference Variant is converted as its target. Any kind not matched below, such as a
  // dispatch object, becomes the literal "<object>".
  const Variant& v = value.Deref();
  if (v.IsEmpty() || v.IsNull()) return nullptr;
  if (const AnsiString* text = v.GetIf<AnsiString>()) return Utf8Of(*text);
  if (const WideString* wide = v.GetIf<WideString>()) return WideToUtf8(*wide);
  if (const bool* flag = v.GetIf<bool>()) return *flag;
  if (const int16_t* small = v.GetIf<int16_t>()) return *small;
  if (const int32_t* integer = v.GetIf<int32_t>()) return *integer;
  if (const int64_t* large = v.GetIf<int64_t>()) return *large;
  // JSON has no NaN or infinity, so those doubles become null instead of making the dump fail.
  if (const double* real = v.GetIf<double>()) return std::isfinite(*real) ? TJson(*real) : TJson();
  if (const TDateTime* when = v.GetIf<TDateTime>()) return TimeText(*when);
  if (const TVarArray* array = v.GetIf<TVarArray>()) {
    TJson elements = TJson::array();
    // Each element is converted recursively, so nested arrays stay nested in the output.
    for (const Variant& element : array->Elements()) elements.push_back(JsonOf(element));
    return elements;
  }
  return "<object>";
}

}  // namespace

std::string JobRecordJson(const TJobRow& row) {
  // ordered_json keeps insertion order, so the keys come out in the order assigned below.
  TJson json;
  json["job"] = Utf8Of(row.JobNumber);
  json["programme"] = Utf8Of(row.Programme);
  json["creator"] = Utf8Of(row.Creator);
  json["workstation"] = Utf8Of(row.Workstation);
  json["status"] = row.Status;
  json["messages"] = Utf8Of(row.Messages);
  json["created"] = TimeText(row.Created);
  // A row that has never been updated has no Updated value and gets null here.
  json["updated"] = row.Updated ? TJson(TimeText(*row.Updated)) : TJson();
  Variant record;
  try {
    record = LoadVariant(row.RecordBytes);
  } catch (const Exception& e) {
    // A load failure is rethrown as EStoreError with EINVAL, and its message names the job so the
    // caller can report which record is damaged.
    throw EStoreError("the record of job " + row.JobNumber + " does not load: " + e.Message(), EINVAL);
  }
  json["record"] = JsonOf(record);
  // Texts come out of the code-page decoder, which writes only valid UTF-8.
  return json.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

int RunJobCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << "kulr31-host job: give one job number\n";
    return 2;
  }
  const std::string& given = args[0];
  // One to eight ASCII digits only: "00012345" passes, while "" and "123456789" fail. This keeps
  // the stoll call below within range.
  bool digits = !given.empty() && given.size() <= 8;
  for (char c : given) digits = digits && c >= '0' && c <= '9';
  if (!digits) {
    err << "kulr31-host job: " << QuotedExcerpt(given, 40)
        << " is not a job number (one to eight digits)\n";
    return 2;
  }
  const AnsiString number = TAppServerStore::FormatJobNumber(std::stoll(given));
  try {
    const TAppServerConfig config = TAppServerConfig::FromProfile();
    // Opening a store creates it; a look-up must not.
    struct stat st {};
    // stat tells a missing store apart from one that exists, so a look-up never creates an empty
    // store as a side effect.
    if (::stat(config.DatabasePath.c_str(), &st) != 0) {
      err << "kulr31-host job: no job " << number << ": the server store "
          << QuotedExcerpt(config.DatabasePath, 200)
          << (errno == ENOENT ? " does not exist yet" : " cannot be read") << "\n";
      return 1;
    }
    TAppServerStore store(config);
    const std::optional<TJobRow> row = store.FindJob(number);
    if (!row) {
      err << "kulr31-host job: no job " << number << " in the server store "
          << QuotedExcerpt(config.DatabasePath, 200) << "\n";
      return 1;
    }
    out << JobRecordJson(*row);
    return 0;
  } catch (const Exception& e) {
    err << "kulr31-host job: " << Utf8Of(e.Message()) << "\n";
    return 1;
  }
}
