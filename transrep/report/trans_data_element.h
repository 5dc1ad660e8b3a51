// The TransData element: the decoded record, one Field per described field.
#pragma once

#include "decode/field_loop.h"
#include "decode/reference_lookups.h"
#include "decode/trans_description.h"
#include "report/report_output.h"

namespace transrep::report {

// "\t\t<TransData ClassID=...>": the security class and the transaction type.
void WriteTransDataStart(CReportOutput& output, const decode::CClassData& classData,
                         const decode::CTransDescription& description);

// One field's description and values. With encodeNonChar, a raw value that
// holds a control byte goes base64-encoded into ValueEncoded instead.
void WriteField(CReportOutput& output, const decode::CFieldDescription& field, const decode::DecodedField& value,
                bool encodeNonChar);

void WriteTransDataEnd(CReportOutput& output);

}  // namespace transrep::report
