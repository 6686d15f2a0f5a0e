/*
 * Turns recipient rows into an "R"-numbered XML document and back, builds the portal request, and
 * calls the web service, then decodes, normalises and reads its answer. CallWebService is the one
 * part with side effects: it makes a temporary answer file, passes the file's name to the library,
 * and reads the bytes back. ReadPortalAnswer expects text that DecodePortalAnswer has already
 * decoded. It runs the text through NormalizeXmlHeader before parsing, so an answer without a
 * declaration still parses.
 */
#include "notify/BriskGeneratorU.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "lib/LibStrs.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/DynLib.h"
#include "platform/win/Paths.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/TempFile.h"
#include "platform/xml/XmlDom.h"
#include "platform/xml/XmlEncoding.h"

namespace {

// XML 1.0 carries tab, CR and LF; any other control byte becomes a blank.
AnsiString Carriable(const AnsiString& text) {
  // Works on a copy, so "a\x01b" gives "a b"; bytes of 0x80 and above stay as they are because of
  // the unsigned cast.
  AnsiString out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') c = ' ';
  return out;
}

AnsiString EscapedAttribute(std::string_view value) {
  AnsiString out;
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The first character of a text in its code page (a double-byte one whole).
AnsiString FirstChar(const AnsiString& text, int codePage) {
  // An empty text gives "". std::max keeps the length at least 1 even when CharLengthAt reports
  // less, so some byte is always taken.
  if (text.empty()) return "";
  const int length = std::max(1, CharLengthAt(codePage, text, 0));
  return text.substr(0, static_cast<size_t>(length));
}

// An unticked flag (an empty cell) is written as "N", so Msg always has three characters: {"Y",
// "", "Y"} gives "YNY".
AnsiString Flag(const AnsiString& value) { return value.empty() ? AnsiString("N") : value; }

// "R" + a number without sign or leading zero; 0 for any other name.
long RecipientNumber(const AnsiString& name) {
  // "R12" gives 12, while "R", "R0", "R012", "R-1" and "X3" give 0. The size limit allows at most
  // nine digits, which always fit in a long.
  if (name.size() < 2 || name.size() > 10 || name[0] != 'R' || name[1] == '0') return 0;
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return std::strtol(name.c_str() + 1, nullptr, 10);
}

}  // namespace

// ---- Recipients ----

AnsiString BuildRecipientDocument(const std::vector<TRecipientRow>& rows, int codePage) {
  TXmlDocument document(codePage);
  document.LoadXml(AnsiString(RecipientDocumentHeader) + "<Root/>");
  TXmlNode root = document.DocumentElement();
  bool written = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TRecipientRow& row = rows[i];
    // Skipped rows still use up their number i + 1, so rows {A, no id, B} become R1 and R3.
    if (row.Id.empty()) continue;
    TXmlNode element = root.AppendChild(document.CreateElement("R" + std::to_string(i + 1)));
    element.SetAttribute("ID", Carriable(row.Id));
    element.SetAttribute("Name", Carriable(row.Name));
    if (!row.Mobile.empty()) element.SetAttribute("Mob", Carriable(row.Mobile));
    if (!row.Mail.empty()) element.SetAttribute("Mail", Carriable(row.Mail));
    // A chosen type line is cut to its first character, so "1.xxx" gives "1". Only an empty
    // TypeLine lets the type kept from a loaded document be written out.
    const AnsiString type = row.TypeLine.empty() ? row.LoadedType : FirstChar(row.TypeLine, codePage);
    if (!type.empty()) element.SetAttribute("Type", Carriable(type));
    element.SetAttribute("Msg", Flag(row.ByMessage) + Flag(row.ByShortMessage) + Flag(row.ByMail));
    written = true;
  }
  return written ? AnsiString(RecipientDocumentHeader) + root.Xml() : AnsiString(NoRecipients);
}

std::vector<TRecipientRow> LoadRecipientDocument(const AnsiString& document, const TStrings& typeLines,
                                                 int codePage) {
  std::vector<TRecipientRow> rows;
  TXmlDocument xml(codePage);
  if (!xml.LoadXml(document)) return rows;
  const TXmlNode root = xml.DocumentElement();
  if (!root) return rows;
  // Only element children named "R" + number are kept. Text nodes, comments and other names are
  // skipped, whatever order they appear in.
  std::vector<std::pair<long, TXmlNode>> elements;
  for (const TXmlNode& child : root.ChildNodes()) {
    if (child.NodeType() != TXmlNodeType::Element) continue;
    const long number = RecipientNumber(child.NodeName());
    if (number > 0) elements.emplace_back(number, child);
  }
  // stable_sort keeps document order among equal numbers, so two R2 elements both become rows, in
  // the order they were written.
  std::stable_sort(elements.begin(), elements.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [number, element] : elements) {
    TRecipientRow row;
    row.Id = element.GetAttribute("ID");
    row.Name = element.GetAttribute("Name");
    row.Mobile = element.GetAttribute("Mob");
    row.Mail = element.GetAttribute("Mail");
    // Type "5" selects the first dialog line that starts with "5". If no line matches, the raw
    // Type goes to LoadedType, and building the document again writes it back unchanged.
    if (element.HasAttribute("Type")) {
      const AnsiString type = element.GetAttribute("Type");
      for (int i = 0; i < typeLines.Count() && !type.empty(); ++i)
        if (FirstChar(typeLines.Strings(i), codePage) == type) {
          row.TypeLine = typeLines.Strings(i);
          break;
        }
      if (row.TypeLine.empty()) row.LoadedType = type;
    }
    // A flag is set only by a "Y" in one of the first three positions. "YxY" sets ByMessage and
    // ByMail to "Y" and leaves ByShortMessage "", which is written back as "N".
    const AnsiString msg = element.GetAttribute("Msg");
    AnsiString* flags[] = {&row.ByMessage, &row.ByShortMessage, &row.ByMail};
    for (size_t i = 0; i < 3 && i < msg.size(); ++i)
      if (msg[i] == 'Y') *flags[i] = "Y";
    rows.push_back(std::move(row));
  }
  return rows;
}

// ---- Portal request and answer ----

AnsiString PortalLocale(const AnsiString& systemCodePage) {
  if (systemCodePage == "936") return "zh_CN";
  if (systemCodePage == "950") return "zh_TW";
  return "ch_US";
}

AnsiString BuildPortalRequest(const AnsiString& userId, const AnsiString& companyId,
                              const AnsiString& systemCodePage, int codePage) {
  // Each id is converted from codePage to UTF-8 before it is escaped, because the request declares
  // UTF-8. The locale needs neither step, since it is one of three ASCII constants.
  const auto utf8 = [codePage](const AnsiString& text) {
    return EscapedAttribute(ConvertCodePage(codePage, CP_UTF8, text));
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     "
         "<Authentication user=\"" + utf8(userId) + "\" password=\"\"/> " +
         "    <Connection application=\"TARVO\" source=\"\"/> " +
         "    <Organization name=\"" + utf8(companyId) + "\"/> " +
         "    <Locale language=\"" + PortalLocale(systemCodePage) + "\"/> " +
         "  </Access> " + "  <RequestContent/> " + "</Request>";
}

AnsiString DecodePortalAnswer(const AnsiString& bytes, int codePage) {
  try {
    return XmlFileToCodePage(bytes, codePage);
  } catch (const EXmlEncodingError& e) {
    throw EWebServiceError("the answer is not text in its encoding (" + e.Message() + ")", bytes);
  }
}

TPortalAnswer ReadPortalAnswer(const AnsiString& decoded, int codePage) {
  TPortalAnswer answer;
  TXmlDocument document(codePage);
  if (!document.LoadXml(NormalizeXmlHeader(decoded)) || !document.DocumentElement()) {
    answer.Error = "the answer is not XML (" + document.ParseError().Reason + ")";
    return answer;
  }
  const TXmlNode root = document.DocumentElement();
  // The first Status with a code found anywhere in the document decides. The code is compared as
  // text, so "00" counts as a failure.
  const TXmlNode status = root.SelectSingleNode("//Status[@code]");
  if (!status) {
    answer.Error = "the answer has no Status";
    return answer;
  }
  if (status.GetAttribute("code") != "0") {
    // The Description may come from a different Status than the one whose code was read. If no
    // Status has one, Error stays empty and Ok stays false.
    answer.Error = root.SelectSingleNode("//Status[@Description]").IsEmpty()
                       ? AnsiString()
                       : root.SelectSingleNode("//Status[@Description]").GetAttribute("Description");
    return answer;
  }
  // A single Record without an Id value fails the whole answer and clears the users read so far. A
  // missing Name gives an empty name. No Record at all still gives Ok with no users.
  for (const TXmlNode& record : root.SelectNodes("//Record")) {
    const TXmlNode id = record.SelectSingleNode("Field[@name='Id']");
    if (!id || !id.HasAttribute("value")) {
      answer.Error = "a Record of the answer has no Id";
      answer.Users.clear();
      return answer;
    }
    const TXmlNode name = record.SelectSingleNode("Field[@name='Name']");
    answer.Users.emplace_back(id.GetAttribute("value"), name ? name.GetAttribute("value") : AnsiString());
  }
  answer.Ok = true;
  return answer;
}

// ---- The web-service call ----

AnsiString CallWebService(const AnsiString& address, const AnsiString& method, const AnsiString& request) {
  // The scope object removes the file on every return and throw below, including the early ""
  // return.
  std::unique_ptr<TTempFileScope> file;
  try {
    file = std::make_unique<TTempFileScope>(CreateExclusiveTempFile(
        GetLongTempPath() + "~Tarvo_" + FormatDateTime("YYYYMMDDHHNNSSZZZ", Now()), ".tmp"));
  } catch (const Exception& e) {
    throw EWebServiceError(e.Message(), "");
  }
  // Loaded once and kept, as the installation's libraries are.
  static HMODULE library = nullptr;
  // After a successful load the library stays loaded for the process; a failed load leaves the
  // handle null, so it is tried again on the next call.
  if (library == nullptr) library = LoadLibrary(CallWebServiceLibrary, LOAD_KEEP_LOADED);
  if (UpperCase(GetLastCommandLineArg()) == "T")
    ShowMessage("跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。");
  const auto call = GetProcAddressAs<TCallWebServiceFx>(library, "CallWebServiceFx");
  if (library == nullptr || call == nullptr) return "";
  const AnsiString fileName = ToNativePath(file->FileName());
  // The answer file is read whether or not the call succeeded, so a failure can still carry the
  // part of the answer that arrived.
  const int32_t status = call(address.c_str(), method.c_str(), request.c_str(), fileName.c_str());
  AnsiString response;
  AnsiString readError;
  try {
    response = ReadFileBytes(file->FileName(), WebServiceAnswerLimit);
  } catch (const Exception& e) {
    readError = e.Message();
  }
  // A non-zero status takes precedence over a read error. The reason is CallWebServiceErrorText's
  // text when that function exists and returns non-null, otherwise "status 12" for status 12.
  if (status != 0) {
    const auto errorText = GetProcAddressAs<TCallWebServiceErrorText>(library, "CallWebServiceErrorText");
    const char* reason = errorText ? errorText(status) : nullptr;
    throw EWebServiceError(reason ? AnsiString(reason) : "status " + std::to_string(status), response);
  }
  if (!readError.empty()) throw EWebServiceError("the answer cannot be read: " + readError, "");
  return response;
}

// ---- NormalizeXmlHeader ----

AnsiString NormalizeXmlHeader(const AnsiString& text) {
  static const char kDocType[] = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
  // Only the first 100 bytes are examined, with line breaks removed and letters lowered; an
  // encoding or doctype that appears later is not seen.
  AnsiString head = text.substr(0, 100);
  head.erase(std::remove_if(head.begin(), head.end(), [](char c) { return c == '\r' || c == '\n'; }),
             head.end());
  head = LowerCase(head);
  const bool hasDocType = head.find("<!doctype") != AnsiString::npos;
  if (head.rfind("<?xml", 0) == 0) {
    // The first "?>" is searched for in the whole text. Example: "<?xml version='1.0'?><a/>"
    // becomes that declaration with ' encoding="GB2312"' added before "?>", then the document
    // type, then "<a/>".
    const size_t end = text.find("?>");
    if (end == AnsiString::npos) return text;
    const bool hasEncoding = head.find("encoding=") != AnsiString::npos;
    return text.substr(0, end) + (hasEncoding ? "" : " encoding=\"GB2312\"") + "?>" +
           (hasDocType ? "" : kDocType) + text.substr(end + 2);
  }
  return AnsiString("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + (hasDocType ? "" : kDocType) + text;
}
