// "KULR31S.DLL": reads the parameter array, finds the installation, selects
// the return lines and writes the report files (KULR31S.h says what goes
// where). Everything is checked before the first file is written, so a bad
// parameter or a missing print command leaves the report folder alone.
//
// The library keeps no state outside its controllers and registers nothing
// in the shared runtime (no class, handler or resolver), so that it can be
// loaded and unloaded any number of times in one process.
#include "KULR31S.h"

#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ReportOutput.h"
#include "ReturnReport.h"
#include "kulr31/DLLBaseSvrCtrller.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/FileRead.h"
#include "platform/win/IniFiles.h"
#include "platform/win/Paths.h"

namespace {

// This code prefixes the report's file names and every error text.
constexpr char kProgramCode[] = "KULR31";
constexpr int kTextCodePage = 936;
// The limit counts bytes for a byte string and UTF-16 code units for a wide string.
constexpr size_t kMaxTextBytes = 1024;
constexpr int kPrintTimeoutSeconds = 120;

// ---- Reading the parameter array ----

// A caller's text in a message.
std::string Excerpt(const std::string& text) { return QuotedExcerpt(text, 40); }

// Deref means a by-reference argument is described by the type it refers to.
std::string Describe(const Variant& v) { return VarTypeAsText(VarType(v.Deref())); }

// A text as UTF-8: a byte string from code page 936, a wide string as it is.
std::string TextOf(const Variant& value, const std::string& what) {
  const Variant& v = value.Deref();
  std::string text;
  if (const AnsiString* bytes = v.GetIf<AnsiString>()) {
    // The length is checked on the raw bytes, before conversion.
    if (bytes->size() > kMaxTextBytes) throw EKulr31Error(what + " is longer than 1024 bytes");
    text = WideToUtf8(CodePageToWide(kTextCodePage, *bytes));
  } else if (const WideString* wide = v.GetIf<WideString>()) {
    if (wide->size() > kMaxTextBytes) throw EKulr31Error(what + " is longer than 1024 characters");
    text = WideToUtf8(*wide);
  } else {
    throw EKulr31Error(what + " must be a text, not " + Describe(v));
  }
  return text;
}

// Accepts 16-, 32- and 64-bit integers, and doubles that hold a whole number between -1e15 and
// 1e15. For example, 3.0 gives 3, while 3.5, 1e16, booleans and texts are refused.
int64_t IntegerOf(const Variant& value, const std::string& what) {
  const Variant& v = value.Deref();
  if (const int16_t* i16 = v.GetIf<int16_t>()) return *i16;
  if (const int32_t* i32 = v.GetIf<int32_t>()) return *i32;
  if (const int64_t* i64 = v.GetIf<int64_t>()) return *i64;
  if (const double* d = v.GetIf<double>()) {
    if (*d == static_cast<double>(static_cast<int64_t>(*d)) && *d > -1e15 && *d < 1e15)
      return static_cast<int64_t>(*d);
  }
  throw EKulr31Error(what + " must be a whole number, not " + Describe(v));
}

bool FlagOf(const Variant& value, const std::string& what) {
  // A boolean is taken as it is; any other whole number counts as true when it is non-zero.
  if (const bool* b = value.Deref().GetIf<bool>()) return *b;
  return IntegerOf(value, what) != 0;
}

// The elements of a one-dimensional array from its lower bound.
std::vector<const Variant*> ElementsOf(const Variant& value, const std::string& what,
                                       size_t minCount) {
  // The returned pointers point into the array held by value, so they are valid only while value
  // lives.
  const TVarArray* array = value.Deref().GetIf<TVarArray>();
  if (array == nullptr) throw EKulr31Error(what + " must be an array, not " + Describe(value));
  if (array->DimCount() != 1) throw EKulr31Error(what + " must have one dimension");
  std::vector<const Variant*> elements;
  for (const Variant& element : array->Elements()) elements.push_back(&element);
  if (elements.size() < minCount)
    throw EKulr31Error(what + " must have at least " + std::to_string(minCount) +
                       " elements, it has " + std::to_string(elements.size()));
  return elements;
}

// A part of a file name: letters and digits only.
std::string NamePart(const Variant& value, const std::string& what, size_t maxLength) {
  const std::string text = TextOf(value, what);
  // The check is ASCII only: any byte of a multibyte UTF-8 character is refused. An empty text
  // passes.
  bool plain = text.size() <= maxLength;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) plain = false;
  if (!plain)
    throw EKulr31Error(what + " " + Excerpt(text) + " is refused: it may hold at most " +
                       std::to_string(maxLength) + " letters and digits");
  return text;
}

std::string DateOf(const Variant& value, const std::string& what) {
  const std::string text = TextOf(value, what);
  // An empty text is allowed and leaves that end of the range open.
  if (!text.empty() && !IsReportDate(text))
    throw EKulr31Error(what + " " + Excerpt(text) + " is not a date of the form YYYYMMDD");
  return text;
}

// A marker is a text of exactly one character. '\x04' is the range marker and '\x05' the list
// marker, written #4 and #5 in the messages.
bool IsMarker(const Variant& value, char marker) {
  const Variant& v = value.Deref();
  if (const AnsiString* bytes = v.GetIf<AnsiString>()) return *bytes == std::string(1, marker);
  if (const WideString* wide = v.GetIf<WideString>()) return *wide == std::u16string(1, marker);
  return false;
}

// The condition is either [#4, from, to] or [#5, code or [code, name ...] ...]. A bare #5 gives an
// empty list with SupplierList set.
void ReadSuppliers(const Variant& value, TReturnQuery& query) {
  const std::string what = "the supplier condition (1)";
  const auto elements = ElementsOf(value, what, 1);
  if (IsMarker(*elements[0], '\x04')) {
    if (elements.size() != 3) throw EKulr31Error(what + ": a range is [#4, from, to]");
    query.SupplierList = false;
    query.SupplierFrom = TextOf(*elements[1], what + " from");
    query.SupplierTo = TextOf(*elements[2], what + " to");
  } else if (IsMarker(*elements[0], '\x05')) {
    query.SupplierList = true;
    // At least one element is guaranteed here, so the subtraction cannot wrap.
    if (elements.size() - 1 > Kulr31MaxListedSuppliers)
      throw EKulr31Error(what + " lists more than " + std::to_string(Kulr31MaxListedSuppliers) +
                         " suppliers");
    for (size_t i = 1; i < elements.size(); ++i) {
      const std::string row = what + " row " + std::to_string(i);
      // A row is [code, name ...] as the list shows it; a bare code is taken too.
      const Variant& code = elements[i]->Deref().IsArray() ? *ElementsOf(*elements[i], row, 1)[0]
                                                           : *elements[i];
      query.Suppliers.push_back(TextOf(code, row));
    }
  } else {
    throw EKulr31Error(what + " must start with the range marker #4 or the list marker #5");
  }
}

void ReadDates(const Variant& value, TReturnQuery& query) {
  const std::string what = "the return-date condition (2)";
  const auto elements = ElementsOf(value, what, 3);
  if (elements.size() != 3 || !IsMarker(*elements[0], '\x04'))
    throw EKulr31Error(what + " must be [#4, from, to]");
  query.DateFrom = DateOf(*elements[1], what + " from");
  query.DateTo = DateOf(*elements[2], what + " to");
  // Fixed-width YYYYMMDD texts compare as strings in date order, so a reversed pair is swapped.
  // When one bound is empty, nothing is swapped.
  if (!query.DateFrom.empty() && !query.DateTo.empty() && query.DateFrom > query.DateTo)
    std::swap(query.DateFrom, query.DateTo);
}

void ReadSource(const Variant& value, TReturnQuery& query) {
  const std::string what = "the source condition (3)";
  const auto elements = ElementsOf(value, what, 2);
  const int64_t index = IntegerOf(*elements[0], what + " index");
  if (index != Kulr31SourceReceipts && index != Kulr31SourceArrivals)
    throw EKulr31Error(what + " index must be 1 (subcontract receipts) or 2 (subcontract "
                       "arrival notes), not " + std::to_string(index));
  query.Source = static_cast<int>(index);
  query.SourceText = TextOf(*elements[1], what + " text");
  // An empty text is replaced by the default label for the chosen index.
  if (query.SourceText.empty())
    query.SourceText = index == Kulr31SourceReceipts ? "1.委外进货单" : "2.委外到货单";
}

TNoteBlock ReadNote(const Variant& value, const std::string& what) {
  const auto elements = ElementsOf(value, what, 6);
  TNoteBlock block;
  // The caption is read only so that a non-text caption is refused; its value is not kept.
  TextOf(*elements[0], what + " caption");
  block.EachPage = FlagOf(*elements[1], what + " print-on-every-page flag");
  block.Code = TextOf(*elements[2], what + " code");
  for (size_t i = 0; i < 3; ++i)
    block.Lines[i] = TextOf(*elements[3 + i], what + " line " + std::to_string(i + 1));
  return block;
}

// The parts of the parameter array this library uses.
struct TRunParams {
  std::string JobNumber;
  std::string ExtName;
  std::string CompanyId;
  std::string DatabaseName;
  std::string Kind;
  std::string JobKey;
  int Bits = Kulr31OutputView;
  // This points into the caller's parameter array and is used only during Run.
  const Variant* Conditions = nullptr;
};

// The high bound picks the layout. Kind B has no extension name and no output bits, so Bits keeps
// its default of Kulr31OutputView.
TRunParams ReadParams(const Variant& params) {
  const TVarArray* array = params.Deref().GetIf<TVarArray>();
  if (array == nullptr || array->DimCount() != 1 || array->LowBound(1) != 0 ||
      (array->HighBound(1) != SVRPARAM_HIGH && array->HighBound(1) != SVRPARAM_HIGH_KIND_B))
    throw EKulr31Error("the parameter array must have the bounds 0.." +
                       std::to_string(SVRPARAM_HIGH) + " (0.." +
                       std::to_string(SVRPARAM_HIGH_KIND_B) + " for kind B)");
  const auto e = ElementsOf(params, "the parameter array", SVRPARAM_HIGH_KIND_B + 1);
  TRunParams p;
  if (array->HighBound(1) == SVRPARAM_HIGH_KIND_B) {
    p.JobNumber = NamePart(*e[0], "the job number (0)", 32);
    p.CompanyId = TextOf(*e[1], "the company id (1)");
    p.Conditions = e[3];
    p.DatabaseName = TextOf(*e[4], "the database name (4)");
    p.JobKey = NamePart(*e[5], "the job key (5)", 32);
    p.Kind = "B";
    return p;
  }
  p.JobNumber = NamePart(*e[0], "the job number (0)", 32);
  p.ExtName = NamePart(*e[1], "the extension name (1)", 10);
  p.CompanyId = TextOf(*e[2], "the company id (2)");
  p.DatabaseName = TextOf(*e[4], "the database name (4)");
  p.Conditions = e[5];
  const int64_t bits = IntegerOf(*e[6], "the output bits (6)");
  // The value holds three output bits, so 0 to 7.
  if (bits < 0 || bits > 7)
    throw EKulr31Error("the output bits (6) must be 0 to 7, not " + std::to_string(bits));
  p.Bits = static_cast<int>(bits);
  p.Kind = TextOf(*e[7], "the report kind (7)");
  p.JobKey = NamePart(*e[8], "the job key (8)", 32);
  // The web report's run: the page it serves must be there.
  if (p.Kind == "CR" || p.Kind == "cr") p.Bits |= Kulr31OutputHtml;
  if (p.Bits == 0) throw EKulr31Error("no output was chosen (the output bits (6) are 0)");
  return p;
}

// ---- The company database ----

struct TDbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using TDbHandle = std::unique_ptr<sqlite3, TDbCloser>;

TDbHandle OpenCompanyDb(const std::string& path) {
  struct stat info {};
  // stat makes sure the path is a regular file, so a missing file or a folder gets its own
  // message.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    throw EKulr31Error("the company database " + path + " is missing");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // The handle is wrapped before rc is checked, because SQLite can return a handle even when
  // opening fails, and that handle must be closed too.
  TDbHandle db(raw);
  if (rc != SQLITE_OK)
    throw EKulr31Error("cannot open the company database " + path + ": " +
                       (raw ? sqlite3_errmsg(raw) : "out of memory"));
  // A reader waits up to 2000 ms on a writer's lock instead of failing at once.
  sqlite3_busy_timeout(raw, 2000);
  return db;
}

// The first column of the first row of a fixed statement with one bound
// text; nullopt-like "" plus false when there is no row.
bool SelectText(sqlite3* db, const char* sql, const std::string& arg, std::vector<std::string>& row) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  if (!arg.empty()) sqlite3_bind_text(statement, 1, arg.data(), static_cast<int>(arg.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  row.clear();
  if (found)
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const unsigned char* text = sqlite3_column_text(statement, i);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
  sqlite3_finalize(statement);
  return found;
}

// ---- One run ----

void Run(const Variant& params) {
  const TRunParams p = ReadParams(params);
  // NamePart limits each piece to letters and digits, so the name cannot hold a path separator.
  // Job 7, key A1 and extension X give KULR317A1X.
  const std::string mainTable = kProgramCode + p.JobNumber + p.JobKey + p.ExtName;

  // The first three conditions are read by position and the last four from the end. With more than
  // seven, the ones in between are not read here.
  const auto conditions = ElementsOf(*p.Conditions, "the conditions (5)", 7);
  TReturnQuery query;
  ReadSuppliers(*conditions[0], query);
  ReadDates(*conditions[1], query);
  ReadSource(*conditions[2], query);
  // The fixed conditions close the array: sign-off, footer, date style, print date.
  const size_t n = conditions.size();
  TReportLayout layout;
  layout.SignOff = ReadNote(*conditions[n - 4], "the sign-off condition");
  layout.Footer = ReadNote(*conditions[n - 3], "the footer condition");
  const auto style = ElementsOf(*conditions[n - 2], "the date style condition", 2);
  const int64_t styleIndex = IntegerOf(*style[0], "the date style");
  if (styleIndex < 1 || styleIndex > 5)
    throw EKulr31Error("the date style must be 1 to 5, not " + std::to_string(styleIndex));
  layout.DateStyle = static_cast<int>(styleIndex);
  const Variant& printDate = conditions[n - 1]->Deref();
  // Both an Empty value and an empty text fall back to today's date as eight digits.
  layout.PrintDate = VarIsClear(printDate) ? "" : DateOf(printDate, "the print date");
  if (layout.PrintDate.empty()) {
    int y = 0, m = 0, d = 0;
    DecodeDate(Now(), y, m, d);
    char today[16];
    std::snprintf(today, sizeof today, "%04d%02d%02d", y, m, d);
    layout.PrintDate = today;
  }
  // The dates the caller gave must be shown in the style asked for.
  for (const std::string* date : {&layout.PrintDate, &query.DateFrom, &query.DateTo})
    if (!date->empty()) FormatReportDate(*date, layout.DateStyle, '/');

  // The installation.
  const THelmarIniS ini;
  if (ini.ServerPath().empty())
    throw EKulr31Error("the registry names no server installation (KULR_REGISTRY, ServerPath)");
  const std::string serverPath = ToNativePath(ini.ServerPath());
  std::string printCommand;
  if (p.Bits & Kulr31OutputPrint) {
    if (!ini.ProfileFile().empty())
      printCommand = TIniFile(ini.ProfileFile()).ReadString(Kulr31PrintSection, Kulr31PrintKey, "");
    // A command made only of spaces and tabs counts as missing. The check runs before the database
    // is opened, so nothing is written.
    if (printCommand.find_first_not_of(" \t") == std::string::npos)
      throw EKulr31Error("direct print was chosen but the server profile names no print command "
                         "([Report] PrintCommand in HelmarS.ini)");
  }

  TDbHandle db = OpenCompanyDb(serverPath + "company.db");
  std::vector<std::string> row;
  // Only the first row of COMPANY is used: its id, database name and company name.
  if (!SelectText(db.get(), "SELECT ID, DBNAME, NAME FROM COMPANY", "", row))
    throw EKulr31Error("the company database holds no company record");
  // An empty id or database name skips its check. The comparison ignores ASCII case.
  if (!p.CompanyId.empty() && strcasecmp(p.CompanyId.c_str(), row[0].c_str()) != 0)
    throw EKulr31Error("the company id " + Excerpt(p.CompanyId) + " is not this database's company");
  if (!p.DatabaseName.empty() && strcasecmp(p.DatabaseName.c_str(), row[1].c_str()) != 0)
    throw EKulr31Error("the database name " + Excerpt(p.DatabaseName) + " is not this company's");
  layout.Company = row[2];
  // The Sys002 setting becomes the date separator only when it is a single '/', '-' or '.';
  // otherwise the layout keeps its default.
  if (SelectText(db.get(), "SELECT MA003 FROM ORLANINTMA WHERE MA001 = ?1", "Sys002", row) &&
      row[0].size() == 1 && (row[0][0] == '/' || row[0][0] == '-' || row[0][0] == '.'))
    layout.DateSeparator = row[0][0];

  const std::vector<TReturnLine> lines = SelectReturnLines(db.get(), query);
  // The database is closed once the lines are read, before rendering and writing.
  db.reset();
  const std::string text = RenderReportText(query, layout, lines);
  const std::string html = (p.Bits & Kulr31OutputHtml) ? RenderReportHtml(query, layout, lines) : "";

  const TReportFolder folder(serverPath + Kulr31ReportFolder);
  const std::string viewName = mainTable + Kulr31ViewExtension;
  if (p.Bits & Kulr31OutputView) folder.WriteAtomically(viewName, text);
  if (p.Bits & Kulr31OutputHtml) folder.WriteAtomically(mainTable + Kulr31HtmlExtension, html);
  if (p.Bits & Kulr31OutputPrint) {
    // When the view file was written, that file is printed. Otherwise a separate .print copy is
    // written and then removed by the scope guard, even when RunPrintCommand throws.
    if (p.Bits & Kulr31OutputView) {
      RunPrintCommand(printCommand, folder.PathOf(viewName), kPrintTimeoutSeconds);
    } else {
      const std::string printName = mainTable + ".print" + Kulr31ViewExtension;
      folder.WriteAtomically(printName, text);
      const TScopeExit removePrinted([&] { folder.Remove(printName); });
      RunPrintCommand(printCommand, folder.PathOf(printName), kPrintTimeoutSeconds);
    }
  }
}

// Execute runs one report and catches every failure into FError, and GetLastErrorText hands that
// text back as a wide string. FError is cleared at the start of each call, so it is empty after a
// success.
class TKulr31SvrController final : public TDLLBaseSvrController {
public:
  void GetLastErrorText(WideString& Text) override { Text = Utf8ToWide(FError); }

  void Execute(Variant& Params) override {
    FError.clear();
    try {
      Run(Params);
    } catch (const Exception& e) {
      // Every error text starts with "KULR31S.DLL: ".
      FError = std::string(kProgramCode) + "S.DLL: " + e.Message();
    } catch (const std::bad_alloc&) {
      FError = std::string(kProgramCode) + "S.DLL: out of memory";
    } catch (const std::exception& e) {
      FError = std::string(kProgramCode) + "S.DLL: " + e.what();
    } catch (...) {
      FError = std::string(kProgramCode) + "S.DLL: an unknown failure";
    }
  }

private:
  std::string FError;  // UTF-8
};

}  // namespace

// nothrow new yields null instead of throwing across the C boundary. The caller owns the returned
// controller.
extern "C" KULR_SVRLIB_EXPORT TDLLBaseSvrController* GetSvrController() {
  return new (std::nothrow) TKulr31SvrController();
}
