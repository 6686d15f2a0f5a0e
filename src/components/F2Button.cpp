/*
 * Implements the F2 button. SetF2Control checks for a duplicate, moves the free notification and
 * the watch to the new control, then aligns. Click runs OnClick, then focuses the control and
 * sends the F2 request to its owner's window. In design mode a message hook on the control
 * realigns the button as the control moves or resizes; the hook, Notification and the destructor
 * each clear their reference.
 */
#include "components/F2Button.h"

#include "components/ErrorBox.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"

const char* const F2ButtonDuplicateText = "不能同时有两个 F2Button 指到同一个 Edit.";

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
  SetFlat(true);
  SetGlyphIndex(8);
}

TF2Button::~TF2Button() { Unwatch(); }

void TF2Button::Watch() {
  Unwatch();
  if (FF2Control == nullptr || !ComponentState().Contains(csDesigning)) return;
  FWatched = FF2Control;
  FWatched->AddMessageWatch(this, [this](UINT msg) {
    if (msg == WM_MOVE || msg == WM_SIZE) AlignToControl();
    if (msg == WM_DESTROY) FWatched = nullptr;
  });
}

void TF2Button::Unwatch() {
  if (FWatched != nullptr) FWatched->RemoveMessageWatch(this);
  FWatched = nullptr;
}

const TClass& TF2Button::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TF2Button> b;
    b.Property("AutoAlign", &TF2Button::AutoAlign, &TF2Button::SetAutoAlign)
        .Default(true)
        .Property("F2Control", &TF2Button::F2Control, &TF2Button::SetF2Control)
        .Property("Gap", &TF2Button::Gap, &TF2Button::SetGap)
        .Default(uint8_t{2})
        // A new button is flat with glyph 8: those values are its defaults,
        // so a resource keeps a button made plain or given glyph 0.
        .Property("Flat", &TF2Button::Flat, &TF2Button::SetFlat)
        .Default(true)
        .Property("GlyphIndex", &TF2Button::GlyphIndex, &TF2Button::SetGlyphIndex)
        .Default(int32_t{8});
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TF2Button::SetAutoAlign(bool value) {
  // Rewatch even for an unchanged value; AlignToControl itself returns at once while AutoAlign is
  // false.
  FAutoAlign = value;
  Watch();
  AlignToControl();
}

void TF2Button::SetGap(uint8_t value) {
  if (value == FGap) return;
  FGap = value;
  AlignToControl();
}

void TF2Button::SetF2Control(TWinControl* value) {
  if (value != nullptr && Parent() != nullptr) {
    const TWinControl* parent = Parent();
    bool attachedHere = false;
    for (int i = 0; i < parent->ComponentCount(); ++i) {
      const auto* other = dynamic_cast<const TF2Button*>(parent->Components(i));
      if (other == nullptr || other->FF2Control != value) continue;
      if (other != this) {
        ShowErrorBox(F2ButtonDuplicateText);
        return;
      }
      // Keep scanning after finding this button: another button attached to value later in the
      // list still raises the error box.
      attachedHere = true;
    }
    if (attachedHere) return;
  }
  // Only a control being replaced loses its free notification.
  if (FF2Control != nullptr && FF2Control != value) RemoveFreeNotification(FF2Control);
  FF2Control = value;
  Watch();
  if (value == nullptr) return;
  FreeNotification(value);
  AlignToControl();
}

void TF2Button::AlignToControl() {
  if (!FAutoAlign || FF2Control == nullptr) return;
  const TWinControl& c = *FF2Control;
  // Example: a control at left 10, width 120 and height 21, with Gap 2, puts the button at left
  // 132 at the control's top, 21 x 21.
  const int side = c.Height();
  SetBounds(c.Left() + c.Width() + FGap, c.Top(), side, side);
}

void RequestF2Action(TComponent* owner, TWinControl& control) {
  auto* window = dynamic_cast<TWinControl*>(owner);
  if (window == nullptr) return;
  // SendMessage returns after the window has handled the request; lParam holds the control as a
  // TComponent pointer.
  SendMessage(window->Handle(), UM_CONTROL, 0, reinterpret_cast<LPARAM>(static_cast<TComponent*>(&control)));
}

void TF2Button::Click() {
  TGSpeedButton::Click();
  // Read after OnClick: the handler may have detached or re-attached it.
  TWinControl* control = FF2Control;
  // A disabled control gets no request.
  if (control == nullptr || !control->Enabled()) return;
  if (control->CanFocus()) control->SetFocus();
  if (control->Focused()) RequestF2Action(control->Owner(), *control);
}

void TF2Button::Notification(TComponent* component, TOperation operation) {
  TGSpeedButton::Notification(component, operation);
  // Unwatch before clearing, so the hook on the control being freed is removed first.
  if (operation == opRemove && component == FF2Control) {
    Unwatch();
    FF2Control = nullptr;
  }
}

void RegisterF2ButtonClasses() {
  RegisterGSpdBtnClasses();
  RegisterClasses({&TF2Button::StaticClass()});
}
