// Checks signed files in a process of its own, for what the provider decides
// once per process: loads cryptbridge.dll, initializes it with the settings
// file, starts Message-PRO with every certificate check on and checks each
// file with an unnamed signer, printing each result on a line.
// Usage: signature_check_client <working directory> <settings file> <signed file>...
#include <unistd.h>

#include <cstdio>

#include "provider_module.h"
#include "temp_dir.h"

int main(int argc, char** argv) {
  using signature_test::Cryptbridge;
  if (argc < 3 || chdir(argv[1]) != 0) return 2;
  const signature_test::ProviderExports& provider = Cryptbridge();
  signature_test::ErrorText error;
  provider.initializeLib(0x09, 1, 1, nullptr, 2, nullptr, nullptr, argv[2], nullptr, 0, nullptr, nullptr, error.text,
                         sizeof error.text);
  if (provider.setCertificateVerifyMode(1, error.text, sizeof error.text) == 0) {
    std::fprintf(stderr, "%s\n", error.text);
    return 3;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string bytes = testsupport::ReadBytes(argv[i]);
    SignerInfo signer{};
    signer.tag = kSignerInfoTag;
    std::printf("%d\n", provider.checkData(nullptr, bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                                           nullptr, &signer, sizeof signer, nullptr, nullptr, error.text,
                                           sizeof error.text));
  }
  provider.uninitializeLib(nullptr, 0, nullptr, nullptr);
  return 0;
}
