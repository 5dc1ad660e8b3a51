/*
 * Reads a transaction type's description from dbo.TRANS_DESC, and its fields from
 * dbo.TRANS_FIELD_DESC, for one session. Each text is taken in the requested language.
 * GetTransDescription first runs LoadHeader and, only when a header row exists, LoadFields;
 * LoadFields queries by the header's class id and appends the rows in FIELD_NO order through
 * AppendField, so each offset is the sum of the sizes before it. Results, including the absence of
 * a description, are kept in a static map for the rest of the run.
 */
#include "trans_description.h"

#include <utility>

#include "db/db_statement.h"
#include "evtrace.h"

namespace transrep::decode {

namespace {

using db::CDbStatement;
using db::kQueryTimeoutSeconds;
using db::TheDbConnection;

// LoadHeader reads these columns one by one in select-list order, so the list and the reads must
// change together.
const std::string kDescriptionSql =
    " SELECT TRANS_DESCRIPTION, TRANS_DESCRIPTION_ENG, FIELDS_NUM, FLAGS, CLASS_ID, TRANS_INFO, TRANS_INFO_EX "
    " FROM dbo.TRANS_DESC WHERE TRANS_ID=? AND sessionid=?";

// ORDER BY FIELD_NO sets the order of the fields in the record, on which every offset depends.
// ReadField consumes the columns in this order.
const std::string kFieldsSql =
    "SELECT FIELD_NO, FIELD_NAME, FIELD_DESC, FIELD_DESC_ENG, DEFAULT_VALUE, FLAGS, FIELD_SIZE, FIELD_TYPE, "
    "ENUM_COUNT, ENUM_VALUES, ENUM_VALUES_ENG, "
    "FIELD_INFO, FIELD_INFO_EX "
    "FROM dbo.TRANS_FIELD_DESC WHERE TRANS_ID=? AND sessionid=? AND CLASS_ID=? ORDER BY FIELD_NO";

// Only spaces and tabs are trimmed; other whitespace stays part of the item.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A null column becomes an absent value rather than 0, so a field with no info code stays
// distinguishable from code 0.
std::optional<std::int32_t> OptionalInt(CDbStatement& statement) {
  auto [value, isNull] = statement.GetOptionalInt();
  if (isNull) return std::nullopt;
  return value;
}

// Each Get call takes the next column, so the calls mirror kFieldsSql's select list; the two
// Russian and English pairs reuse the same locals.
CFieldDescription ReadField(CDbStatement& statement, std::string_view language) {
  CFieldDescription field;
  field.number = statement.GetInt(0);
  field.name = statement.GetString("");
  std::string russian = statement.GetString("");
  std::string english = statement.GetString("");
  field.description = ChooseLanguageText(language, russian, english);
  field.defaultValue = statement.GetString("");
  field.flags = statement.GetInt(0);
  field.size = statement.GetInt(0);
  field.type = statement.GetInt(0);
  field.enumCount = statement.GetInt(0);
  russian = statement.GetString("");
  english = statement.GetString("");
  field.enumValues = ChooseLanguageText(language, russian, english);
  field.info = OptionalInt(statement);
  field.infoEx = OptionalInt(statement);
  // The map is built from the chosen-language text, e.g. B=Buy|S=Sell gives B to Buy and S to
  // Sell.
  field.enumMap = ParseEnumMap(field.enumValues);
  return field;
}

// Reads the description's header row; nothing when the query fails or finds no row.
// Reads the description's header into `description`, which stays empty when
// the session does not describe the type; false after a logged failure.
bool LoadHeader(std::int32_t transType, std::int32_t session, std::string_view language,
                std::optional<CTransDescription>& description) {
  CDbStatement statement(TheDbConnection(), kQueryTimeoutSeconds);
  std::string errorText;
  // After a failed query nothing is cached, because the caller returns before filling the cache.
  if (!statement.ExecDirect(kDescriptionSql, errorText, {transType, session})) {
    devent(0, "Error %s [%d]\n%s", kDescriptionSql.c_str(), 246, errorText.c_str());
    return false;
  }
  // No row means the session does not describe the type: this returns success with description
  // left empty, and the caller caches that.
  if (statement.IsEof()) return true;
  description.emplace();
  description->transType = transType;
  description->session = session;
  std::string russian = statement.GetString("");
  std::string english = statement.GetString("");
  description->description = ChooseLanguageText(language, russian, english);
  statement.GetInt(0);  // FIELDS_NUM: the field list itself says how many there are
  description->flags = static_cast<std::uint32_t>(statement.GetInt(0));
  description->classId = statement.GetInt(0);
  description->infoType = statement.GetInt(0);
  description->infoExType = statement.GetInt(0);
  return true;
}

bool LoadFields(CTransDescription& description, std::string_view language) {
  CDbStatement statement(TheDbConnection(), kQueryTimeoutSeconds);
  std::string errorText;
  // The class id read by LoadHeader narrows the fields to that class.
  if (!statement.ExecDirect(kFieldsSql, errorText, {description.transType, description.session, description.classId})) {
    devent(0, "Error %s [%d]\n%s", kFieldsSql.c_str(), 288, errorText.c_str());
    return false;
  }
  for (; !statement.IsEof(); statement.Fetch()) AppendField(description, ReadField(statement, language));
  return true;
}

}  // namespace

std::string ChooseLanguageText(std::string_view language, const std::string& russian, const std::string& english) {
  // Only exactly "ru" or "en" are recognised, so "RU" gives an empty text.
  if (language == "ru") return russian.empty() ? english : russian;
  if (language == "en") return english.empty() ? russian : english;
  return {};
}

std::map<std::string, std::string> ParseEnumMap(std::string_view enumValues) {
  std::map<std::string, std::string> map;
  size_t pos = 0;
  // Using <= visits the item after a trailing '|', and the single item of an empty string; an
  // empty item has no '=' and adds nothing. The key ends at the first '=', so A=B=C maps A to B=C.
  // Blanks are trimmed only at the ends of each item, not around the '='.
  while (pos <= enumValues.size()) {
    size_t bar = enumValues.find('|', pos);
    if (bar == std::string_view::npos) bar = enumValues.size();
    std::string_view item = TrimBlanks(enumValues.substr(pos, bar - pos));
    size_t eq = item.find('=');
    if (eq != std::string_view::npos) map[std::string(item.substr(0, eq))] = std::string(item.substr(eq + 1));
    pos = bar + 1;
  }
  return map;
}

// With sizes 4 and 10, the offsets are 0 and 4 and the total length ends at 14.
void AppendField(CTransDescription& description, CFieldDescription field) {
  field.offset = description.totalLength;
  description.totalLength += static_cast<std::uint32_t>(field.size);
  description.fields.push_back(std::move(field));
}

// The cache is keyed by type and session only, so the language of the first call fixes the texts
// for later ones. The returned pointer stays valid because std::map does not move its elements
// when other keys are inserted.
const CTransDescription* GetTransDescription(std::int32_t transType, std::int32_t session, std::string_view language) {
  // A type that the session does not describe is asked for once too; a
  // failed query is asked again.
  static std::map<std::pair<std::int32_t, std::int32_t>, std::optional<CTransDescription>> cache;
  auto key = std::make_pair(transType, session);
  // A cached empty entry returns null without querying again.
  if (auto found = cache.find(key); found != cache.end()) return found->second ? &*found->second : nullptr;
  std::optional<CTransDescription> description;
  if (!LoadHeader(transType, session, language, description)) return nullptr;
  // A failed field query leaves nothing cached, so the header is read again on the next call.
  if (description && !LoadFields(*description, language)) return nullptr;
  const std::optional<CTransDescription>& cached = cache.emplace(key, std::move(description)).first->second;
  return cached ? &*cached : nullptr;
}

}  // namespace transrep::decode
