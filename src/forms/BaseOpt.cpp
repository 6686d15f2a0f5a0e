/*
 * Runs the generation-options form on top of TfrmBaseGene. It chooses when a report job runs (now,
 * queued, or at a date and time), lets a periodic schedule set that time, keeps per-field date
 * rules for periodic runs, and submits the job to the application server. Initialize connects and
 * loads rights; btnOkClick builds the base conditions, extends them with the schedule, recomputed
 * values and dynamic fields when btnPeriod is down, sends them and reports the job number. The
 * required-fields list is merged from BaseRequired, CycleRequired, RangeRequired and TimeRequired,
 * and GenTimeChanging tells the SetRequiredFields override which side is changing it.
 * DynamicFieldRules holds one encoded rule per cbocondition item, and FLoadingRule and RuleEditing
 * stop editor events from storing a half-loaded rule.
 */
#include "forms/BaseOpt.h"

#include <algorithm>
#include <exception>

#include "components/ExtPage.h"
#include "components/F2Button.h"
#include "components/SelectPnl.h"
#include "forms/GeneConditionCF.h"
#include "platform/com/OleCall.h"
#include "platform/data/SConnect.h"
#include "lib/LibStrs.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VarConvert.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/SystemInfo.h"

namespace {

// Prefers the platform Exception's message and falls back to what() for any other std::exception.
AnsiString ErrorText(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

}  // namespace

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

// ---- Initialisation and connection ----

bool TfrmBaseOpt::Initialize(const Variant& hostParams) {
  // Recipients from an earlier run are dropped before anything else, so a failed start leaves none
  // behind.
  NotifyXml.clear();
  if (!TfrmBaseGene::Initialize(hostParams)) return false;
  if (edDate != nullptr) edDate->SetText("");
  // Without the database kind or the user's rights the form would run with
  // rights it was never given: it refuses to start instead.
  bool ready = FAppServer.GetIf<TDispatchRef>() != nullptr;
  if (ready) {
    try {
      // SQLType is read only when FAppServer holds a dispatch object; a failing read is recorded
      // and counts like a missing server.
      SqlType = OleGet(FAppServer, "SQLType").AsInteger();
    } catch (const std::exception& error) {
      RecordError(ErrorText(error));
      ready = false;
    }
  }
  // Either failure ends in message E;000006 and false, so the form never starts without loaded
  // rights.
  if (!ready || !LoadPermissions()) {
    ReportMessage("E;000006");
    return false;
  }
  // The period tab follows the button's state. PeriodPageFresh makes the next InitPeriodPage reset
  // every schedule editor to its defaults.
  tsPeriodOption->SetTabVisible(btnPeriod->Down());
  PeriodPageFresh = true;
  return true;
}

void TfrmBaseOpt::ConfigureConnection(TSocketConnection* connection) {
  connection->SetServerName("DerezaRozududA.dmReportCounter");
}

bool TfrmBaseOpt::LoadPermissions() {
  if (FAppServer.GetIf<TDispatchRef>() == nullptr) return false;
  Variant rights;
  try {
    // The request is the database name, user, program and an empty fourth element, passed by
    // reference to GetPower. true only means the call returned without an exception; what
    // LoadRights does with the answer does not change the result.
    Variant request = VarArrayOf({Variant(FDBName), Variant(FUserID), Variant(FProgramID), Variant("")});
    rights = OleCall(FAppServer, "GetPower", {Variant::ByRef(request)});
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    return false;
  }
  LoadRights(rights);
  return true;
}

void TfrmBaseOpt::SetupProgram() {
  TfrmBaseGene::SetupProgram();
  // This form's three date editors join the date-field list, and FEnvCount matches the highest
  // environment index FillEnvironment writes.
  SetDateFields("edDate,meStartDate,meEndDate");
  FEnvCount = 12;
  FOptionFlags = OPTION_LOOKUP_SERVICE;
}

// ---- The job ----

namespace {

// The compact date of a display date, "" when it names no existing day.
AnsiString ExistingDate(const AnsiString& compact) {
  // Only an eight-character text that YMDToDate turns into a non-zero date is kept, so partly
  // typed or impossible dates become "" and callers treat them as missing.
  return compact.size() == 8 && YMDToDate(compact).Value != 0 ? compact : AnsiString();
}

}  // namespace

bool TfrmBaseOpt::FillEnvironment(Variant& env, int32_t count) {
  if (!TfrmBaseGene::FillEnvironment(env, count)) return false;
  // The process-wide short date format is set to year/month/day on every fill, so it also affects
  // date formatting done after this call.
  FormatSettings.ShortDateFormat = "yyyy/mm/dd";
  // An array too short for the four is reported by the size check.
  if (!env.IsArray() || VarArrayHighBound(env, 1) < 12) return true;
  const bool periodic = btnPeriod->Down();
  // Element 9 gets the lowered report kind only for periodic jobs. Element 11 starts as now, and
  // element 12 holds the recipients document only while chkNotify is checked.
  if (periodic) env[9] = Variant(LowerCase(FReportKind));
  env[11] = Variant(Now());
  env[12] = Variant(chkNotify->Checked() ? NotifyXml : AnsiString());
  // Element 10 is the run mode: 0 queued, 1 real time, 2 at a set time. Only mode 2 needs a
  // readable date and time.
  if (rdoQueue->Checked()) {
    env[10] = Variant(int32_t{0});
    return true;
  }
  if (rdoRealTime->Checked()) {
    env[10] = Variant(int32_t{1});
    return true;
  }
  env[10] = Variant(int32_t{2});
  bool readable = true;
  AnsiString date;
  bool keepNow = false;
  // A periodic job first runs on the cycle's next date from the start date. An hourly cycle has no
  // such date and keeps element 11 as now; any other cycle without a first date fails. The
  // run-time editors take the schedule's hour and minute, with seconds "00".
  if (periodic) {
    AnsiString error;
    readable = BuildCyclePattern(CycleInput(), CyclePattern, error);
    const AnsiString start = ExistingDate(NormalizeDate(meStartDate->Text()));
    FirstRunDate = readable && !start.empty() ? NextCycleDate(start, CyclePattern) : AnsiString();
    keepNow = readable && CycleStyle() == TCycleStyle::Hourly;
    readable = readable && (keepNow || !FirstRunDate.empty());
    date = FirstRunDate;
    edHour->SetText(sePeriodHour->Text());
    edMin->SetText(sePeriodMin->Text());
    edSec->SetText("00");
  } else {
    date = ExistingDate(NormalizeDate(edDate->Text()));
    readable = !date.empty();
  }
  if (readable && !keepNow) {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    TDateTime time;
    // All three time parts must be integers that TryEncodeTime accepts. Date "20060105" with 8, 30
    // and 0 puts 2006-01-05 08:30:00 in element 11; hour 24 fails.
    readable = TryStrToInt(Trim(edHour->Text()), hour) && TryStrToInt(Trim(edMin->Text()), minute) &&
               TryStrToInt(Trim(edSec->Text()), second) && TryEncodeTime(hour, minute, second, 0, time);
    if (readable) env[11] = Variant(TDateTime(YMDToDate(date) + time));
  }
  // On an unreadable date or time, the mode falls back to 0 before E;000005 is shown with the two
  // field texts, and the fill fails.
  if (!readable) {
    env[10] = Variant(int32_t{0});
    ReportMessage("E;000005;" + MessageText("I", "000009") + ";" + MessageText("I", "000010"));
    return false;
  }
  return true;
}

bool TfrmBaseOpt::BuildJobConditions() {
  // The conditions from before the base build are kept, so every refusal restores FConditions to
  // its value before the call.
  const Variant before = FConditions;
  if (!TfrmBaseGene::BuildJobConditions()) return false;
  // Without a schedule, the base conditions go out as built.
  if (!btnPeriod->Down()) return true;
  auto refuse = [&](const AnsiString& reason) {
    FConditions = before;
    ShowText(reason, mtError, TMsgDlgButtons{mbOK});
    return false;
  };
  TScheduleInput input;
  input.Hour = sePeriodHour->Text();
  input.Minute = sePeriodMin->Text();
  AnsiString error;
  if (!BuildCyclePattern(CycleInput(), CyclePattern, error)) return refuse(error);
  input.Pattern = CyclePattern;
  input.Range = rbCycleRang_2->Checked()   ? TRangeKind::Repeats
                : rbCycleRang_3->Checked() ? TRangeKind::EndDate
                                           : TRangeKind::NoEnd;
  input.StartDate = ExistingDate(NormalizeDate(meStartDate->Text()));
  input.Repeats = meCycleRang_2->Text();
  input.EndDate = ExistingDate(NormalizeDate(meEndDate->Text()));
  // An end date before the start date is reported the same way as in meEndDateExit, with
  // FCheckFailed set, instead of through refuse.
  if (input.Range == TRangeKind::EndDate && EndBeforeStart(input.StartDate, input.EndDate)) {
    FConditions = before;
    FCheckFailed = true;
    ReportMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
    return false;
  }
  Variant schedule;
  if (!BuildSchedule(input, schedule, error)) return refuse(error);

  Variant job = FConditions;
  // BuildDynamicFields takes the encoded rules and job[1]; RecomputeValues then takes job[2], the
  // schedule, those fields and the run date.
  const Variant fields = BuildDynamicFields(DynamicFieldRules, job[1]);
  // An hourly job has no first run date: its rules count from today.
  const AnsiString runDate =
      CycleStyle() == TCycleStyle::Hourly ? FormatDateTime("yyyymmdd", Now()) : NextCycleDate(input.StartDate, CyclePattern);
  if (runDate.empty()) return refuse("The first run date cannot be computed");
  // FirstRunDate stays empty for hourly cycles, matching FillEnvironment.
  FirstRunDate = CycleStyle() == TCycleStyle::Hourly ? AnsiString() : runDate;
  Variant values;
  if (!RecomputeValues(job[2], schedule, fields, runDate, values, error)) return refuse(error);
  // The job grows from the base's elements into five: 0 and 1 copied, 2 the recomputed values, 3
  // the schedule and 4 the dynamic fields.
  Variant extended = VarArrayCreate({0, 4});
  extended[0] = job[0];
  extended[1] = job[1];
  extended[2] = std::move(values);
  extended[3] = std::move(schedule);
  extended[4] = fields;
  FConditions = std::move(extended);
  return true;
}

// ---- Submission ----

AnsiString TfrmBaseOpt::SendJob(bool withWorkstation) {
  try {
    // FConditions itself is converted to code page 936 and stays converted after the call;
    // JobFromWire converts it back. Request1 also sends the computer name. Any std::exception from
    // the conversion or the call gives JobFailed.
    FConditions = VariantFromCodePage(FConditions, 936);
    const Variant answer = withWorkstation
                               ? OleCall(FAppServer, "Request1", {FConditions, Variant(GetComputerName())})
                               : OleCall(FAppServer, "Request", {FConditions});
    return VarToStr(answer);
  } catch (const std::exception&) {
    return JobFailed;
  }
}

void TfrmBaseOpt::JobFromWire() { FConditions = VariantToCodePage(FConditions, 936); }

void TfrmBaseOpt::btnOkClick(TObject* sender) {
  TfrmBaseGene::btnOkClick(sender);
  // The base click runs first. If the conditions cannot be built, the click ends without sending.
  if (!BuildJobConditions()) return;
  const AnsiString jobNumber = SendJob(false);
  if (IsJobFailure(jobNumber)) {
    // Outside the frame: without a server object this ends in the
    // standard error box.
    ReportMessage("E;000013;" + VarToStr(OleGet(FAppServer, "ErrorDescript")));
    return;
  }
  // With FShowInfo off, the negative number records message 000004 without showing it, as
  // SplitMessageCode reads it.
  ReportMessage((FShowInfo ? "I;000004;" : "I;-000004;") + jobNumber);
  // Status 1 marks success; OptionCancelClick sets status 2.
  FJobStatus = 1;
  FJobResult = Variant(jobNumber);
  if (CloseAfterOk) Close();
}

// ---- Required fields ----

bool TfrmBaseOpt::OnSchedulePages(const TControl* control) const {
  // Walks up the parent chain, so a control anywhere inside either schedule tab counts.
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == tsOption2 || c == tsPeriodOption) return true;
  return false;
}

// The new list is merged with the entries of FRequiredSpec it does not name, compared by
// upper-cased name. This lets schedule code and report code each change their own fields without
// removing the other's.
void TfrmBaseOpt::SetRequiredFields(const AnsiString& list) {
  std::vector<AnsiString> listed;
  for (int i = 1; i <= FieldCount(list, ","); ++i) {
    const AnsiString name = UpperCase(Trim(GetField(GetField(list, ",", i), ";", 1)));
    if (!name.empty()) listed.push_back(name);
  }
  AnsiString joined = Trim(list);
  auto append = [&joined](const AnsiString& entry) {
    if (!joined.empty() && joined.back() != ',') joined += ",";
    joined += entry;
  };
  // Example: FRequiredSpec "edA;N,meDay" with GenTimeChanging set and list "meStartDate" gives
  // "meStartDate,edA;N"; meDay lies on the schedule page and is dropped.
  const AnsiString current = FRequiredSpec;
  for (int i = 1; i <= FieldCount(current, ","); ++i) {
    const AnsiString entry = Trim(GetField(current, ",", i));
    const AnsiString name = Trim(GetField(entry, ";", 1));
    // Entries whose name is already listed, or whose name finds no TWinControl component, are
    // dropped.
    if (name.empty() || std::find(listed.begin(), listed.end(), UpperCase(name)) != listed.end()) continue;
    auto* control = dynamic_cast<TWinControl*>(FindComponent(name));
    if (control == nullptr) continue;
    const bool schedule = OnSchedulePages(control);
    // The report's entry keeps its flag and part: the schedule only
    // changes its own fields.
    if (GenTimeChanging && !schedule) append(entry);
    if (!GenTimeChanging && schedule) append(name);
  }
  TfrmBaseGene::SetRequiredFields(joined);
}

void TfrmBaseOpt::RecomputeRequired(bool withBase) {
  // The flag is set for the call and then restored, so a call nested in an outer change keeps the
  // outer value.
  const bool was = GenTimeChanging;
  GenTimeChanging = true;
  // BaseRequired is the report's own list, captured when the period page first opened. It is left
  // out when only schedule parts change.
  const AnsiString list = withBase ? JoinRequired({BaseRequired, CycleRequired, RangeRequired, TimeRequired})
                                   : JoinRequired({CycleRequired, RangeRequired, TimeRequired});
  SetRequiredFields(list);
  GenTimeChanging = was;
}

// ---- Generation time ----

void TfrmBaseOpt::rdoQueueClick(TObject*) {
  // Queued jobs take no date, so edDate stops being required.
  pnlTime->SetEnabled(false);
  TimeRequired.clear();
  RecomputeRequired(false);
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
  pnlTime->SetEnabled(true);
  TimeRequired = "edDate";
  // Outside periodic mode only edDate is passed. The merge keeps the report's own fields and drops
  // the other schedule entries.
  if (btnPeriod->Down()) {
    RecomputeRequired(false);
  } else {
    const bool was = GenTimeChanging;
    GenTimeChanging = true;
    SetRequiredFields("edDate");
    GenTimeChanging = was;
  }
}

// ---- Cycle style and range ----

void TfrmBaseOpt::CycleStyleClick(TObject*) {
  const TCycleStyle style = CycleStyle();
  struct TPlace {
    TPanel* Panel;
    TCycleStyle Style;
    int Left;
    int Top;
  };
  // The daily, weekly and monthly panels share one spot; the hourly panel sits lower and further
  // left.
  const TPlace places[] = {{pnDay, TCycleStyle::Daily, 110, 13},
                           {pnWeek, TCycleStyle::Weekly, 110, 13},
                           {pnMonth, TCycleStyle::Monthly, 110, 13},
                           {pnEveryHour, TCycleStyle::Hourly, 103, 70}};
  for (const TPlace& place : places) {
    place.Panel->SetVisible(place.Style == style);
    if (place.Style == style) {
      place.Panel->SetLeft(place.Left);
      place.Panel->SetTop(place.Top);
    }
  }
  // The required editors depend on the style and, for months, on which monthly form is chosen.
  CycleRequired = CycleRequiredFor(style, rdomonth_2->Checked());
  RecomputeRequired(true);
  UpdateNextRuns();
}

void TfrmBaseOpt::CycleRangeClick(TObject*) {
  // Range 2 requires the repeat count, range 3 the end date, and the open range nothing.
  RangeRequired = rbCycleRang_2->Checked() ? "meCycleRang_2" : rbCycleRang_3->Checked() ? "meEndDate" : "";
  RecomputeRequired(true);
  UpdateNextRuns();
}

void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
  // Typing into the count selects its range option. Focus is checked so that programmatic text
  // changes do not switch the range.
  if (meCycleRang_2->Focused() && !rbCycleRang_2->Checked()) rbCycleRang_2->SetChecked(true);
  UpdateNextRuns();
}

void TfrmBaseOpt::meEndDateChange(TObject*) {
  if (meEndDate->Focused() && !rbCycleRang_3->Checked()) rbCycleRang_3->SetChecked(true);
  UpdateNextRuns();
}

void TfrmBaseOpt::ScheduleChange(TObject*) { UpdateNextRuns(); }

void TfrmBaseOpt::UpdateNextRuns() {
  // Changes while the resource loads or before the page is built show
  // nothing yet.
  if (lbNextRuns == nullptr || meStartDate == nullptr || !FPeriodOpened) return;
  TScheduleInput input;
  AnsiString error;
  std::vector<AnsiString> runs;
  // An unreadable pattern leaves runs empty, so the list is cleared and shows nothing.
  if (BuildCyclePattern(CycleInput(), input.Pattern, error)) {
    input.Range = rbCycleRang_2->Checked()   ? TRangeKind::Repeats
                  : rbCycleRang_3->Checked() ? TRangeKind::EndDate
                                             : TRangeKind::NoEnd;
    input.StartDate = ExistingDate(NormalizeDate(meStartDate->Text()));
    input.Repeats = meCycleRang_2->Text();
    input.EndDate = ExistingDate(NormalizeDate(meEndDate->Text()));
    runs = NextRuns(input, 5);
  }
  int32_t hour = 0;
  int32_t minute = 0;
  AnsiString time;
  // The time is appended only for hours 0..23 and minutes 0..59; 8 and 5 give " 08:05". Otherwise
  // the dates show alone.
  if (TryStrToInt(Trim(sePeriodHour->Text()), hour) && TryStrToInt(Trim(sePeriodMin->Text()), minute) && hour >= 0 &&
      hour <= 23 && minute >= 0 && minute <= 59)
    time = " " + FormatDateTime("hh:nn", EncodeTime(hour, minute, 0, 0));
  lbNextRuns->Items()->Clear();
  for (const AnsiString& run : runs)
    lbNextRuns->Items()->Add(FormatDateBySetting(DateFormat(), DateSign(), YMDToDate(run)) + time);
}

void TfrmBaseOpt::meEndDateExit(TObject*) {
  // The check runs only while the end-date range is active; what a missing start or end date means
  // is left to EndBeforeStart.
  if (!rbCycleRang_3->Checked()) return;
  const AnsiString start = ExistingDate(NormalizeDate(meStartDate->Text()));
  const AnsiString end = ExistingDate(NormalizeDate(meEndDate->Text()));
  if (!EndBeforeStart(start, end)) return;
  FCheckFailed = true;
  ReportMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
  if (meEndDate->CanFocus()) meEndDate->SetFocus();
}

// ---- Field exits ----

namespace {

// Applies an exit rule to a TCustomEdit sender and ignores other senders. The text is written only
// when the rule changed it.
void Repair(TObject* sender, AnsiString (*rule)(const AnsiString&)) {
  if (auto* edit = dynamic_cast<TCustomEdit*>(sender)) {
    const AnsiString repaired = rule(edit->Text());
    if (repaired != edit->Text()) edit->SetText(repaired);
  }
}

}  // namespace

void TfrmBaseOpt::CountExit(TObject* sender) { Repair(sender, ExitCount); }
void TfrmBaseOpt::OffsetExit(TObject* sender) { Repair(sender, ExitOffset); }
void TfrmBaseOpt::meMonth_DExit(TObject* sender) { Repair(sender, ExitMonthDay); }
void TfrmBaseOpt::RunTimeExit(TObject* sender) { Repair(sender, ExitRunTime); }
void TfrmBaseOpt::edEveryHourExit(TObject* sender) { Repair(sender, ExitEveryHours); }

void TfrmBaseOpt::edEveryHourKeyPress(TObject*, char& key) {
  // Setting key to 0 swallows the keystroke when EveryHoursAccepts refuses it for the current
  // text.
  if (!EveryHoursAccepts(edEveryHour->Text(), key)) key = 0;
}

// ---- Schemes and the system page ----

void TfrmBaseOpt::ListSchemeProperties() {
  AnsiString props;
  // Collects "name.property;" for every named control this form owns, in each page's tab order,
  // skipping the two schedule pages.
  for (int i = 0; i < pgOption->PageCount(); ++i) {
    TTabSheet* page = pgOption->Pages(i);
    if (page == tsOption2 || page == tsPeriodOption) continue;
    std::vector<TWinControl*> controls;
    page->GetTabOrderList(controls);
    for (TWinControl* control : controls) {
      // A select panel's inner controls are its own, stored through its style.
      if (control->Owner() != this || control->Name().empty()) continue;
      // Memos are tested before the edit branch because TCustomMemo derives from TCustomEdit;
      // without this order they would be stored by text instead of left out.
      const char* property = nullptr;
      if (dynamic_cast<TSelectPanel*>(control) != nullptr)
        property = "style";
      else if (dynamic_cast<TCustomMemo*>(control) != nullptr)
        continue;
      else if (dynamic_cast<TCustomEdit*>(control) != nullptr)
        property = "text";
      else if (dynamic_cast<TCustomComboBox*>(control) != nullptr || dynamic_cast<TCustomRadioGroup*>(control) != nullptr)
        property = "itemindex";
      else if (dynamic_cast<TCustomCheckBox*>(control) != nullptr || dynamic_cast<TRadioButton*>(control) != nullptr)
        property = "checked";
      // Controls of other kinds get no property and are skipped. A result might read
      // "edA.text;cboB.itemindex;chkC.checked;".
      if (property != nullptr) props += control->Name() + "." + property + ";";
    }
  }
  FSchemeProps = props;
}

void TfrmBaseOpt::RightsLoaded() {
  TfrmBaseGene::RightsLoaded();
  ListSchemeProperties();
  // With nothing to store, the scheme panel is hidden.
  if (FSchemeProps.empty()) pnlCondition->SetVisible(false);
}

void TfrmBaseOpt::ArrangeSystemPage() {
  TfrmBaseGene::ArrangeSystemPage();
  // The size only grows to the minimum and never shrinks.
  if (Width() < 340) SetWidth(340);
  if (Height() < 275) SetHeight(275);
  grpGenTime->SetBounds(8, 41, 220, 115);
  rdoRealTime->SetTop(12);
  rdoQueue->SetTop(28);
  rdoExceptTime->SetTop(43);
  pnlTime->SetTop(60);
  chkNotify->SetTop(162);
  btnNotify->SetTop(160);
  // The notify button's left position depends on whether the UI code page is "437".
  btnNotify->SetLeft(GetUICodePage() == "437" ? 160 : 108);
}

namespace {

// Null until SetRecipientEditor is called; btnNotifyClick then queries both settings but edits
// nothing.
TRecipientEditor RecipientEditor = nullptr;

}  // namespace

void SetRecipientEditor(TRecipientEditor editor) { RecipientEditor = editor; }

void TfrmBaseOpt::btnNotifyClick(TObject*) {
  // Element 0 of row 0 of a setting the host answers, "" when none.
  auto setting = [this](const char* name) {
    Variant rows;
    // The setting name is placed between quotes in the SELECT text. The answer is checked to be a
    // non-empty array at both levels before its first value is read.
    ServerCommand("SimpleSQL",
                  VarArrayOf({Variant("SELECT MA003 FROM ORLANINTMA WHERE MA001='" + AnsiString(name) + "' "),
                              Variant("MA003")}),
                  rows);
    if (!rows.IsArray() || VarArrayHighBound(rows, 1) < VarArrayLowBound(rows, 1)) return AnsiString();
    const Variant& row = rows[VarArrayLowBound(rows, 1)];
    if (!row.IsArray() || VarArrayHighBound(row, 1) < VarArrayLowBound(row, 1)) return AnsiString();
    return VarToStr(row[VarArrayLowBound(row, 1)]);
  };
  try {
    const AnsiString startup = setting("StartupPortal");
    const AnsiString address = setting("Portal WS");
    // The editor receives the current document and returns the one kept in NotifyXml.
    if (RecipientEditor != nullptr) NotifyXml = RecipientEditor(this, NotifyXml, startup, address);
  } catch (const std::exception& error) {
    // The recipients stay as they were.
    ShowText(ErrorText(error), mtError, TMsgDlgButtons{mbOK});
  }
}

void TfrmBaseOpt::DoF2(uint16_t key, TControl* control) {
  TfrmBaseGene::DoF2(key, control);
  // Only the three date editors open the picker, and an empty pick leaves the text as it was.
  if (control == nullptr || (control != edDate && control != meStartDate && control != meEndDate)) return;
  auto* edit = static_cast<TMaskEdit*>(control);
  AnsiString picked;
  PickDate(edit->Text(), picked);
  if (!picked.empty()) edit->SetText(picked);
}

void TfrmBaseOpt::chkNotifyClick(TObject*) {
  btnNotify->SetEnabled(chkNotify->Checked());
  // Checking the box with no recipients yet starts from a document that names only the current
  // user. Unchecking keeps NotifyXml, which FillEnvironment then leaves out.
  if (!chkNotify->Checked() || !NotifyXml.empty()) return;
  NotifyXml = OneRecipientDocument(FUserID);
}

// ---- Periodic page ----

namespace {

// The editors of one side of a rule.
struct TSideEditors {
  TCheckBox* On;
  TSpinEdit* Count;
  TComboBox* Unit;
  TComboBox* Mode;
  TSpinEdit* Days;

  // Read and Write move the same five values in the same order, so a side stored from the editors
  // and written back comes out the same.
  TRuleSide Read() const {
    return TRuleSide{On->Checked(), Count->Text(), Unit->ItemIndex(), Mode->ItemIndex(), Days->Text()};
  }
  void Write(const TRuleSide& side) const {
    On->SetChecked(side.On);
    Count->SetText(side.Count);
    Unit->SetItemIndex(side.Unit);
    Mode->SetItemIndex(side.Mode);
    Days->SetText(side.Days);
  }
  // A year-month rule moves by months only.
  void Enable(bool month) const {
    // Days is enabled only while Mode is at index 0.
    const bool on = On->Checked();
    Count->SetEnabled(on);
    Unit->SetEnabled(on && !month);
    Mode->SetEnabled(on && !month);
    Days->SetEnabled(on && !month && Mode->ItemIndex() == 0);
  }
};

}  // namespace

void TfrmBaseOpt::InitPeriodPage() {
  // The single-field editors, then the begin and end sides of a range.
  const TSideEditors single{edChangeDate, seDay1, cboDay1, cboDay2, seDay2};
  const TSideEditors begin{spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2};
  const TSideEditors end{spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2};
  const bool fresh = PeriodPageFresh;
  try {
    // Sized to at least one element. If FillOptionTexts throws, the lookup below simply finds no
    // captions.
    Variant texts = VarArrayCreate({1, std::max<int32_t>(FOptionCount, 1)});
    try {
      FillOptionTexts(texts, FOptionCount - FFixedOptions);
    } catch (const std::exception&) {
    }
    // Searches entries shaped [caption, name] for the field's name, ignoring case, and takes the
    // caption of the first match.
    auto ownCaption = [&texts](const AnsiString& name, AnsiString& caption) {
      for (int32_t i = VarArrayLowBound(texts, 1); i <= VarArrayHighBound(texts, 1); ++i) {
        const Variant& entry = texts[i];
        if (!entry.IsArray() || VarArrayHighBound(entry, 1) < 1) continue;
        if (SameText(VarToStr(entry[1]), name)) {
          caption = VarToStr(entry[0]);
          return true;
        }
      }
      return false;
    };
    // A fresh page resets every cycle editor and rebuilds the rule list from scratch.
    if (fresh) {
      for (TComboBox* box : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2, cboDay1, cboDay2, cboDay_B1, cboDay_B2,
                             cboDay_E1, cboDay_E2})
        box->SetItemIndex(0);
      for (TSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2}) count->SetText("1");
      DynamicFieldRules.clear();
      cbocondition->Items()->Clear();
      // Select panels become range rules read from the begin and end sides. Single edits become
      // single rules only when their caption is found, and anything else is not offered. Each
      // offered field adds one combo item and one encoded rule at the same index.
      auto offer = [&](const AnsiString& name, bool month) {
        TComponent* component = FindComponent(Trim(name));
        TDateRule rule;
        rule.Name = Trim(name);
        rule.Month = month;
        AnsiString caption;
        if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
          rule.Range = true;
          rule.Begin = begin.Read();
          rule.End = end.Read();
          caption = panel->Caption();
        } else if (dynamic_cast<TCustomEdit*>(component) != nullptr && ownCaption(rule.Name, caption)) {
          rule.Begin = single.Read();
        } else {
          return;
        }
        cbocondition->Items()->Add(caption);
        DynamicFieldRules.push_back(EncodeRule(rule));
      };
      // The last four date fields are the framework's own.
      const int dayCount = FieldCount(FDateFields, ",") - 4;
      // Example: with seven date fields, the first three are offered.
      for (int i = 1; i <= dayCount; ++i) offer(GetField(FDateFields, ",", i), false);
      // Day rules were read with unit index 0. Setting index 1 here gives the month rules, read
      // next, the other default on the single and begin sides.
      cboDay_B1->SetItemIndex(1);
      cboDay1->SetItemIndex(1);
      for (int i = 1; i <= FieldCount(FMonthFields, ","); ++i) offer(GetField(FMonthFields, ",", i), true);
      gbDynamicFields->SetEnabled(!DynamicFieldRules.empty());
      if (!DynamicFieldRules.empty()) {
        cbocondition->SetItemIndex(0);
        // The first rule is shown in the editors.
        LoadDynamicFieldRule();
      }
    }
    CheckDate(meStartDate, true);
    if (fresh || Trim(meStartDate->Text()).empty() || meStartDate->Text() == EmptyDateText())
      meStartDate->SetText(FormatDateBySetting(DateFormat(), DateSign(), Date()));
    // A fresh page starts with the daily style, so the day count and start date are required.
    if (fresh) CycleRequired = "meDay,meStartDate";
    if (!fresh) {
      // A page opened before only reloads the selected rule and reapplies the current cycle style,
      // which also recomputes the required fields.
      LoadDynamicFieldRule();
      CycleStyleClick(this);
    }
  } catch (const std::exception&) {
    // On a failure the first condition is selected; the page still counts as built, and the
    // next-run list refreshes.
    if (cbocondition->Items()->Count() > 0) cbocondition->SetItemIndex(0);
  }
  PeriodPageFresh = false;
  UpdateNextRuns();
}

void TfrmBaseOpt::EnableRuleEditors(bool month) {
  TSideEditors{edChangeDate, seDay1, cboDay1, cboDay2, seDay2}.Enable(month);
  TSideEditors{spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2}.Enable(month);
  TSideEditors{spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2}.Enable(month);
}

void TfrmBaseOpt::LoadDynamicFieldRule() {
  const int index = cbocondition->ItemIndex();
  TDateRule rule;
  // An index outside the list or a rule that does not decode leaves the editors untouched.
  if (index < 0 || index >= static_cast<int>(DynamicFieldRules.size()) ||
      !DecodeRule(DynamicFieldRules[static_cast<size_t>(index)], rule))
    return;
  // Writing the editors fires their change events. FLoadingRule and a cleared RuleEditing stop
  // those handlers from storing the half-written rule, and RuleEditing is restored afterwards.
  const bool editing = RuleEditing;
  RuleEditing = false;
  FLoadingRule = true;
  if (rule.Range) {
    TSideEditors{spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2}.Write(rule.Begin);
    TSideEditors{spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2}.Write(rule.End);
  } else {
    TSideEditors{edChangeDate, seDay1, cboDay1, cboDay2, seDay2}.Write(rule.Begin);
  }
  FLoadingRule = false;
  RuleEditing = editing;
  // The range panel and the single panel swap with the rule's kind.
  pnSp->SetVisible(rule.Range);
  pnEdit->SetVisible(!rule.Range);
  EnableRuleEditors(rule.Month);
}

void TfrmBaseOpt::StoreDynamicFieldRule() {
  const int index = cbocondition->ItemIndex();
  TDateRule rule;
  if (index < 0 || index >= static_cast<int>(DynamicFieldRules.size()) ||
      !DecodeRule(DynamicFieldRules[static_cast<size_t>(index)], rule))
    return;
  // Name, Month and Range come from the stored rule; only the side values are replaced from the
  // editors.
  if (rule.Range) {
    rule.Begin = TSideEditors{spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2}.Read();
    rule.End = TSideEditors{spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2}.Read();
  } else {
    rule.Begin = TSideEditors{edChangeDate, seDay1, cboDay1, cboDay2, seDay2}.Read();
  }
  DynamicFieldRules[static_cast<size_t>(index)] = EncodeRule(rule);
}

void TfrmBaseOpt::cboconditionChange(TObject*) {
  RuleEditing = false;
  LoadDynamicFieldRule();
  // Storing right after loading writes the rule back as the editors now hold it.
  StoreDynamicFieldRule();
}

namespace {

// False for an index out of range or a rule that does not decode, so the editors are then enabled
// as for a day rule.
bool SelectedIsMonth(const std::vector<AnsiString>& rules, int index) {
  TDateRule rule;
  return index >= 0 && index < static_cast<int>(rules.size()) && DecodeRule(rules[static_cast<size_t>(index)], rule) &&
         rule.Month;
}

}  // namespace

void TfrmBaseOpt::ChangeDateClick(TObject*) {
  // Ignored while a rule loads. Otherwise the editors' enabled state follows the checkbox and the
  // rule is stored at once, with RuleEditing set so later edits store too.
  if (FLoadingRule) return;
  EnableRuleEditors(SelectedIsMonth(DynamicFieldRules, cbocondition->ItemIndex()));
  RuleEditing = true;
  StoreDynamicFieldRule();
}

void TfrmBaseOpt::RuleModeChange(TObject*) {
  if (FLoadingRule) return;
  EnableRuleEditors(SelectedIsMonth(DynamicFieldRules, cbocondition->ItemIndex()));
  // A mode change is stored only after the user has entered an editor or toggled a side.
  if (RuleEditing) StoreDynamicFieldRule();
}

// Entering any rule editor marks editing, so RuleEditorChange stores the changes that follow.
void TfrmBaseOpt::RuleEditorEnter(TObject*) { RuleEditing = true; }

void TfrmBaseOpt::RuleEditorChange(TObject*) {
  if (RuleEditing) StoreDynamicFieldRule();
}

void TfrmBaseOpt::btnPeriodClick(TObject*) {
  try {
    if (btnPeriod->Down()) {
      pnEdit->SetVisible(false);
      // The focus leaves the report's fields (their exits run) before the
      // page turns.
      if (Panel1->CanFocus()) Panel1->SetFocus();
      tsPeriodOption->SetTabVisible(true);
      // The report's required list is captured once, before any schedule entries join it, and
      // becomes BaseRequired.
      if (!FPeriodOpened) {
        FPeriodOpened = true;
        BaseRequired = FRequiredSpec;
        for (TPanel* panel : {pnDay, pnWeek, pnMonth}) {
          panel->SetLeft(110);
          panel->SetTop(13);
        }
      }
      InitPeriodPage();
      pgOption->SetActivePage(tsPeriodOption);
      grpGenTime->SetEnabled(false);
      // A periodic job runs at a set time: the time group is locked and edDate takes the start
      // date.
      rdoExceptTime->SetChecked(true);
      CheckDate(edDate, true);
      edDate->SetText(meStartDate->Text());
      RecomputeRequired(true);
      // The form grows to fit the schedule page.
      if (Width() < 538) SetWidth(538);
      if (Height() < 424) SetHeight(424);
    } else {
      pgOption->SetActivePage(tsOption1);
      tsPeriodOption->SetTabVisible(false);
      grpGenTime->SetEnabled(true);
      // Turning the schedule off returns to queued mode. The final merge with the now empty
      // TimeRequired removes the schedule's required fields and keeps the report's own.
      rdoQueue->SetChecked(true);
      rdoQueueClick(rdoQueue);
      const bool was = GenTimeChanging;
      GenTimeChanging = true;
      SetRequiredFields(TimeRequired);
      GenTimeChanging = was;
    }
  } catch (const std::exception&) {
    // The toggle keeps what it reached.
  }
}

void TfrmBaseOpt::OptionPageChange(TObject* sender) {
  // The base page handler runs first. With a schedule and a readable pattern, the run-time editors
  // are then synced to the cycle.
  pgOptionChange(sender);
  if (!btnPeriod->Down()) return;
  AnsiString error;
  if (!BuildCyclePattern(CycleInput(), CyclePattern, error)) return;
  // Hourly cycles show the current date, hour and minute.
  if (CycleStyle() == TCycleStyle::Hourly) {
    const TDateTime now = Now();
    edDate->SetText(FormatDateBySetting(DateFormat(), DateSign(), now));
    edHour->SetText(FormatDateTime("h", now));
    edMin->SetText(FormatDateTime("n", now));
    return;
  }
  const AnsiString start = ExistingDate(NormalizeDate(meStartDate->Text()));
  const AnsiString first = start.empty() ? AnsiString() : NextCycleDate(start, CyclePattern);
  // Without a computable first run, the editors keep their text.
  if (first.empty()) return;
  FirstRunDate = first;
  edDate->SetText(FormatDateBySetting(DateFormat(), DateSign(), YMDToDate(first)));
  edHour->SetText(sePeriodHour->Text());
  edMin->SetText(sePeriodMin->Text());
}

void TfrmBaseOpt::OptionCancelClick(TObject* sender) {
  // DLLRESULT_CANCELLED of the controller's contract.
  FJobStatus = 2;
  btnCancelClick(sender);
}

void TfrmBaseOpt::OptionInsertClick(TObject* sender) {
  btnInsertClick(sender);
  // A failed field check in the base insert stops before the scheme dialog opens.
  if (FCheckFailed) return;
  Variant result;
  // The last four date fields are the framework's own.
  OpenSchemeDialog(FDateFields, this, 4, result);
  // Element 0 of the dialog's result is the scheme name and element 2 the flag passed to
  // SaveScheme. An empty name or a non-array result saves nothing, and schemes reload only when
  // the save succeeds.
  const AnsiString name = result.IsArray() ? VarToStr(result[0]) : AnsiString();
  if (name.empty()) return;
  if (SaveScheme(FSchemeProps, name, result[2].AsBoolean())) LoadSchemes();
}

// ---- OK menu ----

void TfrmBaseOpt::btnSpdClick(TObject*) {
  // The menu opens at btnOk's lower-left corner, in screen coordinates.
  const TPoint at = btnOk->ClientToScreen(TPoint{0, btnOk->Height()});
  pmOKExit->Popup(at.X, at.Y);
}

void TfrmBaseOpt::miOKExitClick(TObject*) {
  // The flag and glyph are set before Click so that btnOkClick sees the choice.
  CloseAfterOk = true;
  btnOk->SetGlyph(btnOK02->Glyph());
  btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(TObject*) {
  CloseAfterOk = false;
  btnOk->SetGlyph(btnOK01->Glyph());
  btnOk->Click();
}

// ---- The page's cycle ----

TCycleStyle TfrmBaseOpt::CycleStyle() const {
  // The checks run in this order, so when none of the three is checked the style is daily.
  if (rdoEveryWeek->Checked()) return TCycleStyle::Weekly;
  if (rdoEveryMonth->Checked()) return TCycleStyle::Monthly;
  if (rbEveryHour->Checked()) return TCycleStyle::Hourly;
  return TCycleStyle::Daily;
}

TCycleInput TfrmBaseOpt::CycleInput() const {
  TCycleInput input;
  input.Style = CycleStyle();
  input.MonthByWeekday = rdomonth_2->Checked();
  input.Days = meDay->Text();
  input.Weeks = meWeek->Text();
  input.Weekday = cboDayofWeek->ItemIndex();
  input.Months1 = meMonth_M1->Text();
  input.MonthDay = meMonth_D->Text();
  input.Months2 = meMonth_M2->Text();
  input.Ordinal = cbo1Month_M2->ItemIndex();
  input.MonthWeekday = cbo2Month_M2->ItemIndex();
  input.EveryHours = edEveryHour->Text();
  return input;
}

// ---- Registration ----

const TClass& TfrmBaseOpt::StaticClass() {
  // Built once by the local static's initialiser on the first call. It registers each field and
  // event handler under its string name, and Factory and Build then finish the class record.
  static const TClass& record = []() -> const TClass& {
    using F = TfrmBaseOpt;
    TClassBuilder<F> b;
    b.Field("grpGenTime", &F::grpGenTime)
        .Field("rdoQueue", &F::rdoQueue)
        .Field("rdoRealTime", &F::rdoRealTime)
        .Field("rdoExceptTime", &F::rdoExceptTime)
        .Field("pnlTime", &F::pnlTime)
        .Field("edDate", &F::edDate)
        .Field("btnDate", &F::btnDate)
        .Field("edHour", &F::edHour)
        .Field("edMin", &F::edMin)
        .Field("edSec", &F::edSec)
        .Field("lalHour", &F::lalHour)
        .Field("lblMin", &F::lblMin)
        .Field("lblSec", &F::lblSec)
        .Field("chkNotify", &F::chkNotify)
        .Field("btnNotify", &F::btnNotify)
        .Field("grpAlarm", &F::grpAlarm)
        .Field("chkZubPager", &F::chkZubPager)
        .Field("chkAlarm", &F::chkAlarm)
        .Field("btnPeriod", &F::btnPeriod)
        .Field("tsPeriodOption", &F::tsPeriodOption)
        .Field("sePeriodHour", &F::sePeriodHour)
        .Field("sePeriodMin", &F::sePeriodMin)
        .Field("gbCycleStyle", &F::gbCycleStyle)
        .Field("rdoEveryday", &F::rdoEveryday)
        .Field("rdoEveryWeek", &F::rdoEveryWeek)
        .Field("rdoEveryMonth", &F::rdoEveryMonth)
        .Field("rbEveryHour", &F::rbEveryHour)
        .Field("pnDay", &F::pnDay)
        .Field("meDay", &F::meDay)
        .Field("pnWeek", &F::pnWeek)
        .Field("meWeek", &F::meWeek)
        .Field("cboDayofWeek", &F::cboDayofWeek)
        .Field("pnMonth", &F::pnMonth)
        .Field("rdomonth_1", &F::rdomonth_1)
        .Field("meMonth_M1", &F::meMonth_M1)
        .Field("meMonth_D", &F::meMonth_D)
        .Field("rdomonth_2", &F::rdomonth_2)
        .Field("meMonth_M2", &F::meMonth_M2)
        .Field("cbo1Month_M2", &F::cbo1Month_M2)
        .Field("cbo2Month_M2", &F::cbo2Month_M2)
        .Field("pnEveryHour", &F::pnEveryHour)
        .Field("edEveryHour", &F::edEveryHour)
        .Field("gbCycleRang", &F::gbCycleRang)
        .Field("meStartDate", &F::meStartDate)
        .Field("btnStartDate", &F::btnStartDate)
        .Field("rbCycleRang_1", &F::rbCycleRang_1)
        .Field("rbCycleRang_2", &F::rbCycleRang_2)
        .Field("meCycleRang_2", &F::meCycleRang_2)
        .Field("rbCycleRang_3", &F::rbCycleRang_3)
        .Field("lblPeriod11", &F::lblPeriod11)
        .Field("meEndDate", &F::meEndDate)
        .Field("btnEndDate", &F::btnEndDate)
        .Field("lbNextRuns", &F::lbNextRuns)
        .Field("gbDynamicFields", &F::gbDynamicFields)
        .Field("cbocondition", &F::cbocondition)
        .Field("pnEdit", &F::pnEdit)
        .Field("edChangeDate", &F::edChangeDate)
        .Field("seDay1", &F::seDay1)
        .Field("cboDay1", &F::cboDay1)
        .Field("cboDay2", &F::cboDay2)
        .Field("seDay2", &F::seDay2)
        .Field("pnSp", &F::pnSp)
        .Field("spChangeDate_B", &F::spChangeDate_B)
        .Field("seDay_B1", &F::seDay_B1)
        .Field("cboDay_B1", &F::cboDay_B1)
        .Field("cboDay_B2", &F::cboDay_B2)
        .Field("seDay_B2", &F::seDay_B2)
        .Field("spChangeDate_E", &F::spChangeDate_E)
        .Field("seDay_E1", &F::seDay_E1)
        .Field("cboDay_E1", &F::cboDay_E1)
        .Field("cboDay_E2", &F::cboDay_E2)
        .Field("seDay_E2", &F::seDay_E2)
        .Field("btnSpd", &F::btnSpd)
        .Field("pmOKExit", &F::pmOKExit)
        .Field("miOKExit", &F::miOKExit)
        .Field("miOKNoExit", &F::miOKNoExit)
        .Field("btnOK01", &F::btnOK01)
        .Field("btnOK02", &F::btnOK02)
        .Method("btnOkClick", &F::btnOkClick)
        .Method("rdoQueueClick", &F::rdoQueueClick)
        .Method("rdoExceptTimeClick", &F::rdoExceptTimeClick)
        .Method("CycleStyleClick", &F::CycleStyleClick)
        .Method("CycleRangeClick", &F::CycleRangeClick)
        .Method("meCycleRang_2Change", &F::meCycleRang_2Change)
        .Method("meEndDateChange", &F::meEndDateChange)
        .Method("meEndDateExit", &F::meEndDateExit)
        .Method("ScheduleChange", &F::ScheduleChange)
        .Method("CountExit", &F::CountExit)
        .Method("OffsetExit", &F::OffsetExit)
        .Method("meMonth_DExit", &F::meMonth_DExit)
        .Method("RunTimeExit", &F::RunTimeExit)
        .Method("edEveryHourExit", &F::edEveryHourExit)
        .Method("edEveryHourKeyPress", &F::edEveryHourKeyPress)
        .Method("btnPeriodClick", &F::btnPeriodClick)
        .Method("cboconditionChange", &F::cboconditionChange)
        .Method("ChangeDateClick", &F::ChangeDateClick)
        .Method("RuleModeChange", &F::RuleModeChange)
        .Method("RuleEditorEnter", &F::RuleEditorEnter)
        .Method("RuleEditorChange", &F::RuleEditorChange)
        .Method("chkNotifyClick", &F::chkNotifyClick)
        .Method("OptionPageChange", &F::OptionPageChange)
        .Method("OptionCancelClick", &F::OptionCancelClick)
        .Method("OptionInsertClick", &F::OptionInsertClick)
        .Method("btnNotifyClick", &F::btnNotifyClick)
        .Method("btnSpdClick", &F::btnSpdClick)
        .Method("miOKExitClick", &F::miOKExitClick)
        .Method("miOKNoExitClick", &F::miOKNoExitClick)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterGenerationOptionClasses() { RegisterClass(TfrmBaseOpt::StaticClass()); }
