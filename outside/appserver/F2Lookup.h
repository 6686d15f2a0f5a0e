// F2Lookup: the report server's side of the lookup combo. The combo sends
// its F2 parameter array, shaped as the host's lookup request:
//
//   [0] table ("PURMA")        [1] query code ("01")
//   [2] the lookup's arguments (a text, or an array of texts)
//   [3] list mode               [4] the search text: rows whose first column
//                                   starts with it ("" for all)
//   [5] company id              [6] database name ("" for either: this one)
//   [7..] whatever else the client sends; not read
//
// GetCustomOW(table, code, "") tells whether the store holds a definition
// for the lookup; GetF2Data(params, definition) runs the lookup on the
// company database (opened read-only) and returns the definition as a wide
// string; the provider "pvdF2Win" then returns the rows of this connection's
// last GetF2Data. Past the row limit the rows are cut and the definition
// ends with a line saying " TOP n ".
//
// Definitions are kept in the server's store, table f2_definitions
// (TABLENAME, QUERYCODE, FIELDS, DEFINITION), seeded for the host's lookups
// when the table is created. FIELDS names the columns of the lookup's rows
// with their sizes in bytes: "MA001:10,MA002:20".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appserver/Provider.h"
#include "appserver/StoreDb.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TCompanyDb;

inline constexpr char F2ProviderName[] = "pvdF2Win";
inline constexpr int DefaultF2RowLimit = 1000;

struct TF2Definition {
  AnsiString Table;
  AnsiString Code;
  AnsiString Fields;      // "NAME:size,NAME:size"
  AnsiString Definition;  // code page 936 text
};

class TF2Lookup : public TProvider {
public:
  // storePath: the server store's file; companyDbPath: the company
  // database, opened on the first lookup.
  TF2Lookup(const std::string& storePath, std::string companyDbPath);
  ~TF2Lookup() override;

  bool GetCustomOW(const Variant& table, const Variant& code);
  int32_t OpenWinKind() const { return FOpenWinKind; }
  void SetOpenWinKind(int32_t value) { FOpenWinKind = value; }
  // Runs the lookup; returns the definition as a wide string. Raises
  // EServerArgError with a clear text for a malformed array, an unknown
  // lookup or a lookup the company database cannot answer.
  Variant GetF2Data(const Variant& params);

  int RowLimit() const { return FRowLimit; }
  void SetRowLimit(int value) { FRowLimit = value; }

  // Adds or replaces a definition (administration and tests).
  void SaveDefinition(const TF2Definition& definition);
  std::optional<TF2Definition> FindDefinition(const AnsiString& table, const AnsiString& code);

  AnsiString Name() const override { return F2ProviderName; }
  std::vector<TProviderField> Fields() const override { return FFields; }
  std::vector<std::vector<Variant>> Rows() override { return FRows; }

private:
  void CreateSchema();
  TCompanyDb& CompanyDb();

  TStoreDb FDb;
  std::string FCompanyDbPath;
  std::unique_ptr<TCompanyDb> FCompany;
  int32_t FOpenWinKind = 0;
  int FRowLimit = DefaultF2RowLimit;
  std::vector<TProviderField> FFields;
  std::vector<std::vector<Variant>> FRows;
};
