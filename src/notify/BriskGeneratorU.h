// BriskGeneratorU: the completion notice's texts and the portal call, kept
// apart from the dialogs so that they can be tested as tables. A recipient
// document lists the people told when a job ends; the portal request asks
// the portal web service for its users, through "CallWebService.dll".
//
// Text: recipient documents, grid texts and decoded portal answers are
// bytes of the interface code page (GBK, or Big5 after conversion); the
// documents declare "GB2312" as a label only. The portal request goes out as
// UTF-8, as it declares; the answer comes back in its own encoding (UTF-8
// unless it declares another; a byte order mark is skipped) and is decoded
// into the interface code page before anything reads it.
//
// Recipient documents: "<?xml version="1.0" encoding="GB2312"?><Root>" then
// one element "R" + grid row number per recipient (numbers may have gaps),
// attributes ID, Name, Mob and Mail (when set), Type (one character, when
// known) and Msg (three "Y"/"N" flags: message, short message, e-mail; a
// flag never ticked counts as "N"). "N" stands for a list with nobody.
// Reading takes every "R" + number child of the root in number order, so a
// document with gaps (R1, R3) loses nobody; a text that is "N", not XML or
// without a root gives no rows.
//
// Sections: recipients, portal request and answer, the web-service call,
// NormalizeXmlHeader.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Types.h"

// ---- Recipients ----

// One recipient as the grid shows it (columns 0 to 7).
struct TRecipientRow {
  AnsiString Id;
  AnsiString Name;
  AnsiString Mobile;
  AnsiString Mail;
  AnsiString TypeLine;  // a line of the dialog's user types ("1.系统用户"), or ""
  // The Type a document held that no line of the dialog offers: kept so
  // that confirming the dialog does not drop it; TypeLine wins when set.
  AnsiString LoadedType;
  AnsiString ByMessage;  // "Y", "N" or "" (never ticked)
  AnsiString ByShortMessage;
  AnsiString ByMail;
  friend bool operator==(const TRecipientRow&, const TRecipientRow&) = default;
};

inline constexpr char RecipientDocumentHeader[] = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
inline constexpr char NoRecipients[] = "N";

// rows[i] is grid row i + 1; rows without an id are left out (their number
// stays unused). NoRecipients when no row has an id. Control characters XML
// cannot carry become blanks. codePage: the texts' code page.
AnsiString BuildRecipientDocument(const std::vector<TRecipientRow>& rows, int codePage);
// The rows of a document, in element number order; typeLines are the
// dialog's user type lines (TypeLine is the one whose first character is the
// element's Type).
std::vector<TRecipientRow> LoadRecipientDocument(const AnsiString& document, const TStrings& typeLines,
                                                 int codePage);

// ---- Portal request and answer ----

inline constexpr char PortalUserMethodName[] = "PORTAL.getAllUser";

// "zh_CN" for "936", "zh_TW" for "950", else "ch_US".
AnsiString PortalLocale(const AnsiString& systemCodePage);
// The request, UTF-8; userId and companyId are bytes of codePage, escaped
// as attribute values (plain ids give the same bytes as the concatenation
// the portal expects).
AnsiString BuildPortalRequest(const AnsiString& userId, const AnsiString& companyId,
                              const AnsiString& systemCodePage, int codePage);

// A failed portal exchange or answer; Response() is what came back so far
// (bytes as received).
class EWebServiceError : public Exception {
public:
  EWebServiceError(const AnsiString& message, AnsiString response)
      : Exception(message), FResponse(std::move(response)) {}
  const char* ClassName() const override { return "EWebServiceError"; }
  const AnsiString& Response() const { return FResponse; }

private:
  AnsiString FResponse;
};

// An answer's bytes in codePage: byte order mark, then declared encoding,
// else UTF-8 when valid, else taken as codePage bytes. EWebServiceError for
// bytes that are not text in the encoding they claim.
AnsiString DecodePortalAnswer(const AnsiString& bytes, int codePage);

// The result of reading a decoded answer.
struct TPortalAnswer {
  bool Ok = false;
  AnsiString Error;  // when not Ok: the Description, or what is wrong
  std::vector<std::pair<AnsiString, AnsiString>> Users;  // [id, name], document order
};
// Normalises and reads an answer: Ok with its users when its first Status
// with a code has code "0"; otherwise Error holds the Description of the
// Status (code not "0") or says what is missing (not XML, no Status, a
// Record without an Id field).
TPortalAnswer ReadPortalAnswer(const AnsiString& decoded, int codePage);

// ---- The web-service call ----

// The types of "CallWebService.dll"'s functions, looked up by name.
using TCallWebServiceFx = int32_t (*)(const char* address, const char* method, const char* request,
                                      const char* fileName);
using TCallWebServiceErrorText = const char* (*)(int32_t code);

inline constexpr char CallWebServiceLibrary[] = "CallWebService.dll";
// What an answer file may hold at most (the library stops there too).
inline constexpr size_t WebServiceAnswerLimit = 16 * 1024 * 1024;

// Calls the web service through the library and returns the answer's bytes.
// The answer goes through a temporary file made for this call only (the
// temporary folder + "~Tarvo_" + the time "YYYYMMDDHHNNSSZZZ" + a unique
// suffix + ".tmp", mode 0600), removed on every path out. With "T" as the
// host's last command-line argument the tracing pause is shown first. A
// missing library or function gives "" (nothing to call). A call that
// fails raises EWebServiceError with the library's reason and the answer so
// far; so does a temporary file that cannot be made or read.
AnsiString CallWebService(const AnsiString& address, const AnsiString& method, const AnsiString& request);

// ---- NormalizeXmlHeader ----

// Gives a text an XML declaration with an encoding and the document type
// that declares the entity "stdd", judging by its first 100 bytes (line
// breaks removed, ASCII case ignored):
//   starts with "<?xml": without "<!doctype" the document type goes right
//     after the first "?>", without "encoding=" ' encoding="GB2312"' right
//     before it;
//   otherwise the declaration (and the document type, unless there is one)
//     is put in front.
AnsiString NormalizeXmlHeader(const AnsiString& text);
