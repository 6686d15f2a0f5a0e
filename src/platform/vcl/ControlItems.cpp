/*
 * After each edit the base string list makes, the matching IOwner call tells the control which
 * index changed, so it can move or drop its selection; sorting reports one full old-to-new index
 * map instead.
 */
#include "platform/vcl/ControlItems.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/UpdateScope.h"

int TControlItems::Add(const AnsiString& s) { return AddObject(s, nullptr); }

int TControlItems::AddObject(const AnsiString& s, void* object) {
  const int before = GetCount();
  const int index = TStringList::AddObject(s, object);
  // A sorted list that rejects a duplicate returns without adding, so the owner is told only when
  // the count grew.
  if (GetCount() != before) FOwner.ItemInserted(index);
  return index;
}

void TControlItems::Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }

void TControlItems::InsertObject(int index, const AnsiString& s, void* object) {
  TStringList::InsertObject(index, s, object);
  FOwner.ItemInserted(index);
}

void TControlItems::Put(int index, const AnsiString& s) {
  if (!Sorted()) {
    TStringList::Put(index, s);
    return;
  }
  // A sorted list finds the new text its own place.
  CheckIndex(index);
  // The object pointer is kept so the re-added line carries it; the owner hears a deletion and
  // then an insertion at the sorted place.
  void* object = GetObject(index);
  TUpdateScope update(*this);
  Delete(index);
  AddObject(s, object);
}

void TControlItems::Delete(int index) {
  TStringList::Delete(index);
  FOwner.ItemDeleted(index);
}

void TControlItems::Clear() {
  // An empty list is left alone and the owner is not told.
  if (GetCount() == 0) return;
  TStringList::Clear();
  FOwner.ItemsCleared();
}

void TControlItems::SetSortedTracked(bool sorted) {
  if (sorted == Sorted()) return;
  if (!sorted) {
    SetSorted(false);
    return;
  }
  // The list sorts stably by CompareStrings; the same stable sort of the
  // indices tells where each line goes.
  std::vector<int> order(static_cast<size_t>(GetCount()));
  std::iota(order.begin(), order.end(), 0);
  std::vector<AnsiString> texts;
  // The texts are read before SetSorted, while the indices still refer to the old order.
  for (int i = 0; i < GetCount(); ++i) texts.push_back(Get(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return CompareStrings(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]) < 0;
  });
  std::vector<int> newIndexOf(order.size());
  for (size_t k = 0; k < order.size(); ++k) newIndexOf[static_cast<size_t>(order[k])] = static_cast<int>(k);
  SetSorted(true);
  FOwner.ItemsMoved(newIndexOf);
}
