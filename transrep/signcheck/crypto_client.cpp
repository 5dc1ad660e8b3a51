/*
 * Talks to the crypto dispatcher module, loaded at run time, to verify and create signatures.
 * Initialize must come first: it binds the entry points, initializes the dispatcher with the
 * settings file, resolves the crypto type to a provider and opens the signing and checking
 * contexts the usage bits ask for. Check and Sign then use the provider handle and contexts it
 * stored, and answer "invalid handle" when the needed context is missing. The destructor releases
 * the contexts and the provider, and the module member unloads last.
 */
#include "signcheck/crypto_client.h"

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "compat/paths.h"
#include "compat/text1251.h"
#include "driver/data_dump.h"
#include "evtrace.h"
#include "signcheck/crypto_type.h"

namespace transrep::signcheck {

namespace {

// Russian, as the dispatcher's LanguageInfo values give it.
constexpr std::uint16_t kRussian = 0x19;
constexpr std::uint16_t kSubLanguage = 1;
constexpr std::int32_t kInitWithSettingsFile = 2;
constexpr std::int32_t kErrorBufferSize = 1024;

template <typename Function>
void Bind(const compat::Module& module, const char* name, Function& target) {
  // The raw symbol becomes the target's function-pointer type. BindEntryPoints treats a null
  // result as a missing entry point.
  target = reinterpret_cast<Function>(module.Symbol(name));
}

// Writes text into the caller's error buffer, cut to fit.
void CopyError(char* err, std::int32_t errLen, const std::string& text) {
  // Keeps room for the terminator: an errLen of 1 leaves an empty text, and longer texts are cut
  // to errLen - 1 bytes.
  if (!err || errLen <= 0) return;
  size_t n = std::min(text.size(), static_cast<size_t>(errLen - 1));
  memcpy(err, text.data(), n);
  err[n] = '\0';
}

std::string ErrorText(const char* err, std::int32_t errLen) {
  // strnlen stops at errLen, so a buffer the dispatcher left unterminated is not read past its
  // end.
  return err && errLen > 0 ? std::string(err, strnlen(err, static_cast<size_t>(errLen))) : std::string();
}

// The bytes under test go to "<trans number>.txt" for the operator to examine.
void DumpCheckedData(std::uint32_t transNum, const void* data, std::int32_t length) {
  char name[32];
  // The name is relative, so the file lands in the current folder, which Initialize sets to the
  // program's folder. An existing dump with the same number is overwritten, and empty or null data
  // gives an empty file.
  snprintf(name, sizeof name, "%d.txt", static_cast<int>(transNum));
  FILE* file = fopen(name, "wb");
  if (!file) return;
  if (data && length > 0) fwrite(data, 1, static_cast<size_t>(length), file);
  fclose(file);
}

}  // namespace

CCrypto::CCrypto(std::string dispatcherModule, std::string cryptoType, std::string settingsFile)
    : cryptoType_(std::move(cryptoType)),
      dispatcherModule_(std::move(dispatcherModule)),
      settingsFile_(std::move(settingsFile)) {}

CCrypto::~CCrypto() {
  // Contexts are released before the provider they belong to. The provider is deinitialized only
  // when its entry point is bound and a nonzero id was resolved.
  if (checkContext_) freeCryptoContext_(provider_, checkContext_, nullptr, 0, nullptr, nullptr, nullptr, 0);
  if (signContext_) freeCryptoContext_(provider_, signContext_, nullptr, 0, nullptr, nullptr, nullptr, 0);
  if (deInitCryptoProviderById_ && providerId_ != 0) {
    deInitCryptoProviderById_(static_cast<std::uint32_t>(providerId_), nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  // The dispatcher shuts its providers down itself when it is unloaded.
}

bool CCrypto::BindEntryPoints() {
  compat::ModuleLoadError loadError;
  module_ = compat::Module::Load(dispatcherModule_, &loadError);
  if (!module_) return false;
  Bind(module_, "CPDAPI_InitializeLib", initializeLib_);
  Bind(module_, "CPDAPI_UninitializeLib", uninitializeLib_);
  Bind(module_, "CPDAPI_NewCryptoContext", newCryptoContext_);
  Bind(module_, "CPDAPI_FreeCryptoContext", freeCryptoContext_);
  Bind(module_, "CPDAPI_FreeMemory", freeMemory_);
  Bind(module_, "CPDAPI_AllocMemory", allocMemory_);
  Bind(module_, "CPDAPI_CheckData", checkData_);
  Bind(module_, "CPDAPI_IsCryptoProviderSupported", isCryptoProviderSupported_);
  Bind(module_, "CPDAPI_InitCryptoProviderById", initCryptoProviderById_);
  Bind(module_, "CPDAPI_DeInitCryptoProviderById", deInitCryptoProviderById_);
  Bind(module_, "CPDAPI_SignData", signData_);
  Bind(module_, "CPDAPI_SetCertificateVerifyMode", setCertificateVerifyMode_);  // optional
  return initializeLib_ && uninitializeLib_ && newCryptoContext_ && freeCryptoContext_ && freeMemory_ &&
         allocMemory_ && checkData_ && isCryptoProviderSupported_ && initCryptoProviderById_ &&
         deInitCryptoProviderById_ && signData_;
}

bool CCrypto::Fail(char* err, std::int32_t errLen, const std::string& text) {
  // An empty text keeps whatever the dispatcher already put in err; either way, the log shows
  // err's content.
  if (!text.empty()) CopyError(err, errLen, text);
  devent(0, "ERROR: Can not load crypto %s", ErrorText(err, errLen).c_str());
  return false;
}

CpdCryptoContext CCrypto::NewContext(std::uint32_t usage, char* err, std::int32_t errLen) {
  // Usage 1 makes a signing context and 2 a checking context. On failure, the dispatcher's reason
  // is left in err and the context is null.
  return newCryptoContext_(provider_, usage, 0xFFFF, 0xFFFF, 0xFFFF, nullptr, kInitWithSettingsFile, nullptr, nullptr,
                           nullptr, nullptr, 0, nullptr, nullptr, err, errLen);
}

bool CCrypto::Initialize(char* err, std::int32_t errLen, std::int32_t usageBits) {
  signContext_ = nullptr;
  // Relative paths of the dispatcher's settings and the check dumps refer to the program's folder.
  if (chdir(compat::GetProgramDir().c_str()) != 0) devent(0, "ERROR: Can not change to the program's folder");
  if (!BindEntryPoints()) {
    devent(0, "ERROR: Can not load %s", dispatcherModule_.c_str());
    return false;
  }
  std::string notSupported = "Provider " + providerName_ + " is not supported.";
  // Texts crossing the dispatcher interface, paths included, are Windows-1251.
  std::string settingsFile = compat::Utf8ToCp1251(settingsFile_);
  if (!initializeLib_(kRussian, kSubLanguage, kSubLanguage, nullptr, kInitWithSettingsFile, nullptr, nullptr,
                      settingsFile.c_str(), nullptr, 0, nullptr, nullptr, err, errLen)) {
    return Fail(err, errLen, notSupported);
  }
  // An unknown type gives an empty name and id 0, so the support check below fails with "Provider
  // is not supported."
  ProviderChoice choice = ResolveCryptoType(cryptoType_);
  providerName_ = choice.name;
  providerId_ = choice.id;
  std::int32_t initialized = 0;
  if (!isCryptoProviderSupported_(providerName_.c_str(), &initialized)) {
    return Fail(err, errLen, "Provider " + providerName_ + " is not supported.");
  }
  provider_ = initCryptoProviderById_(static_cast<std::uint32_t>(providerId_), kRussian, kSubLanguage, kSubLanguage,
                                      nullptr, kInitWithSettingsFile, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                      nullptr, err, errLen);
  if (!provider_) return Fail(err, errLen, "");
  // The mode call is made only when the module exports it, and its result is not checked.
  if (setCertificateVerifyMode_) setCertificateVerifyMode_(provider_, 1, err, errLen);
  // Usage bits 3 make both contexts. If the signing context fails, the checking one is not
  // attempted and Initialize returns false.
  if ((usageBits & 1) && !(signContext_ = NewContext(1, err, errLen))) return Fail(err, errLen, "");
  if ((usageBits & 2) && !(checkContext_ = NewContext(2, err, errLen))) return Fail(err, errLen, "");
  return true;
}

bool CCrypto::Check(std::uint32_t transNum, const void* data, std::int32_t length, std::string& errorText,
                    std::string& serialNumber, std::string& subject, std::string& issuer) {
  // The dump comes before the handle test, so the bytes are saved even when no checking context
  // exists or the check fails.
  if (IsDataDumpSet()) DumpCheckedData(transNum, data, length);
  if (!checkContext_) {
    errorText = "invalid handle";
    return false;
  }
  SignerInfo signer{};
  // The tagged, zeroed SignerInfo receives the signer's certificate fields. These are fixed-size
  // arrays, read below with strnlen so an unterminated field stays within its array.
  signer.tag = kSignerInfoTag;
  char err[kErrorBufferSize] = {};
  bool ok = checkData_(provider_, checkContext_, data, static_cast<std::uint32_t>(length), nullptr, nullptr, &signer,
                       sizeof signer, nullptr, nullptr, err, sizeof err) != 0;
  // Each outcome empties the outputs it does not fill, so callers never see values left from an
  // earlier transaction.
  if (ok) {
    serialNumber = std::string(signer.serial, strnlen(signer.serial, sizeof signer.serial));
    subject = std::string(signer.subject, strnlen(signer.subject, sizeof signer.subject));
    issuer = std::string(signer.issuer, strnlen(signer.issuer, sizeof signer.issuer));
    errorText.clear();
  } else {
    errorText = ErrorText(err, sizeof err);
    serialNumber.clear();
    subject.clear();
    issuer.clear();
  }
  return ok;
}

bool CCrypto::Sign(const void* data, std::uint32_t length, void** result, std::int32_t* resultLength,
                   std::string& errorText) {
  if (!signContext_) {
    errorText = "invalid handle";
    return false;
  }
  char err[kErrorBufferSize] = {};
  // On success, *result and *resultLength hold the provider's output and errorText is left as it
  // was.
  if (signData_(provider_, signContext_, data, length, result, resultLength, nullptr, 0, nullptr, nullptr, err,
                sizeof err)) {
    return true;
  }
  errorText = ErrorText(err, sizeof err);
  return false;
}

void* CCrypto::AllocBuffer(std::int32_t size) {
  // Null while the entry points are not bound.
  if (!allocMemory_) return nullptr;
  return allocMemory_(provider_, static_cast<std::uint32_t>(size), nullptr, 0, nullptr, nullptr, nullptr, 0);
}

void CCrypto::FreeBuffer(void* block) {
  if (freeMemory_) freeMemory_(provider_, block, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

}  // namespace transrep::signcheck
