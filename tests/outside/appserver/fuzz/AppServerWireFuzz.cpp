// The daemon's decoding of a call's arguments (DecodeCallArgs) on arbitrary
// bytes: whatever a peer sends must end in an argument list within the
// limits or in an EOleException, never in a crash, a hang or unbounded
// memory.
//
// Built with clang and KULR_FUZZ=ON this is a libFuzzer target; otherwise
// it replays the files and folders named on its command line (the corpus
// kept beside it), which the test suite does on every run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/com/ComObj.h"
#include "platform/data/AppServerWire.h"
#include "platform/rtl/VariantStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TWireLimits limits;
  limits.MaxValueBytes = 1u << 20;
  try {
    const std::vector<Variant> args = DecodeCallArgs(bytes, limits, "Fuzz.Call");
    // What was accepted must also go back out (the by-reference write-back).
    if (LoadVariant(EncodeCallArgs(args, "Fuzz.Call")).IsEmpty()) __builtin_trap();
  } catch (const EOleException&) {
  }
  return 0;
}

#ifndef KULR_LIBFUZZER
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int inputs = 0;
  auto run = [&](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  };
  for (int i = 1; i < argc; ++i) {
    const fs::path path = argv[i];
    if (fs::is_directory(path)) {
      for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) run(entry.path());
    } else {
      run(path);
    }
  }
  std::printf("%d inputs decoded without a fault\n", inputs);
  return inputs > 0 ? 0 : 1;
}
#endif
