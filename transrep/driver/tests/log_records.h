// The records of an evtrace log file as their texts, without the time,
// process and level marks ("2024-01-09 16:14:06.123 [4711] L0 text").
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testsupport {

inline std::vector<std::string> LogRecords(const std::string& path) {
  std::vector<std::string> records;
  std::istringstream log(ReadBytes(path));
  std::string line;
  while (std::getline(log, line)) {
    size_t process = line.find("] ");
    size_t text = process == std::string::npos ? std::string::npos : line.find(' ', process + 2);
    records.push_back(text == std::string::npos ? line : line.substr(text + 1));
  }
  return records;
}

}  // namespace testsupport
