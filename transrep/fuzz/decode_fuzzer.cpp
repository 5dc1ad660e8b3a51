// Stored transactions as the database may hold them, damaged or not: a type's
// field descriptions and a record decoded together, with the class and the
// transaction's scales, and the hexadecimal signed form split into data and
// signature. Every field is decoded from its own characters only.
//
// Input: the description as text, ended by a zero byte: a first line
//   flags class-type special-behavior lot scale co-scale qty-scale
// then one line per field
//   number name type size flags info info-ex enum-count enum-values
// (numbers in C notation, "-" for a null info; the enum values are the rest of
// the line, "B=Buy|S=Sell"); then the record, ended by a zero byte; then the
// hexadecimal signed form, ended by a zero byte; then the TRANS_DATA rows that
// continue them, one per line, eight columns separated by tabs (four of the
// record, four of the signed form), which a long record and a long signed form
// are joined with as the export joins them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decode/data_parts.h"
#include "decode/field_loop.h"
#include "decode/field_values.h"
#include "decode/pure_data.h"
#include "decode/security_codes.h"
#include "decode/trans_description.h"
#include "decode/transaction_scales.h"
#include "fuzz_input.h"

namespace {

using namespace transrep::decode;

constexpr std::size_t kMostFields = 64;

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "decode fuzzer: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

std::int64_t Number(std::istream& in) {
  std::string word;
  in >> word;
  return std::strtoll(word.c_str(), nullptr, 0);
}

std::optional<std::int32_t> OptionalNumber(std::istream& in) {
  std::string word;
  in >> word;
  if (word.empty() || word == "-") return std::nullopt;
  return static_cast<std::int32_t>(std::strtoll(word.c_str(), nullptr, 0));
}

struct Transaction {
  CTransDescription description;
  CClassData classData;
  TransactionScales scales;
};

CFieldDescription ReadField(const std::string& line) {
  std::istringstream in(line);
  CFieldDescription field;
  field.number = static_cast<std::int32_t>(Number(in));
  in >> field.name;
  field.type = static_cast<std::int32_t>(Number(in));
  field.size = static_cast<std::int32_t>(Number(in));
  field.flags = static_cast<std::int32_t>(Number(in));
  field.info = OptionalNumber(in);
  field.infoEx = OptionalNumber(in);
  field.enumCount = static_cast<std::int32_t>(Number(in));
  std::getline(in >> std::ws, field.enumValues);
  field.enumMap = ParseEnumMap(field.enumValues);
  return field;
}

Transaction ReadTransaction(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  std::getline(in, line);
  std::istringstream header(line);
  Transaction t;
  t.description.flags = static_cast<std::uint32_t>(Number(header));
  t.classData.type = static_cast<std::int32_t>(Number(header));
  t.classData.specialBehavior = Number(header);
  t.scales.lot = static_cast<std::int32_t>(Number(header));
  t.scales.scale = static_cast<std::int32_t>(Number(header));
  t.scales.coScale = static_cast<std::int32_t>(Number(header));
  t.scales.qtyScale = static_cast<std::int32_t>(Number(header));
  while (t.description.fields.size() < kMostFields && std::getline(in, line)) AppendField(t.description, ReadField(line));
  return t;
}

void CheckFields(const CTransDescription& description, const std::vector<DecodedField>& decoded,
                 std::string_view record) {
  if (decoded.size() != description.fields.size()) Fail("a field was lost or added");
  for (std::size_t k = 0; k < decoded.size(); ++k) {
    const CFieldDescription& field = description.fields[k];
    const DecodedField& value = decoded[k];
    const bool inRecord = field.size >= 0 && std::uint64_t{field.offset} + std::uint64_t(field.size) <= record.size();
    if (value.raw != (inRecord ? record.substr(field.offset, static_cast<std::size_t>(field.size)) : "")) {
      Fail("a raw value is not its field's characters", field.name);
    }
    if (value.raw.empty() && !value.prepared.empty()) Fail("a value prepared from nothing", field.name);
    const bool dated = value.dateType == "default" || value.dateType == "today" || value.dateType == "GTC" ||
                       value.dateType == "date";
    if (dated != (field.type == kDateField)) Fail("a date type on the wrong field", field.name);
  }
}

void CheckSecurityCode(const std::string& code, std::string_view record) {
  if (!code.empty() && record.find(code) == std::string_view::npos) Fail("a security code from outside the record", code);
}

void CheckPureData(std::string_view hex) {
  const std::string bytes = DecodeHex(hex);
  if (bytes.size() != hex.size() / 2) Fail("hexadecimal text decoded to a wrong length");
  const PureDataParts parts = SplitPureData(bytes);
  if (parts.isSigned != (bytes.find('\0') != std::string::npos)) Fail("signed without a separator, or the reverse");
  if (parts.isSigned && (parts.signedData + '\0' + parts.signature != bytes || parts.signedData.find('\0') != std::string::npos)) {
    Fail("data and signature are not the decoded bytes split at their first zero");
  }
}

// The columns of the continuation rows: record columns, signed-form columns.
std::vector<std::pair<PartColumns, PartColumns>> ReadPartRows(std::string_view text) {
  std::vector<std::pair<PartColumns, PartColumns>> rows;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) {
    std::istringstream columns(line);
    auto& [record, pureData] = rows.emplace_back();
    for (std::string& column : record) std::getline(columns, column, '\t');
    for (std::string& column : pureData) std::getline(columns, column, '\t');
  }
  return rows;
}

// Joins a text that is long enough to continue with its continuation columns.
std::string Joined(std::string_view text, std::size_t continuesFrom, const std::vector<PartColumns>& rows) {
  std::string joined(text);
  if (text.size() < continuesFrom) return joined;
  bool ended = false;
  for (const PartColumns& row : rows) AppendDataPart(row, joined, ended);
  if (!joined.starts_with(text)) Fail("joining changed the text it continues");
  return joined;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzzinput::SplitParts(data, size, 4);
  Transaction t = ReadTransaction(parts[0]);
  std::vector<PartColumns> recordRows, pureDataRows;
  for (auto& [recordColumns, pureDataColumns] : ReadPartRows(parts[3])) {
    recordRows.push_back(std::move(recordColumns));
    pureDataRows.push_back(std::move(pureDataColumns));
  }
  const std::string record = Joined(parts[1], kRecordContinuesFrom, recordRows);
  const std::string pureHex = Joined(parts[2], kPureDataContinuesFrom, pureDataRows);
  ReplaceMissingScales(t.description.flags, t.scales);
  CheckFields(t.description, DecodeFields(t.description, t.classData, record, t.scales), record);
  CheckSecurityCode(FindSecCode(t.description, record), record);
  CheckSecurityCode(FindCoSecCode(t.description, record), record);
  CheckPureData(pureHex);
  return 0;
}
