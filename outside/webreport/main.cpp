// kulr31-webreport: the demo web report site, on 127.0.0.1 until stopped
// (SIGINT or SIGTERM).
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "WebReportServer.h"
#include "platform/win/FileRead.h"

namespace {

const char kUsage[] =
    "usage: kulr31-webreport --root DIR [--port PORT]\n"
    "Serves an installation's web reports and download folder on 127.0.0.1 until\n"
    "interrupted.\n"
    "  --root DIR   the installation folder: reports are read from DIR/Reports,\n"
    "               downloads from DIR/Download\n"
    "  --port PORT  the port to listen on (default 8080; 0 takes a free one)\n"
    "  --help       this text\n"
    "The first line printed is the site address, e.g. http://127.0.0.1:8080, which\n"
    "\"kulr31-host install DIR --webreport ADDRESS\" writes into the installation.\n";

// Prints the problem and the usage text to stderr and returns the exit status 2.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "kulr31-webreport: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint16_t port = 8080;
  std::string root;
  bool rootGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Every flag needs a value after it: an unknown argument or a last flag with nothing after it
    // ends in usage.
    if ((arg != "--port" && arg != "--root") || i + 1 >= argc)
      return Usage("bad argument " + QuotedExcerpt(arg, 60));
    // The increment consumes the value so the loop skips it.
    const std::string_view value = argv[++i];
    if (arg == "--root") {
      // A later "--root" overrides an earlier one; an empty value passes here and is refused by
      // the server's constructor.
      root = value;
      rootGiven = true;
      continue;
    }
    unsigned parsed = 0;
    // from_chars takes no sign or spaces and must consume the whole value; an overflow sets an
    // error, and values over 65535 are refused too.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (value.empty() || error != std::errc() || end != value.data() + value.size() || parsed > 65535)
      return Usage("bad port " + QuotedExcerpt(value, 20));
    port = static_cast<uint16_t>(parsed);
  }
  // The root is required; only its presence is checked here.
  if (!rootGiven) return Usage("--root DIR is needed");

  // Blocked before the server thread starts, so that only sigwait sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    // The server lives inside the try, so its destructor stops it once sigwait returns; a bad root
    // or an unavailable port throws EWebReportError and exits with 1.
    TWebReportServer server(root);
    server.Start(port);
    std::printf("%s\n", server.Address().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
  } catch (const EWebReportError& e) {
    std::fprintf(stderr, "kulr31-webreport: %s\n", e.what());
    return 1;
  }
  return 0;
}
