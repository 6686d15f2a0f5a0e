// The select panel's values: the ordering of the bounds on exit for every
// ValueType (dates in each DateType, a missing day, ROC years, Discard,
// EmptyMaskText, one bound), rows added with AddRow (columns, padding,
// widths), duplicates with and without case, header-click sorting with its
// fall-back columns, the saved value written and read back, and the job
// value.
#include "components/SelectPnl.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/FormsTestSupport.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/TextMetrics.h"

namespace {

class SelectPnlValueTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterStandardClasses();
    RegisterSelectPnlClasses();
    Form = NewObject<TForm>(nullptr);
    Form->SetBounds(0, 0, 615, 454);
    Panel = MakeControl<TSelectPanel>(Form, Form, "sp01");
  }
  void TearDown() override { Free(Form); }

  // The rows as "caption|sub|sub" texts, in list order.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < Panel->ListBox->Items()->Count(); ++i) {
      const TListItem* item = Panel->ListBox->Items()->Item(i);
      std::string row = item->Caption();
      for (int k = 0; k < item->SubItems()->Count(); ++k) row += "|" + item->SubItems()->Get(k);
      rows.push_back(row);
    }
    return rows;
  }

  TCleanApplication App;
  TEventLog Log;
  TForm* Form = nullptr;
  TSelectPanel* Panel = nullptr;
};

// ---- Ordering the bounds on exit ----

struct TExitRow {
  const char* Name;
  std::function<void(TSelectPanel&)> Setup;
  const char* Begin;
  const char* Final;
  const char* ExpectedBegin;
  const char* ExpectedFinal;
  friend void PrintTo(const TExitRow& row, std::ostream* os) { *os << row.Name; }
};

auto Type(TValueType type) {
  return [type](TSelectPanel& p) { p.SetValueType(type); };
}
auto Date(TDateType dateType, bool autoChange = true) {
  return [=](TSelectPanel& p) {
    p.SetValueType(vt_Date);
    p.SetDateType(dateType);
    p.SetAutoChangeDateSite(autoChange);
  };
}
auto Discarding(TValueType type) {
  return [type](TSelectPanel& p) {
    p.SetValueType(type);
    p.SetUseDiscard(true);
    p.SetDiscard("ALL");
  };
}
auto Masked(TValueType type, const char* mask) {
  return [=](TSelectPanel& p) {
    p.SetValueType(type);
    p.SetEditMask(mask);
  };
}

const TExitRow kExitRows[] = {
    // Guards against a locale comparison for strings: byte order puts 'B' before 'a'.
    {"StringsByByteOrder", Type(vt_String), "Z100", "A200", "A200", "Z100"},
    {"StringsLowerAfterUpper", Type(vt_String), "a", "B", "B", "a"},
    {"StringsInOrderStay", Type(vt_String), "A", "B", "A", "B"},
    {"TimesByByteOrder", Type(vt_Time), "12:00", "08:30", "08:30", "12:00"},
    // Guards against numbers compared as texts ('100' < '20' in byte order).
    {"NumbersByValue", Type(vt_Number), "100", "20", "20", "100"},
    {"NumberUnreadableReadsZero", Type(vt_Number), "abc", "5", "abc", "5"},
    {"NumberBlanksAreTrimmedFirst", Type(vt_Number), " 30 ", "4", "4", "30"},
    {"FloatsByValue", Type(vt_Float), "12.5", "3.25", "3.25", "12.5"},
    {"FloatFractionDigitsKeepTheirValue", Type(vt_Float), "1.5", "1.05", "1.05", "1.5"},
    {"FloatBlankFractionDigitIsZero", Type(vt_Float), "1. 5", "1.04", "1.04", "1. 5"},
    {"FloatWithoutPointIsWhole", Type(vt_Float), "7", "6.9", "6.9", "7"},
    {"OtherMaskNeverExchanges", Type(vt_OtherMask), "Z", "A", "Z", "A"},
    // Guards against a missing day not supplied, or the date parts read in
    // the wrong order for the date type.
    {"DateYMDMissingDay", Date(dt_YYYYMMDD), "2005/03/01", "2004/12", "2004/12", "2005/03/01"},
    {"DateYMDMissingDayOnTheLaterBound", Date(dt_YYYYMMDD), "2005/03", "2004/12/31", "2004/12/31", "2005/03"},
    {"DateYMDMissingDayIsTheFirst", Date(dt_YYYYMMDD), "2005/03", "2005/03/01", "2005/03", "2005/03/01"},
    {"DateNotChangedWhenSwitchedOff", Date(dt_YYYYMMDD, false), "2005/03/01", "2004/12", "2005/03/01", "2004/12"},
    {"DateMDYMissingDay", Date(dt_MMDDYYYY), "12/2004", "11/30/2004", "11/30/2004", "12/2004"},
    {"DateMDYComparesYearsFirst", Date(dt_MMDDYYYY), "12/31/2004", "01/01/2005", "12/31/2004", "01/01/2005"},
    {"DateDMYMissingDay", Date(dt_DDMMYYYY), "12/2005", "02/01/2005", "02/01/2005", "12/2005"},
    {"DateDMYComparesMonthsBeforeDays", Date(dt_DDMMYYYY), "31/01/2005", "01/02/2005", "31/01/2005", "01/02/2005"},
    // Guards against ROC years read as Gregorian (94 is 2005, 93 is 2004).
    {"DateRocTwoDigits", Date(dt_YYMMDD), "94/01/05", "93/12/31", "93/12/31", "94/01/05"},
    {"DateRocThreeDigits", Date(dt_YYYMMDD), "100/01/01", "099/12/31", "099/12/31", "100/01/01"},
    {"DateRocMissingDay", Date(dt_YYMMDD), "94/02", "94/01/31", "94/01/31", "94/02"},
    // Guards against an impossible or unreadable date not reading as the
    // earliest date.
    {"DateImpossibleReadsEarliest", Date(dt_YYYYMMDD), "2005/02/30", "2004/01/01", "2005/02/30", "2004/01/01"},
    {"DateUnreadableFinalIsExchanged", Date(dt_YYYYMMDD), "2004/01/01", "soon", "soon", "2004/01/01"},
    {"DateWithoutSeparatorReadsEarliest", Date(dt_YYYYMMDD), "20050301", "2004/01/01", "20050301", "2004/01/01"},
    {"DateNoneCareByByteOrder", Date(dt_NoneCare), "2005/3/1", "2005/12/1", "2005/12/1", "2005/3/1"},
    {"DateOtherSign",
     [](TSelectPanel& p) {
       Date(dt_YYYYMMDD)(p);
       p.SetDateSign("-");
     },
     "2005-03-01", "2004-12", "2004-12", "2005-03-01"},
    // Guards against Discard ignored for texts, or applied to numbers.
    {"DiscardStopsStrings", Discarding(vt_String), " ALL ", "A", "ALL", "A"},
    {"DiscardStopsDates", Discarding(vt_Date), "ALL", "2004/01/01", "ALL", "2004/01/01"},
    {"DiscardPlaysNoPartForNumbers", Discarding(vt_Number), "9", "ALL", "ALL", "9"},
    // Guards against an empty masked bound (blanks and literals) being
    // ordered as text.
    {"EmptyMaskTextStopsStrings", Masked(vt_String, "9999/99/99;1; "), "2005/01/01", "", "2005/01/01", "    /  /  "},
    {"EmptyMaskTextStopsDates", Masked(vt_Date, "9999/99/99;1; "), "2005/01/01", "", "2005/01/01", "    /  /  "},
    // Guards against trimming the texts of a mask that starts with "!".
    {"BangMaskTextsAreNotTrimmed", Masked(vt_String, "!ccc;1; "), "Z  ", "A  ", "A  ", "Z  "},
    // Guards against an exchange with one bound empty, and against the
    // bounds not being trimmed.
    {"OnlyOneBoundIsTrimmedNotExchanged", Type(vt_String), " Z ", "", "Z", ""},
    {"OnlyFinalBound", Type(vt_Number), "", "5", "", "5"},
};

class SelectPnlExitTest : public SelectPnlValueTest, public testing::WithParamInterface<TExitRow> {};

TEST_P(SelectPnlExitTest, BoundsAreOrderedBeforeOnExit) {
  const TExitRow& row = GetParam();
  row.Setup(*Panel);
  Panel->edBegin->SetText(row.Begin);
  Panel->edFinal->SetText(row.Final);
  Panel->SetOnExit(Notify([this](TObject*) {
    Log.push_back("exit " + Panel->edBegin->Text() + ";" + Panel->edFinal->Text());
  }));
  Panel->DoExit();
  EXPECT_EQ(Panel->edBegin->Text(), row.ExpectedBegin);
  EXPECT_EQ(Panel->edFinal->Text(), row.ExpectedFinal);
  EXPECT_EQ(Log, (TEventLog{std::string("exit ") + row.ExpectedBegin + ";" + row.ExpectedFinal}));
}

INSTANTIATE_TEST_SUITE_P(ValueTypes, SelectPnlExitTest, testing::ValuesIn(kExitRows),
                         [](const testing::TestParamInfo<TExitRow>& info) { return std::string(info.param.Name); });

// Guards against the ordering running only for a direct DoExit: a real
// focus change out of the panel orders the bounds, a move between the two
// edits does not.
TEST_F(SelectPnlValueTest, FocusLeavingThePanelOrdersTheBounds) {
  auto* edOther = MakeControl<TEdit>(Form, Form, "edOther");
  Form->Show();
  Panel->edBegin->SetFocus();
  Panel->edBegin->SetText("Z");
  Panel->edFinal->SetText("A");
  Panel->edFinal->SetFocus();
  EXPECT_EQ(Panel->edBegin->Text(), "Z");
  edOther->SetFocus();
  EXPECT_EQ(Panel->edBegin->Text(), "A");
  EXPECT_EQ(Panel->edFinal->Text(), "Z");
}

// ---- Rows ----

// Guards against missing columns not added by position, short rows not
// padded, and an empty row accepted.
TEST_F(SelectPnlValueTest, AddRowAddsColumnsAndPadsShorterRows) {
  EXPECT_FALSE(Panel->ListBox->AddRow({}));
  EXPECT_EQ(Panel->ListBox->Items()->Count(), 0);
  EXPECT_TRUE(Panel->ListBox->AddRow({"A", "x"}));
  EXPECT_TRUE(Panel->ListBox->AddRow({"B"}));
  TStrings* captions = Panel->ColumnCaptions();
  ASSERT_EQ(captions->Count(), 2);
  EXPECT_EQ(captions->Get(0), "Data1");
  EXPECT_EQ(captions->Get(1), "Data2");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A|x", "B|"}));
  EXPECT_TRUE(Panel->ListBox->AddRow({"C", "1", "2"}));
  EXPECT_EQ(Panel->ColumnCaptions()->Get(2), "Data3");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A|x|", "B||", "C|1|2"}));
}

// Guards against widths measured in pixels of the text or in characters
// instead of W per byte, and against captions ignored.
TEST_F(SelectPnlValueTest, ColumnWidthsAreWTimesTheLongestText) {
  TStringList captions;
  captions.Add("Code");
  captions.Add("名称");
  Panel->SetColumnCaptions(&captions);
  EXPECT_EQ(Panel->Columns()->Items(0)->WidthType(), TListColumn::ColumnTextWidth);
  Panel->ListBox->AddRow({"A01", "供应商"});
  Panel->ListBox->AddRow({"AB", "x"});
  const int w = GetTextMetrics().TextWidth(*Panel->ListBox->Font(), "W");
  EXPECT_EQ(Panel->Columns()->Items(0)->Width(), w * 4);  // "Code"
  EXPECT_EQ(Panel->Columns()->Items(1)->Width(), w * 6);  // three double-byte characters
  Panel->SetColumnsAutoSize(false);
  Panel->ListBox->AddRow({"ABCDEFGH"});
  EXPECT_EQ(Panel->Columns()->Items(0)->Width(), w * 4);
  Panel->ListBox->AutoSizeColumns();
  EXPECT_EQ(Panel->Columns()->Items(0)->Width(), w * 8);
}

struct TDuplicateRow {
  const char* Name;
  TCheckDuplicate Check;
  std::vector<const char*> Added;
  std::vector<std::string> Kept;
  friend void PrintTo(const TDuplicateRow& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlDuplicateTest : public SelectPnlValueTest, public testing::WithParamInterface<TDuplicateRow> {};

TEST_P(SelectPnlDuplicateTest, RepeatedCaptionsAreRemoved) {
  Panel->SetStyle(sp_Discrete);
  Panel->SetCheckDuplicate(GetParam().Check);
  EXPECT_TRUE(Panel->SortListBox());
  for (const char* caption : GetParam().Added) ASSERT_TRUE(Panel->ListBox->AddRow({caption}));
  EXPECT_EQ(Rows(), GetParam().Kept);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SelectPnlDuplicateTest,
    testing::Values(
        // Guards against case folded where case counts.
        TDuplicateRow{"CheckCaseKeepsBoth", cd_CheckCase, {"abc", "ABC", "ABC"}, {"abc", "ABC"}},
        // Guards against duplicates kept when they were not neighbours when added.
        TDuplicateRow{"CaseInsensitiveKeepsOne", cd_CaseInsensitive, {"abc", "b", "ABC"}, {"abc", "b"}},
        // Guards against locale folding skipped for double-byte letters.
        TDuplicateRow{"FullWidthLettersFold", cd_CaseInsensitive, {"ａ", "Ａ"}, {"ａ"}},
        // Guards against upper-casing GBK bytes blindly: these two characters
        // differ only in a trail byte that looks like 'a' / 'A'.
        TDuplicateRow{
            "TrailBytesAreNotLetters", cd_CaseInsensitive, {"\x81\x61", "\x81\x41"}, {"\x81\x41", "\x81\x61"}}),
    [](const testing::TestParamInfo<TDuplicateRow>& info) { return std::string(info.param.Name); });

// Guards against duplicates left when CheckDuplicate is set on a list that
// already holds them, and removed while the range is active.
TEST_F(SelectPnlValueTest, CheckDuplicateCleansAnActiveListAtOnce) {
  Panel->ListBox->AddRow({"b"});
  Panel->ListBox->AddRow({"B"});
  Panel->SetCheckDuplicate(cd_CaseInsensitive);  // the range is active
  EXPECT_EQ(Rows().size(), 2u);
  Panel->SetStyle(sp_Discrete);
  Panel->SetCheckDuplicate(cd_CheckCase);
  Panel->SetCheckDuplicate(cd_CaseInsensitive);
  EXPECT_EQ(Rows().size(), 1u);
}

struct TSortRow {
  const char* Name;
  std::vector<int> Clicks;  // header clicks, by column
  std::vector<std::string> Expected;
  friend void PrintTo(const TSortRow& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlSortTest : public SelectPnlValueTest, public testing::WithParamInterface<TSortRow> {};

// Rows chosen so that each fall-back column decides one pair.
TEST_P(SelectPnlSortTest, HeaderClicksSortWithFallBackColumns) {
  Panel->SetStyle(sp_Discrete);
  Panel->SetShowColumnHeader(true);
  for (auto row : {std::vector<AnsiString>{"b", "x", "1"}, {"a", "y", "1"}, {"A", "x", "2"}, {"c", "x", "1"},
                   {"a", "z", "1"}, {"B", "w", "1"}})
    Panel->ListBox->AddRow(row);
  for (int column : GetParam().Clicks)
    Panel->ListBox->OnColumnClick()(Panel->ListBox, Panel->Columns()->Items(column));
  EXPECT_EQ(Rows(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SelectPnlSortTest,
    testing::Values(
        // Guards against a byte-order comparison ('B' before 'a') and a missing
        // fall-back to column 1 for equal captions.
        // Column 0 is the sort column already: its first click inverts.
        TSortRow{"CurrentColumnInvertsFirst", {0}, {"c|x|1", "b|x|1", "B|w|1", "a|z|1", "a|y|1", "A|x|2"}},
        TSortRow{"CaptionThenColumn1", {0, 0}, {"A|x|2", "a|y|1", "a|z|1", "B|w|1", "b|x|1", "c|x|1"}},
        // Guards against the fall-back to column 0 after column 1.
        TSortRow{"Column1ThenCaption", {1}, {"B|w|1", "A|x|2", "b|x|1", "c|x|1", "a|y|1", "a|z|1"}},
        // Guards against a second click on the same column not inverting the
        // whole comparison, fall-backs included.
        TSortRow{"Column2TwiceDescendsWithFallBacks",
                 {2, 2},
                 {"A|x|2", "c|x|1", "b|x|1", "B|w|1", "a|z|1", "a|y|1"}},
        // Guards against another column keeping the old direction.
        TSortRow{"OtherColumnStartsAscending", {2, 2, 0}, {"A|x|2", "a|y|1", "a|z|1", "B|w|1", "b|x|1", "c|x|1"}}),
    [](const testing::TestParamInfo<TSortRow>& info) { return std::string(info.param.Name); });

// Guards against a sorted list that sorts a new row by its caption alone
// (before its sub-items exist) or not at all.
TEST_F(SelectPnlValueTest, SortedListPlacesEachCompleteRow) {
  Panel->SetSortListBox(true);
  EXPECT_EQ(Panel->ListBox->SortType(), stText);
  Panel->ListBox->AddRow({"b", "1"});
  Panel->ListBox->AddRow({"a", "2"});
  Panel->ListBox->AddRow({"a", "1"});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a|1", "a|2", "b|1"}));
  Panel->SetSortListBox(false);
  Panel->ListBox->AddRow({"0"});
  EXPECT_EQ(Rows().back(), "0|");
}

// ---- Saved value ----

struct TSaveRow {
  const char* Name;
  TSelectStyle Style;
  bool UserChoice;
  std::vector<std::vector<AnsiString>> Rows;
  const char* Saved;
  friend void PrintTo(const TSaveRow& row, std::ostream* os) { *os << row.Name; }
};

class SelectPnlSaveTest : public SelectPnlValueTest, public testing::WithParamInterface<TSaveRow> {};

// Guards against a wrong field layout, a last row without its end byte, and
// a read-back that loses rows, sub-items or bounds.
TEST_P(SelectPnlSaveTest, SavedValueIsWrittenAndReadBack) {
  const TSaveRow& row = GetParam();
  Panel->SetStyle(row.Style);
  Panel->SetUserChoice(row.UserChoice);
  Panel->edBegin->SetText("1");
  Panel->edFinal->SetText("9");
  for (const auto& values : row.Rows) Panel->ListBox->AddRow(values);
  EXPECT_EQ(Panel->SaveValue(), row.Saved);

  auto* copy = MakeControl<TSelectPanel>(Form, Form, "spCopy");
  copy->SetStyle(row.Style);
  copy->SetUserChoice(!row.UserChoice);
  copy->ListBox->AddRow({"stale"});
  copy->LoadSaveValue(row.Saved);
  EXPECT_EQ(copy->Style(), row.Style);
  EXPECT_EQ(copy->SaveValue(), row.Saved);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SelectPnlSaveTest,
    testing::Values(TSaveRow{"Range", sp_Range, true, {}, "sp_Range\x03" "1\x03" "9"},
                    TSaveRow{"List", sp_Discrete, true, {{"A", "1"}, {"B"}},
                             "sp_Discrete\x03" "A\x01" "1\x04" "B\x01\x04"},
                    TSaveRow{"EmptyList", sp_Discrete, true, {}, "sp_Discrete\x03"},
                    TSaveRow{"ChoiceRange", sp_UserChoice, true, {}, "sp_UserChoice\x03" "True\x03" "1\x03" "9"},
                    TSaveRow{"ChoiceList", sp_UserChoice, false, {{"供应", "甲"}},
                             "sp_UserChoice\x03" "False\x03" "供应\x01" "甲\x04"}),
    [](const testing::TestParamInfo<TSaveRow>& info) { return std::string(info.param.Name); });

// A saved list is read back in one batch where that is safe; guards against
// the batch keeping or dropping other rows than adding them one by one
// does, for each duplicate check and sort column. Sorted on column 1, equal
// captions are apart and row by row drops a duplicate while it is still a
// neighbour; with the case-sensitive check, (a,1) (a,3) (A,2) lose (a,3) one
// by one, while sorted at once (A,2) comes between the two.
TEST_F(SelectPnlValueTest, ReadingASavedListGivesTheRowsOfAddingThemOneByOne) {
  using TRows = std::vector<std::vector<AnsiString>>;
  const TRows sets[] = {{{"a", "1"}, {"A", "3"}, {"b", "2"}, {"c"}, {"B", "0"}, {"a", "1"}, {"C", "9", "x"}},
                        {{"a", "1"}, {"a", "3"}, {"A", "2"}}};
  auto savedList = [](const TRows& rows) {
    AnsiString saved = "sp_Discrete\x03";
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) saved += (i == 0 ? "" : "\x01") + row[i];
      saved += "\x04";
    }
    return saved;
  };
  for (const TRows& rows : sets) {
    const AnsiString saved = savedList(rows);
    for (const TCheckDuplicate check : {cd_None, cd_CheckCase, cd_CaseInsensitive}) {
      for (const std::vector<int>& clicks : {std::vector<int>{}, {0}, {1}, {1, 1}}) {
        SCOPED_TRACE(testing::Message() << rows.size() << " rows, check " << static_cast<int>(check) << ", "
                                        << clicks.size() << " clicks, last on "
                                        << (clicks.empty() ? -1 : clicks.back()));
        auto* byRow = MakeControl<TSelectPanel>(Form, Form, "spByRow");
        auto* read = MakeControl<TSelectPanel>(Form, Form, "spRead");
        for (TSelectPanel* panel : {byRow, read}) {
          panel->SetStyle(sp_Discrete);
          panel->SetSortListBox(true);
          panel->SetCheckDuplicate(check);
          for (int column : clicks) panel->SortByColumn(column);
        }
        for (const auto& row : rows) ASSERT_TRUE(byRow->ListBox->AddRow(row));
        read->LoadSaveValue(saved);
        EXPECT_EQ(read->SaveValue(), byRow->SaveValue());

        // What byRow saved, in its own order, read back on a fresh panel
        // that sorts on column 0.
        const AnsiString resaved = byRow->SaveValue();
        auto* freshByRow = MakeControl<TSelectPanel>(Form, Form, "spFreshByRow");
        auto* freshRead = MakeControl<TSelectPanel>(Form, Form, "spFreshRead");
        for (TSelectPanel* panel : {freshByRow, freshRead}) {
          panel->SetStyle(sp_Discrete);
          panel->SetCheckDuplicate(check);
        }
        for (int i = 0; i < byRow->ListBox->Items()->Count(); ++i) {
          const TListItem* item = byRow->ListBox->Items()->Item(i);
          std::vector<AnsiString> row{item->Caption()};
          for (int k = 0; k < item->SubItems()->Count(); ++k) row.push_back(item->SubItems()->Get(k));
          ASSERT_TRUE(freshByRow->ListBox->AddRow(row));
        }
        freshRead->LoadSaveValue(resaved);
        EXPECT_EQ(freshRead->SaveValue(), freshByRow->SaveValue());
        for (TSelectPanel* panel : {byRow, read, freshByRow, freshRead}) Free(panel);
      }
    }
  }
}

// Guards against the saved value changing the style, field 2 read with case
// or taken as True when it is neither, and unknown kinds not ignored.
TEST_F(SelectPnlValueTest, LoadingReadsFieldsWithoutChangingTheStyle) {
  Panel->SetStyle(sp_UserChoice);
  Panel->LoadSaveValue("sp_UserChoice\x03" "false\x03" "A\x04");
  EXPECT_FALSE(Panel->UserChoice());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A"}));
  Panel->LoadSaveValue("sp_UserChoice\x03" "TRUE\x03" "3\x03" "4");
  EXPECT_TRUE(Panel->UserChoice());
  EXPECT_EQ(Panel->edBegin->Text(), "3");
  EXPECT_EQ(Panel->edFinal->Text(), "4");
  Panel->LoadSaveValue("sp_UserChoice\x03" "1\x03" "B\x01" "b\x04\x04" "C\x04");
  EXPECT_FALSE(Panel->UserChoice());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B|b", "C|"}));
  Panel->LoadSaveValue("sp_Range");  // missing fields read as empty
  EXPECT_EQ(Panel->edBegin->Text(), "");
  EXPECT_EQ(Panel->Style(), sp_UserChoice);
  Panel->LoadSaveValue("sp_Other\x03" "x");
  Panel->LoadSaveValue("");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"B|b", "C|"}));
}

// Guards against a failing row read passing as success (the scheme would
// load half a list silently).
TEST_F(SelectPnlValueTest, UnreadableRowsRaiseParseError) {
  Panel->SetStyle(sp_Discrete);
  Panel->SetOnItemChange(TListViewDataChangeEvent::FromFunction([](TObject*, TListItem* item, TItemChange) {
    if (item->Caption() == "bad") throw EConvertError("refused");
  }));
  try {
    Panel->LoadSaveValue("sp_Discrete\x03" "ok\x04" "bad\x04");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "parse spSaveValue error");
  }
}

// ---- Job value and events ----

// Guards against the wrong marker bytes, bounds or nesting of the job value.
TEST_F(SelectPnlValueTest, JobValueTakesTheShapeOfTheActiveInput) {
  Panel->edBegin->SetText("A01");
  Panel->edFinal->SetText("Z99");
  Variant range = Panel->JobValue();
  ASSERT_EQ(VarArrayDimCount(range), 1);
  EXPECT_EQ(VarArrayLowBound(range, 1), 0);
  EXPECT_EQ(VarArrayHighBound(range, 1), 2);
  EXPECT_EQ(VarToStr(range[0]), "\x04");
  EXPECT_EQ(VarToStr(range[1]), "A01");
  EXPECT_EQ(VarToStr(range[2]), "Z99");

  Panel->SetStyle(sp_Discrete);
  Panel->ListBox->AddRow({"A", "1"});
  Panel->ListBox->AddRow({"B"});
  Variant list = Panel->JobValue();
  EXPECT_EQ(VarArrayHighBound(list, 1), 2);
  EXPECT_EQ(VarToStr(list[0]), "\x05");
  ASSERT_TRUE(VarIsArray(list[2]));
  EXPECT_EQ(VarArrayHighBound(list[1], 1), 1);
  EXPECT_EQ(VarToStr(list[1][0]), "A");
  EXPECT_EQ(VarToStr(list[1][1]), "1");
  EXPECT_EQ(VarToStr(list[2][0]), "B");
  EXPECT_EQ(VarToStr(list[2][1]), "");

  Panel->ListBox->ClearRows();
  EXPECT_EQ(VarArrayHighBound(Panel->JobValue(), 1), 0);
}

// Guards against row events not reaching the panel's item events, or the
// select event without the row's index.
TEST_F(SelectPnlValueTest, RowEventsAreRaisedThroughThePanel) {
  Panel->ListBox->AddRow({"A"});
  Panel->ListBox->AddRow({"B"});
  Panel->SetOnItemSelect(TListViewSelectItemEvent::FromFunction([this](TObject*, TListItem* item, int32_t index,
                                                                       bool on) {
    Log.push_back("select " + item->Caption() + " " + std::to_string(index) + (on ? " on" : " off"));
  }));
  Panel->SetOnItemChanging(TListViewDataChangingEvent::FromFunction(
      [this](TObject*, TListItem* item, TItemChange, bool& allow) {
        Log.push_back("changing " + item->Caption());
        allow = item->Caption() != "A";
      }));
  Panel->SetOnItemChange(TListViewDataChangeEvent::FromFunction(
      [this](TObject*, TListItem* item, TItemChange change) {
        Log.push_back("change " + item->Caption() + " " + std::to_string(change));
      }));
  Panel->ListBox->Items()->Item(0)->SetSelected(true);
  Panel->ListBox->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(Log, (TEventLog{"changing A", "changing B", "change B 2", "select B 1 on"}));
  EXPECT_FALSE(Panel->ListBox->Items()->Item(0)->Selected());
}

}  // namespace
