// "ZUBDownLoad.dll" loaded by name, as the updater loads it: the stamp
// against the local file, fetching from a loopback HTTP server and from a
// local folder, what it refuses, and hostile archives (names leaving the
// destination, links, oversized entries) that must leave nothing behind.

#include "libs/ZUBDownLoad.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <zip.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/win/DynLib.h"
#include "platform/win/FileBytes.h"
#include "platform/win/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every name below folder, relative, sorted.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.push_back(entry.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// One archive entry: its name, its bytes or a file to take them from, and
// Unix mode bits for the external attributes (0: none given).
struct TEntry {
  TEntry(std::string name, std::string bytes, uint32_t mode = 0, std::string fromFile = {})
      : Name(std::move(name)), Bytes(std::move(bytes)), Mode(mode), FromFile(std::move(fromFile)) {}
  std::string Name;
  std::string Bytes;
  uint32_t Mode;
  std::string FromFile;
};

void WriteArchive(const std::string& path, const std::vector<TEntry>& entries) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr) << path;
  for (const TEntry& entry : entries) {
    zip_source_t* source = entry.FromFile.empty()
                               ? zip_source_buffer(zip, entry.Bytes.data(), entry.Bytes.size(), 0)
                               : zip_source_file(zip, entry.FromFile.c_str(), 0, -1);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(zip, entry.Name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << entry.Name << ": " << zip_strerror(zip);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    if (entry.Mode != 0)
      zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, entry.Mode << 16);
  }
  ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Files served on 127.0.0.1 by path; anything else is 404.
class TFileServer {
public:
  explicit TFileServer(std::map<std::string, std::string> files) : FFiles(std::move(files)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FDaemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr, nullptr, &Handle, this,
                               MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
                               MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_END);
    if (FDaemon != nullptr) FPort = MHD_get_daemon_info(FDaemon, MHD_DAEMON_INFO_BIND_PORT)->port;
  }
  ~TFileServer() {
    if (FDaemon != nullptr) MHD_stop_daemon(FDaemon);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(FPort) + path; }
  uint16_t Port() const { return FPort; }

private:
  static MHD_Result Handle(void* self, MHD_Connection* connection, const char* url, const char*, const char*,
                           const char*, size_t*, void**) {
    const auto& files = static_cast<TFileServer*>(self)->FFiles;
    const auto found = files.find(url);
    const std::string body = found == files.end() ? "not here" : found->second;
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    const MHD_Result result =
        MHD_queue_response(connection, found == files.end() ? MHD_HTTP_NOT_FOUND : MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return result;
  }

  std::map<std::string, std::string> FFiles;
  MHD_Daemon* FDaemon = nullptr;
  uint16_t FPort = 0;
};

class ZUBDownLoadTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Lib = new TDynLib("ZUBDownLoad.dll");
    ASSERT_TRUE(Lib->Loaded()) << Lib->Error();
    Compare = Lib->ProcAs<TCompareFileToDownProc>("CompareFileToDown");
    Download = Lib->ProcAs<TZUBDownLoadFileExProc>("ZUBDownLoadFileEx");
    Unzip = Lib->ProcAs<TUnZipFilesOrDirProc>("UnZipFilesOrDir");
  }
  static void TearDownTestSuite() { delete Lib; }

  bool Fetch(const std::string& source, const std::string& archive, const char* timeout = "60") {
    std::memset(Message, 'x', sizeof Message);
    uint64_t work = 0;
    Status = -1;
    return Download(nullptr, "", "PELK", timeout, source.c_str(), archive.c_str(), &Status, Message, &work, 0) != 0;
  }
  bool Unpack(const std::string& archive, const std::string& folder) {
    std::memset(Message, 'x', sizeof Message);
    uint64_t work = 0;
    return Unzip(archive.c_str(), folder.c_str(), Message, &work) != 0;
  }
  std::string MessageText() const {
    const void* end = std::memchr(Message, '\0', sizeof Message);
    EXPECT_NE(end, nullptr) << "the message fills the buffer without a terminator";
    return end ? std::string(Message) : std::string();
  }

  static inline TDynLib* Lib = nullptr;
  static inline TCompareFileToDownProc Compare = nullptr;
  static inline TZUBDownLoadFileExProc Download = nullptr;
  static inline TUnZipFilesOrDirProc Unzip = nullptr;
  TTempDir Dir;
  char Message[ZUB_MESSAGE_SIZE];
  int32_t Status = 0;
};

// Guards against a library that lacks one of the names the updater looks up.
TEST_F(ZUBDownLoadTest, ExportsAllEightNames) {
  for (const char* name : {"ZUBDownLoadFileEx", "UnZipFilesOrDir", "CompareFileToDown", "CompareFileToDownEx",
                           "NeedDownLoad", "UnZipFilesList", "UnZipFilesXML", "GetFileList"})
    EXPECT_NE(Lib->Proc(name), nullptr) << name;
  ASSERT_TRUE(Compare && Download && Unzip);
}

// ---- The stamp ----

struct TStampCase {
  const char* Name;
  bool FileExists;
  const char* Stamp;
  bool Fetch;
};

class ZUBDownLoadStamp : public ZUBDownLoadTest, public ::testing::WithParamInterface<TStampCase> {};

// Guards against fetching a current file, keeping an old one, and an
// unreadable stamp replacing a file that is there.
TEST_P(ZUBDownLoadStamp, ComparesWithModificationTime) {
  const std::string file = Dir / "AbcS.dll";
  if (GetParam().FileExists) {
    Dir.WriteFile("AbcS.dll", "x");
    std::tm when{};
    when.tm_year = 2020 - 1900;
    when.tm_mon = 5;
    when.tm_mday = 1;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
  }
  EXPECT_EQ(Compare(GetParam().Stamp, file.c_str()) != 0, GetParam().Fetch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZUBDownLoadStamp,
    ::testing::Values(TStampCase{"Missing", false, "2001-01-01 00:00:00", true},
                      TStampCase{"StampLater", true, "2020-06-01 12:00:01", true},
                      TStampCase{"StampSame", true, "2020-06-01 12:00:00", false},
                      TStampCase{"StampEarlier", true, "2020-05-31", false},
                      TStampCase{"SlashesLater", true, "2021/01/02 03:04", true},
                      TStampCase{"UnreadableKeepsFile", true, "yesterday", false},
                      TStampCase{"UnreadableFetchesMissing", false, "yesterday", true},
                      TStampCase{"ImpossibleDate", true, "2021-13-40", false}),
    [](const ::testing::TestParamInfo<TStampCase>& info) { return std::string(info.param.Name); });

// ---- Fetching ----

// Guards against the archive arriving altered over HTTP, and an error page
// being stored as if it were the archive.
TEST_F(ZUBDownLoadTest, FetchesOverHttpAndRefusesErrorStatus) {
  const std::string archive(3000, 'z');
  TFileServer server({{"/files/abcs.dll.zip", archive}});
  const std::string local = Dir / "AbcS.dll.zip";
  ASSERT_TRUE(Fetch(server.Url("/files/abcs.dll.zip"), local)) << MessageText();
  EXPECT_EQ(MessageText(), "");
  EXPECT_EQ(Status, 200);
  EXPECT_EQ(ReadFileBytes(local), archive);
  struct stat info {};
  ASSERT_EQ(stat(local.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_FALSE(Fetch(server.Url("/files/other.zip"), local));
  EXPECT_EQ(Status, 404);
  EXPECT_NE(MessageText().find("HTTP status 404"), std::string::npos) << MessageText();
  EXPECT_FALSE(fs::exists(local)) << "a failed fetch leaves no archive";
}

// Guards against a source folder whose name differs in case from the
// lower-cased name the updater asks for.
TEST_F(ZUBDownLoadTest, CopiesFromLocalFolderIgnoringCase) {
  Dir.WriteFile("Server Lib/KUL/AbcS.dll.ZIP", "archive bytes");
  ASSERT_TRUE(Fetch(Dir / "server lib/kul/abcs.dll.zip", Dir / "local.zip")) << MessageText();
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(ReadFileBytes(Dir / "local.zip"), "archive bytes");
}

struct TRefuseCase {
  const char* Name;
  std::string Source;  // "{silent}": a loopback port that never answers
  const char* Timeout;
  const char* Says;
};

class ZUBDownLoadRefuse : public ZUBDownLoadTest, public ::testing::WithParamInterface<TRefuseCase> {};

// Guards against shares and other schemes reaching a reader at all, a
// silent server holding the caller past its timeout, and a message longer
// than the caller's buffer.
TEST_P(ZUBDownLoadRefuse, FailsWithReason) {
  const TRefuseCase& c = GetParam();
  int silent = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(listen(silent, 4), 0);
  ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::string source = c.Source;
  if (source == "{silent}") source = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/a.zip";
  EXPECT_FALSE(Fetch(source, Dir / "local.zip", c.Timeout));
  close(silent);
  const std::string message = MessageText();
  EXPECT_NE(message.find(c.Says), std::string::npos) << message;
  EXPECT_LE(message.size(), size_t{ZUB_MESSAGE_SIZE - 1});
  EXPECT_FALSE(fs::exists(Dir / "local.zip"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZUBDownLoadRefuse,
    ::testing::Values(TRefuseCase{"WindowsShare", "\\\\srv\\lib\\abcs.dll.zip", "60", "network shares"},
                      TRefuseCase{"PosixShare", "//srv/lib/abcs.dll.zip", "60", "network shares"},
                      TRefuseCase{"FtpScheme", "ftp://127.0.0.1/abcs.dll.zip", "60", "only http and https"},
                      TRefuseCase{"FileScheme", "file:///etc/passwd", "60", "only http and https"},
                      TRefuseCase{"MissingLocal", "/nonexistent/abcs.dll.zip", "60", "does not exist"},
                      TRefuseCase{"LongName", "/nonexistent/" + std::string(400, 'a') + ".zip", "60", "does not exist"},
                      TRefuseCase{"SilentServer", "{silent}", "1", "cannot fetch"}),
    [](const ::testing::TestParamInfo<TRefuseCase>& info) { return std::string(info.param.Name); });

// Guards against writing through a link planted where the archive goes.
TEST_F(ZUBDownLoadTest, LocalArchiveLinkIsNotFollowed) {
  const std::string target = Dir.WriteFile("precious.txt", "keep me");
  fs::create_symlink(target, Dir / "local.zip");
  Dir.WriteFile("src/abcs.dll.zip", "archive bytes");
  EXPECT_FALSE(Fetch(Dir / "src/abcs.dll.zip", Dir / "local.zip"));
  EXPECT_NE(MessageText().find("is a link"), std::string::npos) << MessageText();
  EXPECT_EQ(ReadFileBytes(target), "keep me");
  EXPECT_TRUE(fs::is_symlink(Dir / "local.zip"));
}

// ---- Unpacking ----

// Guards against a half-written file under the final name and a mapped
// library overwritten in place: the old file's inode keeps its bytes, and
// no temporary file stays behind.
TEST_F(ZUBDownLoadTest, UnpacksByRenamingOverOldFiles) {
  Dir.WriteFile("dest/AbcS.dll", "old library");
  fs::create_hard_link(Dir / "dest/AbcS.dll", Dir / "old-inode");
  WriteArchive(Dir / "a.zip", {{"AbcS.dll", "new library", 0100755}, {"sub/deeper/readme.txt", "hello"}});
  ASSERT_TRUE(Unpack(Dir / "a.zip", Dir / "dest")) << MessageText();
  EXPECT_EQ(MessageText(), "");
  EXPECT_EQ(ReadFileBytes(Dir / "dest/AbcS.dll"), "new library");
  EXPECT_EQ(ReadFileBytes(Dir / "old-inode"), "old library");
  EXPECT_EQ(ReadFileBytes(Dir / "dest/sub/deeper/readme.txt"), "hello");
  EXPECT_EQ(Listing(Dir / "dest"),
            (std::vector<std::string>{"AbcS.dll", "sub", "sub/deeper", "sub/deeper/readme.txt"}));
  EXPECT_NE(fs::status(Dir / "dest/AbcS.dll").permissions() & fs::perms::owner_exec, fs::perms::none);
}

struct THostileCase {
  const char* Name;
  std::vector<TEntry> Entries;  // "{outside}" in a name: the test's folder
  const char* Says;
};

class ZUBDownLoadHostile : public ZUBDownLoadTest, public ::testing::WithParamInterface<THostileCase> {};

// Guards against an archive writing outside its destination, planting a
// link, or filling the disk; a good entry before the bad one must not be
// written either.
TEST_P(ZUBDownLoadHostile, RefusesWholeArchive) {
  std::vector<TEntry> entries = GetParam().Entries;
  for (TEntry& entry : entries) {
    if (const size_t at = entry.Name.find("{outside}"); at != std::string::npos) entry.Name.replace(at, 9, Dir.Path());
    if (entry.FromFile == "{huge}") {
      // A sparse file just over the entry limit: cheap to make and to pack.
      entry.FromFile = Dir / "huge.bin";
      const int fd = open(entry.FromFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(ftruncate(fd, off_t{ZUB_MAX_ENTRY_BYTES} + 1), 0);
      close(fd);
    }
  }
  fs::create_directories(Dir / "dest");
  fs::create_directories(Dir / "elsewhere");
  fs::create_directory_symlink(Dir / "elsewhere", Dir / "dest/linked");
  WriteArchive(Dir / "bad.zip", entries);
  fs::remove(Dir / "huge.bin");

  EXPECT_FALSE(Unpack(Dir / "bad.zip", Dir / "dest"));
  EXPECT_NE(MessageText().find(GetParam().Says), std::string::npos) << MessageText();
  EXPECT_EQ(Listing(Dir / "dest"), std::vector<std::string>{"linked"});
  EXPECT_EQ(Listing(Dir / "elsewhere"), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(Dir / "evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZUBDownLoadHostile,
    ::testing::Values(
        THostileCase{"ZipSlip", {{"good.txt", "g"}, {"../evil.txt", "e"}}, "would leave the destination"},
        THostileCase{"NestedSlip", {{"a/../../evil.txt", "e"}}, "would leave the destination"},
        THostileCase{"AbsoluteName", {{"good.txt", "g"}, {"{outside}/evil.txt", "e"}}, "absolute name"},
        THostileCase{"BackslashName", {{"..\\evil.txt", "e"}}, "backslash"},
        THostileCase{"SymlinkEntry", {{"good.txt", "g"}, {"link", "/etc", 0120777}}, "is a link"},
        THostileCase{"ThroughLinkedFolder", {{"good.txt", "g"}, {"linked/evil.txt", "e"}}, "is a link"},
        THostileCase{"OversizedEntry", {{"good.txt", "g"}, {"huge.bin", "", 0, "{huge}"}}, "too large"}),
    [](const ::testing::TestParamInfo<THostileCase>& info) { return std::string(info.param.Name); });

}  // namespace
