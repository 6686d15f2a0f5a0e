// The demo web report site: an HTTP server on the loopback address that
// serves an installation's finished reports and its download folder, so the
// form's web report button and the file updater reach a real site on one
// machine.
//
// Under the root folder (the installation folder):
//   GET /Server/ReportView.aspx?...&MainTable=NAME&...
//       the report Reports/NAME.html (or .htm), the name matched without
//       case. NAME is letters and digits only (400 otherwise, and without
//       it); 404 when there is no such report. The other query pairs are
//       the form's and are not read.
//   GET /download/NAME
//       the file NAME of the folder Download, matched without case: the
//       updater lower-cases what it asks for. A name holding a separator,
//       "." or ".." or a control byte is refused (400); a name that is not
//       a regular file of that folder is 404, so nothing outside the folder
//       (and no symbolic link) is ever served.
// HEAD works as GET; any other method is 405, any other path 404. Query
// values and paths arrive percent-decoded. Error bodies are one line of
// plain text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

inline constexpr char WebReportViewPath[] = "/Server/ReportView.aspx";
inline constexpr char WebReportDownloadPath[] = "/download/";
// The folders below the root.
inline constexpr char WebReportReportFolder[] = "Reports";
inline constexpr char WebReportDownloadFolder[] = "Download";
// A main table is a job's key: far shorter than this.
inline constexpr size_t WebReportMaxNameBytes = 200;

class EWebReportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// What one request is answered with: a status and a text, or a file.
struct TWebReply {
  unsigned Status = 200;
  std::string ContentType = "text/plain; charset=UTF-8";
  std::string Body;      // the text when File is empty
  std::string File;      // a regular file to send (absolute)
};

// One running site; stops when destroyed.
class TWebReportServer {
public:
  // root: the folder holding Reports and Download. Raises EWebReportError
  // unless it is an existing folder.
  explicit TWebReportServer(const std::string& root);
  ~TWebReportServer();
  TWebReportServer(const TWebReportServer&) = delete;
  TWebReportServer& operator=(const TWebReportServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and serves from a thread of its
  // own. Raises EWebReportError when the port cannot be had.
  void Start(uint16_t port = 0);
  void Stop();
  bool Running() const { return FDaemon != nullptr; }
  uint16_t Port() const { return FPort; }
  // "http://127.0.0.1:<port>": the site address the installation records.
  std::string Address() const;
  // The absolute root, with a trailing "/".
  const std::string& Root() const { return FRoot; }

  // The answer to one request; mainTable is the decoded "MainTable" query
  // value, nullptr when the query has none. Called by the server thread;
  // reads only the file system.
  TWebReply Answer(std::string_view path, std::string_view method, const char* mainTable) const;

private:
  std::string FRoot;
  struct MHD_Daemon* FDaemon = nullptr;
  uint16_t FPort = 0;
};
