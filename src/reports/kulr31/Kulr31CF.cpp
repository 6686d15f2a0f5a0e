/*
 * Implements the KULR31 condition form on the report base form, with each override calling the
 * base first. SetupProgram and Initialize prepare the date panel, the three own conditions, the
 * server class and the controls. FillOptionTexts and FillOptionValues fill slots 1 to 3 of the
 * host's arrays. StaticClass publishes the four components and FormCreate so the form resource can
 * bind them, and RegisterKulr31Classes registers that record with the resource.
 */
#include "reports/kulr31/Kulr31CF.h"

#include <exception>

#include "components/SelectPnl.h"
#include "platform/rtl/VarConvert.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Registration.h"
#include "platform/vcl/StdCtrls.h"

void RegisterKulr31Resources();

TfrmKulr31::TfrmKulr31(TComponent* owner) : TfrmBaseRpt(owner) {}

void TfrmKulr31::FormCreate(TObject* sender) {
  TfrmBaseRpt::FormCreate(sender);
  // The form's revisions, oldest first: the last one is its version.
  for (const char* stamp :
       {"880506-0.00.01", "880507-0.00.01", "880511-0.00.01", "880519-0.00.01", "880709-0.00.01", "880730-0.00.01"})
    FVersion = stamp;
}

void TfrmKulr31::SetupProgram() {
  TfrmBaseRpt::SetupProgram();
  SetDateFields("sp02");
  SetOwnConditionCount(3);
  FServerClass = FProgramID + "S.Class1";
  // ORs in bit 2 and keeps the flags the base call set.
  FOptionFlags |= 2;
}

bool TfrmKulr31::Initialize(const Variant& hostParams) {
  // The base result is returned only if the control setup below throws nothing; an exception
  // returns false whatever the base reported.
  const bool result = TfrmBaseRpt::Initialize(hostParams);
  try {
    CheckDate(sp02, true);
    sp01->edBegin->SetMaxLength(10);
    sp01->edFinal->SetMaxLength(10);
    cbo03->SetItemIndex(0);
    FPageEnterControls.push_back(cbo03);
  } catch (const std::exception&) {
    return false;
  }
  return result;
}

void TfrmKulr31::DoF2(uint16_t key, TControl* control) {
  TfrmBaseRpt::DoF2(key, control);
  // The base handling runs even for a null control; the return stops Owner() from being called on
  // null.
  if (control == nullptr) return;
  // Matches any control owned by sp01, such as its begin and final edits.
  if (control->Owner() == sp01) {
    PanelLookup(control, "PURMA", "01", false, control->Text(), VarArrayOf({Variant("")}));
  } else if (control == sp02->edBegin || control == sp02->edFinal) {
    AnsiString picked;
    PickDate(control->Text(), picked);
    control->SetText(picked);
  }
}

bool TfrmKulr31::FillOptionTexts(Variant& texts, int32_t last) {
  if (!TfrmBaseRpt::FillOptionTexts(texts, last)) return false;
  try {
    // Slots 1 to 3 pair each caption with its component's name, one per own condition.
    texts[1] = VarArrayOf({Variant(sp01->Caption()), Variant("sp01")});
    texts[2] = VarArrayOf({Variant(sp02->Caption()), Variant("sp02")});
    texts[3] = VarArrayOf({Variant(lbl1->Caption()), Variant("cbo03")});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool TfrmKulr31::FillOptionValues(Variant& values, int32_t last) {
  const int index = cbo03->ItemIndex();
  // ItemIndex is -1 when the typed text matches no item.
  if (index < 0 || index > 1) {
    // A typed source that is no item would send the previous job's
    // extension name.
    ReportMessage("E;000001;" + lbl1->Caption());
    if (cbo03->CanFocus()) cbo03->SetFocus();
    return false;
  }
  SetExtName(index == 0 ? "A" : "B");
  if (!TfrmBaseRpt::FillOptionValues(values, last)) return false;
  try {
    PanelValue(sp01, values, 1);
    DateRangeValue(sp02->edBegin->Text(), sp02->edFinal->Text(), values, 2);
    // Item 0 sends 1 and item 1 sends 2, together with the displayed text.
    values[3] = VarArrayOf({Variant(index + 1), Variant(cbo03->Text())});
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

const TClass& TfrmKulr31::StaticClass() {
  // The function-local static builds the record once, on the first call.
  static const TClass& record = TClassBuilder<TfrmKulr31>()
                                    .Field("sp01", &TfrmKulr31::sp01)
                                    .Field("sp02", &TfrmKulr31::sp02)
                                    .Field("lbl1", &TfrmKulr31::lbl1)
                                    .Field("cbo03", &TfrmKulr31::cbo03)
                                    .Method("FormCreate", &TfrmKulr31::FormCreate)
                                    .Factory()
                                    .Build();
  return record;
}

void RegisterKulr31Classes() {
  RegisterClass(TfrmKulr31::StaticClass());
  RegisterKulr31Resources();
}
