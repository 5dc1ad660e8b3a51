// Changing the password of a key carrier, with a backup copy that puts the
// carrier back when the change fails.
#pragma once

#include <string>

namespace cryptbridge {

// While it lives, every Message-PRO prompt says that a key carrier password is
// being changed (when changing is set); the prompts have their own wording again after.
class PasswordChangeWording {
 public:
  explicit PasswordChangeWording(bool changing);
  ~PasswordChangeWording();
  PasswordChangeWording(const PasswordChangeWording&) = delete;
  PasswordChangeWording& operator=(const PasswordChangeWording&) = delete;
};

// PSE_ChangePassword(carrier, null, newPassword): Message-PRO asks for the old
// password with the key carrier prompt and, when newPassword is null, for the
// new one with the key prompt. The carrier is copied into a private folder of
// the temporary directory first and copied back when the change fails; the
// copy is erased either way. Returns the status of the change. The provider
// mutex must be held.
int ChangeCarrierPasswordLocked(const std::string& carrier, const char* newPassword);

}  // namespace cryptbridge
