/*
 * Runs one key generation under the provider mutex. GenerateKeys refuses a blank carrier path,
 * makes the order's paths and the CA and certificate directories absolute, then hands the order to
 * a KeyGeneration object. RunLocked takes any cached password and starts Message-PRO. Unless the
 * password-change flag is set, it makes the carrier. It then sets the algorithm, request flags and
 * template, generates the keys with their request, and changes the password when asked. Each step
 * writes its status into the error buffer. A carrier made or a password changed stores the
 * password in the cache, and any failed run clears the cache.
 */
#include "cryptbridge/keys/key_generation.h"

#include <string.h>

#include <mutex>
#include <optional>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/carrier_password_change.h"
#include "cryptbridge/keys/key_api.h"
#include "cryptbridge/keys/request_template.h"
#include "cryptbridge/keys/signed_request.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/text_helpers.h"

namespace cryptbridge {
namespace {

using winsupport::ErrorBuffer;

// Path limit for WithClosingSeparator and AbsoluteCarrierPath on the carrier and signing key
// paths; the CA and certificate directories are resolved without it.
constexpr std::size_t kGenerationPathLimit = 1023;
// Size of the stack buffer that receives a cached password; the buffer is wiped with
// explicit_bzero after each use.
constexpr std::size_t kPasswordSize = 1024;
// Message-PRO's status for a carrier directory that already holds key objects.
constexpr int kCarrierHoldsKeysStatus = 180;

// Maps an empty string to null, so optional text arguments reach Message-PRO as absent rather than
// as an empty string.
const char* NullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Like NullWhenEmpty, but any text that winsupport::IsBlank reports as blank also becomes null.
const char* NullWhenBlank(const std::string& text) { return winsupport::IsBlank(text) ? nullptr : text.c_str(); }

// Gives a carrier directory a closing separator first, then resolves it against the provider's
// base directory, both within kGenerationPathLimit.
std::string AbsoluteCarrier(const std::string& path) {
  return AbsoluteCarrierPath(WithClosingSeparator(path, kGenerationPathLimit), Provider().baseDirectory,
                             kGenerationPathLimit);
}

// Runs before KeyGeneration is built, so every later step sees absolute paths. The signing carrier
// is resolved only when one is given, while the signing key file always passes through
// AbsoluteCarrierPath.
void MakePathsAbsolute(KeyGenOrder& order) {
  order.psePath = AbsoluteCarrier(order.psePath);
  if (order.request) {
    CertRequestOrder& request = *order.request;
    if (!request.signingPsePath.empty()) request.signingPsePath = AbsoluteCarrier(request.signingPsePath);
    request.signingKeyFile =
        AbsoluteCarrierPath(request.signingKeyFile, Provider().baseDirectory, kGenerationPathLimit);
  }
  // These shared provider settings are changed in place, which is one reason GenerateKeys holds
  // the provider mutex while this runs.
  ProviderSettings& settings = Provider().settings;
  settings.caDirectory = AbsoluteCarrierPath(settings.caDirectory, Provider().baseDirectory);
  settings.certificatesDirectory = AbsoluteCarrierPath(settings.certificatesDirectory, Provider().baseDirectory);
}

// One run of the key generation; every step but the last returns false with
// the reason in err.
class KeyGeneration {
 public:
  // Keeps references to the order and the error buffer, so both must outlive the object;
  // GenerateKeys builds it as a temporary for a single RunLocked call.
  KeyGeneration(KeyGenOrder& order, std::int32_t generationFlags, winsupport::Language language,
                const ErrorBuffer& err)
      : order_(order), flags_(generationFlags), language_(language), err_(err) {}

  // Returns a KeyGenResult. With kKeyGenChangePassword no carrier is made: the keys go into the
  // carrier at psePath and its password is changed last. Without that flag, a non-empty result
  // from MakeCarrier ends the run, for example kKeyGenCarrierHoldsKeys.
  std::int32_t RunLocked() {
    const bool changing = (flags_ & kKeyGenChangePassword) != 0;
    if (order_.useCachedPassword) TakeCachedPassword();
    // Lives until RunLocked returns, so it spans every step below.
    const PasswordChangeWording wording(changing);
    if (!Start()) return kKeyGenFailed;
    if (!changing) {
      if (const std::optional<std::int32_t> refused = MakeCarrier()) return *refused;
    }
    if (!PrepareRequest() || !MakeKeys()) return kKeyGenFailed;
    return !changing || ChangePassword() ? kKeyGenDone : kKeyGenFailed;
  }

 private:
  // Writes the status text into err in the caller's language and reports success only for status
  // 0.
  bool Passed(int status) const {
    WriteMessageProStatusIn(err_, language_, status);
    return status == 0;
  }

  // Always returns false, so a step can refuse with a single return of this call.
  bool Refused(std::uint32_t message) const {
    WriteMessageIn(err_, language_, message);
    return false;
  }

  const char* Carrier() const { return order_.psePath.c_str(); }
  const char* CarrierPassword() const { return NullWhenEmpty(order_.psePassword); }

  // A negative length from CopyCachedPassword leaves the order's password as it was. Otherwise the
  // old password is wiped before the cached one replaces it.
  void TakeCachedPassword() {
    char cached[kPasswordSize];
    const int length = CopyCachedPassword(order_.psePath, kPasswordKeyCarrier, cached, sizeof cached);
    if (length >= 0) {
      WipeText(order_.psePassword);
      order_.psePassword.assign(cached, static_cast<std::size_t>(length));
    }
    explicit_bzero(cached, sizeof cached);
  }

  // A signing carrier's keys must be loaded to sign the request; otherwise
  // Message-PRO needs only to be started.
  bool Start() const {
    const CertRequestOrder* request = order_.request ? &*order_.request : nullptr;
    const bool signing = request != nullptr && !request->signingPsePath.empty();
    // Start is skipped only when nothing needs signing and the provider has counted at least one
    // earlier Message-PRO start.
    if (!signing && Provider().messageProStarts > 0) return true;
    // Passes the signing carrier and signing key file when signing; the signing key file is passed
    // whenever a request exists, even without a signing carrier.
    return StartMessagePro(signing ? request->signingPsePath.c_str() : nullptr, nullptr,
                           request != nullptr ? NullWhenEmpty(request->signingKeyFile) : nullptr, nullptr, err_);
  }

  // An empty password clears the whole cache instead of storing an empty entry for this carrier.
  void RememberPassword() const {
    if (order_.psePassword.empty()) {
      ClearPasswordCache();
    } else {
      StorePassword(order_.psePath, kPasswordKeyCarrier, order_.psePassword);
    }
  }

  // Nothing when the carrier was made; else the call's result.
  std::optional<std::int32_t> MakeCarrier() const {
    const MessageProEntries& mp = MessagePro();
    // confirm holds the raw bit value of kKeyGenConfirmPassword, not 0 or 1, and is passed on as
    // it is.
    const int confirm = flags_ & kKeyGenConfirmPassword;
    int status = mp.PSE_Generation(Carrier(), nullptr, CarrierPassword(), confirm);
    // A carrier that already holds keys is erased and made again only when kKeyGenOverwrite is
    // set; a failed erase ends the run with the erase status in err.
    if (status == kCarrierHoldsKeysStatus && (flags_ & kKeyGenOverwrite) != 0) {
      if (!Passed(mp.PSE_Erase(Carrier()))) return kKeyGenFailed;
      status = mp.PSE_Generation(Carrier(), nullptr, CarrierPassword(), confirm);
    }
    // Without overwrite, status kCarrierHoldsKeysStatus becomes kKeyGenCarrierHoldsKeys, and any
    // other failure becomes kKeyGenFailed; the status text is in err either way.
    if (!Passed(status)) return status == kCarrierHoldsKeysStatus ? kKeyGenCarrierHoldsKeys : kKeyGenFailed;
    RememberPassword();
    return std::nullopt;
  }

  bool PrepareRequest() const {
    const MessageProEntries& mp = MessagePro();
    // An order without an algorithm falls back to the provider's newKeyAlgorithm setting.
    const std::string& algorithm = order_.algorithm.empty() ? Provider().settings.newKeyAlgorithm : order_.algorithm;
    if (!Passed(mp.SetNewKeysAlgorithm(algorithm.c_str()))) return false;
    const CertRequestOrder* request = order_.request ? &*order_.request : nullptr;
    // The request flags are set on every run, as 0 when the order has no request.
    const std::int32_t requestFlags = request != nullptr ? RequestFlagsValue(request->flags, request->kind) : 0;
    if (!Passed(mp.SetCertificateRequestFlags(requestFlags))) return false;
    if (request == nullptr) return true;
    if (!SetRequestTemplate(*request, language_, err_)) return false;
    // The template is set before these checks. A request must go to a file, and that file must be
    // named.
    if ((order_.flags & kKeyGenRequestToFile) == 0) return Refused(kMsgRequestInMemoryNotSupported);
    if (winsupport::IsBlank(request->requestFile)) return Refused(kMsgRequestFileNameNotSet);
    return true;
  }

  bool MakeKeys() const {
    const MessageProEntries& mp = MessagePro();
    const CertRequestOrder* request = order_.request ? &*order_.request : nullptr;
    // For these two kinds NewKeysGenerationEx writes the request itself, so it gets the file name;
    // kRequestForNewestKey is made afterwards from the new key.
    const bool writtenWithKeys =
        request != nullptr && (request->kind == kRequestWithNewKeys || request->kind == kSignedRequest);
    if (!Passed(mp.NewKeysGenerationEx(Carrier(), CarrierPassword(), NullWhenBlank(order_.keyFile),
                                       NullWhenEmpty(order_.keyOption),
                                       writtenWithKeys ? request->requestFile.c_str() : nullptr))) {
      return false;
    }
    if (request == nullptr) return true;
    if (request->kind == kRequestForNewestKey) return MakeRequestForNewestKey(*request);
    // A signed request is signed in its file after the keys and the request have been written.
    if (request->kind == kSignedRequest) return SignRequestFile(*request, language_, err_);
    return true;
  }

  // A signer certificate (or argument) names the signing key itself.
  bool MakeRequestForNewestKey(const CertRequestOrder& request) const {
    // When a signer is named, the signing carrier path is passed as null, but the signing key file
    // is still passed.
    const bool signerNamed = !request.signerCertificate.empty() || request.signerArgument != nullptr;
    return Passed(MessagePro().MakePSECertificateRequestEx(
        request.requestFile.c_str(), Carrier(), NullWhenBlank(order_.keyFile),
        signerNamed ? nullptr : NullWhenEmpty(request.signingPsePath), NullWhenEmpty(request.signingKeyFile),
        request.requestOption, NullWhenEmpty(request.signerCertificate), request.signerArgument));
  }

  bool ChangePassword() const {
    // Runs under the mutex held by GenerateKeys. The new password is the order's, or null when the
    // order has none.
    if (!Passed(ChangeCarrierPasswordLocked(order_.psePath, CarrierPassword()))) return false;
    RememberPassword();
    return true;
  }

  // The order is changed in place, for example by TakeCachedPassword, and its destructor later
  // wipes the password.
  KeyGenOrder& order_;
  std::int32_t flags_;
  winsupport::Language language_;
  const ErrorBuffer& err_;
};

}  // namespace

// The blank-path check comes before the mutex, so such a call fails without waiting on it.
std::int32_t GenerateKeys(KeyGenOrder& order, std::int32_t generationFlags, winsupport::Language language,
                          const ErrorBuffer& err) {
  if (winsupport::IsBlank(order.psePath)) {
    WriteMessageIn(err, language, kMsgKeyCarrierPathUndefined);
    return kKeyGenFailed;
  }
  // Held across path resolution and the whole run, since MakePathsAbsolute writes
  // Provider().settings and the steps read Provider() state.
  std::lock_guard lock(ProviderMutex());
  MakePathsAbsolute(order);
  const std::int32_t result = KeyGeneration(order, generationFlags, language, err).RunLocked();
  // Passwords typed during a failed run may be the wrong ones: the next run asks again.
  if (result == kKeyGenFailed) ClearPasswordCache();
  return result;
}

}  // namespace cryptbridge
