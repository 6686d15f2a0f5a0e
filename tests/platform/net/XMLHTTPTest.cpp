// The HTTP request object against a loopback web server started by the
// test: what it sends, what it reads back, and which failures raise.

#include <gtest/gtest.h>

#include "platform/net/LoopbackHttp.h"
#include "platform/net/XMLHTTP.h"

namespace {

// Guards against a request that loses its status or body, or that sends
// the method in the caller's spelling ("Get").
TEST(XMLHTTPTest, GetReadsStatusAndBody) {
  TLoopbackHttp server;
  server.Answer(404, "missing");
  TXMLHTTP http(nullptr);
  http.open("Get", server.Address() + "/Server/ReportView.aspx?UserID=U01&X=%20", false, "", "");
  http.send("");
  EXPECT_EQ(http.status(), 404);
  EXPECT_EQ(http.responseText(), "missing");
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Method, "GET");
  EXPECT_EQ(requests[0].Path, "/Server/ReportView.aspx");
  ASSERT_EQ(requests[0].Args.size(), 2u);
  EXPECT_EQ(requests[0].Args[1].second, " ");
}

struct TRefusal {
  const char* Name;
  const char* Method;
  const char* Url;  // "%s" stands for the server's address
  bool Async;
};

class XMLHTTPRefuses : public ::testing::TestWithParam<TRefusal> {};

// Guards against addresses an opener would act on (files, scripts) and
// requests that could never be sent synchronously.
TEST_P(XMLHTTPRefuses, OpenRaisesAndSendsNothing) {
  TLoopbackHttp server;
  std::string url = GetParam().Url;
  if (const size_t at = url.find("%s"); at != std::string::npos) url.replace(at, 2, server.Address());
  TXMLHTTP http(nullptr);
  EXPECT_THROW(http.open(GetParam().Method, url, GetParam().Async), ENetError);
  EXPECT_THROW(http.send(), ENetError);
  EXPECT_TRUE(server.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, XMLHTTPRefuses,
    ::testing::Values(TRefusal{"FileAddress", "GET", "file:///etc/passwd", false},
                      TRefusal{"NoHost", "GET", "http:///x", false},
                      TRefusal{"Blank", "GET", "%s/a b", false},
                      TRefusal{"ControlByte", "GET", "%s/a\tb", false},
                      TRefusal{"Script", "GET", "javascript:alert(1)", false},
                      TRefusal{"Asynchronous", "GET", "%s/", true},
                      TRefusal{"UnknownMethod", "DELETE", "%s/", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a transport failure passing as an answer: a closed port
// and a server slower than the total timeout both raise.
TEST(XMLHTTPTest, TransportFailuresRaise) {
  std::string closed;
  {
    TLoopbackHttp gone;
    closed = gone.Address();
  }
  TXMLHTTP http(nullptr);
  http.SetConnectTimeout(1000);
  http.open("GET", closed + "/");
  EXPECT_THROW(http.send(), ENetError);
  EXPECT_EQ(http.status(), 0);

  TLoopbackHttp slow;
  slow.DelayMs(2000);
  http.SetTimeout(200);
  http.open("GET", slow.Address() + "/");
  EXPECT_THROW(http.send(), ENetError);
}

// Guards against an unbounded answer filling the client's memory.
TEST(XMLHTTPTest, AnswerLargerThanTheLimitRaises) {
  TLoopbackHttp server;
  server.Answer(200, std::string(4096, 'x'));
  TXMLHTTP http(nullptr);
  http.SetMaxResponse(1024);
  http.open("GET", server.Address() + "/");
  EXPECT_THROW(http.send(), ENetError);
}

}  // namespace
