// What the fields of a transaction type's stored record are, as the trading
// server describes them for one trading session.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace transrep::decode {

struct CFieldDescription {
  std::int32_t number = 0;
  std::string name;
  std::string description;
  std::int32_t size = 0;
  std::int32_t type = 0;
  std::int32_t flags = 0;
  std::int32_t scale = 0;  // set by the decoder for each transaction
  std::string defaultValue;
  std::int32_t enumCount = 0;
  std::string enumValues;
  std::uint32_t offset = 0;  // first character of the field in the stored record
  std::optional<std::int32_t> info;
  std::optional<std::int32_t> infoEx;
  std::map<std::string, std::string> enumMap;
};

struct CTransDescription {
  std::int32_t classId = 0;
  std::int32_t transType = 0;
  std::int32_t session = 0;
  std::uint32_t flags = 0;
  std::string description;
  std::int32_t infoType = 0;
  std::int32_t infoExType = 0;
  std::uint32_t totalLength = 0;
  std::vector<CFieldDescription> fields;
};

// The Russian ("ru") or English ("en") text, the other one when it is empty;
// an empty text for any other language.
std::string ChooseLanguageText(std::string_view language, const std::string& russian, const std::string& english);

// "B=Buy|S=Sell" as a map; items without '=' are left out, later keys win.
std::map<std::string, std::string> ParseEnumMap(std::string_view enumValues);

// Appends a field at the end of the record: its offset is the length so far.
void AppendField(CTransDescription& description, CFieldDescription field);

// The description of a transaction type in a session, loaded once and kept for
// the whole run; null when the database has none or the query fails.
const CTransDescription* GetTransDescription(std::int32_t transType, std::int32_t session, std::string_view language);

}  // namespace transrep::decode
