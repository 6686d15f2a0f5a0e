/*
 * Implements a canvas that paints into an in-memory RGB bitmap, an attached paint device, or both,
 * and the bitmap that owns such a canvas. Each canvas operation is sent to the device unclipped
 * when one is attached. It is then clipped to the bitmap's pixels, and every stored colour passes
 * through TBitmap::Store so a monochrome image keeps only black and white. Pixel-changing
 * operations end with one Changed call, which reaches the bitmap's OnChange. Text is never
 * rasterised into the bitmap: it is drawn on the device if there is one and always appended to the
 * canvas's text records.
 */
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <cstdint>

#include "platform/paint/PaintDevice.h"
#include "platform/rtl/NumConv.h"
#include "platform/vcl/ClassBuilder.h"
#include "platform/vcl/TextMetrics.h"

namespace {

// Formats a point as "(x, y)" for the exception messages below.
AnsiString PointText(int x, int y) { return "(" + IntToStr(x) + ", " + IntToStr(y) + ")"; }

// The part of rect that lies inside a width x height image.
TRect ClipTo(const TRect& rect, int width, int height) {
  // Rectangles with Right <= Left or Bottom <= Top come out empty, which callers test with IsEmpty
  // before looping.
  return TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, width),
               std::min(rect.Bottom, height)};
}

// The part of a w x h image placed at (x, y) that lies inside a width x height
// image; computed wide so that a far-off position cannot overflow.
TRect ClipPlaced(int x, int y, int w, int h, int width, int height) {
  // Example: x = -3, w = 10 into width 5 gives Left = clamp(-3) = 0 and Right = clamp(7) = 5; the
  // caller then reads source column tx - x, starting at 3.
  const auto clamp = [](int64_t v, int limit) {
    return static_cast<int>(std::clamp<int64_t>(v, 0, limit));
  };
  return TRect{clamp(x, width), clamp(y, height), clamp(int64_t{x} + w, width),
               clamp(int64_t{y} + h, height)};
}

// Brush colour of a fill, or clNone when the fill paints nothing.
TColor BrushRGB(const TBrush& brush) {
  // A clear brush and a clNone colour both mean "paint nothing"; callers use the clNone result to
  // skip the whole operation.
  if (brush.Style() == bsClear || brush.Color() == clNone) return clNone;
  return ColorToRGB(brush.Color());
}

}  // namespace

// ---- TCanvas ----

TCanvas::TCanvas(TBitmap* target) : FBitmap(target) {}

int TCanvas::TextWidth(std::string_view text) const {
  // Measurement never needs a bitmap or device, so a headless canvas can still lay out text.
  return GetTextMetrics().TextWidth(FFont, text);
}

int TCanvas::TextHeight(std::string_view text) const {
  return GetTextMetrics().TextHeight(FFont, text);
}

TColor TCanvas::Pixel(int x, int y) const {
  // Reads need real pixels; a device-only canvas cannot answer them.
  if (!FBitmap) {
    throw EInvalidGraphicOperation("Canvas has no image to read pixel " + PointText(x, y));
  }
  return FBitmap->Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!FBitmap) {
    throw EInvalidGraphicOperation("Canvas has no image to set pixel " + PointText(x, y));
  }
  FBitmap->SetPixel(x, y, color);
}

void TCanvas::Changed() {
  // A device-only canvas has no bitmap to notify, so nothing is raised.
  if (FBitmap) FBitmap->Changed();
}

void TCanvas::FillRect(const TRect& rect) {
  // With neither target there is nothing to fill, so the brush is not even resolved.
  if (!FBitmap && !FDevice) return;
  const TColor rgb = BrushRGB(FBrush);
  if (rgb == clNone) return;
  // The device receives the rectangle as given and does its own clipping; only the bitmap path
  // below clips.
  if (FDevice) FDevice->FillRect(rect.Left, rect.Top, rect.Right, rect.Bottom, static_cast<uint32_t>(rgb));
  if (!FBitmap) return;
  const TRect area = ClipTo(rect, FBitmap->FWidth, FBitmap->FHeight);
  if (area.IsEmpty()) return;
  // Store is resolved once for the whole fill instead of once per pixel, since every pixel gets
  // the same colour.
  const TColor stored = FBitmap->Store(rgb);
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) FBitmap->At(x, y) = stored;
  }
  Changed();
}

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  if (source.Empty()) return;
  // clNone as the key stands for "no transparent colour", which is what TransparentColor itself
  // returns for that case.
  const TColor transparent = source.Transparent() ? source.TransparentColor() : clNone;
  if (FDevice) {
    FDevice->DrawImage(x, y, source.FWidth, source.FHeight,
                       reinterpret_cast<const uint32_t*>(source.FPixels.data()), transparent != clNone,
                       static_cast<uint32_t>(transparent));
  }
  if (!FBitmap) return;
  const TRect area = ClipPlaced(x, y, source.FWidth, source.FHeight, FBitmap->FWidth,
                                FBitmap->FHeight);
  if (area.IsEmpty()) return;
  // Drawing a bitmap onto itself must read the pixels as they were.
  const std::vector<TColor> pixels = source.FPixels;
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    for (int tx = area.Left; tx < area.Right; ++tx) {
      // The source index is the target position minus the placement, so a partly off-canvas source
      // is read from its visible offset.
      const TColor pixel = pixels[static_cast<size_t>(ty - y) * source.FWidth + (tx - x)];
      if (pixel == transparent) continue;
      FBitmap->At(tx, ty) = FBitmap->Store(pixel);
    }
  }
  Changed();
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  const TBitmap* from = source.FBitmap;
  if (!from) throw EInvalidGraphicOperation("CopyRect: the source canvas has no image");
  if (dest.IsEmpty() || sourceRect.IsEmpty()) return;
  // The device buffer has dest's full size, so it is built only within the bitmap pixel limit; a
  // larger dest skips the device.
  if (FDevice && int64_t{dest.Width()} * dest.Height() <= TBitmap::kMaxPixels) {
    // Nearest pixel, as below; source pixels outside the image stay out.
    std::vector<uint32_t> pixels(static_cast<size_t>(dest.Width()) * dest.Height());
    bool outside = false;
    // Pixels that map outside the source are filled with this key, and the device is asked to skip
    // the key only when at least one such pixel exists.
    const TColor key = TColor(0x01020304);
    for (int ty = 0; ty < dest.Height(); ++ty) {
      // Nearest-pixel mapping: with a dest height of 4 and a source height of 2, rows 0..3 read
      // source rows 0, 0, 1, 1.
      const int64_t sy = sourceRect.Top + int64_t{ty} * sourceRect.Height() / dest.Height();
      for (int tx = 0; tx < dest.Width(); ++tx) {
        const int64_t sx = sourceRect.Left + int64_t{tx} * sourceRect.Width() / dest.Width();
        const bool in = sx >= 0 && sy >= 0 && sx < from->FWidth && sy < from->FHeight;
        outside |= !in;
        pixels[static_cast<size_t>(ty) * dest.Width() + tx] =
            in ? static_cast<uint32_t>(from->At(static_cast<int>(sx), static_cast<int>(sy))) : static_cast<uint32_t>(key);
      }
    }
    FDevice->DrawImage(dest.Left, dest.Top, dest.Width(), dest.Height(), pixels.data(), outside,
                       static_cast<uint32_t>(key));
  }
  if (!FBitmap) return;
  const TRect area = ClipTo(dest, FBitmap->FWidth, FBitmap->FHeight);
  if (area.IsEmpty()) return;
  const std::vector<TColor> pixels = from->FPixels;  // the source may be this canvas
  // Widths are taken in 64 bits so that a far-off rectangle cannot overflow the products in the
  // mapping below.
  const int64_t destW = int64_t{dest.Right} - dest.Left, destH = int64_t{dest.Bottom} - dest.Top;
  const int64_t srcW = int64_t{sourceRect.Right} - sourceRect.Left;
  const int64_t srcH = int64_t{sourceRect.Bottom} - sourceRect.Top;
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    // The same mapping as the device path, offset by dest.Top because the loop walks the clipped
    // area, not dest itself.
    const int64_t sy = sourceRect.Top + (int64_t{ty} - dest.Top) * srcH / destH;
    if (sy < 0 || sy >= from->FHeight) continue;
    for (int tx = area.Left; tx < area.Right; ++tx) {
      const int64_t sx = sourceRect.Left + (int64_t{tx} - dest.Left) * srcW / destW;
      if (sx < 0 || sx >= from->FWidth) continue;
      FBitmap->At(tx, ty) = FBitmap->Store(pixels[static_cast<size_t>(sy * from->FWidth + sx)]);
    }
  }
  Changed();
}

void TCanvas::FillMasked(int x, int y, const TBitmap& mask) {
  // The mask transfer works only on bitmap pixels; a device alone receives nothing.
  if (!FBitmap || mask.Empty()) return;
  const TColor brush = BrushRGB(FBrush);
  if (brush == clNone) return;
  const TRect area = ClipPlaced(x, y, mask.FWidth, mask.FHeight, FBitmap->FWidth,
                                FBitmap->FHeight);
  if (area.IsEmpty()) return;
  // Copied before writing, as in Draw, in case the mask is this canvas's own bitmap.
  const std::vector<TColor> pixels = mask.FPixels;
  for (int ty = area.Top; ty < area.Bottom; ++ty) {
    for (int tx = area.Left; tx < area.Right; ++tx) {
      const TColor s = pixels[static_cast<size_t>(ty - y) * mask.FWidth + (tx - x)];
      TColor& d = FBitmap->At(tx, ty);
      // Bit by bit: where a mask bit is 1 the result is d ^ (brush ^ d) = brush; where it is 0 the
      // result is d. A white mask pixel therefore takes the brush colour and a black one keeps the
      // canvas.
      d = FBitmap->Store(TColor(d ^ (s & (brush ^ d))));
    }
  }
  Changed();
}

void TCanvas::RecordText(int x, int y, const TRect* clip, std::string_view text) {
  // The record keeps the font and brush as they are at call time, so later changes to the canvas
  // do not alter earlier records.
  TCanvasText record;
  record.X = x;
  record.Y = y;
  record.Clipped = clip != nullptr;
  if (clip) record.ClipRect = *clip;
  record.Text = AnsiString(text);
  record.FontName = FFont.Name();
  record.FontHeight = FFont.Height();
  record.FontCharset = FFont.Charset();
  record.FontColor = FFont.Color();
  record.FontStyle = FFont.Style();
  record.BrushColor = FBrush.Color();
  record.BrushStyle = FBrush.Style();
  FTexts.push_back(std::move(record));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  // The background cell is filled before the text so the glyphs land on top of it.
  if ((FBitmap || FDevice) && BrushRGB(FBrush) != clNone) {
    const int w = TextWidth(text), h = TextHeight(text);
    if (FDevice) {
      // On a device the whole cell is passed through, and FillRect clips it for the bitmap;
      // without a device it is clipped here first.
      FillRect(Bounds(x, y, w, h));
    } else {
      const TRect cell = ClipPlaced(x, y, w, h, FBitmap->FWidth, FBitmap->FHeight);
      if (!cell.IsEmpty()) FillRect(cell);
    }
  }
  DrawDeviceText(x, y, nullptr, text);
  // Recording happens in every case, even when nothing could be drawn.
  RecordText(x, y, nullptr, text);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  // The fill uses the clip rectangle, not the text cell, so the whole rect gets the brush colour.
  if (FBitmap || FDevice) FillRect(rect);
  DrawDeviceText(x, y, &rect, text);
  RecordText(x, y, &rect, text);
}

void TCanvas::DrawDeviceText(int x, int y, const TRect* clip, std::string_view text) {
  if (!FDevice || text.empty() || FFont.Color() == clNone) return;
  // clDefault is painted as clWindowText.
  const TColor color = FFont.Color() == clDefault ? clWindowText : FFont.Color();
  // Save/Restore bracket the clip so it does not outlast this text.
  FDevice->Save();
  if (clip) FDevice->Clip(clip->Left, clip->Top, clip->Right, clip->Bottom);
  FDevice->DrawText(x, y, text, PaintFontOf(FFont), static_cast<uint32_t>(ColorToRGB(color)));
  FDevice->Restore();
}

namespace {
uint32_t PenRGB(const TPen& pen) {
  // 0xFF000000 is the "no colour" value given to the device; callers compare against it to skip
  // pen drawing.
  return pen.Color() == clNone ? 0xFF000000u : static_cast<uint32_t>(ColorToRGB(pen.Color()));
}
}  // namespace

void TCanvas::LineTo(int x, int y) {
  const uint32_t pen = PenRGB(FPen);
  if (FDevice && pen != 0xFF000000u) FDevice->Line(FPenPos.X, FPenPos.Y, x, y, pen, FPen.Width());
  // The pen position moves even when nothing is drawn, so a later LineTo starts from here.
  FPenPos = TPoint{x, y};
}

void TCanvas::Rectangle(const TRect& rect) {
  if (!FDevice) return;
  // The brush fills only the inside, one pixel in from each edge, leaving the border to the pen
  // outline.
  FillRect(Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1));
  const uint32_t pen = PenRGB(FPen);
  if (pen != 0xFF000000u) FDevice->FrameRect(rect.Left, rect.Top, rect.Right, rect.Bottom, pen);
}

void TCanvas::FrameRect(const TRect& rect) {
  const TColor rgb = BrushRGB(FBrush);
  if (FDevice && rgb != clNone)
    FDevice->FrameRect(rect.Left, rect.Top, rect.Right, rect.Bottom, static_cast<uint32_t>(rgb));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  if (FDevice) FDevice->DottedRect(rect.Left, rect.Top, rect.Right, rect.Bottom, 0);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (!FDevice) return;
  std::vector<std::pair<int, int>> at;
  at.reserve(points.size());
  for (const TPoint& p : points) at.emplace_back(p.X, p.Y);
  const TColor fill = BrushRGB(FBrush);
  // A missing brush or pen is passed as 0xFF000000 so the device can leave that part out.
  FDevice->Polygon(at, fill == clNone ? 0xFF000000u : static_cast<uint32_t>(fill), PenRGB(FPen));
}

void TCanvas::Ellipse(const TRect& rect) {
  if (!FDevice) return;
  const TColor fill = BrushRGB(FBrush);
  FDevice->Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom,
                   fill == clNone ? 0xFF000000u : static_cast<uint32_t>(fill), PenRGB(FPen));
}

TPaintFont PaintFontOf(const TFont& font) {
  TPaintFont result;
  result.Family = font.Name();
  result.CodePage = font.CodePage();
  const int64_t height = font.Height();
  // Computed in 64 bits so negating the most negative int cannot overflow; height -13 gives 13,
  // and 0 gives the negated default height.
  result.PixelHeight = height == 0 ? -kDefaultFontHeight : static_cast<int>(height < 0 ? -height : height);
  const TFontStyles style = font.Style();
  result.Bold = style.Contains(fsBold);
  result.Italic = style.Contains(fsItalic);
  result.Underline = style.Contains(fsUnderline);
  result.StrikeOut = style.Contains(fsStrikeOut);
  return result;
}

// ---- TBitmap ----

const TClass& TBitmap::StaticClass() {
  // Built once, on the first call, and shared by every later call.
  static const TClass& record = TClassBuilder<TBitmap>().Factory().Build();
  return record;
}

// The canvas keeps a raw pointer back to this bitmap; the bitmap owns the canvas, so the pointer
// stays valid for the canvas's whole life.
TBitmap::TBitmap() : FCanvas(std::make_unique<TCanvas>(this)) {}

TBitmap::~TBitmap() = default;

void TBitmap::Changed() {
  if (FOnChange) FOnChange(this);
}

TColor TBitmap::Store(TColor rgb) const {
  if (!FMonochrome) return rgb;
  // Only exact clWhite stays white; every other colour, light grey included, becomes black.
  return rgb == clWhite ? clWhite : clBlack;
}

void TBitmap::SetSize(int width, int height) {
  // Validated before anything changes, so a refused size leaves the image and its pixels as they
  // were.
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      int64_t{width} * height > kMaxPixels) {
    throw EInvalidGraphicOperation("Bitmap size " + IntToStr(width) + " x " + IntToStr(height) +
                                   " is out of range");
  }
  if (width == FWidth && height == FHeight) return;
  std::vector<TColor> pixels(static_cast<size_t>(width) * height, clWhite);
  // Example: 4 x 3 resized to 2 x 5 copies the left 2 columns of all 3 rows; rows 3 and 4 stay
  // white.
  const int keepW = std::min(width, FWidth), keepH = std::min(height, FHeight);
  for (int y = 0; y < keepH; ++y) {
    std::copy_n(FPixels.begin() + static_cast<ptrdiff_t>(y) * FWidth, keepW,
                pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
  Changed();
}

void TBitmap::Clear() {
  FPixels.clear();
  FWidth = 0;
  FHeight = 0;
  FMonochrome = false;
  FTransparent = false;
  FTransparentMode = tmAuto;
  FTransparentColor = clDefault;
  // OnChange is raised even when the bitmap was already empty.
  Changed();
}

void TBitmap::CheckPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
    throw EInvalidGraphicOperation("Pixel " + PointText(x, y) + " is outside the " +
                                   IntToStr(FWidth) + " x " + IntToStr(FHeight) + " bitmap");
  }
}

TColor TBitmap::Pixel(int x, int y) const {
  CheckPixel(x, y);
  return At(x, y);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  CheckPixel(x, y);
  const TColor stored = Store(ColorToRGB(color));
  // Setting a pixel to the colour it already holds raises no OnChange.
  if (At(x, y) == stored) return;
  At(x, y) = stored;
  Changed();
}

void TBitmap::SetMonochrome(bool monochrome) {
  if (FMonochrome == monochrome) return;
  FMonochrome = monochrome;
  if (monochrome) {
    // Turning monochrome off leaves the pixels as the black and white they became.
    for (TColor& pixel : FPixels) pixel = Store(pixel);
  }
  Changed();
}

void TBitmap::Mask(TColor color) {
  const TColor rgb = ColorToRGB(color);
  // Compared against the resolved RGB value because pixels are stored as RGB.
  for (TColor& pixel : FPixels) pixel = pixel == rgb ? clWhite : clBlack;
  FMonochrome = true;
  Changed();
}

void TBitmap::SetTransparent(bool transparent) {
  if (FTransparent == transparent) return;
  FTransparent = transparent;
  Changed();
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) {
    return FTransparentColor == clNone ? clNone : ColorToRGB(FTransparentColor);
  }
  // The Empty check guards At, which would index outside an empty pixel vector.
  return Empty() ? clNone : At(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  if (color != clDefault && color != clNone) ColorToRGB(color);  // raises for a colour with no RGB
  // Passing clDefault is the only way to switch back to automatic mode.
  const TTransparentMode mode = color == clDefault ? tmAuto : tmFixed;
  if (FTransparentColor == color && FTransparentMode == mode) return;
  FTransparentColor = color;
  FTransparentMode = mode;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode mode) {
  if (mode == FTransparentMode) return;
  if (mode == tmAuto) {
    SetTransparentColor(clDefault);
  } else {
    // Pins the colour in effect now, such as the current bottom-left pixel, so later pixel changes
    // no longer move it.
    SetTransparentColor(TransparentColor());
  }
}

void TBitmap::Assign(const TPersistent* source) {
  if (source == nullptr) {
    Clear();
    return;
  }
  const TBitmap* bitmap = dynamic_cast<const TBitmap*>(source);
  if (bitmap == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a bitmap to itself changes nothing and raises no OnChange.
  if (bitmap == this) return;
  AssignImage(*bitmap);
}

void TBitmap::AssignImage(const TBitmap& bitmap) {
  const TBitmap* source = &bitmap;
  // Only the image and its transparency are copied; this bitmap keeps its own canvas and OnChange
  // handler.
  FPixels = source->FPixels;
  FWidth = source->FWidth;
  FHeight = source->FHeight;
  FMonochrome = source->FMonochrome;
  FTransparent = source->FTransparent;
  FTransparentMode = source->FTransparentMode;
  FTransparentColor = source->FTransparentColor;
  Changed();
}
