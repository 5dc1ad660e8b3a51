// Where a Message-PRO context takes its key carrier, certificates and
// passwords from: the settings file, a parameter record, or a callback
// followed by the record.
#pragma once

#include <cstdint>
#include <string>

#include "cipherhub/interface/crypto_records.h"
#include "cryptbridge/contexts/context_records.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// Initialization kinds of CPAPI_NewCryptoContext.
enum ContextInitKind : std::int32_t { kInitFromSettings = 2, kInitFromRecord = 4, kInitFromCallback = 5 };

// callback(provider, argument, null, 0, out pointer, out int, err, errLen): nonzero when done.
using ContextCallback = std::int32_t (*)(CpdProviderHandle, void*, void*, std::int32_t, void**, std::int32_t*, char*,
                                         std::int32_t);

struct ContextParameters {
  std::string psePath;
  std::string caFile;
  std::string crlFile;
  std::string keyFile;
  std::string certificateFile;
  std::string keyPassword;
  std::string psePassword;

  ContextParameters() = default;
  ContextParameters(const ContextParameters&) = delete;
  ContextParameters& operator=(const ContextParameters&) = delete;
  // Passwords leave memory with the parameters.
  ~ContextParameters();
};

// What CPAPI_NewCryptoContext was given to find the parameters.
struct ParameterSource {
  std::int32_t usageMode;
  std::int32_t initKind;
  CpdProviderHandle provider;
  void* callback;
  void* callbackArgument;
  const char* settingsFile;
  const void* record;
};

// Checks that the callback is code and calls it; false with its reason, or
// with 0xC00003EE when it refused without one.
bool CallParameterCallback(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, void** out, std::int32_t* outSize);

// Reads the parameters of a Message-PRO context; false with the message
// (in the context's language) in err.
bool ReadContextParameters(const ParameterSource& source, winsupport::Language language,
                           const winsupport::ErrorBuffer& err, ContextParameters& parameters);

}  // namespace cryptbridge
