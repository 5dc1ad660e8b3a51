/*
 * Drives the openssl command line as the other party of CMS enveloping, working on fixed file
 * names inside a single folder. Encrypt writes the plain text to a file, runs `cms -encrypt` into
 * a DER envelope and reads it back. Decrypt writes the envelope, runs `cms -decrypt` with the
 * recipient's certificate and key, and reads the output. ContentCipher prints the envelope's
 * structure and extracts the cipher name. Every call rewrites the shared files, so each call is
 * complete in itself and two calls must not overlap.
 */
#include "openssl_envelopes.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace contexttest {
namespace {

std::vector<std::string> Command(const CipherNames& cipher, std::vector<std::string> arguments) {
  // The engine option goes right after the subcommand: {"cms", "-encrypt", …} becomes {"cms",
  // "-engine", "gost", "-encrypt", …}.
  if (cipher.engine) arguments.insert(arguments.begin() + 1, {"-engine", "gost"});
  return arguments;
}

}  // namespace

std::string OpenSslEnvelopes::Encrypt(const std::string& plain, const std::string& certificate,
                                      const CipherNames& cipher) const {
  testsupport::WriteBytes(File("plain.in"), plain);
  const testpki::CommandResult result = testpki::RunOpenSsl(
      Command(cipher, {"cms", "-encrypt", "-binary", cipher.openssl, "-in", File("plain.in"), "-outform", "DER",
                       "-out", File("envelope.der"), certificate}));
  EXPECT_EQ(result.exit_code, 0) << result.output;
  // When openssl fails, the EXPECT records the failure, the test continues, and it gets an empty
  // envelope.
  return result.exit_code == 0 ? testsupport::ReadBytes(File("envelope.der")) : "";
}

testpki::CommandResult OpenSslEnvelopes::Decrypt(const std::string& message, const std::string& certificate,
                                                 const std::string& key, const CipherNames& cipher,
                                                 std::string& plain) const {
  testsupport::WriteBytes(File("envelope.der"), message);
  // Removing the old output means a failed run cannot hand back content left over from an earlier
  // call.
  std::filesystem::remove(File("plain.out"));
  testpki::CommandResult result = testpki::RunOpenSsl(
      Command(cipher, {"cms", "-decrypt", "-binary", "-inform", "DER", "-in", File("envelope.der"), "-recip",
                       certificate, "-inkey", key, "-out", File("plain.out")}));
  plain = testsupport::ReadBytes(File("plain.out"));
  return result;
}

std::string OpenSslEnvelopes::ContentCipher(const std::string& message, const CipherNames& cipher) const {
  testsupport::WriteBytes(File("envelope.der"), message);
  const std::string printed =
      testpki::RunOpenSsl(Command(cipher, {"cms", "-cmsout", "-print", "-inform", "DER", "-in", File("envelope.der")}))
          .output;
  constexpr std::string_view kAlgorithm = "algorithm: ";
  const std::size_t section = printed.find("contentEncryptionAlgorithm:");
  const std::size_t algorithm = printed.find(kAlgorithm, section);
  // Without the section heading or the algorithm line, the whole printout is returned, so a failed
  // comparison shows it.
  if (section == std::string::npos || algorithm == std::string::npos) return printed;
  const std::size_t start = algorithm + kAlgorithm.size();
  // The text runs up to the end of the line, for example "aes-256-cbc (2.16.840.1.101.3.4.1.42)".
  // With no newline, the subtraction is very large and substr takes the rest of the text.
  return printed.substr(start, printed.find('\n', start) - start);
}

}  // namespace contexttest
