/*
 * Implements the query service. QueryData and CheckValue both run inside FScript->Journaled and
 * hand the request to Run. Run checks the table, code and database, then answers in one of two
 * ways. "GENES" "01" is answered from the application server's SQLite store through
 * StoredSchemeRows. Any other table and code go to a named data query found by FindDataQuery,
 * which runs on the company database. QueryData turns every row into a Variant, CheckValue only
 * the first; on no rows both leave result Empty and return false.
 */
#include "host/QueryService.h"

#include <sqlite3.h>

#include "companydata/HostQueries.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Paths.h"

namespace {

// The saved condition schemes are the application server's: the host reads
// the server's own store (named by the server profile, opened read-only) so
// that "GENES" "01" finds a name exactly when the server would refuse to
// store it again. The key matches byte for byte, as the server compares it;
// texts go to the store's code page first.
std::vector<THostRow> StoredSchemeRows(const std::vector<std::string>& params, const char* member) {
  // The server profile supplies the installation folder, the store's name and its code page; with
  // no server folder the query cannot be answered at all.
  const THelmarIniS ini;
  if (ini.ServerPath().empty())
    throw EHostError(AnsiString(member) + ": GENES/01: the registry names no server installation");
  // Field (0, 4) of the profile's database settings names the store. When it is blank the store is
  // appserver.db in the server folder; otherwise the name is resolved against the server folder.
  const AnsiString name = Trim(VarToStr(ini.DBSettings()(0, 4)));
  const std::string path =
      ToNativePath(name.empty() ? ini.ServerPath() + "appserver.db" : ResolvePath(name, ini.ServerPath()));
  // 936 stays unless DBCodePage parses as a positive integer; "0" or a non-number keeps 936.
  int codePage = 936;
  if (int cp = 0; TryStrToInt(ini.DBCodePage(), cp) && cp > 0) codePage = cp;
  // The server creates its store on first use: before that nothing is saved.
  if (!FileExists(path)) return {};
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  std::vector<THostRow> rows;
  // Releases the statement and the connection before throwing; SQLite ignores a null handle in
  // both calls. A null db after a failed open means SQLite could not allocate one, hence "out of
  // memory".
  auto fail = [&](const char* what) {
    AnsiString message = AnsiString(member) + ": GENES/01: " + what + " " + path + ": " +
                         (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_finalize(query);
    sqlite3_close(db);
    throw EHostError(message);
  };
  // Opened read-only, so the host never creates or alters the server's store.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) fail("cannot open");
  // Waits up to 2000 ms for a lock the server holds instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  if (sqlite3_prepare_v2(db,
                         "SELECT NCONDITION, CREATOR, PROGRAMME FROM schemes "
                         "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3",
                         -1, &query, nullptr) != SQLITE_OK)
    fail("cannot read the schemes of");
  // The three arguments bind, in order, to NCONDITION, CREATOR and PROGRAMME. They are bound as
  // blobs, so they compare as raw bytes in the store's code page.
  for (int i = 0; i < 3; ++i) {
    bool lossy = false;
    // A text the store's code page cannot represent cannot equal any stored key, so the answer is
    // "no rows" rather than an error.
    const AnsiString bytes = WideToCodePage(codePage, Utf8ToWide(params[i]), &lossy);
    // A text the store cannot hold cannot be a stored key.
    if (lossy) {
      sqlite3_finalize(query);
      sqlite3_close(db);
      return {};
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because bytes goes out of scope at the end of
    // each iteration.
    sqlite3_bind_blob(query, i + 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  int rc;
  while ((rc = sqlite3_step(query)) == SQLITE_ROW) {
    THostRow row;
    for (int c = 0; c < 3; ++c) {
      const char* data = static_cast<const char*>(sqlite3_column_blob(query, c));
      // A zero-length column can come back as a null pointer; the length comes from
      // sqlite3_column_bytes, so no terminator is relied on.
      const AnsiString stored(data ? data : "", static_cast<size_t>(sqlite3_column_bytes(query, c)));
      // Stored bytes are turned into the host's code page for the caller; they are re-encoded only
      // when the two code pages differ.
      row.push_back(codePage == HostCodePage ? stored
                                             : WideToCodePage(HostCodePage, CodePageToWide(codePage, stored)));
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(query);
  if (rc != SQLITE_DONE) fail("cannot read the schemes of");
  sqlite3_close(db);
  return rows;
}

}  // namespace

THostQueryService::THostQueryService(std::shared_ptr<TCompanyDb> db, std::shared_ptr<THostScript> script)
    : FDb(std::move(db)), FScript(std::move(script)) {}

const TDispatchTable& THostQueryService::DispatchTable() const {
  static const TDispatchTable table =
      TDispatchTableBuilder<THostQueryService>("THostQueryService")
          .AddMethod("QueryData", &THostQueryService::QueryData)
          .AddMethod("CheckValue", &THostQueryService::CheckValue)
          .AddProperty("ProductID", &THostQueryService::GetProductID, &THostQueryService::SetProductID)
          .AddProperty("BaseLimited", &THostQueryService::GetBaseLimited, &THostQueryService::SetBaseLimited)
          .Build();
  return table;
}

void THostQueryService::SetBaseLimited(const Variant& value) {
  // Kept only as host text; nothing in this service reads it.
  FBaseLimited = HostText(HostArgText(value, "BaseLimited"));
}

std::vector<THostRow> THostQueryService::Run(const char* member, const Variant& table, const Variant& code,
                                             const Variant& database, const Variant& args) {
  const AnsiString tableName = HostText(HostArgText(table, member));
  const AnsiString queryCode = HostText(HostArgText(code, member));
  FDb->CheckDatabase(database, member);
  // SameText makes the match case-insensitive. This case is checked before FindDataQuery, so it
  // takes precedence over any data query of the same table and code.
  if (SameText(tableName, "GENES") && SameText(queryCode, "01")) {
    std::vector<std::string> params = HostQueryArgs(args, member);
    if (params.size() != 3)
      throw EHostError(AnsiString(member) + ": query GENES/01 takes 3 argument(s) (scheme name, user id, "
                       "program code), " + std::to_string(params.size()) + " given");
    return StoredSchemeRows(params, member);
  }
  const THostQuery* query = FindDataQuery(tableName, queryCode);
  if (!query) {
    AnsiString known;
    for (const AnsiString& name : DataQueryNames()) known += (known.empty() ? "" : ", ") + name;
    throw EHostError(AnsiString(member) + ": no query " + tableName + "/" + queryCode + " (known: " + known + ")");
  }
  std::vector<std::string> params = HostQueryArgs(args, member);
  // Unlike F2GetData, nothing is trimmed or padded here: the argument count must equal ArgCount
  // exactly.
  if (static_cast<int>(params.size()) != query->ArgCount)
    throw EHostError(AnsiString(member) + ": query " + tableName + "/" + queryCode + " takes " +
                     std::to_string(query->ArgCount) + " argument(s) (" + query->ArgNames + "), " +
                     std::to_string(params.size()) + " given");
  return FDb->Select(query->Sql, params);
}

namespace {
AnsiString QueryArgsText(const Variant& table, const Variant& code, const Variant& database,
                         const Variant& args) {
  return DescribeVariant(table) + ", " + DescribeVariant(code) + ", " + DescribeVariant(database) + ", " +
         DescribeVariant(args);
}
}  // namespace

bool THostQueryService::QueryData(const Variant& table, const Variant& code, const Variant& database,
                                  const Variant& args, Variant& result) {
  return FScript->Journaled("QueryData", QueryArgsText(table, code, database, args), [&](AnsiString& answer) {
    std::vector<THostRow> rows = Run("QueryData", table, code, database, args);
    result = rows.empty() ? Variant() : HostRowsToVariant(rows);
    answer = DescribeVariant(result);
    return !rows.empty();
  });
}

bool THostQueryService::CheckValue(const Variant& table, const Variant& code, const Variant& database,
                                   const Variant& args, Variant& result) {
  return FScript->Journaled("CheckValue", QueryArgsText(table, code, database, args), [&](AnsiString& answer) {
    std::vector<THostRow> rows = Run("CheckValue", table, code, database, args);
    // Only the first row is converted; any further matching rows are dropped.
    result = rows.empty() ? Variant() : HostRowToVariant(rows.front());
    answer = DescribeVariant(result);
    return !rows.empty();
  });
}

Variant HostRowToVariant(const THostRow& row) {
  // Each cell of the row becomes one Variant element, in column order.
  std::vector<Variant> columns(row.begin(), row.end());
  return VarArrayOf(std::move(columns));
}

Variant HostRowsToVariant(const std::vector<THostRow>& rows) {
  std::vector<Variant> list;
  list.reserve(rows.size());
  for (const THostRow& row : rows) list.push_back(HostRowToVariant(row));
  return VarArrayOf(std::move(list));
}
