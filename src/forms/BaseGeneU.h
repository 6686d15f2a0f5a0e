// BaseGeneU: the rules of the condition form that need no form: the report
// program code from the library's file name, the help topic of a program
// code, the pieces of a message code and the formatting of its text, the
// request the lookup service takes, and the user's rights record.
#pragma once

#include <array>
#include <cstdint>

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
