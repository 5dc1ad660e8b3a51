// Feeds hostile input to CPAPI_CheckData: the input block, a layout and a
// signer record made from the fuzz bytes, each in a heap block of exactly its
// size, so that the sanitizer sees any read outside what the caller described.
// The provider runs with the certificates of pki/ (see make-corpus) and
// Message-PRO started with every certificate check on, as the export program
// leaves it, so that real signatures (the seeds in corpus/) verify for real.
//
// Input: six control bytes, then the parts, each a two-byte big-endian length
// and its bytes (a length past the end takes what is left; a missing part is
// empty): the input block, the layout's data, the layout's signature, and the
// signer's issuer, subject and serial.
//   0 layout: 0 none, 1-5 one of mode 0-4, 6 one with a wrong tag (modulo 7)
//   1 signer record: 0-2 tags 0x18102004-6, 3 a wrong tag, 4 none (modulo 5)
//   2 the record's verify mode (a signed byte)
//   3 bits 0-2: the input, the layout's data, its signature passed as a null
//     pointer (the length kept); bits 3-5: their lengths 2^31 longer
//   4 bits 0-1: the content and its length asked for; bit 2: a checking
//     context; bit 3: signers matched by serial instead of subject
//   5 the error buffer's size divided by 4 (0: none)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "cipherhub/interface/provider_api.h"
#include "compat/dialog_script.h"
#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/contexts/context_records.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/signatures/signature_records.h"

namespace {

constexpr std::int32_t kInitWithSettingsFile = 2;
constexpr std::uint32_t kLengthLie = 0x80000000u;

[[noreturn]] void Fail(const char* what, const char* detail = "") {
  std::fprintf(stderr, "check fuzzer: %s %s\n", what, detail);
  std::abort();
}

std::string SettingsText() {
  const std::string pki = CHECK_FUZZ_PKI;
  return "[signal_com_message_pro_common_settings]\n"
         "input_data_format=FORMAT_ASN1\n"
         "output_data_format=FORMAT_ASN1\n"
         "cert_operation_approach=1\n"
         "use_certificate_serial_number_instead_of_subject=0\n"
         "CAs_path=" + pki + "/cas\n"
         "CRLs_path=" + pki + "/crls\n"
         "certificates_path=" + pki + "/certificates\n";
}

struct Session {
  CpdCryptoContext checking = nullptr;
  int verifyFlags = 0;
};

// The provider initialized from a settings file in a folder of its own, the
// checking context made from it; the folder is gone again before fuzzing.
Session Start() {
  char pattern[] = "/tmp/cryptbridge-check-fuzz-XXXXXX";
  const std::filesystem::path directory = mkdtemp(pattern);
  const std::string settings = (directory / "cryptbridge.ini").string();
  std::ofstream(settings) << SettingsText();
  // No dialog waits for a user: the scripted host without a script cancels each.
  setenv(compat::kDialogScriptVariable, (directory / "dialogs.script").c_str(), 1);

  char err[1024] = {};
  CPAPI_InitializeLib(0x09, 1, 1, nullptr, kInitWithSettingsFile, nullptr, nullptr, settings.c_str(), nullptr, 0,
                      nullptr, nullptr, err, sizeof err);
  if (CPAPI_SetCertificateVerifyMode(1, err, sizeof err) != 1) Fail("cannot start Message-PRO:", err);
  Session session;
  session.checking = CPAPI_NewCryptoContext(nullptr, kUsageCheck, 0x09, 1, 1, nullptr, kInitWithSettingsFile, nullptr,
                                            nullptr, settings.c_str(), nullptr, 0, nullptr, nullptr, err, sizeof err);
  if (session.checking == nullptr) Fail("cannot make a checking context:", err);
  if (cryptbridge::MessagePro().GetCertificateVerifyFlags(&session.verifyFlags) != 0) Fail("no verify flags");
  std::filesystem::remove_all(directory);
  return session;
}

// The fuzz bytes, taken from the front.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() {
    const std::string_view byte = Take(1);
    return byte.empty() ? 0 : static_cast<std::uint8_t>(byte[0]);
  }

  std::string_view Part() {
    const std::string_view length = Take(2);
    const std::size_t wanted =
        length.size() == 2 ? (static_cast<std::size_t>(static_cast<std::uint8_t>(length[0])) << 8) |
                                 static_cast<std::uint8_t>(length[1])
                           : 0;
    return Take(wanted);
  }

 private:
  std::string_view Take(std::size_t wanted) {
    const std::size_t n = wanted < size_ ? wanted : size_;
    const std::string_view taken(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return taken;
  }

  const std::uint8_t* data_;
  std::size_t size_;
};

// A caller's block: exactly the part's bytes on the heap, or a null pointer;
// its length as the caller states it.
class Block {
 public:
  Block(std::string_view bytes, bool null, bool lie)
      : bytes_(null ? nullptr : new char[bytes.size()]),
        length_(static_cast<std::uint32_t>(bytes.size()) + (lie ? kLengthLie : 0)) {
    if (bytes_) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  }
  const char* data() const { return bytes_.get(); }
  std::uint32_t length() const { return length_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::uint32_t length_;
};

template <std::size_t size>
void FillName(char (&field)[size], std::string_view name) {
  std::memcpy(field, name.data(), name.size() < size ? name.size() : size);
}

constexpr std::int32_t kSignerTags[] = {kSignerInfoTag, kSignerInfoWithLayoutTag, kSignerInfoWithVerifyModeTag,
                                        0x18102007};

// The signer record in a block that ends where its tag says it does.
std::unique_ptr<char[]> SignerRecord(std::int32_t tag, const SignedDataLayout* layout, std::int32_t verifyMode,
                                     Input& input) {
  ExtendedSignerInfo whole{};
  whole.names.tag = tag;
  FillName(whole.names.issuer, input.Part());
  FillName(whole.names.subject, input.Part());
  FillName(whole.names.serial, input.Part());
  whole.layout = layout;
  whole.verifyMode = verifyMode;
  const std::size_t size = tag == kSignerInfoWithLayoutTag       ? offsetof(ExtendedSignerInfo, verifyMode)
                           : tag == kSignerInfoWithVerifyModeTag ? sizeof(ExtendedSignerInfo)
                                                                 : sizeof(SignerInfo);
  std::unique_ptr<char[]> record(new char[size]);
  std::memcpy(record.get(), &whole, size);
  return record;
}

struct Call {
  bool wantContent;
  bool wantLength;
  bool withContext;
  std::size_t errorSize;
};

// What every check must leave: a result of 0 or 1, a failure that says why,
// no content handed out with a failure, and the verify flags as they were.
void CheckOutcome(std::int32_t result, const Call& call, const char* err, const void* content, int verifyFlags) {
  if (result != 0 && result != 1) Fail("result is neither 0 nor 1");
  if (result == 0 && call.errorSize > 1 && (err[0] == '\0' || std::memchr(err, '\0', call.errorSize) == nullptr)) {
    Fail("a failure without a terminated message");
  }
  if (result == 0 && content != nullptr) Fail("content handed out with a failure");
  int flags = -1;
  if (cryptbridge::MessagePro().GetCertificateVerifyFlags(&flags) != 0 || flags != verifyFlags) {
    Fail("the verify flags were not restored");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Session session = Start();
  Input input(data, size);
  const int layoutChoice = input.Byte() % 7;
  const int signerChoice = input.Byte() % 5;
  const auto verifyMode = static_cast<std::int8_t>(input.Byte());
  const std::uint8_t oddities = input.Byte();
  const std::uint8_t callFlags = input.Byte();
  const Call call{(callFlags & 1) != 0, (callFlags & 2) != 0, (callFlags & 4) != 0, input.Byte() * std::size_t{4}};
  cryptbridge::Provider().settings.useSerialNumber = (callFlags & 8) != 0 ? 1 : 0;

  const Block block(input.Part(), (oddities & 1) != 0, (oddities & 8) != 0);
  const Block layoutData(input.Part(), (oddities & 2) != 0, (oddities & 16) != 0);
  const Block layoutSignature(input.Part(), (oddities & 4) != 0, (oddities & 32) != 0);
  const std::unique_ptr<SignedDataLayout> layout =
      layoutChoice == 0 ? nullptr
                        : std::make_unique<SignedDataLayout>(SignedDataLayout{
                              layoutChoice == 6 ? kSignedDataLayoutTag + 1 : kSignedDataLayoutTag,
                              layoutChoice == 6 ? kLayoutDataApart : layoutChoice - 1, layoutData.data(),
                              layoutData.length(), layoutSignature.data(), layoutSignature.length()});
  const std::unique_ptr<char[]> signer =
      signerChoice < 4 ? SignerRecord(kSignerTags[signerChoice], layout.get(), verifyMode, input) : nullptr;

  const std::unique_ptr<char[]> err(call.errorSize > 0 ? new char[call.errorSize] : nullptr);
  if (err) std::memset(err.get(), '#', call.errorSize);
  void* content = nullptr;
  std::int32_t contentLength = -1;
  const std::int32_t result =
      CPAPI_CheckData(call.withContext ? session.checking : nullptr, block.data(), block.length(),
                      call.wantContent ? &content : nullptr, call.wantLength ? &contentLength : nullptr,
                      reinterpret_cast<SignerInfo*>(signer.get()), sizeof(SignerInfo), nullptr, nullptr, err.get(),
                      static_cast<std::int32_t>(call.errorSize));
  CheckOutcome(result, call, err.get(), content, session.verifyFlags);
  if (content != nullptr) CPAPI_FreeMemory(content, nullptr, 0, nullptr, nullptr, nullptr, 0);
  return 0;
}
