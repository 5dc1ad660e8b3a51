/*
 * Holds the caller's prompts and error handlers in process-wide variables and turns given
 * passwords or prompt answers into SecretBytes. Each prompt fills a zeroed 1024-byte buffer while
 * PromptName publishes what it is for; Answer then cuts the reply to its NUL and the length the
 * prompt reported. Retries of private key loading and reports about unreadable files go to the
 * matching handlers when they are set.
 */
#include "passwords.h"

#include <algorithm>
#include <cstring>

#include "status.h"

namespace mespro {
namespace {

// Buffer size for one prompt answer; the prompt is told one byte less so a NUL always ends it.
constexpr int kPasswordCapacity = 1024;

MP_PASSWORD_CALLBACK carrier_prompt = nullptr;
MP_KEY_PASSWORD_CALLBACK key_prompt = nullptr;
MP_ERROR_CALLBACK private_key_error_handler = nullptr;
MP_ERROR_CALLBACK certificate_error_handler = nullptr;
// Read by NameForPassword while a prompt runs; empty between prompts.
std::string name_for_password;

// Keeps the name visible to GetKeyFileNameForPassword while one prompt runs.
class PromptName {
 public:
  // The destructor clears the name even when Answer throws after the prompt returns.
  explicit PromptName(const std::string& name) { name_for_password = name; }
  ~PromptName() { name_for_password.clear(); }
  PromptName(const PromptName&) = delete;
  PromptName& operator=(const PromptName&) = delete;
};

// The answer in buffer: up to its NUL and never past the length the prompt reported.
pse::SecretBytes Answer(const pse::SecretBytes& buffer, int reported) {
  // A negative reported length means the user cancelled.
  if (reported < 0) Fail(status::kPromptCancelled);
  // strnlen stops at the buffer's end if no NUL is found. A prompt that writes "abc" and reports
  // 10 gives 3 bytes; one that reports 2 gives "ab".
  std::size_t length = strnlen(reinterpret_cast<const char*>(buffer.data()), buffer.size());
  length = std::min(length, static_cast<std::size_t>(reported));
  return pse::SecretBytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

// Without a prompt there is no password: `missing` says which status that gives.
template <class Ask>
pse::SecretBytes Prompted(bool available, int missing, const std::string& name, Ask ask) {
  if (!available) Fail(missing);
  pse::SecretBytes buffer(kPasswordCapacity, 0);
  PromptName shown(name);
  // The size passed is capacity minus one, keeping the last byte 0.
  int reported = ask(reinterpret_cast<char*>(buffer.data()), kPasswordCapacity - 1);
  return Answer(buffer, reported);
}

// The given password must be NUL-terminated; "" gives an empty secret, while null means the prompt
// is used instead.
pse::SecretBytes Given(const char* password) { return pse::SecretBytes(password, password + std::strlen(password)); }

}  // namespace

void SetCarrierPrompt(MP_PASSWORD_CALLBACK prompt) { carrier_prompt = prompt; }
void SetKeyPrompt(MP_KEY_PASSWORD_CALLBACK prompt) { key_prompt = prompt; }
void SetPrivateKeyErrorHandler(MP_ERROR_CALLBACK handler) { private_key_error_handler = handler; }
void SetCertificateErrorHandler(MP_ERROR_CALLBACK handler) { certificate_error_handler = handler; }

const char* NameForPassword() { return name_for_password.c_str(); }

pse::SecretBytes CarrierPassword(const char* given, const std::string& carrier) {
  if (given != nullptr) return Given(given);
  // Without a carrier prompt, a missing password is reported as kWrongCarrierPassword.
  return Prompted(carrier_prompt != nullptr, status::kWrongCarrierPassword, carrier,
                  [](char* buffer, int size) { return carrier_prompt(buffer, size); });
}

pse::SecretBytes KeyPassword(const char* given, const std::string& key_file, bool ask_again) {
  if (given != nullptr) return Given(given);
  return Prompted(key_prompt != nullptr, status::kKeyObjectUnreadable, key_file,
                  [&](char* buffer, int size) { return key_prompt(buffer, size, ask_again ? 1 : 0); });
}

pse::SecretBytes NewCarrierPassword(const char* given, const std::string& carrier) {
  if (given != nullptr) return Given(given);
  // A new carrier password is asked for through the key prompt with ask_again 1, and without it
  // fails as kWrongCarrierPassword.
  return Prompted(key_prompt != nullptr, status::kWrongCarrierPassword, carrier,
                  [](char* buffer, int size) { return key_prompt(buffer, size, 1); });
}

bool PrivateKeyRetryWanted(int status, const std::string& key_file) {
  // Only a handler result of exactly 1 asks for a retry.
  return private_key_error_handler != nullptr && private_key_error_handler(status, key_file.c_str()) == 1;
}

void ReportUnreadableFile(int status, const std::string& file) {
  if (certificate_error_handler != nullptr) certificate_error_handler(status, file.c_str());
}

}  // namespace mespro
