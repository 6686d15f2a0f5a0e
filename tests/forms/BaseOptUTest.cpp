// The schedule rules of the generation options, as tables: required fields,
// cycle patterns and first run dates, schedules, date rules with their
// positions and the values they move, and the exits of the schedule fields.

#include <gtest/gtest.h>

#include <vector>

#include "forms/BaseOptU.h"
#include "lib/LibStrs.h"
#include "platform/rtl/VarConvert.h"

namespace {

const char kSep[] = "\x03";

AnsiString Fields(std::initializer_list<const char*> parts) {
  AnsiString text;
  for (const char* part : parts) text += (text.empty() ? "" : kSep) + AnsiString(part);
  return text;
}

// ---- Required fields ----

struct TRequiredCase {
  const char* Name;
  TCycleStyle Style;
  bool ByWeekday;
  const char* Required;
};

class CycleRequired : public ::testing::TestWithParam<TRequiredCase> {};

// Guards against a style that leaves its count unchecked or requires the
// fields of another panel.
TEST_P(CycleRequired, NamesTheStylesFieldsAndTheStartDate) {
  EXPECT_EQ(CycleRequiredFor(GetParam().Style, GetParam().ByWeekday), GetParam().Required);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, CycleRequired,
    ::testing::Values(TRequiredCase{"Daily", TCycleStyle::Daily, false, "meDay,meStartDate"},
                      TRequiredCase{"Weekly", TCycleStyle::Weekly, false, "meWeek,meStartDate"},
                      TRequiredCase{"MonthlyOnDay", TCycleStyle::Monthly, false, "meMonth_M1,meMonth_D,meStartDate"},
                      TRequiredCase{"MonthlyOnWeekday", TCycleStyle::Monthly, true, "meMonth_M2,meStartDate"},
                      TRequiredCase{"Hourly", TCycleStyle::Hourly, false, "edEveryHour,meStartDate"}),
    [](const auto& info) { return info.param.Name; });

// Guards against empty parts leaving stray commas.
TEST(RequiredList, ClosesEveryNonEmptyPartWithAComma) {
  EXPECT_EQ(JoinRequired({"meDay,meStartDate", "", "edDate"}), "meDay,meStartDate,edDate,");
  EXPECT_EQ(JoinRequired({"", "", ""}), "");
}

// ---- Cycle patterns and first run dates ----

TCycleInput Weekly(const char* weeks, int32_t weekday) {
  TCycleInput input;
  input.Style = TCycleStyle::Weekly;
  input.Weeks = weeks;
  input.Weekday = weekday;
  return input;
}

TCycleInput MonthlyOnDay(const char* months, const char* day) {
  TCycleInput input;
  input.Style = TCycleStyle::Monthly;
  input.Months1 = months;
  input.MonthDay = day;
  return input;
}

TCycleInput MonthlyOnWeekday(const char* months, int32_t ordinal, int32_t weekday) {
  TCycleInput input;
  input.Style = TCycleStyle::Monthly;
  input.MonthByWeekday = true;
  input.Months2 = months;
  input.Ordinal = ordinal;
  input.MonthWeekday = weekday;
  return input;
}

TCycleInput Daily(const char* days) {
  TCycleInput input;
  input.Days = days;
  return input;
}

TCycleInput Hourly(const char* hours) {
  TCycleInput input;
  input.Style = TCycleStyle::Hourly;
  input.EveryHours = hours;
  return input;
}

struct TFirstRunCase {
  const char* Name;
  TCycleInput Input;
  const char* Start;
  const char* FirstRun;
};

class FirstRun : public ::testing::TestWithParam<TFirstRunCase> {};

// Guards against a pattern the date library reads differently from the page
// (weekday numbering, whole intervals, a day the month lacks, the last
// weekday of a month already past). 2024-01-01 is a Monday.
TEST_P(FirstRun, IsTheFirstFittingDayOnOrAfterTheStart) {
  Variant pattern;
  AnsiString error;
  ASSERT_TRUE(BuildCyclePattern(GetParam().Input, pattern, error)) << error;
  EXPECT_EQ(NextCycleDate(GetParam().Start, pattern), GetParam().FirstRun);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, FirstRun,
    ::testing::Values(TFirstRunCase{"DailyIsTheStart", Daily("3"), "20240105", "20240105"},
                      TFirstRunCase{"WeeklyOnTheStartsWeekday", Weekly("1", 1), "20240101", "20240101"},
                      TFirstRunCase{"WeeklyFromTheDayAfter", Weekly("1", 1), "20240102", "20240108"},
                      TFirstRunCase{"EveryTwoWeeksCountsOneWeekMore", Weekly("2", 1), "20240101", "20240108"},
                      TFirstRunCase{"Day31InALeapFebruary", MonthlyOnDay("1", "31"), "20240215", "20240229"},
                      TFirstRunCase{"Day31InAPlainFebruary", MonthlyOnDay("1", "31"), "20230215", "20230228"},
                      TFirstRunCase{"DayAlreadyPassed", MonthlyOnDay("1", "10"), "20240115", "20240210"},
                      TFirstRunCase{"LastFridayAlreadyPassed", MonthlyOnWeekday("1", 4, 5), "20240127", "20240223"},
                      TFirstRunCase{"SecondTuesday", MonthlyOnWeekday("1", 1, 2), "20240101", "20240109"},
                      TFirstRunCase{"HourlyHasNone", Hourly("1.5"), "20240101", ""}),
    [](const auto& info) { return info.param.Name; });

// ---- Preview of the next runs ----

struct TNextRunsCase {
  const char* Name;
  TCycleInput Input;
  const char* Start;
  TRangeKind Range;
  const char* Limit;  // repetitions or end date
  std::vector<const char*> Runs;
};

class NextRunsOf : public ::testing::TestWithParam<TNextRunsCase> {};

// Guards against a preview that starts elsewhere than the job's first run,
// drifts after a short month (day 31 must come back after February), counts
// whole intervals wrongly, or runs past the cycle range.
TEST_P(NextRunsOf, StartAtTheFirstRunAndStepOneCycle) {
  const TNextRunsCase& c = GetParam();
  TScheduleInput input;
  AnsiString error;
  ASSERT_TRUE(BuildCyclePattern(c.Input, input.Pattern, error)) << error;
  input.StartDate = c.Start;
  input.Range = c.Range;
  if (c.Range == TRangeKind::Repeats) input.Repeats = c.Limit;
  if (c.Range == TRangeKind::EndDate) input.EndDate = c.Limit;
  const std::vector<AnsiString> runs = NextRuns(input, 5);
  EXPECT_EQ(runs, std::vector<AnsiString>(c.Runs.begin(), c.Runs.end()));
  if (!runs.empty()) {
    EXPECT_EQ(runs.front(), NextCycleDate(c.Start, input.Pattern));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, NextRunsOf,
    ::testing::Values(
        TNextRunsCase{"EveryThreeDaysAcrossTheMonth", Daily("3"), "20240128", TRangeKind::NoEnd, "",
                      {"20240128", "20240131", "20240203", "20240206", "20240209"}},
        TNextRunsCase{"EveryTwoWeeksOnMonday", Weekly("2", 1), "20240105", TRangeKind::NoEnd, "",
                      {"20240115", "20240129", "20240212", "20240226", "20240311"}},
        TNextRunsCase{"Day31ComesBackAfterFebruary", MonthlyOnDay("1", "31"), "20240115", TRangeKind::NoEnd, "",
                      {"20240131", "20240229", "20240331", "20240430", "20240531"}},
        TNextRunsCase{"Day15EveryThreeMonthsIntoNextYear", MonthlyOnDay("3", "15"), "20240920", TRangeKind::NoEnd,
                      "", {"20241215", "20250315", "20250615", "20250915", "20251215"}},
        TNextRunsCase{"LastFridayOfEachMonth", MonthlyOnWeekday("1", 4, 5), "20240127", TRangeKind::NoEnd, "",
                      {"20240223", "20240329", "20240426", "20240531", "20240628"}},
        TNextRunsCase{"TwoRepetitions", Daily("1"), "20240101", TRangeKind::Repeats, "2", {"20240101", "20240102"}},
        TNextRunsCase{"EndDateIncluded", Weekly("1", 1), "20240101", TRangeKind::EndDate, "20240115",
                      {"20240101", "20240108", "20240115"}},
        TNextRunsCase{"FirstRunAfterTheEnd", MonthlyOnDay("1", "20"), "20240121", TRangeKind::EndDate, "20240131",
                      {}},
        TNextRunsCase{"HourlyHasNone", Hourly("2"), "20240101", TRangeKind::NoEnd, "", {}},
        TNextRunsCase{"NoStartDate", Daily("1"), "", TRangeKind::NoEnd, "", {}}),
    [](const auto& info) { return info.param.Name; });

// Guards against the shapes the job carries: counts as the texts typed,
// indexes as numbers, hours as a floating-point number.
TEST(CyclePattern, HoldsTheKindAndTheDetailsInTheJobsShape) {
  Variant pattern;
  AnsiString error;
  ASSERT_TRUE(BuildCyclePattern(MonthlyOnWeekday("2", 4, 6), pattern, error));
  EXPECT_EQ(pattern[0].AsInteger(), 2);
  EXPECT_EQ(VarToStr(pattern[1][0]), "1");
  EXPECT_EQ(VarToStr(pattern[1][1]), "2");
  EXPECT_EQ(pattern[1][2].AsInteger(), 4);
  EXPECT_EQ(pattern[1][3].AsInteger(), 6);
  ASSERT_TRUE(BuildCyclePattern(Hourly("1.5"), pattern, error));
  EXPECT_EQ(pattern[0].AsInteger(), 3);
  EXPECT_DOUBLE_EQ(pattern[1].AsDouble(), 1.5);
}

struct TBadCycleCase {
  const char* Name;
  TCycleInput Input;
};

class BadCycle : public ::testing::TestWithParam<TBadCycleCase> {};

// Guards against a half-built pattern going out with a job (pasted text,
// an empty count, a choice outside its list): the build fails, says why,
// and leaves the earlier pattern.
TEST_P(BadCycle, FailsWithAReasonAndKeepsThePattern) {
  Variant pattern = Variant("earlier");
  AnsiString error;
  EXPECT_FALSE(BuildCyclePattern(GetParam().Input, pattern, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(VarToStr(pattern), "earlier");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadCycle,
    ::testing::Values(TBadCycleCase{"PastedDays", Daily("12abc")}, TBadCycleCase{"EmptyWeeks", Weekly("", 1)},
                      TBadCycleCase{"NoWeekday", Weekly("1", -1)}, TBadCycleCase{"Day32", MonthlyOnDay("1", "32")},
                      TBadCycleCase{"ZeroMonths", MonthlyOnDay("0", "1")},
                      TBadCycleCase{"NoOrdinal", MonthlyOnWeekday("1", -1, 1)},
                      TBadCycleCase{"TwoPoints", Hourly("1.5.2")}, TBadCycleCase{"ZeroHours", Hourly("0")}),
    [](const auto& info) { return info.param.Name; });

// ---- Schedules ----

TScheduleInput Schedule(TRangeKind range) {
  TScheduleInput input;
  input.Hour = "8";
  input.Minute = "5";
  input.Pattern = VarArrayOf({Variant(int32_t{0}), Variant("1")});
  input.Range = range;
  input.StartDate = "20241231";
  input.Repeats = "12";
  input.EndDate = "20250102";
  return input;
}

struct TRangeCase {
  const char* Name;
  TRangeKind Range;
  int32_t Kind;
  const char* Third;  // nullptr: the range has two elements
};

class ScheduleRange : public ::testing::TestWithParam<TRangeCase> {};

// Guards against a range of the wrong kind or length and a run time not
// padded to two digits.
TEST_P(ScheduleRange, CarriesTheRunTimePatternAndRange) {
  Variant schedule;
  AnsiString error;
  ASSERT_TRUE(BuildSchedule(Schedule(GetParam().Range), schedule, error)) << error;
  EXPECT_EQ(VarArrayHighBound(schedule, 1), 3);
  EXPECT_EQ(VarToStr(schedule[0]), "Y");
  EXPECT_EQ(VarToStr(schedule[1]), "08:05");
  EXPECT_EQ(schedule[2][0].AsInteger(), 0);
  const Variant& range = schedule[3];
  EXPECT_EQ(VarToStr(range[0]), "20241231");
  EXPECT_EQ(range[1].AsInteger(), GetParam().Kind);
  if (GetParam().Third == nullptr) {
    EXPECT_EQ(VarArrayHighBound(range, 1), 1);
  } else {
    ASSERT_EQ(VarArrayHighBound(range, 1), 2);
    EXPECT_EQ(VarToStr(range[2]), GetParam().Third);
  }
}

INSTANTIATE_TEST_SUITE_P(Ranges, ScheduleRange,
                         ::testing::Values(TRangeCase{"NoEnd", TRangeKind::NoEnd, 0, nullptr},
                                           TRangeCase{"Repeats", TRangeKind::Repeats, 1, "12"},
                                           TRangeCase{"EndDate", TRangeKind::EndDate, 2, "20250102"}),
                         [](const auto& info) { return info.param.Name; });

// Guards against the end check comparing display texts: 2 January 2025
// follows 31 December 2024 although "01/02/2025" sorts before "12/31/2024";
// an end before the start, a missing date and a run time that is no number
// refuse the schedule.
TEST(ScheduleChecks, CompareDatesAndRefuseWhatCannotRun) {
  EXPECT_FALSE(EndBeforeStart("20241231", "20250102"));
  EXPECT_TRUE(EndBeforeStart("20250102", "20241231"));
  EXPECT_FALSE(EndBeforeStart("20241231", "20241231"));

  Variant schedule = Variant("earlier");
  AnsiString error;
  TScheduleInput backwards = Schedule(TRangeKind::EndDate);
  backwards.EndDate = "20241230";
  EXPECT_FALSE(BuildSchedule(backwards, schedule, error));
  TScheduleInput noStart = Schedule(TRangeKind::NoEnd);
  noStart.StartDate = "20240230";
  EXPECT_FALSE(BuildSchedule(noStart, schedule, error));
  TScheduleInput pastedTime = Schedule(TRangeKind::NoEnd);
  pastedTime.Minute = "5x";
  EXPECT_FALSE(BuildSchedule(pastedTime, schedule, error));
  EXPECT_EQ(VarToStr(schedule), "earlier");
}

// ---- Date rules ----

// Guards against fields in the wrong place, which the date library would
// read as other rules.
TEST(DateRuleText, PutsEveryFieldInItsPlaceAndReadsBack) {
  TDateRule single;
  single.Name = "edDate";
  single.Begin = TRuleSide{true, "-1", 1, 2, "0"};
  single.Month = false;
  EXPECT_EQ(EncodeRule(single), Fields({"1", "edDate", "Y", "-1", "1", "2", "0", "D"}));

  TDateRule range;
  range.Range = true;
  range.Name = "sp01";
  range.Begin = TRuleSide{false, "0", 0, 0, "0"};
  range.End = TRuleSide{true, "2", 1, 1, "3"};
  range.Month = true;
  const AnsiString text = EncodeRule(range);
  EXPECT_EQ(text, Fields({"0", "sp01", "N", "0", "0", "0", "0", "Y", "2", "1", "1", "3", "M"}));

  TDateRule read;
  ASSERT_TRUE(DecodeRule(text, read));
  EXPECT_EQ(EncodeRule(read), text);
  EXPECT_FALSE(DecodeRule(Fields({"1", "edDate", "Y", "0", "x", "0", "0", "D"}), read));
  EXPECT_FALSE(DecodeRule("not a rule", read));
  EXPECT_EQ(EncodeRule(read), text);
}

// The job's condition texts: [caption, control name] by position from 1.
Variant JobTexts() {
  Variant texts = VarArrayCreate({1, 3});
  texts[1] = VarArrayOf({Variant("Customer"), Variant("sp02")});
  texts[2] = VarArrayOf({Variant("Period"), Variant("sp01")});
  texts[3] = VarArrayOf({Variant("Due"), Variant("edDate")});
  return texts;
}

// Guards against positions piling up in the form's rules (each further job
// carried one more), against the wrong position, and against a rule for a
// field that is no condition of the job.
TEST(DynamicFields, CarryEachRulesPositionOnceAndLeaveOutForeignFields) {
  const std::vector<AnsiString> rules{Fields({"1", "edDate", "Y", "0", "0", "0", "0", "D"}),
                                      Fields({"1", "edOther", "Y", "0", "0", "0", "0", "D"}),
                                      Fields({"0", "sp01", "N", "0", "0", "0", "0", "Y", "0", "0", "0", "0", "D"})};
  const std::vector<AnsiString> before = rules;
  for (int job = 0; job < 2; ++job) {
    const Variant fields = BuildDynamicFields(rules, JobTexts());
    ASSERT_EQ(VarArrayHighBound(fields, 1), 2);
    EXPECT_EQ(fields[0].AsInteger(), 2);
    EXPECT_EQ(VarToStr(fields[1]), rules[0] + kSep + "3");
    EXPECT_EQ(VarToStr(fields[2]), rules[2] + kSep + "2");
  }
  EXPECT_EQ(rules, before);
}

Variant JobValues() {
  Variant values = VarArrayCreate({1, 3});
  values[1] = Variant("C01");
  values[2] = VarArrayOf({Variant(int32_t{4}), Variant("20240101"), Variant("20240131")});
  values[3] = Variant("20240115");
  return values;
}

// Guards against rules that move what they should leave and the reverse: a
// checked single rule with all zeros takes the run date, a range rule with
// both sides clear keeps its range, a side with a rule moves alone.
TEST(Recompute, MovesOnlyTheCheckedRulesToTheRunDate) {
  const std::vector<AnsiString> rules{
      Fields({"1", "edDate", "Y", "0", "0", "0", "0", "D"}),
      Fields({"0", "sp01", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"})};
  Variant moved;
  AnsiString error;
  ASSERT_TRUE(RecomputeValues(JobValues(), Variant(), BuildDynamicFields(rules, JobTexts()), "20240610", moved,
                              error))
      << error;
  EXPECT_EQ(VarToStr(moved[1]), "C01");
  EXPECT_EQ(VarToStr(moved[2][1]), "20240101");
  EXPECT_EQ(VarToStr(moved[2][2]), "20240131");
  EXPECT_EQ(VarToStr(moved[3]), "20240610");

  const std::vector<AnsiString> endOnly{
      Fields({"0", "sp01", "N", "0", "0", "0", "0", "Y", "0", "1", "2", "0", "D"})};
  ASSERT_TRUE(RecomputeValues(JobValues(), Variant(), BuildDynamicFields(endOnly, JobTexts()), "20240610", moved,
                              error));
  EXPECT_EQ(VarToStr(moved[2][1]), "20240101");
  EXPECT_EQ(VarToStr(moved[2][2]), "20240630");
}

// Guards against a failed recomputation sending an empty text as the
// job's values: it fails with a reason and the values stay.
TEST(Recompute, FailsInsteadOfEmptyingTheValues) {
  const std::vector<AnsiString> rules{Fields({"1", "edDate", "Y", "x", "0", "0", "0", "D"})};
  Variant moved = Variant("earlier");
  AnsiString error;
  EXPECT_FALSE(RecomputeValues(JobValues(), Variant(), BuildDynamicFields(rules, JobTexts()), "20240610", moved,
                               error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(VarToStr(moved), "earlier");
}

// ---- Field exits ----

struct TExitCase {
  const char* Name;
  AnsiString (*Exit)(const AnsiString&);
  const char* Typed;
  const char* Left;
};

class FieldExit : public ::testing::TestWithParam<TExitCase> {};

// Guards against fields left empty or pasted with text, and against a run
// time reset to midnight on every exit.
TEST_P(FieldExit, RepairsOnlyWhatCannotBeUsed) { EXPECT_EQ(GetParam().Exit(GetParam().Typed), GetParam().Left); }

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldExit,
    ::testing::Values(TExitCase{"CountEmpty", ExitCount, "", "1"}, TExitCase{"CountZero", ExitCount, "0", "1"},
                      TExitCase{"CountPasted", ExitCount, "3a", "1"}, TExitCase{"CountKept", ExitCount, "12", "12"},
                      TExitCase{"OffsetEmpty", ExitOffset, "", "0"}, TExitCase{"OffsetPasted", ExitOffset, "x", "0"},
                      TExitCase{"OffsetNegativeKept", ExitOffset, "-3", "-3"},
                      TExitCase{"MonthDayZero", ExitMonthDay, "0", "1"},
                      TExitCase{"MonthDay32", ExitMonthDay, "32", "31"},
                      TExitCase{"MonthDayKept", ExitMonthDay, "30", "30"},
                      TExitCase{"RunTimeEmpty", ExitRunTime, "", "0"},
                      TExitCase{"RunTimePasted", ExitRunTime, "8h", "0"},
                      TExitCase{"RunTimeKept", ExitRunTime, "17", "17"},
                      TExitCase{"HoursZero", ExitEveryHours, "0.0", "1"},
                      TExitCase{"HoursKept", ExitEveryHours, "1.5", "1.5"}),
    [](const auto& info) { return info.param.Name; });

struct TKeyCase {
  const char* Name;
  const char* Text;
  char Key;
  bool Accepted;
};

class EveryHoursKey : public ::testing::TestWithParam<TKeyCase> {};

// Guards against a leading or second decimal point and letters.
TEST_P(EveryHoursKey, TakesDigitsBackspaceAndOnePoint) {
  EXPECT_EQ(EveryHoursAccepts(GetParam().Text, GetParam().Key), GetParam().Accepted);
}

INSTANTIATE_TEST_SUITE_P(Keys, EveryHoursKey,
                         ::testing::Values(TKeyCase{"Digit", "1", '5', true}, TKeyCase{"Backspace", "1.", '\b', true},
                                           TKeyCase{"Point", "1", '.', true},
                                           TKeyCase{"LeadingPoint", "", '.', false},
                                           TKeyCase{"SecondPoint", "1.5", '.', false},
                                           TKeyCase{"Letter", "1", 'h', false}),
                         [](const auto& info) { return info.param.Name; });

// ---- Completion notice ----

// Guards against a user id breaking out of its attribute, and against other
// bytes than the receiving side expects for a plain id.
TEST(NoticeDocument, NamesOneUserAndEscapesTheId) {
  EXPECT_EQ(OneRecipientDocument("U01"),
            "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U01\" Name=\"\" Type=\"5\" "
            "Msg=\"YNN\"/></Root>");
  EXPECT_NE(OneRecipientDocument("a\"<&'").find("ID=\"a&quot;&lt;&amp;&apos;\""), AnsiString::npos);
}

}  // namespace
