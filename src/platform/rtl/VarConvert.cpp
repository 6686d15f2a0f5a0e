/*
 * Converts Variant values to integers, booleans, doubles, dates, strings and dispatch references,
 * names variant types for error text, and compares Variants. Numeric conversions go through
 * TryNumberOf, which reads Empty, the numeric and boolean alternatives, and ASCII text into a
 * TVarNumber that keeps integers exact and holds everything else as a double. IntegerOf then
 * checks the range, rounding doubles half to even. Failures throw EVariantTypeCastError or
 * EVariantOverflowError, with messages built from VarTypeAsText. VarEquals and VarSameText catch
 * std::exception, so a conversion that fails during a comparison reads as unequal.
 */
#include "platform/rtl/VarConvert.h"

#include <cmath>
#include <exception>
#include <limits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumConv.h"
#include "platform/rtl/SysUtils.h"

// Sections: failures, numbers, conversions, type names, comparisons.

namespace {

// ---- Failures ----

[[noreturn]] void RaiseCast(TVarType from, TVarType to) {
  throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) +
                              ") into type (" + VarTypeAsText(to) + ")");
}

[[noreturn]] void RaiseOverflow(TVarType from, TVarType to) {
  throw EVariantOverflowError("Overflow while converting variant of type (" +
                              VarTypeAsText(from) + ") into type (" + VarTypeAsText(to) + ")");
}

// ---- Numbers ----

// A number read from a Variant: integers stay exact, the rest is a double.
struct TVarNumber {
  // IsInt says which of Int and Float holds the value, and readers look only at that one.
  bool IsInt = true;
  int64_t Int = 0;
  double Float = 0;
};

// Text of a wide string when every unit is ASCII; numbers and "True" are
// ASCII, so nothing else can read as one.
bool NarrowAscii(const WideString& text, AnsiString& result) {
  // Cleared first so text from an earlier use is not appended to. On failure the result keeps the
  // ASCII prefix read so far.
  result.clear();
  for (char16_t c : text) {
    if (c >= 0x80) return false;
    result += static_cast<char>(c);
  }
  return true;
}

bool TextNumber(const AnsiString& raw, TVarNumber& number) {
  // Surrounding bytes up to 0x20 are trimmed. Integers are tried before floats so whole numbers
  // stay exact: " 7 " gives Int 7 and "2.5" gives Float 2.5. "True" gives -1, the same as the
  // boolean alternative.
  AnsiString text = Trim(raw);
  if (TryStrToInt64(text, number.Int)) {
    number.IsInt = true;
    return true;
  }
  if (TryStrToFloat(text, number.Float)) {
    number.IsInt = false;
    return true;
  }
  if (SameText(text, "True")) {
    number = {true, -1, 0};
    return true;
  }
  if (SameText(text, "False")) {
    number = {true, 0, 0};
    return true;
  }
  return false;
}

// false for Null, arrays, dispatch references and texts that are no number.
bool TryNumberOf(const Variant& v, TVarNumber& number) {
  // Empty reads as the integer 0, the default TVarNumber.
  if (v.IsEmpty()) {
    number = {};
    return true;
  }
  // A boolean reads as -1 or 0, and a TDateTime gives its Value as a double.
  if (auto* i16 = v.GetIf<int16_t>()) number = {true, *i16, 0};
  else if (auto* i32 = v.GetIf<int32_t>()) number = {true, *i32, 0};
  else if (auto* i64 = v.GetIf<int64_t>()) number = {true, *i64, 0};
  else if (auto* b = v.GetIf<bool>()) number = {true, *b ? -1 : 0, 0};
  else if (auto* d = v.GetIf<double>()) number = {false, 0, *d};
  else if (auto* dt = v.GetIf<TDateTime>()) number = {false, 0, dt->Value};
  else if (auto* s = v.GetIf<AnsiString>()) return TextNumber(*s, number);
  else if (auto* ws = v.GetIf<WideString>()) {
    AnsiString text;
    // Wide text counts only when every unit is ASCII, because any other unit cannot be part of a
    // number or of "True".
    return NarrowAscii(*ws, text) && TextNumber(text, number);
  } else return false;
  return true;
}

TVarNumber NumberOf(const Variant& v, TVarType to) {
  TVarNumber number;
  // The message names the type of the dereferenced value, not the by-reference wrapper.
  if (!TryNumberOf(v, number)) RaiseCast(v.Deref().VarType(), to);
  return number;
}

int64_t IntegerOf(const Variant& v, int64_t low, int64_t high, TVarType to) {
  TVarNumber number = NumberOf(v, to);
  int64_t result = 0;
  if (number.IsInt) {
    if (number.Int < low || number.Int > high) RaiseOverflow(v.Deref().VarType(), to);
    return number.Int;
  }
  // A double is rounded half to even and then range-checked. For example, 2.5 gives 2, 3.5 gives
  // 4, and 40000.0 overflows a Smallint.
  if (!RoundHalfEven(number.Float, low, high, result)) RaiseOverflow(v.Deref().VarType(), to);
  return result;
}

double FloatOf(const TVarNumber& n) { return n.IsInt ? static_cast<double>(n.Int) : n.Float; }

bool NumbersEqual(const TVarNumber& a, const TVarNumber& b) {
  if (a.IsInt && b.IsInt) return a.Int == b.Int;
  if (!a.IsInt && !b.IsInt) return a.Float == b.Float;
  // In the mixed case one side is an integer and the other a double, so i and f pick them apart
  // without copying.
  const TVarNumber& i = a.IsInt ? a : b;
  const TVarNumber& f = a.IsInt ? b : a;
  // Exact: a double equals an integer only when it is that whole number.
  if (!(f.Float >= -9223372036854775808.0 && f.Float < 9223372036854775808.0)) return false;
  if (std::trunc(f.Float) != f.Float) return false;
  return static_cast<int64_t>(f.Float) == i.Int;
}

bool IsNumberType(const Variant& v) {
  return v.GetIf<int16_t>() || v.GetIf<int32_t>() || v.GetIf<int64_t>() || v.GetIf<bool>() ||
         v.GetIf<double>() || v.GetIf<TDateTime>();
}

// Folds only the ASCII letters a to z; every other unit must match exactly.
bool EqualsIgnoringAsciiCase(const WideString& a, const WideString& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - u'a' + u'A');
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - u'a' + u'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Returns false for non-finite values or out-of-range results, and leaves result untouched in that
// case. Example: -2.5 floors to -3 with fraction 0.5, and fmod(-3, 2) is -1, so it rounds to -2;
// 2.5 floors to 2, which is even, so it stays 2.
bool RoundHalfEven(double value, int64_t low, int64_t high, int64_t& result) {
  if (!std::isfinite(value)) return false;
  double rounded = std::floor(value);
  double fraction = value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
  // 2^63 is the first double past int64; test before casting.
  if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return false;
  int64_t whole = static_cast<int64_t>(rounded);
  if (whole < low || whole > high) return false;
  result = whole;
  return true;
}

// ---- Conversions ----

int16_t VarAsSmallInt(const Variant& v) {
  // IntegerOf has already kept the value within the int16 range, so this narrowing keeps it
  // unchanged.
  return static_cast<int16_t>(IntegerOf(v, std::numeric_limits<int16_t>::min(),
                                        std::numeric_limits<int16_t>::max(), varSmallint));
}

int32_t VarAsInteger(const Variant& v) {
  return static_cast<int32_t>(IntegerOf(v, std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(), varInteger));
}

int64_t VarAsInt64(const Variant& v) {
  return IntegerOf(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                   varInt64);
}

bool VarAsBoolean(const Variant& v) {
  TVarNumber number = NumberOf(v, varBoolean);
  // Any non-zero number is true, so text "False" reads as 0 and gives false, while "True" reads as
  // -1 and gives true.
  return number.IsInt ? number.Int != 0 : number.Float != 0;
}

double VarAsDouble(const Variant& v) { return FloatOf(NumberOf(v, varDouble)); }

TDateTime VarAsDateTime(const Variant& v) {
  // Text is parsed as a date and time after trimming, with wide text first narrowed through the
  // system code page. Text that does not parse raises a cast error even if it reads as a number.
  // Any other type goes through its number.
  const AnsiString* text = v.GetIf<AnsiString>();
  AnsiString narrowed;
  if (const WideString* wide = v.GetIf<WideString>()) {
    narrowed = WideToCodePage(CP_ACP, *wide);
    text = &narrowed;
  }
  if (text) {
    TDateTime result;
    if (!TryStrToDateTime(Trim(*text), result)) RaiseCast(v.Deref().VarType(), varDate);
    return result;
  }
  return TDateTime(FloatOf(NumberOf(v, varDate)));
}

AnsiString VarAsString(const Variant& v) {
  // Empty gives an empty string. Numbers, booleans and dates are formatted by the library
  // routines, and booleans use BoolToStr with its second argument set to true.
  if (v.IsEmpty()) return AnsiString();
  if (auto* s = v.GetIf<AnsiString>()) return *s;
  if (auto* ws = v.GetIf<WideString>()) return WideToCodePage(CP_ACP, *ws);
  if (auto* i16 = v.GetIf<int16_t>()) return IntToStr(int32_t{*i16});
  if (auto* i32 = v.GetIf<int32_t>()) return IntToStr(*i32);
  if (auto* i64 = v.GetIf<int64_t>()) return IntToStr(*i64);
  if (auto* b = v.GetIf<bool>()) return BoolToStr(*b, true);
  if (auto* d = v.GetIf<double>()) return FloatToStr(*d);
  if (auto* dt = v.GetIf<TDateTime>()) return DateTimeToStr(*dt);
  RaiseCast(v.Deref().VarType(), varString);
}

WideString VarAsWideString(const Variant& v) {
  if (auto* ws = v.GetIf<WideString>()) return *ws;
  // Anything that is not already wide goes through VarAsString and is then widened with the system
  // code page.
  return CodePageToWide(CP_ACP, VarAsString(v));
}

TDispatchRef VarAsDispatch(const Variant& v) {
  if (auto* disp = v.GetIf<TDispatchRef>()) return *disp;
  RaiseCast(v.Deref().VarType(), varDispatch);
}

// Unlike VarAsString, Null gives an empty string here instead of reaching the conversion.
AnsiString VarToStr(const Variant& v) { return v.IsNull() ? AnsiString() : VarAsString(v); }

WideString VarToWideStr(const Variant& v) { return v.IsNull() ? WideString() : VarAsWideString(v); }

// ---- Type names ----

AnsiString VarTypeAsText(TVarType type) {
  AnsiString name;
  // The flag bits are masked off before the switch. An unlisted code prints as "$" and four hex
  // digits, for example "$0048" for 0x48.
  switch (type & varTypeMask) {
    case varEmpty: name = "Empty"; break;
    case varNull: name = "Null"; break;
    case varSmallint: name = "Smallint"; break;
    case varInteger: name = "Integer"; break;
    case 0x0004: name = "Single"; break;
    case varDouble: name = "Double"; break;
    case 0x0006: name = "Currency"; break;
    case varDate: name = "Date"; break;
    case varOleStr: name = "OleStr"; break;
    case varDispatch: name = "Dispatch"; break;
    case 0x000A: name = "Error"; break;
    case varBoolean: name = "Boolean"; break;
    case varVariant: name = "Variant"; break;
    case 0x000D: name = "Unknown"; break;
    case 0x000E: name = "Decimal"; break;
    case 0x0010: name = "ShortInt"; break;
    case 0x0011: name = "Byte"; break;
    case 0x0012: name = "Word"; break;
    case 0x0013: name = "LongWord"; break;
    case varInt64: name = "Int64"; break;
    case 0x0015: name = "UInt64"; break;
    case varString: name = "String"; break;
    default: name = "$" + IntToHex(int32_t{type & varTypeMask}, 4); break;
  }
  // The Array prefix is added before ByRef, so both flags give, for example, "ByRef Array
  // Integer".
  if (type & varArray) name = "Array " + name;
  if (type & varByRef) name = "ByRef " + name;
  return name;
}

// ---- Comparisons ----

bool VarEquals(const Variant& a, const Variant& b) {
  // Both sides are dereferenced. The order of the checks matters: Null, arrays and dispatch
  // references are settled before any conversion is tried.
  const Variant& x = a.Deref();
  const Variant& y = b.Deref();
  try {
    if (x.IsNull() || y.IsNull()) return x.IsNull() && y.IsNull();
    if (x.IsArray() || y.IsArray()) return false;
    const TDispatchRef* dx = x.GetIf<TDispatchRef>();
    const TDispatchRef* dy = y.GetIf<TDispatchRef>();
    if (dx || dy) return dx && dy && *dx == *dy;
    if (x.IsEmpty() && y.IsEmpty()) return true;

    // Text against text: bytes exactly, or as UTF-16 when either is wide.
    if (x.IsString() && y.IsString()) {
      const AnsiString* bx = x.GetIf<AnsiString>();
      const AnsiString* by = y.GetIf<AnsiString>();
      // Two byte strings compare exactly. Otherwise both sides are compared as UTF-16, with byte
      // text widened through the system code page.
      if (bx && by) return *bx == *by;
      return VarAsWideString(x) == VarAsWideString(y);
    }
    // Empty against text is "" against it; against a number, 0 against it.
    if (x.IsEmpty() || y.IsEmpty()) {
      // Empty against text equals only empty text, so Empty against "0" is false. Empty against a
      // number equals zero, so Empty against False is true.
      const Variant& other = x.IsEmpty() ? y : x;
      if (other.IsString()) return VarAsWideString(other).empty();
      TVarNumber n;
      return TryNumberOf(other, n) && NumbersEqual(n, TVarNumber{});
    }
    // Number against number, or against a text that reads as a number.
    TVarNumber nx, ny;
    // Numbers compare by value even across text, so 3 equals the string "3.0".
    if (TryNumberOf(x, nx) && TryNumberOf(y, ny)) return NumbersEqual(nx, ny);
    // A number against a text that is no number: compare the number's text.
    if (IsNumberType(x) || IsNumberType(y)) {
      // A date against text that is not a number, such as a formatted date, compares through
      // DateTimeToStr here.
      return VarAsWideString(x) == VarAsWideString(y);
    }
    return false;
  } catch (const std::exception&) {
    // A failed conversion counts as unequal instead of propagating.
    return false;
  }
}

bool operator==(const Variant& a, const Variant& b) { return VarEquals(a, b); }

bool VarSameText(const Variant& a, const Variant& b) {
  try {
    // Null is never the same text as anything, including another Null, unlike in VarEquals. These
    // operands are not dereferenced first.
    if (a.IsNull() || b.IsNull()) return false;
    if (a.GetIf<WideString>() || b.GetIf<WideString>()) {
      // When either side is wide, both are compared as UTF-16 with only ASCII letters folded.
      // Otherwise SameText compares the bytes in the system code page.
      return EqualsIgnoringAsciiCase(VarAsWideString(a), VarAsWideString(b));
    }
    return SameText(VarAsString(a), VarAsString(b), CP_ACP);
  } catch (const std::exception&) {
    return false;
  }
}
