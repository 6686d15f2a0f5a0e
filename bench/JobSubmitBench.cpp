// Cost of handing a KULR31 job to the report server, against what storing
// the job costs anyway:
//   BM_SubmitJob: OK pressed on the report form as the host shows it (the
//   job record built from the form, converted for the wire, sent with
//   Request to the in-process report server, stored durably in its SQLite
//   store with one commit).
//   BM_RawInsert: the same record bytes inserted with sqlite3 into a table
//   of the same shape, one commit each, with the store's settings (WAL,
//   synchronous FULL).
// Goal: BM_SubmitJob within 1.5 times BM_RawInsert.
//
//   build/default/bin/job_submit_bench
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "BenchDemo.h"
#include "components/SelectPnl.h"
#include "host/HostApplication.h"
#include "platform/rtl/VariantStream.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrls.h"
#include "plugin/DLLRPCtrller.h"
#include "reports/kulr31/Kulr31CF.h"

namespace {

// The report form as the library registers it, at the library's path.
class TBenchKulr31 : public TfrmKulr31 {
  KULR_CLASS(TBenchKulr31, TfrmKulr31)
  explicit TBenchKulr31(TComponent* owner) : TfrmKulr31(owner) {}
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmKulr31::Initialize(params);
  }
};

}  // namespace

const TClass& TBenchKulr31::StaticClass() {
  static const TClass& record = TClassBuilder<TBenchKulr31>().Factory().Build();
  return record;
}

namespace {

TBenchDemo& Demo() {
  static TBenchDemo demo = [] {
    RegisterKulr31Classes();
    return TBenchDemo(TBenchKulr31::StaticClass());
  }();
  return demo;
}

struct TFormFixture {
  TFormFixture() : Host(THostApplication::Create(Demo().Db)) {
    Controller.HostObject = Variant(Host);
    if (Controller.CreateForm(VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}),
                                          Variant()})) != 0)
      throw std::runtime_error("the form did not initialise");
    Controller.SetVisible(-1);
    Form = static_cast<TfrmKulr31*>(Controller.Form);
    Form->sp01->edBegin->SetText("S001");
    Form->sp01->edFinal->SetText("S005");
    Form->sp02->edBegin->SetText("2026/11/01");
    Form->sp02->edFinal->SetText("2026/11/30");
    Form->cbo03->SetItemIndex(1);
    Form->CloseAfterOk = false;
    Form->FShowInfo = false;
  }
  TDispatchRef Host;
  TDLLRPCtrller Controller;
  TfrmKulr31* Form = nullptr;
};

void BM_SubmitJob(benchmark::State& state) {
  TFormFixture fixture;
  for (auto _ : state) {
    fixture.Form->FJobStatus = 0;
    fixture.Form->btnOk->Click();
    if (fixture.Form->FJobStatus != 1) {
      state.SkipWithError("the job was not submitted");
      break;
    }
  }
  Application().ClearJournal();
}
BENCHMARK(BM_SubmitJob)->Unit(benchmark::kMicrosecond);

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_RawInsert(benchmark::State& state) {
  TFormFixture fixture;
  fixture.Form->btnOk->Click();
  const std::string record = SaveVariant(fixture.Form->FConditions);
  const std::string file = Demo().Root + "/raw.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + file);
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=FULL");
  Exec(db,
       "CREATE TABLE IF NOT EXISTS jobs (JOBID INTEGER PRIMARY KEY AUTOINCREMENT, JOBRECORD BLOB NOT NULL, "
       "PROGRAMME BLOB NOT NULL, CREATOR BLOB NOT NULL, WORKSTATION BLOB NOT NULL, STATUS INTEGER NOT NULL, "
       "MESSAGES BLOB NOT NULL, CREATED REAL NOT NULL, UPDATED REAL)");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO jobs (JOBRECORD, PROGRAMME, CREATOR, WORKSTATION, STATUS, MESSAGES, CREATED) "
                     "VALUES (?1, 'KULR31', 'U01', '', 0, x'', 46000.5)",
                     -1, &insert, nullptr);
  for (auto _ : state) {
    sqlite3_bind_blob(insert, 1, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  Application().ClearJournal();
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMicrosecond);

}  // namespace
