// The document frame of the transactions report: the declaration, the
// optional stylesheet, and the root element that records the export's filters.
#pragma once

#include <string>

#include "driver/export_settings.h"
#include "report/report_output.h"

namespace transrep::report {

// The report is open exactly as long as this object lives: construction writes
// everything up to the root start tag, destruction the root end tag. Whether
// all of it reached the output is the output's AllWritten afterwards.
class CTransactionsReport {
 public:
  // The output is not owned and must outlive the report.
  CTransactionsReport(CReportOutput& output, const ExportSettings& settings, const std::string& programVersion);
  ~CTransactionsReport();
  CTransactionsReport(const CTransactionsReport&) = delete;
  CTransactionsReport& operator=(const CTransactionsReport&) = delete;

 private:
  CReportOutput& output_;
};

}  // namespace transrep::report
