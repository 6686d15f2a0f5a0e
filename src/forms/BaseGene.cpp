/*
 * Builds the base condition form: creation converts the scheme data sets' texts and wires the date
 * and required handlers, Initialize reads the host's parameters, opens the host services, checks
 * the program code against the form name and connects to the report's server object, and showing
 * sets the caption, focuses the first page and loads the schemes. FCompanyID gates Initialize so
 * it runs once per form. Exit checks report failure through FCheckFailed, which page changes read
 * before switching. FLastFocused and FPageEnterControls are kept clear of freed controls through
 * free notifications. The class record binds resource names to fields and handlers, and
 * ToolButton1's view cycle looks handlers up by those names.
 */
#include "forms/BaseGene.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "components/DBLabel.h"
#include "components/ExtPage.h"
#include "components/F2Button.h"
#include "components/SelectPnl.h"
#include "components/ZubRadioGroup.h"
#include "forms/BaseGeneU.h"
#include "forms/BaseOpt.h"
#include "forms/BaseRpt.h"
#include "forms/GeneConditionCF.h"
#include "forms/base/BaseForms.h"
#include "lib/LibRTTI.h"
#include "lib/LibStrs.h"
#include "platform/com/ComObj.h"
#include "platform/com/OleCall.h"
#include "platform/data/DB.h"
#include "platform/data/DBClient.h"
#include "platform/data/SConnect.h"
#include "platform/data/wwClientDataSet.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FlagScope.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/UpdateScope.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/ListViews.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ToolWin.h"
#include "platform/win/Locale.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"

// Generated from BaseGene.dfm (CMakeLists.txt).
void RegisterConditionFormResources();

namespace {

// The message text of an exception, whatever its class.
AnsiString ErrorText(const std::exception& error) {
  // Platform exceptions carry their text in Message; any other std::exception falls back to
  // what().
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

// True only for an array in which every dimension holds at least one element; a scalar, Null or an
// array with a zero-length dimension gives false.
bool IsNonEmptyArray(const Variant& value) {
  if (!value.IsArray()) return false;
  for (const TVarArrayBound& bound : value.Array().Bounds())
    if (bound.ElementCount() <= 0) return false;
  return true;
}

// Indexed by ToolButton1's Tag (0..3) and resolved by name through MethodAddress, so each string
// must match a Method name registered in StaticClass.
const char* const ViewHandlers[4] = {"ViewIconExecute", "ViewSmallIconExecute", "ViewListExecute",
                                     "ViewReportExecute"};

}  // namespace

TfrmBaseGene::TfrmBaseGene(TComponent* owner) : TZUBForm(owner) {
  // Setting names are looked up in FSysInfo without regard to case.
  FSysInfo.SetCaseSensitive(false);
}

// ---- Creation ----

void TfrmBaseGene::FormCreate(TObject* sender) {
  TZUBForm::FormCreate(sender);
  // Under code page 950 the date separator is taken from the locale instead of the default
  // settings.
  if (GetSystemCodePage() == "950") FormatSettings.DateSeparator = LocaleDateSeparator();
  // The pause is in milliseconds, so a hint stays up for 500 seconds.
  Application().SetHintHidePause(500000);
  FVersion = "870401-0.00.00";
  // An empty FCompanyID is what lets Initialize run; Initialize fills it from the host parameters,
  // so a second call returns false.
  FCompanyID.clear();
  FProgramID.clear();
  FProgramName.clear();
  FRequiredSpec.clear();
  FDateFields.clear();
  FMonthFields.clear();
  // These are the handlers the published OnDateFieldEnter, OnDateFieldExit and OnRequiredExit
  // properties hand out to the date and required field rules.
  FOnDateFieldEnter = TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
  FOnDateFieldExit = TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
  FOnRequiredExit = TNotifyEvent(this, &TfrmBaseGene::RequiredExit);
  FCheckFailed = false;
  FSystemPageReady = false;
  // The form itself stands for "no control": FocusChanged never asks the form for a free
  // notification on itself.
  FLastFocused = this;
  FChangingPage = false;
  FShowInfo = true;
  // The resource format holds no index definitions: the scheme table's one
  // index is declared here.
  if (ClientDataSet1 != nullptr) ClientDataSet1->AddIndex("Index1", "NCONDITION;CREATOR;PROGRAMME");
  // Virtual, so a layer's override runs here, after the scheme table's index exists.
  PrepareDataSets();
  FDateEnv.Clear();
}

void TfrmBaseGene::AfterConstruction() {
  TZUBForm::AfterConstruction();
  // Only components the form owns directly are made flat; buttons owned by a panel or frame keep
  // their style.
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
}

// Each owned TwwClientDataSet has its display labels converted for the interface; its string and
// memo fields get get-text and set-text conversions.
void TfrmBaseGene::PrepareDataSets() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* dataSet = dynamic_cast<TwwClientDataSet*>(Components(i));
    if (dataSet == nullptr) continue;
    dataSet->DisableControls();
    // Controls are re-enabled even when a conversion throws part way through the fields.
    const TScopeExit enable([dataSet] { dataSet->EnableControls(); });
    for (int f = 0; f < dataSet->FieldCount(); ++f) {
      TField* field = dataSet->Fields(f);
      field->SetDisplayLabel(VarToStr(Converter().ToUI(Variant(field->DisplayLabel()))));
      if (field->DataType() != ftString && field->DataType() != ftMemo) continue;
      // A handler already assigned, from the resource or a layer, is kept; only unassigned events
      // get the conversion.
      if (!field->OnGetText.Assigned())
        field->OnGetText = TFieldGetTextEvent::FromFunction([this](TField* sender, AnsiString& text, bool) {
          text = VarToStr(Converter().ToUI(Variant(sender->AsString())));
        });
      if (!field->OnSetText.Assigned())
        field->OnSetText = TFieldSetTextEvent::FromFunction([this](TField* sender, const AnsiString& text) {
          sender->SetAsString(VarToStr(Converter().FromUI(Variant(text))));
        });
    }
  }
}

// ---- Initialisation ----

void TfrmBaseGene::PostClose() { PostMessage(Handle(), WM_CLOSE); }

// What a fresh initialisation and the destruction both drop: the host's
// services and the lists built from the form's controls.
void TfrmBaseGene::ForgetServicesAndLists() {
  FSysInfo.Clear();
  FPageEnterControls.clear();
  FColours.Clear();
  FDateHandlers.Clear();
  FRequiredHandlers.Clear();
  // Assigning an empty Variant drops the form's reference to the host service.
  FLookupService = Variant();
  FQueryService = Variant();
  FSystemService = Variant();
}

// Returns false on a second call, on a failed connection or on any exception. It returns true on
// success and also after a program code mismatch, once the close has been posted.
bool TfrmBaseGene::Initialize(const Variant& hostParams) {
  if (!FCompanyID.empty()) return false;
  try {
    ForgetServicesAndLists();
    // SetupProgram's SetOwnConditionCount, reached through OpenServices, adds these fixed options
    // to the count, so the value is set first.
    FFixedOptions = 1;
    RecordError("");
    if (edPrintDate != nullptr) edPrintDate->SetText("");
    FRunRequest = Variant::Null();
    FRunByName = true;
    FAutoRun = false;

    // For bounds 0..4, high is 4: [3] gives the host window and [4] is stored. A non-array gives
    // high -1, so neither is read.
    const bool isList = hostParams.IsArray() && VarArrayDimCount(hostParams) == 1;
    const int32_t high = isList ? VarArrayHighBound(hostParams, 1) : -1;
    FHostWindow = 0;
    if (high >= 3) {
      const Variant& window = hostParams[3];
      // An empty or Null window value leaves FHostWindow at 0.
      FHostWindow = window.IsEmpty() || window.IsNull() ? 0 : static_cast<HWND>(window.AsInteger());
    }
    if (high > 3) {
      FHostParam4 = hostParams[4];
    } else {
      // With fewer than five parameters the error is shown and a close is queued, but
      // initialisation continues until that message is processed.
      ReportMessage("E;000038");
      PostClose();
    }
    Hide();
    // A Null parameter reads as ""; an unreadable one ends the reading.
    try {
      FUserID = VarToStr(hostParams[0]);
      FCompanyID = VarToStr(hostParams[1]);
      FDBName = VarToStr(hostParams[2]);
    } catch (const std::exception&) {
    }

    // Sets FProgramID, which the check below and the server class depend on.
    OpenServices();

    // Copy is 1-based: for a form named "frmXYZ1" and program "XYZ100", both sides give "XYZ",
    // compared without regard to case. A mismatch shows E;000036 and closes the form.
    if (!SameText(Copy(Name(), 4, 3), Copy(FProgramID, 1, 3))) {
      ReportMessage("E;000036");
      PostClose();
      return true;
    }

    // PrepareConnection closes MainMidas again itself; the connection is closed before its address
    // may change.
    MainMidas->Close();
    bool connected = PrepareConnection();
    if (connected) {
      ConfigureConnection(MainMidas);
      // A connection counts only when MainMidas has a server name, from the resource or
      // ConfigureConnection, and ObtainServer succeeds.
      connected = !MainMidas->ServerName().empty() && ObtainServer();
    }
    if (!connected) {
      ReportMessage("E;000006");
      PostClose();
      return false;
    }
  } catch (const std::exception& error) {
    // FCompanyID may already be set here, so a failed first call cannot be retried.
    RecordError(ErrorText(error));
    return false;
  }
  return true;
}

void TfrmBaseGene::OpenServices() {
  // The design colours, before any required mark exists.
  SaveColours(this);
  // Every OleCall from here on goes to FHostObject, which must already hold the host object. The
  // VersionType call is not guarded, so its failure reaches Initialize's catch.
  ObtainServices();
  FVersionType = OleCall(FHostObject, "VersionType").AsInteger();
  try {
    FProductCode = OleCall(FHostObject, "ProductID").AsInteger();
  } catch (const std::exception&) {
    // A host without ProductID gives product code 3.
    FProductCode = 3;
  }
  // SetupProgram resets FOptionFlags, and an override may set OPTION_LOOKUP_SERVICE, so it must
  // run before ObtainLookupService reads that bit.
  SetupProgram();
  ObtainLookupService();
}

void TfrmBaseGene::ObtainServices() {
  try {
    FSystemService = OleCall(FHostObject, "Com_Counter");
    // Loading all settings first lets the following named read, and any later SystemSetting, come
    // from FSysInfo.
    SystemSetting("");
    FCompanyName = SystemSetting("ORLAN002");
  } catch (const std::exception&) {
    // A failure in either the service call or the settings read leaves the form without a system
    // service.
    FSystemService = Variant();
  }
  try {
    FQueryService = OleCall(FHostObject, "Com_Validator");
  } catch (const std::exception&) {
    FQueryService = Variant();
  }
  // These refresh FDateFormat and FDateSign from the settings. They are outside the try blocks, so
  // their failure propagates to Initialize.
  DateFormat();
  DateSign();
}

void TfrmBaseGene::ObtainLookupService() {
  if ((FOptionFlags & OPTION_LOOKUP_SERVICE) == 0) return;
  try {
    FLookupService = OleCall(FHostObject, "Com_F2Window");
  } catch (const std::exception&) {
    FLookupService = Variant();
  }
}

void TfrmBaseGene::SetupProgram() {
  SetDateFields("edPrintDate");
  FReportKind = "R";
  // Nine matches the Env[1..9] entries FillEnvironment writes.
  FEnvCount = 9;
  FOptionFlags = 0;
  SetProgramCode(ProgramCodeFromModule(FModulePath));
  // With FFixedOptions 1 and FOptionCount 0, this gives FOptionCount 1.
  SetOwnConditionCount(0);
}

void TfrmBaseGene::SetProgramCode(const AnsiString& code) {
  // Code "xyz100" gives FProgramID "XYZ100" and server class "XYZ100S.Class1".
  FProgramID = UpperCase(code);
  FServerClass = FProgramID + "S.Class1";
  AnsiString name;
  try {
    Variant row;
    // The ADMMB row keyed by the program ID: [0] is the name, [4] "Y" wants the log, and [7], when
    // present, replaces the name under UI code page 437. With no row, the name stays empty.
    if (QueryTable("ADMMB", "01", false, row, VarArrayOf({Variant(FProgramID)}))) {
      name = VarToStr(row[0]);
      FWantLog = VarToStr(row[4]) == "Y";
      if (VarArrayHighBound(row, 1) >= 7 && GetUICodePage() == "437") name = VarToStr(row[7]);
    }
  } catch (const std::exception&) {
    // When the query throws, the program ID serves as the caption and logging is off.
    name = FProgramID;
    FWantLog = false;
  }
  FProgramName = name;
  FCaptionName = name;
}

void TfrmBaseGene::SetOwnConditionCount(int32_t count) {
  // The fixed options are added only while FOptionCount does not exceed FFixedOptions. With fixed
  // 1: from 0, count 0 gives 1; then count 5 gives 6; then count 3 gives 3, because 1 < 6.
  FOptionCount = count + (FFixedOptions < FOptionCount ? 0 : FFixedOptions);
}

// ---- Connection ----

bool TfrmBaseGene::PrepareConnection() {
  try {
    MainMidas->Close();
    THelmarIniC profile;
    // Messages already recorded, for instance while reading the profile, are shown and stop the
    // connection.
    if (!FMsgCodes.empty()) {
      ReportMessage(FMsgCodes);
      return false;
    }
    const Variant& servers = profile.ServerList();
    // A missing or malformed server list keeps the address and port from the resource and still
    // counts as ready.
    if (!servers.IsArray() || VarArrayDimCount(servers) != 2) return true;
    const int32_t column = VarArrayLowBound(servers, 2);
    if (VarArrayHighBound(servers, 2) < column || VarArrayHighBound(servers, 1) < 1) return true;
    // Rows 0 and 1 of the list's first column give address and port. A text port is trimmed first,
    // so " 211 " becomes 211.
    const AnsiString address = VarToStr(servers(0, column));
    const Variant& portValue = servers(1, column);
    const int32_t port = portValue.IsString() ? StrToInt(Trim(VarToStr(portValue))) : portValue.AsInteger();
    MainMidas->SetAddress(address);
    // Without a broker the connection uses the address and port set here.
    MainMidas->SetObjectBroker(nullptr);
    MainMidas->SetPort(port);
    return true;
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    return false;
  }
}

bool TfrmBaseGene::ObtainServer() {
  try {
    FAppServer = Variant();
    if (MainMidas->Connected()) MainMidas->Close();
    // A loopback address skips the socket: the server object is created in-process by its server
    // name and handed to the connection. FormDestroy relies on this flag to leave such a
    // connection unclosed.
    FLocalServer = MainMidas->Address() == "127.0.0.1";
    if (FLocalServer) {
      const Variant server = CreateOleObject(MainMidas->ServerName());
      MainMidas->SetAppServer(server);
      FAppServer = server;
    } else {
      MainMidas->Open();
      // If Open returns without connecting, FAppServer stays empty but the result is still true.
      if (MainMidas->Connected()) FAppServer = MainMidas->AppServer();
    }
    return true;
  } catch (const std::exception& error) {
    RecordError(ErrorText(error));
    return false;
  }
}

// Hook for layers: runs after the address is set and before the server object is obtained.
void TfrmBaseGene::ConfigureConnection(TSocketConnection*) {}

// ---- Showing ----

void TfrmBaseGene::SetShowCaption() { SetCaption(FCaptionName + "[" + FCompanyName + "]"); }

void TfrmBaseGene::FormShow(TObject* sender) {
  TZUBForm::FormShow(sender);
  SetShowCaption();
  if (pgOption->PageCount() > 0) {
    // Setting the page from code is followed by an explicit pgOptionChange so the first page's
    // first control takes the focus.
    pgOption->SetActivePageIndex(0);
    pgOptionChange(pgOption);
  }
  ConvertOnce();
  SetupSchemeColumns();
  // Schemes are reloaded on every show; the columns above are made only once.
  LoadSchemes();
}

void TfrmBaseGene::SetupSchemeColumns() {
  // The form may be shown again: the columns are made once.
  if (FColumnsReady) return;
  TListColumns* columns = lstCondition->Columns();
  columns->Clear();
  TListColumn* name = columns->Add();
  name->SetCaption(GetLangMsg("TfrmBaseGene", "sProjectName", true, "方案名称"));
  name->SetAlignment(taRightJustify);
  name->SetAutoSize(true);
  TListColumn* created = columns->Add();
  created->SetCaption(GetLangMsg("TfrmBaseGene", "sCreateTime", true, "创建时间"));
  created->SetAlignment(taLeftJustify);
  created->SetAutoSize(true);
  FColumnsReady = true;
}

// ---- Run requests and rights ----

void TfrmBaseGene::HandleRunRequest(const Variant& request) {
  // The request is stored even when it is malformed.
  FRunRequest = request;
  if (!IsNonEmptyArray(request)) return;
  // The layout is [mode, [byName, set]]. Mode 0 or 1 shows information. An accepted set auto-runs
  // for any mode but 0, and a mode above 2 goes to RunByMode instead of OK.
  const int32_t mode = request[VarArrayLowBound(request, 1)].AsInteger();
  FShowInfo = mode == 0 || mode == 1;
  FAutoRun = false;
  bool accepted = false;
  // Index 1 is read directly while the first element uses the array's low bound, so the request is
  // expected to be 0-based.
  if (VarArrayHighBound(request, 1) >= 1 && IsNonEmptyArray(request[1])) {
    const Variant& apply = request[1];
    FRunByName = apply[VarArrayLowBound(apply, 1)].AsBoolean();
    if (VarArrayHighBound(apply, 1) >= 1 && IsNonEmptyArray(apply[1])) {
      const Variant& set = apply[1];
      // By name the set is only checked against the form's components; by position ApplyRunValues
      // decides, and it refuses here.
      accepted = FRunByName ? CheckRunNames(set) : ApplyRunValues(set);
      FAutoRun = accepted && mode != 0;
    }
  }
  if (!Converted()) {
    // Run requests may arrive before the form is shown, so the conversion is done here too; under
    // code page 950 the caption is also turned to Big5 and set again.
    ConvertOnce();
    if (GetSystemCodePage() == "950") {
      FCaptionName = Converter().GBToBig5(FCaptionName);
      SetShowCaption();
    }
  }
  // Mode 3 with an accepted set calls RunByMode(3). An accepted mode 1 or 2 clicks OK. Mode 0 or a
  // refused set does nothing further.
  if (mode > 2 && accepted)
    RunByMode(mode);
  else if (FAutoRun)
    btnOk->Click();
}

bool TfrmBaseGene::CheckRunNames(const Variant& set) {
  bool ok = true;
  try {
    // Each entry's [1] names a component. An empty entry list passes, and an entry that cannot be
    // indexed throws and fails the check.
    const Variant& texts = set[VarArrayLowBound(set, 1)];
    if (!texts.IsArray()) {
      ok = false;
    } else {
      for (const Variant& entry : texts.Array().Elements()) {
        TComponent* component = FindComponent(VarToStr(entry[1]));
        // A name is known for a select panel, a combo box, or any component with ItemIndex,
        // Checked, Text or Lines.
        const bool known = component != nullptr &&
                           (component->Is<TSelectPanel>() || component->Is<TComboBox>() ||
                            HasPropByName(component, "ItemIndex") || HasPropByName(component, "Checked") ||
                            HasPropByName(component, "Text") || HasPropByName(component, "Lines"));
        if (!known) ok = false;
      }
    }
  } catch (const std::exception&) {
    ok = false;
  }
  // A passing check clears the accumulated messages; a failing one reports W;000014.
  ReportMessage(ok ? "" : "W;000014");
  return ok;
}

void TfrmBaseGene::LoadRights(const Variant& rights) {
  TUserRights parsed;
  // Rights are replaced only when parsing succeeds; otherwise the earlier ones stay.
  if (ParseRights(rights, parsed)) {
    FRightsMask = parsed.Mask;
    FRightPos7 = parsed.RightPos7;
    FRightPos8 = parsed.RightPos8;
    FBaseLimit = parsed.BaseLimit;
  }
  // RightsLoaded runs even when parsing failed.
  RightsLoaded();
}

// ---- Virtual operations with nothing to do here ----

void TfrmBaseGene::Spare1() {}
bool TfrmBaseGene::ApplyRunValues(const Variant&) { return false; }
void TfrmBaseGene::Spare2() {}
void TfrmBaseGene::RightsLoaded() {}
bool TfrmBaseGene::SchemeOpened() { return true; }
bool TfrmBaseGene::RunByMode(int32_t) { return true; }
void TfrmBaseGene::BeforeRestoreControl(TComponent*, const AnsiString&) {}
void TfrmBaseGene::AfterRestoreControl(TComponent*, const AnsiString&) {}

// ---- System page ----

void TfrmBaseGene::ArrangeSystemPage() {
  tsOption2->Font()->Assign(Font());
  // The system page uses the form's font, fixed at size 9, and the form is grown to at least 315
  // by 110.
  tsOption2->Font()->SetSize(9);
  if (Height() < 110) SetHeight(110);
  if (Width() < 315) SetWidth(315);
  lblToday->SetAutoSize(true);
  lblToday->SetLeft(8);
  lblToday->SetTop(12);
  edPrintDate->SetLeft(60);
  edPrintDate->SetTop(8);
  edPrintDate->SetWidth(85);
  // Switching alignment off first makes the setter act even when it was already on, so the button
  // is aligned again after the edit has moved.
  btnPrintDate->SetAutoAlign(false);
  btnPrintDate->SetAutoAlign(true);
}

void TfrmBaseGene::tsOption2Show(TObject*) {
  // The layout is done only the first time the page shows.
  if (FSystemPageReady) return;
  ArrangeSystemPage();
  FSystemPageReady = true;
}

// ---- Pages ----

void TfrmBaseGene::pgOptionChange(TObject*) {
  TTabSheet* page = pgOption->ActivePage();
  if (page == nullptr) return;
  // Tab orders are walked from 0 upward over the page's direct windowed children, and the first
  // enabled, visible one takes the focus. A gap ends the search: with orders 0 (disabled) and 2,
  // nothing is focused.
  for (int order = 0;; ++order) {
    TWinControl* found = nullptr;
    for (int i = 0; i < page->ControlCount() && found == nullptr; ++i) {
      auto* child = dynamic_cast<TWinControl*>(page->Controls(i));
      if (child != nullptr && child->TabOrder() == order) found = child;
    }
    if (found == nullptr) return;
    // A hidden control cannot take the focus either: look further.
    if (!found->Enabled() || !found->Visible()) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(found)) {
      // A range panel, or a user-choice panel set to a range, focuses its begin edit; any other
      // panel focuses its list box.
      const bool range = panel->Style() == sp_Range || (panel->Style() == sp_UserChoice && panel->UserChoice());
      TWinControl* inner = range ? static_cast<TWinControl*>(panel->edBegin) : panel->ListBox;
      inner->SetFocus();
    } else {
      found->SetFocus();
    }
    return;
  }
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& allowChange) {
  {
    // The active control's exit check runs with the page change marked; a check that fails sets
    // FCheckFailed and so vetoes the switch.
    const TFlagScope changing(FChangingPage);
    FCheckFailed = false;
    if (TWinControl* active = ActiveControl()) {
      TWinControl* target = active;
      // A control inside a select panel is checked through the panel's OnExit, where the checks
      // are attached.
      if (auto* panel = dynamic_cast<TSelectPanel*>(active->Owner())) target = panel;
      const TNotifyEvent handler = target->OnExit();
      if (handler.Assigned()) handler(target);
    }
  }
  allowChange = !FCheckFailed;
}

// ---- Keys ----

void TfrmBaseGene::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  switch (key) {
    case VK_ESCAPE:
      Close();
      return;
    case VK_F1: {
      const AnsiString topic = HelpTopic(FProgramID);
      if (!topic.empty())
        OleCall(FHostObject, "CallHelp", {VarArrayOf({Variant(Copy(FProgramID, 1, 3)), Variant(topic)})});
      return;
    }
    case VK_F2:
      DoF2(key, ActiveControl());
      return;
    case 'V':
      // Only exactly Ctrl+Alt+V opens the module file's properties; extra shift keys are ignored.
      if (shift == TShiftState{ssCtrl, ssAlt}) ShellExecute("properties", FModulePath);
      return;
    case VK_TAB:
      if (!ctrl) return;
      pgOption->SelectNextPage(!shift.Contains(ssShift));
      // Clearing the key keeps the focused control from also acting on Ctrl+Tab.
      key = 0;
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (!ctrl) return;
      // Ctrl+PgDn goes to the next page, Ctrl+PgUp to the previous one.
      pgOption->SelectNextPage(key == VK_NEXT);
      key = 0;
      return;
    default:
      return;
  }
}

namespace {

bool IsPageEnter(const std::vector<TWinControl*>& list, const TWinControl* control) {
  auto listed = [&list](const TComponent* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  };
  // Inside a select panel only the final edit or the list box counts, and only when the panel is
  // listed; a button of a radio group counts when the group is listed.
  if (auto* panel = dynamic_cast<TSelectPanel*>(control->Owner()))
    return (control == panel->edFinal || control == panel->ListBox) && listed(panel);
  if (auto* group = dynamic_cast<TZubRadioGroup*>(control->Owner()); group != nullptr && control->Is<TButtonControl>())
    return listed(group);
  return listed(control);
}

}  // namespace

void TfrmBaseGene::FormKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  TWinControl* active = ActiveControl();
  if (active == nullptr) return;
  auto* memo = dynamic_cast<TCustomMemo*>(active);
  // CaretPos.Y is 0-based, so line is 1 or 2 while the caret is on a memo's first two lines; there
  // Enter stays a newline.
  const int line = memo != nullptr ? memo->CaretPos().Y + 1 : 0;
  if (auto* grid = dynamic_cast<TDrawGrid*>(active)) {
    key = 0;
    // Enter moves right; from the last column it wraps to the first non-fixed column of the next
    // row. At the last row a row is added: with RowCount 5 and Row 4, RowCount becomes 6 and Row
    // 5.
    if (grid->Col() >= grid->ColCount() - 1) {
      if (grid->Row() >= grid->RowCount() - 1) grid->SetRowCount(grid->RowCount() + 1);
      grid->SetCol(grid->FixedCols());
      grid->SetRow(grid->Row() + 1);
    } else {
      grid->SetCol(grid->Col() + 1);
    }
    return;
  }
  const bool isGrid = dynamic_cast<TCustomGrid*>(active) != nullptr;
  if (IsPageEnter(FPageEnterControls, active)) {
    if (memo != nullptr && line <= 2) return;
    if (!isGrid) {
      key = 0;
      // On the last page Enter is swallowed and the focus stays.
      if (pgOption->ActivePageIndex() < pgOption->PageCount() - 1) pgOption->SelectNextPage(true);
      return;
    }
    key = 0;
    SelectNext(active, true, true);
    return;
  }
  if (memo != nullptr && line <= 2) return;
  key = 0;
  SelectNext(active, true, true);
}

void TfrmBaseGene::DoF2(uint16_t, TControl* control) {
  auto* windowed = dynamic_cast<TWinControl*>(control);
  // Focusing first makes the previous control's exit check run before the date picker opens.
  if (windowed != nullptr && windowed->CanFocus()) windowed->SetFocus();
  if (control != nullptr && control == edPrintDate) {
    AnsiString picked;
    PickDate(edPrintDate->Text(), picked);
    edPrintDate->SetText(picked);
  }
}

// ---- Scheme list views ----

void TfrmBaseGene::SetView(int style) {
  {
    // Item updates are held while the style changes, so the list repaints once.
    const TUpdateScope update(*lstCondition->Items());
    lstCondition->SetViewStyle(static_cast<TViewStyle>(style));
  }
  TMenuItem* items[4] = {N7, N8, N9, N10};
  // N7..N10 follow the order vsIcon, vsSmallIcon, vsList, vsReport, that is 0..3.
  items[style]->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject*) { SetView(vsIcon); }
void TfrmBaseGene::ViewSmallIconExecute(TObject*) { SetView(vsSmallIcon); }
void TfrmBaseGene::ViewListExecute(TObject*) { SetView(vsList); }
void TfrmBaseGene::ViewReportExecute(TObject*) { SetView(vsReport); }

void TfrmBaseGene::ToolButton1Click(TObject* sender) {
  // The Tag cycles 0, 1, 2, 3, 0; from Tag 3 the next click shows icons.
  ToolButton1->SetTag((ToolButton1->Tag() + 1) % 4);
  // A name with no registered method gives a null address, and then nothing runs.
  const TNotifyEvent handler(TMethod{MethodAddress(ViewHandlers[ToolButton1->Tag()]), this});
  if (handler.Assigned()) handler(sender);
}

// Keys on the scheme list do nothing of the form's own.
void TfrmBaseGene::lstConditionKeyDown(TObject*, uint16_t&, TShiftState) {}

void TfrmBaseGene::btnInsertClick(TObject*) {
  // Leaving the active control runs its check first.
  if (pnlCondition->CanFocus()) pnlCondition->SetFocus();
  if (FCheckFailed) return;
}

// ---- OK, cancel, close ----

void TfrmBaseGene::btnOkClick(TObject*) {}
void TfrmBaseGene::btnCancelClick(TObject*) { Close(); }
// caFree frees the form on close, which runs FormDestroy.
void TfrmBaseGene::FormClose(TObject*, TCloseAction& action) { action = caFree; }

void TfrmBaseGene::FormDestroy(TObject*) {
  ForgetServicesAndLists();
  // A loopback server had no socket opened, so only a remote connection is closed.
  if (!FLocalServer && MainMidas != nullptr) MainMidas->Close();
  FAppServer = Variant();
  FHostObject = Variant();
  FDateEnv.Clear();
}

// ---- Window messages ----

void TfrmBaseGene::FocusChanged(TWinControl* control) {
  // The form watches only the last focused control: the old control's free notification is dropped
  // and the new one's requested, so Notification can clear the pointer when that control is freed.
  TControl* focused = control != nullptr ? static_cast<TControl*>(control) : this;
  if (focused != FLastFocused) {
    if (FLastFocused != nullptr && FLastFocused != this) FLastFocused->RemoveFreeNotification(this);
    FLastFocused = focused;
    if (focused != this) focused->FreeNotification(this);
  }
  TZUBForm::FocusChanged(control);
}

void TfrmBaseGene::Notification(TComponent* component, TOperation operation) {
  TZUBForm::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FLastFocused) FLastFocused = nullptr;
  // Every occurrence of the freed component is removed, so IsPageEnter never compares against a
  // freed control.
  std::erase(FPageEnterControls, component);
}

LRESULT TfrmBaseGene::ControlMessage(TControl* control, WPARAM) {
  // Every control message is handled as F2 on that control; wParam is not used.
  DoF2(VK_F2, control);
  return 0;
}

LRESULT TfrmBaseGene::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Moving or resizing the form makes the host window repaint at once.
  if (msg == WM_MOVE) RepaintHost();
  return TZUBForm::WndProc(msg, wParam, lParam);
}

void TfrmBaseGene::FormResize(TObject*) { RepaintHost(); }

void TfrmBaseGene::RepaintHost() { UpdateWindow(FHostWindow); }

// ---- Class record and registration ----

const TClass& TfrmBaseGene::StaticClass() {
  // Built once on first use. Field names must match the resource's component names, and Method
  // names the resource's handler names and ViewHandlers.
  static const TClass& record = []() -> const TClass& {
    using F = TfrmBaseGene;
    TClassBuilder<F> b;
    b.Field("pgOption", &F::pgOption)
        .Field("tsOption1", &F::tsOption1)
        .Field("tsOption2", &F::tsOption2)
        .Field("lblToday", &F::lblToday)
        .Field("btnPrintDate", &F::btnPrintDate)
        .Field("edPrintDate", &F::edPrintDate)
        .Field("Panel1", &F::Panel1)
        .Field("btnOk", &F::btnOk)
        .Field("btnCancel", &F::btnCancel)
        .Field("MainMidas", &F::MainMidas)
        .Field("ObjBroker", &F::ObjBroker)
        .Field("muOperation", &F::muOperation)
        .Field("N2", &F::N2)
        .Field("N3", &F::N3)
        .Field("mnList", &F::mnList)
        .Field("N7", &F::N7)
        .Field("N8", &F::N8)
        .Field("N9", &F::N9)
        .Field("N10", &F::N10)
        .Field("ClientDataSet1", &F::ClientDataSet1)
        .Field("pnlCondition", &F::pnlCondition)
        .Field("lblCondition", &F::lblCondition)
        .Field("ToolBar1", &F::ToolBar1)
        .Field("btnInsert", &F::btnInsert)
        .Field("btnOpen", &F::btnOpen)
        .Field("btnDelete", &F::btnDelete)
        .Field("ToolButton1", &F::ToolButton1)
        .Field("lstCondition", &F::lstCondition)
        .Field("ImageList2", &F::ImageList2)
        .Field("ImageList1", &F::ImageList1)
        .Field("Splitter1", &F::Splitter1)
        .Property("OnDateFieldEnter", &F::OnDateFieldEnter)
        .Property("OnDateFieldExit", &F::OnDateFieldExit)
        .Property("OnRequiredExit", &F::OnRequiredExit)
        .Property("WantLog", &F::WantLog, &F::SetWantLog)
        .Method("FormCreate", &F::FormCreate)
        .Method("FormClose", &F::FormClose)
        .Method("FormDestroy", &F::FormDestroy)
        .Method("FormKeyDown", &F::FormKeyDown)
        .Method("FormKeyPress", &F::FormKeyPress)
        .Method("FormShow", &F::FormShow)
        .Method("FormResize", &F::FormResize)
        .Method("btnOkClick", &F::btnOkClick)
        .Method("btnCancelClick", &F::btnCancelClick)
        .Method("pgOptionChange", &F::pgOptionChange)
        .Method("pgOptionChanging", &F::pgOptionChanging)
        .Method("tsOption2Show", &F::tsOption2Show)
        .Method("ViewIconExecute", &F::ViewIconExecute)
        .Method("ViewSmallIconExecute", &F::ViewSmallIconExecute)
        .Method("ViewListExecute", &F::ViewListExecute)
        .Method("ViewReportExecute", &F::ViewReportExecute)
        .Method("ToolButton1Click", &F::ToolButton1Click)
        .Method("btnOpenClick", &F::btnOpenClick)
        .Method("btnDeleteClick", &F::btnDeleteClick)
        .Method("btnInsertClick", &F::btnInsertClick)
        .Method("lstConditionEdited", &F::lstConditionEdited)
        .Method("lstConditionKeyDown", &F::lstConditionKeyDown)
        .Method("DateFieldEnter", &F::DateFieldEnter)
        .Method("DateFieldExit", &F::DateFieldExit)
        .Method("RequiredExit", &F::RequiredExit)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterConditionFormClasses() {
  // Data and base form classes come first, then this class, then the forms and classes it uses;
  // the resource is registered last because it refers to all of them.
  RegisterDataClasses();
  RegisterBaseFormClasses();
  RegisterClass(TfrmBaseGene::StaticClass());
  RegisterGeneConditionClasses();
  RegisterGenerationOptionClasses();
  RegisterReportOutputClasses();
  RegisterConditionFormResources();
}
