// Text metrics measured with the real fonts through pango: what a host that
// shows forms on screen or in pictures makes current at start-up, so that
// laid-out widths match the drawn text. Tests keep the headless metrics.
#pragma once

#include "platform/vcl/TextMetrics.h"

class TPangoTextMetrics : public ITextMetrics {
public:
  int TextWidth(const TFont& font, std::string_view bytes) override;
  // The line height of the font, whatever the text (an empty text too).
  int TextHeight(const TFont& font, std::string_view bytes) override;
};
