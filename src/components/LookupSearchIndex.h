// The lookup combo's search over the rows of one query: each row's searched
// texts are upper-cased and reduced to pinyin initials once, and kept in two
// flat buffers (texts, initials) so that a keystroke's search is one byte
// scan over each instead of a walk over every row's strings.
//
// A row's texts are stored one after the other, each closed by a NUL byte,
// so a match never runs from one field into the next. A match counts only
// at a character start of its field (code page 936, ContainsAtCharStart);
// a typed text that holds a NUL byte finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

class TLookupSearchIndex {
public:
  void Clear();
  // Rows held.
  size_t Count() const { return FRecords.size(); }
  bool Has(size_t record) const { return record < FEntryOf.size() && FEntryOf[record] >= 0; }
  // The row's field texts as shown (trimmed, upper-cased and reduced to
  // initials here). A row already held is left as it is.
  void Add(size_t record, const std::vector<AnsiString>& texts);

  // Whether a held row's texts (or, with initials, their initials) contain
  // needle at a character start. False for a row not held.
  bool Matches(size_t record, std::string_view needle, bool initials) const;
  // The same for every held row at once: matched[record] is 1 for a match
  // and 0 otherwise, sized to cover every held row.
  void MatchAll(std::string_view needle, bool initials, std::vector<uint8_t>& matched) const;

private:
  struct TBuffer {
    std::string Bytes;
    std::vector<uint32_t> Starts;  // by entry, plus the end
  };
  static bool EntryContains(const TBuffer& buffer, size_t entry, std::string_view needle);
  static void Scan(const TBuffer& buffer, const std::vector<uint32_t>& records, std::string_view needle,
                   std::vector<uint8_t>& matched);

  TBuffer FUpper;
  TBuffer FInitials;
  std::vector<uint32_t> FRecords;  // by entry
  std::vector<int32_t> FEntryOf;   // by record; -1 when not held
};
