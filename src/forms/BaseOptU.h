// BaseOptU: the schedule rules of the generation-options form that need no
// form: the required-field list of the periodic page, the cycle pattern and
// the schedule a periodic job carries, the encoding of the rules that move a
// job's date conditions with each run, and the exit rules of the schedule
// fields.
//
// The preview of the next runs (NextRuns) is for the eye only: no job or
// scheme carries it. Its first run is NextCycleDate's; each later run lies
// one cycle after the first: N days or N weeks times the run's number on,
// or, for a monthly cycle, the pattern's day (the month's last when it has
// none) or ordinal weekday in the month M months times the run's number
// after the first run's month. The range ends the list after the given
// repetitions or at the last run on or before the end date.
//
// A date rule is one #3-separated text:
//   single date (a text edit): "1", name, on, count, unit, mode, days, kind
//   date range (a select panel): "0", name, begin on, count, unit, mode,
//                                days, end on, count, unit, mode, days, kind
// on is "Y"/"N", unit 0 weeks / 1 months, mode 0 add days / 1 first day /
// 2 last day, kind "D" for a day date or "M" for a year-month. A job's copy
// of a rule carries one more field: the position (from 1) of its condition
// in the job's condition arrays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

// ---- Required fields ----

// Each non-empty part followed by a comma, in the order given.
AnsiString JoinRequired(std::initializer_list<AnsiString> parts);

enum class TCycleStyle { Daily, Weekly, Monthly, Hourly };

// The fields a cycle style requires; monthByWeekday picks the second
// monthly variant.
AnsiString CycleRequiredFor(TCycleStyle style, bool monthByWeekday);

// ---- Cycle pattern ----

// The schedule fields' texts and indexes as the page holds them.
struct TCycleInput {
  TCycleStyle Style = TCycleStyle::Daily;
  bool MonthByWeekday = false;
  AnsiString Days = "1";       // meDay
  AnsiString Weeks = "1";      // meWeek
  int32_t Weekday = 0;         // cboDayofWeek, 0 Sunday
  AnsiString Months1 = "1";    // meMonth_M1
  AnsiString MonthDay = "1";   // meMonth_D
  AnsiString Months2 = "1";    // meMonth_M2
  int32_t Ordinal = 0;         // cbo1Month_M2, 0..3 first..fourth, 4 last
  int32_t MonthWeekday = 0;    // cbo2Month_M2, 0 Sunday
  AnsiString EveryHours = "1"; // edEveryHour
};

// The pattern [kind, detail] of the cycle (bounds 0..1):
//   [0, days] [1, [weeks, weekday]] [2, [0, months, day]]
//   [2, [1, months, ordinal, weekday]] [3, hours as a number]
// Counts go as the texts typed. False, pattern untouched and the reason in
// error, when a count is no whole number in its range, an index is out of
// range or the hours are no positive number: a half-built pattern never
// goes out.
bool BuildCyclePattern(const TCycleInput& input, Variant& pattern, AnsiString& error);

// ---- Schedule ----

enum class TRangeKind { NoEnd = 0, Repeats = 1, EndDate = 2 };

struct TScheduleInput {
  AnsiString Hour;        // sePeriodHour
  AnsiString Minute;      // sePeriodMin
  Variant Pattern;        // from BuildCyclePattern
  TRangeKind Range = TRangeKind::NoEnd;
  AnsiString StartDate;   // compact
  AnsiString Repeats;     // meCycleRang_2
  AnsiString EndDate;     // compact
};

// The end date lies before the start date, both compact dates (compared as
// dates, never as display texts).
bool EndBeforeStart(const AnsiString& startYMD, const AnsiString& endYMD);

// ["Y", "hh:mm", pattern, range] (bounds 0..3) with range [start, 0],
// [start, 1, repeats] or [start, 2, end]. False, with the reason, for a
// start or end that is no date, an end before the start, or a run time that
// is no number.
bool BuildSchedule(const TScheduleInput& input, Variant& schedule, AnsiString& error);

// The first count runs of the schedule, compact dates (the run time is
// not part of them). Empty for an hourly cycle, a pattern or start that is
// no date, or a range that cannot be read.
std::vector<AnsiString> NextRuns(const TScheduleInput& input, int32_t count);

// ---- Date rules ----

struct TRuleSide {
  bool On = false;
  AnsiString Count = "0";  // weeks or months
  int32_t Unit = 0;        // 0 weeks, 1 months
  int32_t Mode = 0;        // 0 add days, 1 first day, 2 last day
  AnsiString Days = "0";
};

struct TDateRule {
  bool Range = false;
  AnsiString Name;
  TRuleSide Begin;  // the single date's side for a single rule
  TRuleSide End;    // ranges only
  bool Month = false;
};

AnsiString EncodeRule(const TDateRule& rule);
// False for a text of another shape (the rule untouched).
bool DecodeRule(const AnsiString& text, TDateRule& rule);

// The dynamic field array of a job: [0] the count, [i] the job's copy of a
// rule with the position of its condition appended. texts are the job's
// condition texts ([caption, control name] by position). A rule whose field
// is no condition of the job is left out. The rules themselves are never
// changed, so every job built from the same form carries one position.
Variant BuildDynamicFields(const std::vector<AnsiString>& rules, const Variant& texts);

// The job's condition values moved to the first run date by the rules.
// False, values untouched and the reason in error, when the rules cannot be
// applied.
bool RecomputeValues(const Variant& values, const Variant& schedule, const Variant& dynamicFields,
                     const AnsiString& runYMD, Variant& result, AnsiString& error);

// ---- Completion notice ----

// The recipient document naming one user, told by message only:
// <Root><R1 ID=".." Name="" Type="5" Msg="YNN"/></Root> after the GB2312
// header, without blanks between the elements; the id is escaped for an
// attribute (a plain id gives the same bytes).
AnsiString OneRecipientDocument(const AnsiString& userID);

// ---- Field exits ----

// Repetition counts (meDay, meWeek, meMonth_M1, meMonth_M2, meCycleRang_2):
// "1" when empty, zero or no whole number.
AnsiString ExitCount(const AnsiString& text);
// The rule spin edits: "0" when empty, zero or no whole number.
AnsiString ExitOffset(const AnsiString& text);
// meMonth_D: "1" when empty, zero or no number, "31" from 32 on.
AnsiString ExitMonthDay(const AnsiString& text);
// sePeriodHour and sePeriodMin: "0" only when empty or no whole number; a
// typed run time stays.
AnsiString ExitRunTime(const AnsiString& text);
// edEveryHour: "1" when its value is 0 (or it holds no number).
AnsiString ExitEveryHours(const AnsiString& text);
// Whether edEveryHour takes key typed into text: digits, backspace (8) and
// one decimal point that is not the first character.
bool EveryHoursAccepts(const AnsiString& text, char key);

// ---- Submission ----

// The failure marker that job requests answer (also when they raise).
inline constexpr char JobFailed[] = "ERROR";
// Whether a job request's answer is the failure marker, in any case.
bool IsJobFailure(const AnsiString& answer);
// The key of a job: the first eight bytes of its number, then "0001"
// ("0001" for an empty number).
AnsiString JobKeyOf(const AnsiString& jobNumber);
