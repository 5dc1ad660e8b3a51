// pwvault: the password vault that programs read their secrets from.
//
// Values are kept encrypted in a vault folder: the one named by the environment
// variable PWVAULT_DIR, else the folder "pwvault.d" beside the running executable.
// The command-line tool pwvault stores, lists and removes them.
// All texts are single-byte Windows-1251 strings. Application and setting names
// match without regard to case (as INI names do); INI file paths match exactly.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// fn_4 results.
enum pwvault_result {
  PWVAULT_FAILED = 0,         // details through fn_1
  PWVAULT_FOUND = 1,          // the value stored for the application and setting
  PWVAULT_FOUND_FOR_INI = 2,  // the value stored for this INI file in particular
};

// fn_1 codes.
enum pwvault_code {
  PWVAULT_OK = 0,                   // the last fn_4 call of this thread succeeded
  PWVAULT_BAD_ARGUMENTS = 1,        // extended code: position of the first bad argument
  PWVAULT_VAULT_UNREADABLE = 2,     // extended code: errno
  PWVAULT_VAULT_DAMAGED = 3,        // truncated, garbled or not a vault file
  PWVAULT_KEY_FILE_MISSING = 4,     // the vault holds values but its key file is gone
  PWVAULT_KEY_FILE_UNREADABLE = 5,  // extended code: errno, or 0 for a key of the wrong size
  PWVAULT_KEY_FILE_TOO_OPEN = 6,    // group or others may use the key file; extended code: its mode
  PWVAULT_DECRYPTION_FAILED = 7,    // wrong key file, or the entry was altered or moved
  PWVAULT_NOT_STORED = 8,           // the vault holds no value for the setting
  PWVAULT_VALUE_TOO_LONG = 9,       // extended code: the value's length
  PWVAULT_WRITE_FAILED = 10,        // storing or removing failed; extended code: errno
  PWVAULT_INTERNAL_FAILURE = 11,    // OpenSSL or memory; extended code: OpenSSL error
};

// Looks up the value of setting (for example "TAVO_DB.Password") of application.
// An entry stored for iniPath in particular comes first (result 2); otherwise the
// entry for the application and setting (result 1). section and key are accepted
// for the callers' sake: setting already names them; iniPath, section and key may be null.
// *size is the size of value on entry; on success it is the value's length, and
// value gets a terminating NUL only when there is room for it. A value longer than
// the buffer fails with PWVAULT_VALUE_TOO_LONG and *size set to its length; nothing is
// ever written past *size bytes.
__attribute__((visibility("default"))) int fn_4(const char* application, const char* setting,
                                                const char* iniPath, const char* section,
                                                const char* key, char* value, int32_t* size);

// The code of the last fn_4 call of this thread (0 when it succeeded). Fills
// *extendedCode when not null, and description (when not null and descriptionSize > 0)
// with a NUL-terminated text cut to descriptionSize - 1 bytes. Texts never hold a value.
__attribute__((visibility("default"))) int fn_1(int32_t* extendedCode, char* description,
                                                int32_t descriptionSize);

#ifdef __cplusplus
}
#endif
