// The group box: a framed container with a caption in its top edge.
#pragma once

#include "platform/rtl/Types.h"
#include "platform/vcl/Controls.h"

// A framed container with a caption in its top edge. Its children are
// aligned inside the frame, below the caption: with h = the line height of
// "0" in the box's font (metrics provider), the rectangle is
// (2, h + 2, Width - 2, Height - 2) — one pixel of frame and one of margin
// on each side, the caption's line on top. Windowed: it takes part in the
// focus's enter and exit like any container, and is no tab stop.
class TCustomGroupBox : public TCustomControl {
  KULR_CLASS(TCustomGroupBox, TCustomControl)

  void PaintOn(TCanvas& canvas) override;
  explicit TCustomGroupBox(TComponent* owner);

  // The line height of the caption (h above).
  int CaptionHeight() const;
  // The rectangle the children are aligned in (see above).
  TRect FrameClientRect() const;

protected:
  void AdjustClientRect(TRect& rect) const override;
  void FontChanged() override;
  void Paint() override;
};

class TGroupBox : public TCustomGroupBox {
  KULR_CLASS(TGroupBox, TCustomGroupBox)
  explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};
