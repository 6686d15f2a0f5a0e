/*
 * Carries a data set's events to data-aware controls through two lists. A TDataSource sits in its
 * data set's FDataSources and registers for its free notification. A TDataLink sits in its
 * source's FLinks. DataSet::DataEvent calls TDataSource::DataEvent, which passes every event
 * except a state update on only while the source's State is not dsInactive. Each
 * TDataLink::DataEvent turns the event into a hook call. Active and Editing are never set
 * directly: UpdateState recomputes them from the source's State and fires hooks only for flags
 * that changed. Destroying either side removes it from the other's list.
 */
#include "platform/data/DataSource.h"

#include <vector>

#include "platform/data/DBInternal.h"
#include "platform/rtl/FlagScope.h"
#include "platform/vcl/ClassBuilder.h"

using namespace db_detail;

// ---- TDataLink ----

TDataLink::~TDataLink() {
  if (FDataSource != nullptr) {
    Unlist(FDataSource->FLinks, this);
    FDataSource = nullptr;
  }
}

TDataSet* TDataLink::DataSet() const { return FDataSource != nullptr ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetDataSource(TDataSource* value) {
  if (value == FDataSource) return;
  if (FDataSource != nullptr) Unlist(FDataSource->FLinks, this);
  FDataSource = value;
  // The link joins the end of the list, so links hear events in the order they joined.
  if (value != nullptr) value->FLinks.push_back(this);
  // Runs even when joining null, so the link sees itself go inactive right away.
  UpdateState();
}

void TDataLink::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  UpdateState();
}

bool TDataLink::Edit() {
  if (FReadOnly || FDataSource == nullptr) return false;
  FDataSource->Edit();
  // Asked of the data set itself: with controls disabled the state news
  // has not come yet.
  const TDataSetState state = FDataSource->State();
  // A source without AutoEdit, or a data set not in browse, leaves the state unchanged, so the
  // answer can be false.
  return state == dsEdit || state == dsInsert;
}

void TDataLink::UpdateRecord() {
  // While the flag is set, the deFieldChange that the link's own write causes is not turned back
  // into RecordChanged.
  TFlagScope updating(FUpdating);
  UpdateData();
}

void TDataLink::UpdateState() {
  const TDataSetState state = FDataSource != nullptr ? FDataSource->State() : dsInactive;
  const bool active = state != dsInactive;
  if (active != FActive) {
    FActive = active;
    ActiveChanged();
  }
  // A ReadOnly link never reports Editing: with the data set in edit it stays false.
  const bool editing = FActive && !FReadOnly && (state == dsEdit || state == dsInsert);
  if (editing != FEditing) {
    FEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent event, TField* field, int info) {
  switch (event) {
    case deUpdateState: UpdateState(); return;
    case deFieldChange:
    case deRecordChange:
      if (!FUpdating) RecordChanged(event == deFieldChange ? field : nullptr);
      return;
    case deDataSetChange: DataSetChanged(); return;
    case deDataSetScroll: DataSetScrolled(info); return;
    case deUpdateRecord: UpdateRecord(); return;
  }
}

// ---- TDataSource ----

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
  // Deleted without Free (on the stack).
  LeaveDataSet();
  DetachLinks();
}

void TDataSource::BeforeDestruction() {
  LeaveDataSet();
  DetachLinks();
  TComponent::BeforeDestruction();
}

const TClass& TDataSource::StaticClass() {
  static const TClass& record = TClassBuilder<TDataSource>()
      .Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit)
      .Default(true)
      .Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
      .Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled)
      .Default(true)
      .Factory()
      .Build();
  return record;
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  LeaveDataSet();
  FDataSet = value;
  if (value != nullptr) {
    // With the free notification, Notification clears FDataSet when the data set is destroyed.
    value->FreeNotification(this);
    value->FDataSources.push_back(this);
  }
  UpdateState();
}

void TDataSource::LeaveDataSet() {
  if (FDataSet == nullptr) return;
  FDataSet->RemoveFreeNotification(this);
  Unlist(FDataSet->FDataSources, this);
  FDataSet = nullptr;
}

void TDataSource::DetachLinks() {
  // The links see the data set go inactive, then forget this source.
  const std::vector<TDataLink*> links = FLinks;
  FLinks.clear();
  for (TDataLink* link : links) {
    // The pointer is cleared before UpdateState, so each link computes dsInactive and raises
    // ActiveChanged.
    link->FDataSource = nullptr;
    link->UpdateState();
  }
}

TDataSetState TDataSource::State() const {
  return FEnabled && FDataSet != nullptr ? FDataSet->State() : dsInactive;
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateState();
}

void TDataSource::Edit() {
  // Only AutoEdit and a browsing data set reach Edit; in edit or insert, or while disabled,
  // nothing happens.
  if (FAutoEdit && State() == dsBrowse) FDataSet->Edit();
}

void TDataSource::UpdateState() {
  ForEachListed(FLinks, [](TDataLink* link) { link->UpdateState(); });
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int info) {
  if (event == deUpdateState) {
    UpdateState();
    return;
  }
  // State updates always pass, even when inactive, so links can see themselves go inactive. Other
  // events are dropped while the source is disabled or unattached.
  if (State() == dsInactive) return;
  ForEachListed(FLinks, [&](TDataLink* link) { link->DataEvent(event, field, info); });
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FDataSet) {
    // The data set is being freed: its notification list is in use.
    Unlist(FDataSet->FDataSources, this);
    FDataSet = nullptr;
    UpdateState();
  }
}
