// "KULR31S.DLL" loaded by name and driven through its controller, as the
// condition form runs it: the return lines each supplier range or list,
// date range and source selects; the files and the print each output bit
// gives; footer, sign-off and the five date styles; parameter arrays and
// installations it must refuse with an error text and no file; and many
// loads and unloads in one process.
#include "libs/KULR31S.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "companydata/CompanyDb.h"
#include "kulr31/DLLBaseSvrCtrller.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/DynLib.h"
#include "platform/win/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Texts the report writes are UTF-8; the literals of this file are code
// page 936 bytes (what the form sends), so expected report texts are u8.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The document numbers of the detail rows, in report order.
std::vector<std::string> Documents(const std::string& report) {
  std::vector<std::string> found;
  static const std::regex number("(JH|DH|ZZ)[0-9]{7}");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), number);
       it != std::sregex_iterator(); ++it)
    found.push_back(it->str());
  return found;
}

Variant Range(const char* from, const char* to) { return VarArrayOf({"\x04", from, to}); }

// A job as the form builds it; every field may be changed by a test.
struct TJob {
  Variant JobNumber = "00000001";
  Variant ExtName = "A";
  Variant CompanyId = "DEMO";
  Variant DatabaseName = "DEMO";
  Variant Bits = int32_t{1};
  Variant Kind = "R";
  Variant JobKey = "000000010001";
  Variant Suppliers = Range("S001", "S005");
  Variant Dates = Range("", "");
  Variant Source = VarArrayOf({int32_t{1}, "1.委外进货单"});
  Variant SignOff = VarArrayOf({"每页打印签核", false, "01", "核准:", "审核:", "制表:"});
  Variant Footer = VarArrayOf({"每页打印页脚", false, "01", "本报表仅供内部使用", "", "分机 2301"});
  Variant DateStyle = VarArrayOf({int32_t{1}, "公历 YYYYMMDD"});
  Variant PrintDate = "20261213";

  Variant Conditions() const {
    Variant c = VarArrayCreate({1, 7});
    c[1] = Suppliers;
    c[2] = Dates;
    c[3] = Source;
    c[4] = SignOff;
    c[5] = Footer;
    c[6] = DateStyle;
    c[7] = PrintDate;
    return c;
  }

  Variant Params() const {
    Variant p = VarArrayCreate({0, SVRPARAM_HIGH});
    p[0] = JobNumber;
    p[1] = ExtName;
    p[2] = CompanyId;
    p[3] = "DS";
    p[4] = DatabaseName;
    p[5] = Conditions();
    p[6] = Bits;
    p[7] = Kind;
    p[8] = JobKey;
    p[9] = int32_t{3};
    p[10] = int32_t{1};
    p[11] = "936";
    return p;
  }
};

// An installation in a temporary folder: the registry file, the server
// profile naming a print command that copies what it prints, and the
// company database from the host's seed.
class TServerInstall {
public:
  TServerInstall() : FRegistry("KULR_REGISTRY", FDir / "registry.ini") {
    FDir.WriteFile("registry.ini",
                   "[HKEY_LOCAL_MACHINE\\Software\\ORLAN\\Helmar]\nServerPath=" + Server() + "\n");
    const std::string script = FDir.WriteFile("print.sh", "#!/bin/sh\ncat \"$2\" >> \"$1\"\n");
    ::chmod(script.c_str(), 0755);
    SetPrintCommand(script + " " + Printed());
    TCompanyDb::CreateFromSeed(Server() + "company.db", KULR_HOST_SEED_FILE);
  }

  void SetPrintCommand(const std::string& command) {
    FDir.WriteFile("server/HelmarS.ini",
                   "[CodePage]\r\nDBCodePage=936\r\n" +
                       (command.empty() ? std::string() : "[Report]\r\nPrintCommand=" + command + "\r\n"));
  }

  std::string Server() const { return FDir / "server/"; }
  std::string Reports() const { return Server() + Kulr31ReportFolder; }
  std::string Printed() const { return FDir / "printed.txt"; }
  std::string Report(const std::string& name) const { return Reports() + "/" + name; }

  // Every entry of the report folder, temporary files included.
  std::set<std::string> ReportFiles() const {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Reports(), ec))
      names.insert(entry.path().filename().string());
    return names;
  }

  // count more subcontract receipt return lines of supplier S003 (for
  // reports longer than a page), returned on date.
  void AddReceiptLines(int count, const std::string& date = "20261211") {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Server().append("company.db").c_str(), &db), SQLITE_OK);
    std::string sql = "BEGIN; INSERT INTO KULTA VALUES ('ZZ0000001', '20261210', 'S003', '');";
    for (int i = 1; i <= count; ++i)
      sql += "INSERT INTO KULTB VALUES ('ZZ0000001', " + std::to_string(i) +
             ", 'X-1', 'x', 'PCS', 1, 'r', '" + date + "');";
    sql += "COMMIT;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  TTempDir FDir;
  TScopedEnv FRegistry;
};

class Kulr31SvrTest : public ::testing::Test {
protected:
  void SetUp() override {
    FLib = TDynLib("KULR31S.DLL");
    ASSERT_TRUE(FLib.Loaded()) << GetLastLoadError();
    auto entry = GetProcAddressAs<TGetSvrControllerProc>(FLib.Handle(), SVRLIB_ENTRY);
    ASSERT_NE(entry, nullptr);
    FController.reset(entry());
    ASSERT_NE(FController, nullptr);
  }
  void TearDown() override { FController.reset(); }

  // Runs the job; the controller's error text as UTF-8 ("" after success).
  std::string Run(const Variant& params) {
    Variant p = params;
    FController->Execute(p);
    WideString error;
    FController->GetLastErrorText(error);
    return WideToUtf8(error);
  }
  std::string Run(const TJob& job) { return Run(job.Params()); }

  std::string View(const std::string& main = "KULR3100000001000000010001A") {
    return ReadAll(FInstall.Report(main + Kulr31ViewExtension));
  }

  TServerInstall FInstall;
  TDynLib FLib;
  std::unique_ptr<TDLLBaseSvrController> FController;
};

// ---- Selection ----

struct TSelectionRow {
  const char* Name;
  std::function<void(TJob&)> Change;
  std::vector<std::string> Documents;
};

void PrintTo(const TSelectionRow& row, std::ostream* os) { *os << row.Name; }

class Kulr31SelectionTest : public Kulr31SvrTest,
                            public ::testing::WithParamInterface<TSelectionRow> {};

// Guards against a bound dropped or applied to the wrong column, a list
// read as a range, the source ignored, a reversed date range selecting
// nothing, a supplier missing from PURMA losing its lines, and wire (wide)
// texts not matching the stored ones.
TEST_P(Kulr31SelectionTest, SelectsTheReturnLines) {
  TJob job;
  GetParam().Change(job);
  ASSERT_EQ(Run(job), "");
  EXPECT_EQ(Documents(View()), GetParam().Documents);
}

const TSelectionRow kSelectionRows[] = {
    {"ReceiptsOfARange", [](TJob&) {},
     {"JH2612001", "JH2612001", "JH2611001", "JH2609001", "JH2609001", "JH2610001"}},
    {"OpenRangeWithinDates",
     [](TJob& j) {
       j.Suppliers = Range("", "");
       j.Dates = Range("20261001", "20261031");
     },
     {"JH2610001", "JH2610002"}},
    {"DatesSwapped",
     [](TJob& j) {
       j.Suppliers = Range("", "");
       j.Dates = Range("20261031", "20261001");
     },
     {"JH2610001", "JH2610002"}},
    {"OpenLowerSupplier", [](TJob& j) { j.Suppliers = Range("", "S002"); },
     {"JH2612001", "JH2612001", "JH2611001"}},
    {"ReturnDateBoundsIncluded",
     [](TJob& j) { j.Dates = Range("20261203", "20261203"); }, {"JH2612001"}},
    {"ArrivalNotesOfAList",
     [](TJob& j) {
       j.Source = VarArrayOf({int32_t{2}, "2.委外到货单"});
       j.Suppliers = VarArrayOf({"\x05", VarArrayOf({"S004", "精诚模具"}), VarArrayOf({"W102", ""})});
     },
     {"DH2612001", "DH2610001", "DH2610001"}},
    {"ListOfBareWideCodes",
     [](TJob& j) {
       j.Source = VarArrayOf({int32_t{2}, WideString(u"2.委外到货单")});
       j.Suppliers = VarArrayOf({WideString(u"\x05"), WideString(u"S009"), WideString(u"S003")});
     },
     {"DH2611001", "DH2609001"}},
    {"EmptyList", [](TJob& j) { j.Suppliers = VarArrayOf({"\x05"}); }, {}},
    {"NothingInTheDates", [](TJob& j) { j.Dates = Range("20250101", "20250131"); }, {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Kulr31SelectionTest, ::testing::ValuesIn(kSelectionRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against sub-totals added up across suppliers, a supplier unknown
// to PURMA dropping out, and an empty report with no word of it.
TEST_F(Kulr31SvrTest, TotalsNamesAndEmptyReport) {
  TJob job;
  job.Suppliers = Range("", "");
  job.Dates = Range("20261001", "20261031");
  ASSERT_EQ(Run(job), "");
  const std::string view = View();
  EXPECT_NE(view.find(U8(u8"立新电镀")), std::string::npos);  // S005 in PURMA
  EXPECT_NE(view.find("W101"), std::string::npos);            // not in PURMA
  EXPECT_EQ(Count(view, U8(u8"小计")), 2u);
  EXPECT_NE(view.find(U8(u8"焊点虚焊")), std::string::npos);
  std::smatch total;
  ASSERT_TRUE(std::regex_search(view, total, std::regex(U8(u8"合计 +47\\.5"))));

  job.Dates = Range("20250101", "20250131");
  ASSERT_EQ(Run(job), "");
  EXPECT_NE(View().find(U8(u8"无符合条件的资料")), std::string::npos);
}

// ---- Output bits ----

struct TBitsRow {
  const char* Name;
  int32_t Bits;
  const char* Kind;
  bool View, Html, Printed;
};

void PrintTo(const TBitsRow& row, std::ostream* os) { *os << row.Name; }

class Kulr31OutputTest : public Kulr31SvrTest, public ::testing::WithParamInterface<TBitsRow> {};

// Guards against a bit ignored or acting for another, a print that prints
// something else than the report, the web report's run without its page,
// and temporary files left in the report folder.
TEST_P(Kulr31OutputTest, WritesWhatTheBitsAsk) {
  const TBitsRow& row = GetParam();
  TJob job;
  job.Bits = row.Bits;
  job.Kind = row.Kind;
  ASSERT_EQ(Run(job), "");
  const std::string main = "KULR3100000001000000010001A";
  std::set<std::string> expected;
  if (row.View) expected.insert(main + Kulr31ViewExtension);
  if (row.Html) expected.insert(main + Kulr31HtmlExtension);
  EXPECT_EQ(FInstall.ReportFiles(), expected);
  std::error_code ec;
  EXPECT_EQ(fs::exists(FInstall.Printed(), ec), row.Printed);
  if (row.Printed) {
    const std::string printed = ReadAll(FInstall.Printed());
    EXPECT_NE(printed.find(U8(u8"委外验退明细表")), std::string::npos);
    EXPECT_EQ(Documents(printed).size(), 6u);
    if (row.View) {
      EXPECT_EQ(printed, View(main));
    }
  }
  if (row.Html) {
    const std::string html = ReadAll(FInstall.Report(main + Kulr31HtmlExtension));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(Documents(html).size(), 6u);
  }
}

const TBitsRow kBitsRows[] = {
    {"View", 1, "R", true, false, false},       {"Html", 2, "R", false, true, false},
    {"ViewHtml", 3, "R", true, true, false},    {"Print", 4, "R", false, false, true},
    {"ViewPrint", 5, "R", true, false, true},   {"HtmlPrint", 6, "R", false, true, true},
    {"All", 7, "R", true, true, true},          {"WebRunAddsHtml", 1, "CR", true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, Kulr31OutputTest, ::testing::ValuesIn(kBitsRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against an old report written over in place: a reader sees the
// old file or the new one, never a mix, and nothing else stays behind.
TEST_F(Kulr31SvrTest, ReplacesAnOldReportWhole) {
  const std::string main = "KULR3100000001000000010001A";
  fs::create_directories(FInstall.Reports());
  FInstall.FDir.WriteFile("server/Reports/" + main + Kulr31ViewExtension, std::string(100000, 'x'));
  ASSERT_EQ(Run(TJob()), "");
  EXPECT_EQ(View(main).find('x'), std::string::npos);
  EXPECT_EQ(FInstall.ReportFiles(), std::set<std::string>{main + Kulr31ViewExtension});
}

// Guards against the short array of kind "B" being read by the long
// layout (its conditions sit at 3, its key at 5) and a name without
// extension failing.
TEST_F(Kulr31SvrTest, KindBShortArray) {
  const TJob job;
  Variant p = VarArrayCreate({0, SVRPARAM_HIGH_KIND_B});
  p[0] = "00000007";
  p[1] = "DEMO";
  p[2] = "DS";
  p[3] = job.Conditions();
  p[4] = "DEMO";
  p[5] = "000000070001";
  p[6] = int32_t{3};
  ASSERT_EQ(Run(p), "");
  EXPECT_EQ(Documents(View("KULR3100000007000000070001")).size(), 6u);
}

// ---- Footer, sign-off, date styles ----

struct TStyleRow {
  const char* Name;
  int32_t Style;
  const char* PrintDate;
  std::string ShownPrintDate;
  std::string ShownLineDate;  // of the line returned on 20261202
};

void PrintTo(const TStyleRow& row, std::ostream* os) { *os << row.Name; }

class Kulr31DateStyleTest : public Kulr31SvrTest, public ::testing::WithParamInterface<TStyleRow> {};

// Guards against a style's fields in the wrong order, the Republic-era
// years not counted from 1912 or not padded to their width, and the
// style applied to the print date but not to the lines.
TEST_P(Kulr31DateStyleTest, ShowsDatesInTheStyle) {
  TJob job;
  job.DateStyle = VarArrayOf({GetParam().Style, ""});
  job.PrintDate = GetParam().PrintDate;
  job.Bits = int32_t{3};
  ASSERT_EQ(Run(job), "");
  const std::string view = View();
  EXPECT_NE(view.find(U8(u8"制表日期: ") + GetParam().ShownPrintDate + "\n"), std::string::npos);
  EXPECT_NE(view.find(GetParam().ShownLineDate), std::string::npos);
  const std::string html = ReadAll(FInstall.Report("KULR3100000001000000010001A.html"));
  EXPECT_NE(html.find(GetParam().ShownLineDate), std::string::npos);
}

const TStyleRow kStyleRows[] = {
    {"YearMonthDay", 1, "20261213", "2026/12/13", "2026/12/02"},
    {"MonthDayYear", 2, "20261213", "12/13/2026", "12/02/2026"},
    {"DayMonthYear", 3, "20261213", "13/12/2026", "02/12/2026"},
    {"EraTwoDigits", 4, "20261213", "15/12/13", "15/12/02"},
    {"EraThreeDigits", 5, "20261213", "115/12/13", "115/12/02"},
    {"EraTwoDigitsPadded", 4, "19190105", "08/01/05", "15/12/02"},
    {"EraThreeDigitsPadded", 5, "19990105", "088/01/05", "115/12/02"},
    {"EraFirstYear", 5, "19120101", "001/01/01", "115/12/02"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Kulr31DateStyleTest, ::testing::ValuesIn(kStyleRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against an empty print date leaving the heading blank instead of
// the day the report is made.
TEST_F(Kulr31SvrTest, EmptyPrintDateIsToday) {
  SetTestClock(TDateTime(46367.5));  // 2026-12-11 12:00
  TJob job;
  job.PrintDate = "";
  const std::string error = Run(job);
  ClearTestClock();
  ASSERT_EQ(error, "");
  EXPECT_NE(View().find(U8(u8"制表日期: 2026/12/11\n")), std::string::npos);
}

// Guards against a stored date the era styles cannot show failing the
// whole report: the line shows the stored text.
TEST_F(Kulr31SvrTest, StoredDateBeforeTheEraShownAsStored) {
  FInstall.AddReceiptLines(1, "19050101");
  TJob job;
  job.DateStyle = VarArrayOf({int32_t{5}, ""});
  ASSERT_EQ(Run(job), "");
  EXPECT_NE(View().find(" 19050101\n"), std::string::npos);
  EXPECT_NE(View().find(" 115/12/02\n"), std::string::npos);
}

struct TNoteRow {
  const char* Name;
  bool SignOffEachPage;
  bool FooterEachPage;
  size_t SignOffs;
  size_t Footers;
};

void PrintTo(const TNoteRow& row, std::ostream* os) { *os << row.Name; }

class Kulr31NoteTest : public Kulr31SvrTest, public ::testing::WithParamInterface<TNoteRow> {};

// Guards against the print-on-every-page flags swapped between footer and
// sign-off, ignored, or printing the blocks on no page at all; and against
// an empty footer line printed as a blank line.
TEST_P(Kulr31NoteTest, PrintsFooterAndSignOffPerPage) {
  FInstall.AddReceiptLines(100);  // 100 + 5 other lines + 5 sub-totals + total: 3 pages
  TJob job;
  job.SignOff = VarArrayOf({"", GetParam().SignOffEachPage, "01", "核准:", "", "制表:"});
  job.Footer = VarArrayOf({"", int32_t{GetParam().FooterEachPage}, "01", "本报表仅供内部使用", "", "分机 2301"});
  ASSERT_EQ(Run(job), "");
  const std::string view = View();
  ASSERT_EQ(Count(view, "\f"), 2u);
  EXPECT_EQ(Count(view, U8(u8"核准:        制表:\n")), GetParam().SignOffs);
  EXPECT_EQ(Count(view, U8(u8"本报表仅供内部使用\n分机 2301\n")), GetParam().Footers);
  // The last page always ends with both.
  const std::string last = view.substr(view.rfind('\f'));
  EXPECT_NE(last.find(U8(u8"核准:")), std::string::npos);
  EXPECT_NE(last.find(U8(u8"本报表仅供内部使用")), std::string::npos);
}

const TNoteRow kNoteRows[] = {
    {"OnlyAtTheEnd", false, false, 1, 1},
    {"SignOffEachPage", true, false, 3, 1},
    {"FooterEachPage", false, true, 1, 3},
    {"BothEachPage", true, true, 3, 3},
};

INSTANTIATE_TEST_SUITE_P(Rows, Kulr31NoteTest, ::testing::ValuesIn(kNoteRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Refusals ----

struct TBadRow {
  const char* Name;
  std::function<Variant()> Params;
  const char* Says;  // part of the error text
};

void PrintTo(const TBadRow& row, std::ostream* os) { *os << row.Name; }

class Kulr31BadParamsTest : public Kulr31SvrTest, public ::testing::WithParamInterface<TBadRow> {};

Variant With(std::function<void(TJob&)> change) {
  TJob job;
  change(job);
  return job.Params();
}

// Guards against a crash or a raised exception on a malformed array,
// a hostile name reaching the file system, and a refused run writing
// anything at all; and against the error of one run sticking to the next.
TEST_P(Kulr31BadParamsTest, RefusesWithAnErrorText) {
  const std::string error = Run(GetParam().Params());
  EXPECT_NE(error.find(GetParam().Says), std::string::npos) << error;
  EXPECT_EQ(error.rfind("KULR31S.DLL: ", 0), 0u) << error;
  EXPECT_TRUE(FInstall.ReportFiles().empty());
  EXPECT_EQ(Run(TJob()), "");
}

const TBadRow kBadRows[] = {
    {"NotAnArray", [] { return Variant("00000001"); }, "bounds 0..11"},
    {"ShortBounds", [] { return VarArrayCreate({0, 10}); }, "bounds 0..11"},
    {"BoundsFromOne", [] { return VarArrayCreate({1, 12}); }, "bounds 0..11"},
    {"EmptyElements", [] { return VarArrayCreate({0, 11}); }, "job number (0) must be a text"},
    {"JobNumberPath", [] { return With([](TJob& j) { j.JobNumber = "../../tmp/x"; }); },
     "job number (0) \"../../tmp/x\" is refused"},
    {"JobNumberNumber", [] { return With([](TJob& j) { j.JobNumber = int32_t{1}; }); },
     "job number (0) must be a text"},
    {"ExtNameSlash", [] { return With([](TJob& j) { j.ExtName = "A/B"; }); }, "extension name (1)"},
    {"ExtNameLong", [] { return With([](TJob& j) { j.ExtName = "ABCDEFGHIJK"; }); },
     "extension name (1)"},
    {"JobKeyDot", [] { return With([](TJob& j) { j.JobKey = "0001.txt"; }); }, "job key (8)"},
    {"JobKeyControl", [] { return With([](TJob& j) { j.JobKey = "00\n01"; }); }, "\"00\\n01\" is refused"},
    {"BitsTooLarge", [] { return With([](TJob& j) { j.Bits = int32_t{8}; }); }, "0 to 7"},
    {"BitsZero", [] { return With([](TJob& j) { j.Bits = int32_t{0}; }); }, "no output"},
    {"BitsText", [] { return With([](TJob& j) { j.Bits = "1"; }); }, "whole number"},
    {"OtherCompany", [] { return With([](TJob& j) { j.CompanyId = "OTHER"; }); }, "company id"},
    {"OtherDatabase", [] { return With([](TJob& j) { j.DatabaseName = "OTHER"; }); },
     "database name"},
    {"ConditionsShort",
     [] {
       Variant p = TJob().Params();
       p[5] = VarArrayCreate({1, 3});
       return p;
     },
     "at least 7"},
    {"ConditionsNotArray",
     [] {
       Variant p = TJob().Params();
       p[5] = "S001";
       return p;
     },
     "conditions (5) must be an array"},
    {"SupplierNoMarker", [] { return With([](TJob& j) { j.Suppliers = VarArrayOf({"S001", "S005"}); }); },
     "marker"},
    {"SupplierRangeShort", [] { return With([](TJob& j) { j.Suppliers = VarArrayOf({"\x04", "S001"}); }); },
     "[#4, from, to]"},
    {"SupplierTextTooLong",
     [] { return With([](TJob& j) { j.Suppliers = Range("S001", std::string(2000, 'S').c_str()); }); },
     "longer than 1024"},
    {"SupplierListNested",
     [] {
       return With([](TJob& j) { j.Suppliers = VarArrayOf({"\x05", VarArrayOf({VarArrayOf({"S001"})})}); });
     },
     "must be a text"},
    {"DateWithDashes", [] { return With([](TJob& j) { j.Dates = Range("2026-12-01", "20261231"); }); },
     "YYYYMMDD"},
    {"DateNotInCalendar", [] { return With([](TJob& j) { j.Dates = Range("20260230", ""); }); },
     "YYYYMMDD"},
    {"SourceThree", [] { return With([](TJob& j) { j.Source = VarArrayOf({int32_t{3}, "3"}); }); },
     "1 (subcontract receipts) or 2"},
    {"SourceIndexText", [] { return With([](TJob& j) { j.Source = VarArrayOf({"1", "x"}); }); },
     "whole number"},
    {"FooterShort", [] { return With([](TJob& j) { j.Footer = VarArrayOf({"", false, "01"}); }); },
     "footer condition"},
    {"SignOffFlagText",
     [] { return With([](TJob& j) { j.SignOff = VarArrayOf({"", "yes", "01", "", "", ""}); }); },
     "sign-off condition"},
    {"DateStyleSix", [] { return With([](TJob& j) { j.DateStyle = VarArrayOf({int32_t{6}, ""}); }); },
     "1 to 5"},
    {"PrintDateShort", [] { return With([](TJob& j) { j.PrintDate = "2026121"; }); }, "print date"},
    {"EraStyleDatesBefore1912",
     [] {
       return With([](TJob& j) {
         j.DateStyle = VarArrayOf({int32_t{5}, ""});
         j.Dates = Range("19110101", "20261231");
       });
     },
     "before 1912"},
    {"EraStyleBefore1912",
     [] {
       return With([](TJob& j) {
         j.DateStyle = VarArrayOf({int32_t{4}, ""});
         j.PrintDate = "19111231";
       });
     },
     "before 1912"},
};

INSTANTIATE_TEST_SUITE_P(Rows, Kulr31BadParamsTest, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against a direct print that silently prints nothing, and a failed
// or missing print program reported as success.
TEST_F(Kulr31SvrTest, PrintFailuresAreErrors) {
  TJob job;
  job.Bits = int32_t{5};
  FInstall.SetPrintCommand("");
  EXPECT_NE(Run(job).find("names no print command"), std::string::npos);
  EXPECT_TRUE(FInstall.ReportFiles().empty());

  FInstall.SetPrintCommand("/bin/false");
  EXPECT_NE(Run(job).find("exit status 1"), std::string::npos);
  FInstall.SetPrintCommand(FInstall.FDir / "no-such-printer");
  EXPECT_NE(Run(job).find("cannot start the print command"), std::string::npos);
  // The view file was written before printing; the print-only copy is gone.
  job.Bits = int32_t{4};
  EXPECT_NE(Run(job).find("cannot start"), std::string::npos);
  EXPECT_EQ(FInstall.ReportFiles(),
            std::set<std::string>{"KULR3100000001000000010001A" + std::string(Kulr31ViewExtension)});
}

// Guards against a report written somewhere else when the installation is
// missing, its database is gone, or its report folder is a link elsewhere.
TEST_F(Kulr31SvrTest, InstallationFaults) {
  fs::create_directories(FInstall.FDir / "elsewhere");
  fs::create_directory_symlink(FInstall.FDir / "elsewhere", FInstall.Reports());
  const std::string linked = Run(TJob());
  EXPECT_NE(linked.find("symbolic link"), std::string::npos) << linked;
  EXPECT_TRUE(fs::is_empty(FInstall.FDir / "elsewhere"));
  fs::remove(FInstall.Reports());

  fs::remove(FInstall.Server() + "company.db");
  EXPECT_NE(Run(TJob()).find("company database"), std::string::npos);

  FInstall.FDir.WriteFile("registry.ini", "");
  EXPECT_NE(Run(TJob()).find("no server installation"), std::string::npos);
  EXPECT_FALSE(fs::exists(FInstall.Reports()));
}

// ---- Loading ----

// Guards against state left in the process by a load (a registration,
// an exit handler, a unique symbol keeping the library mapped) that makes
// the next load, run or unload fail or leak.
TEST(Kulr31SvrLoadTest, LoadsRunsAndUnloadsManyTimes) {
  TServerInstall install;
  std::string path;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    HMODULE module = LoadLibrary("KULR31S.DLL");
    ASSERT_NE(module, nullptr) << GetLastLoadError();
    path = GetModulePath(module);
    auto entry = GetProcAddressAs<TGetSvrControllerProc>(module, SVRLIB_ENTRY);
    ASSERT_NE(entry, nullptr);
    TDLLBaseSvrController* controller = entry();
    TJob job;
    job.JobNumber = ("0000000" + std::to_string(round % 10)).c_str();
    Variant params = job.Params();
    controller->Execute(params);
    WideString error;
    controller->GetLastErrorText(error);
    EXPECT_TRUE(error.empty()) << WideToUtf8(error);
    delete controller;
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD), nullptr)
        << "the library stayed mapped after its last unload";
  }
  EXPECT_EQ(install.ReportFiles().size(), 10u);
}

}  // namespace
