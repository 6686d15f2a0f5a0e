/*
 * Keeps the application server's data in one SQLite file through TStoreDb, TStoreTransaction and
 * TStoreStatement. FromProfile works out where the file is, the constructor opens it, and
 * CreateSchema brings its tables to schema version 1 before any other call. Each method that
 * queries or writes holds FLock for the whole call, so calls on one object run one at a time on
 * its connection. Writing methods also open a transaction and commit it as their last step, so an
 * early return or a throw before Commit writes nothing. Every text is bound as a BLOB, and job
 * numbers are row ids written as eight digits.
 */
#include "appserver/AppServerStore.h"

#include <cstdio>
#include <utility>

#include "platform/env/HelmarINI.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/win/Paths.h"

namespace {

// The schema this build writes; a file of a later version is refused rather
// than misread.
constexpr int kSchemaVersion = 1;

// IF NOT EXISTS lets this run on every open without touching tables already there. Schemes are
// keyed by name, creator and program, so one user may reuse a scheme name in another program.
// LIMITKIND and LIMITITEMS default to empty blobs, so a rights row typed in by hand may leave them
// out. AUTOINCREMENT keeps SQLite from reusing a deleted job's id. CREATED and UPDATED hold
// TDateTime values.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS schemes (
  NCONDITION  BLOB NOT NULL,
  CREATOR     BLOB NOT NULL,
  PROGRAMME   BLOB NOT NULL,
  SCONDITION  BLOB NOT NULL,
  VCONDITION  BLOB NOT NULL,
  CREATE_DATE BLOB NOT NULL,
  PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME));
CREATE TABLE IF NOT EXISTS jobs (
  JOBID       INTEGER PRIMARY KEY AUTOINCREMENT,
  JOBRECORD   BLOB NOT NULL,
  PROGRAMME   BLOB NOT NULL,
  CREATOR     BLOB NOT NULL,
  WORKSTATION BLOB NOT NULL,
  STATUS      INTEGER NOT NULL,
  MESSAGES    BLOB NOT NULL,
  CREATED     REAL NOT NULL,
  UPDATED     REAL);
CREATE TABLE IF NOT EXISTS rights (
  CREATOR     BLOB NOT NULL,
  PROGRAMME   BLOB NOT NULL,
  RIGHTS      BLOB NOT NULL,
  LIMITKIND   BLOB NOT NULL DEFAULT x'',
  LIMITITEMS  BLOB NOT NULL DEFAULT x'',
  PRIMARY KEY (CREATOR, PROGRAMME));
CREATE TABLE IF NOT EXISTS open_requests (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  REQUESTED   REAL NOT NULL,
  JOBNUMBER   BLOB NOT NULL,
  JOBKEY      BLOB NOT NULL,
  CREATOR     BLOB NOT NULL,
  PRODUCT     INTEGER NOT NULL,
  RESULT      INTEGER NOT NULL);
)sql";

}  // namespace

// ---- TAppServerConfig ----

TAppServerConfig TAppServerConfig::FromProfile() {
  // An empty ServerPath means the registry names no installation; the error adds the profile
  // reader's LastError only when it has one.
  const THelmarIniS ini;
  if (ini.ServerPath().empty())
    throw EStoreError("application server store: the registry names no server installation "
                      "(HKEY_LOCAL_MACHINE\\" + AnsiString(HelmarRegistryKey) + ", ServerPath)" +
                          (ini.LastError().empty() ? "" : ", " + ini.LastError()),
                      0);
  TAppServerConfig config;
  // The name is trimmed first, so a cell holding only blanks also selects ServerPath +
  // "appserver.db"; any other name is resolved against ServerPath.
  const AnsiString name = Trim(VarToStr(ini.DBSettings()(0, 4)));
  const AnsiString path = name.empty() ? ini.ServerPath() + "appserver.db"
                                       : ResolvePath(name, ini.ServerPath());
  config.DatabasePath = ToNativePath(path);
  config.CompanyDbPath = ToNativePath(ini.ServerPath() + "company.db");
  int codePage = 0;
  // CodePage keeps its default of 936 unless DBCodePage parses as a positive integer: "0", "-5" or
  // "abc" leave 936 in place.
  if (TryStrToInt(ini.DBCodePage(), codePage) && codePage > 0) config.CodePage = codePage;
  return config;
}

// ---- TAppServerStore ----

TAppServerStore::TAppServerStore(TAppServerConfig config)
    : FConfig(std::move(config)), FDb(FConfig.DatabasePath) {
  // FDb is built from FConfig.DatabasePath in the initializer list, which needs FConfig to be
  // declared before FDb in the class; the schema is created before the object can be used.
  CreateSchema();
}

void TAppServerStore::CreateSchema() {
  TStoreTransaction transaction(FDb);
  int version = 0;
  {
    // A new file reports user_version 0. The version is read inside the transaction, so the check
    // and the CREATE statements below form one unit, and the inner block ends this statement
    // before the schema runs.
    TStoreStatement query(FDb, "PRAGMA user_version");
    if (query.Step()) version = static_cast<int>(query.Int(0));
  }
  if (version > kSchemaVersion)
    throw EStoreError("application server store " + FDb.Path() + ": written by a newer server "
                      "(schema " + std::to_string(version) + ", this server knows " +
                          std::to_string(kSchemaVersion) + ")",
                      0);
  FDb.ExecFixed(kSchema);
  // A new file (0) is stamped 1. A file already at 1 is left as it is, and one above 1 was refused
  // above.
  if (version < kSchemaVersion) FDb.ExecFixed("PRAGMA user_version = 1");
  transaction.Commit();
}

// ---- Schemes ----

bool TAppServerStore::SaveScheme(const TSchemeRecord& scheme, bool replace) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  // INSERT OR REPLACE would also do, but it deletes and inserts: a plain
  // UPDATE keeps the row where it is.
  TStoreStatement update(FDb,
                         "UPDATE schemes SET SCONDITION = ?4, VCONDITION = ?5, CREATE_DATE = ?6 "
                         "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  // Both statements are prepared up front, but only the one the existence check selects is run.
  TStoreStatement exists(FDb,
                         "SELECT 1 FROM schemes "
                         "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  exists.BindBlob(1, scheme.Key.Name).BindBlob(2, scheme.Key.Creator).BindBlob(3, scheme.Key.Programme);
  if (exists.Step()) {
    // Returning here skips Commit, so an existing scheme stays untouched and the caller gets
    // false.
    if (!replace) return false;
    // The three key columns stay as they are; only the props, values and date are overwritten.
    update.BindBlob(1, scheme.Key.Name)
        .BindBlob(2, scheme.Key.Creator)
        .BindBlob(3, scheme.Key.Programme)
        .BindBlob(4, scheme.Props)
        .BindBlob(5, scheme.Values)
        .BindBlob(6, scheme.CreateDate);
    update.Run();
  } else {
    // VALUES is positional, so the bind order must follow the column order of the schemes table in
    // kSchema.
    TStoreStatement insert(FDb, "INSERT INTO schemes VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.BindBlob(1, scheme.Key.Name)
        .BindBlob(2, scheme.Key.Creator)
        .BindBlob(3, scheme.Key.Programme)
        .BindBlob(4, scheme.Props)
        .BindBlob(5, scheme.Values)
        .BindBlob(6, scheme.CreateDate);
    insert.Run();
  }
  transaction.Commit();
  return true;
}

bool TAppServerStore::DeleteScheme(const TSchemeKey& key) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  TStoreStatement del(FDb,
                      "DELETE FROM schemes WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  del.BindBlob(1, key.Name).BindBlob(2, key.Creator).BindBlob(3, key.Programme);
  del.Run();
  // Changes() is read before the commit; it is 0 when no row had that key, which becomes false.
  const bool deleted = del.Changes() > 0;
  transaction.Commit();
  return deleted;
}

TRenameResult TAppServerStore::RenameScheme(const TSchemeKey& key, const AnsiString& newName) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  TStoreStatement find(FDb,
                       "SELECT 1 FROM schemes "
                       "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  find.BindBlob(1, key.Name).BindBlob(2, key.Creator).BindBlob(3, key.Programme);
  if (!find.Step()) return TRenameResult::NotFound;
  // The same name counts as renamed without writing anything; this must come before the taken
  // check, which would otherwise find the scheme itself and answer NewNameTaken.
  if (newName == key.Name) return TRenameResult::Renamed;
  TStoreStatement taken(FDb,
                        "SELECT 1 FROM schemes "
                        "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  taken.BindBlob(1, newName).BindBlob(2, key.Creator).BindBlob(3, key.Programme);
  // Another scheme of the same user and program already has the new name; nothing is changed.
  if (taken.Step()) return TRenameResult::NewNameTaken;
  TStoreStatement rename(FDb,
                         "UPDATE schemes SET NCONDITION = ?4 "
                         "WHERE NCONDITION = ?1 AND CREATOR = ?2 AND PROGRAMME = ?3");
  rename.BindBlob(1, key.Name).BindBlob(2, key.Creator).BindBlob(3, key.Programme).BindBlob(4, newName);
  rename.Run();
  transaction.Commit();
  return TRenameResult::Renamed;
}

std::vector<TSchemeRecord> TAppServerStore::Schemes(const AnsiString& creator,
                                                    const AnsiString& programme) {
  std::lock_guard lock(FLock);
  // There is no transaction because nothing is written. NCONDITION is a BLOB, so ORDER BY sorts by
  // raw bytes, and a user without schemes gets an empty vector.
  TStoreStatement query(FDb,
                        "SELECT NCONDITION, CREATOR, PROGRAMME, SCONDITION, VCONDITION, CREATE_DATE "
                        "FROM schemes WHERE CREATOR = ?1 AND PROGRAMME = ?2 ORDER BY NCONDITION");
  query.BindBlob(1, creator).BindBlob(2, programme);
  std::vector<TSchemeRecord> rows;
  while (query.Step()) {
    TSchemeRecord row;
    row.Key.Name = query.Bytes(0);
    row.Key.Creator = query.Bytes(1);
    row.Key.Programme = query.Bytes(2);
    row.Props = query.Bytes(3);
    row.Values = query.Bytes(4);
    row.CreateDate = query.Bytes(5);
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- Jobs ----

AnsiString TAppServerStore::FormatJobNumber(int64_t id) {
  char text[24];
  // %08 pads to eight digits: 42 becomes "00000042". AddJob refuses ids above 99999999, so stored
  // numbers never grow to nine digits, and 24 bytes hold any int64 with its sign.
  std::snprintf(text, sizeof text, "%08lld", static_cast<long long>(id));
  return text;
}

std::optional<int64_t> TAppServerStore::ParseJobNumber(const AnsiString& jobNumber) {
  // Only exactly eight ASCII digits pass: "00000042" gives 42, while "42", "0000004a" and
  // "000000042" give nullopt. Eight digits stay far below the int64 limit.
  if (jobNumber.size() != 8) return std::nullopt;
  int64_t id = 0;
  for (char c : jobNumber) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  // "00000000" is refused because row ids start at 1.
  if (id == 0) return std::nullopt;
  return id;
}

AnsiString TAppServerStore::AddJob(const AnsiString& recordBytes, const AnsiString& programme,
                                   const AnsiString& creator, const AnsiString& workstation,
                                   int status, TDateTime created) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  TStoreStatement insert(FDb,
                         "INSERT INTO jobs (JOBRECORD, PROGRAMME, CREATOR, WORKSTATION, STATUS, "
                         "MESSAGES, CREATED) VALUES (?1, ?2, ?3, ?4, ?5, x'', ?6)");
  insert.BindBlob(1, recordBytes)
      .BindBlob(2, programme)
      .BindBlob(3, creator)
      .BindBlob(4, workstation)
      .BindInt(5, status)
      .BindDouble(6, created.Value);
  insert.Run();
  // Read under the lock and inside the transaction, so this is the id of this insert and not of
  // another call's.
  const int64_t id = FDb.LastInsertId();
  if (id > MaxJobId)
    throw EStoreError("application server store " + FDb.Path() +
                          ": the eight-digit job numbers are used up",
                      0);  // the transaction rolls back: no number is handed out
  transaction.Commit();
  return FormatJobNumber(id);
}

bool TAppServerStore::ReportJob(const AnsiString& jobNumber, const AnsiString& messages,
                                TDateTime when) {
  // A malformed number is answered with false before the lock is taken or the database is touched.
  const std::optional<int64_t> id = ParseJobNumber(jobNumber);
  if (!id) return false;
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  TStoreStatement update(FDb,
                         "UPDATE jobs SET STATUS = ?2, MESSAGES = ?3, UPDATED = ?4 WHERE JOBID = ?1");
  // STATUS becomes jsReported whatever it was before, and MESSAGES is replaced, not appended to.
  update.BindInt(1, *id).BindInt(2, jsReported).BindBlob(3, messages).BindDouble(4, when.Value);
  update.Run();
  const bool found = update.Changes() > 0;
  transaction.Commit();
  return found;
}

std::optional<TJobRow> TAppServerStore::FindJob(const AnsiString& jobNumber) {
  const std::optional<int64_t> id = ParseJobNumber(jobNumber);
  if (!id) return std::nullopt;
  std::lock_guard lock(FLock);
  TStoreStatement query(FDb,
                        "SELECT JOBRECORD, PROGRAMME, CREATOR, WORKSTATION, STATUS, MESSAGES, "
                        "CREATED, UPDATED FROM jobs WHERE JOBID = ?1");
  query.BindInt(1, *id);
  if (!query.Step()) return std::nullopt;
  TJobRow row;
  // The number is rebuilt from the id; since ParseJobNumber accepts only the eight-digit form, it
  // equals the caller's text.
  row.JobNumber = FormatJobNumber(*id);
  row.RecordBytes = query.Bytes(0);
  row.Programme = query.Bytes(1);
  row.Creator = query.Bytes(2);
  row.Workstation = query.Bytes(3);
  row.Status = static_cast<int>(query.Int(4));
  row.Messages = query.Bytes(5);
  row.Created = TDateTime(query.Double(6));
  // UPDATED is NULL until the job is reported, and then Updated stays empty.
  if (!query.IsNull(7)) row.Updated = TDateTime(query.Double(7));
  return row;
}

// ---- Rights ----

std::optional<TRightsRow> TAppServerStore::FindRights(const AnsiString& creator,
                                                      const AnsiString& programme) {
  std::lock_guard lock(FLock);
  // The table is meant to be edited by hand, where texts come in as TEXT:
  // compared as BLOBs, 'abc' and x'616263' are the same key.
  TStoreStatement query(FDb,
                        "SELECT RIGHTS, LIMITKIND, LIMITITEMS FROM rights "
                        "WHERE CAST(CREATOR AS BLOB) = ?1 "
                        "AND CAST(PROGRAMME AS BLOB) IN (?2, CAST('*' AS BLOB)) "
                        "ORDER BY CAST(PROGRAMME AS BLOB) = CAST('*' AS BLOB) LIMIT 1");
  query.BindBlob(1, creator).BindBlob(2, programme);
  if (!query.Step()) return std::nullopt;
  TRightsRow row;
  row.Rights = query.Bytes(0);
  row.LimitKind = query.Bytes(1);
  row.LimitItems = query.Bytes(2);
  return row;
}

void TAppServerStore::SetRights(const AnsiString& creator, const AnsiString& programme,
                                const TRightsRow& row) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  // OR REPLACE works on the (CREATOR, PROGRAMME) key, so an existing row is replaced whole,
  // including its limit columns.
  TStoreStatement upsert(FDb, "INSERT OR REPLACE INTO rights VALUES (?1, ?2, ?3, ?4, ?5)");
  upsert.BindBlob(1, creator)
      .BindBlob(2, programme)
      .BindBlob(3, row.Rights)
      .BindBlob(4, row.LimitKind)
      .BindBlob(5, row.LimitItems);
  upsert.Run();
  transaction.Commit();
}

// ---- Report-open requests ----

void TAppServerStore::LogOpenRequest(const TOpenRequest& request) {
  std::lock_guard lock(FLock);
  TStoreTransaction transaction(FDb);
  TStoreStatement insert(FDb,
                         "INSERT INTO open_requests (REQUESTED, JOBNUMBER, JOBKEY, CREATOR, "
                         "PRODUCT, RESULT) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  // Rows are only appended; the AUTOINCREMENT ID records their order.
  insert.BindDouble(1, request.Requested.Value)
      .BindBlob(2, request.JobNumber)
      .BindBlob(3, request.JobKey)
      .BindBlob(4, request.Creator)
      .BindInt(5, request.Product)
      .BindInt(6, request.Result);
  insert.Run();
  transaction.Commit();
}

std::vector<TOpenRequest> TAppServerStore::OpenRequests() {
  std::lock_guard lock(FLock);
  TStoreStatement query(FDb,
                        "SELECT REQUESTED, JOBNUMBER, JOBKEY, CREATOR, PRODUCT, RESULT "
                        "FROM open_requests ORDER BY ID");
  std::vector<TOpenRequest> rows;
  while (query.Step()) {
    TOpenRequest row;
    row.Requested = TDateTime(query.Double(0));
    row.JobNumber = query.Bytes(1);
    row.JobKey = query.Bytes(2);
    row.Creator = query.Bytes(3);
    // Product is kept as a full int64, while Result is narrowed to int.
    row.Product = query.Int(4);
    row.Result = static_cast<int>(query.Int(5));
    rows.push_back(std::move(row));
  }
  return rows;
}
