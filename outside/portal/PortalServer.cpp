// The demo portal over libmicrohttpd: one internal polling thread, bound to
// 127.0.0.1 only, with a connection timeout and a bound on what a client may
// send, so that a slow or hostile client cannot hold it.
#include "PortalServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <pugixml.hpp>
#include <sstream>

namespace {

// char8_t literals must be cast to build ordinary std::string values; the UTF-8 bytes stay the
// same.
const char* U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string Serialized(const pugi::xml_document& document) {
  std::ostringstream out;
  // format_raw writes no indentation or line breaks; the declaration node added by StartAnswer is
  // written too.
  document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// Every answer starts the same way: the declaration, then Response with a Status carrying code and
// Description. Response is returned so the caller can append records to it.
pugi::xml_node StartAnswer(pugi::xml_document& document, const char* code,
                           const std::string& description) {
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node response = document.append_child("Response");
  pugi::xml_node status = response.append_child("Status");
  status.append_attribute("code") = code;
  status.append_attribute("Description") = description.c_str();
  return response;
}

// A client's text quoted into a description: printable ASCII only, at most
// 60 bytes.
std::string Excerpt(std::string_view text) {
  std::string shown;
  // Anything outside printable ASCII, each byte of a multi-byte UTF-8 character included, becomes
  // "?". Example: "a\nb" becomes "a?b", and a 70-byte text becomes its first 60 bytes followed by
  // "...".
  for (char c : text.substr(0, 60)) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
  return text.size() > 60 ? shown + "..." : shown;
}

// The body of one request, kept per connection from the first call of Handle until Completed.
struct TUpload {
  std::string Body;
  // Once set it stays set. Later chunks are dropped so the body never grows past
  // PortalMaxRequestBytes.
  bool TooLong = false;
};

MHD_Result Respond(MHD_Connection* connection, const TPortalServer::TReply& reply) {
  // MUST_COPY makes libmicrohttpd take its own copy, so reply may be destroyed as soon as this
  // returns.
  MHD_Response* response = MHD_create_response_from_buffer(
      reply.Body.size(), const_cast<char*>(reply.Body.data()), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, "Content-Type", "text/xml; charset=UTF-8");
  const MHD_Result result = MHD_queue_response(connection, reply.Status, response);
  // Releases this function's reference only; the queued response stays alive until it has been
  // sent.
  MHD_destroy_response(response);
  return result;
}

MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* uploadData, size_t* uploadSize,
                  void** state) {
  // libmicrohttpd calls first with only the headers. Allocating here and returning answers nothing
  // yet, but lets the body follow.
  if (*state == nullptr) {
    *state = new TUpload;
    return MHD_YES;
  }
  TUpload* upload = static_cast<TUpload*>(*state);
  if (*uploadSize != 0) {
    // An overlong body is still read to its end and thrown away, so the client gets a 413 answer
    // rather than a dropped connection.
    if (upload->Body.size() + *uploadSize > PortalMaxRequestBytes)
      upload->TooLong = true;
    else
      upload->Body.append(uploadData, *uploadSize);
    *uploadSize = 0;
    return MHD_YES;
  }
  // The final call comes with no upload data. A missing SOAPAction header becomes an empty text,
  // which Answer treats as an unknown method.
  const char* action = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "SOAPAction");
  TPortalServer* server = static_cast<TPortalServer*>(cls);
  return Respond(connection,
                 server->Answer(url ? url : "", method ? method : "", action ? action : "",
                                upload->Body, upload->TooLong));
}

void Completed(void* /*cls*/, MHD_Connection* /*connection*/, void** state,
               MHD_RequestTerminationCode /*code*/) {
  // Called however the request ended, so the body buffer is freed even for aborted connections.
  delete static_cast<TUpload*>(*state);
  *state = nullptr;
}

}  // namespace

const std::vector<TPortalUser>& SeededPortalUsers() {
  // Built once, on first use, with thread-safe static initialisation. The last entry holds "&" and
  // "<>", which pugixml escapes when it writes the attribute.
  static const std::vector<TPortalUser> users = {
      {"P0001", U8(u8"张伟")},     {"P0002", U8(u8"王芳")},       {"P0003", U8(u8"李娜")},
      {"P0004", U8(u8"刘洋")},     {"P0005", U8(u8"陈静")},       {"P0006", U8(u8"杨帆")},
      {"P0007", U8(u8"赵磊")},     {"P0008", U8(u8"黄敏")},       {"P0009", U8(u8"周婷")},
      {"R&D01", U8(u8"研发<测试>")},
  };
  return users;
}

namespace {

std::string OutOfServiceAnswer(const std::string& description) {
  pugi::xml_document answer;
  StartAnswer(answer, "1", description);
  return Serialized(answer);
}

}  // namespace

std::string PortalAnswer(std::string_view method, std::string_view request,
                         const std::vector<TPortalUser>& users) {
  pugi::xml_document answer;
  // The checks run in order: method name, well-formed XML, then a root element named Request. Each
  // failure gives status code "1" and no records.
  if (method != PortalUserMethod) {
    StartAnswer(answer, "1", "unknown method \"" + Excerpt(method) + "\"");
    return Serialized(answer);
  }
  pugi::xml_document parsed;
  const pugi::xml_parse_result result = parsed.load_buffer(request.data(), request.size());
  if (!result) {
    StartAnswer(answer, "1",
                std::string("the request is not well-formed XML: ") + result.description());
    return Serialized(answer);
  }
  // With no root element, document_element() is an empty node whose name is "", so this test also
  // fails.
  if (std::strcmp(parsed.document_element().name(), "Request") != 0) {
    StartAnswer(answer, "1", "the request has no Request element");
    return Serialized(answer);
  }
  // Code "0" with an empty description, then one Record per user holding an Id Field and a Name
  // Field.
  pugi::xml_node response = StartAnswer(answer, "0", "");
  for (const TPortalUser& user : users) {
    pugi::xml_node record = response.append_child("Record");
    pugi::xml_node id = record.append_child("Field");
    id.append_attribute("name") = "Id";
    id.append_attribute("value") = user.Id.c_str();
    pugi::xml_node name = record.append_child("Field");
    name.append_attribute("name") = "Name";
    name.append_attribute("value") = user.Name.c_str();
  }
  return Serialized(answer);
}

TPortalServer::TPortalServer(std::vector<TPortalUser> users) : FUsers(std::move(users)) {}

// Stopping first ends the daemon's thread, which calls Answer, before FUsers is destroyed.
TPortalServer::~TPortalServer() { Stop(); }

void TPortalServer::Start(uint16_t port) {
  // Only one daemon per object; Stop must run before Start again.
  if (FDaemon) throw EPortalError("the portal is already running on port " + std::to_string(FPort));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Passed through MHD_OPTION_SOCK_ADDR, so the socket binds to the loopback address only and not
  // to every interface.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A connection idle for 10 seconds is closed, and at most 64 are served at once. this is passed
  // to Handle as cls.
  FDaemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, port, nullptr, nullptr, &Handle, this,
      MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address), MHD_OPTION_NOTIFY_COMPLETED,
      &Completed, nullptr, MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_CONNECTION_LIMIT, 64u,
      MHD_OPTION_END);
  if (!FDaemon)
    throw EPortalError("cannot serve on 127.0.0.1:" + std::to_string(port) +
                       " (port in use or not allowed)");
  const MHD_DaemonInfo* info = MHD_get_daemon_info(FDaemon, MHD_DAEMON_INFO_BIND_PORT);
  // With port 0 the system picks a free port; the one actually bound is read back here.
  FPort = info ? info->port : port;
}

void TPortalServer::Stop() {
  if (!FDaemon) return;
  // Waits for the internal thread to finish, so no Answer call outlasts Stop.
  MHD_stop_daemon(FDaemon);
  FDaemon = nullptr;
  FPort = 0;
}

std::string TPortalServer::Address() const {
  // Reports port 0 while the server is not running.
  return "http://127.0.0.1:" + std::to_string(FPort) + PortalServicePath;
}

std::string TPortalServer::ListenAddress() const {
  if (!FDaemon) return "";
  const MHD_DaemonInfo* info = MHD_get_daemon_info(FDaemon, MHD_DAEMON_INFO_LISTEN_FD);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // The address comes from the listening socket itself, so it shows what was really bound.
  if (!info || getsockname(info->listen_fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    return "";
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &bound.sin_addr, text, sizeof text);
  return std::string(text) + ":" + std::to_string(ntohs(bound.sin_port));
}

void TPortalServer::SetOutOfService(const std::string& description) {
  // Answer reads this on the daemon's thread, hence the lock. An empty description brings back
  // normal answers.
  std::lock_guard<std::mutex> lock(FLock);
  FOutOfService = description;
}

std::string TPortalServer::LastMethod() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastMethod;
}

std::string TPortalServer::LastRequest() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FLastRequest;
}

TPortalServer::TReply TPortalServer::Answer(std::string_view path, std::string_view httpMethod,
                                            std::string_view soapAction, std::string_view body,
                                            bool bodyTooLong) {
  // Checked in this order, so a wrong path gives 404 even for an overlong POST.
  if (path != PortalServicePath) return {404, "no such service\n"};
  if (httpMethod != "POST") return {405, "the portal service takes POST only\n"};
  if (bodyTooLong) return {413, "the request is too long\n"};
  // SOAP clients quote the action.
  std::string_view method = soapAction;
  // Example: "\"X\"" becomes "X". An action without quotes is used as it is.
  if (method.size() >= 2 && method.front() == '"' && method.back() == '"')
    method = method.substr(1, method.size() - 2);
  std::string outOfService;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FLastMethod = method;
    FLastRequest = body;
    outOfService = FOutOfService;
  }
  if (!outOfService.empty()) return {200, OutOfServiceAnswer(outOfService)};
  // FUsers is read without the lock; none of the shown code changes it after construction.
  return {200, PortalAnswer(method, body, FUsers)};
}
