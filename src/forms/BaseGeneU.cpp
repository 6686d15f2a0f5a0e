#include "forms/BaseGeneU.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/rtl/Format.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Paths.h"

AnsiString ProgramCodeFromModule(const AnsiString& path) {
  const AnsiString name = ExtractFileName(path);
  const int length = static_cast<int>(name.size());
  const int extension = static_cast<int>(ExtractFileExt(name).size());
  const int count = std::max(length - extension - 1, 6);
  return name.substr(0, static_cast<size_t>(std::min(count, length)));
}

AnsiString HelpTopic(const AnsiString& programCode) {
  const AnsiString code = UpperCase(programCode);
  auto at = [&code](size_t position) { return position <= code.size() ? code[position - 1] : '\0'; };
  AnsiString topic;
  char kind = '\0';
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
  topic += code.size() >= 2 ? code.substr(code.size() - 2) : code;
  return topic + "0000";
}

TMessageCode SplitMessageCode(const AnsiString& code) {
  TMessageCode result;
  std::vector<AnsiString> pieces;
  size_t start = 0;
  // Type, number and ten arguments; the last argument takes the rest.
  const size_t limit = 2 + MessageArgumentCount;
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
  result.Show = StrToIntDef(result.Number, 0) > 0;
  // "-000004" records message 000004 without showing it.
  if (!result.Show && !result.Number.empty()) result.Number.erase(0, 1);
  return result;
}

AnsiString FormatMessageText(const AnsiString& text,
                             const std::array<AnsiString, MessageArgumentCount>& args) {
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
  return text.substr(start, text.find(',', start) - start);
}

bool NotN(const AnsiString& mask, size_t position) {
  return position > mask.size() || mask[position - 1] != 'N';
}

}  // namespace

bool ParseRights(const Variant& record, TUserRights& rights) {
  try {
    if (!record.IsArray() || VarArrayDimCount(record) != 1) return false;
    const int32_t low = VarArrayLowBound(record, 1);
    if (low > 1 || VarArrayHighBound(record, 1) < 5) return false;
    const Variant& limits = record[5];
    if (!limits.IsArray() || VarArrayDimCount(limits) != 1) return false;
    const int32_t first = VarArrayLowBound(limits, 1);
    const int32_t last = VarArrayHighBound(limits, 1);
    if (first > 0 || last < 0) return false;
    int32_t count = 0;
    if (!TryStrToInt(Trim(VarToStr(limits[0])), count) || count < 0 || count > last) return false;

    TUserRights parsed;
    parsed.Mask = CommaPart(VarToStr(record[1]), 3);
    parsed.RightPos7 = NotN(parsed.Mask, 7);
    parsed.RightPos8 = NotN(parsed.Mask, 8);
    const WideString separator(1, u'\x03');
    parsed.BaseLimit = VarToWideStr(record[4]) + separator + VarToWideStr(limits[0]) + separator;
    for (int32_t i = 1; i <= count; ++i) parsed.BaseLimit += VarToWideStr(limits[i]) + separator;
    rights = std::move(parsed);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
