// The Trans element that holds one exported transaction.
#pragma once

#include <cstddef>

#include "report/report_output.h"
#include "report/transaction_row.h"

namespace transrep::report {

// The sign error message is written with at most this many bytes.
inline constexpr std::size_t kSignErrorMsgMax = 256;

// "\t<Trans TransNum=... >": identity, times, status, signature check and
// base stop order of the row, in one write.
void WriteTransStart(CReportOutput& output, const TransactionRow& row);

// "\t</Trans>".
void WriteTransEnd(CReportOutput& output);

}  // namespace transrep::report
