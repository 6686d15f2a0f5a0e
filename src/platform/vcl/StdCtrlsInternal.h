// Helpers the units of the standard controls share (labels, edits, memos,
// list and combo boxes, group boxes, check boxes and radio buttons): range
// checks with the platform's exceptions, line breaks of a byte text, and
// text measures in a font. Internal to those units; nothing else includes
// it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/Graphics.h"

namespace stdctrls_detail {

// EConvertError naming c.prop when value lies outside 0..last.
template <class E>
void CheckEnum(const TComponent* c, const char* prop, E value, E last) {
  if (static_cast<int>(value) < 0 || static_cast<int>(value) > static_cast<int>(last))
    throw EConvertError(Describe(c) + "." + prop + ": " + std::to_string(static_cast<int>(value)) +
                        " is out of range");
}

// EListError "List index out of bounds (index)" naming c.
[[noreturn]] void IndexError(const TComponent* c, int index);

// Length of the line break at text[i]: 2 for CR LF, 1 for a lone CR or LF,
// 0 otherwise. CR and LF are below every trail byte, so a byte scan never
// mistakes part of a double-byte character for a break.
size_t BreakAt(std::string_view text, size_t i);

// The lines of text, split at CR LF, CR or LF. A text ending in a break has
// an empty last line only with keepTrailingEmpty; an empty text is one empty
// line.
std::vector<AnsiString> SplitLines(std::string_view text, bool keepTrailingEmpty);

// Width of text and the line height in the font, from the metrics provider.
int TextWidthOf(const TFont& font, std::string_view text);
int LineHeightOf(const TFont& font);

}  // namespace stdctrls_detail
