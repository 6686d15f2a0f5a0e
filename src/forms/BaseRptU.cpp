/*
 * Implements the report output form's rules that need no form: the extension name cut by bytes,
 * the output bits, the plain-name test, percent encoding, and the web report's address and
 * culture. Each function depends only on its arguments, so the form can call them in any order.
 */
#include "forms/BaseRptU.h"

#include "platform/net/XMLHTTP.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

AnsiString ReportExtName(const AnsiString& text) {
  const AnsiString name = Trim(UpperCase(text, 936));
  size_t cut = 0;
  while (cut < name.size()) {
    // A lead byte counts together with its trail byte as width 2, and a lead byte that is the last
    // byte counts alone. For example, with nine single bytes and then a double-byte character: cut
    // 9, width 2, 9 + 2 > 10, so 9 bytes remain.
    const bool lead = IsDBCSLeadByteEx(936, static_cast<uint8_t>(name[cut])) && cut + 1 < name.size();
    const size_t width = lead ? 2 : 1;
    if (cut + width > 10) break;
    cut += width;
  }
  return name.substr(0, cut);
}

int32_t OutputBitsOf(bool view, bool html, bool directPrint) {
  if (!view && !html && !directPrint) return -1;
  return (view ? 1 : 0) + (html ? 2 : 0) + (directPrint ? 4 : 0);
}

namespace {

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsPlainName(const AnsiString& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsAsciiAlnum(c)) return false;
  return true;
}

AnsiString PercentEncode(const AnsiString& text) {
  static const char hex[] = "0123456789ABCDEF";
  AnsiString out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    // The byte is unsigned, so bytes above 0x7F index the digits 8 to F too; the high nibble comes
    // first, so a space (0x20) becomes "%20".
    out += hex[byte >> 4];
    out += hex[byte & 0x0F];
  }
  return out;
}

bool WebReportAddress(const TWebReportQuery& query, AnsiString& address, AnsiString& error) {
  address.clear();
  error.clear();
  if (!IsWebAddress(query.Site)) {
    error = "The web report site is no http or https address";
    return false;
  }
  // The site and the IsPageBreak pair go in unencoded; on false the address stays empty.
  address = query.Site + "/Server/ReportView.aspx?UserID=" + PercentEncode(query.UserID) +
            "&CompanyID=" + PercentEncode(query.CompanyID) + "&DbName=" + PercentEncode(query.DbName) +
            "&Culture=" + PercentEncode(query.Culture) + "&ReportID=" + PercentEncode(query.ReportID) +
            "&ExtName=" + PercentEncode(query.ExtName) + "&MainTable=" + PercentEncode(query.MainTable) +
            "&IsPageBreak='N'&SendKey=" + PercentEncode(query.SendKey);
  return true;
}

AnsiString WebReportCulture(const AnsiString& uiCodePage) {
  if (uiCodePage == "437") return "en";
  if (uiCodePage == "936") return "zh-CHS";
  return "zh-CHT";
}
