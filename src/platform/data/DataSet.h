// TDataSet: the records of a data set in memory, its fields, cursor, edit
// buffer and state, and the events it sends its data sources. Where the
// records come from is the descendant's business (TClientDataSet fetches
// them from a provider).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/data/Fields.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Method.h"
#include "platform/vcl/TypInfo.h"

class TDataSource;
class TDataLink;

KULR_ENUM(TDataSetState, dsInactive, dsBrowse, dsEdit, dsInsert)

// What a data set tells its data sources, and they their links.
enum TDataEvent {
  deFieldChange,    // a field's value was written (the field comes along)
  deRecordChange,   // the current record changed as a whole
  deDataSetChange,  // the records or their order changed
  deDataSetScroll,  // the cursor moved (the distance comes along)
  deUpdateRecord,   // about to post: links write what they hold
  deUpdateState,    // opened, closed, or between browse and edit
};

// void(TDataSet* DataSet, bool& Accept)
KULR_EVENT(TFilterRecordEvent, TDataSet*, bool&);

class TDataSet : public TComponent {
  KULR_CLASS(TDataSet, TComponent)

  explicit TDataSet(TComponent* owner);
  ~TDataSet() override;

  // ---- Opening ----
  bool Active() const { return FState != dsInactive; }
  // While a form resource is read, opening waits for Loaded.
  void SetActive(bool value);
  void Open() { SetActive(true); }
  // Cancels an edit, drops the records and the fields made on Open.
  void Close() { SetActive(false); }
  TDataSetState State() const { return FState; }

  // ---- Fields ----
  int FieldCount() const { return static_cast<int>(FFields.size()); }
  // EListError out of range.
  TField* Fields(int index) const;
  // Ignoring ASCII case; null when absent.
  TField* FindField(std::string_view name) const;
  // EDatabaseError "Field 'X' not found" when absent.
  TField* FieldByName(std::string_view name) const;

  // ---- Cursor ----
  // Moving posts a pending edit first.
  int RecordCount() const;
  void First();
  void Next();
  void Prior();
  void Last();
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  // 1-based position of the current record; 0 when there is none.
  int RecNo() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  // The stored record under the cursor (its place among the records as
  // they were read), also inside a filter handler: for caches kept beside
  // the records. EDatabaseError when closed or without a current record.
  size_t CurrentRecordIndex() const;

  // ---- Changing the local copy ----
  // Edit copies the current record into the edit buffer (EDatabaseError on
  // a closed or empty data set); Post writes it back and keeps the cursor on
  // that record wherever the order puts it; Cancel drops it.
  void Edit();
  void Post();
  void Cancel();

  // Whether the records may be changed at all; a read-only descendant says
  // no. An open data set can by default.
  virtual bool CanModify() const { return Active(); }

  // ---- Controls ----
  // The data sources (and through them the data-aware controls) hear of
  // open and close, cursor moves, state changes, written fields, posts and
  // cancels. Between DisableControls and the matching EnableControls they
  // hear nothing, except the request to write pending values before a post
  // (so a typed value is never lost); the last EnableControls then sends
  // one state update when the state differs from before, and one "data set
  // changed" when the data set is open.
  void DisableControls();
  // An EnableControls without a matching DisableControls does nothing.
  void EnableControls();
  bool ControlsDisabled() const { return FDisableCount > 0; }
  // The data sources attached to this data set, in attaching order.
  const std::vector<TDataSource*>& DataSources() const { return FDataSources; }
  // Asks every link to write what it holds into the fields (as Post does
  // first). Only while editing; a link that raises stops it.
  void UpdateRecord();

  // While Filtered, records the handler rejects are skipped by every
  // cursor move and not counted. The handler is asked when the data set
  // opens, when Filtered is set and when a record is posted.
  TFilterRecordEvent OnFilterRecord;
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool value);

  // ---- For fields ----
  Variant GetFieldValue(const TField& field) const;
  void SetFieldValue(const TField& field, const Variant& value);
  void AddField(TField* field);
  void RemoveField(TField* field);
  void MoveField(TField* field, int index);
  int IndexOfField(const TField* field) const;
  // The "Name: " that messages start with ("" for an unnamed data set).
  AnsiString MessagePrefix() const;

  void BeforeDestruction() override;
  void Loaded() override;

protected:
  // A column of the records as the descendant delivers it.
  struct TFieldDef {
    AnsiString Name;
    TFieldType DataType = ftUnknown;
    int32_t Size = 0;
    AnsiString DisplayLabel;
  };
  using TRecord = std::vector<Variant>;

  // Fills defs and records (values already of each column's type).
  virtual void InternalOpen(std::vector<TFieldDef>& defs, std::vector<TRecord>& records) = 0;
  // Called on Open once every field is bound to its column, before the
  // records are ordered; raising here fails the Open.
  virtual void FieldsBound() {}
  // The record order after the records changed: a permutation of indices
  // into the records. The default keeps the delivered order.
  virtual std::vector<size_t> SortedOrder() const;
  // Rebuilds the visible order and puts the cursor on record (an index into
  // the records) when it is still visible, else on the first one. The data
  // sources hear "data set changed".
  void Reorder(size_t keepRecord);
  const std::vector<TRecord>& Records() const { return FRecords; }
  // Puts the cursor on the visible record at position pos; the data
  // sources hear of the scroll when the cursor moved.
  void MoveTo(size_t pos);
  // The index into the records of each visible position, in order.
  const std::vector<size_t>& Order() const { return FOrder; }
  void CheckActive() const;
  // Posts a pending edit.
  void CheckBrowseMode();
  // Passes event to the data sources, unless controls are disabled.
  void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);

private:
  friend class TDataSource;
  friend class TField;
  void DoOpen();
  // notify: tell the data sources (not from the destructor).
  void DoClose(bool notify);
  void SetState(TDataSetState state);
  // Reorder and MoveTo without telling anyone.
  void DoReorder(size_t keepRecord);
  void DoMoveTo(size_t pos);
  void AfterMove(size_t oldCursor);
  void DetachDataSources();
  void FocusFieldControl(TField* field);
  bool Accepts(size_t record);
  const TRecord& CurrentRecord(const TField& field) const;

  std::vector<TField*> FFields;
  std::vector<TRecord> FRecords;
  std::vector<size_t> FOrder;
  size_t FCursor = 0;
  bool FBof = true;
  bool FEof = true;
  TDataSetState FState = dsInactive;
  TRecord FEditBuffer;
  int FDisableCount = 0;
  TDataSetState FDisableState = dsInactive;  // the state at the first DisableControls
  std::vector<TDataSource*> FDataSources;
  bool FFiltered = false;
  bool FStreamedActive = false;
};
