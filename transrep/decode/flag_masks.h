// Bits of the transaction types' flags (TRANS_DESC.FLAGS) and of the fields'
// flags (TRANS_FIELD_DESC.FLAGS) that steer the decoding of stored records.
#pragma once

#include <cstdint>

namespace transrep::decode {

// Description flags.
// Types that trade a security: lot and scales must be known (missing ones are
// replaced), and the SECCODE field carries the lot size.
inline constexpr std::uint32_t kSecurityTradeFlags = 0xa804a00c;
// Types whose records name SECCODE and CO_SECCODE for the security filters.
inline constexpr std::uint32_t kSecurityCodeFlags = 0xa800a00c;
// Types whose quantities have 2 decimals in classes of type 7.
inline constexpr std::uint32_t kClassType7QuantityFlags = 0x2000800c;
// Types whose price fields take the transaction's scale.
inline constexpr std::uint32_t kTransactionScaleFlags = 0x20008044;
// Types whose VolumeMN and VolumePL fields have 2 decimals.
inline constexpr std::uint32_t kVolumeFlag = 0x200;
// Types whose records may hold the optional fields.
inline constexpr std::uint32_t kOptionalFieldsFlag = 0x20;

// Field flags.
inline constexpr std::int32_t kQuantityFieldFlag = 0x20000;
inline constexpr std::int32_t kTransactionScaleFieldFlag = 0x10000;
inline constexpr std::int32_t kOptionalFieldFlags = 0x300000;

}  // namespace transrep::decode
