/*
 * Supplies the password prompts and error boxes that Message-PRO and SSL-PRO call back into. Each
 * prompt goes through AskPassword, which under the provider mutex first offers a remembered
 * password of the same name and kind; otherwise it shows an input dialog, remembers what was typed
 * and copies it into the library's buffer. The carrier and token prompts are registered before
 * each PKCS7Init, and the key file prompt and error boxes on the first start. The unload path sets
 * every callback of both libraries back to null.
 */
#include "cryptbridge/frame/password_prompts.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/provider_state.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "compat/message_box.h"
#include "winsupport/input_dialog.h"
#include "winsupport/parent_window.h"
#include "winsupport/language.h"
#include "winsupport/message_text.h"

namespace cryptbridge {
namespace {

constexpr char kMessageProTitle[] = "SignalComMessagePro";

// While a key password is being changed every Message-PRO prompt says so instead.
std::string MessageProPromptText(std::uint32_t id, const char* argument = nullptr) {
  // Uses the provider's current language, not the thread's MessageLanguage.
  const winsupport::Language language = winsupport::CurrentLanguage();
  if (Provider().passwordChangeInProgress) return ProviderMessage(language, kMsgPasswordChangeInProgress);
  return ProviderMessage(language, id, argument);
}

std::string KeyFileNameForPassword() {
  const char* name = MessagePro().GetKeyFileNameForPassword();
  // A null name from Message-PRO becomes empty, which still serves as a cache name.
  return name != nullptr ? name : "";
}

int MessageProPrompt(char* buffer, int size, std::string cacheName, int kind, std::uint32_t textId) {
  return AskPassword({std::move(cacheName), kind, MessageProPromptText(textId), kMessageProTitle}, buffer, size);
}

int KeyCarrierPrompt(char* buffer, int size) {
  // The carrier password is remembered under the key file name Message-PRO reports for it.
  return MessageProPrompt(buffer, size, KeyFileNameForPassword(), kPasswordKeyCarrier, kMsgEnterKeyCarrierPassword);
}

int ETokenPrompt(char* buffer, int size) {
  // Token passwords are remembered under a fixed name, so one password serves every token of that
  // type.
  return MessageProPrompt(buffer, size, "eToken", kPasswordEToken, kMsgEnterETokenPassword);
}

int RuTokenPrompt(char* buffer, int size) {
  return MessageProPrompt(buffer, size, "ruToken", kPasswordRuToken, kMsgEnterRuTokenPassword);
}

int Pkcs11TokenPrompt(char* buffer, int size) {
  return MessageProPrompt(buffer, size, "pkcs11Token", kPasswordPkcs11Token, kMsgEnterPkcs11TokenPassword);
}

// The part of a key file name after its last '/', ':' or '\'.
std::string_view ShortKeyName(std::string_view keyFile) {
  const std::size_t cut = keyFile.find_last_of("/:\\");
  // For example "a:\keys\sign.key" gives "sign.key".
  return cut == std::string_view::npos ? keyFile : keyFile.substr(cut + 1);
}

int KeyFilePrompt(char* buffer, int size, int askAgain) {
  const std::string keyFile = KeyFileNameForPassword();
  const std::string shortName(ShortKeyName(keyFile));
  // A nonzero askAgain skips the remembered password and shows the dialog; what is typed then
  // replaces the remembered one.
  return AskPassword({keyFile, kPasswordKeyFile, MessageProPromptText(kMsgEnterKeyFilePassword, shortName.c_str()),
                      kMessageProTitle, askAgain != 0},
                     buffer, size);
}

// The string-table text of a status, or nothing when the table has none.
std::string StatusTextOrEmpty(int status) {
  std::string text;
  return winsupport::LoadMessageText(static_cast<std::uint32_t>(status), text, winsupport::CurrentLanguage()) ? text
                                                                                                                 : "";
}

int ErrorBox(int status, const char* fileName, std::uint32_t captionId, unsigned buttons) {
  const winsupport::Language language = winsupport::CurrentLanguage();
  const char* file = fileName != nullptr ? fileName : "";
  const std::string caption = ProviderMessage(language, captionId, file);
  // The status number and its table text, empty when the table has none, fill the try-again
  // message.
  const std::string text = ProviderMessage(language, kMsgErrorTryAgain, static_cast<long>(status),
                                           StatusTextOrEmpty(status).c_str());
  return compat::MessageBox(winsupport::ParentWindow(), text, caption, buttons | compat::kMbIconError);
}

int PrivateKeyErrorBox(int status, const char* keyFile) {
  // Yes returns 1 to Message-PRO and any other answer 0.
  return ErrorBox(status, keyFile, kMsgSecretKeyReadingCaption, compat::kMbYesNo) == compat::kIdYes ? 1 : 0;
}

int CertificateErrorBox(int status, const char* file) {
  return ErrorBox(status, file, kMsgLoadingFileCaption, compat::kMbOk);
}

}  // namespace

int AskPassword(const PasswordPrompt& prompt, char* buffer, int size) {
  // A missing buffer or a size of zero or less fails before anything is looked up or shown.
  if (buffer == nullptr || size <= 0) return -1;
  std::lock_guard lock(ProviderMutex());
  if (!prompt.askAgain) {
    const int cached = CopyCachedPassword(prompt.cacheName, prompt.kind, buffer, size);
    if (cached >= 0) return cached;
  }
  std::string typed;
  if (!winsupport::InputTextDialog(prompt.title, prompt.text, typed, true)) {
    // When the dialog returns false, the buffer holds an empty string, -1 is returned and nothing
    // is remembered.
    buffer[0] = '\0';
    return -1;
  }
  // Stored before copying, so the cache keeps up to 1023 characters even when buffer is smaller.
  StorePassword(prompt.cacheName, prompt.kind, typed);
  winsupport::CopyText(buffer, size, typed);
  // The local copy is zeroed before it goes out of scope.
  WipeText(typed);
  return static_cast<int>(std::strlen(buffer));
}

void RegisterCarrierPrompts() {
  const MessageProEntries& mp = MessagePro();
  mp.SetPSEPasswordCallbackFun(&KeyCarrierPrompt);
  mp.Set_eTokenPasswordCallbackFun(&ETokenPrompt);
  mp.Set_ruTokenPasswordCallbackFun(&RuTokenPrompt);
  mp.Set_PKCS11TokenPasswordCallbackFun(&Pkcs11TokenPrompt);
}

void RegisterKeyPromptAndErrorBoxes() {
  const MessageProEntries& mp = MessagePro();
  mp.SetPrivateKeyErrorCallbackFun(&PrivateKeyErrorBox);
  mp.SetCertificateErrorCallbackFun(&CertificateErrorBox);
  mp.SetKeysPasswordCallbackFun(&KeyFilePrompt);
}

void UnregisterPromptsAndErrorBoxes() {
  // Called from the module's detach; both libraries' callbacks are set to null, so none of them
  // points into the unloaded module.
  GuardVendorCall({}, 0, [] {
    const MessageProEntries& mp = MessagePro();
    mp.SetPSEPasswordCallbackFun(nullptr);
    mp.Set_eTokenPasswordCallbackFun(nullptr);
    mp.Set_ruTokenPasswordCallbackFun(nullptr);
    mp.Set_PKCS11TokenPasswordCallbackFun(nullptr);
    mp.SetPrivateKeyErrorCallbackFun(nullptr);
    mp.SetCertificateErrorCallbackFun(nullptr);
    mp.SetKeysPasswordCallbackFun(nullptr);
    return 0;
  });
  GuardVendorCall({}, 0, [] { return SslPro().SPRO_SetTokenPasswordCallback(nullptr, nullptr); });
}

}  // namespace cryptbridge
