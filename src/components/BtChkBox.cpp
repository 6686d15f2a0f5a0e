/*
 * A check box control that paints one picture per state (unchecked, checked, grayed), cut from a
 * horizontal strip of images, with the caption beside it. Each state owns a bitmap and an image
 * count: setting a glyph copies the bitmap and derives the count from its width-to-height ratio,
 * and a null glyph or construction reloads the library's default picture. Painting goes through
 * ImageRect, which picks the slice of the current state's strip, GlyphRect, which places it by
 * Alignment, and CaptionOrigin, which puts the text on the other side. Clicks and the space key
 * cycle the state; StaticClass publishes the properties.
 */
#include "components/BtChkBox.h"

#include <string>

#include "components/GlyphLib.h"
#include "platform/vcl/ClassBuilder.h"

namespace {

// The library's picture of each state, by TCheckBoxState.
const char* const kDefaultNames[] = {"UNCHECKED", "CHECKED", "GRAYED"};

// Gap between the image and the caption.
constexpr int kCaptionSpacing = 4;

}  // namespace

TBitCheckBox::TBitCheckBox(TComponent* owner) : TCustomControl(owner) {
  // The bitmaps must exist before LoadDefaults, which assigns into them and clears them on
  // failure.
  for (TStateGlyph& glyph : FGlyphs) glyph.Bitmap = std::make_unique<TBitmap>();
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  LoadDefaults({cbUnchecked, cbChecked, cbGrayed});
}

TBitCheckBox::~TBitCheckBox() = default;

const TClass& TBitCheckBox::StaticClass() {
  // Built once, on the first call; later calls return the same record.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TBitCheckBox> b;
    // Properties are listed alphabetically, inherited ones interleaved.
    b.Property("Alignment", &TBitCheckBox::Alignment, &TBitCheckBox::SetAlignment, LeftRightTypeInfo())
        .Default(taRightJustify)
        .Property("AllowGrayed", &TBitCheckBox::AllowGrayed, &TBitCheckBox::SetAllowGrayed)
        .Default(false);
    TControl::PublishInherited<TBitCheckBox>(b, published::Anchors, published::Caption);
    b.Property("Checked", &TBitCheckBox::Checked, &TBitCheckBox::SetChecked).Default(false);
    // The pictures come from the library or from code, never from a form.
    b.Property("CheckedGlyph", &TBitCheckBox::CheckedGlyph, &TBitCheckBox::SetCheckedGlyph)
        .Stored(false)
        .Property("CheckedNumGlyphs", &TBitCheckBox::CheckedNumGlyphs, &TBitCheckBox::SetCheckedNumGlyphs)
        .Default(1);
    TControl::PublishInherited<TBitCheckBox>(b, published::Color, published::Enabled, published::Font);
    b.Property("GrayedGlyph", &TBitCheckBox::GrayedGlyph, &TBitCheckBox::SetGrayedGlyph)
        .Stored(false)
        .Property("GrayedNumGlyphs", &TBitCheckBox::GrayedNumGlyphs, &TBitCheckBox::SetGrayedNumGlyphs)
        .Default(1);
    TControl::PublishInherited<TBitCheckBox>(b, published::ParentColor, published::ParentFont,
                                             published::ParentShowHint, published::PopupMenu, published::ShowHint);
    b.Property("State", &TBitCheckBox::State, &TBitCheckBox::SetState).Default(cbUnchecked);
    TControl::PublishInherited<TBitCheckBox>(b, published::TabOrder);
    // The default true matches SetTabStop(true) in the constructor.
    TControl::PublishInherited<TBitCheckBox>(b, published::TabStop).Default(true);
    b.Property("UncheckedGlyph", &TBitCheckBox::UncheckedGlyph, &TBitCheckBox::SetUncheckedGlyph)
        .Stored(false)
        .Property("UncheckedNumGlyphs", &TBitCheckBox::UncheckedNumGlyphs, &TBitCheckBox::SetUncheckedNumGlyphs)
        .Default(1);
    TControl::PublishInherited<TBitCheckBox>(b, published::Visible, published::OnClick, published::OnDblClick,
                                             published::OnEnter, published::OnExit, published::OnKeyDown,
                                             published::OnKeyPress, published::OnKeyUp, published::OnMouseDown,
                                             published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}

void TBitCheckBox::CheckState(TCheckBoxState state) const {
  // Compares the integer value, so any cast-in number outside the three states throws before
  // FGlyphs is indexed.
  if (static_cast<int>(state) < cbUnchecked || static_cast<int>(state) > cbGrayed)
    throw EConvertError(Describe(this) + ": " + std::to_string(static_cast<int>(state)) +
                        " is not a TCheckBoxState value");
}

void TBitCheckBox::SetAlignment(TAlignment value) {
  // Only left and right are accepted; any other value throws before the compare.
  if (value != taLeftJustify && value != taRightJustify)
    throw EConvertError(Describe(this) + ".Alignment: " + std::to_string(static_cast<int>(value)) +
                        " is not taLeftJustify or taRightJustify");
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TBitCheckBox::SetState(TCheckBoxState value) {
  CheckState(value);
  // No repaint when unchanged; SetState never calls Click.
  if (value == FState) return;
  FState = value;
  Invalidate();
}

TBitmap* TBitCheckBox::Glyph(TCheckBoxState state) const {
  CheckState(state);
  return FGlyphs[state].Bitmap.get();
}

void TBitCheckBox::SetGlyph(TCheckBoxState state, TBitmap* value) {
  CheckState(state);
  // A null glyph restores the library's picture for that state.
  if (value == nullptr) {
    LoadDefaults({state});
    return;
  }
  TStateGlyph& glyph = FGlyphs[state];
  // Assigning a bitmap to itself is a no-op, not a self-copy.
  if (value != glyph.Bitmap.get()) glyph.Bitmap->Assign(value);
  const int w = glyph.Bitmap->Width();
  const int h = glyph.Bitmap->Height();
  // The count is derived only when the width is a whole multiple of the height: 32×16 gives 2,
  // while 30×16 or an empty bitmap keeps the previous count.
  if (w > 0 && h > 0 && w % h == 0) glyph.NumGlyphs = w / h;
  Invalidate();
}

int TBitCheckBox::NumGlyphs(TCheckBoxState state) const {
  CheckState(state);
  return FGlyphs[state].NumGlyphs;
}

void TBitCheckBox::SetNumGlyphs(TCheckBoxState state, int value) {
  CheckState(state);
  // Below 1 throws: ImageRect divides the width by this count.
  if (value < 1)
    throw EInvalidOperation(Describe(this) + ": a glyph count must be 1 or more, not " + std::to_string(value));
  if (value == FGlyphs[state].NumGlyphs) return;
  FGlyphs[state].NumGlyphs = value;
  Invalidate();
}

void TBitCheckBox::LoadDefaults(std::initializer_list<TCheckBoxState> states) {
  // Any failure clears the bitmaps of every listed state, including ones already loaded, and shows
  // an error instead of letting the exception leave.
  try {
    for (TCheckBoxState state : states) {
      TBitmap picture;
      // A picture the library lacks leaves the state without one.
      LoadLibraryBitmap(picture, kDefaultNames[state]);
      SetGlyph(state, &picture);
    }
  } catch (const std::exception&) {
    for (TCheckBoxState state : states) FGlyphs[state].Bitmap->Clear();
    Invalidate();
    ShowGlyphLoadError();
  }
}

TRect TBitCheckBox::ImageRect() const {
  // One image is the strip width divided by the count: 48×16 with 3 images gives 16 pixels, and
  // when disabled index 1 yields Rect(16, 0, 32, 16).
  const TStateGlyph& glyph = FGlyphs[FState];
  const TBitmap& bitmap = *glyph.Bitmap;
  if (bitmap.Empty()) return TRect();
  const int width = bitmap.Width() / glyph.NumGlyphs;
  // The disabled image when the strip has one; else the painter shows the
  // first image as it is.
  const int index = !Enabled() && glyph.NumGlyphs >= 2 ? 1 : 0;
  return Rect(index * width, 0, (index + 1) * width, bitmap.Height());
}

TRect TBitCheckBox::GlyphRect() const {
  const TRect image = ImageRect();
  // With no picture nothing is drawn and the caption starts at kCaptionSpacing.
  if (image.Width() == 0) return TRect();
  const int top = (ClientHeight() - image.Height()) / 2;
  // Right-justified puts the image at the left edge, with the caption to its right; left-justified
  // puts the image at the right edge.
  const int left = FAlignment == taRightJustify ? 0 : ClientWidth() - image.Width();
  return Bounds(left, top, image.Width(), image.Height());
}

TPoint TBitCheckBox::CaptionOrigin() {
  TCanvas& canvas = Canvas();
  // The canvas takes the control's font first, so the text is measured as it will be drawn.
  canvas.Font().Assign(Font());
  const AnsiString text = StripAccelChars(Caption());
  const int imageWidth = ImageRect().Width();
  const int y = (ClientHeight() - canvas.TextHeight(text)) / 2;
  if (FAlignment == taRightJustify) return TPoint{imageWidth + kCaptionSpacing, y};
  // With ClientWidth 97, a 16-pixel image and 40-pixel text, the caption starts at 97 - 16 - 4 -
  // 40 = 37.
  return TPoint{ClientWidth() - imageWidth - kCaptionSpacing - canvas.TextWidth(text), y};
}

void TBitCheckBox::Paint() {
  TCanvas& canvas = Canvas();
  const TRect image = ImageRect();
  if (image.Width() > 0) canvas.CopyRect(GlyphRect(), FGlyphs[FState].Bitmap->Canvas(), image);
  const TPoint origin = CaptionOrigin();
  // A clear brush leaves the background behind the text unfilled.
  canvas.Brush().SetStyle(bsClear);
  const AnsiString caption = StripAccelChars(Caption());
  canvas.TextOut(origin.X, origin.Y, caption);
  // The focus rectangle frames the caption, 2 pixels wider on each side and 1 pixel taller above
  // and below.
  if (Focused())
    canvas.DrawFocusRect(Rect(origin.X - 2, origin.Y - 1, origin.X + canvas.TextWidth(caption) + 2,
                              origin.Y + canvas.TextHeight(caption) + 1));
}

void TBitCheckBox::Click() {
  switch (FState) {
    // With AllowGrayed the order is unchecked, grayed, checked; without it unchecked and checked
    // alternate, and a grayed state set in code moves to checked.
    case cbUnchecked: FState = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbGrayed: FState = cbChecked; break;
    case cbChecked: FState = cbUnchecked; break;
  }
  Invalidate();
  // The inherited Click runs after the state has changed.
  TCustomControl::Click();
}

void TBitCheckBox::KeyPress(char& key) {
  // The inherited handler runs first and may change the key; a space is then consumed and acts as
  // a click.
  TCustomControl::KeyPress(key);
  if (key != ' ') return;
  key = 0;
  Click();
}

void TBitCheckBox::EnabledChanged() {
  TCustomControl::EnabledChanged();
  // The enabled flag picks the image in ImageRect, so a repaint is needed.
  Invalidate();
}

void TBitCheckBox::TextChanged() {
  // Repaints so the new caption is drawn and measured afresh.
  TCustomControl::TextChanged();
  Invalidate();
}

void RegisterBtChkBoxClasses() { RegisterClasses({&TBitCheckBox::StaticClass()}); }
