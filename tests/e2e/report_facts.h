// What a Trans element of the report says about its transaction, in the terms the
// export filters use, read from the unfiltered report (and, for firms, from the
// database), so that a filtered export can be compared with the transactions it
// should hold.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "report_reader.h"

namespace e2e {

std::uint32_t Flags(const XmlElement& trans);
// The decoded pure data holds a zero byte: the transaction counts as signed.
bool IsSigned(const XmlElement& trans);
// The server time as "YYYY-MM-DD" and microseconds of the day.
std::string ServerDate(const XmlElement& trans);
std::int64_t ServerMicros(const XmlElement& trans);
std::int64_t Micros(int hours, int minutes, int seconds);
// Upper case by the Windows-1251 rules (Latin and Cyrillic letters).
std::string Upper1251(std::string text);
// The firm under which the transaction's user trades in its class (USER_SECC_FIRM of
// the fixture's database), empty when none is stored.
std::string FirmOf(const XmlElement& trans);

bool In(const std::set<std::string>& set, const std::string& value);

// The bytes of the Trans element without its UserInfo line.
std::string WithoutUserInfo(const Report& report, const XmlElement& trans);

}  // namespace e2e
