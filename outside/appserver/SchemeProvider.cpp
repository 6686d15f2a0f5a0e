/*
 * Serves stored condition schemes as provider rows. Select remembers a user and program, and each
 * later Rows call reads that pair's schemes from the shared store. Every scheme becomes six values
 * in the column order Fields declares. Before any Select, Rows answers no rows.
 */
#include "appserver/SchemeProvider.h"

#include <utility>

#include "appserver/AppServerStore.h"

void TSchemeProvider::Select(AnsiString creator, AnsiString programme) {
  FSelection = TSelection{std::move(creator), std::move(programme)};
}

std::vector<TProviderField> TSchemeProvider::Fields() const {
  // Display labels are designed texts: GBK bytes.
  return {
      {"NCONDITION", ProviderType::String, SchemeNameSize, "方案名称"},
      {"CREATOR", ProviderType::String, SchemeCreatorSize, "建立者"},
      {"PROGRAMME", ProviderType::String, SchemeProgrammeSize, "程序代号"},
      {"SCONDITION", ProviderType::Memo, 0, "条件属性"},
      {"VCONDITION", ProviderType::Memo, 0, "条件值"},
      {"CREATE_DATE", ProviderType::String, SchemeDateSize, "建立日期"},
  };
}

std::vector<std::vector<Variant>> TSchemeProvider::Rows() {
  std::vector<std::vector<Variant>> rows;
  if (!FSelection) return rows;
  std::vector<TSchemeRecord> schemes = FStore.Schemes(FSelection->Creator, FSelection->Programme);
  rows.reserve(schemes.size());
  for (TSchemeRecord& scheme : schemes) {
    // Built value by value: a braced list would copy every text once more.
    std::vector<Variant>& row = rows.emplace_back();
    row.reserve(6);
    // Values go in the Fields order (name, creator, program, props, values, date); changing one
    // list without the other puts texts under the wrong columns.
    row.emplace_back(std::move(scheme.Key.Name));
    row.emplace_back(std::move(scheme.Key.Creator));
    row.emplace_back(std::move(scheme.Key.Programme));
    row.emplace_back(std::move(scheme.Props));
    row.emplace_back(std::move(scheme.Values));
    row.emplace_back(std::move(scheme.CreateDate));
  }
  return rows;
}
