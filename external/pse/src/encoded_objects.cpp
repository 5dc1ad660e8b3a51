/*
 * Reads files and decodes certificates, CRLs and requests given as DER or PEM, returning owning
 * pointers that are null when neither form decodes. Bytes reach OpenSSL through read-only memory
 * BIOs from MemoryReader, and MemoryContents copies a memory BIO's contents back out.
 */
#include "pse/encoded_objects.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pse {
namespace {

// Tries DER first and PEM second: a PEM text never decodes as DER, and DER never
// carries the PEM markers.
template <class Object, class Free>
std::unique_ptr<Object, Free> DecodeEither(std::string_view bytes, Object* (*from_der)(BIO*, Object**),
                                           Object* (*from_pem)(BIO*, Object**, pem_password_cb*, void*)) {
  Object* object = nullptr;
  if (BioPtr der = MemoryReader(bytes)) object = from_der(der.get(), nullptr);
  if (object == nullptr) {
    // A second BIO is needed because the failed DER attempt has already consumed input from the
    // first.
    if (BioPtr pem = MemoryReader(bytes)) object = from_pem(pem.get(), nullptr, nullptr, nullptr);
  }
  // A failed DER attempt leaves errors queued even when PEM then succeeds, so the queue is cleared
  // on every path.
  ERR_clear_error();
  return std::unique_ptr<Object, Free>(object);
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes) {
  std::error_code ec;
  // Size is checked before reading. If file_size fails it returns the largest value, which exceeds
  // the limit, so that case returns false as well.
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kLargestInputFile || ec) {
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Only a stream failure counts: reaching end of file sets eofbit and failbit, not badbit.
  return !in.bad();
}

CertificatePtr DecodeCertificate(std::string_view bytes) {
  return DecodeEither<X509, FreeWith<X509_free>>(bytes, d2i_X509_bio, PEM_read_bio_X509);
}

CrlPtr DecodeCrl(std::string_view bytes) {
  return DecodeEither<X509_CRL, FreeWith<X509_CRL_free>>(bytes, d2i_X509_CRL_bio, PEM_read_bio_X509_CRL);
}

RequestPtr DecodeRequest(std::string_view bytes) {
  return DecodeEither<X509_REQ, FreeWith<X509_REQ_free>>(bytes, d2i_X509_REQ_bio, PEM_read_bio_X509_REQ);
}

BioPtr MemoryReader(std::string_view bytes) {
  // BIO_new_mem_buf takes an int length, so larger inputs get no BIO and the decoders return null.
  if (bytes.size() > INT_MAX) return nullptr;
  return BioPtr(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

std::string MemoryContents(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace pse
