// Files and encodings as this library reads and writes them: paths from the caller,
// whole files, messages in the configured format, DER of any object.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pse/encoded_objects.h"
#include "pse/openssl_ptr.h"
#include "status.h"

namespace mespro {

using pse::DecodeCertificate;
using pse::DecodeCrl;
using pse::DecodeRequest;
using pse::ReadWholeFile;

// A path from the caller: backslashes are separators, as in Windows settings.
// Throws kNullArgument for null.
std::filesystem::path CallerPath(const char* text);

// Throws `failure` when the file cannot be read.
std::string ReadFileOr(const std::filesystem::path& file, int failure);

// Writes the whole file; throws `failure` when that fails.
void WriteFileOr(const std::filesystem::path& file, std::string_view bytes, int failure);

// A CMS message in the format (0 DER or PEM, 1 DER, 3 PEM), or null.
pse::CmsPtr DecodeMessage(std::string_view bytes, int format);
// DER, or PEM under "PKCS7" for format 3. Throws kEncodingFailed.
std::string EncodeMessage(CMS_ContentInfo* message, int format);

// Throws `failure` when the file cannot be read or decoded.
pse::CertificatePtr LoadCertificateFile(const std::filesystem::path& file, int failure);

// The regular files of a directory, in name order; throws `failure` when it cannot be listed.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& directory, int failure);

// DER of an object through its i2d function. Throws kEncodingFailed.
template <class Object>
std::string Der(const Object* object, int (*encode)(const Object*, unsigned char**)) {
  unsigned char* der = nullptr;
  int size = encode(object, &der);
  pse::OpenSslBytesPtr owned(der);
  if (size <= 0) Fail(status::kEncodingFailed);
  return std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(size));
}

}  // namespace mespro
