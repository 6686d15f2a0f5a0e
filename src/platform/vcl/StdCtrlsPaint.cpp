// How the standard controls look on a paint device: edits, memos, list and
// combo boxes, check boxes, radio buttons, push buttons, glyph buttons,
// panels' bevels, group boxes, tab strips, status bars and forms. Each
// PaintOn reads its control's state and draws it; nothing here changes the
// model.
#include <algorithm>

#include "platform/vcl/Accelerators.h"
#include "platform/vcl/ButtonControls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/Painting.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StdButtons.h"

namespace {

// Moves every side inward by `by` pixels, so a negative value grows the rectangle; Rect(0,0,10,10)
// inset by 1 gives (1,1,9,9).
TRect Inset(const TRect& r, int by) { return Rect(r.Left + by, r.Top + by, r.Right - by, r.Bottom - by); }

// The text a control shows in a field: its font colour, or grey when the
// control is disabled.
void SetFieldFont(TCanvas& canvas, bool enabled) {
  // Only disabled controls change colour; an enabled one keeps whatever font colour the canvas
  // already holds.
  if (!enabled) canvas.Font().SetColor(clGrayText);
}

// A line of text from bytes start..start+length, at x, with the selected
// part on the highlight; the caret after byte caret when caret >= 0.
void DrawEditLine(TCanvas& canvas, int x, int y, std::string_view text, int selStart, int selLength, int caret,
                  int height) {
  // The whole text is drawn transparently first; the selected run is then drawn again over a
  // highlight fill, so the unselected parts keep the field's background.
  canvas.Brush().SetStyle(bsClear);
  canvas.TextOut(x, y, text);
  const int size = static_cast<int>(text.size());
  // A selection is drawn only if it starts inside the text, and its end is clipped to the text:
  // for "hello" with selStart 3 and selLength 10, end is 5 and the part is "lo".
  if (selLength > 0 && selStart >= 0 && selStart < size) {
    const int end = std::min(size, selStart + selLength);
    // The selection's left edge is the measured width of the text before it, so the highlight
    // lines up with proportional fonts too.
    const int from = x + canvas.TextWidth(text.substr(0, static_cast<size_t>(selStart)));
    const std::string_view part = text.substr(static_cast<size_t>(selStart), static_cast<size_t>(end - selStart));
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(Bounds(from, y, canvas.TextWidth(part), height));
    // The caller's font colour (grey when disabled) is saved and restored, so drawing after this
    // call does not inherit the highlight text colour.
    const TColor color = canvas.Font().Color();
    canvas.Font().SetColor(clHighlightText);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(from, y, part);
    canvas.Font().SetColor(color);
  }
  if (caret >= 0) {
    // A caret past the end is clamped to the text length and drawn after the last character; a
    // negative caret means none is drawn.
    const int at = x + canvas.TextWidth(text.substr(0, static_cast<size_t>(std::min(caret, size))));
    canvas.Pen().SetColor(clWindowText);
    canvas.MoveTo(at, y);
    canvas.LineTo(at, y + height);
  }
}

// Accelerator markers are stripped before measuring, so the measured width matches what is drawn.
// The text is always centred vertically and only centred horizontally when asked: area
// (0,0,100,20) with text 40x14 centred gives x 30, y 3. The focus rectangle reaches 2 px beyond
// the text on each side and 1 px above and below.
void DrawCaptionAt(TCanvas& canvas, const TRect& area, const AnsiString& caption, bool enabled, bool centre,
                   bool focused) {
  const AnsiString text = StripAccelChars(caption);
  const int w = canvas.TextWidth(text);
  const int h = canvas.TextHeight(text);
  const int x = centre ? area.Left + (area.Width() - w) / 2 : area.Left;
  const int y = area.Top + (area.Height() - h) / 2;
  DrawControlText(canvas, x, y, text, enabled);
  if (focused) canvas.DrawFocusRect(Rect(x - 2, y - 1, x + w + 2, y + h + 1));
}

}  // namespace

// ---- Forms ----

void TCustomForm::PaintOn(TCanvas& canvas) {
  // clNone means the form has no colour of its own, so the button face colour fills it.
  canvas.Brush().SetColor(Color() == clNone ? clBtnFace : Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
}

// Draws Message() line by line at the position of the child component named "Message"; with no
// such child only the background is painted.
void TMessageForm::PaintOn(TCanvas& canvas) {
  TCustomForm::PaintOn(canvas);
  const auto* label = dynamic_cast<const TControl*>(FindComponent("Message"));
  if (!label) return;
  const AnsiString text = Message();
  canvas.Brush().SetStyle(bsClear);
  int y = label->Top();
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    // The last line, with no newline after it, runs to the end of the text.
    std::string_view line(text.data() + start, (end == AnsiString::npos ? text.size() : end) - start);
    // A trailing carriage return is dropped so CRLF and LF texts look the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    canvas.TextOut(label->Left(), y, line);
    y += canvas.TextHeight(line);
    if (end == AnsiString::npos) break;
    start = end + 1;
  }
}

// ---- Edits ----

void TCustomEdit::PaintOn(TCanvas& canvas) {
  // A disabled edit is filled with the button face colour instead of its own colour.
  DrawSunkenField(canvas, Rect(0, 0, Width(), Height()), Enabled() ? Color() : clBtnFace);
  SetFieldFont(canvas, Enabled());
  const AnsiString text = DisplayText();
  const int h = canvas.TextHeight(text);
  const bool focused = Focused();
  // The selection and caret show only while focused, and the caret only when nothing is selected:
  // SelStart 4 with SelLength 0 gives a caret after byte 4 and no highlight.
  DrawEditLine(canvas, 3, (Height() - h) / 2, text, focused ? SelStart() : 0, focused ? SelLength() : 0,
               focused && SelLength() == 0 ? SelStart() : -1, h);
}

// Lines are drawn from the first one down, 3 px from the border, stopping once the next line would
// start below the bottom edge.
void TCustomMemo::PaintOn(TCanvas& canvas) {
  DrawSunkenField(canvas, Rect(0, 0, Width(), Height()), Enabled() ? Color() : clBtnFace);
  SetFieldFont(canvas, Enabled());
  canvas.Brush().SetStyle(bsClear);
  TStrings* lines = Lines();
  int y = 3;
  for (int i = 0; i < lines->Count() && y < Height(); ++i) {
    const AnsiString line = lines->Strings(i);
    canvas.TextOut(3, y, line);
    y += canvas.TextHeight(line);
  }
  if (Focused()) {
    canvas.Pen().SetColor(clWindowText);
    // While focused a caret one empty-text height tall is drawn at the top-left text position.
    canvas.MoveTo(3, 3);
    canvas.LineTo(3, 3 + canvas.TextHeight(""));
  }
}

// ---- Lists ----

void TCustomListBox::PaintOn(TCanvas& canvas) {
  DrawSunkenField(canvas, Rect(0, 0, Width(), Height()), Enabled() ? Color() : clBtnFace);
  SetFieldFont(canvas, Enabled());
  TStrings* items = Items();
  int y = 2;
  // The field's text colour is kept so it can be restored after each selected row changes it.
  const TColor text = canvas.Font().Color();
  // Drawing starts at TopIndex (never below 0) and stops once the rows reach the 2 px bottom
  // border.
  for (int i = std::max(0, TopIndex()); i < items->Count() && y < Height() - 2; ++i) {
    // A standard list uses ItemHeight but never less than the font's height; the other styles ask
    // ItemHeightOf for each item's own height.
    const int h = Style() == lbStandard ? std::max(ItemHeight(), canvas.TextHeight("")) : ItemHeightOf(i);
    const TRect r = Rect(2, y, Width() - 2, y + h);
    // An item counts as selected when it is the current item or Selected(i) reports it.
    const bool selected = i == ItemIndex() || Selected(i);
    // Items are drawn by the owner only for a non-standard style with a handler set; otherwise the
    // default fill and text below are used.
    if (Style() != lbStandard && OnDrawItem()) {
      TOwnerDrawState state;
      if (selected) state.Include(odSelected);
      if (Focused() && i == ItemIndex()) state.Include(odFocused);
      // The control's own canvas is pointed at this paint device for the call, so a handler
      // drawing on Canvas() lands here; its font and brush are preset to the control font and the
      // selection colour, and the old device is restored afterwards.
      TCanvas& own = Canvas();
      TPaintDevice* previous = own.Device();
      own.SetDevice(canvas.Device());
      own.Font().Assign(Font());
      own.Brush().SetColor(selected ? clHighlight : Color());
      own.Brush().SetStyle(bsSolid);
      DrawItem(i, r, state);
      own.SetDevice(previous);
    } else {
      canvas.Brush().SetStyle(bsSolid);
      canvas.Brush().SetColor(selected ? clHighlight : Color());
      canvas.FillRect(r);
      canvas.Font().SetColor(selected ? clHighlightText : text);
      canvas.Brush().SetStyle(bsClear);
      canvas.TextOut(r.Left + 2, r.Top, items->Strings(i));
      canvas.Font().SetColor(text);
    }
    // The focus rectangle is drawn after either path, so it also covers owner-drawn items.
    if (Focused() && i == ItemIndex()) canvas.DrawFocusRect(r);
    y += h;
  }
}

void TCustomComboBox::PaintOn(TCanvas& canvas) {
  const TRect r = Rect(0, 0, Width(), Height());
  DrawSunkenField(canvas, r, Enabled() ? Color() : clBtnFace);
  // The arrow button is 17 px wide but shrinks to fit inside the 2 px borders: Width 15 gives 11,
  // Width 3 gives 0.
  const int button = std::min(17, std::max(0, Width() - 4));
  const TRect face = Rect(Width() - 2 - button, 2, Width() - 2, Height() - 2);
  DrawButtonFace(canvas, face, clBtnFace, DroppedDown());
  DrawDownArrow(canvas, face, Enabled() ? clBtnText : clGrayText);
  SetFieldFont(canvas, Enabled());
  const AnsiString text = Text();
  const int h = canvas.TextHeight(text);
  const bool focused = Focused();
  const TRect field = Rect(2, 2, face.Left, Height() - 2);
  // A drop-down list has no editable text, so when focused the whole field is highlighted and
  // framed and no caret is drawn.
  if (focused && Style() == csDropDownList) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(Inset(field, 1));
    canvas.Font().SetColor(clHighlightText);
    canvas.Brush().SetStyle(bsClear);
    canvas.TextOut(3, (Height() - h) / 2, text);
    canvas.DrawFocusRect(Inset(field, 1));
  } else {
    // The other styles draw their text like an edit, with selection and caret only while focused.
    DrawEditLine(canvas, 3, (Height() - h) / 2, text, focused ? SelStart() : 0, focused ? SelLength() : 0,
                 focused && SelLength() == 0 && Style() != csDropDownList ? SelStart() : -1, h);
  }
}

// ---- Buttons ----

void TButton::PaintOn(TCanvas& canvas) {
  TRect r = Rect(0, 0, Width(), Height());
  // A default or focused button gets a 1 px dark outer frame, and its face is drawn one pixel
  // further in.
  const bool thick = Default() || Focused();
  if (thick) {
    canvas.Brush().SetColor(cl3DDkShadow);
    canvas.FrameRect(r);
    r = Inset(r, 1);
  }
  DrawButtonFace(canvas, r, clBtnFace, false);
  DrawCaptionAt(canvas, r, Caption(), Enabled(), true, false);
  // The focus rectangle sits 3 px inside the face rather than around the caption, so DrawCaptionAt
  // is told not to draw one.
  if (Focused()) canvas.DrawFocusRect(Inset(r, 3));
}

void TCustomCheckBox::PaintOn(TCanvas& canvas) {
  TControl::PaintOn(canvas);
  const int box = 13;
  // taLeftJustify puts the caption on the left, so the box goes to the right edge.
  const bool right = Alignment() == taLeftJustify;
  const int top = (Height() - box) / 2;
  const TRect boxRect = right ? Bounds(Width() - box, top, box, box) : Bounds(0, top, box, box);
  // A grayed or disabled box is filled with the button face colour instead of the window colour.
  DrawSunkenField(canvas, boxRect, State() == cbGrayed || !Enabled() ? clBtnFace : clWindow);
  // Both checked and grayed states show a mark; the grayed one is drawn grey.
  if (State() != cbUnchecked) DrawCheckMark(canvas, Inset(boxRect, 2), State() == cbGrayed ? clGrayText : clWindowText);
  // The caption area leaves a 4 px gap beside the 13 px box.
  const TRect text = right ? Rect(0, 0, Width() - box - 4, Height()) : Rect(box + 4, 0, Width(), Height());
  DrawCaptionAt(canvas, text, Caption(), Enabled(), false, Focused());
}

void TRadioButton::PaintOn(TCanvas& canvas) {
  TControl::PaintOn(canvas);
  const int box = 12;
  const int top = (Height() - box) / 2;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(Enabled() ? clWindow : clBtnFace);
  canvas.Pen().SetColor(clBtnShadow);
  canvas.Ellipse(Bounds(0, top, box, box));
  if (Checked()) {
    canvas.Brush().SetColor(Enabled() ? clWindowText : clGrayText);
    canvas.Pen().SetColor(Enabled() ? clWindowText : clGrayText);
    // The dot is inset 3 px on every side of the 12 px circle, giving a 6 px dot.
    canvas.Ellipse(Bounds(3, top + 3, box - 6, box - 6));
  }
  DrawCaptionAt(canvas, Rect(box + 4, 0, Width(), Height()), Caption(), Enabled(), false, Focused());
}

// Draws on the button's own canvas rather than a device passed in.
void TSpeedButton::Paint() {
  TCanvas& canvas = Canvas();
  const TRect r = Rect(0, 0, Width(), Height());
  const TButtonState state = State();
  // Both the pressed and the exclusive (stays down) states draw as down.
  const bool down = state == bsDown || state == bsExclusive;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(r);
  // A flat button shows its raised or sunk face only while down; otherwise just the plain fill.
  if (!Flat() || down) DrawButtonFace(canvas, r, clBtnFace, down);
  // A down button moves its glyph and caption 1 px right and down to look pressed.
  const int shift = down ? 1 : 0;
  const int index = ButtonGlyph().ImageIndex(state);
  TBitmap* glyph = Glyph();
  const AnsiString caption = StripAccelChars(Caption());
  // A glyph is drawn only if the state has an image index and the glyph bitmap has content;
  // otherwise only the caption is centred.
  if (index >= 0 && glyph && !glyph->Empty()) {
    // The current state's cell is copied into its own bitmap so transparency applies to that cell
    // alone.
    const TRect src = ButtonGlyph().ImageRect(state);
    TBitmap image;
    image.SetSize(src.Width(), src.Height());
    image.Canvas().CopyRect(Rect(0, 0, src.Width(), src.Height()), glyph->Canvas(), src);
    image.SetTransparent(true);
    image.SetTransparentColor(glyph->TransparentColor());
    // A glyph without a caption is centred; with a caption it sits 4 px from the left and the
    // caption follows it.
    const int gx = caption.empty() ? (Width() - src.Width()) / 2 : 4;
    const int gy = (Height() - src.Height()) / 2;
    if (ButtonGlyph().DisabledImageGenerated(state)) {
      // The disabled look: the image's shape embossed, highlight under shadow.
      const TColor key = image.TransparentColor();
      TBitmap shape;
      // Builds a one-colour copy of the glyph: opaque pixels become `color`, transparent ones
      // become a blank colour that is then made transparent. The blank is white unless color is
      // white, so it never equals color.
      const auto silhouette = [&](TColor color) -> const TBitmap& {
        shape.SetSize(image.Width(), image.Height());
        const TColor blank = color == clWhite ? clBlack : clWhite;
        for (int y = 0; y < image.Height(); ++y)
          for (int x = 0; x < image.Width(); ++x) shape.SetPixel(x, y, image.Pixel(x, y) == key ? blank : color);
        shape.SetTransparent(true);
        shape.SetTransparentColor(blank);
        return shape;
      };
      // Both calls reuse the same shape bitmap, so the highlight must be drawn before the second
      // call rebuilds it as the shadow; the highlight is offset 1 px so it shows below and right
      // of the shadow.
      canvas.Draw(gx + 1, gy + 1, silhouette(ColorToRGB(clBtnHighlight)));
      canvas.Draw(gx, gy, silhouette(ColorToRGB(clBtnShadow)));
    } else {
      canvas.Draw(gx + shift, gy + shift, image);
    }
    // The caption starts 4 px after the glyph's right edge, shifted with it when down.
    if (!caption.empty())
      DrawCaptionAt(canvas, Rect(gx + src.Width() + 4 + shift, shift, Width(), Height() + shift), caption,
                    Enabled(), false, false);
  } else if (!caption.empty()) {
    DrawCaptionAt(canvas, Rect(shift, shift, Width() + shift, Height() + shift), caption, Enabled(), true, false);
  }
}

// ---- Containers ----

void TCustomGroupBox::PaintOn(TCanvas& canvas) {
  TControl::PaintOn(canvas);
  const AnsiString caption = StripAccelChars(Caption());
  const int h = canvas.TextHeight(caption);
  // The frame's top is at half the caption height, so the border line runs through the middle of
  // the caption.
  const TRect frame = Rect(0, h / 2, Width(), Height());
  // Two nested frames with swapped colours give an etched line.
  Frame3D(canvas, frame, clBtnShadow, clBtnHighlight);
  Frame3D(canvas, Inset(frame, 1), clBtnHighlight, clBtnShadow);
  if (!caption.empty()) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(Color());
    // The frame line under the caption is blanked with the control colour, 2 px wider than the
    // text on each side since the text starts at x 8.
    canvas.FillRect(Bounds(6, 0, canvas.TextWidth(caption) + 4, h));
    DrawControlText(canvas, 8, 0, caption, Enabled());
  }
}

void TCustomTabControl::PaintOn(TCanvas& canvas) {
  TControl::PaintOn(canvas);
  const TRect body = DisplayRect();
  // The frame starts 4 px above the display area, never above the control's top.
  const TRect frame = Rect(0, std::max(0, body.Top - 4), Width(), Height());
  Frame3D(canvas, frame, clBtnHighlight, cl3DDkShadow);
  Frame3D(canvas, Inset(frame, 1), clBtnFace, clBtnShadow);
  const std::vector<TRect> rects = LayoutTabs();
  const int active = TabIndex();
  // The control's own canvas is pointed at this device so DrawTab, which draws on it, paints here;
  // the previous device is restored after the loop.
  TCanvas& own = FCanvas;
  TPaintDevice* previous = own.Device();
  own.SetDevice(canvas.Device());
  for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
    TRect r = rects[i];
    // The active tab is drawn 2 px bigger on every side so it stands out from its neighbours.
    if (i == active) r = Rect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
    own.Font().Assign(Font());
    own.Brush().SetColor(Color());
    own.Brush().SetStyle(bsSolid);
    own.FillRect(r);
    own.Pen().SetColor(clBtnHighlight);
    // Highlight on the left and top edges, dark shadow on the right; no bottom line is drawn.
    own.MoveTo(r.Left, r.Bottom);
    own.LineTo(r.Left, r.Top);
    own.LineTo(r.Right - 1, r.Top);
    own.Pen().SetColor(cl3DDkShadow);
    own.LineTo(r.Right - 1, r.Bottom);
    if (FOwnerDraw) {
      DrawTab(i, r, i == active);
    } else {
      const AnsiString caption = StripAccelChars(TabCaption(i));
      const int x = r.Left + (r.Width() - own.TextWidth(caption)) / 2;
      const int y = r.Top + (r.Height() - own.TextHeight(caption)) / 2;
      own.Brush().SetStyle(bsClear);
      // TextRect clips the caption to the tab.
      own.TextRect(r, x, y, caption);
      if (i == active && Focused())
        own.DrawFocusRect(Rect(x - 2, y - 1, x + own.TextWidth(caption) + 2, y + own.TextHeight(caption) + 1));
    }
  }
  own.SetDevice(previous);
}

void TStatusBar::PaintOn(TCanvas& canvas) {
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(Rect(0, 0, Width(), Height()));
  canvas.Brush().SetStyle(bsClear);
  // With SimplePanel set or no panels, one sunken frame holds SimpleText.
  if (SimplePanel() || Panels()->Count() == 0) {
    Frame3D(canvas, Rect(0, 2, Width(), Height()), clBtnShadow, clBtnHighlight);
    canvas.TextOut(3, (Height() - canvas.TextHeight("")) / 2 + 1, SimpleText());
    return;
  }
  int x = 0;
  for (int i = 0; i < Panels()->Count(); ++i) {
    const TStatusPanel* panel = Panels()->Items(i);
    // The last panel is stretched to the control's right edge whatever its own width.
    const int right = i + 1 == Panels()->Count() ? Width() : x + panel->Width();
    // Each frame stops 2 px short of the next panel, leaving a gap between them.
    Frame3D(canvas, Rect(x, 2, right - 2, Height()), clBtnShadow, clBtnHighlight);
    canvas.TextOut(x + 3, (Height() - canvas.TextHeight("")) / 2 + 1, panel->Text());
    x = right;
  }
}
