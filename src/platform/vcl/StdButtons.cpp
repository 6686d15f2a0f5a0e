/*
 * Implements the push button: its class record with TabStop defaulting to true, a click that
 * passes ModalResult to the parent form before OnClick, and Space acting as a click.
 */
#include "platform/vcl/StdButtons.h"

#include "platform/vcl/ClassBuilder.h"

// TabStop is on from the start, matching the published default of true; the size is 75 x 25.
TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetTabStop(true);
  SetBounds(0, 0, 75, 25);
}

const TClass& TButton::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TButton> b;
    TControl::PublishInherited<TButton>(
        b, published::Anchors, published::Caption, published::Enabled, published::Font, published::ParentFont,
        published::ParentShowHint, published::PopupMenu, published::ShowHint, published::TabOrder, published::Visible,
        published::OnClick, published::OnEnter, published::OnExit, published::OnKeyDown, published::OnKeyPress,
        published::OnKeyUp, published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
    TControl::PublishInherited<TButton>(b, published::TabStop).Default(true);
    b.Property("Cancel", &TButton::Cancel, &TButton::SetCancel)
        .Default(false)
        .Property("Default", &TButton::Default, &TButton::SetDefault)
        .Default(false)
        .Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult)
        .Default(0)
        .Factory();
    return b.Build();
  }();
  return record;
}

void RegisterStdButtonsClasses() { RegisterClass(TButton::StaticClass()); }

void TButton::Click() {
  // The result is set first, so that OnClick may still change it (a check
  // that fails puts mrNone back and keeps the dialog open).
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // The base KeyPress runs first so OnKeyPress sees the space; the key is then cleared so nothing
  // else handles it, and the button clicks.
  if (key == ' ') {
    key = 0;
    Click();
  }
}
