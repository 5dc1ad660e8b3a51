// Files and encodings both libraries read: certificates, CRLs and requests in DER or
// PEM, and whole files up to a bound.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pse/openssl_ptr.h"

namespace pse {

// Nothing either library reads is this large; the bound keeps a wrong path from
// exhausting memory.
inline constexpr std::uintmax_t kLargestInputFile = 256ull << 20;

// False when the file cannot be read or is larger than kLargestInputFile.
bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes);

// DER or PEM; null when the bytes are neither.
CertificatePtr DecodeCertificate(std::string_view bytes);
CrlPtr DecodeCrl(std::string_view bytes);
RequestPtr DecodeRequest(std::string_view bytes);

// A memory BIO over the bytes (null when they exceed INT_MAX).
BioPtr MemoryReader(std::string_view bytes);

// The contents of a memory BIO.
std::string MemoryContents(BIO* bio);

}  // namespace pse
