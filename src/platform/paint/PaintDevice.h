// Drawing on a cairo surface the way the component model's canvas asks for
// it: integer pixel rectangles with exclusive right and bottom edges, lines
// that leave out their last pixel, one-pixel pens, text placed by the
// top-left corner of its line, images of $00BBGGRR pixels with an optional
// transparent colour. Shapes are drawn without antialiasing so that every
// edge falls on whole pixels; text is antialiased in grey (PaintFonts).
// TPaintImage is an image surface in memory that a device draws on and that
// can be read back pixel by pixel or written as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paint/PaintFonts.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

class TPaintDevice {
public:
  // Draws on cairo, which the caller keeps alive; the device leaves the
  // cairo state as it found it.
  explicit TPaintDevice(cairo_t* cairo);
  ~TPaintDevice();
  TPaintDevice(const TPaintDevice&) = delete;
  TPaintDevice& operator=(const TPaintDevice&) = delete;

  cairo_t* Cairo() const { return FCairo; }

  // A nested state: the origin and clip set after Save are undone by the
  // matching Restore.
  void Save();
  void Restore();
  // Moves the origin by (dx, dy) pixels.
  void Translate(int dx, int dy);
  // Narrows drawing to the rectangle (in the current origin).
  void Clip(int left, int top, int right, int bottom);

  // Colours are $00BBGGRR.
  void FillRect(int left, int top, int right, int bottom, uint32_t rgb);
  // The one-pixel outline of the rectangle.
  void FrameRect(int left, int top, int right, int bottom, uint32_t rgb);
  // Every other pixel of the outline, as a focus rectangle is drawn.
  void DottedRect(int left, int top, int right, int bottom, uint32_t rgb);
  // From (x0, y0) towards (x1, y1), the end pixel left out; width >= 1.
  void Line(int x0, int y0, int x1, int y1, uint32_t rgb, int width = 1);
  // A filled polygon with its outline in another colour (no fill when
  // fillRgb has the high byte set).
  void Polygon(const std::vector<std::pair<int, int>>& points, uint32_t fillRgb, uint32_t penRgb);
  // A circle inside the rectangle, filled and outlined.
  void Ellipse(int left, int top, int right, int bottom, uint32_t fillRgb, uint32_t penRgb);

  // width x height pixels, row-major, $00BBGGRR; pixels equal to
  // transparentRgb are left out when transparent is true.
  void DrawImage(int x, int y, int width, int height, const uint32_t* pixels, bool transparent,
                 uint32_t transparentRgb);

  // One line of text with its top-left at (x, y).
  void DrawText(int x, int y, std::string_view bytes, const TPaintFont& font, uint32_t rgb);

private:
  void SetColor(uint32_t rgb);

  cairo_t* FCairo;
  void* FPango;  // PangoContext*, made on first text
  int FDepth = 0;
};

// An opaque image in memory (white when made).
class TPaintImage {
public:
  // Sides from 1 to 32767; EInvalidOperation otherwise or when cairo
  // cannot make the surface.
  TPaintImage(int width, int height);
  ~TPaintImage();
  TPaintImage(const TPaintImage&) = delete;
  TPaintImage& operator=(const TPaintImage&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  cairo_surface_t* Surface() const { return FSurface; }
  // The device drawing on this image.
  TPaintDevice& Device() { return *FDevice; }

  // $00BBGGRR; EInvalidOperation outside the image.
  uint32_t Pixel(int x, int y) const;
  // Writes the image as PNG; EInOutError naming the file when that fails.
  void WritePng(const std::string& path) const;

private:
  int FWidth;
  int FHeight;
  cairo_surface_t* FSurface;
  cairo_t* FCairo;
  TPaintDevice* FDevice;
};

// Reads a PNG into $00BBGGRR pixels (alpha dropped); EInOutError when the
// file cannot be read as PNG.
std::vector<uint32_t> ReadPngPixels(const std::string& path, int& width, int& height);
