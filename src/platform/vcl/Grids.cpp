/*
 * Implements grids of cells: a base grid that keeps column widths, row heights, a current cell
 * with an anchor for range selection, a top-left scrolling position and an in-place editor child,
 * plus a draw grid, a string grid and string-list views over the string grid's rows and columns.
 * Keys and mouse clicks go through FocusCell, which asks OnSelectCell, writes back any open edit
 * with HideEditor, then moves the current cell through MoveCurrent and ScrollInView, and
 * ScrollInView raises TopLeftChanged when the view moves. The editor reads its text through
 * GetEditText and hands it back through SetEditText; the string grid overrides both to read and
 * write its own cell store. Size changes go through ChangeSize, which clamps the current cell and
 * view and then lets GridSizeChanged re-lay the string grid's flat cell array.
 */
#include "platform/vcl/Grids.h"

#include <algorithm>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FlagScope.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

// Sections: class records; the in-place editor; the grid's size; geometry
// and scrolling; current cell and selection; the editor's life; keys and
// mouse; painting; the string grid; its row and column views.

namespace {

// Builds the name shown in every error message: the class name, plus a space and the component's
// name when it has one, so an unnamed grid reads as just its class name.
AnsiString GridName(const TComponent* grid) {
  return grid->ClassName() + (grid->Name().empty() ? AnsiString() : " " + grid->Name());
}

// Decimal text of a number, for error messages, through std::to_string.
AnsiString Num(int value) { return std::to_string(value); }

}  // namespace

// ---- Class records ----

const TClass& TInplaceEdit::StaticClass() {
  // The record is built on the first call only (a function-local static), and later calls return
  // the same one; nothing is published here.
  static const TClass& record = TClassBuilder<TInplaceEdit>().Build();
  return record;
}

const TClass& TCustomGrid::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomGrid>().Build();
  return record;
}

namespace {

// What the draw grid and the string grid publish: the same set.
template <class T>
void PublishGrid(TClassBuilder<T>& b) {
  // Shared by both concrete grids, so the draw grid and the string grid publish the same property
  // list with the same defaults.
  TControl::PublishInherited<T>(b, published::Align, published::Anchors, published::Color);
  b.Property("ColCount", &T::ColCount, &T::SetColCount)
      .Default(5)
      .Property("DefaultColWidth", &T::DefaultColWidth, &T::SetDefaultColWidth)
      .Default(64)
      .Property("DefaultRowHeight", &T::DefaultRowHeight, &T::SetDefaultRowHeight)
      .Default(24)
      .Property("DefaultDrawing", &T::DefaultDrawing, &T::SetDefaultDrawing)
      .Default(true);
  TControl::PublishInherited<T>(b, published::Enabled);
  b.Property("FixedColor", &T::FixedColor, &T::SetFixedColor)
      .Default(clBtnFace)
      .Property("FixedCols", &T::FixedCols, &T::SetFixedCols)
      .Default(1)
      .Property("RowCount", &T::RowCount, &T::SetRowCount)
      .Default(5)
      .Property("FixedRows", &T::FixedRows, &T::SetFixedRows)
      .Default(1);
  TControl::PublishInherited<T>(b, published::Font);
  b.Property("GridLineWidth", &T::GridLineWidth, &T::SetGridLineWidth)
      .Default(1)
      .Property("Options", &T::Options, &T::SetOptions)
      .Default(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect});
  // ParentColor defaults to false and TabStop to true here, matching what the TCustomGrid
  // constructor sets on every new grid.
  TControl::PublishInherited<T>(b, published::ParentColor).Default(false);
  TControl::PublishInherited<T>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu);
  b.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssBoth);
  TControl::PublishInherited<T>(b, published::ShowHint, published::TabOrder);
  TControl::PublishInherited<T>(b, published::TabStop).Default(true);
  TControl::PublishInherited<T>(b, published::Visible, published::OnClick, published::OnDblClick);
  b.Property("OnDrawCell", &T::OnDrawCell, &T::SetOnDrawCell);
  TControl::PublishInherited<T>(b, published::OnEnter, published::OnExit);
  b.Property("OnGetEditText", &T::OnGetEditText, &T::SetOnGetEditText);
  TControl::PublishInherited<T>(b, published::OnKeyDown, published::OnKeyPress, published::OnKeyUp,
                                published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
  b.Property("OnSelectCell", &T::OnSelectCell, &T::SetOnSelectCell)
      .Property("OnSetEditText", &T::OnSetEditText, &T::SetOnSetEditText)
      .Property("OnTopLeftChanged", &T::OnTopLeftChanged, &T::SetOnTopLeftChanged)
      .Factory();
}

}  // namespace

const TClass& TDrawGrid::StaticClass() {
  // The lambda runs once, on the first call, adding the shared property list before building the
  // record.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TDrawGrid> b;
    PublishGrid(b);
    return b.Build();
  }();
  return record;
}

const TClass& TStringGrid::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TStringGrid> b;
    PublishGrid(b);
    return b.Build();
  }();
  return record;
}

// The in-place editor is not registered: the grid creates it itself in ShowEditor.
void RegisterGridsClasses() {
  RegisterClasses({&TCustomGrid::StaticClass(), &TDrawGrid::StaticClass(), &TStringGrid::StaticClass()});
}

// ---- TInplaceEdit ----

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TWinControl(grid), FGrid(grid) {
  // The editor starts hidden; ShowEditor places it over the current cell and shows it.
  SetVisible(false);
  SetParentColor(false);
}

// Clamps the start into 0..size and the length so the selection never passes the end. Example:
// text of 4 bytes, SetSel(3, 5) gives start 3, length 1; SetSel(-2, 1) gives start 0, length 1.
void TInplaceEdit::SetSel(int start, int length) {
  const int size = static_cast<int>(Text().size());
  FSelStart = std::clamp(start, 0, size);
  FSelLength = std::clamp(length, 0, size - FSelStart);
}

int TInplaceEdit::TextCodePage() const {
  // The text is in the font's code page; GBK when that has no double-byte
  // characters, as the forms' texts are.
  return EditCodePage(*Font());
}

// Walks characters forward from the text's start and returns the start of the last character that
// begins before pos. Example: a one-byte character at 0 and a two-byte one at 1..2, pos 3: i goes
// 0, 1, 3, so the result is 1. For pos 0 or less the result is 0.
int TInplaceEdit::CharStartBefore(int pos) const {
  const AnsiString& text = Text();
  const int cp = TextCodePage();
  int start = 0;
  for (int i = 0; i < pos;) {
    start = i;
    i += CharLengthAt(cp, text, static_cast<size_t>(i));
  }
  return start;
}

// Returns the end of the character that starts at or contains pos; at or past the end, the text's
// size. Example: a two-byte character at 1..2 and pos 1: i goes 0, 1, 3, and 3 is returned.
int TInplaceEdit::CharEndAfter(int pos) const {
  const AnsiString& text = Text();
  const int cp = TextCodePage();
  if (pos >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  // pos may sit inside a character only if the text was set that way; walk
  // from the start so the caret always lands on a character boundary.
  int i = 0;
  while (i <= pos) i += CharLengthAt(cp, text, static_cast<size_t>(i));
  return i;
}

// Replaces the selected bytes and leaves the caret right after the new ones, with nothing
// selected; empty bytes simply delete the selection. Example: text abcd, selection start 1 length
// 2, bytes X: text aXd, caret 2.
void TInplaceEdit::ReplaceSelection(std::string_view bytes) {
  AnsiString text = Text();
  text.replace(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength), bytes);
  const int caret = FSelStart + static_cast<int>(bytes.size());
  SetText(text);
  SetSel(caret, 0);
}

// The base KeyDown runs first so that an OnKeyDown handler can swallow the key by setting it to 0.
void TInplaceEdit::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  // The caret is the selection's end, so Left and Right with a selection collapse it to one side
  // instead of moving by a character.
  const int caret = FSelStart + FSelLength;
  const int size = static_cast<int>(Text().size());
  switch (key) {
    case VK_LEFT: SetSel(FSelLength > 0 ? FSelStart : CharStartBefore(caret), 0); break;
    case VK_RIGHT: SetSel(FSelLength > 0 ? caret : CharEndAfter(caret), 0); break;
    case VK_HOME: SetSel(0, 0); break;
    case VK_END: SetSel(size, 0); break;
    case VK_DELETE:
      // With nothing selected, Delete first selects the next whole character; at the end of the
      // text CharEndAfter returns the size, the length is 0 and nothing is removed.
      if (FSelLength == 0) SetSel(caret, CharEndAfter(caret) - caret);
      ReplaceSelection({});
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      // Vertical and page keys go to the grid, whose FocusCell writes this edit back before the
      // current cell moves.
      FGrid->KeyDown(key, shift);
      break;
    case VK_TAB:
      if (!FGrid->Options().Contains(goTabs)) return;  // the form's Tab moves the focus
      FGrid->KeyDown(key, shift);
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      // Kept from the form's default and cancel buttons: the character they
      // make ends the edit (KeyPress).
      break;
    // Other keys keep their value, so the form and the KeyPress that follows still see them.
    default: return;
  }
  // Every key handled above is zeroed so that the form's dialog-key handling, which runs after the
  // focused control, does not act on it again.
  key = 0;
}

// Enter writes the edit back and closes it, Esc closes it without writing, Backspace deletes,
// bytes from 0x20 up replace the selection; the key is zeroed before acting, so other control
// characters are swallowed too.
void TInplaceEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  const char c = key;
  if (c == 0) return;
  key = 0;
  if (c == '\r') {
    FGrid->HideEditor(true);
  } else if (c == 27) {
    FGrid->HideEditor(false);
  } else if (c == 8) {
    if (FSelLength == 0) {
      // With nothing selected, Backspace selects back to the previous character's start so a
      // multibyte character goes as a whole; at caret 0 the selection is empty and nothing is
      // removed.
      const int start = CharStartBefore(FSelStart);
      SetSel(start, FSelStart - start);
    }
    ReplaceSelection({});
  } else if (static_cast<unsigned char>(c) >= 0x20) {
    ReplaceSelection(std::string_view(&c, 1));
  }
}

// After the base exit handling, the grid is told, and it writes the edit back unless it is closing
// the editor itself.
void TInplaceEdit::DoExit() {
  TWinControl::DoExit();
  FGrid->EditorExited();
}

// ---- TCustomGrid: life ----

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
  // One width per column and one height per row, all starting at the defaults; ChangeSize keeps
  // these vectors at exactly ColCount and RowCount entries.
  FColWidths.assign(static_cast<size_t>(FColCount), FDefaultColWidth);
  FRowHeights.assign(static_cast<size_t>(FRowCount), FDefaultRowHeight);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  SetBounds(0, 0, 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

// ---- Size ----

void TCustomGrid::SetColCount(int value) {
  // Counts below 1 become 1, and the fixed count is lowered to value minus 1 so at least one
  // scrolling column stays. Example: FixedCols 1 and ColCount set to 1 gives FixedCols 0. This
  // happens before ChangeSize so its clamping sees a valid range.
  if (value < 1) value = 1;
  if (value == FColCount) return;
  if (value <= FFixedCols) FFixedCols = value - 1;
  ChangeSize(value, FRowCount);
}

void TCustomGrid::SetRowCount(int value) {
  if (value < 1) value = 1;
  if (value == FRowCount) return;
  if (value <= FFixedRows) FFixedRows = value - 1;
  ChangeSize(FColCount, value);
}

void TCustomGrid::ChangeSize(int colCount, int rowCount) {
  // The old counts go to GridSizeChanged so a subclass can carry over the cells that survive the
  // change.
  const int oldCols = FColCount;
  const int oldRows = FRowCount;
  // An edit whose cell is going cannot be written anywhere.
  if (FEditorMode && (FCurrent.X >= colCount || FCurrent.Y >= rowCount)) HideEditor(false);
  // New columns and rows take the current defaults; surviving ones keep any width or height set
  // one by one.
  FColWidths.resize(static_cast<size_t>(colCount), FDefaultColWidth);
  FRowHeights.resize(static_cast<size_t>(rowCount), FDefaultRowHeight);
  FColCount = colCount;
  FRowCount = rowCount;
  // Runs only after both counts are stored, since it clamps against them.
  ClampCurrent();
  GridSizeChanged(oldCols, oldRows);
  Invalidate();
}

// Pulls the current cell and the anchor into the scrolling area, then the top-left into
// fixed..MaxLeftCol and fixed..MaxTopRow, raising TopLeftChanged only if it moved, then scrolls
// the current cell into view. Example: current row 9 after RowCount drops to 5 becomes row 4.
void TCustomGrid::ClampCurrent() {
  auto clampCoord = [this](TGridCoord& c) {
    c.X = std::clamp(c.X, FFixedCols, FColCount - 1);
    c.Y = std::clamp(c.Y, FFixedRows, FRowCount - 1);
  };
  clampCoord(FCurrent);
  clampCoord(FAnchor);
  const TGridCoord oldTopLeft = FTopLeft;
  FTopLeft.X = std::clamp(FTopLeft.X, FFixedCols, MaxLeftCol());
  FTopLeft.Y = std::clamp(FTopLeft.Y, FFixedRows, MaxTopRow());
  if (FTopLeft != oldTopLeft) TopLeftChanged();
  ScrollInView(FCurrent.X, FCurrent.Y);
}

void TCustomGrid::SetFixedCols(int value) {
  if (value == FFixedCols) return;
  // Valid values are 0 to ColCount minus 1, so one scrolling column always remains; an open edit
  // is written back first, while the current cell still addresses its cell.
  if (value < 0 || value >= FColCount)
    throw EInvalidGridOperation(GridName(this) + ": FixedCols " + Num(value) +
                                " must be at least 0 and less than ColCount (" + Num(FColCount) + ")");
  if (FEditorMode) HideEditor(true);
  FFixedCols = value;
  // As a fresh grid: the first scrolling column is in view and current.
  FCurrent.X = FAnchor.X = value;
  if (FTopLeft.X != value) {
    FTopLeft.X = value;
    TopLeftChanged();
  }
  Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
  if (value == FFixedRows) return;
  if (value < 0 || value >= FRowCount)
    throw EInvalidGridOperation(GridName(this) + ": FixedRows " + Num(value) +
                                " must be at least 0 and less than RowCount (" + Num(FRowCount) + ")");
  if (FEditorMode) HideEditor(true);
  FFixedRows = value;
  FCurrent.Y = FAnchor.Y = value;
  if (FTopLeft.Y != value) {
    FTopLeft.Y = value;
    TopLeftChanged();
  }
  Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
  // Overwrites every column's width, including widths set one by one through SetColWidths.
  if (value < 0) throw EInvalidGridOperation(GridName(this) + ": DefaultColWidth cannot be negative (" + Num(value) + ")");
  FDefaultColWidth = value;
  std::fill(FColWidths.begin(), FColWidths.end(), value);
  Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
  if (value < 0)
    throw EInvalidGridOperation(GridName(this) + ": DefaultRowHeight cannot be negative (" + Num(value) + ")");
  FDefaultRowHeight = value;
  std::fill(FRowHeights.begin(), FRowHeights.end(), value);
  Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
  if (col < 0 || col >= FColCount)
    throw EInvalidGridOperation(GridName(this) + ": ColWidths[" + Num(col) + "] is out of range (ColCount " +
                                Num(FColCount) + ")");
  return FColWidths[static_cast<size_t>(col)];
}

// Reuses the ColWidths getter as the range check, so an index outside 0..ColCount minus 1 throws
// before anything is written.
void TCustomGrid::SetColWidths(int col, int width) {
  (void)ColWidths(col);
  if (width < 0)
    throw EInvalidGridOperation(GridName(this) + ": ColWidths[" + Num(col) + "] cannot be negative (" + Num(width) + ")");
  FColWidths[static_cast<size_t>(col)] = width;
  Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
  if (row < 0 || row >= FRowCount)
    throw EInvalidGridOperation(GridName(this) + ": RowHeights[" + Num(row) + "] is out of range (RowCount " +
                                Num(FRowCount) + ")");
  return FRowHeights[static_cast<size_t>(row)];
}

// Same pattern as SetColWidths: the getter throws on a bad row before the height is stored.
void TCustomGrid::SetRowHeights(int row, int height) {
  (void)RowHeights(row);
  if (height < 0)
    throw EInvalidGridOperation(GridName(this) + ": RowHeights[" + Num(row) + "] cannot be negative (" +
                                Num(height) + ")");
  FRowHeights[static_cast<size_t>(row)] = height;
  Invalidate();
}

void TCustomGrid::SetGridLineWidth(int value) {
  if (value < 0) throw EInvalidGridOperation(GridName(this) + ": GridLineWidth cannot be negative (" + Num(value) + ")");
  FGridLineWidth = value;
  Invalidate();
}

// Turning goEditing off writes back and closes an open edit; any other change leaves the editor as
// it is.
void TCustomGrid::SetOptions(TGridOptions value) {
  if (value == FOptions) return;
  if (FEditorMode && !value.Contains(goEditing)) HideEditor(true);
  FOptions = value;
  Invalidate();
}

// ---- Geometry ----

int TCustomGrid::LineWidth(int col) const {
  // The width of the grid line after column col: fixed columns draw it with goFixedVertLine, the
  // others with goVertLine, and a line not drawn takes no space. Example: GridLineWidth 1 with
  // both options set adds 1 pixel after every column.
  const bool drawn = col < FFixedCols ? FOptions.Contains(goFixedVertLine) : FOptions.Contains(goVertLine);
  return drawn ? FGridLineWidth : 0;
}

int TCustomGrid::LineHeight(int row) const {
  const bool drawn = row < FFixedRows ? FOptions.Contains(goFixedHorzLine) : FOptions.Contains(goHorzLine);
  return drawn ? FGridLineWidth : 0;
}

// The x at which the scrolling columns start. Example: one fixed column 64 wide with a 1-pixel
// line gives 65.
int TCustomGrid::FixedWidth() const {
  int width = 0;
  for (int c = 0; c < FFixedCols; ++c) width += FColWidths[static_cast<size_t>(c)] + LineWidth(c);
  return width;
}

int TCustomGrid::FixedHeight() const {
  int height = 0;
  for (int r = 0; r < FFixedRows; ++r) height += FRowHeights[static_cast<size_t>(r)] + LineHeight(r);
  return height;
}

void TCustomGrid::CheckCell(int col, int row, const char* what) const {
  if (col < 0 || col >= FColCount || row < 0 || row >= FRowCount)
    throw EInvalidGridOperation(GridName(this) + ": " + what + " (" + Num(col) + ", " + Num(row) +
                                ") is outside the " + Num(FColCount) + " x " + Num(FRowCount) + " grid");
}

// The current cell and selection corners must lie in the scrolling area, past the fixed columns
// and rows.
void TCustomGrid::CheckSelectable(int col, int row, const char* what) const {
  CheckCell(col, row, what);
  if (col < FFixedCols || row < FFixedRows)
    throw EInvalidGridOperation(GridName(this) + ": " + what + " (" + Num(col) + ", " + Num(row) +
                                ") is a fixed cell and cannot be current");
}

// Along each axis a fixed cell starts at 0 plus the cells before it, and a scrolling cell starts
// at the fixed extent plus the cells from the top-left up to it. A cell scrolled off before the
// top-left, or starting at or past the client edge, gives an empty rectangle, which Paint uses to
// stop. Example: 64-wide columns, 1-pixel lines, one fixed, left column 1: column 3 starts at 65 +
// 65 + 65 = 195.
TRect TCustomGrid::CellRect(int col, int row) const {
  CheckCell(col, row, "cell");
  auto start = [](int index, int fixed, int first, int fixedExtent, auto size, auto line) -> int {
    if (index < fixed) {
      int pos = 0;
      for (int i = 0; i < index; ++i) pos += size(i) + line(i);
      return pos;
    }
    if (index < first) return -1;
    int pos = fixedExtent;
    for (int i = first; i < index; ++i) pos += size(i) + line(i);
    return pos;
  };
  auto width = [this](int c) { return FColWidths[static_cast<size_t>(c)]; };
  auto height = [this](int r) { return FRowHeights[static_cast<size_t>(r)]; };
  auto lineW = [this](int c) { return LineWidth(c); };
  auto lineH = [this](int r) { return LineHeight(r); };
  const int x = start(col, FFixedCols, FTopLeft.X, FixedWidth(), width, lineW);
  const int y = start(row, FFixedRows, FTopLeft.Y, FixedHeight(), height, lineH);
  if (x < 0 || y < 0 || x >= ClientWidth() || y >= ClientHeight()) return TRect{};
  return Bounds(x, y, width(col), height(row));
}

// Walks the cells in screen order, fixed ones first, then jumps to the top-left, skipping
// scrolled-off cells; each extent includes the line after it, so a click on a line counts for the
// cell before it. Example: 64-wide columns, 1-pixel lines, one fixed, left column 3, x 70: column
// 0 covers 0..64, then column 3 covers 65..129, so 3.
TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
  auto find = [](int pos, int count, int fixed, int first, auto size, auto line) -> int {
    if (pos < 0) return -1;
    int at = 0;
    for (int i = 0; i < count; ++i) {
      if (i == fixed) i = first;
      if (i >= count) break;
      const int extent = size(i) + line(i);
      if (pos < at + extent) return i;
      at += extent;
    }
    return -1;
  };
  const int col = find(x, FColCount, FFixedCols, FTopLeft.X, [this](int c) { return FColWidths[static_cast<size_t>(c)]; },
                       [this](int c) { return LineWidth(c); });
  const int row = find(y, FRowCount, FFixedRows, FTopLeft.Y,
                       [this](int r) { return FRowHeights[static_cast<size_t>(r)]; },
                       [this](int r) { return LineHeight(r); });
  // Outside the client area or past the last cell, both coordinates are -1.
  if (col < 0 || row < 0 || x >= ClientWidth() || y >= ClientHeight()) return TGridCoord{-1, -1};
  return TGridCoord{col, row};
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
  const TGridCoord coord = MouseCoord(x, y);
  col = coord.X;
  row = coord.Y;
}

// Counts whole rows below the fixed ones from the top row; a row counts when its height fits,
// without its line. Example: client height 120, fixed height 25, rows 24 high with 1-pixel lines:
// 95 available, rows end at 24, 49, 74, and the fourth at 99 does not fit, so 3.
int TCustomGrid::VisibleRowCount() const {
  const int available = ClientHeight() - FixedHeight();
  int used = 0;
  int count = 0;
  for (int r = FTopLeft.Y; r < FRowCount; ++r) {
    used += FRowHeights[static_cast<size_t>(r)];
    if (used > available) break;
    ++count;
    used += LineHeight(r);
  }
  return count;
}

int TCustomGrid::VisibleColCount() const {
  const int available = ClientWidth() - FixedWidth();
  int used = 0;
  int count = 0;
  for (int c = FTopLeft.X; c < FColCount; ++c) {
    used += FColWidths[static_cast<size_t>(c)];
    if (used > available) break;
    ++count;
    used += LineWidth(c);
  }
  return count;
}

// Adds rows upward from the last one while they fit, giving the top row at which the last row
// closes a full view. Same example with 5 rows and one fixed: 24, 49, 74, then 99 exceeds 95, so
// 2. A last row taller than the view leaves it as the top.
int TCustomGrid::MaxTopRow() const {
  const int available = ClientHeight() - FixedHeight();
  int top = FRowCount - 1;
  int used = FRowHeights[static_cast<size_t>(top)];
  while (top - 1 >= FFixedRows) {
    const int more = FRowHeights[static_cast<size_t>(top - 1)] + LineHeight(top - 1);
    if (used + more > available) break;
    used += more;
    --top;
  }
  return std::max(top, FFixedRows);
}

int TCustomGrid::MaxLeftCol() const {
  const int available = ClientWidth() - FixedWidth();
  int left = FColCount - 1;
  int used = FColWidths[static_cast<size_t>(left)];
  while (left - 1 >= FFixedCols) {
    const int more = FColWidths[static_cast<size_t>(left - 1)] + LineWidth(left - 1);
    if (used + more > available) break;
    used += more;
    --left;
  }
  return std::max(left, FFixedCols);
}

// Repaints, moves an open editor onto the current cell's new rectangle (empty when it scrolled out
// of view), then raises OnTopLeftChanged.
void TCustomGrid::TopLeftChanged() {
  Invalidate();
  if (FEditorMode && FEditor != nullptr) FEditor->SetBoundsRect(CellRect(FCurrent.X, FCurrent.Y));
  if (FOnTopLeftChanged) FOnTopLeftChanged(this);
}

// Clamped to the rows the view can start at; no event when the row does not change.
void TCustomGrid::SetTopRow(int value) {
  value = std::clamp(value, FFixedRows, MaxTopRow());
  if (value == FTopLeft.Y) return;
  FTopLeft.Y = value;
  TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int value) {
  value = std::clamp(value, FFixedCols, MaxLeftCol());
  if (value == FTopLeft.X) return;
  FTopLeft.X = value;
  TopLeftChanged();
}

// Works on a copy: the count lambdas briefly set FTopLeft to ask how many cells fit from a trial
// first cell, then restore it, and the copy is applied once, so moving both axes raises a single
// TopLeftChanged. Example: 3 rows fit, top 1, target row 5: first becomes 2, then 3, where rows
// 3..5 show.
void TCustomGrid::ScrollInView(int col, int row) {
  TGridCoord topLeft = FTopLeft;
  // Scroll by one until the cell is whole in view, or it is the first one
  // in view (a cell larger than the view).
  auto fit = [](int index, int& first, int fixed, auto visibleCount) {
    if (index < fixed) return;
    if (index < first) {
      first = index;
      return;
    }
    while (first < index && index >= first + visibleCount(first)) ++first;
  };
  fit(col, topLeft.X, FFixedCols, [this](int first) {
    int saved = FTopLeft.X;
    FTopLeft.X = first;
    int n = VisibleColCount();
    FTopLeft.X = saved;
    return n;
  });
  fit(row, topLeft.Y, FFixedRows, [this](int first) {
    int saved = FTopLeft.Y;
    FTopLeft.Y = first;
    int n = VisibleRowCount();
    FTopLeft.Y = saved;
    return n;
  });
  if (topLeft == FTopLeft) return;
  FTopLeft = topLeft;
  TopLeftChanged();
}

// ---- Current cell and selection ----

bool TCustomGrid::SelectCell(int col, int row) {
  bool canSelect = true;
  if (FOnSelectCell) FOnSelectCell(this, col, row, canSelect);
  return canSelect;
}

// Keeps the row; throws for a fixed or out-of-range column, then moves through FocusCell, whose
// veto is silent here.
void TCustomGrid::SetCol(int value) {
  CheckSelectable(value, FCurrent.Y, "column of cell");
  FocusCell(value, FCurrent.Y);
}

void TCustomGrid::SetRow(int value) {
  CheckSelectable(FCurrent.X, value, "row of cell");
  FocusCell(FCurrent.X, value);
}

// Staying on the same cell skips OnSelectCell and the editor but still moves the anchor or extends
// the selection. Extending needs goRangeSelect. With goAlwaysShowEditor, an edit open before the
// move is reopened on the new cell.
bool TCustomGrid::FocusCell(int col, int row, bool extend) {
  CheckSelectable(col, row, "cell");
  extend = extend && FOptions.Contains(goRangeSelect);
  if (TGridCoord{col, row} == FCurrent) {
    MoveCurrent(col, row, extend);
    return true;
  }
  if (!SelectCell(col, row)) return false;
  const bool reopen = FEditorMode && FOptions.Contains(goAlwaysShowEditor);
  // The edit belongs to the cell being left; if writing it back fails the
  // move does not happen.
  if (FEditorMode) HideEditor(true);
  MoveCurrent(col, row, extend);
  if (reopen) ShowEditor(false);
  return true;
}

// Without extend the anchor follows, so the selection shrinks to the one current cell.
void TCustomGrid::MoveCurrent(int col, int row, bool extend) {
  FCurrent = TGridCoord{col, row};
  if (!extend) FAnchor = FCurrent;
  ScrollInView(col, row);
  Invalidate();
}

// The rectangle between anchor and current, in either order. Example: anchor (3, 2), current (1,
// 4) gives Left 1, Top 2, Right 3, Bottom 4. goRowSelect widens it to every scrolling column.
TGridRect TCustomGrid::Selection() const {
  TGridRect rect{std::min(FAnchor.X, FCurrent.X), std::min(FAnchor.Y, FCurrent.Y), std::max(FAnchor.X, FCurrent.X),
                 std::max(FAnchor.Y, FCurrent.Y)};
  if (FOptions.Contains(goRowSelect)) {
    rect.Left = FFixedCols;
    rect.Right = FColCount - 1;
  }
  return rect;
}

// Both corners must be selectable; Left/Top becomes the anchor and Right/Bottom the current cell.
// OnSelectCell is not raised here.
void TCustomGrid::SetSelection(const TGridRect& rect) {
  CheckSelectable(rect.Left, rect.Top, "selection corner");
  CheckSelectable(rect.Right, rect.Bottom, "selection corner");
  if (FEditorMode) HideEditor(true);
  FAnchor = TGridCoord{rect.Left, rect.Top};
  FCurrent = TGridCoord{rect.Right, rect.Bottom};
  ScrollInView(FCurrent.X, FCurrent.Y);
  Invalidate();
}

// ---- Editor ----

AnsiString TCustomGrid::GetEditText(int col, int row) {
  AnsiString value;
  if (FOnGetEditText) FOnGetEditText(this, col, row, value);
  return value;
}

void TCustomGrid::SetEditText(int col, int row, const AnsiString& value) {
  if (FOnSetEditText) FOnSetEditText(this, col, row, value);
}

// Turning it off writes the edit back; turning it on needs goEditing and puts the caret at the end
// of the text.
void TCustomGrid::SetEditorMode(bool value) {
  if (value == FEditorMode) return;
  if (!value) {
    HideEditor(true);
    return;
  }
  if (!FOptions.Contains(goEditing))
    throw EInvalidGridOperation(GridName(this) + ": the editor cannot open without goEditing in Options");
  ShowEditor(false);
}

// The editor is made once, on first use, as the grid's child. While it is set up, FHidingEditor
// makes HideEditor and EditorExited return at once, and FEditorMode turns true inside that scope.
// The focus moves to it only when the grid sits on a form and the editor can take the focus.
void TCustomGrid::ShowEditor(bool selectAll) {
  if (FEditorMode) return;
  if (FEditor == nullptr) {
    FEditor = NewObject<TInplaceEdit>(this);
    FEditor->SetParent(this);
  }
  const AnsiString text = GetEditText(FCurrent.X, FCurrent.Y);
  {
    TFlagScope hiding(FHidingEditor);  // no exit handling while it is set up
    FEditor->SetText(text);
    if (selectAll)
      FEditor->SelectAll();
    else
      FEditor->SetSel(static_cast<int>(text.size()), 0);
    FEditor->SetBoundsRect(CellRect(FCurrent.X, FCurrent.Y));
    FEditor->SetVisible(true);
    FEditorMode = true;
  }
  if (GetParentForm(this) != nullptr && FEditor->CanFocus()) FEditor->SetFocus();
}

// Does nothing when no edit is open or the editor is already being hidden. Writing back happens
// first, before any state changes, so if SetEditText throws the edit stays open. The grid takes
// the focus back before the editor hides; the editor's exit that this raises finds the flag set
// and returns.
void TCustomGrid::HideEditor(bool commit) {
  if (!FEditorMode || FHidingEditor) return;
  if (commit) SetEditText(FCurrent.X, FCurrent.Y, FEditor->Text());
  TFlagScope hiding(FHidingEditor);
  FEditorMode = false;
  if (FEditor->Focused() && CanFocus()) SetFocus();
  FEditor->SetVisible(false);
  Invalidate();
}

void TCustomGrid::EditorExited() {
  // The focus left the editor for something other than the grid's own
  // closing of it: the edit is written back. The editor is only hidden once
  // the focus change is over (HideStaleEditor): hiding the control whose
  // exit is running would send the focus to the form.
  if (!FEditorMode || FHidingEditor) return;
  SetEditText(FCurrent.X, FCurrent.Y, FEditor->Text());
  FEditorMode = false;
  Invalidate();
}

// Hides an editor that EditorExited left visible, only once it no longer has the focus; the grid's
// key, mouse and exit handlers call this first.
void TCustomGrid::HideStaleEditor() {
  if (FEditorMode || FEditor == nullptr || !FEditor->Visible() || FEditor->Focused()) return;
  TFlagScope hiding(FHidingEditor);
  FEditor->SetVisible(false);
}

// When the focus leaves the grid, an open edit is written back and closed; otherwise a leftover
// visible editor is hidden.
void TCustomGrid::DoExit() {
  TCustomControl::DoExit();
  if (FEditorMode)
    HideEditor(true);
  else
    HideStaleEditor();
}

// ---- Keys and mouse ----

void TCustomGrid::MoveByKey(int col, int row, bool extend) {
  // Clamping into the scrolling area makes arrows at an edge stay put instead of throwing in
  // FocusCell. Example: Up on the first scrolling row keeps the same row.
  col = std::clamp(col, FFixedCols, FColCount - 1);
  row = std::clamp(row, FFixedRows, FRowCount - 1);
  FocusCell(col, row, extend);
}

// A page is the number of rows in view, at least 1. With goRowSelect, Left and Right scroll the
// view one column and leave the current cell. Home and End go to the first or last scrolling
// column, with Ctrl also to the first or last row. Keys not listed are left for the form.
void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
  HideStaleEditor();
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool ctrl = shift.Contains(ssCtrl);
  const bool extend = shift.Contains(ssShift);
  const bool rowSelect = FOptions.Contains(goRowSelect);
  int col = FCurrent.X;
  int row = FCurrent.Y;
  const int page = std::max(1, VisibleRowCount());
  switch (key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_LEFT:
      if (rowSelect) {
        SetLeftCol(FTopLeft.X - 1);
        key = 0;
        return;
      }
      --col;
      break;
    case VK_RIGHT:
      if (rowSelect) {
        SetLeftCol(FTopLeft.X + 1);
        key = 0;
        return;
      }
      ++col;
      break;
    case VK_PRIOR: row -= page; break;
    case VK_NEXT: row += page; break;
    case VK_HOME:
      col = FFixedCols;
      if (ctrl) row = FFixedRows;
      break;
    case VK_END:
      col = FColCount - 1;
      if (ctrl) row = FRowCount - 1;
      break;
    case VK_TAB: {
      // Without goTabs, or with Ctrl or Alt, Tab is left alone for the form to move the focus.
      // Example with 5 columns and rows, one fixed: Tab at (4, 2) goes to (1, 3); Shift+Tab at (1,
      // 1) goes to (4, 4).
      if (!FOptions.Contains(goTabs) || ctrl || shift.Contains(ssAlt)) return;
      // Tab goes round the grid: past the last cell to the first and back.
      if (shift.Contains(ssShift)) {
        if (--col < FFixedCols) {
          col = FColCount - 1;
          if (--row < FFixedRows) row = FRowCount - 1;
        }
      } else if (++col >= FColCount) {
        col = FFixedCols;
        if (++row >= FRowCount) row = FFixedRows;
      }
      key = 0;
      FocusCell(col, row, false);
      return;
    }
    case VK_F2:
      key = 0;
      // F2 is swallowed even when goEditing is off; only with it does the editor open, caret at
      // the end.
      if (FOptions.Contains(goEditing)) ShowEditor(false);
      return;
    default: return;
  }
  key = 0;
  MoveByKey(col, row, extend);
}

// Typing on the grid itself opens the editor when goEditing is set: Enter opens it with the cell's
// text, and a byte from 0x20 up opens it with everything selected and is handed on, so it replaces
// the text.
void TCustomGrid::KeyPress(char& key) {
  HideStaleEditor();
  TCustomControl::KeyPress(key);
  if (key == 0 || FEditorMode || !FOptions.Contains(goEditing)) return;
  if (key == '\r') {
    key = 0;
    ShowEditor(false);
  } else if (static_cast<unsigned char>(key) >= 0x20) {
    char c = key;
    key = 0;
    ShowEditor(true);
    // The character replaces the text, as typing over a selection does.
    FEditor->KeyPress(c);
  }
}

// A left click on a scrolling cell makes it current, Shift extending the selection; clicks on
// fixed cells or outside the cells move nothing. The base handler runs after, so OnMouseDown sees
// the new current cell.
void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  HideStaleEditor();
  if (button == mbLeft) {
    const TGridCoord coord = MouseCoord(x, y);
    if (coord.X >= FFixedCols && coord.Y >= FFixedRows) FocusCell(coord.X, coord.Y, shift.Contains(ssShift));
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

// ---- Painting ----

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (FOnDrawCell) FOnDrawCell(this, col, row, rect, state);
}

// Fixed rows paint first, then rows from the top row until one paints nothing, which means it is
// past the bottom. In each row, scrolling columns paint until the first one out of view. The
// current cell gets gdSelected only with goDrawFocusSelected or goRowSelect.
void TCustomGrid::Paint() {
  const TGridRect selection = Selection();
  const bool focused = Focused();
  // Paints the cell unless it is out of view; false when it is.
  auto paintCell = [&](int col, int row) -> bool {
    const TRect rect = CellRect(col, row);
    if (rect == TRect{}) return false;
    TGridDrawState state;
    if (col < FFixedCols || row < FFixedRows) {
      state.Include(gdFixed);
    } else {
      const bool current = col == FCurrent.X && row == FCurrent.Y;
      if (current && focused) state.Include(gdFocused);
      if (selection.Contains(col, row) &&
          (!current || FOptions.Contains(goDrawFocusSelected) || FOptions.Contains(goRowSelect)))
        state.Include(gdSelected);
    }
    // The brush is set before each DrawCell, fixed colour for fixed cells and the grid's colour
    // otherwise.
    Canvas().Brush().SetColor(state.Contains(gdFixed) ? FFixedColor : Color());
    DrawCell(col, row, rect, state);
    return true;
  };
  // Each row: the fixed columns, then the scrolling ones while in view.
  auto paintRow = [&](int row) -> bool {
    bool any = false;
    // paintCell comes first in the or so that it runs for every fixed column; the other order
    // would skip the rest once any is true.
    for (int col = 0; col < FFixedCols; ++col) any = paintCell(col, row) || any;
    for (int col = FTopLeft.X; col < FColCount && paintCell(col, row); ++col) any = true;
    return any;
  };
  for (int row = 0; row < FFixedRows; ++row) paintRow(row);
  // The body is empty: paintRow in the condition does the work and ends the loop at the first row
  // wholly out of view.
  for (int row = FTopLeft.Y; row < FRowCount && paintRow(row); ++row) {
  }
}

// ---- TStringGrid ----

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {
  // FCells is row-major with row * FStoredCols + col; FStoredCols keeps the stride apart from
  // ColCount because GridSizeChanged needs the old stride after ColCount has changed.
  FStoredCols = ColCount();
  FCells.resize(static_cast<size_t>(ColCount() * RowCount()));
}

TStringGrid::~TStringGrid() = default;

// Checks against the current counts and indexes with the stored stride. Example: 5 columns, cell
// (2, 3) is element 3 * 5 + 2 = 17.
const TStringGrid::TCell& TStringGrid::CellAt(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount())
    throw EInvalidGridOperation(GridName(this) + ": cell (" + Num(col) + ", " + Num(row) + ") is outside the " +
                                Num(ColCount()) + " x " + Num(RowCount()) + " grid");
  return FCells[static_cast<size_t>(row * FStoredCols + col)];
}

TStringGrid::TCell& TStringGrid::CellAt(int col, int row) {
  // Reuses the const overload's range check, then removes the const, which is valid because this
  // object is not const.
  return const_cast<TCell&>(static_cast<const TStringGrid*>(this)->CellAt(col, row));
}

AnsiString TStringGrid::Cells(int col, int row) const { return CellAt(col, row).Text; }

void TStringGrid::SetCells(int col, int row, const AnsiString& text) {
  TCell& cell = CellAt(col, row);
  // Setting the same text again does not repaint; SetObjects never repaints, since objects are not
  // drawn.
  if (cell.Text == text) return;
  cell.Text = text;
  Invalidate();
}

TObject* TStringGrid::Objects(int col, int row) const { return CellAt(col, row).Object; }

void TStringGrid::SetObjects(int col, int row, TObject* object) { CellAt(col, row).Object = object; }

// Builds a new array and moves over the cells both sizes share, from the old stride to the new;
// cells outside the new size are dropped and new ones start empty. Example: 5 columns down to 3:
// cell (2, 4) moves from element 22 to element 14.
void TStringGrid::GridSizeChanged(int oldColCount, int oldRowCount) {
  std::vector<TCell> cells(static_cast<size_t>(ColCount() * RowCount()));
  const int cols = std::min(oldColCount, ColCount());
  const int rows = std::min(oldRowCount, RowCount());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      cells[static_cast<size_t>(r * ColCount() + c)] = std::move(FCells[static_cast<size_t>(r * FStoredCols + c)]);
  FCells = std::move(cells);
  FStoredCols = ColCount();
}

// Views are made on first request, one per column, held by the grid and returned as the same
// pointer each time; one made for a column that later disappears stays, and CheckAlive makes it
// throw.
TStrings* TStringGrid::Cols(int col) {
  if (col < 0 || col >= ColCount())
    throw EInvalidGridOperation(GridName(this) + ": Cols[" + Num(col) + "] is out of range (ColCount " +
                                Num(ColCount()) + ")");
  if (static_cast<size_t>(col) >= FColViews.size()) FColViews.resize(static_cast<size_t>(col) + 1);
  auto& view = FColViews[static_cast<size_t>(col)];
  if (!view) view = std::make_unique<TStringGridStrings>(this, true, col);
  return view.get();
}

TStrings* TStringGrid::Rows(int row) {
  if (row < 0 || row >= RowCount())
    throw EInvalidGridOperation(GridName(this) + ": Rows[" + Num(row) + "] is out of range (RowCount " +
                                Num(RowCount()) + ")");
  if (static_cast<size_t>(row) >= FRowViews.size()) FRowViews.resize(static_cast<size_t>(row) + 1);
  auto& view = FRowViews[static_cast<size_t>(row)];
  if (!view) view = std::make_unique<TStringGridStrings>(this, false, row);
  return view.get();
}

// With DefaultDrawing the cell's text is drawn inset by kGridTextMargin; OnDrawCell runs
// afterwards through the base, so a handler draws over it.
void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
  if (DefaultDrawing())
    Canvas().TextRect(rect, rect.Left + kGridTextMargin, rect.Top + kGridTextMargin, Cells(col, row));
  TDrawGrid::DrawCell(col, row, rect, state);
}

// Starts from the stored text, which OnGetEditText may then replace.
AnsiString TStringGrid::GetEditText(int col, int row) {
  AnsiString value = Cells(col, row);
  if (OnGetEditText()) OnGetEditText()(this, col, row, value);
  return value;
}

// The text is stored before OnSetEditText runs, so the handler reads the new value from Cells.
void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
  SetCells(col, row, value);
  TDrawGrid::SetEditText(col, row, value);
}

// ---- TStringGridStrings ----

TStringGridStrings::TStringGridStrings(TStringGrid* grid, bool isColumn, int index)
    : FGrid(grid), FIsColumn(isColumn), FIndex(index) {}

// A view outlives a shrinking of the grid; once its column or row is gone, every access throws.
void TStringGridStrings::CheckAlive() const {
  const int limit = FIsColumn ? FGrid->ColCount() : FGrid->RowCount();
  if (FIndex >= limit)
    throw EInvalidGridOperation(GridName(FGrid) + ": " + (FIsColumn ? "column " : "row ") + Num(FIndex) +
                                " no longer exists");
}

// A column view has one line per row and a row view one per column, fixed cells included.
int TStringGridStrings::GetCount() const {
  CheckAlive();
  return FIsColumn ? FGrid->RowCount() : FGrid->ColCount();
}

AnsiString TStringGridStrings::Get(int index) const {
  CheckIndex(index);
  return FGrid->Cells(ColOf(index), RowOf(index));
}

void* TStringGridStrings::GetObject(int index) const {
  CheckIndex(index);
  return FGrid->Objects(ColOf(index), RowOf(index));
}

void TStringGridStrings::Put(int index, const AnsiString& s) {
  CheckIndex(index);
  FGrid->SetCells(ColOf(index), RowOf(index), s);
}

void TStringGridStrings::PutObject(int index, void* object) {
  CheckIndex(index);
  FGrid->SetObjects(ColOf(index), RowOf(index), static_cast<TObject*>(object));
}

// A column or row has a fixed length, so inserting always throws, as does Delete.
void TStringGridStrings::Insert(int, const AnsiString&) {
  throw EInvalidGridOperation(GridName(FGrid) + ": cells cannot be inserted into a grid's " +
                              (FIsColumn ? "column" : "row"));
}

void TStringGridStrings::Delete(int) {
  throw EInvalidGridOperation(GridName(FGrid) + ": cells cannot be deleted from a grid's " +
                              (FIsColumn ? "column" : "row"));
}

// Empties text and object of every cell but keeps the count.
void TStringGridStrings::Clear() {
  for (int i = 0; i < GetCount(); ++i) {
    FGrid->SetCells(ColOf(i), RowOf(i), {});
    FGrid->SetObjects(ColOf(i), RowOf(i), nullptr);
  }
}

// Writes into the first empty cell and returns its index. Example: cells a, empty, b: Add x writes
// index 1 and returns 1. Throws when no cell is empty.
int TStringGridStrings::Add(const AnsiString& s) {
  for (int i = 0; i < GetCount(); ++i) {
    if (!Get(i).empty()) continue;
    Put(i, s);
    return i;
  }
  throw EInvalidGridOperation(GridName(FGrid) + ": no empty cell left in " + (FIsColumn ? "column " : "row ") +
                              Num(FIndex) + " for Add");
}

void TStringGridStrings::Assign(const TStrings& source) {
  const int count = GetCount();
  // A source longer than the view throws before anything changes; a shorter one leaves the
  // remaining cells empty with no object.
  if (source.Count() > count)
    throw EInvalidGridOperation(GridName(FGrid) + ": " + Num(source.Count()) + " lines do not fit the " +
                                Num(count) + " cells of " + (FIsColumn ? "column " : "row ") + Num(FIndex));
  // Read everything first: the source may be this very view.
  std::vector<std::pair<AnsiString, void*>> lines;
  for (int i = 0; i < source.Count(); ++i) lines.emplace_back(source.Get(i), source.GetObject(i));
  for (int i = 0; i < count; ++i) {
    const bool has = i < static_cast<int>(lines.size());
    FGrid->SetCells(ColOf(i), RowOf(i), has ? lines[static_cast<size_t>(i)].first : AnsiString());
    FGrid->SetObjects(ColOf(i), RowOf(i), has ? static_cast<TObject*>(lines[static_cast<size_t>(i)].second) : nullptr);
  }
}
