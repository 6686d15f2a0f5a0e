// The host's query service (Com_Validator): named queries on the company's
// tables. QueryData answers every matching row (an array of row arrays),
// CheckValue the first one (an array of columns); both write the answer
// back through the by-reference result argument and return true, or leave
// the result Empty and return false when no row matches. A table and code
// the host does not know, or the wrong number of arguments, raise EHostError.
// "GENES" "01" (a saved scheme name) reads the application server's store,
// which the server profile names, read-only.
// ProductID and BaseLimited are kept as the caller sets them; the demo's
// data is not limited by them.
#pragma once

#include <memory>

#include "companydata/CompanyDb.h"
#include "host/HostScript.h"
#include "platform/com/DispatchObject.h"

class THostQueryService : public TDispatchObject {
public:
  THostQueryService(std::shared_ptr<TCompanyDb> db, std::shared_ptr<THostScript> script);

  bool QueryData(const Variant& table, const Variant& code, const Variant& database,
                 const Variant& args, Variant& result);
  bool CheckValue(const Variant& table, const Variant& code, const Variant& database,
                  const Variant& args, Variant& result);

  int32_t GetProductID() const { return FProductID; }
  void SetProductID(int32_t value) { FProductID = value; }
  AnsiString GetBaseLimited() const { return FBaseLimited; }
  void SetBaseLimited(const Variant& value);

protected:
  const TDispatchTable& DispatchTable() const override;

private:
  std::vector<THostRow> Run(const char* member, const Variant& table, const Variant& code,
                            const Variant& database, const Variant& args);

  std::shared_ptr<TCompanyDb> FDb;
  std::shared_ptr<THostScript> FScript;
  int32_t FProductID = 0;
  AnsiString FBaseLimited;
};

// Rows as the Variant callers read: an array (0..n-1) of row arrays (0..m-1).
Variant HostRowsToVariant(const std::vector<THostRow>& rows);
Variant HostRowToVariant(const THostRow& row);
