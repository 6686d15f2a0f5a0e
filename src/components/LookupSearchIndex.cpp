/*
 * Add appends one entry per new record to both buffers, each field trimmed, upper-cased and closed
 * by a NUL. Starts holds each entry's first byte plus one past the last. FEntryOf maps a record to
 * its entry and FRecords maps back. Matches tests one record field by field. MatchAll scans each
 * whole buffer with memmem, finds a hit's entry by advancing through Starts, and keeps the hit
 * only at a character start.
 */
#include "components/LookupSearchIndex.h"

#include <cstring>
#include <stdexcept>

#include "components/ZubLookUpComboCommon.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Whether position at of text is a character start, walking from from
// (itself a character start).
bool IsCharStart(std::string_view text, size_t from, size_t at) {
  // Step whole characters by CharLength936 from a known start; landing exactly on at means a
  // character begins there.
  size_t i = from;
  while (i < at) i += CharLength936(text, i);
  return i == at;
}

}  // namespace

void TLookupSearchIndex::Clear() {
  FUpper = TBuffer{};
  FInitials = TBuffer{};
  FRecords.clear();
  FEntryOf.clear();
}

void TLookupSearchIndex::Add(size_t record, const std::vector<AnsiString>& texts) {
  if (Has(record)) return;
  // Stop growth past half of UINT32_MAX, keeping offsets stored as uint32_t in range.
  if (FUpper.Bytes.size() > UINT32_MAX / 2) throw std::length_error("TLookupSearchIndex: too much text");
  // New map slots read -1, so skipped record numbers count as not held.
  if (record >= FEntryOf.size()) FEntryOf.resize(record + 1, -1);
  FEntryOf[record] = static_cast<int32_t>(FRecords.size());
  FRecords.push_back(static_cast<uint32_t>(record));
  // Both Starts begin with 0, so entry e spans Starts[e] to Starts[e+1].
  if (FUpper.Starts.empty()) FUpper.Starts.push_back(0);
  if (FInitials.Starts.empty()) FInitials.Starts.push_back(0);
  for (const AnsiString& text : texts) {
    const AnsiString upper = UpperCaseLatin936(Trim(text));
    FUpper.Bytes += upper;
    FUpper.Bytes += '\0';
    FInitials.Bytes += UpperCaseLatin936(Trim(PinyinInitials(upper)));
    FInitials.Bytes += '\0';
  }
  // Example: a first row with texts "ab" and " c" stores AB, NUL, C, NUL, so its Starts become 0,
  // 5.
  FUpper.Starts.push_back(static_cast<uint32_t>(FUpper.Bytes.size()));
  FInitials.Starts.push_back(static_cast<uint32_t>(FInitials.Bytes.size()));
}

bool TLookupSearchIndex::EntryContains(const TBuffer& buffer, size_t entry, std::string_view needle) {
  const std::string_view all(buffer.Bytes);
  const size_t begin = buffer.Starts[entry];
  const std::string_view row = all.substr(begin, buffer.Starts[entry + 1] - begin);
  // Field by field: a field's end is a character start of the row.
  size_t field = 0;
  while (field < row.size()) {
    const size_t end = row.find('\0', field);
    if (ContainsAtCharStart(row.substr(field, end - field), needle)) return true;
    field = end + 1;
  }
  return false;
}

bool TLookupSearchIndex::Matches(size_t record, std::string_view needle, bool initials) const {
  if (!Has(record) || needle.find('\0') != std::string_view::npos) return false;
  const auto entry = static_cast<size_t>(FEntryOf[record]);
  // An empty needle matches every held row.
  if (needle.empty()) return true;
  return EntryContains(FUpper, entry, needle) || (initials && EntryContains(FInitials, entry, needle));
}

void TLookupSearchIndex::Scan(const TBuffer& buffer, const std::vector<uint32_t>& records, std::string_view needle,
                              std::vector<uint8_t>& matched) {
  const std::string_view all(buffer.Bytes);
  size_t from = 0;
  size_t entry = 0;
  while (from < all.size()) {
    const void* found = ::memmem(all.data() + from, all.size() - from, needle.data(), needle.size());
    if (found == nullptr) return;
    // Hits come at increasing offsets, so entry only ever moves forward.
    const auto hit = static_cast<size_t>(static_cast<const char*>(found) - all.data());
    while (buffer.Starts[entry + 1] <= hit) ++entry;
    // A hit never spans a NUL, so it lies in one field of this entry; its
    // entry's start is a character start.
    if (IsCharStart(all, buffer.Starts[entry], hit)) {
      matched[records[entry]] = 1;
      // The entry is matched: resume at the next entry's start, skipping its other hits.
      from = buffer.Starts[entry + 1];
    } else {
      // The hit falls inside a multi-byte character: search again one byte later.
      from = hit + 1;
    }
  }
}

void TLookupSearchIndex::MatchAll(std::string_view needle, bool initials, std::vector<uint8_t>& matched) const {
  // Sized to the record map so every held record is a valid index; the other records stay 0.
  matched.assign(FEntryOf.size(), 0);
  if (needle.find('\0') != std::string_view::npos) return;
  if (needle.empty()) {
    for (uint32_t record : FRecords) matched[record] = 1;
    return;
  }
  Scan(FUpper, FRecords, needle, matched);
  // The initials scan can only add matches; rows already set stay 1.
  if (initials) Scan(FInitials, FRecords, needle, matched);
}
