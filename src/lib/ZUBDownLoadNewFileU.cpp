/*
 * Checks whether a local file is out of date against a stamp taken from its description. When it
 * is, fetches a zipped copy from the source folder into the temporary folder and unpacks it into
 * the local file's folder, using entry points of a dynamically loaded download library.
 * TZUBDownLoad loads that library once per update and resolves its entry points by name.
 * UpdateFromSource runs the steps in order: registry switch, comparison, refusal of network paths,
 * download, then unzip, retrying a failed step through a dialog when interactive. Errors go to the
 * updater's log and errorText, and the call returns false.
 */
#include "ZUBDownLoadNewFileU.h"

#include <array>
#include <exception>

#include "LibStrs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Paths.h"
#include "platform/win/Registry.h"
#include "platform/win/SystemInfo.h"

namespace {

// Positions follow the TEntry values: the constructor fills FEntries and EntryName reads this
// table by entry, so reordering names here would bind every wrapper to the wrong procedure.
constexpr std::array<const char*, TZUBDownLoad::zeCount> EntryNames = {
    "ZUBDownLoadFileEx", "UnZipFilesOrDir", "CompareFileToDown", "CompareFileToDownEx",
    "NeedDownLoad",      "UnZipFilesList",  "UnZipFilesXML",     "GetFileList"};

// A function-local static is built on first use and shared by the process, so a name set through
// SetZUBDownLoadLibraryName applies to every later update.
AnsiString& LibraryName() {
  static AnsiString name = ZUBDownLoadLibraryName;
  return name;
}

// The library's message: what it wrote before the first NUL, never past the
// buffer.
AnsiString MessageOf(const std::array<char, ZUBMessageSize>& buffer) {
  size_t length = 0;
  while (length < buffer.size() && buffer[length] != '\0') ++length;
  return AnsiString(buffer.data(), length);
}

// The text between open and close, looked for after open; false when open
// is missing. Without close the text is "".
bool Between(const AnsiString& text, const AnsiString& open, const AnsiString& close, AnsiString& found) {
  // AnsiPos is 1-based with 0 for not found. For "<Path>a\b</Path>", open is found at 1, so rest
  // is "a\b</Path>". Close is found at 4, so found is the first 3 characters, "a\b".
  const int at = AnsiPos(open, text);
  if (at == 0) return false;
  const AnsiString rest = text.substr(static_cast<size_t>(at - 1) + open.size());
  const int end = AnsiPos(close, rest);
  found = end == 0 ? AnsiString() : rest.substr(0, static_cast<size_t>(end - 1));
  return true;
}

// "\\server\share\..." anywhere, or a POSIX name of a share ("//server/...").
// Only the leading pair counts for "/": a doubled "/" inside a path is a
// harmless slip of concatenation.
bool IsNetworkPath(const AnsiString& path) { return AnsiPos("\\\\", path) != 0 || path.rfind("//", 0) == 0; }

// Asks whether to try again. Nobody to answer (no dialog driver) and a
// driver that keeps answering Retry past the bound both count as Abort, so
// that an unattended run cannot loop for ever.
bool AskRetry(const AnsiString& text, int& retries) {
  constexpr int kMaxRetries = 20;
  // The dialog is shown either way, but without a driver its answer is not taken.
  const bool answered = static_cast<bool>(Application().DialogDriver());
  const int answer = MessageDlg(text, mtError, TMsgDlgButtons{mbAbort, mbRetry});
  // Once retries reaches 20 the step gives up, so a step gets at most 21 attempts.
  if (!answered || answer != mrRetry || retries >= kMaxRetries) return false;
  ++retries;
  return true;
}

AnsiString ErrorText(const std::exception& error) {
  // Platform exceptions carry their text in Message(); other standard exceptions fall back to
  // what().
  if (const auto* e = dynamic_cast<const Exception*>(&error)) return e->Message();
  return error.what();
}

}  // namespace

// ---- TZUBDownLoad ----

const char* TZUBDownLoad::EntryName(TEntry entry) { return EntryNames.at(entry); }

TZUBDownLoad::TZUBDownLoad(const AnsiString& libraryName) : FLibrary(libraryName) {
  // Entries are resolved only when the library loaded, each looked up by its name in EntryNames.
  if (!FLibrary.Loaded()) return;
  for (int entry = 0; entry < zeCount; ++entry) FEntries[entry] = FLibrary.Proc(EntryNames[entry]);
}

bool TZUBDownLoad::CompareFile(const AnsiString& stamp, const AnsiString& localFile) {
  const auto compare = reinterpret_cast<TZUBCompareFileToDownProc>(FEntries[zeCompareFileToDown]);
  // Unlike the other wrappers, a missing comparison entry throws; UpdateFromSource catches it and
  // reports it like any other failure.
  if (compare == nullptr) throw Exception("function ZubDownLoad.CompareFileToDown not found!");
  return compare(stamp.c_str(), localFile.c_str()) != 0;
}

bool TZUBDownLoad::DownloadFile(const AnsiString& source, const AnsiString& localArchive, AnsiString& message) {
  const auto download = reinterpret_cast<TZUBDownLoadFileExProc>(FEntries[zeDownLoadFileEx]);
  if (download == nullptr) {
    message = "function ZubDownLoad.ZUBDownLoadFile not found!";
    return false;
  }
  std::array<char, ZUBMessageSize> buffer{};
  int32_t status = 0;
  uint64_t work = 0;
  // A nonzero return means success; the library's message is read back whether or not the download
  // succeeded.
  const bool ok = download(nullptr, FText.c_str(), "PELK", "60", source.c_str(), localArchive.c_str(),
                           &status, buffer.data(), &work, 0) != 0;
  message = MessageOf(buffer);
  return ok;
}

bool TZUBDownLoad::Unzip(const AnsiString& archive, const AnsiString& folder, AnsiString& message) {
  const auto unzip = reinterpret_cast<TZUBUnZipFilesOrDirProc>(FEntries[zeUnZipFilesOrDir]);
  if (unzip == nullptr) {
    message = "function ZubDownLoad.UnZipFilesOrDir not found!";
    return false;
  }
  std::array<char, ZUBMessageSize> buffer{};
  uint64_t work = 0;
  const bool ok = unzip(archive.c_str(), folder.c_str(), buffer.data(), &work) != 0;
  message = MessageOf(buffer);
  return ok;
}

// ---- The updater ----

void ParseFileDescription(const AnsiString& description, AnsiString& stamp, AnsiString& sourceFolder) {
  stamp.clear();
  sourceFolder.clear();
  // The tag form is tried first, then the "Modify = '...'" form. If neither matches, the stamp
  // stays empty.
  if (!Between(description, "<Modify>", "</Modify>", stamp)) Between(description, "Modify = '", "'", stamp);
  AnsiString source;
  if (!Between(description, "<Path>", "</Path>", source)) Between(description, "Path = '", "'", source);
  // For "Path = 'c:\src\a.dll'" the source is "c:\src\a.dll" and sourceFolder becomes "c:\src\".
  sourceFolder = ExtractFilePath(source);
}

void WriteUpdaterLog(const AnsiString& message) {
  AnsiString folder;
  try {
    folder = GetHostExeDir();
  } catch (const std::exception&) {
    return;  // no folder to log into; the caller has the text
  }
  WriteAlertLogIn(folder, "ZUBDownLoadNewFileU", message, "D");
}

bool UpdaterEnabled() {
  TRegistry registry(HKEY_LOCAL_MACHINE);
  // A missing key is logged and disables updating; otherwise only a value of "1", after trimming,
  // enables it.
  if (!registry.OpenKeyReadOnly("Software\\PELK\\Wendrel")) {
    WriteUpdaterLog("Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH");
    return false;
  }
  return Trim(registry.ReadString("GoAhead")) == "1";
}

bool UpdateFile(const AnsiString& description, const AnsiString& localFile, bool interactive,
                AnsiString& errorText) {
  AnsiString stamp;
  AnsiString sourceFolder;
  ParseFileDescription(description, stamp, sourceFolder);
  return UpdateFromSource(stamp, sourceFolder, localFile, interactive, errorText);
}

bool UpdateFromSource(const AnsiString& stamp, const AnsiString& sourceFolder, const AnsiString& localFile,
                      bool interactive, AnsiString& errorText) {
  try {
    // A disabled updater and an up-to-date file both count as success, so the caller gets true
    // without any download.
    if (!UpdaterEnabled()) return true;
    TZUBDownLoad library(LibraryName());
    if (!library.CompareFile(stamp, localFile)) return true;
    // Network paths are refused only once the comparison says an update is needed.
    if (IsNetworkPath(localFile)) throw Exception(Format("Net File can't update![%s]", {Variant(localFile)}));

    const AnsiString name = ExtractFileName(localFile);
    const AnsiString source = LowerCase(IncludeTrailingPathDelimiter(sourceFolder) + name) + ".zip";
    const AnsiString archive = IncludeTrailingPathDelimiter(GetLongTempPath()) + name + ".zip";

    int retries = 0;
    for (;;) {
      AnsiString message;
      if (library.DownloadFile(source, archive, message)) break;
      const AnsiString text = Format("DownLoad new file[%s] failed. %s", {Variant(localFile), Variant(message)});
      // Non-interactive runs fail on the first error; the thrown text reaches the handler below.
      if (!interactive || !AskRetry(text, retries)) throw Exception(text);
    }
    // Reset so the unzip step gets its own retry bound.
    retries = 0;
    for (;;) {
      AnsiString message;
      // Unpacks into the local file's own folder, where the fresh copy takes the old file's place.
      if (library.Unzip(archive, ExtractFilePath(localFile), message)) break;
      const AnsiString text = Format("Unzip new file[%s] failed. %s", {Variant(localFile), Variant(message)});
      if (!interactive || !AskRetry(text, retries)) throw Exception(text);
    }
    return true;
  } catch (const std::exception& error) {
    errorText = ErrorText(error);
    WriteUpdaterLog(errorText);
    return false;
  }
}

AnsiString SetZUBDownLoadLibraryName(const AnsiString& name) {
  // The previous name is returned so a caller can restore it afterwards.
  AnsiString old = LibraryName();
  LibraryName() = name;
  return old;
}
