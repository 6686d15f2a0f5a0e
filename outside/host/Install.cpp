#include "host/Install.h"

#include <elf.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/env/HelmarINI.h"
#include "platform/env/ServerProgIds.h"
#include "browser/BrowserObject.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/FileRead.h"

namespace fs = std::filesystem;

namespace {

// The first line of the marker file: what tells a demo installation from a
// folder that belongs to somebody else.
constexpr char kMarkerFirstLine[] = "kulr31 demo installation";
// The code page every path in the registry must have a form in: the
// installation makes it the system code page, and the registry hands its
// values out in that code page.
constexpr int kInstallCodePage = 936;
constexpr char kServerAddress[] = "127.0.0.1";
constexpr char kServerPort[] = "211";

// A file-system name inside an error message, which holds 936 bytes like
// every text the host prints.
AnsiString Shown(const std::string& name) {
  return WideToCodePage(HostCodePage, Utf8ToWide(name));
}

[[noreturn]] void Fail(const AnsiString& message) { throw EInstallError(message); }

// A name that goes into the registry must survive the trip: UTF-8 in the
// file, system-code-page bytes when read. A control character would break
// the line it is written on.
void CheckName(const std::string& name, const char* what) {
  // Such a name is shown escaped: as it is, it would reach the terminal.
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
      Fail(AnsiString(what) + " " + QuotedExcerpt(name, 200) + " holds a control character");
  const WideString wide = Utf8ToWide(name);
  if (WideToUtf8(wide) != name)
    Fail(AnsiString(what) + " " + QuotedExcerpt(name, 200) + " is not UTF-8");
  bool lossy = false;
  WideToCodePage(kInstallCodePage, wide, &lossy);
  if (lossy)
    Fail(AnsiString(what) + " " + Shown(name) +
         " holds a character code page 936 cannot hold; the installation could not name it");
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// The first bytes of a regular file ("" when it is none or cannot be read).
std::string FileHead(const std::string& path, size_t count) {
  try {
    CheckRegularFile(path, "file");
  } catch (const EInOutError&) {
    return std::string();
  }
  std::ifstream file(path, std::ios::binary);
  std::string head(count, '\0');
  file.read(head.data(), static_cast<std::streamsize>(count));
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

// Whether an ELF header describes a shared object this program could load:
// same class, byte order and machine as the running program, and program
// headers that lie inside the file. A file that merely starts with the ELF
// magic fails here.
bool IsLoadableSharedObject(const std::string& path) {
  static_assert(sizeof(void*) == 8, "the check reads 64-bit headers");
  const std::string own = FileHead("/proc/self/exe", sizeof(Elf64_Ehdr));
  const std::string head = FileHead(path, sizeof(Elf64_Ehdr));
  if (own.size() != sizeof(Elf64_Ehdr) || head.size() != sizeof(Elf64_Ehdr)) return false;
  Elf64_Ehdr mine{}, theirs{};
  std::memcpy(&mine, own.data(), sizeof mine);
  std::memcpy(&theirs, head.data(), sizeof theirs);
  if (std::memcmp(theirs.e_ident, ELFMAG, SELFMAG) != 0) return false;
  if (theirs.e_ident[EI_CLASS] != mine.e_ident[EI_CLASS] ||
      theirs.e_ident[EI_DATA] != mine.e_ident[EI_DATA] ||
      theirs.e_ident[EI_VERSION] != EV_CURRENT || theirs.e_type != ET_DYN ||
      theirs.e_machine != mine.e_machine || theirs.e_ehsize != sizeof(Elf64_Ehdr) ||
      theirs.e_phentsize != sizeof(Elf64_Phdr) || theirs.e_phnum == 0)
    return false;
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  return !ec && theirs.e_phoff >= sizeof(Elf64_Ehdr) && theirs.e_phoff <= size &&
         (size - theirs.e_phoff) / sizeof(Elf64_Phdr) >= theirs.e_phnum;
}

bool IsDemoInstallation(const std::string& folder) {
  const std::string head = FileHead(folder + InstallMarkerFileName, sizeof kMarkerFirstLine);
  return head == std::string(kMarkerFirstLine) + "\n";
}

// Replaces a file whole: the text goes to a temporary file beside it, which
// is renamed over the file only once it is complete on disk, so an
// interrupted install never leaves a half registry behind.
void WriteWhole(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("cannot write " + Shown(path) + ": " + std::strerror(errno));
  int error = ::fchmod(fd, 0644) == 0 ? 0 : errno;
  for (size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n == 0) error = EIO;
    else if (errno != EINTR) error = errno;
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    Fail("cannot write " + Shown(path) + ": " + std::strerror(error));
  }
}

// Registry values are quoted: the reader trims blanks and removes one pair
// of quotes, so a path with blanks at either end comes back whole.
std::string RegistryValue(std::string_view name, const std::string& data) {
  return std::string(name) + "=\"" + data + "\"\n";
}

std::string RegistryText(const std::string& folder, const std::string& module,
                         const std::string& browserModule, bool updaterOn) {
  std::string text =
      "; The registry of a demo installation, written by \"kulr31-host install\";\n"
      "; installing again over this folder writes it again.\n";
  text += "[HKEY_LOCAL_MACHINE\\" + std::string(HelmarRegistryKey) + "]\n";
  text += RegistryValue("ClientPath", folder);
  text += RegistryValue("ServerPath", folder);
  text += RegistryValue("ProfileType", "0");
  text += "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\CodePage]\n";
  text += RegistryValue("ACP", std::to_string(kInstallCodePage));
  for (const char* progId : {ReportServerProgId, QueueManagerProgId}) {
    text += "[HKEY_CLASSES_ROOT\\" + std::string(progId) + "\\InprocServer32]\n";
    text += RegistryValue("@", module);
  }
  if (!browserModule.empty()) {
    text += "[HKEY_CLASSES_ROOT\\" + std::string(BrowserProgId) + "\\InprocServer32]\n";
    text += RegistryValue("@", browserModule);
  }
  text += "[HKEY_LOCAL_MACHINE\\" + std::string(InstallUpdaterKey) + "]\n";
  text += RegistryValue(InstallUpdaterValue, updaterOn ? "1" : "0");
  return text;
}

// Profile files keep the line ends the original writes.
std::string IniText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Folders are named relative to the installation folder, which the readers
// resolve them against.
std::string ClientProfileText() {
  return IniText({
      "; Client profile of the demo installation (written by \"kulr31-host install\").",
      "[Client Components]",
      "LangType=CHS",
      "[CodePage]",
      "UICodePage=936",
      "DBCodePage=936",
      "[Server Information]",
      std::string("ComputerName=") + kServerAddress,
      std::string("ServerPort=") + kServerPort,
      "SupportCallBack=0",
      "[WorkDLLPath]",
      "C_PKG=C_PKG/",
  });
}

std::string ServerProfileText() {
  // The SQLite store needs no password; an empty one is still written in
  // its scrambled form, as the profile never holds a plain one.
  const std::string password = ScramblePassword("");
  return IniText({
      "; Server profile of the demo installation (written by \"kulr31-host install\").",
      "[CodePage]",
      "UICodePage=936",
      "DBCodePage=936",
      "[DBE Setting]",
      "MainAlias=Tamsel",
      "MainUserName=sa",
      "XXXXXX=" + password,
      "MainDBType=SQLITE",
      std::string("MainDBName=") + InstallServerStoreName,
      std::string("MainServerName=") + kServerAddress,
      "TempAlias=TamselTemp",
      "TempUserName=sa",
      "TempPassword=" + password,
      "TempDBType=SQLITE",
      "EctPassword=" + password,
      "[DBPasswordCtrl]",
      std::string("ComputerName=") + kServerAddress,
      std::string("ServerPort=") + kServerPort,
      "[WorkDLLPath]",
      "S_PKG=S_PKG/",
      // The network daemon (kulr31-appserver): loopback, the client's port.
      // Another address needs CertFile, KeyFile and Token as well; the
      // clients then name ServerCAFile and ServerToken in HelmarC.ini.
      "[Application Server]",
      "Address=127.0.0.1",
      std::string("Port=") + kServerPort,
      "CertFile=",
      "KeyFile=",
      "Token=",
  });
}

std::string MarkerText() {
  return std::string(kMarkerFirstLine) +
         "\n"
         "This folder was laid out by \"kulr31-host install\". Installing again over it\n"
         "rewrites the registry file and the profiles and keeps company.db and\n"
         "appserver.db (\"--reseed\" builds them again).\n";
}

// What LocateFile looks for: a file's description, its default name next
// to the running program, the build target that makes it and the option
// that names it.
struct TWantedFile {
  const char* What;
  const char* DefaultName;
  const char* Target;
  const char* Option;
  bool SharedObject;  // must be a shared object this program can load
};

const TWantedFile kServerModule = {"the application server module", InstallServerModuleName,
                                   "kulr31-appserver-objects", "--server-module", true};
const TWantedFile kBrowserModule = {"the browser module", InstallBrowserModuleName,
                                    "kulr31-browser", "--browser-module", true};
const TWantedFile kServerLibrary = {"the report's server library", InstallServerLibraryName,
                                    "KULR31S", "--server-library", false};

std::string DefaultFile(const TWantedFile& wanted) {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) Fail(AnsiString("cannot find the running program: ") + ec.message());
  return (program.parent_path() / wanted.DefaultName).string();
}

bool DefaultFileThere(const TWantedFile& wanted) {
  std::error_code ec;
  return fs::is_regular_file(DefaultFile(wanted), ec);
}

// The file given (or the default one next to the running program), made
// absolute with symbolic links resolved; raises unless it is a regular file
// (and, for a module, a shared object at all).
std::string LocateFile(const std::string& given, const TWantedFile& wanted) {
  std::error_code ec;
  fs::path path;
  if (given.empty()) {
    path = DefaultFile(wanted);
    if (!fs::is_regular_file(path, ec))
      Fail(std::string(wanted.What) + " " + Shown(path.string()) + " is not there: build the target " +
           wanted.Target + ", or name the file with " + wanted.Option + " PATH");
  } else {
    path = fs::absolute(given, ec);
    if (ec || !fs::is_regular_file(path, ec))
      Fail(std::string(wanted.What) + " " + Shown(given) + " is not a file");
  }
  const fs::path resolved = fs::canonical(path, ec);
  if (ec) Fail("cannot resolve " + Shown(path.string()) + ": " + ec.message());
  if (wanted.SharedObject && !IsLoadableSharedObject(resolved.string()))
    Fail(std::string(wanted.What) + " " + Shown(resolved.string()) +
         " is not a shared object this program can load");
  return resolved.string();
}

// Checks a store that the install is to keep, so that a broken one is
// reported now rather than by the first program that opens it.
void CheckKeptCompanyDb(const std::string& path) {
  try {
    TCompanyDb db(path);
  } catch (const EHostError& e) {
    Fail(Shown(path) + " cannot be kept (" + e.Message() +
         "); --reseed builds it again from the seed");
  }
}

void CheckKeptServerStore(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    Fail(Shown(path) + " is not a file; the server could not keep its store there");
  const std::string head = FileHead(path, 16);
  // SQLite takes an empty file for an empty database.
  if (head.empty()) return;
  if (head != std::string("SQLite format 3\0", 16))
    Fail(Shown(path) + " is not an SQLite database; --reseed lets the server start a new one");
  // A header alone says little: a truncated or damaged store fails the
  // check SQLite makes of its pages.
  sqlite3* db = nullptr;
  std::string problem;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    problem = db ? sqlite3_errmsg(db) : "out of memory";
  } else {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
      problem = sqlite3_errmsg(db);
    } else {
      const int rc = sqlite3_step(check);
      if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        const std::string answer = text ? reinterpret_cast<const char*>(text) : "";
        if (answer != "ok") problem = answer;
      } else {
        problem = sqlite3_errmsg(db);
      }
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  if (!problem.empty())
    Fail(Shown(path) + " is a damaged SQLite database (" + QuotedExcerpt(problem) +
         "); --reseed lets the server start a new one");
}

// Holds the application server's store against use while --reseed removes
// it. Every SQLite connection to a store in WAL mode holds a read lock on
// one byte of the store's "-shm" file for as long as it is open; taking the
// write lock on that byte fails while any process (this one included: the
// lock belongs to the open file, not the process) has the store open, and
// keeps a server that starts meanwhile from opening it.
class TStoreGuard {
public:
  explicit TStoreGuard(const std::string& store) {
    const std::string shm = store + "-shm";
    FFd = ::open(shm.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (FFd < 0) {
      if (errno == ENOENT) return;  // nobody has opened the store since it was closed
      Fail("cannot check whether " + Shown(store) + " is in use: " + std::strerror(errno));
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kShmDeadManByte;
    lock.l_len = 1;
    if (::fcntl(FFd, F_OFD_SETLK, &lock) != 0) {
      const int error = errno;
      ::close(FFd);
      FFd = -1;
      if (error == EAGAIN || error == EACCES)
        Fail(Shown(store) + " is open in another program (the application server); stop it "
                            "before --reseed, which would take its acknowledged jobs away");
      Fail("cannot check whether " + Shown(store) + " is in use: " + std::strerror(error));
    }
  }
  ~TStoreGuard() {
    if (FFd >= 0) ::close(FFd);
  }
  TStoreGuard(const TStoreGuard&) = delete;
  TStoreGuard& operator=(const TStoreGuard&) = delete;

private:
  // SQLite's "dead man switch" byte in the shared-memory file of the unix VFS.
  static constexpr off_t kShmDeadManByte = 128;
  int FFd = -1;
};

bool IsShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("/._-+,:@%=", c) != nullptr;
}

std::string ShellQuoted(const std::string& text) {
  bool safe = !text.empty();
  for (const char c : text) safe = safe && IsShellSafe(c);
  if (safe) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// 936 bytes of an error message for the UTF-8 terminal.
std::string ForTerminal(const AnsiString& bytes) {
  return WideToUtf8(CodePageToWide(HostCodePage, bytes));
}

}  // namespace

const std::vector<std::string>& InstallFolders() {
  static const std::vector<std::string> folders = {
      "MultiLanguage/CHS", "MultiLanguage/CHT", "MultiLanguage/ENG", "C_PKG", "S_PKG", "Log",
      InstallReportFolder, InstallDownloadFolder};
  return folders;
}

namespace {
void LayOut(const TInstallOptions& options, TInstallResult& result, const std::string& at,
            bool companyDbThere, bool serverStoreThere);
}  // namespace

namespace {

// Addresses go into a database the forms read and into requests the
// libraries send: printable ASCII, no blanks.
void CheckHttpAddress(const std::string& address, const char* what) {
  const bool http = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  bool printable = address.size() <= 255;
  for (char c : address) printable = printable && c > 0x20 && c < 0x7F;
  if (!http || !printable)
    Fail(std::string(what) + " " + Shown(address) +
         " is not an http or https address of at most 255 printable characters without blanks");
}

void CheckPortalOptions(const TInstallOptions& options) {
  if (!options.PortalAddress.empty()) CheckHttpAddress(options.PortalAddress, "the portal address");
  if (!options.StartupPortal.empty() && options.StartupPortal != "Y" && options.StartupPortal != "N")
    Fail("--startup-portal takes Y or N, not " + Shown(options.StartupPortal));
}

// The site address without trailing "/": the form appends "/Server/...".
std::string SiteAddress(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

struct TCompanyRow {
  const char* Sql;
  std::vector<std::string> Params;
};

// Runs the statements on the company database in one transaction.
void WriteCompanyRows(const std::string& companyDb, const char* what,
                      const std::vector<TCompanyRow>& rows) {
  sqlite3* db = nullptr;
  std::string problem;
  if (sqlite3_open_v2(companyDb.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    problem = db ? sqlite3_errmsg(db) : "out of memory";
  } else if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
  } else {
    for (const TCompanyRow& row : rows) {
      sqlite3_stmt* statement = nullptr;
      bool ok = sqlite3_prepare_v2(db, row.Sql, -1, &statement, nullptr) == SQLITE_OK;
      for (size_t i = 0; ok && i < row.Params.size(); ++i)
        ok = sqlite3_bind_text(statement, static_cast<int>(i + 1), row.Params[i].c_str(), -1,
                               SQLITE_TRANSIENT) == SQLITE_OK;
      ok = ok && sqlite3_step(statement) == SQLITE_DONE;
      if (!ok) problem = sqlite3_errmsg(db);
      sqlite3_finalize(statement);
      if (!ok) break;
    }
    if (sqlite3_exec(db, problem.empty() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) !=
            SQLITE_OK &&
        problem.empty())
      problem = sqlite3_errmsg(db);
  }
  sqlite3_close(db);
  if (!problem.empty())
    Fail("cannot write " + std::string(what) + " into " + Shown(companyDb) + ": " + problem);
}

void WritePortalSettings(const std::string& companyDb, const TInstallOptions& options) {
  const char* const upsert =
      "INSERT INTO ORLANINTMA (MA001, MA003) VALUES (?1, ?2) "
      "ON CONFLICT (MA001) DO UPDATE SET MA003 = excluded.MA003";
  std::vector<TCompanyRow> rows;
  if (!options.PortalAddress.empty()) rows.push_back({upsert, {"Portal WS", options.PortalAddress}});
  if (!options.StartupPortal.empty())
    rows.push_back({upsert, {"StartupPortal", options.StartupPortal}});
  WriteCompanyRows(companyDb, "the portal settings", rows);
}

// "YYYY-MM-DD hh:mm:ss", local time: the stamp the updater compares with
// the local copy.
std::string StampOf(time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The web report site of the company, and the description of the server
// library: its stamp, and a source whose folder is the site's download
// folder (the updater fetches folder + lower-case name + ".zip").
void WriteWebReportSettings(const std::string& companyDb, const std::string& site,
                            const std::string& stamp) {
  WriteCompanyRows(
      companyDb, "the web report settings",
      {{"INSERT INTO CMSMA (MA001, MA002) VALUES ('', ?1) "
        "ON CONFLICT (MA001) DO UPDATE SET MA002 = excluded.MA002",
        {site}},
       {"INSERT INTO FILES (NAME, MODIFY, PATH) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (NAME) DO UPDATE SET MODIFY = excluded.MODIFY, PATH = excluded.PATH",
        {"kulr31s.dll", stamp, site + "/download/" + InstallServerLibraryName}}});
}

// Packs the library into a new archive under its own name, with its time;
// libzip writes a temporary file and renames it over the archive only once
// it is complete.
void WriteLibraryArchive(const std::string& archive, const std::string& library, time_t when) {
  std::string bytes;
  try {
    bytes = ReadFileLimited(library, "the report's server library", size_t{256} << 20);
  } catch (const EInOutError& e) {
    Fail(e.Message());
  }
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  std::string problem;
  if (!zip) {
    zip_error_t reason;
    zip_error_init_with_code(&reason, error);
    problem = zip_error_strerror(&reason);
    zip_error_fini(&reason);
  } else {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(zip, InstallServerLibraryName, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (source) zip_source_free(source);
      problem = zip_strerror(zip);
    } else if (zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), when, 0) != 0) {
      problem = zip_strerror(zip);
    }
    if (problem.empty() && zip_close(zip) != 0) problem = zip_strerror(zip);
    if (!problem.empty()) zip_discard(zip);
  }
  if (!problem.empty()) Fail("cannot write " + Shown(archive) + ": " + problem);
}

}  // namespace

TInstallResult InstallDemo(const TInstallOptions& options) {
  if (options.Folder.empty()) Fail("no installation folder given");
  std::error_code ec;
  const fs::path absolute = fs::absolute(options.Folder, ec);
  if (ec) Fail("cannot make " + Shown(options.Folder) + " absolute: " + ec.message());
  TInstallResult result;
  result.Folder = WithSlash(absolute.lexically_normal().string());
  const std::string& folder = result.Folder;
  CheckName(folder, "the installation folder");
  // Without its trailing "/": a file of that name is then found as a file.
  const std::string named = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;

  // ---- Checks: nothing is written before all of them passed ----
  const fs::file_status status = fs::status(named, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    Fail("cannot look at " + Shown(named) + ": " + ec.message());
  bool empty = true;
  if (fs::exists(status)) {
    if (!fs::is_directory(status)) Fail(Shown(named) + " is not a folder");
    const fs::directory_iterator entries(folder, ec);
    if (ec) Fail("cannot read the folder " + Shown(folder) + ": " + ec.message());
    empty = entries == fs::directory_iterator();
    result.Refreshed = !empty && IsDemoInstallation(folder);
    if (!empty && !result.Refreshed && !options.Force)
      Fail(Shown(folder) + " is not empty and holds no demo installation; --force lays one "
                           "out over it (files of the same names are replaced)");
  }

  result.ServerModule = LocateFile(options.ServerModule, kServerModule);
  CheckName(result.ServerModule, "the application server module");
  // Without its module next to the program the browser is left out: the
  // form then opens web reports through the shell.
  if (!options.BrowserModule.empty() || DefaultFileThere(kBrowserModule)) {
    result.BrowserModule = LocateFile(options.BrowserModule, kBrowserModule);
    CheckName(result.BrowserModule, "the browser module");
  }
  CheckPortalOptions(options);
  if (!options.WebReportAddress.empty()) {
    CheckHttpAddress(options.WebReportAddress, "the web report site");
    result.ServerLibrary = LocateFile(options.ServerLibrary, kServerLibrary);
  }
  if (options.SeedFile.empty()) Fail("no seed script given");
  try {
    CheckRegularFile(options.SeedFile, "the seed script");
  } catch (const EInOutError& e) {
    Fail(e.Message());
  }

  const std::string companyDb = folder + InstallCompanyDbName;
  const std::string serverStore = folder + InstallServerStoreName;
  const bool companyDbThere = fs::exists(fs::symlink_status(companyDb, ec));
  const bool serverStoreThere = fs::exists(fs::symlink_status(serverStore, ec));
  if (!options.Reseed) {
    if (companyDbThere) CheckKeptCompanyDb(companyDb);
    if (serverStoreThere) CheckKeptServerStore(serverStore);
  }
  // Held until the store is removed: refuses while a server has it open.
  std::unique_ptr<TStoreGuard> storeGuard;
  if (options.Reseed && serverStoreThere) storeGuard = std::make_unique<TStoreGuard>(serverStore);

  // ---- Laying out ----
  // A new installation is built in a folder beside the target and renamed
  // into place at the end, so that one that fails (a bad seed) leaves
  // nothing half-made. Over an existing folder each file is replaced whole
  // instead, and the seed, the step most likely to fail, runs first.
  std::string staging;
  if (empty) {
    fs::create_directories(fs::path(named).parent_path(), ec);
    staging = named + ".installing-XXXXXX";
    if (ec || ::mkdtemp(staging.data()) == nullptr)
      Fail("cannot create a folder beside " + Shown(named) + ": " +
           (ec ? ec.message() : std::string(std::strerror(errno))));
    ::chmod(staging.c_str(), 0755);
  } else {
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
      Fail("cannot create the folder " + Shown(folder) + (ec ? ": " + ec.message() : ""));
  }
  try {
    LayOut(options, result, staging.empty() ? folder : WithSlash(staging), companyDbThere,
           serverStoreThere);
  } catch (...) {
    if (!staging.empty()) fs::remove_all(staging, ec);
    throw;
  }
  if (!staging.empty() && ::rename(staging.c_str(), named.c_str()) != 0) {
    const int error = errno;
    fs::remove_all(staging, ec);
    Fail("cannot move the new installation into " + Shown(named) + ": " + std::strerror(error));
  }
  return result;
}

namespace {

// Writes the installation into at, the folder itself or the one that is
// renamed into its place; every name written into a file is the folder's.
void LayOut(const TInstallOptions& options, TInstallResult& result, const std::string& at,
            bool companyDbThere, bool serverStoreThere) {
  std::error_code ec;
  const std::string& folder = result.Folder;
  const std::string companyDb = at + InstallCompanyDbName;
  const std::string serverStore = at + InstallServerStoreName;
  std::string companyDbLine;
  if (options.Reseed || !companyDbThere) {
    TCompanyDb::CreateFromSeed(companyDb, options.SeedFile);
    companyDbLine = "  " + std::string(InstallCompanyDbName) + "     company database, " +
                    (companyDbThere ? "built again" : "created") + " from " + options.SeedFile;
  } else {
    companyDbLine = "  " + std::string(InstallCompanyDbName) + "     company database, kept";
  }
  // The marker goes first after the seed: an install that stops half-way
  // can be run again.
  WriteWhole(at + InstallMarkerFileName, MarkerText());
  result.Made.push_back(std::string(result.Refreshed ? "refreshed the demo installation in "
                                                     : "laid out a demo installation in ") +
                        folder);

  std::string folderList;
  for (const std::string& name : InstallFolders()) {
    const std::string path = at + name;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path))
      Fail("cannot create the folder " + Shown(path) + (ec ? ": " + ec.message() : ""));
    folderList += (folderList.empty() ? "" : ", ") + name;
  }
  result.Made.push_back("  folders        " + folderList);

  result.Made.push_back(companyDbLine);
  if (!options.PortalAddress.empty() || !options.StartupPortal.empty()) {
    WritePortalSettings(companyDb, options);
    if (!options.PortalAddress.empty())
      result.Made.push_back("  " + std::string(InstallCompanyDbName) + "     Portal WS = " +
                            options.PortalAddress);
    if (!options.StartupPortal.empty())
      result.Made.push_back("  " + std::string(InstallCompanyDbName) + "     StartupPortal = " +
                            options.StartupPortal);
  }
  if (!options.WebReportAddress.empty()) {
    const std::string site = SiteAddress(options.WebReportAddress);
    struct stat st {};
    if (::stat(result.ServerLibrary.c_str(), &st) != 0)
      Fail("cannot read " + Shown(result.ServerLibrary) + ": " + std::strerror(errno));
    const std::string stamp = StampOf(st.st_mtime);
    WriteLibraryArchive(at + InstallDownloadFolder + "/" + InstallServerLibraryArchive,
                        result.ServerLibrary, st.st_mtime);
    WriteWebReportSettings(companyDb, site, stamp);
    result.Made.push_back("  " + std::string(InstallCompanyDbName) + "     web report site " + site +
                          "; " + InstallServerLibraryName + " of " + stamp + " fetched from " +
                          site + "/download/");
    result.Made.push_back("  " + std::string(InstallDownloadFolder) + "/       " +
                          InstallServerLibraryArchive + " packed from " + result.ServerLibrary);
  }

  if (options.Reseed && serverStoreThere) {
    // SQLite's side files go too: a journal left behind would be played
    // into the new store.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      fs::remove(serverStore + suffix, ec);
      if (ec) Fail("cannot remove " + Shown(serverStore + suffix) + ": " + ec.message());
    }
    result.Made.push_back("  " + std::string(InstallServerStoreName) +
                          "   server store, removed; the server starts a new one on first use");
  } else {
    result.Made.push_back("  " + std::string(InstallServerStoreName) + "   server store, " +
                          (serverStoreThere ? "kept" : "made by the server on first use"));
  }

  result.RegistryFile = folder + InstallRegistryFileName;
  WriteWhole(at + InstallClientProfileName, ClientProfileText());
  result.Made.push_back("  " + std::string(InstallClientProfileName) +
                        "    client profile: server " + kServerAddress + ":" + kServerPort +
                        ", code pages 936/936, libraries in C_PKG/");
  WriteWhole(at + InstallServerProfileName, ServerProfileText());
  result.Made.push_back("  " + std::string(InstallServerProfileName) + "    server profile: store " +
                        InstallServerStoreName + ", libraries in S_PKG/");
  // The registry last: it is what makes the installation visible.
  const bool updaterOn = !options.WebReportAddress.empty();
  WriteWhole(at + InstallRegistryFileName,
             RegistryText(folder, result.ServerModule, result.BrowserModule, updaterOn));
  result.Made.push_back("  " + std::string(InstallRegistryFileName) +
                        "   installation paths, system code page 936, " + ReportServerProgId +
                        " and " + QueueManagerProgId + " served by " + result.ServerModule);
  result.Made.push_back("  " + std::string(InstallRegistryFileName) + "   " + BrowserProgId +
                        (result.BrowserModule.empty()
                             ? std::string(" not registered (no ") + InstallBrowserModuleName +
                                   " next to this program)"
                             : " served by " + result.BrowserModule) +
                        "; the file updater " + (updaterOn ? "on" : "off"));
}

}  // namespace

std::string InstallUseLine(const TInstallResult& result) {
  return "export KULR_REGISTRY=" + ShellQuoted(result.RegistryFile);
}

std::string FormatInstallReport(const TInstallResult& result) {
  std::string text;
  for (const std::string& line : result.Made) text += line + "\n";
  return text + "to use it:\n  " + InstallUseLine(result) + "\n";
}

TInstallOptions ParseInstallArgs(const std::vector<std::string>& args,
                                 const std::string& seedFile) {
  TInstallOptions options;
  options.SeedFile = seedFile;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](const char* option) {
      if (i + 1 >= args.size() || args[i + 1].empty())
        Fail(AnsiString(option) + " needs a value");
      return args[++i];
    };
    if (arg == "--force") {
      options.Force = true;
    } else if (arg == "--reseed") {
      options.Reseed = true;
    } else if (arg == "--server-module") {
      options.ServerModule = value("--server-module");
    } else if (arg == "--seed") {
      options.SeedFile = value("--seed");
    } else if (arg == "--portal") {
      options.PortalAddress = value("--portal");
    } else if (arg == "--startup-portal") {
      options.StartupPortal = value("--startup-portal");
    } else if (arg == "--browser-module") {
      options.BrowserModule = value("--browser-module");
    } else if (arg == "--webreport") {
      options.WebReportAddress = value("--webreport");
    } else if (arg == "--server-library") {
      options.ServerLibrary = value("--server-library");
    } else if (!arg.empty() && arg[0] == '-') {
      Fail("unknown option " + Shown(arg));
    } else if (!options.Folder.empty()) {
      Fail("one installation folder only, not " + Shown(options.Folder) + " and " + Shown(arg));
    } else if (arg.empty()) {
      Fail("the installation folder is empty");
    } else {
      options.Folder = arg;
    }
  }
  if (options.Folder.empty()) Fail("no installation folder given");
  return options;
}

int RunInstallCommand(const std::vector<std::string>& args, const std::string& seedFile) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      std::fputs(InstallUsage, stdout);
      return 0;
    }
  TInstallOptions options;
  try {
    options = ParseInstallArgs(args, seedFile);
  } catch (const EInstallError& e) {
    std::fprintf(stderr, "kulr31-host install: %s\n%s", ForTerminal(e.Message()).c_str(),
                 InstallUsage);
    return 2;
  }
  try {
    const TInstallResult result = InstallDemo(options);
    std::fputs(FormatInstallReport(result).c_str(), stdout);
    return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "kulr31-host install: %s\n", ForTerminal(e.Message()).c_str());
    return 1;
  }
}

const char* const InstallUsage =
    "usage: kulr31-host install DIR [--force] [--reseed] [--server-module PATH] [--seed SEED]\n"
    "                               [--portal ADDRESS] [--startup-portal Y|N]\n"
    "                               [--browser-module PATH] [--webreport ADDRESS]\n"
    "                               [--server-library PATH]\n"
    "\n"
    "Lays out a demo installation in DIR (created when missing): the registry file\n"
    "registry.ini, the profiles HelmarC.ini and HelmarS.ini, the folders\n"
    "MultiLanguage/CHS, MultiLanguage/CHT, MultiLanguage/ENG, C_PKG, S_PKG, Log,\n"
    "Reports and Download,\n"
    "and the company database company.db; the application server keeps its store\n"
    "appserver.db there. Run again over its own installation, it writes the\n"
    "registry file and the profiles again and keeps both databases.\n"
    "\n"
    "  --force               lay it out over a folder that holds other files\n"
    "                        (files of the same names are replaced)\n"
    "  --reseed              build the company database again from the seed and\n"
    "                        drop the server store\n"
    "  --server-module PATH  the application server module the registry names\n"
    "                        (default: kulr31-appserver-objects.so next to this program)\n"
    "  --seed SEED           the company database's seed script\n"
    "                        (default: the repository's seed/company.sql)\n"
    "  --portal ADDRESS      the portal web service's address (\"Portal WS\"), as\n"
    "                        kulr31-portal prints it\n"
    "  --startup-portal Y|N  whether the company uses the portal (\"StartupPortal\")\n"
    "  --browser-module PATH the browser window's module the registry names\n"
    "                        (default: kulr31-browser.so next to this program; without\n"
    "                        one the browser is not registered)\n"
    "  --webreport ADDRESS   the web report site, as kulr31-webreport prints it: the\n"
    "                        company's site and the server library's download point\n"
    "                        at it, the library is packed into Download/ and the file\n"
    "                        updater is switched on (without it: off)\n"
    "  --server-library PATH the server library packed for download (default:\n"
    "                        KULR31S.DLL next to this program)\n";
