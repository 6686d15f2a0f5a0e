// Scheme value lines without a form, as tables: property lists cut into
// items, value texts into lines, list texts and select panel lines both
// ways, each property kind written and read back through its type
// information, stored dates shown by the company format, separators in
// values found, and the readers fed hostile stored text. GBK bytes come
// from Python's codecs ("中文".encode("gbk") == b"\xD6\xD0\xCE\xC4").
#include "forms/SchemeLines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TypInfo.h"

// ---- A component publishing one property of each kind ----

KULR_ENUM(TSchemeProbeKind, sk_First, sk_Second, sk_Third)
KULR_SET(TSchemeProbeKinds, TSchemeProbeKind);

class TSchemeProbe : public TComponent {
  KULR_CLASS(TSchemeProbe, TComponent)
  explicit TSchemeProbe(TComponent* owner) : TComponent(owner) {}

  int32_t FNumber = 0;
  char FLetter = 'a';
  TSchemeProbeKinds FKinds;
  TSchemeProbeKind FKind = sk_First;
  bool FChecked = false;
  double FRatio = 0;
  AnsiString FText;
  WideString FTitle;
  int64_t FBig = 0;
  TComponent* FBuddy = nullptr;
  Variant FValue;
};

const TClass& TSchemeProbe::StaticClass() {
  static const TClass& record = TClassBuilder<TSchemeProbe>()
                                    .Property("Number", &TSchemeProbe::FNumber, &TSchemeProbe::FNumber)
                                    .Property("Letter", &TSchemeProbe::FLetter, &TSchemeProbe::FLetter)
                                    .Property("Kinds", &TSchemeProbe::FKinds, &TSchemeProbe::FKinds)
                                    .Property("Kind", &TSchemeProbe::FKind, &TSchemeProbe::FKind)
                                    .Property("Checked", &TSchemeProbe::FChecked, &TSchemeProbe::FChecked)
                                    .Property("Ratio", &TSchemeProbe::FRatio, &TSchemeProbe::FRatio)
                                    .Property("Text", &TSchemeProbe::FText, &TSchemeProbe::FText)
                                    .Property("Title", &TSchemeProbe::FTitle, &TSchemeProbe::FTitle)
                                    .Property("Big", &TSchemeProbe::FBig, &TSchemeProbe::FBig)
                                    .Property("Buddy", &TSchemeProbe::FBuddy, &TSchemeProbe::FBuddy)
                                    .Property("Value", &TSchemeProbe::FValue, &TSchemeProbe::FValue)
                                    .Factory()
                                    .Build();
  return record;
}

namespace {

const AnsiString kGbk = "\xD6\xD0\xCE\xC4";  // 中文

// ---- Items and lines ----

struct TItemsCase {
  const char* Name;
  AnsiString Props;
  std::vector<AnsiString> Items;
};

class SchemeItemsTest : public ::testing::TestWithParam<TItemsCase> {};

// Guards against a list ending with ";" giving an extra line (every later
// scheme would then read one line short) and untrimmed items.
TEST_P(SchemeItemsTest, CutsTheListIntoTrimmedItems) {
  EXPECT_EQ(SchemeItems(GetParam().Props), GetParam().Items);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SchemeItemsTest,
    ::testing::Values(TItemsCase{"Empty", "", {}}, TItemsCase{"One", "sp01.style", {"sp01.style"}},
                      TItemsCase{"TrailingSemicolon", "a.text;b.checked;", {"a.text", "b.checked"}},
                      TItemsCase{"Blanks", " a.text ; b.checked", {"a.text", "b.checked"}},
                      TItemsCase{"EmptyInside", "a.text;;b.text", {"a.text", "", "b.text"}},
                      TItemsCase{"OnlySemicolon", ";", {""}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SchemeItemTest, SplitsAtTheFirstDotAndNeedsBothParts) {
  struct {
    const char* Item;
    bool Ok;
    const char* Component;
    const char* Property;
  } rows[] = {{"sp01.style", true, "sp01", "style"},  {" cbo1 . itemindex ", true, "cbo1", "itemindex"},
              {"a.b.c", true, "a", "b.c"},             {"nodot", false, "", ""},
              {".text", false, "", ""},                {"edName.", false, "", ""},
              {" . ", false, "", ""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Item);
    AnsiString component, property;
    ASSERT_EQ(SplitSchemeItem(row.Item, component, property), row.Ok);
    if (row.Ok) {
      EXPECT_EQ(component, row.Component);
      EXPECT_EQ(property, row.Property);
    }
  }
}

// Guards against lines shifting when a value text was edited on a system
// with other line ends, and against an empty last line being invented.
TEST(SchemeValueLinesTest, SplitsAtEveryLineEndAndJoinsWithCrLf) {
  EXPECT_EQ(JoinValueLines({"1", "", "True"}), "1\r\n\r\nTrue\r\n");
  EXPECT_EQ(SplitValueLines("1\r\n\r\nTrue\r\n"), (std::vector<AnsiString>{"1", "", "True"}));
  EXPECT_EQ(SplitValueLines("a\nb\rc"), (std::vector<AnsiString>{"a", "b", "c"}));
  EXPECT_EQ(SplitValueLines("a\r\n\n"), (std::vector<AnsiString>{"a", ""}));
  EXPECT_TRUE(SplitValueLines("").empty());
  EXPECT_TRUE(JoinValueLines({}).empty());
}

// ---- List text and panel lines ----

TEST(SchemeListTextTest, WritesRowsWithSubItemsAndReadsThemBack) {
  const TSchemeRows rows{{"A", "a1", "a2"}, {"B"}};
  const AnsiString text = WriteListText(rows);
  EXPECT_EQ(text, "A\x01" "a1\x01" "a2\x04" "B\x04");
  EXPECT_EQ(ReadListText(text), rows);
  EXPECT_EQ(WriteListText({}), "");
  EXPECT_TRUE(ReadListText("").empty());
  // Empty rows are left out; an empty caption before a sub-item is a row.
  EXPECT_EQ(ReadListText("\x04\x04" "C\x04"), (TSchemeRows{{"C"}}));
  EXPECT_EQ(ReadListText("\x01x"), (TSchemeRows{{"", "x"}}));
  EXPECT_EQ(ReadListText("D"), (TSchemeRows{{"D"}}));
}

struct TPanelCase {
  const char* Name;
  TPanelLine Panel;
  AnsiString Line;
};

class PanelLineTest : public ::testing::TestWithParam<TPanelCase> {};

// Guards the stored bytes of each panel style both ways: schemes saved
// years ago must fill the same controls.
TEST_P(PanelLineTest, IsWrittenAndReadBack) {
  EXPECT_EQ(WritePanelLine(GetParam().Panel), GetParam().Line);
  EXPECT_EQ(ReadPanelLine(GetParam().Line), GetParam().Panel);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PanelLineTest,
    ::testing::Values(
        TPanelCase{"Range", {"sp_Range", false, "20060115", "20060131", {}}, "sp_Range\x03" "20060115\x03" "20060131"},
        TPanelCase{"RangeEmpty", {"sp_Range", false, "", "", {}}, "sp_Range\x03\x03"},
        TPanelCase{"RangeGbk", {"sp_Range", false, kGbk, "Z", {}}, "sp_Range\x03" + kGbk + "\x03Z"},
        TPanelCase{"Discrete", {"sp_Discrete", false, "", "", {{"A", "a1", "a2"}, {"B"}}},
                   "sp_Discrete\x03" "A\x01" "a1\x01" "a2\x04" "B\x04"},
        TPanelCase{"DiscreteEmpty", {"sp_Discrete", false, "", "", {}}, "sp_Discrete\x03"},
        TPanelCase{"UserChoiceRange", {"sp_UserChoice", true, "1", "9", {}}, "sp_UserChoice\x03True\x03" "1\x03" "9"},
        TPanelCase{"UserChoiceList", {"sp_UserChoice", false, "", "", {{kGbk}}},
                   "sp_UserChoice\x03" "False\x03" + kGbk + "\x04"},
        TPanelCase{"UnknownStyle", {"sp_Other", false, "", "", {}}, "sp_Other"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a stored choice that names no Boolean being taken as
// "False" silently (the list would be read from the wrong piece).
TEST(PanelLineReadTest, RefusesAChoiceThatIsNoBoolean) {
  EXPECT_THROW(ReadPanelLine("sp_UserChoice\x03Yes\x03" "A\x04"), EConvertError);
  EXPECT_THROW(ReadPanelLine("sp_UserChoice"), EConvertError);
  EXPECT_TRUE(ReadPanelLine("sp_UserChoice\x03true\x03" "1\x03" "2").UserChoice);
  // Missing pieces read as empty.
  EXPECT_EQ(ReadPanelLine("sp_Range").Final, "");
  EXPECT_EQ(ReadPanelLine("").Style, "");
}

// ---- Property values by kind ----

struct TKindCase {
  const char* Name;
  const char* Property;
  void (*Set)(TSchemeProbe&);
  const char* Line;
};

class PropertyLineTest : public ::testing::TestWithParam<TKindCase> {};

// Guards the text of each kind: what is written must set the same value
// on a fresh component.
TEST_P(PropertyLineTest, IsWrittenByKindAndReadBack) {
  TSchemeProbe saved(nullptr);
  GetParam().Set(saved);
  const TPropInfo& prop = FindPropInfo(&saved, GetParam().Property);
  const std::optional<AnsiString> line = WritePropertyLine(&saved, prop);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, GetParam().Line);

  TSchemeProbe restored(nullptr);
  ASSERT_TRUE(ReadPropertyLine(&restored, prop, *line));
  EXPECT_EQ(WritePropertyLine(&restored, prop), line);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PropertyLineTest,
    ::testing::Values(
        TKindCase{"Integer", "Number", [](TSchemeProbe& p) { p.FNumber = 42; }, "42"},
        TKindCase{"NegativeInteger", "number", [](TSchemeProbe& p) { p.FNumber = -1; }, "-1"},
        TKindCase{"Character", "Letter", [](TSchemeProbe& p) { p.FLetter = 'A'; }, "65"},
        TKindCase{"Set", "Kinds", [](TSchemeProbe& p) { p.FKinds = {sk_First, sk_Third}; }, "5"},
        TKindCase{"Enumeration", "Kind", [](TSchemeProbe& p) { p.FKind = sk_Second; }, "sk_Second"},
        TKindCase{"BooleanTrue", "Checked", [](TSchemeProbe& p) { p.FChecked = true; }, "True"},
        TKindCase{"BooleanFalse", "Checked", [](TSchemeProbe&) {}, "False"},
        TKindCase{"Float", "Ratio", [](TSchemeProbe& p) { p.FRatio = 2.5; }, "2.5"},
        TKindCase{"String", "Text", [](TSchemeProbe& p) { p.FText = kGbk + " x"; }, "\xD6\xD0\xCE\xC4 x"},
        TKindCase{"EmptyString", "Text", [](TSchemeProbe&) {}, ""},
        TKindCase{"WideString", "Title", [](TSchemeProbe& p) { p.FTitle = u"Ab"; }, "Ab"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a kind the text cannot hold being stored as something the
// restore would misread: it writes nothing and restores nothing.
TEST(PropertyLineKindTest, OtherKindsAreNeitherWrittenNorRead) {
  TSchemeProbe probe(nullptr);
  probe.FBig = 7;
  for (const char* name : {"Big", "Buddy", "Value"}) {
    SCOPED_TRACE(name);
    const TPropInfo& prop = FindPropInfo(&probe, name);
    EXPECT_FALSE(WritePropertyLine(&probe, prop).has_value());
    EXPECT_FALSE(ReadPropertyLine(&probe, prop, "8"));
  }
  EXPECT_EQ(probe.FBig, 7);
}

// Guards against a line that does not fit its property being read as 0 or
// the first value: the restore must stop there.
TEST(PropertyLineKindTest, LinesThatDoNotFitRaise) {
  TSchemeProbe probe(nullptr);
  struct {
    const char* Property;
    const char* Line;
  } rows[] = {{"Number", ""},        {"Number", "x1"},     {"Number", "99999999999"}, {"Letter", "300"},
              {"Kinds", "64"},       {"Kind", "sk_None"},  {"Kind", ""},              {"Checked", "Yes"},
              {"Ratio", "abc"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.Property) + " <- " + row.Line);
    EXPECT_THROW(ReadPropertyLine(&probe, FindPropInfo(&probe, row.Property), row.Line), Exception);
  }
  EXPECT_EQ(probe.FNumber, 0);
  EXPECT_EQ(probe.FKind, sk_First);
}

// ---- Dates ----

TEST(StoredDateTest, IsShownByTheCompanyFormat) {
  struct {
    int32_t Format;
    const char* Sign;
    const char* Date;
    const char* Month;
  } rows[] = {{1, "/", "2006/01/15", "2006/01"}, {2, "-", "01-15-2006", "01-2006"},
              {3, ".", "15.01.2006", "01.2006"}, {4, "/", "95/01/15", "95/01"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Format);
    EXPECT_EQ(StoredDateToDisplay("20060115", row.Format, row.Sign), row.Date);
    EXPECT_EQ(StoredMonthToDisplay("200601", row.Format, row.Sign), row.Month);
  }
  EXPECT_EQ(StoredDateToDisplay("", 1, "/"), "");
  EXPECT_EQ(StoredMonthToDisplay("", 1, "/"), "");
  for (const char* bad : {"2006011", "20060230", "abcdefgh", "2006/01/15"})
    EXPECT_THROW(StoredDateToDisplay(bad, 1, "/"), EConvertError) << bad;
  EXPECT_THROW(StoredMonthToDisplay("200613", 1, "/"), EConvertError);
}

// ---- Separators in values ----

TEST(SchemeSeparatorTest, FindsEveryByteThatWouldShiftTheText) {
  for (const char* bad : {"a\rb", "a\nb", "a\x01", "\x03", "x\x04"}) EXPECT_TRUE(HasSchemeSeparator(AnsiString(bad))) << bad;
  for (const char* good : {"", "abc", "\xD6\xD0", "a;b.c,d\t"}) EXPECT_FALSE(HasSchemeSeparator(AnsiString(good))) << good;
  EXPECT_TRUE(HasSchemeSeparator(TSchemeRows{{"A"}, {"B", "b\x04"}}));
  EXPECT_FALSE(HasSchemeSeparator(TSchemeRows{{"A", kGbk}}));
}

// ---- Hostile stored text ----

// Stored texts come from the server: random mixes of separators, style
// names and bytes must either read or raise EConvertError, never crash,
// and a panel line that reads must write back to a line that reads the
// same.
TEST(SchemeReaderFuzzTest, HostileStoredTextNeverCrashes) {
  const std::vector<AnsiString> atoms{"\x01", "\x03", "\x04", "\r", "\n", "\r\n", "sp_Range", "sp_Discrete",
                                      "sp_UserChoice", "True", "False", "A", "\xD6", ";", ".", "", AnsiString(1, '\0')};
  std::mt19937 random(20061);
  for (int round = 0; round < 3000; ++round) {
    AnsiString text;
    const int n = static_cast<int>(random() % 12);
    for (int i = 0; i < n; ++i) text += atoms[random() % atoms.size()];
    SCOPED_TRACE(::testing::PrintToString(text));
    for (const AnsiString& line : SplitValueLines(text)) {
      EXPECT_EQ(line.find_first_of("\r\n"), AnsiString::npos);
      try {
        const TPanelLine panel = ReadPanelLine(line);
        if (panel.Style == "sp_Range" || panel.Style == "sp_Discrete" || panel.Style == "sp_UserChoice") {
          EXPECT_EQ(ReadPanelLine(WritePanelLine(panel)), panel);
        }
      } catch (const EConvertError&) {
      }
    }
    for (const std::vector<AnsiString>& row : ReadListText(text)) EXPECT_FALSE(row.empty());
    for (const AnsiString& item : SchemeItems(text)) {
      AnsiString component, property;
      SplitSchemeItem(item, component, property);
    }
  }
}

}  // namespace
