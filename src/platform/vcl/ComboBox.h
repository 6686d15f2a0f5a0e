// The combo box: a list of items with a text, editable or list-only, with a
// drop-down list drawn by the control or by the owner. Code against user:
// setting ItemIndex or Text by code raises nothing; a user's selection
// raises OnClick, OnChange and OnSelect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/ControlItems.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrlsTypes.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

// A list of items with a text. Styles: csDropDown (editable, the default)
// and csSimple (editable, list always shown) take typed text;
// csDropDownList and the owner-drawn styles only select items.
//
// Typing rule in the editable styles: typing goes through the same editing
// rules as TCustomEdit (bytes, MaxLength, double-byte characters whole).
// After each user edit that changes the text, ItemIndex becomes the index
// of the first item whose text equals the typed text exactly (ASCII letters
// compared without case, other bytes exactly), otherwise -1, and OnChange
// is raised. The typed text itself is never altered: no auto-completion, so
// nothing the user typed is lost.
//
// In the list styles, typing a character selects the next item (after the
// selected one, wrapping round) whose text starts with it (ASCII letters
// without case; a double-byte character is matched whole once its trail
// byte arrives).
//
// A user selection (Up/Down/Page Up/Page Down, and Home/End in the list
// styles; ClickItem on the open list; typing in the list styles) sets the
// text to the item's text and raises OnClick, OnChange and OnSelect, in
// that order, when the selection moved. Alt+Down, Alt+Up and F4 open or
// close the list (OnDropDown, OnCloseUp); Enter and Esc on an open list
// close it and go no further (no default or cancel button answers).
class TCustomComboBox : public TWinControl, private TControlItems::IOwner {
  KULR_CLASS(TCustomComboBox, TWinControl)

  // Closed: the field and its button (pressed while dropped down).
  void PaintOn(TCanvas& canvas) override;
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;
  void BeforeDestruction() override;

  TStrings* Items() const;
  // Copies items (not null) into Items; selects nothing.
  void SetItems(TStrings* items);
  // -1: none. By code: raises NO OnChange (nor anything else); the text
  // becomes the item's text (-1: the empty text). EListError outside
  // -1..Count-1.
  int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int index);
  // By code: silent. In the editable styles ItemIndex follows the typing
  // rule's match; in the list styles a matching item is selected (its own
  // text kept), and a text that matches none selects nothing and leaves
  // the text empty.
  void SetText(const AnsiString& text) override;
  // Switching to a list style drops a text that is not the selected item's.
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  // EInvalidOperation when not positive.
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  // Bytes the user may type (0: no limit), as TCustomEdit's.
  int MaxLength() const;
  void SetMaxLength(int value);
  // The height of the csOwnerDrawFixed items and the start of every
  // csOwnerDrawVariable measure; the other styles use the font's line
  // height. EInvalidOperation when not positive.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  const AnsiString& ImeName() const { return FImeName; }
  void SetImeName(const AnsiString& value) { FImeName = value; }
  // Opening raises OnDropDown, closing OnCloseUp; csSimple never opens.
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool value);

  // The editable part's selection (byte offsets), as TCustomEdit's.
  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  AnsiString SelText() const;
  void SelectAll();
  // The user clicks item index on the open list (or the shown list of
  // csSimple): selects it as a user does and closes the list. EListError
  // outside the items.
  void ClickItem(int index);
  // The rectangle of item index in the list (below the control when it is
  // a drop-down), for the drawing hooks.
  TRect ItemRect(int index) const;

  TCanvas& Canvas() { return FCanvas; }
  // Draws the open list's items (OnDrawItem in the owner-drawn styles).
  void Repaint() override;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& h) { FOnChange = h; }
  const TNotifyEvent& OnSelect() const { return FOnSelect; }
  void SetOnSelect(const TNotifyEvent& h) { FOnSelect = h; }
  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const TNotifyEvent& h) { FOnDropDown = h; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& h) { FOnCloseUp = h; }
  const TDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TDrawItemEvent& h) { FOnDrawItem = h; }
  const TMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMeasureItemEvent& h) { FOnMeasureItem = h; }

  void DoEnter() override;
  void DoExit() override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  // A left press toggles the list in the list styles and on the drop
  // button (the square at the right end, as wide as the control is high) of
  // csDropDown; elsewhere in an editable style it places the caret.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // A click from the input door (a press and release on the control) raises
  // nothing: only a selection raises OnClick. Code's Click raises OnClick.
  void Click() override;
  // ItemIndex and Text read from a form resource are applied once Items is
  // there.
  void Loaded() override;

  // Whether the style takes typed text.
  bool IsEditable() const { return FStyle == csDropDown || FStyle == csSimple; }

protected:
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  void FontChanged() override;

private:
  class TComboEdit;
  friend class TComboEdit;

  void ItemInserted(int index) override;
  void ItemDeleted(int index) override;
  void ItemsCleared() override;
  void ItemsMoved(const std::vector<int>& newIndexOf) override;
  // The user moved the selection to index: text, OnClick, OnChange, OnSelect.
  void UserSelect(int index);
  // The first item equal to text (ASCII letters without case); -1.
  int FindExact(const AnsiString& text) const;
  // The editable part changed by the user.
  void EditTextChanged(const AnsiString& text);
  // Sets the shown text without events (and the edit part's).
  void ShowText(const AnsiString& text);
  int ItemHeightOf(int index) const;
  void TypeInList(char key);

  std::unique_ptr<TControlItems> FItems;
  TComboEdit* FEdit = nullptr;  // the editable part: no parent, no owner
  int FItemIndex = -1;
  TComboBoxStyle FStyle = csDropDown;
  int FDropDownCount = 8;
  bool FSorted = false;
  int FItemHeight = 16;
  AnsiString FImeName;
  bool FDroppedDown = false;
  bool FShowing = false;  // ShowText is setting the text
  bool FSwallowClick = false;  // a press on the control: its door click raises nothing
  int FLoadedItemIndex = -2;   // ItemIndex given while loading; -2: none
  char FPendingLead = 0;  // list styles: a lead byte typed
  TCanvas FCanvas;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnSelect;
  TNotifyEvent FOnDropDown;
  TNotifyEvent FOnCloseUp;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

class TComboBox : public TCustomComboBox {
  KULR_CLASS(TComboBox, TCustomComboBox)
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};
