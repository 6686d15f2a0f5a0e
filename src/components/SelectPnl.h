// TSelectPanel: the group box through which the user enters one report
// condition: a range (two bound edits with an F2 button each), a list of
// chosen rows (with an F2 button, a delete and a clear button), or the
// user's choice between the two through a check box. The panel builds its
// inner controls itself, lays them out from the text metrics, orders the two
// bounds when the focus leaves it, and gives the texts, rows, saved value
// and job value the condition forms read. It does no server work: its F2
// buttons ask the owning form (UM_CONTROL) to run the form's F2 action.
//
// Sections: enumerations and events; TPlimMaskEdit, TPlimListView,
// TPlimCheckBox; TSelectPanel; registration.
//
// Rules a user of this unit relies on:
// - UserChoice and the check box never disagree. The check box is created
//   checked (at run time as in design mode), because the field defaults to
//   True: a new sp_UserChoice panel shows the range and RangeActive() is
//   true, just as the forms' reading of UserChoice says. Setting UserChoice
//   acts only in sp_UserChoice (elsewhere the value is ignored), and a
//   click on the box in another style is undone.
// - Setting the check box by code raises no click (TBitCheckBox), so the
//   UserChoice setter runs the toggle steps (and OnTypeClick) exactly once.
// - A sorted list (SortListBox) is sorted once after AddRow has completed a
//   row, before duplicates are removed, and when the sort column or
//   direction changes (a header click).
// - A real size change lays the panel out (the platform delivers WM_SIZE);
//   the size exchange of a style change lays out for the new style, never
//   for the old one with the new size.
// - The list column widths are W("W") x the longest text in bytes.
// - The range/list layout subtracts a bevel width of 1: the group box has
//   no bevel of its own, 1 is what the inner panels use.
// - The platform has no drag and dock events, so the panel forwards none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "components/BtChkBox.h"
#include "components/F2Button.h"
#include "components/GSpdBtn.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

class TSelectPanel;

// ---- Enumerations and events (value names are stored in forms and schemes) ----

KULR_ENUM(TSelectStyle, sp_Range, sp_Discrete, sp_UserChoice)
KULR_ENUM(TValueType, vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask)
KULR_ENUM(TDateType, dt_NoneCare, dt_YYYYMMDD, dt_MMDDYYYY, dt_DDMMYYYY, dt_YYMMDD, dt_YYYMMDD)
KULR_ENUM(TCheckDuplicate, cd_None, cd_CheckCase, cd_CaseInsensitive)

// void(SenderParent, Sender): Sender is edBegin, edFinal or ListBox.
KULR_EVENT(TOpenWinClickEvent, TSelectPanel*, TWinControl*);
// void(Sender, var Accept)
KULR_EVENT(TDeleteClickEvent, TObject*, bool&);
// void(Sender, NowStyle, var NewStyle, var Accept)
KULR_EVENT(TStyleChangingEvent, TObject*, TSelectStyle, TSelectStyle&, bool&);
// void(Sender, OldStyle, NewStyle)
KULR_EVENT(TStyleChangeEvent, TObject*, TSelectStyle, TSelectStyle);
// void(Sender, Item, Index, IsSelect)
KULR_EVENT(TListViewSelectItemEvent, TObject*, TListItem*, int32_t, bool);
// void(Sender, Item, Change)
KULR_EVENT(TListViewDataChangeEvent, TObject*, TListItem*, TItemChange);
// void(Sender, Item, Change, var AllowChange)
KULR_EVENT(TListViewDataChangingEvent, TObject*, TListItem*, TItemChange, bool&);

// ---- Inner control classes ----

// A bound edit: while LockChange is set, a text change raises no OnChange.
class TPlimMaskEdit : public TMaskEdit {
  KULR_CLASS(TPlimMaskEdit, TMaskEdit)
  explicit TPlimMaskEdit(TComponent* owner) : TMaskEdit(owner) {}

  bool LockChange() const { return FLockChange; }
  void SetLockChange(bool value) { FLockChange = value; }

protected:
  void Change() override;

private:
  bool FLockChange = false;
};

// The list of chosen rows. Each row is an item whose caption is column 0 and
// whose sub-items are the further columns; after AddRow every row has the
// same number of sub-items.
class TPlimListView : public TListView {
  KULR_CLASS(TPlimListView, TListView)
  explicit TPlimListView(TComponent* owner) : TListView(owner) {}

  // Whether AddRow recomputes the column widths.
  bool ColumnsAutoSize() const { return FColumnsAutoSize; }
  void SetColumnsAutoSize(bool value) { FColumnsAutoSize = value; }

  // Adds one row (caption = values[0], sub-items = the rest): missing
  // columns are added as "Data1", "Data2", ... by position, shorter rows
  // are padded with empty sub-items, a sorted list is sorted once, the
  // owning panel removes duplicates and, with ColumnsAutoSize, the widths
  // are recomputed. False for no values or when anything failed on the way
  // (the row may then be partly there); never raises.
  bool AddRow(const std::vector<AnsiString>& values);
  // Adds rows as AddRow does, but sorts, removes duplicates and sizes the
  // columns once, after the last row. The same list comes out as from AddRow
  // row by row whenever the duplicate check removes only rows next to each
  // other in the sorted order (no check, or a sort on the first column);
  // False, with no row added, when a row has no values.
  bool AddRows(const std::vector<std::vector<AnsiString>>& rows);
  void ClearRows();
  // Column 0: W x the longest of its caption and the row captions; column
  // i: W x the longest of its caption and the rows' sub-item i-1; W is the
  // width of "W" in the list's font, lengths in bytes.
  void AutoSizeColumns();

protected:
  // A left press first moves the focus here; it is processed only when the
  // list then has the focus.
  void LButtonDown(TShiftState shift, int x, int y) override;

private:
  bool FColumnsAutoSize = true;
};

// The range/list switch of a user-choice panel.
class TPlimCheckBox : public TBitCheckBox {
  KULR_CLASS(TPlimCheckBox, TBitCheckBox)
  explicit TPlimCheckBox(TComponent* owner) : TBitCheckBox(owner) {}
};

// ---- TSelectPanel ----

class TSelectPanel : public TGroupBox {
  KULR_CLASS(TSelectPanel, TGroupBox)

  // 353 x 45 with the inner controls (all owned by the panel) laid out for
  // one row of range controls.
  explicit TSelectPanel(TComponent* owner);
  ~TSelectPanel() override;

  // ---- Inner controls (forms address edBegin, edFinal and ListBox) ----
  TPlimCheckBox* chkUserChoice = nullptr;
  TPanel* pnRange = nullptr;
  TLabel* lblBegin = nullptr;
  TPlimMaskEdit* edBegin = nullptr;
  TF2Button* btnBegin = nullptr;
  TLabel* lblFinal = nullptr;
  TPlimMaskEdit* edFinal = nullptr;
  TF2Button* btnFinal = nullptr;
  TPanel* pnList = nullptr;
  TF2Button* btnList = nullptr;
  TGSpeedButton* btnDelete = nullptr;
  TGSpeedButton* btnClear = nullptr;
  TPlimListView* ListBox = nullptr;

  // ---- Published properties ----
  TSelectStyle Style() const { return FStyle; }
  // OnStyleChanging may refuse or replace the style; then the visible area
  // is decided, the size exchanged (to or from sp_Range, UseVertical False,
  // not loading), the panel laid out, OnStyleChange raised and the style
  // stored. EConvertError for a value outside TSelectStyle.
  void SetStyle(TSelectStyle value);
  TValueType ValueType() const { return FValueType; }
  void SetValueType(TValueType value);
  TDateType DateType() const { return FDateType; }
  void SetDateType(TDateType value);
  const AnsiString& DateSign() const { return FDateSign; }
  void SetDateSign(const AnsiString& value) { FDateSign = value; }
  bool AutoChangeDateSite() const { return FAutoChangeDateSite; }
  void SetAutoChangeDateSite(bool value) { FAutoChangeDateSite = value; }
  // Entry 0: the label of the one-row layout; entry 1: of the two-row one.
  // Setting keeps at most two entries; a missing entry 1 shows entry 0, an
  // empty list leaves the label as it is.
  TStrings* BeginWords() const { return FBeginWords.get(); }
  void SetBeginWords(TStrings* value);
  TStrings* FinalWords() const { return FFinalWords.get(); }
  void SetFinalWords(TStrings* value);
  const AnsiString& HintWord() const { return FHintWord; }
  void SetHintWord(const AnsiString& value);
  // Hints of the inner controls by position (chkUserChoice, edBegin,
  // btnBegin, edFinal, btnFinal, ListBox, btnList, btnDelete, btnClear).
  // Each change of the list gives the controls below its count their entry;
  // setting copies the list (null is ignored).
  TStrings* ChildHints() const { return FChildHints.get(); }
  void SetChildHints(TStrings* value);
  bool UserChoice() const { return FUserChoice; }
  // In sp_UserChoice: sets the check box, then switches the area and raises
  // OnTypeClick as a click does; the value it already has does nothing.
  void SetUserChoice(bool value);
  const AnsiString& EditMask() const { return FEditMask; }
  // Keeps edBegin's text without a change notification and records the
  // empty text of the new mask in EmptyMaskText.
  void SetEditMask(const AnsiString& value);
  const AnsiString& Discard() const { return FDiscard; }
  void SetDiscard(const AnsiString& value) { FDiscard = value; }
  bool UseDiscard() const { return FUseDiscard; }
  void SetUseDiscard(bool value) { FUseDiscard = value; }
  bool CanOpenWin() const { return FCanOpenWin; }
  void SetCanOpenWin(bool value);
  int32_t GlyphIndex() const { return FGlyphIndex; }
  // A failure leaves the three F2 buttons at glyph 0 and the old value.
  void SetGlyphIndex(int32_t value);
  bool UseVertical() const { return FUseVertical; }
  // Ignored unless the style is sp_Range.
  void SetUseVertical(bool value);
  int32_t OtherWidth() const { return FOtherWidth; }
  void SetOtherWidth(int32_t value) { FOtherWidth = value; }
  int32_t OtherHeight() const { return FOtherHeight; }
  void SetOtherHeight(int32_t value) { FOtherHeight = value; }
  TCheckDuplicate CheckDuplicate() const { return FCheckDuplicate; }
  // Anything but cd_None turns SortListBox on first.
  void SetCheckDuplicate(TCheckDuplicate value);
  bool SortListBox() const { return FSortListBox; }
  void SetSortListBox(bool value);
  // Reading gives a scratch list refilled on each read (do not keep it);
  // writing rebuilds the columns with widths following the content.
  TStrings* ColumnCaptions() const;
  void SetColumnCaptions(TStrings* value);
  TListColumns* Columns() const { return ListBox->Columns(); }
  void SetColumns(TListColumns* value) { ListBox->SetColumns(value); }
  TListItems* Items() const { return ListBox->Items(); }
  void SetItems(TListItems* value) { ListBox->SetItems(value); }
  bool ShowColumnHeader() const { return ListBox->ShowColumnHeaders(); }
  void SetShowColumnHeader(bool value) { ListBox->SetShowColumnHeaders(value); }
  bool HideSelection() const { return ListBox->HideSelection(); }
  void SetHideSelection(bool value) { ListBox->SetHideSelection(value); }
  bool ColumnsAutoSize() const { return ListBox->ColumnsAutoSize(); }
  void SetColumnsAutoSize(bool value) { ListBox->SetColumnsAutoSize(value); }

  // ---- Unpublished state ----
  // The text edBegin shows under the current mask when nothing is typed.
  const AnsiString& EmptyMaskText() const { return FEmptyMaskText; }
  int32_t SortColumn() const { return FSortColumn; }
  bool SortAscending() const { return FSortAscending; }

  // ---- Behaviour ----
  // sp_Range, or sp_UserChoice with the check box checked.
  bool RangeActive() const;
  // Sorts by column as a header click does: the same column again inverts
  // the direction, another one sorts it ascending.
  void SortByColumn(int column);
  // Deletes consecutive rows with equal captions (cd_CheckCase exactly,
  // cd_CaseInsensitive after the locale's upper-casing).
  void RemoveDuplicates();
  // Focuses the panel and, when the list is the active input, the list.
  void SetFocus() override;
  // Enables or disables the panel and every control inside it.
  void SetEnabled(bool value) override;
  // Orders the bounds (by ValueType), then raises OnExit.
  void DoExit() override;
  void Loaded() override;

  // ---- Saved value and job value ----
  // The style name, then 0x03-separated fields: the two bound texts (range),
  // "True"/"False" for the user's choice, or the rows (caption, each
  // sub-item after 0x01, each row ended by 0x04).
  AnsiString SaveValue() const;
  // Reads a saved value back without changing Style. An unreadable list
  // raises Exception "parse spSaveValue error"; an unknown style name is
  // ignored.
  void LoadSaveValue(const AnsiString& value);
  // With the range active: [#4, begin text, final text]; otherwise
  // [#5, row 1, ..., row n] with each row [caption, sub-items...].
  Variant JobValue() const;

  // ---- Events ----
  const TOpenWinClickEvent& OnOpenWinClick() const { return FOnOpenWinClick; }
  void SetOnOpenWinClick(const TOpenWinClickEvent& h) { FOnOpenWinClick = h; }
  const TNotifyEvent& OnClearClick() const { return FOnClearClick; }
  void SetOnClearClick(const TNotifyEvent& h) { FOnClearClick = h; }
  const TDeleteClickEvent& OnDeleteClick() const { return FOnDeleteClick; }
  void SetOnDeleteClick(const TDeleteClickEvent& h) { FOnDeleteClick = h; }
  const TNotifyEvent& OnTypeClick() const { return FOnTypeClick; }
  void SetOnTypeClick(const TNotifyEvent& h) { FOnTypeClick = h; }
  const TStyleChangingEvent& OnStyleChanging() const { return FOnStyleChanging; }
  void SetOnStyleChanging(const TStyleChangingEvent& h) { FOnStyleChanging = h; }
  const TStyleChangeEvent& OnStyleChange() const { return FOnStyleChange; }
  void SetOnStyleChange(const TStyleChangeEvent& h) { FOnStyleChange = h; }
  const TListViewSelectItemEvent& OnItemSelect() const { return FOnItemSelect; }
  void SetOnItemSelect(const TListViewSelectItemEvent& h) { FOnItemSelect = h; }
  const TListViewDataChangeEvent& OnItemChange() const { return FOnItemChange; }
  void SetOnItemChange(const TListViewDataChangeEvent& h) { FOnItemChange = h; }
  const TListViewDataChangingEvent& OnItemChanging() const { return FOnItemChanging; }
  void SetOnItemChanging(const TListViewDataChangingEvent& h) { FOnItemChanging = h; }

protected:
  // A size change or WM_SIZE to itself: the whole layout.
  void WMSize() override;
  void FontChanged() override;

private:
  // ---- Layout ----
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void SizeCheckBox();
  void LayOut(TSelectStyle style);
  void PlaceRangeTwoRows();
  void PlaceRangeOneRow();
  void PlaceList();
  void DecideVisibleArea(TSelectStyle style);
  bool ExchangeAllowed() const;
  void ExchangeSize();
  void ApplyToggle();
  void ApplyHints();
  void SetWords(TStringList& stored, TStrings* value, TLabel* label);
  void WordsChanged(TStrings& sender);

  // ---- Bounds ordering ----
  bool ShouldExchange(const AnsiString& b, const AnsiString& f) const;
  double ReadDate(const AnsiString& text) const;

  // ---- Rows ----
  friend class TPlimListView;
  int CompareRows(TListItem* a, TListItem* b) const;
  void ReadRows(const AnsiString& field);

  // ---- Inner event handlers ----
  void InnerClick(TObject* sender);
  void InnerDblClick(TObject* sender);
  void OwnClick(TObject* sender);
  void OwnDblClick(TObject* sender);
  void InnerMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void InnerMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void InnerMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void OwnMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void OwnMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void OwnMouseMove(TObject* sender, TShiftState shift, int x, int y);
  void InnerKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void InnerKeyUp(TObject* sender, uint16_t& key, TShiftState shift);
  void InnerKeyPress(TObject* sender, char& key);
  void ListSelectItem(TObject* sender, TListItem* item, bool selected);
  void ListChange(TObject* sender, TListItem* item, TItemChange change);
  void ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow);
  void ListColumnClick(TObject* sender, TListColumn* column);
  void ListCompare(TObject* sender, TListItem* a, TListItem* b, intptr_t data, int& compare);
  void CheckBoxClick(TObject* sender);
  void F2ButtonClick(TObject* sender);
  void DeleteClick(TObject* sender);
  void ClearClick(TObject* sender);
  TPoint ToPanel(TObject* sender, int x, int y) const;

  bool FBuilt = false;
  TSelectStyle FStyle = sp_Range;
  bool FStyleChanging = false;     // inside SetStyle: lay out for FNewStyle
  TSelectStyle FNewStyle = sp_Range;
  TValueType FValueType = vt_String;
  TDateType FDateType = dt_NoneCare;
  AnsiString FDateSign = "/";
  bool FAutoChangeDateSite = true;
  std::unique_ptr<TStringList> FBeginWords;
  std::unique_ptr<TStringList> FFinalWords;
  bool FSettingWords = false;
  AnsiString FHintWord;
  std::unique_ptr<TStringList> FChildHints;
  bool FSettingHints = false;
  bool FUserChoice = true;
  AnsiString FEditMask;
  AnsiString FEmptyMaskText;
  AnsiString FDiscard;
  bool FUseDiscard = false;
  bool FCanOpenWin = true;
  int32_t FGlyphIndex = 8;
  bool FUseVertical = false;
  int32_t FOtherWidth = 200;
  int32_t FOtherHeight = 105;
  TCheckDuplicate FCheckDuplicate = cd_None;
  bool FSortListBox = false;
  std::unique_ptr<TStringList> FColumnCaptions;  // the getter's scratch list
  int32_t FSortColumn = 0;
  bool FSortAscending = true;
  bool FEnabledValue = true;  // the last value given to Enabled
  TOpenWinClickEvent FOnOpenWinClick;
  TNotifyEvent FOnClearClick;
  TDeleteClickEvent FOnDeleteClick;
  TNotifyEvent FOnTypeClick;
  TStyleChangingEvent FOnStyleChanging;
  TStyleChangeEvent FOnStyleChange;
  TListViewSelectItemEvent FOnItemSelect;
  TListViewDataChangeEvent FOnItemChange;
  TListViewDataChangingEvent FOnItemChanging;
};

// Registers TPlimMaskEdit, TPlimListView, TPlimCheckBox and TSelectPanel
// (with the button and check box classes they use) for form resources;
// calling it again is harmless.
void RegisterSelectPnlClasses();
