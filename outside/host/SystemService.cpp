/*
 * Serves the host's system service through dispatch by name: a table built once maps the two
 * exported names to the member functions. Each call goes through FScript->Journaled, which is
 * handed the call name, a text of the arguments and a lambda. The lambda returns the result and
 * writes a short description of it into the answer text. The company (and for GetCounter the
 * database) is checked against FDb before anything is read. GetSysInfo takes a value from the
 * script when NextSysInfo supplies one, and otherwise reads the settings table. GetCounter answers
 * only query texts that MatchSimpleSql turns into a fixed statement, and it binds just the matched
 * value.
 */
#include "host/SystemService.h"

#include "companydata/HostQueries.h"
#include "host/QueryService.h"
#include "platform/rtl/SysUtils.h"

THostSystemService::THostSystemService(std::shared_ptr<TCompanyDb> db, std::shared_ptr<THostScript> script)
    : FDb(std::move(db)), FScript(std::move(script)) {}

const TDispatchTable& THostSystemService::DispatchTable() const {
  // A function-local static is built on the first call and shared by every instance; C++11 makes
  // that first initialization thread-safe.
  static const TDispatchTable table = TDispatchTableBuilder<THostSystemService>("THostSystemService")
                                          .AddMethod("GetSysInfo", &THostSystemService::GetSysInfo)
                                          .AddMethod("GetCounter", &THostSystemService::GetCounter)
                                          .Build();
  return table;
}

Variant THostSystemService::GetSysInfo(const Variant& companyId) {
  return FScript->Journaled("GetSysInfo", DescribeVariant(companyId), [&](AnsiString& answer) {
    FDb->CheckCompany(companyId, "GetSysInfo");
    // A scripted value replaces the database read entirely, but the company check above has
    // already run.
    if (std::optional<Variant> scripted = FScript->NextSysInfo()) {
      answer = "scripted: " + DescribeVariant(*scripted);
      return *scripted;
    }
    std::vector<THostRow> rows = FDb->Select("SELECT MA001, MA003 FROM ORLANINTMA ORDER BY MA001", {});
    // The bounds are [0..1, 0..n-1]. Three rows give a 2-by-3 array, and no rows give a high bound
    // of -1 in the second dimension.
    Variant info = VarArrayCreate({0, 1, 0, static_cast<int32_t>(rows.size()) - 1});
    for (size_t i = 0; i < rows.size(); ++i) {
      // Row 0 gets MA001 (the name) and row 1 gets MA003 (the value), in MA001 order.
      info(0, static_cast<int32_t>(i)) = rows[i][0];
      info(1, static_cast<int32_t>(i)) = rows[i][1];
    }
    answer = std::to_string(rows.size()) + " settings";
    return info;
  });
}

Variant THostSystemService::GetCounter(const Variant& command, const Variant& args, const Variant& context) {
  const AnsiString argsText =
      DescribeVariant(command) + ", " + DescribeVariant(args) + ", " + DescribeVariant(context);
  return FScript->Journaled("GetCounter", argsText, [&](AnsiString& answer) -> Variant {
    const AnsiString name = HostText(HostArgText(command, "GetCounter"));
    // [company id, database name]; either may be missing.
    std::vector<std::string> where = HostQueryArgs(context, "GetCounter");
    // More than two entries is refused, but fewer is allowed, so an empty context skips both
    // checks.
    if (where.size() > 2) throw EHostError("GetCounter: the context is [company id, database name]");
    if (where.size() > 0) FDb->CheckCompany(Variant(HostText(where[0])), "GetCounter");
    if (where.size() > 1) FDb->CheckDatabase(Variant(HostText(where[1])), "GetCounter");

    if (!SameText(name, "SIMPLESQL"))
      throw EHostError("GetCounter: unknown command '" + name + "' (this host knows SIMPLESQL)");
    std::vector<std::string> params = HostQueryArgs(args, "GetCounter SIMPLESQL");
    if (params.size() != 2)
      throw EHostError("GetCounter SIMPLESQL: the arguments are [query text, column name]");
    // The caller's text is never passed to Select. Only match->Sql runs, with match->Value bound
    // as its one parameter.
    std::optional<TSimpleSqlMatch> match = MatchSimpleSql(params[0], params[1]);
    if (!match)
      throw EHostError("GetCounter SIMPLESQL: query not allowed (only the host's named setting "
                       "look-ups are answered): " +
                       HostText(params[0]));
    std::vector<THostRow> rows = FDb->Select(match->Sql, {match->Value});
    // No rows gives Empty rather than an empty array, and the answer text describes whichever was
    // returned.
    Variant result = rows.empty() ? Variant() : HostRowsToVariant(rows);
    answer = DescribeVariant(result);
    return result;
  });
}
