// The exported C functions: arguments checked, failures turned into the
// thread's last error, nothing thrown across the boundary.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "pwvault.h"
#include "vault.h"
#include "vault_error.h"

namespace pwvault {
namespace {

// Kept in fixed storage, so that recording a failure cannot fail in its turn.
struct LastError {
  pwvault_code code = PWVAULT_OK;
  int32_t extended = 0;
  char description[1024] = {};
};

thread_local LastError lastError;

void Remember(pwvault_code code, int32_t extended, const char* description) {
  lastError.code = code;
  lastError.extended = extended;
  std::size_t length = std::min(std::strlen(description), sizeof lastError.description - 1);
  std::memcpy(lastError.description, description, length);
  lastError.description[length] = '\0';
}

// The 1-based position of the first unusable fn_4 argument, 0 when all are usable.
int32_t FirstBadArgument(const char* application, const char* setting, const char* value, const int32_t* size) {
  if (application == nullptr || *application == '\0') return 1;
  if (setting == nullptr || *setting == '\0') return 2;
  if (value == nullptr) return 6;
  if (size == nullptr || *size < 0) return 7;
  return 0;
}

// Never cuts a value: one that does not fit fails and reports the size it needs.
void CopyValue(const SecretBytes& found, const EntryName& name, char* value, int32_t* size) {
  auto capacity = static_cast<std::size_t>(*size);
  if (found.size() > capacity) {
    *size = static_cast<int32_t>(found.size());
    throw VaultError(PWVAULT_VALUE_TOO_LONG, *size,
                     "the value of " + DescribeEntry(name) + " has " + std::to_string(found.size()) +
                         " bytes, more than the " + std::to_string(capacity) + " of the buffer");
  }
  std::copy(found.begin(), found.end(), value);
  if (found.size() < capacity) value[found.size()] = '\0';
  *size = static_cast<int32_t>(found.size());
}

}  // namespace
}  // namespace pwvault

extern "C" int fn_4(const char* application, const char* setting, const char* iniPath, const char* /*section*/,
                    const char* /*key*/, char* value, int32_t* size) {
  using namespace pwvault;
  Remember(PWVAULT_OK, 0, "");
  try {
    if (int32_t bad = FirstBadArgument(application, setting, value, size); bad != 0) {
      throw VaultError(PWVAULT_BAD_ARGUMENTS, bad, "argument " + std::to_string(bad) + " of fn_4 is missing or invalid");
    }
    EntryName query{application, setting, iniPath != nullptr ? iniPath : ""};
    FoundValue found = LookupValue(LocateVault(), query);
    CopyValue(found.value, query, value, size);
    return found.forIniFile ? PWVAULT_FOUND_FOR_INI : PWVAULT_FOUND;
  } catch (const VaultError& error) {
    Remember(error.code(), error.extended(), error.what());
  } catch (const std::bad_alloc&) {
    Remember(PWVAULT_INTERNAL_FAILURE, ENOMEM, "out of memory");
  } catch (const std::exception& error) {
    Remember(PWVAULT_INTERNAL_FAILURE, 0, error.what());
  }
  return PWVAULT_FAILED;
}

extern "C" int fn_1(int32_t* extendedCode, char* description, int32_t descriptionSize) {
  using pwvault::lastError;
  if (extendedCode != nullptr) *extendedCode = lastError.extended;
  if (description != nullptr && descriptionSize > 0) {
    std::size_t length = std::min(std::strlen(lastError.description), static_cast<std::size_t>(descriptionSize) - 1);
    std::memcpy(description, lastError.description, length);
    description[length] = '\0';
  }
  return lastError.code;
}
