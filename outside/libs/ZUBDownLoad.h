/* The interface of "ZUBDownLoad.dll", the installation's file updater
 * library: it tells whether a library file is out of date, fetches the
 * newer copy as a ZIP archive and unpacks it over the local folder. It is
 * loaded by name and its eight functions are looked up by name; this header
 * fixes their signatures for every caller. Plain C, fixed-width types; no
 * exception leaves a call. Texts are NUL-terminated byte strings in the
 * system code page of the runtime (paths included); results are
 * ZUB_TRUE/ZUB_FALSE.
 *
 * CompareFileToDown(stamp, localFile): ZUB_TRUE when a newer copy must be
 *   fetched: the local file is missing, or the stamp ("YYYY-MM-DD
 *   hh:mm:ss", "YYYY-MM-DD", "YYYY/MM/DD ...", local time) is later than
 *   the local file's modification time. A stamp that cannot be read fetches
 *   only when the local file is missing.
 *
 * ZUBDownLoadFileEx(reserved, text, company, timeout, source, localArchive,
 *   status, message, work, flags): copies the archive source to
 *   localArchive. source is an "http://" or "https://" address (fetched with
 *   a GET, timeout seconds for the whole exchange, at most
 *   ZUB_MAX_ARCHIVE_BYTES) or a file in a local folder (the file name is
 *   matched without ASCII case when no exact match exists). A network share
 *   ("\\server\..." or "//server/...") and any other scheme are refused.
 *   localArchive is created anew (an old file is removed first; a symbolic
 *   link there is refused, never followed) with mode 0600. *status, when
 *   given, receives the HTTP status (0 for a copy). reserved, text, company,
 *   work and flags are accepted and not used.
 *
 * UnZipFilesOrDir(archive, folder, message, work): unpacks every file of the
 *   archive below folder (created when missing). Each file is written under
 *   a temporary name in its destination folder and renamed over the old
 *   file, so a reader never sees a half-written file and a library that is
 *   mapped keeps its old pages. An entry whose name is absolute, climbs out
 *   with "..", is a symbolic link or another special file, or is larger than
 *   ZUB_MAX_ENTRY_BYTES makes the whole call fail before anything is
 *   written.
 *
 * message: a buffer of ZUB_MESSAGE_SIZE bytes receiving, on failure, the
 *   reason (at most ZUB_MESSAGE_SIZE - 1 bytes and a NUL; an empty text on
 *   success). A null buffer is allowed.
 *
 * The other five functions exist so that a caller finds them; they answer
 *   ZUB_FALSE (CompareFileToDownEx and NeedDownLoad answer as
 *   CompareFileToDown; GetFileList writes an empty text).
 */
#ifndef ZUBDOWNLOAD_H
#define ZUBDOWNLOAD_H

#include <stdint.h>

#if defined(ZUBDOWNLOAD_BUILD)
#define ZUB_API __attribute__((visibility("default")))
#else
#define ZUB_API
#endif

typedef int32_t ZUB_BOOL;
#define ZUB_TRUE 1
#define ZUB_FALSE 0

#define ZUB_MESSAGE_SIZE 256
#define ZUB_MAX_ARCHIVE_BYTES (256 * 1024 * 1024)
#define ZUB_MAX_ENTRY_BYTES (256 * 1024 * 1024)

#ifdef __cplusplus
extern "C" {
#endif

typedef ZUB_BOOL (*TCompareFileToDownProc)(const char* stamp, const char* localFile);
typedef ZUB_BOOL (*TZUBDownLoadFileExProc)(void* reserved, const char* text, const char* company,
                                           const char* timeout, const char* source,
                                           const char* localArchive, int32_t* status, char* message,
                                           void* work, int32_t flags);
typedef ZUB_BOOL (*TUnZipFilesOrDirProc)(const char* archive, const char* folder, char* message,
                                         void* work);

ZUB_API ZUB_BOOL CompareFileToDown(const char* stamp, const char* localFile);
ZUB_API ZUB_BOOL CompareFileToDownEx(const char* stamp, const char* localFile, char* message);
ZUB_API ZUB_BOOL NeedDownLoad(const char* stamp, const char* localFile);
ZUB_API ZUB_BOOL ZUBDownLoadFileEx(void* reserved, const char* text, const char* company,
                                   const char* timeout, const char* source, const char* localArchive,
                                   int32_t* status, char* message, void* work, int32_t flags);
ZUB_API ZUB_BOOL UnZipFilesOrDir(const char* archive, const char* folder, char* message, void* work);
ZUB_API ZUB_BOOL UnZipFilesList(const char* archive, const char* folder, const char* names,
                                char* message);
ZUB_API ZUB_BOOL UnZipFilesXML(const char* archive, const char* folder, const char* xml,
                               char* message);
ZUB_API ZUB_BOOL GetFileList(const char* folder, char* list, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* ZUBDOWNLOAD_H */
