// "CallWebService.dll" loaded by name, as the notify dialog loads it, against
// the loopback portal and against sockets that refuse or never answer: the
// body lands in the file whatever the status, only http and https are used,
// and every call is bounded.
#include "libs/CallWebService.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <string>

#include "platform/win/DynLib.h"
#include "portal/PortalServer.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class CallWebServiceTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    Lib = new TDynLib("CallWebService.dll");
    ASSERT_TRUE(Lib->Loaded()) << Lib->Error();
    Call = Lib->ProcAs<TCallWebServiceFxProc>("CallWebServiceFx");
    CallEx = Lib->ProcAs<TCallWebServiceFxExProc>("CallWebServiceFxEx");
    ErrorText = Lib->ProcAs<TCallWebServiceErrorTextProc>("CallWebServiceErrorText");
    ASSERT_TRUE(Call && CallEx && ErrorText);
    Portal = new TPortalServer;
    Portal->Start(0);
  }
  static void TearDownTestSuite() {
    delete Portal;
    delete Lib;
  }
  void SetUp() override {
    const char* base = getenv("KULR_TEST_OUTPUT");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/cws-XXXXXX";
    ::mkdir(base && *base ? base : "/tmp", 0755);
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    File = folder + "/answer.tmp";
  }

public:
  // A port on 127.0.0.1 that accepts connections into its backlog but never
  // answers; closed with the test.
  struct TSilentPort {
    int Fd = socket(AF_INET, SOCK_STREAM, 0);
    uint16_t Port = 0;
    TSilentPort() {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t length = sizeof address;
      if (bind(Fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(Fd, 4) == 0 &&
          getsockname(Fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        Port = ntohs(address.sin_port);
    }
    ~TSilentPort() { close(Fd); }
  };

protected:
  static inline TDynLib* Lib = nullptr;
  static inline TCallWebServiceFxProc Call = nullptr;
  static inline TCallWebServiceFxExProc CallEx = nullptr;
  static inline TCallWebServiceErrorTextProc ErrorText = nullptr;
  static inline TPortalServer* Portal = nullptr;
  std::string File;
};

const char kRequest[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request/>";

// Guards against the method not reaching the service, the body arriving
// altered, and the answer not being written byte for byte.
TEST_F(CallWebServiceTest, PostsRequestNamingMethodAndWritesAnswer) {
  ASSERT_EQ(Call(Portal->Address().c_str(), PortalUserMethod, kRequest, File.c_str()), CWS_OK);
  EXPECT_EQ(Portal->LastMethod(), PortalUserMethod);
  EXPECT_EQ(Portal->LastRequest(), kRequest);
  EXPECT_EQ(ReadAll(File), PortalAnswer(PortalUserMethod, kRequest, SeededPortalUsers()));
  struct stat info {};
  ASSERT_EQ(stat(File.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Guards against an HTTP error page being taken for an answer, and against
// losing what the page said (the dialog shows it after "Result:").
TEST_F(CallWebServiceTest, HttpErrorIsFailureWithBodyKept) {
  const std::string missing = "http://127.0.0.1:" + std::to_string(Portal->Port()) + "/nothing";
  EXPECT_EQ(Call(missing.c_str(), PortalUserMethod, kRequest, File.c_str()), CWS_E_HTTP);
  EXPECT_EQ(ReadAll(File), "no such service\n");
}

struct TFailRow {
  const char* Name;
  std::string Address;  // "{silent}" and "{closed}" are replaced by test ports
  int32_t Expected;
};

class CallWebServiceFailTest : public CallWebServiceTest,
                               public testing::WithParamInterface<TFailRow> {};

// Guards against schemes other than http and https reaching libcurl (a
// "file:" address would read local files), and against a call that hangs
// the host on a peer that never answers.
TEST_P(CallWebServiceFailTest, FailsWithItsCode) {
  TSilentPort silent;
  ASSERT_NE(silent.Port, 0);
  uint16_t closedPort = 0;
  {
    TSilentPort closed;  // bound, then closed: nothing listens there
    closedPort = closed.Port;
  }
  std::string address = GetParam().Address;
  if (address == "{silent}") address = "http://127.0.0.1:" + std::to_string(silent.Port) + "/";
  if (address == "{closed}") address = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
  const TCallWebServiceLimits limits{300, 600, 0};
  EXPECT_EQ(CallEx(address.c_str(), PortalUserMethod, kRequest, File.c_str(), &limits),
            GetParam().Expected);
  EXPECT_STRNE(ErrorText(GetParam().Expected), "unknown error");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CallWebServiceFailTest,
    testing::Values(TFailRow{"FileScheme", "file:///etc/passwd", CWS_E_SCHEME},
                    TFailRow{"FtpScheme", "ftp://127.0.0.1/x", CWS_E_SCHEME},
                    TFailRow{"NoScheme", "127.0.0.1:8088/portal", CWS_E_SCHEME},
                    TFailRow{"EmptyAddress", "", CWS_E_ARGUMENT},
                    TFailRow{"Refused", "{closed}", CWS_E_CONNECT},
                    TFailRow{"NeverAnswers", "{silent}", CWS_E_TIMEOUT}),
    [](const testing::TestParamInfo<TFailRow>& info) { return std::string(info.param.Name); });

// A port on 127.0.0.1 that answers its first request with a redirect to
// location, from a thread of its own.
class TRedirectPort {
public:
  TRedirectPort(int status, std::string location) {
    Thread = std::thread([this, status, location] {
      const int client = accept(Listener.Fd, nullptr, nullptr);
      if (client < 0) return;
      char buffer[4096];
      (void)read(client, buffer, sizeof buffer);
      const std::string answer = "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
                                 "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)write(client, answer.data(), answer.size());
      close(client);
    });
  }
  ~TRedirectPort() {
    shutdown(Listener.Fd, SHUT_RDWR);
    Thread.join();
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(Listener.Port) + "/"; }

private:
  CallWebServiceTest::TSilentPort Listener;
  std::thread Thread;
};

// Guards against a redirect leading to a scheme other than http and https
// (a "file:" target would read local files), and against a redirect that
// keeps the method not being followed.
TEST_F(CallWebServiceTest, RedirectsFollowedToHttpOnly) {
  {
    TRedirectPort toFile(302, "file:///etc/passwd");
    EXPECT_EQ(Call(toFile.Address().c_str(), PortalUserMethod, kRequest, File.c_str()), CWS_E_SCHEME);
    EXPECT_EQ(ReadAll(File).find("root:"), std::string::npos);
  }
  TRedirectPort toPortal(307, Portal->Address());
  ASSERT_EQ(Call(toPortal.Address().c_str(), PortalUserMethod, kRequest, File.c_str()), CWS_OK);
  EXPECT_EQ(Portal->LastRequest(), kRequest);
  EXPECT_NE(ReadAll(File).find("<Status code=\"0\""), std::string::npos);
}

// Guards against an endless or huge answer filling the disk.
TEST_F(CallWebServiceTest, BodyOverLimitStops) {
  const TCallWebServiceLimits limits{0, 0, 100};
  EXPECT_EQ(CallEx(Portal->Address().c_str(), PortalUserMethod, kRequest, File.c_str(), &limits),
            CWS_E_TOO_LARGE);
  EXPECT_LE(ReadAll(File).size(), 100u);
}

// Guards against writing through a link planted at the file's name, and
// against a header injected through the method name.
TEST_F(CallWebServiceTest, RefusesLinkedFileAndLineBreakInMethod) {
  const std::string target = File + ".target";
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), File.c_str()), 0);
  EXPECT_EQ(Call(Portal->Address().c_str(), PortalUserMethod, kRequest, File.c_str()), CWS_E_FILE);
  EXPECT_EQ(ReadAll(target), "keep");
  EXPECT_EQ(Call(Portal->Address().c_str(), "A\r\nX-Evil: 1", kRequest, (File + "2").c_str()),
            CWS_E_ARGUMENT);
  EXPECT_EQ(Call(nullptr, PortalUserMethod, kRequest, File.c_str()), CWS_E_ARGUMENT);
}

}  // namespace
