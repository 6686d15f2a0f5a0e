// The web report site: which report or download a request gets, what it
// refuses, and the program as the demo starts it.
#include "webreport/WebReportServer.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A root with one report, one download (stored in upper case), a file
// beside the folders and a link in the download folder pointing at it.
class WebReportSite : public testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/kulr-webreport-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    FRoot = pattern;
    fs::create_directories(FRoot / WebReportReportFolder);
    fs::create_directories(FRoot / WebReportDownloadFolder);
    WriteFile(FRoot / WebReportReportFolder / "KULR310000000100010A.html", "<html>report A</html>");
    WriteFile(FRoot / WebReportReportFolder / "Old1.htm", "<html>old</html>");
    WriteFile(FRoot / WebReportDownloadFolder / "KULR31S.DLL.ZIP", "PK zip bytes");
    WriteFile(FRoot / "registry.ini", "secret");
    fs::create_symlink(FRoot / "registry.ini", FRoot / WebReportDownloadFolder / "link.zip");
  }
  void TearDown() override { fs::remove_all(FRoot); }

  fs::path FRoot;
};

struct TAnswerRow {
  const char* Name;
  const char* Path;
  const char* Method;
  const char* MainTable;  // nullptr: no MainTable in the query
  unsigned Status;
  const char* FileName;   // the file served ("" for a text answer)
};

class WebReportAnswerTest : public WebReportSite, public testing::WithParamInterface<TAnswerRow> {};

// Guards against a report or download served that was not asked for, a
// name that reaches outside the folders, and a wrong status for each refusal.
TEST_P(WebReportAnswerTest, ServesOnlyNamedFilesOfItsFolders) {
  const TAnswerRow& row = GetParam();
  TWebReportServer server(FRoot.string());
  const TWebReply reply = server.Answer(row.Path, row.Method, row.MainTable);
  EXPECT_EQ(reply.Status, row.Status) << reply.Body;
  EXPECT_EQ(fs::path(reply.File).filename().string(), row.FileName);
  if (*row.FileName == 0) {
    EXPECT_FALSE(reply.Body.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebReportAnswerTest,
    testing::Values(
        TAnswerRow{"Report", "/Server/ReportView.aspx", "GET", "KULR310000000100010A", 200,
                   "KULR310000000100010A.html"},
        TAnswerRow{"ReportPathWithoutCase", "/server/reportview.aspx", "HEAD",
                   "kulr310000000100010a", 200, "KULR310000000100010A.html"},
        TAnswerRow{"ReportHtm", "/Server/ReportView.aspx", "GET", "Old1", 200, "Old1.htm"},
        TAnswerRow{"ReportMissing", "/Server/ReportView.aspx", "GET", "KULR3100000002", 404, ""},
        TAnswerRow{"NoMainTable", "/Server/ReportView.aspx", "GET", nullptr, 400, ""},
        TAnswerRow{"EmptyMainTable", "/Server/ReportView.aspx", "GET", "", 400, ""},
        TAnswerRow{"MainTableEscapes", "/Server/ReportView.aspx", "GET", "../registry", 400, ""},
        TAnswerRow{"MainTableDot", "/Server/ReportView.aspx", "GET", "Old1.htm", 400, ""},
        TAnswerRow{"MainTableChinese", "/Server/ReportView.aspx", "GET", "\xE6\x8A\xA5", 400, ""},
        TAnswerRow{"Post", "/Server/ReportView.aspx", "POST", "Old1", 405, ""},
        TAnswerRow{"DownloadWithoutCase", "/download/kulr31s.dll.zip", "GET", nullptr, 200,
                   "KULR31S.DLL.ZIP"},
        TAnswerRow{"DownloadMissing", "/download/kulr07s.dll.zip", "GET", nullptr, 404, ""},
        TAnswerRow{"DownloadTraversal", "/download/../registry.ini", "GET", nullptr, 400, ""},
        TAnswerRow{"DownloadBackslash", "/download/..\\registry.ini", "GET", nullptr, 400, ""},
        TAnswerRow{"DownloadDotDot", "/download/..", "GET", nullptr, 400, ""},
        TAnswerRow{"DownloadLink", "/download/link.zip", "GET", nullptr, 404, ""},
        TAnswerRow{"DownloadFolderItself", "/download/", "GET", nullptr, 404, ""},
        TAnswerRow{"RootFile", "/registry.ini", "GET", nullptr, 404, ""}),
    [](const testing::TestParamInfo<TAnswerRow>& info) { return std::string(info.param.Name); });

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Status and body of a GET, the path sent as it is.
long Get(const std::string& address, std::string& body) {
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
  long status = 0;
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return status;
}

// Guards against query values and paths read before percent-decoding, and
// against a decoded "../" getting out of the download folder.
TEST_F(WebReportSite, DecodesQueryAndPathOverHttp) {
  TWebReportServer server(FRoot.string());
  server.Start(0);
  std::string body;
  EXPECT_EQ(Get(server.Address() +
                    "/Server/ReportView.aspx?UserID=DS&Culture=zh-CHS&ReportID=KULR31&"
                    "MainTable=KULR31%30000000100010A&IsPageBreak='N'&SendKey=20240315093000",
                body),
            200);
  EXPECT_EQ(body, "<html>report A</html>");
  body.clear();
  EXPECT_EQ(Get(server.Address() + "/download/Kulr31S.dll%2Ezip", body), 200);
  EXPECT_EQ(body, "PK zip bytes");
  body.clear();
  EXPECT_EQ(Get(server.Address() + "/download/..%2Fregistry.ini", body), 400);
  EXPECT_EQ(body.find("secret"), std::string::npos);
}

// Guards against a site started on a folder that does not exist.
TEST(WebReportServerTest, RootMustBeAFolder) {
  EXPECT_THROW(TWebReportServer("/nonexistent/kulr-webreport"), EWebReportError);
  EXPECT_THROW(TWebReportServer(""), EWebReportError);
}

// Guards against the program not printing the address it serves, not
// serving it, or not stopping on SIGTERM; and against usage errors exiting 0.
TEST_F(WebReportSite, ProgramServesOnFreePortUntilStopped) {
  EXPECT_EQ(system((std::string(KULR_WEBREPORT_PROGRAM) + " --port 0 >/dev/null 2>&1").c_str()) >> 8, 2);
  EXPECT_EQ(system((std::string(KULR_WEBREPORT_PROGRAM) + " --root " + FRoot.string() +
                    " --port 70000 >/dev/null 2>&1").c_str()) >> 8, 2);
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(output[1], 1);
    close(output[0]);
    execl(KULR_WEBREPORT_PROGRAM, KULR_WEBREPORT_PROGRAM, "--root", FRoot.c_str(), "--port", "0",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(output[1]);
  std::string line;
  char c;
  while (read(output[0], &c, 1) == 1 && c != '\n') line += c;
  close(output[0]);
  ASSERT_EQ(line.rfind("http://127.0.0.1:", 0), 0u) << line;
  std::string body;
  EXPECT_EQ(Get(line + "/download/KULR31S.DLL.ZIP", body), 200);
  kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
