#include "platform/vcl/PangoMetrics.h"

#include "platform/paint/PaintFonts.h"
#include "platform/vcl/Bitmap.h"

int TPangoTextMetrics::TextWidth(const TFont& font, std::string_view bytes) {
  if (bytes.empty()) return 0;
  return PaintFonts::MeasureText(bytes, PaintFontOf(font)).Width;
}

int TPangoTextMetrics::TextHeight(const TFont& font, std::string_view /*bytes*/) {
  // Measured on a fixed sample so that every text of a font has one height.
  return PaintFonts::MeasureText("Xg", PaintFontOf(font)).Height;
}
