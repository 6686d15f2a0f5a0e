/*
 * Builds list behaviour (adding, copying, name=value lookups, line text and delimited text) in
 * TStrings out of a few virtual operations such as Get, GetCount, Insert, Delete and Clear.
 * TStringList overrides these to keep lines with their objects in a vector, optionally sorted and
 * searched by binary search. Every change sends Changing before and Changed after. Between
 * BeginUpdate and the outermost EndUpdate, only the first Changing reaches OnChanging, and Changed
 * is held back to be sent once at the end. Text is scanned one character of the system code page
 * at a time.
 */
#include "platform/rtl/StringList.h"

// Sections: helpers; TStrings; TStringList.

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"

namespace {

// Lengths of the characters of s in the system code page, so that a trail
// byte is never taken for a separator or a quote.
size_t CharLength(std::string_view s, size_t index) {
  // CharLengthAt raises EConvertError past the end, so every caller here passes an index below
  // s.size().
  return static_cast<size_t>(CharLengthAt(CP_ACP, s, index));
}

// Steps over both bytes of a double-byte character, so a separator byte that is a trail byte is
// not matched; npos when the line has no separator.
size_t FindSeparator(std::string_view s, char separator) {
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (s[i] == separator) return i;
  }
  return std::string_view::npos;
}

// Every byte up to 0x20, control characters included, counts as blank; the unsigned cast keeps
// bytes from 0x80 up from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// --- TStrings ------------------------------------------------------------------

TStrings::TStrings() = default;

TStrings::~TStrings() = default;

// The base list holds no objects: after the index check every line's object is null until a
// subclass overrides this.
void* TStrings::GetObject(int index) const {
  CheckIndex(index);
  return nullptr;
}

// The object is read before Delete drops the line, so the replacement line keeps it.
void TStrings::Put(int index, const AnsiString& s) {
  CheckIndex(index);
  TUpdateScope scope(*this);
  void* object = GetObject(index);
  Delete(index);
  InsertObject(index, s, object);
}

// The base list ignores objects; only the index is checked.
void TStrings::PutObject(int index, void*) { CheckIndex(index); }

// The object can only be set once the line exists at index, hence Insert before PutObject.
void TStrings::InsertObject(int index, const AnsiString& s, void* object) {
  TUpdateScope scope(*this);
  Insert(index, s);
  PutObject(index, object);
}

int TStrings::Add(const AnsiString& s) {
  const int index = GetCount();
  Insert(index, s);
  return index;
}

int TStrings::AddObject(const AnsiString& s, void* object) {
  const int index = GetCount();
  InsertObject(index, s, object);
  return index;
}

void TStrings::AddStrings(const TStrings& source) {
  // Taken first, so that adding a list to itself doubles it once.
  std::vector<std::pair<AnsiString, void*>> lines;
  const int count = source.GetCount();
  lines.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) lines.emplace_back(source.Get(i), source.GetObject(i));
  TUpdateScope scope(*this);
  for (auto& [s, object] : lines) AddObject(s, object);
}

// Copies the lines with their objects and the separator, delimiter, quote and strict settings;
// Clear runs only after the self-assignment check.
void TStrings::Assign(const TStrings& source) {
  if (&source == this) return;  // clearing first would lose the lines
  TUpdateScope scope(*this);
  Clear();
  AddStrings(source);
  FNameValueSeparator = source.FNameValueSeparator;
  FDelimiter = source.FDelimiter;
  FQuoteChar = source.FQuoteChar;
  FStrictDelimiter = source.FStrictDelimiter;
}

// Linear search through the virtual CompareStrings, so a subclass's comparison (case sensitivity
// in TStringList) decides equality; -1 when absent.
int TStrings::IndexOf(const AnsiString& s) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (CompareStrings(Get(i), s) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const void* object) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

// Splits at the first separator: with '=' the line "a=b=c" has name "a" and value "b=c"; a line
// without a separator has an empty name and value.
AnsiString TStrings::Names(int index) const {
  const AnsiString line = Get(index);
  const size_t p = FindSeparator(line, FNameValueSeparator);
  return p == AnsiString::npos ? AnsiString() : line.substr(0, p);
}

AnsiString TStrings::ValueFromIndex(int index) const {
  const AnsiString line = Get(index);
  const size_t p = FindSeparator(line, FNameValueSeparator);
  return p == AnsiString::npos ? AnsiString() : line.substr(p + 1);
}

// A line without a separator never matches, while an empty name matches a line such as "=x".
int TStrings::IndexOfName(const AnsiString& name) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    const AnsiString line = Get(i);
    const size_t p = FindSeparator(line, FNameValueSeparator);
    if (p != AnsiString::npos && CompareStrings(line.substr(0, p), name) == 0) return i;
  }
  return -1;
}

AnsiString TStrings::Values(const AnsiString& name) const {
  const int index = IndexOfName(name);
  return index < 0 ? AnsiString() : ValueFromIndex(index);
}

// An empty value removes the first line with that name, or does nothing when there is none;
// otherwise the line is replaced in place or appended.
void TStrings::SetValue(const AnsiString& name, const AnsiString& value) {
  const int index = IndexOfName(name);
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  const AnsiString line = name + FNameValueSeparator + value;
  if (index < 0) {
    Add(line);
  } else {
    Put(index, line);
  }
}

// Every line, the last included, is followed by CRLF; an empty list gives an empty string.
AnsiString TStrings::Text() const {
  AnsiString result;
  const int count = GetCount();
  for (int i = 0; i < count; ++i) {
    result += Get(i);
    result += "\r\n";
  }
  return result;
}

// CR, LF and CRLF each end a line, and a break at the very end adds no empty line: "a\r\n\r\nb"
// gives "a", "" and "b"; empty text leaves an empty list.
void TStrings::SetText(const AnsiString& text) {
  TUpdateScope scope(*this);
  Clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    Add(text.substr(start, end - start));
    if (end < text.size()) {
      const bool cr = text[end] == '\r';
      ++end;
      if (cr && end < text.size() && text[end] == '\n') ++end;
    }
    start = end;
  }
}

// Always comma, double quote and non-strict, whatever the list's own delimiter settings are.
AnsiString TStrings::CommaText() const { return JoinDelimited(',', '"', false); }

void TStrings::SetCommaText(const AnsiString& text) { SplitDelimited(text, ',', '"', false); }

AnsiString TStrings::DelimitedText() const {
  return JoinDelimited(FDelimiter, FQuoteChar, FStrictDelimiter);
}

void TStrings::SetDelimitedText(const AnsiString& text) {
  SplitDelimited(text, FDelimiter, FQuoteChar, FStrictDelimiter);
}

// An item is quoted when it holds the quote, the delimiter or, when not strict, a blank, with
// inner quotes doubled: a b and x"y join as "a b","x""y". An empty item among others is written as
// nothing, so "" and a give ",a".
AnsiString TStrings::JoinDelimited(char delimiter, char quote, bool strict) const {
  const int count = GetCount();
  // A lone empty item must still read back as one item.
  if (count == 1 && Get(0).empty()) return AnsiString{quote, quote};
  AnsiString result;
  for (int i = 0; i < count; ++i) {
    if (i > 0) result += delimiter;
    const AnsiString s = Get(i);
    bool needsQuotes = false;
    // Both bytes of a double-byte character are skipped, so they never ask for quotes.
    for (size_t j = 0; j < s.size() && !needsQuotes; j += CharLength(s, j)) {
      if (CharLength(s, j) == 2) continue;
      const char c = s[j];
      needsQuotes = (!strict && IsBlank(c)) || c == quote || c == delimiter;
    }
    if (!needsQuotes) {
      result += s;
      continue;
    }
    result += quote;
    for (size_t j = 0; j < s.size();) {
      const size_t length = CharLength(s, j);
      if (length == 1 && s[j] == quote) result += quote;
      result.append(s, j, length);
      j += length;
    }
    result += quote;
  }
  return result;
}

// When not strict, blanks around items are dropped and a blank also ends an unquoted item, so "a
// b" reads as two items; when strict, only the delimiter separates and blanks stay in the item.
void TStrings::SplitDelimited(const AnsiString& text, char delimiter, char quote, bool strict) {
  TUpdateScope scope(*this);
  Clear();
  const size_t n = text.size();
  size_t p = 0;
  auto skipBlanks = [&] {
    if (!strict) {
      while (p < n && IsBlank(text[p])) ++p;
    }
  };
  skipBlanks();
  while (p < n) {
    AnsiString item;
    // Text right after a closing quote starts a new item without a delimiter: "a"b gives a and b.
    if (text[p] == quote) {
      // Doubled quotes stand for one; an unclosed quote runs to the end.
      ++p;
      while (p < n) {
        const size_t length = CharLength(text, p);
        if (length == 1 && text[p] == quote) {
          if (p + 1 < n && text[p + 1] == quote) {
            item += quote;
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        // Both bytes of a double-byte character are copied together, so a trail byte equal to the
        // quote does not end the item.
        item.append(text, p, length);
        p += length;
      }
    } else {
      const size_t start = p;
      while (p < n && text[p] != delimiter && (strict || !IsBlank(text[p]))) {
        p += CharLength(text, p);
      }
      item = text.substr(start, (p < n ? p : n) - start);
    }
    Add(item);
    skipBlanks();
    if (p < n && text[p] == delimiter) {
      ++p;
      if (p == n) Add(AnsiString());  // "a," holds an empty last item
      skipBlanks();
    }
  }
}

// Only the outermost call resets the pending flags and calls SetUpdateState(true); nested calls
// only count.
void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) {
    FChangingSent = false;
    FChangedInUpdate = false;
    SetUpdateState(true);
  }
}

// The flags are cleared before Changed, so a handler that changes the list again is notified
// normally.
void TStrings::EndUpdate() {
  if (FUpdateCount == 0) {
    throw EInvalidOperation("EndUpdate without a matching BeginUpdate");
  }
  if (--FUpdateCount > 0) return;
  SetUpdateState(false);
  const bool changed = FChangedInUpdate;
  FChangingSent = false;
  FChangedInUpdate = false;
  if (changed) Changed();
}

// Outside an update every call reaches OnChanging.
void TStrings::Changing() {
  if (FUpdateCount > 0) {
    if (FChangingSent) return;
    FChangingSent = true;
  }
  if (OnChanging) OnChanging(*this);
}

// Inside an update the change is only recorded for EndUpdate.
void TStrings::Changed() {
  if (FUpdateCount > 0) {
    FChangedInUpdate = true;
    return;
  }
  if (OnChange) OnChange(*this);
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return CompareText(a, b);
}

void TStrings::IndexError(int index) {
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// allowEnd accepts index == count, the insert position after the last line.
void TStrings::CheckIndex(int index, bool allowEnd) const {
  const int count = GetCount();
  if (index < 0 || index > count || (index == count && !allowEnd)) IndexError(index);
}

// --- TStringList ---------------------------------------------------------------

namespace {

[[noreturn]] void SortedListError() {
  throw EStringListError("Operation not allowed on sorted list");
}

}  // namespace

TStringList::TStringList() = default;

TStringList::~TStringList() = default;

AnsiString TStringList::Get(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FString;
}

int TStringList::GetCount() const { return static_cast<int>(FList.size()); }

void* TStringList::GetObject(int index) const {
  CheckIndex(index);
  return FList[static_cast<size_t>(index)].FObject;
}

// A sorted list refuses Put because the new string could break the order; an identical string
// sends no notification.
void TStringList::Put(int index, const AnsiString& s) {
  if (FSorted) SortedListError();
  CheckIndex(index);
  TItem& item = FList[static_cast<size_t>(index)];
  if (item.FString == s) return;
  Changing();
  item.FString = s;
  Changed();
}

void TStringList::PutObject(int index, void* object) {
  CheckIndex(index);
  TItem& item = FList[static_cast<size_t>(index)];
  if (item.FObject == object) return;
  Changing();
  item.FObject = object;
  Changed();
}

void TStringList::Insert(int index, const AnsiString& s) { InsertObject(index, s, nullptr); }

// A sorted list refuses positioned inserts; Add places the line itself.
void TStringList::InsertObject(int index, const AnsiString& s, void* object) {
  if (FSorted) SortedListError();
  CheckIndex(index, true);
  InsertItem(index, s, object);
}

// Allowed on a sorted list, since removing a line keeps the order.
void TStringList::Delete(int index) {
  CheckIndex(index);
  Changing();
  FList.erase(FList.begin() + index);
  Changed();
}

// Clearing an empty list sends no notification.
void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

int TStringList::Add(const AnsiString& s) { return AddObject(s, nullptr); }

// An unsorted list appends at the end. A sorted list starts from Find's first position not below
// s. For example, adding "B" with dupAccept to case-insensitive ["a","b","b","c"] starts at 1,
// skips to 3 and inserts there. dupIgnore returns the index of the line already there.
int TStringList::AddObject(const AnsiString& s, void* object) {
  int index = GetCount();
  if (FSorted && Find(s, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return index;
      case dupError:
        throw EStringListError("String list does not allow duplicates ('" + s + "')");
      case dupAccept:
        // After the equal lines, so that equal lines keep the order they came in.
        while (index < GetCount() && CompareStrings(FList[static_cast<size_t>(index)].FString, s) == 0) {
          ++index;
        }
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

// On a sorted list this is the first of several equal lines.
int TStringList::IndexOf(const AnsiString& s) const {
  if (!FSorted) return TStrings::IndexOf(s);
  int index = 0;
  return Find(s, index) ? index : -1;
}

void TStringList::SetValue(const AnsiString& name, const AnsiString& value) {
  const int index = IndexOfName(name);
  if (!FSorted || value.empty() || index < 0) {
    TStrings::SetValue(name, value);
    return;
  }
  // A sorted list cannot change a line in place: the new line finds its own
  // place and keeps its object.
  const AnsiString line = name + NameValueSeparator() + value;
  if (FList[static_cast<size_t>(index)].FString == line) return;
  void* object = FList[static_cast<size_t>(index)].FObject;
  TUpdateScope scope(*this);
  Delete(index);
  AddObject(line, object);
}

void TStringList::Exchange(int index1, int index2) {
  if (FSorted) SortedListError();
  CheckIndex(index1);
  CheckIndex(index2);
  if (index1 == index2) return;
  Changing();
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

// Binary search for the first line not below s, which assumes the list is ordered by
// CompareStrings. index gets that position even when s is absent: ["a","c"] and "b" give index 1
// and false.
bool TStringList::Find(const AnsiString& s, int& index) const {
  int low = 0;
  int high = GetCount();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (CompareStrings(FList[static_cast<size_t>(middle)].FString, s) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  index = low;
  return low < GetCount() && CompareStrings(FList[static_cast<size_t>(low)].FString, s) == 0;
}

// A sorted list is already in order, so Sort and CustomSort leave it alone.
void TStringList::Sort() {
  if (FSorted) return;
  SortBy(nullptr);
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
  if (FSorted) return;
  SortBy(compare);
}

// Switching sorting on sorts first; switching it off keeps the current order.
void TStringList::SetSorted(bool sorted) {
  if (FSorted == sorted) return;
  if (sorted) SortBy(nullptr);
  FSorted = sorted;
}

// The order depends on the comparison, so a sorted list is sorted again.
void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (FCaseSensitive == caseSensitive) return;
  FCaseSensitive = caseSensitive;
  if (FSorted) SortBy(nullptr);
}

int TStringList::CompareStrings(const AnsiString& a, const AnsiString& b) const {
  return FCaseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

void TStringList::InsertItem(int index, const AnsiString& s, void* object) {
  Changing();
  FList.insert(FList.begin() + index, TItem{s, object});
  Changed();
}

void TStringList::SortBy(const TStringListSortCompare& compare) {
  const size_t count = FList.size();
  if (count < 2) return;
  // A custom compare gets the list and two line numbers of the list as it stood before sorting.
  auto less = [&](int a, int b) {
    if (compare) return compare(*this, a, b) < 0;
    return CompareStrings(FList[static_cast<size_t>(a)].FString,
                          FList[static_cast<size_t>(b)].FString) < 0;
  };
  // A bottom-up merge sort of line numbers: stable, and every loop is
  // bounded, so a comparison that contradicts itself gives some order but can
  // never run off the list. The comparison sees the list unchanged.
  std::vector<int> order(count), buffer(count);
  for (size_t i = 0; i < count; ++i) order[i] = static_cast<int>(i);
  // Each pass merges runs of width lines into runs of twice that width: 5 lines take passes of
  // width 1, 2 and 4.
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t low = 0; low < count; low += 2 * width) {
      const size_t middle = std::min(low + width, count);
      const size_t high = std::min(low + 2 * width, count);
      size_t i = low, j = middle, k = low;
      while (i < middle && j < high) buffer[k++] = less(order[j], order[i]) ? order[j++] : order[i++];
      while (i < middle) buffer[k++] = order[i++];
      while (j < high) buffer[k++] = order[j++];
    }
    order.swap(buffer);
  }
  // A comparison that added or removed lines makes the computed order meaningless.
  if (FList.size() != count) {
    throw EInvalidOperation("The string list changed while it was being sorted");
  }
  // An order equal to the current one sends no notification.
  bool moved = false;
  for (size_t i = 0; i < count && !moved; ++i) moved = order[i] != static_cast<int>(i);
  if (!moved) return;
  Changing();
  std::vector<TItem> sorted;
  sorted.reserve(count);
  // Each entry of order names the old line that belongs at that position, so moving the lines in
  // that sequence builds the sorted list.
  for (int index : order) sorted.push_back(std::move(FList[static_cast<size_t>(index)]));
  FList.swap(sorted);
  Changed();
}
