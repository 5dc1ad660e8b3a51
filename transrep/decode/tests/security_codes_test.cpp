/*
 * Checks FindSecCode and FindCoSecCode, which take the security code and counter-security code out
 * of a record. They find the codes by the sizes of the fields before them and trim the blanks
 * around them.
 */
#include "decode/security_codes.h"

#include <gtest/gtest.h>

#include "description_builder.h"

namespace transrep::decode {
namespace {

using decodetest::MakeDescription;
using decodetest::MakeField;

// ACCOUNT is 10 characters, OPTIONAL is 5 and carries flag 0x100000, and each code is 12. When the
// optional field counts, the codes start at 15 and 27; when it is skipped, they start at 10 and
// 22.
CTransDescription Description(std::uint32_t flags, const char* secCodeName = "SECCODE",
                              const char* coSecCodeName = "CO_SECCODE") {
  return MakeDescription(flags, {MakeField("ACCOUNT", 8, 10), MakeField("OPTIONAL", 8, 5, 0x100000),
                                 MakeField(secCodeName, 8, 12), MakeField(coSecCodeName, 8, 12)});
}

// kShort is 34 characters, without the optional field; kFull is 39, the description's total
// length.
const std::string kShort = "ACCOUNT001  SBER        GAZP      ";      // without the optional field
const std::string kFull = "ACCOUNT001OPTOP  SBER        GAZP      ";  // with it: the full length

TEST(SecurityCodesTest, FindsTheCodesByTheFieldsBeforeThem) {
  struct Case {
    const char* label;
    CTransDescription description;
    std::string record;
    const char* secCode;
    const char* coSecCode;
  };
  // Under 0x8 the optional field is never counted, so in kFull the security code reads OPTOP
  // SBER. Under 0x28 it is counted only when the record has the full length. A record cut inside a
  // code yields the part it holds. The security code's field name matches in any case, but the
  // counter code's name must be exactly CO_SECCODE.
  const Case cases[] = {
      {"optional field absent", Description(0x8), kShort, "SBER", "GAZP"},
      {"optional field present", Description(0x28), kFull, "SBER", "GAZP"},
      {"optional fields allowed, record short", Description(0x28), kShort, "SBER", "GAZP"},
      {"optional fields not allowed", Description(0x8), kFull, "OPTOP  SBER", "GAZP"},
      {"type names no security", Description(0x40), kShort, "", ""},
      {"record ends inside the code", Description(0x8), "ACCOUNT001  SB", "SB", ""},
      {"record ends before the code", Description(0x8), "ACCOUNT", "", ""},
      {"record ends at the code", Description(0x8), "ACCOUNT001", "", ""},
      {"SECCODE in any case, CO_SECCODE exactly", Description(0x8, "SecCode", "co_seccode"), kShort, "SBER", ""},
      {"no such fields", MakeDescription(0x8, {MakeField("ACCOUNT", 8, 10)}), kShort, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindSecCode(c.description, c.record), c.secCode) << c.label;
    EXPECT_EQ(FindCoSecCode(c.description, c.record), c.coSecCode) << c.label;
  }
}

}  // namespace
}  // namespace transrep::decode
