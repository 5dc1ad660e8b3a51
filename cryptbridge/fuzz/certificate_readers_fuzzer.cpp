// The provider's readers of certificates and certificate requests on hostile
// bytes: a request in memory in any of its forms (DER, PEM, Base64 text, or
// enclosed in a signed message), a certificate given as text, and a
// certificate file. Each reader succeeds or fails with a message, and every
// record and text it hands out goes back to the provider whole.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "cipherhub/interface/provider_api.h"
#include "compat/dialog_script.h"
#include "cryptbridge/certificates/certificate_api.h"
#include "cryptbridge/keys/key_api.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kInitWithSettingsFile = 2;
constexpr std::uint16_t kRussian = 0x19;

[[noreturn]] void Fail(const char* what, const char* detail = "") {
  std::fprintf(stderr, "certificate readers fuzzer: %s %s\n", what, detail);
  std::abort();
}

// The provider started from a settings file of its own; the certificate file
// of each input is written in the same folder.
std::string Start() {
  std::string pattern = (fs::temp_directory_path() / "cryptbridge-readers-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder");
  const fs::path directory = pattern;
  const std::string settings = (directory / "cryptbridge.ini").string();
  std::ofstream(settings) << "[signal_com_message_pro_common_settings]\ninput_data_format=FORMAT_ASN1\n";
  // No dialog waits for a user: the scripted host without a script cancels each.
  setenv(compat::kDialogScriptVariable, (directory / "dialogs.script").c_str(), 1);
  char err[1024] = {};
  if (CPAPI_InitializeLib(0x09, 1, 1, nullptr, kInitWithSettingsFile, nullptr, nullptr, settings.c_str(), nullptr, 0,
                          nullptr, nullptr, err, sizeof err) != 1) {
    Fail("cannot start the provider:", err);
  }
  return (directory / "certificate.cer").string();
}

struct Err {
  char text[512];
  Err() { std::memset(text, '#', sizeof text); }
};

void CheckOutcome(std::int32_t result, const Err& err) {
  if (result != 0 && result != 1) Fail("a result that is neither 0 nor 1");
  if (result == 0 && (err.text[0] == '\0' || std::memchr(err.text, '\0', sizeof err.text) == nullptr)) {
    Fail("a failure without a terminated message");
  }
}

void Release(void* block) {
  if (block != nullptr) CPAPI_FreeMemory(block, nullptr, 0, nullptr, nullptr, nullptr, 0);
}

void ReadRequests(std::string_view bytes) {
  const auto length = static_cast<std::int32_t>(bytes.size());
  Err err;
  CertRequestInfo2* second = nullptr;
  CheckOutcome(CPAPI_GetCertRequestInfoEx(nullptr, kRussian, 1, 1, nullptr, kRequestInMemory, bytes.data(), length,
                                          &second, err.text, sizeof err.text),
               err);
  if (second != nullptr && (second->nameAttributeCount < 0 || (second->nameAttributeCount > 0 && second->nameAttributes == nullptr))) {
    Fail("a name attribute count without its attributes");
  }
  CPAPI_FreeCertRequestInfoEx(nullptr, kRussian, 1, 1, nullptr, second);
  Err firstErr;
  CertRequestInfo* first = nullptr;
  CheckOutcome(CPAPI_GetCertRequestInfo(nullptr, kRussian, 1, 1, nullptr, kRequestInMemory, bytes.data(), length,
                                        &first, nullptr, nullptr, nullptr, nullptr, firstErr.text, sizeof firstErr.text),
               firstErr);
  if (first != nullptr && CPAPI_FreeCertRequestInfo(nullptr, kRussian, 1, 1, nullptr, first) != 1) {
    Fail("a request record the provider made does not go back");
  }
}

void ReadCertificateText(std::string_view bytes) {
  const std::string text(bytes.substr(0, bytes.find('\0')));
  Err err;
  CertificateInfo2 info{};
  const std::int32_t result = CPAPI_GetCertificateInfoEx2(text.c_str(), &info, err.text, sizeof err.text);
  if (!text.empty()) CheckOutcome(result, err);
  for (void* block : {static_cast<void*>(info.serialNumber), static_cast<void*>(info.subject),
                     static_cast<void*>(info.issuer), static_cast<void*>(info.publicKeyAlgorithm),
                     static_cast<void*>(info.nameAttributes)}) {
    Release(block);
  }
}

void ReadCertificateFile(const std::string& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Err err;
  CertificateInfo info{};
  info.tag = kCertificateInfoExtendedTag;
  info.extension.tag = kCertificateInfoExtensionTag;
  CheckOutcome(CPAPI_GetCertificateInfoEx(file.c_str(), &info, err.text, sizeof err.text), err);
  Err freeErr;
  if (CPAPI_FreeCertificateInfo(&info, freeErr.text, sizeof freeErr.text) != 1) Fail("a certificate record does not go back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string certificateFile = Start();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadRequests(bytes);
  ReadCertificateText(bytes);
  ReadCertificateFile(certificateFile, bytes);
  return 0;
}
