// The list box: items drawn by the control or by the owner, one selected
// or, with MultiSelect, any number. Setting ItemIndex by code raises
// nothing; a user's selection raises OnClick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/ControlItems.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrlsTypes.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw)

// A list of items, one selected (ItemIndex) or, with MultiSelect, any
// number (Selected[i]). Item i lies at y = the heights of the items from
// TopIndex to i - 1: every item is ItemHeight high for the owner-drawn
// fixed and virtual styles, the font's line height for lbStandard, and
// what OnMeasureItem answers (starting from ItemHeight) for
// lbOwnerDrawVariable. Repaint calls OnDrawItem with each visible item's
// rectangle in the owner-drawn styles (and records the item texts on the
// canvas otherwise).
//
// ItemIndex by code selects silently. A user's left press on an item, or
// Up/Down/Home/End/Page keys, select it and raise OnClick (a press also
// clicks through the input door; a key raises OnClick only when the
// selection moved). With MultiSelect a press toggles the item's Selected
// and makes it the ItemIndex (the caret item).
class TCustomListBox : public TWinControl, private TControlItems::IOwner {
  KULR_CLASS(TCustomListBox, TWinControl)

  void PaintOn(TCanvas& canvas) override;
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const;
  // Copies items (not null) into Items; the selection is cleared.
  void SetItems(TStrings* items);
  // -1: none. By code: silent; EListError "List index out of bounds (i)"
  // outside -1..Count-1.
  int ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int index);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  // The stored height of the owner-drawn items; EInvalidOperation when not
  // positive.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  bool MultiSelect() const { return FMultiSelect; }
  // Turning it off keeps only ItemIndex selected.
  void SetMultiSelect(bool value);
  // EListError outside the items. Without MultiSelect, Selected[i] := true
  // is ItemIndex := i and false on the selected item is ItemIndex := -1.
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  // Sorting keeps the selection on its items.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int value);
  // The rectangle of item index in client coordinates (the list's width).
  TRect ItemRect(int index) const;
  // The item at the client point; -1 when none.
  int ItemAtPos(TPoint pos) const;
  void Clear();

  TCanvas& Canvas() { return FCanvas; }
  void Repaint() override;

  const TDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TDrawItemEvent& handler) { FOnDrawItem = handler; }
  const TMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TMeasureItemEvent& handler) { FOnMeasureItem = handler; }

  void KeyDown(uint16_t& key, TShiftState shift) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // An ItemIndex read from a form resource before its Items is applied here.
  void Loaded() override;

protected:
  // OnDrawItem when assigned (owner-drawn styles), else records the text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  // OnMeasureItem for lbOwnerDrawVariable.
  virtual void MeasureItem(int index, int& height);
  // The height of item index in the current style.
  int ItemHeightOf(int index) const;

private:
  void ItemInserted(int index) override;
  void ItemDeleted(int index) override;
  void ItemsCleared() override;
  void ItemsMoved(const std::vector<int>& newIndexOf) override;
  void UserSelect(int index);

  std::unique_ptr<TControlItems> FItems;
  std::vector<bool> FSelected;  // per item, MultiSelect only
  int FItemIndex = -1;
  TListBoxStyle FStyle = lbStandard;
  int FItemHeight = 16;
  bool FMultiSelect = false;
  bool FSorted = false;
  int FTopIndex = 0;
  int FLoadedItemIndex = -1;  // ItemIndex given while loading
  TCanvas FCanvas;
  TDrawItemEvent FOnDrawItem;
  TMeasureItemEvent FOnMeasureItem;
};

class TListBox : public TCustomListBox {
  KULR_CLASS(TListBox, TCustomListBox)
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};
