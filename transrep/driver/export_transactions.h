// The export run: selects, checks and writes the transactions the request asks for.
#pragma once

#include "driver/export_settings.h"

// The exit code of the run (see exit_codes.h).
int ExportTransactions(const ExportRequest& request);
