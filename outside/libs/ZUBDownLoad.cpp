// "ZUBDownLoad.dll": the updater's library. Index: messages · stamps ·
// fetching (HTTP over libcurl, or a copy from a local folder) · unpacking
// (libzip) · the exports.
//
// Everything it is handed comes from outside (a host's description, a
// server's archive), so: addresses other than http and https never reach
// libcurl, a share is refused, the archive file is created anew without
// following a link, every archive entry is checked before anything is
// written, and each file is written under a temporary name beside its
// destination and renamed over it.
#include "ZUBDownLoad.h"

#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/Paths.h"

namespace {

// ==== Messages ====

// A failure with the text the caller's buffer receives.
struct TFailure {
  // The text that Guarded copies into the caller's message buffer; every Fail in this library
  // throws one of these.
  std::string Text;
};

[[noreturn]] void Fail(std::string text) { throw TFailure{std::move(text)}; }

// An outside text quoted in a message: control bytes escaped, cut to a
// length that leaves room for the rest of the message.
std::string Excerpt(std::string_view text, size_t limit = 120) {
  std::string out;
  for (size_t i = 0; i < text.size() && out.size() < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (out.size() < text.size()) out += "...";
  return out;
}

// At most ZUB_MESSAGE_SIZE - 1 bytes and a NUL, never ending inside a
// double-byte character (lead bytes 0x81-0xFE take the next byte along).
void SetMessage(char* buffer, std::string_view text) {
  // A null buffer is allowed; the call then reports through its return value only.
  if (buffer == nullptr) return;
  // The loop advances by whole characters. A lead byte that is the last byte of the text counts as
  // one byte. The loop stops before the character that would pass ZUB_MESSAGE_SIZE - 1, so at most
  // 255 bytes are copied and a double-byte character is never split.
  size_t length = 0;
  while (length < text.size()) {
    const size_t step = static_cast<unsigned char>(text[length]) >= 0x81 &&
                                static_cast<unsigned char>(text[length]) <= 0xFE && length + 1 < text.size()
                            ? 2
                            : 1;
    if (length + step > ZUB_MESSAGE_SIZE - 1) break;
    length += step;
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string Errno(int code) { return std::strerror(code); }

// The file-system name of a path handed in (system code page, "\" or "/").
std::string Native(const char* path, const char* what) {
  // Null and empty are refused here, so later code may rely on a non-empty path.
  if (path == nullptr || *path == '\0') Fail(std::string("no ") + what + " given");
  try {
    // ToNativePath's exception is turned into a TFailure, so the caller receives a message rather
    // than "unexpected failure".
    return ToNativePath(path);
  } catch (const std::exception&) {
    Fail(std::string("the ") + what + " is not a valid name: " + Excerpt(path));
  }
}

// ==== Stamps ====

// "YYYY-MM-DD[ hh:mm[:ss]]" with "-" or "/" between the date's parts, local
// time. False for anything else.
bool ParseStamp(std::string_view text, time_t& result) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  // Fields without a time part stay zero, so a date alone means midnight local time.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char sep1 = 0, sep2 = 0;
  int used = 0;
  const std::string copy(text);
  // %n is not counted in sscanf's result, so 5 means the year, both separators, the month and the
  // day were read; used is where the date ends.
  if (std::sscanf(copy.c_str(), "%4d%c%2d%c%2d%n", &year, &sep1, &month, &sep2, &day, &used) != 5) return false;
  // Both separators must match, so "2020-01/02"-style mixtures fail.
  if (sep1 != sep2 || (sep1 != '-' && sep1 != '/')) return false;
  std::string_view rest = std::string_view(copy).substr(static_cast<size_t>(used));
  if (!rest.empty()) {
    const std::string time(rest);
    int timeUsed = 0;
    // timeUsed is set after the minutes and again after the seconds. Example: " 10:30" gives 2
    // fields and timeUsed 6, which equals its size. " 10:30:15" gives 3 fields and 9. " 10:30x"
    // gives 6 against size 7 and is refused.
    const int fields = std::sscanf(time.c_str(), " %2d:%2d%n:%2d%n", &hour, &minute, &timeUsed, &second, &timeUsed);
    if (fields < 2 || static_cast<size_t>(timeUsed) != time.size()) return false;
  }
  // Only coarse ranges are checked. mktime normalises the rest, so day 31 of a 30-day month
  // becomes the first of the next month. A second of 60 is let through.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  // -1 asks mktime to work out whether daylight saving applies for that local time.
  when.tm_isdst = -1;
  result = std::mktime(&when);
  return result != static_cast<time_t>(-1);
}

// Answers whether the local file should be replaced: true when it is absent or is not a regular
// file, otherwise only when the stamp is strictly later than its modification time.
bool NeedsFetch(const char* stamp, const char* localFile) {
  std::string file;
  try {
    file = Native(localFile, "local file");
  } catch (const TFailure&) {
    // Native only throws for a null, empty or unconvertible name.
    return true;  // names nothing that exists: fetching is what fails clearly
  }
  struct stat info {};
  // stat follows links, so a link to a regular file counts as that file.
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  time_t when = 0;
  if (stamp == nullptr || !ParseStamp(stamp, when)) return false;  // unreadable: keep the file there is
  // A stamp equal to the modification time, to the second, gives false.
  return when > info.st_mtime;
}

// ==== Fetching ====

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The size test runs first, so strncasecmp never reads past text.
  return text.size() >= prefix.size() && ::strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The archive file, created anew: an old regular file is removed first; a
// link, a folder or anything else standing there is refused.
class TNewFile {
public:
  // The lstat check is made before the unlink, so a symbolic link at the path is refused rather
  // than removed.
  explicit TNewFile(std::string path) : FPath(std::move(path)) {
    struct stat info {};
    if (::lstat(FPath.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode))
        Fail("the local archive " + Excerpt(FPath) + " is a link or not a plain file; it is left alone");
      if (::unlink(FPath.c_str()) != 0) Fail("cannot remove the old archive " + Excerpt(FPath) + ": " + Errno(errno));
    }
    // O_EXCL together with O_NOFOLLOW makes the open fail if anything has reappeared at the path
    // since the unlink, so no link is followed. The file gets mode 0600.
    FFd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (FFd < 0) Fail("cannot create the local archive " + Excerpt(FPath) + ": " + Errno(errno));
  }
  ~TNewFile() {
    if (FFd >= 0) ::close(FFd);
    // Until Keep has run, the destructor deletes the partial archive, so a failed fetch leaves no
    // file behind.
    if (!FKept) ::unlink(FPath.c_str());
  }
  int Fd() const { return FFd; }
  // write may accept only part of the buffer, so the loop repeats until all is written, retrying
  // when a signal interrupts.
  void Write(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = ::write(FFd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write the local archive " + Excerpt(FPath) + ": " + Errno(errno));
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  void Keep() {
    // EINVAL is tolerated because some files cannot be synced; any other fsync error fails the
    // call.
    if (::fsync(FFd) != 0 && errno != EINVAL) Fail("cannot write the local archive " + Excerpt(FPath) + ": " + Errno(errno));
    if (::close(FFd) != 0) Fail("cannot write the local archive " + Excerpt(FPath) + ": " + Errno(errno));
    FFd = -1;
    FKept = true;
  }

private:
  std::string FPath;
  int FFd = -1;
  bool FKept = false;
};

// State shared with libcurl's write callback. Errors are stored here, not thrown, because an
// exception must not cross libcurl's C frames.
struct TSink {
  // Not owned by the sink.
  TNewFile* File = nullptr;
  curl_off_t Written = 0;
  bool TooLarge = false;
  std::string WriteError;
};

// Returning a count other than bytes makes libcurl abort the transfer with a write error.
// FetchHttp then reports the stored reason instead. Example: with 268435450 bytes already written,
// a 16-byte chunk would pass the 268435456-byte limit, so the callback sets TooLarge and writes
// nothing.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  TSink* sink = static_cast<TSink*>(user);
  const size_t bytes = size * count;
  if (sink->Written + static_cast<curl_off_t>(bytes) > ZUB_MAX_ARCHIVE_BYTES) {
    sink->TooLarge = true;
    return 0;
  }
  try {
    sink->File->Write(data, bytes);
  } catch (const TFailure& failure) {
    sink->WriteError = failure.Text;
    return 0;
  }
  sink->Written += static_cast<curl_off_t>(bytes);
  return bytes;
}

bool CurlReady() {
  static std::once_flag once;
  static bool ok = false;
  // call_once runs curl_global_init a single time even when threads race. A failed initialisation
  // is remembered and never retried.
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

// Example: "30" gives 30. "30s", "0", "-5" and "" give the default 60. "7200" is capped at 3600.
long TimeoutSeconds(const char* timeout) {
  long seconds = 60;
  if (timeout != nullptr && *timeout != '\0') {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(timeout, &end, 10);
    if (errno == 0 && end != nullptr && *end == '\0' && value > 0) seconds = value;
  }
  return seconds > 3600 ? 3600 : seconds;
}

void FetchHttp(const std::string& address, long seconds, TNewFile& file, int32_t* status) {
  if (!CurlReady()) Fail("the HTTP client could not be set up");
  // The unique_ptr runs curl_easy_cleanup on every path out, including a Fail.
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) Fail("the HTTP client could not be set up");
  TSink sink;
  sink.File = &file;
  // libcurl writes its own detailed reason here. The buffer must outlive curl_easy_perform.
  char error[CURL_ERROR_SIZE] = "";
  CURL* h = curl.get();
  // The PROTOCOLS options restrict the first request and every redirect to http and https.
  // NOSIGNAL keeps the timeouts from relying on signals, so the call can be made from any thread.
  // MAXFILESIZE stops the transfer early when the server announces an oversized body; WriteBody
  // catches bodies whose size is not announced.
  const bool setUp = curl_easy_setopt(h, CURLOPT_URL, address.c_str()) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_TIMEOUT, seconds) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(ZUB_MAX_ARCHIVE_BYTES)) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK &&
                     curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!setUp) Fail("the HTTP client could not be set up");
  const CURLcode result = curl_easy_perform(h);
  long code = 0;
  // The response code is read even after a failure, so *status shows what the server said, for
  // example 404. It is 0 when no response arrived.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  if (status != nullptr) *status = static_cast<int32_t>(code);
  // The checks run in this order because a write error or an oversized body also makes
  // curl_easy_perform fail; checking them first gives the more exact reason.
  if (!sink.WriteError.empty()) Fail(sink.WriteError);
  if (sink.TooLarge || result == CURLE_FILESIZE_EXCEEDED) Fail("the archive at " + Excerpt(address) + " is too large");
  if (result != CURLE_OK)
    Fail("cannot fetch " + Excerpt(address) + ": " + (*error ? std::string(error) : curl_easy_strerror(result)));
  // A transfer that succeeded can still carry an error page, so statuses from 400 up fail. The
  // archive file is then removed by TNewFile's destructor.
  if (code >= 400) Fail("cannot fetch " + Excerpt(address) + ": HTTP status " + std::to_string(code));
}

// The name in folder that equals name ignoring ASCII case ("" when none);
// the exact name wins.
std::string MatchNoCase(const std::string& folder, const std::string& name) {
  struct stat info {};
  // lstat is used for the exact-name test, so an exact name is returned even when it is a link.
  if (::lstat((folder + "/" + name).c_str(), &info) == 0) return name;
  // An empty folder stands for the root, which FindSource builds up from "".
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "/" : folder.c_str()), ::closedir);
  if (!dir) return std::string();
  while (const dirent* entry = ::readdir(dir.get()))
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) return entry->d_name;
  return std::string();
}

// The source file. Callers name it in lower case, whatever the case of the
// folders and the file on disk, so each part of the path that does not exist
// as written is matched without ASCII case.
std::string FindSource(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return path;
  // found starts at "" for an absolute path, so that found + "/" + part gives "/part". For a
  // relative path it starts at ".", giving "./part".
  std::string found = path.front() == '/' ? "" : ".";
  size_t at = path.front() == '/' ? 1 : 0;
  // at runs up to size inclusive so the part after the last "/" is handled. Empty parts from "//"
  // or a trailing "/" are skipped. Example: "/opt/lib/x.zip" with "Lib" on disk becomes
  // "/opt/Lib/x.zip".
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(at, end - at);
    if (!part.empty()) {
      const std::string match = MatchNoCase(found, part);
      if (match.empty()) Fail("the archive " + Excerpt(path) + " does not exist");
      found += "/" + match;
    }
    at = end + 1;
  }
  return found;
}

void CopyLocal(const std::string& source, TNewFile& file) {
  const std::string found = FindSource(source);
  const int fd = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open the archive " + Excerpt(found) + ": " + Errno(errno));
  // The descriptor is closed by this holder on every way out, including a Fail thrown while
  // reading or writing.
  std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* p) {
    ::close(*p);
    delete p;
  });
  struct stat info {};
  // open followed any link, so the check is made on the opened file itself through fstat.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) Fail("the archive " + Excerpt(found) + " is not a plain file");
  // The size is checked once, before copying.
  if (info.st_size > ZUB_MAX_ARCHIVE_BYTES) Fail("the archive " + Excerpt(found) + " is too large");
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read the archive " + Excerpt(found) + ": " + Errno(errno));
    }
    if (n == 0) break;
    file.Write(buffer, static_cast<size_t>(n));
  }
}

void Download(const char* source, const char* localArchive, const char* timeout, int32_t* status) {
  // Reset first, so a refusal or a local copy reports 0.
  if (status != nullptr) *status = 0;
  if (source == nullptr || *source == '\0') Fail("no archive to fetch was given");
  const std::string_view address(source);
  // Shares are checked before the scheme test: "//server/x" contains no "://" and would otherwise
  // be taken as a local path.
  if (address.substr(0, 2) == "\\\\" || address.substr(0, 2) == "//")
    Fail("network shares are not read here; the archive " + Excerpt(address) + " must be served over http or https");
  const bool http = StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
  if (!http && address.find("://") != std::string_view::npos)
    Fail("only http and https addresses are fetched: " + Excerpt(address));
  std::string from;
  // The source name is converted before TNewFile is built. TNewFile removes the old archive, so a
  // bad source name leaves the old archive in place.
  if (!http) from = Native(source, "archive");
  TNewFile file(Native(localArchive, "local archive"));
  if (http)
    FetchHttp(std::string(address), TimeoutSeconds(timeout), file, status);
  else
    CopyLocal(from, file);
  // Only reached after a complete fetch or copy. Keep syncs and closes the file and stops the
  // destructor from removing it.
  file.Keep();
}

// ==== Unpacking ====

struct TEntryPlan {
  zip_uint64_t Index = 0;
  std::string Name;  // relative, "/"-separated, no trailing "/"
  bool Folder = false;
  // 0644 by default; Unpack raises it to 0755 for a Unix entry that has any execute bit.
  mode_t Mode = 0644;
};

// Checks one entry name: relative, every part a plain name.
std::string SafeName(const char* raw) {
  if (raw == nullptr || *raw == '\0') Fail("the archive holds an entry without a name");
  std::string name(raw);
  // A std::string built from a C string cannot hold a NUL, so in practice only the backslash test
  // can fail here.
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
    Fail("the archive entry " + Excerpt(name) + " has a backslash in its name");
  // A leading "/" or a drive form like "C:..." counts as absolute.
  if (name.front() == '/' || (name.size() > 1 && name[1] == ':'))
    Fail("the archive entry " + Excerpt(name) + " has an absolute name");
  while (!name.empty() && name.back() == '/') name.pop_back();
  size_t at = 0;
  // Each part must be a plain name. Example: "a/./b", "a//b" and "../x" are refused, while "dir/"
  // has become "dir" and passes.
  while (at <= name.size()) {
    size_t end = name.find('/', at);
    if (end == std::string::npos) end = name.size();
    const std::string_view part = std::string_view(name).substr(at, end - at);
    if (part.empty() || part == "." || part == "..")
      Fail("the archive entry " + Excerpt(raw) + " would leave the destination folder");
    at = end + 1;
  }
  return name;
}

struct TZip {
  zip_t* Handle = nullptr;
  ~TZip() {
    // zip_discard closes the read-only archive without writing anything back.
    if (Handle) zip_discard(Handle);
  }
};

// Creates the folders of a relative path below root, refusing any part that
// exists as something other than a real folder (a link could lead outside).
void MakeFolders(const std::string& root, const std::string& relative) {
  std::string path = root;
  size_t at = 0;
  while (at < relative.size()) {
    size_t end = relative.find('/', at);
    if (end == std::string::npos) end = relative.size();
    path += "/" + relative.substr(at, end - at);
    struct stat info {};
    // lstat does not follow links, so a link to a folder is refused like a file.
    if (::lstat(path.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) Fail("the folder " + Excerpt(path) + " is a link or a file; nothing is unpacked through it");
    } else if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
      Fail("cannot create the folder " + Excerpt(path) + ": " + Errno(errno));
    }
    at = end + 1;
  }
}

// Refuses, before anything is written, an entry whose way down from root
// passes through something that is not a real folder (a link there could
// lead anywhere), or whose file would land on a folder.
void CheckWay(const std::string& root, const TEntryPlan& plan) {
  std::string path = root;
  size_t at = 0;
  while (at < plan.Name.size()) {
    size_t end = plan.Name.find('/', at);
    if (end == std::string::npos) end = plan.Name.size();
    path += "/" + plan.Name.substr(at, end - at);
    struct stat info {};
    // The first missing part ends the check: it and everything below are created later by
    // MakeFolders.
    if (::lstat(path.c_str(), &info) != 0) return;  // created later, as a folder of ours
    const bool last = end == plan.Name.size();
    // Every part but the last must be a real folder, and so must the last part of a folder entry.
    // For a file entry, an existing file at the end is allowed because it is replaced, but a
    // folder there is not.
    if (!last || plan.Folder) {
      if (!S_ISDIR(info.st_mode)) Fail("the folder " + Excerpt(path) + " is a link or a file; nothing is unpacked through it");
    } else if (S_ISDIR(info.st_mode)) {
      Fail("cannot unpack " + Excerpt(plan.Name) + ": a folder of that name is in the way");
    }
    at = end + 1;
  }
}

// A temporary file beside its destination, removed unless it was renamed
// over the destination.
class TTempFile {
public:
  // The name starts with a dot and sits in the destination folder, so the final rename stays on
  // one file system and replaces the old file in a single step.
  TTempFile(const std::string& folder, const std::string& base) : FPath(folder + "/." + base + ".zubXXXXXX") {
    // mkostemp fills in the X's and creates the file exclusively with mode 0600; FPath then holds
    // the real name.
    FFd = ::mkostemp(FPath.data(), O_CLOEXEC);
    if (FFd < 0) Fail("cannot create a temporary file in " + Excerpt(folder) + ": " + Errno(errno));
  }
  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FRenamed) ::unlink(FPath.c_str());
  }
  void Write(const char* data, size_t size, const std::string& target) {
    while (size > 0) {
      const ssize_t n = ::write(FFd, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write " + Excerpt(target) + ": " + Errno(errno));
      }
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  // Mode, flush, close and rename over target.
  void Replace(const std::string& target, mode_t mode) {
    // The mode and the sync come first, so the file that appears under the target name already has
    // its final mode and contents on disk.
    if (::fchmod(FFd, mode) != 0 || ::fsync(FFd) != 0) Fail("cannot write " + Excerpt(target) + ": " + Errno(errno));
    const int closed = ::close(FFd);
    FFd = -1;
    if (closed != 0) Fail("cannot write " + Excerpt(target) + ": " + Errno(errno));
    // rename replaces the old file. A process that still has the old file open or mapped keeps
    // reading the old data.
    if (::rename(FPath.c_str(), target.c_str()) != 0) Fail("cannot replace " + Excerpt(target) + ": " + Errno(errno));
    FRenamed = true;
  }

private:
  std::string FPath;
  int FFd = -1;
  bool FRenamed = false;
};

void WriteEntry(zip_t* zip, const TEntryPlan& plan, const std::string& root) {
  const size_t slash = plan.Name.rfind('/');
  // Parent folders come first because the temporary file is created beside the target.
  if (slash != std::string::npos) MakeFolders(root, plan.Name.substr(0, slash));
  const std::string target = root + "/" + plan.Name;
  struct stat existing {};
  // Checked again at write time, since entries written earlier in the same call may have changed
  // the tree after CheckWay ran.
  if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
    Fail("cannot unpack " + Excerpt(plan.Name) + ": a folder of that name is in the way");
  const std::string folder = slash == std::string::npos ? root : root + "/" + plan.Name.substr(0, slash);
  const std::string base = slash == std::string::npos ? plan.Name : plan.Name.substr(slash + 1);
  // zip_fclose runs on every way out, including a Fail.
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> entry(zip_fopen_index(zip, plan.Index, 0), zip_fclose);
  if (!entry) Fail("cannot read the archive entry " + Excerpt(plan.Name) + ": " + zip_strerror(zip));
  TTempFile temp(folder, base);
  char buffer[65536];
  zip_uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) Fail("cannot read the archive entry " + Excerpt(plan.Name) + ": " + zip_file_strerror(entry.get()));
    if (n == 0) break;
    // The size is counted as data is read, since the declared size checked in Unpack may not match
    // the data. Example: a bomb declaring a small size still stops once it passes 268435456 bytes.
    total += static_cast<zip_uint64_t>(n);
    if (total > ZUB_MAX_ENTRY_BYTES) Fail("the archive entry " + Excerpt(plan.Name) + " is too large");
    temp.Write(buffer, static_cast<size_t>(n), target);
  }
  // If anything failed before this, TTempFile's destructor removes the temporary file and the old
  // target is untouched.
  temp.Replace(target, plan.Mode);
}

void Unpack(const char* archive, const char* folder) {
  const std::string file = Native(archive, "archive");
  std::string root = Native(folder, "destination folder");
  while (root.size() > 1 && root.back() == '/') root.pop_back();

  struct stat info {};
  // lstat is used so a link standing where the archive should be is refused.
  if (::lstat(file.c_str(), &info) != 0) Fail("the archive " + Excerpt(file) + " does not exist");
  if (!S_ISREG(info.st_mode)) Fail("the archive " + Excerpt(file) + " is a link or not a plain file");
  TZip zip;
  int error = 0;
  // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive's directory while
  // opening.
  zip.Handle = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip.Handle == nullptr) {
    // zip_open reports only a code, so it is turned into text through a temporary zip_error_t.
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    const std::string text = zip_error_strerror(&detail);
    zip_error_fini(&detail);
    Fail("the archive " + Excerpt(file) + " cannot be read: " + text);
  }

  const zip_int64_t count = zip_get_num_entries(zip.Handle, 0);
  std::vector<TEntryPlan> plans;
  // The first loop only checks and plans. Any failure stops the call before a folder or file is
  // written.
  for (zip_int64_t i = 0; i < count; ++i) {
    TEntryPlan plan;
    plan.Index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(zip.Handle, plan.Index, ZIP_FL_ENC_GUESS);
    // Decided from the raw name because SafeName strips the trailing "/".
    plan.Folder = raw != nullptr && *raw != '\0' && raw[std::strlen(raw) - 1] == '/';
    plan.Name = SafeName(raw);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip.Handle, plan.Index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // For entries made on Unix the high 16 bits of the external attributes carry the file mode.
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      const mode_t type = mode & S_IFMT;
      // A type of 0 means no type was recorded and is accepted. Links, devices, pipes and sockets
      // are refused.
      if (type != 0 && type != S_IFREG && type != S_IFDIR)
        Fail("the archive entry " + Excerpt(plan.Name) + " is a link or a special file");
      if (type == S_IFDIR) plan.Folder = true;
      // Only the execute bits are carried over, and they map to 0755. Other permission bits,
      // setuid and setgid included, are not taken from the archive.
      if (!plan.Folder && (mode & 0111) != 0) plan.Mode = 0755;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.Handle, plan.Index, 0, &stat) != 0)
      Fail("cannot read the archive entry " + Excerpt(plan.Name) + ": " + zip_strerror(zip.Handle));
    // A declared size is checked up front when libzip provides one; WriteEntry checks the real
    // size again.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > ZUB_MAX_ENTRY_BYTES)
      Fail("the archive entry " + Excerpt(plan.Name) + " is too large");
    CheckWay(root, plan);
    plans.push_back(std::move(plan));
  }

  // The destination is created only after every entry has passed.
  if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST)
    Fail("cannot create the folder " + Excerpt(root) + ": " + Errno(errno));
  // stat here follows a link, so a link to a folder is accepted as the destination itself.
  if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) Fail("the destination " + Excerpt(root) + " is not a folder");
  // Entries are written in archive order. A failure part way through leaves the entries already
  // renamed in place.
  for (const TEntryPlan& plan : plans) {
    if (plan.Folder)
      MakeFolders(root, plan.Name);
    else
      WriteEntry(zip.Handle, plan, root);
  }
}

// Runs body; a failure goes into message, anything else is a failure too.
template <class TBody>
ZUB_BOOL Guarded(char* message, TBody body) {
  // No exception leaves a C export. Each kind is turned into a message and ZUB_FALSE.
  try {
    body();
    // On success the message is set to the empty text, so the buffer never keeps an older reason.
    SetMessage(message, "");
    return ZUB_TRUE;
  } catch (const TFailure& failure) {
    SetMessage(message, failure.Text);
  } catch (const std::exception& error) {
    SetMessage(message, std::string("unexpected failure: ") + error.what());
  } catch (...) {
    SetMessage(message, "unexpected failure");
  }
  return ZUB_FALSE;
}

}  // namespace

// ==== The exports ====

extern "C" {

ZUB_API ZUB_BOOL CompareFileToDown(const char* stamp, const char* localFile) {
  try {
    // NeedsFetch handles TFailure itself. Anything else, such as a failed allocation, falls to the
    // catch below and is answered with "fetch".
    return NeedsFetch(stamp, localFile) ? ZUB_TRUE : ZUB_FALSE;
  } catch (...) {
    return ZUB_TRUE;
  }
}

ZUB_API ZUB_BOOL CompareFileToDownEx(const char* stamp, const char* localFile, char* message) {
  // The message is only cleared; this call reports no reasons.
  SetMessage(message, "");
  return CompareFileToDown(stamp, localFile);
}

ZUB_API ZUB_BOOL NeedDownLoad(const char* stamp, const char* localFile) { return CompareFileToDown(stamp, localFile); }

ZUB_API ZUB_BOOL ZUBDownLoadFileEx(void*, const char*, const char*, const char* timeout, const char* source,
                                   const char* localArchive, int32_t* status, char* message, void*, int32_t) {
  // The reserved, text, company, work and flags arguments are unnamed and not used.
  return Guarded(message, [&] { Download(source, localArchive, timeout, status); });
}

ZUB_API ZUB_BOOL UnZipFilesOrDir(const char* archive, const char* folder, char* message, void*) {
  return Guarded(message, [&] { Unpack(archive, folder); });
}

ZUB_API ZUB_BOOL UnZipFilesList(const char*, const char*, const char*, char* message) {
  SetMessage(message, "UnZipFilesList is not provided by this library");
  return ZUB_FALSE;
}

ZUB_API ZUB_BOOL UnZipFilesXML(const char*, const char*, const char*, char* message) {
  SetMessage(message, "UnZipFilesXML is not provided by this library");
  return ZUB_FALSE;
}

ZUB_API ZUB_BOOL GetFileList(const char*, char* list, int32_t size) {
  // The list is emptied only when there is room for the NUL.
  if (list != nullptr && size > 0) list[0] = '\0';
  return ZUB_FALSE;
}

}  // extern "C"
