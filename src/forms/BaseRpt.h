// BaseRpt: the report output form every report form descends from. On top
// of the generation options it offers what a printed report needs: the
// output (report file, HTML, direct print), the report's date style, a
// footer and a sign-off block from the company's note tables, and three
// buttons beside OK: direct query and design (both run the report's server
// library in the client) and the web report (opened in a browser window).
// Every job gets the output bits, the extension name and three fixed
// conditions (sign-off, footer, date type) in front of the print date; a
// kind "F" report three more (font, size, printable width). The rules
// without a form are in BaseRptU.
#pragma once

#include <cstdint>

#include "forms/BaseOpt.h"

class TXMLHTTP;

class TfrmBaseRpt : public TfrmBaseOpt {
  KULR_CLASS(TfrmBaseRpt, TfrmBaseOpt)
  explicit TfrmBaseRpt(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  TGroupBox* grpGenType = nullptr;
  TCheckBox* chkView = nullptr;
  TCheckBox* chkHTML = nullptr;
  TCheckBox* chkDirectPrint = nullptr;
  TLabel* lblDateType = nullptr;
  TComboBox* cboDateType = nullptr;
  TGroupBox* grpNote = nullptr;
  TLabel* lblNoteID = nullptr;
  TEdit* edNoteID = nullptr;
  TF2Button* btnNote = nullptr;
  TCheckBox* chkNoteEPPrint = nullptr;
  TLabel* lblNote1 = nullptr;
  TEdit* edNote1 = nullptr;
  TLabel* lblNote2 = nullptr;
  TEdit* edNote2 = nullptr;
  TLabel* lblNote3 = nullptr;
  TEdit* edNote3 = nullptr;
  TGroupBox* grpSignIn = nullptr;
  TLabel* lblSignInID = nullptr;
  TEdit* edSignInID = nullptr;
  TF2Button* btnSignIn = nullptr;
  TCheckBox* chkSignInEPPrint = nullptr;
  TLabel* lblSignIn1 = nullptr;
  TEdit* edSignIn1 = nullptr;
  TLabel* lblSignIn2 = nullptr;
  TEdit* edSignIn2 = nullptr;
  TLabel* lblSignIn3 = nullptr;
  TEdit* edSignIn3 = nullptr;
  TBitBtn* btnQuery = nullptr;
  TBitBtn* btnDesign = nullptr;
  TBitBtn* btnWebDesign = nullptr;
  // The web report's reachability check; created with the form.
  TXMLHTTP* XMLHTTP = nullptr;

  // ---- State ----
  // 1 view, 2 HTML, 4 direct print.
  int32_t OutputBits = 0;
  // Upper case, at most 10 bytes (SetExtName).
  AnsiString ExtName;
  // Font, size and printable width of a kind "F" report.
  AnsiString FontName;
  int32_t FontSize = 0;
  int32_t PrintWidth = 0;
  // The footer or sign-off code as it was when its field got the focus.
  AnsiString LastCodeText;
  // A footer or sign-off code the note table does not know: it stays in its
  // field, is checked again on every exit and keeps the job from being built.
  bool NoteCodeUnknown = false;
  bool SignInCodeUnknown = false;

  // ---- Operations ----
  void SetupProgram() override;
  bool Initialize(const Variant& hostParams) override;
  // Env[13] the output bits, Env[14] the extension name.
  bool FillEnvironment(Variant& env, int32_t count) override;
  // The fixed conditions in front of the print date (sign-off, footer, date
  // type; for kind "F" font, size and width before them).
  bool FillOptionTexts(Variant& texts, int32_t last) override;
  bool FillOptionValues(Variant& values, int32_t last) override;
  void SetExtName(const AnsiString& text);
  void ArrangeSystemPage() override;
  // The footer's and sign-off's edits and check boxes join the list.
  void ListSchemeProperties() override;
  // Mode 3 presses design, mode 4 the direct query; the form then closes.
  bool RunByMode(int32_t mode) override;
  // F2 on a footer or sign-off code opens the note table's lookup.
  void DoF2(uint16_t key, TControl* control) override;

  // Enables direct query and design for a server on this computer, and
  // disables the direct query when the program master forbids it.
  void ApplyButtonRules();
  // The company's footer and sign-off defaults for this program.
  void LoadNoteDefaults();
  // Looks the code of the footer (kind "1") or sign-off (kind "2") up and
  // fills its lines; false, W;000004 shown, the code kept and selected and
  // the focus back on it, when the note table does not know it.
  bool CheckNoteCode(bool signIn);

  // ---- Handlers (published) ----
  void FormShow(TObject* sender);
  void chkViewClick(TObject* sender);
  void CodeEnter(TObject* sender);
  void edNoteIDExit(TObject* sender);
  void edSignInIDExit(TObject* sender);
  void btnPeriodClick(TObject* sender);
  void btnQueryClick(TObject* sender);
  void btnDesignClick(TObject* sender);
  void btnWebDesignClick(TObject* sender);

  void AfterConstruction() override;

private:
  // The "sFailedReason" error dialog with the accumulated messages.
  void ShowFailedRun();
  void ShowLangError(const char* key, const char* defaultText);
  // Runs the server library on FConditions; false when it raised or
  // failed (the failure dialog shown).
  bool RunLibrary(const AnsiString& jobNumber);
  // Design and web report: registers the job with Request1 and, when the
  // server numbered it, keeps it for the host and runs the library on it
  // (as runKind when given). False only when the run failed (shown).
  bool RegisterAndRun(AnsiString& jobNumber, const AnsiString& runKind);
  bool OpenWebReport(const AnsiString& jobNumber);
};

// Registers the report output form, the running window and their
// resources' classes. Calling it again is harmless.
void RegisterReportOutputClasses();
