// One export run: preparation, the walk over the main statement's rows, and
// the end of the run with its exit code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/db_connection.h"
#include "db/db_statement.h"
#include "decode/trans_description.h"
#include "driver/chunk_lookups.h"
#include "driver/export_row.h"
#include "driver/export_query.h"
#include "driver/export_settings.h"
#include "driver/ini_file.h"
#include "driver/transaction_writer.h"
#include "report/report_output.h"
#include "report/transactions_report.h"
#include "signcheck/crypto_client.h"

class ExportRun {
 public:
  explicit ExportRun(const ExportRequest& request);
  int Execute();

 private:
  // Each step gives an exit code that ends the run, or nothing to go on.
  std::optional<int> ReadRunSettings();
  void PrepareCrypto();
  void ProbeSignFile();
  std::optional<int> Connect();
  std::optional<int> PrepareStatements();
  std::optional<int> RunMainStatement();
  std::optional<int> OpenReport();
  // Reads, filters and checks the rows here while the writer writes them.
  std::optional<int> ExportRows();
  std::optional<int> ReadRows(TransactionWriter& writer);
  // The connection the main statement runs on: one of its own when it could be had.
  transrep::db::CDbConnection& MainConnection();
  // Reads the continuations and stop-order links the chunk's rows need, for all of them at once.
  void ReadChunkLookups(const std::vector<::ExportRow>& chunk);
  bool NeedsStopOrderLinks(const ::ExportRow& r) const;

  // Handles one row: skipped, dumped or handed to the writer. A code ends the run.
  std::optional<int> HandleRow(::ExportRow& r, TransactionWriter& writer);
  // Completes a long record and a long pure data from their continuations; false after a logged failure.
  bool ReadContinuations(::ExportRow& r);
  // Reads what the transaction's element shows besides its row and hands it to the writer.
  std::optional<int> GatherTransaction(::ExportRow& r, const transrep::decode::CTransDescription& description,
                                       std::string pureData, std::string signature, TransactionWriter& writer);
  // The stop order entered by the transaction (zeros when there is none); nothing after a logged failure.
  std::optional<StopOrderLinks> StopOrderLinksOf(std::int32_t transNum);
  // Logs that the rows stopped coming before their end; the code that ends the run.
  int ConnectionLost();
  int Abort(int code);
  int Finish();
  int SignReport();
  int CheckOutputWritten();

  const ExportRequest& request_;
  Library::Ini::CIniFile ini_;
  ExportSettings settings_;  // with the flag filter text of this run
  bool postgres_ = false;
  std::string language_;
  bool stopOrderExtraInfo_ = false;
  bool checkSign_ = false;
  bool signOutputFile_ = false;
  std::unique_ptr<transrep::signcheck::CCrypto> crypto_;
  int progressInterval_ = 60;
  std::size_t fetchBlockRows_ = 1;
  transrep::db::CDbStatement recordParts_;
  transrep::db::CDbStatement pureDataParts_;
  transrep::db::CDbStatement stopOrders_;
  transrep::db::CDbConnection rowsConnection_;
  std::optional<transrep::db::CDbStatement> main_;
  std::int32_t boundTransNum_ = 0;  // the parameter of the three prepared statements
  ChunkLookups chunkLookups_;
  std::optional<transrep::report::CReportOutput> output_;
  std::unique_ptr<transrep::report::CTransactionsReport> report_;
  ClassFilter classFilter_;
  std::int32_t count_ = 0;
  bool damagedDataLogged_ = false;
};
