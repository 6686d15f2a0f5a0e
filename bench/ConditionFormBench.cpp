// Cost of the condition form as the host meets it, against what the host
// pays anyway:
//   BM_OpenForm: the controller creates the form, which reads the host's
//   parameters, services, company settings and program record and creates
//   the report server in process; it is shown and closed. Compared with
//   BM_HostStart, the demo host's own start: reading the installation,
//   opening the company database, making its application object and
//   answering the same first calls.
//   BM_PanelLookup: a lookup answer of N rows put into a select panel's
//   list, against BM_AddRows: the same rows added in one batch.
// Both run over a demo installation laid out in a scratch folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDemo.h"
#include "companydata/CompanyDb.h"
#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "platform/com/OleCall.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Registration.h"
#include "platform/win/Platform.h"
#include "plugin/DLLRPCtrller.h"

namespace {

// The report's form as the library registers it, with the lookup service.
class TBenchForm : public TfrmBaseGene {
  KULR_CLASS(TBenchForm, TfrmBaseGene)
  explicit TBenchForm(TComponent* owner) : TfrmBaseGene(owner) {}
  bool Initialize(const Variant& params) override {
    SetModulePath("/opt/erp/Kulr31C.so");
    return TfrmBaseGene::Initialize(params);
  }
  void SetupProgram() override {
    TfrmBaseGene::SetupProgram();
    FOptionFlags = OPTION_LOOKUP_SERVICE;
  }
  void ConfigureConnection(TSocketConnection* connection) override {
    connection->SetServerName("DerezaRozududA.dmReportCounter");
  }
};

}  // namespace

const TClass& TBenchForm::StaticClass() {
  static const TClass& record = TClassBuilder<TBenchForm>().Factory().Build();
  return record;
}

namespace {

TBenchDemo& Demo() {
  static TBenchDemo demo(TBenchForm::StaticClass());
  return demo;
}

Variant HostParams() {
  return VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}), Variant()});
}

// What kulr31-host does before it creates the form: reads the installation
// (the system code page from its registry), opens the company database,
// makes its application object and answers the form's first calls.
void BM_HostStart(benchmark::State& state) {
  TBenchDemo& demo = Demo();
  const std::string dbPath = demo.Folder + "/company.db";
  for (auto _ : state) {
    InitializePlatform();
    auto db = std::make_shared<TCompanyDb>(dbPath);
    TDispatchRef host = THostApplication::Create(db);
    const Variant app(host);
    OleCall(OleCall(app, "Com_Counter"), "GetSysInfo", {Variant("DEMO")});
    OleCall(app, "Com_Validator");
    OleCall(app, "Com_F2Window");
    OleCall(app, "VersionType");
    OleCall(app, "ProductID");
    benchmark::DoNotOptimize(host);
  }
}
BENCHMARK(BM_HostStart)->Unit(benchmark::kMicrosecond);

void BM_OpenForm(benchmark::State& state) {
  TBenchDemo& demo = Demo();
  TDispatchRef host = THostApplication::Create(demo.Db);
  for (auto _ : state) {
    TDLLRPCtrller controller;
    controller.HostObject = Variant(host);
    if (controller.CreateForm(HostParams()) != 0) {
      state.SkipWithError("the form did not initialise");
      break;
    }
    controller.SetVisible(-1);
    controller.FreeForm();
    Application().ProcessMessages();
  }
  Application().ClearJournal();
}
BENCHMARK(BM_OpenForm)->Unit(benchmark::kMicrosecond);

// Codes in a scattered order, with a name and two more columns.
std::vector<std::vector<AnsiString>> Rows(int count) {
  std::vector<std::vector<AnsiString>> rows;
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(100000 + (i * 7919) % count);
    rows.push_back({"S" + n, "Supplier " + n, "Contact", "021-" + n});
  }
  return rows;
}

Variant RowsAnswer(const std::vector<std::vector<AnsiString>>& rows) {
  std::vector<Variant> answer;
  for (const auto& row : rows) {
    std::vector<Variant> cells;
    for (const AnsiString& cell : row) cells.emplace_back(cell);
    answer.push_back(VarArrayOf(std::move(cells)));
  }
  return VarArrayOf(std::move(answer));
}

struct TFormFixture {
  TFormFixture() : Host(THostApplication::Create(Demo().Db)) {
    Controller.HostObject = Variant(Host);
    if (Controller.CreateForm(HostParams()) != 0) throw std::runtime_error("the form did not initialise");
    Form = Controller.Form;
    Panel = NewObject<TSelectPanel>(Form);
    Panel->SetParent(Form);
    Panel->SetStyle(sp_Discrete);
  }
  TDispatchRef Host;
  TDLLRPCtrller Controller;
  TfrmBaseGene* Form = nullptr;
  TSelectPanel* Panel = nullptr;
};

void BM_PanelLookup(benchmark::State& state) {
  TFormFixture fixture;
  const Variant answer = RowsAnswer(Rows(static_cast<int>(state.range(0))));
  auto& script = static_cast<THostApplication&>(*fixture.Host.Get()).Script();
  for (auto _ : state) {
    fixture.Panel->ListBox->ClearRows();
    script.ScriptLookup(answer);
    fixture.Form->PanelLookup(fixture.Panel->ListBox, "PURMA", "01", false, "", VarArrayOf({Variant("")}));
  }
  if (fixture.Panel->Items()->Count() != state.range(0)) state.SkipWithError("rows missing");
}
BENCHMARK(BM_PanelLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_AddRows(benchmark::State& state) {
  TFormFixture fixture;
  const auto rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fixture.Panel->ListBox->ClearRows();
    fixture.Panel->ListBox->AddRows(rows);
  }
}
BENCHMARK(BM_AddRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
