// The values the settings dialogs edit: key carriers, trust material,
// certificates and keys of the digital signature (Message-PRO) and
// encryption (SSL-PRO) settings, read from the settings file when the dialog
// opens and written back when it is confirmed.
#pragma once

#include <optional>
#include <string>

#include "cryptbridge/frame/settings_file.h"

namespace cryptbridge {

struct EditedSettings {
  std::string dsCarrier;
  std::string dsCaDirectory;
  std::string dsCrlDirectory;
  std::string dsCertificate;
  std::string dsKey;
  std::string channelCarrier;
  std::string channelTrustedCaDirectory;
  std::string channelIntermediateCaDirectory;
  std::string channelCrlDirectory;
  std::string channelCertificate;
  std::string channelKey;
};

// The values of the file, each cut to kPathLimit characters; an absent or
// blank key carrier reads as "A:\", any other absent value as empty.
EditedSettings ReadEditedSettings(const SettingsFile& file);

// Writes the values in the order their keys have always been written and
// stops at the first write that fails: its errno then.
std::optional<int> WriteEditedSettings(const SettingsFile& file, const EditedSettings& values);

}  // namespace cryptbridge
