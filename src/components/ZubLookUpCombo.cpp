#include "components/ZubLookUpCombo.h"

#include "components/F2Button.h"
#include "components/ZUBSpdBtn.h"
#include "platform/vcl/ClassBuilder.h"

TZubBtnDBCombo::TZubBtnDBCombo(TComponent* owner) : TLabelledEditOf<TZubDBLookupCombo>(owner) {
  SetButtonWidth(0);
  FButton = NewObject<TZUBSpdBtn>(this);
  FButton->SetName("F2Button");
  FButton->SetFlat(true);
  FButton->SetGlyphIndex(FGlyphIndex);
  FButton->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) { ButtonClick(); }));
  PlaceButton();
}

const TClass& TZubBtnDBCombo::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    using C = TZubBtnDBCombo;
    TClassBuilder<C> b;
    b.Property("Caption", &C::Caption, &C::SetCaption)
        .Property("LabelPosition", &C::LabelPosition, &C::SetLabelPosition)
        .Default(lpLeft)
        .Property("LabelSpacing", &C::LabelSpacing, &C::SetLabelSpacing)
        .Default(4)
        .Property("ButtonHint", &C::ButtonHint, &C::SetButtonHint)
        .Property("ButtonSpacing", &C::ButtonSpacing, &C::SetButtonSpacing)
        .Default(2)
        .Property("GlyphIndex", &C::GlyphIndex, &C::SetGlyphIndex)
        .Default(8)
        .Event("OnDialog", &C::OnDialog)
        .Factory();
    return b.Build();
  }();
  return record;
}

void TZubBtnDBCombo::SetButtonSpacing(int32_t value) {
  if (value == FButtonSpacing) return;
  FButtonSpacing = value;
  PlaceButton();
}

void TZubBtnDBCombo::SetGlyphIndex(int32_t value) {
  FGlyphIndex = value;
  if (FButton != nullptr) FButton->SetGlyphIndex(value);
}

AnsiString TZubBtnDBCombo::ButtonHint() const { return FButton != nullptr ? FButton->Hint() : AnsiString(); }

void TZubBtnDBCombo::SetButtonHint(const AnsiString& value) {
  if (FButton != nullptr) FButton->SetHint(value);
}

void TZubBtnDBCombo::PlaceButton() {
  if (FButton == nullptr) return;
  const int side = Height();
  FButton->SetBounds(Left() + Width() + FButtonSpacing, Top(), side, side);
}

void TZubBtnDBCombo::ButtonClick() {
  if (OnDialog) {
    OnDialog(this);
    return;
  }
  if (CanFocus()) SetFocus();
  if (Focused()) RequestF2Action(Owner(), *this);
}

void TZubBtnDBCombo::SetDataField(const AnsiString& value) {
  TZubDBLookupCombo::SetDataField(value);
  // A resource being read keeps the caption it stores.
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) return;
  TDataSource* source = DataSource();
  if (source == nullptr || source->DataSet() == nullptr) return;
  if (TField* field = source->DataSet()->FindField(value)) SetCaption(field->DisplayLabel());
}

void TZubBtnDBCombo::SetBounds(int left, int top, int width, int height) {
  TLabelledEditOf<TZubDBLookupCombo>::SetBounds(left, top, width, height);
  PlaceButton();
}

void TZubBtnDBCombo::SetParent(TWinControl* parent) {
  TLabelledEditOf<TZubDBLookupCombo>::SetParent(parent);
  if (FButton == nullptr || ComponentState().Contains(csDestroying)) return;
  FButton->SetParent(Parent());
  PlaceButton();
}

void TZubBtnDBCombo::Loaded() {
  TLabelledEditOf<TZubDBLookupCombo>::Loaded();
  PlaceButton();
}

void TZubBtnDBCombo::EnabledChanged() {
  TLabelledEditOf<TZubDBLookupCombo>::EnabledChanged();
  if (FButton != nullptr) FButton->SetEnabled(Enabled());
}

void TZubBtnDBCombo::VisibleChanged() {
  TLabelledEditOf<TZubDBLookupCombo>::VisibleChanged();
  if (FButton != nullptr) FButton->SetVisible(Visible());
}

void TZubBtnDBCombo::Notification(TComponent* component, TOperation operation) {
  TLabelledEditOf<TZubDBLookupCombo>::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FButton) FButton = nullptr;
}

void RegisterLookupComboClasses() {
  RegisterZUBSpdBtnClasses();
  RegisterZubDBLookupComboClasses();
  RegisterClasses({&TZubBtnDBCombo::StaticClass()});
}
