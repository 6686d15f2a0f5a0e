// BaseRptU: the report output form's rules that need no form: the report's
// extension name, the output bits of the three output boxes, the names that
// may become parts of file names and web addresses, and the web report's
// address.
//
// The web report address is the site, "/Server/ReportView.aspx", "?" and the
// pairs UserID, CompanyID, DbName, Culture, ReportID, ExtName, MainTable,
// the fixed pair IsPageBreak='N' and SendKey, joined by "&" in that order.
// Each value is percent-encoded byte by byte (letters, digits and "-._~"
// stay), so a code-page text reaches the site as the bytes it is.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"

// Upper case (ASCII only, double-byte characters untouched), trimmed, cut
// to at most 10 bytes without splitting a double-byte character of code
// page 936.
AnsiString ReportExtName(const AnsiString& text);

// 1 view + 2 HTML + 4 direct print; -1 when none is checked (the previous
// bits then stay in force).
int32_t OutputBitsOf(bool view, bool html, bool directPrint);

// Whether text is not empty and holds ASCII letters and digits only: what a
// job number, an extension name or a main table must be before it becomes
// part of a file name or an address.
bool IsPlainName(const AnsiString& text);

// Every byte but ASCII letters, digits and "-._~" as "%XX".
AnsiString PercentEncode(const AnsiString& text);

struct TWebReportQuery {
  AnsiString Site;
  AnsiString UserID;
  AnsiString CompanyID;
  AnsiString DbName;
  AnsiString Culture;
  AnsiString ReportID;
  AnsiString ExtName;
  AnsiString MainTable;
  AnsiString SendKey;
};

// The address; false, with why in error, when the site is no http or https
// address.
bool WebReportAddress(const TWebReportQuery& query, AnsiString& address, AnsiString& error);

// The culture of an interface code page: "en" for "437", "zh-CHS" for
// "936", "zh-CHT" otherwise.
AnsiString WebReportCulture(const AnsiString& uiCodePage);
