/*
 * Opens logged-in Cap'n Proto RPC connections to the application server and wraps each object
 * created there in a local IDispatch whose Invoke forwards the call by name. A TRemoteLink holds
 * the thread's event loop, the optional TLS context, the stream, the two-party network, the RPC
 * system and the session capability; Connect builds them in that order and the destructor lets go
 * of the session first and the event loop last. Every call waits through TRemoteLink::Wait, which
 * races the promise against a timer and records any failure in FBroken, after which CheckUsable
 * refuses each further call at once. CreateRemoteObject asks the session for an object and hands
 * it to TRemoteDispatch, which shares ownership of the link, so the connection stays open while
 * the caller or any of its objects holds it.
 */
#include "platform/data/RemoteServer.h"

#include <capnp/rpc-twoparty.h>
#include <kj/async-io.h>
#include <kj/compat/tls.h>
#include <kj/timer.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/com/ComObj.h"
#include "platform/data/AppServerWire.h"
#include "platform/data/Fields.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/VariantStream.h"
#include "platform/win/FileRead.h"
#include "platform/win/IniFiles.h"
#include "platform/win/Paths.h"

namespace {

// One event loop per thread, shared by the thread's connections and kept
// while any of them is open.
struct TIoContext {
  // kj::setupAsyncIo installs an event loop on the calling thread, and a thread can run only one,
  // so links on the same thread share this context through ThreadIo.
  kj::AsyncIoContext Io = kj::setupAsyncIo();
};

// Returns the thread's live context or makes a new one; the weak_ptr lets the loop go once the
// last link on the thread releases it, and a later link then sets up a fresh one.
std::shared_ptr<TIoContext> ThreadIo() {
  thread_local std::weak_ptr<TIoContext> current;
  std::shared_ptr<TIoContext> context = current.lock();
  if (!context) {
    context = std::make_shared<TIoContext>();
    current = context;
  }
  return context;
}

// A peer's text for a message: short and escaped.
AnsiString Cause(const kj::Exception& e) {
  // The peer's description is cut to a quoted excerpt bounded by 200, so a server's text cannot
  // flood an error message.
  return QuotedExcerpt(std::string_view(e.getDescription().cStr()), 200);
}

// Thrown by Wait only when its own timer fired; the callers catch it next to kj::Exception and
// report both through FBroken.
class ERemoteTimeout : public Exception {
public:
  using Exception::Exception;
};

}  // namespace

bool IsLoopbackAddress(const AnsiString& address) {
  const AnsiString a = LowerCase(Trim(address));
  return a == "localhost" || a == "::1" || a == "[::1]" || a.rfind("127.", 0) == 0;
}

TRemoteOptions RemoteOptionsFromProfile() {
  TRemoteOptions options;
  const THelmarIniC profile;
  // Without a profile file the TRemoteOptions defaults stand: no token, no TLS, 5000 ms to connect
  // and 60000 ms per call.
  if (profile.ProfileFile().empty()) return options;
  const TIniFile ini(profile.ProfileFile());
  constexpr char kSection[] = "Server Information";
  options.Token = ini.ReadString(kSection, "ServerToken", "");
  options.CAFile = ini.ReadString(kSection, "ServerCAFile", "");
  options.TlsHostName = Trim(ini.ReadString(kSection, "ServerTlsName", ""));
  const int connect = ini.ReadInteger(kSection, "ConnectTimeout", 0);
  // The profile gives seconds, stored as milliseconds: ConnectTimeout=10 gives 10000 ms, while 0
  // or 7200 (outside 1..3600) keeps 5000 ms; CallTimeout is bounded by 1..86400 the same way.
  if (connect > 0 && connect <= 3600) options.ConnectTimeoutMs = connect * 1000;
  const int call = ini.ReadInteger(kSection, "CallTimeout", 0);
  if (call > 0 && call <= 86400) options.CallTimeoutMs = call * 1000;
  return options;
}

// ---- TRemoteLink ----

class TRemoteLink {
public:
  // Records the constructing thread's id; CheckUsable refuses every call from any other thread.
  TRemoteLink(AnsiString address, int port, TRemoteOptions options)
      : FIo(ThreadIo()), FAddress(std::move(address)), FPort(port), FOptions(std::move(options)),
        FThread(std::this_thread::get_id()) {}

  // The session and RPC system use the network, which uses the stream, and all run on the event
  // loop, so they are released here before the remaining members, with FIo last.
  ~TRemoteLink() {
    // The session and the connection go first, then the event loop (FIo).
    FSession = nullptr;
    FRpc = nullptr;
    FNetwork = nullptr;
    FStream = nullptr;
  }

  AnsiString Name() const { return FAddress + ":" + IntToStr(FPort); }
  const TRemoteOptions& Options() const { return FOptions; }

  void Connect();

  // Waits for promise, at most timeoutMs. Raises ERemoteTimeout after the
  // timeout and kj::Exception for the promise's failure; either marks the
  // connection broken.
  template <class T>
  T Wait(kj::Promise<T>&& promise, int timeoutMs) {
    // The timer's branch turns into an OVERLOADED exception with a marker text; exclusiveJoin
    // takes whichever promise finishes first and cancels the other, e.g. a call still pending
    // after 5000 ms yields the timeout.
    auto timeout = FIo->Io.provider->getTimer().afterDelay(timeoutMs * kj::MILLISECONDS).then(
        []() -> kj::Promise<T> { return KJ_EXCEPTION(OVERLOADED, "kulr: timed out"); });
    try {
      return promise.exclusiveJoin(kj::mv(timeout)).wait(FIo->Io.waitScope);
    } catch (const kj::Exception& e) {
      // A timeout needs both the type and the marker prefix, so an OVERLOADED failure from the
      // peer is reported with its own cause.
      const bool timedOut = e.getType() == kj::Exception::Type::OVERLOADED &&
                            kj::StringPtr(e.getDescription()).startsWith("kulr: timed out");
      // Every failure is kept in FBroken, which makes the link refuse all later calls with this
      // cause.
      FBroken = timedOut ? "no answer within " + IntToStr(timeoutMs) + " ms" : Cause(e);
      if (timedOut) throw ERemoteTimeout(FBroken);
      throw;
    }
  }

  // Raises EOleException for a call from another thread or on a broken
  // connection.
  void CheckUsable(const AnsiString& source) const {
    // A kj event loop belongs to its thread, so a call from elsewhere is refused before any
    // capability is touched.
    if (std::this_thread::get_id() != FThread)
      throw EOleException(TOleErrorKind::Exception, source,
                          "the connection to the application server at " + Name() +
                              " belongs to another thread");
    if (!FBroken.empty())
      throw EOleException(TOleErrorKind::Exception, source,
                          "the connection to the application server at " + Name() +
                              " failed: " + FBroken);
  }

  // Used right after Wait failed and set FBroken, so the text carries the cause just seen.
  EOleException CallFailure(const AnsiString& source) const {
    return EOleException(TOleErrorKind::Exception, source,
                         "the application server at " + Name() + " failed: " + FBroken);
  }

  kulrwire::Session::Client& Session() { return FSession; }
  // Runs ready event-loop work without blocking, such as sending a queued release; skipped on a
  // broken link or another thread.
  void Flush() {
    if (FBroken.empty() && FThread == std::this_thread::get_id()) FIo->Io.waitScope.poll();
  }

private:
  std::shared_ptr<TIoContext> FIo;
  AnsiString FAddress;
  int FPort;
  TRemoteOptions FOptions;
  std::thread::id FThread;
  AnsiString FBroken;
  kj::Own<kj::TlsContext> FTls;
  std::vector<kj::TlsCertificate> FTrusted;
  kj::Own<kj::AsyncIoStream> FStream;
  kj::Own<capnp::TwoPartyVatNetwork> FNetwork;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> FRpc;
  kulrwire::Session::Client FSession = nullptr;
};

void TRemoteLink::Connect() {
  // TLS is chosen by the CA file alone; a TlsHostName without a CA file does not turn it on.
  const bool tls = !FOptions.CAFile.empty();
  const AnsiString where = "Cannot connect to the application server at " + Name();
  if (!tls && !IsLoopbackAddress(FAddress))
    throw EDatabaseError(where + ": an address off this machine needs TLS, and the client "
                                 "profile names no certificate to trust (ServerCAFile)");
  if (tls) {
    std::string pem;
    try {
      // The certificate file is read up to 1u << 20 = 1048576 bytes; a read failure becomes
      // EDatabaseError with the connection's prefix.
      pem = ReadFileLimited(ToNativePath(FOptions.CAFile), "the server certificate", 1u << 20);
    } catch (const std::exception& e) {
      throw EDatabaseError(where + ": " + e.what());
    }
    try {
      // FTrusted keeps the certificates alive because the options only point at them; with the
      // system trust store off, only these certificates are accepted.
      FTrusted.emplace_back(kj::StringPtr(pem.c_str()));
      kj::TlsContext::Options tlsOptions;
      tlsOptions.useSystemTrustStore = false;
      tlsOptions.trustedCertificates = kj::ArrayPtr<const kj::TlsCertificate>(FTrusted.data(), FTrusted.size());
      FTls = kj::heap<kj::TlsContext>(kj::mv(tlsOptions));
    } catch (const kj::Exception& e) {
      throw EDatabaseError(where + ": the certificate file " + QuotedExcerpt(FOptions.CAFile) +
                           " cannot be used: " + Cause(e));
    }
  }
  try {
    auto& network = FIo->Io.provider->getNetwork();
    // Address lookup, TCP connect, TLS handshake and login each get the full connect timeout, so
    // with 5000 ms connecting can take up to 20000 ms in all.
    kj::Own<kj::NetworkAddress> address =
        Wait(network.parseAddress(kj::StringPtr(FAddress.c_str()), static_cast<uint>(FPort)),
             FOptions.ConnectTimeoutMs);
    FStream = Wait(address->connect(), FOptions.ConnectTimeoutMs);
    if (tls) {
      // The server certificate is checked against TlsHostName when set, otherwise against the
      // address as given.
      const AnsiString host = FOptions.TlsHostName.empty() ? FAddress : FOptions.TlsHostName;
      FStream = Wait(FTls->wrapClient(kj::mv(FStream), kj::StringPtr(host.c_str())),
                     FOptions.ConnectTimeoutMs);
    }
    // Answers (a lookup's rows, a provider's packet) may be larger than
    // what a call may send; they are still read within a bound.
    TWireLimits limits;
    // 32u << 20 = 33554432 bytes per value, larger than a call may send.
    limits.MaxValueBytes = 32u << 20;
    FNetwork = kj::heap<capnp::TwoPartyVatNetwork>(*FStream, capnp::rpc::twoparty::Side::CLIENT,
                                                   limits.ReaderOptions());
    FRpc = kj::heap<capnp::RpcSystem<capnp::rpc::twoparty::VatId>>(capnp::makeRpcClient(*FNetwork));
    // The bootstrap VatId names the server side; the message's first segment starts in four words
    // on the stack.
    capnp::word scratch[4] = {};
    capnp::MallocMessageBuilder message(scratch);
    auto server = message.getRoot<capnp::rpc::twoparty::VatId>();
    server.setSide(capnp::rpc::twoparty::Side::SERVER);
    // The bootstrap capability is only the gate; the session used for every later request comes
    // from a successful login.
    auto gate = FRpc->bootstrap(server).castAs<kulrwire::Gate>();
    auto login = gate.loginRequest();
    login.setToken(WireBytes(FOptions.Token));
    auto response = Wait(login.send(), FOptions.ConnectTimeoutMs);
    FSession = response.getSession();
  } catch (const ERemoteTimeout&) {
    throw EDatabaseError(where + ": " + FBroken);
  } catch (const kj::Exception&) {
    throw EDatabaseError(where + ": " + FBroken);
  }
}

std::shared_ptr<TRemoteLink> ConnectAppServer(const AnsiString& address, int port,
                                              const TRemoteOptions& options) {
  // Shared because each object created on this link keeps a reference; the connection closes when
  // the caller and all objects let go.
  auto link = std::make_shared<TRemoteLink>(address, port, options);
  link->Connect();
  return link;
}

AnsiString RemoteLinkName(const TRemoteLink& link) { return link.Name(); }

// ---- The stand-in ----

namespace {

// Reference counted through FRefs; deletes itself when the last reference is released.
class TRemoteDispatch final : public IDispatch {
public:
  TRemoteDispatch(std::shared_ptr<TRemoteLink> link, kulrwire::RemoteObject::Client object,
                  AnsiString progId)
      : FLink(std::move(link)), FObject(kj::mv(object)), FProgId(std::move(progId)) {}

  // The increment can be relaxed; the decrement is acq_rel so the thread that deletes sees every
  // earlier write to the object.
  void AddRef() noexcept override { FRefs.fetch_add(1, std::memory_order_relaxed); }
  void Release() noexcept override {
    if (FRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  AnsiString DispatchClassName() const override { return FProgId; }

  Variant Invoke(const AnsiString& name, TInvokeKind kind, std::span<Variant> args) override;

private:
  // Dropping FObject queues the release of the remote object; Flush sends it now, and its failure
  // is swallowed because the destructor is noexcept.
  ~TRemoteDispatch() noexcept override {
    FObject = nullptr;
    try {
      FLink->Flush();  // the release goes out now, not with the next call
    } catch (...) {
    }
  }

  std::atomic<int> FRefs{0};
  std::shared_ptr<TRemoteLink> FLink;
  kulrwire::RemoteObject::Client FObject;
  AnsiString FProgId;
};

Variant TRemoteDispatch::Invoke(const AnsiString& name, TInvokeKind kind, std::span<Variant> args) {
  const AnsiString source = FProgId + "." + name;
  FLink->CheckUsable(source);
  bool anyByRef = false;
  // Remembered so write-back is decoded only when some argument was passed by reference.
  for (const Variant& arg : args) anyByRef = anyByRef || arg.IsByRef();
  const AnsiString stream = EncodeCallArgs(args, source);
  auto request = FObject.invokeRequest();
  request.setName(WireBytes(name));
  request.setKind(static_cast<uint8_t>(kind));
  request.setArgs(WireBytes(stream));
  // One flag per argument position tells the server which arguments to write back.
  auto byRef = request.initByRef(static_cast<unsigned>(args.size()));
  for (size_t i = 0; i < args.size(); ++i) byRef.set(static_cast<unsigned>(i), args[i].IsByRef());

  // A Maybe because the response type has no empty state; it is filled only when Wait returns.
  kj::Maybe<capnp::Response<kulrwire::RemoteObject::InvokeResults>> answer;
  try {
    answer = FLink->Wait(request.send(), FLink->Options().CallTimeoutMs);
  } catch (const ERemoteTimeout&) {
    throw FLink->CallFailure(source);
  } catch (const kj::Exception&) {
    throw FLink->CallFailure(source);
  }
  // Wait either returned or threw, so the answer is set here.
  auto& response = KJ_ASSERT_NONNULL(answer);
  // The server object's fault is raised before any written value or result is read.
  RaiseFault(response.getFault());
  try {
    // Written values arrive as one array indexed by argument position, and only by-reference
    // arguments take their element, e.g. with arguments 0 and 2 by reference they take written[0]
    // and written[2].
    if (anyByRef && response.hasWritten()) {
      const Variant written = LoadVariant(std::string_view(
          reinterpret_cast<const char*>(response.getWritten().begin()), response.getWritten().size()));
      for (size_t i = 0; i < args.size(); ++i)
        if (args[i].IsByRef()) args[i].Assign(written[static_cast<int32_t>(i)]);
    }
    return LoadVariant(std::string_view(reinterpret_cast<const char*>(response.getResult().begin()),
                                        response.getResult().size()));
  } catch (const Exception& e) {
    throw EOleException(TOleErrorKind::Exception, source,
                        "the application server at " + RemoteLinkName(*FLink) +
                            " sent an answer that cannot be read: " + e.Message());
  }
}

}  // namespace

Variant CreateRemoteObject(const std::shared_ptr<TRemoteLink>& link, const AnsiString& progId) {
  // Checked before the request is built, so a broken link or another thread fails at once with the
  // program id as the source.
  link->CheckUsable(progId);
  auto request = link->Session().createRequest();
  request.setProgId(WireBytes(progId));
  kj::Maybe<capnp::Response<kulrwire::Session::CreateResults>> answer;
  try {
    answer = link->Wait(request.send(), link->Options().CallTimeoutMs);
  } catch (const ERemoteTimeout&) {
    throw link->CallFailure(progId);
  } catch (const kj::Exception&) {
    throw link->CallFailure(progId);
  }
  auto& response = KJ_ASSERT_NONNULL(answer);
  RaiseFault(response.getFault());
  // The new object holds the link, keeping the connection open as long as the object lives.
  return Variant(TDispatchRef(new TRemoteDispatch(link, response.getObject(), progId)));
}
