// The data-aware lookup combo: an edit bound to a field of its data source
// (TDBEdit) that offers the rows of a lookup table in a drop-down data grid.
// The grid shows the lookup table's current rows (its filter applies) with
// the column specs given, or every visible field when there are none; a
// click in it chooses the row. Typing starts the search timer; when it
// fires, the record search moves the lookup table to the first row whose
// lookup field starts with the text. Descendants replace the record search,
// the key, exit and drop-down steps, and make their own grid.
//
// Closing the drop-down with accept writes the lookup field of the current
// lookup row into the bound field; without accept nothing is written.
// Ctrl and Alt held at the last key-down are remembered: a combo does not
// drop down for a shortcut.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/data/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"

KULR_ENUM(TLookupOption, loColLines, loRowLines, loTitles, loSearchOnBackspace, loFixedDropDownHeight)
KULR_SET(TLookupOptions, TLookupOption);
// The first three options.
inline const TLookupOptions DefaultLookupOptions{loColLines, loRowLines, loTitles};

// One column of the drop-down grid.
struct TLookupColumn {
  AnsiString FieldName;
  int32_t Width = 0;  // in characters
  AnsiString Title;
};

class TDBLookupComboBase;

// ---- TDBLookupGrid ----

class TDBLookupGrid : public TDrawGrid {
  KULR_CLASS(TDBLookupGrid, TDrawGrid)
  explicit TDBLookupGrid(TComponent* owner);

  TDBLookupComboBase* Combo() const { return FCombo; }
  void SetCombo(TDBLookupComboBase* combo) { FCombo = combo; }

  // Rebuilds the columns and the rows from the combo's lookup table.
  void Rebuild();
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  const TLookupColumn& Columns(int index) const { return FColumns.at(static_cast<size_t>(index)); }
  // Columns shown as check boxes of "Y;N".
  void SetCheckBoxField(const AnsiString& fieldName, bool checkBox);
  bool IsCheckBoxColumn(int col) const;
  // Whether the vertical scroll bar shows: more rows than DropDownCount.
  bool ShowsScrollBar() const { return FShowsScrollBar; }
  // The text of a data cell (row 0 is the first row of the lookup table's
  // current rows, titles not counted); for a check-box column "Y" or "N".
  AnsiString CellText(int col, int row) const;
  // How rows are painted: the record number (1-based) and whether it is
  // the lookup table's current row.
  virtual TColor RowColor(int recNo, bool current) const;
  // Aligns the title of column col.
  virtual TAlignment TitleAlignment(int col) const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // A click on the data row (0-based, titles not counted).
  void ClickRow(int row);

protected:
  void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;

private:
  int TitleRows() const;

  TDBLookupComboBase* FCombo = nullptr;
  std::vector<TLookupColumn> FColumns;
  std::vector<AnsiString> FCheckBoxFields;
  bool FShowsScrollBar = false;
};

// ---- TDBLookupComboBase ----

class TDBLookupComboBase : public TDBEdit {
  KULR_CLASS(TDBLookupComboBase, TDBEdit)
  explicit TDBLookupComboBase(TComponent* owner);
  ~TDBLookupComboBase() override;

  TDataSet* LookupTable() const { return FLookupTable; }
  void SetLookupTable(TDataSet* value);
  const AnsiString& LookupField() const { return FLookupField; }
  void SetLookupField(const AnsiString& value) { FLookupField = value; }

  // The grid's columns; none: every visible field of the lookup table.
  const std::vector<TLookupColumn>& ColumnSpecs() const { return FColumnSpecs; }
  void ClearColumnSpecs() { FColumnSpecs.clear(); }
  void AddColumnSpec(const TLookupColumn& column) { FColumnSpecs.push_back(column); }

  int32_t DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int32_t value) { FDropDownCount = value; }
  int32_t DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int32_t value) { FDropDownWidth = value; }
  TLookupOptions Options() const { return FOptions; }
  void SetOptions(TLookupOptions value) { FOptions = value; }
  int32_t SearchDelay() const { return FSearchDelay; }
  void SetSearchDelay(int32_t value) { FSearchDelay = value; }
  // The drop-down button's width; 0 hides it.
  int32_t ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int32_t value) { FButtonWidth = value; }

  // ---- The drop-down ----
  // The grid (made on first need by CreatePopupGrid).
  TDBLookupGrid* Grid();
  bool GridShowing() const { return FGridShowing; }
  virtual void DropDown();
  // Hides the grid; accept writes the current lookup row into the field.
  virtual void CloseUp(bool accept);
  // Called by the grid for a click on a row.
  virtual void GridClick();

  // ---- Searching ----
  TTimer* SearchTimer() const { return FSearchTimer; }
  // Starts the search timer (interval in milliseconds; 0 keeps the last).
  void StartSearchTimer(int32_t interval);
  // Searches the lookup table for the text; true when a row was found.
  virtual bool PerformSearch();

  // Whether Ctrl or Alt was held at the last key-down.
  bool CtrlOrAltAtLastKeyDown() const { return FCtrlOrAlt; }
  // Whether the combo edits a field it may write (source, data set, field
  // name, and a field that is not read-only).
  bool IsWritable() const;

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void DoExit() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  virtual TDBLookupGrid* CreatePopupGrid();
  void SearchTimerFired(TObject* sender);

private:
  TDataSet* FLookupTable = nullptr;
  AnsiString FLookupField;
  std::vector<TLookupColumn> FColumnSpecs;
  int32_t FDropDownCount = 8;
  int32_t FDropDownWidth = 0;
  TLookupOptions FOptions = DefaultLookupOptions;
  int32_t FSearchDelay = 500;
  int32_t FButtonWidth = 17;
  TDBLookupGrid* FGrid = nullptr;
  TTimer* FSearchTimer = nullptr;
  bool FGridShowing = false;
  bool FCtrlOrAlt = false;
};

// Registers TDBLookupComboBase's record chain for form resources. Idempotent.
void RegisterDBLookupComboClasses();
