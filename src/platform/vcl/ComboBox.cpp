/*
 * Implements the combo box around three parts: an item list that reports its changes back through
 * the IOwner callbacks, a selected index, and a private edit that does the typing in the editable
 * styles. Changes made by code (SetItemIndex, SetText, SetStyle) go through ShowText, which sets
 * both texts without raising events. Changes made by the user (keys, the mouse, ClickItem, typing
 * in the list styles) end in UserSelect, which raises Click, Change and Select, while typing in
 * the edit comes back through EditTextChanged. While a resource loads, ItemIndex waits in
 * FLoadedItemIndex until Loaded, after Items has been read. The item callbacks either keep
 * FItemIndex on the same item or reset it to -1.
 */
#include "platform/vcl/ComboBox.h"

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

// The editable part of a combo box: an edit with no parent and no owner,
// so that typing follows exactly the edit's rules; it reports the user's
// changes to its combo box.
class TCustomComboBox::TComboEdit : public TCustomEdit {
public:
  // The edit gets no owner, so no component list holds it; the combo frees it itself, in
  // BeforeDestruction or in the destructor.
  explicit TComboEdit(TCustomComboBox& combo) : TCustomEdit(nullptr), FCombo(combo) {}

protected:
  void Change() override {
    TCustomEdit::Change();
    // ShowText raises FShowing while it sets the edit's text, so text set by code is not reported
    // as a user edit. Without this check, SetItemIndex would reach EditTextChanged and raise
    // OnChange.
    if (!FCombo.FShowing) FCombo.EditTextChanged(Text());
  }
  // In the list styles the edit still exists and holds the shown text, but it refuses every
  // change.
  bool CanModify() const override { return TCustomEdit::CanModify() && FCombo.IsEditable(); }

private:
  TCustomComboBox& FCombo;
};

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TControlItems>(static_cast<TControlItems::IOwner&>(*this))) {
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FEdit = NewObject<TComboEdit>(*this);
  // FontChanged keeps the edit's font in step after this first copy.
  FEdit->SetFont(Font());
}

TCustomComboBox::~TCustomComboBox() {
  // Normally freed in BeforeDestruction; a combo deleted without Free still
  // releases its editable part.
  FreeAndNil(FEdit);
}

void TCustomComboBox::BeforeDestruction() {
  // FreeAndNil leaves FEdit null, so the destructor has nothing left to free, and the null checks
  // in ShowText and FontChanged skip the edit once it is gone.
  FreeAndNil(FEdit);
  TWinControl::BeforeDestruction();
}

TStrings* TCustomComboBox::Items() const { return FItems.get(); }

void TCustomComboBox::SetItems(TStrings* items) {
  // A null list raises before Items changes.
  if (items == nullptr) throw EInvalidOperation(Describe(this) + ".Items: no list given");
  FItems->Assign(*items);
}

void TCustomComboBox::ShowText(const AnsiString& text) {
  // The flag stays raised only for this call, which covers the edit's Change that FEdit->SetText
  // fires.
  TFlagScope showing(FShowing);
  // TControl's SetText is called, not this class's override, so no matching and no recursion take
  // place.
  TControl::SetText(text);
  if (FEdit != nullptr) {
    FEdit->SetText(text);
    // A shown item's text is selected, as a choice from the list leaves it.
    FEdit->SelectAll();
  }
}

int TCustomComboBox::FindExact(const AnsiString& text) const {
  const int cp = EditCodePage(*Font());
  for (int i = 0; i < FItems->Count(); ++i) {
    const AnsiString item = FItems->Get(i);
    // The cheap size test runs before CompareText. The first match wins: with items "Apple" and
    // "apple", the text "APPLE" gives 0.
    if (item.size() == text.size() && CompareText(item, text, cp) == 0) return i;
  }
  return -1;
}

void TCustomComboBox::SetItemIndex(int index) {
  // During loading, Items may not have been read yet, so the index is only stored and Loaded
  // applies it.
  if (IsLoading()) {
    FLoadedItemIndex = index;
    return;
  }
  // The valid range includes -1. With 3 items, -1 through 2 pass and 3 goes to IndexError.
  if (index < -1 || index >= FItems->Count()) IndexError(this, index);
  FItemIndex = index;
  ShowText(index >= 0 ? FItems->Get(index) : AnsiString());
  Invalidate();
}

void TCustomComboBox::SetText(const AnsiString& text) {
  if (IsLoading()) {
    // During loading, no matching is done, because the items may still be missing. Loaded runs
    // SetText again.
    ShowText(text);
    return;
  }
  const int match = FindExact(text);
  // Both style groups take the match as ItemIndex. Only the shown text differs: the typed text, or
  // the item's own text. For example, "apple" against the item "Apple" shows "Apple" in a list
  // style.
  FItemIndex = match;
  if (IsEditable())
    ShowText(text);
  else
    ShowText(match >= 0 ? FItems->Get(match) : AnsiString());
  Invalidate();
}

void TCustomComboBox::Loaded() {
  // The base Loaded runs first, so SetItemIndex and SetText below take their normal paths instead
  // of storing again.
  TWinControl::Loaded();
  if (FLoadedItemIndex != -2) {
    const int index = FLoadedItemIndex;
    // The marker is reset before the index is applied, so a later Loaded does not apply it twice.
    FLoadedItemIndex = -2;
    // A loaded index of -1 together with a non-empty text lets the text win. For example,
    // ItemIndex -1 with Text "abc" falls through to SetText("abc").
    if (index >= 0 || Text().empty()) {
      SetItemIndex(index);
      return;
    }
  }
  // Re-applying the text computes FItemIndex from it now that the items are present.
  SetText(Text());
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  // Values above csOwnerDrawVariable, the last style, are rejected.
  CheckEnum(this, "Style", value, csOwnerDrawVariable);
  if (value == FStyle) return;
  FStyle = value;
  if (FStyle == csSimple && FDroppedDown) {
    FDroppedDown = false;
    // Switching to csSimple closes an open list and raises OnCloseUp.
    CloseUp();
  }
  // A list style shows only the selected item's text, so typed text is dropped here. During
  // loading this is skipped, because Items comes last.
  if (!IsEditable() && !IsLoading()) ShowText(FItemIndex >= 0 ? FItems->Get(FItemIndex) : AnsiString());
  Invalidate();
}

void TCustomComboBox::SetDropDownCount(int value) {
  if (value <= 0)
    throw EInvalidOperation(Describe(this) + ".DropDownCount: " + std::to_string(value) + " is not positive");
  FDropDownCount = value;
}

void TCustomComboBox::SetSorted(bool value) {
  if (value == FSorted) return;
  FSorted = value;
  // The list's own sorting follows this flag.
  FItems->SetSortedTracked(value);
}

int TCustomComboBox::MaxLength() const { return FEdit->MaxLength(); }

void TCustomComboBox::SetMaxLength(int value) {
  try {
    // The edit enforces the limit. Its error is raised again, naming this combo and the property.
    FEdit->SetMaxLength(value);
  } catch (const EInvalidOperation&) {
    throw EInvalidOperation(Describe(this) + ".MaxLength: " + std::to_string(value) + " is negative");
  }
}

void TCustomComboBox::SetItemHeight(int value) {
  if (value <= 0)
    throw EInvalidOperation(Describe(this) + ".ItemHeight: " + std::to_string(value) + " is not positive");
  FItemHeight = value;
  Invalidate();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  if (value == FDroppedDown) return;
  // csSimple can never open, but it can still be closed.
  if (value && FStyle == csSimple) return;
  // The state is set before DropDown or CloseUp runs, so a handler reads the new DroppedDown.
  FDroppedDown = value;
  Invalidate();
  if (value)
    DropDown();
  else
    CloseUp();
}

int TCustomComboBox::SelStart() const { return FEdit->SelStart(); }
// The selection forwarders reach the edit in every style, including the list styles, where the
// edit holds the shown item's text.
void TCustomComboBox::SetSelStart(int value) { FEdit->SetSelStart(value); }
int TCustomComboBox::SelLength() const { return FEdit->SelLength(); }
void TCustomComboBox::SetSelLength(int value) { FEdit->SetSelLength(value); }
AnsiString TCustomComboBox::SelText() const { return FEdit->SelText(); }
void TCustomComboBox::SelectAll() { FEdit->SelectAll(); }

void TCustomComboBox::ClickItem(int index) {
  if (index < 0 || index >= FItems->Count()) IndexError(this, index);
  // csSimple always shows its list, so it is exempt from this check.
  if (FStyle != csSimple && !FDroppedDown)
    throw EInvalidOperation(Describe(this) + ": the list is not open, so item " + std::to_string(index) +
                            " cannot be clicked");
  // The list closes as the mouse chooses, then the choice arrives.
  SetDroppedDown(false);
  UserSelect(index);
}

int TCustomComboBox::ItemHeightOf(int index) const {
  switch (FStyle) {
    case csOwnerDrawFixed:
      return FItemHeight;
    case csOwnerDrawVariable: {
      int height = FItemHeight;
      // MeasureItem is a non-const hook, hence the cast. The handler starts from FItemHeight: with
      // 16, a handler that sets 24 makes that item 24 high.
      const_cast<TCustomComboBox*>(this)->MeasureItem(index, height);
      return height;
    }
    default:
      return LineHeightOf(*Font());
  }
}

TRect TCustomComboBox::ItemRect(int index) const {
  if (index < 0 || index >= FItems->Count()) IndexError(this, index);
  // The list begins below the control. With Height 21 and fixed items 16 high, item 2 spans y
  // 53..69.
  int y = Height();
  // Each call sums the heights of every earlier item, so in csOwnerDrawVariable it calls
  // MeasureItem once for each of them.
  for (int i = 0; i < index; ++i) y += ItemHeightOf(i);
  return Rect(0, y, Width(), y + ItemHeightOf(index));
}

void TCustomComboBox::Repaint() {
  TWinControl::Repaint();
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  FCanvas.Brush().SetColor(Color());
  const bool focused = Focused();
  // In the list styles the closed field draws the selected item itself. Its rectangle leaves out
  // the square drop button: a control 145 by 21 gets a field 124 wide.
  if (!IsEditable() && FItemIndex >= 0) {
    TOwnerDrawState state{odComboBoxEdit};
    if (focused) state.Include(odSelected).Include(odFocused);
    DrawItem(FItemIndex, Rect(0, 0, std::max(0, Width() - Height()), Height()), state);
  }
  // The items are drawn only while the list is open, or always for csSimple.
  if (!FDroppedDown && FStyle != csSimple) return;
  // At most DropDownCount items are drawn, starting from item 0.
  const int shown = std::min(FItems->Count(), FDropDownCount);
  for (int i = 0; i < shown; ++i) {
    TOwnerDrawState state;
    if (i == FItemIndex) state.Include(odSelected);
    DrawItem(i, ItemRect(i), state);
  }
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  const bool ownerDraw = FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable;
  // An owner-drawn style with no handler falls back to plain text. A handler set on a
  // non-owner-drawn style is never called.
  if (ownerDraw && FOnDrawItem) {
    FOnDrawItem(this, index, rect, state);
    return;
  }
  FCanvas.TextRect(rect, rect.Left + 2, rect.Top, FItems->Get(index));
}

void TCustomComboBox::MeasureItem(int index, int& height) {
  // With no handler, height keeps the value it came with.
  if (FOnMeasureItem) FOnMeasureItem(this, index, height);
}

void TCustomComboBox::FontChanged() {
  TWinControl::FontChanged();
  if (FEdit != nullptr) FEdit->SetFont(Font());
}

void TCustomComboBox::Change() {
  if (FOnChange) FOnChange(this);
}

void TCustomComboBox::Select() {
  if (FOnSelect) FOnSelect(this);
}

void TCustomComboBox::DropDown() {
  if (FOnDropDown) FOnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

void TCustomComboBox::Click() {
  // MouseDown sets the flag for every left press, so the click that the press produces is eaten
  // here, and the flag is cleared.
  if (FSwallowClick) {
    FSwallowClick = false;
    return;
  }
  TWinControl::Click();
}

void TCustomComboBox::UserSelect(int index) {
  // Nothing happens when the selection and its text are already in place, so Up on item 0 raises
  // nothing. After the user edits the text, reselecting the same index restores the text and does
  // raise the events.
  if (index == FItemIndex && Text() == FItems->Get(index)) return;
  FItemIndex = index;
  ShowText(FItems->Get(index));
  Invalidate();
  // The flag is cleared so that a pending press, as in ClickItem after MouseDown, does not swallow
  // the Click that follows.
  FSwallowClick = false;
  Click();
  Change();
  Select();
}

void TCustomComboBox::EditTextChanged(const AnsiString& text) {
  // The base SetText keeps the typed text as it is. The index is searched again on every change,
  // and the text is never completed.
  TControl::SetText(text);
  FItemIndex = FindExact(text);
  Invalidate();
  Change();
}

void TCustomComboBox::DoEnter() {
  if (IsEditable()) FEdit->SelectAll();
  TWinControl::DoEnter();
}

void TCustomComboBox::DoExit() {
  // Leaving the control drops a half-typed double-byte character and closes the list.
  FPendingLead = 0;
  SetDroppedDown(false);
  TWinControl::DoExit();
}

void TCustomComboBox::KeyDown(uint16_t& key, TShiftState shift) {
  // The base class runs first, so an OnKeyDown handler that sets key to 0 stops everything below.
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool alt = shift.Contains(ssAlt);
  // Alt+F4 is left alone. In csSimple the key is still consumed, but the list does not toggle.
  if (((key == VK_DOWN || key == VK_UP) && alt) || (key == VK_F4 && !alt)) {
    key = 0;
    if (FStyle != csSimple) SetDroppedDown(!FDroppedDown);
    return;
  }
  if (FDroppedDown && (key == VK_RETURN || key == VK_ESCAPE)) {
    // Closing the list uses the key: no default or cancel button answers.
    key = 0;
    SetDroppedDown(false);
    return;
  }
  const int count = FItems->Count();
  const int current = FItemIndex;
  // One page is DropDownCount-1 items, at least 1: the default of 8 moves 7 at a time.
  const int page = std::max(1, FDropDownCount - 1);
  // -2 means "no navigation key". -1 cannot serve here, because End on an empty list yields -1.
  int target = -2;
  switch (key) {
    case VK_UP: target = current <= 0 ? 0 : current - 1; break;
    // With nothing selected, Down and Up both go to item 0. Next goes from 0: with 10 items it
    // reaches min(9, 7) = 7.
    case VK_DOWN: target = current < 0 ? 0 : std::min(count - 1, current + 1); break;
    case VK_PRIOR: target = std::max(0, current - page); break;
    case VK_NEXT: target = std::min(count - 1, std::max(current, 0) + page); break;
    case VK_HOME:
      // In the editable styles, Home and End fall through to the edit and move the caret.
      if (!IsEditable()) target = 0;
      break;
    case VK_END:
      if (!IsEditable()) target = count - 1;
      break;
    default: break;
  }
  if (target != -2) {
    key = 0;
    FPendingLead = 0;
    // On an empty list the key is still consumed, but nothing is selected.
    if (count > 0) UserSelect(target);
    return;
  }
  if (IsEditable()) FEdit->KeyDown(key, shift);
}

void TCustomComboBox::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key == 0) return;
  // Enter, Esc and Tab belong to the form.
  if (key == '\r' || key == 27 || key == '\t') return;
  if (IsEditable())
    FEdit->KeyPress(key);
  else
    TypeInList(key);
}

void TCustomComboBox::TypeInList(char key) {
  const auto byte = static_cast<unsigned char>(key);
  const int cp = EditCodePage(*Font());
  AnsiString prefix;
  // A pending lead byte joins this key into one character only when the key is 0x40 or more.
  // Otherwise the lead byte is dropped and the key is handled on its own.
  if (FPendingLead != 0) {
    const char lead = FPendingLead;
    FPendingLead = 0;
    if (byte >= 0x40) prefix = AnsiString{lead, key};
  }
  if (prefix.empty()) {
    // Control characters select nothing.
    if (byte < 0x20) return;
    if (IsDBCSLeadByteEx(cp, byte)) {
      FPendingLead = key;
      return;
    }
    prefix = AnsiString(1, key);
  }
  const int count = FItems->Count();
  // The search starts after the current item and wraps round, so the current item is tried last.
  // With 4 items and item 2 selected, it tries 3, 0, 1, 2. An empty list runs no step.
  for (int step = 1; step <= count; ++step) {
    const int i = ((FItemIndex < 0 ? -1 : FItemIndex) + step) % count;
    const AnsiString item = FItems->Get(i);
    if (item.size() >= prefix.size() && CompareText(item.substr(0, prefix.size()), prefix, cp) == 0) {
      UserSelect(i);
      return;
    }
  }
}

void TCustomComboBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  // The flag is set even when the press goes on to the edit.
  FSwallowClick = true;
  // The drop button starts at Width-Height: x of 124 or more on a control 145 by 21. csSimple
  // presses always go to the edit.
  if (!IsEditable() || (FStyle == csDropDown && x >= Width() - Height())) {
    SetDroppedDown(!FDroppedDown);
    return;
  }
  FEdit->MouseDown(button, shift, x, y);
}

void TCustomComboBox::ItemInserted(int index) {
  // An insert at or before the selection shifts it: with item 2 selected, an insert at 2 makes it
  // 3.
  if (FItemIndex >= index) ++FItemIndex;
  Invalidate();
}

void TCustomComboBox::ItemDeleted(int index) {
  if (FItemIndex == index) {
    FItemIndex = -1;
    // An editable style keeps its typed text even after its item is gone.
    if (!IsEditable()) ShowText(AnsiString());
  } else if (FItemIndex > index) {
    --FItemIndex;
  }
  Invalidate();
}

void TCustomComboBox::ItemsCleared() {
  // Emptying the list empties the text too, as the original did: whoever
  // refills it restores the selection.
  FItemIndex = -1;
  // While loading, the text read from the resource survives the reading of Items. Loaded then
  // matches it.
  if (!IsLoading()) ShowText(AnsiString());
  Invalidate();
}

void TCustomComboBox::ItemsMoved(const std::vector<int>& newIndexOf) {
  // newIndexOf maps old indexes to new ones: if sorting moves item 0 to 2, the selection becomes
  // 2.
  if (FItemIndex >= 0) FItemIndex = newIndexOf[static_cast<size_t>(FItemIndex)];
  Invalidate();
}

// ---- Class records ----
// TCustomComboBox publishes nothing of its own.

const TClass& TCustomComboBox::StaticClass() {
  // The record is built once, on first use. It has no Factory call, unlike TComboBox's.
  static const TClass& record = TClassBuilder<TCustomComboBox>().Build();
  return record;
}

const TClass& TComboBox::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TComboBox> b;
    // Style first, Items last: a resource applies them in this order, and
    // ItemIndex and Text wait for Items (Loaded).
    b.Property("Style", &TComboBox::Style, &TComboBox::SetStyle).Default(csDropDown);
    TControl::PublishInherited<TComboBox>(b, published::Anchors, published::Color);
    // The published defaults here (8, 16, -1, ParentColor false, TabStop true) match the field
    // initializers and the constructor, so a change to one needs the same change to the other.
    b.Property("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount).Default(8);
    TControl::PublishInherited<TComboBox>(b, published::Enabled, published::Font);
    b.Property("ImeName", &TComboBox::ImeName, &TComboBox::SetImeName, ImeNameTypeInfo());
    b.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight).Default(16);
    b.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
    b.Property("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength).Default(0);
    TControl::PublishInherited<TComboBox>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TComboBox>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu,
                                          published::ShowHint);
    b.Property("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted).Default(false);
    TControl::PublishInherited<TComboBox>(b, published::TabOrder);
    TControl::PublishInherited<TComboBox>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TComboBox>(b, published::Text, published::Visible);
    b.Property("OnChange", &TComboBox::OnChange, &TComboBox::SetOnChange);
    TControl::PublishInherited<TComboBox>(b, published::OnClick);
    b.Property("OnCloseUp", &TComboBox::OnCloseUp, &TComboBox::SetOnCloseUp);
    TControl::PublishInherited<TComboBox>(b, published::OnDblClick);
    b.Property("OnDrawItem", &TComboBox::OnDrawItem, &TComboBox::SetOnDrawItem);
    b.Property("OnDropDown", &TComboBox::OnDropDown, &TComboBox::SetOnDropDown);
    TControl::PublishInherited<TComboBox>(b, published::OnEnter, published::OnExit, published::OnKeyDown,
                                          published::OnKeyPress, published::OnKeyUp);
    b.Property("OnMeasureItem", &TComboBox::OnMeasureItem, &TComboBox::SetOnMeasureItem);
    b.Property("OnSelect", &TComboBox::OnSelect, &TComboBox::SetOnSelect);
    // Assigning Items copies the list through SetItems.
    b.Property("Items", &TComboBox::Items, &TComboBox::SetItems);
    b.Factory();
    return b.Build();
  }();
  return record;
}
