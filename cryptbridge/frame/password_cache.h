// Passwords the user typed, remembered for the process so that a key carrier
// or key is asked for once; and the provider mutex that guards them together
// with the Message-PRO start and the key operations.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace cryptbridge {

// What a remembered password opens.
enum PasswordKind : int {
  kPasswordSslProToken = 0,  // the SSL-PRO token prompt for a carrier path without a token prefix
  kPasswordKeyCarrier = 1,
  kPasswordKeyFile = 2,
  kPasswordEToken = 3,
  kPasswordRuToken = 4,
  kPasswordPkcs11Token = 5,
  kPasswordIButton = 7,
};

// One recursive mutex for the process: an operation that holds it may start
// Message-PRO or search keys, which take it again.
std::recursive_mutex& ProviderMutex();

// Copies the remembered password of name (any case) and kind into buffer (at
// most size - 1 characters and a NUL) and returns its length; -1 when none.
int CopyCachedPassword(std::string_view name, int kind, char* buffer, int size);

// Remembers password for name and kind, replacing an earlier one.
void StorePassword(std::string_view name, int kind, std::string_view password);

// True when a password of any kind is remembered for name (any case).
bool HasCachedPassword(std::string_view name);

// Overwrites every remembered password with zeros and forgets them all.
void ClearPasswordCache();

// Overwrites the text's characters with zeros and empties it.
void WipeText(std::string& text);

}  // namespace cryptbridge
