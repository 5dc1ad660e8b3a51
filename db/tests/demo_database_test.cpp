// The demo database through the program's own road: unixODBC, the PostgreSQL ANSI
// driver and a connection that asks for Windows-1251 text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compat/text1251.h"
#include "odbc_session.h"
#include "pg_test_env.h"

namespace {

using dbtest::OdbcSession;

// The export's main statement, base stop order columns included, over the demo's five sessions.
constexpr const char* kMainColumns =
    "SELECT T.REQUEST_ID, T.TRANS_ID, T.USER_ID, T.SESSION_ID, SES.TRADEDATE, T.TRANS_STATUS, T.SERVER_TIME, "
    "T.REPLY_TIME, T.TS_NUMBER, T.EXCHANGE_NUMBER, T.CLIENT_CODE, T.TRANS_TYPE, T.PARENT_TRANS_ID, T.TRANS_DATA, "
    "T.PURE_TRANS_DATA, T.PURE_TRANS_DATA1, T.TRANS_REPLY_DATA, T.CERTIFICATE_HASH, T.LOT, T.SCALE, T.CO_SCALE, "
    "T.QTY_SCALE , S.STOP_ORDER_ID, S.SET_TIME "
    "FROM dbo.TRANS T JOIN dbo.SESSIONS SES ON (T.SESSION_ID=SES.SESSIONID) "
    "LEFT OUTER JOIN dbo.STOP_ORDERS S ON (T.TRANS_ID = S.GENERATED_TRANS_ID) "
    "WHERE (T.SERVER_TIME<='2024-03-15T23:59:59') AND (T.SERVER_TIME>='2024-03-11T00:00:00')";

// One environment and one ODBC session are shared by every test of the suite. Every test only
// reads, so the suite needs a demo database that is already loaded.
class DemoDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Created once before the first test, and deleted by TearDownTestSuite in the reverse order.
    env_ = new testsupport::PgTestEnv(testsupport::LoadPgTestEnv());
    db_ = new OdbcSession(env_->OdbcConnectionString());
  }
  static void TearDownTestSuite() {
    delete db_;
    delete env_;
  }

  // First column of the first row as text. The result is an empty string when there is no row, no
  // column or a NULL value, so callers test empty() for all three.
  static std::string One(const std::string& sql) {
    const auto rows = db_->Query(sql);
    if (rows.empty() || rows.front().empty() || !rows.front().front()) return {};
    return *rows.front().front();
  }

  static testsupport::PgTestEnv* env_;
  static OdbcSession* db_;
};

testsupport::PgTestEnv* DemoDatabase::env_ = nullptr;
OdbcSession* DemoDatabase::db_ = nullptr;

TEST_F(DemoDatabase, TheProgramsStatementsRunUnchanged) {
  // The smallest ids of a type 504 transaction and of a stop order that generated a transaction,
  // so that the per-record statements below hit rows that exist.
  const std::string negotiated = One("SELECT min(trans_id) FROM dbo.trans WHERE trans_type = 504");
  const std::string stopOrder = One("SELECT min(trans_id) FROM dbo.stop_orders WHERE generated_trans_id IS NOT NULL");
  // at(0) throws when no key or no matching order exists, which fails the test before any case
  // runs.
  const auto key = db_->Query("SELECT user_id, hash_sum FROM dbo.crypto_pro_key ORDER BY user_id LIMIT 1").at(0);
  // An order with status '3' and an exchange number supplies the values for the filtered form of
  // the main statement, which must then find exactly that one transaction.
  const auto order = db_->Query(
      "SELECT trans_id, user_id, ts_number, exchange_number, client_code FROM dbo.trans "
      "WHERE trans_status = '3' AND exchange_number IS NOT NULL ORDER BY trans_id LIMIT 1").at(0);
  ASSERT_FALSE(negotiated.empty());
  ASSERT_FALSE(stopOrder.empty());

  struct Case {
    std::string sql;
    std::size_t rows;
  };
  // The first statement must return every transaction, so all of them have to fall inside the main
  // statement's date range. The type 504 record has two TRANS_DATA rows, one of pieces and the end
  // marker. The counts for fixed ids such as session 7002 or user 1001 depend on the demo data.
  const std::vector<Case> cases = {
      {std::string(kMainColumns) + " AND (T.SERVER_TIME::time BETWEEN '00:00:00' AND '23:59:59') ORDER BY T.TRANS_ID",
       std::stoul(One("SELECT count(*) FROM dbo.trans"))},
      {std::string(kMainColumns) + " AND T.USER_ID in (" + *order[1] + ") AND T.USER_ID NOT in (1099)" +
           " AND (T.TRANS_ID in (" + *order[0] + ")) AND (T.TS_NUMBER in (" + *order[2] + "))" +
           " AND (T.EXCHANGE_NUMBER in ('" + *order[3] + "'))" + " AND T.CLIENT_CODE='" + *order[4] + "'" +
           " AND T.TRANS_STATUS in ('1','3') ORDER BY T.TRANS_ID",
       1},
      {"SELECT SECURITY_CLASS_ID, INFO, SECURITY_CLASS_CODE, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR "
       "FROM dbo.SECURITY_CLASS WHERE SECURITY_CLASS_CODE in ('TQBR','CETS')",
       2},
      {"SELECT TRANS_DATA1, TRANS_DATA2, TRANS_DATA3, TRANS_DATA4 FROM dbo.TRANS_DATA WHERE TRANS_ID=" + negotiated +
           " ORDER BY PART",
       2},
      {"SELECT PURE_TRANS_DATA1, PURE_TRANS_DATA2, PURE_TRANS_DATA3, PURE_TRANS_DATA4 FROM dbo.TRANS_DATA "
       "WHERE TRANS_ID=" + negotiated + " ORDER BY PART",
       2},
      {"SELECT LINKED_ORDER, RESULT_ORDER_NUM, GENERATED_TRANS_ID FROM dbo.STOP_ORDERS WHERE TRANS_ID=" + stopOrder, 1},
      {" SELECT TRANS_DESCRIPTION, TRANS_DESCRIPTION_ENG, FIELDS_NUM, FLAGS, CLASS_ID, TRANS_INFO, TRANS_INFO_EX "
       " FROM dbo.TRANS_DESC WHERE TRANS_ID=101 AND sessionid=7002",
       1},
      {"SELECT FIELD_NO, FIELD_NAME, FIELD_DESC, FIELD_DESC_ENG, DEFAULT_VALUE, FLAGS, FIELD_SIZE, FIELD_TYPE, "
       "ENUM_COUNT, ENUM_VALUES, ENUM_VALUES_ENG, FIELD_INFO, FIELD_INFO_EX FROM dbo.TRANS_FIELD_DESC "
       "WHERE TRANS_ID=101 AND sessionid=7002 AND CLASS_ID=1 ORDER BY FIELD_NO",
       9},
      {"SELECT SECURITY_CLASS_CODE, INFO, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR  FROM dbo.SECURITY_CLASS "
       "WHERE SECURITY_CLASS_ID=4",
       1},
      {"SELECT SECURITY_CLASS_ID, FIRM_ID FROM dbo.USER_SECC_FIRM WHERE USER_ID=1001", 5},
      {"SELECT P.PERSON_FIRST_NAME, P.PERSON_MIDDLE_NAME, P.PERSON_LAST_NAME, O.ORG_CODE, O.ORG_NAME, "
       "N.RSA_USER_NAME FROM dbo.PERSON P JOIN dbo.ORGANIZATION O ON P.ORG_ID=O.ORG_ID JOIN dbo.USERS U ON "
       "U.PERSON_ID=P.PERSON_ID LEFT OUTER JOIN dbo.RSA_SECURID_USER_NAME N ON U.USER_ID = N.USER_ID WHERE  "
       "U.USER_ID=1005",
       1},
      {"SELECT CRYPTO_TYPE, CERTIFICATE_NUMBER, CERTIFICATE_ISSUER, CERTIFICATE_SUBJECT FROM dbo.CRYPTO_PRO_KEY "
       "WHERE USER_ID = " + *key[0] + " AND HASH_SUM = '" + *key[1] + "'",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(db_->Query(c.sql).size(), c.rows);
  }
}

TEST_F(DemoDatabase, ColumnsReadWithTheProgramsTypes) {
  // One C type for each column of kMainColumns, in order: 24 types for the 24 selected columns.
  const std::vector<SQLSMALLINT> types = {
      SQL_C_SBIGINT, SQL_C_LONG, SQL_C_LONG, SQL_C_LONG,      SQL_C_TIMESTAMP, SQL_C_CHAR,    SQL_C_TIMESTAMP,
      SQL_C_TIMESTAMP, SQL_C_SBIGINT, SQL_C_CHAR, SQL_C_CHAR, SQL_C_LONG,      SQL_C_LONG,    SQL_C_CHAR,
      SQL_C_CHAR,    SQL_C_CHAR, SQL_C_CHAR, SQL_C_CHAR,      SQL_C_LONG,      SQL_C_LONG,    SQL_C_LONG,
      SQL_C_LONG,    SQL_C_LONG, SQL_C_TIMESTAMP};
  // An empty result means that every column of every row was read in its type. Any text returned
  // is shown by the failure.
  EXPECT_EQ(db_->ReadAllAs(kMainColumns, types), "");
}

TEST_F(DemoDatabase, FlagMasksKeepTheirTopBit) {
  // The mask has its top bit set, so read as a signed 32-bit integer it is negative: 0x80000044
  // becomes -2147483580.
  EXPECT_EQ(db_->QueryInt("SELECT FLAGS FROM dbo.TRANS_DESC WHERE TRANS_ID=504 AND sessionid=7001"),
            static_cast<std::int32_t>(0x80000044u));
}

TEST_F(DemoDatabase, CyrillicTextComesBackAsWindows1251) {
  struct Case {
    std::string sql;
    const char* utf8;
  };
  // Each UTF-8 literal is converted to Windows-1251 before the comparison, because the connection
  // returns text in that encoding.
  const std::vector<Case> cases = {
      {"SELECT person_last_name FROM dbo.person WHERE person_id = 9", "Фёдоров"},
      {"SELECT org_name FROM dbo.organization WHERE org_id = 1", "АО «Брокер Альфа»"},
      {"SELECT info FROM dbo.security_class WHERE security_class_id = 4", "ФОРТС: Фьючерсы"},
      // Windows-1251 in the statement text too.
      {"SELECT person_first_name FROM dbo.person WHERE person_last_name = '" + compat::Utf8ToCp1251("Иванов") + "'",
       "Иван"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(One(c.sql), compat::Utf8ToCp1251(c.utf8));
  }
}

// The rest CTE joins each transaction's continuation pieces in part order, up to but not including
// the first row whose first column contains the marker. The total CTE sums the field sizes for
// each transaction type and session.
TEST_F(DemoDatabase, RecordsHaveTheLengthOfTheirDescriptions) {
  // Each record with its continuation up to the end marker, against the sum of its field sizes.
  const auto counts = db_->Query(R"(
      WITH rest AS (
        SELECT d.trans_id,
               string_agg(concat(d.trans_data1, d.trans_data2, d.trans_data3, d.trans_data4), '' ORDER BY d.part) AS text
        FROM dbo.trans_data d
        WHERE d.part < (SELECT min(m.part) FROM dbo.trans_data m
                        WHERE m.trans_id = d.trans_id AND m.trans_data1 LIKE '%##%')
        GROUP BY d.trans_id),
      total AS (
        SELECT trans_id, sessionid, sum(field_size) AS size FROM dbo.trans_field_desc GROUP BY trans_id, sessionid)
      SELECT count(*),
             count(*) FILTER (WHERE length(t.trans_data) + coalesce(length(r.text), 0) <> l.size),
             count(*) FILTER (WHERE length(t.trans_data) >= 1000)
      FROM dbo.trans t
      JOIN total l ON l.trans_id = t.trans_type AND l.sessionid = t.session_id
      LEFT JOIN rest r ON r.trans_id = t.trans_id)").at(0);
  // Three counts: every described record, those whose length differs from the sum of the field
  // sizes, and those with 1000 or more characters in TRANS_DATA.
  EXPECT_GT(std::stoi(*counts[0]), 0);
  EXPECT_EQ(*counts[1], "0") << "records whose length differs from their description";
  EXPECT_GT(std::stoi(*counts[2]), 0) << "no record continues in TRANS_DATA";
}

TEST_F(DemoDatabase, EveryContinuationEndsWithTheMarker) {
  // A TRANS_DATA of 1000 characters or more, or pure data of 2000 or more over both columns, must
  // have a row whose matching column holds the marker.
  const auto missing = db_->Query(R"(
      SELECT count(*) FILTER (WHERE length(t.trans_data) >= 1000 AND NOT EXISTS (
               SELECT FROM dbo.trans_data d WHERE d.trans_id = t.trans_id AND d.trans_data1 = '##')),
             count(*) FILTER (WHERE length(concat(t.pure_trans_data, t.pure_trans_data1)) >= 2000 AND NOT EXISTS (
               SELECT FROM dbo.trans_data d WHERE d.trans_id = t.trans_id AND d.pure_trans_data1 = '##'))
      FROM dbo.trans t)").at(0);
  EXPECT_EQ(*missing[0], "0");
  EXPECT_EQ(*missing[1], "0");
}

}  // namespace
