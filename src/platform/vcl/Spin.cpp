/*
 * Implements the spin button and the spin edit built on it. TSpinButton turns a left press, or the
 * Up, Down and Space keys, into OnUpClick or OnDownClick, choosing the direction by the half of
 * the control that was pressed. It can hand the focus to a linked control, which it watches
 * through free notification. TSpinEdit owns one such button set against its right edge, routes the
 * button's events to its own stepping, and keeps Value clamped to MinValue..MaxValue unless both
 * limits are zero. The class records publish the properties for the form reader, with Value after
 * its limits.
 */
#include "platform/vcl/Spin.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"

// Sections: TSpinButton; TSpinEdit; class records and registration.

namespace {
// Width of the spin edit's embedded button; the button always spans the edit's full client height.
constexpr int kButtonWidth = 15;
}

// ---- TSpinButton ----

TSpinButton::TSpinButton(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 20, 25); }

// Moves the free notification from the old control to the new one, so that Notification can clear
// FFocusControl when the linked control is destroyed; setting the same control again does nothing.
void TSpinButton::SetFocusControl(TWinControl* control) {
  if (control == FFocusControl) return;
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = control;
  if (control != nullptr) control->FreeNotification(this);
}

// Clears the link when the focus control is removed, so that later presses never reach a freed
// control.
void TSpinButton::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FFocusControl) FFocusControl = nullptr;
}

void TSpinButton::UpClick() {
  if (FOnUpClick) FOnUpClick(this);
}

void TSpinButton::DownClick() {
  if (FOnDownClick) FOnDownClick(this);
}

// Repeats the last direction: FDownPressed is set by the last press or arrow key, so Space steps
// the same way as that one did.
void TSpinButton::Click() {
  if (FDownPressed)
    DownClick();
  else
    UpClick();
}

void TSpinButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    // The lower half is the down arrow: at the default height of 25, Height() / 2 is 12, so a
    // press at y 12 or below that counts as down.
    FDownPressed = y >= Height() / 2;
    // The arrows work on the control they belong to: it gets the focus,
    // so its exit check runs before the value steps.
    if (FFocusControl != nullptr && FFocusControl->TabStop() && FFocusControl->CanFocus()) {
      if (!FFocusControl->Focused()) FFocusControl->SetFocus();
    } else if (TabStop() && CanFocus() && !Focused()) {
      SetFocus();
    }
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TSpinButton::KeyDown(uint16_t& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  switch (key) {
    // Each arrow key sets the direction before clicking, so a later Space repeats it.
    case VK_UP:
      FDownPressed = false;
      UpClick();
      break;
    case VK_DOWN:
      FDownPressed = true;
      DownClick();
      break;
    case VK_SPACE:
      Click();
      break;
    default:
      break;
  }
}

// ---- TSpinEdit ----

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) {
  // The button is owned by the edit and is its child; it focuses the edit when pressed, and its
  // clicks call the edit's UpClick and DownClick.
  FButton = NewObject<TSpinButton>(this);
  FButton->SetFocusControl(this);
  FButton->SetOnUpClick(TNotifyEvent(this, &TSpinEdit::UpClick));
  FButton->SetOnDownClick(TNotifyEvent(this, &TSpinEdit::DownClick));
  FButton->SetParent(this);
  PlaceButton();
  SetText("0");
}

// Guarded because Notification clears FButton once the button is destroyed, and WMSize or Loaded
// may still run after that.
void TSpinEdit::PlaceButton() {
  if (FButton == nullptr) return;
  const TRect client = ClientRect();
  // Example: a client area 121 wide and 21 high puts the button at x 106, 15 wide and 21 high.
  FButton->SetBounds(client.Width() - kButtonWidth, 0, kButtonWidth, client.Height());
}

void TSpinEdit::WMSize() {
  TCustomEdit::WMSize();
  PlaceButton();
}

void TSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  PlaceButton();
}

void TSpinEdit::Notification(TComponent* component, TOperation operation) {
  TCustomEdit::Notification(component, operation);
  if (operation == opRemove && component != nullptr && component == FButton) FButton = nullptr;
}

int32_t TSpinEdit::CheckValue(int32_t value) const {
  // Both limits at zero mean no limits at all: the value passes through unchanged.
  if (FMinValue == 0 && FMaxValue == 0) return value;
  // MinValue last, so that crossed limits still give one stable answer.
  if (value > FMaxValue) value = FMaxValue;
  // Crossed limits, MinValue 10 and MaxValue 5: 7 becomes 5, then 10; 20 also becomes 5, then 10;
  // every value ends at 10.
  if (value < FMinValue) value = FMinValue;
  return value;
}

int32_t TSpinEdit::Value() const {
  int32_t value = 0;
  // Text that does not convert reads as MinValue, which is then clamped like any other value.
  if (!TryStrToInt(Text(), value)) value = FMinValue;
  return CheckValue(value);
}

void TSpinEdit::SetValue(int32_t value) { SetText(IntToStr(CheckValue(value))); }

namespace {
// Adds in 64 bits and clamps to the int32_t range, so a step past the type's ends stops there
// instead of wrapping: 2147483647 plus 1 stays 2147483647.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
}  // namespace

void TSpinEdit::UpClick(TObject*) {
  // ReadOnly blocks the arrow steps too, not only typing.
  if (ReadOnly()) return;
  SetValue(SaturatingAdd(Value(), FIncrement));
}

void TSpinEdit::DownClick(TObject*) {
  if (ReadOnly()) return;
  // The increment is negated in 64 bits, so an FIncrement of the int32_t minimum does not overflow
  // when turned around.
  SetValue(SaturatingAdd(Value(), -static_cast<int64_t>(FIncrement)));
}

void TSpinEdit::KeyDown(uint16_t& key, TShiftState shift) {
  // The step comes first and the key goes on, so OnKeyDown still sees it.
  if (key == VK_UP)
    UpClick(this);
  else if (key == VK_DOWN)
    DownClick(this);
  TCustomEdit::KeyDown(key, shift);
}

bool TSpinEdit::IsValidChar(char key) const {
  const auto byte = static_cast<unsigned char>(key);
  if (byte >= '0' && byte <= '9') return true;
  if (key == '+' || key == '-') return true;
  // Besides digits and signs, control characters below 0x20 pass so editing keys keep working, but
  // CR is refused; bytes 0x80 and above fail every test and are refused.
  return byte < 0x20 && byte != '\r';
}

// EditorEnabled false refuses modification on top of the base checks.
bool TSpinEdit::CanModify() const { return TCustomEdit::CanModify() && FEditorEnabled; }

void TSpinEdit::KeyPress(char& key) {
  // Refused before anyone sees it: OnKeyPress gets only what may be typed.
  if (!IsValidChar(key)) {
    key = 0;
    return;
  }
  TCustomEdit::KeyPress(key);
}

// On leaving, a typed number outside the limits is replaced by its clamped value, while text that
// is not a number stays as typed. Example: limits 0..100 and text 150 becomes 100.
void TSpinEdit::DoExit() {
  TCustomEdit::DoExit();
  int32_t typed = 0;
  if (TryStrToInt(Text(), typed) && CheckValue(typed) != typed) SetValue(typed);
}

// ---- Class records and registration ----

const TClass& TSpinButton::StaticClass() {
  // Built once on first use; the order of the Property and PublishInherited calls sets the order
  // of the published properties.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TSpinButton> b;
    TControl::PublishInherited<TSpinButton>(b, published::Align, published::Anchors, published::Enabled);
    b.Property("FocusControl", &TSpinButton::FocusControl, &TSpinButton::SetFocusControl);
    TControl::PublishInherited<TSpinButton>(b, published::ParentShowHint, published::PopupMenu, published::ShowHint,
                                            published::TabOrder, published::TabStop, published::Visible);
    b.Property("OnDownClick", &TSpinButton::OnDownClick, &TSpinButton::SetOnDownClick);
    TControl::PublishInherited<TSpinButton>(b, published::OnEnter, published::OnExit);
    b.Property("OnUpClick", &TSpinButton::OnUpClick, &TSpinButton::SetOnUpClick);
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TSpinEdit::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TSpinEdit> b;
    TControl::PublishInherited<TSpinEdit>(b, published::Anchors);
    b.Property("AutoSelect", &TSpinEdit::AutoSelect, &TSpinEdit::SetAutoSelect).Default(true);
    TControl::PublishInherited<TSpinEdit>(b, published::Color);
    b.Property("EditorEnabled", &TSpinEdit::EditorEnabled, &TSpinEdit::SetEditorEnabled).Default(true);
    TControl::PublishInherited<TSpinEdit>(b, published::Enabled, published::Font);
    b.Property("Increment", &TSpinEdit::Increment, &TSpinEdit::SetIncrement)
        .Default(1)
        .Property("MaxLength", &TSpinEdit::MaxLength, &TSpinEdit::SetMaxLength)
        .Default(0)
        .Property("MaxValue", &TSpinEdit::MaxValue, &TSpinEdit::SetMaxValue)
        .Property("MinValue", &TSpinEdit::MinValue, &TSpinEdit::SetMinValue);
    TControl::PublishInherited<TSpinEdit>(b, published::ParentColor).Default(false);
    TControl::PublishInherited<TSpinEdit>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu);
    b.Property("ReadOnly", &TSpinEdit::ReadOnly, &TSpinEdit::SetReadOnly).Default(false);
    TControl::PublishInherited<TSpinEdit>(b, published::ShowHint, published::TabOrder);
    TControl::PublishInherited<TSpinEdit>(b, published::TabStop).Default(true);
    // Value after the limits, so that a resource's value is kept within them.
    b.Property("Value", &TSpinEdit::Value, &TSpinEdit::SetValue);
    TControl::PublishInherited<TSpinEdit>(b, published::Visible);
    b.Property("OnChange", &TSpinEdit::OnChange, &TSpinEdit::SetOnChange);
    TControl::PublishInherited<TSpinEdit>(b, published::OnClick, published::OnDblClick, published::OnEnter,
                                          published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                          published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                          published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

// Builds both class records here if no earlier call has built them.
void RegisterSpinClasses() { RegisterClasses({&TSpinButton::StaticClass(), &TSpinEdit::StaticClass()}); }
