// The fake provider's identity, with the variant's compile definitions:
// FAKE_PROVIDER_ID, FAKE_PROVIDER_NAME, FAKE_USAGE_MODE, FAKE_PROTOCOL_VERSION,
// FAKE_NULL_NAME, and FAKE_WITHOUT_<FUNCTION> for a required function the
// variant leaves out. With FAKE_PROVIDER_LOAD_RECORD naming a file, the
// module appends "loaded <name>" to it when it is loaded and "unloaded <name>"
// when it is unloaded.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "cipherhub/interface/provider_api.h"
#include "fake_provider.h"

namespace fake {
namespace {

std::mutex languageMutex;
LanguageInfo language{};

void RecordLoad(const char* event) {
  const char* path = std::getenv("FAKE_PROVIDER_LOAD_RECORD");
  if (path == nullptr) return;
  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path, "a"), &std::fclose);
  if (file) std::fprintf(file.get(), "%s %s\n", event, FAKE_PROVIDER_NAME);
}

struct LoadWitness {
  LoadWitness() { RecordLoad("loaded"); }
  ~LoadWitness() { RecordLoad("unloaded"); }
} loadWitness;

}  // namespace

LanguageInfo GivenLanguage() {
  std::lock_guard lock(languageMutex);
  return language;
}

void WriteError(char* err, std::int32_t errLen, const char* text) {
  if (err == nullptr || errLen <= 0) return;
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(errLen) - 1);
  std::memcpy(err, text, n);
  err[n] = '\0';
}

}  // namespace fake

extern "C" {

#ifndef FAKE_WITHOUT_GET_PROVIDER_ID
std::int32_t CPAPI_GetProviderId(void*, std::uint32_t, void*, void*, char*, std::int32_t) { return FAKE_PROVIDER_ID; }
#endif

#ifndef FAKE_WITHOUT_GET_PROVIDER_USAGE_MODE
std::int32_t CPAPI_GetProviderUsageMode(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return FAKE_USAGE_MODE;
}
#endif

#ifndef FAKE_WITHOUT_GET_PROVIDER_NAME
const char* CPAPI_GetProviderName(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
#ifdef FAKE_NULL_NAME
  return nullptr;
#else
  return FAKE_PROVIDER_NAME;
#endif
}
#endif

#ifndef FAKE_WITHOUT_GET_PROVIDER_VERSION
std::int32_t CPAPI_GetProviderVersion(void*, std::uint32_t, void*, void*, char*, std::int32_t) {
  return FAKE_PROTOCOL_VERSION;
}
#endif

#ifndef FAKE_WITHOUT_SET_PROVIDER_PARAM
std::int32_t CPAPI_SetProviderParam(std::uint32_t paramId, void* value, void*, void*, char* err, std::int32_t errLen) {
  if (paramId != kCpdParamLanguage || value == nullptr) {
    fake::WriteError(err, errLen, "Provider parameter not supported");
    return 0;
  }
  std::lock_guard lock(fake::languageMutex);
  std::memcpy(&fake::language, value, sizeof fake::language);
  return 1;
}
#endif

}  // extern "C"
