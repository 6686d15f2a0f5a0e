/*
 * Holds a data set's records in memory and runs its fields, cursor, edit buffer and notifications.
 * DoOpen takes definitions and records from the descendant's InternalOpen and binds fields to
 * columns. It then builds the visible order (FOrder, indices into FRecords) through SortedOrder
 * and the filter. The cursor is a position in FOrder, and field reads go through CurrentRecord:
 * the edit buffer while editing, otherwise the ordered record. Every change reaches the attached
 * data sources through DataEvent, which stays silent while DisableControls is counted up. DoClose
 * undoes all of it and frees the fields that DoOpen created.
 */
#include "platform/data/DataSet.h"

#include <algorithm>
#include <vector>

#include "platform/data/DBInternal.h"
#include "platform/data/DataSource.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

using namespace db_detail;

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet() {
  // Deleted without Free (on the stack): the fields Open made go, and the
  // persistent ones must not point at a dead data set.
  try {
    // No notify here: the data sources must not be told of the close while this object is half
    // destroyed.
    DoClose(false);
  } catch (...) {
  }
  // Persistent fields outlive the data set, so they must stop pointing at it before it goes.
  for (TField* field : FFields) field->FDataSet = nullptr;
  DetachDataSources();
}

const TClass& TDataSet::StaticClass() {
  static const TClass& record = TClassBuilder<TDataSet>()
      .Property("Active", &TDataSet::Active, &TDataSet::SetActive)
      .Default(false)
      .Property("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered)
      .Default(false)
      .Event("OnFilterRecord", &TDataSet::OnFilterRecord)
      .Build();
  return record;
}

void TDataSet::BeforeDestruction() {
  try {
    // Here, unlike the destructor, the sources are still whole and hear the close.
    DoClose(true);
  } catch (...) {
    // Closing only frees memory and tells the controls; nothing may stop
    // the destruction.
  }
  for (TField* field : FFields) field->FDataSet = nullptr;
  // Emptied after the pointers are cleared, so a field freed later does not call RemoveField on
  // this data set.
  FFields.clear();
  DetachDataSources();
  TComponent::BeforeDestruction();
}

// The loop runs over a copy, so it does not depend on changes that the UpdateState hooks make to
// FDataSources.
void TDataSet::DetachDataSources() {
  // Each source drops this data set and tells its links (already inactive).
  const std::vector<TDataSource*> sources = FDataSources;
  FDataSources.clear();
  for (TDataSource* source : sources) {
    source->FDataSet = nullptr;
    source->UpdateState();
  }
}

AnsiString TDataSet::MessagePrefix() const { return Name().empty() ? AnsiString() : Name() + ": "; }

void TDataSet::SetActive(bool value) {
  if (ComponentState().Contains(csLoading)) {
    // The connection and the fields may not be read yet.
    FStreamedActive = value;
    return;
  }
  // Setting the current value again does nothing, so Open on an open data set does not reload.
  if (value == Active()) return;
  if (value) {
    // A failed open leaves the data set closed.
    DoOpen();
  } else {
    DoClose(true);
  }
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    // Cleared before Open, so the flag does not survive even if the open raises.
    FStreamedActive = false;
    Open();
  }
}

void TDataSet::DoOpen() {
  std::vector<TFieldDef> defs;
  std::vector<TRecord> records;
  InternalOpen(defs, records);
  // A record shorter or longer than the column list would let a bound field index past its values,
  // so the whole open is refused first.
  for (const TRecord& record : records)
    if (record.size() != defs.size())
      throw EDatabaseError(MessagePrefix() + "a record has " + IntToStr(int32_t(record.size())) +
                           " values for " + IntToStr(int32_t(defs.size())) + " fields");

  // Fields that already exist before opening are the persistent ones; without any, one field is
  // made per column.
  const bool persistent = !FFields.empty();
  if (persistent) {
    // Check every persistent field before binding any.
    std::vector<int> columns;
    for (TField* field : FFields) {
      auto it = std::find_if(defs.begin(), defs.end(), [&](const TFieldDef& def) {
        return SameText(def.Name, field->FieldName());
      });
      if (it == defs.end()) throw EDatabaseError(MessagePrefix() + "Field '" + field->FieldName() + "' not found");
      if (it->DataType != field->DataType())
        throw EDatabaseError(MessagePrefix() + "Type mismatch for field '" + field->FieldName() +
                             "', expecting: " + FieldTypeName(field->DataType()) +
                             " actual: " + FieldTypeName(it->DataType));
      // Columns are matched by name, not position: persistent fields B, A against defs A, B give
      // columns 1, 0.
      columns.push_back(static_cast<int>(it - defs.begin()));
    }
    // Binding happens only after every lookup and type check has passed, so a failed open leaves
    // no field half bound.
    for (size_t i = 0; i < FFields.size(); ++i) FFields[i]->Bind(columns[i]);
  } else {
    for (size_t i = 0; i < defs.size(); ++i) {
      TField* field = CreateField(defs[i].DataType);
      if (field == nullptr) {
        // Frees the fields already made for earlier columns before reporting the unknown type.
        DoClose(false);
        throw EDatabaseError(MessagePrefix() + "Field '" + defs[i].Name + "' is of an unknown type");
      }
      field->FPersistent = false;
      field->FFieldName = defs[i].Name;
      field->FSize = defs[i].Size;
      field->FDisplayLabel = defs[i].DisplayLabel;
      field->Bind(static_cast<int>(i));
      AddField(field);
    }
  }
  // The records are taken only after all fields are bound, so an earlier failure leaves FRecords
  // empty.
  FRecords = std::move(records);
  FState = dsBrowse;
  {
    // If FieldsBound, a filter handler or the ordering raises, the guard closes the data set
    // again, so the open fails as a whole.
    TFailGuard closeOnError([this] { DoClose(false); });
    FieldsBound();
    DoReorder(0);
    DoMoveTo(0);  // the first record in order, whichever record that is
  }
  // The data sources hear of the open only after it has fully succeeded.
  DataEvent(deUpdateState);
}

void TDataSet::DoClose(bool notify) {
  // Taken before the reset, so only a real close sends an event.
  const bool wasActive = FState != dsInactive;
  FEditBuffer.clear();
  FRecords.clear();
  FOrder.clear();
  FCursor = 0;
  FBof = FEof = true;
  FState = dsInactive;
  std::vector<TField*> keep;
  std::vector<TField*> doomed;
  for (TField* field : FFields) (field->IsPersistent() ? keep : doomed).push_back(field);
  FFields = keep;
  // Bind(-1) unbinds a kept field, so reading it while closed reports that it is not bound.
  for (TField* field : keep) field->Bind(-1);
  for (TField* field : doomed) {
    // Unhooked before Free, so the field's destruction does not call RemoveField on the list being
    // replaced.
    field->FDataSet = nullptr;
    Free(field);
  }
  if (notify && wasActive) DataEvent(deUpdateState);
}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(MessagePrefix() + "Cannot perform this operation on a closed dataset");
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EListError(MessagePrefix() + "List index out of bounds (" + IntToStr(index) + ")");
  return FFields[static_cast<size_t>(index)];
}

TField* TDataSet::FindField(std::string_view name) const {
  for (TField* field : FFields)
    if (SameText(field->FieldName(), name)) return field;
  return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const {
  if (TField* field = FindField(name)) return field;
  throw EDatabaseError(MessagePrefix() + "Field '" + AnsiString(name) + "' not found");
}

void TDataSet::AddField(TField* field) {
  // Adding the same field twice leaves one entry.
  if (std::find(FFields.begin(), FFields.end(), field) != FFields.end()) return;
  FFields.push_back(field);
  field->FDataSet = this;
}

void TDataSet::RemoveField(TField* field) {
  auto it = std::find(FFields.begin(), FFields.end(), field);
  if (it != FFields.end()) FFields.erase(it);
  field->FDataSet = nullptr;
}

int TDataSet::IndexOfField(const TField* field) const {
  auto it = std::find(FFields.begin(), FFields.end(), field);
  return it == FFields.end() ? -1 : static_cast<int>(it - FFields.begin());
}

void TDataSet::MoveField(TField* field, int index) {
  const int from = IndexOfField(field);
  if (from < 0) return;
  // The target is clamped: moving to index 10 among 3 fields puts the field last, at 2.
  const int to = std::clamp(index, 0, FieldCount() - 1);
  FFields.erase(FFields.begin() + from);
  FFields.insert(FFields.begin() + to, field);
}

// ---- Records and cursor ----

std::vector<size_t> TDataSet::SortedOrder() const {
  // Default order is the delivered order: 3 records give 0, 1, 2.
  std::vector<size_t> order(FRecords.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  return order;
}

bool TDataSet::Accepts(size_t record) {
  if (!FFiltered || !OnFilterRecord) return true;
  // The handler reads the record through the fields: make it current. The
  // order is swapped aside, not copied, so a filter pass stays linear; the
  // one-record order comes from a per-thread pool (a handler may filter
  // another data set meanwhile), so a pass does not allocate per record.
  thread_local std::vector<std::vector<size_t>> pool;
  std::vector<size_t> saved;
  if (!pool.empty()) {
    saved.swap(pool.back());
    pool.pop_back();
  }
  // A one-record order with cursor 0 makes CurrentRecord and CurrentRecordIndex resolve to the
  // record being tested.
  saved.assign(1, record);
  FOrder.swap(saved);
  const size_t savedCursor = FCursor;
  FCursor = 0;
  bool accept = true;
  {
    // Runs even when the handler raises, so the real order and cursor come back and the vector
    // returns to the pool.
    TScopeExit restore([&] {
      FOrder.swap(saved);
      FCursor = savedCursor;
      pool.push_back(std::move(saved));
    });
    OnFilterRecord(this, accept);
  }
  return accept;
}

void TDataSet::Reorder(size_t keepRecord) {
  DoReorder(keepRecord);
  if (Active()) DataEvent(deDataSetChange);
}

void TDataSet::DoReorder(size_t keepRecord) {
  std::vector<size_t> order;
  // Only records the filter accepts enter the order; with no filter or handler, all of them do.
  for (size_t record : SortedOrder())
    if (Accepts(record)) order.push_back(record);
  FOrder = std::move(order);
  auto it = std::find(FOrder.begin(), FOrder.end(), keepRecord);
  // Keeps the cursor on the same stored record: if record 7 now sits at position 2, the cursor
  // goes to 2; if 7 was filtered out, it goes to 0.
  DoMoveTo(it == FOrder.end() ? 0 : static_cast<size_t>(it - FOrder.begin()));
}

void TDataSet::MoveTo(size_t pos) {
  const size_t old = FCursor;
  DoMoveTo(pos);
  AfterMove(old);
}

void TDataSet::DoMoveTo(size_t pos) {
  // Out-of-range positions are clamped: pos 5 with 3 visible records gives cursor 2. Eof is true
  // only for an empty order.
  FCursor = FOrder.empty() ? 0 : std::min(pos, FOrder.size() - 1);
  FBof = FCursor == 0;
  FEof = FOrder.empty();
}

void TDataSet::AfterMove(size_t oldCursor) {
  if (FCursor != oldCursor && Active())
    DataEvent(deDataSetScroll, nullptr, static_cast<int>(FCursor) - static_cast<int>(oldCursor));
}

size_t TDataSet::CurrentRecordIndex() const {
  CheckActive();
  if (FOrder.empty()) throw EDatabaseError(MessagePrefix() + "No current record");
  // Inside a filter handler FOrder holds the single record under test, so this returns that
  // record's index.
  return FOrder[FCursor];
}

int TDataSet::RecordCount() const { return Active() ? static_cast<int>(FOrder.size()) : 0; }

int TDataSet::RecNo() const {
  if (!Active() || FOrder.empty()) return 0;
  // Cursor 0 reads as 1.
  return static_cast<int>(FCursor) + 1;
}

void TDataSet::First() {
  CheckBrowseMode();
  MoveTo(0);
}

void TDataSet::Last() {
  CheckBrowseMode();
  const size_t old = FCursor;
  // Sets Eof true even when records exist. Bof stays true only with at most one record: with 3
  // records the cursor is 2, Eof is true and Bof is false.
  DoMoveTo(FOrder.empty() ? 0 : FOrder.size() - 1);
  FEof = true;
  FBof = FOrder.size() <= 1;
  AfterMove(old);
}

void TDataSet::Next() {
  CheckBrowseMode();
  const size_t old = FCursor;
  // On the last record the cursor stays put and only Eof is set, so AfterMove sends no scroll.
  if (FCursor + 1 < FOrder.size()) {
    ++FCursor;
    FBof = false;
  } else {
    FEof = true;
  }
  AfterMove(old);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  const size_t old = FCursor;
  // At the first record the cursor stays and only Bof is set.
  if (FCursor > 0) {
    --FCursor;
    FEof = false;
  } else {
    FBof = true;
  }
  AfterMove(old);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Post may raise, which stops the move that asked for browse mode.
  if (FState == dsEdit || FState == dsInsert) Post();
}

const TDataSet::TRecord& TDataSet::CurrentRecord(const TField&) const {
  // While editing every field reads the edit buffer, so controls see values not yet posted.
  if (FState == dsEdit || FState == dsInsert) return FEditBuffer;
  return FRecords[FOrder[FCursor]];
}

Variant TDataSet::GetFieldValue(const TField& field) const {
  CheckActive();
  // An open but empty data set reads Null for every field instead of raising.
  if (FState == dsBrowse && FOrder.empty()) return Null();
  const TRecord& record = CurrentRecord(field);
  const int no = field.FieldNo();
  if (no < 0 || static_cast<size_t>(no) >= record.size())
    throw EDatabaseError(MessagePrefix() + "Field '" + field.FieldName() + "' is not bound to a column");
  const Variant& v = record[static_cast<size_t>(no)];
  // An unassigned slot reads as Null.
  return VarIsClear(v) ? Null() : v;
}

void TDataSet::SetFieldValue(const TField& field, const Variant& value) {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(MessagePrefix() + "Dataset not in edit or insert mode");
  const int no = field.FieldNo();
  if (no < 0 || static_cast<size_t>(no) >= FEditBuffer.size())
    throw EDatabaseError(MessagePrefix() + "Field '" + field.FieldName() + "' is not bound to a column");
  FEditBuffer[static_cast<size_t>(no)] = value;
  // The field travels with the event so links can tell which value changed; links inside their own
  // UpdateRecord ignore it.
  DataEvent(deFieldChange, const_cast<TField*>(&field));
}

void TDataSet::Edit() {
  CheckActive();
  // Editing again while already editing keeps the current buffer.
  if (FState == dsEdit || FState == dsInsert) return;
  if (FOrder.empty()) throw EDatabaseError(MessagePrefix() + "Cannot edit: the dataset is empty");
  // Edit works on a copy; FRecords stays unchanged until Post.
  FEditBuffer = FRecords[FOrder[FCursor]];
  SetState(dsEdit);
  DataEvent(deRecordChange);
}

void TDataSet::UpdateRecord() {
  if (FState != dsEdit && FState != dsInsert)
    throw EDatabaseError(MessagePrefix() + "Dataset not in edit or insert mode");
  // Sent even while controls are disabled: a value typed into a control
  // must reach its field before the record is written.
  ForEachListed(FDataSources, [](TDataSource* source) { source->DataEvent(deUpdateRecord, nullptr, 0); });
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) return;
  UpdateRecord();  // a control refusing its value stops the post here
  if (FState != dsEdit && FState != dsInsert) return;  // a handler ended the edit
  // The buffer goes back to the stored record it was copied from, which may then move in the order
  // or be filtered out.
  const size_t record = FOrder[FCursor];
  FRecords[record] = std::move(FEditBuffer);
  FEditBuffer.clear();
  FState = dsBrowse;
  // Reordering after the write is what makes a posted record obey the filter and sort; DoReorder
  // then keeps the cursor on it if it is still visible.
  DoReorder(record);
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::Cancel() {
  if (FState != dsEdit && FState != dsInsert) return;
  FEditBuffer.clear();
  // The stored record was never touched, so dropping the buffer is the whole undo.
  FState = dsBrowse;
  DataEvent(deUpdateState);
  DataEvent(deDataSetChange);
}

void TDataSet::SetFiltered(bool value) {
  if (value == FFiltered) return;
  FFiltered = value;
  // Closed, the flag is only stored; DoOpen applies it on the next open.
  if (!Active()) return;
  CheckBrowseMode();
  // Any pending edit is posted first, and then the cursor stays on the current stored record if it
  // passes the new filter.
  Reorder(FOrder.empty() ? 0 : FOrder[FCursor]);
}

void TDataSet::SetState(TDataSetState state) {
  if (state == FState) return;
  FState = state;
  DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info) {
  // Events sent while disabled are dropped, not queued; EnableControls sends a summary instead.
  if (FDisableCount > 0) return;
  ForEachListed(FDataSources, [&](TDataSource* source) { source->DataEvent(event, field, info); });
}

void TDataSet::DisableControls() {
  // Only the outermost call records the state, so nested calls compare against the state from
  // before the first one.
  if (FDisableCount == 0) FDisableState = FState;
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  // Each DisableControls needs its own EnableControls; only the last one sends the summary.
  if (--FDisableCount > 0) return;
  if (FState != FDisableState) DataEvent(deUpdateState);
  if (Active()) DataEvent(deDataSetChange);
}

void TDataSet::FocusFieldControl(TField* field) {
  if (FDisableCount > 0) return;
  ForEachListed(FDataSources, [field](TDataSource* source) {
    // Disabled or unattached sources are passed over, and only active links are asked to focus.
    if (source->State() == dsInactive) return false;
    return ForEachListed(source->FLinks, [field](TDataLink* link) { return link->FActive && link->FocusControl(field); });
  });
}
