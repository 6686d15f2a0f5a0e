// The file updater: before a report's server library is loaded, the host's
// description of the library's current version is compared with the local
// file, and a newer copy is fetched as a ZIP archive into the temporary
// folder and unpacked over the local folder. Comparing, fetching and
// unpacking are done by the installation's library "ZUBDownLoad.dll"
// (TZUBDownLoad wraps it); this unit decides when, with what, and what a
// failure says. Nothing happens unless the switch
// HKEY_LOCAL_MACHINE\Software\PELK\Wendrel "GoAhead" is "1".
//
// Failures come back as false with the error text, and go to the updater's
// log: <host executable's folder>/Log/Alert_ZUBDownLoadNewFileU_<yyyymmdd>.log.
#pragma once

#include <cstdint>

#include "platform/rtl/Types.h"
#include "platform/win/DynLib.h"

// The download library's functions (its header in the installation's
// libraries fixes the same): byte-string texts, 32-bit booleans.
using TZUBBool = int32_t;
using TZUBCompareFileToDownProc = TZUBBool (*)(const char* stamp, const char* localFile);
using TZUBDownLoadFileExProc = TZUBBool (*)(void* reserved, const char* text, const char* company,
                                            const char* timeout, const char* source,
                                            const char* localArchive, int32_t* status, char* message,
                                            void* work, int32_t flags);
using TZUBUnZipFilesOrDirProc = TZUBBool (*)(const char* archive, const char* folder, char* message,
                                             void* work);

inline constexpr char ZUBDownLoadLibraryName[] = "ZUBDownLoad.dll";
inline constexpr int ZUBMessageSize = 256;

// The download library, loaded on creation and released on destruction. A
// library that cannot be loaded leaves every entry point empty.
class TZUBDownLoad {
public:
  // The entry points, in the order they are looked up.
  enum TEntry {
    zeDownLoadFileEx,
    zeUnZipFilesOrDir,
    zeCompareFileToDown,
    zeCompareFileToDownEx,
    zeNeedDownLoad,
    zeUnZipFilesList,
    zeUnZipFilesXML,
    zeGetFileList,
    zeCount
  };
  static const char* EntryName(TEntry entry);

  explicit TZUBDownLoad(const AnsiString& libraryName = ZUBDownLoadLibraryName);
  TZUBDownLoad(const TZUBDownLoad&) = delete;
  TZUBDownLoad& operator=(const TZUBDownLoad&) = delete;

  bool Loaded() const { return FLibrary.Loaded(); }
  void* Entry(TEntry entry) const { return FEntries[entry]; }

  // True when a newer copy must be fetched. Raises Exception "function
  // ZubDownLoad.CompareFileToDown not found!" without the entry point.
  bool CompareFile(const AnsiString& stamp, const AnsiString& localFile);
  // Fetches source to localArchive; false with the library's reason.
  bool DownloadFile(const AnsiString& source, const AnsiString& localArchive, AnsiString& message);
  // Unpacks archive over folder; false with the library's reason.
  bool Unzip(const AnsiString& archive, const AnsiString& folder, AnsiString& message);

private:
  TDynLib FLibrary;
  void* FEntries[zeCount] = {};
  // Passed as the second argument of every download; never set.
  AnsiString FText;
};

// The stamp and the source folder a host's file description names: the
// tagged form "<Modify>stamp</Modify>" ... "<Path>file</Path>" or the
// assignment form "Modify = 'stamp'" ... "Path = 'file'"; the folder is the
// file's folder part with its delimiter. Each is "" when neither form
// gives it.
void ParseFileDescription(const AnsiString& description, AnsiString& stamp, AnsiString& sourceFolder);

// Whether the switch is on ("GoAhead" trimmed is "1"). A missing key writes
// a line to the updater's log and counts as off.
bool UpdaterEnabled();

// Makes sure localFile is the version the host's description names; true
// when it is (or the updater is switched off). errorText is set only on
// failure. Interactive shows an Abort/Retry dialog when fetching or
// unpacking fails.
bool UpdateFile(const AnsiString& description, const AnsiString& localFile, bool interactive,
                AnsiString& errorText);
bool UpdateFromSource(const AnsiString& stamp, const AnsiString& sourceFolder, const AnsiString& localFile,
                      bool interactive, AnsiString& errorText);

// The download library the updater loads (tests point it elsewhere); the
// old name comes back.
AnsiString SetZUBDownLoadLibraryName(const AnsiString& name);

// One line into the updater's log.
void WriteUpdaterLog(const AnsiString& message);
