// fn_4 and fn_1 over values stored with the vault's own store function.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "vault_fixture.h"

namespace pwvault_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using Lookup = VaultTest;

// Keeps the permission, set-id and sticky bits and drops the file-type bits, so results compare to
// plain modes such as 0600.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// size reports the value's length, 9 for db-pass-1, and a successful lookup leaves the last error
// at PWVAULT_OK.
TEST_F(Lookup, StoredValueIsReturnedWithItsLength) {
  Store("transrep", "TAVO_DB.Password", "db-pass-1");
  Answer answer = Ask("transrep", "TAVO_DB.Password");
  EXPECT_EQ(answer.result, PWVAULT_FOUND);
  EXPECT_EQ(answer.size, 9);
  EXPECT_EQ(answer.value, "db-pass-1");
  EXPECT_EQ(GetLastError().code, PWVAULT_OK);
}

TEST_F(Lookup, FilesHoldNoValueInTheClearAndOnlyTheOwnerMayUseThem) {
  const std::string value = "Clear-Text-Must-Not-Appear";
  Store("transrep", "TAVO_DB.Password", value);
  EXPECT_THAT(testsupport::ReadBytes(paths.vaultFile), Not(HasSubstr(value)));
  EXPECT_THAT(testsupport::ReadBytes(paths.keyFile), Not(HasSubstr(value)));
  EXPECT_EQ(ModeOf(paths.vaultFile), 0600u);
  EXPECT_EQ(ModeOf(paths.keyFile), 0600u);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

// Bytes above 0x7F must pass through store and lookup unchanged.
TEST_F(Lookup, Windows1251ValueComesBackByteForByte) {
  const std::string value = "\xCF\xE0\xF0\xEE\xEB\xFC-\xB8\xA8";  // "Пароль-ёЁ"
  Store("transrep", "TAVO_DB.Password", value);
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").value, value);
}

// The second store, spelled in other case, replaces the first entry instead of adding one, as the
// single listed entry shows.
TEST_F(Lookup, NamesMatchWithoutRegardToCase) {
  Store("transrep", "TAVO_DB.Password", "first");
  EXPECT_EQ(Ask("TRANSREP", "tavo_db.password").value, "first");
  Store("TransRep", "Tavo_Db.PASSWORD", "second");
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").value, "second");
  EXPECT_EQ(pwvault::ListEntries(paths).size(), 1u);
}

// The same setting is stored twice, once application-wide and once for export.ini; the INI path
// asked for picks between them.
TEST_F(Lookup, EntryForTheIniFileComesBeforeTheApplicationsEntry) {
  const std::string ini = dir.File("export.ini");
  testsupport::WriteBytes(ini, "[TAVO_DB]\n");
  Store("transrep", "TAVO_DB.Password", "common");
  Store("transrep", "TAVO_DB.Password", "for-export-ini", ini);

  Answer forIni = Ask("transrep", "TAVO_DB.Password", ini);
  EXPECT_EQ(forIni.result, PWVAULT_FOUND_FOR_INI);
  EXPECT_EQ(forIni.value, "for-export-ini");
  // folder + "/../export.ini" names the same file by another spelling, so a match shows that paths
  // are normalized before they are compared.
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password", folder + "/../export.ini").result, PWVAULT_FOUND_FOR_INI);

  // An INI file without an entry of its own falls back to the application-wide value with the
  // plain found code.
  Answer other = Ask("transrep", "TAVO_DB.Password", dir.File("other.ini"));
  EXPECT_EQ(other.result, PWVAULT_FOUND);
  EXPECT_EQ(other.value, "common");
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password").value, "common");
}

struct NothingStoredCase {
  const char* name;
  bool storeOthers;
};

class NothingStored : public VaultTest, public ::testing::WithParamInterface<NothingStoredCase> {};

// Whether there is no vault at all or only near misses (other setting, other application, other
// INI file), the result is the failure code with PWVAULT_NOT_STORED and a description naming the
// setting.
TEST_P(NothingStored, IsCodeEightNotAnError) {
  if (GetParam().storeOthers) {
    Store("transrep", "TAVO_DB.CertPass", "other-setting");
    Store("otherapp", "TAVO_DB.Password", "other-application");
    Store("transrep", "TAVO_DB.Password", "other-ini", dir.File("other.ini"));
  }
  EXPECT_EQ(Ask("transrep", "TAVO_DB.Password", dir.File("mine.ini")).result, PWVAULT_FAILED);
  LastError error = GetLastError();
  EXPECT_EQ(error.code, PWVAULT_NOT_STORED);
  EXPECT_THAT(error.description, HasSubstr("TAVO_DB.Password"));
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingStored,
                         ::testing::Values(NothingStoredCase{"NoVault", false}, NothingStoredCase{"NoEntry", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BufferCase {
  int32_t size;
  int expectedResult;
};

class BufferSize : public VaultTest, public ::testing::WithParamInterface<BufferCase> {};

// A 40-byte value asked into a buffer of the given size, inside a larger guarded block.
TEST_P(BufferSize, ValueIsNeverCutAndNothingIsWrittenPastTheBuffer) {
  // A 40-byte value in a 64-byte block leaves at least 23 guard bytes past even the largest buffer
  // tried.
  const std::string value(40, 'v');
  Store("transrep", "TAVO_DB.Password", value);
  std::string block(64, '#');
  int32_t size = GetParam().size;
  // size goes in as the buffer's capacity and comes back as the value's length, 40, whether or not
  // the value fit.
  int result = fn_4("transrep", "TAVO_DB.Password", "", "", "", block.data(), &size);

  EXPECT_EQ(result, GetParam().expectedResult);
  EXPECT_EQ(size, 40);
  std::string written = block.substr(0, static_cast<std::size_t>(GetParam().size));
  std::string beyond = block.substr(written.size());
  // A buffer that is too small gets nothing written, not a cut-off value, and the extended code
  // carries the length needed.
  if (result == PWVAULT_FAILED) {
    EXPECT_EQ(written, std::string(written.size(), '#'));
    LastError error = GetLastError();
    EXPECT_EQ(error.code, PWVAULT_VALUE_TOO_LONG);
    EXPECT_EQ(error.extended, 40);
    EXPECT_THAT(error.description, Not(HasSubstr(value)));
  } else {
    EXPECT_THAT(written, StartsWith(value));
  }
  EXPECT_EQ(beyond, std::string(beyond.size(), '#'));
}

// 0 and 39 are below the 40-byte value, 40 fits exactly with no room for a terminator, and 41
// leaves one byte spare.
INSTANTIATE_TEST_SUITE_P(Cases, BufferSize,
                         ::testing::Values(BufferCase{0, PWVAULT_FAILED}, BufferCase{39, PWVAULT_FAILED},
                                           BufferCase{40, PWVAULT_FOUND}, BufferCase{41, PWVAULT_FOUND}));

// With 8 bytes for a 3-byte value, byte 3 becomes the terminating nul and byte 4 keeps its '#', so
// nothing past the terminator is written.
TEST_F(Lookup, ValueGetsATerminatingNulWhenThereIsRoom) {
  Store("transrep", "TAVO_DB.Password", "abc");
  char buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), '#');
  int32_t size = sizeof buffer;
  // Null pointers for the three optional string arguments are accepted just as empty ones are.
  ASSERT_EQ(fn_4("transrep", "TAVO_DB.Password", nullptr, nullptr, nullptr, buffer, &size), PWVAULT_FOUND);
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0#", 5));
}

struct BadArgumentCase {
  const char* application;
  const char* setting;
  bool withValue;
  bool withSize;
  int32_t size;
  // The expected extended code: the 1-based position of the offending argument among fn_4's seven
  // parameters.
  int32_t position;
};

class BadArgument : public VaultTest, public ::testing::WithParamInterface<BadArgumentCase> {};

TEST_P(BadArgument, FailsNamingTheArgument) {
  const BadArgumentCase& c = GetParam();
  Store("transrep", "TAVO_DB.Password", "secret");
  char buffer[16] = {};
  int32_t size = c.size;
  EXPECT_EQ(fn_4(c.application, c.setting, "", "", "", c.withValue ? buffer : nullptr, c.withSize ? &size : nullptr),
            PWVAULT_FAILED);
  LastError error = GetLastError();
  EXPECT_EQ(error.code, PWVAULT_BAD_ARGUMENTS);
  EXPECT_EQ(error.extended, c.position);
}

// A null or empty name, a null buffer, a null size pointer and a negative size each fail; the
// negative size is charged to the size argument, position 7.
INSTANTIATE_TEST_SUITE_P(Cases, BadArgument,
                         ::testing::Values(BadArgumentCase{nullptr, "TAVO_DB.Password", true, true, 16, 1},
                                           BadArgumentCase{"", "TAVO_DB.Password", true, true, 16, 1},
                                           BadArgumentCase{"transrep", nullptr, true, true, 16, 2},
                                           BadArgumentCase{"transrep", "", true, true, 16, 2},
                                           BadArgumentCase{"transrep", "TAVO_DB.Password", false, true, 16, 6},
                                           BadArgumentCase{"transrep", "TAVO_DB.Password", true, false, 16, 7},
                                           BadArgumentCase{"transrep", "TAVO_DB.Password", true, true, -1, 7}));

TEST_F(Lookup, DescriptionIsCutToTheGivenSize) {
  // Nothing is stored, so this lookup fails and leaves an error to read back.
  Ask("transrep", "TAVO_DB.Password");
  char description[12];
  std::fill(std::begin(description), std::end(description), '#');
  int32_t extended = -1;
  // With a limit of 10, fn_1 writes at most 9 characters and a nul, leaves the bytes past the
  // limit alone, and returns the last error's code.
  EXPECT_EQ(fn_1(&extended, description, 10), PWVAULT_NOT_STORED);
  EXPECT_EQ(std::strlen(description), 9u);
  EXPECT_EQ(std::string(description + 10, 2), "##");
  EXPECT_EQ(extended, 0);
}

// A successful lookup on another thread neither sees nor clears this thread's PWVAULT_NOT_STORED.
TEST_F(Lookup, EachThreadKeepsItsOwnLastError) {
  Store("transrep", "TAVO_DB.Password", "secret");
  Ask("transrep", "TAVO_DB.CertPass");
  int otherThreadCode = -1;
  std::thread([&] {
    Ask("transrep", "TAVO_DB.Password");
    otherThreadCode = GetLastError().code;
  }).join();
  EXPECT_EQ(otherThreadCode, PWVAULT_OK);
  EXPECT_EQ(GetLastError().code, PWVAULT_NOT_STORED);
}

}  // namespace
}  // namespace pwvault_test
