/*
 * Carries out the key carrier operations. Each one first turns the caller's path into a carrier
 * directory, rejecting null and token paths, then runs its pse call inside CarrierWork.
 * CarrierWork lets wrong-password, already-holds-keys and token-path errors through unchanged and
 * turns every other carrier error into the operation's own status. Copying and erasing call
 * ForgetCarrier on the path they change before touching the files.
 */
#include "carrier_operations.h"

#include "key_ring.h"
#include "passwords.h"
#include "pse/carrier_path.h"
#include "pse/key_carrier.h"
#include "status.h"

namespace mespro {
namespace {

// Null gives kNullArgument and a token path gives kTokensNotSupported, before any directory is
// derived.
std::filesystem::path CarrierAt(const char* path) {
  if (path == nullptr) Fail(status::kNullArgument);
  if (pse::IsTokenPath(path)) Fail(status::kTokensNotSupported);
  return pse::CarrierDirectory(path);
}

// Runs a carrier operation; failures other than the carrier's own kinds become `failure`.
template <class Work>
void CarrierWork(int failure, Work work) {
  // Only CarrierError is caught here; a Failure or any other exception thrown by work passes
  // straight out.
  try {
    work();
  } catch (const pse::CarrierError& error) {
    switch (error.failure()) {
      case pse::CarrierFailure::kWrongPassword:
      case pse::CarrierFailure::kAlreadyHoldsKeys:
      case pse::CarrierFailure::kTokenPath:
        // Rethrown so that the boundary's CarrierStatus gives these their specific statuses.
        throw;
      default:
        Fail(failure);
    }
  }
}

}  // namespace

// A directory that already holds key objects is refused before any password is asked for. When no
// password was passed and confirmation is wanted, a second prompt must give the same bytes, else
// kCarrierNotCreated.
void GenerateCarrier(const char* pse_path, const char* password, bool confirm_prompted_password) {
  std::filesystem::path directory = CarrierAt(pse_path);
  if (pse::HoldsKeyObjects(directory)) Fail(status::kCarrierHoldsKeys);
  pse::SecretBytes chosen = CarrierPassword(password, pse_path);
  if (password == nullptr && confirm_prompted_password && NewCarrierPassword(nullptr, pse_path) != chosen) {
    Fail(status::kCarrierNotCreated);
  }
  CarrierWork(status::kCarrierNotCreated, [&] { pse::KeyCarrier::Create(directory, chosen); });
}

void CopyCarrierObjects(const char* from_path, const char* to_path) {
  std::filesystem::path from = CarrierAt(from_path);
  std::filesystem::path to = CarrierAt(to_path);
  // ForgetCarrier on the target runs even when the copy then fails.
  ForgetCarrier(to_path);
  CarrierWork(status::kCarrierNotCopied, [&] { pse::CopyCarrier(from, to); });
}

void EraseCarrierObjects(const char* pse_path) {
  std::filesystem::path directory = CarrierAt(pse_path);
  ForgetCarrier(pse_path);
  CarrierWork(status::kCarrierNotErased, [&] { pse::EraseCarrier(directory); });
}

// The old password opens the carrier before the new one is asked for, so a wrong old password
// fails first. An error while rewriting gives kCarrierNotWritten, and any other carrier error
// inside, such as a damaged carrier, gives kCarrierDamaged.
void ChangeCarrierPassword(const char* pse_path, const char* old_password, const char* new_password) {
  std::filesystem::path directory = CarrierAt(pse_path);
  CarrierWork(status::kCarrierDamaged, [&] {
    pse::KeyCarrier carrier = pse::KeyCarrier::Open(directory, CarrierPassword(old_password, pse_path));
    pse::SecretBytes chosen = NewCarrierPassword(new_password, pse_path);
    try {
      carrier.ChangePassword(chosen);
    } catch (const pse::CarrierError&) {
      Fail(status::kCarrierNotWritten);
    }
  });
}

}  // namespace mespro
