/*
 * Report-generation options form built on TfrmBaseOpt: it adds output bits, a date type and footer
 * and sign-off codes whose lines come from CMSMS, and writes them into the job's environment,
 * option texts and option values. Three buttons submit a job: btnQueryClick runs the report's
 * server library directly, btnDesignClick registers and runs the job and then opens it through a
 * queue COM object, and btnWebDesignClick does the same with kind "CR" and opens a web report
 * address. TBusyButton keeps each button off during its run, and the NoteCodeUnknown and
 * SignInCodeUnknown flags keep an unchecked code out of any job. StaticClass registers fields and
 * handlers by name.
 */
#include "forms/BaseRpt.h"

#include <exception>

#include "components/F2Button.h"
#include "forms/BaseOptU.h"
#include "forms/BaseRptU.h"
#include "forms/RunningWinCF.h"
#include "lib/LibStrs.h"
#include "platform/com/ComObj.h"
#include "platform/com/OleCall.h"
#include "platform/net/XMLHTTP.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VarConvert.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Shell.h"

namespace {

// One dimension with at least one element; each table answer is checked with this before any slot
// is read.
bool NonEmptyArray(const Variant& value) {
  return value.IsArray() && VarArrayDimCount(value) == 1 && VarArrayHighBound(value, 1) >= VarArrayLowBound(value, 1);
}

// The RTL Exception's own message is preferred; other exceptions give what().
AnsiString ErrorText(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

// A button that starts a submission is off while it runs and gets its own
// state back afterwards, whatever happens (a run request may press one the
// rules keep disabled).
class TBusyButton {
public:
  // The state is captured before disabling, so the destructor can put back exactly what it found.
  explicit TBusyButton(TBitBtn* button) : FButton(button), FWasEnabled(button->Enabled()) {
    button->SetEnabled(false);
  }
  // Restores the captured state, not a fixed true, so a button that was disabled stays disabled.
  ~TBusyButton() { FButton->SetEnabled(FWasEnabled); }
  TBusyButton(const TBusyButton&) = delete;
  TBusyButton& operator=(const TBusyButton&) = delete;

private:
  TBitBtn* FButton;
  bool FWasEnabled;
};

// Shown as it stands, not through the language texts, when the web site lookup fails.
const char* const NoWebSiteText = "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";

}  // namespace

TfrmBaseRpt::TfrmBaseRpt(TComponent* owner) : TfrmBaseOpt(owner) {}

void TfrmBaseRpt::AfterConstruction() {
  TfrmBaseOpt::AfterConstruction();
  // Created once here and reused by every OpenWebReport request.
  XMLHTTP = NewObject<TXMLHTTP>(this);
  // Places the web button 15 pixels right of btnPeriod; skipped while either is not bound.
  if (btnWebDesign != nullptr && btnPeriod != nullptr) btnWebDesign->SetLeft(btnPeriod->Left() + btnPeriod->Width() + 15);
}

// ---- Set-up ----

void TfrmBaseRpt::SetupProgram() {
  TfrmBaseOpt::SetupProgram();
  FEnvCount = 14;
  FFixedOptions = 4;
  SetOwnConditionCount(0);
  // The kind starts as "R"; btnWebDesignClick also returns it to "R" after each web run.
  FReportKind = "R";
  // The starting output choice; chkViewClick replaces it.
  OutputBits = 1;
  // DateFormat's 1-based value becomes the combo's 0-based index; FillOptionValues adds the 1
  // back.
  cboDateType->SetItemIndex(DateFormat() - 1);
  for (TEdit* line : {edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3}) line->SetMaxLength(255);
  SetWidth(Width() + 80);
}

bool TfrmBaseRpt::Initialize(const Variant& hostParams) {
  if (!TfrmBaseOpt::Initialize(hostParams)) return false;
  bool ok = true;
  try {
    LoadNoteDefaults();
    if (FReportKind == "F") {
      // An F report carries three more own options, the font slots FillOptionTexts and
      // FillOptionValues write at FOptionCount - 6 to - 4, and gets no direct query button.
      SetOwnConditionCount(FOptionCount + 3);
      FFixedOptions += 3;
      btnQuery->SetVisible(false);
    }
    // SYS026 of "2" drops the combo's last two date types; the loop stops early on a shorter list.
    if (SystemSetting("SYS026") == "2") {
      TStrings* items = cboDateType->Items();
      for (int i = 0; i < 2 && items->Count() > 0; ++i) items->Delete(items->Count() - 1);
    }
    // Each UI convert mode picks the font name an F report carries; any other mode leaves it
    // empty.
    switch (GetUIConvertMode()) {
      case 0:
        FontName = "宋体";
        break;
      // The name a traditional-Chinese system knows its Ming font by, on a
      // Big5 system too.
      case 2:
        FontName = "MingLiU";
        break;
      case 4:
        FontName = "SimSun";
        break;
      default:
        FontName.clear();
    }
  } catch (const std::exception& error) {
    // A failure records its message and makes Initialize return false, but the button rules are
    // still applied.
    RecordError(ErrorText(error));
    ok = false;
  }
  ApplyButtonRules();
  return ok;
}

void TfrmBaseRpt::ApplyButtonRules() {
  // Both run the report's server library in this client.
  btnQuery->SetEnabled(FLocalServer);
  btnDesign->SetEnabled(FLocalServer);
  Variant row;
  // An ADMMB row for the upper-cased program ID with "Y" in slot 3 turns the query button off even
  // on a local server.
  if (QueryTable("ADMMB", "11", false, row, VarArrayOf({Variant(UpperCase(FProgramID))})) && NonEmptyArray(row) &&
      VarArrayHighBound(row, 1) >= 3 && VarToStr(row[3]) == "Y")
    btnQuery->SetEnabled(false);
}

void TfrmBaseRpt::LoadNoteDefaults() {
  // Both buttons start enabled, so without a CMSMT row the fields stay editable.
  btnNote->SetEnabled(true);
  btnSignIn->SetEnabled(true);
  Variant found;
  // The row needs twelve slots: 0 code, 1 on flag and 3 to 5 lines for the note; 6 code, 7 on flag
  // and 9 to 11 lines for the sign-off.
  if (QueryTable("CMSMT", "01", false, found, VarArrayOf({Variant(FProgramID)})) && NonEmptyArray(found) &&
      VarArrayHighBound(found, 1) >= 11) {
    Variant row;
    ToDisplay(found, row);
    edNoteID->SetText(VarToStr(row[0]));
    edNote1->SetText(VarToStr(row[3]));
    edNote2->SetText(VarToStr(row[4]));
    edNote3->SetText(VarToStr(row[5]));
    btnNote->SetEnabled(VarToStr(row[1]) == "Y");
    edSignInID->SetText(VarToStr(row[6]));
    edSignIn1->SetText(VarToStr(row[9]));
    edSignIn2->SetText(VarToStr(row[10]));
    edSignIn3->SetText(VarToStr(row[11]));
    btnSignIn->SetEnabled(VarToStr(row[7]) == "Y");
  }
  // Read-only follows each button, which the row's flags have just set.
  for (TEdit* edit : {edNoteID, edNote1, edNote2, edNote3}) edit->SetReadOnly(!btnNote->Enabled());
  for (TEdit* edit : {edSignInID, edSignIn1, edSignIn2, edSignIn3}) edit->SetReadOnly(!btnSignIn->Enabled());
}

// ---- The job ----

void TfrmBaseRpt::SetExtName(const AnsiString& text) { ExtName = ReportExtName(text); }

bool TfrmBaseRpt::FillEnvironment(Variant& env, int32_t count) {
  if (!TfrmBaseOpt::FillEnvironment(env, count)) return false;
  // An array too short for the two is reported by the size check.
  if (!env.IsArray() || VarArrayHighBound(env, 1) < 14) return true;
  // Only the low three bits of OutputBits go out.
  env[13] = Variant(OutputBits & 7);
  env[14] = Variant(ExtName);
  return true;
}

bool TfrmBaseRpt::FillOptionTexts(Variant& texts, int32_t last) {
  if (!TfrmBaseOpt::FillOptionTexts(texts, last)) return false;
  try {
    // The last three slots name the sign-off, note and date type groups together with their
    // control names.
    texts[FOptionCount - 3] = VarArrayOf({Variant(grpSignIn->Caption()), Variant("grpSignIn")});
    texts[FOptionCount - 2] = VarArrayOf({Variant(grpNote->Caption()), Variant("grpNote")});
    texts[FOptionCount - 1] = VarArrayOf({Variant(lblDateType->Caption()), Variant("cboDateType")});
    if (FReportKind == "F") {
      const struct {
        const char* Key;
        const char* Default;
      } fonts[] = {{"sFont", "字型"}, {"sFontSize", "字型大小"}, {"sRepWidth", "报表可印宽度"}};
      for (int i = 0; i < 3; ++i) {
        Variant shown;
        // Each caption comes from the language table, falling back to the given default, and is
        // converted for display; its control name is left empty.
        ToDisplay(Variant(GetLangMsg("TfrmBaseRpt", fonts[i].Key, true, fonts[i].Default)), shown);
        texts[FOptionCount - 6 + i] = VarArrayOf({shown, Variant(AnsiString())});
      }
    }
  } catch (const std::exception&) {
    // Any failure, such as a slot outside the array, gives false.
    return false;
  }
  return true;
}

bool TfrmBaseRpt::FillOptionValues(Variant& values, int32_t last) {
  // An unknown code never reaches a job: it is checked again first.
  if (NoteCodeUnknown && !CheckNoteCode(false)) return false;
  if (SignInCodeUnknown && !CheckNoteCode(true)) return false;
  if (!TfrmBaseOpt::FillOptionValues(values, last)) return false;
  try {
    // Each group's slot holds its print check box caption and state, then the code and three
    // lines.
    values[FOptionCount - 3] =
        VarArrayOf({Variant(chkSignInEPPrint->Caption()), Variant(chkSignInEPPrint->Checked()),
                    Variant(edSignInID->Text()), Variant(edSignIn1->Text()), Variant(edSignIn2->Text()),
                    Variant(edSignIn3->Text())});
    values[FOptionCount - 2] =
        VarArrayOf({Variant(chkNoteEPPrint->Caption()), Variant(chkNoteEPPrint->Checked()), Variant(edNoteID->Text()),
                    Variant(edNote1->Text()), Variant(edNote2->Text()), Variant(edNote3->Text())});
    // The date type goes as its 1-based index and shown text.
    values[FOptionCount - 1] = VarArrayOf({Variant(cboDateType->ItemIndex() + 1), Variant(cboDateType->Text())});
    if (FReportKind == "F") {
      values[FOptionCount - 6] = Variant(FontName);
      values[FOptionCount - 5] = Variant(FontSize);
      values[FOptionCount - 4] = Variant(PrintWidth);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// ---- The system page and schemes ----

void TfrmBaseRpt::ArrangeSystemPage() {
  TfrmBaseOpt::ArrangeSystemPage();
  // A minimum size of 585 by 460 is enforced before the fixed coordinates below are set.
  if (Width() < 585) SetWidth(585);
  if (Height() < 460) SetHeight(460);
  lblDateType->SetLeft(160);
  lblDateType->SetTop(12);
  cboDateType->SetLeft(212);
  cboDateType->SetTop(8);
  grpGenTime->SetTop(31);
  grpGenTime->SetWidth(225);
  grpGenType->SetBounds(242, 31, 146, 62);
  chkNotify->SetLeft(241);
  chkNotify->SetTop(120);
  btnNotify->SetLeft(350);
  btnNotify->SetTop(116);
  grpNote->SetBounds(8, 152, 420, 99);
  grpSignIn->SetBounds(8, 256, 420, 99);
  // Tab order follows this list from 0.
  int order = 0;
  for (TWinControl* control : {static_cast<TWinControl*>(edPrintDate), static_cast<TWinControl*>(cboDateType),
                               static_cast<TWinControl*>(grpGenTime), static_cast<TWinControl*>(grpGenType),
                               static_cast<TWinControl*>(chkNotify), static_cast<TWinControl*>(btnNotify),
                               static_cast<TWinControl*>(grpNote), static_cast<TWinControl*>(grpSignIn)})
    control->SetTabOrder(order++);
  // F2 on these buttons aims at the code edits, which DoF2 handles itself.
  btnNote->SetF2Control(edNoteID);
  btnNote->SetAutoAlign(true);
  btnSignIn->SetF2Control(edSignInID);
  btnSignIn->SetAutoAlign(true);
}

void TfrmBaseRpt::ListSchemeProperties() {
  TfrmBaseOpt::ListSchemeProperties();
  // Each edit in the two groups adds "name.text;" and each check box "name.checked;"; other
  // controls are skipped.
  for (TWinControl* group : {static_cast<TWinControl*>(grpNote), static_cast<TWinControl*>(grpSignIn)}) {
    for (int i = 0; i < group->ControlCount(); ++i) {
      TControl* control = group->Controls(i);
      if (dynamic_cast<TCustomEdit*>(control) != nullptr)
        FSchemeProps += control->Name() + ".text;";
      else if (dynamic_cast<TCustomCheckBox*>(control) != nullptr)
        FSchemeProps += control->Name() + ".checked;";
    }
  }
}

bool TfrmBaseRpt::RunByMode(int32_t mode) {
  // The base run comes first; mode 3 then presses design, mode 4 query, and the form closes
  // whatever the result.
  const bool result = TfrmBaseOpt::RunByMode(mode);
  if (mode == 3)
    btnDesign->Click();
  else if (mode == 4)
    btnQuery->Click();
  Close();
  return result;
}

// ---- Footer and sign-off ----

bool TfrmBaseRpt::CheckNoteCode(bool signIn) {
  // One routine serves both groups: signIn picks the sign-off edits, its unknown flag and CMSMS
  // type "2" instead of "1".
  TEdit* code = signIn ? edSignInID : edNoteID;
  TEdit* lines[3] = {signIn ? edSignIn1 : edNote1, signIn ? edSignIn2 : edNote2, signIn ? edSignIn3 : edNote3};
  bool& unknown = signIn ? SignInCodeUnknown : NoteCodeUnknown;
  const AnsiString typed = code->Text();
  // Lines are cleared first, so a failed lookup never leaves old lines under a new code.
  for (TEdit* line : lines) line->SetText("");
  unknown = false;
  // A blank code clears and counts as valid.
  if (Trim(typed).empty()) {
    code->SetText("");
    return true;
  }
  Variant row;
  if (QueryTable("CMSMS", "01", false, row, VarArrayOf({Variant(signIn ? "2" : "1"), Variant(typed)})) &&
      NonEmptyArray(row) && VarArrayHighBound(row, 1) >= 3) {
    code->SetText(typed);
    for (int i = 0; i < 3; ++i) lines[i]->SetText(VarToStr(row[i + 1]));
    return true;
  }
  // The typed code stays for the user to correct.
  unknown = true;
  ShowMessageCode("W", "000004", TMsgDlgButtons{}, {Variant(MessageText("R", signIn ? "100236" : "100235"))});
  // Focus moves only when the edit can take it; SelectAll marks the code for retyping.
  if (code->CanFocus()) code->SetFocus();
  code->SelectAll();
  return false;
}

void TfrmBaseRpt::CodeEnter(TObject* sender) {
  // Remembers the code as it was on entry, so the exit handlers look up only after a change.
  if (auto* edit = dynamic_cast<TEdit*>(sender)) LastCodeText = edit->Text();
}

void TfrmBaseRpt::edNoteIDExit(TObject*) {
  // A changed code is looked up, and so is an unchanged one that was last found unknown.
  if (edNoteID->Text() != LastCodeText || NoteCodeUnknown) CheckNoteCode(false);
}

void TfrmBaseRpt::edSignInIDExit(TObject*) {
  if (edSignInID->Text() != LastCodeText || SignInCodeUnknown) CheckNoteCode(true);
}

void TfrmBaseRpt::DoF2(uint16_t key, TControl* control) {
  // F2 anywhere but the two code edits goes to the base handling.
  if (control == nullptr || (control != edNoteID && control != edSignInID)) {
    TfrmBaseOpt::DoF2(key, control);
    return;
  }
  const bool signIn = control == edSignInID;
  Variant answer;
  QueryLookupData("CMSMS", "01", VarArrayOf({Variant(signIn ? "2" : "1")}), "", false, answer);
  // Only the answer's first row is used, and it needs five slots: the code at 0 and the lines at 2
  // to 4.
  if (!NonEmptyArray(answer)) return;
  const Variant& row = answer[VarArrayLowBound(answer, 1)];
  if (!NonEmptyArray(row) || VarArrayHighBound(row, 1) < 4) return;
  TEdit* code = signIn ? edSignInID : edNoteID;
  code->SetText(VarToStr(row[0]));
  // The unknown flag and LastCodeText are set so the following exit sees no change and runs no
  // second lookup.
  LastCodeText = code->Text();
  (signIn ? SignInCodeUnknown : NoteCodeUnknown) = false;
  (signIn ? edSignIn1 : edNote1)->SetText(VarToStr(row[2]));
  (signIn ? edSignIn2 : edNote2)->SetText(VarToStr(row[3]));
  (signIn ? edSignIn3 : edNote3)->SetText(VarToStr(row[4]));
}

// ---- Handlers ----

void TfrmBaseRpt::FormShow(TObject* sender) {
  TfrmBaseOpt::FormShow(sender);
  btnNote->SetF2Control(edNoteID);
  btnSignIn->SetF2Control(edSignInID);
  // The web button hides only when SYS181 is "N".
  btnWebDesign->SetVisible(SystemSetting("SYS181") != "N");
}

void TfrmBaseRpt::chkViewClick(TObject*) {
  if (chkView == nullptr || chkHTML == nullptr || chkDirectPrint == nullptr) return;
  const int32_t bits = OutputBitsOf(chkView->Checked(), chkHTML->Checked(), chkDirectPrint->Checked());
  // OutputBitsOf refuses this combination of boxes: a message shows and OutputBits keeps its last
  // value.
  if (bits < 0) {
    ShowMessageCode("I", "000005", TMsgDlgButtons{}, {});
    return;
  }
  OutputBits = bits;
}

void TfrmBaseRpt::btnPeriodClick(TObject* sender) {
  TfrmBaseOpt::btnPeriodClick(sender);
  // While the periodic button is down all three run buttons stay off; on release the web button
  // returns and the others follow ApplyButtonRules.
  if (btnPeriod->Down()) {
    btnQuery->SetEnabled(false);
    btnDesign->SetEnabled(false);
    btnWebDesign->SetEnabled(false);
    return;
  }
  btnWebDesign->SetEnabled(true);
  ApplyButtonRules();
}

// ---- Submissions ----

void TfrmBaseRpt::ShowLangError(const char* key, const char* defaultText) {
  ShowText(GetLangMsg("TfrmBaseRpt", key, true, defaultText), mtError, TMsgDlgButtons{mbOK});
}

void TfrmBaseRpt::ShowFailedRun() {
  Variant text;
  // The reason text and FMsgTexts are joined by a carriage return and converted for the interface.
  ToInterface(Variant(GetLangMsg("TfrmBaseRpt", "sFailedReason", true, "产生报表失败! 原因: ") + "\r" + FMsgTexts), text);
  ShowText(VarToStr(text), mtError, TMsgDlgButtons{mbOK});
}

bool TfrmBaseRpt::RunLibrary(const AnsiString& jobNumber) {
  bool ran = false;
  try {
    // Slot 2 of FConditions carries the condition values; with no conditions an empty variant is
    // passed.
    const Variant values = FConditions.IsArray() ? FConditions[2] : Variant();
    ran = RunServerLibrary(jobNumber, FProgramID, JobKeyOf(jobNumber), 1, values, FDBName, FReportKind, FServerClass,
                           FUserID, FCompanyID, ExtName);
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    ran = false;
  }
  // A run that could not start fails as loudly as one that raised.
  if (!ran) ShowFailedRun();
  return ran;
}

namespace {

void UpdateJobStatus(const Variant& server, const AnsiString& jobNumber, const AnsiString& messages) {
  try {
    Variant number(jobNumber);
    // The number is passed by reference in a named variant, with the run's messages and the
    // current time.
    OleCall(server, "UpdateStatus1", {Variant::ByRef(number), Variant(messages), Variant(Now())});
  } catch (const std::exception&) {
    // What the server keeps of the run is no reason to stop it.
  }
}

}  // namespace

void TfrmBaseRpt::btnQueryClick(TObject*) {
  // Declared first, so the button's state returns after every exit below.
  const TBusyButton busy(btnQuery);
  if (!BuildJobConditions()) return;
  AnsiString jobNumber;
  // A job is registered only when logging is wanted; otherwise jobNumber stays empty and the
  // library gets the key "0001".
  if (WantLog()) {
    jobNumber = SendJob(true);
    JobFromWire();
  }
  if (!RunLibrary(jobNumber)) return;
  // Messages show only when the first ;-field of FMsgTexts is not blank.
  if (!Trim(GetField(FMsgTexts, ";", 1)).empty()) {
    Variant text;
    ToInterface(Variant(FMsgTexts), text);
    ShowText(VarToStr(text), mtInformation, TMsgDlgButtons{mbOK});
  }
}

bool TfrmBaseRpt::RegisterAndRun(AnsiString& jobNumber, const AnsiString& runKind) {
  // SendJob answers with the job number or the failure marker.
  jobNumber = SendJob(true);
  if (IsJobFailure(jobNumber)) {
    // Outside any frame, as after OK.
    Variant code;
    ToInterface(Variant("E;000013;" + VarToStr(OleGet(FAppServer, "ErrorDescript"))), code);
    ReportMessage(VarToStr(code));
    return true;
  }
  // Status 1 and the number are recorded as the job's result, and FConditionsBuilt is cleared,
  // before the run.
  FJobStatus = 1;
  FJobResult = Variant(jobNumber);
  JobFromWire();
  FConditionsBuilt = false;
  // An empty runKind keeps the current report kind.
  if (!runKind.empty()) FReportKind = runKind;
  return RunLibrary(jobNumber);
}

void TfrmBaseRpt::btnDesignClick(TObject*) {
  const TBusyButton busy(btnDesign);
  if (!BuildJobConditions()) return;
  AnsiString jobNumber;
  if (!RegisterAndRun(jobNumber, "")) return;
  // The server's status update follows a successful run; its own failures are swallowed.
  UpdateJobStatus(FAppServer, jobNumber, FMsgTexts);
  // The running window stays up for the rest of the handler, through every return.
  TRunningWindowScope running(this);
  Variant queue;
  try {
    // A queue object is created on each click and released at the end.
    queue = CreateOleObject("VivarIzivozuD.Class1");
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    ShowLangError("sFailedRunJobQ", "启动队列管理员失败! ");
    return;
  }
  const Variant job = VarArrayOf({Variant(jobNumber), Variant(JobKeyOf(jobNumber)), Variant(FUserID), Variant(FProductCode)});
  int32_t result = -1;
  try {
    // OpenReport gets [job, user, true] with job as [number, key, user, product]; any result but
    // 0, or a raise, shows the open failure.
    result = OleCall(queue, "OpenReport", {VarArrayOf({job, Variant(FUserID), Variant(true)})}).AsInteger();
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
  }
  if (result != 0) ShowLangError("sFailedOpenRep", "开启报表失败! ");
  queue = Variant();
}

void TfrmBaseRpt::btnWebDesignClick(TObject*) {
  const TBusyButton busy(btnWebDesign);
  // RegisterAndRun sets the kind to "CR" for this run, so it goes back to "R" on every exit.
  const TScopeExit kind([this] { FReportKind = "R"; });
  if (!BuildJobConditions()) return;
  AnsiString jobNumber;
  if (!RegisterAndRun(jobNumber, "CR")) return;
  UpdateJobStatus(FAppServer, jobNumber, FMsgTexts);
  TRunningWindowScope running(this);
  bool opened = false;
  try {
    opened = OpenWebReport(jobNumber);
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    opened = false;
  }
  if (!opened) ShowLangError("sFailedOpenRep", "开启报表失败! ");
}

bool TfrmBaseRpt::OpenWebReport(const AnsiString& jobNumber) {
  AnsiString msgCode;
  Variant site;
  // The CMSMA lookup supplies the site; a failed check shows the fixed message and opens nothing.
  if (!CheckTableValue(Variant("CMSMA"), Variant("02"), VarArrayOf({Variant("")}), msgCode, "N", -1, site)) {
    ShowText(NoWebSiteText, mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  TWebReportQuery query;
  // The answer's first element is the site; an empty answer leaves Site unset.
  if (NonEmptyArray(site)) query.Site = VarToStr(site[VarArrayLowBound(site, 1)]);
  query.UserID = FUserID;
  query.CompanyID = FCompanyID;
  query.DbName = FDBName;
  query.Culture = WebReportCulture(GetUICodePage());
  query.ReportID = FProgramID;
  query.ExtName = ExtName;
  // Program ID, job number, job key and extension are joined: program P, number 12345678 and
  // extension E give P12345678123456780001E.
  query.MainTable = FProgramID + jobNumber + JobKeyOf(jobNumber) + ExtName;
  // SendKey is the current time to the second.
  query.SendKey = FormatDateTime("yyyymmddhhnnss", Now());
  // The main table names the report's file on the site.
  if (!IsPlainName(query.MainTable)) {
    ShowText("The web report's main table \"" + query.MainTable.substr(0, 40) +
                 "\" may hold only letters and digits",
             mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  AnsiString address;
  AnsiString error;
  // WebReportAddress either builds the address or gives its own error text.
  if (!WebReportAddress(query, address, error)) {
    ShowText(error, mtError, TMsgDlgButtons{mbOK});
    return false;
  }
  try {
    // The request is synchronous (third argument false) and is sent before any browser opens; a
    // raise records the error, shows the reason and returns true, so no second failure message
    // follows.
    XMLHTTP->open("GET", address, false, "", "");
    XMLHTTP->send("");
  } catch (const std::exception& failure) {
    RecordError(ErrorText(failure));
    Variant text;
    ToInterface(Variant(GetLangMsg("TfrmBaseRpt", "sFailedReason", true, "web报表网址配置不正确或无法访问！") + "\r" +
                        FMsgTexts),
                text);
    ShowText(VarToStr(text), mtError, TMsgDlgButtons{mbOK});
    return true;
  }
  try {
    // The automation browser opens at the top left, 1024 by 720, with menu bar, address bar and
    // toolbar off.
    Variant browser = CreateOleObject("InternetExplorer.Application");
    OlePut(browser, "Visible", Variant(true));
    OlePut(browser, "left", Variant(int32_t{0}));
    OlePut(browser, "top", Variant(int32_t{0}));
    OlePut(browser, "height", Variant(int32_t{720}));
    OlePut(browser, "width", Variant(int32_t{1024}));
    OlePut(browser, "menubar", Variant(int32_t{0}));
    OlePut(browser, "addressbar", Variant(int32_t{0}));
    OlePut(browser, "toolbar", Variant(int32_t{0}));
    OleCall(browser, "Navigate", {Variant(address)});
    return true;
  } catch (const std::exception&) {
    // No browser object: the desktop's opener shows it instead.
  }
  // The shell's open verb is the fallback; its error is recorded when that fails too.
  if (ShellExecute("open", address)) return true;
  RecordError(GetLastShellError());
  return false;
}

// ---- Registration ----

const TClass& TfrmBaseRpt::StaticClass() {
  // Built once on the first call and cached in a function-local static; the strings are the names
  // by which fields and handlers are found.
  static const TClass& record = []() -> const TClass& {
    using F = TfrmBaseRpt;
    TClassBuilder<F> b;
    b.Field("grpGenType", &F::grpGenType)
        .Field("chkView", &F::chkView)
        .Field("chkHTML", &F::chkHTML)
        .Field("chkDirectPrint", &F::chkDirectPrint)
        .Field("lblDateType", &F::lblDateType)
        .Field("cboDateType", &F::cboDateType)
        .Field("grpNote", &F::grpNote)
        .Field("lblNoteID", &F::lblNoteID)
        .Field("edNoteID", &F::edNoteID)
        .Field("btnNote", &F::btnNote)
        .Field("chkNoteEPPrint", &F::chkNoteEPPrint)
        .Field("lblNote1", &F::lblNote1)
        .Field("edNote1", &F::edNote1)
        .Field("lblNote2", &F::lblNote2)
        .Field("edNote2", &F::edNote2)
        .Field("lblNote3", &F::lblNote3)
        .Field("edNote3", &F::edNote3)
        .Field("grpSignIn", &F::grpSignIn)
        .Field("lblSignInID", &F::lblSignInID)
        .Field("edSignInID", &F::edSignInID)
        .Field("btnSignIn", &F::btnSignIn)
        .Field("chkSignInEPPrint", &F::chkSignInEPPrint)
        .Field("lblSignIn1", &F::lblSignIn1)
        .Field("edSignIn1", &F::edSignIn1)
        .Field("lblSignIn2", &F::lblSignIn2)
        .Field("edSignIn2", &F::edSignIn2)
        .Field("lblSignIn3", &F::lblSignIn3)
        .Field("edSignIn3", &F::edSignIn3)
        .Field("btnQuery", &F::btnQuery)
        .Field("btnDesign", &F::btnDesign)
        .Field("btnWebDesign", &F::btnWebDesign)
        .Method("FormShow", &F::FormShow)
        .Method("chkViewClick", &F::chkViewClick)
        .Method("CodeEnter", &F::CodeEnter)
        .Method("edNoteIDExit", &F::edNoteIDExit)
        .Method("edSignInIDExit", &F::edSignInIDExit)
        .Method("btnPeriodClick", &F::btnPeriodClick)
        .Method("btnQueryClick", &F::btnQueryClick)
        .Method("btnDesignClick", &F::btnDesignClick)
        .Method("btnWebDesignClick", &F::btnWebDesignClick)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterReportOutputClasses() {
  // The net and running-window classes register before the form class that uses them.
  RegisterNetClasses();
  RegisterRunningWindowClasses();
  RegisterClass(TfrmBaseRpt::StaticClass());
}
