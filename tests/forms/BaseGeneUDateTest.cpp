// The date and required-field rules of the condition form, as tables: the
// company settings read as a format code and a separator, the masks and
// empty texts they give, typed dates normalised to compact dates, and the
// required-fields list.

#include <gtest/gtest.h>

#include <string>

#include "forms/BaseGeneU.h"

void PrintTo(const TRequiredItem& item, std::ostream* os) {
  *os << "{" << item.Name << ", " << (item.Checked ? "checked" : "marked") << ", " << item.Part << "}";
}

namespace {

// ---- Settings ----

struct TSettingCase {
  const char* Name;
  const char* Setting;
  int32_t Format;
  const char* Sign;
};

class DateSettings : public ::testing::TestWithParam<TSettingCase> {};

// Guards against a code outside 1..5 emptying every date of a job, and a
// separator that breaks the masks (a digit, a mask character, two bytes,
// a lone lead byte) being used.
TEST_P(DateSettings, AreReadOrFallBack) {
  EXPECT_EQ(ReadDateFormat(GetParam().Setting), GetParam().Format);
  EXPECT_EQ(ReadDateSign(GetParam().Setting), GetParam().Sign);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DateSettings,
    ::testing::Values(TSettingCase{"Empty", "", 1, "/"}, TSettingCase{"Code2", "2", 2, "/"},
                      TSettingCase{"Code5Blanks", " 5 ", 5, "/"}, TSettingCase{"LeadingZero", "04", 4, "/"},
                      TSettingCase{"Zero", "0", 1, "/"}, TSettingCase{"Six", "6", 1, "/"},
                      TSettingCase{"Negative", "-3", 1, "/"}, TSettingCase{"Letters", "x", 1, "x"},
                      TSettingCase{"Hex", "$3", 1, "/"}, TSettingCase{"Huge", "99999999999", 1, "/"},
                      TSettingCase{"Dot", ".", 1, "."}, TSettingCase{"Slash", "/", 1, "/"},
                      TSettingCase{"TwoBytes", "//", 1, "/"}, TSettingCase{"MaskDigit9", "9", 1, "/"},
                      TSettingCase{"MaskLetter", "L", 1, "/"}, TSettingCase{"MaskColon", ":", 1, "/"},
                      TSettingCase{"MaskBlank", "_", 1, "/"}, TSettingCase{"Space", " ", 1, "/"},
                      TSettingCase{"LeadByte", "\xB0", 1, "/"}, TSettingCase{"Semicolon", ";", 1, "/"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Masks and empty texts ----

struct TMaskCase {
  const char* Name;
  int32_t Format;
  const char* Sign;
  const char* DateMask;
  const char* MonthMask;
  const char* EmptyDate;
  const char* EmptyMonth;
};

class DateMasks : public ::testing::TestWithParam<TMaskCase> {};

// Guards against parts in the wrong order, a year too narrow for the
// Republic years of today, and masks for codes that have none.
TEST_P(DateMasks, FollowTheFormatCode) {
  const TMaskCase& c = GetParam();
  EXPECT_EQ(DateMaskOf(c.Format, c.Sign), c.DateMask);
  EXPECT_EQ(MonthMaskOf(c.Format, c.Sign), c.MonthMask);
  EXPECT_EQ(EmptyDateTextOf(c.Format, c.Sign), c.EmptyDate);
  EXPECT_EQ(EmptyMonthTextOf(c.Format, c.Sign), c.EmptyMonth);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, DateMasks,
    ::testing::Values(
        TMaskCase{"Code1Slash", 1, "/", "9999/99/99;1; ", "9999/99;1; ", "    /  /  ", "    /  "},
        TMaskCase{"Code1Dash", 1, "-", "9999-99-99;1; ", "9999-99;1; ", "    -  -  ", "    -  "},
        TMaskCase{"Code2Slash", 2, "/", "99/99/9999;1; ", "99/9999;1; ", "  /  /    ", "  /    "},
        TMaskCase{"Code3Dash", 3, "-", "99-99-9999;1; ", "99-9999;1; ", "  -  -    ", "  -    "},
        TMaskCase{"Code4Slash", 4, "/", "999/99/99;1; ", "999/99;1; ", "   /  /  ", "   /  "},
        TMaskCase{"Code5Dash", 5, "-", "999-99-99;1; ", "999-99;1; ", "   -  -  ", "   -  "},
        TMaskCase{"Code0", 0, "/", "", "", "", ""}, TMaskCase{"Code6", 6, "-", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Normalisation ----

struct TNormalizeCase {
  const char* Name;
  int32_t Format;
  const char* Sign;
  const char* Text;
  const char* Expected;
};

class NormalizeDate : public ::testing::TestWithParam<TNormalizeCase> {};

// Guards against parts read in the wrong order, Republic years not shifted
// (or shifted from a text with leading zeros), blank and empty-mask texts
// not emptied, and malformed texts turned into some other date.
TEST_P(NormalizeDate, GivesACompactDateOrTheText) {
  const TNormalizeCase& c = GetParam();
  EXPECT_EQ(NormalizeDateText(c.Text, c.Format, c.Sign), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NormalizeDate,
    ::testing::Values(TNormalizeCase{"Code1Blanks", 1, "/", "  2006/1/5 ", "20060105"},
                      TNormalizeCase{"Code1Padded", 1, "/", "2006/01/05", "20060105"},
                      TNormalizeCase{"Code1InnerBlanks", 1, "/", "2006/1 /5 ", "20060105"},
                      TNormalizeCase{"MissingDay", 1, "/", "2006/01", "2006/01"},
                      TNormalizeCase{"EmptyMask", 1, "/", "    /  /  ", ""},
                      TNormalizeCase{"TrimmedEmptyMask", 1, "/", "/  /", ""},
                      TNormalizeCase{"Blank", 1, "/", "   ", ""},
                      TNormalizeCase{"BlankMonth", 1, "/", "2006/  /05", "2006/  /05"},
                      TNormalizeCase{"NotANumber", 1, "/", "2006/x/05", "2006/x/05"},
                      TNormalizeCase{"Signed", 1, "/", "2006/-1/05", "2006/-1/05"},
                      TNormalizeCase{"FourthPart", 1, "/", "2006/01/05/07", "2006/01/05/07"},
                      TNormalizeCase{"DoubleSeparator", 1, "/", "2006//01/05", "2006//01/05"},
                      TNormalizeCase{"Month13StaysADateText", 1, "/", "2006/13/05", "20061305"},
                      TNormalizeCase{"Code2", 2, "/", "1/5/2006", "20060105"},
                      TNormalizeCase{"Code3", 3, "/", "5/1/2006", "20060105"},
                      TNormalizeCase{"Code3Dash", 3, "-", "05-01-2006", "20060105"},
                      TNormalizeCase{"Code4Year95", 4, "/", "95/1/5", "20060105"},
                      TNormalizeCase{"Code4SavedTwoDigits", 4, "/", "95 /01/05", "20060105"},
                      TNormalizeCase{"Code4Year115", 4, "/", "115/01/05", "20260105"},
                      TNormalizeCase{"Code4EmptyMask", 4, "/", "   /  /  ", ""},
                      TNormalizeCase{"Code5Year095", 5, "/", "095/01/05", "20060105"},
                      TNormalizeCase{"Code5Year115", 5, "/", "115/01/05", "20260105"},
                      TNormalizeCase{"OtherCode", 6, "/", "2006/01/05", ""},
                      TNormalizeCase{"OtherSeparatorTyped", 1, "-", "2006/01/05", "2006/01/05"}),
    [](const auto& info) { return std::string(info.param.Name); });

class NormalizeMonth : public ::testing::TestWithParam<TNormalizeCase> {};

// Guards against year-month parts read in the wrong order, zero months
// accepted, and an empty field taken for a month.
TEST_P(NormalizeMonth, GivesACompactMonthOrTheText) {
  const TNormalizeCase& c = GetParam();
  EXPECT_EQ(NormalizeMonthText(c.Text, c.Format, c.Sign), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NormalizeMonth,
    ::testing::Values(TNormalizeCase{"Code1", 1, "/", "2006/3", "200603"},
                      TNormalizeCase{"ZeroMonth", 1, "/", "2006/0", "2006/0"},
                      TNormalizeCase{"NotANumber", 1, "/", "2006/x", "2006/x"},
                      TNormalizeCase{"MissingMonth", 1, "/", "2006", "2006"},
                      TNormalizeCase{"ThirdPart", 1, "/", "2006/03/01", "2006/03/01"},
                      TNormalizeCase{"EmptyMask", 1, "/", "    /  ", ""},
                      TNormalizeCase{"Code2", 2, "/", "3/2006", "200603"},
                      TNormalizeCase{"Code3", 3, "-", "03-2006", "200603"},
                      TNormalizeCase{"Code4", 4, "/", "95/3", "200603"},
                      TNormalizeCase{"Code5", 5, "/", "115/12", "202612"},
                      TNormalizeCase{"OtherCode", 0, "/", "2006/3", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Required-fields list ----

struct TSpecCase {
  const char* Name;
  const char* Spec;
  std::vector<TRequiredItem> Items;
};

class RequiredSpec : public ::testing::TestWithParam<TSpecCase> {};

// Guards against flags that should only mark a field checking it (or the
// reverse), parts outside 1..3 choosing one control, and empty items
// becoming nameless entries.
TEST_P(RequiredSpec, ReadsNameFlagAndPart) { EXPECT_EQ(ParseRequiredSpec(GetParam().Spec), GetParam().Items); }

INSTANTIATE_TEST_SUITE_P(
    Specs, RequiredSpec,
    ::testing::Values(
        TSpecCase{"Empty", "", {}},
        TSpecCase{"NameOnly", " sp01 ", {{"sp01", true, 0}}},
        TSpecCase{"FlagN", "sp01;N", {{"sp01", false, 0}}},
        TSpecCase{"FlagLowerN", "sp01; n ;2", {{"sp01", false, 2}}},
        TSpecCase{"FlagNumber", "sp01;0;1", {{"sp01", false, 1}}},
        TSpecCase{"FlagY", "sp01;Y;3", {{"sp01", true, 3}}},
        TSpecCase{"FlagOther", "sp01;maybe", {{"sp01", true, 0}}},
        TSpecCase{"EmptyFlagPart2", "sp01;;2", {{"sp01", true, 2}}},
        TSpecCase{"PartOutOfRange", "sp01;Y;4,sp02;Y;-1,sp03;Y;x", {{"sp01", true, 0}, {"sp02", true, 0}, {"sp03", true, 0}}},
        TSpecCase{"EmptyItems", ",, sp01 ,;Y;1, ;N", {{"sp01", true, 0}}},
        TSpecCase{"ExtraPiecesIgnored", "sp01;Y;2;junk", {{"sp01", true, 2}}},
        TSpecCase{"Several", "edDate;N,sp01;Y;2", {{"edDate", false, 0}, {"sp01", true, 2}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
