// Key carriers and private keys.
#include "boundary.h"
#include "carriers.h"
#include "objects.h"
#include "pse/carrier_path.h"
#include "sslpro.h"

using namespace sslpro;

extern "C" {

// NewHandle fails while the library is not ready; the argument is ignored.
SPRO_PSE* SPRO_PSENew(void*) { return NewHandle<SPRO_PSE>(Carriers()); }
void SPRO_PSEFree(SPRO_PSE* pse) { Carriers().Remove(pse); }

int SPRO_PSESetPath(SPRO_PSE* pse, const char* path) {
  return Succeeded([&] {
    if (path == nullptr || path[0] == '\0') Fail("no path was given");
    // The path is kept as the caller wrote it, unlike private-key paths, which go through
    // CallerPath.
    CarrierOf(pse).path = path;
  });
}

int SPRO_PSESetPasswd(SPRO_PSE* pse, const char* password, int length) {
  return Succeeded([&] {
    Carrier& carrier = CarrierOf(pse);
    // The handle is checked first, so a dead handle is reported even when the password is also
    // missing.
    if (password == nullptr || length < 0) Fail("no password was given");
    // Exactly `length` bytes are copied, zeros included; a length of 0 stores an empty set
    // password, so ReadCarrier will not prompt.
    carrier.password = pse::SecretBytes(password, password + length);
  });
}

int SPRO_PSESetPasswdCallback(SPRO_PSE* pse, SPRO_PASSWORD_CALLBACK callback, void* user_data) {
  return Succeeded([&] { CarrierOf(pse).prompt = {callback, user_data}; });
}

int SPRO_PSERead(SPRO_PSE* pse) {
  return Succeeded([&] { ReadCarrier(CarrierOf(pse)); });
}

SPRO_PRIVATE_KEY* SPRO_PrivateKeyNew(void*) { return NewHandle<SPRO_PRIVATE_KEY>(PrivateKeys()); }
void SPRO_PrivateKeyFree(SPRO_PRIVATE_KEY* key) { PrivateKeys().Remove(key); }

int SPRO_PrivateKeySetPSE(SPRO_PRIVATE_KEY* key, SPRO_PSE* pse) {
  return Succeeded([&] {
    PrivateKey& private_key = PrivateKeyOf(key);
    const Carrier& carrier = CarrierOf(pse);
    // The carrier must have been read, since only the opened carrier is shared with the key.
    if (!carrier.opened) Fail("the key carrier was not read");
    // The key shares the opened carrier; re-reading or freeing the carrier handle later does not
    // change the key's carrier.
    private_key.carrier = carrier.opened;
  });
}

int SPRO_PrivateKeySetPasswdCallback(SPRO_PRIVATE_KEY* key, SPRO_PASSWORD_CALLBACK callback, void* user_data) {
  return Succeeded([&] { PrivateKeyOf(key).prompt = {callback, user_data}; });
}

int SPRO_PrivateKeySetPath(SPRO_PRIVATE_KEY* key, const char* path) {
  return Succeeded([&] {
    if (path == nullptr || path[0] == '\0') Fail("no path was given");
    // The key's path is converted with CallerPath, unlike the carrier's, which is stored as given.
    PrivateKeyOf(key).path = pse::CallerPath(path);
  });
}

int SPRO_PrivateKeyRead(SPRO_PRIVATE_KEY* key) {
  return Succeeded([&] { ReadPrivateKey(PrivateKeyOf(key)); });
}

}  // extern "C"
