#include "components/Registration.h"

#include "components/BtChkBox.h"
#include "components/DBLabel.h"
#include "components/ExtPage.h"
#include "components/F2Button.h"
#include "components/GSpdBtn.h"
#include "components/OrlanEdit.h"
#include "components/SelectPnl.h"
#include "components/ZUBSpdBtn.h"
#include "components/ZubLookUpCombo.h"
#include "components/ZubRadioButton.h"
#include "components/ZubRadioGroup.h"
#include "components/ZubSpin.h"
#include "i18n/CodeConverter.h"

namespace {

// A string list converted line by line and handed back through the
// panel's setter, so that the panel shows the converted words at once.
void ConvertLines(TCodeConverter& converter, int mode, TStrings& lines) {
  for (int i = 0; i < lines.Count(); ++i) lines.Put(i, converter.ConvertText(mode, lines[i]));
}

// The panel's texts live in its string lists and in inner controls the
// form does not own: the hints in place (each change reaches the inner
// controls), the words rebuilt and set again, the check box caption, and
// the list as any list view.
void ConvertSelectPanel(TCodeConverter& converter, TComponent* component, int mode) {
  auto* panel = static_cast<TSelectPanel*>(component);
  ConvertLines(converter, mode, *panel->ChildHints());
  TStringList words;
  words.Assign(*panel->BeginWords());
  ConvertLines(converter, mode, words);
  panel->SetBeginWords(&words);
  words.Assign(*panel->FinalWords());
  ConvertLines(converter, mode, words);
  panel->SetFinalWords(&words);
  if (!panel->HintWord().empty()) panel->SetHintWord(converter.ConvertText(mode, panel->HintWord()));
  if (TConvertClassRule listRule = FindConvertClassRule(*panel->ListBox->ClassType(), mode))
    listRule(converter, panel->ListBox, mode);
}

}  // namespace

void RegisterComponentClasses() {
  RegisterGSpdBtnClasses();
  RegisterZUBSpdBtnClasses();
  RegisterF2ButtonClasses();
  RegisterBtChkBoxClasses();
  RegisterDBLabelClasses();
  RegisterExtPageClasses();
  RegisterOrlanEditClasses();
  RegisterZubSpinClasses();
  RegisterZubRadioButtonClasses();
  RegisterZubRadioGroupClasses();
  RegisterSelectPnlClasses();
  RegisterLookupComboClasses();
  RegisterConvertClassRule(TSelectPanel::StaticClass(), ConvertSelectPanel);
}
