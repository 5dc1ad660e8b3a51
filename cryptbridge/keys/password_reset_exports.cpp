// Changing a key carrier's password at the user's request: the old and the
// new password are asked for with the password-change wording.
#include <mutex>

#include "cryptbridge/frame/error_texts.h"
#include "cryptbridge/frame/key_carrier_paths.h"
#include "cryptbridge/frame/message_pro_start.h"
#include "cryptbridge/frame/password_cache.h"
#include "cryptbridge/frame/password_prompts.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/keys/carrier_password_change.h"
#include "cryptbridge/keys/key_api.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/text_helpers.h"

using namespace cryptbridge;
using winsupport::ErrorBuffer;

namespace {

constexpr std::size_t kCarrierPathLimit = 255;

std::int32_t ResetPasswordLocked(const std::string& carrier, const ErrorBuffer& err) {
  OperationStart start;
  if (!start.Begin(err)) return 0;
  // Without a start of this module's own Message-PRO has no prompts to ask with.
  RegisterCarrierPrompts();
  RegisterKeyPromptAndErrorBoxes();
  const PasswordChangeWording wording(true);
  const int status = ChangeCarrierPasswordLocked(carrier, nullptr);
  // Either way the passwords typed for the carrier are no longer the ones to keep:
  // a wrong old one would otherwise be offered again without asking.
  ClearPasswordCache();
  WriteMessageProStatus(err, status);
  return status == 0 ? 1 : 0;
}

}  // namespace

extern "C" {

std::int32_t CPAPI_ResetKeyPassword(const char* psePath, char* err, std::int32_t errLen) {
  const ErrorBuffer error{err, errLen};
  const std::string path = winsupport::IncomingText(psePath, kCarrierPathLimit);
  if (winsupport::IsBlank(path)) {
    WriteMessage(error, kMsgKeyCarrierPathUndefined);
    return 0;
  }
  const std::string carrier = WithClosingSeparator(path, kCarrierPathLimit);
  std::lock_guard lock(ProviderMutex());
  return GuardVendorCall(error, 0, [&] { return ResetPasswordLocked(carrier, error); });
}

}  // extern "C"
