// Reference data of the trading server read once per key and kept for the
// whole run: security classes, the firms of each user, user information lines.
#pragma once

#include <cstdint>
#include <string>

namespace transrep::decode {

struct CClassData {
  std::int32_t id = 0;
  std::string code;
  std::string info;
  std::int32_t type = 0;
  std::int32_t subtype = 0;
  std::int64_t behavior = 0;
  std::int64_t specialBehavior = 0;
};

// The class, or null when the database does not hold it or cannot be read.
const CClassData* GetClassById(std::int32_t classId);

// Adds a class read elsewhere (the class filter reads whole classes too).
const CClassData* CacheClass(CClassData data);

// The firm under which the user trades in the class; empty when none is stored.
std::string GetFirm(std::int32_t userId, std::int32_t classId);

// The finished "\t\t<UserInfo .../>\r\n" line of the user, or null when the
// database does not know the user.
const std::string* GetUserInfoLine(std::int32_t userId);

}  // namespace transrep::decode
