// Fonts for drawing and measuring text with pango: which font map every
// painter of the process uses, the fixed rendering options (grey
// antialiasing, no hinting, unhinted metrics, 96 pixels per inch) that make
// pictures the same on every machine with the same font files, and the
// fallback of a family that is not installed. Byte texts arrive in a code
// page and are decoded here; what the code page does not define becomes
// U+FFFD, and a character no font covers is drawn as pango's hex box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;

// A font as a painter needs it. Family is bytes in CodePage (as the
// designed font names are), PixelHeight the character height in pixels.
struct TPaintFont {
  std::string Family;
  int CodePage = 0;  // 0: the system code page
  int PixelHeight = 13;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

// The process's fonts for painting. Call from the UI thread only.
namespace PaintFonts {

// Uses only the fonts in this file (a .ttf or .ttc) from now on, whatever
// the machine has installed, and draws every family with its first face:
// pictures compared against stored ones are rendered this way. Raises
// EInOutError when fontconfig cannot read the file.
void UseOnlyFontFile(const std::string& path);
// Back to the machine's fonts through fontconfig.
void UseSystemFonts();

// The family that stands in for a missing one (a font that covers Chinese
// when one is installed).
std::string FallbackFamily();

// Where notices go ("font \"X\" is not installed; drawing with \"Y\""),
// each said once per family. Default: standard error, with a "kulr31: "
// prefix. A null function restores the default.
void SetNoticeSink(std::function<void(const std::string&)> sink);

// The layout of one line of text in the font, on the given context (null:
// the measuring context). The caller releases it with g_object_unref.
PangoLayout* NewLayout(PangoContext* context, std::string_view bytes, const TPaintFont& font);
// A context for drawing on a cairo context with the fixed options; the
// caller releases it with g_object_unref.
PangoContext* NewContext(void* cairo);

// Width and height in pixels of the text on one line.
TTextExtent MeasureText(std::string_view bytes, const TPaintFont& font);

// The text as UTF-8, decoded from the font's code page.
std::string DecodeText(std::string_view bytes, int codePage);

}  // namespace PaintFonts
