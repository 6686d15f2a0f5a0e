// The notification lists of the data-access units: a data set lists its
// data sources and a data source its links, and either side may leave while
// the other walks its list. Internal to Fields, DataSet and DataSource.
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

namespace db_detail {

// Removes item from list (the other side of a link keeps its own list).
template <class T>
void Unlist(std::vector<T*>& list, const T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Calls f for each entry the list holds now, skipping entries that an
// earlier call removed (a hook may unlink others). When f answers bool,
// true stops the walk and is returned.
template <class T, class F>
bool ForEachListed(const std::vector<T*>& list, F f) {
  const std::vector<T*> now = list;
  for (T* item : now) {
    if (std::find(list.begin(), list.end(), item) == list.end()) continue;
    if constexpr (std::is_same_v<decltype(f(item)), bool>) {
      if (f(item)) return true;
    } else {
      f(item);
    }
  }
  return false;
}

}  // namespace db_detail
