/*
 * Implements the list view control: its columns live in a TListColumns collection, its items in an
 * owning TListItems list, a TListViewEditor edits captions in place, and TCustomListView lays
 * everything out, sorts, selects and handles input. Items and columns report each change back to
 * the view through their owner pointers (ItemTextChanged, ItemImageChanged, ItemInserted,
 * ItemDeleting, ItemsChanged, TListColumns::Update), and the view then re-sorts, re-measures
 * columns and repaints. Sorting and column measuring are held back with pending flags while an
 * update is open or the component is loading, and EndUpdate or Loaded performs them. Most
 * selection and check changes go through ChangeState, which OnChanging can veto. Because handlers
 * may delete items, callers check with IndexOf after each event that an item is still listed.
 */
#include "platform/vcl/ListViews.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TextMetrics.h"

// Sections: class records; columns; items; the item list and its Data
// form; the in-place editor; the list view (state, sorting, selection,
// geometry, columns, editing, input, updates).

namespace {

// A stable merge sort that stays inside the vector whatever the comparison
// answers: a handler's comparison may be inconsistent, and the library sorts
// may then run past the ends.
void MergeSort(std::vector<TListItem*>& items, const std::function<int(TListItem*, TListItem*)>& compare) {
  // The buffer has the same size as the vector. Each pass merges pairs of runs of the current
  // width into the buffer, and then swaps the buffer in as the input for the next pass.
  std::vector<TListItem*> buffer(items.size());
  // The sort works bottom-up with widths of 1, 2, 4 and so on until one run covers the vector.
  // Five items take three passes (widths 1, 2, 4). An empty or one-item vector takes no pass.
  for (size_t width = 1; width < items.size(); width *= 2) {
    for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
      // mid and hi are clamped to the size, so a short last run never reads past the end. When lo
      // + width reaches the size, mid equals hi and the trailing loop just copies the lone run.
      const size_t mid = std::min(lo + width, items.size());
      const size_t hi = std::min(lo + 2 * width, items.size());
      // i walks the left run, j walks the right run, and k writes into the same slots lo..hi of
      // the buffer. Every slot of every block is written on every pass, so the swap never brings
      // back stale pointers.
      size_t i = lo, j = mid, k = lo;
      // Runs already in order are copied with one comparison, so a sorted
      // list with a row added costs about one comparison per row.
      if (mid < hi && compare(items[mid], items[mid - 1]) >= 0) {
        // The last item of the left run compares at or below the first item of the right run, and
        // an equal answer counts as ordered, so copying the block keeps the sort stable.
        std::copy(items.begin() + lo, items.begin() + hi, buffer.begin() + lo);
        continue;
      }
      while (i < mid && j < hi) buffer[k++] = compare(items[j], items[i]) < 0 ? items[j++] : items[i++];
      while (i < mid) buffer[k++] = items[i++];
      while (j < hi) buffer[k++] = items[j++];
    }
    // Swapping instead of copying back is safe because the buffer now holds each element exactly
    // once. The old vector becomes the scratch space for the next width.
    items.swap(buffer);
  }
}

// Formats a 64-bit integer in decimal. It is used for the error messages and for the numbers of
// the Data form.
AnsiString IntText(int64_t value) { return AnsiString(std::to_string(value)); }

}  // namespace

// ---- Class records ----

const TClass& TListColumn::StaticClass() {
  // The class record is built once, on the first call, through the function-local static. Each
  // Default attaches a default value to the property declared just before it.
  static const TClass& record = TClassBuilder<TListColumn>()
                                    .Property("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment)
                                    .Default(taLeftJustify)
                                    .Property("AutoSize", &TListColumn::AutoSize, &TListColumn::SetAutoSize)
                                    .Default(false)
                                    .Property("Caption", &TListColumn::Caption, &TListColumn::SetCaption)
                                    .Property("ImageIndex", &TListColumn::ImageIndex, &TListColumn::SetImageIndex)
                                    .Default(-1)
                                    .Property("MaxWidth", &TListColumn::MaxWidth, &TListColumn::SetMaxWidth)
                                    .Default(0)
                                    .Property("MinWidth", &TListColumn::MinWidth, &TListColumn::SetMinWidth)
                                    .Default(0)
                                    .Property("Tag", &TListColumn::Tag, &TListColumn::SetTag)
                                    .Default(0)
                                    .Property("Width", &TListColumn::Width, &TListColumn::SetWidth)
                                    .Default(50)
                                    .Factory()
                                    .Build();
  return record;
}

const TClass& TListColumns::StaticClass() {
  static const TClass& record = TClassBuilder<TListColumns>().Build();
  return record;
}

const TClass& TListItem::StaticClass() {
  static const TClass& record = TClassBuilder<TListItem>()
                                    .Property("Caption", &TListItem::Caption, &TListItem::SetCaption)
                                    .Property("ImageIndex", &TListItem::ImageIndex, &TListItem::SetImageIndex)
                                    .Default(-1)
                                    .Property("StateIndex", &TListItem::StateIndex, &TListItem::SetStateIndex)
                                    .Default(-1)
                                    .Build();
  return record;
}

// Items publish one property, Data, whose string form Data() writes and SetData reads back.
const TClass& TListItems::StaticClass() {
  static const TClass& record =
      TClassBuilder<TListItems>().Property("Data", &TListItems::Data, &TListItems::SetData).Build();
  return record;
}

const TClass& TListViewEditor::StaticClass() {
  static const TClass& record = TClassBuilder<TListViewEditor>().Build();
  return record;
}

const TClass& TCustomListView::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomListView>().Build();
  return record;
}

const TClass& TListView::StaticClass() {
  // An immediately invoked lambda builds the record, so the PublishInherited calls can be mixed
  // into the builder chain and keep the published properties in this order.
  static const TClass& record = []() -> const TClass& {
    using T = TListView;
    TClassBuilder<T> b;
    TControl::PublishInherited<T>(b, published::Align, published::Anchors, published::Color, published::Enabled,
                                  published::Font, published::ParentFont, published::ParentShowHint,
                                  published::PopupMenu, published::ShowHint, published::TabOrder, published::Visible);
    // These defaults match what the constructor sets: SetParentColor(false) and SetTabStop(true).
    TControl::PublishInherited<T>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<T>(b, published::TabStop).Default(true);
    b.Property("Checkboxes", &T::Checkboxes, &T::SetCheckboxes)
        .Default(false)
        .Property("Columns", &T::Columns, &T::SetColumns)
        .Property("ColumnClick", &T::ColumnClick, &T::SetColumnClick)
        .Default(true)
        .Property("GridLines", &T::GridLines, &T::SetGridLines)
        .Default(false)
        .Property("HideSelection", &T::HideSelection, &T::SetHideSelection)
        .Default(true)
        .Property("Items", &T::Items, &T::SetItems)
        .Property("LargeImages", &T::LargeImages, &T::SetLargeImages)
        .Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect)
        .Default(false)
        .Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly)
        .Default(false)
        .Property("RowSelect", &T::RowSelect, &T::SetRowSelect)
        .Default(false)
        .Property("ShowColumnHeaders", &T::ShowColumnHeaders, &T::SetShowColumnHeaders)
        .Default(true)
        .Property("SmallImages", &T::SmallImages, &T::SetSmallImages)
        .Property("SortType", &T::SortType, &T::SetSortType)
        .Default(stNone)
        .Property("StateImages", &T::StateImages, &T::SetStateImages)
        .Property("ViewStyle", &T::ViewStyle, &T::SetViewStyle)
        .Default(vsIcon)
        .Property("OnChange", &T::OnChange, &T::SetOnChange)
        .Property("OnChanging", &T::OnChanging, &T::SetOnChanging);
    TControl::PublishInherited<T>(b, published::OnClick);
    b.Property("OnColumnClick", &T::OnColumnClick, &T::SetOnColumnClick)
        .Property("OnCompare", &T::OnCompare, &T::SetOnCompare);
    TControl::PublishInherited<T>(b, published::OnDblClick);
    b.Property("OnDeletion", &T::OnDeletion, &T::SetOnDeletion)
        .Property("OnEdited", &T::OnEdited, &T::SetOnEdited)
        .Property("OnEditing", &T::OnEditing, &T::SetOnEditing);
    TControl::PublishInherited<T>(b, published::OnEnter, published::OnExit);
    b.Property("OnInsert", &T::OnInsert, &T::SetOnInsert);
    TControl::PublishInherited<T>(b, published::OnKeyDown, published::OnKeyPress, published::OnKeyUp,
                                  published::OnMouseDown, published::OnMouseMove, published::OnMouseUp,
                                  published::OnResize);
    b.Property("OnSelectItem", &T::OnSelectItem, &T::SetOnSelectItem).Factory();
    return b.Build();
  }();
  return record;
}

// Registers the class records of all seven list-view types in one call.
void RegisterListViewsClasses() {
  RegisterClasses({&TListColumn::StaticClass(), &TListColumns::StaticClass(), &TListItem::StaticClass(),
                   &TListItems::StaticClass(), &TListViewEditor::StaticClass(), &TCustomListView::StaticClass(),
                   &TListView::StaticClass()});
}

// ---- Columns ----

TCustomListView* TListColumn::ListView() const {
  // A column finds its view through its collection. A column outside a TListColumns, or in one
  // without an owner, has no view, and Width then returns the stored width even with AutoSize on.
  auto* columns = dynamic_cast<TListColumns*>(Collection());
  return columns != nullptr ? columns->Owner() : nullptr;
}

void TListColumn::SetCaption(const AnsiString& value) {
  if (value == FCaption) return;
  FCaption = value;
  Changed(false);
}

int TListColumn::Width() const {
  // With AutoSize and a view, the width is recomputed on every read as a share of the client width
  // (AutoColumnWidth). Otherwise it is the stored FWidth, which MeasureColumns may have filled.
  if (FAutoSize)
    if (TCustomListView* view = ListView()) return view->AutoColumnWidth(this);
  return FWidth;
}

int TListColumn::Clamp(int width) const {
  // MaxWidth applies before MinWidth, so MinWidth wins when the two conflict. With Min 80, Max 60
  // and width 100, the width goes to 60 and then to 80. Zero means no limit for either bound, and
  // a negative result becomes 0.
  if (FMaxWidth > 0 && width > FMaxWidth) width = FMaxWidth;
  if (FMinWidth > 0 && width < FMinWidth) width = FMinWidth;
  return std::max(width, 0);
}

void TListColumn::SetWidth(int value) {
  // Values below ColumnHeaderWidth are rejected. A negative accepted value is kept as a width type
  // for MeasureColumns, which measures the caption only when the type equals ColumnHeaderWidth.
  if (value < ColumnHeaderWidth)
    throw EInvalidOperation(GetNamePath() + ".Width: " + IntText(value) +
                            " is not a width (0 or more, -1 for the content, -2 for the caption)");
  // The setter skips work only when a non-negative type is unchanged and already gives the stored
  // width. A negative type always notifies, so setting it again measures again.
  if (value == FWidthType && value >= 0 && FWidth == Clamp(value)) return;
  FWidthType = value;
  // A negative value leaves FWidth as it is until MeasureColumns writes the measured width.
  if (value >= 0) FWidth = Clamp(value);
  Changed(false);  // the list measures a following column
}

void TListColumn::SetAlignment(TAlignment value) {
  if (value == FAlignment) return;
  FAlignment = value;
  Changed(false);
}

void TListColumn::SetAutoSize(bool value) {
  if (value == FAutoSize) return;
  FAutoSize = value;
  Changed(false);
}

void TListColumn::SetMinWidth(int value) {
  if (value < 0) throw EInvalidOperation(GetNamePath() + ".MinWidth: " + IntText(value) + " is negative");
  if (value == FMinWidth) return;
  FMinWidth = value;
  // The stored width is clamped again at once, so it respects the new bound before the next
  // measure.
  FWidth = Clamp(FWidth);
  Changed(false);
}

void TListColumn::SetMaxWidth(int value) {
  if (value < 0) throw EInvalidOperation(GetNamePath() + ".MaxWidth: " + IntText(value) + " is negative");
  if (value == FMaxWidth) return;
  FMaxWidth = value;
  FWidth = Clamp(FWidth);
  Changed(false);
}

void TListColumn::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  Changed(false);
}

void TListColumn::Assign(const TPersistent* source) {
  // Copies every field directly and raises Changed once. Any other source goes to the base Assign.
  if (auto* column = dynamic_cast<const TListColumn*>(source)) {
    FCaption = column->FCaption;
    FWidthType = column->FWidthType;
    FWidth = column->FWidth;
    FAlignment = column->FAlignment;
    FAutoSize = column->FAutoSize;
    FMinWidth = column->FMinWidth;
    FMaxWidth = column->FMaxWidth;
    FImageIndex = column->FImageIndex;
    FTag = column->FTag;
    Changed(false);
    return;
  }
  TCollectionItem::Assign(source);
}

AnsiString TListColumn::GetDisplayName() const {
  return FCaption.empty() ? TCollectionItem::GetDisplayName() : FCaption;
}

TListColumns::TListColumns(TCustomListView* owner)
    : TCollection(TListColumn::StaticClass(), owner), FOwner(owner) {}

void TListColumns::Update(TCollectionItem*) {
  // A change to any column makes the view re-measure (held back during an update or while loading)
  // and repaint. A collection without an owner does nothing.
  if (FOwner == nullptr) return;
  FOwner->RequestMeasure();
  FOwner->Invalidate();
}

// ---- Items ----

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(new TStringList) {
  // Sub-item edits reach the view as ctText changes with caption false, so they re-measure but
  // never re-sort.
  FSubItems->OnChange = [this](TStrings& sender) { SubItemsChanged(sender); };
}

TListItem::~TListItem() = default;

// A detached item has no view. This happens while its list is destroyed or once it is deleted, and
// then its setters only store the value.
TCustomListView* TListItem::ListView() const { return FOwner != nullptr ? FOwner->Owner() : nullptr; }

int TListItem::Index() const { return FOwner != nullptr ? FOwner->IndexOf(this) : -1; }

void TListItem::SetCaption(const AnsiString& value) {
  if (value == FCaption) return;
  FCaption = value;
  // When SortType is stText or stBoth and no update is open, the view re-sorts inside this call,
  // so the item's Index may differ when SetCaption returns.
  if (TCustomListView* view = ListView()) view->ItemTextChanged(this, true);
}

void TListItem::SetSubItems(TStrings* value) {
  // Assigning the item's own list does nothing. Null clears the sub-items, and any other list has
  // its strings copied in.
  if (value == FSubItems.get()) return;
  if (value == nullptr) {
    FSubItems->Clear();
    return;
  }
  FSubItems->Assign(*value);
}

void TListItem::SubItemsChanged(TStrings&) {
  if (TCustomListView* view = ListView()) view->ItemTextChanged(this, false);
}

void TListItem::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  if (TCustomListView* view = ListView()) view->ItemImageChanged(this);
}

void TListItem::SetStateIndex(int value) {
  if (value == FStateIndex) return;
  FStateIndex = value;
  if (TCustomListView* view = ListView()) view->ItemImageChanged(this);
}

void TListItem::SetData(intptr_t value) {
  if (value == FData) return;
  FData = value;
  if (TCustomListView* view = ListView()) view->ItemDataChanged(this);
}

void TListItem::SetSelected(bool value) {
  // Inside a view, the change goes through SetItemSelected. OnChanging can veto it, and in
  // single-select a veto on the item already selected blocks it too, so Selected may still read
  // the old value after the assignment.
  if (value == FSelected) return;
  if (TCustomListView* view = ListView())
    view->SetItemSelected(this, value);
  else
    FSelected = value;
}

void TListItem::SetChecked(bool value) {
  // A check change keeps the current selection. Inside a view it goes through ChangeState, so
  // OnChanging can veto it too.
  if (value == FChecked) return;
  if (TCustomListView* view = ListView())
    view->ChangeState(this, FSelected, value);
  else
    FChecked = value;
}

bool TListItem::Focused() const {
  TCustomListView* view = ListView();
  return view != nullptr && view->ItemFocused() == this;
}

void TListItem::SetFocused(bool value) {
  TCustomListView* view = ListView();
  if (view == nullptr) return;
  // Setting false clears the focus only when this item holds it. Focus resting on another item is
  // left alone.
  if (value)
    view->SetItemFocused(this);
  else if (view->ItemFocused() == this)
    view->SetItemFocused(nullptr);
}

void TListItem::Delete() {
  // Index() finds the item by a linear search, and Delete checks the range again before it removes
  // it.
  if (FOwner == nullptr) throw EInvalidOperation("TListItem.Delete: the item belongs to no list");
  FOwner->Delete(Index());
}

void TListItem::MakeVisible(bool partialOK) {
  if (TCustomListView* view = ListView()) view->MakeItemVisible(Index(), partialOK);
}

bool TListItem::EditCaption() {
  TCustomListView* view = ListView();
  return view != nullptr && view->EditCaption(this);
}

TRect TListItem::DisplayRect() const {
  // The rectangle comes from a fresh layout on each call and is shifted by the view's scroll. An
  // item the list no longer holds gets Index -1 and so an empty rectangle.
  TCustomListView* view = ListView();
  if (view == nullptr) return TRect{};
  return view->ItemRectIn(view->ComputeLayout(), Index());
}

// ---- The item list ----

TListItems::TListItems(TCustomListView* owner) : FOwner(owner) {}

TListItems::~TListItems() {
  // The list view is going away with its items: no events.
  for (TListItem* item : FItems) {
    item->FOwner = nullptr;
    Free(item);
  }
}

TPersistent* TListItems::GetOwner() const { return FOwner; }

TListItem* TListItems::Item(int index) const {
  // Raises EListError outside 0..Count-1.
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + IntText(index) + ")");
  return FItems[static_cast<size_t>(index)];
}

int TListItems::IndexOf(const TListItem* item) const {
  // A linear search, which is O(n). The view calls it after every handler to find out whether an
  // item is still listed, and -1 means it is not.
  auto found = std::find(FItems.begin(), FItems.end(), item);
  return found == FItems.end() ? -1 : static_cast<int>(found - FItems.begin());
}

void TListItems::CheckNotDeleting(const char* operation) const {
  // Guards every structural change. None is allowed while OnDeletion handlers run (FDeleting), and
  // none while the view sorts, because DoSort sorts a copy of the pointer vector and swaps it
  // back, which would drop or bring back whatever a comparison handler had added or removed.
  if (FDeleting)
    throw EInvalidOperation(AnsiString("TListItems.") + operation +
                            ": the items cannot change while an item is being deleted");
  if (FOwner != nullptr && FOwner->FSorting)
    throw EInvalidOperation(AnsiString("TListItems.") + operation + ": the items cannot change while they are sorted");
}

TListItem* TListItems::InsertItem(int index, const char* operation) {
  // index may equal Count, which appends. The item is listed before the view hears of it, so an
  // OnInsert handler sees it in place. If the handler throws, the item stays in the list.
  CheckNotDeleting(operation);
  if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + IntText(index) + ")");
  TListItem* item = NewObject<TListItem>(this);
  FItems.insert(FItems.begin() + index, item);
  if (FOwner != nullptr) FOwner->ItemInserted(item);
  return item;
}

TListItem* TListItems::Add() { return InsertItem(Count(), "Add"); }

TListItem* TListItems::Insert(int index) { return InsertItem(index, "Insert"); }

void TListItems::Delete(int index) {
  CheckNotDeleting("Delete");
  (void)Item(index);  // the range check
  DeleteItem(index);
}

void TListItems::DeleteItem(int index) {
  // OnDeletion runs with FDeleting set, so the handler cannot add or delete items. The item is
  // then unlisted, the view drops its pointers to it, the item is freed, and only then is the
  // handler's exception rethrown.
  TListItem* item = FItems[static_cast<size_t>(index)];
  std::exception_ptr failure;
  {
    TFlagScope deleting(FDeleting);
    try {
      if (FOwner != nullptr) FOwner->ItemDeleting(item);
    } catch (...) {
      // The item goes all the same; the handler's error follows.
      failure = std::current_exception();
    }
  }
  // A handler may have re-sorted the list, since a caption change with a text sort type sorts at
  // once outside updates. That is why the item is located again here instead of erased at the
  // index it had.
  FItems.erase(FItems.begin() + IndexOf(item));
  // ItemsChanged runs while the item is still allocated but no longer listed, so every view
  // pointer still at it is cleared before Free.
  if (FOwner != nullptr) FOwner->ItemsChanged();
  item->FOwner = nullptr;
  Free(item);
  if (failure) std::rethrow_exception(failure);
}

void TListItems::Clear() {
  // Every item gets its OnDeletion before any item is removed. Only the first handler exception is
  // kept, and it is rethrown after all items are freed. An empty list returns before any event or
  // ItemsChanged.
  CheckNotDeleting("Clear");
  if (FItems.empty()) return;
  std::exception_ptr failure;
  {
    TFlagScope deleting(FDeleting);
    for (TListItem* item : FItems) {
      try {
        if (FOwner != nullptr) FOwner->ItemDeleting(item);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
  }
  std::vector<TListItem*> doomed;
  // The swap empties FItems before ItemsChanged, so the view sees a count of zero, resets its
  // scroll and drops each of its pointers.
  doomed.swap(FItems);
  if (FOwner != nullptr) FOwner->ItemsChanged();
  for (TListItem* item : doomed) {
    item->FOwner = nullptr;
    Free(item);
  }
  if (failure) std::rethrow_exception(failure);
}

void TListItems::BeginUpdate() {
  // Updates are counted on the view, so BeginUpdate on the items and on the view share one
  // counter. Without a view both calls do nothing.
  if (FOwner != nullptr) FOwner->BeginUpdate();
}

void TListItems::EndUpdate() {
  if (FOwner != nullptr) FOwner->EndUpdate();
}

void TListItems::Assign(const TPersistent* source) {
  auto* other = dynamic_cast<const TListItems*>(source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Self-assignment does nothing. The copy happens inside one update, so any sort and measure the
  // copy requests run once, at its end. Each Clear and Add still raises OnDeletion and OnInsert.
  // Selected is not copied.
  if (other == this) return;
  {
    TUpdateScope update(*this);
    Clear();
    for (TListItem* from : other->FItems) {
      TListItem* to = Add();
      to->SetCaption(from->Caption());
      to->SubItems()->Assign(*from->SubItems());
      to->SetImageIndex(from->ImageIndex());
      to->SetStateIndex(from->StateIndex());
      to->SetData(from->Data());
      // SetChecked goes through ChangeState, so OnChanging can veto a copied check.
      to->SetChecked(from->Checked());
    }
  }
}

AnsiString TListItems::Data() const {
  // Each item becomes one record: image index, state index and text count, each followed by a
  // comma, and then each text as its byte length, a colon and the bytes. Caption "Ab" with
  // ImageIndex 0, StateIndex -1 and one sub-item "x" gives "0,-1,2,2:Ab1:x". Data and Checked are
  // not written.
  AnsiString out;
  for (const TListItem* item : FItems) {
    const TStrings& sub = *item->SubItems();
    out += IntText(item->ImageIndex()) + "," + IntText(item->StateIndex()) + "," + IntText(1 + sub.Count()) + ",";
    out += IntText(static_cast<int64_t>(item->Caption().size())) + ":" + item->Caption();
    for (int i = 0; i < sub.Count(); ++i) {
      const AnsiString text = sub.Get(i);
      out += IntText(static_cast<int64_t>(text.size())) + ":" + text;
    }
  }
  return out;
}

namespace {

// Reads the records of TListItems' Data form.
class TItemDataReader {
public:
  // One record per item. Texts[0] is the caption and the remaining texts are the sub-items.
  struct TRecord {
    int ImageIndex = -1;
    int StateIndex = -1;
    std::vector<AnsiString> Texts;
  };

  explicit TItemDataReader(const AnsiString& data) : FData(data) {}

  // Reads records until the data ends, so an empty string yields no records and SetData("") only
  // clears the items.
  std::vector<TRecord> ReadAll() {
    std::vector<TRecord> records;
    while (FPos < FData.size()) {
      TRecord record;
      record.ImageIndex = static_cast<int>(Number(','));
      record.StateIndex = static_cast<int>(Number(','));
      // The count includes the caption, so it must be at least 1.
      const int64_t count = Number(',');
      // Every text takes at least two bytes ("0:"), so a larger count is a lie.
      if (count < 1 || static_cast<uint64_t>(count) > (FData.size() - FPos) / 2)
        Fail("the text count " + IntText(count) + " does not fit the data");
      for (int64_t i = 0; i < count; ++i) {
        const int64_t length = Number(':');
        // The length is checked against the bytes left, so substr never comes up short. "3:ab" at
        // the end of the data fails because 3 exceeds the 2 bytes left. A length of 0 gives an
        // empty text.
        if (length < 0 || static_cast<uint64_t>(length) > FData.size() - FPos)
          Fail("the text length " + IntText(length) + " runs past the end");
        record.Texts.push_back(FData.substr(FPos, static_cast<size_t>(length)));
        FPos += static_cast<size_t>(length);
      }
      records.push_back(std::move(record));
    }
    return records;
  }

private:
  // A decimal number (an optional "-") ended by the stop byte.
  int64_t Number(char stop) {
    // start marks the number's first byte, so an error points there and not at the offending
    // digit.
    const size_t start = FPos;
    bool negative = false;
    if (FPos < FData.size() && FData[FPos] == '-') {
      negative = true;
      ++FPos;
    }
    int64_t value = 0;
    size_t digits = 0;
    while (FPos < FData.size() && FData[FPos] >= '0' && FData[FPos] <= '9') {
      // At most nine digits keeps the value below 10^9, which fits in an int, so the casts of the
      // image and state indexes cannot overflow. A lone "-" fails as "a number is expected".
      if (++digits > 9) Fail("a number is too long", start);
      value = value * 10 + (FData[FPos] - '0');
      ++FPos;
    }
    if (digits == 0) Fail("a number is expected", start);
    // Each number must end with its own stop byte. Reaching the end of the data at that point is
    // an error too.
    if (FPos >= FData.size() || FData[FPos] != stop) Fail(AnsiString("'") + stop + "' is expected", FPos);
    ++FPos;
    return negative ? -value : value;
  }

  [[noreturn]] void Fail(const AnsiString& message) { Fail(message, FPos); }
  // Both overloads throw EReadError with the byte offset. Being [[noreturn]], they let the callers
  // go on as if the check had passed.
  [[noreturn]] void Fail(const AnsiString& message, size_t at) {
    throw EReadError("TListItems.Data: " + message + " at byte " + IntText(static_cast<int64_t>(at)));
  }

  // This is a reference, so the reader must not outlive the string. SetData uses a temporary
  // reader within a single expression.
  const AnsiString& FData;
  size_t FPos = 0;
};

}  // namespace

void TListItems::SetData(const AnsiString& value) {
  // Read everything first: a malformed form leaves the items alone.
  std::vector<TItemDataReader::TRecord> records = TItemDataReader(value).ReadAll();
  {
    // All records replace the items inside one update, so a sort requested along the way runs
    // once, when the scope closes. Clear and Add still raise OnDeletion and OnInsert.
    TUpdateScope update(*this);
    Clear();
    for (TItemDataReader::TRecord& record : records) {
      TListItem* item = Add();
      item->SetCaption(record.Texts[0]);
      if (record.Texts.size() > 1) {
        // The scope is opened only for records that carry sub-items.
        TUpdateScope subItemsUpdate(item->SubItems());
        for (size_t i = 1; i < record.Texts.size(); ++i) item->SubItems()->Add(record.Texts[i]);
      }
      item->SetImageIndex(record.ImageIndex);
      item->SetStateIndex(record.StateIndex);
    }
  }
}

// ---- The in-place editor ----

TListViewEditor::TListViewEditor(TCustomListView* owner) : TWinControl(owner), FListView(owner) {}

// The editor uses its font's code page, so caret moves and deletions step over whole multibyte
// characters.
int TListViewEditor::CodePage() const { return Font()->CodePage(); }

void TListViewEditor::SetText(const AnsiString& text) {
  TWinControl::SetText(text);
  // The caret goes to the end and the whole text counts as selected, so the first typed character
  // replaces the caption and the first arrow key collapses the selection.
  FSelStart = static_cast<int>(Text().size());
  FAllSelected = true;
}

int TListViewEditor::PreviousBoundary(int pos) const {
  // Scans from the start one character at a time and returns the start of the character that
  // reaches pos. With a two-byte character at byte 1 and pos 3: at 0 next is 1, at 1 next is 3,
  // which is at least pos, so the answer is 1. pos 0 and an empty text both give 0.
  const AnsiString& text = Text();
  int at = 0;
  while (at < static_cast<int>(text.size())) {
    const int next = at + CharLengthAt(CodePage(), text, static_cast<size_t>(at));
    if (next >= pos) return at;
    at = next;
  }
  return at;
}

int TListViewEditor::NextBoundary(int pos) const {
  const AnsiString& text = Text();
  // At or past the end it returns the length. Otherwise it returns pos plus the length of the
  // character that starts at pos.
  if (pos >= static_cast<int>(text.size())) return static_cast<int>(text.size());
  return pos + CharLengthAt(CodePage(), text, static_cast<size_t>(pos));
}

void TListViewEditor::Replace(int start, int end, const AnsiString& bytes) {
  // Replaces bytes [start, end) and puts the caret after the inserted bytes. The base SetText is
  // used so that this class's SetText does not select everything again.
  AnsiString text = Text();
  text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), bytes);
  TWinControl::SetText(text);
  FSelStart = start + static_cast<int>(bytes.size());
  FAllSelected = false;
}

void TListViewEditor::KeyDown(uint16_t& key, TShiftState shift) {
  // The base handler runs first, so an OnKeyDown handler can consume the key by setting it to 0.
  // Keys this switch does not handle are left for KeyPress.
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const int length = static_cast<int>(Text().size());
  switch (key) {
    case VK_RETURN:
      key = 0;
      FListView->EndEdit(true);
      return;
    case VK_ESCAPE:
      key = 0;
      FListView->EndEdit(false);
      return;
    case VK_LEFT:
      // With the whole text selected, Left goes to the start and Right to the end, and either one
      // collapses the selection.
      FSelStart = FAllSelected ? 0 : PreviousBoundary(FSelStart);
      break;
    case VK_RIGHT:
      FSelStart = FAllSelected ? length : NextBoundary(FSelStart);
      break;
    case VK_HOME:
      FSelStart = 0;
      break;
    case VK_END:
      FSelStart = length;
      break;
    case VK_DELETE:
      if (FAllSelected)
        Replace(0, length, "");
      else if (FSelStart < length)
        Replace(FSelStart, NextBoundary(FSelStart), "");
      break;
    default:
      return;
  }
  FAllSelected = false;
  key = 0;
}

void TListViewEditor::KeyPress(char& key) {
  // Byte 8 is backspace: it clears the whole text when all is selected, and otherwise deletes the
  // character before the caret.
  TWinControl::KeyPress(key);
  if (key == 0) return;
  const auto byte = static_cast<unsigned char>(key);
  const int length = static_cast<int>(Text().size());
  if (byte == 8) {
    if (FAllSelected)
      Replace(0, length, "");
    else if (FSelStart > 0)
      Replace(PreviousBoundary(FSelStart), FSelStart, "");
    key = 0;
    return;
  }
  if (byte < 0x20 || byte == 0x7F) return;  // Enter, Esc, Tab: the key downs decide
  if (FAllSelected)
    Replace(0, length, AnsiString(1, key));
  else
    Replace(FSelStart, FSelStart, AnsiString(1, key));
  key = 0;
}

void TListViewEditor::DoExit() {
  // EndEdit returns at once when its own focus change caused this exit, because FEnding is set
  // then.
  TWinControl::DoExit();
  // Leaving the editor accepts, as clicking elsewhere does.
  FListView->EndEdit(true);
}

// ---- The list view: state ----

TCustomListView::TCustomListView(TComponent* owner)
    : TWinControl(owner), FColumns(new TListColumns(this)), FItems(new TListItems(this)) {
  // These values match the published defaults: TabStop true, ParentColor false.
  SetTabStop(true);
  SetParentColor(false);
  SetBounds(0, 0, 250, 150);
  // All three image links share one handler, which re-measures and repaints whichever list
  // changed.
  FLargeLink.SetOnChange(TNotifyEvent(this, &TCustomListView::ImageListChange));
  FSmallLink.SetOnChange(TNotifyEvent(this, &TCustomListView::ImageListChange));
  FStateLink.SetOnChange(TNotifyEvent(this, &TCustomListView::ImageListChange));
}

TCustomListView::~TCustomListView() = default;

void TCustomListView::BeforeDestruction() {
  // The item pointers are cleared before teardown, so an editor exit during destruction finds
  // FEditItem null and EndEdit returns without reaching an item.
  FEditItem = nullptr;
  FFocused = nullptr;
  FAnchor = nullptr;
  FSlowClickItem = nullptr;
  TWinControl::BeforeDestruction();
}

bool TCustomListView::EventsAllowed() const {
  // While loading or destroying, events are suppressed, but state changes still happen.
  const TComponentState state = ComponentState();
  return !state.Contains(csLoading) && !state.Contains(csDestroying);
}

int TCustomListView::CodePage() const { return Font()->CodePage(); }

int TCustomListView::TextWidth(std::string_view text) const { return GetTextMetrics().TextWidth(*Font(), text); }

void TCustomListView::SetColumns(TListColumns* value) {
  // The view keeps its own collections and copies into them. Null or the view's own collection is
  // ignored.
  if (value != nullptr && value != FColumns.get()) FColumns->Assign(value);
}

void TCustomListView::SetItems(TListItems* value) {
  if (value != nullptr && value != FItems.get()) FItems->Assign(value);
}

void TCustomListView::SetViewStyle(TViewStyle value) {
  if (value == FViewStyle) return;
  // Any running edit is accepted first, because the editor's bounds belong to the old layout.
  // FScroll is reset because a scroll line means a row in report and icon styles but a column in
  // vsList.
  EndEdit(true);
  FViewStyle = value;
  FScroll = 0;
  Invalidate();
}

void TCustomListView::SetMultiSelect(bool value) {
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  if (value) return;
  // A style change, not a selection by anyone: silent.
  bool first = true;
  for (TListItem* item : FItems->FItems) {
    if (!item->FSelected) continue;
    if (!first) item->FSelected = false;
    first = false;
  }
  Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool value) {
  if (value == FShowColumnHeaders) return;
  FShowColumnHeaders = value;
  Invalidate();
}

void TCustomListView::ImageListChange(TObject*) {
  RequestMeasure();
  Invalidate();
}

namespace {

void SwapImages(TCustomListView* view, TCustomImageList*& field, TCustomImageList* value, TChangeLink& link) {
  // Unregisters from the old list and registers with the new one. The free notification makes
  // Notification clear the field if the list is destroyed.
  if (field != nullptr) {
    field->UnRegisterChanges(&link);
    field->RemoveFreeNotification(view);
  }
  field = value;
  if (value != nullptr) {
    value->RegisterChanges(&link);
    value->FreeNotification(view);
  }
}

}  // namespace

void TCustomListView::SetLargeImages(TCustomImageList* value) {
  if (value == FLargeImages) return;
  SwapImages(this, FLargeImages, value, FLargeLink);
  Invalidate();
}

void TCustomListView::SetSmallImages(TCustomImageList* value) {
  if (value == FSmallImages) return;
  SwapImages(this, FSmallImages, value, FSmallLink);
  RequestMeasure();
  Invalidate();
}

void TCustomListView::SetStateImages(TCustomImageList* value) {
  if (value == FStateImages) return;
  SwapImages(this, FStateImages, value, FStateLink);
  Invalidate();
}

void TCustomListView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Only removals matter. A removed image list or editor is forgotten, and losing the editor also
  // drops the edit item, so EndEdit returns at once.
  if (operation != opRemove) return;
  if (component == FLargeImages) FLargeImages = nullptr;
  if (component == FSmallImages) {
    FSmallImages = nullptr;
    RequestMeasure();
  }
  if (component == FStateImages) FStateImages = nullptr;
  if (component == FEditor) {
    FEditor = nullptr;
    FEditItem = nullptr;
  }
}

void TCustomListView::Loaded() {
  TWinControl::Loaded();
  // Loaded sorts whenever SortType is set, even without a change having asked for it. If an update
  // is still open, EndUpdate does the sort and the measure instead.
  if (FSortType != stNone) FSortPending = true;
  FMeasurePending = true;
  if (FUpdateCount > 0) return;
  if (FSortPending) {
    FSortPending = false;
    DoSort([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b, 0); });
  }
  FMeasurePending = false;
  MeasureColumns();
}

void TCustomListView::FontChanged() {
  // The font sets the text widths, so columns measured from their contents need measuring again.
  TWinControl::FontChanged();
  RequestMeasure();
}

// ---- Item notifications ----

bool TCustomListView::ChangeState(TListItem* item, bool selected, bool checked) {
  // Returns false on a veto or when OnChanging deleted the item, and true otherwise, including
  // when nothing changes. OnChange follows every applied change. OnSelectItem follows only when
  // the selection flipped and the item survived OnChange.
  if (item->FSelected == selected && item->FChecked == checked) return true;
  const bool events = EventsAllowed();
  if (events && FOnChanging) {
    bool allow = true;
    FOnChanging(this, item, ctState, allow);
    if (!allow) return false;
    if (FItems->IndexOf(item) < 0) return false;  // the handler deleted it
  }
  const bool selectionChanged = item->FSelected != selected;
  item->FSelected = selected;
  item->FChecked = checked;
  Invalidate();
  if (!events) return true;
  if (FOnChange) FOnChange(this, item, ctState);
  if (selectionChanged && FOnSelectItem && FItems->IndexOf(item) >= 0) FOnSelectItem(this, item, selected);
  return true;
}

void TCustomListView::SetItemSelected(TListItem* item, bool selected) {
  // In single-select, every other selected item is deselected through ChangeState first. The loop
  // walks a copy because handlers may delete items.
  if (selected && !FMultiSelect) {
    for (TListItem* other : std::vector<TListItem*>(FItems->FItems)) {
      if (other == item || FItems->IndexOf(other) < 0 || !other->FSelected) continue;
      // A veto on the old selection keeps it, and a single-select list then
      // cannot take the new one.
      if (!ChangeState(other, false, other->FChecked)) return;
    }
    // A handler during those deselections may have deleted the target item.
    if (FItems->IndexOf(item) < 0) return;
  }
  ChangeState(item, selected, item->FChecked);
}

void TCustomListView::ItemTextChanged(TListItem* item, bool caption) {
  // Only caption changes re-sort, and only for stText or stBoth. Sub-item changes re-measure and
  // repaint.
  if (EventsAllowed() && FOnChange) FOnChange(this, item, ctText);
  if (caption && (FSortType == stText || FSortType == stBoth)) RequestSort();
  RequestMeasure();
  Invalidate();
}

void TCustomListView::ItemImageChanged(TListItem* item) {
  if (EventsAllowed() && FOnChange) FOnChange(this, item, ctImage);
  Invalidate();
}

void TCustomListView::ItemDataChanged(TListItem*) {
  // A Data change raises no OnChange. It only re-sorts for stData or stBoth.
  if (FSortType == stData || FSortType == stBoth) RequestSort();
}

void TCustomListView::ItemInserted(TListItem* item) {
  // Runs after the item is listed. OnInsert comes last, after the re-measure.
  RequestMeasure();
  Invalidate();
  if (EventsAllowed() && FOnInsert) FOnInsert(this, item);
}

void TCustomListView::ItemDeleting(TListItem* item) {
  if (FEditItem == item) {
    // The edit ends with its item, unasked.
    FEditItem = nullptr;
    if (FEditor != nullptr) {
      // Focus returns to the list only if the editor held it. This happens under FEnding, so the
      // editor's exit does not reach EndEdit; the editor is hidden afterwards.
      const bool hadFocus = FEditor->Focused();
      {
        TFlagScope ending(FEnding);
        if (hadFocus && CanFocus()) SetFocus();
      }
      FEditor->SetVisible(false);
    }
  }
  // Focus, anchor and pending slow-click pointers are cleared before OnDeletion, so the handler
  // sees none of them still pointing at the item.
  if (FFocused == item) FFocused = nullptr;
  if (FAnchor == item) FAnchor = nullptr;
  if (FSlowClickItem == item) FSlowClickItem = nullptr;
  if (EventsAllowed() && FOnDeletion) FOnDeletion(this, item);
}

void TCustomListView::ItemsChanged() {
  // Items left: the pointers the view keeps must still be among them.
  auto alive = [this](TListItem*& p) {
    // After a removal, any pointer to an item that is no longer listed is set to null.
    if (p != nullptr && FItems->IndexOf(p) < 0) p = nullptr;
  };
  alive(FFocused);
  alive(FAnchor);
  alive(FSlowClickItem);
  if (FEditItem != nullptr && FItems->IndexOf(FEditItem) < 0) FEditItem = nullptr;
  const int count = FItems->Count();
  if (count == 0) {
    FScroll = 0;
  } else {
    const TLayout layout = ComputeLayout();
    int lastLine = count - 1;
    // Outside report style, a line holds PerLine items. With 10 items and PerLine 4 the lines are
    // 0..2, so FScroll is capped at 2. In report style each item is its own line.
    if (FViewStyle != vsReport) lastLine = (count - 1) / std::max(layout.PerLine, 1);
    FScroll = std::min(FScroll, lastLine);
  }
  RequestMeasure();
  Invalidate();
}

// ---- Sorting ----

void TCustomListView::SetSortType(TSortType value) {
  // Setting stNone leaves the current order. Setting a sort type sorts now, or at EndUpdate or
  // Loaded.
  if (value == FSortType) return;
  FSortType = value;
  if (value != stNone) RequestSort();
}

void TCustomListView::SetOnCompare(const TLVCompareEvent& h) {
  // A new comparison handler re-sorts only when a sort type is set.
  FOnCompare = h;
  if (FSortType != stNone) RequestSort();
}

void TCustomListView::RequestSort() {
  // During an update or while loading, the sort is only marked pending.
  if (FUpdateCount > 0 || ComponentState().Contains(csLoading)) {
    FSortPending = true;
    return;
  }
  DoSort([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b, 0); });
}

int TCustomListView::DefaultCompare(TListItem* a, TListItem* b, intptr_t data) {
  // The handler's answer is used as it is, and a handler that sets nothing leaves 0, which keeps
  // the order. Without a handler, captions compare case-insensitively in the font's code page. The
  // comparison is the same for every SortType; the type only decides which changes start a
  // re-sort.
  if (FOnCompare) {
    int compare = 0;
    FOnCompare(this, a, b, data, compare);
    return compare;
  }
  return AnsiCompareText(a->Caption(), b->Caption(), CodePage());
}

void TCustomListView::DoSort(const std::function<int(TListItem*, TListItem*)>& compare) {
  // FSorting blocks item changes (CheckNotDeleting) and nested sorts while comparisons run.
  if (FSorting) return;  // a comparison that sorts again changes nothing
  std::vector<TListItem*> sorted = FItems->FItems;
  {
    TFlagScope sorting(FSorting);
    MergeSort(sorted, compare);
  }
  // An unchanged order skips the swap and the repaint.
  if (sorted == FItems->FItems) return;
  FItems->FItems.swap(sorted);
  Invalidate();
}

bool TCustomListView::AlphaSort() {
  // AlphaSort sorts even with SortType stNone, and it always returns true.
  DoSort([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b, 0); });
  FSortPending = false;  // the sort an update or loading held back is done
  return true;
}

bool TCustomListView::CustomSort(const TLVCompare& compare, intptr_t data) {
  // A null comparison falls back to DefaultCompare, which passes data on to OnCompare.
  if (compare)
    DoSort([&](TListItem* a, TListItem* b) { return compare(a, b, data); });
  else
    DoSort([this, data](TListItem* a, TListItem* b) { return DefaultCompare(a, b, data); });
  return true;
}

// ---- Selection ----

TListItem* TCustomListView::Selected() const {
  // Returns the first selected item in list order. ItemIndex depends on this.
  for (TListItem* item : FItems->FItems)
    if (item->FSelected) return item;
  return nullptr;
}

int TCustomListView::SelCount() const {
  return static_cast<int>(
      std::count_if(FItems->FItems.begin(), FItems->FItems.end(), [](TListItem* i) { return i->FSelected; }));
}

int TCustomListView::ItemIndex() const {
  TListItem* item = Selected();
  return item != nullptr ? FItems->IndexOf(item) : -1;
}

void TCustomListView::SetItemIndex(int index) {
  // -1 clears the selection. Any other index outside the items raises EListError from Item.
  if (index == -1) {
    ClearSelection();
    return;
  }
  SetSelected(FItems->Item(index));
}

void TCustomListView::SetSelected(TListItem* item) {
  if (item == nullptr) {
    ClearSelection();
    return;
  }
  if (item->ListView() != this)
    throw EInvalidOperation("TCustomListView.Selected: the item is not in " + GetNamePath());
  // SelectOnly may be vetoed, yet focus and anchor still move to the item as long as it survived.
  SelectOnly(item);
  if (FItems->IndexOf(item) < 0) return;
  FFocused = item;
  FAnchor = item;
}

void TCustomListView::SetItemFocused(TListItem* item) {
  // Null removes the focus. Focusing an item never selects it.
  if (item != nullptr && item->ListView() != this)
    throw EInvalidOperation("TCustomListView.ItemFocused: the item is not in " + GetNamePath());
  FFocused = item;
  Invalidate();
}

void TCustomListView::ClearSelection() {
  // Works on a copy, and each deselection can be vetoed, so some items may stay selected.
  for (TListItem* item : std::vector<TListItem*>(FItems->FItems))
    if (FItems->IndexOf(item) >= 0 && item->FSelected) ChangeState(item, false, item->FChecked);
}

void TCustomListView::SelectAll() {
  // Does nothing without MultiSelect.
  if (!FMultiSelect) return;
  for (TListItem* item : std::vector<TListItem*>(FItems->FItems))
    if (FItems->IndexOf(item) >= 0 && !item->FSelected) ChangeState(item, true, item->FChecked);
}

void TCustomListView::SelectOnly(TListItem* item) {
  // Deselects the others first, so a single-select list has room for the new item. A veto leaves
  // the old selection in place.
  for (TListItem* other : std::vector<TListItem*>(FItems->FItems))
    if (other != item && FItems->IndexOf(other) >= 0 && other->FSelected) ChangeState(other, false, other->FChecked);
  if (FItems->IndexOf(item) >= 0 && !item->FSelected) SetItemSelected(item, true);
}

void TCustomListView::SelectRange(int from, int to, bool clearOthers) {
  // The range is inclusive in either direction: from 5 to 2 covers 2..5. Indexes refer to the
  // snapshot taken before any event, so deletions by handlers do not shift which items are
  // visited, and indexes past the end are skipped.
  const int lo = std::min(from, to);
  const int hi = std::max(from, to);
  const std::vector<TListItem*> snapshot = FItems->FItems;
  if (clearOthers) {
    for (int i = 0; i < static_cast<int>(snapshot.size()); ++i) {
      TListItem* item = snapshot[static_cast<size_t>(i)];
      if ((i < lo || i > hi) && FItems->IndexOf(item) >= 0 && item->FSelected) ChangeState(item, false, item->FChecked);
    }
  }
  for (int i = lo; i <= hi && i < static_cast<int>(snapshot.size()); ++i) {
    TListItem* item = snapshot[static_cast<size_t>(i)];
    if (FItems->IndexOf(item) >= 0 && !item->FSelected) ChangeState(item, true, item->FChecked);
  }
}

void TCustomListView::DeleteSelected() {
  int index = 0;
  // After a deletion the next item moves into the same index, so the index advances only past
  // unselected items.
  while (index < FItems->Count()) {
    if (FItems->Item(index)->Selected())
      FItems->Delete(index);  // the successor moves up to this index
    else
      ++index;
  }
}

// ---- Geometry ----

TCustomListView::TLayout TCustomListView::ComputeLayout() const {
  ITextMetrics& metrics = GetTextMetrics();
  TLayout layout;
  // Line height is the height of "W". A row is the taller of that and a small image, plus
  // kRowPadding above and below. The header exists only in report style with headers shown.
  layout.TextHeight = metrics.TextHeight(*Font(), "W");
  const int smallWidth = FSmallImages != nullptr ? FSmallImages->Width() : 0;
  const int smallHeight = FSmallImages != nullptr ? FSmallImages->Height() : 0;
  layout.RowHeight = std::max(layout.TextHeight, smallHeight) + 2 * kRowPadding;
  layout.HeaderHeight = FViewStyle == vsReport && FShowColumnHeaders ? layout.TextHeight + 2 * kHeaderPadding : 0;
  int widest = 0;
  // Caption widths are measured only outside report style, where they size the cells.
  if (FViewStyle != vsReport)
    for (const TListItem* item : FItems->FItems) widest = std::max(widest, TextWidth(item->Caption()));
  switch (FViewStyle) {
    case vsReport: {
      int total = 0;
      for (int i = 0; i < FColumns->Count(); ++i) total += FColumns->Items(i)->Width();
      layout.CellWidth = total;
      layout.CellHeight = layout.RowHeight;
      break;
    }
    case vsList:
    case vsSmallIcon:
      layout.CellWidth = (smallWidth > 0 ? smallWidth + kImageGap : 0) + widest + kIconSpacing;
      layout.CellHeight = layout.RowHeight;
      // vsList fills each column from top to bottom, with PerLine rows fitting the client height.
      // vsSmallIcon fills each row from left to right. PerLine is at least 1, so the divisions by
      // it are safe.
      layout.PerLine = FViewStyle == vsList ? std::max(1, ClientHeight() / layout.RowHeight)
                                            : std::max(1, ClientWidth() / layout.CellWidth);
      break;
    case vsIcon: {
      const int largeWidth = FLargeImages != nullptr ? FLargeImages->Width() : 32;
      const int largeHeight = FLargeImages != nullptr ? FLargeImages->Height() : 32;
      layout.CellWidth = std::max(largeWidth, widest) + kIconSpacing;
      layout.CellHeight = largeHeight + layout.RowHeight;
      layout.PerLine = std::max(1, ClientWidth() / layout.CellWidth);
      break;
    }
  }
  return layout;
}

TRect TCustomListView::ItemRectIn(const TLayout& layout, int index) const {
  // In vsList with PerLine 5, FScroll 1 and index 12: the item is in column 12/5 − 1 = 1 and row
  // 12%5 = 2, so it sits at x = CellWidth and y = 2·RowHeight.
  if (index < 0) return TRect{};
  switch (FViewStyle) {
    case vsReport:
      return Bounds(0, layout.HeaderHeight + (index - FScroll) * layout.RowHeight, layout.CellWidth,
                    layout.RowHeight);
    case vsList:
      return Bounds((index / layout.PerLine - FScroll) * layout.CellWidth, (index % layout.PerLine) * layout.RowHeight,
                    layout.CellWidth, layout.RowHeight);
    case vsSmallIcon:
    case vsIcon:
      return Bounds((index % layout.PerLine) * layout.CellWidth, (index / layout.PerLine - FScroll) * layout.CellHeight,
                    layout.CellWidth, layout.CellHeight);
  }
  return TRect{};
}

int TCustomListView::RowHeight() const { return ComputeLayout().RowHeight; }

int TCustomListView::HeaderHeight() const { return ComputeLayout().HeaderHeight; }

TListItem* TCustomListView::GetItemAt(int x, int y) const {
  const TLayout layout = ComputeLayout();
  // In report style, points inside the header, left of x 0 or beyond the hit width miss. Every
  // item's rectangle is then tested in turn.
  if (FViewStyle == vsReport) {
    if (y < layout.HeaderHeight) return nullptr;
    // Without row select only the first column's cell answers.
    const int right = FRowSelect || FColumns->Count() == 0 ? layout.CellWidth : FColumns->Items(0)->Width();
    if (x < 0 || x >= right) return nullptr;
  }
  for (int i = 0; i < FItems->Count(); ++i) {
    const TRect r = ItemRectIn(layout, i);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return FItems->Item(i);
  }
  return nullptr;
}

TListColumn* TCustomListView::GetColumnAt(int x, int y) const {
  // Columns are laid out from x 0 with no horizontal scroll. Without a header (other styles, or
  // headers hidden), no column is found.
  const int header = HeaderHeight();
  if (header == 0 || y < 0 || y >= header || x < 0) return nullptr;
  int left = 0;
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* column = FColumns->Items(i);
    const int width = column->Width();
    if (x >= left && x < left + width) return column;
    left += width;
  }
  return nullptr;
}

void TCustomListView::MakeItemVisible(int index, bool partialOK) {
  if (index < 0 || index >= FItems->Count()) return;
  const TLayout layout = ComputeLayout();
  // Works in lines along the scroll direction. Report: space 100, row 18, partialOK false gives 5
  // visible lines, and index 9 with FScroll 0 sets FScroll to 9 − 5 + 1 = 5. With partialOK, 6
  // lines fit and FScroll becomes 4.
  int line = index;
  int space = ClientHeight() - layout.HeaderHeight;
  int lineSize = layout.RowHeight;
  if (FViewStyle == vsList) {
    line = index / layout.PerLine;
    space = ClientWidth();
    lineSize = layout.CellWidth;
  } else if (FViewStyle != vsReport) {
    line = index / layout.PerLine;
    lineSize = layout.CellHeight;
  }
  lineSize = std::max(lineSize, 1);
  int visible = partialOK ? (space + lineSize - 1) / lineSize : space / lineSize;
  visible = std::max(visible, 1);
  if (line < FScroll)
    FScroll = line;
  else if (line >= FScroll + visible)
    FScroll = line - visible + 1;
  Invalidate();
}

// ---- Columns ----

int TCustomListView::ColumnContentWidth(int column, bool headerOnly) const {
  // Header-only measures just the caption. Column 0 adds the small image width and gap to each
  // caption. Items with no sub-item for the column are skipped. kTextMargin is added once.
  const TListColumn* col = FColumns->Items(column);
  int widest = TextWidth(col->Caption());
  if (!headerOnly) {
    const int image = column == 0 && FSmallImages != nullptr ? FSmallImages->Width() + kImageGap : 0;
    for (const TListItem* item : FItems->FItems) {
      if (column == 0) {
        widest = std::max(widest, TextWidth(item->Caption()) + image);
      } else if (column - 1 < item->SubItems()->Count()) {
        widest = std::max(widest, TextWidth(item->SubItems()->Get(column - 1)));
      }
    }
  }
  return widest + TListColumn::kTextMargin;
}

void TCustomListView::RequestMeasure() {
  // During an update or while loading, the measure is only marked pending.
  if (FUpdateCount > 0 || ComponentState().Contains(csLoading)) {
    FMeasurePending = true;
    return;
  }
  MeasureColumns();
}

void TCustomListView::MeasureColumns() {
  // Only columns with a negative width type are measured. FWidth is written directly, without
  // Changed, so measuring starts no new Update and re-measure cycle. FMeasuring stops nested
  // measures.
  if (FMeasuring) return;
  TFlagScope measuring(FMeasuring);
  for (int i = 0; i < FColumns->Count(); ++i) {
    TListColumn* column = FColumns->Items(i);
    if (column->FWidthType >= 0) continue;
    column->FWidth = column->Clamp(ColumnContentWidth(i, column->FWidthType == TListColumn::ColumnHeaderWidth));
  }
}

int TCustomListView::AutoColumnWidth(const TListColumn* column) const {
  // With ClientWidth 300, fixed columns totalling 100 and three auto columns: 200 remain, the
  // share is 66, the first two get 66 and the last gets 200 − 132 = 68. Each result is then
  // clamped, so the widths can stop filling the client exactly.
  int fixed = 0;
  std::vector<const TListColumn*> autos;
  for (int i = 0; i < FColumns->Count(); ++i) {
    const TListColumn* c = FColumns->Items(i);
    if (c->FAutoSize)
      autos.push_back(c);
    else
      fixed += c->FWidth;
  }
  if (autos.empty()) return column->FWidth;
  const int remaining = std::max(ClientWidth() - fixed, 0);
  const int n = static_cast<int>(autos.size());
  const int share = remaining / n;
  // The last automatic column takes what the division leaves over.
  const int width = column == autos.back() ? remaining - share * (n - 1) : share;
  return column->Clamp(width);
}

// ---- Editing ----

bool TCustomListView::EditCaption(TListItem* item) {
  // A null or foreign item throws. A running edit is accepted first, and its OnEdited may delete
  // this item, hence the check that follows. OnEditing may veto or delete. The editor is created
  // once, hidden and parented to the view. In report style it covers only the first column.
  if (item == nullptr || item->ListView() != this)
    throw EInvalidOperation("TCustomListView.EditCaption: the item is not in " + GetNamePath());
  if (FReadOnly) return false;
  if (FEditItem != nullptr) EndEdit(true);
  if (FItems->IndexOf(item) < 0) return false;
  bool allow = true;
  if (FOnEditing) FOnEditing(this, item, allow);
  if (!allow || FItems->IndexOf(item) < 0) return false;
  if (FEditor == nullptr) {
    FEditor = NewObject<TListViewEditor>(this);
    FEditor->SetVisible(false);
    FEditor->SetParent(this);
  }
  TRect r = item->DisplayRect();
  if (FViewStyle == vsReport && FColumns->Count() > 0) r.Right = r.Left + FColumns->Items(0)->Width();
  FEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FEditor->SetText(item->Caption());
  FEditItem = item;
  FEditor->SetVisible(true);
  if (FEditor->CanFocus()) FEditor->SetFocus();
  return true;
}

void TCustomListView::EndEdit(bool accept) {
  // Returns when nothing is being edited or an end is already under way. The text is read and
  // FEditItem cleared before focus moves, so any re-entry returns at once.
  if (FEditItem == nullptr || FEnding || FEditor == nullptr) return;
  TListItem* item = FEditItem;
  const AnsiString text = FEditor->Text();
  FEditItem = nullptr;
  {
    // The editor's own exit comes back here; the flag keeps it out.
    TFlagScope ending(FEnding);
    if (FEditor->Focused() && CanFocus()) SetFocus();
  }
  // Moving the focus may have freed the editor, and Notification then cleared FEditor.
  if (FEditor != nullptr) FEditor->SetVisible(false);
  if (accept) AcceptEdit(item, text);
}

void TCustomListView::AcceptEdit(TListItem* item, const AnsiString& text) {
  // A list going away (its form closing over a running edit) asks nobody.
  if (!EventsAllowed() || FItems->IndexOf(item) < 0) return;
  // OnEdited may change the text. SetCaption may re-sort right away.
  AnsiString s = text;
  if (FOnEdited) FOnEdited(this, item, s);
  if (FItems->IndexOf(item) < 0) return;  // the handler deleted it
  item->SetCaption(s);
}

// ---- Input ----

void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    // LButtonDown calls the base MouseDown itself, so the press is dispatched only once.
    LButtonDown(shift, x, y);
    return;
  }
  if (button == mbRight) {
    // A right press selects the item under it unless it is selected already,
    // so that a pop-up menu acts on what the user pointed at.
    TListItem* item = GetItemAt(x, y);
    // A right press on an item that is already selected keeps a multi-selection intact.
    if (item != nullptr && !item->FSelected) {
      SelectOnly(item);
      if (FItems->IndexOf(item) >= 0) {
        FFocused = item;
        FAnchor = item;
      }
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TCustomListView::LButtonDown(TShiftState shift, int x, int y) {
  // A header press is only recorded and becomes a column click on release. With MultiSelect, Ctrl
  // toggles the item and Shift selects from the anchor, clearing the others and keeping the
  // anchor. A plain press selects only the item. A press on empty space clears the selection
  // unless Ctrl or Shift extends a multi-selection.
  FPressedColumn = nullptr;
  FSlowClickItem = nullptr;
  if (TListColumn* column = GetColumnAt(x, y)) {
    FPressedColumn = column;
  } else if (TListItem* item = GetItemAt(x, y)) {
    const bool ctrl = FMultiSelect && shift.Contains(ssCtrl);
    const bool range = FMultiSelect && shift.Contains(ssShift) && FAnchor != nullptr;
    if (ctrl) {
      FFocused = item;
      FAnchor = item;
      SetItemSelected(item, !item->FSelected);
    } else if (range) {
      FFocused = item;
      SelectRange(FItems->IndexOf(FAnchor), FItems->IndexOf(item), true);
    } else {
      // A second, slow press on the item already focused and alone selected
      // edits its caption when the button comes up.
      const bool slow = !shift.Contains(ssDouble) && item == FFocused && item->FSelected && SelCount() == 1;
      // slow was taken before SelectOnly changed the selection it tests.
      SelectOnly(item);
      if (FItems->IndexOf(item) >= 0) {
        FFocused = item;
        FAnchor = item;
        if (slow && !FReadOnly) FSlowClickItem = item;
      }
    }
  } else if (!(FMultiSelect && (shift.Contains(ssCtrl) || shift.Contains(ssShift)))) {
    ClearSelection();
  }
  TWinControl::MouseDown(mbLeft, shift, x, y);
}

void TCustomListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Both pending actions are cleared first. A column click needs release over the same column with
  // ColumnClick on. A slow click edits only when released over the same item.
  if (button == mbLeft) {
    TListColumn* pressed = FPressedColumn;
    TListItem* slow = FSlowClickItem;
    FPressedColumn = nullptr;
    FSlowClickItem = nullptr;
    if (pressed != nullptr && FColumnClick && GetColumnAt(x, y) == pressed)
      ColClick(pressed);
    else if (slow != nullptr && GetItemAt(x, y) == slow)
      EditCaption(slow);
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TCustomListView::ColClick(TListColumn* column) {
  if (FOnColumnClick) FOnColumnClick(this, column);
}

void TCustomListView::MoveFocus(int index, TShiftState shift) {
  // Item throws outside the range, and KeyDown clamps before calling. Ctrl moves only the focus,
  // Shift selects from the anchor, and anything else selects the item alone.
  TListItem* item = FItems->Item(index);
  MakeItemVisible(index, false);
  if (FMultiSelect && shift.Contains(ssCtrl)) {
    FFocused = item;
    Invalidate();
    return;
  }
  if (FMultiSelect && shift.Contains(ssShift) && FAnchor != nullptr) {
    FFocused = item;
    SelectRange(FItems->IndexOf(FAnchor), index, true);
    return;
  }
  SelectOnly(item);
  if (FItems->IndexOf(item) < 0) return;
  FFocused = item;
  FAnchor = item;
}

void TCustomListView::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  if (key == 0) return;
  const bool ctrl = shift.Contains(ssCtrl);
  // F2 edits the focused item. Ctrl+A without MultiSelect returns with the key unconsumed.
  // Ctrl+Space toggles the focused item's selection, and Space alone toggles its check when
  // Checkboxes is on.
  if (key == VK_F2 && shift.Empty()) {
    if (FFocused != nullptr && !FReadOnly) EditCaption(FFocused);
    key = 0;
    return;
  }
  if (key == 'A' && ctrl) {
    if (!FMultiSelect) return;
    SelectAll();
    key = 0;
    return;
  }
  if (key == VK_SPACE && ctrl) {
    if (FFocused != nullptr && FMultiSelect) SetItemSelected(FFocused, !FFocused->FSelected);
    key = 0;
    return;
  }
  if (key == VK_SPACE && shift.Empty() && FCheckboxes) {
    if (FFocused != nullptr) ChangeState(FFocused, FFocused->FSelected, !FFocused->FChecked);
    key = 0;
    return;
  }
  const int count = FItems->Count();
  const int current = FFocused != nullptr ? FItems->IndexOf(FFocused) : -1;
  const int perLine = ComputeLayout().PerLine;
  int step = 0;
  switch (key) {
    // Icon styles fill rows from left to right, so Up and Down move by PerLine. vsList fills
    // columns, so Left and Right move by PerLine. Report style ignores Left and Right.
    case VK_UP: step = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? -perLine : -1; break;
    case VK_DOWN: step = FViewStyle == vsIcon || FViewStyle == vsSmallIcon ? perLine : 1; break;
    case VK_LEFT:
      if (FViewStyle == vsReport) return;
      step = FViewStyle == vsList ? -perLine : -1;
      break;
    case VK_RIGHT:
      if (FViewStyle == vsReport) return;
      step = FViewStyle == vsList ? perLine : 1;
      break;
    case VK_HOME:
    case VK_END: break;
    default: return;
  }
  const uint16_t pressed = key;
  key = 0;
  if (count == 0) return;
  // With no focused item, every key goes to item 0; Home goes to 0 and End to the last item. With
  // 10 items, PerLine 4 and the focus at 8, Down gives 12, which is clamped to 9.
  int next = 0;
  if (pressed == VK_END)
    next = count - 1;
  else if (pressed != VK_HOME && current >= 0)
    next = std::clamp(current + step, 0, count - 1);
  MoveFocus(next, shift);
}

// ---- Updates ----

void TCustomListView::BeginUpdate() { ++FUpdateCount; }

void TCustomListView::EndUpdate() {
  // An unbalanced call throws. Only the outermost EndUpdate runs the held-back sort and measure,
  // and while loading both stay pending for Loaded.
  if (FUpdateCount == 0) throw EInvalidOperation("TCustomListView.EndUpdate without BeginUpdate");
  if (--FUpdateCount > 0) return;
  if (FSortPending && !ComponentState().Contains(csLoading)) {
    FSortPending = false;
    DoSort([this](TListItem* a, TListItem* b) { return DefaultCompare(a, b, 0); });
  }
  if (FMeasurePending && !ComponentState().Contains(csLoading)) {
    FMeasurePending = false;
    MeasureColumns();
  }
}
