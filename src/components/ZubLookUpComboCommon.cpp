/*
 * Pure helpers that the lookup combo and its forms share, with no state kept between calls. The
 * GBK walkers (CharLength936, PinyinInitials, UpperCaseLatin936, ContainsAtCharStart) all step
 * over a lead byte and its trail byte together, so no byte test ever lands inside a two-byte
 * character. The date and number formatters turn cell values into display text and return an empty
 * string whenever the input does not parse. The wire conversions recurse through variant arrays
 * and change only strings, leaving a string as it was when its conversion throws. The definition
 * readers split the text into lines, pick the client's language block, and break the result into
 * keyed sections.
 */
#include "components/ZubLookUpComboCommon.h"

#include <cmath>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ClassBuilder.h"

const TClass& TInteraParam::StaticClass() {
  static const TClass& record = TClassBuilder<TInteraParam>().Build();
  return record;
}

void TInteraParam::Assign(const TInteraParam* source) {
  // A null source or a self-assignment returns at once, so no field is touched.
  if (source == nullptr || source == this) return;
  F2Params = source->F2Params;
  ReturnValue = source->ReturnValue;
  DateSign = source->DateSign;
  DateType = source->DateType;
  ShowMoney = source->ShowMoney;
  ShowPrice = source->ShowPrice;
  LookUpEnabled = source->LookUpEnabled;
  OnDisplayText = source->OnDisplayText;
  OnDisplayDefinition = source->OnDisplayDefinition;
  WarningCaption = source->WarningCaption;
  CodePage = source->CodePage;
}

// ---- Pinyin initials and search ----

namespace {

// Rows lead - 0xD8 of the second-level characters, columns trail - 0xA1.
const char kSecondLevel[32][95] = {
#include "components/PinyinTable.inc"
};

// One entry per initial letter; the entries are sorted by To, so a code belongs to the first entry
// whose To is not below it.
struct TInitialRange {
  uint16_t To;
  char Letter;
};
// First-level characters are ordered by reading; each letter runs up to To.
constexpr TInitialRange kFirstLevel[] = {
    {0xB0C4, 'A'}, {0xB2C0, 'B'}, {0xB4ED, 'C'}, {0xB6E9, 'D'}, {0xB7A1, 'E'}, {0xB8C0, 'F'},
    {0xB9FD, 'G'}, {0xBBF6, 'H'}, {0xBFA5, 'J'}, {0xC0AB, 'K'}, {0xC2E7, 'L'}, {0xC4C2, 'M'},
    {0xC5B5, 'N'}, {0xC5BD, 'O'}, {0xC6D9, 'P'}, {0xC8BA, 'Q'}, {0xC8F5, 'R'}, {0xCBF9, 'S'},
    {0xCDD9, 'T'}, {0xCEF3, 'W'}, {0xD1B8, 'X'}, {0xD4D0, 'Y'}, {0xD7FE, 'Z'}};

// Lead bytes span 0x81-0xFE; any byte from 0x40 up counts as a possible trail, which includes
// ASCII letters such as 'a' (0x61).
bool IsLead936(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail936(uint8_t b) { return b >= 0x40; }

}  // namespace

size_t CharLength936(std::string_view text, size_t i) {
  const auto b = static_cast<uint8_t>(text[i]);
  // A lead byte at the last position, or one followed by a byte below 0x40, is counted as a
  // one-byte character.
  if (IsLead936(b) && i + 1 < text.size() && IsTrail936(static_cast<uint8_t>(text[i + 1]))) return 2;
  return 1;
}

char PinyinInitial(uint8_t lead, uint8_t trail) {
  // Only trail bytes 0xA1-0xFE can carry an initial; any other trail, including 0x40-0xA0, gives
  // 0.
  if (trail < 0xA1 || trail > 0xFE) return 0;
  if (lead >= 0xB0 && lead <= 0xD7) {
    // For example, lead 0xB0 with trail 0xA1 gives code 0xB0A1. That is not above 0xB0C4, so the
    // scan returns 'A' at the first entry.
    const unsigned code = lead * 256u + trail;
    if (code == 0xB2CE) return 'S';  // the one first-level character out of order
    for (const TInitialRange& r : kFirstLevel)
      if (code <= r.To) return r.Letter;
    return 0;
  }
  // Lead 0xD8-0xF7 picks one of the 32 rows, and the trail, already limited to 0xA1-0xFE, picks
  // the column.
  if (lead >= 0xD8 && lead <= 0xF7) return kSecondLevel[lead - 0xD8][trail - 0xA1];
  return 0;
}

AnsiString PinyinInitials(std::string_view text) {
  AnsiString result;
  result.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (!IsLead936(b)) {
      // ASCII and every other non-lead byte are copied as they are, so digits and Latin letters
      // survive among the initials.
      result += text[i++];
      continue;
    }
    if (i + 1 < text.size() && IsTrail936(static_cast<uint8_t>(text[i + 1]))) {
      const char initial = PinyinInitial(b, static_cast<uint8_t>(text[i + 1]));
      // A character whose initial is 0 contributes nothing, so the result can be shorter than the
      // number of characters.
      if (initial != 0) result += initial;
      i += 2;
    } else {
      ++i;  // a lead byte without its trail byte is no character
    }
  }
  return result;
}

AnsiString UpperCaseLatin936(std::string_view text) {
  AnsiString result(text);
  size_t i = 0;
  while (i < result.size()) {
    // Stepping by character keeps a trail byte in the range 0x61-0x7A from being upper-cased as if
    // it were a Latin letter.
    const size_t len = CharLength936(result, i);
    if (len == 1 && result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 'a' + 'A');
    i += len;
  }
  return result;
}

bool ContainsAtCharStart(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  size_t i = 0;
  while (i + needle.size() <= haystack.size()) {
    // The search resumes from i, the first character start not yet ruled out, so each later
    // candidate is checked in turn.
    const size_t hit = haystack.find(needle, i);
    if (hit == std::string_view::npos) return false;
    // Advance character by character up to the hit; a hit inside a
    // character (on its trail byte) is no match.
    while (i < hit) i += CharLength936(haystack, i);
    // When the walk jumps past hit, the hit began on a trail byte. For example, a two-byte
    // character at 0 whose trail equals needle "A" gives a hit at 1 while i moves 0→2, so the
    // search continues from 2.
    if (i == hit) return true;
  }
  return false;
}

// ---- Display of dates and numbers ----

namespace {

// Only the first character of dateSign is used as the separator; an empty sign joins the fields
// directly.
AnsiString SignOf(const AnsiString& dateSign) { return dateSign.empty() ? AnsiString() : dateSign.substr(0, 1); }

bool ReadYear(const AnsiString& text, int32_t& year) {
  // Copy is 1-based here: characters 1-4, trimmed, so " 99 " reads as 99.
  return TryStrToInt(Trim(Copy(text, 1, 4)), year);
}

}  // namespace

AnsiString FormatDisplayDate(TDateTime date, int32_t dateType, const AnsiString& dateSign) {
  // A TDateTime of exactly 0.0 counts as no date and shows as empty.
  if (date.Value == 0.0) return "";
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  const AnsiString s = SignOf(dateSign);
  switch (dateType) {
    // For example, with dateType 1 and dateSign "/-", the date 2024-01-31 becomes "2024/01/31".
    case 1: return Format("%.4d%s%.2d%s%.2d", {year, s, month, s, day});
    case 2: return Format("%.2d%s%.2d%s%.4d", {month, s, day, s, year});
    case 3: return Format("%.2d%s%.2d%s%.4d", {day, s, month, s, year});
    // For 2024, case 4 gives 113 (%.2d is only a minimum width), and case 5 gives "113" as well;
    // for 1920, case 4 gives "09" and case 5 gives "009".
    case 4: return Format("%.2d%s%.2d%s%.2d", {year - 1911, s, month, s, day});
    case 5: return Format("%.3d%s%.2d%s%.2d", {year - 1911, s, month, s, day});
    default: return "";
  }
}

AnsiString DisplayDateCell(const Variant& value, int32_t dateType, const AnsiString& dateSign) {
  // A date variant is formatted directly; any other non-string type shows as empty.
  if (const TDateTime* date = value.GetIf<TDateTime>()) return FormatDisplayDate(*date, dateType, dateSign);
  if (!value.IsString()) return "";
  const AnsiString text = VarToStr(value);
  if (text.size() != 8) return "";
  int32_t year = 0, month = 0, day = 0;
  TDateTime date;
  // The text is read as "YYYYMMDD". For example, "20240230" parses field by field, but
  // TryEncodeDate rejects February 30, so the cell is empty.
  if (!TryStrToInt(text.substr(0, 4), year) || !TryStrToInt(text.substr(4, 2), month) ||
      !TryStrToInt(text.substr(6, 2), day) || !TryEncodeDate(year, month, day, date))
    return "";
  return FormatDisplayDate(date, dateType, dateSign);
}

AnsiString DisplayYearCell(const AnsiString& text, int32_t dateType) {
  int32_t year = 0;
  if (!ReadYear(text, year) || year <= 0) return "";
  switch (dateType) {
    case 1:
    case 2:
    case 3: return Format("%.4d", {year});
    case 4: return Format("%.2d", {year - 1911});
    case 5: return Format("%.3d", {year - 1911});
    default: return "";
  }
}

AnsiString DisplayYearMonthCell(const AnsiString& text, int32_t dateType, const AnsiString& dateSign) {
  int32_t year = 0, month = 0;
  // The month is read from characters 5-6 after trimming; a text shorter than five characters
  // fails the month read and shows empty.
  if (!ReadYear(text, year) || !TryStrToInt(Trim(Copy(text, 5, 2)), month)) return "";
  const AnsiString s = SignOf(dateSign);
  switch (dateType) {
    case 1: return Format("%.4d%s%.2d", {year, s, month});
    case 2:
    case 3: return Format("%.2d%s%.4d", {month, s, year});
    case 4: return Format("%.2d%s%.2d", {year - 1911, s, month});
    case 5: return Format("%.3d%s%.2d", {year - 1911, s, month});
    default: return "";
  }
}

AnsiString DisplayPercentCell(const Variant& value) {
  if (VarIsClear(value)) return "";
  try {
    // A value that cannot be read as a double throws, and the catch turns that into an empty
    // string.
    const double v = value.AsDouble();
    if (!std::isfinite(v)) return "";
    // For example, 0.125 becomes "12.50%"; the value is a fraction, so it is scaled by 100 before
    // formatting.
    return Format("%3.2f%%", {v * 100});
  } catch (const Exception&) {
    return "";
  }
}

// ---- Conversions for the wire ----

namespace {

// The client's bytes of text, read as code page 936.
bool WideThrough936(const WideString& text, int clientCodePage, WideString& result) {
  try {
    // The client's bytes are reinterpreted as code page 936, not re-encoded. A failure in either
    // step returns false, and the caller keeps the original string.
    result = CodePageToWide(936, WideToCodePage(clientCodePage, text));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

template <class F>
Variant MapStrings(const Variant& value, F convert) {
  // Deref follows a variant reference, so the result holds the referenced value rather than the
  // reference itself.
  const Variant& v = value.Deref();
  if (const TVarArray* array = v.GetIf<TVarArray>()) {
    // The array is copied and rebuilt element by element, recursing into nested arrays, so the
    // input variant is left unchanged.
    TVarArray copy = *array;
    for (Variant& element : copy.Elements()) element = MapStrings(element, convert);
    return Variant(std::move(copy));
  }
  if (const WideString* text = v.GetIf<WideString>()) return convert(*text, v);
  return v;
}

}  // namespace

Variant ToLookupWire(const Variant& value, int clientCodePage) {
  return MapStrings(value, [clientCodePage](const WideString& text, const Variant& original) {
    WideString converted;
    return WideThrough936(text, clientCodePage, converted) ? Variant(std::move(converted)) : original;
  });
}

Variant DefinitionToWire(const Variant& value, int clientCodePage) {
  const Variant& v = value.Deref();
  // Only a byte string is first decoded with the client's code page. If that decoding throws, the
  // definition is passed on unchanged.
  if (const AnsiString* bytes = v.GetIf<AnsiString>()) {
    try {
      return ToLookupWire(Variant(CodePageToWide(clientCodePage, *bytes)), clientCodePage);
    } catch (const Exception&) {
      return v;
    }
  }
  return ToLookupWire(v, clientCodePage);
}

Variant FromLookupWire(const Variant& value) {
  return MapStrings(value, [](const WideString& text, const Variant& original) {
    try {
      // A string that code page 936 cannot encode stays wide instead of failing the whole
      // conversion.
      return Variant(WideToCodePage(936, text));
    } catch (const Exception&) {
      return original;
    }
  });
}

// ---- Definition texts ----

namespace {

std::vector<AnsiString> SplitLines(std::string_view text) {
  std::vector<AnsiString> lines;
  size_t start = 0;
  // An empty text gives no lines, and a final newline adds no empty last line.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only one trailing CR is removed, so CR LF and LF line ends both split cleanly.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool HasBlock(const std::vector<AnsiString>& lines, const AnsiString& code) {
  const AnsiString open = "<" + code + ">";
  for (const AnsiString& line : lines)
    if (StartsWith(Trim(line), open)) return true;
  return false;
}

}  // namespace

AnsiString DefinitionProper(const AnsiString& text, const AnsiString& codePage) {
  // Everything before the marker is the language part, and everything after it is the definition
  // proper.
  const size_t marker = text.find(LanguagePartEnd);
  if (marker == AnsiString::npos) return text;
  AnsiString proper = text.substr(marker + std::char_traits<char>::length(LanguagePartEnd));
  const std::vector<AnsiString> lines = SplitLines(std::string_view(text).substr(0, marker));

  AnsiString code;
  for (const AnsiString& pair : SplitLines(LanguageByCodePage)) {
    const size_t eq = pair.find('=');
    // The code page is trimmed before it is compared. The scan does not stop at a match, so with
    // duplicate keys the last one wins; an unknown code page leaves code empty.
    if (pair.substr(0, eq) == Trim(codePage)) code = pair.substr(eq + 1);
  }
  // For example, code page 950 maps to CHT; if the language part has no line starting "<CHT>", the
  // CHS block is used instead.
  if (code == "CHT" && !HasBlock(lines, code)) code = "CHS";
  if (code.empty()) return proper;

  const AnsiString open = "<" + code + ">";
  const AnsiString close = "</" + code + ">";
  bool inside = false;
  for (const AnsiString& line : lines) {
    const AnsiString trimmed = Trim(line);
    if (!inside) {
      // The line that opens the block is itself skipped; lines before it are ignored.
      inside = StartsWith(trimmed, open);
      continue;
    }
    // Without a closing tag, every line to the end of the language part is appended.
    if (StartsWith(trimmed, close)) break;
    // Adds a line break when the proper part does not end in one, so the first language line
    // starts on its own line.
    if (!proper.empty() && proper.back() != '\n') proper += "\r\n";
    proper += line + "\r\n";
  }
  return proper;
}

std::vector<TDefinitionSection> ParseDefinitionSections(const AnsiString& definition) {
  std::vector<TDefinitionSection> sections;
  for (const AnsiString& line : SplitLines(definition)) {
    const AnsiString trimmed = Trim(line);
    if (StartsWith(trimmed, "--")) {
      std::string_view rest = std::string_view(trimmed).substr(2);
      // For example, "--MAP-- columns;" gives the key "MAP". With neither "--" nor ';' in the
      // rest, min of two npos keeps the whole rest.
      rest = rest.substr(0, std::min(rest.find("--"), rest.find(';')));
      sections.push_back({UpperCase(Trim(rest), 1252), ""});
      continue;
    }
    if (sections.empty()) continue;
    AnsiString& value = sections.back().Value;
    // Blank lines before a section's first text are dropped; blank lines between text lines are
    // kept as empty lines.
    if (value.empty() && trimmed.empty()) continue;
    if (!value.empty()) value += "\r\n";
    value += trimmed;
  }
  // A value ends with its last line, not with the blank lines before the
  // next section.
  for (TDefinitionSection& s : sections)
    while (s.Value.size() >= 2 && s.Value.ends_with("\r\n")) s.Value.resize(s.Value.size() - 2);
  return sections;
}

AnsiString SectionValue(const std::vector<TDefinitionSection>& sections, std::string_view key) {
  for (const TDefinitionSection& s : sections)
    if (s.Key == key) return s.Value;
  return "";
}

std::vector<AnsiString> SplitTrimmed(std::string_view text, char sep) {
  std::vector<AnsiString> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    // Empty parts are kept: "a,,b" gives "a", "", "b", and a trailing separator gives an empty
    // last part.
    parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool MapDisplayText(const AnsiString& mapValue, const AnsiString& stored, AnsiString& display) {
  for (const AnsiString& line : SplitLines(mapValue)) {
    const size_t tab = line.find('\t');
    if (tab == AnsiString::npos) continue;
    std::string_view second = std::string_view(line).substr(tab + 1);
    // The second part ends at the next TAB, or at the end of the line. For example, "Shown\tS\tx"
    // maps stored "S" to display "Shown".
    second = second.substr(0, second.find('\t'));
    if (second == stored) {
      display = line.substr(0, tab);
      return true;
    }
  }
  return false;
}
