/*
 * Builds the subcontract return report from the company database. SelectReturnLines runs one
 * prepared statement that joins the source's return lines to their header and to the supplier
 * master, sorted by supplier. BodyRows turns the sorted lines into detail rows, a sub-total after
 * each supplier and one grand total. RenderReportText pages these rows 40 to a page with a
 * repeated heading, while RenderReportHtml writes them as one table. Both renderings share
 * ConditionLines, the kColumns layout and the date style.
 */
#include "ReturnReport.h"

#include <sqlite3.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>

#include "KULR31S.h"
#include "platform/rtl/DateUtils.h"

namespace {

// ---- Selection ----

// Both sources have a header table (number, date, supplier, remark) and a
// table of return lines with the same columns; only the names differ.
struct TSourceTables {
  // Header and Lines are table names; each prefix is put before a three-digit column number, so
  // the receipts' supplier column becomes h.TA003.
  const char* Header;
  const char* HeaderPrefix;
  const char* Lines;
  const char* LinesPrefix;
};

const TSourceTables& SourceTables(int source) {
  static const TSourceTables receipts{"KULTA", "TA", "KULTB", "TB"};
  static const TSourceTables arrivals{"KULTC", "TC", "KULTD", "TD"};
  // Every value other than Kulr31SourceArrivals selects the receipts tables.
  return source == Kulr31SourceArrivals ? arrivals : receipts;
}

// The statement is built from the fixed names above and numbered
// placeholders only; every caller text is bound.
std::string SelectStatement(const TReturnQuery& query) {
  const TSourceTables& t = SourceTables(query.Source);
  const std::string h = std::string("h.") + t.HeaderPrefix;
  const std::string l = std::string("l.") + t.LinesPrefix;
  // For receipts, h.TA003 is the supplier and l.TB001 (joined to h.TA001) is the document. l.TB008
  // is the return date compared with ?1 and ?2. Because of "?1 = ''", an empty bound leaves that
  // side open.
  std::string sql = "SELECT " + h + "003, IFNULL(p.MA002, ''), " + l + "001, " + l + "002, " + l +
                    "003, " + l + "004, " + l + "005, " + l + "006, " + l + "007, " + l + "008" +
                    " FROM " + t.Lines + " l JOIN " + t.Header + " h ON " + h + "001 = " + l +
                    "001 LEFT JOIN PURMA p ON p.MA001 = " + h + "003" + " WHERE (?1 = '' OR " +
                    l + "008 >= ?1) AND (?2 = '' OR " + l + "008 <= ?2)";
  // The list is bound from ?3 on; three suppliers give "IN (?3, ?4, ?5)".
  if (query.SupplierList) {
    sql += " AND " + h + "003 IN (";
    for (size_t i = 0; i < query.Suppliers.size(); ++i)
      sql += (i ? ", ?" : "?") + std::to_string(i + 3);
    sql += ")";
  } else {
    sql += " AND (?3 = '' OR " + h + "003 >= ?3) AND (?4 = '' OR " + h + "003 <= ?4)";
  }
  // Supplier comes first in the order because BodyRows closes a sub-total each time the supplier
  // changes.
  sql += " ORDER BY " + h + "003, " + l + "008, " + l + "001, " + l + "002";
  return sql;
}

struct TStatementCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the bind.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // A NULL column gives an empty string; the length comes from sqlite3_column_bytes rather than a
  // search for a terminator.
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<size_t>(sqlite3_column_bytes(statement, column)))
              : std::string();
}

// ---- Text helpers ----

// Columns a character takes on a terminal: two for the wide East Asian
// ranges, one otherwise.
int CharWidth(char32_t c) {
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
      (c >= 0xFFE0 && c <= 0xFFE6))
    return 2;
  return 1;
}

int DisplayWidth(const std::string& text) {
  int width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    int n = 1;
    // The lead byte gives the sequence length and its payload bits; each following byte adds six
    // bits. A sequence cut off at the end uses the bytes that are there.
    if (b >= 0xF0) { c = b & 0x07; n = 4; }
    else if (b >= 0xE0) { c = b & 0x0F; n = 3; }
    else if (b >= 0xC0) { c = b & 0x1F; n = 2; }
    for (int k = 1; k < n && i + static_cast<size_t>(k) < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(n);
    width += CharWidth(c);
  }
  return width;
}

// Appends text padded to width columns and one blank (never cut: a long
// value widens its line), on the left or on the right.
void AppendPadded(std::string& out, const std::string& text, int width, bool right) {
  // The padding counts display columns, not bytes: a four-character Chinese value in a 10-column
  // cell takes 8 columns and gets 2 blanks.
  const int pad = width - DisplayWidth(text);
  if (right && pad > 0) out.append(static_cast<size_t>(pad), ' ');
  out += text;
  if (!right && pad > 0) out.append(static_cast<size_t>(pad), ' ');
  out += ' ';
}

// Up to three decimals, without trailing zeros.
std::string FormatQuantity(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

// All five characters are escaped, so a value can go into element text or a quoted attribute.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// A date IsReportDate accepted, in a style (see FormatReportDate).
std::string FormatValidDate(const std::string& yyyymmdd, int style, char separator) {
  // Fixed offsets are enough because IsReportDate has already checked the form.
  const std::string yyyy = yyyymmdd.substr(0, 4);
  const std::string mm = yyyymmdd.substr(4, 2);
  const std::string dd = yyyymmdd.substr(6, 2);
  const std::string s(1, separator);
  switch (style) {
    case 1: return yyyy + s + mm + s + dd;
    case 2: return mm + s + dd + s + yyyy;
    case 3: return dd + s + mm + s + yyyy;
    case 4:
    case 5: {
      // The era year is the year minus 1911: 2011 becomes 100, shown as "00" in style 4 and "100"
      // in style 5.
      const int era = std::stoi(yyyy) - 1911;
      if (era < 1)
        throw EKulr31Error("the date " + yyyymmdd + " lies before 1912, the first year of the "
                           "Republic era its date style counts from");
      char year[8];
      std::snprintf(year, sizeof year, style == 4 ? "%02d" : "%03d", style == 4 ? era % 100 : era);
      return std::string(year) + s + mm + s + dd;
    }
    default:
      throw EKulr31Error("the date style must be 1 to 5, not " + std::to_string(style));
  }
}

// A date in the report's style. The run checked the dates it was given;
// a stored text that is no date, or lies before the era a style counts
// from, is shown as it is (the data is not the run's failure).
std::string ShownDate(const std::string& stored, const TReportLayout& layout) {
  // These checks screen stored dates so that FormatValidDate's throws cannot fire for the data
  // itself.
  if (!IsReportDate(stored) || (layout.DateStyle >= 4 && stored < "19120101")) return stored;
  return FormatValidDate(stored, layout.DateStyle, layout.DateSeparator);
}

std::string RangeText(const std::string& from, const std::string& to) {
  if (from.empty() && to.empty()) return "全部";
  return from + " ~ " + to;
}

// The heading lines every page and the HTML page share.
std::vector<std::pair<std::string, std::string>> ConditionLines(const TReturnQuery& query,
                                                                const TReportLayout& layout) {
  std::string suppliers;
  if (query.SupplierList) {
    for (size_t i = 0; i < query.Suppliers.size(); ++i)
      suppliers += (i ? ", " : "") + query.Suppliers[i];
  } else {
    suppliers = RangeText(query.SupplierFrom, query.SupplierTo);
  }
  // An empty bound stays empty, so a range with only its start shows "X ~ ".
  const std::string from = query.DateFrom.empty() ? "" : ShownDate(query.DateFrom, layout);
  const std::string to = query.DateTo.empty() ? "" : ShownDate(query.DateTo, layout);
  // Captions are fixed texts; RenderReportHtml escapes only the values.
  return {{"公司", layout.Company},
          {"委外供应商", suppliers},
          {"验退日期", RangeText(from, to)},
          {"来源", query.SourceText},
          {"制表日期", ShownDate(layout.PrintDate, layout)}};
}

const char* const kTitle = "委外验退明细表";

struct TColumn {
  const char* Caption;
  int Width;
  bool Right;
};
// Widths are in display columns. The order must match LineCells and the cell indexes 0, 1 and 7
// used in BodyRows.
const TColumn kColumns[] = {{"供应商编号", 10, false}, {"供应商简称", 10, false},
                            {"单号", 10, false},       {"序号", 4, true},
                            {"品号", 8, false},        {"品名", 12, false},
                            {"单位", 4, false},        {"验退数量", 8, true},
                            {"验退原因", 12, false},   {"验退日期", 10, false}};

std::vector<std::string> LineCells(const TReturnLine& line, const TReportLayout& layout) {
  return {line.Supplier, line.SupplierName, line.Document, std::to_string(line.Line),
          line.Item,     line.ItemName,     line.Unit,     FormatQuantity(line.Quantity),
          line.Reason,   ShownDate(line.ReturnDate, layout)};
}

void AppendTextRow(std::string& out, const std::vector<std::string>& cells) {
  const size_t start = out.size();
  for (size_t i = 0; i < cells.size(); ++i)
    AppendPadded(out, cells[i], kColumns[i].Width, kColumns[i].Right);
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

// One body row of the report: a return line, a supplier's sub-total or the
// grand total.
struct TBodyRow {
  enum { Detail, SubTotal, Total } Kind;
  std::vector<std::string> Cells;
};

std::vector<TBodyRow> BodyRows(const std::vector<TReturnLine>& lines, const TReportLayout& layout) {
  std::vector<TBodyRow> rows;
  rows.reserve(lines.size() + lines.size() / 8 + 2);
  double total = 0;
  double supplierTotal = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    rows.push_back({TBodyRow::Detail, LineCells(lines[i], layout)});
    supplierTotal += lines[i].Quantity;
    total += lines[i].Quantity;
    // The lines arrive sorted by supplier. Lines A, A, B give A, A, sub-total A, B, sub-total B
    // and the total: six rows.
    if (i + 1 == lines.size() || lines[i + 1].Supplier != lines[i].Supplier) {
      std::vector<std::string> cells(std::size(kColumns));
      cells[0] = lines[i].Supplier;
      cells[1] = "小计";
      cells[7] = FormatQuantity(supplierTotal);
      rows.push_back({TBodyRow::SubTotal, std::move(cells)});
      supplierTotal = 0;
    }
  }
  // No lines give no rows at all, which the renderers take as the sign to print the no-data line.
  if (!lines.empty()) {
    std::vector<std::string> cells(std::size(kColumns));
    cells[0] = "合计";
    cells[7] = FormatQuantity(total);
    rows.push_back({TBodyRow::Total, std::move(cells)});
  }
  return rows;
}

std::string SignOffText(const TNoteBlock& block) {
  std::string text;
  for (const std::string& line : block.Lines)
    if (!line.empty()) text += (text.empty() ? "" : "        ") + line;
  return text;
}

}  // namespace

// ---- Selection ----

std::vector<TReturnLine> SelectReturnLines(sqlite3* db, const TReturnQuery& query) {
  std::vector<TReturnLine> result;
  // An empty list would make "IN ()", so no statement is run and no line is selected.
  if (query.SupplierList && query.Suppliers.empty()) return result;
  const std::string sql = SelectStatement(query);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw EKulr31Error(std::string("the company database cannot select the return lines: ") +
                       sqlite3_errmsg(db));
  // The deleter finalizes the statement on every exit, the throw below included.
  std::unique_ptr<sqlite3_stmt, TStatementCloser> statement(raw);
  Bind(raw, 1, query.DateFrom);
  Bind(raw, 2, query.DateTo);
  if (query.SupplierList) {
    for (size_t i = 0; i < query.Suppliers.size(); ++i)
      Bind(raw, static_cast<int>(i + 3), query.Suppliers[i]);
  } else {
    Bind(raw, 3, query.SupplierFrom);
    Bind(raw, 4, query.SupplierTo);
  }
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    TReturnLine line;
    line.Supplier = Column(raw, 0);
    line.SupplierName = Column(raw, 1);
    line.Document = Column(raw, 2);
    line.Line = sqlite3_column_int64(raw, 3);
    line.Item = Column(raw, 4);
    line.ItemName = Column(raw, 5);
    line.Unit = Column(raw, 6);
    line.Quantity = sqlite3_column_double(raw, 7);
    line.Reason = Column(raw, 8);
    line.ReturnDate = Column(raw, 9);
    result.push_back(std::move(line));
  }
  // Any end other than SQLITE_DONE throws, and the rows read so far are dropped.
  if (rc != SQLITE_DONE)
    throw EKulr31Error(std::string("reading the return lines failed: ") + sqlite3_errmsg(db));
  return result;
}

// ---- Dates ----

bool IsReportDate(const std::string& text) {
  if (text.size() != 8) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto number = [&](size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4);
  const int month = number(4, 2);
  const int day = number(6, 2);
  TDateTime unused;
  // Year 0000 is refused outright; TryEncodeDate decides whether the month and day exist in that
  // year.
  return year >= 1 && TryEncodeDate(year, month, day, unused);
}

std::string FormatReportDate(const std::string& yyyymmdd, int style, char separator) {
  if (!IsReportDate(yyyymmdd))
    throw EKulr31Error("\"" + yyyymmdd.substr(0, 16) + "\" is not a date of the form YYYYMMDD");
  return FormatValidDate(yyyymmdd, style, separator);
}

// ---- Renderings ----

std::string RenderReportText(const TReturnQuery& query, const TReportLayout& layout,
                             const std::vector<TReturnLine>& lines) {
  const std::vector<TBodyRow> rows = BodyRows(lines, layout);
  const size_t perPage = Kulr31LinesPerPage;
  // An empty report still has one page; 85 rows give 3 pages of 40, 40 and 5.
  const size_t pages = rows.empty() ? 1 : (rows.size() + perPage - 1) / perPage;
  const auto conditions = ConditionLines(query, layout);
  std::vector<std::string> captions;
  for (const TColumn& column : kColumns) captions.push_back(column.Caption);
  std::string header;
  AppendTextRow(header, captions);
  // DisplayWidth counts the header's newline as one column, so the rule is one shorter and matches
  // the caption line.
  const std::string rule(static_cast<size_t>(DisplayWidth(header) - 1), '-');

  std::string out;
  out.reserve(rows.size() * 128 + 4096);
  for (size_t page = 0; page < pages; ++page) {
    // A form feed goes before every page but the first, so the text neither starts nor ends with
    // one.
    if (page > 0) out += "\f";
    // The title is centred over the rule; it is not indented when it is wider.
    const int titleIndent = (DisplayWidth(rule) - DisplayWidth(kTitle)) / 2;
    out += std::string(static_cast<size_t>(titleIndent > 0 ? titleIndent : 0), ' ') + kTitle + "\n";
    for (const auto& [caption, value] : conditions) out += caption + ": " + value + "\n";
    out += "第 " + std::to_string(page + 1) + " 页 / 共 " + std::to_string(pages) + " 页\n";
    out += rule + "\n" + header + rule + "\n";
    if (rows.empty()) out += "无符合条件的资料\n";
    for (size_t i = page * perPage; i < rows.size() && i < (page + 1) * perPage; ++i)
      AppendTextRow(out, rows[i].Cells);
    out += rule + "\n";
    const bool last = page + 1 == pages;
    // The sign-off and footer go on the last page always, and on every page when EachPage is set.
    if ((last || layout.SignOff.EachPage) && !layout.SignOff.Empty())
      out += SignOffText(layout.SignOff) + "\n";
    if (last || layout.Footer.EachPage)
      for (const std::string& line : layout.Footer.Lines)
        if (!line.empty()) out += line + "\n";
  }
  return out;
}

std::string RenderReportHtml(const TReturnQuery& query, const TReportLayout& layout,
                             const std::vector<TReturnLine>& lines) {
  std::string out;
  out.reserve(lines.size() * 256 + 4096);
  out +=
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  // The title and captions are fixed texts and go in unescaped.
  out += std::string(kTitle) + "</title>\n";
  out += "<style>table{border-collapse:collapse}td,th{border:1px solid #999;padding:2px 6px}"
         "td.n{text-align:right}tr.sub td{font-style:italic}tr.total td{font-weight:bold}</style>\n";
  out += "</head>\n<body>\n<h1>" + std::string(kTitle) + "</h1>\n<dl>\n";
  for (const auto& [caption, value] : ConditionLines(query, layout))
    out += "<dt>" + caption + "</dt><dd>" + HtmlEscape(value) + "</dd>\n";
  out += "</dl>\n<table>\n<thead><tr>";
  for (const TColumn& column : kColumns) out += std::string("<th>") + column.Caption + "</th>";
  out += "</tr></thead>\n<tbody>\n";
  const std::vector<TBodyRow> rows = BodyRows(lines, layout);
  // The no-data cell spans all ten columns.
  if (rows.empty())
    out += "<tr><td colspan=\"" + std::to_string(std::size(kColumns)) + "\">无符合条件的资料</td></tr>\n";
  for (const TBodyRow& row : rows) {
    // The row class picks the italic or bold rule in the style sheet above.
    out += row.Kind == TBodyRow::Detail     ? "<tr>"
           : row.Kind == TBodyRow::SubTotal ? "<tr class=\"sub\">"
                                            : "<tr class=\"total\">";
    for (size_t i = 0; i < row.Cells.size(); ++i)
      out += (kColumns[i].Right ? "<td class=\"n\">" : "<td>") + HtmlEscape(row.Cells[i]) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n</table>\n";
  // EachPage plays no part here: the page is single, so the sign-off and footer appear once.
  if (!layout.SignOff.Empty())
    out += "<p class=\"signoff\">" + HtmlEscape(SignOffText(layout.SignOff)) + "</p>\n";
  if (!layout.Footer.Empty()) {
    out += "<footer>\n";
    for (const std::string& line : layout.Footer.Lines)
      if (!line.empty()) out += "<p>" + HtmlEscape(line) + "</p>\n";
    out += "</footer>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}
