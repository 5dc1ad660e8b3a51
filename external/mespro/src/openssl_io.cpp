#include "openssl_io.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

namespace mespro {
namespace {

namespace fs = std::filesystem;

pse::BioPtr MemoryReader(std::string_view bytes) {
  if (bytes.size() > INT_MAX) return nullptr;
  return pse::BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

std::string BioContents(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// Tries DER first and PEM second: a PEM text never decodes as DER, and DER never
// carries the PEM markers.
template <class Object, class Free>
std::unique_ptr<Object, Free> DecodeEither(std::string_view bytes, Object* (*from_der)(BIO*, Object**),
                                           Object* (*from_pem)(BIO*, Object**, pem_password_cb*, void*)) {
  if (pse::BioPtr der = MemoryReader(bytes)) {
    if (Object* object = from_der(der.get(), nullptr)) return std::unique_ptr<Object, Free>(object);
  }
  ERR_clear_error();
  pse::BioPtr pem = MemoryReader(bytes);
  Object* object = pem ? from_pem(pem.get(), nullptr, nullptr, nullptr) : nullptr;
  ERR_clear_error();
  return std::unique_ptr<Object, Free>(object);
}

}  // namespace

fs::path CallerPath(const char* text) {
  if (text == nullptr) Fail(status::kNullArgument);
  std::string path(text);
  std::replace(path.begin(), path.end(), '\\', '/');
  return fs::path(path);
}

bool ReadWholeFile(const fs::path& file, std::string& bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kLargestInputFile || ec) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string ReadFileOr(const fs::path& file, int failure) {
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) Fail(failure);
  return bytes;
}

void WriteFileOr(const fs::path& file, std::string_view bytes, int failure) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) Fail(failure);
}

pse::CmsPtr DecodeMessage(std::string_view bytes, int format) {
  pse::CmsPtr message;
  if (format != 3) {
    if (pse::BioPtr der = MemoryReader(bytes)) message.reset(d2i_CMS_bio(der.get(), nullptr));
  }
  if (!message && format != 1) {
    if (pse::BioPtr pem = MemoryReader(bytes)) message.reset(PEM_read_bio_CMS(pem.get(), nullptr, nullptr, nullptr));
  }
  ERR_clear_error();
  return message;
}

std::string EncodeMessage(CMS_ContentInfo* message, int format) {
  std::string der = Der(message, i2d_CMS_ContentInfo);
  if (format != 3) return der;
  pse::BioPtr out(BIO_new(BIO_s_mem()));
  // "PKCS7" rather than "CMS": older readers of PKCS#7 know only this label, and
  // OpenSSL reads both.
  if (!out || PEM_write_bio(out.get(), "PKCS7", "", reinterpret_cast<const unsigned char*>(der.data()),
                            static_cast<long>(der.size())) <= 0) {
    Fail(status::kEncodingFailed);
  }
  return BioContents(out.get());
}

pse::CertificatePtr DecodeCertificate(std::string_view bytes) {
  return DecodeEither<X509, pse::FreeWith<X509_free>>(bytes, d2i_X509_bio, PEM_read_bio_X509);
}

pse::CrlPtr DecodeCrl(std::string_view bytes) {
  return DecodeEither<X509_CRL, pse::FreeWith<X509_CRL_free>>(bytes, d2i_X509_CRL_bio, PEM_read_bio_X509_CRL);
}

pse::RequestPtr DecodeRequest(std::string_view bytes) {
  return DecodeEither<X509_REQ, pse::FreeWith<X509_REQ_free>>(bytes, d2i_X509_REQ_bio, PEM_read_bio_X509_REQ);
}

pse::CertificatePtr LoadCertificateFile(const fs::path& file, int failure) {
  pse::CertificatePtr certificate = DecodeCertificate(ReadFileOr(file, failure));
  if (!certificate) Fail(failure);
  return certificate;
}

std::vector<fs::path> FilesOf(const fs::path& directory, int failure) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) Fail(failure);
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace mespro
