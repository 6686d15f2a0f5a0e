// The application server over the network, against the daemon as a real
// process: the token, TLS off loopback, timeouts, broken and hostile peers,
// the limits of one call, the connection cap, a clean stop, the wire form of
// arguments, and TSocketConnection reaching the daemon directly or through
// the object broker's list.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppServerTestSupport.h"
#include "platform/com/OleCall.h"
#include "platform/com/OleTestSupport.h"
#include "platform/data/AppServerWire.h"
#include "platform/data/Fields.h"
#include "platform/data/SConnect.h"
#include "platform/rtl/ExpectThrow.h"
#include "platform/rtl/VariantStream.h"
#include "platform/vcl/Object.h"

#ifndef KULR_TEST_TLS_DIR
#error "the build passes the test certificates' folder in KULR_TEST_TLS_DIR"
#endif

namespace {

const std::string kTlsDir = KULR_TEST_TLS_DIR;

// A loopback socket: listening but never accepting (a peer that never
// answers), or closed again (a port nobody listens on).
class TRawSocket {
public:
  explicit TRawSocket(bool listening) {
    FFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length);
    FPort = ntohs(address.sin_port);
    if (listening) listen(FFd, 4);
    else Close();
  }
  ~TRawSocket() { Close(); }
  int Port() const { return FPort; }
  void Close() {
    if (FFd >= 0) close(FFd);
    FFd = -1;
  }

private:
  int FFd = -1;
  int FPort = 0;
};

// Sends bytes to port and closes, as a broken or hostile peer does.
void SendAndClose(int port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

class RemoteServerTest : public ::testing::Test {
protected:
  std::unique_ptr<TDaemonProcess> StartDaemon(std::vector<std::string> args = {}) {
    return std::make_unique<TDaemonProcess>(FInstall.FDir / "daemon.log", std::move(args));
  }

  static TRemoteOptions Options(const AnsiString& token = "") {
    TRemoteOptions options;
    options.Token = token;
    options.ConnectTimeoutMs = 3000;
    options.CallTimeoutMs = 5000;
    return options;
  }

  static Variant Server(int port, const TRemoteOptions& options = Options()) {
    return CreateRemoteObject(ConnectAppServer("localhost", port, options), ReportServerProgId);
  }

  static int32_t SQLType(const Variant& server) { return OleCall(server, "SQLType").AsInteger(); }

  TAppServerInstall FInstall;
};

// ---- Token ----

struct TTokenRow {
  const char* Name;
  const char* Token;
  bool Accepted;
};

void PrintTo(const TTokenRow& row, std::ostream* os) { *os << row.Name; }

class RemoteTokenTest : public RemoteServerTest, public ::testing::WithParamInterface<TTokenRow> {};

INSTANTIATE_TEST_SUITE_P(Tokens, RemoteTokenTest,
                         ::testing::Values(TTokenRow{"Missing", "", false},
                                           TTokenRow{"Wrong", "s3creT", false},
                                           TTokenRow{"Longer", "s3cret!", false},
                                           TTokenRow{"Right", "s3cret", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Guards against an object handed out without the shared token.
TEST_P(RemoteTokenTest, OnlyTheRightTokenGetsAnObject) {
  FInstall.FDir.WriteFile("token", "s3cret\n");
  auto daemon = StartDaemon({"--token-file", FInstall.FDir / "token"});
  if (GetParam().Accepted) {
    EXPECT_EQ(SQLType(Server(daemon->Port(), Options(GetParam().Token))), ReportServerSQLType);
  } else {
    ExpectThrowWith<EDatabaseError>([&] { Server(daemon->Port(), Options(GetParam().Token)); },
                                    "refused the token");
    EXPECT_NE(daemon->Log().find("wrong or missing token"), std::string::npos) << daemon->Log();
  }
}

// ---- Settings the daemon refuses ----

struct TSetupRow {
  const char* Name;
  std::vector<std::string> Args;
  const char* Fragment;
};

void PrintTo(const TSetupRow& row, std::ostream* os) { *os << row.Name; }

class RemoteSetupTest : public RemoteServerTest, public ::testing::WithParamInterface<TSetupRow> {};

INSTANTIATE_TEST_SUITE_P(
    Refused, RemoteSetupTest,
    ::testing::Values(
        TSetupRow{"OffLoopbackPlain", {"--address", "0.0.0.0", "--port", "0"}, "refusing to listen on 0.0.0.0"},
        TSetupRow{"OffLoopbackTlsWithoutToken",
                  {"--address", "0.0.0.0", "--port", "0", "--cert", kTlsDir + "/server.crt", "--key",
                   kTlsDir + "/server.key"},
                  "needs TLS (certificate and key files) and a shared token"},
        TSetupRow{"CertificateWithoutKey", {"--port", "0", "--cert", kTlsDir + "/server.crt"}, "both a certificate"},
        TSetupRow{"MissingKeyFile",
                  {"--port", "0", "--cert", kTlsDir + "/server.crt", "--key", kTlsDir + "/missing.key"},
                  "missing.key"},
        TSetupRow{"BadPort", {"--port", "x"}, "bad option"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a daemon that serves in the clear off this machine, or
// starts on settings it cannot honour, instead of exiting with the reason.
TEST_P(RemoteSetupTest, DaemonRefusesToStart) {
  const auto [code, log] = RunDaemonToExit(FInstall.FDir / "setup.log", GetParam().Args);
  EXPECT_NE(code, 0);
  EXPECT_NE(log.find(GetParam().Fragment), std::string::npos) << log;
}

// ---- TLS ----

// Guards against TLS that does not protect: the daemon's own certificate is
// accepted, another one or a client speaking in the clear gets no session.
TEST_F(RemoteServerTest, TlsConnectsOnlyWithTheTrustedCertificate) {
  auto daemon = StartDaemon({"--cert", kTlsDir + "/server.crt", "--key", kTlsDir + "/server.key"});
  TRemoteOptions options = Options();
  options.CAFile = kTlsDir + "/server.crt";
  options.TlsHostName = "localhost";
  EXPECT_EQ(SQLType(Server(daemon->Port(), options)), ReportServerSQLType);

  options.CAFile = kTlsDir + "/other.crt";
  ExpectThrowWith<EDatabaseError>([&] { Server(daemon->Port(), options); },
                                  "Cannot connect to the application server at localhost:");
  options.CAFile = kTlsDir + "/missing.crt";
  ExpectThrowWith<EDatabaseError>([&] { Server(daemon->Port(), options); }, "missing.crt");
  TRemoteOptions plain = Options();
  plain.ConnectTimeoutMs = 1000;
  EXPECT_THROW(Server(daemon->Port(), plain), EDatabaseError);
  // The daemon still serves.
  options.CAFile = kTlsDir + "/server.crt";
  EXPECT_EQ(SQLType(Server(daemon->Port(), options)), ReportServerSQLType);
}

// ---- Timeouts and broken peers ----

// Guards against a client that hangs on a server that accepts but never
// answers, or on one that stops in the middle of a session.
TEST_F(RemoteServerTest, SilentServerTimesOut) {
  TRawSocket silent(true);
  TRemoteOptions options = Options();
  options.ConnectTimeoutMs = 300;
  ExpectThrowWith<EDatabaseError>([&] { Server(silent.Port(), options); },
                                  "localhost:" + std::to_string(silent.Port()) +
                                      ": no answer within 300 ms");

  auto daemon = StartDaemon();
  options.CallTimeoutMs = 300;
  const Variant server = Server(daemon->Port(), options);
  kill(daemon->Pid(), SIGSTOP);
  const EOleException first = CatchOle([&] { SQLType(server); });
  EXPECT_NE(first.Message().find("no answer within 300 ms"), std::string::npos) << first.Message();
  // The connection is given up: the next call fails at once, saying why.
  const EOleException second = CatchOle([&] { SQLType(server); });
  EXPECT_NE(second.Message().find("no answer within 300 ms"), std::string::npos) << second.Message();
  kill(daemon->Pid(), SIGCONT);
  EXPECT_EQ(SQLType(Server(daemon->Port())), ReportServerSQLType);
}

// Guards against a crash or a hang when a peer breaks: a client whose
// daemon dies gets an error naming it; a daemon fed garbage or a cut
// message keeps serving others.
TEST_F(RemoteServerTest, BrokenPeersAreSurvived) {
  auto daemon = StartDaemon();
  const Variant server = Server(daemon->Port());
  std::string garbage(65536, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919u) >> 3);
  SendAndClose(daemon->Port(), garbage);
  SendAndClose(daemon->Port(), std::string("\x00\x00\x00\x00\x10\x00\x00\x00\x01\x02", 10));  // cut
  SendAndClose(daemon->Port(), std::string("\x00\x00\x00\x00\xff\xff\xff\x7f", 8));  // huge size
  EXPECT_EQ(SQLType(server), ReportServerSQLType);
  EXPECT_EQ(SQLType(Server(daemon->Port())), ReportServerSQLType);

  daemon->Stop(SIGKILL);
  const EOleException e = CatchOle([&] { SQLType(server); });
  EXPECT_EQ(e.Kind(), TOleErrorKind::Exception);
  EXPECT_NE(e.Message().find("localhost:" + std::to_string(daemon->Port())), std::string::npos)
      << e.Message();
}

// ---- Limits ----

Variant Nested(int depth) {
  Variant value = int32_t{1};
  for (int i = 0; i < depth; ++i) value = VarArrayOf({value});
  return value;
}

struct TLimitRow {
  const char* Name;
  std::vector<Variant> Args;
  TOleErrorKind Kind;
  const char* Fragment;
};

void PrintTo(const TLimitRow& row, std::ostream* os) { *os << row.Name; }

class RemoteLimitTest : public RemoteServerTest, public ::testing::WithParamInterface<TLimitRow> {};

INSTANTIATE_TEST_SUITE_P(
    Limits, RemoteLimitTest,
    ::testing::Values(
        TLimitRow{"HugeValue", {AnsiString(5000, 'x')}, TOleErrorKind::TypeMismatch,
                  "more than the server's limit of 4096"},
        TLimitRow{"DeepNesting", {Nested(20)}, TOleErrorKind::TypeMismatch,
                  "nest arrays 20 deep, deeper than the server's limit of 16"},
        TLimitRow{"TooManyArguments", std::vector<Variant>(65, Variant(int32_t{1})),
                  TOleErrorKind::BadArgCount, "65 arguments, more than the server's limit of 64"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a call beyond a limit reaching the object, failing without
// saying which limit, or taking the connection down with it.
TEST_P(RemoteLimitTest, CallBeyondALimitFailsAndTheConnectionStays) {
  auto daemon = StartDaemon({"--max-value-bytes", "4096"});
  const Variant server = Server(daemon->Port());
  std::vector<Variant> args = GetParam().Args;
  const EOleException e = CatchOle([&] { OleInvoke(server, "SQLType", TInvokeKind::Method, args); });
  EXPECT_EQ(e.Kind(), GetParam().Kind) << e.Message();
  EXPECT_NE(e.Description().find(GetParam().Fragment), std::string::npos) << e.Description();
  EXPECT_EQ(SQLType(server), ReportServerSQLType);
}

// Guards against the daemon taking more connections than its cap, or never
// taking one again once a slot is free.
TEST_F(RemoteServerTest, ConnectionsBeyondTheCapAreRefused) {
  auto daemon = StartDaemon({"--max-connections", "1"});
  Variant first = Server(daemon->Port());
  ExpectThrowWith<EDatabaseError>([&] { Server(daemon->Port()); }, "connections open, its limit");
  first = Variant();
  bool again = false;
  for (int i = 0; i < 50 && !again; ++i) {
    try {
      again = SQLType(Server(daemon->Port())) == ReportServerSQLType;
    } catch (const EDatabaseError&) {
      usleep(20000);
    }
  }
  EXPECT_TRUE(again) << daemon->Log();
}

// Guards against SIGTERM killing the daemon without a clean exit, and
// against a connection that is never logged.
TEST_F(RemoteServerTest, StopsCleanlyOnSigtermAndLogsConnections) {
  auto daemon = StartDaemon();
  {
    const Variant server = Server(daemon->Port());
    EXPECT_THROW(OleCall(server, "NoSuchMember"), EOleException);
  }
  const Variant open = Server(daemon->Port());
  EXPECT_EQ(SQLType(open), ReportServerSQLType);
  const int status = daemon->Stop(SIGTERM);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string log = daemon->Log();
  EXPECT_NE(log.find("NoSuchMember\" failed"), std::string::npos) << log;
  EXPECT_NE(log.find(") closed after 2 calls, 1 failed"), std::string::npos) << log;
  EXPECT_NE(log.find("stopping"), std::string::npos) << log;
}

// Guards against an unknown program id passing for an object, or arriving
// as anything but the error creation raises in process.
TEST_F(RemoteServerTest, UnknownProgramIdIsTheInProcessError) {
  auto daemon = StartDaemon();
  const auto link = ConnectAppServer("localhost", daemon->Port(), Options());
  const EOleException e = CatchOle([&] { CreateRemoteObject(link, "Nobody.Serves"); });
  EXPECT_EQ(e.Kind(), TOleErrorKind::InvalidClassString);
  EXPECT_EQ(e.Message(), "Invalid class string");
  EXPECT_EQ(SQLType(CreateRemoteObject(link, ReportServerProgId)), ReportServerSQLType);
}

// ---- The wire form ----

// Guards against a byte string turning wide (or the reverse) on the wire,
// against a by-reference argument sent as a reference, and against a change
// of the stream that peers of another build would misread.
TEST(AppServerWireTest, ArgumentsTravelAsTheVariantStream) {
  Variant seven = int32_t{7};
  const std::vector<Variant> args = {AnsiString("\xB7\xBD"), WideString(u"\u65B9"), Variant::ByRef(seven)};
  const AnsiString expected(
      "KV\x01"
      "\x20\x01\x00\x00\x00\x00\x02\x00\x00\x00"  // 0-based array of three
      "\x10\x02\x00\x00\x00\xB7\xBD"              // byte string, two bytes
      "\x08\x01\x00\x00\x00\xB9\x65"              // wide string, one unit
      "\x03\x07\x00\x00\x00",                     // Integer 7
      32);
  EXPECT_EQ(EncodeCallArgs(args, "T.M"), expected);
  const std::vector<Variant> back = DecodeCallArgs(expected, TWireLimits(), "T.M");
  ASSERT_EQ(back.size(), 3u);
  EXPECT_NE(back[0].GetIf<AnsiString>(), nullptr);
  EXPECT_NE(back[1].GetIf<WideString>(), nullptr);
  EXPECT_EQ(back[2].VarType(), Variant(int32_t{7}).VarType());
}

struct TDecodeRow {
  const char* Name;
  std::string Bytes;
  const char* Fragment;
};

void PrintTo(const TDecodeRow& row, std::ostream* os) { *os << row.Name; }

class AppServerWireDecodeTest : public ::testing::TestWithParam<TDecodeRow> {};

INSTANTIATE_TEST_SUITE_P(
    Hostile, AppServerWireDecodeTest,
    ::testing::Values(TDecodeRow{"NotAStream", "garbage", "the arguments cannot be read"},
                      TDecodeRow{"Scalar", SaveVariant(int32_t{1}), "not a 0-based list"},
                      TDecodeRow{"OneBased", SaveVariant(VarArrayCreate({1, 2})), "not a 0-based list"},
                      TDecodeRow{"TwoDimensions", SaveVariant(VarArrayCreate({0, 1, 0, 1})), "not a 0-based list"},
                      TDecodeRow{"EmptyButWide",
                                 std::string("KV\x01\x20\x01\x00\x00\x00\x00\x00\x00\x00\x00"
                                             "\x20\x02\x00\x00\x00\x00\x00\x00\xf0\x00"
                                             "\x00\x00\x00\x00\xff\xff\xff\xff", 31),
                                 "array dimension of 15728641 elements"},
                      TDecodeRow{"CutShort", SaveVariant(VarArrayOf({"abc"})).substr(0, 15),
                                 "the arguments cannot be read"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against bytes from a peer reaching an object without being a
// proper argument list.
TEST_P(AppServerWireDecodeTest, RefusesWhatIsNotAnArgumentList) {
  const EOleException e = CatchOle([&] { DecodeCallArgs(GetParam().Bytes, TWireLimits(), "T.M"); });
  EXPECT_EQ(e.Kind(), TOleErrorKind::TypeMismatch);
  EXPECT_NE(e.Description().find(GetParam().Fragment), std::string::npos) << e.Description();
}

// ---- TSocketConnection ----

// Guards against the form's connection not reaching the daemon, and against
// the object broker's list stopping at a server that does not answer.
TEST_F(RemoteServerTest, SocketConnectionReachesTheDaemonDirectlyAndThroughTheBroker) {
  auto daemon = StartDaemon();
  TComponent owner(nullptr);
  auto* connection = NewObject<TSocketConnection>(&owner);
  connection->SetServerName(ReportServerProgId);
  connection->SetRemoteOptions(Options());
  connection->SetAddress("localhost");
  connection->SetPort(daemon->Port());
  connection->Open();
  ASSERT_TRUE(connection->Connected());
  EXPECT_EQ(SQLType(connection->AppServer()), ReportServerSQLType);
  connection->Close();

  TRawSocket dead(false);
  auto* broker = NewObject<TSimpleObjectBroker>(&owner);
  broker->AddServer("localhost", dead.Port());
  broker->AddServer("localhost", 1, false);
  broker->AddServer("localhost", daemon->Port());
  connection->SetAddress("");
  connection->SetObjectBroker(broker);
  connection->Open();
  ASSERT_TRUE(connection->Connected());
  EXPECT_EQ(SQLType(connection->AppServer()), ReportServerSQLType);
  connection->Close();

  daemon->Stop(SIGKILL);
  ExpectThrowWith<EDatabaseError>([&] { connection->Open(); },
                                  "No server of the object broker answered: Cannot connect to the "
                                  "application server at localhost:" + std::to_string(dead.Port()));
  EXPECT_FALSE(connection->Connected());
}

}  // namespace
