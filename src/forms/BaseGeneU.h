// BaseGeneU: the rules of the condition form that need no form: the report
// program code from the library's file name, the help topic of a program
// code, the pieces of a message code and the formatting of its text, the
// request the lookup service takes, the user's rights record, the date
// masks and the normalising of typed dates by the company's date format,
// and the required-fields list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"

// ---- Program code and help ----

// The program code in the module's file name: the file name without its
// extension and without the last character before it, but at least the
// first six characters of the name ("Kulr31C.so" -> "Kulr31"). path may be
// a full path ("/" or "\").
AnsiString ProgramCodeFromModule(const AnsiString& path);

// The help topic of a program code (three letters of the module, a kind
// letter, a number): "1" (or "6" / "8" for a fourth letter "A" / "M", the
// kind letter then being the fifth), "3" for kind "B" or "2" for kind "R",
// the code's last two characters and "0000". "" when the kind letter is
// neither (F1 then does nothing).
AnsiString HelpTopic(const AnsiString& programCode);

// ---- Message codes ----

inline constexpr int MessageArgumentCount = 10;

struct TMessageCode {
  AnsiString Type;    // the letter before the first ";"
  AnsiString Number;  // without the leading character of a number not above 0
  bool Show = false;  // the number read as an integer is above 0
  std::array<AnsiString, MessageArgumentCount> Args;  // missing ones ""
};

// Splits "T;NNNNNN;arg;arg...". Server texts may contain ";": the tenth
// argument keeps the rest of the code, separators included, instead of the
// code failing.
TMessageCode SplitMessageCode(const AnsiString& code);

// text with its "%s" placeholders filled from args. When the text cannot
// be formatted (a bad or unsupported placeholder): the text, a carriage
// return and each argument followed by ";".
AnsiString FormatMessageText(const AnsiString& text,
                             const std::array<AnsiString, MessageArgumentCount>& args);

// ---- Lookup request ----

struct TLookupRequest {
  AnsiString Table;
  AnsiString QueryCode;
  Variant Args;          // in the storage code page already
  bool ListMode = false;
  Variant CurrentText;   // in the storage code page already
  AnsiString CompanyID;
  AnsiString DBName;
  int32_t Window = 0;
  int32_t ProductCode = 0;
  WideString BaseLimit;
  bool RightPos8 = false;
  bool RightPos7 = false;
  Variant HostObject;
  AnsiString UserID;
};

// The 19-element array (0..18) the lookup service's F2GetData takes.
Variant BuildLookupRequest(const TLookupRequest& request);

// ---- Rights record ----

struct TUserRights {
  AnsiString Mask;       // part 4 of element 1's comma-separated text
  bool RightPos7 = false;
  bool RightPos8 = false;
  WideString BaseLimit;  // element 4, #3, the count, #3, each limit and #3
};

// Reads the server's rights record. False, rights untouched, when the
// record is not an array of at least six elements, element 5 is not an
// array, or its count (element 5[0]) is not a number or runs past its
// elements.
bool ParseRights(const Variant& record, TUserRights& rights);

// ---- Date fields ----
// The company's date format code (setting "Sys001") decides the order of the
// typed parts and the year's width: 1 year-month-day, 2 month-day-year,
// 3 day-month-year (four-digit years), 4 and 5 year-month-day in years of
// the Republic of China (year - 1911, up to three digits). The separator
// (setting "Sys002") is one byte.

// "Sys001" read as a code: 1..5; empty, not a number or any other number
// gives 1 (a code outside 1..5 would empty every date of every job).
int32_t ReadDateFormat(const AnsiString& setting);
// "Sys002" read as a separator: the setting when it is one printable ASCII
// byte that is neither a digit, a space nor a character the edit masks give
// a meaning ("/" is the date separator itself and stays); otherwise "/".
AnsiString ReadDateSign(const AnsiString& setting);

// Edit masks (saving literals, blank " ") and the texts of an empty masked
// field. Codes outside 1..5 give "". The year part is "9999" for codes 1-3
// and "999" for 4 and 5 (a two-digit year could not hold Republic years
// from 100 on, every date since 2011).
AnsiString DateMaskOf(int32_t format, const AnsiString& sign);
AnsiString MonthMaskOf(int32_t format, const AnsiString& sign);
AnsiString EmptyDateTextOf(int32_t format, const AnsiString& sign);
AnsiString EmptyMonthTextOf(int32_t format, const AnsiString& sign);

// A typed date as "YYYYMMDD" (the year without leading zeros, month and day
// with two digits): "" for a blank or empty-mask text and for codes outside
// 1..5; the trimmed text unchanged when a part is missing, not a number or
// more than three parts were typed (the field check then finds it invalid).
AnsiString NormalizeDateText(const AnsiString& text, int32_t format, const AnsiString& sign);
// The same for a year and month, "YYYYMM" from exactly two parts; a zero
// part counts as not a number.
AnsiString NormalizeMonthText(const AnsiString& text, int32_t format, const AnsiString& sign);

// ---- Required fields ----

// One item of a required-fields list "Name;Flag;Part,...".
struct TRequiredItem {
  AnsiString Name;
  // False when the flag is "N" (any case) or a number: marked, not checked.
  bool Checked = true;
  // For a select panel: 1 edBegin, 2 edFinal, 3 the list, 0 all three.
  int32_t Part = 0;

  friend bool operator==(const TRequiredItem&, const TRequiredItem&) = default;
};

// The items of spec in order, each piece trimmed; empty names are left
// out; a part that is not 1, 2 or 3 is 0.
std::vector<TRequiredItem> ParseRequiredSpec(const AnsiString& spec);
