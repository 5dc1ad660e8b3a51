/*
 * Keeps the status of the latest guarded call in one process-wide variable, and maps each carrier
 * failure kind onto a library status code.
 */
#include "boundary.h"

namespace mespro {
namespace {

// One value shared by every caller; kOk until the first guarded call sets it.
int last_status = status::kOk;

}  // namespace

void SetLastStatus(int code) { last_status = code; }

int LastStatus() { return last_status; }

// The not-a-carrier, damaged and read-failed kinds all become kCarrierDamaged; a value outside the
// listed enumerators falls through to kInternal.
int CarrierStatus(pse::CarrierFailure failure) {
  switch (failure) {
    case pse::CarrierFailure::kTokenPath:
      return status::kTokensNotSupported;
    case pse::CarrierFailure::kNotACarrier:
    case pse::CarrierFailure::kDamaged:
    case pse::CarrierFailure::kReadFailed:
      return status::kCarrierDamaged;
    case pse::CarrierFailure::kWrongPassword:
      return status::kWrongCarrierPassword;
    case pse::CarrierFailure::kAlreadyHoldsKeys:
      return status::kCarrierHoldsKeys;
    case pse::CarrierFailure::kWriteFailed:
      return status::kCarrierNotWritten;
    case pse::CarrierFailure::kKeyFailure:
      return status::kPrivateKeyUndecodable;
  }
  return status::kInternal;
}

}  // namespace mespro
