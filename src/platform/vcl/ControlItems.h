// The Items of a list box or combo box: a string list that keeps its
// control's selection on the selected item through every change.
#pragma once

#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"

// The Items of a list box or combo box: a string list that tells its
// control about every insertion, deletion and clearing, so that the
// selection stays on its item (an item inserted before it moves it down,
// deleting the selected item selects nothing, clearing selects nothing).
class TControlItems : public TStringList {
public:
  class IOwner {
  public:
    virtual ~IOwner() = default;
    virtual void ItemInserted(int index) = 0;
    virtual void ItemDeleted(int index) = 0;
    virtual void ItemsCleared() = 0;
    // Lines were reordered (sorting): old index -> new index.
    virtual void ItemsMoved(const std::vector<int>& newIndexOf) = 0;
  };

  explicit TControlItems(IOwner& owner) : FOwner(owner) {}

  int Add(const AnsiString& s) override;
  int AddObject(const AnsiString& s, void* object) override;
  void Insert(int index, const AnsiString& s) override;
  void InsertObject(int index, const AnsiString& s, void* object) override;
  void Put(int index, const AnsiString& s) override;
  void Delete(int index) override;
  void Clear() override;
  // Sorts (or unsorts) the lines, telling the owner where each went.
  void SetSortedTracked(bool sorted);

private:
  IOwner& FOwner;
  bool FReplacing = false;  // Put: the delete and insert are one change
};
