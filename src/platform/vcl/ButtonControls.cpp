/*
 * Implements the shared input behaviour of check boxes and radio buttons and registers their
 * published properties. A mouse release, the space key, an accelerator or an arrow key calls the
 * virtual UserToggle, which changes the state directly. The input paths then call Click only when
 * UserToggle returns true. After a left-button release the control sets FSwallowClick to
 * !UserToggle() for the click that follows. Changing Checked or State in code clicks unless clicks
 * are disabled, and checking a radio button unchecks the other radio buttons with the same parent.
 */
#include "platform/vcl/ButtonControls.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

const TTypeInfo& LeftRightTypeInfo() {
  // Built once and shared by the Alignment properties of both classes.
  static const TTypeInfo info = TTypeInfo::Enumeration("TLeftRight", "taLeftJustify, taRightJustify");
  return info;
}

// ---- TButtonControl ----

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {}

bool TButtonControl::DialogChar(char key) {
  // An accelerator that matches is reported as handled even when focus did not move; it toggles
  // and clicks only if the control ended up focused.
  if (!IsAccelerator(Caption(), key) || !CanFocus()) return false;
  SetFocus();
  if (Focused() && UserToggle()) Click();
  return true;
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Both flags are reset on every press, so a stale swallow cannot eat a later, unrelated click.
  FSwallowClick = false;
  FPressed = false;
  if (button == mbLeft) {
    // A press focuses the button even when it is no tab stop (an unchecked
    // radio button); a press whose focus change went elsewhere is lost.
    if (!Focused() && CanFocus()) {
      SetFocus();
      if (!Focused()) return;
    }
    FPressed = true;
  }
  TWinControl::MouseDown(button, shift, x, y);
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TWinControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !FPressed) return;
  FPressed = false;
  // The input door clicks a control that is still enabled and visible
  // right after this; the state changes first, as the button's release
  // changes it before the click is reported.
  if (Enabled() && Visible()) FSwallowClick = !UserToggle();
}

void TButtonControl::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  if (key != ' ') return;
  // Space is cleared only after the base handler has seen it, so it is not processed further.
  key = 0;
  if (UserToggle()) Click();
}

void TButtonControl::Click() {
  if (FSwallowClick) {
    // The swallow applies to exactly one click and is cleared as it is used.
    FSwallowClick = false;
    return;
  }
  TWinControl::Click();
}

// ---- TCustomCheckBox ----

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  // The default size is 97 x 17; TabStop is on, matching the published default.
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
}

void TCustomCheckBox::SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }

void TCustomCheckBox::SetState(TCheckBoxState value) {
  // Validated before the comparison, so an invalid value raises even when it is the same as the
  // current state.
  CheckEnum(this, "State", value, cbGrayed);
  if (value == FState) return;
  FState = value;
  Invalidate();
  // Only a real change clicks; setting the current state again is silent.
  if (!ClicksDisabled()) Click();
}

// The current state is left as it is, even cbGrayed when graying is turned off.
void TCustomCheckBox::SetAllowGrayed(bool value) { FAllowGrayed = value; }

void TCustomCheckBox::SetAlignment(TAlignment value) {
  if (value != taLeftJustify && value != taRightJustify)
    throw EConvertError(Describe(this) + ".Alignment: " + std::to_string(static_cast<int>(value)) +
                        " is not taLeftJustify or taRightJustify");
  FAlignment = value;
}

bool TCustomCheckBox::UserToggle() {
  switch (FState) {
    // A user cycles unchecked, then grayed when allowed, then checked, then unchecked. FState is
    // set directly, not through SetState, so no click happens here; the caller clicks.
    case cbUnchecked: FState = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbGrayed: FState = cbChecked; break;
    case cbChecked: FState = cbUnchecked; break;
  }
  Invalidate();
  return true;
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 113, 17); }

void TRadioButton::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  // Only the checked button of a group is a tab stop.
  SetTabStop(value);
  Invalidate();
  // Unchecking stops here without a click, which is why siblings turned off below raise no clicks
  // of their own.
  if (!value) return;
  TurnSiblingsOff();
  if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment value) {
  if (value != taLeftJustify && value != taRightJustify)
    throw EConvertError(Describe(this) + ".Alignment: " + std::to_string(static_cast<int>(value)) +
                        " is not taLeftJustify or taRightJustify");
  FAlignment = value;
}

void TRadioButton::TurnSiblingsOff() {
  TWinControl* parent = Parent();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    // Only radio buttons directly under the same parent form the group; other controls are passed
    // over.
    auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
    if (sibling != nullptr && sibling != this && sibling->Checked()) sibling->SetChecked(false);
  }
}

bool TRadioButton::UserToggle() {
  // A checked radio button cannot be unchecked by the user, so it reports no change and its
  // callers do not click.
  if (FChecked) return false;
  FChecked = true;
  SetTabStop(true);
  Invalidate();
  TurnSiblingsOff();
  return true;
}

void TRadioButton::KeyDown(uint16_t& key, TShiftState shift) {
  TButtonControl::KeyDown(key, shift);
  if (key != VK_UP && key != VK_LEFT && key != VK_DOWN && key != VK_RIGHT) return;
  TWinControl* parent = Parent();
  // With Ctrl or Alt, or no parent, the arrow key is left in place for others to handle.
  if (parent == nullptr || shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return;
  const bool forward = key == VK_DOWN || key == VK_RIGHT;
  key = 0;
  std::vector<TWinControl*> all;
  parent->GetTabOrderList(all);
  std::vector<TRadioButton*> group;
  for (TWinControl* c : all) {
    auto* rb = dynamic_cast<TRadioButton*>(c);
    // The group follows the parent's tab order and keeps this button even when it cannot take
    // focus, so its own position can always be found.
    if (rb != nullptr && rb->Parent() == parent && (rb == this || rb->CanFocus())) group.push_back(rb);
  }
  const auto self = std::find(group.begin(), group.end(), this);
  if (group.size() < 2 || self == group.end()) return;
  const size_t at = static_cast<size_t>(self - group.begin());
  // The index wraps around: with 3 buttons and this one first, moving back gives (0 + 2) % 3 = 2,
  // the last button.
  TRadioButton* next = group[(at + (forward ? 1 : group.size() - 1)) % group.size()];
  next->SetFocus();
  if (next->Focused() && next->UserToggle()) next->Click();
}

// ---- Class records ----
// The abstract classes publish nothing of their own.

const TClass& TButtonControl::StaticClass() {
  // These class records publish no properties of their own.
  static const TClass& record = TClassBuilder<TButtonControl>().Build();
  return record;
}

const TClass& TCustomCheckBox::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomCheckBox>().Build();
  return record;
}

const TClass& TCheckBox::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TCheckBox> b;
    b.Property("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment, LeftRightTypeInfo())
        .Default(taRightJustify);
    b.Property("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false);
    TControl::PublishInherited<TCheckBox>(b, published::Anchors, published::Caption);
    b.Property("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false);
    TControl::PublishInherited<TCheckBox>(b, published::Color, published::Enabled, published::Font,
                                          published::ParentColor, published::ParentFont, published::ParentShowHint,
                                          published::PopupMenu, published::ShowHint);
    b.Property("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
    TControl::PublishInherited<TCheckBox>(b, published::TabOrder);
    // TabStop is published with a default of true here; the radio button publishes it with no
    // default.
    TControl::PublishInherited<TCheckBox>(b, published::TabStop).Default(true);
    TControl::PublishInherited<TCheckBox>(b, published::Visible, published::OnClick, published::OnEnter,
                                          published::OnExit, published::OnKeyDown, published::OnKeyPress,
                                          published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
                                          published::OnMouseUp);
    // Factory makes the class creatable by name from its record; the abstract classes above do not
    // call it.
    b.Factory();
    return b.Build();
  }();
  return record;
}

const TClass& TRadioButton::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TRadioButton> b;
    b.Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment, LeftRightTypeInfo())
        .Default(taRightJustify);
    TControl::PublishInherited<TRadioButton>(b, published::Anchors, published::Caption);
    b.Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false);
    // Published with OnDblClick, which the check box does not publish.
    TControl::PublishInherited<TRadioButton>(
        b, published::Color, published::Enabled, published::Font, published::ParentColor, published::ParentFont,
        published::ParentShowHint, published::PopupMenu, published::ShowHint, published::TabOrder, published::TabStop,
        published::Visible, published::OnClick, published::OnDblClick, published::OnEnter, published::OnExit,
        published::OnKeyDown, published::OnKeyPress, published::OnKeyUp, published::OnMouseDown, published::OnMouseMove,
        published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
