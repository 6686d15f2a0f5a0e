/*
 * Offers the rows of a lookup table in a drop-down grid under a data-aware edit and writes the
 * chosen row's lookup field into the bound field. The lookup table's cursor serves as the
 * selection. The grid highlights the current row, the arrow keys and a click move it, the search
 * leaves it on the match, and an accepted CloseUp reads from it. The combo makes the grid on first
 * need, rebuilds it on each DropDown, and restarts a timer on each keypress that changes the text.
 * When the timer fires, the prefix search runs.
 */
#include "platform/data/DBLookupCombo.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

// ---- TDBLookupGrid ----

TDBLookupGrid::TDBLookupGrid(TComponent* owner) : TDrawGrid(owner) {
  // No fixed columns; the grid stays hidden until DropDown shows it.
  SetFixedCols(0);
  SetVisible(false);
}

const TClass& TDBLookupGrid::StaticClass() {
  static const TClass& record = TClassBuilder<TDBLookupGrid>().Factory().Build();
  return record;
}

int TDBLookupGrid::TitleRows() const {
  // One title row only when loTitles is among the combo's options.
  return FCombo != nullptr && FCombo->Options().Contains(loTitles) ? 1 : 0;
}

void TDBLookupGrid::Rebuild() {
  FColumns.clear();
  TDataSet* table = FCombo != nullptr ? FCombo->LookupTable() : nullptr;
  // With no active lookup table the grid has no columns and no scroll bar.
  if (table == nullptr || !table->Active()) {
    FShowsScrollBar = false;
    return;
  }
  // Column specs take priority; otherwise each visible field gives a column from its display width
  // and label.
  if (!FCombo->ColumnSpecs().empty()) {
    FColumns = FCombo->ColumnSpecs();
  } else {
    for (int i = 0; i < table->FieldCount(); ++i) {
      TField* field = table->Fields(i);
      if (field->Visible()) FColumns.push_back({field->FieldName(), field->DisplayWidth(), field->DisplayLabel()});
    }
  }
  const int records = table->RecordCount();
  // With 20 records and DropDownCount 8 the scroll bar shows; with 8 records it does not.
  FShowsScrollBar = records > FCombo->DropDownCount();
  // Only the page shown is built: the rows beyond are reached by scrolling.
  const int shown = std::min(records, std::max(1, static_cast<int>(FCombo->DropDownCount())));
  SetColCount(std::max(1, ColumnCount()));
  SetFixedRows(0);
  // At least one row remains even with no records.
  SetRowCount(std::max(1, shown + TitleRows()));
  // The title row is made fixed only when a data row follows it.
  if (TitleRows() > 0 && RowCount() > 1) SetFixedRows(1);
  SetScrollBars(FShowsScrollBar ? ssVertical : ssNone);
  for (int c = 0; c < ColumnCount(); ++c)
    SetColWidths(c, std::max(1, static_cast<int>(FColumns[static_cast<size_t>(c)].Width)) * 8 + 4);
}

void TDBLookupGrid::SetCheckBoxField(const AnsiString& fieldName, bool checkBox) {
  // Names match ignoring case; a name already listed is not added again.
  auto it = std::find_if(FCheckBoxFields.begin(), FCheckBoxFields.end(),
                         [&](const AnsiString& name) { return SameText(name, fieldName); });
  if (checkBox && it == FCheckBoxFields.end()) FCheckBoxFields.push_back(fieldName);
  if (!checkBox && it != FCheckBoxFields.end()) FCheckBoxFields.erase(it);
}

bool TDBLookupGrid::IsCheckBoxColumn(int col) const {
  if (col < 0 || col >= ColumnCount()) return false;
  const AnsiString& name = FColumns[static_cast<size_t>(col)].FieldName;
  return std::any_of(FCheckBoxFields.begin(), FCheckBoxFields.end(),
                     [&](const AnsiString& n) { return SameText(n, name); });
}

AnsiString TDBLookupGrid::CellText(int col, int row) const {
  TDataSet* table = FCombo != nullptr ? FCombo->LookupTable() : nullptr;
  // Cells outside the columns or beyond the record count are empty.
  if (table == nullptr || !table->Active() || col < 0 || col >= ColumnCount() || row < 0 ||
      row >= table->RecordCount())
    return "";
  TField* field = table->FindField(FColumns[static_cast<size_t>(col)].FieldName);
  if (field == nullptr) return "";
  // Read the row through the fields, then go back to the current row.
  const int current = table->RecNo();
  table->First();
  for (int i = 0; i < row && !table->Eof(); ++i) table->Next();
  AnsiString text;
  // A check-box cell is 'Y' only when the trimmed value is exactly "Y"; any other value gives 'N'.
  if (IsCheckBoxColumn(col)) text.push_back(Trim(field->AsString()) == "Y" ? 'Y' : 'N');
  else text = field->DisplayText();
  table->First();
  // RecNo is 1-based, so returning to record 3 takes two Next calls after First.
  for (int i = 1; i < current && !table->Eof(); ++i) table->Next();
  return text;
}

TColor TDBLookupGrid::RowColor(int recNo, bool current) const {
  (void)recNo;
  // The current lookup row is painted highlighted; every other row is painted in the grid's color.
  return current ? clHighlight : Color();
}

TAlignment TDBLookupGrid::TitleAlignment(int col) const {
  (void)col;
  return taLeftJustify;
}

void TDBLookupGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  TDataSet* table = FCombo != nullptr ? FCombo->LookupTable() : nullptr;
  // A negative data row is the title row.
  const int dataRow = row - TitleRows();
  if (dataRow < 0) {
    Canvas().Brush().SetColor(FixedColor());
    Canvas().FillRect(rect);
    if (col < ColumnCount()) {
      const AnsiString& title = FColumns[static_cast<size_t>(col)].Title;
      const int w = Canvas().TextWidth(title);
      int x = rect.Left + 2;
      // Centering uses the rect width less the text width: a 100-wide rect and 40-wide text start
      // 30 from the left.
      if (TitleAlignment(col) == taCenter) x = rect.Left + (rect.Right - rect.Left - w) / 2;
      if (TitleAlignment(col) == taRightJustify) x = rect.Right - w - 2;
      Canvas().TextRect(rect, x, rect.Top + 2, title);
    }
  } else {
    // The data row is made 1-based to compare with the table's RecNo.
    const int recNo = dataRow + 1;
    const bool current = table != nullptr && table->Active() && table->RecNo() == recNo;
    Canvas().Brush().SetColor(RowColor(recNo, current));
    Canvas().FillRect(rect);
    Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, CellText(col, dataRow));
  }
  TDrawGrid::DrawCell(col, row, rect, state);
}

void TDBLookupGrid::ClickRow(int row) {
  TDataSet* table = FCombo != nullptr ? FCombo->LookupTable() : nullptr;
  // Out-of-range rows are ignored; otherwise the cursor is moved to the row before the combo
  // accepts it.
  if (table == nullptr || !table->Active() || row < 0 || row >= table->RecordCount()) return;
  table->First();
  for (int i = 0; i < row && !table->Eof(); ++i) table->Next();
  FCombo->GridClick();
}

void TDBLookupGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TDrawGrid::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  int col = 0, row = 0;
  MouseToCell(x, y, col, row);
  // Clicks on the title row are ignored.
  if (row >= TitleRows()) ClickRow(row - TitleRows());
}

// ---- TDBLookupComboBase ----

TDBLookupComboBase::TDBLookupComboBase(TComponent* owner) : TDBEdit(owner) {
  SetAutoSelect(true);
  FSearchTimer = NewObject<TTimer>(this);
  // The timer stays off until typing starts it; its first interval is the search delay.
  FSearchTimer->SetEnabled(false);
  FSearchTimer->SetInterval(static_cast<uint32_t>(FSearchDelay));
  FSearchTimer->SetOnTimer(TNotifyEvent(this, &TDBLookupComboBase::SearchTimerFired));
}

TDBLookupComboBase::~TDBLookupComboBase() = default;

const TClass& TDBLookupComboBase::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TDBLookupComboBase> b;
    b.Property("LookupTable", &TDBLookupComboBase::LookupTable, &TDBLookupComboBase::SetLookupTable)
        .Property("LookupField", &TDBLookupComboBase::LookupField, &TDBLookupComboBase::SetLookupField)
        .Property("DropDownCount", &TDBLookupComboBase::DropDownCount, &TDBLookupComboBase::SetDropDownCount)
        .Default(8)
        .Property("DropDownWidth", &TDBLookupComboBase::DropDownWidth, &TDBLookupComboBase::SetDropDownWidth)
        .Default(0)
        .Property("Options", &TDBLookupComboBase::Options, &TDBLookupComboBase::SetOptions)
        .Default(DefaultLookupOptions)
        .Property("SearchDelay", &TDBLookupComboBase::SearchDelay, &TDBLookupComboBase::SetSearchDelay)
        .Default(500)
        .Method("SearchTimerFired", &TDBLookupComboBase::SearchTimerFired)
        .Factory();
    return b.Build();
  }();
  return record;
}

void TDBLookupComboBase::SetLookupTable(TDataSet* value) {
  if (value == FLookupTable) return;
  // Free notification moves from the old table to the new one, so Notification can clear the
  // pointer if the table is freed.
  if (FLookupTable != nullptr) FLookupTable->RemoveFreeNotification(this);
  FLookupTable = value;
  if (value != nullptr) value->FreeNotification(this);
}

void TDBLookupComboBase::Notification(TComponent* component, TOperation operation) {
  TDBEdit::Notification(component, operation);
  if (operation != opRemove || component == nullptr) return;
  if (component == FLookupTable) {
    FLookupTable = nullptr;
    // With its table gone the grid no longer counts as showing.
    FGridShowing = false;
  }
  if (component == FGrid) FGrid = nullptr;
  if (component == FSearchTimer) FSearchTimer = nullptr;
}

TDBLookupGrid* TDBLookupComboBase::CreatePopupGrid() { return NewObject<TDBLookupGrid>(this); }

TDBLookupGrid* TDBLookupComboBase::Grid() {
  if (FGrid == nullptr) {
    // Made once through the virtual factory, so a descendant's grid is the one kept.
    FGrid = CreatePopupGrid();
    FGrid->SetCombo(this);
  }
  return FGrid;
}

bool TDBLookupComboBase::IsWritable() const {
  // A writable combo needs a source with a data set and a field name before the field itself is
  // checked.
  if (DataSource() == nullptr || DataSource()->DataSet() == nullptr || DataField().empty()) return false;
  TField* field = Field();
  return field != nullptr && !field->ReadOnly() && !ReadOnly();
}

void TDBLookupComboBase::DropDown() {
  // There is nothing to show without an active lookup table.
  if (FLookupTable == nullptr || !FLookupTable->Active()) return;
  TDBLookupGrid* grid = Grid();
  grid->Rebuild();
  // The grid takes the combo's parent so that Left and Top below place it directly under the edit.
  if (Parent() != nullptr && grid->Parent() != Parent()) grid->SetParent(Parent());
  // A DropDownWidth of 0 uses the edit's own width.
  const int width = FDropDownWidth > 0 ? FDropDownWidth : Width();
  grid->SetBounds(Left(), Top() + Height(), width, grid->Height());
  grid->SetVisible(true);
  FGridShowing = true;
}

void TDBLookupComboBase::CloseUp(bool accept) {
  if (!FGridShowing) return;
  FGridShowing = false;
  if (FGrid != nullptr) FGrid->SetVisible(false);
  // The grid is hidden in every case; a write happens only on accept with a non-empty active
  // table.
  if (!accept || FLookupTable == nullptr || !FLookupTable->Active() || FLookupTable->IsEmpty()) return;
  TField* lookup = FLookupTable->FindField(FLookupField);
  if (lookup == nullptr || !IsWritable()) return;
  TDataSet* bound = DataSource()->DataSet();
  // A browsing bound data set is put into edit before the field is written.
  if (bound->State() != dsEdit && bound->State() != dsInsert) bound->Edit();
  Field()->SetAsString(lookup->AsString());
}

void TDBLookupComboBase::GridClick() { CloseUp(true); }

void TDBLookupComboBase::StartSearchTimer(int32_t interval) {
  if (FSearchTimer == nullptr) return;
  // The timer is switched off before being switched on again, so a running countdown starts over;
  // an interval of 0 keeps the last one.
  FSearchTimer->SetEnabled(false);
  if (interval > 0) FSearchTimer->SetInterval(static_cast<uint32_t>(interval));
  FSearchTimer->SetEnabled(true);
}

void TDBLookupComboBase::SearchTimerFired(TObject*) {
  // The timer is stopped first, so each start gives one search.
  if (FSearchTimer != nullptr) FSearchTimer->SetEnabled(false);
  PerformSearch();
}

bool TDBLookupComboBase::PerformSearch() {
  if (FLookupTable == nullptr || !FLookupTable->Active()) return false;
  TField* field = FLookupTable->FindField(FLookupField);
  if (field == nullptr) return false;
  // Matching is a case-insensitive prefix test: "ab" matches "ABC". Empty text matches the first
  // row, and the cursor stays on the match.
  const AnsiString text = UpperCase(Text());
  for (FLookupTable->First(); !FLookupTable->Eof(); FLookupTable->Next())
    if (UpperCase(field->AsString()).starts_with(text)) return true;
  // When no row matches, the cursor goes back to the first row.
  FLookupTable->First();
  return false;
}

void TDBLookupComboBase::KeyDown(uint16_t& key, TShiftState shift) {
  FCtrlOrAlt = shift.Contains(ssCtrl) || shift.Contains(ssAlt);
  // F4 or Alt+Down toggles the drop-down, and the key is consumed.
  if (key == VK_F4 || (key == VK_DOWN && shift.Contains(ssAlt))) {
    if (FGridShowing) CloseUp(false);
    else DropDown();
    key = 0;
    return;
  }
  if (FGridShowing && FLookupTable != nullptr && FLookupTable->Active()) {
    if (key == VK_ESCAPE) {
      CloseUp(false);
      key = 0;
      return;
    }
    // While the grid shows, the arrow keys move the lookup cursor, and the highlight follows it.
    if (key == VK_DOWN || key == VK_UP) {
      if (key == VK_DOWN) FLookupTable->Next();
      else FLookupTable->Prior();
      key = 0;
      return;
    }
  }
  TDBEdit::KeyDown(key, shift);
}

void TDBLookupComboBase::KeyPress(char& key) {
  // Enter on an open drop-down accepts the current lookup row.
  if (key == '\r' && FGridShowing) {
    CloseUp(true);
    key = 0;
    return;
  }
  const AnsiString before = Text();
  TDBEdit::KeyPress(key);
  // Only a key that the edit took and that changed the text opens the drop-down and restarts the
  // timer. The search then runs SearchDelay milliseconds after the last such key.
  if (key != 0 && Text() != before && FLookupTable != nullptr) {
    if (!FGridShowing) DropDown();
    StartSearchTimer(FSearchDelay);
  }
}

void TDBLookupComboBase::DoExit() {
  // The drop-down closes without writing before the base exit writes the typed text.
  CloseUp(false);
  if (FSearchTimer != nullptr) FSearchTimer->SetEnabled(false);
  TDBEdit::DoExit();
}

void RegisterDBLookupComboClasses() {
  // Edit classes are registered first, since the combo derives from TDBEdit.
  RegisterDBCtrlsClasses();
  RegisterClasses({&TDBLookupComboBase::StaticClass(), &TDBLookupGrid::StaticClass()});
}
