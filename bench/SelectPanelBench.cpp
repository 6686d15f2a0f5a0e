// Cost of filling a select panel's list, as a lookup that hands back many
// codes at once does: every row is added with AddRow, so a sorted list with
// a duplicate check pays its sort, its duplicate pass and its column widths
// once per row. Also the saved value of a full list written and read back
// (what a condition scheme stores and opens).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "components/SelectPnl.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registration.h"

namespace {

// Codes in a scattered order with every tenth one repeated in lower case,
// and a name column.
std::vector<std::vector<AnsiString>> Rows(int count) {
  std::vector<std::vector<AnsiString>> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7919) % count;
    AnsiString code = "S" + std::to_string(100000 + n);
    if (i % 10 == 9) code = "s" + std::to_string(100000 + (n + 1) % count);
    rows.push_back({code, "Supplier " + std::to_string(n)});
  }
  return rows;
}

struct TPanelFixture {
  TPanelFixture() {
    RegisterStandardClasses();
    RegisterSelectPnlClasses();
    Form = NewObject<TForm>(nullptr);
    Panel = NewObject<TSelectPanel>(Form);
    Panel->SetParent(Form);
    Panel->SetStyle(sp_Discrete);
    Panel->SetCheckDuplicate(cd_CaseInsensitive);  // sorts too
  }
  ~TPanelFixture() { Free(Form); }
  TForm* Form = nullptr;
  TSelectPanel* Panel = nullptr;
};

void BM_AddRows(benchmark::State& state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  TPanelFixture fixture;
  for (auto _ : state) {
    fixture.Panel->ListBox->ClearRows();
    for (const auto& row : rows) fixture.Panel->ListBox->AddRow(row);
  }
  if (fixture.Panel->Items()->Count() == 0) state.SkipWithError("no row was added");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddRows)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SaveValueRoundTrip(benchmark::State& state) {
  TPanelFixture fixture;
  for (const auto& row : Rows(static_cast<int>(state.range(0)))) fixture.Panel->ListBox->AddRow(row);
  const AnsiString saved = fixture.Panel->SaveValue();
  for (auto _ : state) {
    fixture.Panel->LoadSaveValue(saved);
    benchmark::DoNotOptimize(fixture.Panel->SaveValue());
  }
  if (fixture.Panel->SaveValue() != saved) state.SkipWithError("the saved value does not come back");
}
BENCHMARK(BM_SaveValueRoundTrip)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
