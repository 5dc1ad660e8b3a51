// The sign status of an exported transaction: who holds the certificate the
// trader signed with, and whether the signature checks out.
#pragma once

#include <string>

#include "driver/export_row.h"
#include "signcheck/crypto_client.h"

// Fills the row's sign status and signer fields. pureData is the decoded signed
// form; checker is null when signatures are not checked in this run.
void SetSignStatus(ExportRow& r, const std::string& pureData, bool hasSignature,
                   transrep::signcheck::CCrypto* checker);
