// A web server for tests on 127.0.0.1 and a free port (libmicrohttpd): it
// answers every GET with a fixed status and body, optionally after a delay,
// and records each request's path and its decoded query arguments.
#pragma once

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

class TLoopbackHttp {
public:
  struct TRequest {
    std::string Method;
    std::string Path;
    std::vector<std::pair<std::string, std::string>> Args;
  };

  TLoopbackHttp() {
    // Port 0 in the bound address lets the system choose a free port. Handle receives this object
    // as its first argument.
    FDaemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION, 0, nullptr, nullptr,
                               &Handle, this, MHD_OPTION_SOCK_ADDR, Loopback(), MHD_OPTION_END);
    if (FDaemon == nullptr) throw std::runtime_error("the loopback web server did not start");
    const MHD_DaemonInfo* info = MHD_get_daemon_info(FDaemon, MHD_DAEMON_INFO_BIND_PORT);
    // Reads back the port actually bound. If the info is unavailable, FPort stays 0 and Address()
    // ends in ":0".
    FPort = info != nullptr ? info->port : 0;
  }
  ~TLoopbackHttp() {
    // Set before stopping the daemon, so a handler in its delay loop quits within one 10 ms step
    // instead of sleeping the full delay.
    FStopping = true;
    MHD_stop_daemon(FDaemon);
  }
  // Not copyable, because the running daemon holds this object's address.
  TLoopbackHttp(const TLoopbackHttp&) = delete;
  TLoopbackHttp& operator=(const TLoopbackHttp&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  void Answer(unsigned status, std::string body) {
    std::lock_guard lock(FLock);
    FStatus = status;
    FBody = std::move(body);
  }
  // Atomic and unlocked, because Handle rereads it on every step of its delay loop.
  void DelayMs(int ms) { FDelayMs = ms; }
  // Returns a copy taken under the lock, so a test can inspect it while handlers keep appending.
  std::vector<TRequest> Requests() {
    std::lock_guard lock(FLock);
    return FRequests;
  }

private:
  // A single static address serves every instance: loopback only, with port 0 so each daemon gets
  // its own free port.
  static sockaddr* Loopback() {
    static sockaddr_in address = [] {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = 0;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      return a;
    }();
    return reinterpret_cast<sockaddr*>(&address);
  }

  // Called once per query argument. An argument without a value is recorded as an empty string,
  // and MHD_YES continues the walk.
  static MHD_Result Collect(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<TRequest*>(cls)->Args.emplace_back(key, value != nullptr ? value : "");
    return MHD_YES;
  }

  static MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                           const char*, size_t*, void** state) {
    auto* self = static_cast<TLoopbackHttp*>(cls);
    // The first call only announces the request.
    if (*state == nullptr) {
      *state = self;
      return MHD_YES;
    }
    // libmicrohttpd hands over arguments already decoded, so "X=%20" is recorded as " ".
    TRequest request{method, url, {}};
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &Collect, &request);
    unsigned status = 0;
    std::string body;
    {
      // Status and body are taken before the delay, so an Answer call made during the delay
      // affects only later requests.
      std::lock_guard lock(self->FLock);
      self->FRequests.push_back(std::move(request));
      status = self->FStatus;
      body = self->FBody;
    }
    // Sleeps in 10 ms steps, so DelayMs(2000) means up to 200 steps, and the delay rounds up to
    // the next multiple of 10.
    for (int waited = 0; waited < self->FDelayMs && !self->FStopping; waited += 10)
      ::usleep(10000);
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
    const MHD_Result result = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return result;
  }

  MHD_Daemon* FDaemon = nullptr;
  uint16_t FPort = 0;
  std::mutex FLock;
  unsigned FStatus = 200;
  std::string FBody = "ok";
  std::atomic<int> FDelayMs{0};
  std::atomic<bool> FStopping{false};
  std::vector<TRequest> FRequests;
};
