/*
 * Each prompt builds a request of a cache name, a password kind, the provider message in the
 * current language and the SSL-PRO title, and hands it to AskPassword with SSL-PRO's buffer. The
 * carrier and key prompts take the cache name from the std::string that their registration pointer
 * names. The token prompt takes the path that RememberTokenCarrier last stored in a process-wide,
 * mutex-guarded record.
 */
#include "cryptbridge/channel/channel_prompts.h"

#include <array>
#include <mutex>
#include <string>

#include "compat/text1251.h"
#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/kept_objects.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/password_prompts.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/language.h"

namespace cryptbridge {
namespace {

constexpr char kSslProTitle[] = "SignalComSSLPro";

struct TokenCarrier {
  std::mutex mutex;
  std::string path;
};

TokenCarrier& RememberedToken() {
  static auto& token = KeptUntilUnload<TokenCarrier>();
  return token;
}

const std::string& PromptName(void* promptName) {
  static const std::string none;
  // A null pointer gives an empty name.
  return promptName != nullptr ? *static_cast<const std::string*>(promptName) : none;
}

int SslProPrompt(std::string cacheName, int kind, std::uint32_t textId, char* buffer, int size) {
  return AskPassword({std::move(cacheName), kind, ProviderMessage(winsupport::CurrentLanguage(), textId), kSslProTitle},
                     buffer, size);
}

struct TokenKind {
  std::string_view prefix;
  const char* cacheName;  // null: the carrier path itself
  PasswordKind kind;
};
// The prefix picks one shared cache name per token type; iButton has none, so each iButton path
// caches its own password.
constexpr std::array<TokenKind, 4> kTokenKinds{{{"etoken:", "eToken", kPasswordEToken},
                                                {"rutoken:", "ruToken", kPasswordRuToken},
                                                {"pkcs11:", "pkcs11Token", kPasswordPkcs11Token},
                                                {"ibutton:", nullptr, kPasswordIButton}}};

}  // namespace

int SslProCarrierPrompt(char* buffer, int size, int, void* promptName) {
  // SSL-PRO reads 0 from a carrier prompt as "no password".
  if (buffer == nullptr || size <= 0) return 0;
  return SslProPrompt(PromptName(promptName), kPasswordKeyCarrier, kMsgEnterKeyCarrierPassword, buffer, size);
}

int SslProKeyPrompt(char* buffer, int size, int, void* promptName) {
  return SslProPrompt(PromptName(promptName), kPasswordKeyFile, kMsgEnterSecretKeyPassword, buffer, size);
}

int SslProTokenPrompt(char* buffer, int size, int, void*) {
  std::string path;
  {
    TokenCarrier& token = RememberedToken();
    std::lock_guard lock(token.mutex);
    // The path is copied under the lock, so the user is asked without the lock held.
    path = token.path;
  }
  for (const TokenKind& token : kTokenKinds) {
    // Example: "RuToken:1" matches "rutoken:" regardless of case and is asked for under "ruToken";
    // a path matching no prefix is its own cache name, with kPasswordSslProToken.
    if (!compat::StartsWithNoCase(path, token.prefix)) continue;
    return SslProPrompt(token.cacheName != nullptr ? token.cacheName : path, token.kind, kMsgEnterTokenPassword,
                        buffer, size);
  }
  return SslProPrompt(path, kPasswordSslProToken, kMsgEnterTokenPassword, buffer, size);
}

void RememberTokenCarrier(std::string_view path) {
  TokenCarrier& token = RememberedToken();
  std::lock_guard lock(token.mutex);
  token.path = path;
}

}  // namespace cryptbridge
