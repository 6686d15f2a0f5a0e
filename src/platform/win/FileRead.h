// Reading files that come from outside the program (registry file, profiles,
// scripts, seed SQL, language files): only a regular file is opened (a FIFO
// or a device such as /dev/zero would block or never end), and only up to a
// size limit, so memory stays proportional to a file of sane size. Files a
// library opens itself (databases) get the same kind check first. Messages
// that show what was read quote a short excerpt with control bytes and
// invalid UTF-8 escaped, so a bad file cannot write to the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The limit of files read whole when the caller names none: profiles,
// registry, language files and scripts are far below it.
inline constexpr size_t DefaultReadLimit = size_t{16} << 20;

// Raises EInOutError "Cannot read <what> "<path>": <reason>" unless
// nativePath (a UTF-8 file-system name) names a regular file (symbolic links
// followed). The error code is errno's (ENOENT for a missing file), EISDIR
// for a folder and EINVAL for any other kind of file.
void CheckRegularFile(const std::string& nativePath, std::string_view what);

// The whole file, at most limit bytes. Raises EInOutError as above, and
// with EFBIG ("... is larger than the limit of N bytes") beyond the limit.
std::string ReadFileLimited(const std::string& nativePath, std::string_view what,
                            size_t limit = DefaultReadLimit);

// At most maxBytes of bytes, in double quotes, for a message: printable
// ASCII and valid UTF-8 as they are, '"' and '\' with a backslash, tab, CR
// and LF as \t \r \n, every other control byte and every byte that is not
// part of valid UTF-8 as \xNN; "..." after the quote when bytes was longer.
std::string QuotedExcerpt(std::string_view bytes, size_t maxBytes = 80);
