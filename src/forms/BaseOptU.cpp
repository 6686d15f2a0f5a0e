/*
 * Turns the periodic page's typed texts into the variant arrays a periodic job carries, checking
 * them on the way. BuildCyclePattern makes the [kind, detail] pattern, BuildSchedule wraps it with
 * the run time and range, and NextRuns replays that pattern from NextCycleDate's first run to
 * preview coming dates. Date rules travel as one separator-joined text written by EncodeRule and
 * read back by DecodeRule. BuildDynamicFields appends each rule's condition position for a job,
 * and RecomputeValues hands values, schedule and those fields to ApplyDateRules. The remaining
 * functions are small field-exit and answer checks that keep no state.
 */
#include "forms/BaseOptU.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "lib/LibStrs.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VarConvert.h"

namespace {

// Control character #3 separates the fields of every rule text; fields are counted from 1, so
// EncodeRule's leading kind is GetField's field 1.
const char kRuleSep[] = "\x03";

// A whole number typed into a count field, within [low, high].
bool CountIn(const AnsiString& text, int32_t low, int32_t high, int32_t& value) {
  // Trimming first lets " 12 " pass; a failed parse and an out-of-range number both give false,
  // e.g. "0" fails for [1, 999].
  return TryStrToInt(Trim(text), value) && value >= low && value <= high;
}

// The message names the field and the allowed range, e.g. "The number of days is no whole number
// from 1 to 999"; error is written only on failure.
bool CheckCount(const AnsiString& text, int32_t low, int32_t high, const char* what, AnsiString& error) {
  int32_t value = 0;
  if (CountIn(text, low, high, value)) return true;
  error = AnsiString(what) + " is no whole number from " + IntToStr(low) + " to " + IntToStr(high);
  return false;
}

AnsiString Flag(bool on) { return on ? "Y" : "N"; }

// Writes five fields, each preceded by the separator, in the order ReadSide reads them: on, count,
// unit, mode, days; count and days go as typed, unchecked.
void AppendSide(AnsiString& text, const TRuleSide& side) {
  text += kRuleSep + Flag(side.On) + kRuleSep + side.Count + kRuleSep + IntToStr(side.Unit) + kRuleSep +
          IntToStr(side.Mode) + kRuleSep + side.Days;
}

// first is 3 for a begin side and 8 for a range's end side. on must be Y or N and unit and mode
// whole numbers, while count and days are taken as text; side is written only after every check
// passes.
bool ReadSide(const AnsiString& text, int first, TRuleSide& side) {
  const AnsiString on = GetField(text, kRuleSep, first);
  if (on != "Y" && on != "N") return false;
  int32_t unit = 0;
  int32_t mode = 0;
  if (!TryStrToInt(GetField(text, kRuleSep, first + 2), unit) ||
      !TryStrToInt(GetField(text, kRuleSep, first + 3), mode))
    return false;
  side.On = on == "Y";
  side.Count = GetField(text, kRuleSep, first + 1);
  side.Unit = unit;
  side.Mode = mode;
  side.Days = GetField(text, kRuleSep, first + 4);
  return true;
}

}  // namespace

// ---- Required fields ----

AnsiString JoinRequired(std::initializer_list<AnsiString> parts) {
  // The last part keeps its trailing comma: {"a", "", "b"} gives "a,b,", and no parts give an
  // empty text.
  AnsiString list;
  for (const AnsiString& part : parts)
    if (!part.empty()) list += part + ",";
  return list;
}

// Each style's list ends with meStartDate and, unlike JoinRequired's output, carries no trailing
// comma.
AnsiString CycleRequiredFor(TCycleStyle style, bool monthByWeekday) {
  switch (style) {
    case TCycleStyle::Daily: return "meDay,meStartDate";
    case TCycleStyle::Weekly: return "meWeek,meStartDate";
    case TCycleStyle::Monthly: return monthByWeekday ? "meMonth_M2,meStartDate" : "meMonth_M1,meMonth_D,meStartDate";
    case TCycleStyle::Hourly: return "edEveryHour,meStartDate";
  }
  // Reached only for a value outside the four enumerators, which then requires nothing.
  return "";
}

// ---- Cycle pattern ----

bool BuildCyclePattern(const TCycleInput& input, Variant& pattern, AnsiString& error) {
  // Built in a local so the caller's pattern stays as it was whenever a check returns false.
  Variant built = VarArrayCreate({0, 1});
  switch (input.Style) {
    case TCycleStyle::Daily:
      if (!CheckCount(input.Days, 1, 999, "The number of days", error)) return false;
      // The kind numbers 0 to 3 written here are the ones NextRuns reads back from slot 0.
      built[0] = Variant(int32_t{0});
      built[1] = Variant(Trim(input.Days));
      break;
    case TCycleStyle::Weekly:
      if (!CheckCount(input.Weeks, 1, 99, "The number of weeks", error)) return false;
      if (input.Weekday < 0 || input.Weekday > 6) {
        error = "No weekday is chosen";
        return false;
      }
      built[0] = Variant(int32_t{1});
      // Counts keep their trimmed text while indexes go as integers: weeks " 2" with weekday 3
      // gives [1, ["2", 3]].
      built[1] = VarArrayOf({Variant(Trim(input.Weeks)), Variant(input.Weekday)});
      break;
    case TCycleStyle::Monthly:
      built[0] = Variant(int32_t{2});
      if (!input.MonthByWeekday) {
        // The || stops at a bad month count, so its message is reported and the day is not
        // checked.
        if (!CheckCount(input.Months1, 1, 99, "The number of months", error) ||
            !CheckCount(input.MonthDay, 1, 31, "The day of the month", error))
          return false;
        built[1] = VarArrayOf({Variant(int32_t{0}), Variant(Trim(input.Months1)), Variant(Trim(input.MonthDay))});
      } else {
        if (!CheckCount(input.Months2, 1, 99, "The number of months", error)) return false;
        if (input.Ordinal < 0 || input.Ordinal > 4 || input.MonthWeekday < 0 || input.MonthWeekday > 6) {
          error = "No weekday of the month is chosen";
          return false;
        }
        built[1] = VarArrayOf({Variant(int32_t{1}), Variant(Trim(input.Months2)), Variant(input.Ordinal),
                               Variant(input.MonthWeekday)});
      }
      break;
    case TCycleStyle::Hourly: {
      double hours = 0;
      // !(hours > 0) also rejects a NaN; unlike the counts, hours are stored as a number, so "1.5"
      // gives [3, 1.5].
      if (!TryStrToFloat(Trim(input.EveryHours), hours) || !(hours > 0)) {
        error = "The number of hours is no positive number";
        return false;
      }
      built[0] = Variant(int32_t{3});
      built[1] = Variant(hours);
      break;
    }
  }
  pattern = std::move(built);
  return true;
}

// ---- Schedule ----

bool EndBeforeStart(const AnsiString& startYMD, const AnsiString& endYMD) {
  // A result of 0 from YMDToDate counts as unreadable and makes the answer false, leaving
  // BuildSchedule's own date checks to report it.
  const TDateTime start = YMDToDate(startYMD);
  const TDateTime end = YMDToDate(endYMD);
  return start != 0 && end != 0 && end < start;
}

bool BuildSchedule(const TScheduleInput& input, Variant& schedule, AnsiString& error) {
  int32_t hour = 0;
  int32_t minute = 0;
  // The run time is checked before anything else, so a bad hour or minute is the first error
  // reported.
  if (!CountIn(input.Hour, 0, 23, hour) || !CountIn(input.Minute, 0, 59, minute)) {
    error = "The run time is no time of day";
    return false;
  }
  // The start date goes into the range exactly as typed; it must only be non-empty and pass
  // IsValidYMD.
  if (input.StartDate.empty() || !IsValidYMD(input.StartDate)) {
    error = "The start date is no date";
    return false;
  }
  Variant range;
  switch (input.Range) {
    case TRangeKind::NoEnd:
      // The range's second slot is TRangeKind's value: 0 no end, 1 repeats, 2 end date.
      range = VarArrayOf({Variant(input.StartDate), Variant(int32_t{0})});
      break;
    case TRangeKind::Repeats:
      if (!CheckCount(input.Repeats, 1, 999, "The number of repetitions", error)) return false;
      range = VarArrayOf({Variant(input.StartDate), Variant(int32_t{1}), Variant(Trim(input.Repeats))});
      break;
    case TRangeKind::EndDate:
      if (input.EndDate.empty() || !IsValidYMD(input.EndDate)) {
        error = "The end date is no date";
        return false;
      }
      // Runs only after both dates are known valid, so EndBeforeStart never sees an unreadable one
      // here.
      if (EndBeforeStart(input.StartDate, input.EndDate)) {
        error = "The end date lies before the start date";
        return false;
      }
      range = VarArrayOf({Variant(input.StartDate), Variant(int32_t{2}), Variant(input.EndDate)});
      break;
  }
  char time[16];
  // %.2d pads with zeros: hour 7 and minute 5 give "07:05", which the 16 bytes hold with room to
  // spare.
  std::snprintf(time, sizeof time, "%.2d:%.2d", hour, minute);
  schedule = VarArrayOf({Variant("Y"), Variant(AnsiString(time)), input.Pattern, std::move(range)});
  return true;
}

namespace {

// A count of the pattern, which holds texts or numbers; 0 when unreadable.
int32_t PatternCount(const Variant& value) {
  // VarToStr lets a count stored as text ("3") or as an integer (3) read the same; zero, negative
  // or unreadable gives 0.
  int32_t count = 0;
  return TryStrToInt(Trim(VarToStr(value)), count) && count > 0 ? count : 0;
}

}  // namespace

std::vector<AnsiString> NextRuns(const TScheduleInput& input, int32_t count) {
  std::vector<AnsiString> runs;
  const AnsiString first = NextCycleDate(input.StartDate, input.Pattern);
  // Nothing is listed when NextCycleDate finds no first run.
  if (first.empty()) return runs;
  int32_t limit = count;
  if (input.Range == TRangeKind::Repeats) {
    int32_t repeats = 0;
    if (!CountIn(input.Repeats, 1, 999, repeats)) return runs;
    // The smaller of the asked count and the repetitions wins: count 10 with repeats "3" lists 3
    // runs.
    limit = std::min(limit, repeats);
  }
  // An end date must be eight characters and valid; otherwise nothing is listed rather than an
  // unbounded preview.
  if (input.Range == TRangeKind::EndDate && (input.EndDate.size() != 8 || !IsValidYMD(input.EndDate))) return runs;
  try {
    // NextCycleDate read the pattern, so its shape is known good.
    const int32_t kind = PatternCount(input.Pattern[0]);
    const Variant& detail = input.Pattern[1];
    // Each run is offset from first, not from the run before: daily every 3 days, i = 2 lies 6
    // days after the first run.
    for (int32_t i = 0; i < limit; ++i) {
      AnsiString run = first;
      if (i > 0 && kind == 0) {
        run = ShiftYMD(Variant(first), "D", i * PatternCount(detail));
      } else if (i > 0 && kind == 1) {
        // Weekly steps are whole weeks: weeks "2" puts run i at i * 14 days after the first.
        run = ShiftYMD(Variant(first), "D", i * 7 * PatternCount(detail[0]));
      } else if (i > 0 && kind == 2) {
        const bool byWeekday = PatternCount(detail[0]) == 1;
        // substr(0, 6) keeps the first run's year and month and "01" makes that month's first day,
        // which then moves i times the month count on.
        const AnsiString month = ShiftYMD(Variant(first.substr(0, 6) + "01"), "M", i * PatternCount(detail[1]));
        // The same rule within that one month.
        const Variant inMonth =
            byWeekday ? VarArrayOf({Variant(int32_t{2}), VarArrayOf({Variant(int32_t{1}), Variant(int32_t{1}),
                                                                      detail[2], detail[3]})})
                      : VarArrayOf({Variant(int32_t{2}),
                                    VarArrayOf({Variant(int32_t{0}), Variant(int32_t{1}), detail[2]})});
        // The rebuilt pattern uses a month count of 1 with the rule's day (detail[2]) or ordinal
        // and weekday (detail[2], detail[3]), so NextCycleDate from the month's first day finds
        // that day inside the month.
        run = month.empty() ? AnsiString() : NextCycleDate(month, inMonth);
      }
      // Compact dates sort as they run.
      if (run.empty() || (input.Range == TRangeKind::EndDate && run > input.EndDate)) break;
      runs.push_back(run);
    }
  } catch (const std::exception&) {
    // Indexing a pattern of another shape raises; the whole preview is then dropped rather than
    // shown in part.
    runs.clear();
  }
  return runs;
}

// ---- Date rules ----

AnsiString EncodeRule(const TDateRule& rule) {
  // Kind "0" marks a range and "1" a single date; a single rule has eight fields (kind, name, five
  // side fields, flag) and a range thirteen.
  AnsiString text = (rule.Range ? "0" : "1") + AnsiString(kRuleSep) + rule.Name;
  AppendSide(text, rule.Begin);
  if (rule.Range) AppendSide(text, rule.End);
  return text + kRuleSep + (rule.Month ? "M" : "D");
}

bool DecodeRule(const AnsiString& text, TDateRule& rule) {
  // Positions follow EncodeRule: the begin side at 3 to 7, a range's end side at 8 to 12, and the
  // D/M flag at 13 for a range or 8 for a single date.
  const AnsiString kind = GetField(text, kRuleSep, 1);
  if (kind != "0" && kind != "1") return false;
  TDateRule read;
  read.Range = kind == "0";
  read.Name = GetField(text, kRuleSep, 2);
  if (read.Name.empty() || !ReadSide(text, 3, read.Begin)) return false;
  if (read.Range && !ReadSide(text, 8, read.End)) return false;
  const AnsiString flag = GetField(text, kRuleSep, read.Range ? 13 : 8);
  if (flag != "D" && flag != "M") return false;
  read.Month = flag == "M";
  // rule is assigned only here, so any failed check leaves it untouched.
  rule = read;
  return true;
}

Variant BuildDynamicFields(const std::vector<AnsiString>& rules, const Variant& texts) {
  std::vector<AnsiString> copies;
  for (const AnsiString& rule : rules) {
    // Field 2 is the rule's name, matched against the second element of each condition text.
    const AnsiString name = GetField(rule, kRuleSep, 2);
    if (name.empty() || !texts.IsArray()) continue;
    const int32_t low = VarArrayLowBound(texts, 1);
    for (int32_t i = low; i <= VarArrayHighBound(texts, 1); ++i) {
      const Variant& entry = texts[i];
      // Entries that are no array or hold fewer than two elements are skipped.
      if (!entry.IsArray() || VarArrayHighBound(entry, 1) < VarArrayLowBound(entry, 1) + 1) continue;
      if (VarToStr(entry[VarArrayLowBound(entry, 1) + 1]) != name) continue;
      // The position counts from 1 whatever texts' low bound is: low 0 and i 2 give 3; break keeps
      // only the first matching condition.
      copies.push_back(rule + kRuleSep + IntToStr(i - low + 1));
      break;
    }
  }
  // Bounds 0..n with the count in slot 0, so no matching rule gives the one-element array [0].
  Variant result = VarArrayCreate({0, static_cast<int32_t>(copies.size())});
  result[0] = Variant(static_cast<int32_t>(copies.size()));
  for (size_t i = 0; i < copies.size(); ++i) result[static_cast<int32_t>(i + 1)] = Variant(copies[i]);
  return result;
}

bool RecomputeValues(const Variant& values, const Variant& schedule, const Variant& dynamicFields,
                     const AnsiString& runYMD, Variant& result, AnsiString& error) {
  // Bounds 1..3 hold values, schedule and dynamic fields in that order.
  Variant package = VarArrayCreate({1, 3});
  package[1] = values;
  package[2] = schedule;
  package[3] = dynamicFields;
  Variant moved = ApplyDateRules(package, runYMD);
  // A non-array answer counts as failure; result is replaced only on success.
  if (!moved.IsArray()) {
    error = "The date conditions cannot be moved to the first run date";
    return false;
  }
  result = std::move(moved);
  return true;
}

// ---- Completion notice ----

AnsiString OneRecipientDocument(const AnsiString& userID) {
  AnsiString id;
  // Each of the five XML special characters is replaced by its entity, so the id stays inside its
  // quoted attribute.
  for (const char c : userID) {
    switch (c) {
      case '&': id += "&amp;"; break;
      case '<': id += "&lt;"; break;
      case '>': id += "&gt;"; break;
      case '"': id += "&quot;"; break;
      case '\'': id += "&apos;"; break;
      default: id += c;
    }
  }
  return "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"" + id +
         "\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>";
}

// ---- Field exits ----

AnsiString ExitCount(const AnsiString& text) {
  int32_t value = 0;
  // A valid text goes back untrimmed, so " 5" stays " 5"; "0", "" and "x" become "1".
  return TryStrToInt(Trim(text), value) && value != 0 ? text : AnsiString("1");
}

AnsiString ExitOffset(const AnsiString& text) {
  int32_t value = 0;
  // Any non-zero whole number stays, negative ones such as "-2" included.
  return TryStrToInt(Trim(text), value) && value != 0 ? text : AnsiString("0");
}

AnsiString ExitMonthDay(const AnsiString& text) {
  int32_t value = 0;
  // Only the upper end is clamped: "40" becomes "31", while "-3" stays as typed.
  if (!TryStrToInt(Trim(text), value) || value == 0) return "1";
  return value >= 32 ? AnsiString("31") : text;
}

AnsiString ExitRunTime(const AnsiString& text) {
  int32_t value = 0;
  // A typed 0 stays here, and no range applies; BuildSchedule checks 0..23 and 0..59 later.
  return TryStrToInt(Trim(text), value) ? text : AnsiString("0");
}

AnsiString ExitEveryHours(const AnsiString& text) {
  double value = 0;
  // Any zero value counts, so "0.0" becomes "1" as well.
  return TryStrToFloat(Trim(text), value) && value != 0 ? text : AnsiString("1");
}

bool EveryHoursAccepts(const AnsiString& text, char key) {
  // A point needs text before it and no other point: "" rejects '.', and "1.5" rejects a second
  // one.
  if (key == '\b' || (key >= '0' && key <= '9')) return true;
  return key == '.' && !text.empty() && text.find('.') == AnsiString::npos;
}

// ---- Submission ----

bool IsJobFailure(const AnsiString& answer) {
  // sizeof counts the terminating zero, hence the - 1: only answers of JobFailed's length can
  // match.
  if (answer.size() != sizeof(JobFailed) - 1) return false;
  for (size_t i = 0; i < answer.size(); ++i) {
    char c = answer[i];
    // Lowercase letters are raised before comparing, so "error" and "Error" match the upper-case
    // marker too.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != JobFailed[i]) return false;
  }
  return true;
}

// substr on a shorter number takes what there is: "123" gives "1230001", "" gives "0001".
AnsiString JobKeyOf(const AnsiString& jobNumber) { return jobNumber.substr(0, 8) + "0001"; }
