/*
 * Builds the lookup combo that pairs an attached label with a separate glyph button. The
 * constructor zeroes the combo's own button width, and StaticClass publishes the label's
 * properties and then the button's. SetDataField copies a field's display label into the caption,
 * but only at design time.
 */
#include "components/ZubLookUpCombo.h"

#include "platform/vcl/ClassBuilder.h"

TZubBtnDBCombo::TZubBtnDBCombo(TComponent* owner)
    : TBtnEditOf<TLabelledEditOf<TZubDBLookupCombo>, TZUBSpdBtn>(owner) {
  // Width 0 leaves only the attached glyph button for the user to click.
  SetButtonWidth(0);
}

const TClass& TZubBtnDBCombo::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TZubBtnDBCombo> b;
    PublishLabel<TZubBtnDBCombo>(b);
    PublishButton<TZubBtnDBCombo>(b);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TZubBtnDBCombo::SetDataField(const AnsiString& value) {
  TZubDBLookupCombo::SetDataField(value);
  // A resource being read keeps the caption it stores.
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  TDataSource* source = DataSource();
  // With no data source or data set, or with no field of that name, the caption stays as it was.
  if (source == nullptr || source->DataSet() == nullptr) return;
  if (TField* field = source->DataSet()->FindField(value)) SetCaption(field->DisplayLabel());
}

void RegisterLookupComboClasses() {
  RegisterZUBSpdBtnClasses();
  RegisterZubDBLookupComboClasses();
  RegisterClasses({&TZubBtnDBCombo::StaticClass()});
}
