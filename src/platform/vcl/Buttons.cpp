/*
 * Implements the glyph strip and the two glyph buttons, plus their class records. TButtonGlyph
 * keeps its own TBitmap copy and maps a TButtonState to a slice of it by dividing the width by
 * NumGlyphs. Each button holds one and repaints when that bitmap's OnChange fires. TBitBtn works
 * out Kind on every read by comparing Default, Cancel, ModalResult and a glyph-modified flag with
 * the kKinds table. TSpeedButton tracks a held press with FPressed and FHeldDown, and for a
 * non-zero GroupIndex UpdateExclusive keeps at most one sibling down and copies AllowAllUp across
 * the group.
 */
#include "platform/vcl/Buttons.h"

#include <string>

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/Forms.h"

// Sections: the glyph strip; TBitBtn; TSpeedButton; registration.

namespace {

// Layout and margin checks shared by the bit button and the speed button.
void CheckLayout(const TComponent* button, TButtonLayout value) {
  // The casts catch an integer outside the enumeration, such as one read from a resource; 4 lies
  // past blGlyphBottom and raises EConvertError.
  if (static_cast<int>(value) < blGlyphLeft || static_cast<int>(value) > blGlyphBottom)
    throw EConvertError(Describe(button) + ": " + std::to_string(static_cast<int>(value)) +
                        " is not a TButtonLayout value");
}

void CheckMargin(const TComponent* button, int value) {
  // -1 is the centring value; 0 and above are distances.
  if (value < -1)
    throw EInvalidOperation(Describe(button) + ": Margin must be -1 or more, not " + std::to_string(value));
}

}  // namespace

// ---- The glyph strip ----

TButtonGlyph::TButtonGlyph() : FGlyph(new TBitmap) {}

// The constructor makes this bitmap and copying is deleted, so it is freed exactly once.
TButtonGlyph::~TButtonGlyph() { Free(FGlyph); }

void TButtonGlyph::SetGlyph(const TBitmap* value) {
  FGlyph->Assign(value);
  // Assign runs first, so the picture is always replaced (or emptied for null); only the count
  // update can be skipped.
  if (value == nullptr || value->Height() <= 0 || value->Width() % value->Height() != 0) return;
  // A strip of square images tells its own count; a longer one is a
  // picture, not a strip, and keeps the count.
  const int count = value->Width() / value->Height();
  // A 64x16 strip gives count 4; an 80x16 one gives 5 and a 40x16 one is not a multiple, so in
  // both cases NumGlyphs keeps its old value.
  if (count >= 1 && count <= 4) FNumGlyphs = count;
}

void TButtonGlyph::SetNumGlyphs(int value) {
  if (value < 1 || value > 4)
    throw EInvalidOperation("NumGlyphs must lie in 1..4, not " + std::to_string(value));
  FNumGlyphs = value;
}

int TButtonGlyph::ImageIndex(TButtonState state) const {
  if (FGlyph->Empty()) return -1;
  const int own = static_cast<int>(state);
  // The state's enum value is its position in the strip (bsUp 0 through bsExclusive 3); with
  // NumGlyphs 2, bsDown (2) falls back to 0.
  return own < FNumGlyphs ? own : 0;
}

TRect TButtonGlyph::ImageRect(TButtonState state) const {
  const int index = ImageIndex(state);
  if (index < 0) return TRect{};
  // A 64x16 glyph with NumGlyphs 4 gives width 16, so bsDown (index 2) maps to Rect(32, 0, 48,
  // 16).
  const int width = FGlyph->Width() / FNumGlyphs;
  return Rect(index * width, 0, (index + 1) * width, FGlyph->Height());
}

// ---- TBitBtn ----

namespace {

// One row of kKinds: the caption and ModalResult that SetKind applies.
struct TKindInfo {
  const char* Caption;
  TModalResult Result;
};

// Indexed by TBitBtnKind.
const TKindInfo kKinds[] = {
    {"", mrNone},          {"OK", mrOk},         {"Cancel", mrCancel}, {"&Help", mrNone},
    {"&Yes", mrYes},       {"&No", mrNo},        {"&Close", mrNone},   {"Abort", mrAbort},
    {"&Retry", mrRetry},   {"&Ignore", mrIgnore}, {"&All", mrAll},
};

// Kind() uses the same two tests in reverse to check that Default and Cancel still match.
bool KindIsDefault(TBitBtnKind kind) { return kind == bkOK || kind == bkYes; }
bool KindIsCancel(TBitBtnKind kind) { return kind == bkCancel || kind == bkNo; }

}  // namespace

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {
  // Drawing into the bitmap or loading it in place fires OnChange, and GlyphChange marks the glyph
  // modified, so Kind then reads bkCustom.
  FGlyph.Glyph()->SetOnChange(TNotifyEvent(this, &TBitBtn::GlyphChange));
}

TBitBtn::~TBitBtn() = default;

const TClass& TBitBtn::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TBitBtn> b;
    b.Property("Glyph", &TBitBtn::Glyph, &TBitBtn::SetGlyph)
        .Stored(false)
        .Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind)
        .Default(bkCustom)
        .Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout)
        .Default(blGlyphLeft)
        .Property("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin)
        .Default(-1)
        .Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs)
        .Default(1)
        .Property("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing)
        .Default(4)
        .Factory();
    return b.Build();
  }();
  return record;
}

void TBitBtn::GlyphChange(TObject*) {
  FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetGlyph(TBitmap* value) {
  FGlyph.SetGlyph(value);
  FModifiedGlyph = true;
  Invalidate();
}

void TBitBtn::SetNumGlyphs(int value) {
  if (value == FGlyph.NumGlyphs()) return;
  FGlyph.SetNumGlyphs(value);
  Invalidate();
}

TBitBtnKind TBitBtn::Kind() const {
  if (FKind == bkCustom) return bkCustom;
  // kKinds is indexed by the enum value, so its rows must stay in TBitBtnKind order.
  const TKindInfo& info = kKinds[FKind];
  // After SetKind(bkOK), a call to SetModalResult(mrCancel) no longer matches mrOk, so this
  // returns bkCustom while FKind is still bkOK.
  if (KindIsDefault(FKind) != Default() || KindIsCancel(FKind) != Cancel() || ModalResult() != info.Result ||
      FModifiedGlyph)
    return bkCustom;
  return FKind;
}

void TBitBtn::SetKind(TBitBtnKind value) {
  if (static_cast<int>(value) < bkCustom || static_cast<int>(value) > bkAll)
    throw EConvertError(Describe(this) + ": " + std::to_string(static_cast<int>(value)) +
                        " is not a TBitBtnKind value");
  // The comparison uses the derived Kind, not FKind, so setting bkOK again on a bkOK button that
  // has drifted to custom applies its settings again.
  if (value == Kind()) return;
  if (value != bkCustom) {
    SetDefault(KindIsDefault(value));
    SetCancel(KindIsCancel(value));
    SetModalResult(kKinds[value].Result);
    // A caption read before the kind is the designer's own and stays.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(kKinds[value].Caption);
    // This is cleared after the setters have run, so the new kind reads back as value.
    FModifiedGlyph = false;
  }
  // bkCustom changes only FKind; Default, Cancel, ModalResult and Caption keep their values.
  FKind = value;
  Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout value) {
  CheckLayout(this, value);
  if (value == FLayout) return;
  FLayout = value;
  Invalidate();
}

void TBitBtn::SetMargin(int value) {
  CheckMargin(this, value);
  if (value == FMargin) return;
  FMargin = value;
  Invalidate();
}

void TBitBtn::SetSpacing(int value) {
  if (value == FSpacing) return;
  FSpacing = value;
  Invalidate();
}

void TBitBtn::Click() {
  // This uses the derived Kind, so a close button whose properties have drifted falls through to
  // TButton::Click.
  if (Kind() == bkClose) {
    if (TCustomForm* form = GetParentForm(this)) {
      form->Close();
      return;
    }
  }
  TButton::Click();
}

// ---- TSpeedButton ----

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 23, 22);
  FGlyph.Glyph()->SetOnChange(TNotifyEvent(this, &TSpeedButton::GlyphChange));
}

TSpeedButton::~TSpeedButton() = default;

const TClass& TSpeedButton::StaticClass() {
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TSpeedButton> b;
    // AllowAllUp and GroupIndex come before Down, so that a resource puts a
    // button into its group before pressing it.
    b.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp)
        .Default(false);
    // The calls are interleaved to fix the order in which properties are published and read.
    TControl::PublishInherited<TSpeedButton>(b, published::Anchors);
    b.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex)
        .Default(0)
        .Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown)
        .Default(false);
    TControl::PublishInherited<TSpeedButton>(b, published::Caption, published::Enabled);
    b.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
    TControl::PublishInherited<TSpeedButton>(b, published::Font);
    b.Property("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
        .Stored(false)
        .Property("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout)
        .Default(blGlyphLeft)
        .Property("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin)
        .Default(-1)
        .Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs)
        .Default(1);
    TControl::PublishInherited<TSpeedButton>(b, published::ParentFont, published::ParentShowHint, published::PopupMenu,
                                             published::ShowHint);
    b.Property("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
        .Default(4)
        .Property("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent)
        .Default(true);
    TControl::PublishInherited<TSpeedButton>(b, published::Visible, published::OnClick, published::OnDblClick,
                                             published::OnMouseDown, published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TSpeedButton::GlyphChange(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* value) {
  FGlyph.SetGlyph(value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
  if (value == FGlyph.NumGlyphs()) return;
  FGlyph.SetNumGlyphs(value);
  Invalidate();
}

template <class F>
void TSpeedButton::ForEachInGroup(F&& action) {
  // With GroupIndex 0 or no parent, the button has no group and no sibling is visited.
  if (FGroupIndex == 0 || Parent() == nullptr) return;
  TWinControl* parent = Parent();
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
    // Only direct children of the same parent are visited; this button is skipped.
    if (other != nullptr && other != this && other->FGroupIndex == FGroupIndex) action(*other);
  }
}

void TSpeedButton::UpdateExclusive() {
  ForEachInGroup([this](TSpeedButton& other) {
    // The flags are written directly, so SetDown's refusal does not apply and no OnClick is
    // raised.
    if (FDown && other.FDown) {
      other.FDown = false;
      other.Invalidate();
    }
    // This is copied on every call, which is how SetAllowAllUp reaches the whole group.
    other.FAllowAllUp = FAllowAllUp;
  });
}

void TSpeedButton::SetGroupIndex(int value) {
  if (value < 0)
    throw EInvalidOperation(Describe(this) + ": GroupIndex must not be negative (" + std::to_string(value) + ")");
  if (value == FGroupIndex) return;
  FGroupIndex = value;
  // Leaving a group forces the button up, because a button with GroupIndex 0 never stays down.
  if (value == 0 && FDown) {
    FDown = false;
    Invalidate();
  }
  // Joining a group while down puts that group's other buttons up and copies this button's
  // AllowAllUp onto them.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) value = false;
  if (value == FDown) return;
  // A group that may not be all up keeps its down button down.
  if (FDown && !FAllowAllUp) return;
  // Example: A and B are in group 1 without AllowAllUp, and A is down. A call to A.SetDown(false)
  // returns above, while B.SetDown(true) puts B down and UpdateExclusive puts A up.
  FDown = value;
  Invalidate();
  if (value) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool value) {
  // There is no equality check, so every call spreads the value to the group again.
  FAllowAllUp = value;
  UpdateExclusive();
}

void TSpeedButton::SetFlat(bool value) {
  if (value == FFlat) return;
  FFlat = value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
  CheckLayout(this, value);
  if (value == FLayout) return;
  FLayout = value;
  Invalidate();
}

void TSpeedButton::SetMargin(int value) {
  CheckMargin(this, value);
  if (value == FMargin) return;
  FMargin = value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
  if (value == FSpacing) return;
  FSpacing = value;
  Invalidate();
}

TButtonState TSpeedButton::State() const {
  if (!Enabled()) return bsDisabled;
  // Staying down takes priority over being held, so pressing a down group button again still shows
  // bsExclusive.
  if (FDown) return bsExclusive;
  if (FHeldDown) return bsDown;
  return bsUp;
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A disabled button is not there for the mouse.
  if (!Enabled()) return;
  // The inherited handler runs before the left-button test, so presses with other mouse buttons
  // still reach it.
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  FPressed = true;
  FHeldDown = true;
  Invalidate();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TGraphicControl::MouseMove(shift, x, y);
  if (!FPressed) return;
  // Dragging off the button shows it up while FPressed stays set, so dragging back shows it
  // pressed again.
  const bool over = Inside(x, y);
  if (over == FHeldDown) return;
  FHeldDown = over;
  Invalidate();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  TGraphicControl::MouseUp(button, shift, x, y);
  // A release with no press on this button, for example a drag that started elsewhere, changes
  // nothing.
  if (button != mbLeft || !FPressed) return;
  FPressed = false;
  FHeldDown = false;
  Invalidate();
  // The toggle goes through SetDown so the group rules hold: releasing over the down button of a
  // group without AllowAllUp leaves it down.
  if (FGroupIndex != 0 && Inside(x, y)) SetDown(!FDown);
}

void TSpeedButton::EnabledChanged() {
  TGraphicControl::EnabledChanged();
  // Clearing the press means that a release arriving after the button is re-enabled does not
  // toggle it.
  FPressed = false;
  FHeldDown = false;
  Invalidate();
}

// ---- Registration ----

void RegisterButtonsClasses() {
  // Each StaticClass builds its record on its first call.
  RegisterClasses({&TBitBtn::StaticClass(), &TSpeedButton::StaticClass()});
}
