// Cost of condition schemes against reading the same rows straight from the
// report server's SQLite file, in the same run:
//   BM_LoadSchemes: LoadSchemes of 10,000 schemes through the in-process
//   server into lstCondition, against BM_RawSchemeRows: one SELECT of the
//   same rows with sqlite3 (goal: within 20 ms).
//   BM_OpenScheme: opening one scheme of 20 items, one of them a list panel
//   of 1,000 rows (found by its key, read and restored), against
//   BM_RawSchemeRow: the same row read by its key with sqlite3 (goal:
//   within 1 ms).
// Over a demo installation laid out in a scratch folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "BenchDemo.h"
#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "platform/com/OleCall.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Platform.h"
#include "plugin/DLLRPCtrller.h"

namespace {

class TSchemesBenchForm : public TfrmBaseGene {
  KULR_CLASS(TSchemesBenchForm, TfrmBaseGene)
  explicit TSchemesBenchForm(TComponent* owner) : TfrmBaseGene(owner) {}
  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmKulr31Bench");
    List = NewObject<TSelectPanel>(this);
    List->SetName("spList");
    List->SetParent(tsOption1);
    List->SetStyle(sp_Discrete);
    for (int i = 0; i < 19; ++i) {
      auto* edit = NewObject<TEdit>(this);
      edit->SetName("ed" + std::to_string(i));
      edit->SetParent(tsOption1);
    }
  }
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmBaseGene::Initialize(params);
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    connection->SetServerName("DerezaRozududA.dmReportCounter");
  }
  TSelectPanel* List = nullptr;
};

}  // namespace

// The class record is built once with a factory. TBench passes it to TBenchDemo so the demo
// installation can create this form.
const TClass& TSchemesBenchForm::StaticClass() {
  static const TClass& record = TClassBuilder<TSchemesBenchForm>().Factory().Build();
  return record;
}

namespace {

// Fill saves one scheme, "Opened", and inserts 9,999 more, so the count that load is checked
// against is 10,000.
constexpr int kSchemes = 10000;

// The server stores its keys as blobs: compare blobs with blobs.
void BindText(sqlite3_stmt* statement, int index, const char* text) {
  // SQLITE_STATIC means sqlite does not copy the text, so it must outlive the statement's use. The
  // string literals passed here do. The length comes from strlen, so no terminator is bound.
  sqlite3_bind_blob(statement, index, text, static_cast<int>(strlen(text)), SQLITE_STATIC);
}

// The 20 items of the opened scheme.
AnsiString OpenedProps() {
  // The result is "spList.style;ed0.text;...;ed18.text". That is 20 items, matching the panel and
  // the 19 edits the form creates.
  AnsiString props = "spList.style";
  for (int i = 0; i < 19; ++i) props += ";ed" + std::to_string(i) + ".text";
  return props;
}

struct TBench {
  // The host is made from the demo database, and then the controller creates the form from a
  // five-element array. Any nonzero return is treated as failure. Fill needs the form, and the
  // server file is searched for only after the data has been written.
  TBench() {
    Host = THostApplication::Create(Demo.Db);
    Controller.HostObject = Variant(Host);
    if (Controller.CreateForm(VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}),
                                          Variant()})) != 0)
      throw std::runtime_error("the form did not initialise");
    Form = static_cast<TSchemesBenchForm*>(Controller.Form);
    Fill();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Demo.Folder))
      if (entry.path().filename() == "appserver.db") ServerFile = entry.path().string();
    if (ServerFile.empty()) throw std::runtime_error("no appserver.db under " + Demo.Folder);
  }

  // Every scheme row uses user U01 and program KULR31, the same filter the raw SELECTs use. The
  // 1,000 list rows are added before saving, so the "Opened" scheme stores them.
  void Fill() {
    for (int i = 0; i < 1000; ++i)
      Form->List->ListBox->AddRow({"C" + std::to_string(100000 + i), "Customer " + std::to_string(i)});
    if (!Form->SaveScheme(OpenedProps(), "Opened", true)) throw std::runtime_error("the scheme was not saved");
    for (int i = 0; i < kSchemes - 1; ++i) {
      Variant args = VarArrayOf({Variant("S" + std::to_string(100000 + i)), Variant("U01"), Variant("20060115"),
                                 Variant("KULR31"), Variant("ed0.text"), Variant("x\r\n"), Variant(true)});
      OleCall(Form->FAppServer, "InsertConTable", {Variant::ByRef(args)});
    }
  }

  // Demo is a member, so it is constructed before the constructor body reads Demo.Db and
  // Demo.Folder.
  TBenchDemo Demo{TSchemesBenchForm::StaticClass()};
  std::string ServerFile;
  TDispatchRef Host;
  TDLLRPCtrller Controller;
  TSchemesBenchForm* Form = nullptr;
};

// One TBench is shared by all four benchmarks. It is built on the first Bench() call, which each
// benchmark makes before its timed loop.
TBench& Bench() {
  static TBench bench;
  return bench;
}

void BM_LoadSchemes(benchmark::State& state) {
  TBench& bench = Bench();
  for (auto _ : state) bench.Form->LoadSchemes();
  if (bench.Form->lstCondition->Items()->Count() != kSchemes) state.SkipWithError("schemes missing");
}
BENCHMARK(BM_LoadSchemes)->Unit(benchmark::kMillisecond);

void BM_RawSchemeRows(benchmark::State& state) {
  TBench& bench = Bench();
  sqlite3* db = nullptr;
  sqlite3_open_v2(bench.ServerFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  int rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    // The statement is prepared and finalized inside the loop, so compiling the query is part of
    // each measured iteration.
    sqlite3_prepare_v2(db,
                       "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE FROM schemes "
                       "WHERE CREATOR = ?1 AND PROGRAMME = ?2 ORDER BY NCONDITION",
                       -1, &statement, nullptr);
    BindText(statement, 1, "U01");
    BindText(statement, 2, "KULR31");
    // The count is reset each iteration, so the check after the loop tests the last iteration's
    // row count against 10,000.
    rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int c = 0; c < 6; ++c) benchmark::DoNotOptimize(sqlite3_column_blob(statement, c));
      ++rows;
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  if (rows != kSchemes) state.SkipWithError("rows missing");
}
BENCHMARK(BM_RawSchemeRows)->Unit(benchmark::kMillisecond);

void BM_OpenScheme(benchmark::State& state) {
  TBench& bench = Bench();
  // Schemes are loaded once, outside the timed loop. If several items are captioned "Opened", the
  // last one is selected.
  bench.Form->LoadSchemes();
  TListItem* opened = nullptr;
  for (int i = 0; i < bench.Form->lstCondition->Items()->Count(); ++i)
    if (bench.Form->lstCondition->Items()->Item(i)->Caption() == "Opened")
      opened = bench.Form->lstCondition->Items()->Item(i);
  if (opened == nullptr) {
    state.SkipWithError("no scheme to open");
    return;
  }
  opened->SetSelected(true);
  for (auto _ : state) {
    // The list is emptied before each open, so every iteration has to restore all 1,000 rows,
    // which is checked after the loop.
    bench.Form->List->ListBox->ClearRows();
    bench.Form->btnOpenClick(bench.Form->lstCondition);
  }
  if (bench.Form->List->ListBox->Items()->Count() != 1000) state.SkipWithError("rows not restored");
}
BENCHMARK(BM_OpenScheme)->Unit(benchmark::kMillisecond);

void BM_RawSchemeRow(benchmark::State& state) {
  TBench& bench = Bench();
  sqlite3* db = nullptr;
  sqlite3_open_v2(bench.ServerFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // Unlike BM_RawSchemeRows, the statement is prepared and bound once and only reset and stepped
  // per iteration. Column 1 is VCONDITION.
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT SCONDITION, VCONDITION FROM schemes "
                     "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3",
                     -1, &statement, nullptr);
  BindText(statement, 1, "Opened");
  BindText(statement, 2, "U01");
  BindText(statement, 3, "KULR31");
  for (auto _ : state) {
    sqlite3_reset(statement);
    if (sqlite3_step(statement) != SQLITE_ROW) {
      state.SkipWithError("row missing");
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_blob(statement, 1));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSchemeRow)->Unit(benchmark::kMicrosecond);

}  // namespace
