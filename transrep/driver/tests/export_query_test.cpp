/*
 * Tests the SQL that the export and class-filter queries build and the values they bind. Each case
 * starts from a January 2024 period, changes some settings, and checks both the conditions that
 * follow the period and the parameter list, in PostgreSQL or Microsoft SQL form. Further tests
 * cover the stop-order join, the class filter, the flag-filter text and the decimal-number check.
 */
#include <gtest/gtest.h>

#include "driver/export_query.h"

namespace {

using transrep::db::DbParam;

// The fixed start of every export query: the columns, the join of each transaction to its session,
// and the period from 00:00:00 of the start date to 23:59:59 of the end date, written as literals.
constexpr char kHead[] =
    "SELECT T.REQUEST_ID, T.TRANS_ID, T.USER_ID, T.SESSION_ID, SES.TRADEDATE, T.TRANS_STATUS, T.SERVER_TIME, "
    "T.REPLY_TIME, T.TS_NUMBER, T.EXCHANGE_NUMBER, T.CLIENT_CODE, T.TRANS_TYPE, T.PARENT_TRANS_ID, T.TRANS_DATA, "
    "T.PURE_TRANS_DATA, T.PURE_TRANS_DATA1, T.TRANS_REPLY_DATA, T.CERTIFICATE_HASH, T.LOT, T.SCALE, T.CO_SCALE, "
    "T.QTY_SCALE FROM dbo.TRANS T JOIN dbo.SESSIONS SES ON (T.SESSION_ID=SES.SESSIONID) "
    "WHERE (T.SERVER_TIME<='2024-01-31T23:59:59') AND (T.SERVER_TIME>='2024-01-01T00:00:00')";

ExportRequest JanuaryRequest() {
  ExportRequest request;
  request.settings.startDate = 20240101;
  request.settings.endDate = 20240131;
  return request;
}

struct Case {
  const char* name;
  void (*setUp)(ExportRequest&);
  bool postgres;
  const char* conditions;  // what follows the period
  std::vector<DbParam> params;
};

class ExportQuery : public ::testing::TestWithParam<Case> {};

TEST_P(ExportQuery, ConditionsAndBoundValues) {
  ExportRequest request = JanuaryRequest();
  GetParam().setUp(request);
  BoundQuery query = BuildExportQuery(request.settings, request, GetParam().postgres);
  EXPECT_EQ(query.sql, std::string(kHead) + GetParam().conditions + " ORDER BY T.TRANS_ID");
  EXPECT_EQ(query.params, GetParam().params);
}

// Client codes, statuses and exchange numbers are bound as parameters, so quotes and ";--" stay
// inside the values and the SQL text does not change; a status string binds each character on its
// own, so "1'" gives two placeholders.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportQuery,
    ::testing::Values(
        Case{"DefaultsOnly", [](ExportRequest&) {}, true, "", {}},
        Case{"ClientMaskOnMicrosoftSql",
             [](ExportRequest& r) {
               // The * of a client mask becomes the LIKE wildcard %, bound as a parameter; on
               // Microsoft SQL a case-sensitive collation is added.
               r.settings.clientMask = "AB*";
               r.microsoftSql = true;
             },
             false, " AND T.CLIENT_CODE LIKE ? collate Cyrillic_General_CS_AS ", {std::string("AB%")}},
        Case{"ClientCode", [](ExportRequest& r) { r.settings.clientMask = "O'Brien;--"; }, true,
             " AND T.CLIENT_CODE=?", {std::string("O'Brien;--")}},
        Case{"Statuses", [](ExportRequest& r) { r.settings.statuses = "1'"; }, true, " AND T.TRANS_STATUS in (?,?)",
             {std::string("1"), std::string("'")}},
        Case{"NumberLists",
             [](ExportRequest& r) {
               // Transaction numbers are bound as 32-bit integers and order numbers as 64-bit
               // ones, since 9000000000 does not fit in 32 bits.
               r.settings.transNums = {"5", "7"};
               r.settings.orderNums = {"9000000000"};
             },
             true, " AND (T.TRANS_ID in (?,?)) AND (T.TS_NUMBER in (?))",
             {std::int32_t{5}, std::int32_t{7}, std::int64_t{9000000000}}},
        Case{"ExchangeNumbersOnPostgres", [](ExportRequest& r) { r.settings.exchangeNums = {"E1", "E'2"}; }, true,
             " AND (T.EXCHANGE_NUMBER in (?,?))", {std::string("E1"), std::string("E'2")}},
        Case{"ExchangeNumbersOnMicrosoftSql", [](ExportRequest& r) { r.settings.exchangeNums = {"E1"}; }, false,
             " AND (T.[EXCHANGE_NUMBER] in (?))", {std::string("E1")}},
        Case{"UsersAndDailyWindowOnPostgres",
             [](ExportRequest& r) {
               // The user lists are written into the SQL text rather than bound, so the parameter
               // list stays empty.
               r.settings.uidList = "1,2";
               r.settings.excludeUidList = "3";
               r.settings.wholeDay = false;
               // HHMMSS numbers become time literals, 100000 as '10:00:00' and 123000 as
               // '12:30:00'; PostgreSQL casts the time with ::time.
               r.settings.dayTimeFrom = 100000;
               r.settings.dayTimeTo = 123000;
             },
             true,
             " AND (T.SERVER_TIME::time BETWEEN '10:00:00' AND '12:30:00') AND T.USER_ID in (1,2)"
             " AND T.USER_ID NOT in (3)",
             {}},
        Case{"DailyWindowOnMicrosoftSql",
             [](ExportRequest& r) {
               r.settings.wholeDay = false;
               // With only the start of the window set, the window ends at 23:59:59; Microsoft SQL
               // converts the time with CONVERT(TIME(7), ...).
               r.settings.dayTimeFrom = 90000;
             },
             false, " AND (CONVERT(TIME(7), T.SERVER_TIME) BETWEEN '09:00:00' AND '23:59:59')", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportQueryStopOrders, JoinAddsTwoColumns) {
  ExportRequest request = JanuaryRequest();
  // The stop-order join adds STOP_ORDER_ID and SET_TIME, and its LEFT OUTER JOIN on
  // GENERATED_TRANS_ID keeps transactions that have no stop order.
  request.baseStopOrder = true;
  std::string sql = BuildExportQuery(request.settings, request, true).sql;
  EXPECT_NE(sql.find("T.QTY_SCALE , S.STOP_ORDER_ID, S.SET_TIME FROM dbo.TRANS T JOIN dbo.SESSIONS SES ON "
                     "(T.SESSION_ID=SES.SESSIONID) LEFT OUTER JOIN dbo.STOP_ORDERS S ON "
                     "(T.TRANS_ID = S.GENERATED_TRANS_ID) WHERE"),
            std::string::npos)
      << sql;
}

TEST(ClassFilterQuery, IncludeListWinsAndCodesAreBound) {
  ExportRequest request;
  // With no class lists there is no class query, shown as empty SQL.
  EXPECT_EQ(BuildClassFilterQuery(request).sql, "");
  request.excludeClassList = {"C"};
  EXPECT_EQ(BuildClassFilterQuery(request).sql,
            "SELECT SECURITY_CLASS_ID, INFO, SECURITY_CLASS_CODE, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR "
            "FROM dbo.SECURITY_CLASS WHERE SECURITY_CLASS_CODE NOT in (?)");
  // With both lists set, only the include list is used and the excluded C is dropped.
  request.classList = {"A", "B'"};
  BoundQuery query = BuildClassFilterQuery(request);
  EXPECT_EQ(query.sql,
            "SELECT SECURITY_CLASS_ID, INFO, SECURITY_CLASS_CODE, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR "
            "FROM dbo.SECURITY_CLASS WHERE SECURITY_CLASS_CODE in (?,?)");
  EXPECT_EQ(query.params, (std::vector<DbParam>{std::string("A"), std::string("B'")}));
}

TEST(FlagFilterText, IncludeMaskWinsOverExcludeMask) {
  ExportRequest request;
  // Empty when no mask is set. Otherwise the text holds 1 for an include mask or 0 for an exclude
  // mask, then the mask in lowercase hex followed by h, then the mode word; the include mask wins
  // when both are set.
  EXPECT_EQ(MakeFlagFilterText(request), "");
  request.excludeTransFlags = 4;
  EXPECT_EQ(MakeFlagFilterText(request), "0,4h,all");
  request.transFlags = 0x14;
  request.transFlagsMode = FlagMatchMode::any;
  EXPECT_EQ(MakeFlagFilterText(request), "1,14h,any");
  request.transFlags = 0xFFFFFFFF;
  request.transFlagsMode = FlagMatchMode::exact;
  EXPECT_EQ(MakeFlagFilterText(request), "1,ffffffffh,exact");
}

TEST(DecimalNumber, OnlyWholeNumbersInRangePass) {
  // Leading zeros and a sign pass. The bounds are inclusive, so INT32_MAX passes and one more
  // fails. Any other character, a space, or an empty text fails.
  const std::pair<const char*, bool> cases[] = {{"5", true},       {"-5", true},  {"007", true},
                                                {"2147483647", true}, {"2147483648", false}, {"5x", false},
                                                {"", false},       {" 5", false}, {"1)OR(1=1", false}};
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsDecimalNumber(text, INT32_MIN, INT32_MAX), valid) << text;
}

}  // namespace
