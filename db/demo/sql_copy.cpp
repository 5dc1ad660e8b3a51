/*
 * Writes psql COPY blocks in text format: the constructor writes the header line, each Row writes
 * one tab-separated line, and the destructor writes the end marker.
 */
#include "sql_copy.h"

namespace demo {

SqlValue Int(std::int64_t value) { return std::to_string(value); }

SqlValue OptionalInt(const std::optional<std::int64_t>& value) {
  return value ? Int(*value) : std::nullopt;
}

// An empty text becomes NULL, never '', so a column filled through this function never holds an
// empty string.
SqlValue TextOrNull(std::string_view text) { return text.empty() ? std::nullopt : SqlValue(std::string(text)); }

std::string EscapeCopyText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // Doubling backslashes keeps literal backslashes apart from the escapes for tab, line feed
      // and carriage return, and from \N.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

CopyBlock::CopyBlock(std::FILE* out, std::string_view table, std::string_view columns) : out_(out) {
  std::fprintf(out_, "COPY %.*s (%.*s) FROM stdin;\n", static_cast<int>(table.size()), table.data(),
               static_cast<int>(columns.size()), columns.data());
}

CopyBlock::~CopyBlock() { std::fputs("\\.\n", out_); }

void CopyBlock::Row(const std::vector<SqlValue>& values) {
  std::string line;
  for (const SqlValue& value : values) {
    // Comparing addresses puts a tab before every value except the first.
    if (&value != &values.front()) line += '\t';
    // NULL is written as a bare \N. A text of \N comes out as \\N and so stays a text.
    line += value ? EscapeCopyText(*value) : "\\N";
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out_);
}

}  // namespace demo
