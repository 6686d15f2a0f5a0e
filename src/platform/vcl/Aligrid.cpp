/*
 * Extends TStringGrid with a hint text per cell and an edit control kind per column: button,
 * drop-down list or check box. FHints maps {row, col} keys to non-empty hints, and FColumns holds
 * one TColumn per column. GridSizeChanged keeps both in step with the grid's size, and DeleteRow
 * moves hints along with the cells. The input overrides send space, F2, Enter and clicks to the
 * column's control instead of the text editor. StaticClass registers the two event properties and
 * a factory.
 */
#include "platform/vcl/Aligrid.h"

#include <string>

#include "platform/vcl/ClassBuilder.h"

namespace {

std::string Num(int value) { return std::to_string(value); }

// Names the grid in exception messages.
AnsiString Named(const TStringAlignGrid* grid) {
  return "TStringAlignGrid " + (grid->Name().empty() ? AnsiString("(unnamed)") : grid->Name());
}

}  // namespace

const TClass& TStringAlignGrid::StaticClass() {
  // Built once, on the first call.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TStringAlignGrid> b;
    b.Property("OnEditButtonClick", &TStringAlignGrid::OnEditButtonClick,
               &TStringAlignGrid::SetOnEditButtonClick)
        .Property("OnShowHintCell", &TStringAlignGrid::OnShowHintCell,
                  &TStringAlignGrid::SetOnShowHintCell)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterAligridClasses() { RegisterClasses({&TStringAlignGrid::StaticClass()}); }

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {
  // Gives each column a TColumn from the start; GridSizeChanged keeps the count right afterwards.
  FColumns.resize(static_cast<size_t>(ColCount()));
}

TStringAlignGrid::~TStringAlignGrid() = default;

// ---- Cell hints ----

AnsiString TStringAlignGrid::HintCell(int col, int row) const {
  Cells(col, row);  // checks the cell
  // The key is {row, col}, the reverse of the argument order.
  const auto found = FHints.find({row, col});
  return found == FHints.end() ? AnsiString() : found->second;
}

void TStringAlignGrid::SetHintCell(int col, int row, const AnsiString& hint) {
  Cells(col, row);
  // An empty hint erases the entry, so the map holds only non-empty hints.
  if (hint.empty())
    FHints.erase({row, col});
  else
    FHints[{row, col}] = hint;
}

bool TStringAlignGrid::ShowHintCell(int col, int row, AnsiString& hint) {
  // A cell outside the grid gives false before HintCell's check is reached.
  if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return false;
  hint = HintCell(col, row);
  bool canShow = !hint.empty();
  // The handler may change both hint and canShow; the hint shows only if canShow is still true and
  // the hint is not empty, so a handler can supply text for a cell that has none.
  if (FOnShowHintCell) FOnShowHintCell(this, col, row, hint, canShow);
  return canShow && !hint.empty();
}

// ---- Column controls ----

TStringAlignGrid::TColumn& TStringAlignGrid::Column(int col, const char* what) {
  // Delegates to the const overload, so the range check lives in one place.
  return const_cast<TColumn&>(static_cast<const TStringAlignGrid*>(this)->Column(col, what));
}

const TStringAlignGrid::TColumn& TStringAlignGrid::Column(int col, const char* what) const {
  // what only names the item in the message.
  if (col < 0 || col >= ColCount())
    throw EInvalidGridOperation(Named(this) + ": " + what + " of column " + Num(col) +
                                " is out of range (ColCount " + Num(ColCount()) + ")");
  return FColumns[static_cast<size_t>(col)];
}

TCellControlKind TStringAlignGrid::ColumnControl(int col) const { return Column(col, "the control").Kind; }

void TStringAlignGrid::SetColumnControl(int col, TCellControlKind kind) { Column(col, "the control").Kind = kind; }

TStrings* TStringAlignGrid::ColumnItems(int col) { return Column(col, "the items").Items.get(); }

AnsiString TStringAlignGrid::CheckedValue(int col) const { return Column(col, "the checked value").Checked; }

AnsiString TStringAlignGrid::UncheckedValue(int col) const {
  return Column(col, "the unchecked value").Unchecked;
}

void TStringAlignGrid::SetCheckValues(int col, const AnsiString& checked, const AnsiString& unchecked) {
  TColumn& column = Column(col, "the check values");
  column.Checked = checked;
  column.Unchecked = unchecked;
}

// ---- Input ----

TStringAlignGrid::TColumn* TStringAlignGrid::CurrentEditableColumn() {
  // Null when editing is off or the current cell is fixed; the callers then report the input as
  // not handled.
  if (!Options().Contains(goEditing)) return nullptr;
  if (Col() < FixedCols() || Row() < FixedRows()) return nullptr;
  return &FColumns[static_cast<size_t>(Col())];
}

bool TStringAlignGrid::ClickEditButton() {
  const TColumn* column = CurrentEditableColumn();
  if (!column || column->Kind != ckButton) return false;
  // The editor's text is the cell's before the lookup writes the row.
  if (EditorMode()) HideEditor(true);
  if (FOnEditButtonClick) FOnEditButtonClick(this);
  return true;
}

bool TStringAlignGrid::PickListItem(int index) {
  const TColumn* column = CurrentEditableColumn();
  if (!column || column->Kind != ckDropDownList) return false;
  // An index out of range returns false and leaves the cell as it was.
  if (index < 0 || index >= column->Items->Count()) return false;
  SetCells(Col(), Row(), column->Items->Strings(index));
  return true;
}

bool TStringAlignGrid::ToggleCheck() {
  const TColumn* column = CurrentEditableColumn();
  if (!column || column->Kind != ckCheckBox) return false;
  // Only an exact match with Checked counts as ticked, so any other text becomes Checked: with
  // "Y"/"N", a blank cell becomes "Y".
  const bool checked = Cells(Col(), Row()) == column->Checked;
  SetCells(Col(), Row(), checked ? column->Unchecked : column->Checked);
  return true;
}

void TStringAlignGrid::KeyDown(uint16_t& key, TShiftState shift) {
  // The column kind is read whether or not editing is on or the cell is fixed.
  const TCellControlKind kind = FColumns[static_cast<size_t>(Col())].Kind;
  // A list or a check box has no text to edit.
  if ((kind == ckDropDownList || kind == ckCheckBox) && (key == VK_F2 || key == VK_RETURN) &&
      shift == TShiftState{}) {
    TCustomControl::KeyDown(key, shift);  // the handlers still see it
    // Zeroing key after the base call marks it as taken.
    key = 0;
    return;
  }
  TStringGrid::KeyDown(key, shift);
}

void TStringAlignGrid::KeyPress(char& key) {
  const TColumn* column = CurrentEditableColumn();
  if (column && (column->Kind == ckDropDownList || column->Kind == ckCheckBox)) {
    if (key == ' ') {
      if (column->Kind == ckCheckBox) {
        ToggleCheck();
      } else if (column->Items->Count() > 0) {
        const int current = column->Items->IndexOf(Cells(Col(), Row()));
        PickListItem((current + 1) % column->Items->Count());
      }
    }
    // Every other key is swallowed on these columns, so no free text can be typed into them.
    key = 0;
    return;
  }
  TStringGrid::KeyPress(key);
}

void TStringAlignGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Taken before the base handler can move the current cell.
  const TGridCoord before{Col(), Row()};
  TStringGrid::MouseDown(button, shift, x, y);
  // A click on the check box of the current cell ticks it; the click that
  // makes a cell current only selects it.
  if (button == mbLeft && MouseCoord(x, y) == before) ToggleCheck();
}

// ---- Rows ----

void TStringAlignGrid::DeleteRow(int row) {
  // Fixed rows and rows outside the grid cannot be deleted.
  if (row < FixedRows() || row >= RowCount())
    throw EInvalidGridOperation(Named(this) + ": row " + Num(row) + " cannot be deleted (fixed rows " +
                                Num(FixedRows()) + ", RowCount " + Num(RowCount()) + ")");
  if (EditorMode()) HideEditor(false);
  // Each later row moves up one, its hints with it, which leaves the last row as a duplicate to
  // remove or clear.
  for (int r = row; r + 1 < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c) {
      SetCells(c, r, Cells(c, r + 1));
      SetHintCell(c, r, HintCell(c, r + 1));
    }
  // The grid never shrinks to fixed rows only: with FixedRows 1 and RowCount 2, deleting row 1
  // clears that row and RowCount stays 2.
  if (RowCount() - 1 > FixedRows()) {
    SetRowCount(RowCount() - 1);
  } else {
    for (int c = 0; c < ColCount(); ++c) {
      SetCells(c, RowCount() - 1, "");
      SetHintCell(c, RowCount() - 1, "");
    }
  }
}

void TStringAlignGrid::GridSizeChanged(int oldColCount, int oldRowCount) {
  // The base runs first, so ColCount and RowCount below are the new values.
  TStringGrid::GridSizeChanged(oldColCount, oldRowCount);
  // resize keeps the settings of the columns that remain.
  FColumns.resize(static_cast<size_t>(ColCount()));
  // Drops the hints of cells now outside the grid; first.first is the row and first.second the
  // column.
  for (auto it = FHints.begin(); it != FHints.end();)
    it = it->first.first >= RowCount() || it->first.second >= ColCount() ? FHints.erase(it) : std::next(it);
}
