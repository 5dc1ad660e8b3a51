// Rows fetched many at a time: the columns of a statement bound to arrays, so
// that one call into the driver hands over a whole block of rows.
#pragma once

#include <sql.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace transrep::db {

class RowBlock {
 public:
  // Binds the leading result columns of the executed statement, one C type
  // each, for blocks of up to `rows` rows; nothing when the driver refuses a
  // binding (the statement is then left unbound). A driver that takes fewer
  // rows at a time is used with as many as it takes.
  static std::unique_ptr<RowBlock> Bind(SQLHSTMT statement, const std::vector<SQLSMALLINT>& cTypes,
                                        std::size_t rows);

  RowBlock(const RowBlock&) = delete;
  RowBlock& operator=(const RowBlock&) = delete;

  // Fetches the next block. The rows fetched are the leading ones that the
  // driver delivered whole: a block that breaks off in the middle keeps the
  // rows before the break, and the call's result tells of the break.
  SQLRETURN Fetch(SQLHSTMT statement);
  std::size_t Rows() const { return rows_; }

  // The value of a column (1-based) of a row of the block, as bytes of the C
  // type the column is bound as; nothing for a null or empty value and for a
  // column not bound as cType.
  std::optional<std::string_view> Value(std::size_t row, int column, SQLSMALLINT cType) const;

 private:
  struct Column {
    SQLSMALLINT cType;
    SQLLEN width;  // bytes of one value
    std::unique_ptr<char[]> values;  // the driver writes them before they are read
    std::vector<SQLLEN> indicators;
  };
  RowBlock() = default;

  std::vector<Column> columns_;
  std::vector<SQLUSMALLINT> status_;
  SQLULEN fetched_ = 0;
  std::size_t rows_ = 0;
};

}  // namespace transrep::db
