// The process exit codes of transrep.
#pragma once

enum ExitCode : int {
  kExitDone = 0,             // exported at least one transaction; usage, version or settings update done
  kExitNoData = 1,           // nothing exported
  kExitNoConnection = 2,     // the database connection failed
  kExitReportNotCreated = 4, // the report file cannot be created
  kExitFailure = 5,          // a statement, query, signing or writing failure
  kExitInvalidSettings = 6,  // invalid settings or missing reference data; settings update failed
};
