// A transaction's stored record cut into its described fields, each with the
// values its Field element shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/reference_lookups.h"
#include "decode/trans_description.h"
#include "decode/transaction_scales.h"

namespace transrep::decode {

struct DecodedField {
  std::string raw;         // Value
  std::string prepared;    // PreparedValue
  std::int32_t scale = 0;  // Scale: the decimals the prepared value was given
  std::string dateType;    // DateType of date fields: "default", "today", "GTC" or "date"
  std::int32_t lot = 0;    // LotSize: the lot of SECCODE in security trades, else 0
};

// One entry per field of the description, in its order. STOPORDERTYPE 2 makes
// the fields after it place STOPPRICE's point by the co-scale.
std::vector<DecodedField> DecodeFields(const CTransDescription& description, const CClassData& classData,
                                       std::string_view record, const TransactionScales& scales);

}  // namespace transrep::decode
