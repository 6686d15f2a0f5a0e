#include "forms/base/BaseForms.h"

#include "components/OrlanEdit.h"
#include "components/Registration.h"
#include "components/SelectPnl.h"
#include "components/ZubLookUpCombo.h"
#include "forms/base/ZUBDialogCF.h"
#include "forms/base/ZUBForm.h"
#include "i18n/CodeConverter.h"
#include "i18n/LanguageController.h"
#include "platform/vcl/Buttons.h"

// Generated from ZUBForm.dfm and ZUBDialogCF.dfm (CMakeLists.txt).
void RegisterBaseFormResources();

namespace {

// ---- The components' disabled-glyph rules ----

// The labelled data-aware edit's F2 button lives inside it, owned by it, so
// the form's walk over its own components never meets it.
void BtnDBEditGlyph(TComponent* component) {
  AddDisabledImage<TSpeedButton>(static_cast<TZubBtnDBEdit*>(component)->F2Button());
}

// The labelled lookup combo's F2 button, likewise owned by the combo.
void BtnDBComboGlyph(TComponent* component) {
  AddDisabledImage<TSpeedButton>(static_cast<TZubBtnDBCombo*>(component)->F2Button());
}

// The list's three buttons; the two bound buttons keep their one image.
void SelectPanelGlyph(TComponent* component) {
  auto* panel = static_cast<TSelectPanel*>(component);
  AddDisabledImage<TSpeedButton>(panel->btnList);
  AddDisabledImage<TSpeedButton>(panel->btnDelete);
  AddDisabledImage<TSpeedButton>(panel->btnClear);
}

}  // namespace

void RegisterFormClasses() {
  RegisterCodeConverterClasses();
  RegisterLanguageControllerClasses();
  RegisterDisabledGlyphRule(TZubBtnDBEdit::StaticClass(), BtnDBEditGlyph);
  RegisterDisabledGlyphRule(TSelectPanel::StaticClass(), SelectPanelGlyph);
  RegisterDisabledGlyphRule(TZubBtnDBCombo::StaticClass(), BtnDBComboGlyph);
  RegisterZUBFormClasses();
  RegisterZUBDialogClasses();
  RegisterBaseFormResources();
}

void RegisterBaseFormClasses() {
  RegisterComponentClasses();
  RegisterFormClasses();
}
