// Certificate requests and certificates as the openssl command line sees them.
#pragma once

#include <string>
#include <vector>

#include "pse_testing/openssl_cli.h"

namespace keytest {

// `openssl req -verify` of a request file (PEM, or DER when der is set),
// printing its subject in RFC 2253 form with UTF-8 left as it is, and its text.
testpki::CommandResult VerifyRequest(const std::string& requestFile, bool der = false);

// The subject line that VerifyRequest printed ("subject=..."), without the prefix.
std::string PrintedSubject(const std::string& output);

// A certificate for the request, issued by the CA with the request's extensions.
testpki::CommandResult IssueCertificate(const std::string& requestFile, const std::string& caCertificate,
                                        const std::string& caKey, const std::string& certificateFile);

// `openssl cms -verify` of a detached DER signature over the data file, trusting the CA.
testpki::CommandResult VerifySignature(const std::string& signatureFile, const std::string& dataFile,
                                       const std::string& caCertificate, const std::string& signerCertificate);

// The bytes of a file.
std::string FileBytes(const std::string& path);

}  // namespace keytest
