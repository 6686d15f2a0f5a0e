// Parsing a registry file of N unrelated keys, one value each: the time per
// key must stay flat as N grows (a parse that compares each section with
// every key before it grows with the square).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/win/Registry.h"

namespace {

std::string ManyKeys(int64_t count) {
  std::string text;
  for (int64_t i = 0; i < count; ++i)
    text += "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\Key" + std::to_string(i) +
            "]\nValue=" + std::to_string(i) + "\n";
  return text;
}

void BM_RegistryParseKeys(benchmark::State& state) {
  const std::string text = ManyKeys(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(TRegistryFile::Parse(text, "registry.ini"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_RegistryParseKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
