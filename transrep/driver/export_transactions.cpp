/*
 * Runs one export for the request and returns its exit code.
 */
#include "driver/export_transactions.h"

#include "driver/export_run.h"

int ExportTransactions(const ExportRequest& request) {
  ExportRun run(request);
  return run.Execute();
}
