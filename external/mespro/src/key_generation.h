// New key pairs in a carrier, and certificate requests for them.
#pragma once

namespace mespro {

// See NewKeysGenerationEx in mespro.h.
void GenerateKeyPair(const char* pse_path, const char* pse_password, const char* key_file, const char* key_password,
                     const char* request_file);

// See MakePSECertificateRequestEx in mespro.h.
void MakeRequestForKey(const char* request_file, const char* pse_path, const char* key_file,
                       const char* signing_pse_path, const char* signing_key_file, int option,
                       const char* signer_certificate);

}  // namespace mespro
