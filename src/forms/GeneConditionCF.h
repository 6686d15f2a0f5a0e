// GeneConditionCF: the dialog that names a condition scheme before it is
// saved, and the date environment it leaves in the condition form. Each of
// the report's date fields it offers may carry a relative date rule (the
// date typed moved by weeks or months, then by days or to the first or last
// day); the rules are kept as the form's FDateEnv entries, #3-separated:
//   range (a select panel): "0", name, begin on "Y"/"N", count, unit, mode,
//                           days, end on, count, unit, mode, days, "D"
//   single (a text edit):   "1", name, on, count, unit, mode, days, "D"
// Units: 0 week, 1 month. Modes: 0 add days, 1 first day, 2 last day. Every
// opening starts with every rule off; the save that follows applies them
// (DateEnvValue of the condition form).
#pragma once

#include <cstdint>

#include "forms/base/ZUBForm.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

class TfrmBaseGene;
class TDBLabel;
class TEdit;
class TGroupBox;
class TLabel;
class TComboBox;
class TPanel;
class TBitCheckBox;
class TSpinEdit;
class TBitBtn;

class TfrmGeneCondition : public TZUBForm {
  KULR_CLASS(TfrmGeneCondition, TZUBForm)
  explicit TfrmGeneCondition(TComponent* owner);

  // ---- Components (bound by name from the form resource) ----
  TDBLabel* lblCondition = nullptr;
  TEdit* edConName = nullptr;
  TGroupBox* gbDateFields = nullptr;
  TLabel* lblPeriod13 = nullptr;
  TComboBox* cbodatecondition = nullptr;
  TPanel* pnSp = nullptr;
  TBitCheckBox* spDate_B = nullptr;
  TLabel* lblPeriodB = nullptr;
  TSpinEdit* seSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B1 = nullptr;
  TComboBox* cboSetDay_B2 = nullptr;
  TSpinEdit* seSetDay_B2 = nullptr;
  TLabel* lblPeriodB1 = nullptr;
  TBitCheckBox* spDate_E = nullptr;
  TLabel* lblPeriodE = nullptr;
  TSpinEdit* seSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E1 = nullptr;
  TComboBox* cboSetDay_E2 = nullptr;
  TSpinEdit* seSetDay_E2 = nullptr;
  TLabel* lblPeriodE1 = nullptr;
  TPanel* pnEdit = nullptr;
  TBitCheckBox* edSetDate = nullptr;
  TLabel* lblPeriod15 = nullptr;
  TSpinEdit* seSetDay1 = nullptr;
  TComboBox* cboSetDay1 = nullptr;
  TComboBox* cboSetDay2 = nullptr;
  TSpinEdit* seSetDay2 = nullptr;
  TLabel* lblPeriod16 = nullptr;
  TBitBtn* btnOk = nullptr;
  TBitBtn* btnCancel = nullptr;
  // What the selected field would store if saved now: its date and the
  // date after the rule, in the company format (a line for each bound of a
  // range). Stores nothing.
  TLabel* lblPreview = nullptr;

  // ---- State ----
  // The condition form whose FDateEnv the rules go to.
  TfrmBaseGene* Form() const { return FForm; }
  bool Replace() const { return FReplace; }
  // Fills the editor from the form: the combo box of offered date fields
  // and one rule entry each, all rules off.
  void Prepare(TfrmBaseGene* form, const AnsiString& dateFields, int32_t skipCount);

  // ---- Handlers (published) ----
  void cbodateconditionChange(TObject* sender);
  void spDate_BClick(TObject* sender);
  void spDate_EClick(TObject* sender);
  void edSetDateClick(TObject* sender);
  void cboSetDay_B2Change(TObject* sender);
  void cboSetDay_E2Change(TObject* sender);
  void cboSetDay2Change(TObject* sender);
  void cboSetDay1Change(TObject* sender);
  void seSetDay_B1Enter(TObject* sender);
  void seSetDay_B1Change(TObject* sender);
  void seSetDay_B1Exit(TObject* sender);
  void seSetDay1Enter(TObject* sender);
  void seSetDay1Change(TObject* sender);
  void seSetDay1Exit(TObject* sender);
  void FormKeyPress(TObject* sender, char& key);
  void btnOkClick(TObject* sender);

private:
  // The entry of the selected field rebuilt from the editor; the preview
  // follows.
  void StoreRule();
  void UpdatePreview();
  // One line of the editor: the range's begin or end, or the single date.
  struct TRuleLine {
    TBitCheckBox* Box;
    TSpinEdit* Count;
    TComboBox* Unit;
    TComboBox* Mode;
    TSpinEdit* Days;
  };
  TRuleLine BeginLine() const { return {spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2}; }
  TRuleLine EndLine() const { return {spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2}; }
  TRuleLine SingleLine() const { return {edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2}; }
  // "Y"/"N", count, unit, mode, days as an entry holds them.
  static AnsiString LineText(const TRuleLine& line);
  // Loads the pieces first..first + 4 of entry into line (raising, with
  // nothing changed, when one is not a number).
  void LoadLine(const TRuleLine& line, const AnsiString& entry, int first);
  // The four editors of a line enabled as its box is checked.
  static void EnableLine(const TRuleLine& line);
  // A box clicked: its editors, the rule stored, the days by mode.
  void LineClicked(const TRuleLine& line);
  // The days spin edit of a line enabled only for mode "add days".
  void ModeChanged(const TRuleLine& line);
  void AddEntry(const AnsiString& caption, const AnsiString& entry);
  // The caption a text edit is offered under when the report's own
  // conditions do not name it.
  AnsiString EditCaption(TComponent* edit) const;

  TfrmBaseGene* FForm = nullptr;
  AnsiString FDateFields;
  int32_t FSkipCount = 0;
  bool FUserEditing = false;
  bool FReplace = false;
};

// Shows the save dialog owned by form. dateFields: the form's FDateFields;
// the last skipCount names are the framework's own and are not offered.
// result: [name, dateFields, Replace] after OK, ["", "", ""] otherwise
// (also when a dialog is already open: one exists at a time).
void OpenSchemeDialog(const AnsiString& dateFields, TfrmBaseGene* form, int32_t skipCount, Variant& result);

// The pieces of one date environment entry and what it does to dates.
// A date the rule moves: the entry's count, unit, mode and days given.
// Unchanged when the rule is off or count, mode and days are all "0", and
// for an empty date. Raises EConvertError for a date or number that cannot
// be read.
AnsiString ApplyDateRule(const AnsiString& date, bool on, const AnsiString& count, const AnsiString& unit,
                         const AnsiString& mode, const AnsiString& days);

// Registers the dialog's class and resource.
void RegisterGeneConditionClasses();
