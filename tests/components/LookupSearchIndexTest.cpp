// The lookup combo's search index against its meaning: a row matches when
// one of its fields, upper-cased (or its initials, when asked), contains the
// typed text at a character start. The whole-buffer scan must give the same
// rows as that check field by field, for texts chosen to trip it: trail
// bytes that look like letters, characters cut at a field's end, a match
// that would run from one field into the next, empty fields, rows held out
// of order.
#include "components/LookupSearchIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/ZubLookUpComboCommon.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TRow {
  size_t Record;
  std::vector<AnsiString> Fields;
};

// Records 7, 2 and 0 first, then the rest: the index holds rows in the
// order a filter pass meets them, not by record number.
const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {7, {"S001", "华东电子", "12"}},
      {2, {"s002", "宏达五金", ""}},
      {0, {"ab", "c"}},  // "BC" only across the fields
      {4, {"\x81\x41", "A"}},        // a letter as a trail byte, then as a character
      {5, {"x\xD6", "\xD0\xB9"}},    // a lead byte cut at the field's end
      {9, {"  中国  ", "7"}},        // 泄 (D0B9) lies across 中国
      {3, {"", "", ""}},
      {8, {"Z", "塑胶精诚"}},
  };
  return rows;
}

bool FieldMatches(const AnsiString& text, const AnsiString& needle, bool initials) {
  const AnsiString upper = UpperCaseLatin936(Trim(text));
  if (ContainsAtCharStart(upper, needle)) return true;
  return initials && ContainsAtCharStart(UpperCaseLatin936(Trim(PinyinInitials(upper))), needle);
}

struct TSearchCase {
  const char* Name;
  AnsiString Typed;  // upper-cased as the combo does
  std::vector<size_t> Expected;  // with initials
};

class LookupSearchIndexTest : public ::testing::TestWithParam<TSearchCase> {};

// Guards the scan by its meaning: the same rows as the field-by-field
// check, with and without initials, and the expected ones with them.
TEST_P(LookupSearchIndexTest, ScanFindsWhatTheFieldsContain) {
  const TSearchCase& c = GetParam();
  TLookupSearchIndex index;
  for (const TRow& row : Rows()) index.Add(row.Record, row.Fields);
  index.Add(7, {"changed"});  // a row held stays as it was
  ASSERT_EQ(index.Count(), Rows().size());
  for (bool initials : {true, false}) {
    SCOPED_TRACE(initials ? "initials" : "texts only");
    std::vector<uint8_t> matched;
    index.MatchAll(c.Typed, initials, matched);
    std::vector<size_t> found;
    for (size_t record = 0; record < matched.size(); ++record)
      if (matched[record] != 0) found.push_back(record);
    std::vector<size_t> reference;
    for (size_t record = 0; record < 10; ++record) {
      bool hit = false;
      for (const TRow& row : Rows())
        if (row.Record == record && c.Typed.find('\0') == AnsiString::npos)
          for (const AnsiString& field : row.Fields) hit = hit || FieldMatches(field, c.Typed, initials);
      if (hit) reference.push_back(record);
      EXPECT_EQ(index.Matches(record, c.Typed, initials), hit) << record;
    }
    EXPECT_EQ(found, reference);
    if (initials) {
      EXPECT_EQ(found, c.Expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, LookupSearchIndexTest,
    ::testing::Values(TSearchCase{"Code", "S00", {2, 7}},
                      TSearchCase{"Initials", "HD", {2, 7}},
                      TSearchCase{"InitialsAcrossCharacters", "DDZ", {7}},
                      TSearchCase{"ChineseText", "电子", {7}},
                      TSearchCase{"NotAcrossFields", "BC", {}},
                      TSearchCase{"NotInsideACharacter", "\xD0\xB9", {5}},
                      TSearchCase{"LetterNotATrailByte", "A", {0, 4}},
                      TSearchCase{"Trimmed", "中国", {9}},
                      TSearchCase{"Digit", "7", {9}},
                      TSearchCase{"Empty", "", {0, 2, 3, 4, 5, 7, 8, 9}},
                      TSearchCase{"WithNul", AnsiString("B\0C", 3), {}},
                      TSearchCase{"LongerThanAnyField", "SSSSSSSSSSSSSSSSSSSS", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
