/*
 * Reads security classes, the firm of a user in each class, and user information lines through
 * queries with one id parameter. Each answer is kept in a function-static std::map, and the
 * functions hand out pointers into those maps. Class and user lookups that find nothing are not
 * stored, so they query again on the next call. A user's firms are stored as soon as the user is
 * first asked for, even when the query fails. CacheClass writes into the same class map that
 * GetClassById reads.
 */
#include "reference_lookups.h"

#include <map>

#include "db/db_statement.h"
#include "evtrace.h"
#include "report/escape_xml.h"

namespace transrep::decode {

namespace {

using db::CDbStatement;
using db::kQueryTimeoutSeconds;
using db::TheDbConnection;
using report::EscapeXml;

// GetClassById reads the columns one after the other with getters that take no column index, so
// the SELECT order must match the order of the reads.
const std::string kClassSql =
    "SELECT SECURITY_CLASS_CODE, INFO, TYPE, SUBTYPE, BEHAVIOR, SPECIAL_BEHAVIOR  FROM dbo.SECURITY_CLASS "
    "WHERE SECURITY_CLASS_ID=?";

// Each row gives a class id, then a firm, and GetFirm reads them in that order.
const std::string kFirmSql = "SELECT SECURITY_CLASS_ID, FIRM_ID FROM dbo.USER_SECC_FIRM WHERE USER_ID=?";

// The LEFT OUTER JOIN keeps users without an RSA user name, whose Login then comes out empty. The
// six columns are read in the order of the attributes Name1 to Login.
const std::string kUserSql =
    "SELECT P.PERSON_FIRST_NAME, P.PERSON_MIDDLE_NAME, P.PERSON_LAST_NAME, O.ORG_CODE, O.ORG_NAME, N.RSA_USER_NAME "
    "FROM dbo.PERSON P JOIN dbo.ORGANIZATION O ON P.ORG_ID=O.ORG_ID JOIN dbo.USERS U ON U.PERSON_ID=P.PERSON_ID "
    "LEFT OUTER JOIN dbo.RSA_SECURID_USER_NAME N ON U.USER_ID = N.USER_ID WHERE  U.USER_ID=?";

// Shared by GetClassById and CacheClass for the whole run.
std::map<std::int32_t, CClassData>& ClassCache() {
  static std::map<std::int32_t, CClassData> cache;
  return cache;
}

// Strips only spaces and tabs from both ends, and all-blank text gives an empty string. For
// example, " MC0001  " gives "MC0001".
std::string TrimBlanks(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Runs a lookup query with one id parameter; failures are logged with the call site.
bool Run(CDbStatement& statement, const std::string& sql, std::int32_t id, int callSite) {
  std::string errorText;
  if (statement.ExecDirect(sql, errorText, {id})) return true;
  // The log line has the form "Error <sql> [<call site>]" followed by the error text on the next
  // line, which the tests search for.
  devent(0, "Error %s [%d]\n%s", sql.c_str(), callSite, errorText.c_str());
  return false;
}

}  // namespace

// insert_or_assign replaces an entry that already has the same id in place, so pointers handed out
// earlier for that id see the new data.
const CClassData* CacheClass(CClassData data) {
  auto& cache = ClassCache();
  // The id is copied out before data is moved into the map.
  std::int32_t id = data.id;
  return &cache.insert_or_assign(id, std::move(data)).first->second;
}

const CClassData* GetClassById(std::int32_t classId) {
  auto& cache = ClassCache();
  if (auto found = cache.find(classId); found != cache.end()) return &found->second;
  CDbStatement statement(TheDbConnection(), kQueryTimeoutSeconds);
  // A failed query or a missing row returns null without storing anything, so the next call for
  // this id queries again.
  if (!Run(statement, kClassSql, classId, 367) || statement.IsEof()) return nullptr;
  CClassData data;
  data.id = classId;
  data.code = statement.GetString("");
  data.info = statement.GetString("");
  data.type = statement.GetInt(0);
  data.subtype = statement.GetInt(0);
  data.behavior = statement.GetInt64(0);
  data.specialBehavior = statement.GetInt64(0);
  return CacheClass(std::move(data));
}

std::string GetFirm(std::int32_t userId, std::int32_t classId) {
  static std::map<std::int32_t, std::map<std::int32_t, std::string>> cache;
  auto found = cache.find(userId);
  if (found == cache.end()) {
    // The user is cached before the query, so a failing user is asked for once only.
    auto& firms = cache[userId];
    CDbStatement statement(TheDbConnection(), kQueryTimeoutSeconds);
    // The user's entry stays empty, so this call and every later call for the user return an empty
    // firm.
    if (!Run(statement, kFirmSql, userId, 466)) return {};
    for (; !statement.IsEof(); statement.Fetch()) {
      std::int32_t rowClass = statement.GetInt(0);
      // When a class appears in more than one row, the last row read wins.
      firms[rowClass] = TrimBlanks(statement.GetString(""));
    }
    // Looked up again because found still holds end() from the first search.
    found = cache.find(userId);
  }
  auto firm = found->second.find(classId);
  return firm == found->second.end() ? std::string() : firm->second;
}

const std::string* GetUserInfoLine(std::int32_t userId) {
  static std::map<std::int32_t, std::string> cache;
  if (auto found = cache.find(userId); found != cache.end()) return &found->second;
  CDbStatement statement(TheDbConnection(), kQueryTimeoutSeconds);
  // An unknown user is not stored, so a user added later is found on the next call.
  if (!Run(statement, kUserSql, userId, 174) || statement.IsEof()) return nullptr;
  // Every value is XML-escaped. A NULL column reads as the empty default, giving an empty
  // attribute.
  std::string line = "\t\t<UserInfo Name1=\"" + EscapeXml(statement.GetString(""));
  line += "\" Name2=\"" + EscapeXml(statement.GetString(""));
  line += "\" Name3=\"" + EscapeXml(statement.GetString(""));
  line += "\" OrgCode=\"" + EscapeXml(statement.GetString(""));
  line += "\" OrgName=\"" + EscapeXml(statement.GetString(""));
  line += "\" Login=\"" + EscapeXml(statement.GetString(""));
  line += "\" />\r\n";
  return &cache.emplace(userId, std::move(line)).first->second;
}

}  // namespace transrep::decode
