// The subcontract return report of "KULR31S.DLL" without its files: the
// selection of inspection-return lines from the company database and the
// two renderings (text pages and one HTML page). All texts here are UTF-8.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

struct sqlite3;

// Any failure of a run; the message becomes the library's error text.
class EKulr31Error : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EKulr31Error"; }
};

inline constexpr int Kulr31SourceReceipts = 1;  // "1.委外进货单"
inline constexpr int Kulr31SourceArrivals = 2;  // "2.委外到货单"

struct TReturnQuery {
  bool SupplierList = false;          // false: the range below
  std::string SupplierFrom;           // "" open
  std::string SupplierTo;             // "" open
  std::vector<std::string> Suppliers; // the list
  std::string DateFrom;               // YYYYMMDD, "" open
  std::string DateTo;
  int Source = Kulr31SourceReceipts;
  std::string SourceText;
};

struct TReturnLine {
  std::string Supplier;
  std::string SupplierName;  // "" for a supplier PURMA does not know
  std::string Document;
  long long Line = 0;
  std::string Item;
  std::string ItemName;
  std::string Unit;
  double Quantity = 0;
  std::string Reason;
  std::string ReturnDate;  // YYYYMMDD as stored
};

struct TNoteBlock {
  bool EachPage = false;
  std::string Code;
  std::array<std::string, 3> Lines;
  bool Empty() const { return Lines[0].empty() && Lines[1].empty() && Lines[2].empty(); }
};

struct TReportLayout {
  std::string Company;         // the company's name
  char DateSeparator = '/';
  int DateStyle = 1;           // 1..5
  std::string PrintDate;       // YYYYMMDD
  TNoteBlock SignOff;
  TNoteBlock Footer;
};

// The most suppliers a list may name.
inline constexpr size_t Kulr31MaxListedSuppliers = 1000;

// The return lines the query selects, by supplier, return date, document
// and line. EKulr31Error names the statement's failure.
std::vector<TReturnLine> SelectReturnLines(sqlite3* db, const TReturnQuery& query);

// True when text is eight digits naming a real date.
bool IsReportDate(const std::string& text);
// A YYYYMMDD date in style 1 YYYY/MM/DD, 2 MM/DD/YYYY, 3 DD/MM/YYYY,
// 4 YY/MM/DD and 5 YYY/MM/DD, the last two in years of the Republic era
// (1912 is year 1; two digits keep the last two). EKulr31Error for a text
// that is no date, an unknown style, or a year before 1912 in styles 4, 5.
std::string FormatReportDate(const std::string& yyyymmdd, int style, char separator);

// The report as text pages separated by form feeds, each with its heading,
// and the sign-off and footer on every page or on the last one only.
std::string RenderReportText(const TReturnQuery& query, const TReportLayout& layout,
                             const std::vector<TReturnLine>& lines);
// The report as one HTML page.
std::string RenderReportHtml(const TReturnQuery& query, const TReportLayout& layout,
                             const std::vector<TReturnLine>& lines);
