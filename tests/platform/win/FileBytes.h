// Reads a whole file for a test's comparison.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// The whole file's bytes; "" when it cannot be read.
inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
