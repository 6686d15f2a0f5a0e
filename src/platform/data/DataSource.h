// TDataSource and TDataLink: how data-aware controls hear of a data set.
// A control holds a link; the link joins a data source, which passes its
// data set's events on to its links while it is enabled.
#pragma once

#include <vector>

#include "platform/data/DataSet.h"
#include "platform/vcl/Component.h"

// What a data-aware control holds to hear of its data source's data set.
// A link is no component: the control owns it and the data source keeps a
// plain list of its links. Freeing either side is safe: a link leaves its
// source when destroyed, and a source going away detaches its links (they
// become inactive first). The hooks run on the user-interface thread, in
// the order the data set raises its events; a hook may raise to refuse
// (UpdateData refusing a value stops the post).
class TDataLink {
public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return FDataSource; }
  // Leaves the old source and joins value (either may be null); the hooks
  // hear of the change of state at once.
  void SetDataSource(TDataSource* value);
  // The data source's data set, or null.
  TDataSet* DataSet() const;
  // The source is enabled and its data set open (as last heard).
  bool Active() const { return FActive; }
  // Active, not ReadOnly, and the data set in edit or insert.
  bool Editing() const { return FEditing; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // Asks the data source to put the data set into edit (it does so only
  // with AutoEdit); true when the data set is editing afterwards. Never
  // for a ReadOnly link.
  virtual bool Edit();
  // Writes what the link holds (UpdateData). A record change the write
  // itself causes does not come back to this link.
  void UpdateRecord();

protected:
  virtual void ActiveChanged() {}
  // field: the one whose value was written; null: the whole record.
  virtual void RecordChanged(TField* field) { (void)field; }
  virtual void DataSetScrolled(int distance) {
    (void)distance;
    DataSetChanged();
  }
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void EditingChanged() {}
  // Write the pending value into the field (before a post, on exit).
  virtual void UpdateData() {}
  // Focus the control showing field; true when it took the focus.
  virtual bool FocusControl(TField* field) {
    (void)field;
    return false;
  }
  // Inside UpdateRecord.
  bool Updating() const { return FUpdating; }

private:
  friend class TDataSource;
  friend class TDataSet;
  void DataEvent(TDataEvent event, TField* field, int info);
  // Compares Active and Editing with the data source's state and raises
  // ActiveChanged, then EditingChanged, for what changed.
  void UpdateState();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FReadOnly = false;
  bool FUpdating = false;
};

// Links data-aware controls to a data set: it passes the data set's events
// on to its links while it is enabled.
class TDataSource : public TComponent {
  KULR_CLASS(TDataSource, TComponent)

  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  // The data set's state; dsInactive without a data set or while disabled.
  TDataSetState State() const;
  // Typing into a data-aware control puts the data set into edit.
  bool AutoEdit() const { return FAutoEdit; }
  void SetAutoEdit(bool value) { FAutoEdit = value; }
  // A disabled source shows its links an inactive data set.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // With AutoEdit, puts a browsing data set into edit (EDatabaseError from
  // the data set, e.g. when it is empty). Nothing otherwise.
  void Edit();

  int LinkCount() const { return static_cast<int>(FLinks.size()); }

  void Notification(TComponent* component, TOperation operation) override;
  void BeforeDestruction() override;

private:
  friend class TDataSet;
  friend class TDataLink;
  void DataEvent(TDataEvent event, TField* field, int info);
  void UpdateState();
  void DetachLinks();
  void LeaveDataSet();

  TDataSet* FDataSet = nullptr;
  std::vector<TDataLink*> FLinks;
  bool FAutoEdit = true;
  bool FEnabled = true;
};
