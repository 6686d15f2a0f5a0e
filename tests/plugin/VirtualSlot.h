// The position of a virtual operation in its class's table, for the tests
// that pin the positions a caller binds to across a library boundary.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// A pointer to a virtual member function holds 1 + the byte offset of its
// slot in the table (Itanium C++ ABI); that is the position a caller binds to.
template <class TPmf>
ptrdiff_t SlotOf(TPmf pmf) {
  struct TRaw {
    uintptr_t Ptr;
    ptrdiff_t Adj;
  } raw;
  static_assert(sizeof(TPmf) == sizeof(TRaw));
  std::memcpy(&raw, &pmf, sizeof raw);
  EXPECT_EQ(raw.Ptr & 1u, 1u) << "not a virtual function";
  return static_cast<ptrdiff_t>((raw.Ptr - 1) / sizeof(void*));
}
