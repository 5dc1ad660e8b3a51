// One export run: preparation, the walk over the main statement's rows, and
// the end of the run with its exit code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "db/db_statement.h"
#include "decode/trans_description.h"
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
  struct StopOrderLinks {
    std::int64_t linkedOrder = 0;
    std::int64_t resultOrderNum = 0;
    std::int32_t generatedTransId = 0;
  };

  // Handles the current row: skipped, dumped or written. A code ends the run.
  std::optional<int> HandleRow(::ExportRow& r);
  std::optional<int> WriteTransaction(::ExportRow& r, const transrep::decode::CTransDescription& description,
                                      const std::string& pureData, const std::string& signature);
  // The stop order entered by the transaction (zeros when there is none); nothing after a logged failure.
  std::optional<StopOrderLinks> ReadStopOrderLinks();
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
  transrep::db::CDbStatement recordParts_;
  transrep::db::CDbStatement pureDataParts_;
  transrep::db::CDbStatement stopOrders_;
  transrep::db::CDbStatement main_;
  std::int32_t boundTransNum_ = 0;  // the parameter of the three prepared statements
  std::optional<transrep::report::CReportOutput> output_;
  std::unique_ptr<transrep::report::CTransactionsReport> report_;
  ClassFilter classFilter_;
  std::int32_t count_ = 0;
  bool damagedDataLogged_ = false;
};
