// What the two halves of the fake provider share: the identity half, built
// once per variant, and the operations half, shared by the variants that
// fulfil the whole contract.
#pragma once

#include <cstdint>

#include "cipherhub/interface/crypto_records.h"

namespace fake {

// The language the dispatcher gave as provider parameter 4 (tag 0 until then).
LanguageInfo GivenLanguage();

// Writes a NUL-terminated text of at most errLen - 1 characters.
void WriteError(char* err, std::int32_t errLen, const char* text);

}  // namespace fake

// What tests ask the fake provider, through dlsym on the loaded module.
#pragma GCC visibility push(default)
extern "C" {
// How often the CPAPI_ function of that name was called (CPAPI_FreeMemory with
// a null block counts as "CPAPI_FreeMemory(null)").
int FakeProvider_CallCount(const char* function);
// The settings file and parent window of the last call that took them.
const char* FakeProvider_LastSettingsFile();
void* FakeProvider_LastParentWindow();
// The key storage kind and certificate file of the last certificate installation.
std::int32_t FakeProvider_LastKeyStorageKind();
const char* FakeProvider_LastCertificateFile();
}
#pragma GCC visibility pop
