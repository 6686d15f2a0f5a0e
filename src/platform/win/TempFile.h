// Temporary files that nobody else can plant or read: created exclusively
// (never an existing file, never through a link left at the name), readable
// and writable by the owner only, with a unique suffix after the caller's
// name, and removed by the scope object on every path out.
#pragma once

#include <string_view>

#include "platform/rtl/Types.h"

// Creates a new empty file named prefix + a unique suffix + extension (the
// prefix may hold a folder; paths in the system code page) with mode 0600
// and returns its name. Raises EInOutError with the path when the file
// cannot be made (folder missing or not writable, no free name after a
// number of tries).
AnsiString CreateExclusiveTempFile(std::string_view prefix, std::string_view extension);

// Removes a file when it goes out of scope (nothing for an empty name).
class TTempFileScope {
public:
  explicit TTempFileScope(AnsiString fileName) : FFileName(std::move(fileName)) {}
  ~TTempFileScope();
  TTempFileScope(const TTempFileScope&) = delete;
  TTempFileScope& operator=(const TTempFileScope&) = delete;
  const AnsiString& FileName() const { return FFileName; }

private:
  AnsiString FFileName;
};
