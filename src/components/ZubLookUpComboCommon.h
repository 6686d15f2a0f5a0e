// What the lookup combo shares with the forms that feed it, as pure routines:
// TInteraParam (the parameters a form hands the combo on every keystroke,
// and the chosen row it gets back), the pinyin initials of code page 936
// text and the search containment over it, the display of dates, years,
// year-months and percentages in the form's date order, the conversions of
// the F2 parameter array and the definition for the wire, and the reading of
// a definition text into its sections.
//
// Text on the lookup protocol is code page 936 (GBK) whatever the client's
// own code page. Walking GBK text, every lead byte 0x81-0xFE followed by a
// possible trail byte starts a two-byte character; upper-casing touches only
// single-byte a-z, since a trail byte can look like a Latin letter.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Object.h"

// void(Variant& Value): a conversion applied to what the combo shows.
KULR_EVENT(TDisplayValueEvent, Variant&);

class TInteraParam : public TObject {
  KULR_CLASS(TInteraParam, TObject)

  TInteraParam() = default;

  Variant F2Params;
  Variant ReturnValue;
  AnsiString DateSign;
  int32_t DateType = 0;
  bool ShowMoney = false;
  bool ShowPrice = false;
  bool LookUpEnabled = false;
  TDisplayValueEvent OnDisplayText;
  TDisplayValueEvent OnDisplayDefinition;
  AnsiString WarningCaption;
  AnsiString CodePage;

  // Copies every field of source (null copies nothing).
  void Assign(const TInteraParam* source);
};

// ---- Pinyin initials and search ----

// The initial letter of the two-byte character lead, trail: first-level
// characters by their code range, second-level ones from the generated
// table (a blank where the code holds no character); 0 for no initial.
char PinyinInitial(uint8_t lead, uint8_t trail);
// The initials of code page 936 text: each two-byte character becomes its
// initial (or nothing), every other byte stays. A lead byte without a trail
// byte is dropped.
AnsiString PinyinInitials(std::string_view text);
// The text with single-byte a-z upper-cased; two-byte characters unchanged.
AnsiString UpperCaseLatin936(std::string_view text);
// Length of the character at text[i] (1 or 2): a lead byte followed by a
// trail byte is one character.
size_t CharLength936(std::string_view text, size_t i);
// Whether needle occurs in haystack starting at a character start of
// haystack (code page 936). An empty needle always occurs.
bool ContainsAtCharStart(std::string_view haystack, std::string_view needle);

// ---- Display of dates and numbers ----

// A date in dateType order (1 Y-M-D, 2 M-D-Y, 3 D-M-Y, 4 and 5 years since
// 1911 in two or three digits) with the first character of dateSign; empty
// for a zero date or another dateType.
AnsiString FormatDisplayDate(TDateTime date, int32_t dateType, const AnsiString& dateSign);
// A "D" cell: a date, or an eight-character "YYYYMMDD" text; empty when it
// does not read as a date.
AnsiString DisplayDateCell(const Variant& value, int32_t dateType, const AnsiString& dateSign);
// A "Y" cell: the year in the first four characters; empty for a year of 0
// or below and for what does not read as a year.
AnsiString DisplayYearCell(const AnsiString& text, int32_t dateType);
// A "YM" cell: year in characters 1-4, month in 5-6; empty when unreadable.
AnsiString DisplayYearMonthCell(const AnsiString& text, int32_t dateType, const AnsiString& dateSign);
// A "%" cell: value x 100 as "%3.2f%%"; empty for what is not a number.
AnsiString DisplayPercentCell(const Variant& value);

// ---- Conversions for the wire ----

// Every wide string in value, also inside nested arrays, turned into bytes
// of clientCodePage and read back as code page 936 text; other values stay,
// and so does a string whose conversion fails.
Variant ToLookupWire(const Variant& value, int clientCodePage = 0);
// The definition argument on its way out: a byte string is read as the
// client's code page, then treated as ToLookupWire treats wide strings.
Variant DefinitionToWire(const Variant& value, int clientCodePage = 0);
// Every wide string in value (also in arrays) as code page 936 bytes.
Variant FromLookupWire(const Variant& value);

// ---- Definition texts ----

inline constexpr char LanguagePartEnd[] = "==============MI005 END=================";
inline constexpr char LanguageByCodePage[] = "936=CHS\r\n950=CHT\r\n437=ENG";

// The definition proper: the text after the language part's end marker with
// the lines of the client's language block appended, or the whole text when
// there is no marker. CHT falls back to CHS when there is no CHT block.
AnsiString DefinitionProper(const AnsiString& text, const AnsiString& codePage);

struct TDefinitionSection {
  AnsiString Key;    // upper-cased
  AnsiString Value;  // trimmed lines joined by CR LF
};
// The sections of a definition: a line starting with "--" opens one, keyed
// by the text up to the next "--" or ";". Lines before the first are ignored.
std::vector<TDefinitionSection> ParseDefinitionSections(const AnsiString& definition);
// The value of section key ("" when absent; the first of equal keys).
AnsiString SectionValue(const std::vector<TDefinitionSection>& sections, std::string_view key);
// Splits text at sep, trimming each part; no parts for an empty text.
std::vector<AnsiString> SplitTrimmed(std::string_view text, char sep);
// A MAP section's display text for stored (the first part of the first
// line whose second TAB-separated part equals stored); false when no line
// matches (lines without a TAB never match).
bool MapDisplayText(const AnsiString& mapValue, const AnsiString& stored, AnsiString& display);
