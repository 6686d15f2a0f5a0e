#include "forms/BaseOpt.h"

#include <algorithm>
#include <exception>

#include "components/ExtPage.h"
#include "components/F2Button.h"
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
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

namespace {

AnsiString ErrorText(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

}  // namespace

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner) : TfrmBaseGene(owner) {}

// ---- Initialisation and connection ----

bool TfrmBaseOpt::Initialize(const Variant& hostParams) {
  NotifyXml.clear();
  if (!TfrmBaseGene::Initialize(hostParams)) return false;
  if (edDate != nullptr) edDate->SetText("");
  // Without the database kind or the user's rights the form would run with
  // rights it was never given: it refuses to start instead.
  bool ready = FAppServer.GetIf<TDispatchRef>() != nullptr;
  if (ready) {
    try {
      SqlType = OleGet(FAppServer, "SQLType").AsInteger();
    } catch (const std::exception& error) {
      RecordError(ErrorText(error));
      ready = false;
    }
  }
  if (!ready || !LoadPermissions()) {
    ReportMessage("E;000006");
    return false;
  }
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
  SetDateFields("edDate,meStartDate,meEndDate");
  FEnvCount = 12;
  FOptionFlags = OPTION_LOOKUP_SERVICE;
}

// ---- The job ----

namespace {

// The compact date of a display date, "" when it names no existing day.
AnsiString ExistingDate(const AnsiString& compact) {
  return compact.size() == 8 && YMDToDate(compact).Value != 0 ? compact : AnsiString();
}

}  // namespace

bool TfrmBaseOpt::FillEnvironment(Variant& env, int32_t count) {
  if (!TfrmBaseGene::FillEnvironment(env, count)) return false;
  FormatSettings.ShortDateFormat = "yyyy/mm/dd";
  // An array too short for the four is reported by the size check.
  if (!env.IsArray() || VarArrayHighBound(env, 1) < 12) return true;
  const bool periodic = btnPeriod->Down();
  if (periodic) env[9] = Variant(LowerCase(FReportKind));
  env[11] = Variant(Now());
  env[12] = Variant(chkNotify->Checked() ? NotifyXml : AnsiString());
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
    readable = TryStrToInt(Trim(edHour->Text()), hour) && TryStrToInt(Trim(edMin->Text()), minute) &&
               TryStrToInt(Trim(edSec->Text()), second) && TryEncodeTime(hour, minute, second, 0, time);
    if (readable) env[11] = Variant(TDateTime(YMDToDate(date) + time));
  }
  if (!readable) {
    env[10] = Variant(int32_t{0});
    ReportMessage("E;000005;" + MessageText("I", "000009") + ";" + MessageText("I", "000010"));
    return false;
  }
  return true;
}

bool TfrmBaseOpt::BuildJobConditions() {
  const Variant before = FConditions;
  if (!TfrmBaseGene::BuildJobConditions()) return false;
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
  if (input.Range == TRangeKind::EndDate && EndBeforeStart(input.StartDate, input.EndDate)) {
    FConditions = before;
    FCheckFailed = true;
    ReportMessage("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
    return false;
  }
  Variant schedule;
  if (!BuildSchedule(input, schedule, error)) return refuse(error);

  Variant job = FConditions;
  const Variant fields = BuildDynamicFields(DynamicFieldRules, job[1]);
  // An hourly job has no first run date: its rules count from today.
  const AnsiString runDate =
      CycleStyle() == TCycleStyle::Hourly ? FormatDateTime("yyyymmdd", Now()) : NextCycleDate(input.StartDate, CyclePattern);
  if (runDate.empty()) return refuse("The first run date cannot be computed");
  FirstRunDate = CycleStyle() == TCycleStyle::Hourly ? AnsiString() : runDate;
  Variant values;
  if (!RecomputeValues(job[2], schedule, fields, runDate, values, error)) return refuse(error);
  Variant extended = VarArrayCreate({0, 4});
  extended[0] = job[0];
  extended[1] = job[1];
  extended[2] = std::move(values);
  extended[3] = std::move(schedule);
  extended[4] = fields;
  FConditions = std::move(extended);
  return true;
}

// ---- Required fields ----

bool TfrmBaseOpt::OnSchedulePages(const TControl* control) const {
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == tsOption2 || c == tsPeriodOption) return true;
  return false;
}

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
  const AnsiString current = FRequiredSpec;
  for (int i = 1; i <= FieldCount(current, ","); ++i) {
    const AnsiString entry = Trim(GetField(current, ",", i));
    const AnsiString name = Trim(GetField(entry, ";", 1));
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
  const bool was = GenTimeChanging;
  GenTimeChanging = true;
  const AnsiString list = withBase ? JoinRequired({BaseRequired, CycleRequired, RangeRequired, TimeRequired})
                                   : JoinRequired({CycleRequired, RangeRequired, TimeRequired});
  SetRequiredFields(list);
  GenTimeChanging = was;
}

// ---- Generation time ----

void TfrmBaseOpt::rdoQueueClick(TObject*) {
  pnlTime->SetEnabled(false);
  TimeRequired.clear();
  RecomputeRequired(false);
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
  pnlTime->SetEnabled(true);
  TimeRequired = "edDate";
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
  CycleRequired = CycleRequiredFor(style, rdomonth_2->Checked());
  RecomputeRequired(true);
}

void TfrmBaseOpt::CycleRangeClick(TObject*) {
  RangeRequired = rbCycleRang_2->Checked() ? "meCycleRang_2" : rbCycleRang_3->Checked() ? "meEndDate" : "";
  RecomputeRequired(true);
}

void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
  if (meCycleRang_2->Focused() && !rbCycleRang_2->Checked()) rbCycleRang_2->SetChecked(true);
}

void TfrmBaseOpt::meEndDateChange(TObject*) {
  if (meEndDate->Focused() && !rbCycleRang_3->Checked()) rbCycleRang_3->SetChecked(true);
}

// ---- Field exits ----

namespace {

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
  if (!EveryHoursAccepts(edEveryHour->Text(), key)) key = 0;
}

// ---- OK menu ----

void TfrmBaseOpt::btnSpdClick(TObject*) {
  const TPoint at = btnOk->ClientToScreen(TPoint{0, btnOk->Height()});
  pmOKExit->Popup(at.X, at.Y);
}

void TfrmBaseOpt::miOKExitClick(TObject*) {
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
        .Method("rdoQueueClick", &F::rdoQueueClick)
        .Method("rdoExceptTimeClick", &F::rdoExceptTimeClick)
        .Method("CycleStyleClick", &F::CycleStyleClick)
        .Method("CycleRangeClick", &F::CycleRangeClick)
        .Method("meCycleRang_2Change", &F::meCycleRang_2Change)
        .Method("meEndDateChange", &F::meEndDateChange)
        .Method("CountExit", &F::CountExit)
        .Method("OffsetExit", &F::OffsetExit)
        .Method("meMonth_DExit", &F::meMonth_DExit)
        .Method("RunTimeExit", &F::RunTimeExit)
        .Method("edEveryHourExit", &F::edEveryHourExit)
        .Method("edEveryHourKeyPress", &F::edEveryHourKeyPress)
        .Method("btnSpdClick", &F::btnSpdClick)
        .Method("miOKExitClick", &F::miOKExitClick)
        .Method("miOKNoExitClick", &F::miOKNoExitClick)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterGenerationOptionClasses() { RegisterClass(TfrmBaseOpt::StaticClass()); }
