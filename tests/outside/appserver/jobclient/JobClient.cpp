// appserver_job_client PORT CLIENT COUNT: submits COUNT jobs to the daemon
// on localhost:PORT, one Request each, and prints "MARKER NUMBER" for every
// number it receives. A failed connection or call is retried (on a new
// connection) until the job gets a number; the daemon may be killed and
// restarted at any moment meanwhile. Exits 0 when every job got a number,
// 1 when one did not within a minute.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DurabilityRecord.h"
#include "platform/com/OleCall.h"
#include "platform/data/RemoteServer.h"
#include "platform/env/ServerProgIds.h"
#include "platform/win/Timers.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: appserver_job_client PORT CLIENT COUNT\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string client = argv[2];
  const int count = std::atoi(argv[3]);
  TRemoteOptions options;
  options.ConnectTimeoutMs = 1000;
  options.CallTimeoutMs = 5000;
  Variant server;
  for (int i = 0; i < count; ++i) {
    const std::string marker = "c" + client + "-j" + std::to_string(i);
    const Variant record = DurabilityRecord(marker);
    bool done = false;
    for (int attempt = 0; attempt < 3000 && !done; ++attempt) {
      try {
        if (server.IsEmpty())
          server = CreateRemoteObject(ConnectAppServer("localhost", port, options), ReportServerProgId);
        const AnsiString number = VarToStr(OleCall(server, "Request", {record}));
        if (number == "ERROR") {
          std::fprintf(stderr, "%s: ERROR %s\n", marker.c_str(),
                       VarToStr(OleCall(server, "ErrorDescript")).c_str());
          return 1;
        }
        std::printf("%s %s\n", marker.c_str(), number.c_str());
        std::fflush(stdout);
        done = true;
      } catch (const std::exception&) {
        server = Variant();
        usleep(20000);
      }
    }
    if (!done) return 1;
  }
  return 0;
}
