/*
 * Turns condition scheme items and values into their stored text and back. A property list is
 * split into trimmed items and a value text into lines. A select panel line is built from its
 * style and #3-separated pieces, its list rows joined by #1 and each ended by #4. Properties are
 * written and read by their type kind through the run-time type calls, and stored dates and months
 * are formatted for display. A reader that meets text it cannot use raises EConvertError with an
 * escaped excerpt of that text.
 */
#include "forms/SchemeLines.h"

#include "lib/LibStrs.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/TypInfo.h"

namespace {

// Splits at every occurrence of sep; "" gives one empty piece.
std::vector<AnsiString> SplitAtByte(const AnsiString& text, char sep) {
  std::vector<AnsiString> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == AnsiString::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    // Skips the separator. One at the very end leaves start at the text's size, so the final
    // substr adds an empty piece: "a;" gives "a" and "".
    start = at + 1;
  }
}

// A stored text quoted in a message: its first bytes, control bytes and
// quotes escaped, so that a hostile value neither floods nor forges it.
AnsiString Excerpt(const AnsiString& text) {
  // Only the first 40 bytes are quoted; a longer text gets "..." after them.
  constexpr size_t kMax = 40;
  static const char kHex[] = "0123456789ABCDEF";
  AnsiString out = "\"";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Each control byte, DEL, double quote or backslash is written as \x and two hex digits, so a
    // tab (9) gives \x09.
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kMax) out += "...";
  return out + "\"";
}

}  // namespace

// ---- Items and lines ----

std::vector<AnsiString> SchemeItems(const AnsiString& props) {
  std::vector<AnsiString> items = SplitAtByte(props, ';');
  // SplitAtByte always returns at least one piece, so back() is valid. Only the one trailing empty
  // piece goes: "a;;" keeps "a" and one empty item.
  if (items.back().empty()) items.pop_back();
  for (AnsiString& item : items) item = Trim(item);
  return items;
}

bool SplitSchemeItem(const AnsiString& item, AnsiString& component, AnsiString& property) {
  const size_t dot = item.find('.');
  if (dot == AnsiString::npos) return false;
  // The property is everything after the first dot, so "a.b.c" gives component "a" and property
  // "b.c".
  component = Trim(std::string_view(item).substr(0, dot));
  property = Trim(std::string_view(item).substr(dot + 1));
  return !component.empty() && !property.empty();
}

AnsiString JoinValueLines(const std::vector<AnsiString>& lines) {
  AnsiString text;
  for (const AnsiString& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<AnsiString> SplitValueLines(const AnsiString& values) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < values.size()) {
    const char c = values[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(values.substr(start, i - start));
      // A CR directly followed by LF counts as one break, so "x\r\n\ny" gives "x", "" and "y".
      i += (c == '\r' && i + 1 < values.size() && values[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // An empty text never enters the loop and gives no lines.
  if (start < values.size()) lines.push_back(values.substr(start));
  return lines;
}

// ---- List text and panel lines ----

AnsiString WriteListText(const TSchemeRows& rows) {
  AnsiString text;
  for (const std::vector<AnsiString>& row : rows) {
    for (size_t k = 0; k < row.size(); ++k) {
      if (k > 0) text += kSchemeValueSep;
      text += row[k];
    }
    // Every row, the last included, is ended by #4, so any list with rows ends in #4.
    text += kSchemeRowSep;
  }
  return text;
}

TSchemeRows ReadListText(const AnsiString& piece) {
  TSchemeRows rows;
  if (piece.empty()) return rows;
  for (const AnsiString& row : SplitAtByte(piece, kSchemeRowSep))
    if (!row.empty()) rows.push_back(SplitAtByte(row, kSchemeValueSep));
  return rows;
}

AnsiString WritePanelLine(const TPanelLine& panel) {
  const AnsiString sep(1, kSchemeFieldSep);
  if (panel.Style == "sp_Range") return panel.Style + sep + panel.Begin + sep + panel.Final;
  if (panel.Style == "sp_Discrete") return panel.Style + sep + WriteListText(panel.Rows);
  if (panel.Style == "sp_UserChoice") {
    // The range is stored when UserChoice is true and the list when it is false, the flag written
    // as "True" or "False".
    if (panel.UserChoice) return panel.Style + sep + "True" + sep + panel.Begin + sep + panel.Final;
    return panel.Style + sep + "False" + sep + WriteListText(panel.Rows);
  }
  return panel.Style;
}

TPanelLine ReadPanelLine(const AnsiString& line) {
  const std::vector<AnsiString> pieces = SplitAtByte(line, kSchemeFieldSep);
  // Pieces are counted from 1, and a missing piece reads as empty, so a short line gives empty
  // bounds or no rows instead of failing.
  auto piece = [&](size_t n) { return n <= pieces.size() ? pieces[n - 1] : AnsiString(); };
  TPanelLine panel;
  panel.Style = piece(1);
  if (panel.Style == "sp_Range") {
    panel.Begin = piece(2);
    panel.Final = piece(3);
  } else if (panel.Style == "sp_Discrete") {
    panel.Rows = ReadListText(piece(2));
  } else if (panel.Style == "sp_UserChoice") {
    // Read as the Boolean type reads a value name: either case, nothing else.
    const AnsiString choice = piece(2);
    if (SameText(choice, "True")) {
      panel.UserChoice = true;
      panel.Begin = piece(3);
      panel.Final = piece(4);
    } else if (SameText(choice, "False")) {
      panel.Rows = ReadListText(piece(3));
    } else {
      throw EConvertError(Excerpt(choice) + " is not a Boolean value");
    }
  }
  return panel;
}

// ---- Property values by kind ----

std::optional<AnsiString> WritePropertyLine(TObject* object, const TPropInfo& prop) {
  switch (prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkSet:
      // The three ordinal kinds share the ordinal getter and are written in decimal.
      return IntToStr(GetOrdProp(object, prop));
    case tkEnumeration:
      return GetEnumName(prop.PropType(), GetOrdProp(object, prop));
    case tkFloat:
      return FloatToStr(GetFloatProp(object, prop.Name()));
    case tkString:
    case tkWString:
      return GetStrProp(object, prop);
    default:
      return std::nullopt;
  }
}

bool ReadPropertyLine(TObject* object, const TPropInfo& prop, const AnsiString& line) {
  switch (prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkSet: {
      int64_t value = 0;
      // On failure nothing is set, and the message quotes the line escaped.
      if (!TryStrToInt64(line, value))
        throw EConvertError(Excerpt(line) + " is not a valid integer value");
      SetOrdProp(object, prop, value);
      return true;
    }
    case tkEnumeration:
      SetEnumProp(object, prop.Name(), line);
      return true;
    case tkFloat:
      SetFloatProp(object, prop.Name(), StrToFloat(line));
      return true;
    case tkString:
    case tkWString:
      SetStrProp(object, prop, line);
      return true;
    default:
      return false;
  }
}

// ---- Dates ----

AnsiString StoredDateToDisplay(const AnsiString& line, int32_t format, const AnsiString& sign) {
  if (line.empty()) return AnsiString();
  const TDateTime date = YMDToDate(line);
  // A zero result from YMDToDate is taken as a line that holds no date.
  if (date.Value == 0) throw EConvertError(Excerpt(line) + " is not a valid date");
  return FormatDateBySetting(format, sign, date);
}

AnsiString StoredMonthToDisplay(const AnsiString& line, int32_t format, const AnsiString& sign) {
  if (line.empty()) return AnsiString();
  // "01" is appended so that the year-month reads as a full date: "YYYYMM" becomes "YYYYMM01".
  const TDateTime date = YMDToDate(line + "01");
  if (date.Value == 0) throw EConvertError(Excerpt(line) + " is not a valid year and month");
  return FormatMonthBySetting(format, sign, date);
}

// ---- Values that would break the text ----

bool HasSchemeSeparator(const AnsiString& value) {
  return value.find_first_of(AnsiString("\r\n\x01\x03\x04", 5)) != AnsiString::npos;
}

bool HasSchemeSeparator(const TSchemeRows& rows) {
  // Returns at the first caption or sub-item found holding a separator.
  for (const std::vector<AnsiString>& row : rows)
    for (const AnsiString& column : row)
      if (HasSchemeSeparator(column)) return true;
  return false;
}
