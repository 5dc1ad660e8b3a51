// Why an operation on a key carrier failed. The texts name files and steps, never
// a password or key material.
#pragma once

#include <stdexcept>
#include <string>

namespace pse {

enum class CarrierFailure {
  kTokenPath,         // a token path ("etoken:" and the like): no token exists on this system
  kNotACarrier,       // the directory lacks an object of a key carrier
  kDamaged,           // an object of the carrier is truncated, garbled or altered
  kWrongPassword,     // the password does not open the carrier or the key object
  kAlreadyHoldsKeys,  // a new carrier was asked for where key objects already are
  kReadFailed,        // a file could not be read
  kWriteFailed,       // a file could not be written, copied or removed
  kKeyFailure,        // a key could not be encoded or decoded by OpenSSL
};

class CarrierError : public std::runtime_error {
 public:
  CarrierError(CarrierFailure failure, const std::string& what) : std::runtime_error(what), failure_(failure) {}
  CarrierFailure failure() const { return failure_; }

 private:
  CarrierFailure failure_;
};

}  // namespace pse
