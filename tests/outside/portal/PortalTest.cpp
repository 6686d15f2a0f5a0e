// The demo portal: its answers to the user query and to everything else, and
// the program as a person starts it (help, a free port, loopback only).
#include "portal/PortalServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pugixml.hpp>
#include <string>

namespace {

struct TAnswerRow {
  const char* Name;
  const char* Method;
  const char* Request;
  const char* Code;
  const char* DescriptionPart;
  size_t Records;
};

class PortalAnswerTest : public testing::TestWithParam<TAnswerRow> {};

// Guards against the user list answering other methods or broken requests,
// and against a failure without the Description the dialog shows.
TEST_P(PortalAnswerTest, AnswersByMethodAndRequest) {
  const TAnswerRow& row = GetParam();
  const std::string answer = PortalAnswer(row.Method, row.Request, SeededPortalUsers());
  ASSERT_EQ(answer.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response>", 0), 0u) << answer;
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(answer.c_str()));
  const pugi::xml_node status = document.select_node("//Status[@code]").node();
  EXPECT_STREQ(status.attribute("code").value(), row.Code);
  EXPECT_NE(std::string(status.attribute("Description").value()).find(row.DescriptionPart),
            std::string::npos);
  EXPECT_EQ(document.select_nodes("//Record").size(), row.Records);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortalAnswerTest,
    testing::Values(
        TAnswerRow{"AllUsers", PortalUserMethod, "<Request><Access/></Request>", "0", "", 10},
        TAnswerRow{"OtherMethod", "PORTAL.getAllRole", "<Request/>", "1", "PORTAL.getAllRole", 0},
        TAnswerRow{"NotXml", PortalUserMethod, "<Request>", "1", "not well-formed", 0},
        TAnswerRow{"OtherRoot", PortalUserMethod, "<Query/>", "1", "no Request element", 0},
        TAnswerRow{"ControlBytesInMethod", "A\x01<B", "<Request/>", "1", "A?<B", 0}),
    [](const testing::TestParamInfo<TAnswerRow>& info) { return std::string(info.param.Name); });

// Guards against names and ids that break the answer's XML ("&", "<").
TEST(PortalUsersTest, RecordsCarryEscapedIdsAndChineseNames) {
  const std::string answer = PortalAnswer(PortalUserMethod, "<Request/>", SeededPortalUsers());
  EXPECT_NE(answer.find("value=\"R&amp;D01\""), std::string::npos);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(answer.c_str()));
  const pugi::xml_node last = document.select_nodes("//Record")[9].node();
  EXPECT_STREQ(last.select_node("Field[@name='Id']").node().attribute("value").value(), "R&D01");
  EXPECT_STREQ(last.select_node("Field[@name='Name']").node().attribute("value").value(),
               reinterpret_cast<const char*>(u8"研发<测试>"));
}

// Guards against a second server on a port in use going unnoticed.
TEST(PortalServerTest, SecondServerOnSamePortFails) {
  TPortalServer first;
  first.Start(0);
  ASSERT_NE(first.Port(), 0);
  TPortalServer second;
  EXPECT_THROW(second.Start(first.Port()), EPortalError);
}

// Guards against the portal listening on every interface.
TEST(PortalServerTest, ListensOnLoopbackOnly) {
  TPortalServer server;
  server.Start(0);
  EXPECT_EQ(server.ListenAddress(), "127.0.0.1:" + std::to_string(server.Port()));
}

int RunCommand(const std::string& command, std::string& out) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Guards against the program's help or usage errors exiting with the wrong
// code.
TEST(PortalProgramTest, HelpAndBadArguments) {
  std::string out;
  EXPECT_EQ(RunCommand(std::string(KULR_PORTAL_PROGRAM) + " --help", out), 0);
  EXPECT_NE(out.find("--port"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunCommand(std::string(KULR_PORTAL_PROGRAM) + " --port 70000 2>&1", out), 2);
  EXPECT_NE(out.find("bad argument"), std::string::npos);
}

// Guards against the program not printing the address it serves, and
// against it not stopping on SIGTERM.
TEST(PortalProgramTest, ServesOnFreeLoopbackPortUntilStopped) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(output[1], 1);
    close(output[0]);
    execl(KULR_PORTAL_PROGRAM, KULR_PORTAL_PROGRAM, "--port", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  std::string line;
  char c;
  while (read(output[0], &c, 1) == 1 && c != '\n') line += c;
  close(output[0]);
  const std::string prefix = "http://127.0.0.1:";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  const int port = std::stoi(line.substr(prefix.size()));
  EXPECT_NE(line.find(PortalServicePath), std::string::npos);

  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_port = htons(static_cast<uint16_t>(port));
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(connect(probe, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback), 0);
  close(probe);

  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
