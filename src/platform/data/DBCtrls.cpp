/*
 * Binds an edit to one field of a data set's current record and keeps the two in step.
 * TFieldDataLink finds its field by name on every call and turns data set events into calls of the
 * hooks the control installs. A data change runs TDBEdit::DataChange, which sets the text with
 * FShowingField raised so Change does not mark a pending value. A user change marks the link
 * Modified. On exit or post, UpdateRecord reaches UpdateData, which calls OnUpdateData, and
 * TDBEdit::UpdateData then writes the text through the field.
 */
#include "platform/data/DBCtrls.h"

#include "platform/rtl/FlagScope.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ClassBuilder.h"

// ---- TFieldDataLink ----

TField* TFieldDataLink::Field() const {
  // The field is looked up anew on each call, so it is null with no name, no source or an inactive
  // source.
  if (FFieldName.empty() || DataSource() == nullptr || DataSource()->State() == dsInactive) return nullptr;
  return DataSet()->FindField(FFieldName);
}

void TFieldDataLink::SetFieldName(const AnsiString& value) {
  // The same name again raises no editing or data events.
  if (value == FFieldName) return;
  FFieldName = value;
  // A new field name can change both what is editable and what is shown, so both hooks fire.
  EditingChanged();
  RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const {
  if (ReadOnly()) return false;
  TField* field = Field();
  if (field == nullptr || field->ReadOnly()) return false;
  const TDataSet* dataSet = DataSet();
  if (!dataSet->CanModify()) return false;
  // A record is needed: an empty data set has nothing to edit.
  const TDataSetState state = dataSet->State();
  // In browse state a record must exist; an empty data set in browse gives false, while one in
  // dsInsert gives true.
  return state == dsEdit || state == dsInsert || !dataSet->IsEmpty();
}

bool TFieldDataLink::Edit() {
  if (!CanModify()) return false;
  return TDataLink::Edit();
}

// A null field means the whole record, so the pending value is dropped and the control reloads the
// field.
void TFieldDataLink::Reset() { RecordChanged(nullptr); }

void TFieldDataLink::ActiveChanged() {
  // The field appears or goes: the control shows what there is now.
  EditingChanged();
  RecordChanged(nullptr);
  if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
  if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::RecordChanged(TField* field) {
  // A change to another field is ignored; a change to this field or to the whole record (null)
  // refreshes the control.
  if (field != nullptr && field != Field()) return;
  // The flag is cleared before the hook runs, so the text DataChange sets is not pending.
  FModified = false;
  if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
  // With nothing pending the field is not written, so an UpdateRecord on an untouched edit changes
  // nothing.
  if (!FModified) return;
  // Without a field, the pending value is dropped by the clear below.
  if (Field() != nullptr && OnUpdateData) OnUpdateData();
  // Cleared only once the field took the value: a refused value stays
  // pending.
  FModified = false;
}

bool TFieldDataLink::FocusControl(TField* field) {
  // Only this link's own field, with a control that can take the focus, moves the focus.
  if (field == nullptr || field != Field() || FControl == nullptr || !FControl->CanFocus()) return false;
  FControl->SetFocus();
  return true;
}

// ---- TDBEdit ----

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner) {
  FDataLink.SetControl(this);
  FDataLink.OnDataChange = [this] { DataChange(); };
  // The link calls this hook only when Field() is not null, which TDBEdit::UpdateData relies on.
  FDataLink.OnUpdateData = [this] { UpdateData(); };
}

TDBEdit::~TDBEdit() {
  // The hooks capture this: no data event may reach a half-destroyed edit.
  FDataLink.OnDataChange = nullptr;
  FDataLink.OnUpdateData = nullptr;
  // Detaching from the source stops the link's notifications before the members go away.
  FDataLink.SetDataSource(nullptr);
}

void TDBEdit::SetDataSource(TDataSource* value) { FDataLink.SetDataSource(value); }

void TDBEdit::SetDataField(const AnsiString& value) { FDataLink.SetFieldName(value); }

void TDBEdit::SetReadOnly(bool value) {
  FDataLink.SetReadOnly(value);
  TCustomEdit::SetReadOnly(value);
}

void TDBEdit::SetMaxLength(int value) {
  TCustomEdit::SetMaxLength(value);  // refuses a negative limit
  // The limit is kept even when zero, so DataChange knows that no limit of its own was set.
  FDeclaredMaxLength = value;
  // Zero means no limit of its own: a string field of Size 30 then limits the text to 30.
  if (value == 0) {
    if (TField* field = Field(); field != nullptr && field->DataType() == ftString)
      TCustomEdit::SetMaxLength(field->Size());
  }
}

void TDBEdit::DataChange() {
  TField* field = Field();
  int limit = FDeclaredMaxLength;
  // The limit is worked out again on each data change because the bound field may differ. Declared
  // 0 with a string field of Size 20 gives 20; declared 10 gives 10; declared 0 with a non-string
  // field gives 0.
  if (limit == 0 && field != nullptr && field->DataType() == ftString) limit = field->Size();
  TCustomEdit::SetMaxLength(limit);
  AnsiString text;
  // Edit text is shown only while focused and modifiable; otherwise the display text is shown;
  // with no field the text is empty.
  if (field != nullptr) text = FFocused && FDataLink.CanModify() ? field->Text() : field->DisplayText();
  TFlagScope showing(FShowingField);
  SetText(text);
}

void TDBEdit::UpdateData() {
  // Not null here: the link calls this only while the field exists.
  TField* field = Field();
  // Text set by code (a lookup's answer) while the data set browses is
  // written like typed text: the data set goes into edit first. Refused,
  // the write raises and the text stays for the user to correct or Esc.
  const TDataSetState state = field->DataSet()->State();
  if (state != dsEdit && state != dsInsert) FDataLink.Edit();
  field->SetText(Text());
}

void TDBEdit::Change() {
  // Text set by DataChange is the field's own value; any other change, typed or set by code,
  // becomes pending.
  if (!FShowingField) FDataLink.Modified();
  TCustomEdit::Change();
}

bool TDBEdit::CanModify() const { return TCustomEdit::CanModify() && FDataLink.CanModify(); }

bool TDBEdit::BeginUserEdit() { return CanModify() && FDataLink.Edit(); }

void TDBEdit::InsertChar(const AnsiString& ch) {
  if (BeginUserEdit()) TCustomEdit::InsertChar(ch);
}

void TDBEdit::DeleteBackward() {
  if (BeginUserEdit()) TCustomEdit::DeleteBackward();
}

void TDBEdit::DeleteForward() {
  if (BeginUserEdit()) TCustomEdit::DeleteForward();
}

void TDBEdit::PasteText(const AnsiString& text) {
  if (BeginUserEdit()) TCustomEdit::PasteText(text);
}

bool TDBEdit::EditControlChar(char key) {
  // Esc (27) is handled here; every other key goes to the base edit.
  if (key != 27) return TCustomEdit::EditControlChar(key);
  FDataLink.Reset();
  SelectAll();
  return true;
}

void TDBEdit::DoEnter() {
  // Set before DataChange so that the edit text is chosen.
  FFocused = true;
  // While focused the edit shows the field's edit text.
  if (FDataLink.CanModify()) DataChange();
  TCustomEdit::DoEnter();
}

void TDBEdit::DoExit() {
  {
    // Should the record refuse the text, the focus stays here (an exit that
    // raises keeps it) with the user's text selected for correction.
    TFailGuard selectOnError([this] { SelectAll(); });
    // If this raises, the lines below are skipped, so the edit keeps FFocused and the pending
    // value.
    FDataLink.UpdateRecord();
  }
  FFocused = false;
  // After a successful write FFocused is false, so Reset reloads the display text.
  FDataLink.Reset();
  TCustomEdit::DoExit();
}

const TClass& TDBEdit::StaticClass() {
  // The class record is built once, on the first call.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TDBEdit> b;
    TControl::PublishInherited<TDBEdit>(b, published::Anchors);
    b.Property("AutoSelect", &TDBEdit::AutoSelect, &TDBEdit::SetAutoSelect).Default(true);
    b.Property("CharCase", &TDBEdit::CharCase, &TDBEdit::SetCharCase).Default(ecNormal);
    TControl::PublishInherited<TDBEdit>(b, published::Color);
    b.Property("DataField", &TDBEdit::DataField, &TDBEdit::SetDataField);
    b.Property("DataSource", &TDBEdit::DataSource, &TDBEdit::SetDataSource);
    TControl::PublishInherited<TDBEdit>(b, published::Enabled, published::Font);
    b.Property("ImeName", &TDBEdit::ImeName, &TDBEdit::SetImeName, ImeNameTypeInfo());
    // MaxLength is read through DeclaredMaxLength, so a form stores the edit's own limit and not a
    // field's size.
    b.Property("MaxLength", &TDBEdit::DeclaredMaxLength, &TDBEdit::SetMaxLength).Default(0);
    TControl::PublishInherited<TDBEdit>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TDBEdit>(b, published::ParentFont, published::ParentShowHint);
    b.Property("PasswordChar", &TDBEdit::PasswordChar, &TDBEdit::SetPasswordChar).Default(char(0));
    TControl::PublishInherited<TDBEdit>(b, published::PopupMenu);
    b.Property("ReadOnly", &TDBEdit::ReadOnly, &TDBEdit::SetReadOnly).Default(false);
    TControl::PublishInherited<TDBEdit>(b, published::ShowHint, published::TabOrder);
    TControl::PublishInherited<TDBEdit>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TDBEdit>(b, published::Text, published::Visible);
    b.Property("OnChange", &TDBEdit::OnChange, &TDBEdit::SetOnChange);
    TControl::PublishInherited<TDBEdit>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                        published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                        published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                        published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void RegisterDBCtrlsClasses() {
  // DB classes are registered first, since the published DataSource property refers to
  // TDataSource.
  RegisterDBClasses();
  RegisterClasses({&TDBEdit::StaticClass()});
}
