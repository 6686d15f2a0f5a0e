// SchemeLines: how a condition scheme is written and read, without a form.
// A scheme is a property list ("sp01.style;edName.text;cbo1.itemindex")
// and a value text holding one line per item, each ended by CR LF. A line
// holds a property's value by its kind; a select panel's line is its style
// name followed by #3-separated pieces (the two bounds, the user's choice,
// or the list text: each row's caption, its sub-items after #1, #4 after
// the row). These texts are stored on the server and must read back the
// same in every later version, so the writers here are the only place
// that decides their bytes.
//
// Sections: items and lines; list text and panel lines; property values by
// kind; dates; values that would break the text.
#pragma once

#include <optional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

class TObject;
class TPropInfo;

// ---- Items and lines ----

inline constexpr char kSchemeValueSep = '\x01';  // between a row's columns
inline constexpr char kSchemeFieldSep = '\x03';  // between a panel line's pieces
inline constexpr char kSchemeRowSep = '\x04';    // after each row of a list

// The items of a property list, each trimmed, in order. A list ending with
// ";" (or an empty list) has no empty item at its end; empty items inside
// the list stay (they take a line each).
std::vector<AnsiString> SchemeItems(const AnsiString& props);

// Component and property of an item: split at the first ".", both parts
// trimmed. False when either part is empty.
bool SplitSchemeItem(const AnsiString& item, AnsiString& component, AnsiString& property);

// The value text of lines: each line followed by CR LF.
AnsiString JoinValueLines(const std::vector<AnsiString>& lines);
// The lines of a value text, split at CR LF, a lone CR or a lone LF; a
// final line break ends the last line rather than opening an empty one.
std::vector<AnsiString> SplitValueLines(const AnsiString& values);

// ---- List text and panel lines ----

using TSchemeRows = std::vector<std::vector<AnsiString>>;

// A B with sub-items: "A" #1 "a1" #1 "a2" #4 "B" #4; no rows give "".
AnsiString WriteListText(const TSchemeRows& rows);
// Rows at #4, columns at #1; empty rows are left out. Never fails.
TSchemeRows ReadListText(const AnsiString& piece);

// What a select panel's line holds. Style is the first piece as stored;
// the other members are those the style uses.
struct TPanelLine {
  AnsiString Style;         // "sp_Range", "sp_Discrete", "sp_UserChoice" or unknown
  bool UserChoice = false;  // sp_UserChoice: the range (true) or the list
  AnsiString Begin;
  AnsiString Final;
  TSchemeRows Rows;

  friend bool operator==(const TPanelLine&, const TPanelLine&) = default;
};

// The line of a panel in one of the three styles (an unknown style gives
// just its name).
AnsiString WritePanelLine(const TPanelLine& panel);
// Reads a panel line. An unknown first piece gives a line with only Style
// set (nothing is restored from it). sp_UserChoice with a second piece
// that names no Boolean raises EConvertError.
TPanelLine ReadPanelLine(const AnsiString& line);

// ---- Property values by kind ----

// The line of a published property: ordinals (integer, character, set) in
// decimal, enumerations by value name, floats as FloatToStr writes them,
// byte and wide strings as text. nullopt for every other kind (class,
// method, variant, 64-bit integer): such an item stores an empty line.
std::optional<AnsiString> WritePropertyLine(TObject* object, const TPropInfo& prop);

// Sets the property from its line through its setter (so a ".checked"
// line clicks a check box). False, with nothing set, for a kind
// WritePropertyLine does not write. A line that does not fit (not a
// number, no such enumeration value, out of range) raises.
bool ReadPropertyLine(TObject* object, const TPropInfo& prop, const AnsiString& line);

// ---- Dates ----

// A stored compact date ("YYYYMMDD") written for display by the company's
// date format code and separator; "" for an empty line. A line that is no
// date raises EConvertError.
AnsiString StoredDateToDisplay(const AnsiString& line, int32_t format, const AnsiString& sign);
// A stored year-month ("YYYYMM") for display; "" for an empty line; raises
// as StoredDateToDisplay.
AnsiString StoredMonthToDisplay(const AnsiString& line, int32_t format, const AnsiString& sign);

// ---- Values that would break the text ----

// Whether a value holds a byte that the value text uses as a separator
// (CR, LF, #1, #3 or #4): stored, it would shift the lines or pieces after
// it into other controls.
bool HasSchemeSeparator(const AnsiString& value);
// Whether any caption or sub-item of rows does.
bool HasSchemeSeparator(const TSchemeRows& rows);

// Names of schemes as the interface shows them: at most this many bytes (a
// double-byte character counts two).
inline constexpr size_t kSchemeNameMaxBytes = 20;
