/*
 * Implements a client data set that loads a provider's whole table in one AS_GetRecords call,
 * checks the returned packet, turns it into field definitions and typed records, and then serves
 * it locally. Registration with the connection and free notification keep the connection pointer
 * current, and changing the connection or the provider closes the set. Named indexes are turned
 * from "F1;F2" lists into record column positions (FIndexColumns) when the fields are bound or the
 * index changes. SortedOrder sorts by those columns and FindKey scans the sorted order.
 * DataRequest passes arbitrary data to the provider.
 */
#include "platform/data/DBClient.h"
#include "platform/data/wwClientDataSet.h"

#include <algorithm>

#include "platform/com/ComObj.h"
#include "platform/com/OleCall.h"
#include "platform/data/SConnect.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

namespace {

// Null sorts first; texts compare by bytes, everything else as numbers.
int CompareValues(const Variant& a, const Variant& b) {
  // Clear values sort before everything else and two clear values are equal, so records with a
  // missing key gather at the start of an index.
  const bool aNull = VarIsClear(a);
  const bool bNull = VarIsClear(b);
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  // Byte strings, the common case, compare in place: sorting calls this
  // n log n times.
  const AnsiString* bytesA = a.Deref().GetIf<AnsiString>();
  const AnsiString* bytesB = b.Deref().GetIf<AnsiString>();
  if (bytesA != nullptr && bytesB != nullptr) return CompareStr(*bytesA, *bytesB);
  // Other string kinds are converted and also compared by bytes, so "10" sorts before "9".
  if (a.IsString() && b.IsString()) return CompareStr(a.AsString(), b.AsString());
  // Mixed or non-string values are read as numbers; if reading raises, FindKey treats the
  // comparison as no match.
  const double x = a.AsDouble();
  const double y = b.AsDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::vector<AnsiString> SplitFieldList(const AnsiString& fields) {
  std::vector<AnsiString> names;
  size_t start = 0;
  // The <= makes the loop visit the piece after the last separator, even an empty one. For
  // example, "F1; ;F2;" yields F1 and F2 and skips the blank and trailing pieces.
  while (start <= fields.size()) {
    size_t end = fields.find(';', start);
    if (end == AnsiString::npos) end = fields.size();
    AnsiString name = Trim(std::string_view(fields).substr(start, end - start));
    if (!name.empty()) names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

}  // namespace

TClientDataSet::TClientDataSet(TComponent* owner) : TDataSet(owner) {}

const TClass& TClientDataSet::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TClientDataSet> b;
    b.Property("RemoteServer", &TClientDataSet::RemoteServer, &TClientDataSet::SetRemoteServer)
        .Property("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName)
        .Property("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName)
        .Factory();
    return b.Build();
  }();
  return record;
}

TClientDataSet::~TClientDataSet() {
  // Deleted without Free: the connection must not keep a dangling client.
  if (FRemoteServer != nullptr) FRemoteServer->UnregisterClient(this);
}

// Unregisters and clears the pointer, so the destructor that follows finds nothing left to
// unregister.
void TClientDataSet::BeforeDestruction() {
  if (FRemoteServer != nullptr) {
    FRemoteServer->UnregisterClient(this);
    FRemoteServer = nullptr;
  }
  TDataSet::BeforeDestruction();
}

void TClientDataSet::SetRemoteServer(TSocketConnection* value) {
  if (value == FRemoteServer) return;
  // Closing first means no open data outlives the connection it was fetched through.
  Close();
  if (FRemoteServer != nullptr) {
    FRemoteServer->UnregisterClient(this);
    FRemoteServer->RemoveFreeNotification(this);
  }
  FRemoteServer = value;
  if (value != nullptr) {
    value->RegisterClient(this);
    // Free notification makes Notification clear the pointer if the connection is freed first.
    value->FreeNotification(this);
  }
}

void TClientDataSet::SetProviderName(const AnsiString& value) {
  if (value == FProviderName) return;
  Close();
  FProviderName = value;
}

void TClientDataSet::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  // A connection being removed is only forgotten after closing; it is not asked to unregister this
  // client.
  if (operation == opRemove && component != nullptr && component == FRemoteServer) {
    Close();
    FRemoteServer = nullptr;
  }
}

// ---- Indexes ----

void TClientDataSet::AddIndex(const AnsiString& name, const AnsiString& fields) {
  if (Trim(name).empty()) throw EDatabaseError(MessagePrefix() + "An index needs a name");
  if (SplitFieldList(fields).empty())
    throw EDatabaseError(MessagePrefix() + "Index '" + name + "' names no fields");
  for (TIndexDef& def : FIndexDefs)
    if (SameText(def.Name, name)) {
      def.Fields = fields;
      // When the fields of the index in use are replaced while the set is open, the columns are
      // recomputed and the records re-sorted. Reorder gets the record under the cursor (its record
      // index from Order, or 0 when there are no records).
      if (SameText(FIndexName, name) && Active()) {
        FIndexColumns = IndexColumns(name);
        Reorder(Order().empty() ? 0 : Order()[static_cast<size_t>(RecNo() - 1)]);
      }
      return;
    }
  FIndexDefs.push_back(TIndexDef{name, fields});
}

const TIndexDef& TClientDataSet::IndexDefs(int index) const {
  if (index < 0 || index >= IndexDefCount())
    throw EListError(MessagePrefix() + "List index out of bounds (" + IntToStr(index) + ")");
  return FIndexDefs[static_cast<size_t>(index)];
}

const TIndexDef* TClientDataSet::FindIndex(std::string_view name) const {
  for (const TIndexDef& def : FIndexDefs)
    if (SameText(def.Name, name)) return &def;
  return nullptr;
}

std::vector<int> TClientDataSet::IndexColumns(const AnsiString& indexName) const {
  std::vector<int> columns;
  // An empty name means no index, so the provider's order is kept.
  if (indexName.empty()) return columns;
  const TIndexDef* def = FindIndex(indexName);
  if (def == nullptr) throw EDatabaseError(MessagePrefix() + "Index '" + indexName + "' not found");
  for (const AnsiString& name : SplitFieldList(def->Fields)) {
    TField* field = FindField(name);
    if (field == nullptr)
      throw EDatabaseError(MessagePrefix() + "Index '" + def->Name + "': Field '" + name + "' not found");
    // Columns follow the order of the index's field list, which sets the sort priority.
    columns.push_back(field->FieldNo());
  }
  return columns;
}

void TClientDataSet::SetIndexName(const AnsiString& value) {
  if (value == FIndexName) return;
  // While a form resource is read the fields may not exist yet, so the name is stored unchecked
  // and FieldsBound resolves it on open.
  if (ComponentState().Contains(csLoading)) {
    FIndexName = value;
    return;
  }
  if (!value.empty() && FindIndex(value) == nullptr)
    throw EDatabaseError(MessagePrefix() + "Index '" + value + "' not found");
  if (Active()) {
    CheckBrowseMode();
    std::vector<int> columns = IndexColumns(value);  // raises before anything changes
    // The current record is taken before FIndexName changes, so it can be handed to Reorder under
    // the new order.
    const size_t current = Order().empty() ? 0 : Order()[static_cast<size_t>(RecNo() - 1)];
    FIndexName = value;
    FIndexColumns = std::move(columns);
    Reorder(current);
    return;
  }
  FIndexName = value;
}

std::vector<size_t> TClientDataSet::SortedOrder() const {
  std::vector<size_t> order = TDataSet::SortedOrder();
  if (FIndexColumns.empty()) return order;
  const std::vector<TRecord>& records = Records();
  // Stable, so that equal keys keep the order the provider delivered.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // Columns compare in index order and the first unequal one decides. For example, index "A;B"
    // puts (1, null) before (1, 5) because A ties and a null B sorts first.
    for (int column : FIndexColumns) {
      const int c = CompareValues(records[a][static_cast<size_t>(column)],
                                  records[b][static_cast<size_t>(column)]);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

bool TClientDataSet::FindKey(const std::vector<Variant>& values) {
  CheckBrowseMode();
  if (FIndexColumns.empty()) throw EDatabaseError(MessagePrefix() + "No index currently active");
  // Fewer values than index fields form a partial key: FindKey({"X"}) on index "Code;Date"
  // compares only Code.
  if (values.empty() || values.size() > FIndexColumns.size())
    throw EDatabaseError(MessagePrefix() + "FindKey takes 1 to " +
                         IntToStr(static_cast<int32_t>(FIndexColumns.size())) + " values, not " +
                         IntToStr(static_cast<int32_t>(values.size())));
  const std::vector<TRecord>& records = Records();
  const std::vector<size_t>& order = Order();
  // The scan is linear over the sorted order, so the first hit is the first match in index order,
  // and pos is the cursor position passed to MoveTo.
  for (size_t pos = 0; pos < order.size(); ++pos) {
    const TRecord& record = records[order[pos]];
    bool match = true;
    for (size_t i = 0; i < values.size() && match; ++i) {
      const Variant& stored = record[static_cast<size_t>(FIndexColumns[i])];
      try {
        match = CompareValues(stored, values[i]) == 0;
      } catch (const Exception&) {
        match = false;  // a key value that does not read as the field's type matches nothing
      }
    }
    if (match) {
      MoveTo(pos);
      return true;
    }
  }
  return false;
}

// ---- Opening from the provider ----

namespace {

[[noreturn]] void BadPacket(const AnsiString& prefix, const AnsiString& provider, const AnsiString& what) {
  throw EDatabaseError(prefix + "The data from provider \"" + provider + "\" is not valid: " + what);
}

// The 0-based elements of a one-dimensional array; null when v is not one.
const TVarArray* OneDimArray(const Variant& v) {
  const TVarArray* array = v.GetIf<TVarArray>();
  if (array == nullptr || array->DimCount() != 1) return nullptr;
  return array;
}

}  // namespace

void TClientDataSet::InternalOpen(std::vector<TFieldDef>& defs, std::vector<TRecord>& records) {
  const AnsiString prefix = MessagePrefix();
  if (FRemoteServer == nullptr) throw EDatabaseError(prefix + "Missing remote server");
  if (FProviderName.empty()) throw EDatabaseError(prefix + "Missing provider name");
  if (!FRemoteServer->Connected())
    throw EDatabaseError(prefix + "The connection" +
                         (FRemoteServer->Name().empty() ? AnsiString() : " " + FRemoteServer->Name()) +
                         " is not connected");

  Variant packet;
  try {
    // The provider name is the only argument. Any failure of the call, including a server-side
    // error, becomes an EDatabaseError naming the provider.
    packet = OleCall(FRemoteServer->AppServer(), "AS_GetRecords", {Variant(FProviderName)});
  } catch (const Exception& e) {
    throw EDatabaseError(prefix + "Cannot open provider \"" + FProviderName + "\": " + e.Message());
  }

  const TVarArray* parts = OneDimArray(packet);
  // The packet must be a two-element array of [field definitions, rows]; reading from LowBound
  // accepts any lower bound.
  if (parts == nullptr || parts->Bound(1).ElementCount() != 2) BadPacket(prefix, FProviderName, "not a pair of field definitions and rows");
  const int32_t low = parts->LowBound(1);
  const TVarArray* defList = OneDimArray(parts->At(low));
  const TVarArray* rowList = OneDimArray(parts->At(low + 1));
  if (defList == nullptr) BadPacket(prefix, FProviderName, "the field definitions are not an array");
  if (rowList == nullptr) BadPacket(prefix, FProviderName, "the rows are not an array");

  for (const Variant& item : defList->Elements()) {
    const TVarArray* def = OneDimArray(item);
    if (def == nullptr || def->Bound(1).ElementCount() != 4)
      BadPacket(prefix, FProviderName, "a field definition is not [name, type, size, label]");
    // Elements are read from index 0 whatever the array's bounds, in the order name, type, size,
    // label.
    const auto& e = def->Elements();
    TFieldDef fd;
    try {
      fd.Name = e[0].AsString();
      fd.DataType = FieldTypeFromName(e[1].AsString());
      // A clear size reads as 0, so types without a size need not send one.
      fd.Size = VarIsClear(e[2]) ? 0 : e[2].AsInteger();
      fd.DisplayLabel = VarToStr(e[3]);
    } catch (const Exception& ex) {
      BadPacket(prefix, FProviderName, "a field definition cannot be read: " + ex.Message());
    }
    if (fd.Name.empty()) BadPacket(prefix, FProviderName, "a field has no name");
    if (fd.DataType == ftUnknown)
      BadPacket(prefix, FProviderName, "field '" + fd.Name + "' has the unknown type \"" + VarToStr(e[1]) + "\"");
    if (fd.Size < 0) BadPacket(prefix, FProviderName, "field '" + fd.Name + "' has a negative size");
    // Names are compared ignoring case, so "Code" and "CODE" in one packet are rejected as a
    // duplicate.
    for (const TFieldDef& other : defs)
      if (SameText(other.Name, fd.Name)) BadPacket(prefix, FProviderName, "field '" + fd.Name + "' appears twice");
    defs.push_back(std::move(fd));
  }

  for (const Variant& item : rowList->Elements()) {
    const TVarArray* row = OneDimArray(item);
    // Each row needs exactly one value per definition, which lets column index into defs without
    // running past its end.
    if (row == nullptr || row->Bound(1).ElementCount() != static_cast<int32_t>(defs.size()))
      BadPacket(prefix, FProviderName, "row " + IntToStr(static_cast<int32_t>(records.size())) +
                                           " does not have " + IntToStr(static_cast<int32_t>(defs.size())) +
                                           " values");
    TRecord record;
    record.reserve(defs.size());
    size_t column = 0;
    for (const Variant& value : row->Elements()) {
      const TFieldDef& def = defs[column++];
      try {
        // Each value is converted to its field's declared type, and a clear value becomes Null.
        // Any type not tested here is read as a boolean. Conversion failures report the 0-based
        // row number.
        if (VarIsClear(value)) record.push_back(Null());
        else if (def.DataType == ftString || def.DataType == ftMemo) record.push_back(Variant(value.AsString()));
        else if (def.DataType == ftInteger) record.push_back(Variant(value.AsInteger()));
        else if (def.DataType == ftDate || def.DataType == ftDateTime) record.push_back(Variant(value.AsDateTime()));
        else if (def.DataType == ftFloat) record.push_back(Variant(value.AsDouble()));
        else record.push_back(Variant(value.AsBoolean()));
      } catch (const Exception& ex) {
        BadPacket(prefix, FProviderName, "row " + IntToStr(static_cast<int32_t>(records.size())) + ", field '" +
                                             def.Name + "': " + ex.Message());
      }
    }
    records.push_back(std::move(record));
  }

  // Columns from an earlier open are dropped because the fields are rebuilt; FieldsBound
  // recomputes them from FIndexName.
  FIndexColumns.clear();
}

Variant TClientDataSet::DataRequest(const Variant& data) {
  const AnsiString prefix = MessagePrefix();
  if (FRemoteServer == nullptr || !FRemoteServer->Connected())
    throw EDatabaseError(prefix + "No connected remote server for a data request");
  if (FProviderName.empty()) throw EDatabaseError(prefix + "Missing provider name");
  try {
    return OleCall(FRemoteServer->AppServer(), "AS_DataRequest", {Variant(FProviderName), data});
  } catch (const Exception& e) {
    throw EDatabaseError(prefix + "Data request to provider \"" + FProviderName + "\" failed: " + e.Message());
  }
}

// Here a name accepted unchecked during loading is resolved, and an unknown index or field raises.
void TClientDataSet::FieldsBound() { FIndexColumns = IndexColumns(FIndexName); }

void RegisterDataClasses() {
  // The base field and data source classes are registered along with the client classes.
  RegisterDBClasses();
  RegisterClasses({&TClientDataSet::StaticClass(), &TwwClientDataSet::StaticClass(),
                   &TSocketConnection::StaticClass(), &TSimpleObjectBroker::StaticClass()});
}
