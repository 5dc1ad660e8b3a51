// The localized messages of registering providers (string table ids 102 to
// 107), in the current language.
#pragma once

#include <string_view>

#include "winsupport/error_buffer.h"

namespace cipherhub {

using winsupport::ErrorBuffer;

void ReportEntryNotAdded(ErrorBuffer err, std::string_view module, std::string_view settingsFile,
                         std::string_view section);
void ReportModuleNotLoadable(ErrorBuffer err, std::string_view module, int errorCode);
void ReportModuleKeyMissing(ErrorBuffer err, std::string_view settingsFile, std::string_view section);
void ReportVersionNotSupported(ErrorBuffer err, std::string_view modulePath, long version);
void ReportWrongUsageMode(ErrorBuffer err, std::string_view modulePath, long usageMode);
void ReportModuleNotFound(ErrorBuffer err, std::string_view modulePath);

}  // namespace cipherhub
