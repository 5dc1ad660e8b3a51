/*
 * Binds result columns column-wise to arrays, so one SQLFetch fills a block of rows, and hands out
 * each row's values as byte views. Bind sizes every array by the row count the driver accepts. It
 * points the row-status and rows-fetched attributes at the block's own members, so the block must
 * stay alive while the statement fetches into it. Fetch counts the leading rows that arrived
 * whole, and Value reads only within that count.
 */
#include "row_block.h"

#include <sqlext.h>

#include <cstring>

#include "db_statement.h"
#include "odbc_diagnostics.h"

namespace transrep::db {

namespace {

// Bytes of one value of the C type; texts as long as a column read yields.
SQLLEN WidthOf(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_SLONG: return sizeof(SQLINTEGER);
    case SQL_C_SBIGINT: return sizeof(SQLBIGINT);
    case SQL_C_TIMESTAMP: return sizeof(SQL_TIMESTAMP_STRUCT);
    // Every other type, text included, gets kMaxColumnText + 1 bytes: room for 1023 characters and
    // the terminator.
    default: return kMaxColumnText + 1;
  }
}

SQLPOINTER AsPointer(SQLULEN value) { return reinterpret_cast<SQLPOINTER>(value); }

void Unbind(SQLHSTMT statement) {
  // Undoes Bind: it drops the column bindings and returns the statement to single-row fetches with
  // no status or count pointers, which would otherwise point into a block that is being freed.
  SQLFreeStmt(statement, SQL_UNBIND);
  SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, AsPointer(1), 0);
  SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
}

bool Delivered(SQLUSMALLINT status) { return status == SQL_ROW_SUCCESS || status == SQL_ROW_SUCCESS_WITH_INFO; }

}  // namespace

std::unique_ptr<RowBlock> RowBlock::Bind(SQLHSTMT statement, const std::vector<SQLSMALLINT>& cTypes,
                                         std::size_t rows) {
  SQLSetStmtAttr(statement, SQL_ATTR_ROW_BIND_TYPE, AsPointer(SQL_BIND_BY_COLUMN), 0);
  SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, AsPointer(rows), 0);
  // A driver may take fewer rows a fetch than asked for (or only one).
  SQLULEN granted = 0;
  // For example, asking for 500 rows from a driver that grants 100 sizes every array at 100 rows.
  // A failed query or a zero is taken as 1.
  if (!Succeeded(SQLGetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, &granted, 0, nullptr)) || granted == 0) {
    granted = 1;
  }
  std::unique_ptr<RowBlock> block(new RowBlock);
  block->status_.resize(granted);
  block->columns_.reserve(cTypes.size());
  bool bound = Succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, block->status_.data(), 0)) &&
               Succeeded(SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &block->fetched_, 0));
  for (std::size_t i = 0; bound && i < cTypes.size(); ++i) {
    const SQLLEN width = WidthOf(cTypes[i]);
    Column& column = block->columns_.emplace_back(
        Column{cTypes[i], width, std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(width) * granted),
               std::vector<SQLLEN>(granted)});
    bound = Succeeded(SQLBindCol(statement, static_cast<SQLUSMALLINT>(i + 1), column.cType, column.values.get(),
                                 column.width, column.indicators.data()));
  }
  if (bound) return block;
  Unbind(statement);
  return nullptr;
}

SQLRETURN RowBlock::Fetch(SQLHSTMT statement) {
  fetched_ = 0;
  rows_ = 0;
  SQLRETURN rc = SQLFetch(statement);
  // Without success the buffers hold nothing that can be trusted.
  if (!Succeeded(rc)) return rc;
  while (rows_ < fetched_ && rows_ < status_.size() && Delivered(status_[rows_])) ++rows_;
  return rows_ < fetched_ ? SQL_ERROR : rc;
}

std::optional<std::string_view> RowBlock::Value(std::size_t row, int column, SQLSMALLINT cType) const {
  if (column < 1 || static_cast<std::size_t>(column) > columns_.size() || row >= rows_) return std::nullopt;
  const Column& c = columns_[static_cast<std::size_t>(column) - 1];
  const SQLLEN indicator = c.indicators[row];
  if (c.cType != cType || indicator == SQL_NULL_DATA || indicator == 0) return std::nullopt;
  // The values of a column sit back to back, width bytes apart; row 3 of a 1024-byte text column
  // starts at byte 3072.
  const char* value = c.values.get() + row * static_cast<std::size_t>(c.width);
  // A text longer than its buffer was cut there, as a column read cuts it.
  if (c.cType == SQL_C_CHAR) return std::string_view(value, strnlen(value, static_cast<std::size_t>(c.width) - 1));
  // Fixed-size types come back at full width: the bytes of one SQLINTEGER, SQLBIGINT or
  // SQL_TIMESTAMP_STRUCT.
  return std::string_view(value, static_cast<std::size_t>(c.width));
}

}  // namespace transrep::db
