/*
 * Turns a Variant into a self-contained byte string and back. The layout is two signature bytes, a
 * version byte, then one tagged value, with each integer stored little-endian. TWriter appends the
 * tag and payload of each value recursively; it carries a path of element indexes that is used
 * only in its EVariantError messages. TReader walks the same layout with a position cursor and
 * checks every count against the bytes left before it allocates. It refuses trailing bytes and
 * reports each failure as EReadError with a byte offset. Both sides refuse arrays nested
 * VariantStreamMaxDepth deep.
 */
#include "platform/rtl/VariantStream.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace {

// ReadStream compares these two bytes before it reads anything else.
constexpr char kSignature[2] = {'K', 'V'};

// The byte before each stored value; varString (0x0100) and varArray (0x2000) exceed a byte, so
// byte strings and arrays use 0x10 and 0x20.
enum TStreamTag : uint8_t {
  tagEmpty = 0x00,
  tagNull = 0x01,
  tagSmallInt = 0x02,
  tagInteger = 0x03,
  tagDouble = 0x05,
  tagDate = 0x07,
  tagWideString = 0x08,
  tagBoolean = 0x0B,
  tagByteString = 0x10,
  tagInt64 = 0x14,
  tagArray = 0x20,
};

// ---- Writing ----

class TWriter {
public:
  AnsiString Out;

  // Writes sizeof(T) bytes, least significant first, whatever the host byte order; going through
  // the unsigned type keeps the shift defined for negatives, so int16_t -2 becomes 0xFFFE and is
  // written as FE FF.
  template <class T>
  void PutInt(T value) {
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
      Out.push_back(static_cast<char>(bits & 0xFF));
      bits = static_cast<U>(bits >> 8);
    }
  }
  // The IEEE bit pattern is stored as it is, so -0.0 and NaN payloads survive the round trip.
  void PutDouble(double value) { PutInt(std::bit_cast<uint64_t>(value)); }
  // Counts are 32-bit and measure units, not bytes, for wide strings; a longer text raises instead
  // of being cut.
  void PutCount(size_t count, const std::string& path) {
    if (count > std::numeric_limits<uint32_t>::max())
      throw EVariantError("variant stream: a text of " + std::to_string(count) +
                          " units is too long to store" + Where(path));
    PutInt(static_cast<uint32_t>(count));
  }

  // path holds the indexes of the element being written, such as "[2][0,1]", for error messages
  // only; Deref means a by-reference Variant is written as its target's value, so a stream never
  // holds a reference.
  void PutValue(const Variant& value, int depth, std::string& path) {
    const Variant& v = value.Deref();
    if (v.IsEmpty()) {
      Out.push_back(static_cast<char>(tagEmpty));
    } else if (v.IsNull()) {
      Out.push_back(static_cast<char>(tagNull));
    } else if (auto* i16 = v.GetIf<int16_t>()) {
      Out.push_back(static_cast<char>(tagSmallInt));
      PutInt(*i16);
    } else if (auto* i32 = v.GetIf<int32_t>()) {
      Out.push_back(static_cast<char>(tagInteger));
      PutInt(*i32);
    } else if (auto* i64 = v.GetIf<int64_t>()) {
      Out.push_back(static_cast<char>(tagInt64));
      PutInt(*i64);
    } else if (auto* b = v.GetIf<bool>()) {
      Out.push_back(static_cast<char>(tagBoolean));
      // Only 1 or 0 is written, and ReadValue refuses any other byte.
      Out.push_back(*b ? 1 : 0);
    } else if (auto* d = v.GetIf<double>()) {
      Out.push_back(static_cast<char>(tagDouble));
      PutDouble(*d);
    } else if (auto* dt = v.GetIf<TDateTime>()) {
      Out.push_back(static_cast<char>(tagDate));
      // A date has its own tag, so it reads back as TDateTime rather than as a double.
      PutDouble(dt->Value);
    } else if (auto* s = v.GetIf<AnsiString>()) {
      Out.push_back(static_cast<char>(tagByteString));
      PutCount(s->size(), path);
      // No terminator is written; the count before the text tells the reader where it ends.
      Out.append(*s);
    } else if (auto* ws = v.GetIf<WideString>()) {
      Out.push_back(static_cast<char>(tagWideString));
      PutCount(ws->size(), path);
      // Each UTF-16 unit is written as two little-endian bytes.
      for (char16_t unit : *ws) PutInt(static_cast<uint16_t>(unit));
    } else if (auto* arr = v.GetIf<TVarArray>()) {
      PutArray(*arr, depth, path);
    } else if (v.GetIf<TDispatchRef>()) {
      throw EVariantError("variant stream: a dispatch reference cannot be stored" + Where(path));
    } else {
      throw EVariantError("variant stream: a Variant of type " + std::to_string(v.VarType()) +
                          " cannot be stored" + Where(path));
    }
  }

  // Layout: tag, dimension count byte, a low/high int32 pair per dimension, then the elements;
  // depth counts the arrays already open, so the outermost array is at depth 0.
  void PutArray(const TVarArray& array, int depth, std::string& path) {
    if (depth >= VariantStreamMaxDepth)
      throw EVariantError("variant stream: arrays nested deeper than " +
                          std::to_string(VariantStreamMaxDepth) + " cannot be stored" +
                          Where(path));
    Out.push_back(static_cast<char>(tagArray));
    Out.push_back(static_cast<char>(array.DimCount()));
    for (const TVarArrayBound& bound : array.Bounds()) {
      PutInt(bound.LowBound);
      PutInt(bound.HighBound);
    }
    // path is extended for each element and cut back to this length afterwards, so sibling indexes
    // never pile up.
    const size_t pathLength = path.size();
    if (array.DimCount() == 1) {
      // An empty dimension, where HighBound is LowBound - 1, writes no elements.
      for (int32_t i = array.LowBound(1); i <= array.HighBound(1); ++i) {
        path += "[" + std::to_string(i) + "]";
        PutValue(array.At(i), depth + 1, path);
        path.resize(pathLength);
      }
    } else {
      // The storage order: the first index varies fastest.
      for (int32_t j = array.LowBound(2); j <= array.HighBound(2); ++j) {
        for (int32_t i = array.LowBound(1); i <= array.HighBound(1); ++i) {
          // For bounds 0..1 by 0..2 the order is [0,0], [1,0], [0,1], ..., which is the Elements()
          // order that ReadArray fills.
          path += "[" + std::to_string(i) + "," + std::to_string(j) + "]";
          PutValue(array.At(i, j), depth + 1, path);
          path.resize(pathLength);
        }
      }
    }
  }

  // The top-level value has an empty path, so its errors carry no location.
  static std::string Where(const std::string& path) {
    return path.empty() ? std::string() : " (at element " + path + ")";
  }
};

// ---- Reading ----

class TReader {
public:
  explicit TReader(std::string_view bytes) : FBytes(bytes) {}

  // The three bytes needed are the signature and the version; one value must use up the whole
  // input.
  Variant ReadStream() {
    Need(3);
    if (FBytes[0] != kSignature[0] || FBytes[1] != kSignature[1])
      Fail(0, "not a variant stream (bad signature)");
    FPos = 2;
    const uint8_t version = GetByte();
    if (version != VariantStreamVersion)
      Fail(2, "unsupported version " + std::to_string(version));
    Variant value = ReadValue(0);
    if (FPos != FBytes.size())
      Fail(FPos, std::to_string(FBytes.size() - FPos) + " bytes after the value");
    return value;
  }

private:
  // Every reader failure ends here, naming the offset of the offending item.
  [[noreturn]] static void Fail(size_t offset, const std::string& what) {
    throw EReadError("variant stream: " + what + " at byte " + std::to_string(offset));
  }

  size_t Left() const { return FBytes.size() - FPos; }

  void Need(size_t count) {
    if (Left() < count)
      throw EReadError("variant stream: truncated at byte " + std::to_string(FPos) + " (" +
                       std::to_string(count) + " bytes needed, " + std::to_string(Left()) +
                       " left)");
  }

  uint8_t GetByte() {
    Need(1);
    return static_cast<uint8_t>(FBytes[FPos++]);
  }

  // The mirror of PutInt; each byte goes through uint8_t so a negative char cannot sign-extend
  // into the higher bits.
  template <class T>
  T GetInt() {
    using U = std::make_unsigned_t<T>;
    Need(sizeof(T));
    U bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      bits = static_cast<U>(bits | static_cast<U>(static_cast<uint8_t>(FBytes[FPos + i]))
                                       << (8 * i));
    FPos += sizeof(T);
    return static_cast<T>(bits);
  }

  double GetDouble() { return std::bit_cast<double>(GetInt<uint64_t>()); }

  // A count of units of unitSize bytes each, checked against what is left
  // before anything is allocated for it.
  size_t GetCount(size_t unitSize) {
    // The error points at the count itself. The product is taken in 64 bits, so at most 0xFFFFFFFF
    // * 2 cannot overflow; three wide units need 6 bytes.
    const size_t at = FPos;
    const uint64_t count = GetInt<uint32_t>();
    if (count * unitSize > Left())
      Fail(at, "a text of " + std::to_string(count) + " units does not fit the " +
                   std::to_string(Left()) + " bytes left");
    return static_cast<size_t>(count);
  }

  // depth counts the arrays that enclose this value and is passed on to ReadArray.
  Variant ReadValue(int depth) {
    const size_t at = FPos;
    const uint8_t tag = GetByte();
    switch (tag) {
      case tagEmpty: return Variant();
      case tagNull: return Variant::Null();
      case tagSmallInt: return Variant(GetInt<int16_t>());
      case tagInteger: return Variant(GetInt<int32_t>());
      case tagInt64: return Variant(GetInt<int64_t>());
      case tagDouble: return Variant(GetDouble());
      case tagDate: return Variant(TDateTime(GetDouble()));
      case tagBoolean: {
        const uint8_t b = GetByte();
        // The offset given is that of the byte after the tag.
        if (b > 1) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "0x%02X", b);
          Fail(at + 1, std::string("bad Boolean byte ") + hex);
        }
        return Variant(b == 1);
      }
      case tagByteString: {
        const size_t count = GetCount(1);
        // GetCount has made sure count bytes remain, so substr takes the whole text.
        AnsiString text(FBytes.substr(FPos, count));
        FPos += count;
        return Variant(std::move(text));
      }
      case tagWideString: {
        const size_t count = GetCount(2);
        // The buffer is allocated only after 2 * count bytes were found to remain.
        WideString text(count, u'\0');
        for (size_t i = 0; i < count; ++i) text[i] = static_cast<char16_t>(GetInt<uint16_t>());
        return Variant(std::move(text));
      }
      case tagArray: return ReadArray(at, depth);
      // Fail never returns, so no return follows.
      default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", tag);
        Fail(at, std::string("unknown type tag ") + hex);
      }
    }
  }

  Variant ReadArray(size_t at, int depth) {
    if (depth >= VariantStreamMaxDepth)
      Fail(at, "arrays nested deeper than " + std::to_string(VariantStreamMaxDepth));
    const uint8_t dims = GetByte();
    // TVarArray takes only one or two dimensions.
    if (dims != 1 && dims != 2)
      Fail(at + 1, "an array of " + std::to_string(dims) + " dimensions");
    std::vector<TVarArrayBound> bounds(dims);
    int64_t count = 1;
    for (TVarArrayBound& bound : bounds) {
      const size_t boundAt = FPos;
      bound.LowBound = GetInt<int32_t>();
      bound.HighBound = GetInt<int32_t>();
      // Worked in 64 bits: low -2^31 and high 2^31-1 give 2^32 without overflow; n is 0 for an
      // empty dimension, which is accepted, and negative only when high < low - 1.
      const int64_t n = int64_t{bound.HighBound} - bound.LowBound + 1;
      if (n < 0)
        Fail(boundAt, "bounds " + std::to_string(bound.LowBound) + ".." +
                          std::to_string(bound.HighBound));
      count *= n;  // at most 2^32 * 2^32 / 2: fits, and is checked next
      // The check after each dimension keeps the running product at most 2^24 * 2^32.
      if (count > TVarArray::MaxElementCount)
        Fail(at, "an array of more than " + std::to_string(TVarArray::MaxElementCount) +
                     " elements");
    }
    // Every element takes at least its tag byte: a count the rest of the
    // stream cannot hold is refused before the array is allocated.
    if (static_cast<uint64_t>(count) > Left())
      Fail(at, "an array of " + std::to_string(count) + " elements does not fit the " +
                   std::to_string(Left()) + " bytes left");
    // Elements start Empty and are overwritten in storage order, the same order PutArray writes.
    TVarArray array = MakeArray(at, std::move(bounds));
    for (Variant& element : array.Elements()) element = ReadValue(depth + 1);
    return Variant(std::move(array));
  }

  // The bounds were checked above; should TVarArray still refuse them, that
  // is a broken stream too, not a Variant error of the caller's.
  static TVarArray MakeArray(size_t at, std::vector<TVarArrayBound> bounds) {
    try {
      return TVarArray(std::move(bounds));
    } catch (const EVariantError& e) {
      // The message of TVarArray is kept, and the offset is that of the array's tag.
      Fail(at, e.Message());
    }
  }

  // The bytes are not owned here; LoadVariant keeps the reader within one call.
  std::string_view FBytes;
  size_t FPos = 0;
};

}  // namespace

// Raises EVariantError for a dispatch reference, an over-long text or too deep nesting, so the
// whole value is either written or not returned.
AnsiString SaveVariant(const Variant& value) {
  TWriter writer;
  writer.Out.append(kSignature, sizeof kSignature);
  writer.Out.push_back(static_cast<char>(VariantStreamVersion));
  std::string path;
  writer.PutValue(value, 0, path);
  return std::move(writer.Out);
}

// Raises EReadError for any malformed, truncated or over-long input.
Variant LoadVariant(std::string_view bytes) { return TReader(bytes).ReadStream(); }
