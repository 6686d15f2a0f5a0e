#include "platform/win/TempFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/win/Paths.h"

namespace {

// Twelve characters from the kernel's random source, so that names cannot
// be guessed ahead. Should it have none to give, the clock, the process and
// a counter are mixed instead: the exclusive creation still refuses any name
// that is taken.
AnsiString UniqueSuffix() {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    static std::atomic<uint64_t> counter{0};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t state = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                     (static_cast<uint64_t>(getpid()) << 40) ^ counter.fetch_add(1);
    for (unsigned char& b : bytes) {  // splitmix64 steps
      state += 0x9E3779B97F4A7C15ull;
      uint64_t z = state;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      b = static_cast<unsigned char>(z ^ (z >> 31));
    }
  }
  AnsiString suffix;
  for (unsigned char b : bytes) suffix += kDigits[b % 36];
  return suffix;
}

}  // namespace

AnsiString CreateExclusiveTempFile(std::string_view prefix, std::string_view extension) {
  int lastError = 0;
  AnsiString name;
  for (int attempt = 0; attempt < 16; ++attempt) {
    name = AnsiString(prefix) + UniqueSuffix() + AnsiString(extension);
    const std::string native = ToNativePath(name);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    lastError = errno;
    if (lastError != EEXIST) break;
  }
  throw EInOutError("cannot create a temporary file " + name + ": " + std::strerror(lastError), lastError);
}

TTempFileScope::~TTempFileScope() {
  if (!FFileName.empty()) DeleteFile(FFileName);
}
