// The report server's lookup members as the lookup combo calls them,
// late-bound through the in-process server module and on a directly built
// object: GetCustomOW and OpenWinKind, GetF2Data with the request's shape and
// its definition as a wide string, the rows of "pvdF2Win", the row limit, and
// bad requests answered with clear texts.
#include <gtest/gtest.h>

#include <string>

#include "AppServerTestSupport.h"
#include "appserver/F2Lookup.h"
#include "companydata/CompanyDb.h"
#include "platform/com/OleCall.h"
#include "platform/com/OleTestSupport.h"
#include "platform/rtl/CodePage.h"

#ifndef KULR_HOST_SEED_FILE
#error "the build passes the host's seed script in KULR_HOST_SEED_FILE"
#endif

namespace {

// The name of a table row, for the test's name.
struct TRowName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& row) const {
    return row.param.Name;
  }
};

class F2LookupTest : public ::testing::TestWithParam<TCreation> {
protected:
  F2LookupTest() {
    TCompanyDb::CreateFromSeed(FInstall.FServerPath + "company.db", KULR_HOST_SEED_FILE);
    if (GetParam() == TCreation::InProcServer) {
      FServer = FInstall.Create(GetParam(), ReportServerProgId);
    } else {
      TAppServerConfig config = FInstall.Config();
      config.CompanyDbPath = FInstall.FServerPath + "company.db";
      FDirect = new TReportServer(config);
      FServer = Variant(TDispatchRef(FDirect));
    }
  }

  // The lookup request: table, code, arguments, list mode, search text,
  // company, database and the rest as the form sends them.
  static Variant Request(const Variant& table, const Variant& code, const Variant& args, const Variant& search,
                         const Variant& company = "") {
    return VarArrayOf({table, code, args, false, search, company, "", 0, 1, false, "", "", "", "", "", "", "",
                       Variant(), "DS"});
  }

  // GetF2Data with both arguments by reference; returns the definition.
  Variant F2Data(Variant params) {
    Variant definition = Variant("");
    OleCall(FServer, "GetF2Data", {Variant::ByRef(params), Variant::ByRef(definition)});
    return definition;
  }

  Variant Packet() { return OleCall(FServer, "AS_GetRecords", {"pvdF2Win"}); }

  TAppServerInstall FInstall;
  TReportServer* FDirect = nullptr;
  Variant FServer;
};

INSTANTIATE_TEST_SUITE_P(Creation, F2LookupTest, ::testing::Values(TCreation::Direct, TCreation::InProcServer),
                         CreationName);

TEST_P(F2LookupTest, CustomWindowKnownOnlyForStoredDefinitions) {
  Variant table = Variant(u"PURMA");
  Variant code = Variant(u"01");
  EXPECT_TRUE(OleCall(FServer, "GetCustomOW", {Variant::ByRef(table), Variant::ByRef(code), ""}).AsBoolean());
  Variant other = Variant("NOSUCH");
  EXPECT_FALSE(OleCall(FServer, "GetCustomOW", {Variant::ByRef(other), Variant::ByRef(code), ""}).AsBoolean());
  OlePut(FServer, "OpenWinKind", Variant(1));
  EXPECT_EQ(OleGet(FServer, "OpenWinKind").AsInteger(), 1);
}

// Guards against the provider returning rows of another lookup or ignoring
// the arguments and the search text.
TEST_P(F2LookupTest, RowsOfTheLastLookup) {
  const Variant definition = F2Data(Request(u"PURMA", u"01", VarArrayOf({Variant(u"2")}), u"S00"));
  ASSERT_NE(definition.GetIf<WideString>(), nullptr);
  const AnsiString text = WideToCodePage(936, *definition.GetIf<WideString>());
  EXPECT_NE(text.find("==============MI005 END================="), AnsiString::npos);
  EXPECT_NE(text.find("MA001,MA002"), AnsiString::npos);
  EXPECT_EQ(text.find(" TOP "), AnsiString::npos);

  const Variant packet = Packet();
  ASSERT_EQ(VarArrayHighBound(packet[0], 1), 5);
  EXPECT_EQ(packet[0][0][0].AsString(), "MA001");
  EXPECT_EQ(packet[0][1][2].AsInteger(), 20);
  const Variant& rows = packet[1];
  // Kind 2 among S001..S009: S004, S005, S008, S009.
  ASSERT_EQ(VarArrayHighBound(rows, 1), 3);
  EXPECT_EQ(rows[0][0].AsString(), "S004");
  EXPECT_EQ(rows[0][1].AsString(), "精诚模具");  // GBK, as the wire carries texts

  F2Data(Request("ORLANMA", "04", "", ""));
  EXPECT_EQ(VarArrayHighBound(Packet()[1], 1), 3);
}

// Guards against a cut list that does not say so (the combo would never
// warn that rows are missing).
TEST(F2LookupRowLimitTest, RowLimitCutsAndSaysTop) {
  TAppServerInstall install;
  TCompanyDb::CreateFromSeed(install.FServerPath + "company.db", KULR_HOST_SEED_FILE);
  TAppServerConfig config = install.Config();
  config.CompanyDbPath = install.FServerPath + "company.db";
  auto* server = new TReportServer(config);
  const Variant ref = Variant(TDispatchRef(server));
  server->F2Lookup().SetRowLimit(5);
  Variant params = VarArrayOf({"PURMA", "01", "", false, "", "", ""});
  Variant definition;
  OleCall(ref, "GetF2Data", {Variant::ByRef(params), Variant::ByRef(definition)});
  const AnsiString text = WideToCodePage(936, *definition.GetIf<WideString>());
  EXPECT_NE(text.find(" TOP 5 "), AnsiString::npos) << text;
  EXPECT_EQ(VarArrayHighBound(OleCall(ref, "AS_GetRecords", {"pvdF2Win"})[1], 1), 4);
}

struct TBadRequest {
  const char* Name;
  Variant Params;
  const char* Says;
};
void PrintTo(const TBadRequest& c, std::ostream* os) { *os << c.Name; }

class F2LookupBadRequestTest : public ::testing::TestWithParam<TBadRequest> {};

// Guards against a malformed request failing without saying why, or being
// answered with an empty list.
TEST_P(F2LookupBadRequestTest, AnswersWithClearText) {
  TAppServerInstall install;
  TCompanyDb::CreateFromSeed(install.FServerPath + "company.db", KULR_HOST_SEED_FILE);
  const Variant server = install.Create(TCreation::InProcServer, ReportServerProgId);
  Variant params = GetParam().Params;
  Variant definition;
  const EOleException e =
      CatchOle([&] { OleCall(server, "GetF2Data", {Variant::ByRef(params), Variant::ByRef(definition)}); });
  EXPECT_NE(e.Description().find(GetParam().Says), std::string::npos) << e.Description();
}

INSTANTIATE_TEST_SUITE_P(
    Table, F2LookupBadRequestTest,
    ::testing::Values(
        TBadRequest{"NotAnArray", Variant("PURMA"), "must be an array"},
        TBadRequest{"TooShort", VarArrayOf({"PURMA", "01", ""}), "3 elements, 7 needed"},
        TBadRequest{"UnknownLookup", VarArrayOf({"NOSUCH", "01", "", false, "", "", ""}), "no lookup NOSUCH/01"},
        TBadRequest{"TooManyArguments",
                    VarArrayOf({"PURMA", "01", VarArrayOf({"1", "2"}), false, "", "", ""}), "takes 1 argument"},
        TBadRequest{"OtherCompany", VarArrayOf({"PURMA", "01", "", false, "", "ELSEWHERE", ""}), "ELSEWHERE"},
        TBadRequest{"TableNotText", VarArrayOf({3.5, "01", "", false, "", "", ""}), "table name"}),
    TRowName());

}  // namespace
