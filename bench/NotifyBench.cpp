// The completion notice's XML work at its largest: a portal answer of
// 10,000 users decoded, read and put into the picker's grid rows, and a
// recipient document of 1,000 rows loaded and built again; each against
// pugixml alone parsing and walking (and, for the document, writing) the
// same text, which is the least the work can cost. The ratio of each pair
// is the figure to watch.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "notify/BriskGeneratorU.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Aligrid.h"
#include "portal/PortalServer.h"

namespace {

// Code page 936 is passed to every decode, read, load and build call, so the answer and the
// recipient document are produced and read back in the same code page.
constexpr int kGbk = 936;

// The answer text is built on the first call only and kept in a function-local static. Later
// calls, including the ones inside the timed loops, return that same string.
const std::string& PortalText() {
  static const std::string text = [] {
    std::vector<TPortalUser> users;
    // The 10,000 users get ids P100000 to P109999 and a byte-string name ending in their index.
    // The cast is needed because a u8 literal has type const char8_t[] in C++20.
    for (int i = 0; i < 10000; ++i)
      users.push_back({"P" + std::to_string(100000 + i), reinterpret_cast<const char*>(u8"张伟") + std::to_string(i)});
    return PortalAnswer(PortalUserMethod, "<Request/>", users);
  }();
  return text;
}

// The 1,000-row recipient document is built once, like the portal text, with the same builder and
// code page that the load-and-build benchmark uses. Both recipient benchmarks load this text.
const AnsiString& RecipientText() {
  static const AnsiString text = [] {
    std::vector<TRecipientRow> rows;
    for (int i = 0; i < 1000; ++i) {
      TRecipientRow row;
      row.Id = "U" + std::to_string(i);
      row.Name = "姓名" + std::to_string(i);
      row.Mobile = "139" + std::to_string(10000000 + i);
      row.Mail = "u" + std::to_string(i) + "@example.cn";
      row.TypeLine = "1.系统用户";
      row.ByMessage = "Y";
      // Odd rows get "Y" and even rows an empty ByMail, so the document carries both values.
      row.ByMail = i % 2 ? "Y" : "";
      rows.push_back(row);
    }
    return BuildRecipientDocument(rows, kGbk);
  }();
  return text;
}

void BM_PortalAnswerIntoPickerRows(benchmark::State& state) {
  // The grid is created once, outside the loop. Each iteration resizes it and overwrites every
  // row, and the grid is freed after the run.
  TStringAlignGrid& grid = *NewObject<TStringAlignGrid>(nullptr);
  grid.SetColCount(2);
  for (auto _ : state) {
    const TPortalAnswer answer = ReadPortalAnswer(DecodePortalAnswer(PortalText(), kGbk), kGbk);
    // The row count is the number of users plus one. Row 0 is left alone and user i goes to row i
    // + 1, so 10,000 users fill rows 1 to 10,000.
    grid.SetRowCount(static_cast<int>(answer.Users.size()) + 1);
    for (size_t i = 0; i < answer.Users.size(); ++i) {
      grid.SetCells(0, static_cast<int>(i) + 1, answer.Users[i].first);
      grid.SetCells(1, static_cast<int>(i) + 1, answer.Users[i].second);
    }
    // Cell (1, 10000) is the last user's name, so reading it depends on the whole fill having
    // happened.
    benchmark::DoNotOptimize(grid.Cells(1, 10000));
  }
  Free(&grid);
}
BENCHMARK(BM_PortalAnswerIntoPickerRows)->Unit(benchmark::kMillisecond);

// This is the floor for the portal answer: pugixml parses the same text and pulls the Id and Name
// field values of each Record through XPath, with no code page work.
void BM_PortalAnswerPugixmlWalk(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(PortalText().data(), PortalText().size());
    std::vector<std::pair<std::string, std::string>> users;
    for (const pugi::xpath_node& record : document.select_nodes("//Record"))
      users.emplace_back(record.node().select_node("Field[@name='Id']").node().attribute("value").value(),
                         record.node().select_node("Field[@name='Name']").node().attribute("value").value());
    benchmark::DoNotOptimize(users.data());
  }
}
BENCHMARK(BM_PortalAnswerPugixmlWalk)->Unit(benchmark::kMillisecond);

// The type list holds the one type line that every built row carries, so each loaded row's type is
// found.
void BM_RecipientDocumentLoadAndBuild(benchmark::State& state) {
  TStringList types;
  types.Add("1.系统用户");
  for (auto _ : state) {
    // Each iteration loads all 1,000 rows and then builds the document again from them. Only the
    // rebuilt text is kept from being optimised away.
    const std::vector<TRecipientRow> rows = LoadRecipientDocument(RecipientText(), types, kGbk);
    benchmark::DoNotOptimize(BuildRecipientDocument(rows, kGbk));
  }
}
BENCHMARK(BM_RecipientDocumentLoadAndBuild)->Unit(benchmark::kMillisecond);

// This is the floor for the recipient document. It parses the text, collects every attribute value
// of each child of the root element, and writes those values back as a raw document without a
// declaration.
void BM_RecipientDocumentPugixmlWalkAndWrite(benchmark::State& state) {
  for (auto _ : state) {
    pugi::xml_document document;
    document.load_buffer(RecipientText().data(), RecipientText().size());
    std::vector<std::vector<std::string>> rows;
    for (pugi::xml_node element : document.document_element().children()) {
      std::vector<std::string> row;
      for (pugi::xml_attribute attribute : element.attributes()) row.emplace_back(attribute.value());
      rows.push_back(std::move(row));
    }
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("Root");
    for (size_t i = 0; i < rows.size(); ++i) {
      // Element names run R1, R2 and so on, because i + 1 is used for the first row.
      pugi::xml_node element = root.append_child(("R" + std::to_string(i + 1)).c_str());
      for (const std::string& value : rows[i]) element.append_attribute("A") = value.c_str();
    }
    std::ostringstream text;
    out.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    benchmark::DoNotOptimize(text.str());
  }
}
BENCHMARK(BM_RecipientDocumentPugixmlWalkAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace
