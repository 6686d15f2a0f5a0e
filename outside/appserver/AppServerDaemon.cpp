// kulr31-appserver: the application server objects served over the network.
// Runs in the foreground, logs to standard error, and stops on SIGTERM.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "appserver/RemoteService.h"
#include "platform/rtl/NumConv.h"
#include "platform/win/FileRead.h"
#include "platform/win/Paths.h"

namespace {

const char* const Usage =
    "usage: kulr31-appserver [options]\n"
    "\n"
    "Serves the application server objects (\"DerezaRozududA.dmReportCounter\",\n"
    "\"VivarIzivozuD.Class1\") to clients over the network, on the store the\n"
    "server profile names (KULR_REGISTRY points at the installation's registry\n"
    "file). Runs in the foreground and logs one line per connection and per\n"
    "failed call to standard error. SIGTERM or Ctrl-C finishes the call being\n"
    "answered and stops.\n"
    "\n"
    "The defaults come from the server profile's section [Application Server]\n"
    "(Address, Port, CertFile, KeyFile, Token, MaxConnections, MaxValueBytes,\n"
    "MaxArgs, MaxDepth); options override them:\n"
    "  --address ADDRESS     listen here (default 127.0.0.1). Any address off\n"
    "                        this machine needs --cert, --key and a token\n"
    "  --port PORT           listen on PORT (default 211; 0 takes a free one)\n"
    "  --cert FILE           PEM certificate chain: serve TLS\n"
    "  --key FILE            PEM private key of the certificate\n"
    "  --token-file FILE     the shared token clients present (first line)\n"
    "  --max-connections N   connections served at once (default 64)\n"
    "  --max-value-bytes N   the largest argument list a call may send, in bytes\n"
    "                        (default 4 MiB)\n"
    "  --help                show this text\n"
    "\n"
    "Once listening it prints \"listening on ADDRESS:PORT\" on standard output.\n";

// Accepts only a whole decimal number from 0 to 1,000,000 and leaves value untouched otherwise.
// "12x" fails because end stops at the x, "" fails because end stays at text, and "-1" or
// "2000000" fail the range check. errno is cleared first so an earlier error cannot fail the
// parse.
bool ParseInt(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < 0 || parsed > 1'000'000) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // --help is looked for before the profile is read or any option is checked. It prints the usage
  // and exits with 0 even when the profile or other options are bad.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Usage, stdout);
      return 0;
    }
  try {
    // Profile values are the defaults, and the loop overwrites them in command-line order, so a
    // repeated option keeps its last value.
    TDaemonSettings settings = TDaemonSettings::FromProfile();
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      // Every option takes a value; an option given as the last argument ends the run with code 2.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kulr31-appserver: %s needs a value (see --help)\n", option.c_str());
        return 2;
      }
      const char* value = argv[++i];
      int number = 0;
      if (option == "--address") {
        settings.Address = value;
      } else if (option == "--port" && ParseInt(value, number)) {
        settings.Port = number;
      } else if (option == "--cert") {
        settings.CertFile = value;
      } else if (option == "--key") {
        settings.KeyFile = value;
      } else if (option == "--token-file") {
        std::string token = ReadFileLimited(ToNativePath(value), "the token file", 4096);
        // Only the first line counts: "abc\r\ndef" gives "abc", and a file without a line break
        // gives its whole text. A file starting with a line break gives an empty token and exit
        // code 2.
        token = token.substr(0, token.find_first_of("\r\n"));
        if (token.empty()) {
          std::fprintf(stderr, "kulr31-appserver: the token file %s is empty\n", value);
          return 2;
        }
        settings.Token = token;
      } else if (option == "--max-connections" && ParseInt(value, number)) {
        settings.Limits.MaxConnections = number;
      } else if (option == "--max-value-bytes" && ParseInt(value, number)) {
        settings.Limits.MaxValueBytes = static_cast<size_t>(number);
      } else {
        std::fprintf(stderr, "kulr31-appserver: bad option %s %s (see --help)\n",
                     QuotedExcerpt(option, 40).c_str(), QuotedExcerpt(value, 40).c_str());
        return 2;
      }
    }
    // The listening line is flushed at once because standard output is fully buffered when it is
    // not a terminal, and a process reading it through a pipe would otherwise not see it.
    RunAppServerDaemon(
        settings, [](const std::string& line) { std::cerr << line << std::endl; },
        [](const AnsiString& address, int port) {
          std::printf("listening on %s:%d\n", address.c_str(), port);
          std::fflush(stdout);
        });
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kulr31-appserver: %s\n", e.what());
    return 1;
  }
}
