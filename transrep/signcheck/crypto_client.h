// The signature client of the export: loads the crypto dispatcher module at
// run time, selects one provider by the configured crypto type, and keeps a
// checking and a signing context for the run.
#pragma once

#include <cstdint>
#include <string>

#include "cipherhub/interface/cipherhub_api.h"
#include "compat/module.h"

namespace transrep::signcheck {

class CCrypto {
 public:
  // The module and settings file are file-system names.
  CCrypto(std::string dispatcherModule, std::string cryptoType, std::string settingsFile);
  virtual ~CCrypto();
  CCrypto(const CCrypto&) = delete;
  CCrypto& operator=(const CCrypto&) = delete;

  // Usage bits: 1 makes the signing context, 2 the checking context. On failure
  // err holds the reason and the failure is logged.
  bool Initialize(char* err, std::int32_t errLen, std::int32_t usageBits);

  // Checks the signed bytes of a transaction (the signed content is not asked
  // for); the signer's certificate data on success, the provider's reason on failure.
  bool Check(std::uint32_t transNum, const void* data, std::int32_t length, std::string& errorText,
             std::string& serialNumber, std::string& subject, std::string& issuer);

  // Signs data into *result (the caller's block or one the provider put in its
  // place), *resultLength bytes.
  bool Sign(const void* data, std::uint32_t length, void** result, std::int32_t* resultLength,
            std::string& errorText);

  // Blocks on the provider's heap, for Sign.
  void* AllocBuffer(std::int32_t size);
  void FreeBuffer(void* block);

  const std::string& ProviderName() const { return providerName_; }
  std::int32_t ProviderId() const { return providerId_; }

 private:
  bool BindEntryPoints();
  bool Fail(char* err, std::int32_t errLen, const std::string& text);
  CpdCryptoContext NewContext(std::uint32_t usage, char* err, std::int32_t errLen);

  decltype(&CPDAPI_InitializeLib) initializeLib_ = nullptr;
  decltype(&CPDAPI_UninitializeLib) uninitializeLib_ = nullptr;
  decltype(&CPDAPI_NewCryptoContext) newCryptoContext_ = nullptr;
  decltype(&CPDAPI_FreeCryptoContext) freeCryptoContext_ = nullptr;
  decltype(&CPDAPI_FreeMemory) freeMemory_ = nullptr;
  decltype(&CPDAPI_AllocMemory) allocMemory_ = nullptr;
  decltype(&CPDAPI_CheckData) checkData_ = nullptr;
  decltype(&CPDAPI_SignData) signData_ = nullptr;
  decltype(&CPDAPI_SetCertificateVerifyMode) setCertificateVerifyMode_ = nullptr;
  decltype(&CPDAPI_IsCryptoProviderSupported) isCryptoProviderSupported_ = nullptr;
  decltype(&CPDAPI_InitCryptoProviderById) initCryptoProviderById_ = nullptr;
  decltype(&CPDAPI_DeInitCryptoProviderById) deInitCryptoProviderById_ = nullptr;

  std::string cryptoType_;
  std::string dispatcherModule_;
  std::string settingsFile_;
  std::string providerName_;
  std::int32_t providerId_ = 0;
  CpdProviderHandle provider_ = nullptr;
  CpdCryptoContext checkContext_ = nullptr;
  CpdCryptoContext signContext_ = nullptr;
  compat::Module module_;  // declared last: unloaded after the destructor has released the contexts
};

// Releases a block of the provider's heap when the scope ends.
class CryptoBufferHolder {
 public:
  CryptoBufferHolder(CCrypto& crypto, void* block) : crypto_(crypto), block_(block) {}
  ~CryptoBufferHolder() {
    if (block_) crypto_.FreeBuffer(block_);
  }
  CryptoBufferHolder(const CryptoBufferHolder&) = delete;
  CryptoBufferHolder& operator=(const CryptoBufferHolder&) = delete;
  void*& Block() { return block_; }

 private:
  CCrypto& crypto_;
  void* block_;
};

}  // namespace transrep::signcheck
