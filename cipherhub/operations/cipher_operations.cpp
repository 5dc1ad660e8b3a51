// Encryption, decryption, the secure-channel handshake, key handlers and random data.
#include "cipherhub/interface/cipherhub_api.h"
#include "cipherhub/operations/forwarding.h"

namespace cipherhub {
namespace {

// A missing handle writes kProviderNotInstalled and returns 0. err is not cleared first, so after
// a success it may still hold older text.
constexpr ForwardRule<std::int32_t> kRandom{"CPAPI_Random", kProviderNotInstalled, 0};
// The failure is kCpdStatusFailed, not 0, because these calls return a CpdStatus and 0 is none of
// its values. ClearError::kFirst empties err before the lookup, so any text found after the call
// belongs to this call.
constexpr ForwardRule<std::int32_t> kEnCryptData{"CPAPI_EnCryptData", kProviderNotInstalled, kCpdStatusFailed,
                                                 ClearError::kFirst};
constexpr ForwardRule<std::int32_t> kDeCryptData{"CPAPI_DeCryptData", kProviderNotInstalled, kCpdStatusFailed,
                                                 ClearError::kFirst};
// Unlike encryption, a missing handle here writes kProviderNotInitialized.
constexpr ForwardRule<std::int32_t> kHandShake{"CPAPI_HandShake", kProviderNotInitialized, kCpdStatusFailed,
                                               ClearError::kFirst};
// This call returns 0 on failure like the plain operations, yet it clears err first like the
// status ones.
constexpr ForwardRule<std::int32_t> kSetKeyHandler{"CPAPI_SetKeyHandler", kProviderNotInitialized, 0,
                                                   ClearError::kFirst};

}  // namespace
}  // namespace cipherhub

using namespace cipherhub;

std::int32_t CPDAPI_Random(CpdProviderHandle provider, void* opaque1, std::uint32_t opaque2, void* opaque3,
                           std::uint32_t opaque4, void* opaque5, void* opaque6, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::random>(provider, kRandom, {err, errLen}, opaque1, opaque2, opaque3,
                                                     opaque4, opaque5, opaque6, err, errLen);
}

// The context is passed on unchecked, so it must be one made by this same provider. A result block
// the provider returns lives on its heap and is released with CPDAPI_FreeMemory under the same
// handle.
std::int32_t CPDAPI_EnCryptData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                                std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::enCryptData>(provider, kEnCryptData, {err, errLen}, context, data,
                                                          length, result, resultLength, opaque1, opaque2, opaque3,
                                                          opaque4, err, errLen);
}

std::int32_t CPDAPI_DeCryptData(CpdProviderHandle provider, CpdCryptoContext context, const void* data,
                                std::uint32_t length, void** result, std::int32_t* resultLength, void* opaque1,
                                std::int32_t opaque2, void* opaque3, void* opaque4, char* err, std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::deCryptData>(provider, kDeCryptData, {err, errLen}, context, data,
                                                          length, result, resultLength, opaque1, opaque2, opaque3,
                                                          opaque4, err, errLen);
}

// A failure on the dispatcher's side returns kCpdStatusFailed, just as a provider failure does;
// only the text in err tells them apart. Otherwise the status is the provider's:
// kCpdStatusNeedInput asks for more peer bytes in incoming, and kCpdStatusReplyReady means *reply
// holds bytes for the peer.
std::int32_t CPDAPI_HandShake(CpdProviderHandle provider, CpdCryptoContext context, void* opaque1,
                              const void* incoming, std::int32_t incomingLength, void** reply,
                              std::int32_t* replyLength, void* opaque2, std::int32_t opaque3, void* opaque4,
                              void* opaque5, char* err, std::int32_t errLen) {
  // The provider learns which registration called it from the handle.
  return ForwardByHandle<&ProviderFunctions::handShake>(provider, kHandShake, {err, errLen}, provider, context,
                                                        opaque1, incoming, incomingLength, reply, replyLength,
                                                        opaque2, opaque3, opaque4, opaque5, err, errLen);
}

// The handler is passed on as given; only the provider knows its real signature.
std::int32_t CPDAPI_SetKeyHandler(CpdProviderHandle provider, std::uint32_t handlerType, CpdHandlerFunction handler,
                                  void* handlerData, std::uint32_t opaque1, void* opaque2, void* opaque3, char* err,
                                  std::int32_t errLen) {
  return ForwardByHandle<&ProviderFunctions::setKeyHandler>(provider, kSetKeyHandler, {err, errLen}, handlerType,
                                                            handler, handlerData, opaque1, opaque2, opaque3, err,
                                                            errLen);
}
