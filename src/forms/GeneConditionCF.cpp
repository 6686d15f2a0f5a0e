/*
 * Runs the modal dialog that names a generation form's options as a scheme and edits, for each
 * date field the form lists, the rule that moves its date. OpenSchemeDialog creates the dialog,
 * and Prepare rebuilds the owning form's FDateEnv with one entry per field, kept index by index in
 * step with the cbodatecondition items. Picking an item loads its entry into the begin/end or
 * single editor line, and each user edit writes the entry back through StoreRule and refreshes the
 * preview. FUserEditing is cleared while an entry loads and set when a count field gets the focus,
 * so loading by code does not store a half-loaded rule. OK checks the name and asks before
 * replacing a scheme the GENES table already holds.
 */
#include "forms/GeneConditionCF.h"

#include "components/BtChkBox.h"
#include "components/DBLabel.h"
#include "components/SelectPnl.h"
#include "forms/BaseGene.h"
#include "forms/BaseGeneU.h"
#include "forms/SchemeLines.h"
#include "lib/LibStrs.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

namespace {

// Every piece of a date entry is joined by this single control byte, and Piece and FieldCount
// split on it.
const AnsiString kSep(1, '\x03');

// The one dialog that may be open.
TfrmGeneCondition* OpenDialog = nullptr;

AnsiString Flag(bool on) { return on ? "Y" : "N"; }

// The selected index as text, "-1" when nothing is selected.
AnsiString Index(const TComboBox* box) { return IntToStr(box->ItemIndex()); }

// A compact date for display; a text that is no date stays as it is.
AnsiString FormatDateText(const AnsiString& compact, int32_t format, const AnsiString& sign) {
  try {
    return StoredDateToDisplay(compact, format, sign);
  } catch (const std::exception&) {
    return compact;
  }
}

// An entry's pieces by their 1-based number; missing ones are "".
AnsiString Piece(const AnsiString& entry, int n) { return GetField(entry, kSep, n); }

// A piece that must be a number to be loaded into an editor.
int32_t PieceNumber(const AnsiString& entry, int n) {
  int32_t value = 0;
  // Spaces around the number are allowed; an empty or non-numeric piece throws, and the caller's
  // catch abandons the whole load.
  if (!TryStrToInt(Trim(Piece(entry, n)), value)) throw EConvertError("date rule piece " + IntToStr(n));
  return value;
}

}  // namespace

TfrmGeneCondition::TfrmGeneCondition(TComponent* owner) : TZUBForm(owner) {}

// ---- Preparing the editor ----

void TfrmGeneCondition::Prepare(TfrmBaseGene* form, const AnsiString& dateFields, int32_t skipCount) {
  FForm = form;
  FDateFields = dateFields;
  FSkipCount = skipCount;
  // Unit and mode start at their first item, so the entries built below from the editor lines
  // carry index 0 for both.
  for (TComboBox* box : {cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2, cboSetDay1, cboSetDay2})
    box->SetItemIndex(0);
  // The entries are rebuilt on every Prepare; AddEntry keeps them parallel to the combo items.
  form->FDateEnv.Clear();

  const Variant texts = form->SchemeConditionTexts();
  // Only the first own condition texts are searched for an edit's caption.
  const int32_t own = form->FOptionCount - form->FFixedOptions;
  // The last skipCount names get no entry: "a,b,c" with skipCount 1 gives k = 2, so only a and b
  // are read.
  const int32_t k = FieldCount(dateFields, ",") - skipCount;
  for (int32_t i = 1; i <= k; ++i) {
    const AnsiString name = Trim(GetField(dateFields, ",", i));
    TComponent* component = name.empty() ? nullptr : form->FindComponent(name);
    if (component == nullptr) continue;
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      // A panel's entry has 13 pieces: "0", the name, the begin line's five (flag, count, unit,
      // mode, days), the end line's five, and "D".
      AddEntry(panel->Caption(),
               "0" + kSep + name + kSep + LineText(BeginLine()) + kSep + LineText(EndLine()) + kSep + "D");
    } else if (component->Is<TCustomEdit>()) {
      // An edit's entry has 8 pieces: "1", the name, the single line's five, and "D".
      const AnsiString entry = "1" + kSep + name + kSep + LineText(SingleLine()) + kSep + "D";
      bool named = false;
      // Each own text is an array whose first item is a caption and whose second is a component
      // name; every text naming this edit adds the entry under its caption, and EditCaption is
      // used only when none does.
      if (VarArrayDimCount(texts) == 1) {
        for (int32_t j = 1; j <= own; ++j) {
          if (j < VarArrayLowBound(texts, 1) || j > VarArrayHighBound(texts, 1)) continue;
          const Variant text = texts[j];
          if (VarArrayDimCount(text) != 1) continue;
          const int32_t low = VarArrayLowBound(text, 1);
          if (VarArrayHighBound(text, 1) < low + 1 || VarToStr(text[low + 1]) != name) continue;
          AddEntry(VarToStr(text[low]), entry);
          named = true;
        }
      }
      if (!named) AddEntry(EditCaption(component), entry);
    }
  }
  // With no entries the rule group stays disabled; otherwise the first entry is loaded into the
  // editor.
  if (cbodatecondition->Items()->Count() == 0) {
    gbDateFields->SetEnabled(false);
  } else {
    cbodatecondition->SetItemIndex(0);
    cbodateconditionChange(cbodatecondition);
    gbDateFields->SetEnabled(true);
  }
  FReplace = false;
}

void TfrmGeneCondition::AddEntry(const AnsiString& caption, const AnsiString& entry) {
  // The caption and its entry are added together, so item i of the combo always describes
  // FDateEnv[i].
  cbodatecondition->Items()->Add(caption);
  FForm->FDateEnv.Add(entry);
}

AnsiString TfrmGeneCondition::EditCaption(TComponent* edit) const {
  // A string Caption property wins, then the caption of a TDBLabel on the form focusing this edit,
  // then the component's name.
  if (const TPropInfo* caption = GetPropInfo(edit, "Caption"); caption != nullptr && caption->Kind() == tkString)
    return GetStrProp(edit, *caption);
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    auto* label = dynamic_cast<TDBLabel*>(FForm->Components(i));
    if (label != nullptr && label->FocusControl() == edit) return label->Caption();
  }
  return edit->Name();
}

// ---- The rule editor ----

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
  // Cleared first, so the ModeChanged calls inside LoadLine do not store while the lines are only
  // half loaded.
  FUserEditing = false;
  const int index = cbodatecondition->ItemIndex();
  if (index < 0 || index >= FForm->FDateEnv.Count()) return;
  const AnsiString entry = FForm->FDateEnv[index];
  try {
    if (Piece(entry, 1) != "0") {
      LoadLine(SingleLine(), entry, 3);
      pnSp->SetVisible(false);
    } else {
      // Both lines are read before either is loaded.
      for (int n = 4; n <= 12; ++n)
        if (n != 8) PieceNumber(entry, n);
      LoadLine(BeginLine(), entry, 3);
      LoadLine(EndLine(), entry, 8);
      pnSp->SetVisible(true);
    }
    pnEdit->SetVisible(!pnSp->Visible());
    // Writes the loaded entry back in the editors' own form and shows its preview.
    StoreRule();
  } catch (const std::exception&) {
    // An entry that cannot be read leaves the editor as it was.
  }
}

AnsiString TfrmGeneCondition::LineText(const TRuleLine& line) {
  // Five pieces, e.g. a checked line with count 3, unit 1, mode 0 and days 5 gives Y, 3, 1, 0, 5
  // joined by kSep.
  return Flag(line.Box->Checked()) + kSep + line.Count->Text() + kSep + Index(line.Unit) + kSep +
         Index(line.Mode) + kSep + line.Days->Text();
}

void TfrmGeneCondition::LoadLine(const TRuleLine& line, const AnsiString& entry, int first) {
  // All four numbers are read before any control changes, so a bad piece throws with the line as
  // it was.
  const int32_t count = PieceNumber(entry, first + 1), unit = PieceNumber(entry, first + 2),
                mode = PieceNumber(entry, first + 3), days = PieceNumber(entry, first + 4);
  line.Box->SetChecked(Piece(entry, first) == "Y");
  EnableLine(line);
  line.Count->SetText(IntToStr(count));
  line.Unit->SetItemIndex(unit);
  line.Mode->SetItemIndex(mode);
  line.Days->SetText(IntToStr(days));
  ModeChanged(line);
}

void TfrmGeneCondition::EnableLine(const TRuleLine& line) {
  const bool on = line.Box->Checked();
  line.Count->SetEnabled(on);
  line.Unit->SetEnabled(on);
  line.Mode->SetEnabled(on);
  line.Days->SetEnabled(on);
}

void TfrmGeneCondition::ModeChanged(const TRuleLine& line) {
  // Days apply only to the first mode and only while the line is checked.
  line.Days->SetEnabled(line.Box->Checked() && line.Mode->ItemIndex() == 0);
  if (FUserEditing) StoreRule();
}

void TfrmGeneCondition::StoreRule() {
  const int index = cbodatecondition->ItemIndex();
  if (FForm == nullptr || index < 0 || index >= FForm->FDateEnv.Count()) return;
  const AnsiString old = FForm->FDateEnv[index];
  // The kind, the name and the last piece are kept from the old entry; only the line pieces are
  // rebuilt from the editors.
  const AnsiString head = Piece(old, 1) + kSep + Piece(old, 2) + kSep;
  const AnsiString last = kSep + Piece(old, FieldCount(old, kSep));
  const AnsiString entry = Piece(old, 1) == "0" ? head + LineText(BeginLine()) + kSep + LineText(EndLine()) + last
                                                : head + LineText(SingleLine()) + last;
  FForm->FDateEnv.Put(index, entry);
  UpdatePreview();
}

void TfrmGeneCondition::UpdatePreview() {
  const int index = cbodatecondition->ItemIndex();
  // No selected entry or no such component clears the preview.
  if (FForm == nullptr || index < 0 || index >= FForm->FDateEnv.Count()) return lblPreview->SetCaption("");
  TComponent* component = FForm->FindComponent(Piece(FForm->FDateEnv[index], 2));
  if (component == nullptr) return lblPreview->SetCaption("");
  const int32_t format = FForm->FDateFormat;
  const AnsiString sign = FForm->FDateSign;
  auto line = [&](const AnsiString& text, const AnsiString& moved) {
    return FormatDateText(text, format, sign) + " -> " + FormatDateText(moved, format, sign);
  };
  try {
    // For a panel the moved value holds the begin and end dates as its pieces 1 and 2.
    const AnsiString value = FForm->DateEnvValue(component);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
      lblPreview->SetCaption(line(NormalizeDateText(panel->edBegin->Text(), format, sign), Piece(value, 1)) + "\r\n" +
                             line(NormalizeDateText(panel->edFinal->Text(), format, sign), Piece(value, 2)));
    } else {
      // The field's text is read through its Text property; a component without one previews from
      // "".
      const TPropInfo* text = GetPropInfo(component, "Text");
      const AnsiString shown = text != nullptr ? GetStrProp(component, *text) : AnsiString();
      lblPreview->SetCaption(line(NormalizeDateText(shown, format, sign), value));
    }
  } catch (const std::exception&) {
    // A date the rule cannot move (the field holds no date yet).
    lblPreview->SetCaption("");
  }
}

// A box is clicked only by the user (setting it by code raises nothing),
// so every click stores the rule.
void TfrmGeneCondition::LineClicked(const TRuleLine& line) {
  // The dependent controls are enabled first, so the stored rule and the Days state match the new
  // check.
  EnableLine(line);
  StoreRule();
  ModeChanged(line);
}

void TfrmGeneCondition::spDate_BClick(TObject*) { LineClicked(BeginLine()); }
void TfrmGeneCondition::spDate_EClick(TObject*) { LineClicked(EndLine()); }
void TfrmGeneCondition::edSetDateClick(TObject*) { LineClicked(SingleLine()); }
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) { ModeChanged(BeginLine()); }
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) { ModeChanged(EndLine()); }
void TfrmGeneCondition::cboSetDay2Change(TObject*) { ModeChanged(SingleLine()); }

void TfrmGeneCondition::cboSetDay1Change(TObject*) {
  // A unit change is stored only when the user, not a load, made it.
  if (FUserEditing) StoreRule();
}

// Focus on a count field marks the following changes as the user's, and cbodateconditionChange
// clears the mark again.
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) { FUserEditing = true; }
void TfrmGeneCondition::seSetDay1Enter(TObject*) { FUserEditing = true; }

void TfrmGeneCondition::seSetDay_B1Change(TObject*) {
  if (FUserEditing) StoreRule();
}
void TfrmGeneCondition::seSetDay1Change(TObject*) {
  if (FUserEditing) StoreRule();
}

// A count or days left empty, not a number or 0 reads "0".
void TfrmGeneCondition::seSetDay_B1Exit(TObject* sender) {
  auto* spin = dynamic_cast<TSpinEdit*>(sender);
  if (spin == nullptr) return;
  int32_t value = 0;
  if (!TryStrToInt(Trim(spin->Text()), value) || value == 0) spin->SetText("0");
}
void TfrmGeneCondition::seSetDay1Exit(TObject* sender) { seSetDay_B1Exit(sender); }

void TfrmGeneCondition::FormKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  // Clearing the key stops Enter from being handled further; it only moves the focus to the next
  // control.
  key = 0;
  SelectNext(ActiveControl(), true, true);
}

// ---- Closing ----

void TfrmGeneCondition::btnOkClick(TObject*) {
  const AnsiString name = edConName->Text();
  auto refuse = [this](const char* key, const char* text) {
    ShowMessageDialog(GetLangMsg("TfrmGeneCondition", key, true, text), mtError, {mbOK});
    if (edConName->CanFocus()) edConName->SetFocus();
  };
  // Trim is used only for the emptiness test; the length check and the stored name use the text as
  // typed.
  if (Trim(name).empty()) return refuse("sEmptyProjName", "方案名不可空白!");
  // Typing stops at 20 bytes; a text put there another way is refused
  // rather than cut (a cut could split a double-byte character).
  if (name.size() > kSchemeNameMaxBytes) return refuse("sProjNameError", "方案名长度不可大于20!");
  // A name the storage code page cannot hold would be stored as "?".
  if (!FForm->SchemeNameStorable(name)) return refuse("sProjNameCodePage", "方案名含有无法保存的字符!");
  Variant found;
  // Looks for a scheme of this name for the same user and program.
  const bool exists = FForm->QueryTable("GENES", "01", false, found,
                                        VarArrayOf({Variant(name), Variant(FForm->FUserID), Variant(FForm->FProgramID)}));
  if (exists) {
    const int answer = ShowMessageDialog(
        GetLangMsg("TfrmGeneCondition", "sReplaceProj", true, "此方案名已存在！是否将原来的方案替换为此方案?"),
        mtConfirmation, {mbOK, mbCancel});
    // Without confirmation the dialog stays open for another name.
    if (answer != mrOk) {
      if (edConName->CanFocus()) edConName->SetFocus();
      return;
    }
    // Tells the caller, through Replace, that an existing scheme is to be overwritten.
    FReplace = true;
  }
  SetModalResult(mrOk);
}

// ---- Opening ----

void OpenSchemeDialog(const AnsiString& dateFields, TfrmBaseGene* form, int32_t skipCount, Variant& result) {
  // Callers always get three items, all empty unless OK closes the dialog.
  result = VarArrayOf({Variant(AnsiString()), Variant(AnsiString()), Variant(AnsiString())});
  // Only one dialog at a time; a second call, or a call without a form, returns the empty result.
  if (OpenDialog != nullptr || form == nullptr) return;
  auto* dialog = NewObject<TfrmGeneCondition>(form);
  OpenDialog = dialog;
  // Frees the dialog and clears OpenDialog on every way out, including an exception from
  // ShowModal.
  TScopeExit release([dialog] {
    OpenDialog = nullptr;
    Free(dialog);
  });
  dialog->ConvertOnce();
  dialog->SetCaption(form->Caption());
  dialog->Prepare(form, dateFields, skipCount);
  if (dialog->ShowModal() == mrOk)
    result = VarArrayOf({Variant(dialog->edConName->Text()), Variant(dateFields), Variant(dialog->Replace())});
}

// ---- Date rules ----

AnsiString ApplyDateRule(const AnsiString& date, bool on, const AnsiString& count, const AnsiString& unit,
                         const AnsiString& mode, const AnsiString& days) {
  if (!on || Trim(date).empty()) return date;
  // A rule whose count, mode and days are all "0" leaves the date unchanged whatever the unit.
  if (count == "0" && mode == "0" && days == "0") return date;
  // EvalDateRule takes days before mode, the reverse of this function's parameters.
  return EvalDateRule(date, count, unit, days, mode);
}

// ---- Registration ----

const TClass& TfrmGeneCondition::StaticClass() {
  // Built once on first call; fields and handlers are bound by the names the form resource uses.
  static const TClass& record = []() -> const TClass& {
    using F = TfrmGeneCondition;
    TClassBuilder<F> b;
    b.Field("lblCondition", &F::lblCondition)
        .Field("edConName", &F::edConName)
        .Field("gbDateFields", &F::gbDateFields)
        .Field("lblPeriod13", &F::lblPeriod13)
        .Field("cbodatecondition", &F::cbodatecondition)
        .Field("pnSp", &F::pnSp)
        .Field("spDate_B", &F::spDate_B)
        .Field("lblPeriodB", &F::lblPeriodB)
        .Field("seSetDay_B1", &F::seSetDay_B1)
        .Field("cboSetDay_B1", &F::cboSetDay_B1)
        .Field("cboSetDay_B2", &F::cboSetDay_B2)
        .Field("seSetDay_B2", &F::seSetDay_B2)
        .Field("lblPeriodB1", &F::lblPeriodB1)
        .Field("spDate_E", &F::spDate_E)
        .Field("lblPeriodE", &F::lblPeriodE)
        .Field("seSetDay_E1", &F::seSetDay_E1)
        .Field("cboSetDay_E1", &F::cboSetDay_E1)
        .Field("cboSetDay_E2", &F::cboSetDay_E2)
        .Field("seSetDay_E2", &F::seSetDay_E2)
        .Field("lblPeriodE1", &F::lblPeriodE1)
        .Field("pnEdit", &F::pnEdit)
        .Field("edSetDate", &F::edSetDate)
        .Field("lblPeriod15", &F::lblPeriod15)
        .Field("seSetDay1", &F::seSetDay1)
        .Field("cboSetDay1", &F::cboSetDay1)
        .Field("cboSetDay2", &F::cboSetDay2)
        .Field("seSetDay2", &F::seSetDay2)
        .Field("lblPeriod16", &F::lblPeriod16)
        .Field("btnOk", &F::btnOk)
        .Field("btnCancel", &F::btnCancel)
        .Field("lblPreview", &F::lblPreview)
        .Method("cbodateconditionChange", &F::cbodateconditionChange)
        .Method("spDate_BClick", &F::spDate_BClick)
        .Method("spDate_EClick", &F::spDate_EClick)
        .Method("edSetDateClick", &F::edSetDateClick)
        .Method("cboSetDay_B2Change", &F::cboSetDay_B2Change)
        .Method("cboSetDay_E2Change", &F::cboSetDay_E2Change)
        .Method("cboSetDay2Change", &F::cboSetDay2Change)
        .Method("cboSetDay1Change", &F::cboSetDay1Change)
        .Method("seSetDay_B1Enter", &F::seSetDay_B1Enter)
        .Method("seSetDay_B1Change", &F::seSetDay_B1Change)
        .Method("seSetDay_B1Exit", &F::seSetDay_B1Exit)
        .Method("seSetDay1Enter", &F::seSetDay1Enter)
        .Method("seSetDay1Change", &F::seSetDay1Change)
        .Method("seSetDay1Exit", &F::seSetDay1Exit)
        .Method("FormKeyPress", &F::FormKeyPress)
        .Method("btnOkClick", &F::btnOkClick)
        .Factory();
    return b.Build();
  }();
  return record;
}

// Makes the dialog's class known by name so its resource can be loaded.
void RegisterGeneConditionClasses() { RegisterClass(TfrmGeneCondition::StaticClass()); }
