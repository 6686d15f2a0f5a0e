// The demo portal web service: an HTTP server on the loopback address that
// answers the portal's user query from a fixed list of portal users, so the
// completion-notice dialog can fetch portal users on one machine.
//
// Protocol: a POST to PortalServicePath whose "SOAPAction" header names the
// method and whose body is the XML request. "PORTAL.getAllUser" with a
// well-formed request whose root is "Request" answers
//   <?xml version="1.0" encoding="UTF-8"?><Response><Status code="0" Description=""/>
//   <Record><Field name="Id" value="…"/><Field name="Name" value="…"/></Record>…</Response>
// (no line breaks); any other method, or a request that is not such XML,
// answers code "1" with a Description saying why. Texts are UTF-8. Another
// path answers 404, another HTTP method 405, a body over MaxRequestBytes 413.
#pragma once

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char PortalServicePath[] = "/portal/services/PortalService";
inline constexpr char PortalUserMethod[] = "PORTAL.getAllUser";
inline constexpr size_t PortalMaxRequestBytes = 1024 * 1024;

struct TPortalUser {
  std::string Id;    // UTF-8
  std::string Name;  // UTF-8
};

// The demo company's portal users (Chinese names; one id with "&" and one
// name with "<", so that escaping shows).
const std::vector<TPortalUser>& SeededPortalUsers();

// The body the portal answers for one call; pure, for tests and benchmarks.
std::string PortalAnswer(std::string_view method, std::string_view request,
                         const std::vector<TPortalUser>& users);

class EPortalError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One running server; stops when destroyed.
class TPortalServer {
public:
  explicit TPortalServer(std::vector<TPortalUser> users = SeededPortalUsers());
  ~TPortalServer();
  TPortalServer(const TPortalServer&) = delete;
  TPortalServer& operator=(const TPortalServer&) = delete;

  // Binds 127.0.0.1:port (0: a free port) and serves from a thread of its
  // own. Raises EPortalError when the port cannot be had.
  void Start(uint16_t port = 0);
  void Stop();
  bool Running() const { return FDaemon != nullptr; }
  uint16_t Port() const { return FPort; }
  // The address the listening socket is bound to, "a.b.c.d:port" ("" when
  // stopped).
  std::string ListenAddress() const;
  // "http://127.0.0.1:<port>" + PortalServicePath.
  std::string Address() const;

  // While set, every call answers code "1" with this Description (a portal
  // down for maintenance); "" serves again.
  void SetOutOfService(const std::string& description);

  // The method and body of the last POST that reached the service path.
  std::string LastMethod() const;
  std::string LastRequest() const;

  // Internal: called by the server thread.
  struct TReply {
    unsigned Status;
    std::string Body;
  };
  TReply Answer(std::string_view path, std::string_view httpMethod, std::string_view soapAction,
                std::string_view body, bool bodyTooLong);

private:
  std::vector<TPortalUser> FUsers;
  struct MHD_Daemon* FDaemon = nullptr;
  uint16_t FPort = 0;
  mutable std::mutex FLock;
  std::string FLastMethod;
  std::string FLastRequest;
  std::string FOutOfService;
};
