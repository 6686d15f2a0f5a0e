// The condition form's rules that need no form, as tables.

#include <gtest/gtest.h>

#include <string>

#include "forms/BaseGeneU.h"

namespace {

// ---- Program code from the module's file name ----

struct TModuleCase {
  const char* Name;
  const char* Path;
  const char* Code;
};

class ProgramCode : public ::testing::TestWithParam<TModuleCase> {};

// Guards against a code cut at the wrong place: the report's own library,
// both path styles, short stems (which keep six characters of the name,
// extension included), names without an extension, a GBK folder whose trail
// byte is a backslash.
TEST_P(ProgramCode, IsTheStemWithoutItsLastCharacterButAtLeastSix) {
  EXPECT_EQ(ProgramCodeFromModule(GetParam().Path), GetParam().Code);
}

INSTANTIATE_TEST_SUITE_P(
    Modules, ProgramCode,
    ::testing::Values(TModuleCase{"Dll", "Kulr31C.dll", "Kulr31"},
                      TModuleCase{"So", "/opt/erp/Kulr31C.so", "Kulr31"},
                      TModuleCase{"Backslash", "C:\\ERP\\Kulr31C.dll", "Kulr31"},
                      TModuleCase{"LongStem", "/x/Kulr310007C.so", "Kulr310007"},
                      TModuleCase{"ShortStem", "/x/Ab1C.so", "Ab1C.s"},
                      TModuleCase{"TinyName", "/x/A.so", "A.so"},
                      TModuleCase{"NoExtension", "/x/Kulr31C", "Kulr31"},
                      TModuleCase{"GbkFolder", "/\xB1\x5C/Kulr31C.so", "Kulr31"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Help topic ----

struct THelpCase {
  const char* Name;
  const char* Code;
  const char* Topic;
};

class Help : public ::testing::TestWithParam<THelpCase> {};

// Guards against the wrong topic family or a topic for kinds without help.
TEST_P(Help, TopicFollowsTheKindLetter) { EXPECT_EQ(HelpTopic(GetParam().Code), GetParam().Topic); }

INSTANTIATE_TEST_SUITE_P(Kinds, Help,
                         ::testing::Values(THelpCase{"Report", "KULR31", "12310000"},
                                           THelpCase{"Batch", "KULB07", "13070000"},
                                           THelpCase{"LowerCase", "kulr07", "12070000"},
                                           THelpCase{"AnalysisReport", "KULAR5", "62R50000"},
                                           THelpCase{"AnalysisBatch", "KULAB12", "63120000"},
                                           THelpCase{"ManagementReport", "KULMR09", "82090000"},
                                           THelpCase{"OtherKind", "KULQ31", ""},
                                           THelpCase{"AnalysisOtherKind", "KULAX1", ""},
                                           THelpCase{"TooShort", "KUL", ""}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Message codes ----

struct TSplitCase {
  const char* Name;
  const char* Code;
  const char* Type;
  const char* Number;
  bool Show;
  const char* Arg0;
  const char* Arg9;
};

class MessageSplit : public ::testing::TestWithParam<TSplitCase> {};

// Guards against shown/recorded mix-ups and lost or raising arguments: a
// minus sign records silently, a number that is not one drops its first
// character, the tenth argument keeps the rest of a server text with ";".
TEST_P(MessageSplit, GivesTypeNumberAndArguments) {
  const TSplitCase& c = GetParam();
  const TMessageCode code = SplitMessageCode(c.Code);
  EXPECT_EQ(code.Type, c.Type);
  EXPECT_EQ(code.Number, c.Number);
  EXPECT_EQ(code.Show, c.Show);
  EXPECT_EQ(code.Args[0], c.Arg0);
  EXPECT_EQ(code.Args[9], c.Arg9);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MessageSplit,
    ::testing::Values(
        TSplitCase{"Warning", "W;000004;abc", "W", "000004", true, "abc", ""},
        TSplitCase{"Silent", "I;-000004;123", "I", "000004", false, "123", ""},
        TSplitCase{"PlainError", "E;-1", "E", "1", false, "", ""},
        TSplitCase{"NotANumber", "W;abc;x", "W", "bc", false, "x", ""},
        TSplitCase{"Zero", "I;000000;", "I", "00000", false, "", ""},
        TSplitCase{"TypeOnly", "Q", "Q", "", false, "", ""},
        TSplitCase{"TenArguments", "E;000013;1;2;3;4;5;6;7;8;9;10", "E", "000013", true, "1", "10"},
        TSplitCase{"MoreThanTen", "E;000013;1;2;3;4;5;6;7;8;9;a;b;c", "E", "000013", true, "1",
                   "a;b;c"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Guards against a text that cannot be formatted raising or losing the
// arguments.
TEST(MessageFormat, FillsPlaceholdersOrFallsBackToTheRawText) {
  std::array<AnsiString, MessageArgumentCount> args{"abc", "2"};
  EXPECT_EQ(FormatMessageText("[%s] of [%s]", args), "[abc] of [2]");
  EXPECT_EQ(FormatMessageText("no placeholder", args), "no placeholder");
  EXPECT_EQ(FormatMessageText("bad %d", args), "bad %d\rabc;2;;;;;;;;;");
}

// ---- Lookup request ----

// Guards against a request of another length or order than the lookup
// service reads.
TEST(LookupRequest, HasNineteenElementsInTheServicesOrder) {
  TLookupRequest r;
  r.Table = "PURMA";
  r.QueryCode = "01";
  r.Args = VarArrayOf({Variant("A")});
  r.ListMode = true;
  r.CurrentText = Variant("cur");
  r.CompanyID = "C01";
  r.DBName = "DB";
  r.Window = 77;
  r.ProductCode = 3;
  r.BaseLimit = u"lim";
  r.RightPos8 = true;
  r.RightPos7 = false;
  r.HostObject = Variant("host");
  r.UserID = "U01";
  const Variant request = BuildLookupRequest(r);
  ASSERT_EQ(VarArrayLowBound(request, 1), 0);
  ASSERT_EQ(VarArrayHighBound(request, 1), 18);
  EXPECT_EQ(VarToStr(request[0]), "PURMA");
  EXPECT_EQ(VarToStr(request[1]), "01");
  EXPECT_EQ(VarToStr(request[2][0]), "A");
  EXPECT_TRUE(request[3].AsBoolean());
  EXPECT_EQ(VarToStr(request[4]), "cur");
  EXPECT_EQ(VarToStr(request[5]), "C01");
  EXPECT_EQ(VarToStr(request[6]), "DB");
  EXPECT_EQ(request[7].AsInteger(), 77);
  EXPECT_EQ(request[8].AsInteger(), 1);
  EXPECT_FALSE(request[9].AsBoolean());
  EXPECT_EQ(request[10].AsInteger(), 3);
  for (int i = 11; i <= 13; ++i) EXPECT_EQ(VarToStr(request[i]), "") << i;
  EXPECT_EQ(VarToWideStr(request[14]), u"lim");
  EXPECT_TRUE(request[15].AsBoolean());
  EXPECT_FALSE(request[16].AsBoolean());
  EXPECT_EQ(VarToStr(request[17]), "host");
  EXPECT_EQ(VarToStr(request[18]), "U01");
}

// ---- Rights record ----

Variant RightsRecord(const char* parts, Variant limits) {
  return VarArrayOf({Variant("U01"), Variant(parts), Variant(), Variant(), Variant("D1"),
                     std::move(limits)});
}

// Guards against the mask taken from the wrong part, a short mask read as
// "N", and the limit text built in another layout.
TEST(Rights, MaskPositionsAndLimitText) {
  TUserRights rights;
  ASSERT_TRUE(ParseRights(
      RightsRecord("a,b,c,YYYYYYNY,e,f", VarArrayOf({Variant(int32_t{2}), Variant("X"), Variant("Y")})),
      rights));
  EXPECT_EQ(rights.Mask, "YYYYYYNY");
  EXPECT_FALSE(rights.RightPos7);
  EXPECT_TRUE(rights.RightPos8);
  EXPECT_EQ(rights.BaseLimit, u"D1\x03" u"2\x03X\x03Y\x03");

  ASSERT_TRUE(ParseRights(RightsRecord("a,b,c,NNN,e,f", VarArrayOf({Variant(int32_t{0})})), rights));
  EXPECT_TRUE(rights.RightPos7);
  EXPECT_TRUE(rights.RightPos8);
  EXPECT_EQ(rights.BaseLimit, u"D1\x03" u"0\x03");
}

struct TBadRightsCase {
  const char* Name;
  Variant Record;
};

class BadRights : public ::testing::TestWithParam<TBadRightsCase> {};

// Guards against reading past the record or its limits: the record fails
// and what was parsed before stays.
TEST_P(BadRights, FailAndKeepTheRights) {
  TUserRights rights;
  rights.BaseLimit = u"kept";
  EXPECT_FALSE(ParseRights(GetParam().Record, rights));
  EXPECT_EQ(rights.BaseLimit, u"kept");
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRights,
    ::testing::Values(
        TBadRightsCase{"Empty", Variant()},
        TBadRightsCase{"Text", Variant("rights")},
        TBadRightsCase{"Short", VarArrayOf({Variant("U01"), Variant("a,b,c,d,e,f")})},
        TBadRightsCase{"LimitsNotArray", RightsRecord("a,b,c,d,e,f", Variant("x"))},
        TBadRightsCase{"CountPastElements",
                       RightsRecord("a,b,c,d,e,f", VarArrayOf({Variant(int32_t{3}), Variant("X")}))},
        TBadRightsCase{"NegativeCount", RightsRecord("a,b,c,d,e,f", VarArrayOf({Variant(int32_t{-1})}))},
        TBadRightsCase{"CountNotNumber", RightsRecord("a,b,c,d,e,f", VarArrayOf({Variant("many")}))}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
