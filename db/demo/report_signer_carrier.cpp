/*
 * Puts the report signer's key on a fresh key carrier together with its certificate, and writes
 * the carrier's random password beside it. WriteReportSignerCarrier first erases and removes any
 * old carrier. It then creates a new carrier with a password drawn from OpenSSL, stores the key,
 * adds the certificate as a PEM file, and lastly writes the password to a file only its owner can
 * read.
 */
#include "report_signer_carrier.h"

#include <fcntl.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "openssl_handles.h"
#include "pem_file.h"
#include "pse/key_carrier.h"
#include "pse/secret_bytes.h"

namespace demo {
namespace {

namespace fs = std::filesystem;

// 16 random bytes give a 32-character lowercase hex password.
constexpr std::size_t kPasswordBytes = 16;

pse::SecretBytes RandomPassword() {
  pse::SecretBytes raw(kPasswordBytes);
  Check(RAND_bytes(raw.data(), static_cast<int>(raw.size())) == 1, "RAND_bytes");
  static constexpr char kDigits[] = "0123456789abcdef";
  pse::SecretBytes text;
  text.reserve(raw.size() * 2);
  // Each byte becomes two hex digits, high nibble first: byte 0xA7 gives "a7".
  for (unsigned char byte : raw) {
    text.push_back(static_cast<unsigned char>(kDigits[byte >> 4]));
    text.push_back(static_cast<unsigned char>(kDigits[byte & 15]));
  }
  return text;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A new file that only its owner may read, whatever the umask or an older file's mode.
void WriteOwnerOnlyFile(const fs::path& path, const pse::SecretBytes& bytes) {
  // Removing first lets O_EXCL succeed. O_EXCL with O_NOFOLLOW then refuses any file or symbolic
  // link that is at the path by the time of the open.
  fs::remove(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  std::unique_ptr<std::FILE, FileCloser> file(fdopen(fd, "w"));
  if (!file) {
    close(fd);
    throw std::runtime_error("cannot write " + path.string());
  }
  // fclose takes the FILE out of the unique_ptr, so it is closed once and its result is checked,
  // since buffered data may only be written out at close. If an earlier step fails, the unique_ptr
  // closes the file instead.
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                       std::fputc('\n', file.get()) != EOF && std::fclose(file.release()) == 0;
  if (!written) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void WriteReportSignerCarrier(const fs::path& directory, EVP_PKEY* key, X509* certificate) {
  const fs::path carrier = directory / kReportSignerCarrier;
  // The old carrier's key objects are overwritten before they go.
  if (pse::HoldsKeyObjects(carrier)) pse::EraseCarrier(carrier);
  // Whatever is left of the old carrier directory goes, so Create starts from no directory at all.
  fs::remove_all(carrier);
  const pse::SecretBytes password = RandomPassword();
  pse::KeyCarrier::Create(carrier, password).StoreKey(key, nullptr, fs::path());
  WritePem(carrier / "cert_main.pem", certificate, PEM_write_bio_X509);
  // The password file comes last, once the carrier holds both key and certificate.
  WriteOwnerOnlyFile(directory / kReportSignerPasswordFile, password);
}

}  // namespace demo
