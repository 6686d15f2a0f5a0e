/*
 * Implements the helpers the standard controls share: the index error, line-break scanning and
 * splitting, and text measures taken from the current metrics provider.
 */
#include "platform/vcl/StdCtrlsInternal.h"

#include "platform/vcl/TextMetrics.h"

namespace stdctrls_detail {

[[noreturn]] void IndexError(const TComponent* c, int index) {
  throw EListError(Describe(c) + ": List index out of bounds (" + std::to_string(index) + ")");
}

size_t BreakAt(std::string_view text, size_t i) {
  if (i >= text.size()) return 0;
  // CR LF counts as a single two-byte break; a CR at the very end of the text is a one-byte break.
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return text[i] == '\n' ? 1 : 0;
}

std::vector<AnsiString> SplitLines(std::string_view text, bool keepTrailingEmpty) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (size_t b = BreakAt(text, i)) {
      lines.emplace_back(text.substr(start, i - start));
      i += b;
      start = i;
    } else {
      ++i;
    }
  }
  // Example: a CR LF b LF gives "a" and "b", plus a trailing empty line only with
  // keepTrailingEmpty; an empty text gives one empty line.
  if (start < text.size() || keepTrailingEmpty || lines.empty()) lines.emplace_back(text.substr(start));
  return lines;
}

int TextWidthOf(const TFont& font, std::string_view text) { return GetTextMetrics().TextWidth(font, text); }
// The line height is measured on "0", not on the text being laid out.
int LineHeightOf(const TFont& font) { return GetTextMetrics().TextHeight(font, "0"); }

}  // namespace stdctrls_detail
