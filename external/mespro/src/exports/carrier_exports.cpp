// Key carriers as a whole.
#include "boundary.h"
#include "carrier_operations.h"
#include "mespro.h"

using namespace mespro;

extern "C" {

// Only bit 0 of flags reaches GenerateCarrier, as a boolean; the other bits and the unnamed
// pointer argument are ignored.
int PSE_Generation(const char* pse_path, const void*, const char* password, int flags) {
  return Guarded([&] { GenerateCarrier(pse_path, password, (flags & 1) != 0); });
}

// Both unnamed pointer arguments are ignored, and only the two paths are passed on.
int PSE_Copy(const char* from_path, const void*, const char* to_path, const void*) {
  return Guarded([&] { CopyCarrierObjects(from_path, to_path); });
}

int PSE_Erase(const char* pse_path) {
  return Guarded([&] { EraseCarrierObjects(pse_path); });
}

// Each export here returns the status that Guarded yields for its work, and never a value of its
// own.
int PSE_ChangePassword(const char* pse_path, const char* old_password, const char* new_password) {
  return Guarded([&] { ChangeCarrierPassword(pse_path, old_password, new_password); });
}

}  // extern "C"
