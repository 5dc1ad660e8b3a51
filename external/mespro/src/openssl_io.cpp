/*
 * Reads and writes files and encodings for the library. Caller paths go through pse::CallerPath
 * after a null check; whole files are read or written with a caller-chosen failure status. CMS
 * messages are decoded and encoded in the configured format, and directory listings come back
 * sorted.
 */
#include "openssl_io.h"

#include "pse/carrier_path.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace mespro {

namespace fs = std::filesystem;

fs::path CallerPath(const char* text) {
  if (text == nullptr) Fail(status::kNullArgument);
  return pse::CallerPath(text);
}

std::string ReadFileOr(const fs::path& file, int failure) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) Fail(failure);
  return bytes;
}

void WriteFileOr(const fs::path& file, std::string_view bytes, int failure) {
  // trunc replaces any earlier content of the file.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checking after close makes a failed final flush count as a failed write.
  if (!out) Fail(failure);
}

pse::CmsPtr DecodeMessage(std::string_view bytes, int format) {
  pse::CmsPtr message;
  // Format 3 tries only PEM, 1 only DER, and 0 or any other value tries DER first and PEM when DER
  // gives nothing.
  if (format != 3) {
    if (pse::BioPtr der = pse::MemoryReader(bytes)) message.reset(d2i_CMS_bio(der.get(), nullptr));
  }
  if (!message && format != 1) {
    if (pse::BioPtr pem = pse::MemoryReader(bytes)) message.reset(PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr));
  }
  // Failed attempts leave errors on OpenSSL's queue; they are cleared and the caller decides what
  // a null message means.
  ERR_clear_error();
  return message;
}

std::string EncodeMessage(CMS_ContentInfo* message, int format) {
  std::string der = Der(message, i2d_CMS_ContentInfo);
  // Only format 3 produces PEM; every other format returns the DER.
  if (format != 3) return der;
  pse::BioPtr out(BIO_new(BIO_s_mem()));
  // "PKCS7" rather than "CMS": older readers of PKCS#7 know only this label, and
  // OpenSSL reads both.
  if (!out || PEM_write_bio(out.get(), "PKCS7", "", reinterpret_cast<const unsigned char*>(der.data()),
                            static_cast<long>(der.size())) <= 0) {
    Fail(status::kEncodingFailed);
  }
  return pse::MemoryContents(out.get());
}

pse::CertificatePtr LoadCertificateFile(const fs::path& file, int failure) {
  pse::CertificatePtr certificate = DecodeCertificate(ReadFileOr(file, failure));
  if (!certificate) Fail(failure);
  return certificate;
}

std::vector<fs::path> FilesOf(const fs::path& directory, int failure) {
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code overloads keep the loop from throwing; it stops at the first error, which then
  // becomes failure.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) Fail(failure);
  // Sorting gives name order whatever order the directory is read in.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace mespro
