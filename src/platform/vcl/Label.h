// The label: a caption drawn on its parent, sized to its text, whose
// accelerator focuses another control.
#pragma once

#include <vector>

#include "platform/rtl/Types.h"
#include "platform/vcl/Accelerators.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrlsTypes.h"
#include "platform/vcl/TypInfo.h"

KULR_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)

// A caption drawn on the parent: never focused. With AutoSize (the
// default) its width and height are those of the caption (accelerator
// marks removed when ShowAccelChar) in the label's font, from the metrics
// provider: the widest line and one line height per line (lines end at
// CR LF, CR or LF). With WordWrap the width stays and the lines are broken
// at blanks (or between characters when a word is too long) to fit it. A
// right-justified auto-sized label keeps its right edge. The size follows
// every change of caption, font, WordWrap and ShowAccelChar (not while it
// loads; Loaded sizes it once).
class TCustomLabel : public TGraphicControl, public IAcceleratorTarget {
  KULR_CLASS(TCustomLabel, TGraphicControl)
  explicit TCustomLabel(TComponent* owner);

  void SetAutoSize(bool value) override;
  TAlignment Alignment() const { return FAlignment; }
  // EConvertError outside the enumeration.
  void SetAlignment(TAlignment value);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  // The control the accelerator focuses; cleared when it is freed.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* control);

  // The text as drawn (accelerator marks removed when ShowAccelChar).
  AnsiString DisplayText() const;
  // The lines as drawn within width (WordWrap) or as given.
  std::vector<AnsiString> DisplayLines() const;
  // Focuses FocusControl when key is the caption's accelerator and the
  // control can take the focus.
  bool DialogChar(char key) override;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  // Re-computes the size when AutoSize is on.
  virtual void AdjustBounds();
  void TextChanged() override;
  void FontChanged() override;
  // Records the lines on the canvas at their aligned places.
  void Paint() override;

private:
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FTransparent = false;
  bool FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  KULR_CLASS(TLabel, TCustomLabel)
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};
