/*
 * Chooses the fonts and builds the Pango layouts behind the paint device's text. One process-wide
 * TFontState holds the font map, the installed family names, the fallback family, the names
 * already reported and a context used only for measuring. The map is either the system default or
 * a map over one font file whose family then names every text. Family names are decoded from their
 * code page and resolved to an installed family or the fallback before each layout is built.
 * Switching the font source resets the whole state, so every cache is rebuilt against the new map.
 */
#include "platform/paint/PaintFonts.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <iostream>
#include <set>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"

namespace {

struct TFontState {
  PangoFontMap* Map = nullptr;        // owned when Custom
  bool Custom = false;
  std::string OnlyFamily;             // every family drawn with this one
  PangoContext* Measure = nullptr;    // owned
  std::set<std::string> Families;     // installed, folded to lower case
  // Font names already reported as missing, kept as given, so each is reported once.
  std::set<std::string> Noticed;
  std::function<void(const std::string&)> Sink;
  // Cached result of FallbackFamily; empty until first asked.
  std::string Fallback;
};

TFontState& State() {
  static TFontState state;
  return state;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void ApplyOptions(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey antialiasing without hinting, so glyph shapes and metrics do not snap to the pixel grid.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(context, 96.0);
}

void Reset(TFontState& state) {
  if (state.Measure) g_object_unref(state.Measure);
  state.Measure = nullptr;
  // The default map is not owned, so only a custom one is released. The caches are emptied so they
  // are rebuilt against the next map.
  if (state.Custom && state.Map) g_object_unref(state.Map);
  state.Map = nullptr;
  state.Custom = false;
  state.OnlyFamily.clear();
  state.Families.clear();
  state.Noticed.clear();
  state.Fallback.clear();
}

PangoFontMap* Map() {
  TFontState& state = State();
  // The system default map, not owned, when no font file was chosen.
  if (!state.Map) state.Map = pango_cairo_font_map_get_default();
  return state.Map;
}

const std::set<std::string>& Families() {
  TFontState& state = State();
  // Listed once and cached; an empty set is listed again on the next call.
  if (state.Families.empty()) {
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(Map(), &families, &count);
    for (int i = 0; i < count; ++i) state.Families.insert(Lower(pango_font_family_get_name(families[i])));
    g_free(families);
  }
  return state.Families;
}

void Notice(const std::string& text) {
  TFontState& state = State();
  if (state.Sink) {
    state.Sink(text);
  } else {
    std::cerr << "kulr31: " << text << "\n";
  }
}

// The family to ask pango for: the forced one, the named one when
// installed, else the fallback (said once per name).
std::string ResolveFamily(const TPaintFont& font) {
  TFontState& state = State();
  if (!state.OnlyFamily.empty()) return state.OnlyFamily;
  std::string name = PaintFonts::DecodeText(font.Family, font.CodePage);
  if (name.empty()) return PaintFonts::FallbackFamily();
  // Compared case-blind but reported under the name as given, so missing "ARIAL" and "Arial" each
  // give one notice.
  if (Families().count(Lower(name))) return name;
  const std::string fallback = PaintFonts::FallbackFamily();
  if (state.Noticed.insert(name).second)
    Notice("font \"" + name + "\" is not installed; drawing with \"" + fallback + "\"");
  return fallback;
}

}  // namespace

namespace PaintFonts {

void UseOnlyFontFile(const std::string& path) {
  FcConfig* config = FcConfigCreate();
  if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
    FcConfigDestroy(config);
    throw EInOutError("cannot read the font file \"" + path + "\"", 2);
  }
  // The first face's family names every text.
  std::string family;
  // Only fonts added to this config are looked at, and the family of the first one becomes the
  // only family.
  FcFontSet* set = FcConfigGetFonts(config, FcSetApplication);
  FcChar8* name = nullptr;
  if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch)
    family = reinterpret_cast<const char*>(name);
  if (family.empty()) {
    FcConfigDestroy(config);
    throw EInOutError("the font file \"" + path + "\" holds no font", 2);
  }
  TFontState& state = State();
  // The old map and measuring context are dropped only after the file has proved usable, so a bad
  // file leaves the current fonts in place.
  Reset(state);
  PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
  FcConfigDestroy(config);  // the map holds its own reference
  state.Map = map;
  state.Custom = true;
  state.OnlyFamily = family;
}

void UseSystemFonts() { Reset(State()); }

std::string FallbackFamily() {
  TFontState& state = State();
  // With a font file chosen, its family is the fallback too.
  if (!state.OnlyFamily.empty()) return state.OnlyFamily;
  if (state.Fallback.empty()) {
    // A face that covers Chinese, as the designed forms need; fontconfig's
    // generic family when none is installed.
    static const char* const preferred[] = {"WenQuanYi Zen Hei", "Noto Sans CJK SC",
                                            "Noto Serif CJK SC", "AR PL UMing CN", "Droid Sans Fallback"};
    // "Sans" stays unless one of the listed families is installed; the first one found wins and is
    // cached.
    state.Fallback = "Sans";
    for (const char* family : preferred) {
      if (Families().count(Lower(family))) {
        state.Fallback = family;
        break;
      }
    }
  }
  return state.Fallback;
}

void SetNoticeSink(std::function<void(const std::string&)> sink) { State().Sink = std::move(sink); }

std::string DecodeText(std::string_view bytes, int codePage) {
  if (bytes.empty()) return {};
  // UTF-8 goes through the wide form and back. A code page that is not supported is read as
  // CP_ACP.
  if (codePage == CP_UTF8) return WideToUtf8(Utf8ToWide(bytes));
  if (!IsCodePageSupported(codePage)) codePage = CP_ACP;
  return WideToUtf8(CodePageToWide(codePage, bytes));
}

PangoContext* NewContext(void* cairo) {
  PangoContext* context = pango_font_map_create_context(Map());
  ApplyOptions(context);
  if (cairo) pango_cairo_update_context(static_cast<cairo_t*>(cairo), context);
  // The options are set again after the update from cairo, so these settings are the ones in
  // force.
  ApplyOptions(context);
  return context;
}

PangoLayout* NewLayout(PangoContext* context, std::string_view bytes, const TPaintFont& font) {
  TFontState& state = State();
  if (!context) {
    // Without a context, the shared measuring context is used, made without a cairo.
    if (!state.Measure) state.Measure = NewContext(nullptr);
    context = state.Measure;
  }
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  const std::string family = ResolveFamily(font);
  pango_font_description_set_family(desc, family.c_str());
  // Pixel heights are clamped to 1..2000, so 0 becomes 1 and 5000 becomes 2000.
  const int height = font.PixelHeight < 1 ? 1 : font.PixelHeight > 2000 ? 2000 : font.PixelHeight;
  pango_font_description_set_absolute_size(desc, static_cast<double>(height) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  if (font.Underline || font.StrikeOut) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.Underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.StrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // One line: line breaks of the text are drawn as pango draws them inside a
  // paragraph-less single line.
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  const std::string text = DecodeText(bytes, font.CodePage);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  // The caller owns the layout and must unref it, as DrawText and MeasureText do.
  return layout;
}

TTextExtent MeasureText(std::string_view bytes, const TPaintFont& font) {
  PangoLayout* layout = NewLayout(nullptr, bytes, font);
  int width = 0;
  int height = 0;
  // Measured on the measuring context at 96 dpi, not on any device's cairo.
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  return TTextExtent{width, height};
}

}  // namespace PaintFonts
