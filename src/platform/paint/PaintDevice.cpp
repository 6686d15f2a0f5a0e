/*
 * Implements TPaintDevice's pixel-exact drawing on cairo, TPaintImage's in-memory surface, and PNG
 * reading. Colours arrive as $00BBGGRR and are either split into cairo's 0..1 channels or
 * byte-swapped into cairo pixels. The device saves the caller's cairo state when made and restores
 * it when destroyed, which undoes its own settings and any unmatched Save. Text goes through a
 * Pango context made on first use. A TPaintImage owns its surface, cairo and device, and reads
 * pixels back through the same byte swap.
 */
#include "platform/paint/PaintDevice.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"

namespace {

// Red is the low byte: 0x000080FF gives red 1.0, green 128/255 ≈ 0.502 and blue 0.
double Red(uint32_t rgb) { return static_cast<double>(rgb & 0xFF) / 255.0; }
double Green(uint32_t rgb) { return static_cast<double>((rgb >> 8) & 0xFF) / 255.0; }
double Blue(uint32_t rgb) { return static_cast<double>((rgb >> 16) & 0xFF) / 255.0; }

// Cairo's RGB24 pixel (0x00RRGGBB in native order) from $00BBGGRR and back.
uint32_t ToCairoPixel(uint32_t rgb) {
  // Swaps the low and third bytes, so 0x00112233 becomes 0x00332211. The swap is its own inverse,
  // so FromCairoPixel only drops the unused high byte first.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
uint32_t FromCairoPixel(uint32_t pixel) { return ToCairoPixel(pixel & 0xFFFFFF); }

}  // namespace

// ---- TPaintDevice ----

TPaintDevice::TPaintDevice(cairo_t* cairo) : FCairo(cairo), FPango(nullptr) {
  // Paired with the cairo_restore in the destructor, so the settings below go back to the
  // caller's.
  cairo_save(FCairo);
  cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(FCairo, 1.0);
  cairo_set_line_cap(FCairo, CAIRO_LINE_CAP_BUTT);
}

TPaintDevice::~TPaintDevice() {
  while (FDepth > 0) Restore();
  cairo_restore(FCairo);
  if (FPango) g_object_unref(static_cast<PangoContext*>(FPango));
}

void TPaintDevice::Save() {
  cairo_save(FCairo);
  ++FDepth;
}

void TPaintDevice::Restore() {
  // Extra Restores are ignored, so the constructor's save is not popped early.
  if (FDepth == 0) return;
  cairo_restore(FCairo);
  --FDepth;
}

void TPaintDevice::Translate(int dx, int dy) { cairo_translate(FCairo, dx, dy); }

void TPaintDevice::Clip(int left, int top, int right, int bottom) {
  // An inverted rectangle clamps to zero size and clips away everything. Clips only narrow, and
  // only Restore widens them again.
  cairo_rectangle(FCairo, left, top, std::max(0, right - left), std::max(0, bottom - top));
  cairo_clip(FCairo);
}

void TPaintDevice::SetColor(uint32_t rgb) { cairo_set_source_rgb(FCairo, Red(rgb), Green(rgb), Blue(rgb)); }

void TPaintDevice::FillRect(int left, int top, int right, int bottom, uint32_t rgb) {
  if (right <= left || bottom <= top) return;
  SetColor(rgb);
  // With whole-number edges and no antialiasing, exactly columns left..right-1 and rows
  // top..bottom-1 are covered: (2, 3, 5, 4) fills three pixels of row 3.
  cairo_rectangle(FCairo, left, top, right - left, bottom - top);
  cairo_fill(FCairo);
}

void TPaintDevice::FrameRect(int left, int top, int right, int bottom, uint32_t rgb) {
  if (right <= left || bottom <= top) return;
  FillRect(left, top, right, top + 1, rgb);
  FillRect(left, bottom - 1, right, bottom, rgb);
  FillRect(left, top, left + 1, bottom, rgb);
  FillRect(right - 1, top, right, bottom, rgb);
}

void TPaintDevice::DottedRect(int left, int top, int right, int bottom, uint32_t rgb) {
  if (right <= left || bottom <= top) return;
  SetColor(rgb);
  // One walk round the outline, every other pixel.
  int n = 0;
  // n runs on across the four sides, so the alternation continues round the corners. For (0, 0, 4,
  // 3) the dots are (0,0), (2,0), (3,1), (2,2) and (0,2).
  auto dot = [&](int x, int y) {
    if ((n++ & 1) == 0) cairo_rectangle(FCairo, x, y, 1, 1);
  };
  for (int x = left; x < right; ++x) dot(x, top);
  for (int y = top + 1; y < bottom; ++y) dot(right - 1, y);
  for (int x = right - 2; x >= left; --x) dot(x, bottom - 1);
  for (int y = bottom - 2; y > top; --y) dot(left, y);
  cairo_fill(FCairo);
}

void TPaintDevice::Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width) {
  if (x0 == x1 && y0 == y1) return;
  width = std::max(1, width);
  if (x0 == x1 || y0 == y1) {
    // Straight lines as rectangles: exact pixels, the end left out.
    const int half = (width - 1) / 2;
    if (y0 == y1) {
      // Towards the left the span is x1+1..x0, so (5, 0) to (2, 0) fills x = 3, 4, 5, keeping the
      // start and dropping the end. The extra pixel of an even width goes below or right: width 3
      // covers y0-1..y0+1, width 2 covers y0..y0+1.
      const int l = x1 > x0 ? x0 : x1 + 1;
      const int r = x1 > x0 ? x1 : x0 + 1;
      FillRect(l, y0 - half, r, y0 - half + width, rgb);
    } else {
      const int t = y1 > y0 ? y0 : y1 + 1;
      const int b = y1 > y0 ? y1 : y0 + 1;
      FillRect(x0 - half, t, x0 - half + width, b, rgb);
    }
    return;
  }
  SetColor(rgb);
  cairo_set_line_width(FCairo, width);
  // Diagonals are stroked through pixel centres. The width goes back to 1 afterwards because
  // Polygon and Ellipse stroke with the current width.
  cairo_move_to(FCairo, x0 + 0.5, y0 + 0.5);
  cairo_line_to(FCairo, x1 + 0.5, y1 + 0.5);
  cairo_stroke(FCairo);
  cairo_set_line_width(FCairo, 1.0);
}

void TPaintDevice::Polygon(const std::vector<std::pair<int, int>>& points, uint32_t fillRgb, uint32_t penRgb) {
  if (points.size() < 2) return;
  // The path is built twice because cairo_fill consumes it before the outline is stroked.
  auto path = [&] {
    cairo_move_to(FCairo, points[0].first + 0.5, points[0].second + 0.5);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(FCairo, points[i].first + 0.5, points[i].second + 0.5);
    cairo_close_path(FCairo);
  };
  // A set high byte, as in 0xFF000000, means no fill; the outline is drawn either way.
  if ((fillRgb & 0xFF000000u) == 0) {
    SetColor(fillRgb);
    path();
    cairo_fill(FCairo);
  }
  SetColor(penRgb);
  path();
  cairo_stroke(FCairo);
}

void TPaintDevice::Ellipse(int left, int top, int right, int bottom, uint32_t fillRgb, uint32_t penRgb) {
  if (right - left < 2 || bottom - top < 2) return;
  const double cx = (left + right) / 2.0;
  const double cy = (top + bottom) / 2.0;
  // The radii are half a pixel short so the one-pixel outline stays inside: (0, 0, 10, 6) gives
  // centre (5, 3) and radii 4.5 and 2.5.
  const double rx = (right - left) / 2.0 - 0.5;
  const double ry = (bottom - top) / 2.0 - 0.5;
  cairo_save(FCairo);
  cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_GRAY);
  cairo_translate(FCairo, cx, cy);
  cairo_scale(FCairo, rx, ry);
  cairo_arc(FCairo, 0, 0, 1, 0, 6.283185307179586);
  // Restored before stroking: the arc keeps its place on the device, but the line width is no
  // longer scaled by rx and ry.
  cairo_restore(FCairo);
  cairo_save(FCairo);
  // Antialiasing is on for this shape only and is undone by the restore at the end.
  cairo_set_antialias(FCairo, CAIRO_ANTIALIAS_GRAY);
  if ((fillRgb & 0xFF000000u) == 0) {
    SetColor(fillRgb);
    cairo_fill_preserve(FCairo);
  }
  SetColor(penRgb);
  cairo_stroke(FCairo);
  cairo_restore(FCairo);
}

void TPaintDevice::DrawImage(int x, int y, int width, int height, const uint32_t* pixels, bool transparent,
                             uint32_t transparentRgb) {
  if (width <= 0 || height <= 0 || !pixels) return;
  // Opaque pixels get alpha 0xFF, so premultiplying leaves their colour unchanged. A surface that
  // cannot be made draws nothing.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // Cairo requires a flush before writing pixels directly and mark_dirty after.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
    for (int col = 0; col < width; ++col) {
      const uint32_t rgb = pixels[static_cast<size_t>(row) * width + col] & 0xFFFFFF;
      // Premultiplied: a left-out pixel is all zero.
      out[col] = transparent && rgb == (transparentRgb & 0xFFFFFF) ? 0u : 0xFF000000u | ToCairoPixel(rgb);
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_set_source_surface(FCairo, image, x, y);
  cairo_rectangle(FCairo, x, y, width, height);
  cairo_fill(FCairo);
  cairo_surface_destroy(image);
}

void TPaintDevice::DrawText(int x, int y, std::string_view bytes, const TPaintFont& font, uint32_t rgb) {
  if (bytes.empty()) return;
  // The Pango context is made from this cairo on the first text and reused by every later
  // DrawText.
  if (!FPango) FPango = PaintFonts::NewContext(FCairo);
  PangoLayout* layout = PaintFonts::NewLayout(static_cast<PangoContext*>(FPango), bytes, font);
  SetColor(rgb);
  cairo_move_to(FCairo, x, y);
  pango_cairo_show_layout(FCairo, layout);
  // Clears the current point left by move_to, so the next shape does not start from it.
  cairo_new_path(FCairo);
  g_object_unref(layout);
}

// ---- TPaintImage ----

TPaintImage::TPaintImage(int width, int height) : FWidth(width), FHeight(height) {
  if (width < 1 || height < 1 || width > 32767 || height > 32767)
    throw EInvalidOperation("An image of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels cannot be made");
  FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(FSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(FSurface);
    throw EInvalidOperation("An image of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels cannot be made");
  }
  FCairo = cairo_create(FSurface);
  cairo_set_source_rgb(FCairo, 1, 1, 1);
  cairo_paint(FCairo);
  // The device is made last and deleted first, because its destructor restores state on FCairo.
  FDevice = new TPaintDevice(FCairo);
}

TPaintImage::~TPaintImage() {
  delete FDevice;
  cairo_destroy(FCairo);
  cairo_surface_destroy(FSurface);
}

uint32_t TPaintImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
    throw EInvalidOperation("Pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the image");
  // Flush so that drawing still pending reaches memory before it is read; rows are stride bytes
  // apart.
  cairo_surface_flush(FSurface);
  const unsigned char* data = cairo_image_surface_get_data(FSurface);
  const int stride = cairo_image_surface_get_stride(FSurface);
  return FromCairoPixel(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x]);
}

void TPaintImage::WritePng(const std::string& path) const {
  cairo_surface_flush(FSurface);
  const cairo_status_t status = cairo_surface_write_to_png(FSurface, path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw EInOutError("Cannot write the picture \"" + path + "\": " + cairo_status_to_string(status), 5);
}

std::vector<uint32_t> ReadPngPixels(const std::string& path, int& width, int& height) {
  // Partly transparent PNG pixels come back premultiplied, so dropping alpha leaves them darker
  // than in the file. width and height are set only on success.
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    const std::string reason = cairo_status_to_string(cairo_surface_status(image));
    cairo_surface_destroy(image);
    throw EInOutError("Cannot read the picture \"" + path + "\": " + reason, 2);
  }
  cairo_surface_flush(image);
  width = cairo_image_surface_get_width(image);
  height = cairo_image_surface_get_height(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * width + x] =
          FromCairoPixel(reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x]);
  cairo_surface_destroy(image);
  return pixels;
}
