// BaseGene: the condition form every report form descends from. It reads
// the host's parameters, obtains the host's system, query and lookup
// services, loads the company settings, derives the report program from the
// library's file name and connects to the report's server object; it owns
// the pages into which a report puts its conditions, the system page with
// the print date, the scheme list on the left, the keyboard conventions,
// run requests from the host, and the bookkeeping of messages looked up in
// the host's message table. Report layers plug in through the virtual
// operations, declared in the order the layers rely on.
//
// Sections: components; fields; virtual operations; messages; settings and
// services; operations for the controller; handlers.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/base/ZUBForm.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Events.h"

class TExtPageControl;
class TTabSheet;
class TDBLabel;
class TF2Button;
class TMaskEdit;
class TPanel;
class TBitBtn;
class TSocketConnection;
class TSimpleObjectBroker;
class TPopupMenu;
class TMenuItem;
class TwwClientDataSet;
class TLabel;
class TToolBar;
class TToolButton;
class TListView;
class TListItem;
class TImageList;
class TSplitter;
class TWinControl;
class TSelectPanel;

// The option bit that makes the form fetch the host's lookup service.
inline constexpr uint8_t OPTION_LOOKUP_SERVICE = 4;

class TfrmBaseGene : public TZUBForm {
  KULR_CLASS(TfrmBaseGene, TZUBForm)
  explicit TfrmBaseGene(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  TExtPageControl* pgOption = nullptr;
  TTabSheet* tsOption1 = nullptr;
  TTabSheet* tsOption2 = nullptr;
  TDBLabel* lblToday = nullptr;
  TF2Button* btnPrintDate = nullptr;
  TMaskEdit* edPrintDate = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;
  TSocketConnection* MainMidas = nullptr;
  TSimpleObjectBroker* ObjBroker = nullptr;
  TPopupMenu* muOperation = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TPopupMenu* mnList = nullptr;
  TMenuItem* N7 = nullptr;
  TMenuItem* N8 = nullptr;
  TMenuItem* N9 = nullptr;
  TMenuItem* N10 = nullptr;
  TwwClientDataSet* ClientDataSet1 = nullptr;
  TPanel* pnlCondition = nullptr;
  TLabel* lblCondition = nullptr;
  TToolBar* ToolBar1 = nullptr;
  TToolButton* btnInsert = nullptr;
  TToolButton* btnOpen = nullptr;
  TToolButton* btnDelete = nullptr;
  TToolButton* ToolButton1 = nullptr;
  TListView* lstCondition = nullptr;
  TImageList* ImageList2 = nullptr;
  TImageList* ImageList1 = nullptr;
  TSplitter* Splitter1 = nullptr;

  // ---- Published properties ----
  const TNotifyEvent& OnDateFieldEnter() const { return FOnDateFieldEnter; }
  const TNotifyEvent& OnDateFieldExit() const { return FOnDateFieldExit; }
  const TNotifyEvent& OnRequiredExit() const { return FOnRequiredExit; }
  bool WantLog() const { return FWantLog; }
  void SetWantLog(bool value) { FWantLog = value; }

  // ---- Fields ----
  Variant FHostObject;
  Variant FLookupService;
  Variant FQueryService;
  Variant FSystemService;
  int32_t FDateFormat = 1;
  AnsiString FDateSign = "/";
  uint8_t FOptionFlags = 0;
  AnsiString FUserID;
  AnsiString FCompanyID;
  AnsiString FCompanyName;
  AnsiString FDBName;
  AnsiString FVersion;
  TStringList FSysInfo;
  AnsiString FServerClass;
  int32_t FEnvCount = 0;
  AnsiString FCaptionName;
  int32_t FOptionCount = 0;
  AnsiString FProgramID;
  AnsiString FProgramName;
  std::vector<TWinControl*> FPageEnterControls;
  AnsiString FReportKind;
  int32_t FFixedOptions = 0;
  Variant FConditions;
  AnsiString FMsgCodes;
  AnsiString FMsgTexts;
  Variant FRunRequest;
  bool FRunByName = true;
  bool FAutoRun = false;
  HWND FHostWindow = 0;
  TStringList FColours;
  AnsiString FDateFields;
  AnsiString FMonthFields;
  TStringList FDateHandlers;
  TNotifyEvent FOnDateFieldEnter;
  TNotifyEvent FOnDateFieldExit;
  TStringList FRequiredHandlers;
  TNotifyEvent FOnRequiredExit;
  bool FCheckFailed = false;
  AnsiString FRightsMask;
  bool FRightPos7 = false;
  bool FRightPos8 = false;
  // Forgotten when the control is freed.
  TControl* FLastFocused = nullptr;
  bool FChangingPage = false;
  Variant FJobResult;
  // DLLRESULT_NONE, _SUBMITTED or _CANCELLED (kulr31/DLLBaseCtrller.h).
  int32_t FJobStatus = 0;
  bool FSystemPageReady = false;
  Variant FAppServer;
  Variant FHostParam4;
  int32_t FProductCode = 0;
  bool FShowInfo = true;
  AnsiString FSchemeProps;
  bool FWantLog = false;
  bool FConditionsBuilt = false;
  WideString FBaseLimit;
  AnsiString FModulePath;
  bool FLocalServer = false;
  AnsiString FRequiredSpec;
  TStringList FDateEnv;

  // ---- Virtual operations, in the order report layers rely on ----
  // The first time the system page shows: the print date's label, edit and
  // button, and a form large enough for them.
  virtual void ArrangeSystemPage();
  // FConditions from the fill operations below; false, with a message and
  // FConditions untouched, when they leave holes or wrong sizes.
  virtual bool BuildJobConditions();
  // The kind letter, counts and program code; layers call it first.
  virtual void SetupProgram();
  // The lookup service's phrase for this user as the control's text.
  virtual void ApplyPhrase(TControl* control);
  // Marks the fields of spec ("Name;Flag;Part,...") and takes over the
  // confirming buttons; the previous spec's marks and hooks go first.
  virtual void SetRequiredFields(const AnsiString& spec);
  // Loads the report's server library (program code + "S.DLL") from the
  // server profile's library folders, kept current by the file updater,
  // and runs it with the job; true when its controller ran without
  // raising (BaseGeneServerLib.cpp).
  virtual bool RunServerLibrary(const AnsiString& jobNumber, const AnsiString& programCode,
                                const AnsiString& jobKey, int32_t flag, const Variant& values,
                                const AnsiString& database, const AnsiString& reportKind,
                                const AnsiString& serverClass, const AnsiString& userId,
                                const AnsiString& companyId, const AnsiString& extName);
  // The display labels and text conversions of the form's scheme data sets.
  virtual void PrepareDataSets();
  // The host's services, the program and the lookup service.
  virtual void OpenServices();
  // Once per form: false when it already ran or the connection failed.
  virtual bool Initialize(const Variant& hostParams);
  virtual void Spare1();
  // Values[FFixedOptions + last]: the print date, compact or empty.
  virtual bool FillOptionValues(Variant& values, int32_t last);
  // A run request's conditions by position: nothing here (false).
  virtual bool ApplyRunValues(const Variant& values);
  virtual void Spare2();
  // Env[1..9]: program, counts, company, user, database, now, server
  // class, kind.
  virtual bool FillEnvironment(Variant& env, int32_t count);
  // Texts[last + FFixedOptions]: [lblToday's caption, "edPrintDate"].
  virtual bool FillOptionTexts(Variant& texts, int32_t last);
  // After LoadRights stored the user's rights.
  virtual void RightsLoaded();
  virtual void QueryLookupData(const AnsiString& table, const AnsiString& queryCode, const Variant& args,
                               const AnsiString& currentText, bool listMode, Variant& result);
  // After the address is set, before the server object is obtained.
  virtual void ConfigureConnection(TSocketConnection* connection);
  // ---- Condition schemes (BaseGeneSchemes.cpp; the save dialog in
  // GeneConditionCF) ----
  // Stores the values of props' items under name on the server; false,
  // with the reason shown and nothing stored, when a value cannot be
  // stored or the server refuses.
  virtual bool SaveScheme(const AnsiString& props, const AnsiString& name, bool replace);
  // Puts a scheme's values back into the controls; false when a line does
  // not fit its item (the items before it stay restored).
  virtual bool RestoreScheme(const AnsiString& props, const AnsiString& values);
  // The user's schemes of this program into lstCondition; false, the list
  // untouched, without a server object.
  virtual bool LoadSchemes();
  // What a date field stores: its date after its rule in FDateEnv
  // ("YYYYMMDD" or ""), for a select panel begin #3 end.
  AnsiString DateEnvValue(TComponent* component);
  // The report's condition texts ([caption, control name] by position
  // 1..FOptionCount) the save dialog names date fields by.
  Variant SchemeConditionTexts();
  // Whether name keeps its bytes through the conversion to the storage
  // code page (a character it cannot hold becomes "?").
  bool SchemeNameStorable(const AnsiString& name);
  // The stored "NCONDITION" of a list item: the key of its scheme.
  AnsiString SchemeKeyName(const TListItem* item) const;
  // The stored names of the list's items, by the item's Data - 1.
  std::vector<AnsiString> FSchemeNames;
  virtual bool SchemeOpened();
  // A run request of mode above 2: nothing here (true).
  virtual bool RunByMode(int32_t mode);
  virtual void BeforeRestoreControl(TComponent* component, const AnsiString& value);
  virtual void AfterRestoreControl(TComponent* component, const AnsiString& value);

  // F2 on control: focuses it; the print date opens the date picker.
  virtual void DoF2(uint16_t key, TControl* control);
  virtual void ObtainServices();
  virtual void ObtainLookupService();

  // ---- Messages ----
  // Records and, for a positive number, shows the message of code; an
  // empty code clears the accumulated messages.
  void ReportMessage(const AnsiString& code);
  // Records a plain error text ("E;-1"); an empty text clears.
  void RecordError(const AnsiString& text);
  AnsiString MessageText(const AnsiString& msgType, const AnsiString& msgID);
  // 0 when nothing was shown.
  int ShowText(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons);
  // Empty buttons: those of the type.
  int ShowMessageCode(const AnsiString& msgType, const AnsiString& msgID, TMsgDlgButtons buttons,
                      std::initializer_list<Variant> args);

  // ---- Settings and services ----
  // The company setting name; "" loads every setting.
  AnsiString SystemSetting(const AnsiString& name);
  bool QueryTable(const AnsiString& table, const AnsiString& queryCode, bool useQuery, Variant& result,
                  const Variant& args);
  bool CheckTableValue(const Variant& table, const Variant& queryCode, const Variant& args,
                       AnsiString& msgCode, const AnsiString& kind, int32_t index, Variant& value);
  void ServerCommand(const AnsiString& name, const Variant& args, Variant& result);
  void PickDate(const AnsiString& text, AnsiString& result);
  void PanelLookup(TControl* control, const AnsiString& table, const AnsiString& queryCode,
                   bool allColumns, const AnsiString& currentText, const Variant& args);
  void ToDisplay(const Variant& value, Variant& result);
  void ToInterface(const Variant& value, Variant& result);

  // ---- Date fields (BaseGeneFields.cpp) ----
  // "Sys001" and "Sys002" read afresh, stored in FDateFormat / FDateSign.
  int32_t DateFormat();
  AnsiString DateSign();
  AnsiString DateMask();
  AnsiString MonthMask();
  AnsiString EmptyDateText();
  AnsiString EmptyMonthText();
  AnsiString NormalizeDate(const AnsiString& text);
  AnsiString NormalizeMonth(const AnsiString& text);
  // Entering: prepares the field (mask, empty text); leaving: false, with
  // E;000005 shown and the first bad edit focused, when it holds no date.
  bool CheckDate(TControl* control, bool entering);
  bool CheckMonth(TControl* control, bool entering);
  // Declares the date fields (comma-separated names) and takes over their
  // OnEnter and OnExit; a list without the print date goes in front of the
  // earlier ones.
  void SetDateFields(const AnsiString& names);

  // ---- Required fields (BaseGeneFields.cpp) ----
  // True when a checked field of spec is empty (E;000037 shown, its page
  // made active, the field focused when it can be).
  bool RequiredCheck(const AnsiString& spec);
  void SaveColours(TWinControl* container);
  void RestoreColours();
  void ReleaseRequiredHooks(const AnsiString& spec);

  // ---- Job condition values (BaseGeneJob.cpp) ----
  // A range [#4, begin, final] or a list [#5, [caption, sub-items...], ...]
  // into values[index]; index < 0 replaces values.
  void PanelValue(TSelectPanel* panel, Variant& values, int32_t index);
  // [#4, from, to] as compact dates, in order.
  void DateRangeValue(const AnsiString& fromText, const AnsiString& toText, Variant& values, int32_t index);

  // ---- For the controller and the report layers ----
  void SetModulePath(const AnsiString& path) { FModulePath = path; }
  const AnsiString& ModulePath() const { return FModulePath; }
  // The host's run request; virtual so that a stand-in form can watch it.
  virtual void HandleRunRequest(const Variant& request);
  void SetProgramCode(const AnsiString& code);
  void SetOwnConditionCount(int32_t count);
  void LoadRights(const Variant& rights);
  // The two columns of the scheme list (once).
  void SetupSchemeColumns();

  // ---- Handlers (published) ----
  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormDestroy(TObject* sender);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void FormKeyPress(TObject* sender, char& key);
  void FormShow(TObject* sender);
  void FormResize(TObject* sender);
  void btnOkClick(TObject* sender);
  void btnCancelClick(TObject* sender);
  void pgOptionChange(TObject* sender);
  void pgOptionChanging(TObject* sender, bool& allowChange);
  void tsOption2Show(TObject* sender);
  void ViewIconExecute(TObject* sender);
  void ViewSmallIconExecute(TObject* sender);
  void ViewListExecute(TObject* sender);
  void ViewReportExecute(TObject* sender);
  void ToolButton1Click(TObject* sender);
  void btnOpenClick(TObject* sender);
  void btnDeleteClick(TObject* sender);
  void btnInsertClick(TObject* sender);
  void lstConditionEdited(TObject* sender, TListItem* item, AnsiString& text);
  void lstConditionKeyDown(TObject* sender, uint16_t& key, TShiftState shift);

  // The date field handlers the date rules install.
  void DateFieldEnter(TObject* sender);
  void DateFieldExit(TObject* sender);
  void RequiredExit(TObject* sender);

  void AfterConstruction() override;
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void FocusChanged(TWinControl* control) override;
  LRESULT ControlMessage(TControl* control, WPARAM wParam) override;

private:
  // Date and required fields.
  bool CheckDateField(TControl* control, bool entering, bool month);
  void DateFieldEvent(TWinControl* control, const char* event);
  void TakeOverDateFields(const AnsiString& names);
  void ReleaseDateFields(const AnsiString& names);
  void TakeOverButtons();
  bool IsEmptyField(TComponent* component);
  bool CheckFilled(const Variant& list, int32_t count, const char* sectionKey, const char* sectionDefault);

  bool PrepareConnection();
  bool ObtainServer();
  bool CheckRunNames(const Variant& set);
  void PostClose();
  void ForgetServicesAndLists();
  void RepaintHost();
  void SetShowCaption();
  void SetView(int style);
  bool FColumnsReady = false;
  int32_t FVersionType = 0;
};

// Registers the condition form, its components' classes and its resource,
// after the base forms'. Calling it again is harmless.
void RegisterConditionFormClasses();
