// RemoteServer: the client side of the application server over the network.
// ConnectAppServer opens one connection to a daemon (kulr31-appserver),
// wraps it in TLS when the options name the certificate to trust, and logs
// in with the shared token; CreateRemoteObject then creates an automation
// object there by program id and returns a local stand-in whose Invoke calls
// the remote object by name, arguments and by-reference write-back included.
// A failure the server's object raised arrives as the EOleException it
// raised there (kind, source and text); a failure of the connection as an
// EOleException of kind Exception naming the address, the port and the
// cause. After a connection failed (broken, timed out) every further call on
// it fails at once with the same cause.
//
// A connection and its objects belong to the thread that opened it: calls
// from another thread are refused. Objects hold their connection open; the
// last reference to go closes it, and the daemon then releases everything
// the connection created.
#pragma once

#include <memory>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

struct TRemoteOptions {
  AnsiString Token;        // the installation's shared token ("" for none)
  AnsiString CAFile;       // PEM certificate(s) to trust; set = TLS
  AnsiString TlsHostName;  // the name the certificate must carry ("" = the address)
  int ConnectTimeoutMs = 5000;
  int CallTimeoutMs = 60000;
};

// "localhost", "127.x.y.z" and "::1": the addresses that never leave the
// machine, the only ones a connection without TLS may use.
bool IsLoopbackAddress(const AnsiString& address);

// The options the client profile (HelmarC.ini, "Server Information") names:
// ServerToken, ServerCAFile, ServerTlsName, ConnectTimeout and CallTimeout
// (seconds; a missing, unreadable or non-positive value keeps the default).
TRemoteOptions RemoteOptionsFromProfile();

class TRemoteLink;

// A logged-in connection to the daemon at address:port. Raises
// EDatabaseError naming address, port and cause: no TLS certificate for an
// address off loopback, a certificate file that cannot be read, no answer
// within the connect timeout, a refused connection, a failed TLS handshake,
// a refused token.
std::shared_ptr<TRemoteLink> ConnectAppServer(const AnsiString& address, int port,
                                              const TRemoteOptions& options);

// A new object on the server, as a Variant holding the stand-in's reference.
// Raises EOleException as CreateOleObject would (InvalidClassString for an
// id the server does not serve, CreationFailed...), or of kind Exception
// when the connection fails.
Variant CreateRemoteObject(const std::shared_ptr<TRemoteLink>& link, const AnsiString& progId);

// "host:port" of a connection, for messages.
AnsiString RemoteLinkName(const TRemoteLink& link);
