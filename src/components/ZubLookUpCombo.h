// TZubBtnDBCombo: the lookup combo with the labelled edits' attached label
// ("EditLabel": Caption, LabelPosition, LabelSpacing) and, instead of its own
// drop-down button (width 0), the F2 glyph button "F2Button", a flat
// TZUBSpdBtn (see TBtnEditOf for its placement and its click). Setting
// DataField while the form is designed copies the field's display label
// into Caption.
#pragma once

#include "components/BtnEditOf.h"
#include "components/OrlanEdit.h"
#include "components/ZUBSpdBtn.h"
#include "components/ZubDBCustomLookupCombo.h"

class TZubBtnDBCombo : public TBtnEditOf<TLabelledEditOf<TZubDBLookupCombo>, TZUBSpdBtn> {
  KULR_CLASS(TZubBtnDBCombo, TZubDBLookupCombo)
  explicit TZubBtnDBCombo(TComponent* owner);

  void SetDataField(const AnsiString& value) override;
};

// Registers the lookup combo classes (TZubDBCustomLookupCombo,
// TZubDBLookupCombo, TZubPopupGrid, TZubBtnDBCombo) for form resources.
// Idempotent.
void RegisterLookupComboClasses();
