// Cost of the subcontract return report over 100,000 return lines, against
// reading the same lines with one plain SQLite SELECT, in the same run:
//   BM_ReportView: "KULR31S.DLL" (loaded by name, as the form loads it)
//   runs a job selecting every line and writes the text report;
//   BM_ReportViewHtml: the same job writing the text report and the HTML
//   page;
//   BM_PlainSelect: the same join, read row by row with sqlite3, every
//   column fetched, nothing written.
// Over a company database built from the host's seed plus the generated
// lines, in a scratch installation removed when the run ends.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "companydata/CompanyDb.h"
#include "kulr31/DLLBaseSvrCtrller.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/DynLib.h"

namespace {

constexpr int kLines = 100000;

class TReportBenchInstall {
public:
  TReportBenchInstall() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kulr-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    FRoot = pattern;
    std::filesystem::create_directories(FRoot + "/server");
    WriteFile(FRoot + "/registry.ini",
              "[HKEY_LOCAL_MACHINE\\Software\\ORLAN\\Helmar]\nServerPath=" + FRoot + "/server/\n");
    WriteFile(FRoot + "/server/HelmarS.ini", "[CodePage]\r\nDBCodePage=936\r\n");
    ::setenv("KULR_REGISTRY", (FRoot + "/registry.ini").c_str(), 1);
    TCompanyDb::CreateFromSeed(Database(), KULR_HOST_SEED_FILE);
    AddLines();
    FLib = TDynLib("KULR31S.DLL");
    if (!FLib.Loaded()) throw std::runtime_error(GetLastLoadError());
    auto entry = GetProcAddressAs<TGetSvrControllerProc>(FLib.Handle(), SVRLIB_ENTRY);
    if (entry == nullptr) throw std::runtime_error("KULR31S.DLL exports no GetSvrController");
    FController.reset(entry());
  }
  ~TReportBenchInstall() {
    FController.reset();
    FLib = TDynLib();
    std::error_code ignored;
    std::filesystem::remove_all(FRoot, ignored);
  }

  std::string Database() const { return FRoot + "/server/company.db"; }

  // Runs the job; the controller's error text ("" after success).
  std::string Run(int bits) {
    Variant conditions = VarArrayCreate({1, 7});
    conditions[1] = VarArrayOf({"\x04", "", ""});
    conditions[2] = VarArrayOf({"\x04", "", ""});
    conditions[3] = VarArrayOf({int32_t{1}, ""});
    conditions[4] = VarArrayOf({"", false, "01", "A", "B", "C"});
    conditions[5] = VarArrayOf({"", true, "01", "footer", "", ""});
    conditions[6] = VarArrayOf({int32_t{1}, ""});
    conditions[7] = "20261213";
    Variant params = VarArrayCreate({0, SVRPARAM_HIGH});
    params[0] = "00000001";
    params[1] = "A";
    params[2] = "DEMO";
    params[3] = "DS";
    params[4] = "DEMO";
    params[5] = conditions;
    params[6] = int32_t{bits};
    params[7] = "R";
    params[8] = "000000010001";
    params[9] = int32_t{3};
    params[10] = int32_t{1};
    params[11] = "936";
    FController->Execute(params);
    WideString error;
    FController->GetLastErrorText(error);
    return WideToUtf8(error);
  }

private:
  static void WriteFile(const std::string& path, const std::string& text) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(text.data(), 1, text.size(), file.get()) != text.size())
      throw std::runtime_error("cannot write " + path);
  }

  // 1,000 receipts of 100 return lines, spread over 50 suppliers and a year.
  void AddLines() {
    sqlite3* db = nullptr;
    if (sqlite3_open(Database().c_str(), &db) != SQLITE_OK) throw std::runtime_error("no database");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    // The database holds UTF-8; this file's plain literals are code page 936.
    const std::string name = reinterpret_cast<const char*>(u8"'铝合金外壳'");
    const std::string reason = reinterpret_cast<const char*>(u8"'镀层起泡'");
    const std::string sql =
        "BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) "
        "INSERT INTO KULTA SELECT printf('BR%07d', i), '20260101', printf('B%03d', i % 50), '' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
        "INSERT INTO KULTB SELECT printf('BR%07d', i / 100), i % 100 + 1, printf('IT-%05d', i % 5000),"
        " " + name + ", 'PCS', (i % 37) + 0.5, " + reason + ","
        " strftime('%Y%m%d', '2026-01-01', printf('+%d days', i % 365)) FROM n;"
        "COMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("cannot add the lines: ") + sqlite3_errmsg(db));
  }

  std::string FRoot;
  TDynLib FLib;
  std::unique_ptr<TDLLBaseSvrController> FController;
};

TReportBenchInstall& Install() {
  static TReportBenchInstall install;
  return install;
}

void ReportBench(benchmark::State& state, int bits) {
  TReportBenchInstall& install = Install();
  for (auto _ : state) {
    const std::string error = install.Run(bits);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_ReportView(benchmark::State& state) { ReportBench(state, 1); }
void BM_ReportViewHtml(benchmark::State& state) { ReportBench(state, 3); }

void BM_PlainSelect(benchmark::State& state) {
  TReportBenchInstall& install = Install();
  const char* sql =
      "SELECT h.TA003, IFNULL(p.MA002, ''), l.TB001, l.TB002, l.TB003, l.TB004, l.TB005, l.TB006,"
      " l.TB007, l.TB008 FROM KULTB l JOIN KULTA h ON h.TA001 = l.TB001"
      " LEFT JOIN PURMA p ON p.MA001 = h.TA003"
      " ORDER BY h.TA003, l.TB008, l.TB001, l.TB002";
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(install.Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    int64_t rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < 10; ++c) {
        sqlite3_column_text(statement, c);
        bytes += static_cast<size_t>(sqlite3_column_bytes(statement, c));
      }
      ++rows;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    if (rows < kLines) {
      state.SkipWithError("the plain select found too few lines");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ReportView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportViewHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelect)->Unit(benchmark::kMillisecond);

}  // namespace
