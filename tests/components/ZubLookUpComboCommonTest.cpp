// The lookup combo's pure routines: pinyin initials (first- and second-level
// GB2312, GBK characters outside it), containment only at character starts,
// the display of dates, years, year-months and percentages, the conversions
// of parameters and definitions for the wire, and definition texts.
#include "components/ZubLookUpComboCommon.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"

namespace {

// The name of a table row, for the test's name.
struct TRowName {
  // The table's Name becomes the test's name, and gtest needs each name to be unique and made only
  // of letters, digits and underscores, so every row's Name below keeps to that.
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& row) const {
    return row.param.Name;
  }
};

// GBK bytes as hex, so failures print readably.
std::string Hex(std::string_view bytes) {
  // Printable ASCII (0x20 to 0x7E) is copied unchanged, and every other byte becomes \x with two
  // upper-case hex digits. For example, 0xD6 gives 'D' from 0xD6 >> 4 = 13 and '6' from 0xD6 & 15,
  // so the output is \xD6. Because a text with only printable bytes comes back unchanged, a Hex
  // result can also be compared with a plain string.
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps bytes above 0x7F positive, so the shift and mask index the
  // digit table correctly.
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

struct InitialsCase {
  const char* Name;
  const char* Text;  // GBK at run time
  const char* Initials;
};
// Only the Name is printed, so gtest's reports name the row and never dump the raw multibyte text.
std::ostream& operator<<(std::ostream& os, const InitialsCase& c) { return os << c.Name; }

class PinyinInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(PinyinInitialsTest, GivesInitials) {
  // Both sides go through Hex, so a mismatch in GBK bytes shows as readable escapes and not as
  // mojibake.
  EXPECT_EQ(Hex(PinyinInitials(GetParam().Text)), Hex(GetParam().Initials));
}

INSTANTIATE_TEST_SUITE_P(
    Table, PinyinInitialsTest,
    ::testing::Values(
        InitialsCase{"FirstLevelPair", "中国", "ZG"},
        InitialsCase{"FirstLevelRangeEnds", "\xB0\xA1\xB0\xC4\xB0\xC5\xD7\xFE", "AABZ"},
        InitialsCase{"OutOfOrderB2CE", "\xB2\xCE", "S"},
        InitialsCase{"NeighboursOfB2CE", "\xB2\xCD\xB2\xCF", "CC"},
        InitialsCase{"SecondLevelFromTable", "亍丌", "CJ"},  // D8A1 chu, D8A2 ji
        InitialsCase{"SecondLevelLastCode", "\xF7\xF9", "W"},  // 鼯 wu
        InitialsCase{"LatinAndDigitsStay", "a1中b", "a1Zb"},
        // A GBK character outside GB2312 (lead below 0xA0) gives no initial and
        // does not leave stray bytes or pair its trail byte with the next.
        InitialsCase{"GbkExtensionDropped", "堃中", "Z"},
        InitialsCase{"GbkTrailLetterNotCopied", "\x81\x41x", "x"},
        InitialsCase{"SymbolRowHasNoInitial", "\xA1\xA1中", "Z"},
        InitialsCase{"LoneLeadAtEndDropped", "ab\xD6", "ab"},
        InitialsCase{"LeadBeforeDigitKeepsDigit", "\xD6" "1", "1"}),
    TRowName());

// Code page 936 decoding is used as the oracle over all 32 lead bytes and 94 trail bytes of the
// second level, which is 3008 codes.
TEST(PinyinInitialTest, SecondLevelTableCoversEveryCharacter) {
  // Every second-level code that code page 936 decodes to a character has a
  // letter; codes without a character have the blank.
  for (unsigned lead = 0xD8; lead <= 0xF7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
      // The two bytes have no terminator, so the view is given an explicit length of 2.
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const WideString wide = CodePageToWide(936, std::string_view(bytes, 2));
      const char initial = PinyinInitial(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail));
      // A code counts as a character only when it decodes to exactly one unit in the range 0x4E00
      // to 0x9FFF. Any other result, for example a replacement or a symbol, must give the blank.
      const bool character = wide.size() == 1 && wide[0] >= 0x4E00 && wide[0] <= 0x9FFF;
      if (character)
        EXPECT_TRUE(initial >= 'A' && initial <= 'Z') << std::hex << lead << trail;
      else
        EXPECT_EQ(initial, ' ') << std::hex << lead << trail;
    }
}

struct ContainsCase {
  const char* Name;
  const char* Haystack;
  const char* Needle;
  bool Found;
};
std::ostream& operator<<(std::ostream& os, const ContainsCase& c) { return os << c.Name; }

class ContainsAtCharStartTest : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(ContainsAtCharStartTest, MatchesOnlyWholeCharacters) {
  const ContainsCase& c = GetParam();
  // Both sides are upper-cased first, so case is ignored. For example, "abc-12" becomes "ABC-12"
  // and "C-1" is found in it. In the rows with 0x81 0x41, the needle 'a' becomes 0x41, which
  // equals the trail byte; it is not a match there, but it is a match at the later stand-alone
  // 'A'.
  EXPECT_EQ(ContainsAtCharStart(UpperCaseLatin936(c.Haystack), UpperCaseLatin936(c.Needle)), c.Found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContainsAtCharStartTest,
    ::testing::Values(
        ContainsCase{"Latin", "abc-12", "C-1", true},
        ContainsCase{"Chinese", "供应商中国", "中国", true},
        ContainsCase{"EmptyNeedle", "x", "", true},
        // 泄 is D0B9, across the middle of 中国 (D6 D0B9 FA).
        ContainsCase{"NotAcrossCharacters", "中国", "泄", false},
        ContainsCase{"LetterIsNotATrailByte", "\x81\x41", "a", false},
        ContainsCase{"SecondHitAtCharStart", "\x81\x41" "A", "a", true},
        ContainsCase{"LongerNeedle", "ab", "abc", false}),
    TRowName());

TEST(UpperCaseLatin936Test, KeepsTrailBytes) {
  // 0x81 0x61 is one character; its trail byte must not become 0x41.
  EXPECT_EQ(Hex(UpperCaseLatin936("a\x81\x61z")), Hex("A\x81\x61Z"));
}

// Kind chooses the routine: "D" for date, "Y" for year, "YM" for year-month, and anything else for
// percent. DateType chooses the layout.
struct CellCase {
  const char* Name;
  const char* Kind;
  Variant Value;
  int32_t DateType;
  const char* Shown;
};
std::ostream& operator<<(std::ostream& os, const CellCase& c) { return os << c.Name; }

class DisplayCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(DisplayCellTest, ShowsCell) {
  const CellCase& c = GetParam();
  const std::string kind = c.Kind;
  AnsiString shown;
  // Dates get the Variant itself, so both text and date values are tested. Year and year-month
  // cells get its text through VarToStr, and percent gets the Variant unchanged.
  if (kind == "D") shown = DisplayDateCell(c.Value, c.DateType, "/-");
  else if (kind == "Y") shown = DisplayYearCell(VarToStr(c.Value), c.DateType);
  else if (kind == "YM") shown = DisplayYearMonthCell(VarToStr(c.Value), c.DateType, "/");
  else shown = DisplayPercentCell(c.Value);
  EXPECT_EQ(shown, c.Shown);
}

// In the table, types 1 to 3 order the date as year-month-day, month-day-year and day-month-year.
// Types 4 and 5 show the year as two and three digits. Type 0, a zero date, bad digits, a day that
// does not exist or short text all give an empty cell. Percent multiplies by 100 and keeps two
// decimals, so 0.125 gives 12.50%.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayCellTest,
    ::testing::Values(
        CellCase{"DateYMD", "D", Variant("20050301"), 1, "2005/03/01"},
        CellCase{"DateMDY", "D", Variant("20050301"), 2, "03/01/2005"},
        CellCase{"DateDMY", "D", Variant("20050301"), 3, "01/03/2005"},
        CellCase{"DateTwoDigitEra", "D", Variant("20050301"), 4, "94/03/01"},
        CellCase{"DateThreeDigitEra", "D", Variant("20050301"), 5, "094/03/01"},
        CellCase{"DateOtherType", "D", Variant("20050301"), 0, ""},
        CellCase{"DateValue", "D", Variant(EncodeDate(2005, 3, 1)), 1, "2005/03/01"},
        CellCase{"DateZero", "D", Variant(TDateTime(0.0)), 1, ""},
        CellCase{"DateUnreadable", "D", Variant("2005031x"), 1, ""},
        CellCase{"DateNoSuchDay", "D", Variant("20050230"), 1, ""},
        CellCase{"DateShortText", "D", Variant("200503"), 1, ""},
        CellCase{"Year", "Y", Variant("2005"), 2, "2005"},
        CellCase{"YearTwoDigitEra", "Y", Variant("2005"), 4, "94"},
        CellCase{"YearThreeDigitEra", "Y", Variant("2005"), 5, "094"},
        CellCase{"YearZero", "Y", Variant("0"), 1, ""},
        CellCase{"YearUnreadable", "Y", Variant("ab"), 1, ""},
        CellCase{"YearMonth", "YM", Variant("200503"), 1, "2005/03"},
        CellCase{"YearMonthMonthFirst", "YM", Variant("200503"), 3, "03/2005"},
        CellCase{"YearMonthEra", "YM", Variant("200503"), 4, "94/03"},
        CellCase{"YearMonthEraThree", "YM", Variant("200503"), 5, "094/03"},
        CellCase{"YearMonthUnreadable", "YM", Variant("2005"), 1, ""},
        CellCase{"Percent", "%", Variant(0.125), 0, "12.50%"},
        CellCase{"PercentText", "%", Variant("0.5"), 0, "50.00%"},
        CellCase{"PercentNull", "%", Null(), 0, ""},
        CellCase{"PercentUnreadable", "%", Variant("x"), 0, ""}),
    TRowName());

// The conversion has to reach wide strings inside nested arrays, including a two-dimensional one.
// AnsiString and integer elements must come through untouched.
TEST(LookupWireTest, ConvertsWideStringsInNestedArrays) {
  // A Big5 client: its bytes for 中 (A4 A4) read as GBK are U+3044.
  Variant inner2d = VarArrayCreate({0, 1, 0, 0});
  // The bounds {0,1,0,0} make two rows of one column, so elements are addressed as (row, 0).
  inner2d(0, 0) = Variant(u"中");
  inner2d(1, 0) = Variant(7);
  Variant params = VarArrayOf({Variant(u"中"), Variant("PURMA"), VarArrayOf({Variant(u"中"), inner2d}), 3});
  const Variant sent = ToLookupWire(params, 950);
  EXPECT_EQ(*sent[0].GetIf<WideString>(), u"\u3044");
  EXPECT_EQ(*sent[1].GetIf<AnsiString>(), "PURMA");
  EXPECT_EQ(*sent[2][0].GetIf<WideString>(), u"\u3044");
  EXPECT_EQ(*sent[2][1](0, 0).GetIf<WideString>(), u"\u3044");
  EXPECT_EQ(sent[2][1](1, 0).AsInteger(), 7);
  EXPECT_EQ(sent[3].AsInteger(), 3);
  // A GBK client sends its texts as they are.
  EXPECT_EQ(*ToLookupWire(params, 936)[2][1](0, 0).GetIf<WideString>(), u"中");
  // An unknown code page leaves the text as it was.
  EXPECT_EQ(*ToLookupWire(params, 12345)[0].GetIf<WideString>(), u"中");
}

// DefinitionToWire turns code page text into a wide string. FromLookupWire turns wide strings back
// into GBK bytes, both inside an array and for a single Variant.
TEST(LookupWireTest, DefinitionBothWays) {
  EXPECT_EQ(*DefinitionToWire(Variant("\xD6\xD0"), 936).GetIf<WideString>(), u"中");
  const Variant back = FromLookupWire(VarArrayOf({Variant(u"中国"), Variant(1)}));
  EXPECT_EQ(Hex(*back[0].GetIf<AnsiString>()), Hex("\xD6\xD0\xB9\xFA"));
  EXPECT_EQ(Hex(*FromLookupWire(Variant(u"--DISPLAY")).GetIf<AnsiString>()), "--DISPLAY");
}

// The two event handlers are compared for equality with the source's, so Assign must carry the
// same handlers across and not leave them empty.
TEST(InteraParamTest, AssignCopiesEveryField) {
  TInteraParam source;
  source.F2Params = VarArrayOf({Variant("PURMA"), Variant("01")});
  source.ReturnValue = Variant("r");
  source.DateSign = "-";
  source.DateType = 4;
  source.ShowMoney = source.ShowPrice = source.LookUpEnabled = true;
  source.OnDisplayText = TDisplayValueEvent::FromFunction([](Variant&) {});
  source.OnDisplayDefinition = TDisplayValueEvent::FromFunction([](Variant&) {});
  source.WarningCaption = "w";
  source.CodePage = "950";
  // The copy starts from default values, so each expectation below can only pass if Assign set
  // that field.
  TInteraParam copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.F2Params[1].AsString(), "01");
  EXPECT_EQ(copy.ReturnValue.AsString(), "r");
  EXPECT_EQ(copy.DateSign, "-");
  EXPECT_EQ(copy.DateType, 4);
  EXPECT_TRUE(copy.ShowMoney && copy.ShowPrice && copy.LookUpEnabled);
  EXPECT_EQ(copy.OnDisplayText, source.OnDisplayText);
  EXPECT_EQ(copy.OnDisplayDefinition, source.OnDisplayDefinition);
  EXPECT_EQ(copy.WarningCaption, "w");
  EXPECT_EQ(copy.CodePage, "950");
}

struct ProperCase {
  const char* Name;
  const char* Text;
  const char* CodePage;
  const char* Proper;
};
std::ostream& operator<<(std::ostream& os, const ProperCase& c) { return os << c.Name; }

class DefinitionProperTest : public ::testing::TestWithParam<ProperCase> {};

// Code page 936 takes the CHS block, 437 takes ENG, and 950 takes CHT or falls back to CHS; 1252
// takes no block. The text after the marker comes first, followed by the block's lines. Tags may
// have spaces around them and text after them on the same line. A block with no closing tag runs
// up to the marker, and a text with no marker is returned whole.
TEST_P(DefinitionProperTest, TakesLanguageBlock) {
  EXPECT_EQ(DefinitionProper(GetParam().Text, GetParam().CodePage), GetParam().Proper);
}

// Adjacent string literals join with MARK at compile time, so each row reads as one text.
#define MARK "==============MI005 END================="
INSTANTIATE_TEST_SUITE_P(
    Table, DefinitionProperTest,
    ::testing::Values(
        ProperCase{"NoMarkerWholeText", "--DISPLAY\r\nA;B", "936", "--DISPLAY\r\nA;B"},
        ProperCase{"Simplified",
                   "<CHS>\r\n--DISPLAY\r\ncs\r\n</CHS>\r\n<ENG>\r\n--DISPLAY\r\nen\r\n</ENG>\r\n" MARK
                   "\r\n--RETURN\r\nA",
                   "936", "\r\n--RETURN\r\nA\r\n--DISPLAY\r\ncs\r\n"},
        ProperCase{"English",
                   "<CHS>\r\ncs\r\n</CHS>\r\n <ENG> x\r\nen\r\n </ENG>\r\n" MARK "--RETURN", "437",
                   "--RETURN\r\nen\r\n"},
        ProperCase{"TraditionalFallsBackToSimplified", "<CHS>\r\ncs\r\n</CHS>\r\n" MARK, "950", "cs\r\n"},
        ProperCase{"TraditionalOwnBlock", "<CHS>\r\ncs\r\n</CHS>\r\n<CHT>\r\nct\r\n</CHT>\r\n" MARK, "950",
                   "ct\r\n"},
        ProperCase{"UnclosedBlockEndsAtMarker", "<CHS>\r\ncs\r\nmore\r\n" MARK "X", "936", "X\r\ncs\r\nmore\r\n"},
        ProperCase{"UnknownCodePageNoBlock", "<CHS>\r\ncs\r\n</CHS>\r\n" MARK "X", "1252", "X"}),
    TRowName());

TEST(DefinitionSectionsTest, ReadsKeysAndValues) {
  // Text before the first "--" line is skipped. A header's key ends at ';' and is trimmed, and
  // "--MAPKIND--x" still gives the key MAPKIND. Value lines are trimmed, blank ones are dropped,
  // and the rest are joined with CRLF and no trailing CRLF. The lower-case "return" header is
  // still found under "RETURN", and a key that is absent gives an empty value.
  const auto sections = ParseDefinitionSections(
      "ignored\r\n--DISPLAY;any comment\r\n\r\n Code$C;Name \r\n;$D\r\n-- return ; comment\r\nCODE,NAME\r\n\r\n"
      "--MAPKIND--x\r\nBuy\t1\r\nnone\r\n");
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[0].Key, "DISPLAY");
  EXPECT_EQ(sections[0].Value, "Code$C;Name\r\n;$D");
  EXPECT_EQ(SectionValue(sections, "RETURN"), "CODE,NAME");
  EXPECT_EQ(sections[2].Key, "MAPKIND");
  EXPECT_EQ(SectionValue(sections, "MONEYFIELDS"), "");
  AnsiString shown;
  // Mapping lines are the shown text, then a TAB, then the stored value, so the value "1" is found
  // on the line "Buy\t1" and gives "Buy".
  EXPECT_TRUE(MapDisplayText(sections[2].Value, "1", shown));
  EXPECT_EQ(shown, "Buy");
  EXPECT_FALSE(MapDisplayText(sections[2].Value, "none", shown));  // a line without TAB never matches
  EXPECT_FALSE(MapDisplayText(sections[2].Value, "2", shown));
}

}  // namespace
