// CPAPI_GenerateNewKey: where the key generation takes its parameters from
// (a record, or a callback followed by the record) and in which mode it runs.
#include <mutex>

#include "cipherhub/interface/provider_api.h"
#include "cryptbridge/frame/call_language.h"
#include "cryptbridge/frame/code_address.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/settings_load.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/key_api.h"
#include "cryptbridge/keys/key_generation.h"
#include "cryptbridge/keys/key_parameters.h"
#include "cryptbridge/resources/message_ids.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

// Any one of these bits is enough to accept generationFlags; other bits beside them pass
// unchecked, but a value with only other bits is refused.
constexpr std::int32_t kKnownGenerationFlags = kKeyGenConfirmPassword | kKeyGenChangePassword | kKeyGenOverwrite;

// callback(provider, argument, null, 0, out pointer, out int, err, errLen): nonzero when the record is ready.
using KeyGenCallback = std::int32_t (*)(CpdProviderHandle, void*, void*, std::int32_t, void**, std::int32_t*, char*,
                                        std::int32_t);

// What CPAPI_GenerateNewKey was given to find its parameters.
struct ParameterSource {
  CpdProviderHandle provider;
  // kKeyGenFromRecord or kKeyGenFromCallback; ReadParameters refuses any other value and names it
  // in the message.
  std::int32_t initKind;
  // Checked with IsCodeAddress before it is cast and called.
  void* callback;
  void* callbackArgument;
  // Read as a KeyGenParams record in both modes; in callback mode, only after the callback has
  // returned nonzero.
  const void* record;
};

// The callback's output pointer and value are not read here. Once the callback returns nonzero,
// the record given to CPAPI_GenerateNewKey is read.
bool ReadThroughCallback(const ParameterSource& source, winsupport::Language language, const ErrorBuffer& err,
                         KeyGenOrder& order) {
  if (!IsCodeAddress(source.callback)) {
    WriteMessageIn(err, language, kMsgWrongCallbackAddress);
    return false;
  }
  void* outPointer = nullptr;
  std::int32_t outValue = 0;
  const auto callback = reinterpret_cast<KeyGenCallback>(source.callback);
  // A zero return fails without a message of this module, leaving whatever text the callback wrote
  // into err.
  if (callback(source.provider, source.callbackArgument, nullptr, 0, &outPointer, &outValue, err.text, err.length) ==
      0) {
    return false;
  }
  std::int32_t refusedTag = 0;
  if (ReadKeyGenRecord(source.record, order, refusedTag)) return true;
  // Unlike record mode, a refused record here gives a general message without the refused tag.
  WriteMessageIn(err, language, kMsgWrongCallbackOutputParameters);
  return false;
}

bool ReadParameters(const ParameterSource& source, winsupport::Language language, const ErrorBuffer& err,
                    KeyGenOrder& order) {
  switch (source.initKind) {
    case kKeyGenFromRecord: {
      std::int32_t refusedTag = 0;
      if (ReadKeyGenRecord(source.record, order, refusedTag)) return true;
      // The message carries the refused tag, which is 0 when the record was null.
      WriteMessageIn(err, language, kMsgKeyGenerationModeNotSupported, static_cast<long>(refusedTag));
      return false;
    }
    case kKeyGenFromCallback:
      return ReadThroughCallback(source, language, err, order);
    default:
      WriteMessageIn(err, language, kMsgParameterRequestModeNotSupported, static_cast<long>(source.initKind));
      return false;
  }
}

// The algorithm settings may have changed since the provider was initialized.
void ReloadAlgorithmSettings(const char* settingsFile) {
  // A null or empty settings file keeps the algorithm settings as they were loaded.
  if (settingsFile == nullptr || *settingsFile == '\0') return;
  // Locked and released here, before GuardVendorCall, because GenerateKeys takes the same mutex
  // later.
  std::lock_guard lock(ProviderMutex());
  ReadAlgorithmSettings(SettingsFile(settingsFile), Provider().settings, false);
}

}  // namespace

extern "C" {

// Returns a KeyGenResult. The unnamed parameters are not read here.
std::int32_t CPAPI_GenerateNewKey(CpdProviderHandle provider, std::uint16_t primaryLanguage,
                                  std::uint16_t subLanguage, std::uint16_t resourceSubLanguage, void*,
                                  std::int32_t generationFlags, std::int32_t initKind, void* callback, void*,
                                  void* callbackArgument, const char* settingsFile, void* parameters, std::int32_t,
                                  void*, void*, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  // Emptied first, so a successful call leaves no stale text in the caller's buffer.
  error.Clear();
  const winsupport::Language language = CallLanguage(primaryLanguage, subLanguage, resourceSubLanguage);
  // Zero is read as kKeyGenConfirmPassword alone.
  if (generationFlags == 0) generationFlags = kKeyGenConfirmPassword;
  if ((generationFlags & kKnownGenerationFlags) == 0) {
    WriteMessageIn(error, language, kMsgKeyGenerationModeNotSupported, static_cast<long>(generationFlags));
    return kKeyGenFailed;
  }
  ReloadAlgorithmSettings(settingsFile);
  const ParameterSource source{provider, initKind, callback, callbackArgument, parameters};
  // kKeyGenFailed is handed to GuardVendorCall as the value for a failed call.
  return GuardVendorCall(error, static_cast<std::int32_t>(kKeyGenFailed), [&]() -> std::int32_t {
    // The order lives only inside the lambda, so its destructor wipes the passwords before the
    // call returns.
    KeyGenOrder order;
    if (!ReadParameters(source, language, error, order)) return kKeyGenFailed;
    return GenerateKeys(order, generationFlags, language, error);
  });
}

}  // extern "C"
