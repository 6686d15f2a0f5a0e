/*
 * Serves lookup definitions and the rows behind them. Each definition holds a table name, a query
 * code, a field list and a definition text, and lives in the f2_definitions table of the store
 * file, which is seeded with kSeed when the table is first created. GetF2Data pairs a definition
 * with the host query of the same table and code, runs that query on the company database, which
 * opens on first use, keeps the shaped fields and rows in FFields and FRows, and returns the
 * definition text converted from code page 936. FFields and FRows are replaced only at the end of
 * a call that succeeds.
 */
#include "appserver/F2Lookup.h"

#include <utility>

#include "appserver/ServerArgs.h"
#include "companydata/CompanyDb.h"
#include "companydata/HostQueries.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Texts on the lookup protocol are code page 936.
constexpr int kWireCodePage = 936;

// The seeded definitions (designed texts: GBK bytes at run time).
const TF2Definition kSeed[] = {
    {"PURMA", "01", "MA001:10,MA002:20,MA003:40,MA004:20,MA005:20,MA006:1",
     "<CHS>\r\n"
     "--DISPLAY\r\n"
     "供应商编号$C;简称;全名;联系人;电话;类别\r\n"
     "</CHS>\r\n"
     "<CHT>\r\n"
     "--DISPLAY\r\n"
     "供應商編號$C;簡稱;全名;聯絡人;電話;類別\r\n"
     "</CHT>\r\n"
     "<ENG>\r\n"
     "--DISPLAY\r\n"
     "Supplier$C;Short name;Name;Contact;Phone;Kind\r\n"
     "</ENG>\r\n"
     "==============MI005 END=================\r\n"
     "--RETURN;the code and the short name go back to the form\r\n"
     "MA001,MA002\r\n"
     "--MONEYFIELDS\r\n"
     "\r\n"
     "--PRICEFIELDS\r\n"
     "\r\n"
     "--MAPMA006\r\n"
     "一般\t1\r\n"
     "外包\t2\r\n"},
    {"ORLANMA", "04", "MA001:10,MA002:20,MA003:20,MA004:40,MA005:20",
     "--DISPLAY\r\n"
     "用户代号$C;姓名;手机;;部门\r\n"
     "--RETURN\r\n"
     "MA001,MA002\r\n"},
    {"CMSMS", "01", "MS002:10,MS003:20,MS004:60,MS005:60,MS006:60",
     "--DISPLAY\r\n"
     "代号$C;名称;内容一;内容二;内容三\r\n"
     "--RETURN\r\n"
     "MS002,MS003\r\n"},
};

// Lookup keys are kept upper-cased (ASCII only: a trail byte stays).
AnsiString KeyText(const AnsiString& text) {
  // Trims the text and upper-cases the ASCII letters a to z, so " purma " becomes "PURMA". Saving
  // and finding both go through this, so matching ignores ASCII case.
  AnsiString key = Trim(text);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// "MA001:10,MA002:20" gives two String fields of sizes 10 and 20. A missing, unreadable or
// non-positive size becomes 20, so "MA001" and "MA001:x" are both 20 wide. An empty item, as in
// "A:5,,B", is skipped, and each label is the field name.
std::vector<TProviderField> ParseFields(const AnsiString& fields) {
  std::vector<TProviderField> result;
  size_t start = 0;
  while (start < fields.size()) {
    size_t end = fields.find(',', start);
    if (end == AnsiString::npos) end = fields.size();
    const AnsiString item = Trim(std::string_view(fields).substr(start, end - start));
    const size_t colon = item.find(':');
    TProviderField field;
    field.FieldName = Trim(item.substr(0, colon));
    field.DataType = ProviderType::String;
    field.Size = colon == AnsiString::npos ? 0 : StrToIntDef(item.substr(colon + 1), 0);
    if (field.Size <= 0) field.Size = 20;
    field.DisplayLabel = field.FieldName;
    if (!field.FieldName.empty()) result.push_back(std::move(field));
    // At the last item end is fields.size(), so start moves past the end and the loop stops.
    start = end + 1;
  }
  return result;
}

}  // namespace

TF2Lookup::TF2Lookup(const std::string& storePath, std::string companyDbPath)
    : FDb(storePath), FCompanyDbPath(std::move(companyDbPath)) {
  CreateSchema();
}

TF2Lookup::~TF2Lookup() = default;

void TF2Lookup::CreateSchema() {
  TStoreTransaction transaction(FDb);
  bool exists = false;
  {
    // Checks for the table itself rather than using IF NOT EXISTS, so the seeds go in only when
    // the table is created. An existing table is never reseeded, even when it is empty.
    TStoreStatement query(FDb, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'f2_definitions'");
    exists = query.Step();
  }
  if (!exists) {
    FDb.ExecFixed(
        "CREATE TABLE f2_definitions (TABLENAME BLOB NOT NULL, QUERYCODE BLOB NOT NULL, FIELDS BLOB NOT NULL, "
        "DEFINITION BLOB NOT NULL, PRIMARY KEY (TABLENAME, QUERYCODE))");
    for (const TF2Definition& d : kSeed) {
      TStoreStatement insert(FDb, "INSERT INTO f2_definitions VALUES (?1, ?2, ?3, ?4)");
      // The seeds go in as written, without KeyText, so their keys must already be upper case and
      // trimmed.
      insert.BindBlob(1, d.Table).BindBlob(2, d.Code).BindBlob(3, d.Fields).BindBlob(4, d.Definition).Run();
    }
  }
  transaction.Commit();
}

void TF2Lookup::SaveDefinition(const TF2Definition& d) {
  TStoreTransaction transaction(FDb);
  TStoreStatement insert(FDb, "INSERT OR REPLACE INTO f2_definitions VALUES (?1, ?2, ?3, ?4)");
  // The keys are normalized, so "purma"/"01" overwrites the definition stored under "PURMA"/"01".
  insert.BindBlob(1, KeyText(d.Table)).BindBlob(2, KeyText(d.Code)).BindBlob(3, d.Fields).BindBlob(4, d.Definition).Run();
  transaction.Commit();
}

std::optional<TF2Definition> TF2Lookup::FindDefinition(const AnsiString& table, const AnsiString& code) {
  TStoreStatement query(FDb,
                        "SELECT TABLENAME, QUERYCODE, FIELDS, DEFINITION FROM f2_definitions "
                        "WHERE TABLENAME = ?1 AND QUERYCODE = ?2");
  // " purma"/"01" finds the row stored as "PURMA"/"01".
  query.BindBlob(1, KeyText(table)).BindBlob(2, KeyText(code));
  if (!query.Step()) return std::nullopt;
  return TF2Definition{query.Bytes(0), query.Bytes(1), query.Bytes(2), query.Bytes(3)};
}

bool TF2Lookup::GetCustomOW(const Variant& table, const Variant& code) {
  const AnsiString t = ArgText(table, "the table name (GetCustomOW argument 1)", kWireCodePage, true);
  const AnsiString c = ArgText(code, "the query code (GetCustomOW argument 2)", kWireCodePage, true);
  // Only the definition table is checked; whether a host query exists is left to GetF2Data.
  return FindDefinition(t, c).has_value();
}

TCompanyDb& TF2Lookup::CompanyDb() {
  // The company database opens on the first lookup and is kept open. A failed open leaves FCompany
  // null, so the next call tries again.
  if (!FCompany) {
    if (FCompanyDbPath.empty())
      throw EServerArgError("the application server knows no company database for lookups");
    try {
      FCompany = std::make_unique<TCompanyDb>(FCompanyDbPath);
    } catch (const Exception& e) {
      throw EServerArgError("the company database for lookups cannot be opened: " + e.Message());
    }
  }
  return *FCompany;
}

Variant TF2Lookup::GetF2Data(const Variant& params) {
  // Elements 0, 1, 2, 4, 5 and 6 are read below; element 3 is never read.
  const std::vector<const Variant*> e = ArgElements(params, "the F2 parameter array", 7);
  const AnsiString table = ArgText(*e[0], "the table name (element 0)", kWireCodePage, false);
  const AnsiString code = ArgText(*e[1], "the query code (element 1)", kWireCodePage, false);
  const std::optional<TF2Definition> definition = FindDefinition(table, code);
  const THostQuery* query = FindLookupQuery(table, code);
  // Both halves are needed: a definition without a host query, or a host query without a
  // definition, is refused. The error lists the host query names.
  if (!definition || query == nullptr) {
    AnsiString known;
    for (const AnsiString& name : LookupQueryNames()) known += (known.empty() ? "" : ", ") + name;
    throw EServerArgError("the application server has no lookup " + table + "/" + code + " (known: " + known + ")");
  }

  std::vector<std::string> args;
  std::string search;
  std::vector<THostRow> rows;
  try {
    args = HostQueryArgs(*e[2], "the lookup's arguments (element 2)");
    search = HostArgText(*e[4], "the search text (element 4)");
    TCompanyDb& db = CompanyDb();
    db.CheckCompany(*e[5], "GetF2Data (element 5)");
    db.CheckDatabase(*e[6], "GetF2Data (element 6)");
    while (static_cast<int>(args.size()) > query->ArgCount && args.back().empty()) args.pop_back();
    if (static_cast<int>(args.size()) > query->ArgCount)
      throw EServerArgError("lookup " + table + "/" + code + " takes " + std::to_string(query->ArgCount) +
                            " argument(s) (" + query->ArgNames + "), " + std::to_string(args.size()) + " given");
    // Missing arguments are filled with empty strings: with ArgCount 2, ["A"] becomes ["A",""].
    // The search text then goes last, so the SQL always gets ArgCount + 1 values.
    args.resize(static_cast<size_t>(query->ArgCount));
    args.push_back(search);
    rows = db.Select(query->Sql, args);
  } catch (const EServerArgError&) {
    throw;
  } catch (const Exception& e2) {
    throw EServerArgError("lookup " + table + "/" + code + ": " + e2.Message());
  }

  std::vector<TProviderField> fields = ParseFields(definition->Fields);
  AnsiString text = definition->Definition;
  // Only a positive FRowLimit cuts: with a limit of 100 and 250 rows, 100 are kept and the text
  // gains "--ROWLIMIT; SELECT TOP 100 ROWS".
  const bool cut = FRowLimit > 0 && rows.size() > static_cast<size_t>(FRowLimit);
  if (cut) {
    rows.resize(static_cast<size_t>(FRowLimit));
    text += "\r\n--ROWLIMIT; SELECT TOP " + IntToStr(FRowLimit) + " ROWS\r\n";
  }
  std::vector<std::vector<Variant>> result;
  result.reserve(rows.size());
  for (THostRow& row : rows) {
    std::vector<Variant> values;
    values.reserve(fields.size());
    // Each row is fitted to the field list: extra columns are dropped, and missing ones become
    // empty strings, so a row of two values under three fields ends in "".
    for (size_t i = 0; i < fields.size(); ++i)
      values.emplace_back(i < row.size() ? std::move(row[i]) : AnsiString());
    result.push_back(std::move(values));
  }
  // Stored only after the query and the shaping have succeeded, so a call that throws leaves the
  // previous lookup's fields and rows in place.
  FFields = std::move(fields);
  FRows = std::move(result);
  return Variant(CodePageToWide(kWireCodePage, text));
}
