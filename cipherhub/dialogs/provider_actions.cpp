/*
 * Calls a registry entry's provider functions for the dialogs: its settings dialog, key generation
 * and certificate installation. Each action reads the dispatcher's current language. It hands the
 * provider buffers with a NUL kept past their end, for its error text and, in an installation, the
 * certificate file. What the provider wrote is then turned into message boxes. An entry without
 * the function gets no call.
 */
#include "cipherhub/dialogs/provider_actions.h"

#include <vector>

#include "cipherhub/dialogs/dialog_texts.h"
#include "compat/message_box.h"
#include "winsupport/dialogs.h"
#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cipherhub {
namespace {

// Key generation gives the provider a fixed 256-byte error buffer, while an installation takes its
// buffer size from the caller.
constexpr std::int32_t kKeyErrorSize = 256;
constexpr std::uint16_t kOneCertificate = 1;

// A text buffer of the given size handed to a provider, with a NUL byte beyond
// it, so that whatever the provider writes there reads as a terminated text.
class ProviderBuffer {
 public:
  // One byte past size stays NUL. For size 256 the vector holds 257 bytes and size() reports 256,
  // so a provider that fills all of them still leaves a terminated text.
  explicit ProviderBuffer(std::int32_t size) : text_(static_cast<std::size_t>(size) + 1, '\0') {}
  char* data() { return text_.data(); }
  std::int32_t size() const { return static_cast<std::int32_t>(text_.size() - 1); }
  // Reads up to the first NUL, so a buffer the provider left untouched gives the empty text.
  std::string str() const { return text_.data(); }

 private:
  std::vector<char> text_;
};

std::string CertificateCaption() { return Localized("Certificate installation", "Установка сертификата"); }

}  // namespace

void ConfigureProvider(compat::WindowHandle owner, const EntryPtr& entry) {
  if (!entry || entry->functions.configCryptoProvider == nullptr) return;
  entry->functions.configCryptoProvider(owner, entry->settingsFile.c_str(), nullptr, nullptr, nullptr, nullptr,
                                        nullptr, 0);
}

void CreateKey(compat::WindowHandle owner, const EntryPtr& entry) {
  if (!entry || entry->functions.generateNewKey == nullptr) return;
  const winsupport::Language language = winsupport::CurrentLanguage();
  ProviderBuffer err(kKeyErrorSize);
  entry->functions.generateNewKey(entry->handle(), language.primaryLanguage, language.subLanguage,
                                  language.resourceSubLanguage, owner, 0, 0, nullptr, nullptr, nullptr,
                                  entry->settingsFile.c_str(), nullptr, 0, nullptr, nullptr, err.data(), err.size());
  // The provider's result is not read; only an error text it wrote leads to a message box.
  if (err.str().empty()) return;
  winsupport::ShowMessageBox(owner, err.str(), Fixed("Генерация ключевой пары и сертификата"), compat::kMbIconError);
}

bool InstallCertificate(compat::WindowHandle owner, const EntryPtr& entry, CertificateRequest& request,
                        InstallErrorBuffer errorBuffer) {
  if (!entry || entry->functions.installCertificate == nullptr) return false;
  const winsupport::Language language = winsupport::CurrentLanguage();
  // The provider sees a size of 260, room for a 259-character name and its NUL, with one more NUL
  // beyond.
  ProviderBuffer certificateFile(static_cast<std::int32_t>(kCertificateFileMax + 1));
  winsupport::CopyText(certificateFile.data(), certificateFile.size(), request.certificateFile);
  ProviderBuffer err(static_cast<std::int32_t>(errorBuffer));
  const std::int32_t installed = entry->functions.installCertificate(
      entry->handle(), language.primaryLanguage, language.subLanguage, language.resourceSubLanguage, owner, nullptr,
      &request.keyStorageKind, kOneCertificate, certificateFile.data(), certificateFile.size(), nullptr, 0, nullptr,
      nullptr, err.data(), err.size());
  // The provider may have written a file name into the buffer, so it is copied back into the
  // request whatever the outcome and kept for the next installation.
  request.certificateFile = certificateFile.str();
  // Any non-zero result counts as installed.
  if (installed != 0) {
    winsupport::ShowMessageBox(owner,
                               Localized("Certificate installed successfully", "Установка сертификата прошла успешно"),
                               CertificateCaption(), compat::kMbIconInformation);
    return true;
  }
  // A failure with no text shows nothing and leaves the dialog as it was.
  if (!err.str().empty()) winsupport::ShowMessageBox(owner, err.str(), CertificateCaption(), compat::kMbIconError);
  return false;
}

}  // namespace cipherhub
