// The statement layer against a real PostgreSQL server through unixODBC and psqlODBC.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "db/db_connection.h"
#include "db/db_statement.h"
#include "evtrace.h"
#include "pg_test_env.h"
#include "temp_dir.h"

namespace {

using testsupport::ReadBytes;
using testsupport::TempDir;
using transrep::db::CDbConnection;
using transrep::db::CDbStatement;
using transrep::db::DbParam;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// Each test gets a fresh temporary directory for its log, a connection opened in SetUp and one
// statement on that connection. Members initialise in declaration order, so the log path exists
// before SetUp hands it to util_init.
class OdbcLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Logging is set up before Connect so that connection diagnostics land in this test's own log
    // file, which tests read back with ReadBytes.
    util_init(log.c_str(), "", "odbc_layer_test", 0);
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test runs against an
    // unopened connection.
    ASSERT_TRUE(connection.Connect(testsupport::LoadPgTestEnv().OdbcConnectionString(), error)) << error;
  }

  // Runs a one-row query and hands the statement over for reading.
  CDbStatement& Query(const std::string& sql, std::vector<DbParam> params = {}) {
    std::string result;
    // EXPECT rather than ASSERT because the helper returns a reference; on success the result text
    // is "OK".
    EXPECT_TRUE(statement.ExecDirect(sql, result, std::move(params))) << result;
    EXPECT_EQ(result, "OK");
    return statement;
  }

  TempDir dir;
  std::string log = dir.File("test.log");
  CDbConnection connection;
  // Declared after connection, so it is built after the connection and destroyed before it.
  CDbStatement statement{connection, 9000};
};

// Values up to 1023 characters come back whole; longer ones, even 5000 characters, come back as
// their first 1023.
TEST_F(OdbcLayer, TextColumnsAreCutAt1023Characters) {
  auto& s = Query("SELECT repeat('a', 1022), repeat('b', 1023), repeat('c', 1024), repeat('d', 5000)");
  // A getter's argument is its default, not a column: each getter call reads the next column of
  // the current row.
  EXPECT_EQ(s.GetString(""), std::string(1022, 'a'));
  EXPECT_EQ(s.GetString(""), std::string(1023, 'b'));
  EXPECT_EQ(s.GetString(""), std::string(1023, 'c'));
  EXPECT_EQ(s.GetString(""), std::string(1023, 'd'));
}

// An empty text and SQL NULL both give the caller's default.
TEST_F(OdbcLayer, NullAndEmptyValuesGiveTheDefault) {
  auto& s = Query("SELECT '', NULL::varchar, NULL::int, NULL::int, NULL::timestamp, 'x'");
  EXPECT_EQ(s.GetString("dflt"), "dflt");
  EXPECT_EQ(s.GetString("dflt"), "dflt");
  EXPECT_EQ(s.GetInt(-5), -5);
  // A null read by GetOptionalInt gives 0 with the flag set; compare (7, false) for a present 7
  // below.
  EXPECT_EQ(s.GetOptionalInt(), std::make_pair(0, true));
  int time = 77;
  // A null timestamp returns the given default date and also clears time, so 77 becomes 0.
  EXPECT_EQ(s.GetDateTime(&time, 19000101), 19000101);
  EXPECT_EQ(time, 0);
  EXPECT_EQ(s.GetString(""), "x");  // the counter moved past every column read before
}

// The same timestamp is read in several forms; each getter still takes the next column.
TEST_F(OdbcLayer, NumbersAndTimestampsInEveryForm) {
  auto& s = Query(
      "SELECT 2147483647, 9223372036854775807, 7, -3::smallint, 1.5::float8, 2.5::float4, "
      "timestamp '2024-01-09 16:14:06.123456', timestamp '2024-01-09 16:14:06.123456', "
      "timestamp '2024-01-09 16:14:06.5', timestamp '2024-01-09 06:04:05', timestamp '2024-01-09 06:04:05', "
      "timestamp '2024-01-09 06:04:05'");
  EXPECT_EQ(s.GetInt(0), 2147483647);
  EXPECT_EQ(s.GetInt64(0), 9223372036854775807LL);
  EXPECT_EQ(s.GetOptionalInt(), std::make_pair(7, false));
  EXPECT_EQ(s.GetShort(0), -3);
  EXPECT_EQ(s.GetDouble(0), 1.5);
  EXPECT_EQ(s.GetFloat(0), 2.5);
  // Dates come as YYYYMMDD integers: 2024-01-09 gives 20240109.
  EXPECT_EQ(s.GetDate(0), 20240109);
  int time = 0;
  std::int64_t fraction = 0;
  EXPECT_EQ(s.GetDateTimeFraction(&time, &fraction, 0), 20240109);
  // Time comes as HHMMSS: 16:14:06 gives 161406.
  EXPECT_EQ(time, 161406);
  // The fraction is in nanoseconds: .123456 seconds gives 123456000.
  EXPECT_EQ(fraction, 123456000);
  EXPECT_EQ(s.GetTimeFraction(&fraction, 0), 161406);
  // .5 seconds gives 500000000.
  EXPECT_EQ(fraction, 500000000);
  // The text forms are DD.MM.YYYY and HH:MM:SS.
  EXPECT_EQ(s.GetDateText(""), "09.01.2024");
  EXPECT_EQ(s.GetDateTimeText(""), "09.01.2024 06:04:05");
  EXPECT_EQ(s.GetTimeText(""), "06:04:05");
}

TEST_F(OdbcLayer, QueryWithoutRowsIsAtEndAtOnce) {
  std::string result;
  ASSERT_TRUE(statement.ExecDirect("SELECT 1 WHERE false", result));
  EXPECT_EQ(result, "OK");
  // An empty result is still a success, and IsEof holds at once, so a read loop runs zero times.
  EXPECT_TRUE(statement.IsEof());
}

TEST_F(OdbcLayer, RowsAreReadForwardUntilTheEnd) {
  auto& s = Query("SELECT g FROM generate_series(1, 3) g ORDER BY g");
  std::vector<int> seen;
  // After execution the first row is current; Fetch advances, and IsEof turns true after the last
  // row.
  for (; !s.IsEof(); s.Fetch()) seen.push_back(s.GetInt(0));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// The helper binds the address of id, so each Execute reads whatever id holds at that moment: 1, 7
// and -2 give 10, 70 and -20. id must outlive every execution.
TEST_F(OdbcLayer, PreparedStatementReadsTheBoundValueAtEachExecution) {
  std::int32_t id = 0;
  std::string error;
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(statement, "SELECT ? * 10", error, &id));
  for (std::int32_t value : {1, 7, -2}) {
    id = value;
    std::string result;
    ASSERT_TRUE(statement.Execute(result)) << result;
    // Execute also places the statement on the first row.
    ASSERT_FALSE(statement.IsEof());
    EXPECT_EQ(statement.GetInt(0), value * 10);
  }
}

TEST_F(OdbcLayer, BoundTextStaysAValueWhateverItHolds) {
  const std::string hostile = "x'; DROP TABLE dbo.TRANS; --";
  // The quote and the SQL keywords travel as a parameter value and come back byte for byte. 1 <<
  // 40 is 1099511627776, beyond int32, so it needs the 64-bit parameter.
  auto& s = Query("SELECT ?, ?, ?", {hostile, std::int32_t{42}, std::int64_t{1} << 40});
  EXPECT_EQ(s.GetString(""), hostile);
  EXPECT_EQ(s.GetInt(0), 42);
  EXPECT_EQ(s.GetInt64(0), std::int64_t{1} << 40);
}

TEST_F(OdbcLayer, CyrillicTextTravelsAsWindows1251Bytes) {
  const std::string cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2";  // "Привет"
  auto& s = Query("SELECT ?, length(?), convert_to(?, 'UTF8')::text", {cp1251, cp1251, cp1251});
  EXPECT_EQ(s.GetString(""), cp1251);
  EXPECT_EQ(s.GetInt(0), 6);  // the server saw six letters, not twelve bytes
  // The server's UTF-8 encoding of the same text, shown as bytea hex: 24 hex digits, which is
  // twelve bytes for six letters.
  EXPECT_EQ(s.GetString(""), "\\xd09fd180d0b8d0b2d0b5d182");
}

TEST_F(OdbcLayer, FailedStatementGivesOneBlockPerRecordAndLogsIt) {
  std::string result;
  ASSERT_FALSE(statement.ExecDirect("SELECT * FROM dbo.no_such_table", result));
  // MatchesRegex must match the whole string, so this requires exactly one diagnostic block. The
  // native code may be negative.
  EXPECT_THAT(result, MatchesRegex("ODBC error: .*no_such_table.*\r\n\tSql state=42P01\r\n\tError code=-?[0-9]+\r\n"));
  // A failed execution leaves the statement at its end, so read loops do nothing.
  EXPECT_TRUE(statement.IsEof());
  std::string logged = ReadBytes(log);
  // The log first names the failed SQL after "ERROR ", then gives the same diagnostics.
  EXPECT_THAT(logged, HasSubstr("ERROR SELECT * FROM dbo.no_such_table\n"));
  EXPECT_THAT(logged, HasSubstr("ERROR ODBC error: "));
  EXPECT_THAT(logged, HasSubstr("\tSql state=42P01\r\n\tError code="));
}

TEST_F(OdbcLayer, BadPreparedStatementFailsAtExecution) {
  // The driver sends a prepared statement with its first execution.
  std::int32_t id = 0;
  std::string error;
  // Preparing misspelled SQL succeeds. The error, SQL state 42601, appears only at Execute.
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(statement, "SELEC ?", error, &id));
  EXPECT_FALSE(statement.Execute(error));
  EXPECT_THAT(error, HasSubstr("\tSql state=42601\r\n"));
  EXPECT_THAT(ReadBytes(log), HasSubstr("ERROR SELEC ?\n"));
}

// Without a connection no statement handle can be allocated, so preparing fails before the SQL
// reaches any server.
TEST(OdbcPrepare, PrepareWithoutConnectionIsLoggedWithItsCallSite) {
  TempDir dir;
  std::string log = dir.File("test.log");
  util_init(log.c_str(), "", "odbc_layer_test", 0);
  CDbConnection unconnected;
  CDbStatement statement(unconnected, 9000);
  std::int32_t id = 0;
  std::string error;
  EXPECT_FALSE(transrep::db::PrepareWithIntParam(statement, "SELECT ?", error, &id));
  EXPECT_EQ(error, "Error alloc hStmt");
  // The log line gives the SQL text with 730 in brackets, then the message on the next line.
  EXPECT_THAT(ReadBytes(log), HasSubstr("Error SELECT ? [730]\nError alloc hStmt\n"));
}

TEST_F(OdbcLayer, ConnectionLossIsNoticed) {
  std::string result;
  // The session ends itself, so this statement fails.
  EXPECT_FALSE(statement.ExecDirect("SELECT pg_terminate_backend(pg_backend_pid())", result));
  CDbStatement next(connection, 9000);
  next.ExecDirect("SELECT 1", result);
  // The loss is checked after a second statement has run on the same connection.
  EXPECT_TRUE(connection.IsLost());
}

// One row of the block test's query as the getters read it.
struct ReadRow {
  std::int64_t big = 0;
  int number = 0;
  // The value and the null flag, as GetOptionalInt returns them.
  std::pair<std::int32_t, bool> optional;
  std::string text;
  int date = 0;
  int time = 0;
  std::int64_t fraction = 0;
  int otherDate = 0;
  // The defaulted comparison covers every field, so the vector comparison in the block test
  // compares every value read.
  bool operator==(const ReadRow&) const = default;
};

using transrep::db::ColumnType;

// Nulls, empty texts, texts shorter and longer than a column read yields, big
// numbers and timestamps with fractions, in every mix.
constexpr const char* kMixedRowsSql =
    "SELECT g::bigint * 1000000007, g, CASE WHEN g % 5 = 0 THEN NULL ELSE -g END,"
    " CASE g % 4 WHEN 0 THEN '' WHEN 1 THEN NULL WHEN 2 THEN repeat(chr(65 + g % 26), g * 37 % 1500) ELSE 'x' || g END,"
    " timestamp '2024-03-11 09:00:00' + g * interval '1.000123 second',"
    " CASE WHEN g % 3 = 0 THEN NULL ELSE date '2024-03-11' + g END"
    " FROM generate_series(1, 100) g ORDER BY g";
// One type per selected column, in order. The date column is declared kTimestamp and read with
// GetDate.
const std::vector<ColumnType> kMixedRowsColumns{ColumnType::kInt64, ColumnType::kInt32, ColumnType::kInt32,
                                                ColumnType::kText,  ColumnType::kTimestamp, ColumnType::kTimestamp};

// Reads every row with defaults that cannot be confused with real values (-1, "default"). Getter
// calls follow the SELECT's column order, because each call takes the next column.
std::vector<ReadRow> ReadAll(CDbStatement& s) {
  std::vector<ReadRow> rows;
  for (; !s.IsEof(); s.Fetch()) {
    ReadRow& row = rows.emplace_back();
    row.big = s.GetInt64(-1);
    row.number = s.GetInt(-1);
    row.optional = s.GetOptionalInt();
    row.text = s.GetString("default");
    // The timestamp column gives the date as the result, with time and fraction filled in through
    // the pointers.
    row.date = s.GetDateTimeFraction(&row.time, &row.fraction, -1);
    row.otherDate = s.GetDate(-1);
  }
  // Confirms the loop stopped at the end of the result, not on a fetch error.
  EXPECT_FALSE(s.FetchFailed());
  return rows;
}

// Rows taken from the driver a block at a time read exactly as rows read one by one.
TEST_F(OdbcLayer, RowsReadInBlocksAreTheRowsReadOneByOne) {
  // The reference result, read row by row through ExecDirect.
  const std::vector<ReadRow> oneByOne = ReadAll(Query(kMixedRowsSql));
  ASSERT_EQ(oneByOne.size(), 100u);
  // Row 1 is g=2, and 2 % 4 == 2, so its text is 2 * 37 % 1500 = 74 characters long.
  EXPECT_EQ(oneByOne[1].text.size(), 74u);
  // Row 37 is g=38, which gives 38 * 37 % 1500 = 1406 characters, cut to the column limit.
  EXPECT_EQ(oneByOne[37].text.size(), transrep::db::kMaxColumnText);  // 1406 characters stored
  // The block sizes cover single rows, sizes that do not divide 100 (3, 7), an exact 100 and a
  // block larger than the result.
  for (std::size_t blockRows : {1, 2, 3, 7, 64, 100, 1000}) {
    std::string result;
    ASSERT_TRUE(statement.ExecDirectInBlocks(kMixedRowsSql, result, {}, kMixedRowsColumns, blockRows)) << result;
    EXPECT_EQ(ReadAll(statement), oneByOne) << blockRows << " rows a block";
  }
}

TEST_F(OdbcLayer, AGetterOfAnotherTypeThanItsColumnGivesItsDefault) {
  std::string result;
  ASSERT_TRUE(statement.ExecDirectInBlocks("SELECT 7, 'x'", result, {}, {ColumnType::kText, ColumnType::kText}, 10));
  EXPECT_EQ(statement.GetInt(-1), -1);
  EXPECT_EQ(statement.GetString(""), "x");
}

// The server ends the session while a block is fetched through a cursor of ten rows
// a round trip: the rows before are read, then the fetch fails and the connection
// counts as lost.
TEST_F(OdbcLayer, ABlockThatBreaksOffEndsTheRowsWithAFailedFetch) {
  std::string error;
  // These psqlODBC options make the driver fetch through a cursor, ten rows per round trip.
  ASSERT_TRUE(connection.Connect(testsupport::LoadPgTestEnv().OdbcConnectionString() + "UseDeclareFetch=1;Fetch=10;",
                                 error))
      << error;
  std::string result;
  ASSERT_TRUE(statement.ExecDirectInBlocks(
      "SELECT g FROM generate_series(1, 1000) g WHERE g < 150 OR pg_terminate_backend(pg_backend_pid())", result, {},
      {ColumnType::kInt32}, 64))
      << result;
  std::vector<int> seen;
  for (; !statement.IsEof(); statement.Fetch()) seen.push_back(statement.GetInt(0));
  EXPECT_TRUE(statement.FetchFailed());
  EXPECT_TRUE(connection.IsLost());
  // Two whole blocks are 128 rows.
  ASSERT_GE(seen.size(), 128u) << "the blocks before the break are whole";
  EXPECT_LT(seen.size(), 150u);
  // The rows read are 1, 2, 3 and on with no gap or repeat.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], static_cast<int>(i) + 1);
}

TEST_F(OdbcLayer, PostgresqlIsNotMicrosoftSqlServer) {
  CDbConnection probe;
  // Asked of an unconnected object with the PostgreSQL connection string, the check answers false.
  EXPECT_FALSE(probe.IsMicrosoftSqlServer(testsupport::LoadPgTestEnv().OdbcConnectionString()));
}

TEST(OdbcConnect, RefusedLoginFailsWithDiagnosticsInTheLog) {
  TempDir dir;
  std::string log = dir.File("test.log");
  util_init(log.c_str(), "", "odbc_layer_test", 0);
  CDbConnection connection;
  std::string error;
  testsupport::PgTestEnv env = testsupport::LoadPgTestEnv();
  // Only the password differs, so the failure comes from the login.
  env.password = "wrong-password";
  std::string wrong = env.OdbcConnectionString();
  EXPECT_FALSE(connection.Connect(wrong, error));
  // The message is fixed, trailing blank included; details go only to the log.
  EXPECT_EQ(error, "Error while establishing connection ");
  EXPECT_FALSE(connection.IsConnected());
  std::string logged = ReadBytes(log);
  EXPECT_THAT(logged, HasSubstr("ERROR Error connect\n"));
  EXPECT_THAT(logged, HasSubstr("Sql state=08001"));
  // The connection string's password must not reach the log.
  EXPECT_THAT(logged, ::testing::Not(HasSubstr("wrong-password")));
}

TEST(OdbcConnect, UnknownDriverFails) {
  CDbConnection connection;
  std::string error;
  // No server is contacted, yet the error text matches that of a refused login.
  EXPECT_FALSE(connection.Connect("DRIVER={No Such Driver};SERVER=x;DATABASE=y;", error));
  EXPECT_EQ(error, "Error while establishing connection ");
}

}  // namespace
