/*
 * Paints controls onto a paint device without any window system. PaintControlTree paints one
 * control, then recurses into a windowed control's visible children, each with the device
 * translated to the child's position and clipped to its size. PaintFormPicture builds a new image
 * with a border and caption bar and paints the form's client below the bar. The free helpers draw
 * frames, button faces, sunken fields, marks and greyed text on any canvas they are given. Graphic
 * and custom controls paint by pointing their own canvas at the painter's device for one Paint
 * call.
 */
#include "platform/vcl/Painting.h"

#include <algorithm>
#include <functional>

#include "platform/paint/PaintDevice.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace {

// Each control gets a fresh canvas on the shared device with its own font, so a font set by one
// PaintOn is not seen by the next control.
void PaintOne(TControl& control, TPaintDevice& device) {
  TCanvas canvas;
  canvas.SetDevice(&device);
  canvas.Font().Assign(control.Font());
  control.PaintOn(canvas);
}

void PaintChildren(TWinControl& parent, TPaintDevice& device) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* child = parent.Controls(i);
    if (!child || !child->Visible()) continue;
    // Save and Restore bracket each child so its translate and clip apply only to its subtree;
    // children paint in ControlCount order, later ones over earlier ones.
    device.Save();
    device.Translate(child->Left(), child->Top());
    device.Clip(0, 0, child->Width(), child->Height());
    PaintControlTree(*child, device);
    device.Restore();
  }
}

}  // namespace

void PaintControlTree(TControl& control, TPaintDevice& device) {
  PaintOne(control, device);
  if (auto* parent = dynamic_cast<TWinControl*>(&control)) PaintChildren(*parent, device);
}

void PaintFormClient(TCustomForm& form, TPaintDevice& device) {
  device.Save();
  device.Clip(0, 0, form.Width(), form.Height());
  PaintControlTree(form, device);
  device.Restore();
}

std::unique_ptr<TPaintImage> PaintFormPicture(TCustomForm& form) {
  // A 200x100 form gives an image 200 + 2*b wide and 100 + kFormCaptionHeight + 2*b high; the max
  // keeps a zero-sized form at least one pixel.
  const int b = kFormPictureBorder;
  const int width = std::max(1, form.Width()) + 2 * b;
  const int height = std::max(1, form.Height()) + kFormCaptionHeight + 2 * b;
  auto image = std::make_unique<TPaintImage>(width, height);
  TPaintDevice& device = image->Device();
  TCanvas canvas;
  canvas.SetDevice(&device);
  canvas.Brush().SetColor(clActiveBorder);
  canvas.FillRect(Rect(0, 0, width, height));
  Frame3D(canvas, Rect(0, 0, width, height), clBtnHighlight, cl3DDkShadow);
  canvas.Brush().SetColor(clActiveCaption);
  canvas.FillRect(Rect(b, b, width - b, b + kFormCaptionHeight));
  canvas.Font().Assign(form.Font());
  TFontStyles bold = canvas.Font().Style();
  canvas.Font().SetStyle(bold.Include(fsBold));
  canvas.Font().SetColor(clCaptionText);
  canvas.Brush().SetStyle(bsClear);
  const AnsiString caption = form.Caption();
  // Centres the caption vertically in the caption strip; an odd remainder is dropped by the
  // integer division.
  canvas.TextOut(b + 4, b + (kFormCaptionHeight - canvas.TextHeight(caption)) / 2, caption);
  device.Save();
  // The client area starts inside the border, just below the caption strip.
  device.Translate(b, b + kFormCaptionHeight);
  PaintFormClient(form, device);
  device.Restore();
  return image;
}

// Right and Bottom are exclusive, so the lines sit on the last pixel inside; an empty rectangle
// draws nothing.
void Frame3D(TCanvas& canvas, const TRect& rect, TColor topLeft, TColor bottomRight) {
  if (rect.IsEmpty()) return;
  canvas.Pen().SetColor(topLeft);
  canvas.MoveTo(rect.Left, rect.Bottom - 1);
  canvas.LineTo(rect.Left, rect.Top);
  canvas.LineTo(rect.Right - 1, rect.Top);
  canvas.Pen().SetColor(bottomRight);
  canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
  canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
}

void DrawButtonFace(TCanvas& canvas, const TRect& rect, TColor face, bool down) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(face);
  canvas.FillRect(rect);
  // Pressed faces swap the outer colours and shade the inner frame, one pixel in, on the top-left
  // instead.
  if (down) {
    Frame3D(canvas, rect, cl3DDkShadow, clBtnHighlight);
    Frame3D(canvas, Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1), clBtnShadow, face);
  } else {
    Frame3D(canvas, rect, clBtnHighlight, cl3DDkShadow);
    Frame3D(canvas, Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1), face, clBtnShadow);
  }
}

void DrawSunkenField(TCanvas& canvas, const TRect& rect, TColor fill) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(fill);
  canvas.FillRect(rect);
  Frame3D(canvas, rect, clBtnShadow, clBtnHighlight);
  Frame3D(canvas, Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1), cl3DDkShadow, cl3DLight);
}

void DrawCheckMark(TCanvas& canvas, const TRect& rect, TColor color) {
  // Centres a 7-pixel mark: a 13-wide rectangle gives x = Left + 3; three lines one pixel apart
  // give it a thickness of three.
  const int x = rect.Left + (rect.Width() - 7) / 2;
  const int y = rect.Top + (rect.Height() - 7) / 2;
  canvas.Pen().SetColor(color);
  for (int i = 0; i < 3; ++i) {
    canvas.MoveTo(x, y + 2 + i);
    canvas.LineTo(x + 2, y + 4 + i);
    canvas.LineTo(x + 7, y - 1 + i);
  }
}

void DrawDownArrow(TCanvas& canvas, const TRect& rect, TColor color) {
  const int cx = rect.Left + rect.Width() / 2;
  const int cy = rect.Top + rect.Height() / 2 - 1;
  canvas.Pen().SetColor(color);
  // Each row is one pixel shorter on both ends: the first runs cx-3 to cx+4, the last cx to cx+1,
  // forming a downward triangle.
  for (int i = 0; i < 4; ++i) {
    canvas.MoveTo(cx - 3 + i, cy + i);
    canvas.LineTo(cx + 4 - i, cy + i);
  }
}

void DrawControlText(TCanvas& canvas, int x, int y, std::string_view text, bool enabled) {
  canvas.Brush().SetStyle(bsClear);
  if (enabled) {
    canvas.TextOut(x, y, text);
    return;
  }
  // Disabled text is a highlight copy one pixel down-right under grey text; the caller's font
  // colour is restored afterwards.
  const TColor color = canvas.Font().Color();
  canvas.Font().SetColor(clBtnHighlight);
  canvas.TextOut(x + 1, y + 1, text);
  canvas.Font().SetColor(clGrayText);
  canvas.TextOut(x, y, text);
  canvas.Font().SetColor(color);
}

// ---- The base controls ----

void TControl::PaintOn(TCanvas& canvas) {
  // Only windowed controls fill a background here, and clNone fills nothing.
  if (!dynamic_cast<TWinControl*>(this)) return;
  if (Color() == clNone) return;
  canvas.Brush().SetColor(Color());
  canvas.FillRect(Rect(0, 0, Width(), Height()));
}

namespace {

// The control's own canvas draws on the painter's device for one Paint.
void PaintThrough(TCanvas& own, TCanvas& target, const TFont& font, const std::function<void()>& paint) {
  TPaintDevice* previous = own.Device();
  own.SetDevice(target.Device());
  // The scope guard restores the previous device even when Paint throws.
  TScopeExit detach([&] { own.SetDevice(previous); });
  own.Font().Assign(&font);
  paint();
}

}  // namespace

void TGraphicControl::PaintOn(TCanvas& canvas) {
  PaintThrough(Canvas(), canvas, *Font(), [this] {
    // Clears texts recorded by earlier paints so the canvas holds only this paint's output, and
    // resets a brush style left by a previous Paint.
    Canvas().ClearTexts();
    Canvas().Brush().SetStyle(bsSolid);
    Paint();
  });
}

void TCustomControl::PaintOn(TCanvas& canvas) {
  // Fills the background first, then Paint draws on top of it.
  TControl::PaintOn(canvas);
  PaintThrough(Canvas(), canvas, *Font(), [this] {
    Canvas().ClearTexts();
    Canvas().Brush().SetStyle(bsSolid);
    Paint();
  });
}
