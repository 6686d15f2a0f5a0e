// kulr31-portal: the demo portal web service, on 127.0.0.1 until stopped
// (SIGINT or SIGTERM).
#include <signal.h>

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PortalServer.h"

namespace {

const char kUsage[] =
    "usage: kulr31-portal [--port PORT]\n"
    "Serves the demo portal web service on 127.0.0.1 until interrupted.\n"
    "  --port PORT  the port to listen on (default 8088; 0 takes a free one)\n"
    "  --help       this text\n"
    "The first line printed is the service address, e.g.\n"
    "  http://127.0.0.1:8088/portal/services/PortalService\n"
    "which \"kulr31-host install --portal ADDRESS\" writes into the company settings.\n";

// Accepts only a whole decimal number from 0 to 65535: empty text, trailing characters such as
// "8088x", a negative value or an overflow (errno set) all return false and leave port unchanged.
bool ParsePort(const char* text, uint16_t& port) {
  char* end = nullptr;
  // Reset first because strtol only sets errno on failure, so a stale value would otherwise reject
  // a good port.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (!*text || *end || errno || value < 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 8088;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // A "--port" with no value, or with a value ParsePort refuses, falls through to the
    // bad-argument exit with status 2.
    if (!std::strcmp(argv[i], "--port") && i + 1 < argc && ParsePort(argv[i + 1], port)) {
      ++i;
      continue;
    }
    std::fprintf(stderr, "kulr31-portal: bad argument \"%.60s\"\n%s", argv[i], kUsage);
    return 2;
  }
  // Blocked before the server thread starts, so that only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  TPortalServer server;
  try {
    server.Start(port);
  } catch (const EPortalError& e) {
    std::fprintf(stderr, "kulr31-portal: %s\n", e.what());
    return 1;
  }
  // The address is the first stdout line; the flush makes it visible at once even when stdout is a
  // pipe.
  std::printf("%s\n", server.Address().c_str());
  std::fflush(stdout);
  int signal = 0;
  // Waits here until SIGINT or SIGTERM arrives, then stops the server before exiting with 0.
  sigwait(&stop, &signal);
  server.Stop();
  return 0;
}
