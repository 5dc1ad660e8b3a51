// Transaction types of the demo and the layout of their stored records: one
// description per transaction type and trading session, as the server keeps
// them in TRANS_DESC and TRANS_FIELD_DESC. Texts are Windows-1251.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reference_data.h"

namespace demo {

enum class TransKind { kNewOrder = 1, kCancel = 2, kStopOrder = 3, kNegotiated = 4 };

// Field types of the stored record.
inline constexpr int kTypeText = 0;
inline constexpr int kTypeInteger = 1;
inline constexpr int kTypeDecimal2 = 2;
inline constexpr int kTypePrice = 3;
inline constexpr int kTypeEnum = 4;
inline constexpr int kTypeDate = 5;
inline constexpr int kTypeDecimal6 = 6;

// Field flags.
inline constexpr int kFieldQuantity = 0x20000;
inline constexpr int kFieldPriceScale = 0x10000;

// Where the implied decimals of a numeric field come from.
enum class Decimals { kNone, kPriceScale, kStopPriceScale, kTwo, kSix, kQuantity };

struct FieldSpec {
  std::string name;
  std::string descRu;
  std::string descEn;
  int type = kTypeText;
  int size = 0;
  int flags = 0;
  Decimals decimals = Decimals::kNone;
  int enumCount = 0;
  std::string enumRu;
  std::string enumEn;
  std::string defaultValue;
  std::optional<int> info;
  std::optional<int> infoEx;
};

struct TransDescription {
  int transType = 0;
  int sessionId = 0;
  int classId = 0;
  std::string textRu;
  std::string textEn;
  std::uint32_t flags = 0;
  int info = 0;
  int infoEx = 0;
  int quantityDecimals = 0;  // implied decimals of the quantity fields
  std::vector<FieldSpec> fields;

  int TotalLength() const;
};

// A transaction type that has no description; the export skips it.
inline constexpr int kUndescribedTransType = 900;

int TransTypeOf(int classId, TransKind kind);
std::vector<TransKind> KindsOf(ClassLayout layout);

class Descriptions {
 public:
  explicit Descriptions(const ReferenceData& reference);

  const TransDescription& Get(int transType, int sessionId) const;
  const std::map<std::pair<int, int>, TransDescription>& All() const { return byTypeAndSession_; }

 private:
  std::map<std::pair<int, int>, TransDescription> byTypeAndSession_;
};

}  // namespace demo
