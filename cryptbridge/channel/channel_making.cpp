/*
 * Builds a channel context in a fixed order: the parameters are read and made absolute, a zeroed
 * record is allocated and its header filled, then ChannelMaking runs the SSL-PRO steps, each
 * storing the object it made in the record. Until the making succeeds, the record lives in an
 * UnfinishedChannel, whose deleter releases whatever the steps had made. On success it is tracked
 * in HandedOutChannels, registered and handed to the caller. FreeChannelContext undoes this in
 * reverse, and the HandedOutChannels destructor releases any context still open at unload.
 */
#include "cryptbridge/channel/channel_making.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "cryptbridge/certificates/directory_files.h"
#include "cryptbridge/channel/channel_parameters.h"
#include "cryptbridge/channel/channel_prompts.h"
#include "cryptbridge/channel/sslpro_failure.h"
#include "cryptbridge/channel/sslpro_handles.h"
#include "cryptbridge/channel/trust_material.h"
#include "cryptbridge/contexts/context_records.h"
#include "cryptbridge/contexts/context_registry.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/kept_objects.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/resources/message_ids.h"

namespace cryptbridge {
namespace {

using winsupport::ErrorBuffer;

constexpr char kMakingOperation[] = "NewSSLProContext";
// SPRO_VERIFY_CRL | SPRO_VERIFY_TIME | SPRO_VERIFY_CRL_CHAIN: peers are checked for revocation and validity.
constexpr int kVerifyFlags = 0x1808;
// Passed to SPRO_SslCtxSetCertExtensionsUsage for a server-side context; a client-side one passes
// 0.
constexpr int kCheckAllExtensions = -1;

// A record and whatever it holds, released without a word: a record being
// made that the making does not hand out, or one left open at unload.
struct ReleaseChannel {
  // Releases the SSL-PRO objects first, then the record; a VendorMissing thrown by the release is
  // swallowed, so the record is still deleted.
  void operator()(ChannelContext* channel) const noexcept {
    try {
      ReleaseChannelObjects(*channel);
    } catch (const VendorMissing&) {
      // Nothing was made by a library that is missing.
    }
    delete channel;
  }
};
using UnfinishedChannel = std::unique_ptr<ChannelContext, ReleaseChannel>;

// The contexts handed out and not freed yet. Those a caller leaves open go
// with the module, before the vendor libraries do, so nothing of theirs
// outlives it.
class HandedOutChannels {
 public:
  HandedOutChannels() = default;
  HandedOutChannels(const HandedOutChannels&) = delete;
  HandedOutChannels& operator=(const HandedOutChannels&) = delete;
  // Leftover contexts are released in no particular order and without being unregistered.
  ~HandedOutChannels() {
    for (ChannelContext* channel : channels_) ReleaseChannel()(channel);
  }
  void Add(ChannelContext* channel) {
    std::lock_guard lock(mutex_);
    channels_.insert(channel);
  }
  void Remove(ChannelContext* channel) {
    std::lock_guard lock(mutex_);
    channels_.erase(channel);
  }

 private:
  std::mutex mutex_;
  std::unordered_set<ChannelContext*> channels_;
};

HandedOutChannels& HandedOut() {
  static auto& channels = KeptUntilUnload<HandedOutChannels>();
  return channels;
}

void FillHeader(ChannelContext& channel, const ContextRequest& request) {
  channel.tag = kChannelContextTag;
  channel.usageMode = request.usageMode;
  // Only kUsageChannelPeer makes a server side: its SSL context then requires the peer's
  // certificate, and its handshake ends with the key validator.
  channel.serverSide = request.usageMode == kUsageChannelPeer ? 1 : 0;
  winsupport::CopyText(channel.settingsPath, sizeof channel.settingsPath, request.settingsFile);
  channel.providerId = kProviderId;
  winsupport::CopyText(channel.providerName, sizeof channel.providerName, kProviderName);
  channel.primaryLanguage = request.language.primaryLanguage;
  channel.subLanguage = request.language.subLanguage;
  channel.resourceSubLanguage = request.language.resourceSubLanguage;
  channel.userData = request.userData;
}

// The steps of the making, each a call of SSL-PRO whose failure is reported
// with the step that identifies it.
class ChannelMaking {
 public:
  ChannelMaking(ChannelContext& channel, const ChannelParameters& parameters, winsupport::Language language,
                const ErrorBuffer& err)
      : channel_(channel), p_(parameters), language_(language), err_(err), ssl_(SslPro()) {}

  // The steps short-circuit on the first failure and must keep this order: the random generator is
  // seeded from the carrier, trust material goes into the SSL context, the key is read through the
  // carrier, and the connection needs the context holding both certificate and key.
  bool Run() {
    return OpenCarrier() && SeedRandomGenerator() && MakeSslContext() &&
           AddTrustMaterial(channel_.sslContext, p_, language_, err_) && ReadCertificate() && ReadPrivateKey() &&
           VerifyCertificate() && MakeConnection();
  }

 private:
  bool Step(bool succeeded, int step) const {
    if (!succeeded) WriteSslProFailure(err_, kMakingOperation, step);
    return succeeded;
  }
  // This variant also passes a message id, in the context's language, along with the step.
  bool Step(bool succeeded, int step, std::uint32_t fallbackId) const {
    if (!succeeded) WriteSslProFailureIn(err_, language_, kMakingOperation, step, fallbackId);
    return succeeded;
  }

  bool OpenCarrier() {
    // The token path is remembered before the carrier is made, so the token prompt can name it
    // whenever SSL-PRO asks.
    if (IsTokenPath(p_.psePath)) RememberTokenCarrier(p_.psePath);
    ssl_.SPRO_SetTokenPasswordCallback(nullptr, &SslProTokenPrompt);
    channel_.carrier = ssl_.SPRO_PSENew(nullptr);
    if (!Step(channel_.carrier != nullptr, 7499, kMsgKeyCarrierContextNotCreated)) return false;
    if (!p_.psePath.empty()) {
      // The prompt gets a pointer to this field, which stays valid because the record lives on the
      // heap and does not move.
      channel_.carrierPromptName = p_.psePath;
      if (!Step(ssl_.SPRO_PSESetPath(channel_.carrier, p_.psePath.c_str()) != 0, 7511)) return false;
    }
    if (!p_.psePassword.empty() &&
        !Step(ssl_.SPRO_PSESetPasswd(channel_.carrier, p_.psePassword.c_str(),
                                     static_cast<int>(p_.psePassword.size())) != 0,
              7517)) {
      return false;
    }
    ssl_.SPRO_PSESetPasswdCallback(channel_.carrier, &SslProCarrierPrompt, &channel_.carrierPromptName);
    return true;
  }

  bool SeedRandomGenerator() const {
    return ssl_.SPRO_RandInited(nullptr) != 0 || Step(ssl_.SPRO_RandInit(channel_.carrier) != 0, 7527);
  }

  // The results of the settings are not checked: each has a default that works.
  bool MakeSslContext() {
    const bool server = channel_.serverSide != 0;
    channel_.sslContext = ssl_.SPRO_SslCtxNew(server ? SPRO_SERVER : SPRO_CLIENT);
    if (!Step(channel_.sslContext != nullptr, 7549, kMsgCryptoContextNotInitialized)) return false;
    if (server) {
      ssl_.SPRO_SslCtxSetAuthMode(channel_.sslContext, SPRO_AUTH_REQUIRE);
      ssl_.SPRO_SslCtxSetCertExtensionsUsage(channel_.sslContext, kCheckAllExtensions);
    } else {
      ssl_.SPRO_SslCtxSetCertExtensionsUsage(channel_.sslContext, 0);
    }
    ssl_.SPRO_SslCtxSetCipherSuites(channel_.sslContext, 1, 1);
    ssl_.SPRO_SslCtxSetVerifyFlags(channel_.sslContext, kVerifyFlags);
    return true;
  }

  bool ReadCertificate() {
    channel_.certificate = ssl_.SPRO_CertNew(nullptr);
    if (!Step(channel_.certificate != nullptr, 7648)) return false;
    if (!p_.certificateFile.empty() &&
        !Step(ssl_.SPRO_CertSetPath(channel_.certificate, p_.certificateFile.c_str()) != 0, 7667)) {
      return false;
    }
    return Step(ssl_.SPRO_CertRead(channel_.certificate) != 0, 7674);
  }

  bool ReadPrivateKey() {
    channel_.privateKey = ssl_.SPRO_PrivateKeyNew(nullptr);
    // The carrier is read and attached to the key before any key file is opened; keyPromptName is
    // set before each key read, so the key prompt names the file being tried.
    if (!Step(channel_.privateKey != nullptr, 7683, kMsgSecretKeyContextNotCreated) ||
        !Step(ssl_.SPRO_PSERead(channel_.carrier) != 0, 7689) ||
        !Step(ssl_.SPRO_PrivateKeySetPSE(channel_.privateKey, channel_.carrier) != 0, 7695) ||
        !Step(ssl_.SPRO_PrivateKeySetPasswdCallback(channel_.privateKey, &SslProKeyPrompt,
                                                    &channel_.keyPromptName) != 0,
              7707)) {
      return false;
    }
    if (p_.keyFile.empty()) return FindPrivateKey();
    channel_.keyPromptName = p_.keyFile;
    return Step(ssl_.SPRO_PrivateKeySetPath(channel_.privateKey, p_.keyFile.c_str()) != 0, 7726) &&
           Step(ssl_.SPRO_PrivateKeyRead(channel_.privateKey) != 0, 7737) &&
           Step(ssl_.SPRO_CertPrivateKeyPair(channel_.certificate, channel_.privateKey) != 0, 7743);
  }

  // The first key file of the carrier's "keys" folder that belongs to the certificate.
  bool FindPrivateKey() {
    // For a token carrier no folder is searched, and the making fails here.
    if (IsTokenPath(p_.psePath)) return false;
    // psePath ends with a separator (MakeChannelPathsAbsolute adds it), so this names the keys
    // subfolder; an unreadable folder counts as empty and leads to the not-found message.
    const auto files = ListDirectoryFiles(p_.psePath + "keys");
    for (const std::string& file : files.value_or(std::vector<std::string>{})) {
      channel_.keyPromptName = file;
      // A file is taken only if it can be set, read and paired with the certificate; the first
      // such file ends the search.
      if (ssl_.SPRO_PrivateKeySetPath(channel_.privateKey, file.c_str()) != 0 &&
          ssl_.SPRO_PrivateKeyRead(channel_.privateKey) != 0 &&
          ssl_.SPRO_CertPrivateKeyPair(channel_.certificate, channel_.privateKey) != 0) {
        return true;
      }
      // A key of another certificate is no failure of the search.
      ssl_.SPRO_ClearError();
    }
    WriteMessageIn(err_, language_, kMsgSecretKeyNotFoundForCertificate, p_.psePath.c_str(),
                   p_.certificateFile.c_str());
    return false;
  }

  // Our own certificate must pass the checks a peer will make of it.
  bool VerifyCertificate() const {
    if (ssl_.SPRO_CertVerify(channel_.sslContext, channel_.certificate) != 0) return true;
    // SSL-PRO's verification results text becomes the whole error message; if there is none, a
    // fixed text is written.
    const SslProText results(ssl_.SPRO_CertVerifyResults(channel_.certificate));
    err_.Write(results ? results.get() : "SPRO_CertVerifyResults is NULL, unknown error occurs");
    ssl_.SPRO_ClearError();
    return false;
  }

  bool MakeConnection() {
    // Certificate and key are added to the SSL context before the connection is made from it; that
    // connection is what CPAPI_HandShake drives.
    if (!Step(ssl_.SPRO_SslCtxAddCertPrivateKey(channel_.sslContext, channel_.certificate, channel_.privateKey) != 0,
              7770)) {
      return false;
    }
    channel_.connection = ssl_.SPRO_SslNew(channel_.sslContext);
    return Step(channel_.connection != nullptr, 7777);
  }

  // These references stay valid because ChannelMaking is only a temporary inside
  // MakeChannelContext, which owns the record, parameters and error buffer.
  ChannelContext& channel_;
  const ChannelParameters& p_;
  winsupport::Language language_;
  const ErrorBuffer& err_;
  const SslProEntries& ssl_;
};

}  // namespace

ChannelContext* MakeChannelContext(const ParameterSource& source, const ContextRequest& request,
                                   const ErrorBuffer& err) {
  ChannelParameters parameters;
  if (!ReadChannelParameters(source, request.language, err, parameters)) return nullptr;
  MakeChannelPathsAbsolute(parameters, Provider().baseDirectory);
  UnfinishedChannel channel(new (std::nothrow) ChannelContext{});
  if (!channel) {
    WriteMessageIn(err, request.language, kMsgMemoryAllocation);
    return nullptr;
  }
  FillHeader(*channel, request);
  if (!ChannelMaking(*channel, parameters, request.language, err).Run()) {
    // A password typed wrong is asked for again next time.
    ClearPasswordCache();
    return nullptr;
  }
  // Tracked and registered before ownership passes to the caller, so FreeChannelContext and the
  // unload both find it.
  HandedOut().Add(channel.get());
  RegisterContext(channel.get());
  return channel.release();
}

void FreeChannelContext(ChannelContext* channel) {
  // Taken out of the tracked set before release, so the unload never releases it a second time.
  UnregisterContext(channel);
  HandedOut().Remove(channel);
  // Owning the record here deletes it even when ReleaseChannelObjects throws.
  const std::unique_ptr<ChannelContext> record(channel);
  ReleaseChannelObjects(*channel);
}

}  // namespace cryptbridge
