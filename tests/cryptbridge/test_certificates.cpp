/*
 * Makes the certificate material for the bridge tests on first use and keeps it in function-local
 * statics. Every file lives in one temporary directory. A self-signed GOST CA is made with
 * `openssl req -x509`, and the fixed certificates are issued by it through `req -new` and `x509
 * -req`. Each accessor runs the command line once and returns the same object afterwards. The
 * subject and key algorithm texts expected from Message-PRO are filled in by hand. ValidityOf
 * reads a certificate's dates back through `openssl x509` and converts them to FILETIME values.
 */
#include "test_certificates.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>

#include "compat/text1251.h"
#include "pse_testing/openssl_cli.h"
#include "pse_testing/test_pki.h"
#include "temp_dir.h"

namespace bridgetest {
namespace {

// Seconds from 1601-01-01 to 1970-01-01 UTC, the offset between FILETIME's epoch and Unix time.
constexpr std::int64_t kUnixEpochInFileTimeSeconds = 11'644'473'600;

// A run of the openssl command line that the test needs to succeed.
std::string OpenSsl(const std::vector<std::string>& arguments) {
  const testpki::CommandResult run = testpki::RunOpenSsl(arguments);
  // A failed run is recorded, but its output is still returned.
  EXPECT_EQ(run.exit_code, 0) << run.output;
  return run.output;
}

std::string InMaterial(const std::string& name) { return (MaterialDirectory() / name).string(); }

// A key of the kind ("gost2012_512", "gost2012_256", "rsa:2048") with a
// certificate of the CA for it, with the extensions of an extension file's lines.
CliCertificate IssueWithCli(const std::string& name, const std::string& keyKind, const std::string& subject,
                            const std::string& serial, const std::string& extensions = "") {
  // Subject, serial and key algorithm start empty; the callers fill in the texts they expect.
  CliCertificate made{InMaterial(name + ".cer"), InMaterial(name + ".key"), "", "", ""};
  const std::string request = InMaterial(name + ".req");
  std::vector<std::string> newRequest{"req", "-engine", "gost", "-new", "-newkey", keyKind};
  // Only GOST key kinds take a parameter set; "rsa:2048" gets none.
  if (keyKind.starts_with("gost")) newRequest.insert(newRequest.end(), {"-pkeyopt", "paramset:A"});
  // -nodes leaves the key unencrypted; -utf8 makes openssl read the subject, including Cyrillic,
  // as UTF-8.
  newRequest.insert(newRequest.end(), {"-nodes", "-utf8", "-subj", subject, "-keyout", made.key, "-out", request});
  OpenSsl(newRequest);
  std::vector<std::string> issue{"x509", "-engine", "gost", "-req", "-in", request, "-CA", CliCa().file, "-CAkey",
                                 CliCa().key, "-set_serial", "0x" + serial, "-days", "30", "-out", made.file};
  // Without extension lines no extension file is written or passed.
  if (!extensions.empty()) {
    const std::string extensionFile = InMaterial(name + ".ext");
    testsupport::WriteBytes(extensionFile, extensions);
    issue.insert(issue.end(), {"-extfile", extensionFile});
  }
  OpenSsl(issue);
  // Stored without the "0x" prefix given to openssl.
  made.serial = serial;
  return made;
}

std::string WithoutLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// "Dec 13 04:32:39 2026 GMT" as a FILETIME value.
FileTimeValue FileTimeOf(const std::string& text) {
  std::tm parts{};
  // The format stops before " GMT", and timegm reads the parts as UTC. For "Jan 1 00:00:00 1970
  // GMT": 0 + 11644473600 seconds, times 10^7, gives 116444736000000000.
  EXPECT_NE(strptime(text.c_str(), "%b %d %H:%M:%S %Y", &parts), nullptr) << text;
  return static_cast<FileTimeValue>(timegm(&parts) + kUnixEpochInFileTimeSeconds) * 10'000'000;
}

// The text after "notBefore=" or "notAfter=" of the openssl command line.
std::string DateText(const std::string& certificate, const char* option) {
  const std::string line = WithoutLineEnd(OpenSsl({"x509", "-noout", option, "-in", certificate}));
  // For "notAfter=Dec 13 04:32:39 2026 GMT" the date text follows the first '='.
  return line.substr(line.find('=') + 1);
}

}  // namespace

const std::filesystem::path& MaterialDirectory() {
  static const testsupport::TempDir directory;
  return directory.path();
}

const CliCertificate& CliCa() {
  // The lambda runs once, on the first call. The stored subject is in Message-PRO's comma form,
  // while -subj takes the slash form of the same names. The CA is valid for 3650 days.
  static const CliCertificate ca = [] {
    CliCertificate made{InMaterial("ca.cer"), InMaterial("ca.key"), "C=RU, O=Bridge Test CA, CN=Bridge Test CA", "",
                        "GOST R 34.10-2012 with 512 bit modulus"};
    OpenSsl({"req", "-engine", "gost", "-x509", "-newkey", "gost2012_512", "-pkeyopt", "paramset:A", "-nodes",
             "-subj", "/C=RU/O=Bridge Test CA/CN=Bridge Test CA", "-days", "3650", "-keyout", made.key, "-out",
             made.file});
    return made;
  }();
  return ca;
}

// Built the same way for the -subj argument and for the expected subject, so the two match.
std::string Locality() { return "Settlement of " + std::string(90, 'L'); }

const CliCertificate& Gost512Certificate() {
  static const CliCertificate made = [] {
    // Serial 7E57CE4711, with key usage and extended key usage written through an extension file.
    CliCertificate issued = IssueWithCli(
        "gost512", "gost2012_512",
        std::string("/C=") + kCountry + "/ST=" + kStateOrProvince + "/L=" + Locality() + "/O=" + kOrganization +
            "/OU=" + kOrganizationalUnit + "/title=" + kTitle + "/CN=" + kCommonName + "/emailAddress=" + kEmailAddress,
        "7E57CE4711", "keyUsage = digitalSignature, keyEncipherment\nextendedKeyUsage = clientAuth, emailProtection\n");
    // Converted to Windows-1251 because of the Cyrillic common name; the attributes follow the
    // order given in -subj.
    issued.subject = compat::Utf8ToCp1251(std::string("C=") + kCountry + ", ST=" + kStateOrProvince +
                                          ", L=" + Locality() + ", O=" + kOrganization + ", OU=" +
                                          kOrganizationalUnit + ", title=" + kTitle + ", CN=" + kCommonName +
                                          ", emailAddress=" + kEmailAddress);
    issued.keyAlgorithm = "GOST R 34.10-2012 with 512 bit modulus";
    return issued;
  }();
  return made;
}

const CliCertificate& Gost256Certificate() {
  static const CliCertificate made = [] {
    CliCertificate issued = IssueWithCli("gost256", "gost2012_256", "/C=RU/O=Test Organization/CN=GOST 256 user",
                                         "0A0B0C");
    issued.subject = "C=RU, O=Test Organization, CN=GOST 256 user";
    issued.keyAlgorithm = "GOST R 34.10-2012 with 256 bit modulus";
    return issued;
  }();
  return made;
}

const CliCertificate& RsaCertificate() {
  static const CliCertificate made = [] {
    CliCertificate issued = IssueWithCli("rsa", "rsa:2048", "/C=RU/O=Test Organization/CN=RSA user", "01F2");
    issued.subject = "C=RU, O=Test Organization, CN=RSA user";
    issued.keyAlgorithm = "rsaEncryption";
    return issued;
  }();
  return made;
}

IssuedCertificate CertificateValidBetween(long fromDays, long toDays) {
  // Shared by all calls; the first call gets 0x101, formatted as "0101" (at least four uppercase
  // hex digits), and its file is named "valid-257".
  static std::atomic<long> serial = 0x100;
  const long number = ++serial;
  // Calling CliCa makes the CA first if it does not exist yet.
  const testpki::Credentials ca{CliCa().file, CliCa().key};
  char hexadecimal[32];
  std::snprintf(hexadecimal, sizeof hexadecimal, "%04lX", number);
  // The key is a 256-bit GOST key; the two day counts become the validity period relative to now.
  return {testpki::Issue(ca, MaterialDirectory(), "valid-" + std::to_string(number), testpki::KeyKind::kGost256,
                         number, {fromDays, toDays})
              .certificate,
          hexadecimal};
}

CertificateValidity ValidityOf(const std::string& certificate) {
  const std::string from = DateText(certificate, "-startdate");
  const std::string to = DateText(certificate, "-enddate");
  return {FileTimeOf(from), FileTimeOf(to), from, to};
}

}  // namespace bridgetest
