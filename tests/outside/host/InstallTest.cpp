// The demo installation as its users meet it: laid out in a temporary
// folder, then read through the registry file it wrote by the profile
// readers, the code-page resolver and object creation by program id, the
// way the plug-in and the application server read it; run again over itself
// and over folders that are not its own; and refusing bad input before it
// writes anything.
#include "host/Install.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utime.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appserver/QueueManager.h"
#include "browser/BrowserObject.h"
#include "host/HostApplication.h"
#include "appserver/ReportServer.h"
#include "platform/com/ComObj.h"
#include "platform/com/OleCall.h"
#include "platform/env/HelmarINI.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/ExpectThrow.h"
#include "platform/win/IniFiles.h"
#include "platform/win/Paths.h"
#include "platform/win/Platform.h"
#include "platform/win/Registry.h"
#include "platform/win/Shell.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempDir.h"

#ifndef KULR_APPSERVER_MODULE_PATH
#error "the build passes the server module's path in KULR_APPSERVER_MODULE_PATH"
#endif

namespace fs = std::filesystem;

namespace {

// Points the runtime at an installation for one scope: its registry file and
// the system code page that registry names (resolved again, as a program
// that starts under the installation resolves it).
class TUseInstallation {
public:
  explicit TUseInstallation(const TInstallResult& install)
      : FRegistry("KULR_REGISTRY", install.RegistryFile), FOldCodePage(GetACP()) {
    InitializePlatform();
  }
  ~TUseInstallation() { SetSystemCodePage(FOldCodePage); }

private:
  TScopedEnv FRegistry;
  int FOldCodePage;
};

// Runs one statement on an SQLite file, creating it when missing.
void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Whether an SQLite file exists and has the table.
bool HasTable(const std::string& path, const std::string& table) {
  if (!fs::exists(path)) return false;
  sqlite3* db = nullptr;
  bool found = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &query,
                           nullptr) == SQLITE_OK) {
      sqlite3_bind_text(query, 1, table.c_str(), -1, SQLITE_TRANSIENT);
      found = sqlite3_step(query) == SQLITE_ROW;
    }
    sqlite3_finalize(query);
  }
  sqlite3_close(db);
  return found;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class InstallTest : public ::testing::Test {
protected:
  // Options for an installation in the named folder below the temporary one,
  // registering the module the build made.
  TInstallOptions Options(const std::string& name = "demo") const {
    TInstallOptions options;
    options.Folder = FDir / name;
    options.ServerModule = KULR_APPSERVER_MODULE_PATH;
    options.SeedFile = KULR_HOST_SEED_FILE;
    return options;
  }

  TTempDir FDir;
};

// Guards against registry values or profile keys that the readers do not
// find where the installation puts them (wrong key, section or file name),
// and against a system code page that stays the locale's.
TEST_F(InstallTest, ReadersFindProfilesAndCodePageThroughTheRegistry) {
  const TInstallResult install = InstallDemo(Options());
  const std::string folder = FDir / "demo/";
  EXPECT_EQ(install.Folder, folder);
  EXPECT_EQ(install.RegistryFile, folder + "registry.ini");
  TUseInstallation use(install);

  EXPECT_EQ(RegistryCodePage(), 936);
  EXPECT_EQ(GetACP(), 936);

  const THelmarIniC client;
  EXPECT_EQ(client.LastError(), "");
  EXPECT_EQ(client.ClientPath(), folder);
  EXPECT_EQ(client.ProfileFile(), folder + "HelmarC.ini");
  ASSERT_TRUE(VarIsArray(client.ServerList()));
  EXPECT_EQ(VarArrayHighBound(client.ServerList(), 2), 0);
  EXPECT_EQ(client.ServerList()(0, 0).AsString(), "127.0.0.1");
  EXPECT_EQ(client.ServerList()(1, 0).AsInteger(), 211);
  EXPECT_EQ(client.UICodePage(), "936");
  EXPECT_EQ(client.DBCodePage(), "936");
  EXPECT_EQ(client.SystemCodePage(), "936");
  EXPECT_EQ(client.UIConvertMode(), 0);
  EXPECT_EQ(client.DBConvertMode(), 0);
  EXPECT_EQ(client.LangType(), "CHS");
  EXPECT_EQ(client.WorkDLLPaths().Text(), folder + "C_PKG/\r\n");

  const THelmarIniS server;
  EXPECT_EQ(server.LastError(), "");
  EXPECT_EQ(server.ServerPath(), folder);
  EXPECT_EQ(server.DBCodePage(), "936");
  EXPECT_EQ(server.DBSettings()(0, 4).AsString(), "appserver.db");
  EXPECT_EQ(ResolvePath(server.DBSettings()(0, 4).AsString(), server.ServerPath()),
            folder + "appserver.db");
  EXPECT_EQ(server.DBSettings()(0, 2).AsString(), "");
  EXPECT_EQ(server.DBSettings()(1, 2).AsString(), "");
  EXPECT_EQ(server.DBKind(), dbkOther);
  EXPECT_EQ(server.WorkDLLPaths().Text(), folder + "S_PKG/\r\n");
  // The profile never holds a plain password, not even an empty one.
  const TIniFile profile(folder + "HelmarS.ini");
  EXPECT_EQ(profile.ReadString("DBE Setting", "XXXXXX", "missing"), ScramblePassword(""));
  EXPECT_EQ(profile.ReadString("DBE Setting", "TempPassword", "missing"), ScramblePassword(""));
  // The network daemon listens on loopback, on the port the clients are given.
  const TIniFile clientProfile(folder + "HelmarC.ini");
  EXPECT_EQ(profile.ReadString("Application Server", "Address", ""), "127.0.0.1");
  EXPECT_EQ(profile.ReadInteger("Application Server", "Port", 0),
            clientProfile.ReadInteger("Server Information", "ServerPort", -1));
}

// Guards against a registry that names the server module wrongly (relative,
// or under another key), and against a store that lands elsewhere than the
// server profile says.
TEST_F(InstallTest, ServerObjectsAreCreatedFromTheInstalledRegistry) {
  const TInstallResult install = InstallDemo(Options());
  EXPECT_EQ(install.ServerModule, fs::canonical(KULR_APPSERVER_MODULE_PATH).string());
  TUseInstallation use(install);
  ASSERT_FALSE(fs::exists(install.Folder + "appserver.db"));

  const Variant server = CreateOleObject(ReportServerProgId);
  EXPECT_EQ(OleCall(server, "SQLType").AsInteger(), ReportServerSQLType);
  EXPECT_TRUE(fs::is_regular_file(install.Folder + "appserver.db"));
  const Variant queue = CreateOleObject(QueueManagerProgId);
  const Variant request =
      VarArrayOf({VarArrayOf({"00000999", "000009990001", "boss", int32_t{3}}), "boss", true});
  EXPECT_EQ(OleCall(queue, "OpenReport", {request}).AsInteger(), orNoSuchJob);
}

// Guards against looking for the module anywhere but beside the running
// program when none is named.
TEST_F(InstallTest, FindsTheServerModuleNextToTheProgram) {
  TInstallOptions options = Options();
  options.ServerModule.clear();
  const TInstallResult install = InstallDemo(options);
  EXPECT_EQ(install.ServerModule, fs::canonical(KULR_APPSERVER_MODULE_PATH).string());
  TUseInstallation use(install);
  TRegistry registry(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(registry.OpenKeyReadOnly("VivarIzivozuD.Class1\\InprocServer32"));
  EXPECT_EQ(registry.ReadString(""), install.ServerModule);
}

// Guards against a folder the readers or the logs expect but the install
// forgets, against missing parents, and against an unusable company database.
TEST_F(InstallTest, LaysOutEveryFolderAndTheCompanyDatabase) {
  const TInstallResult install = InstallDemo(Options("parent/child/demo"));
  for (const char* name : {"MultiLanguage/CHS", "MultiLanguage/CHT", "MultiLanguage/ENG", "C_PKG",
                           "S_PKG", "Log"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_directory(install.Folder + name));
  }
  for (const char* name : {"registry.ini", "HelmarC.ini", "HelmarS.ini", "company.db"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(install.Folder + name));
  }
  const TCompanyDb company(install.Folder + "company.db");
  EXPECT_EQ(company.CompanyId(), "DEMO");
  EXPECT_FALSE(install.Refreshed);
  EXPECT_NE(FormatInstallReport(install).find("export KULR_REGISTRY=" + install.RegistryFile),
            std::string::npos);
}

// The updater's switch as the registry hands it out ("<none>" without it).
std::string UpdaterSwitch(const TInstallResult& install) {
  TUseInstallation use(install);
  TRegistry registry(HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(InstallUpdaterKey)) return "<none>";
  return registry.ReadString(InstallUpdaterValue);
}

// The entries of an archive: name, bytes and time of each.
struct TArchiveEntry {
  std::string Name;
  std::string Bytes;
  time_t Time = 0;
};

std::vector<TArchiveEntry> ArchiveEntries(const std::string& path) {
  std::vector<TArchiveEntry> entries;
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip) return entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st);
    TArchiveEntry entry{st.name, std::string(st.size, '\0'), st.mtime};
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    if (file) {
      zip_fread(file, entry.Bytes.data(), st.size);
      zip_fclose(file);
    }
    entries.push_back(entry);
  }
  zip_discard(zip);
  return entries;
}

// Guards against a first run that cannot fetch the server library: the
// company's site and the library's description not pointing at the web
// report site, a download folder without the archive under the name the
// updater asks for, the updater switched off, or a library already in
// S_PKG; and against the browser's program id not being served.
TEST_F(InstallTest, WebReportSiteServesTheServerLibraryToTheUpdater) {
  const std::string library = FDir.WriteFile("KULR31S.DLL", "a small library");
  const time_t stamp = 1710466200;  // 2024-03-15 01:30:00 UTC
  const struct utimbuf times = {stamp, stamp};
  ASSERT_EQ(utime(library.c_str(), &times), 0);
  TInstallOptions options = Options();
  options.WebReportAddress = "http://127.0.0.1:40321/";
  options.ServerLibrary = library;
  const TInstallResult install = InstallDemo(options);

  EXPECT_EQ(UpdaterSwitch(install), "1");
  EXPECT_TRUE(fs::is_empty(install.Folder + "S_PKG"));
  EXPECT_TRUE(fs::is_directory(install.Folder + "Reports"));
  const std::vector<TArchiveEntry> entries =
      ArchiveEntries(install.Folder + "Download/kulr31s.dll.zip");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Name, "KULR31S.DLL");
  EXPECT_EQ(entries[0].Bytes, "a small library");
  EXPECT_EQ(entries[0].Time, stamp);

  auto db = std::make_shared<TCompanyDb>(install.Folder + "company.db");
  EXPECT_EQ(db->Select("SELECT MA002 FROM CMSMA WHERE MA001 = ''", {}).at(0).at(0),
            "http://127.0.0.1:40321");
  const Variant app(THostApplication::Create(db));
  const AnsiString description =
      OleCall(app, "GetFileList", {VarArrayOf({"kulr31s.dll"})}).AsString();
  char local[32];
  std::strftime(local, sizeof local, "%Y-%m-%d %H:%M:%S", std::localtime(&stamp));
  EXPECT_NE(description.find("<Modify>" + std::string(local) + "</Modify>"), std::string::npos)
      << description;
  EXPECT_NE(description.find("<Path>http://127.0.0.1:40321/download/KULR31S.DLL</Path>"),
            std::string::npos)
      << description;

  {
    TUseInstallation use(install);
    std::vector<AnsiString> opened;
    SetShellHandler([&](const AnsiString&, const AnsiString& target) {
      opened.push_back(target);
      return true;
    });
    const Variant browser = CreateOleObject(BrowserProgId);
    OlePut(browser, "Visible", Variant(true));
    OleCall(browser, "Navigate", {"http://127.0.0.1:40321/Server/ReportView.aspx"});
    SetShellHandler(nullptr);
    EXPECT_EQ(opened, std::vector<AnsiString>{"http://127.0.0.1:40321/Server/ReportView.aspx"});
  }

  // Laid out again without a site: the switch goes off, the site stays.
  EXPECT_EQ(UpdaterSwitch(InstallDemo(Options())), "0");
  EXPECT_EQ(db->Select("SELECT MA002 FROM CMSMA WHERE MA001 = ''", {}).at(0).at(0),
            "http://127.0.0.1:40321");
}

// Guards against the portal settings not reaching the company database the
// notify dialog reads, a refresh that drops them, and a bad address or
// switch getting in.
TEST_F(InstallTest, WritesPortalSettingsIntoCompanyDatabase) {
  const auto setting = [](const TInstallResult& install, const char* key) {
    const TCompanyDb company(install.Folder + "company.db");
    const auto rows = company.Select("SELECT MA003 FROM ORLANINTMA WHERE MA001 = ?1", {key});
    return rows.empty() ? std::string("<none>") : std::string(rows[0][0]);
  };
  TInstallOptions options = Options();
  options.PortalAddress = "http://127.0.0.1:40123/portal/services/PortalService";
  options.StartupPortal = "Y";
  const TInstallResult install = InstallDemo(options);
  EXPECT_EQ(setting(install, "Portal WS"), options.PortalAddress);
  EXPECT_EQ(setting(install, "StartupPortal"), "Y");
  EXPECT_NE(FormatInstallReport(install).find("StartupPortal = Y"), std::string::npos);

  options.PortalAddress.clear();
  options.StartupPortal = "N";
  InstallDemo(options);
  EXPECT_EQ(setting(install, "Portal WS"), "http://127.0.0.1:40123/portal/services/PortalService");
  EXPECT_EQ(setting(install, "StartupPortal"), "N");

  for (const auto& [address, startup] :
       std::vector<std::pair<std::string, std::string>>{{"file:///etc/passwd", ""},
                                                        {"http://a b/", ""},
                                                        {"", "yes"}}) {
    SCOPED_TRACE(address + "|" + startup);
    options.PortalAddress = address;
    options.StartupPortal = startup;
    EXPECT_THROW(InstallDemo(options), EInstallError);
  }
  EXPECT_EQ(setting(install, "StartupPortal"), "N");
  const TInstallOptions parsed =
      ParseInstallArgs({"d", "--portal", "http://h/p", "--startup-portal", "Y"}, "s.sql");
  EXPECT_EQ(parsed.PortalAddress, "http://h/p");
  EXPECT_EQ(parsed.StartupPortal, "Y");
}

// Guards against a refresh that loses the stores (schemes, jobs, the
// company's data) or keeps a profile someone broke, and against a reseed
// that keeps what it should replace.
TEST_F(InstallTest, RunAgainKeepsTheStoresUnlessReseeded) {
  const TInstallResult first = InstallDemo(Options());
  const std::string companyDb = first.Folder + "company.db";
  const std::string serverStore = first.Folder + "appserver.db";
  {
    TUseInstallation use(first);
    CreateOleObject(ReportServerProgId);  // makes the server store
  }
  Exec(companyDb, "CREATE TABLE kept_probe (x)");
  Exec(serverStore, "CREATE TABLE kept_probe (x)");
  FDir.WriteFile("demo/HelmarC.ini", "[Server Information]\nComputerName=\nServerPort=999\n");

  const TInstallResult second = InstallDemo(Options());
  EXPECT_TRUE(second.Refreshed);
  EXPECT_TRUE(HasTable(companyDb, "kept_probe"));
  EXPECT_TRUE(HasTable(serverStore, "kept_probe"));
  {
    TUseInstallation use(second);
    const THelmarIniC client;
    EXPECT_EQ(client.LastError(), "");
    EXPECT_EQ(VarToStr(client.ServerList()(1, 0)), "211");
  }

  TInstallOptions reseed = Options();
  reseed.Reseed = true;
  InstallDemo(reseed);
  EXPECT_FALSE(HasTable(companyDb, "kept_probe"));
  EXPECT_EQ(TCompanyDb(companyDb).CompanyId(), "DEMO");
  EXPECT_FALSE(fs::exists(serverStore));
}

// Guards against a failed seed leaving a half-made installation (a marker
// and folders that the next run takes for an installation), and against the
// folder beside it that the installation is built in staying behind.
TEST_F(InstallTest, AFailedSeedLeavesNoInstallation) {
  const std::string seed = FDir.WriteFile("bad.sql", "CREATE TABLE COMPANY (ID);\nNOT SQL;\n");
  fs::create_directories(FDir / "empty");
  for (const char* name : {"new/demo", "empty"}) {
    SCOPED_TRACE(name);
    TInstallOptions options = Options(name);
    options.SeedFile = seed;
    ExpectThrowWith<EHostError>([&] { InstallDemo(options); }, "bad.sql:2:");
  }
  EXPECT_EQ(EntriesOf(FDir.Path()), (std::vector<std::string>{"bad.sql", "empty", "new"}));
  EXPECT_EQ(EntriesOf(FDir / "new"), std::vector<std::string>{});
  EXPECT_EQ(EntriesOf(FDir / "empty"), std::vector<std::string>{});
  // The same install with a good seed then lays the folder out in place.
  EXPECT_TRUE(fs::is_regular_file(InstallDemo(Options("empty")).RegistryFile));
  EXPECT_EQ(EntriesOf(FDir.Path()), (std::vector<std::string>{"bad.sql", "empty", "new"}));
}

// Guards against --reseed deleting the server's store under a connection
// that has it open: that connection's next commit failed with a disk I/O
// error and the jobs it had acknowledged were gone.
TEST_F(InstallTest, ReseedRefusesWhileTheServerStoreIsOpen) {
  const TInstallResult first = InstallDemo(Options());
  const std::string store = first.Folder + "appserver.db";
  sqlite3* server = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &server), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(server,
                         "PRAGMA journal_mode=WAL; CREATE TABLE jobs (id); "
                         "INSERT INTO jobs VALUES (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  Exec(first.Folder + "company.db", "CREATE TABLE kept_probe (x)");

  TInstallOptions reseed = Options();
  reseed.Reseed = true;
  ExpectThrowWith<EInstallError>([&] { InstallDemo(reseed); }, "is open in another program");
  // Nothing was touched: the store takes and keeps another job.
  EXPECT_EQ(sqlite3_exec(server, "INSERT INTO jobs VALUES (2)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(server);
  EXPECT_TRUE(HasTable(first.Folder + "company.db", "kept_probe"));
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(store.c_str(), &reader), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT COUNT(*) FROM jobs", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 2);
  sqlite3_finalize(count);
  sqlite3_close(reader);

  // Once nobody has it open, the reseed goes ahead.
  InstallDemo(reseed);
  EXPECT_FALSE(fs::exists(store));
  EXPECT_FALSE(HasTable(first.Folder + "company.db", "kept_probe"));
}

// Guards against laying out over somebody's folder unasked, and against a
// forced install that deletes what it does not replace.
TEST_F(InstallTest, RefusesAForeignFolderUnlessForced) {
  FDir.WriteFile("mine/notes.txt", "keep me");
  ExpectThrowWith<EInstallError>([&] { InstallDemo(Options("mine")); }, "--force");
  EXPECT_EQ(EntriesOf(FDir / "mine"), std::vector<std::string>{"notes.txt"});

  TInstallOptions forced = Options("mine");
  forced.Force = true;
  const TInstallResult install = InstallDemo(forced);
  EXPECT_FALSE(install.Refreshed);
  EXPECT_TRUE(fs::is_regular_file(install.RegistryFile));
  EXPECT_EQ(ReadFileBytes(FDir / "mine/notes.txt"), "keep me");
  // Now it is a demo installation: no force needed any more.
  EXPECT_TRUE(InstallDemo(Options("mine")).Refreshed);
}

// Guards against a bad folder, module, seed or store that is found only
// after half the installation is written, and against paths the registry
// would hand out garbled.
TEST_F(InstallTest, BadInputIsRefusedBeforeAnythingIsWritten) {
  struct TCase {
    const char* Name;
    std::function<void(TInstallOptions&, const TTempDir&)> Setup;
    const char* Message;
  };
  const std::vector<TCase> cases = {
      {"folder is a file",
       [](TInstallOptions&, const TTempDir& dir) { dir.WriteFile("demo", "x"); },
       "is not a folder"},
      {"module missing",
       [](TInstallOptions& o, const TTempDir& dir) { o.ServerModule = dir / "nosuch.so"; },
       "is not a file"},
      {"module not a shared object",
       [](TInstallOptions& o, const TTempDir& dir) {
         o.ServerModule = dir.WriteFile("module.so", "not ELF");
       },
       "is not a shared object"},
      {"module that only starts with the ELF magic",
       [](TInstallOptions& o, const TTempDir& dir) {
         o.ServerModule = dir.WriteFile("module.so", "\x7F" "ELF" + std::string(200, '\x01'));
       },
       "is not a shared object"},
      {"module truncated after its header",
       [](TInstallOptions& o, const TTempDir& dir) {
         std::string head = ReadFileBytes(KULR_APPSERVER_MODULE_PATH).substr(0, 64);
         o.ServerModule = dir.WriteFile("module.so", head);
       },
       "is not a shared object"},
      {"web report site not http",
       [](TInstallOptions& o, const TTempDir& dir) {
         o.WebReportAddress = "file:///etc";
         o.ServerLibrary = dir.WriteFile("KULR31S.DLL", "x");
       },
       "the web report site file:///etc is not an http or https address"},
      {"server library missing",
       [](TInstallOptions& o, const TTempDir& dir) {
         o.WebReportAddress = "http://127.0.0.1:1";
         o.ServerLibrary = dir / "KULR31S.DLL";
       },
       "the report's server library"},
      {"browser module not a shared object",
       [](TInstallOptions& o, const TTempDir& dir) {
         o.BrowserModule = dir.WriteFile("browser.so", "not ELF");
       },
       "the browser module"},
      {"seed is a folder",
       [](TInstallOptions& o, const TTempDir& dir) { o.SeedFile = dir.Path(); },
       "not a regular file (a folder)"},
      {"seed is /dev/null",
       [](TInstallOptions& o, const TTempDir&) { o.SeedFile = "/dev/null"; },
       "not a regular file (a character device)"},
      {"seed missing",
       [](TInstallOptions& o, const TTempDir& dir) { o.SeedFile = dir / "nosuch.sql"; },
       "seed script"},
      {"control character in the folder",
       [](TInstallOptions& o, const TTempDir& dir) { o.Folder = dir / "de\nmo"; },
       "de\\nmo/\" holds a control character"},
      {"terminal escape in the folder",
       [](TInstallOptions& o, const TTempDir& dir) { o.Folder = dir / "de\x1B[2Jmo"; },
       "de\\x1B[2Jmo/\" holds a control character"},
      {"folder name not UTF-8",
       [](TInstallOptions& o, const TTempDir& dir) { o.Folder = dir / "de\xFFmo"; },
       "de\\xFFmo/\" is not UTF-8"},
      // U+1F600 in UTF-8: no code page 936 form.
      {"folder name without a 936 form",
       [](TInstallOptions& o, const TTempDir& dir) { o.Folder = dir / "\xF0\x9F\x98\x80"; },
       "code page 936"},
      {"kept company database broken",
       [](TInstallOptions& o, const TTempDir& dir) {
         dir.WriteFile("demo/company.db", "junk");
         o.Force = true;
       },
       "--reseed"},
      {"kept server store broken",
       [](TInstallOptions& o, const TTempDir& dir) {
         dir.WriteFile("demo/appserver.db", "junk that is no database");
         o.Force = true;
       },
       "not an SQLite database"},
      {"kept server store truncated",
       [](TInstallOptions& o, const TTempDir& dir) {
         const std::string store = dir / "demo/appserver.db";
         fs::create_directories(dir / "demo");
         Exec(store,
              "CREATE TABLE jobs (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
              "FROM n WHERE i < 200) INSERT INTO jobs SELECT randomblob(1000) FROM n;");
         fs::resize_file(store, fs::file_size(store) / 2);
         o.Force = true;
       },
       "damaged SQLite database"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    TInstallOptions options = Options();
    options.Folder = dir / "demo";
    c.Setup(options, dir);
    ExpectThrowWith<EInstallError>([&] { InstallDemo(options); }, c.Message);
    EXPECT_FALSE(fs::exists(options.Folder + "/registry.ini"));
    EXPECT_FALSE(fs::exists(options.Folder + "/" + InstallMarkerFileName));
  }
}

// Guards against a folder name outside ASCII that reaches the readers as
// UTF-8 bytes instead of the system code page's, and against a use line the
// shell would split at the blank.
TEST_F(InstallTest, ChineseFolderNameReachesTheReadersInCodePage936) {
  // "示范 demo" in UTF-8, the file-system name.
  const TInstallResult install = InstallDemo(Options("\xE7\xA4\xBA\xE8\x8C\x83 demo"));
  EXPECT_EQ(InstallUseLine(install), "export KULR_REGISTRY='" + install.RegistryFile + "'");
  TUseInstallation use(install);
  const THelmarIniC client;
  // 示范 in GBK.
  EXPECT_EQ(client.ClientPath(), FDir.Path() + "/\xCA\xBE\xB7\xB6 demo/");
  const Variant server = CreateOleObject(ReportServerProgId);
  EXPECT_TRUE(fs::is_regular_file(install.Folder + "appserver.db"));
}

// Guards against options that are dropped or swallow the folder, and against
// a command line that is accepted half-understood.
TEST(InstallArgsTest, ParsesOptionsInAnyOrderAndRefusesTheRest) {
  const TInstallOptions all =
      ParseInstallArgs({"--reseed", "d", "--server-module", "m.so", "--force", "--seed", "s.sql",
                        "--webreport", "http://h:1", "--server-library", "l.dll",
                        "--browser-module", "b.so"},
                       "default.sql");
  EXPECT_EQ(all.WebReportAddress, "http://h:1");
  EXPECT_EQ(all.ServerLibrary, "l.dll");
  EXPECT_EQ(all.BrowserModule, "b.so");
  EXPECT_EQ(all.Folder, "d");
  EXPECT_EQ(all.ServerModule, "m.so");
  EXPECT_EQ(all.SeedFile, "s.sql");
  EXPECT_TRUE(all.Force);
  EXPECT_TRUE(all.Reseed);
  const TInstallOptions plain = ParseInstallArgs({"d"}, "default.sql");
  EXPECT_EQ(plain.SeedFile, "default.sql");
  EXPECT_EQ(plain.ServerModule, "");
  EXPECT_FALSE(plain.Force || plain.Reseed);

  const std::vector<std::pair<std::vector<std::string>, const char*>> bad = {
      {{}, "no installation folder"},
      {{"d", "e"}, "one installation folder only"},
      {{"d", "--server-module"}, "--server-module needs a value"},
      {{"d", "--seed", ""}, "--seed needs a value"},
      {{"d", "--frce"}, "unknown option --frce"},
      {{"d", "--webreport"}, "--webreport needs a value"},
  };
  for (const auto& [args, message] : bad) {
    SCOPED_TRACE(message);
    ExpectThrowWith<EInstallError>([&] { ParseInstallArgs(args, "default.sql"); }, message);
  }
}

}  // namespace
