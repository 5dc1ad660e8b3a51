/*
 * Maps each edited value to its section and key in the settings file through one table of member
 * pointers, so reading and writing walk the same eleven entries. Reading passes each entry's
 * default and kPathLimit to the file's reader. Writing goes through the table in order and stops
 * at the first failure.
 */
#include "cryptbridge/dialogs/edited_settings.h"

#include <array>
#include <cerrno>

#include "cryptbridge/frame/key_carrier_paths.h"

namespace cryptbridge {
namespace {

struct EditedKey {
  const char* section;
  const char* key;
  // A member pointer into EditedSettings; values.*value selects the field to fill or to write.
  std::string EditedSettings::*value;
  const char* defaultValue;
};

// In writing order.
constexpr std::array<EditedKey, 11> kEditedKeys{{
    {kSignSection, "pse_path", &EditedSettings::dsCarrier, "A:\\"},
    {kCommonSection, "CAs_path", &EditedSettings::dsCaDirectory, ""},
    {kCommonSection, "CRLs_path", &EditedSettings::dsCrlDirectory, ""},
    {kSignSection, "sign_cert_file_name", &EditedSettings::dsCertificate, ""},
    {kSignSection, "sign_key_file_name", &EditedSettings::dsKey, ""},
    {kChannelSection, "PSE_PATH", &EditedSettings::channelCarrier, "A:\\"},
    {kChannelSection, "TRUSTED_CA_CERTS_DIR", &EditedSettings::channelTrustedCaDirectory, ""},
    {kChannelSection, "UNTRUSTED_CA_CERTS_DIR", &EditedSettings::channelIntermediateCaDirectory, ""},
    {kChannelSection, "CRL_FILES_DIR", &EditedSettings::channelCrlDirectory, ""},
    {kChannelSection, "CIPHER_CERT_FILE_NAME", &EditedSettings::channelCertificate, ""},
    {kChannelSection, "CIPHER_KEY_FILE_NAME", &EditedSettings::channelKey, ""},
}};

}  // namespace

EditedSettings ReadEditedSettings(const SettingsFile& file) {
  EditedSettings values;
  for (const EditedKey& edited : kEditedKeys) {
    values.*edited.value = file.Text(edited.section, edited.key, edited.defaultValue, kPathLimit);
  }
  return values;
}

std::optional<int> WriteEditedSettings(const SettingsFile& file, const EditedSettings& values) {
  for (const EditedKey& edited : kEditedKeys) {
    // errno is read right after the failed Write, before another call could change it. Entries
    // written before the failure stay written, since nothing undoes them.
    if (!file.Write(edited.section, edited.key, values.*edited.value)) return errno;
  }
  return std::nullopt;
}

}  // namespace cryptbridge
