/*
 * Implements a list box with one selection flag per item in FSelected. The flags, FItemIndex and
 * FTopIndex are kept in step with the items through the owner callbacks ItemInserted, ItemDeleted,
 * ItemsCleared and ItemsMoved. Without MultiSelect, FSelected holds exactly the ItemIndex item;
 * with MultiSelect the flags change independently of the focus item. ItemHeightOf gives each
 * item's height by Style, and ItemRect, ItemAtPos, Repaint and keyboard paging sum those heights
 * from TopIndex. Keyboard and mouse input go through UserSelect, which also scrolls the item into
 * view, and Repaint draws each visible item through DrawItem or the OnDrawItem event.
 */
#include "platform/vcl/ListBox.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

// The items list is given the box as its owner, so every change to it reaches the item callbacks
// below.
TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TControlItems>(static_cast<TControlItems::IOwner&>(*this))) {
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
}

TCustomListBox::~TCustomListBox() = default;

TStrings* TCustomListBox::Items() const { return FItems.get(); }

// A null list is rejected; otherwise its contents are copied with Assign.
void TCustomListBox::SetItems(TStrings* items) {
  if (items == nullptr) throw EInvalidOperation(Describe(this) + ".Items: no list given");
  FItems->Assign(*items);
}

void TCustomListBox::Clear() { FItems->Clear(); }

void TCustomListBox::SetItemIndex(int index) {
  // While loading, Items may not be read yet, so the index is kept and applied in Loaded.
  if (IsLoading()) {
    // Items may come later in the resource.
    FLoadedItemIndex = index;
    return;
  }
  // -1 means no selection; any other value must be a valid item index.
  if (index < -1 || index >= FItems->Count()) IndexError(this, index);
  if (!FMultiSelect) {
    // In single selection the flags are rebuilt even when the index is unchanged, so FSelected
    // always matches ItemIndex.
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (index >= 0) FSelected[static_cast<size_t>(index)] = true;
  }
  if (index == FItemIndex) return;
  FItemIndex = index;
  Invalidate();
}

void TCustomListBox::Loaded() {
  TWinControl::Loaded();
  // -1 means no index was stored; the stored value is reset before it is applied, so it is used
  // only once.
  if (FLoadedItemIndex == -1) return;
  const int index = FLoadedItemIndex;
  FLoadedItemIndex = -1;
  SetItemIndex(index);
}

void TCustomListBox::SetStyle(TListBoxStyle value) {
  CheckEnum(this, "Style", value, lbVirtualOwnerDraw);
  if (value == FStyle) return;
  FStyle = value;
  Invalidate();
}

void TCustomListBox::SetItemHeight(int value) {
  if (value <= 0)
    throw EInvalidOperation(Describe(this) + ".ItemHeight: " + std::to_string(value) + " is not positive");
  if (value == FItemHeight) return;
  FItemHeight = value;
  Invalidate();
}

void TCustomListBox::SetMultiSelect(bool value) {
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  // Leaving MultiSelect keeps only the ItemIndex item selected.
  if (!value) {
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (FItemIndex >= 0) FSelected[static_cast<size_t>(FItemIndex)] = true;
  }
  Invalidate();
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= FItems->Count()) IndexError(this, index);
  return FSelected[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
  if (index < 0 || index >= FItems->Count()) IndexError(this, index);
  // In single selection, selecting moves ItemIndex; deselecting clears it only for the current
  // item, and deselecting any other item does nothing.
  if (!FMultiSelect) {
    if (value)
      SetItemIndex(index);
    else if (index == FItemIndex)
      SetItemIndex(-1);
    return;
  }
  FSelected[static_cast<size_t>(index)] = value;
  Invalidate();
}

int TCustomListBox::SelCount() const {
  return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::SetSorted(bool value) {
  if (value == FSorted) return;
  FSorted = value;
  FItems->SetSortedTracked(value);
}

void TCustomListBox::SetTopIndex(int value) {
  // Example: with 5 items, 9 becomes 4; an empty list gives 0.
  FTopIndex = std::clamp(value, 0, std::max(0, FItems->Count() - 1));
  Invalidate();
}

int TCustomListBox::ItemHeightOf(int index) const {
  // lbStandard uses the font's line height and ignores ItemHeight; variable owner-draw starts from
  // ItemHeight and lets MeasureItem change it; every other style uses ItemHeight.
  switch (FStyle) {
    case lbStandard:
      return LineHeightOf(*Font());
    case lbOwnerDrawVariable: {
      int height = FItemHeight;
      // MeasureItem is non-const because it fires the OnMeasureItem event, so const is cast away
      // here.
      const_cast<TCustomListBox*>(this)->MeasureItem(index, height);
      return height;
    }
    default:
      return FItemHeight;
  }
}

void TCustomListBox::MeasureItem(int index, int& height) {
  if (FOnMeasureItem) FOnMeasureItem(this, index, height);
}

TRect TCustomListBox::ItemRect(int index) const {
  if (index < 0 || index >= FItems->Count()) IndexError(this, index);
  int y = 0;
  // y is measured from the TopIndex item, so items above it get negative tops. Example: TopIndex
  // 2, all heights 16, index 0 gives y = -32.
  if (index >= FTopIndex) {
    for (int i = FTopIndex; i < index; ++i) y += ItemHeightOf(i);
  } else {
    for (int i = index; i < FTopIndex; ++i) y -= ItemHeightOf(i);
  }
  return Rect(0, y, ClientWidth(), y + ItemHeightOf(index));
}

int TCustomListBox::ItemAtPos(TPoint pos) const {
  // Points left of, right of or above the client area, and points below the last item, give -1.
  if (pos.X < 0 || pos.X >= ClientWidth() || pos.Y < 0) return -1;
  int y = 0;
  for (int i = FTopIndex; i < FItems->Count(); ++i) {
    const int h = ItemHeightOf(i);
    if (pos.Y < y + h) return i;
    y += h;
  }
  return -1;
}

void TCustomListBox::Repaint() {
  TWinControl::Repaint();
  // Recorded texts are cleared and the font and brush reset before the items are drawn again.
  FCanvas.ClearTexts();
  FCanvas.Font().Assign(Font());
  FCanvas.Brush().SetColor(Color());
  const bool focused = Focused();
  int y = 0;
  // Drawing stops once y reaches ClientHeight, so the last item drawn may be only partly visible.
  for (int i = FTopIndex; i < FItems->Count() && y < ClientHeight(); ++i) {
    const int h = ItemHeightOf(i);
    TOwnerDrawState state;
    if (FSelected[static_cast<size_t>(i)]) state.Include(odSelected);
    if (focused && i == FItemIndex) state.Include(odFocused);
    if (!Enabled()) state.Include(odDisabled);
    DrawItem(i, Rect(0, y, ClientWidth(), y + h), state);
    y += h;
  }
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  const bool ownerDraw = FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw;
  if (ownerDraw && FOnDrawItem) {
    FOnDrawItem(this, index, rect, state);
    return;
  }
  // Without an owner-draw handler the item text is clipped to its rectangle and indented 2 pixels.
  FCanvas.TextRect(rect, rect.Left + 2, rect.Top, FItems->Get(index));
}

void TCustomListBox::UserSelect(int index) {
  // In MultiSelect only the focus item moves here; the flags are changed by the callers.
  if (FMultiSelect) {
    FItemIndex = index;
  } else {
    SetItemIndex(index);
  }
  // Keep the item in view (uniform heights: the styles other than variable).
  if (index < FTopIndex) {
    FTopIndex = index;
  } else if (FStyle != lbOwnerDrawVariable) {
    const int h = std::max(1, ItemHeightOf(index));
    const int visible = std::max(1, ClientHeight() / h);
    if (index >= FTopIndex + visible) FTopIndex = index - visible + 1;
  }
  Invalidate();
}

void TCustomListBox::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  const int count = FItems->Count();
  if (key == 0 || count == 0) return;
  const int current = FItemIndex;
  // A page is the visible item count minus one, at least 1. Example: 97 / 16 = 6 gives a page of
  // 5.
  const int page = std::max(1, ClientHeight() / std::max(1, ItemHeightOf(std::max(current, 0))) - 1);
  int target = current;
  switch (key) {
    // With no current item (-1), Up and Down both go to the first item.
    case VK_UP: target = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current < 0 ? 0 : std::min(count - 1, current + 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = std::max(0, current - page); break;
    case VK_NEXT: target = std::min(count - 1, std::max(current, 0) + page); break;
    default: return;
  }
  // Navigation keys are consumed even when the target does not change.
  key = 0;
  if (target == current) return;
  UserSelect(target);
  if (FMultiSelect) {
    // A keyboard move in MultiSelect collapses the selection to the target item alone.
    std::fill(FSelected.begin(), FSelected.end(), false);
    FSelected[static_cast<size_t>(target)] = true;
  }
  Click();
}

void TCustomListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const int index = ItemAtPos(Point(x, y));
  if (index < 0) return;
  // A left click toggles the item's flag in MultiSelect before it becomes the focus item; the box
  // fires no Click here.
  if (FMultiSelect) FSelected[static_cast<size_t>(index)] = !FSelected[static_cast<size_t>(index)];
  UserSelect(index);
}

void TCustomListBox::ItemInserted(int index) {
  // A new item starts unselected, and ItemIndex moves down when the item is inserted at or before
  // it.
  FSelected.insert(FSelected.begin() + index, false);
  if (FItemIndex >= index) ++FItemIndex;
  Invalidate();
}

void TCustomListBox::ItemDeleted(int index) {
  FSelected.erase(FSelected.begin() + index);
  // Deleting the current item leaves no item current; later items shift up by one.
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
  // TopIndex is pulled back to the last remaining item when it falls past the end.
  if (FTopIndex > 0 && FTopIndex >= FItems->Count()) FTopIndex = std::max(0, FItems->Count() - 1);
  Invalidate();
}

void TCustomListBox::ItemsCleared() {
  FSelected.clear();
  FItemIndex = -1;
  FTopIndex = 0;
  Invalidate();
}

void TCustomListBox::ItemsMoved(const std::vector<int>& newIndexOf) {
  std::vector<bool> selected(FSelected.size());
  // newIndexOf maps each old position to its new one. Example: {2, 0, 1} moves the old first
  // item's flag to position 2.
  for (size_t i = 0; i < newIndexOf.size(); ++i) selected[static_cast<size_t>(newIndexOf[i])] = FSelected[i];
  FSelected = std::move(selected);
  if (FItemIndex >= 0) FItemIndex = newIndexOf[static_cast<size_t>(FItemIndex)];
  Invalidate();
}

// ---- Class records ----
// TCustomListBox publishes nothing of its own.

const TClass& TCustomListBox::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomListBox>().Build();
  return record;
}

const TClass& TListBox::StaticClass() {
  // Style is registered first, before the other properties, with the remaining ones in
  // alphabetical order alongside their stored defaults.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TListBox> b;
    b.Property("Style", &TListBox::Style, &TListBox::SetStyle).Default(lbStandard);
    TControl::PublishInherited<TListBox>(b, published::Align, published::Anchors, published::Color, published::Enabled,
                                         published::Font);
    b.Property("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight).Default(16);
    b.Property("Items", &TListBox::Items, &TListBox::SetItems);
    b.Property("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
    TControl::PublishInherited<TListBox>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TListBox>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu,
                                         published::ShowHint);
    b.Property("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(false);
    TControl::PublishInherited<TListBox>(b, published::TabOrder);
    TControl::PublishInherited<TListBox>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TListBox>(b, published::Visible, published::OnClick, published::OnDblClick);
    b.Property("OnDrawItem", &TListBox::OnDrawItem, &TListBox::SetOnDrawItem);
    TControl::PublishInherited<TListBox>(b, published::OnEnter, published::OnExit, published::OnKeyDown,
                                         published::OnKeyPress, published::OnKeyUp);
    b.Property("OnMeasureItem", &TListBox::OnMeasureItem, &TListBox::SetOnMeasureItem);
    TControl::PublishInherited<TListBox>(b, published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
