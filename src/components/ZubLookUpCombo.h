// TZubBtnDBCombo: the lookup combo with the labelled edits' attached label
// ("EditLabel": Caption, LabelPosition, LabelSpacing) and, instead of its own
// drop-down button (width 0), an F2 glyph button "F2Button" (a flat
// TZUBSpdBtn, glyph GlyphIndex 8, hint ButtonHint), square, as high as the
// combo, ButtonSpacing (2) pixels right of it. The button follows the combo's
// bounds, parent, enabling and visibility; a button freed first is
// forgotten. A click raises OnDialog(combo) when assigned; otherwise the
// combo takes the focus if it can and, if it has it then, asks its owner's
// window for the F2 action (UM_CONTROL, lParam = the combo). Setting
// DataField while the form is designed copies the field's display label
// into Caption.
#pragma once

#include <cstdint>

#include "components/OrlanEdit.h"
#include "components/ZubDBCustomLookupCombo.h"

class TZUBSpdBtn;

class TZubBtnDBCombo : public TLabelledEditOf<TZubDBLookupCombo> {
  KULR_CLASS(TZubBtnDBCombo, TZubDBLookupCombo)
  explicit TZubBtnDBCombo(TComponent* owner);

  TZUBSpdBtn* F2Button() const { return FButton; }

  int32_t ButtonSpacing() const { return FButtonSpacing; }
  void SetButtonSpacing(int32_t value);
  int32_t GlyphIndex() const { return FGlyphIndex; }
  void SetGlyphIndex(int32_t value);
  AnsiString ButtonHint() const;
  void SetButtonHint(const AnsiString& value);

  TNotifyEvent OnDialog;

  void PlaceButton();
  void ButtonClick();

  void SetDataField(const AnsiString& value) override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetParent(TWinControl* parent) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  void EnabledChanged() override;
  void VisibleChanged() override;

private:
  TZUBSpdBtn* FButton = nullptr;
  int32_t FButtonSpacing = 2;
  int32_t FGlyphIndex = 8;
};

// Registers the lookup combo classes (TZubDBCustomLookupCombo,
// TZubDBLookupCombo, TZubPopupGrid, TZubBtnDBCombo) for form resources.
// Idempotent.
void RegisterLookupComboClasses();
