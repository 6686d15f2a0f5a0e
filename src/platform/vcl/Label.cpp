/*
 * Lays out and draws a label's caption. DisplayText drops accelerator marks when ShowAccelChar is
 * on, and DisplayLines splits the result into lines, wrapping each one at the current Width
 * through WrapLine when WordWrap is on. AdjustBounds and Paint both read DisplayLines, so sizing
 * and drawing use the same line breaks. Setters that change the lines or the size call
 * AdjustBounds; those that change only appearance just invalidate. FocusControl is tracked through
 * free notification so that a freed control is cleared, and DialogChar hands the focus to it.
 */
#include "platform/vcl/Label.h"

#include <algorithm>

#include "platform/rtl/CodePage.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/StdCtrlsInternal.h"
#include "platform/vcl/TextMetrics.h"

using namespace stdctrls_detail;

namespace {

// Greedy wrapping of one line into width: at the last blank that fits, or
// between characters when a word alone is too wide; at least one character
// per line.
void WrapLine(const TFont& font, int cp, std::string_view line, int width, std::vector<AnsiString>& out) {
  // A non-positive width or an empty line is passed through unwrapped, as a single line.
  if (width <= 0 || line.empty()) {
    out.emplace_back(line);
    return;
  }
  size_t start = 0;
  while (start < line.size()) {
    size_t i = start;
    size_t lastBlank = std::string_view::npos;
    int w = 0;
    while (i < line.size()) {
      const size_t len = static_cast<size_t>(CharLengthAt(cp, line, i));
      const int cw = TextWidthOf(font, line.substr(i, len));
      // The i > start test keeps at least one character on each line, even when that character
      // alone is wider than width.
      if (w + cw > width && i > start) break;
      // A blank is recorded only once it has fitted, so the cut never falls beyond the width.
      if (line[i] == ' ') lastBlank = i;
      w += cw;
      i += len;
    }
    // The rest of the line fits, so it becomes the last piece.
    if (i >= line.size()) {
      out.emplace_back(line.substr(start));
      return;
    }
    // Example: width 50, every character 10 wide, "ab cdef": the blank at 2 fits, 'e' would reach
    // 60, so the line is cut at the blank into "ab", then "cdef". A blank at start would give an
    // empty piece, so the cut falls at i instead.
    const size_t cut = lastBlank != std::string_view::npos && lastBlank > start ? lastBlank : i;
    out.emplace_back(line.substr(start, cut - start));
    start = cut;
    while (start < line.size() && line[start] == ' ') ++start;
  }
}

}  // namespace

// The base setter is called directly, and AdjustBounds explicitly, so the label is sized once
// whatever AutoSize already was.
TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
  TControl::SetAutoSize(true);
  AdjustBounds();
}

void TCustomLabel::SetAutoSize(bool value) {
  if (value == AutoSize()) return;
  TControl::SetAutoSize(value);
  AdjustBounds();
}

void TCustomLabel::SetAlignment(TAlignment value) {
  // CheckEnum rejects values past taCenter, the last alignment.
  CheckEnum(this, "Alignment", value, taCenter);
  if (value == FAlignment) return;
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  CheckEnum(this, "Layout", value, tlBottom);
  if (value == FLayout) return;
  FLayout = value;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == FWordWrap) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == FTransparent) return;
  FTransparent = value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (value == FShowAccelChar) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
  if (control == FFocusControl) return;
  // Free notification moves from the old control to the new one; Notification then clears the
  // pointer if the control is removed.
  if (FFocusControl != nullptr) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = control;
  if (control != nullptr) control->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

AnsiString TCustomLabel::DisplayText() const {
  return FShowAccelChar ? StripAccelChars(Caption()) : Caption();
}

std::vector<AnsiString> TCustomLabel::DisplayLines() const {
  std::vector<AnsiString> lines;
  const int cp = EditCodePage(*Font());
  for (const AnsiString& line : SplitLines(DisplayText(), true)) {
    // The wrap width is the label's own current Width.
    if (FWordWrap)
      WrapLine(*Font(), cp, line, Width(), lines);
    else
      lines.push_back(line);
  }
  return lines;
}

void TCustomLabel::AdjustBounds() {
  // Sizing is skipped while loading, since Loaded sizes it once, and while the label is being
  // destroyed.
  if (!AutoSize() || IsLoading() || ComponentState().Contains(csDestroying)) return;
  int width = 0;
  int height = 0;
  for (const AnsiString& line : DisplayLines()) {
    width = std::max(width, TextWidthOf(*Font(), line));
    height += GetTextMetrics().TextHeight(*Font(), line);
  }
  // With WordWrap the width stays fixed; only the height follows the number of lines.
  if (FWordWrap) width = Width();
  // A right-justified caption grows to the left: its right edge stays put.
  const int left = FAlignment == taRightJustify ? Left() + Width() - width : Left();
  SetBounds(left, Top(), width, height);
}

bool TCustomLabel::DialogChar(char key) {
  // Returning false lets the key go to other targets when it is not this label's accelerator or
  // nothing can take the focus.
  if (!FShowAccelChar || !IsAccelerator(Caption(), key)) return false;
  if (FFocusControl == nullptr || !FFocusControl->CanFocus()) return false;
  FFocusControl->SetFocus();
  return true;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  TGraphicControl::TextChanged();
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Paint() {
  TCanvas& canvas = Canvas();
  // bsClear leaves the parent's surface showing behind the text.
  canvas.Brush().SetStyle(FTransparent ? bsClear : bsSolid);
  canvas.Brush().SetColor(Color());
  const std::vector<AnsiString> lines = DisplayLines();
  int total = 0;
  for (const AnsiString& line : lines) total += canvas.TextHeight(line);
  // Example: Height 17, total line height 13; tlCenter starts at 2, tlBottom at 4.
  int y = FLayout == tlTop ? 0 : FLayout == tlCenter ? (Height() - total) / 2 : Height() - total;
  for (const AnsiString& line : lines) {
    const int w = canvas.TextWidth(line);
    // Example: Width 65, line width 40; right-justified lines start at 25, centred ones at 12.
    const int x = FAlignment == taLeftJustify ? 0 : FAlignment == taRightJustify ? Width() - w : (Width() - w) / 2;
    canvas.TextOut(x, y, line);
    y += canvas.TextHeight(line);
  }
}

// ---- Class records ----
// TCustomLabel publishes nothing of its own.

const TClass& TCustomLabel::StaticClass() {
  static const TClass& record = TClassBuilder<TCustomLabel>().Build();
  return record;
}

const TClass& TLabel::StaticClass() {
  // Properties are registered in alphabetical order, mixing inherited and own ones, with their
  // stored defaults.
  static const TClass& record = []() -> const TClass& {
    TClassBuilder<TLabel> b;
    TControl::PublishInherited<TLabel>(b, published::Align);
    b.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
    TControl::PublishInherited<TLabel>(b, published::Anchors);
    TControl::PublishInherited<TLabel>(b, published::AutoSize).Default(true);
    TControl::PublishInherited<TLabel>(b, published::Caption, published::Color, published::Enabled);
    b.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
    TControl::PublishInherited<TLabel>(b, published::Font);
    b.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
    TControl::PublishInherited<TLabel>(b, published::ParentColor, published::ParentFont, published::ParentShowHint,
                                       published::PopupMenu);
    b.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
    TControl::PublishInherited<TLabel>(b, published::ShowHint);
    b.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
    TControl::PublishInherited<TLabel>(b, published::Visible);
    b.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
    TControl::PublishInherited<TLabel>(b, published::OnClick, published::OnDblClick, published::OnMouseDown,
                                       published::OnMouseMove, published::OnMouseUp);
    b.Factory();
    return b.Build();
  }();
  return record;
}
