// The check box and the radio button, and the button control base they
// share (a user's click, Space and the accelerator act alike). Code against
// user: setting a check box's Checked or State, or a radio button's Checked
// to true, by code raises OnClick; ClicksDisabled silences it.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"
#include "platform/vcl/Accelerators.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrlsTypes.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)

// The check box's Alignment: the two left/right values of TAlignment, with
// a type record of their own ("TLeftRight") for the type information.
const TTypeInfo& LeftRightTypeInfo();

// The base of the check box and the radio button. While ClicksDisabled is
// set, setting the state by code raises no click (a radio group checks its
// buttons this way).
class TButtonControl : public TWinControl, public IAcceleratorTarget {
  KULR_CLASS(TButtonControl, TWinControl)
  explicit TButtonControl(TComponent* owner);

  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool value) { FClicksDisabled = value; }

  // The accelerator focuses the control and acts as a user click.
  bool DialogChar(char key) override;

  // A left press focuses the control (tab stop or not, as a button takes
  // the focus when pressed); the release over it is the user's click.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyPress(char& key) override;
  // The input door calls Click after a paired release; a click the user's
  // release already decided not to raise (a radio button that was checked)
  // is swallowed here once.
  void Click() override;

protected:
  // What a user's click (release over the pressed control, Space, the
  // accelerator) does to the state before OnClick: the check box toggles,
  // the radio button checks itself. Returns false when the click raises no
  // OnClick.
  virtual bool UserToggle() = 0;

private:
  bool FClicksDisabled = false;
  bool FPressed = false;        // a left press on this control, not yet released
  bool FSwallowClick = false;   // the next Click from the input door raises nothing
};

// A check box: State is unchecked, checked or (with AllowGrayed) grayed;
// Checked is State == cbChecked.
class TCustomCheckBox : public TButtonControl {
  KULR_CLASS(TCustomCheckBox, TButtonControl)

  void PaintOn(TCanvas& canvas) override;
  explicit TCustomCheckBox(TComponent* owner);

  // By code: a different value raises OnClick (unless ClicksDisabled), as
  // the original did. Setting Checked false on a grayed box unchecks it.
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool value);
  TCheckBoxState State() const { return FState; }
  // EConvertError outside the enumeration.
  virtual void SetState(TCheckBoxState value);
  // Whether a user click passes through cbGrayed; turning it off keeps a
  // grayed state set by code.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value);
  // Which side the caption is on: taLeftJustify or taRightJustify (the
  // default); EConvertError for anything else.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

protected:
  // A user click toggles checked and unchecked; with AllowGrayed it goes
  // unchecked -> grayed -> checked -> unchecked, as the original did. It
  // raises OnClick once.
  bool UserToggle() override;

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  KULR_CLASS(TCheckBox, TCustomCheckBox)
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

// A radio button: checking one unchecks every other TRadioButton with the
// same parent (only those: two parents are two groups). A checked button is
// the tab stop of its group, an unchecked one is none. Up/Left and
// Down/Right move to the previous/next radio button of the parent (in tab
// order, wrapping round), focus it and check it as a user click does.
class TRadioButton : public TButtonControl {
  KULR_CLASS(TRadioButton, TButtonControl)

  void PaintOn(TCanvas& canvas) override;
  explicit TRadioButton(TComponent* owner);

  bool Checked() const { return FChecked; }
  // By code: true (when it was not) unchecks the siblings, then raises
  // OnClick unless ClicksDisabled; false just unchecks and raises nothing.
  virtual void SetChecked(bool value);
  // taLeftJustify or taRightJustify (the default), as the check box's.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);

  void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
  // A user click checks it (never unchecks) and raises OnClick only when it
  // was not checked before.
  bool UserToggle() override;
  // Unchecks the other radio buttons of the parent, raising nothing.
  virtual void TurnSiblingsOff();

private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};
