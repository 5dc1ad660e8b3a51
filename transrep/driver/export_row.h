// One row of the main export statement, with everything the export needs of it.
#pragma once

#include <string>
#include <vector>

#include "db/db_statement.h"
#include "decode/transaction_scales.h"
#include "report/transaction_row.h"

struct ExportRow {
  transrep::report::TransactionRow row;
  std::string transData;  // TRANS_DATA, completed from its parts when long
  std::string pureHex;    // PURE_TRANS_DATA and PURE_TRANS_DATA1, hexadecimal
  std::string reply;
  std::string certificateHash;
  transrep::decode::TransactionScales scales;
};

// Reads the current row in select-list order; the stop-order columns only
// when the statement selects them.
ExportRow ReadExportRow(transrep::db::CDbStatement& statement, bool baseStopOrder);

// The types in which ReadExportRow reads the columns, for reading the main
// statement in blocks.
std::vector<transrep::db::ColumnType> MainStatementColumns(bool baseStopOrder);
