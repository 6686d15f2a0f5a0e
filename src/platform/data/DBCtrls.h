// Data-aware controls: TFieldDataLink, the link that binds a control to one
// field of its data source's data set, and TDBEdit, the edit that shows and
// edits that field in the current record.
#pragma once

#include <functional>

#include "platform/data/DB.h"
#include "platform/vcl/StdCtrls.h"

// ---- TFieldDataLink ----

// A data link for one field, named by FieldName and looked up (ignoring
// ASCII case) on the data set each time it is asked for, so it never
// outlives a field the data set freed; Field is null while the source is
// inactive or when the data set has no such field (the control is then
// empty and read-only: a missing field is not an error here, the data set
// may be opened later with other columns). The control hooks in through plain functions:
// - OnDataChange: the field's value may differ now (open, close, scroll,
//   the field or the whole record written, Reset);
// - OnUpdateData: write the control's value into Field (only when
//   Modified, before a post and on UpdateRecord);
// - OnEditingChange, OnActiveChange.
class TFieldDataLink : public TDataLink {
public:
  TFieldDataLink() = default;

  // Focused by TField::FocusControl for this link's field.
  TWinControl* Control() const { return FControl; }
  void SetControl(TWinControl* value) { FControl = value; }

  const AnsiString& FieldName() const { return FFieldName; }
  void SetFieldName(const AnsiString& value);
  TField* Field() const;

  // Whether the field can take a value now: an active, not ReadOnly link
  // on a data set that can be modified, a field that is not read-only, and
  // a current record to edit.
  bool CanModify() const;
  // Asks for the edit state only when CanModify; true when the data set is
  // editing afterwards.
  bool Edit() override;
  // The control holds a value the field has not got yet.
  bool IsModified() const { return FModified; }
  void Modified() { FModified = true; }
  // Drops the control's pending value: it shows the field again.
  void Reset();

  std::function<void()> OnDataChange;
  std::function<void()> OnUpdateData;
  std::function<void()> OnEditingChange;
  std::function<void()> OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;
  bool FocusControl(TField* field) override;

private:
  TWinControl* FControl = nullptr;
  AnsiString FFieldName;
  bool FModified = false;
};

// ---- TDBEdit ----

// An edit bound to a field of the current record. It shows the field's
// display text, or its edit text while it has the focus, and follows every
// open, close and cursor move (empty when there is no field). Typing (a
// character, Backspace, Delete, a paste) first asks the link to put the
// data set into edit; when that is refused the key is dropped. Esc gives
// back the field's text and selects it. The typed text is written to the
// field when the edit loses the focus and when the record is posted (text
// set by code counts as typed: it puts the data set into edit then); a
// value the field refuses raises the field's EDatabaseError, selects the
// text and keeps the focus in the edit, so nothing typed is lost.
//
// The edit is read-only when ReadOnly is set or the field cannot be
// modified (see TFieldDataLink::CanModify). Without a MaxLength of its own
// it takes a string field's size.
class TDBEdit : public TCustomEdit {
  KULR_CLASS(TDBEdit, TCustomEdit)
  explicit TDBEdit(TComponent* owner);
  ~TDBEdit() override;

  TDataSource* DataSource() const { return FDataLink.DataSource(); }
  void SetDataSource(TDataSource* value);
  const AnsiString& DataField() const { return FDataLink.FieldName(); }
  virtual void SetDataField(const AnsiString& value);
  // The bound field, or null.
  TField* Field() const { return FDataLink.Field(); }
  const TFieldDataLink& DataLink() const { return FDataLink; }

  bool ReadOnly() const { return FDataLink.ReadOnly(); }
  void SetReadOnly(bool value);
  // The limit set on this edit (0: none); the limit in force is
  // TCustomEdit::MaxLength, which may be the field's size.
  int DeclaredMaxLength() const { return FDeclaredMaxLength; }
  void SetMaxLength(int value) override;

  // Writes a pending value into the field (EDatabaseError when the field
  // refuses it).
  void UpdateRecord() { FDataLink.UpdateRecord(); }

  void DoEnter() override;
  void DoExit() override;
  void PasteText(const AnsiString& text) override;

protected:
  void Change() override;
  bool CanModify() const override;
  void InsertChar(const AnsiString& ch) override;
  void DeleteBackward() override;
  void DeleteForward() override;
  bool EditControlChar(char key) override;

private:
  void DataChange();
  void UpdateData();
  // The link edits, or refuses: false drops the user's change.
  bool BeginUserEdit();

  TFieldDataLink FDataLink;
  int FDeclaredMaxLength = 0;
  bool FFocused = false;
  bool FShowingField = false;  // DataChange is setting the text
};

// Registers TDBEdit for form resources (TDataSource comes with
// RegisterDBClasses). Idempotent.
void RegisterDBCtrlsClasses();
