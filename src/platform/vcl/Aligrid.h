// TStringAlignGrid: the aligned string grid of the dialogs. On top of the
// string grid it keeps a hint per cell, asks OnShowHintCell before a cell's
// hint is shown, and gives columns an embedded control: a button
// (OnEditButtonClick), a drop-down list of the column's items, or a check
// box that writes the column's checked or unchecked value into the cell.
// A cell nobody touched keeps its text, so a check-box cell can be empty,
// neither checked nor unchecked.
//
// Input, on the current cell of a scrolling row, only with goEditing:
//   - the button: ClickEditButton (a click on the cell's button);
//   - a drop-down list: PickListItem(i) (the user picks item i), or Space,
//     which moves to the next item (the first after the last);
//   - a check box: ToggleCheck, Space, or a click on the current cell; the
//     cell becomes the checked value unless it held it, then the unchecked.
// Typed text and the cell editor are for plain and button columns only.
//
// Rows: DeleteRow moves the rows below up (texts and hints); when it would
// leave no scrolling row it empties the last one instead, since a grid
// keeps at least one row below its fixed rows.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Grids.h"

KULR_ENUM(TCellControlKind, ckNone, ckButton, ckDropDownList, ckCheckBox)

// void(TObject* Sender, int ACol, int ARow, AnsiString& HintText, bool& CanShow):
// HintText starts as the cell's hint and CanShow as whether it is non-empty.
KULR_EVENT(TShowHintCellEvent, TObject*, int, int, AnsiString&, bool&);

class TStringAlignGrid : public TStringGrid {
  KULR_CLASS(TStringAlignGrid, TStringGrid)
  explicit TStringAlignGrid(TComponent* owner);
  ~TStringAlignGrid() override;

  // ---- Cell hints ----
  // EInvalidGridOperation for a cell outside the grid.
  AnsiString HintCell(int col, int row) const;
  void SetHintCell(int col, int row, const AnsiString& hint);
  // Whether the hint of a cell is shown, and its text: the cell's hint,
  // then OnShowHintCell's say. False for a cell outside the grid.
  bool ShowHintCell(int col, int row, AnsiString& hint);

  // ---- Column controls ----
  // EInvalidGridOperation for a column out of range.
  TCellControlKind ColumnControl(int col) const;
  void SetColumnControl(int col, TCellControlKind kind);
  // The items of a column's drop-down list; the grid owns the list.
  TStrings* ColumnItems(int col);
  AnsiString CheckedValue(int col) const;
  AnsiString UncheckedValue(int col) const;
  void SetCheckValues(int col, const AnsiString& checked, const AnsiString& unchecked);

  // ---- Input on the current cell (see the top) ----
  // Each returns whether it acted.
  bool ClickEditButton();
  bool PickListItem(int index);
  bool ToggleCheck();

  // ---- Rows ----
  // EInvalidGridOperation for a fixed or missing row.
  void DeleteRow(int row);

  // ---- Events ----
  const TShowHintCellEvent& OnShowHintCell() const { return FOnShowHintCell; }
  void SetOnShowHintCell(const TShowHintCellEvent& h) { FOnShowHintCell = h; }
  const TNotifyEvent& OnEditButtonClick() const { return FOnEditButtonClick; }
  void SetOnEditButtonClick(const TNotifyEvent& h) { FOnEditButtonClick = h; }

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

protected:
  void GridSizeChanged(int oldColCount, int oldRowCount) override;

private:
  struct TColumn {
    TCellControlKind Kind = ckNone;
    std::unique_ptr<TStringList> Items = std::make_unique<TStringList>();
    AnsiString Checked;
    AnsiString Unchecked;
  };
  TColumn& Column(int col, const char* what);
  const TColumn& Column(int col, const char* what) const;
  // The current cell's column when it is a scrolling cell of an editable
  // grid, else null.
  TColumn* CurrentEditableColumn();

  std::vector<TColumn> FColumns;
  std::map<std::pair<int, int>, AnsiString> FHints;  // (row, col) -> hint
  TShowHintCellEvent FOnShowHintCell;
  TNotifyEvent FOnEditButtonClick;
};

// Registers TStringAlignGrid and its enumeration.
void RegisterAligridClasses();
