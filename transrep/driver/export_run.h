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

#include "db/db_statement.h"
#include "decode/trans_description.h"
#include "driver/chunk_lookups.h"
#include "driver/export_row.h"
#include "driver/export_query.h"
#include "driver/export_settings.h"
#include "driver/ini_file.h"
#include "driver/progress_display.h"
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
  std::optional<int> ExportRows();
  // Reads the next rows of the main statement into the chunk; false when there are none.
  bool ReadChunk();
  // Reads the continuations and stop-order links the chunk's rows need, for all of them at once.
  void ReadChunkLookups();
  bool NeedsStopOrderLinks(const ::ExportRow& r) const;

  // Handles one row: skipped, dumped or written. A code ends the run.
  std::optional<int> HandleRow(::ExportRow& r);
  // Completes a long record and a long pure data from their continuations; false after a logged failure.
  bool ReadContinuations(::ExportRow& r);
  std::optional<int> WriteTransaction(::ExportRow& r, const transrep::decode::CTransDescription& description,
                                      const std::string& pureData, const std::string& signature);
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
  transrep::db::CDbStatement main_;
  std::int32_t boundTransNum_ = 0;  // the parameter of the three prepared statements
  // Rows of the main statement read ahead and handled together, so that what
  // several of them need is read with one query.
  std::vector<::ExportRow> chunk_;
  bool chunkEndRead_ = false;  // the main statement stands on the last row of the chunk
  ChunkLookups chunkLookups_;
  std::optional<transrep::report::CReportOutput> output_;
  std::unique_ptr<transrep::report::CTransactionsReport> report_;
  ClassFilter classFilter_;
  std::int32_t count_ = 0;
  bool damagedDataLogged_ = false;
};
