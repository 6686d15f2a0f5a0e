// BaseOpt: the condition form with the generation options every report form
// shares: when the job runs (queue, real time or a given time), the periodic
// page (run time, cycle, cycle range and the rules that move the job's date
// conditions with each run), the completion notice's switch, and the OK
// button's menu that says whether the form closes after a submission. The
// rules without a form are in BaseOptU.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/BaseGene.h"
#include "forms/BaseOptU.h"

class TGroupBox;
class TRadioButton;
class TCheckBox;
class TEdit;
class TSpinEdit;
class TComboBox;
class TSpeedButton;
class TListBox;

class TfrmBaseOpt;

// The completion notice's recipients dialog: the current recipient
// document, the host's 'StartupPortal' and 'Portal WS' settings; returns the
// new document. The notice module installs it; an edition without notices
// leaves none, and the document then stays as it is.
using TRecipientEditor = AnsiString (*)(TfrmBaseOpt* form, const AnsiString& xml, const AnsiString& startupPortal,
                                        const AnsiString& portalAddress);
void SetRecipientEditor(TRecipientEditor editor);

class TfrmBaseOpt : public TfrmBaseGene {
  KULR_CLASS(TfrmBaseOpt, TfrmBaseGene)
  explicit TfrmBaseOpt(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  // Generation time, on the system page.
  TGroupBox* grpGenTime = nullptr;
  TRadioButton* rdoQueue = nullptr;
  TRadioButton* rdoRealTime = nullptr;
  TRadioButton* rdoExceptTime = nullptr;
  TPanel* pnlTime = nullptr;
  TMaskEdit* edDate = nullptr;
  TF2Button* btnDate = nullptr;
  TSpinEdit* edHour = nullptr;
  TSpinEdit* edMin = nullptr;
  TSpinEdit* edSec = nullptr;
  TLabel* lalHour = nullptr;
  TLabel* lblMin = nullptr;
  TLabel* lblSec = nullptr;
  // Completion notice (hidden; the notice's dialog is reached through
  // EditRecipients).
  TCheckBox* chkNotify = nullptr;
  TBitBtn* btnNotify = nullptr;
  TGroupBox* grpAlarm = nullptr;
  TCheckBox* chkZubPager = nullptr;
  TCheckBox* chkAlarm = nullptr;
  // Periodic toggle and page.
  TSpeedButton* btnPeriod = nullptr;
  TTabSheet* tsPeriodOption = nullptr;
  TSpinEdit* sePeriodHour = nullptr;
  TSpinEdit* sePeriodMin = nullptr;
  TGroupBox* gbCycleStyle = nullptr;
  TRadioButton* rdoEveryday = nullptr;
  TRadioButton* rdoEveryWeek = nullptr;
  TRadioButton* rdoEveryMonth = nullptr;
  TRadioButton* rbEveryHour = nullptr;
  TPanel* pnDay = nullptr;
  TSpinEdit* meDay = nullptr;
  TPanel* pnWeek = nullptr;
  TSpinEdit* meWeek = nullptr;
  TComboBox* cboDayofWeek = nullptr;
  TPanel* pnMonth = nullptr;
  TRadioButton* rdomonth_1 = nullptr;
  TSpinEdit* meMonth_M1 = nullptr;
  TSpinEdit* meMonth_D = nullptr;
  TRadioButton* rdomonth_2 = nullptr;
  TSpinEdit* meMonth_M2 = nullptr;
  TComboBox* cbo1Month_M2 = nullptr;
  TComboBox* cbo2Month_M2 = nullptr;
  TPanel* pnEveryHour = nullptr;
  TEdit* edEveryHour = nullptr;
  TGroupBox* gbCycleRang = nullptr;
  TMaskEdit* meStartDate = nullptr;
  TF2Button* btnStartDate = nullptr;
  TRadioButton* rbCycleRang_1 = nullptr;
  TRadioButton* rbCycleRang_2 = nullptr;
  TSpinEdit* meCycleRang_2 = nullptr;
  TRadioButton* rbCycleRang_3 = nullptr;
  TLabel* lblPeriod11 = nullptr;
  TMaskEdit* meEndDate = nullptr;
  TF2Button* btnEndDate = nullptr;
  // The next five runs, for the eye only (BaseOptU's NextRuns).
  TListBox* lbNextRuns = nullptr;
  TGroupBox* gbDynamicFields = nullptr;
  TComboBox* cbocondition = nullptr;
  TPanel* pnEdit = nullptr;
  TCheckBox* edChangeDate = nullptr;
  TSpinEdit* seDay1 = nullptr;
  TComboBox* cboDay1 = nullptr;
  TComboBox* cboDay2 = nullptr;
  TSpinEdit* seDay2 = nullptr;
  TPanel* pnSp = nullptr;
  TCheckBox* spChangeDate_B = nullptr;
  TSpinEdit* seDay_B1 = nullptr;
  TComboBox* cboDay_B1 = nullptr;
  TComboBox* cboDay_B2 = nullptr;
  TSpinEdit* seDay_B2 = nullptr;
  TCheckBox* spChangeDate_E = nullptr;
  TSpinEdit* seDay_E1 = nullptr;
  TComboBox* cboDay_E1 = nullptr;
  TComboBox* cboDay_E2 = nullptr;
  TSpinEdit* seDay_E2 = nullptr;
  // OK menu.
  TSpeedButton* btnSpd = nullptr;
  TPopupMenu* pmOKExit = nullptr;
  TMenuItem* miOKExit = nullptr;
  TMenuItem* miOKNoExit = nullptr;
  TBitBtn* btnOK01 = nullptr;
  TBitBtn* btnOK02 = nullptr;

  // ---- State ----
  // The report server's database kind; 0 until initialised.
  int32_t SqlType = 0;
  // Rebuilt before every use (BuildCyclePattern of BaseOptU).
  Variant CyclePattern;
  // Compact; computed while a periodic job is built.
  AnsiString FirstRunDate;
  // One encoded rule per entry of cbocondition, in its order; a job's
  // copies carry the positions, these never do.
  std::vector<AnsiString> DynamicFieldRules;
  // The completion notice's recipient document; empty until asked for.
  AnsiString NotifyXml;
  bool ShowOkMenu = true;
  bool CloseAfterOk = true;
  // Set at initialisation: the next opening of the periodic page builds it.
  bool PeriodPageFresh = false;
  // Editor changes go into the selected rule only while set.
  bool RuleEditing = false;
  bool GenTimeChanging = false;
  // The parts of the required-field list (BaseOptU's JoinRequired).
  AnsiString BaseRequired;
  AnsiString TimeRequired;
  AnsiString CycleRequired = "meDay,meStartDate";
  AnsiString RangeRequired;

  // ---- Operations ----
  bool Initialize(const Variant& hostParams) override;
  void ConfigureConnection(TSocketConnection* connection) override;
  void SetupProgram() override;
  // The report server's rights of this user for this program, into
  // LoadRights; false without a server or when it refuses.
  virtual bool LoadPermissions();

  // Env[9..12]: the kind in lower case for a periodic job, when the job
  // runs (0 queue, 1 real time, 2 at the time in element 11) and the
  // recipient document of the completion notice. A generation date or time
  // that cannot be read queues the job (element 10 0), reports E;000005 and
  // fails, so nothing is submitted.
  bool FillEnvironment(Variant& env, int32_t count) override;
  // A periodic job gets [3] its schedule and [4] its dynamic fields, its
  // values moved to the first run date; false, FConditions untouched and
  // the reason shown, when any of them cannot be built.
  bool BuildJobConditions() override;

  // The report's list (its own fields) keeps the schedule's fields on the
  // system and periodic pages; the schedule's list (GenTimeChanging set)
  // keeps the report's own entries as the report gave them.
  void SetRequiredFields(const AnsiString& list) override;
  // The schedule's parts of the required list, with the form's own list
  // (BaseRequired) in front when withBase.
  void RecomputeRequired(bool withBase);

  // FSchemeProps: "name.property;" for every control the form owns, in tab
  // order, on every page but the system and periodic ones (memos left out).
  virtual void ListSchemeProperties();
  // The scheme list is hidden when nothing could be stored.
  void RightsLoaded() override;
  // The generation time below the print date; a form at least 340 x 275.
  void ArrangeSystemPage() override;

  // F2 on the generation date, start date or end date opens the date
  // picker on the field's date.
  void DoF2(uint16_t key, TControl* control) override;

  // Builds the periodic page on its first opening after initialisation
  // (the date conditions offered with their rules off), else reloads the
  // selected rule and the cycle style's panel. The start date becomes today
  // only when it is built or empty.
  virtual void InitPeriodPage();
  // The editors into the selected rule, keeping its "D"/"M" kind.
  virtual void StoreDynamicFieldRule();
  // The selected rule into the editors.
  void LoadDynamicFieldRule();

  // The next runs of the page's schedule into lbNextRuns, each with the
  // run time when it is one.
  void UpdateNextRuns();

  // The cycle style chosen on the page.
  TCycleStyle CycleStyle() const;
  // The page's cycle fields, as BuildCyclePattern takes them.
  TCycleInput CycleInput() const;

  // ---- Submission ----
  // Converts FConditions for the wire (every string a wide string from code
  // page 936; the record stays so) and sends it: Request, or Request1 with
  // the workstation name. The job number, or "ERROR" when the call raised.
  AnsiString SendJob(bool withWorkstation);
  // FConditions back to code page 936 bytes, for the client's own use.
  void JobFromWire();

  // ---- Handlers (published) ----
  // OK: builds the job and hands it to the report server; a job number is
  // announced (recorded only when a run request pressed OK) and kept for
  // the host, and the form closes unless the OK menu said stay; "ERROR"
  // reports E;000013 with the server's reason and keeps the form open.
  void btnOkClick(TObject* sender);
  // rdoQueue and rdoRealTime: no generation time.
  void rdoQueueClick(TObject* sender);
  void rdoExceptTimeClick(TObject* sender);
  // Every cycle style and month variant: its panel alone, its fields
  // required.
  void CycleStyleClick(TObject* sender);
  void CycleRangeClick(TObject* sender);
  void meCycleRang_2Change(TObject* sender);
  void meEndDateChange(TObject* sender);
  // Leaving the end date (after the date check passed): an end before the
  // start, as dates, reports E;100082 and keeps the focus and the text.
  void meEndDateExit(TObject* sender);
  // Any other schedule field changed: the preview follows.
  void ScheduleChange(TObject* sender);
  // Exits of the schedule fields (BaseOptU's exit rules).
  void CountExit(TObject* sender);
  void OffsetExit(TObject* sender);
  void meMonth_DExit(TObject* sender);
  void RunTimeExit(TObject* sender);
  void edEveryHourExit(TObject* sender);
  void edEveryHourKeyPress(TObject* sender, char& key);
  // The periodic toggle: down shows and opens the periodic page and fixes
  // the generation time to the schedule's; up goes back to the queue.
  void btnPeriodClick(TObject* sender);
  void cboconditionChange(TObject* sender);
  // The rule editors: a change-date check box enables its editors, a mode
  // its day count; entering any editor starts editing the rule.
  void ChangeDateClick(TObject* sender);
  void RuleModeChange(TObject* sender);
  void RuleEditorEnter(TObject* sender);
  void RuleEditorChange(TObject* sender);
  // Checking the notice enables its button and, when there is none yet,
  // makes the submitting user the one recipient.
  void chkNotifyClick(TObject* sender);
  // A page change with the periodic toggle down shows the first run in
  // edDate, edHour and edMin (an hourly cycle: now).
  void OptionPageChange(TObject* sender);
  // Cancel records the job as cancelled, then closes.
  void OptionCancelClick(TObject* sender);
  // Save: the scheme save dialog names the scheme and its date rules; the
  // scheme stores the report's controls and the list is reloaded.
  void OptionInsertClick(TObject* sender);
  // The recipients dialog on the current document, with the host's portal
  // settings.
  void btnNotifyClick(TObject* sender);
  // OK menu: close after the submission or stay.
  void btnSpdClick(TObject* sender);
  void miOKExitClick(TObject* sender);
  void miOKNoExitClick(TObject* sender);

private:
  void EnableRuleEditors(bool month);
  bool FPeriodOpened = false;
  // Set while a rule is written into the editors, whose check boxes then
  // click without meaning a change.
  bool FLoadingRule = false;
  // The page (system or periodic) a control lies on, or null.
  bool OnSchedulePages(const TControl* control) const;
};

// Registers the generation-options form and its resource; Calling it again
// is harmless.
void RegisterGenerationOptionClasses();
