// Cost of the condition form's work per OK click and per change of the
// required fields, against a walk over the same data that the form cannot
// avoid:
//   BM_BuildJobConditions: the three job arrays of 20 conditions, one of
//   them a list panel of 10,000 rows, built from the controls. Compared
//   with BM_ConvertJobArrays, VariantToCodePage over the same three arrays
//   (the job record's conversion, which walks every element once). Goal:
//   at most 2 times as long.
//   BM_SwitchRequiredFields: SetRequiredFields switching between two
//   required-fields lists (a tenth of the controls each) on a form of N edits.
//   Compared with BM_SaveColours, one walk recording the colours of the
//   same form. The ratio must stay flat from 500 to 2,000 controls: the
//   colour look-ups do not grow quadratically.
// Both run over a demo installation laid out in a scratch folder, with the
// form created through the controller and the in-process server.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "BenchDemo.h"
#include "companydata/CompanyDb.h"
#include "host/HostApplication.h"
#include "host/Install.h"
#include "lib/LibStrs.h"
#include "platform/data/SConnect.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Platform.h"
#include "plugin/DLLRPCtrller.h"

namespace {

constexpr int OwnConditions = 19;  // with the print date, 20
constexpr int ListRows = 10000;

// The report form: 18 plain conditions and a list panel, and as many edits
// as the benchmark asks for.
class TJobBenchForm : public TfrmBaseGene {
  KULR_CLASS(TJobBenchForm, TfrmBaseGene)
  explicit TJobBenchForm(TComponent* owner) : TfrmBaseGene(owner) {}

  void AfterConstruction() override {
    TfrmBaseGene::AfterConstruction();
    SetName("frmKulr31Bench");
    Panel = NewObject<TSelectPanel>(this);
    Panel->SetName("spList");
    Panel->SetParent(tsOption1);
    Panel->SetStyle(sp_Discrete);
    for (int i = 0; i < EditCount; ++i) {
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
  bool FillOptionTexts(Variant& texts, int32_t last) override {
    for (int32_t i = 1; i <= last; ++i)
      texts[i] = VarArrayOf({Variant("条件 " + std::to_string(i)), Variant("ed" + std::to_string(i))});
    return TfrmBaseGene::FillOptionTexts(texts, last);
  }
  bool FillOptionValues(Variant& values, int32_t last) override {
    for (int32_t i = 1; i < last; ++i) values[i] = Variant("S" + std::to_string(1000 + i));
    PanelValue(Panel, values, last);
    return TfrmBaseGene::FillOptionValues(values, last);
  }

  TSelectPanel* Panel = nullptr;
  static inline int EditCount = 0;
};

}  // namespace

const TClass& TJobBenchForm::StaticClass() {
  static const TClass& record = TClassBuilder<TJobBenchForm>().Factory().Build();
  return record;
}

namespace {

// Freed memory stays with the process, as in a host that has been running
// a while: otherwise the C library hands the arrays' pages back after each
// iteration and the next one pays for page faults, which then dominate
// whichever side happens to free at the top of the heap.
TBenchDemo& Demo() {
  static const bool keepFreedMemory =
      mallopt(M_TRIM_THRESHOLD, 256 << 20) != 0 && mallopt(M_MMAP_THRESHOLD, 64 << 20) != 0;
  static TBenchDemo demo(TJobBenchForm::StaticClass());
  (void)keepFreedMemory;
  return demo;
}

// A form of edits controls, initialised and shown.
struct TFormFixture {
  explicit TFormFixture(int edits) : Host(THostApplication::Create(Demo().Db)) {
    TJobBenchForm::EditCount = edits;
    Controller.HostObject = Variant(Host);
    const Variant params =
        VarArrayOf({Variant("U01"), Variant("DEMO"), Variant("DEMO"), Variant(int32_t{0}), Variant()});
    if (Controller.CreateForm(params) != 0) throw std::runtime_error("the form did not initialise");
    Form = dynamic_cast<TJobBenchForm*>(Controller.Form);
    if (Form == nullptr) throw std::runtime_error("no bench form");
    Controller.SetVisible(-1);
  }
  TDispatchRef Host;
  TDLLRPCtrller Controller;
  TJobBenchForm* Form = nullptr;
};

// A list panel of ListRows rows of four columns, and the form's counts.
void PrepareJob(TJobBenchForm* form) {
  std::vector<std::vector<AnsiString>> rows;
  for (int i = 0; i < ListRows; ++i) {
    const std::string n = std::to_string(100000 + i);
    rows.push_back({"S" + n, "Supplier " + n, "Contact", "021-" + n});
  }
  form->Panel->ListBox->AddRows(rows);
  form->SetOwnConditionCount(OwnConditions);
  form->edPrintDate->SetEditMask(form->DateMask());
  form->edPrintDate->SetText("2024/03/15");
}

void BM_BuildJobConditions(benchmark::State& state) {
  TFormFixture fixture(0);
  PrepareJob(fixture.Form);
  for (auto _ : state) {
    if (!fixture.Form->BuildJobConditions()) {
      state.SkipWithError("the job conditions were not built");
      break;
    }
    benchmark::DoNotOptimize(fixture.Form->FConditions);
  }
}
BENCHMARK(BM_BuildJobConditions)->Unit(benchmark::kMillisecond);

void BM_ConvertJobArrays(benchmark::State& state) {
  TFormFixture fixture(0);
  PrepareJob(fixture.Form);
  if (!fixture.Form->BuildJobConditions()) {
    state.SkipWithError("the job conditions were not built");
    return;
  }
  const Variant job = fixture.Form->FConditions;
  for (auto _ : state) {
    Variant converted = VariantToCodePage(job, 936);
    benchmark::DoNotOptimize(converted);
  }
}
BENCHMARK(BM_ConvertJobArrays)->Unit(benchmark::kMillisecond);

// Every tenth edit from first on.
AnsiString Spec(int edits, int first) {
  AnsiString spec;
  for (int i = first; i < edits; i += 10) spec += (spec.empty() ? "" : ",") + ("ed" + std::to_string(i)) + ";Y";
  return spec;
}

void BM_SwitchRequiredFields(benchmark::State& state) {
  const int edits = static_cast<int>(state.range(0));
  TFormFixture fixture(edits);
  const AnsiString specs[2] = {Spec(edits, 0), Spec(edits, 5)};
  int which = 0;
  for (auto _ : state) {
    fixture.Form->SetRequiredFields(specs[which]);
    which = 1 - which;
  }
}
BENCHMARK(BM_SwitchRequiredFields)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SaveColours(benchmark::State& state) {
  TFormFixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fixture.Form->FColours.Clear();
    fixture.Form->SaveColours(fixture.Form);
  }
}
BENCHMARK(BM_SaveColours)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
