/*
 * Implements the channel test fixture: one shared GOST PKI and material folder built on first use,
 * ChannelParams records filled from an identity, a key validator that records what it sees, and
 * ChannelTest helpers that make contexts through the dispatcher and drive the handshake, encrypt
 * and decrypt calls. TryNewChannel adds each context it makes to open_, and the context stays
 * there until FreeChannel or LeaveOpen takes it out; TearDown and Restart free whatever is left
 * before the module goes. Handshake, Encrypt and Decrypt share Collect, which copies the
 * provider's output block into a CallResult and frees it. HandshakeInMemory and
 * HandshakeOverSocket repeat Handshake, acting on each status, until the handshake is done, fails
 * or runs out of rounds.
 */
#include "channel_fixture.h"

#include <cstring>

namespace channeltest {
namespace {

// The most handshake rounds before giving up. In HandshakeInMemory each round calls every
// unfinished side once, and over a socket each round is one call. A stalled handshake therefore
// ends with false instead of looping forever.
constexpr int kHandshakeRounds = 40;

// Copies the text and its terminator into a 1024-byte field. Up to 1023 characters fit. For longer
// text, ASSERT_LT fails the test and returns from this helper only, leaving the field as it was.
void CopyField(char (&field)[1024], const std::string& text) {
  ASSERT_LT(text.size(), sizeof field);
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// All keys are GOST 512. The serials are 101 to 105, and 101 shows up as "65" in the validator
// test. The CRL lists 103, the revoked identity. The expired identity gets the validity bounds
// {-60, -1}, and the stranger is issued by a second CA.
GostPki MakePki() {
  const std::filesystem::path& folder = MaterialFolder();
  using testpki::KeyKind;
  GostPki pki;
  pki.ca = testpki::MakeCa(folder, "ca", KeyKind::kGost512);
  pki.client = sslpro_test::MakeCarrierIdentity(folder, "client", pki.ca, KeyKind::kGost512, 101);
  pki.server = sslpro_test::MakeCarrierIdentity(folder, "server", pki.ca, KeyKind::kGost512, 102);
  pki.revoked = sslpro_test::MakeCarrierIdentity(folder, "revoked", pki.ca, KeyKind::kGost512, 103);
  pki.expired = sslpro_test::MakeCarrierIdentity(folder, "expired", pki.ca, KeyKind::kGost512, 104, {-60, -1});
  pki.crl = sslpro_test::IssueCrlInFolder(folder, "crl", pki.ca, {103});
  pki.otherCa = testpki::MakeCa(folder, "other-ca", KeyKind::kGost512);
  pki.stranger = sslpro_test::MakeCarrierIdentity(folder, "stranger", pki.otherCa, KeyKind::kGost512, 105);
  return pki;
}

}  // namespace

// A function-local static, made on the first call and shared by every test of the program until it
// exits.
const std::filesystem::path& MaterialFolder() {
  static const testsupport::TempDir folder;
  return folder.path();
}

// Built once, on first use. MakePki calls MaterialFolder first, so the folder is constructed
// before pki and, as C++ destroys statics in reverse order, is destroyed after it.
const GostPki& Pki() {
  static const GostPki pki = MakePki();
  return pki;
}

ChannelParams RecordFor(const CarrierIdentity& identity, const std::string& caFile, const std::string& crlFile,
                        std::int32_t version) {
  // Value-initialisation zeroes every field, so fields not copied below read as empty strings.
  ChannelParams record{};
  record.version = version;
  CopyField(record.psePath, identity.carrier);
  CopyField(record.certificateFile, identity.certificate);
  CopyField(record.trustedCaFile, caFile);
  CopyField(record.crlFile, crlFile);
  CopyField(record.psePassword, sslpro_test::kCarrierPassword);
  return record;
}

std::int32_t RecordingValidator(CpdProviderHandle, void* argument, const KeyValidatorInfo* info, std::int32_t size,
                                void*, void*, char* err, std::int32_t errLen) {
  // argument is whatever the handshake call passed; Handshake passes &validator_.
  auto& record = *static_cast<ValidatorRecord*>(argument);
  ++record.calls;
  record.size = size;
  record.texts.clear();
  // The five texts are kept in the order of the ValidatorRecord comment, and a null field is
  // stored as "(null)".
  for (const char* text : {info->serialNumber, info->subject, info->issuer, info->validFrom, info->validTo}) {
    record.texts.emplace_back(text != nullptr ? text : "(null)");
  }
  // The refusal text is written only when refusing into a buffer that exists. snprintf cuts it to
  // errLen-1 characters and always terminates it.
  if (!record.accept && err != nullptr && errLen > 0) {
    std::snprintf(err, static_cast<std::size_t>(errLen), "%s", record.refusal.c_str());
  }
  return record.accept ? 1 : 0;
}

// Each test body runs with the module already started.
void ChannelTest::SetUp() { Start(); }

void ChannelTest::TearDown() {
  // Contexts a failed test left behind go before the module does.
  while (!open_.empty()) FreeChannel(open_.back());
  BridgeTest::TearDown();
}

// Contexts are freed before Stop, so none of them outlives the module that made it.
void ChannelTest::Restart() {
  while (!open_.empty()) FreeChannel(open_.back());
  Stop();
  Start();
}

CpdCryptoContext ChannelTest::NewChannel(std::uint32_t usage, const ChannelParams& record) {
  // A copy is made because TryNewChannel takes a non-const void*. The caller's const record is
  // never handed out.
  ChannelParams copy = record;
  CpdCryptoContext context = TryNewChannel(usage, kFromRecord, &copy);
  EXPECT_NE(context, nullptr) << err_.str();
  return context;
}

CpdCryptoContext ChannelTest::TryNewChannel(std::uint32_t usage, std::int32_t initKind, void* record, void* callback,
                                            void* callbackArgument) {
  err_ = {};
  // The context is made with the English language identifiers, with the record or callback chosen
  // by initKind.
  CpdCryptoContext context = HUB_FUNCTION(hub_, CPDAPI_NewCryptoContext)(
      provider_, usage, bridgetest::kEnglish.primary, bridgetest::kEnglish.sub, bridgetest::kEnglish.resourceSub,
      nullptr, initKind, callback, callbackArgument, nullptr, record, 0, nullptr, nullptr, err_.text, err_.size());
  // Only successful contexts are tracked, so that TearDown frees them.
  if (context != nullptr) open_.push_back(context);
  return context;
}

void ChannelTest::FreeChannel(CpdCryptoContext context) {
  // The context leaves open_ before the free call, so a failed free is not tried again in
  // TearDown.
  std::erase(open_, context);
  hubtest::ErrorText err;
  EXPECT_EQ(HUB_FUNCTION(hub_, CPDAPI_FreeCryptoContext)(provider_, context, nullptr, 0, nullptr, nullptr, err.text,
                                                         err.size()),
            1)
      << err.str();
}

// Only the tracking goes; the context stays alive inside the module.
void ChannelTest::LeaveOpen(CpdCryptoContext context) { std::erase(open_, context); }

void ChannelTest::WriteChannelSettings(std::string_view lines) const {
  // The channel section is appended to the current contents of settingsPath_ rather than replacing
  // them, so the file must already exist.
  WriteSettings(testsupport::ReadBytes(settingsPath_) + "\n[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\n" +
                std::string(lines));
}

void ChannelTest::UseRecordingValidator() {
  hubtest::ErrorText err;
  // No argument is registered with the handler. The ValidatorRecord reaches RecordingValidator
  // through each Handshake call, which passes &validator_.
  ASSERT_EQ(HUB_FUNCTION(hub_, CPDAPI_SetKeyHandler)(provider_, kKeyValidatorType,
                                                      reinterpret_cast<CpdHandlerFunction>(&RecordingValidator),
                                                      nullptr, 0, nullptr, nullptr, err.text, err.size()),
            1)
      << err.str();
}

template <typename Call>
CallResult ChannelTest::Collect(Call call) {
  CallResult result;
  void* block = nullptr;
  std::int32_t length = 0;
  hubtest::ErrorText err;
  // The call may replace block and length with a block from the provider's heap.
  result.status = call(&block, &length, err);
  if (block != nullptr) {
    // Output is taken only from a call that did not fail and wrote something. Either way, a
    // non-null block is freed, so the result never points into provider memory.
    if (result.status != kFailed && length > 0) result.output.assign(static_cast<const char*>(block), length);
    FreeMemory(block);
  }
  result.error = err.str();
  return result;
}

CallResult ChannelTest::Handshake(CpdCryptoContext context, std::string_view input) {
  return Collect([&](void** block, std::int32_t* length, hubtest::ErrorText& err) {
    // Input may be empty, as on a client's first call, which produces its hello.
    return HUB_FUNCTION(hub_, CPDAPI_HandShake)(provider_, context, &validator_, input.data(),
                                                static_cast<std::int32_t>(input.size()), block, length, nullptr, 0,
                                                nullptr, nullptr, err.text, err.size());
  });
}

CallResult ChannelTest::Encrypt(CpdCryptoContext context, std::string_view data) {
  return Collect([&](void** block, std::int32_t* length, hubtest::ErrorText& err) {
    return HUB_FUNCTION(hub_, CPDAPI_EnCryptData)(provider_, context, data.data(),
                                                  static_cast<std::uint32_t>(data.size()), block, length, nullptr, 0,
                                                  nullptr, nullptr, err.text, err.size());
  });
}

CallResult ChannelTest::Decrypt(CpdCryptoContext context, std::string_view records) {
  return Collect([&](void** block, std::int32_t* length, hubtest::ErrorText& err) {
    return HUB_FUNCTION(hub_, CPDAPI_DeCryptData)(provider_, context, records.data(),
                                                  static_cast<std::uint32_t>(records.size()), block, length, nullptr,
                                                  0, nullptr, nullptr, err.text, err.size());
  });
}

bool ChannelTest::HandshakeInMemory(CpdCryptoContext client, CpdCryptoContext server, CallResult* failure) {
  struct Side {
    CpdCryptoContext context;
    std::string inbox;
    bool done = false;
  };
  // A side keeps an inbox of the bytes its peer produced in the calls before.
  Side sides[2] = {{client, "", false}, {server, "", false}};
  for (int round = 0; round < kHandshakeRounds && !(sides[0].done && sides[1].done); ++round) {
    for (int index = 0; index < 2; ++index) {
      Side& side = sides[index];
      if (side.done) continue;
      CallResult call = Handshake(side.context, side.inbox);
      // The inbox is cleared after the call, so no byte is delivered twice.
      side.inbox.clear();
      // For example, in round 0 the client's empty inbox gives kReplyReady and a hello in the
      // server's inbox. The server then answers into the client's inbox, and so on until both
      // report kDone.
      if (call.status == kReplyReady) sides[1 - index].inbox += call.output;
      if (call.status == kDone) side.done = true;
      // Any status other than these three is a failure. The failing call is reported, and the
      // other side is not called again.
      if (call.status != kReplyReady && call.status != kNeedInput && call.status != kDone) {
        if (failure != nullptr) *failure = call;
        return false;
      }
    }
  }
  // Running out of rounds without both sides done also returns false, with failure untouched.
  return sides[0].done && sides[1].done;
}

bool ChannelTest::HandshakeOverSocket(CpdCryptoContext context, const sslpro_test::Socket& socket, CallResult* last) {
  std::string input;
  for (int round = 0; round < kHandshakeRounds; ++round) {
    CallResult call = Handshake(context, input);
    input.clear();
    if (last != nullptr) *last = call;
    if (call.status == kReplyReady) {
      // A reply that cannot be sent in full ends the handshake with false.
      if (!sslpro_test::SendAll(socket, call.output)) return false;
    } else if (call.status == kNeedInput) {
      input = sslpro_test::ReceiveSome(socket);
      // Receiving nothing counts as the peer going quiet or closing, and gives false.
      if (input.empty()) return false;
    } else {
      // Any other status ends the loop, and only kDone counts as success. Output that comes with
      // kDone is not sent.
      return call.status == kDone;
    }
  }
  return false;
}

void ChannelTest::ConnectPair(CpdCryptoContext& client, CpdCryptoContext& server) {
  // The validator is set before the contexts, so the server's check of the client's certificate
  // goes to RecordingValidator.
  UseRecordingValidator();
  client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
  server = NewChannel(kServerUsage, RecordFor(Pki().server, Pki().ca.certificate, Pki().crl));
  // These ASSERTs return from ConnectPair only. A caller given a null context still fails the
  // test, because the fatal failure is recorded.
  ASSERT_NE(client, nullptr);
  ASSERT_NE(server, nullptr);
  CallResult failure;
  ASSERT_TRUE(HandshakeInMemory(client, server, &failure)) << failure.error;
}

}  // namespace channeltest
