/*
 * Implements a framed container whose children sit inside the frame, below a caption line. The
 * constructor gives it a 185×105 default size. AdjustClientRect insets the client rectangle by the
 * caption's line height on top plus two pixels on each side, and FrameClientRect applies that
 * inset to ClientRect. A font change triggers Realign because the caption height, and so the inner
 * rectangle, depends on the font. Paint fills with the control's colour and writes any caption
 * near the top-left.
 */
#include "platform/vcl/GroupBox.h"

#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"

using namespace stdctrls_detail;

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) { SetBounds(0, 0, 185, 105); }

int TCustomGroupBox::CaptionHeight() const { return LineHeightOf(*Font()); }

void TCustomGroupBox::AdjustClientRect(TRect& rect) const {
  // Example: caption height 13 on a 185×105 client gives (2, 15, 183, 103).
  rect.Top += CaptionHeight();
  // One pixel of frame and one of margin on every side.
  rect.Left += 2;
  rect.Top += 2;
  rect.Right -= 2;
  rect.Bottom -= 2;
}

TRect TCustomGroupBox::FrameClientRect() const {
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  return rect;
}

void TCustomGroupBox::FontChanged() {
  TCustomControl::FontChanged();
  // The caption's height moved the frame's inside.
  Realign();
}

void TCustomGroupBox::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Color());
  // The caption starts 8 pixels in from the left on the top edge; an empty caption draws nothing.
  if (!Caption().empty()) canvas.TextOut(8, 0, Caption());
}

// ---- Class records ----
// TCustomGroupBox publishes nothing of its own.

const TClass& TCustomGroupBox::StaticClass() {
  // Function-local static: the record is built once, on the first call.
  static const TClass& record = TClassBuilder<TCustomGroupBox>().Build();
  return record;
}

const TClass& TGroupBox::StaticClass() {
  // The concrete box publishes the inherited properties and events listed and gets a factory, so
  // it can be created by class record.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TGroupBox> b;
    TControl::PublishInherited<TGroupBox>(
        b, published::Align, published::Anchors, published::Caption, published::Color, published::Enabled,
        published::Font, published::ParentColor, published::ParentFont, published::ParentShowHint, published::PopupMenu,
        published::ShowHint, published::TabOrder, published::TabStop, published::Visible, published::OnClick,
        published::OnDblClick, published::OnEnter, published::OnExit, published::OnMouseDown, published::OnMouseMove,
        published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
