// The completion notice's texts as tables: NormalizeXmlHeader, the portal
// request's bytes, recipient documents both ways (gaps, untouched flags,
// types the dialog does not offer, escaping) and the portal's answers.
#include "notify/BriskGeneratorU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/xml/XmlDom.h"

namespace {

constexpr int kGbk = 936;
const std::string kDocType = "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";

struct THeaderRow {
  const char* Name;
  std::string Text;
  std::string Expected;
};

class NormalizeXmlHeaderTest : public ::testing::TestWithParam<THeaderRow> {};

// Guards against a declaration without encoding staying so, a second
// declaration or document type put in front, and case or line breaks
// hiding what is there.
TEST_P(NormalizeXmlHeaderTest, AddsWhatTheHeadLacks) {
  EXPECT_EQ(NormalizeXmlHeader(GetParam().Text), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeXmlHeaderTest,
    ::testing::Values(
        THeaderRow{"NoDeclaration", "<a/>", "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + kDocType + "<a/>"},
        THeaderRow{"NoDeclarationWithDocType", "<!DOCTYPE a><a/>",
                   "<?xml version=\"1.0\" encoding=\"GB2312\"?><!DOCTYPE a><a/>"},
        THeaderRow{"DeclarationWithoutEncoding", "<?xml version=\"1.0\"?><a/>",
                   "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + kDocType + "<a/>"},
        THeaderRow{"DeclarationWithEncoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + kDocType + "<a/>"},
        THeaderRow{"UpperCaseAndDocType", "<?XML version=\"1.0\" ENCODING=\"x\"?><!doctype a><a/>",
                   "<?XML version=\"1.0\" ENCODING=\"x\"?><!doctype a><a/>"},
        THeaderRow{"LineBreakInsideHead", "<?xml version=\"1.0\"\r\n encoding=\"UTF-8\"?><a/>",
                   "<?xml version=\"1.0\"\r\n encoding=\"UTF-8\"?>" + kDocType + "<a/>"},
        THeaderRow{"DocTypeBeyondHundredBytes", "<a>" + std::string(100, ' ') + "<!DOCTYPE b></a>",
                   "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + kDocType + "<a>" + std::string(100, ' ') +
                       "<!DOCTYPE b></a>"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against the added document type breaking the parse (its entity
// declaration) of a normalised portal answer.
TEST(NormalizeXmlHeaderTest, NormalisedAnswerParses) {
  TXmlDocument document(kGbk);
  ASSERT_TRUE(document.LoadXml(NormalizeXmlHeader("<Response><Status code=\"0\"/></Response>")))
      << document.ParseError().Reason;
  EXPECT_EQ(document.DocumentElement().NodeName(), "Response");
}

// ---- The portal request ----

struct TRequestRow {
  const char* Name;
  std::string User;
  std::string Company;
  std::string CodePage;
  std::string Expected;
};

class PortalRequestTest : public ::testing::TestWithParam<TRequestRow> {};

std::string Request(const std::string& user, const std::string& company, const std::string& locale) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     <Authentication user=\"" + user +
         "\" password=\"\"/>     <Connection application=\"TARVO\" source=\"\"/>     <Organization name=\"" +
         company + "\"/>     <Locale language=\"" + locale +
         "\"/>   </Access>   <RequestContent/> </Request>";
}

// Guards against a blank more or less (the portal compares the text), the
// wrong locale, an id that breaks the XML, and ids not sent as UTF-8.
TEST_P(PortalRequestTest, BytesAreExact) {
  const TRequestRow& row = GetParam();
  EXPECT_EQ(BuildPortalRequest(row.User, row.Company, row.CodePage, kGbk), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortalRequestTest,
    ::testing::Values(TRequestRow{"Simplified", "DS", "DEMO", "936", Request("DS", "DEMO", "zh_CN")},
                      TRequestRow{"Traditional", "DS", "DEMO", "950", Request("DS", "DEMO", "zh_TW")},
                      TRequestRow{"Other", "DS", "DEMO", "1252", Request("DS", "DEMO", "ch_US")},
                      TRequestRow{"Escaped", "a\"b&c", "<x>", "936",
                                  Request("a&quot;b&amp;c", "&lt;x&gt;", "zh_CN")},
                      // "张" in GBK is D5 C5; in UTF-8 E5 BC A0.
                      TRequestRow{"Utf8", "\xD5\xC5", "DEMO", "936", Request("\xE5\xBC\xA0", "DEMO", "zh_CN")}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Recipient documents ----

// The dialog's user type line without the portal.
struct TErpTypeLines : TStringList {
  TErpTypeLines() { Add("1.系统用户"); }
};

TRecipientRow Row(const char* id, const char* name, const char* type, const char* m, const char* s,
                  const char* e) {
  TRecipientRow row;
  row.Id = id;
  row.Name = name;
  row.TypeLine = type;
  row.ByMessage = m;
  row.ByShortMessage = s;
  row.ByMail = e;
  return row;
}

const std::string kHeader = RecipientDocumentHeader;

struct TBuildRow {
  const char* Name;
  std::vector<TRecipientRow> Rows;
  std::string Expected;
};

class BuildRecipientDocumentTest : public ::testing::TestWithParam<TBuildRow> {};

// Guards against lost row numbers, a short-message flag never ticked
// shrinking Msg (e-mail would move into its place), a type the dialog does
// not offer dropped, and names breaking the XML.
TEST_P(BuildRecipientDocumentTest, BuildsTheDocument) {
  EXPECT_EQ(BuildRecipientDocument(GetParam().Rows, kGbk), GetParam().Expected);
}

TRecipientRow Full() {
  TRecipientRow row = Row("u1", "甲", "1.系统用户", "Y", "N", "Y");
  row.Mobile = "139";
  row.Mail = "a@b.c";
  return row;
}

TRecipientRow Loaded5() {
  TRecipientRow row = Row("p1", "", "", "Y", "", "");
  row.LoadedType = "5";
  return row;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuildRecipientDocumentTest,
    ::testing::Values(
        TBuildRow{"Nobody", {Row("", "x", "", "Y", "", "")}, "N"},
        TBuildRow{"AllAttributesInOrder",
                  {Full()},
                  kHeader + "<Root><R1 ID=\"u1\" Name=\"甲\" Mob=\"139\" Mail=\"a@b.c\" Type=\"1\" Msg=\"YNY\"/></Root>"},
        TBuildRow{"GapKeepsRowNumbers",
                  {Row("a", "", "", "Y", "Y", "Y"), Row("", "", "", "", "", ""), Row("c", "", "", "", "", "")},
                  kHeader + "<Root><R1 ID=\"a\" Name=\"\" Msg=\"YYY\"/><R3 ID=\"c\" Name=\"\" Msg=\"NNN\"/></Root>"},
        TBuildRow{"UntouchedFlagCountsAsNo",
                  {Row("a", "", "", "Y", "", "Y")},
                  kHeader + "<Root><R1 ID=\"a\" Name=\"\" Msg=\"YNY\"/></Root>"},
        TBuildRow{"LoadedTypeKept", {Loaded5()}, kHeader + "<Root><R1 ID=\"p1\" Name=\"\" Type=\"5\" Msg=\"YNN\"/></Root>"},
        TBuildRow{"EscapedValues",
                  {Row("a\"&<", "b>'", "", "", "", "")},
                  kHeader + "<Root><R1 ID=\"a&quot;&amp;&lt;\" Name=\"b>'\" Msg=\"NNN\"/></Root>"},
        TBuildRow{"ControlByteBecomesBlank",
                  {Row("a\x01" "b", "", "", "", "", "")},
                  kHeader + "<Root><R1 ID=\"a b\" Name=\"\" Msg=\"NNN\"/></Root>"}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TLoadRow {
  const char* Name;
  std::string Document;
  std::vector<TRecipientRow> Expected;
};

class LoadRecipientDocumentTest : public ::testing::TestWithParam<TLoadRow> {};

// Guards against later elements of a gapped document being lost, odd texts
// crashing the load, and flags or types read into the wrong place.
TEST_P(LoadRecipientDocumentTest, ReadsEveryRecipient) {
  const TErpTypeLines types;
  EXPECT_EQ(LoadRecipientDocument(GetParam().Document, types, kGbk), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoadRecipientDocumentTest,
    ::testing::Values(
        TLoadRow{"NoRecipients", "N", {}},
        TLoadRow{"NotXml", "<Root><R1", {}},
        TLoadRow{"Empty", "", {}},
        TLoadRow{"Full",
                 kHeader + "<Root><R1 ID=\"u1\" Name=\"甲\" Mob=\"139\" Mail=\"a@b.c\" Type=\"1\" Msg=\"YNY\"/></Root>",
                 {[] {
                   TRecipientRow row = Full();
                   row.ByShortMessage = "";  // only "Y" ticks a box
                   return row;
                 }()}},
        TLoadRow{"GapsInNumberOrder",
                 kHeader + "<Root><R3 ID=\"c\" Name=\"\"/><!-- x --><R1 ID=\"a\" Name=\"\"/><X ID=\"x\"/></Root>",
                 {Row("a", "", "", "", "", ""), Row("c", "", "", "", "", "")}},
        TLoadRow{"TypeNotOffered", kHeader + "<Root><R1 ID=\"p1\" Name=\"\" Type=\"5\" Msg=\"Y\"/></Root>",
                 {Loaded5()}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a document that does not come back as it was written.
TEST(RecipientDocumentTest, RoundTrip) {
  const TErpTypeLines types;
  const std::string document =
      kHeader + "<Root><R1 ID=\"u1\" Name=\"甲\" Mob=\"139\" Mail=\"a@b.c\" Type=\"1\" Msg=\"YYY\"/>"
                "<R2 ID=\"p&amp;1\" Name=\"\" Type=\"5\" Msg=\"NNY\"/></Root>";
  EXPECT_EQ(BuildRecipientDocument(LoadRecipientDocument(document, types, kGbk), kGbk), document);
}

// ---- Portal answers ----

struct TAnswerRow {
  const char* Name;
  std::string Decoded;
  bool Ok;
  std::string Error;
  size_t Users;
};

class PortalAnswerReadTest : public ::testing::TestWithParam<TAnswerRow> {};

// Guards against a failure read as success (no Status, not XML, a record
// without an id) and a Description that does not reach the user.
TEST_P(PortalAnswerReadTest, ReadsStatusAndUsers) {
  const TPortalAnswer answer = ReadPortalAnswer(GetParam().Decoded, kGbk);
  EXPECT_EQ(answer.Ok, GetParam().Ok);
  EXPECT_NE(answer.Error.find(GetParam().Error), std::string::npos) << answer.Error;
  EXPECT_EQ(answer.Users.size(), GetParam().Users);
}

const std::string kRecord = "<Record><Field name=\"Id\" value=\"P1\"/><Field name=\"Name\" value=\"张伟\"/></Record>";

INSTANTIATE_TEST_SUITE_P(
    Table, PortalAnswerReadTest,
    ::testing::Values(
        TAnswerRow{"Success", "<Response><Status code=\"0\"/>" + kRecord + kRecord + "</Response>", true, "", 2},
        TAnswerRow{"Refused", "<Response><Status code=\"1\" Description=\"x\"/></Response>", false, "x", 0},
        TAnswerRow{"NotXml", "Service Unavailable", false, "not XML", 0},
        TAnswerRow{"NoStatus", "<Response>" + kRecord + "</Response>", false, "no Status", 0},
        TAnswerRow{"RecordWithoutId",
                   "<Response><Status code=\"0\"/><Record><Field name=\"Name\" value=\"a\"/></Record></Response>",
                   false, "no Id", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against an answer read as bytes of the wrong encoding.
TEST(PortalAnswerReadTest, DecodesFromItsEncoding) {
  // "张伟" in UTF-8, after a byte order mark.
  const std::string utf8 = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE5\xBC\xA0\xE4\xBC\x9F</a>";
  EXPECT_NE(DecodePortalAnswer(utf8, kGbk).find("<a>张伟</a>"), std::string::npos);
  EXPECT_THROW(DecodePortalAnswer("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xFF</a>", kGbk),
               EWebServiceError);
}

}  // namespace
