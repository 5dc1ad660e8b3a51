/*
 * Opens key carriers and the private keys they hold, and feeds a carrier's random seed into
 * OpenSSL's generator. CarrierDirectoryOf rejects an unset or token path before any file is
 * touched, and Prompted asks the caller's callback when no password was set. ReadCarrier must
 * succeed before a private key can use the carrier, since only the opened carrier in `opened` is
 * shared with keys. ReadPrivateKey then opens the key object through that shared carrier.
 */
#include "carriers.h"

#include <openssl/rand.h>

#include <cstring>

#include "failure.h"
#include "library_state.h"
#include "pse/carrier_path.h"
#include "pse/encoded_objects.h"

namespace sslpro {
namespace {

// Size of the zeroed buffer given to a password callback; the callback is told one byte less, so
// the buffer's last byte always stays zero.
constexpr int kPasswordCapacity = 1024;

std::filesystem::path CarrierDirectoryOf(const Carrier& carrier) {
  if (carrier.path.empty()) Fail("no path was set for the key carrier");
  if (pse::IsTokenPath(carrier.path)) Fail("token key carriers are not supported: no token exists on this system");
  return pse::CarrierDirectory(carrier.path);
}

// Any failure here throws, so a cancelled prompt never yields an empty password.
pse::SecretBytes Prompted(const PasswordPrompt& prompt, const char* what) {
  if (prompt.callback == nullptr) Fail(std::string("no password was given for the ") + what);
  pse::SecretBytes buffer(kPasswordCapacity, 0);
  int reported = prompt.callback(reinterpret_cast<char*>(buffer.data()), kPasswordCapacity - 1, 0, prompt.user_data);
  if (reported < 0) Fail(std::string("the password prompt for the ") + what + " was cancelled");
  // The length is the smaller of the bytes before the first zero and the count the callback
  // reported. A callback that writes "abc" and returns 10 gives 3 bytes; one that writes "abc" and
  // returns 2 gives 2.
  std::size_t length = std::min(strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size()),
                                static_cast<std::size_t>(reported));
  return pse::SecretBytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace

void ReadCarrier(Carrier& carrier) {
  std::filesystem::path directory = CarrierDirectoryOf(carrier);
  // A set password is moved out and then reset, so it serves one read only; a second ReadCarrier
  // on the same carrier goes to the prompt.
  pse::SecretBytes password = carrier.password ? std::move(*carrier.password) : Prompted(carrier.prompt, "key carrier");
  carrier.password.reset();
  // A new shared carrier replaces the old one; keys that already took the old one keep it.
  carrier.opened = std::make_shared<const pse::KeyCarrier>(pse::KeyCarrier::Open(directory, password));
}

void ReadPrivateKey(PrivateKey& key) {
  if (!key.carrier) Fail("the private key has no read key carrier");
  if (key.path.empty()) Fail("no path was set for the private key");
  std::string object;
  if (!pse::ReadWholeFile(key.path, object)) Fail("cannot read " + key.path.string());
  std::optional<pse::SecretBytes> own;
  // The key's own prompt is asked only when the object says it has a password of its own;
  // otherwise the carrier alone opens it.
  if (pse::KeyObjectHasOwnPassword(object)) own = Prompted(key.prompt, "private key");
  key.key = key.carrier->OpenKeyObject(object, key.path.string(), own ? &*own : nullptr);
}

void SeedFromCarrier(const Carrier& carrier) {
  pse::SecretBytes seed = pse::ExchangeRandomSeed(CarrierDirectoryOf(carrier));
  // The seed joins the generator's state; its entropy is not counted on.
  RAND_add(seed.data(), static_cast<int>(seed.size()), 0.0);
  // Marked only after RAND_add, so a failed seed exchange leaves the flag as it was.
  MarkRandomSeeded();
}

}  // namespace sslpro
