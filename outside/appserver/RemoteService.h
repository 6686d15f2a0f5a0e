// RemoteService: the application server daemon's network side. It listens
// on one address, serves every connection as a session of its own (a login
// with the shared token, then objects created by program id and called by
// name, see platform/data/AppServerWire.capnp), releases a connection's
// objects when it closes or breaks, keeps to the limits of TWireLimits, and
// logs one line per connection and one per failed call.
//
// Listening off loopback needs TLS (certificate and key) and a shared
// token: without them Run refuses to start. On loopback the token is checked
// when one is set.
#pragma once

#include <functional>
#include <string>

#include "appserver/AppServerStore.h"
#include "platform/data/AppServerWire.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class EDaemonSetupError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const override { return "EDaemonSetupError"; }
};

struct TDaemonSettings {
  AnsiString Address = "127.0.0.1";
  int Port = 211;  // 0: a free port (Run reports it)
  AnsiString CertFile;  // PEM certificate chain; with KeyFile: TLS
  AnsiString KeyFile;   // PEM private key
  AnsiString Token;     // "" accepts any token (loopback only)
  TWireLimits Limits;
  TAppServerConfig Store;

  // The server profile's section "Application Server": Address, Port,
  // CertFile, KeyFile, Token, MaxConnections, MaxValueBytes, MaxArgs,
  // MaxDepth; the store as TAppServerConfig::FromProfile. Raises
  // EStoreError when the registry names no server installation.
  static TDaemonSettings FromProfile();

  // EDaemonSetupError unless the settings can be served: a port in range,
  // certificate and key together, and off loopback both of them and a token.
  void Check() const;
};

// Where log lines go (one call per line, without the newline).
using TDaemonLog = std::function<void(const std::string& line)>;

// Serves until SIGTERM or SIGINT: a call being answered is finished and its
// answer sent, then every connection is closed and Run returns. onListening
// is told the address and port once the socket listens. Raises
// EDaemonSetupError for settings that cannot be served or an address that
// cannot be listened on.
void RunAppServerDaemon(const TDaemonSettings& settings, const TDaemonLog& log,
                        const std::function<void(const AnsiString& address, int port)>& onListening);
