// COPY blocks in psql's text format: a "COPY table (columns) FROM stdin;" line,
// one line per row with tab-separated values, and a "\." line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// One value of a row; no value is NULL.
using SqlValue = std::optional<std::string>;

SqlValue Int(std::int64_t value);
// NULL for no value.
SqlValue OptionalInt(const std::optional<std::int64_t>& value);
// NULL for an empty text.
SqlValue TextOrNull(std::string_view text);

// Backslash, tab, line feed and carriage return escaped as COPY reads them.
std::string EscapeCopyText(std::string_view text);

class CopyBlock {
 public:
  // Writes the COPY line.
  CopyBlock(std::FILE* out, std::string_view table, std::string_view columns);
  // Writes the end line.
  ~CopyBlock();
  CopyBlock(const CopyBlock&) = delete;
  CopyBlock& operator=(const CopyBlock&) = delete;

  void Row(const std::vector<SqlValue>& values);

 private:
  std::FILE* out_;
};

}  // namespace demo
