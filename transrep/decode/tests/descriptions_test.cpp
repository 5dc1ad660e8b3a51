// Transaction descriptions and reference lookups against a real PostgreSQL
// database. Each test uses ids of its own, so the tests may run in one process
// (sharing the caches) or in parallel processes (sharing the database).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "db/db_connection.h"
#include "db/db_statement.h"
#include "decode/data_parts.h"
#include "decode/reference_lookups.h"
#include "decode/trans_description.h"
#include "evtrace.h"
#include "pg_test_env.h"
#include "temp_dir.h"

namespace {

using namespace transrep::decode;
using transrep::db::CDbStatement;
using transrep::db::DbParam;
using transrep::db::TheDbConnection;

// Connects once per suite. Each test gets its own temporary log file, so the assertions on logged
// errors read only that test's output.
class DecodeDb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(TheDbConnection().Connect(testsupport::LoadPgTestEnv().OdbcConnectionString(), error)) << error;
  }
  void SetUp() override { util_init(log.c_str(), "", "decode_tests", 0); }

  // Fails the test at once when a statement fails, showing the SQL and the error text.
  static void Sql(const std::string& sql, std::vector<DbParam> params = {}) {
    CDbStatement statement(TheDbConnection(), 9000);
    std::string result;
    ASSERT_TRUE(statement.ExecDirect(sql, result, std::move(params))) << sql << "\n" << result;
  }

  // A description row and its fields (name, size) for a type in a session.
  static void AddDescription(int type, int session, int classId,
                             const std::vector<std::pair<std::string, int>>& fields,
                             const std::string& russian = "\xEF\xEE\xEB\xE5", const std::string& english = "") {
    // FLAGS -2147483647 is 0x80000001 as a 32-bit pattern, which the first test expects back as
    // unsigned.
    Sql("INSERT INTO dbo.TRANS_DESC (TRANS_ID, sessionid, CLASS_ID, TRANS_DESCRIPTION, TRANS_DESCRIPTION_ENG, "
        "FIELDS_NUM, FLAGS, TRANS_INFO, TRANS_INFO_EX) VALUES (?, ?, ?, ?, ?, ?, -2147483647, 3, 4)",
        {type, session, classId, std::string("\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5"), std::string("description"),
         static_cast<std::int32_t>(fields.size())});
    // FIELD_NO runs from fields.size() down to 1, so the last field given is number 1. FIELD_INFO
    // is the position in the given list, from 0 up.
    for (size_t i = 0; i < fields.size(); ++i) {
      Sql("INSERT INTO dbo.TRANS_FIELD_DESC (TRANS_ID, sessionid, CLASS_ID, FIELD_NO, FIELD_NAME, FIELD_DESC, "
          "FIELD_DESC_ENG, FIELD_SIZE, FIELD_TYPE, ENUM_VALUES, FIELD_INFO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
          {type, session, classId, static_cast<std::int32_t>(fields.size() - i), fields[i].first, russian, english,
           fields[i].second, std::string("B=Buy|S=Sell"), static_cast<std::int32_t>(i)});
    }
  }

  testsupport::TempDir dir;
  std::string log = dir.File("decode.log");
};

// C, B and A get FIELD_NO 3, 2 and 1, so the order becomes A (size 4), B (size 10), C (size 2).
// That gives offsets 0, 4 and 14 and a total of 16, and C, the first given, keeps FIELD_INFO 0.
TEST_F(DecodeDb, DescriptionComputesOffsetsInFieldOrder) {
  // Field numbers run backwards to the insertion order: FIELD_NO decides.
  AddDescription(9101, 1, 11, {{"C", 2}, {"B", 10}, {"A", 4}});
  const CTransDescription* d = GetTransDescription(9101, 1, "en");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->classId, 11);
  EXPECT_EQ(d->flags, 0x80000001u);
  // With language "en" the English description is chosen.
  EXPECT_EQ(d->description, "description");
  EXPECT_EQ(d->infoType, 3);
  EXPECT_EQ(d->infoExType, 4);
  ASSERT_EQ(d->fields.size(), 3u);
  EXPECT_EQ(d->fields[0].name, "A");
  EXPECT_EQ(d->fields[0].offset, 0u);
  EXPECT_EQ(d->fields[1].offset, 4u);
  EXPECT_EQ(d->fields[2].offset, 14u);
  EXPECT_EQ(d->totalLength, 16u);
  EXPECT_EQ(d->fields[0].description, "\xEF\xEE\xEB\xE5");  // English empty: Russian text
  EXPECT_EQ(d->fields[0].enumMap.at("S"), "Sell");
  EXPECT_EQ(d->fields[2].info, 0);
}

TEST_F(DecodeDb, DescriptionIsLoadedOncePerTypeAndSession) {
  AddDescription(9102, 1, 11, {{"A", 4}});
  AddDescription(9102, 2, 11, {{"A", 4}, {"B", 4}});
  // Sessions of one type are kept apart. Session 2 is loaded on its own with its two fields.
  const CTransDescription* first = GetTransDescription(9102, 1, "ru");
  ASSERT_NE(first, nullptr);
  Sql("DELETE FROM dbo.TRANS_FIELD_DESC WHERE TRANS_ID=9102 AND sessionid=1");
  Sql("DELETE FROM dbo.TRANS_DESC WHERE TRANS_ID=9102 AND sessionid=1");
  // The same pointer comes back, so no second query was made.
  EXPECT_EQ(GetTransDescription(9102, 1, "ru"), first);  // from memory: the rows are gone
  const CTransDescription* second = GetTransDescription(9102, 2, "ru");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->fields.size(), 2u);
  EXPECT_EQ(first->description, "\xEE\xEF\xE8\xF1\xE0\xED\xE8\xE5");
}

TEST_F(DecodeDb, TypeWithoutDescriptionGivesNothing) { EXPECT_EQ(GetTransDescription(9199, 1, "ru"), nullptr); }

// Every transaction of a type the session does not describe would ask again.
TEST_F(DecodeDb, TypeWithoutDescriptionIsAskedForOnce) {
  // The missing answer is kept per type and session, so session 2, never asked before, still
  // loads.
  EXPECT_EQ(GetTransDescription(9198, 1, "ru"), nullptr);
  AddDescription(9198, 1, 11, {{"A", 4}});
  AddDescription(9198, 2, 11, {{"A", 4}});
  EXPECT_EQ(GetTransDescription(9198, 1, "ru"), nullptr);  // the answer of the first question
  EXPECT_NE(GetTransDescription(9198, 2, "ru"), nullptr);
}

TEST_F(DecodeDb, ClassLookupReadsOnceAndKeepsZeros) {
  // The test values are type and subtype 0, a behavior beyond the 32-bit range and a special
  // behavior of -1. All must come back unchanged.
  Sql("INSERT INTO dbo.SECURITY_CLASS (SECURITY_CLASS_ID, SECURITY_CLASS_CODE, INFO, TYPE, SUBTYPE, BEHAVIOR, "
      "SPECIAL_BEHAVIOR) VALUES (9201, 'TQZZ', 'info', 0, 0, 5000000000, -1)");
  const CClassData* c = GetClassById(9201);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->code, "TQZZ");
  EXPECT_EQ(c->type, 0);
  EXPECT_EQ(c->subtype, 0);
  EXPECT_EQ(c->behavior, 5000000000LL);
  EXPECT_EQ(c->specialBehavior, -1);
  Sql("DELETE FROM dbo.SECURITY_CLASS WHERE SECURITY_CLASS_ID=9201");
  // The deleted class still comes from memory, while a class never stored gives null.
  EXPECT_EQ(GetClassById(9201), c);
  EXPECT_EQ(GetClassById(9299), nullptr);
}

TEST_F(DecodeDb, FirmsAreTrimmedAndAskedForOncePerUser) {
  // The firm is stored with blanks around it. The class id 2 has no row, and user 9302 has no rows
  // at all.
  Sql("INSERT INTO dbo.USER_SECC_FIRM (USER_ID, SECURITY_CLASS_ID, FIRM_ID) VALUES (9301, 1, ' MC0001  ')");
  EXPECT_EQ(GetFirm(9301, 1), "MC0001");
  EXPECT_EQ(GetFirm(9301, 2), "");
  EXPECT_EQ(GetFirm(9302, 1), "");  // no rows at all
  Sql("INSERT INTO dbo.USER_SECC_FIRM (USER_ID, SECURITY_CLASS_ID, FIRM_ID) VALUES (9302, 1, 'LATE')");
  // The row added later is never seen, because the first call stored the user with no firms.
  EXPECT_EQ(GetFirm(9302, 1), "");  // the user was read once, before the row came
}

TEST_F(DecodeDb, UserInfoLineIsEscapedAndLoginMayBeMissing) {
  // The person has a NULL middle name and no RSA user name. The names hold quotes, an ampersand,
  // angle brackets and an apostrophe, which must come out escaped.
  Sql("INSERT INTO dbo.ORGANIZATION (ORG_ID, ORG_CODE, ORG_NAME) VALUES (9401, 'ORG', ?)",
      {std::string("\xCE\xCE\xCE \"\xD0\xEE\xE3\xE0 & \xCA\xEE\xEF\xFB\xF2\xE0\"")});
  Sql("INSERT INTO dbo.PERSON (PERSON_ID, PERSON_FIRST_NAME, PERSON_MIDDLE_NAME, PERSON_LAST_NAME, ORG_ID) "
      "VALUES (9401, ?, NULL, '<O''Neil>', 9401)",
      {std::string("\xC8\xE2\xE0\xED")});
  Sql("INSERT INTO dbo.USERS (USER_ID, PERSON_ID) VALUES (9401, 9401)");
  const std::string* line = GetUserInfoLine(9401);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(*line,
            "\t\t<UserInfo Name1=\"\xC8\xE2\xE0\xED\" Name2=\"\" Name3=\"&lt;O&apos;Neil&gt;\" OrgCode=\"ORG\" "
            "OrgName=\"\xCE\xCE\xCE &quot;\xD0\xEE\xE3\xE0 &amp; \xCA\xEE\xEF\xFB\xF2\xE0&quot;\" Login=\"\" />\r\n");
}

TEST_F(DecodeDb, UnknownUserIsAskedForAgain) {
  // The null answer is not kept, so after the rows are added the same id finds the user and the
  // Login from the RSA table.
  EXPECT_EQ(GetUserInfoLine(9402), nullptr);
  Sql("INSERT INTO dbo.ORGANIZATION (ORG_ID, ORG_CODE, ORG_NAME) VALUES (9402, 'O2', 'Org')");
  Sql("INSERT INTO dbo.PERSON (PERSON_ID, PERSON_FIRST_NAME, PERSON_LAST_NAME, ORG_ID) VALUES (9402, 'A', 'B', 9402)");
  Sql("INSERT INTO dbo.USERS (USER_ID, PERSON_ID) VALUES (9402, 9402)");
  Sql("INSERT INTO dbo.RSA_SECURID_USER_NAME (USER_ID, RSA_USER_NAME) VALUES (9402, 'ab')");
  const std::string* line = GetUserInfoLine(9402);
  ASSERT_NE(line, nullptr);
  EXPECT_THAT(*line, ::testing::HasSubstr("Login=\"ab\" />\r\n"));
}

TEST_F(DecodeDb, DataPartsRunUntilTheEndMarker) {
  // The rows are inserted out of PART order, and the expected text shows how they are read. Parts
  // are read in PART order, and their columns are appended left to right, skipping NULL and empty
  // values. A value holding "##" ends the reading without adding any of its text.
  Sql("INSERT INTO dbo.TRANS_DATA (TRANS_ID, PART, TRANS_DATA1, TRANS_DATA2, TRANS_DATA3, TRANS_DATA4) VALUES "
      "(9501, 2, 'ef', NULL, '', 'gh'), (9501, 1, 'ab', 'cd', NULL, NULL), (9501, 3, 'x##y', 'lost', NULL, NULL), "
      "(9501, 4, 'lost too', NULL, NULL, NULL)");
  CDbStatement parts(TheDbConnection(), 9000);
  std::int32_t transNum = 0;
  std::string error;
  // The statement is bound to transNum by address, so changing transNum before each ReadDataParts
  // reruns it for another transaction.
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(parts, kRecordPartsSql, error, &transNum));
  std::string text = "head:";
  transNum = 9501;
  ASSERT_TRUE(ReadDataParts(parts, text));
  EXPECT_EQ(text, "head:abcdefgh");
  transNum = 9502;  // the same prepared statement again, for a transaction without parts
  // ReadDataParts appends to the given text, so a transaction without rows leaves "head:abcdefgh"
  // unchanged.
  ASSERT_TRUE(ReadDataParts(parts, text));
  EXPECT_EQ(text, "head:abcdefgh");
}

// The parts of a range of transactions, read at once, are what the statement of
// each transaction reads: every column group ends at its own end marker.
TEST_F(DecodeDb, DataPartsOfARangeAreThoseOfEachTransaction) {
  // Record and pure-data columns end at their own markers. For 9601 the record stops at "##" in
  // part 2 while the pure data goes on to "EE". 9604 has only pure data, 9603 has no rows, and
  // 9607 lies outside the range asked for.
  Sql("INSERT INTO dbo.TRANS_DATA (TRANS_ID, PART, TRANS_DATA1, TRANS_DATA2, TRANS_DATA3, TRANS_DATA4, "
      "PURE_TRANS_DATA1, PURE_TRANS_DATA2, PURE_TRANS_DATA3, PURE_TRANS_DATA4) VALUES "
      "(9601, 1, 'ab', 'cd', NULL, '', '0A', NULL, '0B', '0C'), (9601, 2, '##', 'lost', NULL, NULL, 'DD', '', NULL, 'EE'), "
      "(9601, 3, 'lost too', NULL, NULL, NULL, 'x##', 'lost', NULL, NULL), (9602, 2, NULL, NULL, 'gh', NULL, NULL, "
      "NULL, NULL, NULL), (9602, 1, 'ef', NULL, NULL, NULL, '##', NULL, NULL, NULL), "
      "(9604, 1, NULL, NULL, NULL, NULL, 'FF', NULL, NULL, NULL), (9607, 1, 'outside', NULL, NULL, NULL, NULL, NULL, "
      "NULL, NULL)");
  CDbStatement range(TheDbConnection(), 9000);
  std::optional<std::map<std::int32_t, ContinuedData>> parts = ReadDataPartsOfRange(range, 9600, 9605);
  ASSERT_TRUE(parts.has_value());
  // Only 9601, 9602 and 9604 have rows in the range, so only they appear.
  EXPECT_EQ(parts->size(), 3u);
  EXPECT_EQ(parts->count(9603), 0u);

  CDbStatement record(TheDbConnection(), 9000);
  CDbStatement pureData(TheDbConnection(), 9000);
  std::int32_t transNum = 0;
  std::string error;
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(record, kRecordPartsSql, error, &transNum));
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(pureData, kPureDataPartsSql, error, &transNum));
  // Each transaction's range result must equal what the two single-transaction statements read.
  for (std::int32_t number : {9601, 9602, 9604}) {
    transNum = number;
    std::string expectedRecord, expectedPureData;
    ASSERT_TRUE(ReadDataParts(record, expectedRecord));
    ASSERT_TRUE(ReadDataParts(pureData, expectedPureData));
    EXPECT_EQ(parts->at(number).record, expectedRecord) << number;
    EXPECT_EQ(parts->at(number).pureData, expectedPureData) << number;
  }
  EXPECT_EQ(parts->at(9601).record, "abcd");
  EXPECT_EQ(parts->at(9601).pureData, "0A0B0CDDEE");
}

TEST_F(DecodeDb, FailedDataPartsAreLoggedWithTheirCallSite) {
  CDbStatement parts(TheDbConnection(), 9000);
  std::int32_t transNum = 1;
  std::string error;
  ASSERT_TRUE(transrep::db::PrepareWithIntParam(parts, "SELECT TRANS_DATA1 FROM dbo.NO_SUCH_PARTS WHERE TRANS_ID=?",
                                                error, &transNum));
  std::string text;
  EXPECT_FALSE(ReadDataParts(parts, text));
  // ReadDataParts logs with call site 750, followed by the driver's error text.
  EXPECT_THAT(testsupport::ReadBytes(log), ::testing::HasSubstr("WHERE TRANS_ID=? [750]\nODBC error: "));
}

TEST_F(DecodeDb, FailedLookupIsLoggedWithItsCallSite) {
  // Gone inside a transaction of this connection only: the tests that share the
  // database at the same time never see the table missing.
  Sql("BEGIN");
  Sql("ALTER TABLE dbo.SECURITY_CLASS RENAME TO security_class_gone");
  const CClassData* c = GetClassById(9203);
  Sql("ROLLBACK");
  EXPECT_EQ(c, nullptr);
  // The failed class query logs with call site 367 and is not stored.
  EXPECT_THAT(testsupport::ReadBytes(log), ::testing::HasSubstr("[367]\nODBC error: "));
}

}  // namespace
