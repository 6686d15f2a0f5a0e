// The report output form's rules without a form, and the submission's job
// key and failure marker, as tables.

#include <gtest/gtest.h>

#include <string>

#include "forms/BaseOptU.h"
#include "forms/BaseRptU.h"

namespace {

struct TExtCase {
  const char* Name;
  const char* Text;
  const char* Ext;
};

class ExtNameRule : public ::testing::TestWithParam<TExtCase> {};

// Guards against a cut that splits a double-byte character, a lower-cased
// Chinese trail byte, and blanks kept in the name.
TEST_P(ExtNameRule, UpperCasesTrimsAndCutsAtTenBytes) {
  EXPECT_EQ(ReportExtName(GetParam().Text), GetParam().Ext);
}

// "委" is CEAF in GBK, "外" CDE2 (iconv -t GBK); "\x81\x61" has a trail
// byte that looks like "a".
INSTANTIATE_TEST_SUITE_P(
    Rules, ExtNameRule,
    ::testing::Values(TExtCase{"Letter", " a ", "A"}, TExtCase{"Long", "abcdefghijkl", "ABCDEFGHIJ"},
                      TExtCase{"TrailByteUntouched", "x\x81\x61", "X\x81\x61"},
                      TExtCase{"CutBeforeADoubleByteCharacter", "abcdefghi\xCE\xAF", "ABCDEFGHI"},
                      TExtCase{"DoubleByteCharactersFit", "\xCE\xAF\xCD\xE2\xCE\xAF\xCD\xE2\xCE\xAF",
                               "\xCE\xAF\xCD\xE2\xCE\xAF\xCD\xE2\xCE\xAF"},
                      TExtCase{"Empty", "  ", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against "error" in another case passing as a job number, and a
// job key that is not the number's first eight bytes and "0001".
TEST(SubmissionRules, FailureMarkerAndJobKey) {
  for (const char* failure : {"ERROR", "error", "Error"}) EXPECT_TRUE(IsJobFailure(failure)) << failure;
  for (const char* number : {"00000042", "", "ERRORS", "ERR"}) EXPECT_FALSE(IsJobFailure(number)) << number;
  EXPECT_EQ(JobKeyOf("0000004212"), "000000420001");
  EXPECT_EQ(JobKeyOf("ERROR"), "ERROR0001");
  EXPECT_EQ(JobKeyOf(""), "0001");
}

// Guards against output bits that ignore a box, and an empty choice taken
// as no output.
TEST(OutputBitsRule, EachBoxItsBit) {
  EXPECT_EQ(OutputBitsOf(true, false, false), 1);
  EXPECT_EQ(OutputBitsOf(false, true, false), 2);
  EXPECT_EQ(OutputBitsOf(false, false, true), 4);
  EXPECT_EQ(OutputBitsOf(true, true, true), 7);
  EXPECT_EQ(OutputBitsOf(false, false, false), -1);
}

// Guards against names with separators, dots or Chinese bytes becoming
// parts of file names or addresses.
TEST(PlainNameRule, LettersAndDigitsOnly) {
  EXPECT_TRUE(IsPlainName("KULR31000000420000004200001B"));
  for (const char* bad : {"", "A.B", "../x", "A B", "\xCE\xAF", "A/B", "A%"}) EXPECT_FALSE(IsPlainName(bad)) << bad;
}

// Guards against values that break the query (separators, quotes, bytes
// above 0x7F) and a changed order or fixed pair.
TEST(WebAddressRule, EncodesEveryValueAndKeepsTheOrder) {
  TWebReportQuery query{"https://reports.example:8443", "U 01&x", "DEMO", "库", "zh-CHS", "KULR31", "B",
                        "KULR31000000420000004200001B", "20261213093015"};
  AnsiString address;
  AnsiString error;
  ASSERT_TRUE(WebReportAddress(query, address, error)) << error;
  EXPECT_EQ(address,
            "https://reports.example:8443/Server/ReportView.aspx?UserID=U%2001%26x&CompanyID=DEMO&DbName=%BF%E2"
            "&Culture=zh-CHS&ReportID=KULR31&ExtName=B&MainTable=KULR31000000420000004200001B"
            "&IsPageBreak='N'&SendKey=20261213093015");
  for (const char* site : {"file:///etc", "javascript:x", "", "http://", "ftp://host"}) {
    query.Site = site;
    EXPECT_FALSE(WebReportAddress(query, address, error)) << site;
    EXPECT_TRUE(address.empty());
  }
}

TEST(WebAddressRule, CultureFollowsTheInterfaceCodePage) {
  EXPECT_EQ(WebReportCulture("437"), "en");
  EXPECT_EQ(WebReportCulture("936"), "zh-CHS");
  EXPECT_EQ(WebReportCulture("950"), "zh-CHT");
}

}  // namespace
