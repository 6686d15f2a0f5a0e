/*
 * Turns outside files into bytes and error text: ReadFileLimited checks the open descriptor's
 * kind, then reads it in 64 KiB chunks up to the limit. Every failure goes through Raise, which
 * quotes the path with QuotedExcerpt, so a path holding control bytes is escaped in the message
 * too. CheckRegularFile does the same kind check by name without opening the file. QuotedExcerpt
 * relies on Utf8SequenceLength to keep valid multibyte characters whole.
 */
#include "platform/win/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace {

// The path is quoted with a 200-byte cap, not QuotedExcerpt's default of 80.
[[noreturn]] void Raise(std::string_view what, const std::string& path, const std::string& reason,
                        int error) {
  throw EInOutError("Cannot read " + std::string(what) + " " + QuotedExcerpt(path, 200) + ": " +
                        reason,
                    error);
}

const char* KindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

void CheckKind(std::string_view what, const std::string& path, mode_t mode) {
  if (S_ISREG(mode)) return;
  Raise(what, path, std::string("not a regular file (") + KindName(mode) + ")",
        S_ISDIR(mode) ? EISDIR : EINVAL);
}

// Closes the descriptor when a Raise unwinds the stack, so no error path leaks it.
struct TFd {
  int Fd = -1;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Length of the valid UTF-8 sequence at the start of text, 0 when none.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length;
  // These bounds apply to the second byte only; later bytes use the plain 0x80–0xBF range.
  // Example: E0 A0 80 gives 3, while E0 9F BF gives 0 because 9F is below A0.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;        // overlong
    if (lead == 0xED) high = 0x9F;       // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;        // overlong
    if (lead == 0xF4) high = 0x8F;       // beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut short by the end of text gives 0, so its bytes are escaped one by one.
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

void CheckRegularFile(const std::string& nativePath, std::string_view what) {
  struct stat st {};
  if (::stat(nativePath.c_str(), &st) != 0) Raise(what, nativePath, std::strerror(errno), errno);
  CheckKind(what, nativePath, st.st_mode);
}

std::string ReadFileLimited(const std::string& nativePath, std::string_view what, size_t limit) {
  if (nativePath.find('\0') != std::string::npos)
    Raise(what, nativePath, "the name holds a NUL byte", EINVAL);
  // Non-blocking, so that opening a FIFO nobody writes to returns at once;
  // the kind check below then refuses it.
  TFd file;
  file.Fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file.Fd < 0) Raise(what, nativePath, std::strerror(errno), errno);
  struct stat st {};
  if (::fstat(file.Fd, &st) != 0) Raise(what, nativePath, std::strerror(errno), errno);
  // Checking through fstat on the open descriptor tests the same file that is then read, not
  // whatever the name points to later.
  CheckKind(what, nativePath, st.st_mode);
  const std::string tooLarge = "larger than the limit of " + std::to_string(limit) + " bytes";
  // Only a positive size is trusted here; growth while reading is caught by the check inside the
  // loop.
  if (st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit)
    Raise(what, nativePath, tooLarge, EFBIG);
  std::string bytes;
  // The size is a hint only: the file may grow or shrink while it is read.
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      Raise(what, nativePath, std::strerror(errno), errno);
    }
    if (n == 0) break;
    // Checked before appending, so the result never exceeds limit; a file of exactly limit bytes
    // is accepted.
    if (bytes.size() + static_cast<size_t>(n) > limit) Raise(what, nativePath, tooLarge, EFBIG);
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::string QuotedExcerpt(std::string_view bytes, size_t maxBytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown = "\"";
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // ASCII counts as one byte; a byte that starts no valid sequence gives 0 and is escaped alone.
    const size_t sequence = c >= 0x80 ? Utf8SequenceLength(bytes.substr(i)) : 1;
    // Never splits a character: with maxBytes 3 and "ab" followed by a 2-byte character, 2 + 2 > 3
    // stops the loop, giving "ab"....
    if (i + (sequence == 0 ? 1 : sequence) > maxBytes) break;
    if (sequence > 1) {
      shown.append(bytes.substr(i, sequence));
      i += sequence;
      continue;
    }
    ++i;
    switch (c) {
      case '"': shown += "\\\""; break;
      case '\\': shown += "\\\\"; break;
      case '\t': shown += "\\t"; break;
      case '\r': shown += "\\r"; break;
      case '\n': shown += "\\n"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          shown += static_cast<char>(c);
        } else {
          shown += "\\x";
          shown += kHex[c >> 4];
          shown += kHex[c & 0xF];
        }
    }
  }
  shown += '"';
  if (i < bytes.size()) shown += "...";
  return shown;
}
