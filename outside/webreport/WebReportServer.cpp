// The site over libmicrohttpd: one internal polling thread bound to
// 127.0.0.1 only, with a connection timeout and a connection limit, as the
// demo portal. Files are looked up by listing their folder and comparing
// names, never by joining a client's text onto a path.
#include "WebReportServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/win/FileRead.h"

namespace fs = std::filesystem;

namespace {

// Lowers ASCII letters only, so bytes of UTF-8 names pass unchanged and must match exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Case-insensitive equality for ASCII; texts of different lengths never match.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// ASCII letters and digits only; used to vet a MainTable value.
bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A one-line error or notice: the newline is appended here, ContentType keeps the plain-text
// default and File stays empty, so Handle sends Body.
TWebReply Text(unsigned status, std::string text) {
  TWebReply reply;
  reply.Status = status;
  reply.Body = std::move(text) + "\n";
  return reply;
}

// The regular file of folder whose name is one of names (without case); ""
// when there is none. Symbolic links are not followed: one could point out
// of the folder.
std::string FindFile(const std::string& folder, std::initializer_list<std::string_view> names) {
  // The error-code forms make a missing or unreadable folder end the loop and return "" instead of
  // throwing.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (std::string_view wanted : names) {
      if (!SameTextAscii(name, wanted)) continue;
      std::error_code statusError;
      // symlink_status examines the entry itself, so a link is never a regular file here. The
      // first regular match in listing order wins: with both NAME.html and NAME.htm present,
      // whichever the listing yields first is served.
      if (fs::is_regular_file(it->symlink_status(statusError)) && !statusError)
        return it->path().string();
    }
  }
  return "";
}

// The suffix compare ignores case, so "A.HTM" is text/html; any other name is sent as
// application/octet-stream.
const char* ContentTypeOf(std::string_view name) {
  const auto endsWith = [&](std::string_view suffix) {
    return name.size() >= suffix.size() &&
           SameTextAscii(name.substr(name.size() - suffix.size()), suffix);
  };
  if (endsWith(".html") || endsWith(".htm")) return "text/html";
  if (endsWith(".zip")) return "application/zip";
  return "application/octet-stream";
}

// Takes the response over: it is destroyed after queuing. A null response yields MHD_NO, which
// makes libmicrohttpd drop the connection.
MHD_Result Queue(MHD_Connection* connection, unsigned status, MHD_Response* response,
                 const char* contentType) {
  if (!response) return MHD_NO;
  MHD_add_response_header(response, "Content-Type", contentType);
  MHD_add_response_header(response, "Cache-Control", "no-store");
  const MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

// MUST_COPY because reply is gone once Handle returns, while libmicrohttpd sends the body later.
MHD_Result QueueText(MHD_Connection* connection, const TWebReply& reply) {
  return Queue(connection, reply.Status,
               MHD_create_response_from_buffer(reply.Body.size(),
                                               const_cast<char*>(reply.Body.data()),
                                               MHD_RESPMEM_MUST_COPY),
               reply.ContentType.c_str());
}

MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* /*uploadData*/, size_t* uploadSize,
                  void** state) {
  // The first call only announces the request; a body is never wanted.
  if (*state == nullptr) {
    *state = connection;
    // Marks the request as seen with a non-null value; the answer comes on a later call.
    return MHD_YES;
  }
  // Body chunks are discarded by reporting them consumed; the answer is built only on the call
  // where no data remains.
  if (*uploadSize != 0) {
    *uploadSize = 0;
    return MHD_YES;
  }
  const TWebReportServer* server = static_cast<const TWebReportServer*>(cls);
  // nullptr when the query has no MainTable pair, which Answer turns into a 400.
  const char* mainTable =
      MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "MainTable");
  // A null url or method becomes "", which Answer answers with 404.
  const TWebReply reply = server->Answer(url ? url : "", method ? method : "", mainTable);
  if (reply.File.empty()) return QueueText(connection, reply);
  // Opened here, after the lookup: a file swapped for a link or a folder in
  // between is refused rather than followed.
  const int fd = ::open(reply.File.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  // fstat checks the descriptor actually opened, so the regular-file test applies to exactly what
  // is sent.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return QueueText(connection, Text(404, "the file has gone"));
  }
  // On success libmicrohttpd owns fd and closes it with the response; on failure it is closed here
  // and Queue returns MHD_NO.
  MHD_Response* response = MHD_create_response_from_fd(static_cast<uint64_t>(st.st_size), fd);
  if (!response) ::close(fd);
  return Queue(connection, reply.Status, response, reply.ContentType.c_str());
}

}  // namespace

// Stores the root absolute, normalised and ending in "/", so FRoot + a folder name is a path.
TWebReportServer::TWebReportServer(const std::string& root) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(root, ec);
  // An empty root is refused explicitly, before it can be made absolute.
  if (root.empty() || ec || !fs::is_directory(absolute, ec))
    throw EWebReportError("the site's root " + QuotedExcerpt(root, 200) + " is not a folder");
  FRoot = absolute.lexically_normal().string();
  // FRoot is never empty here: an absolute path always has at least the leading "/".
  if (FRoot.back() != '/') FRoot += '/';
}

TWebReportServer::~TWebReportServer() { Stop(); }

void TWebReportServer::Start(uint16_t port) {
  // A second Start throws and leaves the running daemon untouched.
  if (FDaemon) throw EWebReportError("the site is already running on port " + std::to_string(FPort));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // MHD_OPTION_SOCK_ADDR binds the loopback address only; idle connections close after 10 seconds
  // and at most 64 are open at once.
  FDaemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, port, nullptr,
                             nullptr, &Handle, const_cast<TWebReportServer*>(this),
                             MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
                             MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_CONNECTION_LIMIT, 64u,
                             MHD_OPTION_END);
  if (!FDaemon)
    throw EWebReportError("cannot serve on 127.0.0.1:" + std::to_string(port) +
                          " (port in use or not allowed)");
  const MHD_DaemonInfo* info = MHD_get_daemon_info(FDaemon, MHD_DAEMON_INFO_BIND_PORT);
  // With port 0 the bound port is read back; the requested port is kept only when the daemon gives
  // no answer.
  FPort = info ? info->port : port;
}

// Does nothing when stopped; MHD_stop_daemon ends the polling thread, and FPort returns to 0.
void TWebReportServer::Stop() {
  if (!FDaemon) return;
  MHD_stop_daemon(FDaemon);
  FDaemon = nullptr;
  FPort = 0;
}

std::string TWebReportServer::Address() const {
  // Gives port 0 when the site is not running.
  return "http://127.0.0.1:" + std::to_string(FPort);
}

TWebReply TWebReportServer::Answer(std::string_view path, std::string_view method,
                                   const char* mainTable) const {
  // Paths compare without case: "/server/reportview.aspx" is the view page.
  const bool view = SameTextAscii(path, WebReportViewPath);
  const std::string_view download(WebReportDownloadPath);
  // A download needs at least one byte after "/download/"; the bare prefix is 404.
  const bool file = path.size() > download.size() && SameTextAscii(path.substr(0, download.size()), download);
  // The path is checked before the method, so a POST to an unknown path gets 404, not 405.
  if (!view && !file) return Text(404, "no such page: " + QuotedExcerpt(path, 60));
  if (method != "GET" && method != "HEAD")
    return Text(405, "the site takes GET and HEAD only, not " + QuotedExcerpt(method, 20));

  if (view) {
    const std::string_view name = mainTable ? std::string_view(mainTable) : std::string_view();
    if (name.empty()) return Text(400, "the address names no MainTable");
    // Longer than WebReportMaxNameBytes or holding any non-alphanumeric byte gives 400.
    bool plain = name.size() <= WebReportMaxNameBytes;
    for (char c : name) plain = plain && IsLetterOrDigit(c);
    if (!plain)
      return Text(400, "the MainTable " + QuotedExcerpt(name, 60) +
                           " is not a name of letters and digits");
    // Both extensions are offered to one folder listing; see FindFile for which wins.
    const std::string html = std::string(name) + ".html";
    const std::string htm = std::string(name) + ".htm";
    TWebReply reply;
    reply.File = FindFile(FRoot + WebReportReportFolder, {html, htm});
    if (reply.File.empty()) return Text(404, "no report " + std::string(name));
    reply.ContentType = ContentTypeOf(reply.File);
    return reply;
  }

  const std::string_view name = path.substr(download.size());
  // Refuses ".", "..", separators, bytes below 0x20 and 0x7F; bytes from 0x80 up pass, so UTF-8
  // names are accepted.
  bool plain = name != "." && name != ".." && name.size() <= WebReportMaxNameBytes;
  for (char c : name)
    plain = plain && c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  if (!plain) return Text(400, "bad file name " + QuotedExcerpt(name, 60));
  TWebReply reply;
  reply.File = FindFile(FRoot + WebReportDownloadFolder, {name});
  if (reply.File.empty()) return Text(404, "no file " + QuotedExcerpt(name, 60));
  // The requested name and the found file differ only in ASCII case, so both give the same content
  // type.
  reply.ContentType = ContentTypeOf(name);
  return reply;
}
