/*
 * Reads what a Trans element of a parsed report says, in the terms the filter tests compare: its
 * flags, whether it is signed, its server date and time, its firm, upper-cased text, and its bytes
 * without the user line. Every function except FirmOf reads only the element; FirmOf loads the
 * whole user-class-firm table on its first call and keeps it for all later calls.
 */
#include "report_facts.h"

#include <map>
#include <utility>

#include "own_database.h"

namespace e2e {

std::uint32_t Flags(const XmlElement& trans) {
  return static_cast<std::uint32_t>(std::stoul(TransDataAttr(trans, "Flags")));
}

bool IsSigned(const XmlElement& trans) {
  const XmlElement* pure = trans.Child("PureData");
  // A Trans element without a PureData child counts as unsigned.
  return pure && DecodeBase64(pure->text).find('\0') != std::string::npos;
}

std::string ServerDate(const XmlElement& trans) { return trans.Attr("TavoDate"); }

std::int64_t Micros(int hours, int minutes, int seconds) {
  return ((hours * 60LL + minutes) * 60 + seconds) * 1000000;
}

std::int64_t ServerMicros(const XmlElement& trans) {
  const std::string time = trans.Attr("TavoTime");  // HH:MM:SS, then maybe '.' and up to 9 digits
  std::int64_t micros = Micros(std::stoi(time.substr(0, 2)), std::stoi(time.substr(3, 2)), std::stoi(time.substr(6, 2)));
  // Hours, minutes and seconds sit at fixed offsets 0, 3 and 6, and the fraction starts at 9,
  // after the dot at 8. The fraction is padded to nine digits and cut to microseconds:
  // "10:00:01.5" gives 36001000000 + 500000000 / 1000 = 36001500000.
  if (time.size() > 9) {
    std::string nanos = time.substr(9);
    nanos.resize(9, '0');
    micros += std::stoll(nanos) / 1000;
  }
  return micros;
}

std::string Upper1251(std::string text) {
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 'a' && byte <= 'z') byte -= 0x20;
    else if (byte >= 0xE0) byte -= 0x20;  // а..я
    else if (byte == 0xB8) byte = 0xA8;   // ё
    c = static_cast<char>(byte);
  }
  return text;
}

std::string FirmOf(const XmlElement& trans) {
  // The static is filled once, by a single Psql query; database edits made later in the same
  // process are not seen. The keys are the texts psql prints, matched against the UID and ClassID
  // attributes.
  static const std::map<std::pair<std::string, std::string>, std::string> firms = [] {
    std::map<std::pair<std::string, std::string>, std::string> byUserAndClass;
    for (const auto& row : Psql("", "SELECT user_id, security_class_id, trim(firm_id) FROM dbo.user_secc_firm")) {
      byUserAndClass[{row.at(0), row.at(1)}] = row.at(2);
    }
    return byUserAndClass;
  }();
  auto found = firms.find({trans.Attr("UID"), TransDataAttr(trans, "ClassID")});
  return found == firms.end() ? std::string() : found->second;
}

bool In(const std::set<std::string>& set, const std::string& value) { return set.count(value) != 0; }

std::string WithoutUserInfo(const Report& report, const XmlElement& trans) {
  std::string element(report.Source(trans));
  if (const XmlElement* info = trans.Child("UserInfo")) {
    // The line is "\t\t<UserInfo ... />\r\n".
    element.erase(info->begin - trans.begin - 2, info->end - info->begin + 4);
  }
  return element;
}

}  // namespace e2e
