/*
 * Drives the openssl command line for the key tests, with the gost engine loaded so GOST keys and
 * signatures can be read. Each helper builds one argument list and passes it to
 * testpki::RunOpenSsl, returning its exit code and output. PrintedSubject then reads back the
 * subject line that VerifyRequest asked openssl to print.
 */
#include "request_files.h"

#include <sstream>

#include "temp_dir.h"

namespace keytest {

testpki::CommandResult VerifyRequest(const std::string& requestFile, bool der) {
  std::vector<std::string> arguments{"req", "-engine", "gost", "-verify", "-noout", "-text", "-subject",
                                     "-nameopt", "RFC2253,-esc_msb", "-in", requestFile};
  // PEM is what openssl reads by default, so only a DER file needs -inform DER.
  if (der) arguments.insert(arguments.end(), {"-inform", "DER"});
  return testpki::RunOpenSsl(arguments);
}

std::string PrintedSubject(const std::string& output) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The prefix "subject=" is eight characters long, so substr(8) keeps just the name; when no
    // line has the prefix the result is empty.
    if (line.starts_with("subject=")) return line.substr(8);
  }
  return {};
}

testpki::CommandResult IssueCertificate(const std::string& requestFile, const std::string& caCertificate,
                                        const std::string& caKey, const std::string& certificateFile) {
  // -copy_extensions copy carries the request's own extensions into the certificate, so what the
  // provider put in the request shows in it.
  return testpki::RunOpenSsl({"x509", "-engine", "gost", "-req", "-in", requestFile, "-CA", caCertificate, "-CAkey",
                              caKey, "-set_serial", "0x4B1D", "-days", "30", "-copy_extensions", "copy", "-out",
                              certificateFile});
}

testpki::CommandResult VerifySignature(const std::string& signatureFile, const std::string& dataFile,
                                       const std::string& caCertificate, const std::string& signerCertificate) {
  // The output goes to /dev/null because only the exit code and messages matter here.
  return testpki::RunOpenSsl({"cms", "-engine", "gost", "-verify", "-binary", "-inform", "DER", "-in", signatureFile,
                              "-content", dataFile, "-CAfile", caCertificate, "-certfile", signerCertificate,
                              "-purpose", "any", "-out", "/dev/null"});
}

std::string FileBytes(const std::string& path) { return testsupport::ReadBytes(path); }

}  // namespace keytest
