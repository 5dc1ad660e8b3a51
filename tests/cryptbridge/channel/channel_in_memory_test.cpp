// Two channel contexts of the module, a client and a server, talking to each
// other through memory: the handshake with the key validator, data both ways,
// and what the contexts make of input that is cut up, too long, or garbage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "channel_fixture.h"

namespace channeltest {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Bytes of every value, so that a shifted or dropped byte shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  // The value at each index is (index*131 + index/251) & 0xFF. For example, index 2 gives 262 &
  // 0xFF = 6. The index/251 term shifts the sequence every 251 bytes, so it does not repeat every
  // 256.
  for (std::size_t index = 0; index < size; ++index) bytes[index] = static_cast<char>((index * 131 + index / 251) & 0xFF);
  return bytes;
}

class ChannelInMemory : public ChannelTest {};

TEST_F(ChannelInMemory, ClientAndServerCompleteAMutualHandshakeAndTheValidatorSeesTheClient) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  // The validator is called exactly once, with the client's certificate.
  ASSERT_EQ(validator_.calls, 1);
  EXPECT_EQ(validator_.size, 48);
  ASSERT_EQ(validator_.texts.size(), 5u);
  // Serial 101 is 0x65.
  EXPECT_EQ(validator_.texts[0], "65");  // serial 101, hexadecimal
  EXPECT_EQ(validator_.texts[1], "C=RU, O=Test Organization, CN=client");
  EXPECT_THAT(validator_.texts[2], HasSubstr("CN=ca"));
  EXPECT_THAT(validator_.texts[3], testing::EndsWith(" GMT"));
  EXPECT_THAT(validator_.texts[4], testing::EndsWith(" GMT"));
}

TEST_F(ChannelInMemory, DataOfManyPiecesCrossesBothWaysUnchanged) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  // One byte, then two sizes larger than the 16384 bytes a TLS record carries, so each of those
  // crosses several records.
  for (std::size_t size : {std::size_t{1}, std::size_t{40000}, std::size_t{300000}}) {
    const std::string data = Pattern(size);
    CallResult records = Encrypt(client, data);
    ASSERT_EQ(records.status, kDone) << records.error;
    CallResult received = Decrypt(server, records.output);
    ASSERT_EQ(received.status, kDone) << received.error;
    EXPECT_TRUE(received.output == data) << size << " bytes sent, " << received.output.size() << " received";

    records = Encrypt(server, data);
    ASSERT_EQ(records.status, kDone) << records.error;
    received = Decrypt(client, records.output);
    ASSERT_EQ(received.status, kDone) << received.error;
    EXPECT_TRUE(received.output == data) << size << " bytes sent, " << received.output.size() << " received";
  }
}

TEST_F(ChannelInMemory, RecordsOfManyCallsComeOutWholeInOneCall) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  // Small records, a full one across the two pieces of input, and small ones after it:
  // the last piece brings more plaintext than one piece of output holds.
  std::string data;
  std::string records;
  // send keeps the whole plaintext and the whole record stream side by side, for comparison after
  // a single Decrypt.
  const auto send = [&](const std::string& message) {
    data += message;
    records += Encrypt(client, message).output;
  };
  for (int message = 0; message < 8; ++message) send(Pattern(100 + message));
  send(Pattern(16384));
  for (int message = 0; message < 100; ++message) send(Pattern(100 + message % 7));
  // The stream must stay below 32768 bytes for the case that the comment above describes.
  ASSERT_LT(records.size(), 2u * 16384u);
  const CallResult received = Decrypt(server, records);
  ASSERT_EQ(received.status, kDone) << received.error;
  EXPECT_EQ(received.output.size(), data.size());
  EXPECT_TRUE(received.output == data);
}

TEST_F(ChannelInMemory, DataBeforeARecordCutOffIsHandedOutAndTheRecordCompletesLater) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  const std::string small = Pattern(50);
  const std::string large = Pattern(16384);
  std::string records = Encrypt(client, small).output;
  records += Encrypt(client, large).output;
  // The cut lies in the second piece of input, which completes no record.
  const std::size_t cut = 16384 + 40;
  ASSERT_LT(cut, records.size());
  CallResult received = Decrypt(server, records.substr(0, cut));
  ASSERT_EQ(received.status, kDone) << received.error;
  // Only the small record's plaintext comes out of the first call. The partial large record waits
  // in the context.
  EXPECT_EQ(received.output.size(), small.size());
  EXPECT_TRUE(received.output == small);
  received = Decrypt(server, records.substr(cut));
  ASSERT_EQ(received.status, kDone) << received.error;
  EXPECT_EQ(received.output.size(), large.size());
  EXPECT_TRUE(received.output == large);
}

TEST_F(ChannelInMemory, TheCallersBlockIsFilledWhenLargeEnoughAndGrownWhenNot) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  auto alloc = HUB_FUNCTION(hub_, CPDAPI_AllocMemory);
  auto encrypt = HUB_FUNCTION(hub_, CPDAPI_EnCryptData);
  for (std::int32_t size : {16, 65536}) {
    // A block of 16 bytes cannot hold the records of 1000 bytes, so the provider replaces it. A
    // block of 65536 bytes is filled in place. length goes in as the capacity and comes back as
    // the bytes written.
    void* const given = alloc(provider_, static_cast<std::uint32_t>(size), nullptr, 0, nullptr, nullptr, nullptr, 0);
    void* block = given;
    std::int32_t length = size;
    const std::string data = Pattern(1000);
    ASSERT_EQ(encrypt(provider_, client, data.data(), static_cast<std::uint32_t>(data.size()), &block, &length,
                      nullptr, 0, nullptr, nullptr, err_.text, err_.size()),
              kDone)
        << err_.str();
    EXPECT_GT(length, 1000);
    EXPECT_EQ(block == given, size == 65536) << "the block grows only when it is too small";
    CallResult received = Decrypt(server, std::string_view(static_cast<const char*>(block), length));
    EXPECT_EQ(received.output, data) << received.error;
    // The block may have changed, so whichever one the call left is freed.
    FreeMemory(block);
  }
}

TEST_F(ChannelInMemory, HandshakeAndRecordsFedOneByteAtATimeLoseNothing) {
  UseRecordingValidator();
  CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
  CpdCryptoContext server = NewChannel(kServerUsage, RecordFor(Pki().server, Pki().ca.certificate, Pki().crl));
  ASSERT_NE(client, nullptr);
  ASSERT_NE(server, nullptr);
  // Each flight goes over one byte per call: every call before its last byte asks for more.
  std::string flight = Handshake(client, "").output;
  // Flights alternate from server to client, starting with the client's hello going to the server.
  CpdCryptoContext receivers[2] = {server, client};
  int done = 0;
  for (int turn = 0; turn < 10 && done < 2 && !flight.empty(); ++turn) {
    CpdCryptoContext receiver = receivers[turn % 2];
    CallResult call;
    for (std::size_t index = 0; index < flight.size(); ++index) {
      call = Handshake(receiver, flight.substr(index, 1));
      if (index + 1 < flight.size()) {
        // Every byte before a flight's last must leave the receiver asking for more.
        ASSERT_EQ(call.status, kNeedInput) << index << ": " << call.error;
      }
    }
    ASSERT_NE(call.status, kFailed) << call.error;
    flight = call.status == kReplyReady ? call.output : "";
    // A side that answered may complete on its next call, with nothing more from the peer.
    if (call.status == kReplyReady && Handshake(receiver, "").status == kDone) ++done;
    if (call.status == kDone) ++done;
  }
  ASSERT_EQ(done, 2);

  const std::string data = Pattern(5000);
  const std::string records = Encrypt(client, data).output;
  std::string received;
  for (std::size_t index = 0; index < records.size(); ++index) {
    CallResult call = Decrypt(server, records.substr(index, 1));
    received += call.output;
    // Only the call that brings a record's last byte has something to give.
    if (call.status == kFailed) {
      EXPECT_EQ(call.error, "Protocol error - can't decrypt data");
    }
  }
  EXPECT_EQ(received, data);
}

TEST_F(ChannelInMemory, RecordsThatLieOrOverflowAreRefusedWithTheDecryptionStep) {
  struct Case {
    const char* name;
    std::string records;
    const char* error;
  };
  // Application data records (type 23, TLS 1.2) whose header promises more than the limit, or garbage.
  const std::string overflowing = std::string("\x17\x03\x03\x48\x01", 5) + std::string(0x4801, 'x');
  const std::string garbage = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string lying = std::string("\x17\x03\x03\x00\x40", 5) + std::string(0x40, '\x5A');
  // The three malformed streams fail at the decryption step. Half a header fails earlier, with the
  // partial-input message.
  const Case cases[] = {
      {"record over the size limit", overflowing, "SSLPro_DeCryptData : #8080: "},
      {"garbage", garbage, "SSLPro_DeCryptData : #8080: "},
      {"a record that fails its check", lying, "SSLPro_DeCryptData : #8080: "},
      {"half a record header", std::string("\x17\x03", 2), "Protocol error - can't decrypt data"},
  };
  for (const Case& test : cases) {
    CpdCryptoContext client = nullptr;
    CpdCryptoContext server = nullptr;
    // Each case gets a fresh pair, so a refused record cannot affect the next case.
    ConnectPair(client, server);
    CallResult call = Decrypt(server, test.records);
    EXPECT_EQ(call.status, kFailed) << test.name;
    EXPECT_THAT(call.error, StartsWith(test.error)) << test.name;
    // A refused stream yields no plaintext at all.
    EXPECT_TRUE(call.output.empty()) << test.name;
    FreeChannel(client);
    FreeChannel(server);
  }
}

TEST_F(ChannelInMemory, GarbageOrACloseInTheMiddleOfTheHandshakeEndsItWithItsMessage) {
  struct Case {
    const char* name;
    std::string input;
  };
  const Case cases[] = {
      {"garbage", "SSH-2.0-OpenSSH_9.2\r\n"},
      {"a handshake record over the size limit", std::string("\x16\x03\x03\xFF\xFF", 5) + std::string(0xFFFF, '\0')},
      {"close_notify", std::string("\x15\x03\x03\x00\x02\x01\x00", 7)},
      {"fatal handshake_failure alert", std::string("\x15\x03\x03\x00\x02\x02\x28", 7)},
  };
  for (const Case& test : cases) {
    // Each case uses a fresh client that has already sent its hello, so the bad input lands
    // mid-handshake.
    CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(Handshake(client, "").status, kReplyReady);
    CallResult call = Handshake(client, test.input);
    EXPECT_EQ(call.status, kFailed) << test.name;
    EXPECT_THAT(call.error, StartsWith("CPAPI_HandShake : #6010: ")) << test.name;
    // The error carries a message after the code prefix.
    EXPECT_GT(call.error.size(), std::strlen("CPAPI_HandShake : #6010: ")) << test.name;
    // The handshake stays ended: no second try on the same connection.
    EXPECT_EQ(Handshake(client, "").error, "CPAPI_HandShake : #6010: the handshake has already ended") << test.name;
    FreeChannel(client);
  }
}

TEST_F(ChannelInMemory, CallsInTheWrongStateAreRefused) {
  CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
  ASSERT_NE(client, nullptr);
  // Data before the handshake: SSL-PRO would begin a handshake of its own.
  CallResult call = Encrypt(client, "early");
  EXPECT_EQ(call.status, kFailed);
  EXPECT_EQ(call.error, "SSLPro_EnCryptData : #8301: the handshake with the peer has not completed");
  call = Decrypt(client, "early");
  EXPECT_EQ(call.status, kFailed);
  EXPECT_EQ(call.error, "SSLPro_DeCryptData : #8080: the handshake with the peer has not completed");
  // Nothing of a handshake came out of them: the first handshake call still says hello.
  call = Handshake(client, "");
  EXPECT_EQ(call.status, kReplyReady) << call.error;
  EXPECT_EQ(call.output.substr(0, 1), "\x16");

  CpdCryptoContext connectedClient = nullptr;
  CpdCryptoContext server = nullptr;
  // A separate pair is connected to check that a finished handshake also refuses another handshake
  // call.
  ConnectPair(connectedClient, server);
  call = Handshake(server, "");
  EXPECT_EQ(call.status, kFailed);
  EXPECT_EQ(call.error, "CPAPI_HandShake : #6010: the handshake has already ended");
}

// Whatever the contexts hold goes with the module; the sanitizer build checks that nothing is left.
TEST_F(ChannelInMemory, ContextsLeftOpenGoWithTheModule) {
  CpdCryptoContext client = nullptr;
  CpdCryptoContext server = nullptr;
  ConnectPair(client, server);
  const CallResult records = Encrypt(client, "unread");
  ASSERT_EQ(records.status, kDone);
  // LeaveOpen keeps Restart from freeing these contexts, so the module itself must release them
  // when it stops.
  LeaveOpen(client);
  LeaveOpen(server);
  Restart();
  // The module that comes back knows nothing of them.
  EXPECT_EQ(Decrypt(server, records.output).error, "Wrong crypto context info");
}

TEST_F(ChannelInMemory, AContextOfAnotherKindOrAFreedOneIsNoChannel) {
  // A context made from the settings with usage 2 is not a channel, so the handshake call rejects
  // it.
  CpdCryptoContext checking = TryNewChannel(2, kFromSettings);
  ASSERT_NE(checking, nullptr) << err_.str();
  CallResult call = Handshake(checking, "");
  EXPECT_EQ(call.status, kFailed);
  EXPECT_EQ(call.error, "Wrong crypto context info");

  CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
  ASSERT_NE(client, nullptr);
  FreeChannel(client);
  // After a free, all three channel calls reject the same handle in the same way.
  for (const CallResult& stale : {Handshake(client, ""), Encrypt(client, "x"), Decrypt(client, "x")}) {
    EXPECT_EQ(stale.status, kFailed);
    EXPECT_EQ(stale.error, "Wrong crypto context info");
  }
}

TEST_F(ChannelInMemory, AServerWithoutAValidatorOrWithOneThatSaysNoKeepsNoPeer) {
  struct Case {
    const char* name;
    bool setValidator;
    std::string refusal;
    const char* error;
  };
  const Case cases[] = {
      {"no validator", false, "", "Key validator function is absent "},
      {"validator says no", true, "client not on the list", "client not on the list"},
      {"validator says no without a word", true, "",
       "CPAPI_HandShake : #6010: the key validator refused the peer's certificate"},
  };
  for (const Case& test : cases) {
    // A new initialization forgets no validator: start over for each case.
    Restart();
    if (test.setValidator) UseRecordingValidator();
    validator_ = {};
    validator_.accept = false;
    validator_.refusal = test.refusal;
    CpdCryptoContext client = NewChannel(kClientUsage, RecordFor(Pki().client, Pki().ca.certificate, Pki().crl));
    CpdCryptoContext server = NewChannel(kServerUsage, RecordFor(Pki().server, Pki().ca.certificate, Pki().crl));
    CallResult failure;
    EXPECT_FALSE(HandshakeInMemory(client, server, &failure)) << test.name;
    EXPECT_EQ(failure.error, test.error) << test.name;
    // With no validator, the handshake fails before any check is made, so there are no calls.
    EXPECT_EQ(validator_.calls, test.setValidator ? 1 : 0) << test.name;
    // The failed server keeps no peer, so decrypting still reports that the handshake has not
    // completed.
    CallResult call = Decrypt(server, "");
    EXPECT_EQ(call.status, kFailed) << test.name;
    EXPECT_EQ(call.error, "SSLPro_DeCryptData : #8080: the handshake with the peer has not completed") << test.name;
  }
}

}  // namespace
}  // namespace channeltest
