// Writing one OpenSSL object as a PEM file.
#pragma once

#include <openssl/bio.h>

#include <filesystem>

#include "openssl_handles.h"

namespace demo {

// Replaces the file with the object in PEM form, e.g. WritePem(path, certificate, PEM_write_bio_X509).
template <class Object>
void WritePem(const std::filesystem::path& path, const Object* object, int (*write)(BIO*, const Object*)) {
  BioPtr file(BIO_new_file(path.c_str(), "w"));
  Check(file != nullptr, "open PEM file");
  Check(write(file.get(), object) == 1 && BIO_flush(file.get()) == 1, "write PEM file");
}

}  // namespace demo
