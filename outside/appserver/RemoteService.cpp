/*
 * Runs the application server as a network daemon that clients reach over two-party Cap'n Proto
 * RPC, optionally inside TLS. RunAppServerDaemon checks the settings, listens, and gives each
 * accepted connection a TGateServer as its bootstrap object. A successful login returns a
 * TSessionServer, whose create makes an application-server object by program id and wraps it in a
 * TObjectServer; invoke on that object decodes the arguments, calls the object late-bound and
 * encodes the answer. One TSessionInfo per connection is shared by all three servers for its
 * counters and log lines, and TDaemon counts open connections against the configured limit.
 * SIGTERM or SIGINT ends the accept loop and, after a short pause, closes the connections.
 */
#include "appserver/RemoteService.h"

#include <arpa/inet.h>
#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>
#include <kj/async-unix.h>
#include <kj/compat/tls.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>

#include <memory>
#include <vector>

#include "appserver/AppServerObjects.h"
#include "platform/data/RemoteServer.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/FileRead.h"
#include "platform/win/IniFiles.h"
#include "platform/win/Paths.h"

// ---- Settings ----

TDaemonSettings TDaemonSettings::FromProfile() {
  TDaemonSettings settings;
  settings.Store = TAppServerConfig::FromProfile();
  const THelmarIniS profile;
  const TIniFile ini(profile.ProfileFile());
  constexpr char kSection[] = "Application Server";
  // Each read passes the current setting as its default, so a key missing from the profile keeps
  // the member initializer of TDaemonSettings.
  settings.Address = Trim(ini.ReadString(kSection, "Address", settings.Address));
  settings.Port = ini.ReadInteger(kSection, "Port", settings.Port);
  settings.CertFile = Trim(ini.ReadString(kSection, "CertFile", ""));
  settings.KeyFile = Trim(ini.ReadString(kSection, "KeyFile", ""));
  // Unlike the other texts, the token is not trimmed, so spaces count as part of it.
  settings.Token = ini.ReadString(kSection, "Token", "");
  TWireLimits& limits = settings.Limits;
  limits.MaxConnections = ini.ReadInteger(kSection, "MaxConnections", limits.MaxConnections);
  limits.MaxValueBytes = static_cast<size_t>(
      ini.ReadInteger(kSection, "MaxValueBytes", static_cast<int>(limits.MaxValueBytes)));
  limits.MaxArgs = ini.ReadInteger(kSection, "MaxArgs", limits.MaxArgs);
  limits.MaxDepth = ini.ReadInteger(kSection, "MaxDepth", limits.MaxDepth);
  return settings;
}

void TDaemonSettings::Check() const {
  if (Port < 0 || Port > 65535) throw EDaemonSetupError(IntToStr(Port) + " is not a valid port");
  if (CertFile.empty() != KeyFile.empty())
    throw EDaemonSetupError("TLS needs both a certificate file and a key file");
  // A loopback address may run without TLS and token. Any other address needs a certificate and a
  // token, and the check above already requires the key together with the certificate.
  if (!IsLoopbackAddress(Address) && (CertFile.empty() || Token.empty()))
    throw EDaemonSetupError("refusing to listen on " + Address +
                            ": an address off this machine needs TLS (certificate and key "
                            "files) and a shared token");
  // MaxValueBytes must lie between 64 bytes and 1 GiB (1 << 30 = 1073741824 bytes).
  if (Limits.MaxConnections < 1 || Limits.MaxArgs < 0 || Limits.MaxDepth < 1 ||
      Limits.MaxValueBytes < 64 || Limits.MaxValueBytes > (size_t{1} << 30))
    throw EDaemonSetupError("the limits are out of range");
}

namespace {

std::string Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts{};
  gmtime_r(&ts.tv_sec, &parts);
  char text[32];
  // The time is UTC to the second, written as year-month-day, "T", time and "Z". That is 20
  // characters, well within the 32-byte buffer.
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

AnsiString PeerName(kj::AsyncIoStream& stream) {
  sockaddr_storage address{};
  uint length = sizeof address;
  try {
    stream.getpeername(reinterpret_cast<sockaddr*>(&address), &length);
  } catch (const kj::Exception&) {
    // A peer whose address cannot be read is logged as "?".
    return "?";
  }
  // An address family other than IPv4 and IPv6 keeps the text "?" and port 0, so the name is
  // "?:0".
  char text[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (address.ss_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    port = ntohs(in->sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
    port = ntohs(in6->sin6_port);
  }
  return AnsiString(text) + ":" + IntToStr(port);
}

// Compares without leaking where the first difference is.
bool SameToken(const AnsiString& given, const AnsiString& expected) {
  // A length mismatch sets the difference up front, but the loop still runs over every byte of the
  // given token. The time taken therefore depends on the given length, not on where bytes differ.
  // The modulo wraps the index into the expected token when the given one is longer.
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (size_t i = 0; i < given.size(); ++i)
    diff |= static_cast<unsigned char>(given[i] ^ expected[i % std::max<size_t>(expected.size(), 1)]);
  return diff == 0;
}

struct TDaemon;

// What one connection knows about itself.
struct TSessionInfo {
  // TDaemon lives in RunAppServerDaemon beyond the block in which the listener and its connections
  // are destroyed.
  TDaemon& Daemon;
  uint64_t Id;
  AnsiString Peer;
  // Calls counts create and invoke calls, and Failures counts those logged through LogFailure.
  // Objects counts the TObjectServers still alive.
  int Calls = 0;
  int Failures = 0;
  int Objects = 0;
};

struct TDaemon {
  const TDaemonSettings& Settings;
  const TDaemonLog& Log;
  // Connections counts every connection Serve has taken, refused ones included, until Closed runs.
  // NextId is incremented before use, so ids start at 1.
  int Connections = 0;
  uint64_t NextId = 0;

  void LogLine(const std::string& text) const { Log(Now() + " " + text); }
};

void LogFailure(TSessionInfo& session, const AnsiString& what, const AnsiString& why) {
  ++session.Failures;
  session.Daemon.LogLine("connection " + std::to_string(session.Id) + " (" + session.Peer +
                         "): " + QuotedExcerpt(what, 100) + " failed: " + QuotedExcerpt(why, 300));
}

// ---- Objects ----

class TObjectServer final : public kulrwire::RemoteObject::Server {
public:
  TObjectServer(std::shared_ptr<TSessionInfo> session, TDispatchRef object, AnsiString progId)
      : FSession(std::move(session)), FObject(std::move(object)), FProgId(std::move(progId)) {
    // This is kept in step with the destructor, so Objects equals the number of this connection's
    // objects still alive.
    ++FSession->Objects;
  }
  ~TObjectServer() noexcept(false) { --FSession->Objects; }

protected:
  kj::Promise<void> invoke(InvokeContext context) override {
    auto params = context.getParams();
    auto results = context.getResults();
    const TWireLimits& limits = FSession->Daemon.Settings.Limits;
    // The name stays "?" until it has passed its length check, so a failure before that point is
    // still logged with a name.
    AnsiString name = "?";
    ++FSession->Calls;
    try {
      if (params.getName().size() > limits.MaxTextBytes)
        throw EOleException(TOleErrorKind::UnknownMember, FProgId, "the member name is too long");
      name = WireText(params.getName());
      const AnsiString source = FProgId + "." + name;
      // Kinds above PropertyPut have no TInvokeKind value and are refused before the cast.
      if (params.getKind() > static_cast<uint8_t>(TInvokeKind::PropertyPut))
        throw EOleException(TOleErrorKind::TypeMismatch, source,
                            "unknown call kind " + IntToStr(params.getKind()));
      const auto kind = static_cast<TInvokeKind>(params.getKind());
      auto argBytes = params.getArgs();
      std::vector<Variant> values = DecodeCallArgs(
          std::string_view(reinterpret_cast<const char*>(argBytes.begin()), argBytes.size()), limits,
          source);
      const auto byRef = params.getByRef();
      std::vector<Variant> args;
      args.reserve(values.size());
      bool anyByRef = false;
      for (size_t i = 0; i < values.size(); ++i) {
        // There may be fewer by-ref flags than arguments; a missing flag means by value. By-ref
        // entries are made from the elements of values, whose contents are sent back below as the
        // written values, so values is not resized after this loop.
        const bool ref = i < byRef.size() && byRef[static_cast<unsigned>(i)];
        anyByRef = anyByRef || ref;
        args.push_back(ref ? Variant::ByRef(values[i]) : values[i]);
      }
      const Variant result = FObject->Invoke(name, kind, std::span<Variant>(args));
      AnsiString resultBytes;
      AnsiString writtenBytes;
      // Both answers are encoded before either is set, so a value that cannot be encoded becomes a
      // fault instead of a half-filled result.
      try {
        resultBytes = SaveVariant(result);
        if (anyByRef) writtenBytes = SaveVariant(VarArrayOf(values));
      } catch (const Exception& e) {
        throw EOleException(TOleErrorKind::TypeMismatch, source,
                            "the answer cannot be sent over the network: " + e.Message());
      }
      results.setResult(WireBytes(resultBytes));
      if (anyByRef) results.setWritten(WireBytes(writtenBytes));
    } catch (const EOleException& e) {
      LogFailure(*FSession, FProgId + "." + name, e.Message());
      // A failure goes back in the result's fault field rather than as an RPC exception, so the
      // call itself still completes normally.
      WriteFault(results.initFault(), e);
    } catch (const std::exception& e) {
      // Any other standard exception is reported as a fault of kind Exception carrying its text.
      const EOleException error(TOleErrorKind::Exception, FProgId + "." + name, e.what());
      LogFailure(*FSession, FProgId + "." + name, error.Message());
      WriteFault(results.initFault(), error);
    }
    return kj::READY_NOW;
  }

private:
  std::shared_ptr<TSessionInfo> FSession;
  TDispatchRef FObject;
  AnsiString FProgId;
};

// ---- Sessions ----

class TSessionServer final : public kulrwire::Session::Server {
public:
  explicit TSessionServer(std::shared_ptr<TSessionInfo> session) : FSession(std::move(session)) {}

protected:
  kj::Promise<void> create(CreateContext context) override {
    auto results = context.getResults();
    auto idBytes = context.getParams().getProgId();
    // An over-long program id is not converted; "?" is used for it both in the lookup and in the
    // log.
    const AnsiString progId = idBytes.size() > FSession->Daemon.Settings.Limits.MaxTextBytes
                                  ? AnsiString("?")
                                  : WireText(idBytes);
    ++FSession->Calls;
    try {
      IDispatch* object = nullptr;
      // Exceptions from the factory become CreationFailed faults. A null answer means this program
      // id is not served.
      try {
        object = CreateAppServerObject(progId.c_str(), FSession->Daemon.Settings.Store);
      } catch (const Exception& e) {
        throw EOleException(TOleErrorKind::CreationFailed, progId, e.Message());
      }
      if (object == nullptr)
        throw EOleException(TOleErrorKind::InvalidClassString, progId,
                            "the application server does not serve this program id",
                            "Invalid class string");
      results.setObject(kj::heap<TObjectServer>(FSession, TDispatchRef(object), progId));
    } catch (const EOleException& e) {
      LogFailure(*FSession, "create " + progId, e.Message());
      WriteFault(results.initFault(), e);
    }
    return kj::READY_NOW;
  }

private:
  std::shared_ptr<TSessionInfo> FSession;
};

class TGateServer final : public kulrwire::Gate::Server {
public:
  TGateServer(std::shared_ptr<TSessionInfo> session, AnsiString refusal)
      : FSession(std::move(session)), FRefusal(std::move(refusal)) {}

protected:
  kj::Promise<void> login(LoginContext context) override {
    if (!FRefusal.empty()) {
      LogFailure(*FSession, "login", FRefusal);
      // A connection over the limit is refused at login with an RPC exception, so no session is
      // ever handed out on it.
      return KJ_EXCEPTION(FAILED, FRefusal.c_str());
    }
    const AnsiString& expected = FSession->Daemon.Settings.Token;
    auto given = context.getParams().getToken();
    // With no token configured, every login is accepted, and Check allows that only on loopback
    // addresses. The length is checked before the bytes are converted.
    if (!expected.empty() &&
        (given.size() > FSession->Daemon.Settings.Limits.MaxTextBytes ||
         !SameToken(WireText(given), expected))) {
      LogFailure(*FSession, "login", "wrong or missing token");
      return KJ_EXCEPTION(FAILED, "the application server refused the token");
    }
    context.getResults().setSession(kj::heap<TSessionServer>(FSession));
    return kj::READY_NOW;
  }

private:
  std::shared_ptr<TSessionInfo> FSession;
  AnsiString FRefusal;
};

// ---- Connections ----

struct TConnection {
  TConnection(kj::Own<kj::AsyncIoStream> stream, const capnp::ReaderOptions& options,
              capnp::Capability::Client gate)
      : Stream(kj::mv(stream)),
        Network(*Stream, capnp::rpc::twoparty::Side::SERVER, options),
        Rpc(capnp::makeRpcServer(Network, kj::mv(gate))) {}
  // Members are built in this order and destroyed in reverse. The network reads the stream and the
  // RPC system runs on the network, so neither may outlive what it uses.
  kj::Own<kj::AsyncIoStream> Stream;
  capnp::TwoPartyVatNetwork Network;
  capnp::RpcSystem<capnp::rpc::twoparty::VatId> Rpc;
};

class TListener final : private kj::TaskSet::ErrorHandler {
public:
  TListener(TDaemon& daemon, kj::Own<kj::ConnectionReceiver> receiver, kj::TlsContext* tls)
      : FDaemon(daemon), FReceiver(kj::mv(receiver)), FTls(tls), FTasks(*this) {}

  kj::Promise<void> AcceptLoop() {
    return FReceiver->accept().then([this](kj::Own<kj::AsyncIoStream> stream) {
      // The peer name is read before any TLS handshake, so a failed handshake is still logged with
      // it.
      auto session = std::make_shared<TSessionInfo>(TSessionInfo{FDaemon, ++FDaemon.NextId, PeerName(*stream)});
      if (FTls == nullptr) {
        FTasks.add(Serve(kj::mv(stream), session));
      } else {
        FTasks.add(FTls->wrapServer(kj::mv(stream))
                       .then([this, session](kj::Own<kj::AsyncIoStream> secure) {
                         return Serve(kj::mv(secure), session);
                       },
                             [this, session](kj::Exception&& e) {
                               // A failed handshake never reaches Serve, so the connection count
                               // is untouched and nothing is logged as closed.
                               FDaemon.LogLine("connection " + std::to_string(session->Id) +
                                               " (" + session->Peer + "): TLS handshake failed: " +
                                               QuotedExcerpt(e.getDescription().cStr(), 200));
                             }));
      }
      // Accepting again after each connection makes the loop endless. It ends only when an accept
      // fails or the caller cancels it.
      return AcceptLoop();
    });
  }

private:
  kj::Promise<void> Serve(kj::Own<kj::AsyncIoStream> stream, std::shared_ptr<TSessionInfo> session) {
    const TWireLimits& limits = FDaemon.Settings.Limits;
    AnsiString refusal;
    // The limit is judged before this connection is counted. With MaxConnections 10 and 10
    // connections open, the eleventh is still served and counted as 11, and it learns of the
    // refusal at login.
    if (FDaemon.Connections >= limits.MaxConnections)
      refusal = "the application server has " + IntToStr(FDaemon.Connections) +
                " connections open, its limit; try again later";
    ++FDaemon.Connections;
    auto connection = kj::heap<TConnection>(kj::mv(stream), limits.ReaderOptions(),
                                            kj::heap<TGateServer>(session, refusal));
    auto done = connection->Network.onDisconnect();
    // attach keeps the connection alive until the peer disconnects. Both outcomes call Closed, so
    // the count drops again.
    return done.attach(kj::mv(connection)).then(
        [this, session]() { Closed(*session, "closed"); },
        [this, session](kj::Exception&& e) {
          Closed(*session, "broken: " + QuotedExcerpt(e.getDescription().cStr(), 200));
        });
  }

  void Closed(const TSessionInfo& session, const AnsiString& how) {
    --FDaemon.Connections;
    FDaemon.LogLine("connection " + std::to_string(session.Id) + " (" + session.Peer + ") " + how +
                    " after " + std::to_string(session.Calls) + " calls, " +
                    std::to_string(session.Failures) + " failed");
  }

  // Connection tasks whose failure no handler caught end here and are only logged.
  void taskFailed(kj::Exception&& e) override {
    FDaemon.LogLine("connection task failed: " + QuotedExcerpt(e.getDescription().cStr(), 200));
  }

  TDaemon& FDaemon;
  kj::Own<kj::ConnectionReceiver> FReceiver;
  kj::TlsContext* FTls;
  kj::TaskSet FTasks;
};

}  // namespace

void RunAppServerDaemon(const TDaemonSettings& settings, const TDaemonLog& log,
                        const std::function<void(const AnsiString& address, int port)>& onListening) {
  settings.Check();
  // Signals become events of the loop: a call is never cut in the middle.
  kj::UnixEventPort::captureSignal(SIGTERM);
  kj::UnixEventPort::captureSignal(SIGINT);
  // With SIGPIPE ignored, a write to a peer that has gone fails as an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  auto io = kj::setupAsyncIo();
  TDaemon daemon{settings, log};

  kj::Own<kj::TlsContext> tls;
  kj::Maybe<kj::TlsKeypair> keypair;
  if (!settings.CertFile.empty()) {
    try {
      // Each file is read up to 1 MiB (1u << 20 bytes). keypair is declared before tls, so it is
      // destroyed after the context that uses it.
      const std::string cert = ReadFileLimited(ToNativePath(settings.CertFile), "the certificate", 1u << 20);
      const std::string key = ReadFileLimited(ToNativePath(settings.KeyFile), "the private key", 1u << 20);
      keypair = kj::TlsKeypair{kj::TlsPrivateKey(kj::StringPtr(key.c_str())),
                               kj::TlsCertificate(kj::StringPtr(cert.c_str()))};
      kj::TlsContext::Options options;
      options.defaultKeypair = KJ_ASSERT_NONNULL(keypair);
      tls = kj::heap<kj::TlsContext>(kj::mv(options));
    } catch (const kj::Exception& e) {
      // Failures from either library become setup errors, so callers see one error type before
      // listening starts.
      throw EDaemonSetupError("the certificate or key cannot be used: " +
                              QuotedExcerpt(e.getDescription().cStr(), 200));
    } catch (const Exception& e) {
      throw EDaemonSetupError(e.Message());
    }
  }

  kj::Own<kj::ConnectionReceiver> receiver;
  try {
    auto address = io.provider->getNetwork()
                       .parseAddress(kj::StringPtr(settings.Address.c_str()),
                                     static_cast<uint>(settings.Port))
                       .wait(io.waitScope);
    receiver = address->listen();
  } catch (const kj::Exception& e) {
    throw EDaemonSetupError("cannot listen on " + settings.Address + ":" +
                            IntToStr(settings.Port) + ": " +
                            QuotedExcerpt(e.getDescription().cStr(), 200));
  }
  // This is the port actually bound. It differs from the setting when the setting is 0 and the
  // system picks one, and onListening receives it.
  const int port = static_cast<int>(receiver->getPort());
  {
    // The listener lives in this block so that it, and the connection tasks it holds, are
    // destroyed before the event loop and the daemon record.
    TListener listener(daemon, kj::mv(receiver), tls.get());
    daemon.LogLine("listening on " + settings.Address + ":" + std::to_string(port) +
                   (tls ? " with TLS" : "") +
                   (settings.Token.empty() ? "" : ", token required"));
    onListening(settings.Address, port);
    auto stop = io.unixEventPort.onSignal(SIGTERM)
                    .exclusiveJoin(io.unixEventPort.onSignal(SIGINT))
                    .then([](siginfo_t&&) {});
    // Whichever finishes first cancels the other. A signal ends the wait, while a failed accept
    // raises out of it.
    stop.exclusiveJoin(listener.AcceptLoop()).wait(io.waitScope);
    // The connections still counted here are the ones closed when the listener is destroyed at the
    // end of the block.
    daemon.LogLine("stopping: " + std::to_string(daemon.Connections) + " connections closed");
    // Answers already given go out before the connections close.
    io.provider->getTimer().afterDelay(100 * kj::MILLISECONDS).wait(io.waitScope);
  }
}
