// The children of a Trans element up to the decoded record: who entered the
// transaction, its stored record, signed form, reply, signature and stop-order
// links. Each writer writes its element with one write once it is complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "report/report_output.h"

namespace transrep::report {

// The user's finished UserInfo line, written unchanged.
void WriteUserInfo(CReportOutput& output, const std::string& userInfoLine);

// The stored record as escaped text; with encodeNonChar, a record holding a
// control byte goes base64-encoded into DataEncoded and Data stays empty.
void WriteData(CReportOutput& output, std::string_view record, bool encodeNonChar);

// All decoded bytes of the signed form, the signature included; written also
// when there are none.
void WritePureData(CReportOutput& output, std::string_view pureData);

void WriteReply(CReportOutput& output, std::string_view reply);

// The signature bytes; the caller writes a Sign element only for a signature.
void WriteSign(CReportOutput& output, std::string_view signature);

// The stop order's links; nothing is written when all three are 0.
void WriteStopOrderData(CReportOutput& output, std::int64_t linkedOrder, std::int64_t resultOrderNum,
                        std::int32_t generatedTransId);

}  // namespace transrep::report
