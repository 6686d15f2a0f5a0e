// "KULR31S.DLL": the server library of report KULR31, subcontract goods
// returned at inspection. The condition form loads it by name and calls the
// one export GetSvrController (kulr31/DLLBaseSvrCtrller.h); Execute produces
// the report from the installation's company database and GetLastErrorText
// says why the last run failed ("" after a run that went through). Execute
// never raises: every failure, a bad parameter array included, becomes the
// error text, and nothing is written then.
//
// What it reads:
// - the installation through the registry file named by KULR_REGISTRY: the
//   server folder (ServerPath) holds company.db, opened read-only, and the
//   server profile (HelmarS.ini), whose [Report] PrintCommand names the
//   program that prints (a program and its arguments separated by blanks,
//   run without a command interpreter, the file to print added last);
// - the parameter array: job number 0, extension name 1, company id 2,
//   database name 4 (both checked against the database's company), the
//   conditions 5, the output bits 6, report kind 7, job key 8 (kind "B":
//   the short array, without extension name, bits and kind);
// - the conditions, counted from their lower bound: the supplier range
//   [#4, from, to] (an empty end is open) or list [#5, [code, ...], ...],
//   the return-date range [#4, "YYYYMMDD", "YYYYMMDD"] (taken in ascending
//   order), the source [1 receipts or 2 arrival notes, text], then the
//   sign-off and the footer [caption, print on every page, code, line 1,
//   line 2, line 3], the date style [1..5, text] and the print date
//   "YYYYMMDD" ("" for the day the report is made). Byte strings are code
//   page 936, wide strings are taken as they are.
//
// What it writes, into <ServerPath>/Reports (created when missing), each
// file under a temporary name first and renamed over the old one:
//   bit 1  <main table>.txt    the report as pages of UTF-8 text
//   bit 2  <main table>.html   the report as one UTF-8 HTML page
//   bit 4  the text pages handed to the print command
// The main table is "KULR31" + job number + job key + extension name; each
// part must be letters and digits only. Kind "CR" (the web report's run)
// always writes the HTML page, which the web report serves.
#pragma once

// The folder below the server folder that holds the reports.
inline constexpr char Kulr31ReportFolder[] = "Reports";
inline constexpr char Kulr31ViewExtension[] = ".txt";
inline constexpr char Kulr31HtmlExtension[] = ".html";
// Where the server profile names the print command.
inline constexpr char Kulr31PrintSection[] = "Report";
inline constexpr char Kulr31PrintKey[] = "PrintCommand";

// Output bits.
inline constexpr int Kulr31OutputView = 1;
inline constexpr int Kulr31OutputHtml = 2;
inline constexpr int Kulr31OutputPrint = 4;

// Detail lines on one text page (sub-totals included).
inline constexpr int Kulr31LinesPerPage = 40;
