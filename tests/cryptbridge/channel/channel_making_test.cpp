// Making channel contexts: from the provider's settings, from ChannelParams
// records of each version and from a callback, with the key carrier password
// typed or given; and each way the making can fail, with its message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "channel_fixture.h"

namespace channeltest {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Hands back the record its argument points to.
std::int32_t RecordCallback(CpdProviderHandle, void* argument, void*, std::int32_t, void** record, std::int32_t*,
                            char*, std::int32_t) {
  *record = argument;
  return 1;
}

// Writes its refusal into the caller's error buffer, cut to errLen bytes by snprintf, and returns
// 0; the refusal case below expects the module's whole message to be exactly this text.
std::int32_t RefusingCallback(CpdProviderHandle, void*, void*, std::int32_t, void**, std::int32_t*, char* err,
                              std::int32_t errLen) {
  std::snprintf(err, static_cast<std::size_t>(errLen), "no parameters today");
  return 0;
}

// Zeroing all 1024 bytes first leaves the copied text NUL-terminated and clears any longer earlier
// value; the text must stay shorter than 1024 bytes to keep that terminator.
void SetField(char (&field)[1024], const std::string& text) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.c_str(), text.size());
}

// A folder holding copies of the files, with a text file among them that is neither certificate nor CRL.
std::string FolderWith(const std::filesystem::path& folder, const std::vector<std::string>& files) {
  // Each file keeps its own file name inside the folder; copy_file without options throws if that
  // name already exists, so a folder takes each name once.
  std::filesystem::create_directories(folder);
  for (const std::string& file : files) {
    std::filesystem::copy_file(file, folder / std::filesystem::path(file).filename());
  }
  // The making tests still succeed with this file present, so reading a directory must pass over
  // files that are neither certificates nor CRLs.
  testsupport::WriteBytes((folder / "readme.txt").string(), "not a certificate\n");
  return folder.string();
}

// Adds to the shared channel fixture the settings of the GOST client and a handshake check against
// the GOST server.
class ChannelMaking : public ChannelTest {
 protected:
  // The settings of a client of the GOST PKI: carrier, trust directories and certificate, no key file.
  void WriteClientSettings() {
    // CAs and CRLs come as directories rather than single files, and because no key file is named
    // the module has to search the carrier for the key that matches the certificate.
    WriteChannelSettings("PSE_PATH=" + Pki().client.carrier + "\nTRUSTED_CA_CERTS_DIR=" +
                         FolderWith(dir_.path() / "cas", {Pki().ca.certificate}) + "\nCRL_FILES_DIR=" +
                         FolderWith(dir_.path() / "crls", {Pki().crl}) + "\nCIPHER_CERT_FILE_NAME=" +
                         Pki().client.certificate + "\n");
  }

  // A server of the GOST PKI completes a handshake with the client.
  void ExpectHandshakeWith(CpdCryptoContext client) {
    // The server's check of the client certificate goes through the fixture's recording validator,
    // installed before the server context is made, as the other server-side tests also do.
    UseRecordingValidator();
    // The server record names the CA certificate and CRL as single files, unlike the client's
    // directories.
    CpdCryptoContext server = NewChannel(kServerUsage, RecordFor(Pki().server, Pki().ca.certificate, Pki().crl));
    CallResult failure;
    EXPECT_TRUE(HandshakeInMemory(client, server, &failure)) << failure.error;
  }
};

TEST_F(ChannelMaking, FromSettingsWithTrustDirectoriesTheKeySearchAndATypedPassword) {
  WriteClientSettings();
  // One answer is queued: "ok " followed by the text means the dialog is confirmed with that
  // password typed.
  dialogs_.Queue({"ok " + std::string(sslpro_test::kCarrierPassword)});
  CpdCryptoContext client = TryNewChannel(kClientUsage, kFromSettings);
  ASSERT_NE(client, nullptr) << err_.str();
  // Exactly one dialog must have been shown, and its recorded entries at positions 1 and 2 carry
  // the expected title and prompt.
  const auto shown = dialogs_.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0][1], "SignalComSSLPro");
  EXPECT_EQ(shown[0][2], "Enter password for key container");
  ExpectHandshakeWith(client);

  // The typed password is remembered for the carrier: the next context asks nobody.
  ASSERT_NE(TryNewChannel(kClientUsage, kFromSettings), nullptr) << err_.str();
  // The count is still 1, so the second context took the password remembered from the first.
  EXPECT_EQ(dialogs_.Shown().size(), 1u);
}

TEST_F(ChannelMaking, AWrongOrCancelledPasswordFailsAndIsAskedForAgain) {
  WriteClientSettings();
  // Answers are used in order: a wrong password, a cancel, then the right password, one for each
  // of the three makings below.
  dialogs_.Queue({"ok not the password", "cancel", "ok " + std::string(sslpro_test::kCarrierPassword)});
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Both the wrong password and the cancel fail with code #7689, followed by text from SSL-PRO.
    EXPECT_EQ(TryNewChannel(kClientUsage, kFromSettings), nullptr);
    EXPECT_THAT(err_.str(), StartsWith("NewSSLProContext : #7689: ")) << attempt;
  }
  EXPECT_NE(TryNewChannel(kClientUsage, kFromSettings), nullptr) << err_.str();
  // Three dialogs in all: neither failed attempt left a password remembered, so each attempt asked
  // again.
  EXPECT_EQ(dialogs_.Shown().size(), 3u);
}

TEST_F(ChannelMaking, SettingsNeedTrustedCasAndACertificate) {
  const std::string carrier = "PSE_PATH=" + Pki().client.carrier + "\n";
  const std::string certificate = "CIPHER_CERT_FILE_NAME=" + Pki().client.certificate + "\n";
  const std::string crl = "CRL_FILE_NAME=" + Pki().crl + "\n";
  struct Case {
    const char* name;
    std::string settings;
    const char* error;  // null: made
  };
  // The third case sets the directory key to spaces only, and the context is still made from the
  // trusted CA file alone.
  const Case cases[] = {
      {"no trusted CAs", carrier + certificate + crl, "Trusted certification authority certificates directory undefined"},
      {"no certificate", carrier + crl + "TRUSTED_CA_CERT_FILE_NAME=" + Pki().ca.certificate + "\n",
       "Not set file with cipher key certificate"},
      {"a trusted CA file is enough", carrier + certificate + crl + "TRUSTED_CA_CERT_FILE_NAME=" +
                                          Pki().ca.certificate + "\nTRUSTED_CA_CERTS_DIR=   \n",
       nullptr},
  };
  for (const Case& test : cases) {
    // Each case replaces the whole settings text, headed by the cipher settings section.
    WriteSettings("[SIGNAL_COM_SSL_PRO_CIPHER_SETTINGS]\n" + test.settings);
    dialogs_.Queue({"ok " + std::string(sslpro_test::kCarrierPassword)});
    CpdCryptoContext context = TryNewChannel(kServerUsage, kFromSettings);
    if (test.error == nullptr) {
      EXPECT_NE(context, nullptr) << test.name << ": " << err_.str();
    } else {
      EXPECT_EQ(context, nullptr) << test.name;
      // The message is compared whole, not only by its start.
      EXPECT_EQ(err_.str(), test.error) << test.name;
    }
  }
}

TEST_F(ChannelMaking, RecordsOfEachVersionAndTheCallbacksRecord) {
  // The version 1 record starts with empty CA and CRL files; directories are then set in their
  // place.
  ChannelParams directories = RecordFor(Pki().client, "", "", kChannelParamsVersion1);
  SetField(directories.trustedCaDirectory, FolderWith(dir_.path() / "cas", {Pki().ca.certificate}));
  SetField(directories.crlDirectory, FolderWith(dir_.path() / "crls", {Pki().crl}));
  ChannelParams files = RecordFor(Pki().client, Pki().ca.certificate, Pki().crl, kChannelParamsVersion2);
  ChannelParams withPassword = RecordFor(Pki().client, Pki().ca.certificate, Pki().crl, kChannelParamsVersion3);
  struct Case {
    const char* name;
    std::int32_t kind;
    ChannelParams* record;
    bool asksPassword;
  };
  const Case cases[] = {
      {"version 1 with directories", kFromRecord, &directories, true},
      {"version 2 with files", kFromRecord, &files, true},
      {"version 3 with the password", kFromRecord, &withPassword, false},
      {"version 2 from the callback", kFromCallback, &files, true},
  };
  for (const Case& test : cases) {
    // The password is forgotten with the module.
    Restart();
    dialogs_.Queue({"ok " + std::string(sslpro_test::kCarrierPassword)});
    // Counting from the total before the making lets the queued answer from an earlier case not
    // disturb the count.
    const std::size_t shownBefore = dialogs_.Shown().size();
    CpdCryptoContext client =
        test.kind == kFromRecord
            ? TryNewChannel(kClientUsage, kFromRecord, test.record)
            : TryNewChannel(kClientUsage, kFromCallback, nullptr, reinterpret_cast<void*>(&RecordCallback), test.record);
    ASSERT_NE(client, nullptr) << test.name << ": " << err_.str();
    EXPECT_EQ(dialogs_.Shown().size() - shownBefore, test.asksPassword ? 1u : 0u) << test.name;
    ExpectHandshakeWith(client);
  }
}

TEST_F(ChannelMaking, UnknownRecordsKindsAndUsagesAreRefused) {
  ChannelParams version4 = RecordFor(Pki().client, Pki().ca.certificate, Pki().crl);
  version4.version = 4;
  ChannelParams version3 = RecordFor(Pki().client, Pki().ca.certificate, Pki().crl);
  // A data address passed as the callback must be detected as no code and refused with its own
  // message.
  static const char kNotCode[] = "data, not code";
  struct Case {
    const char* name;
    std::uint32_t usage;
    std::int32_t kind;
    void* record;
    void* callback;
    void* callbackArgument;
    const char* error;
  };
  const Case cases[] = {
      {"record version 4", kClientUsage, kFromRecord, &version4, nullptr, nullptr,
       "Wrong initialization params for chiper crypto context was set"},
      {"no record", kClientUsage, kFromRecord, nullptr, nullptr, nullptr,
       "Wrong initialization params for chiper crypto context was set"},
      {"callback hands back version 3", kClientUsage, kFromCallback, nullptr,
       reinterpret_cast<void*>(&RecordCallback), &version3, "Wrong output params in callback function was set"},
      {"callback refuses", kClientUsage, kFromCallback, nullptr, reinterpret_cast<void*>(&RefusingCallback), nullptr,
       "no parameters today"},
      {"callback is no code", kClientUsage, kFromCallback, nullptr, const_cast<char*>(kNotCode), nullptr,
       "Wrong callback function address was set"},
      {"initialization kind 7", kClientUsage, 7, &version3, nullptr, nullptr,
       "Crypto context initialization mode '7' not supported"},
      {"usage mode 7", 7, kFromRecord, &version3, nullptr, nullptr, "Crypto context usage mode '7' not supported"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(TryNewChannel(test.usage, test.kind, test.record, test.callback, test.callbackArgument), nullptr)
        << test.name;
    // Each refusal has an exact message; the module's own numbered prefix is not part of these.
    EXPECT_EQ(err_.str(), test.error) << test.name;
  }
}

TEST_F(ChannelMaking, EachFailingStepSaysWhichItWas) {
  const GostPki& pki = Pki();
  const std::string missingFolder = (dir_.path() / "missing").string();
  struct Case {
    const char* name;
    ChannelParams record;
    std::string error;  // the beginning of the message
    std::string detail;
  };
  std::vector<Case> cases;
  // Every case starts from a client record that can be made and applies one change, so each
  // failure comes from that change alone.
  const auto add = [&](const char* name, const auto& change, const std::string& error, const std::string& detail) {
    Case test{name, RecordFor(pki.client, pki.ca.certificate, pki.crl), error, detail};
    change(test.record);
    cases.push_back(std::move(test));
  };
  // An empty detail always matches HasSubstr, so only the numbered prefix is checked here.
  add("certificate file missing", [&](ChannelParams& r) { SetField(r.certificateFile, missingFolder + ".cer"); },
      "NewSSLProContext : #7674: ", "");
  add("wrong carrier password", [](ChannelParams& r) { SetField(r.psePassword, "not the password"); },
      "NewSSLProContext : #7689: ", "");
  add("key file of another certificate",
      [&](ChannelParams& r) {
        SetField(r.certificateFile, pki.server.certificate);
        SetField(r.privateKeyFile, pki.client.key_file);
      },
      "NewSSLProContext : #7743: ", "");
  add("key file missing", [&](ChannelParams& r) { SetField(r.privateKeyFile, missingFolder + ".key"); },
      "NewSSLProContext : #7737: ", "");
  // The server's certificate goes with the client's carrier, so the key search of the carrier
  // finds no matching key.
  add("no key of the carrier fits", [&](ChannelParams& r) { SetField(r.certificateFile, pki.server.certificate); },
      "Can't find secret key from key container directory \"" + pki.client.carrier + "\\\" for certificate from file \"" +
          pki.server.certificate + "\".",
      "");
  // An empty error always matches StartsWith, so for the revoked and expired cases only the word
  // in the message is checked.
  add("own certificate revoked",
      [&](ChannelParams& r) {
        SetField(r.psePath, pki.revoked.carrier);
        SetField(r.certificateFile, pki.revoked.certificate);
      },
      "", "revoked");
  add("own certificate expired",
      [&](ChannelParams& r) {
        SetField(r.psePath, pki.expired.carrier);
        SetField(r.certificateFile, pki.expired.certificate);
      },
      "", "expired");
  // A CRL given as the trusted CA file is skipped, leaving no trusted CA, so checking the own
  // certificate fails for want of the local issuer.
  add("trusted CA file that is no certificate is skipped",
      [&](ChannelParams& r) { SetField(r.trustedCaFile, pki.crl); }, "", "local issuer");
  add("CA directory missing", [&](ChannelParams& r) { SetField(r.trustedCaDirectory, missingFolder); },
      "AddCACertsFromDirToContext : #5591: Error occur when reading CA certificates from directory  \"" +
          missingFolder + "\\\"",
      "");
  add("CRL directory missing", [&](ChannelParams& r) { SetField(r.crlDirectory, missingFolder); },
      "AddCRLsFromDirToContext : #5808: Error occur when reading CRL from directory \"" + missingFolder + "\\\"", "");
  for (Case& test : cases) {
    EXPECT_EQ(TryNewChannel(kClientUsage, kFromRecord, &test.record), nullptr) << test.name;
    EXPECT_THAT(err_.str(), StartsWith(test.error)) << test.name;
    EXPECT_THAT(err_.str(), HasSubstr(test.detail)) << test.name;
    // Expected messages that end in ": " are followed by SSL-PRO's own text, which must be
    // present, so the message must be longer than the prefix.
    if (test.error.ends_with(": ")) {
      EXPECT_GT(err_.str().size(), test.error.size()) << test.name << ": SSL-PRO's text is missing";
    }
  }
}

}  // namespace
}  // namespace channeltest
