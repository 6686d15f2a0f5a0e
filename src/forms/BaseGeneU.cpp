/*
 * Holds the condition form's rules that need no form, as free functions. They derive a program
 * code from a module path and a help topic from that code, split message codes and fill their
 * texts, and pack the lookup service's request array. They also read the rights record, build date
 * masks and normalise typed dates by a format code and separator, and parse required-field lists.
 * The date helpers share YearMask and SplitParts, so the masks, the empty texts and the
 * normalisers agree on part order and year width for a given code. No function keeps state between
 * calls.
 */
#include "forms/BaseGeneU.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Paths.h"

// The count drops the extension and one character before it, never goes below six, and is then
// capped at the name's length. "Kulr3101B.dll" gives 13 - 4 - 1 = 8, so "Kulr3101". "ab.so" gives
// max(1, 6) = 6, capped to 5, so the whole name "ab.so" is returned.
AnsiString ProgramCodeFromModule(const AnsiString& path) {
  const AnsiString name = ExtractFileName(path);
  const int length = static_cast<int>(name.size());
  const int extension = static_cast<int>(ExtractFileExt(name).size());
  const int count = std::max(length - extension - 1, 6);
  return name.substr(0, static_cast<size_t>(std::min(count, length)));
}

AnsiString HelpTopic(const AnsiString& programCode) {
  const AnsiString code = UpperCase(programCode);
  // at is 1-based and answers '\0' past the end, so a short code falls to the default branch and
  // then to the empty result instead of reading out of range.
  auto at = [&code](size_t position) { return position <= code.size() ? code[position - 1] : '\0'; };
  AnsiString topic;
  char kind = '\0';
  // Example: "KULAB01" has 'A' fourth, so topic "6" and kind 'B' from the fifth; adding "3", then
  // "01" and "0000" gives "63010000". "KULR01" takes the default branch with kind 'R' and gives
  // "12010000".
  switch (at(4)) {
    case 'A':
      topic = "6";
      kind = at(5);
      break;
    case 'M':
      topic = "8";
      kind = at(5);
      break;
    default:
      topic = "1";
      kind = at(4);
      break;
  }
  if (kind == 'B')
    topic += "3";
  else if (kind == 'R')
    topic += "2";
  else
    return AnsiString();
  // A code shorter than two characters is appended whole.
  topic += code.size() >= 2 ? code.substr(code.size() - 2) : code;
  return topic + "0000";
}

TMessageCode SplitMessageCode(const AnsiString& code) {
  TMessageCode result;
  std::vector<AnsiString> pieces;
  size_t start = 0;
  // Type, number and ten arguments; the last argument takes the rest.
  const size_t limit = 2 + MessageArgumentCount;
  // Pieces are cut at each ';' until no separator is left or eleven pieces are taken; the twelfth
  // then takes the rest, separators included. An empty code still yields one empty piece, so
  // pieces[0] always exists and Type is "".
  while (true) {
    if (pieces.size() + 1 == limit) {
      pieces.push_back(code.substr(start));
      break;
    }
    const size_t semicolon = code.find(';', start);
    if (semicolon == AnsiString::npos) {
      pieces.push_back(code.substr(start));
      break;
    }
    pieces.push_back(code.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  result.Type = pieces[0];
  if (pieces.size() > 1) result.Number = pieces[1];
  for (size_t i = 2; i < pieces.size(); ++i) result.Args[i - 2] = pieces[i];
  // StrToIntDef gives 0 for a non-number, so "abc" or "000000" also count as not shown and lose
  // their first character in the next step.
  result.Show = StrToIntDef(result.Number, 0) > 0;
  // "-000004" records message 000004 without showing it.
  if (!result.Show && !result.Number.empty()) result.Number.erase(0, 1);
  return result;
}

AnsiString FormatMessageText(const AnsiString& text,
                             const std::array<AnsiString, MessageArgumentCount>& args) {
  // The arguments become Variants so Format can take them as one span. Any std::exception from
  // Format selects the plain form: text "T" with args "a", "b" and eight empty ones gives "T", a
  // carriage return, "a;b;" and eight more ";".
  std::vector<Variant> values(args.begin(), args.end());
  try {
    return Format(text, std::span<const Variant>(values));
  } catch (const std::exception&) {
    AnsiString plain = text + "\r";
    for (const AnsiString& arg : args) plain += arg + ";";
    return plain;
  }
}

Variant BuildLookupRequest(const TLookupRequest& request) {
  // Indices 8, 9 and 11 to 13 are fixed values (1, false and three empty strings), not fields of
  // the request; the others map one request field each.
  Variant result = VarArrayCreate({0, 18});
  result[0] = Variant(request.Table);
  result[1] = Variant(request.QueryCode);
  result[2] = request.Args;
  result[3] = Variant(request.ListMode);
  result[4] = request.CurrentText;
  result[5] = Variant(request.CompanyID);
  result[6] = Variant(request.DBName);
  result[7] = Variant(request.Window);
  result[8] = Variant(int32_t{1});
  result[9] = Variant(false);
  result[10] = Variant(request.ProductCode);
  result[11] = Variant("");
  result[12] = Variant("");
  result[13] = Variant("");
  result[14] = Variant(request.BaseLimit);
  result[15] = Variant(request.RightPos8);
  result[16] = Variant(request.RightPos7);
  result[17] = request.HostObject;
  result[18] = Variant(request.UserID);
  return result;
}

namespace {

// Part index (0-based) of a comma-separated text; "" past the end.
AnsiString CommaPart(const AnsiString& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    const size_t comma = text.find(',', start);
    if (comma == AnsiString::npos) return AnsiString();
    start = comma + 1;
  }
  // When no comma follows, find returns npos and substr clamps the oversize count, so the last
  // part runs to the end: CommaPart("a,b,c,d", 3) is "d".
  return text.substr(start, text.find(',', start) - start);
}

// position is 1-based. A position past the mask's end counts as not 'N', so a short or empty mask
// grants the right.
bool NotN(const AnsiString& mask, size_t position) {
  return position > mask.size() || mask[position - 1] != 'N';
}

}  // namespace

bool ParseRights(const Variant& record, TUserRights& rights) {
  try {
    // The outer array must start at 0 or 1 and reach index 5, so record[1], record[4] and
    // record[5] all exist.
    if (!record.IsArray() || VarArrayDimCount(record) != 1) return false;
    const int32_t low = VarArrayLowBound(record, 1);
    if (low > 1 || VarArrayHighBound(record, 1) < 5) return false;
    const Variant& limits = record[5];
    if (!limits.IsArray() || VarArrayDimCount(limits) != 1) return false;
    const int32_t first = VarArrayLowBound(limits, 1);
    const int32_t last = VarArrayHighBound(limits, 1);
    // limits must contain index 0, and the count in limits[0] may not exceed its highest index, so
    // limits[1..count] are all present.
    if (first > 0 || last < 0) return false;
    int32_t count = 0;
    if (!TryStrToInt(Trim(VarToStr(limits[0])), count) || count < 0 || count > last) return false;

    // Results go into a local copy and move into rights only at the end, so an early false or a
    // conversion exception leaves rights as the caller had it.
    TUserRights parsed;
    parsed.Mask = CommaPart(VarToStr(record[1]), 3);
    parsed.RightPos7 = NotN(parsed.Mask, 7);
    parsed.RightPos8 = NotN(parsed.Mask, 8);
    const WideString separator(1, u'\x03');
    // Example: record[4] "A" and limits {"2", "x", "y"} give "A", #3, "2", #3, "x", #3, "y", #3.
    parsed.BaseLimit = VarToWideStr(record[4]) + separator + VarToWideStr(limits[0]) + separator;
    for (int32_t i = 1; i <= count; ++i) parsed.BaseLimit += VarToWideStr(limits[i]) + separator;
    rights = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- Date fields ----

namespace {

bool IsDigits(const AnsiString& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A part of a typed date: its digits as a number; -1 for anything else
// (signs, blanks inside, letters, more digits than a date part can use).
int64_t DatePart(const AnsiString& part) {
  const AnsiString digits = Trim(part);
  // More than nine digits return -1, so stoll never receives a value it cannot hold.
  if (!IsDigits(digits) || digits.size() > 9) return -1;
  return std::stoll(digits);
}

// The pieces of text split at sign, at most count of them; fewer when the
// text has fewer separators.
std::vector<AnsiString> SplitParts(const AnsiString& text, const AnsiString& sign, size_t count) {
  std::vector<AnsiString> parts;
  size_t start = 0;
  // Callers ask for one piece more than they expect so that extra separators show up. With count
  // 4, "2006/01/05/07/08" gives four pieces, the last being "07/08". An empty sign never splits
  // and gives the whole text as one piece.
  while (parts.size() < count) {
    const size_t at = sign.empty() ? AnsiString::npos : text.find(sign, start);
    parts.push_back(text.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
    if (at == AnsiString::npos) break;
    start = at + sign.size();
  }
  return parts;
}

// Values of 10 and above, three-digit ones included, are neither padded nor cut.
AnsiString TwoDigits(int64_t value) { return (value < 10 ? "0" : "") + IntToStr(value); }

// The year part of masks and the blanks of the empty texts.
AnsiString YearMask(int32_t format) {
  if (format >= 1 && format <= 3) return "9999";
  if (format == 4 || format == 5) return "999";
  return AnsiString();
}

}  // namespace

int32_t ReadDateFormat(const AnsiString& setting) {
  const int64_t code = DatePart(setting);
  // Example: " 3 " trims to 3 and is kept; "0", "-2", "x" and "" all give 1.
  return code >= 1 && code <= 5 ? static_cast<int32_t>(code) : 1;
}

AnsiString ReadDateSign(const AnsiString& setting) {
  static constexpr std::string_view MaskCharacters = "LlAaCc09#:_\\<>!;";
  if (setting.size() != 1) return "/";
  const char c = setting[0];
  // Space and control bytes fail the printable test, so " " falls back to "/", as does any empty
  // or longer setting.
  const bool printable = c > ' ' && c < 0x7F;
  if (!printable || (c >= '0' && c <= '9') || MaskCharacters.find(c) != std::string_view::npos) return "/";
  return setting;
}

AnsiString DateMaskOf(int32_t format, const AnsiString& sign) {
  const AnsiString year = YearMask(format);
  if (year.empty()) return AnsiString();
  // Codes 2 and 3 put the year last and 1, 4 and 5 put it first. With "/", code 1 gives
  // "9999/99/99;1; ", code 2 "99/99/9999;1; " and code 4 "999/99/99;1; ".
  if (format == 2 || format == 3) return "99" + sign + "99" + sign + year + ";1; ";
  return year + sign + "99" + sign + "99" + ";1; ";
}

AnsiString MonthMaskOf(int32_t format, const AnsiString& sign) {
  const AnsiString year = YearMask(format);
  if (year.empty()) return AnsiString();
  if (format == 2 || format == 3) return "99" + sign + year + ";1; ";
  return year + sign + "99" + ";1; ";
}

AnsiString EmptyDateTextOf(int32_t format, const AnsiString& sign) {
  // The blanks are as wide as the mask's year, so code 1 with "/" gives "    /  /  " and code 4
  // starts with three blanks.
  const AnsiString year(YearMask(format).size(), ' ');
  if (year.empty()) return AnsiString();
  if (format == 2 || format == 3) return "  " + sign + "  " + sign + year;
  return year + sign + "  " + sign + "  ";
}

AnsiString EmptyMonthTextOf(int32_t format, const AnsiString& sign) {
  const AnsiString year(YearMask(format).size(), ' ');
  if (year.empty()) return AnsiString();
  if (format == 2 || format == 3) return "  " + sign + year;
  return year + sign + "  ";
}

AnsiString NormalizeDateText(const AnsiString& text, int32_t format, const AnsiString& sign) {
  const AnsiString trimmed = Trim(text);
  // Comparing trimmed texts matches an untouched masked field, since "    /  /  " and the empty
  // text both trim to "/  /".
  if (trimmed.empty() || trimmed == Trim(EmptyDateTextOf(format, sign))) return AnsiString();
  // A fourth part ("2006/01/05/07") makes the text no date either.
  const std::vector<AnsiString> parts = SplitParts(trimmed, sign, 4);
  if (parts.size() != 3) return trimmed;
  const int64_t p1 = DatePart(parts[0]);
  const int64_t p2 = DatePart(parts[1]);
  const int64_t p3 = DatePart(parts[2]);
  // Zero passes here, because only p < 0 is refused, so "2006/00/05" becomes "20060005"; the month
  // form refuses zero instead.
  if (p1 < 0 || p2 < 0 || p3 < 0) return trimmed;
  auto ymd = [](int64_t y, int64_t m, int64_t d) { return IntToStr(y) + TwoDigits(m) + TwoDigits(d); };
  switch (format) {
    case 1:
      return ymd(p1, p2, p3);
    case 2:
      return ymd(p3, p1, p2);
    case 3:
      return ymd(p3, p2, p1);
    case 4:
    case 5:
      // Republic years add 1911: "95/1/5" under code 4 gives year 2006, so "20060105".
      return ymd(p1 + 1911, p2, p3);
    default:
      return AnsiString();
  }
}

AnsiString NormalizeMonthText(const AnsiString& text, int32_t format, const AnsiString& sign) {
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty() || trimmed == Trim(EmptyMonthTextOf(format, sign))) return AnsiString();
  // At most three pieces are taken, so a typed third part makes the size 3 and the trimmed text
  // comes back unchanged.
  const std::vector<AnsiString> parts = SplitParts(trimmed, sign, 3);
  if (parts.size() != 2) return trimmed;
  const int64_t p1 = DatePart(parts[0]);
  const int64_t p2 = DatePart(parts[1]);
  if (p1 <= 0 || p2 <= 0) return trimmed;
  switch (format) {
    case 1:
      return IntToStr(p1) + TwoDigits(p2);
    case 2:
    case 3:
      // Codes 2 and 3 both read month then year: "1/2006" gives "200601".
      return IntToStr(p2) + TwoDigits(p1);
    case 4:
    case 5:
      return IntToStr(p1 + 1911) + TwoDigits(p2);
    default:
      return AnsiString();
  }
}

// ---- Required fields ----

std::vector<TRequiredItem> ParseRequiredSpec(const AnsiString& spec) {
  std::vector<TRequiredItem> items;
  // npos as the count splits at every comma. An empty spec yields one empty piece, which the name
  // check drops, so the result is empty.
  for (const AnsiString& piece : SplitParts(spec, ",", AnsiString::npos)) {
    // At most three pieces are taken, so any further ';' stays in the part piece, which then trims
    // to something other than "1", "2" or "3" and gives 0.
    const std::vector<AnsiString> fields = SplitParts(piece, ";", 3);
    TRequiredItem item;
    item.Name = Trim(fields[0]);
    if (item.Name.empty()) continue;
    const AnsiString flag = fields.size() > 1 ? Trim(fields[1]) : AnsiString();
    int32_t number = 0;
    // Any other flag, including none, keeps the field checked. "edA;N;2,edB" gives {edA,
    // unchecked, 2} and {edB, checked, 0}; a numeric flag such as "0" or "5" also unchecks.
    item.Checked = !(SameText(flag, "N") || TryStrToInt(flag, number));
    const AnsiString part = fields.size() > 2 ? Trim(fields[2]) : AnsiString();
    item.Part = part == "1" ? 1 : part == "2" ? 2 : part == "3" ? 3 : 0;
    items.push_back(std::move(item));
  }
  return items;
}
