// A vault of its own for each test: PWVAULT_DIR points into a fresh folder, and
// fn_4 and fn_1 are called as a program calls them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pwvault.h"
#include "temp_dir.h"
#include "vault.h"
#include "vault_location.h"

namespace pwvault_test {

struct Answer {
  int result = -1;
  int32_t size = 0;
  std::string value;  // the first size bytes of the buffer on success
};

struct LastError {
  int code = -1;
  int32_t extended = 0;
  std::string description;
};

inline Answer Ask(const std::string& application, const std::string& setting, const std::string& iniPath = {}) {
  char buffer[1024] = {};
  Answer answer;
  answer.size = sizeof buffer;
  answer.result = fn_4(application.c_str(), setting.c_str(), iniPath.c_str(), "TAVO_DB", "Password", buffer,
                       &answer.size);
  if (answer.result != PWVAULT_FAILED) answer.value.assign(buffer, static_cast<std::size_t>(answer.size));
  return answer;
}

inline LastError GetLastError() {
  char description[1025] = {};
  LastError error;
  error.code = fn_1(&error.extended, description, sizeof description);
  error.description = description;
  return error;
}

inline pwvault::SecretBytes Secret(std::string_view text) { return pwvault::SecretBytes(text.begin(), text.end()); }

class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PWVAULT_DIR", folder.c_str(), 1); }
  void TearDown() override { unsetenv("PWVAULT_DIR"); }

  void Store(const std::string& application, const std::string& setting, std::string_view value,
             const std::string& iniPath = {}) {
    pwvault::StoreValue(paths, {application, setting, iniPath}, Secret(value));
  }

  testsupport::TempDir dir;
  std::string folder = dir.File("vault");  // made by the first store
  pwvault::VaultPaths paths = pwvault::VaultPathsIn(folder);
};

}  // namespace pwvault_test
