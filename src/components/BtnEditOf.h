// TBtnEditOf<TBase, TButton>: an edit class TBase with an F2 glyph button of
// class TButton (a speed button with GlyphIndex) beside it, shared by the
// data-aware edit and the lookup combo that carry one.
//
// The button is named "F2Button", owned by the edit, flat, showing glyph
// GlyphIndex (8), with Hint ButtonHint. It sits ButtonSpacing (2) pixels
// right of the edit, at the edit's top, square with the edit's height; it is
// placed again whenever the edit's bounds or ButtonSpacing change, lies in
// the edit's parent and is enabled and visible with the edit. A button freed
// first is forgotten.
//
// A click on the button raises OnDialog(edit) when it is assigned;
// otherwise the edit takes the focus if it can and, if it then has it, asks
// its owner's window for the F2 action (UM_CONTROL, lParam = the edit), as
// pressing F2 in it would.
#pragma once

#include <cstdint>

#include "components/F2Button.h"
#include "platform/vcl/Events.h"

template <class TBase, class TButton>
class TBtnEditOf : public TBase {
public:
  explicit TBtnEditOf(TComponent* owner) : TBase(owner) {
    FButton = NewObject<TButton>(this);
    FButton->SetName("F2Button");
    FButton->SetFlat(true);
    FButton->SetGlyphIndex(FGlyphIndex);
    FButton->SetOnClick(TNotifyEvent::FromFunction([this](TObject*) { ButtonClick(); }));
    PlaceButton();
  }

  TButton* F2Button() const { return FButton; }

  int32_t ButtonSpacing() const { return FButtonSpacing; }
  void SetButtonSpacing(int32_t value) {
    if (value == FButtonSpacing) return;
    FButtonSpacing = value;
    PlaceButton();
  }
  int32_t GlyphIndex() const { return FGlyphIndex; }
  void SetGlyphIndex(int32_t value) {
    FGlyphIndex = value;
    if (FButton != nullptr) FButton->SetGlyphIndex(value);
  }
  // The button's hint ("" without a button).
  AnsiString ButtonHint() const { return FButton != nullptr ? FButton->Hint() : AnsiString(); }
  void SetButtonHint(const AnsiString& value) {
    if (FButton != nullptr) FButton->SetHint(value);
  }

  TNotifyEvent OnDialog;

  void PlaceButton() {
    if (FButton == nullptr) return;
    const int side = this->Height();
    FButton->SetBounds(this->Left() + this->Width() + FButtonSpacing, this->Top(), side, side);
  }
  // What a click on the button does.
  void ButtonClick() {
    if (OnDialog) {
      OnDialog(this);
      return;
    }
    if (this->CanFocus()) this->SetFocus();
    if (this->Focused()) RequestF2Action(this->Owner(), *this);
  }

  void SetBounds(int left, int top, int width, int height) override {
    TBase::SetBounds(left, top, width, height);
    PlaceButton();
  }
  void SetParent(TWinControl* parent) override {
    TBase::SetParent(parent);
    if (FButton == nullptr || this->ComponentState().Contains(csDestroying)) return;
    FButton->SetParent(this->Parent());
    PlaceButton();
  }
  void Loaded() override {
    TBase::Loaded();
    PlaceButton();
  }
  void Notification(TComponent* component, TOperation operation) override {
    TBase::Notification(component, operation);
    if (operation == opRemove && component != nullptr && component == FButton) FButton = nullptr;
  }

  // The button's published properties, for the class record of T.
  template <class T, class TBuilder>
  static void PublishButton(TBuilder& b) {
    b.Property("ButtonHint", &T::ButtonHint, &T::SetButtonHint)
        .Property("ButtonSpacing", &T::ButtonSpacing, &T::SetButtonSpacing)
        .Default(2)
        .Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex)
        .Default(8)
        .Event("OnDialog", &T::OnDialog);
  }

protected:
  void EnabledChanged() override {
    TBase::EnabledChanged();
    if (FButton != nullptr) FButton->SetEnabled(this->Enabled());
  }
  void VisibleChanged() override {
    TBase::VisibleChanged();
    if (FButton != nullptr) FButton->SetVisible(this->Visible());
  }

private:
  TButton* FButton = nullptr;
  int32_t FButtonSpacing = 2;
  int32_t FGlyphIndex = 8;
};
