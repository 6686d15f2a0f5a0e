// One keystroke's search in the lookup combo over 1,000,000 candidate rows
// (code, Chinese name, a number): the search timer fires, the filter runs
// over every row and the first page of the grid is read. Typed texts of one
// to four bytes, Latin and initials. The baseline is a plain byte scan
// (memmem) over the same rows' texts, upper-cased beforehand.
//
// The rows come from a scripted server object that answers the lookup
// members and the provider calls in process; the first search after the
// query fills the per-query text cache, which is what later keystrokes use.
//
//   cmake --build --preset default --target lookup_combo_bench
//   build/default/bin/lookup_combo_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "components/ZubLookUpCombo.h"
#include "platform/com/DispatchObject.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registration.h"

namespace {

constexpr int kRows = 1000000;

// GB2312 first-level characters for names: their initials are spread over
// the alphabet.
const char* const kSyllables[] = {"华", "东", "电", "子", "宏", "达", "五", "金", "永", "丰",
                                  "塑", "胶", "精", "诚", "模", "具", "立", "新", "顺", "发"};

std::vector<std::vector<Variant>> MakeRows() {
  std::vector<std::vector<Variant>> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i) {
    AnsiString name;
    for (int k = 0, n = i; k < 4; ++k, n = n / 20 + k * 7) name += kSyllables[n % 20];
    rows.push_back({Variant("C" + std::to_string(1000000 + i)), Variant(name), Variant(i % 977)});
  }
  return rows;
}

Variant Packet(const std::vector<std::vector<Variant>>& rows) {
  std::vector<Variant> list;
  list.reserve(rows.size());
  for (const auto& row : rows) list.push_back(VarArrayOf(row));
  return VarArrayOf({VarArrayOf({VarArrayOf({"CODE", "String", 8, "Code"}), VarArrayOf({"NAME", "String", 8, "Name"}),
                                 VarArrayOf({"QTY", "Integer", 0, "Qty"})}),
                     VarArrayOf(std::move(list))});
}

class TScriptedLookupServer : public TDispatchObject {
public:
  Variant Rows;
  Variant Bound = VarArrayOf({VarArrayOf({VarArrayOf({"CODE", "String", 8, "Code"})}),
                              VarArrayOf({VarArrayOf({Variant("x")})})});

  bool GetCustomOW(Variant&, Variant&, const Variant&) { return true; }
  int32_t OpenWinKind() const { return 0; }
  void SetOpenWinKind(int32_t) {}
  void GetF2Data(Variant&, Variant& definition) {
    definition = Variant(u"--DISPLAY\r\nCode$C;Name;Qty\r\n--RETURN\r\nCODE,NAME\r\n");
  }
  Variant AS_DataRequest(const Variant&, const Variant&) { return Variant(); }
  Variant AS_GetRecords(const AnsiString& provider) { return provider == "pvdF2Win" ? Rows : Bound; }

protected:
  const TDispatchTable& DispatchTable() const override {
    static const TDispatchTable table = TDispatchTableBuilder<TScriptedLookupServer>("TScriptedLookupServer")
                                            .AddMethod("GetCustomOW", &TScriptedLookupServer::GetCustomOW)
                                            .AddProperty("OpenWinKind", &TScriptedLookupServer::OpenWinKind,
                                                         &TScriptedLookupServer::SetOpenWinKind)
                                            .AddMethod("GetF2Data", &TScriptedLookupServer::GetF2Data)
                                            .AddMethod("AS_DataRequest", &TScriptedLookupServer::AS_DataRequest)
                                            .AddMethod("AS_GetRecords", &TScriptedLookupServer::AS_GetRecords)
                                            .Build();
    return table;
  }
};

struct TComboFixture {
  TComboFixture() {
    RegisterStandardClasses();
    RegisterLookupComboClasses();
    RowTexts = MakeRows();
    auto* server = new TScriptedLookupServer;
    server->Rows = Packet(RowTexts);
    Form = NewObject<TForm>(nullptr);
    auto* connection = NewObject<TSocketConnection>(Form);
    connection->SetAppServer(Variant(TDispatchRef(server)));
    auto* bound = NewObject<TClientDataSet>(Form);
    bound->SetRemoteServer(connection);
    bound->SetProviderName("pvdMain");
    auto* source = NewObject<TDataSource>(Form);
    source->SetDataSet(bound);
    Combo = NewObject<TZubDBLookupCombo>(Form);
    Combo->SetParent(Form);
    Combo->SetDataSource(source);
    Combo->SetDataField("CODE");
    Combo->SetMidas(connection);
    bound->Open();
    bound->Edit();
    Param.F2Params = VarArrayOf({"ITEMS", "01", "", false, "", "", ""});
    Param.LookUpEnabled = true;
    Param.CodePage = "936";
    Combo->OnGetBaseClassParam =
        TGetF2ParamEvent::FromFunction([this](TObject*, TInteraParam*& value) { value->Assign(&Param); });
    Combo->OnSetReturn = TSetReturnEvent::FromFunction([](TObject*, TInteraParam*) {});
    Form->Show();
    Combo->SetFocus();
    char key = 'c';
    Combo->KeyPress(key);  // the query
    Combo->PerformSearch();
  }
  ~TComboFixture() { Free(Form); }

  // One keystroke's search: filter, then the first page of the grid.
  int Search(const AnsiString& text) {
    Combo->SetText(text);
    Combo->PerformSearch();
    TDBLookupGrid* grid = Combo->Grid();
    grid->Rebuild();
    int shown = 0;
    for (int row = 0; row < Combo->DropDownCount(); ++row)
      if (!grid->CellText(0, row).empty()) ++shown;
    return shown;
  }

  std::vector<std::vector<Variant>> RowTexts;
  TForm* Form = nullptr;
  TZubDBLookupCombo* Combo = nullptr;
  TInteraParam Param;
};

TComboFixture& Fixture() {
  static TComboFixture fixture;
  return fixture;
}

// Typed texts: Latin codes and initials of one to four bytes.
const char* const kTexts[] = {"7", "C12", "9999", "HD", "HDZ", "HDDZ", "Z"};

void BM_ComboSearch(benchmark::State& state) {
  TComboFixture& f = Fixture();
  const AnsiString text = kTexts[state.range(0)];
  int shown = 0;
  for (auto _ : state) shown = f.Search(text);
  state.SetLabel(text + " rows " + std::to_string(f.Combo->ClientDataSet()->RecordCount()));
  benchmark::DoNotOptimize(shown);
}
BENCHMARK(BM_ComboSearch)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// The baseline: memmem over the rows' upper-cased texts (code, name, number).
void BM_MemmemBaseline(benchmark::State& state) {
  TComboFixture& f = Fixture();
  static const std::vector<std::string> texts = [&] {
    std::vector<std::string> all;
    all.reserve(f.RowTexts.size() * 3);
    for (const auto& row : f.RowTexts)
      for (const Variant& v : row) all.push_back(UpperCaseLatin936(VarToStr(v)));
    return all;
  }();
  const std::string needle = kTexts[state.range(0)];
  for (auto _ : state) {
    int hits = 0;
    for (size_t r = 0; r < texts.size(); r += 3) {
      bool hit = false;
      for (size_t c = 0; c < 3 && !hit; ++c)
        hit = ::memmem(texts[r + c].data(), texts[r + c].size(), needle.data(), needle.size()) != nullptr;
      hits += hit;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.SetLabel(needle);
}
BENCHMARK(BM_MemmemBaseline)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

}  // namespace
