/*
 * Implements the ManagementTest helpers. Start initializes the dispatcher in the parameter's
 * language and stops the test when that fails. ShowList queues the user's actions before it opens
 * the provider list, then checks that every action was taken. Registered and RecordOf walk
 * CPDAPI_EnumCryptoProviders by index until it stops returning 1. Boxes filters the dialog
 * transcript.
 */
#include "management_fixture.h"

#include <algorithm>

namespace hubtest {
namespace {

// Each record handed to the enumeration starts zeroed and carries kProviderRecordTag in tag.
ProviderRecord TaggedRecord() {
  ProviderRecord record{};
  record.tag = kProviderRecordTag;
  return record;
}

}  // namespace

void ManagementTest::Start(const std::string& settings) {
  ASSERT_EQ(Initialize(settings, GetParam().language), 1) << err_.str();
}

std::int32_t ManagementTest::ShowList(std::initializer_list<std::string_view> actions, std::string_view preselect,
                                      std::int32_t filter) {
  dialogs_.Queue(actions);
  char name[64] = {};
  // copy fills at most 63 bytes, so the last byte stays zero and name stays terminated. A
  // 70-character preselect is cut to 63.
  preselect.copy(name, sizeof name - 1);
  const std::int32_t result = HUB_FUNCTION(hub_, CPDAPI_ConfigCryptoProviders)(nullptr, name, sizeof name, filter);
  // The dispatcher writes the chosen provider back into the same buffer that carried the
  // preselection.
  chosen_ = name;
  EXPECT_EQ(dialogs_.Queued(), std::vector<std::string>()) << "actions left untaken";
  return result;
}

std::vector<std::string> ManagementTest::Registered() {
  std::vector<std::string> registered;
  ProviderRecord record = TaggedRecord();
  for (std::int32_t i = 0; HUB_FUNCTION(hub_, CPDAPI_EnumCryptoProviders)(i, &record, sizeof record) == 1; ++i) {
    registered.push_back(std::string(record.sectionName) + " [" + record.providerName + "]");
  }
  return registered;
}

ProviderRecord ManagementTest::RecordOf(std::string_view providerName) {
  ProviderRecord record = TaggedRecord();
  for (std::int32_t i = 0; HUB_FUNCTION(hub_, CPDAPI_EnumCryptoProviders)(i, &record, sizeof record) == 1; ++i) {
    if (record.providerName == providerName) return record;
  }
  // When no record matches, the test is marked failed but goes on with a zeroed record.
  ADD_FAILURE() << providerName << " is not registered";
  return ProviderRecord{};
}

std::vector<testsupport::ShownDialog> ManagementTest::Boxes() const {
  std::vector<testsupport::ShownDialog> boxes = Shown();
  std::erase_if(boxes, [](const testsupport::ShownDialog& shown) { return shown.kind != "message-box"; });
  return boxes;
}

std::string LanguageName(const testing::TestParamInfo<DialogLanguage>& info) { return info.param.name; }

}  // namespace hubtest
