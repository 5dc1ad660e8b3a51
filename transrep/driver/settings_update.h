// The settings update mode ("-update"): removes the settings that are no longer
// wanted from an existing INI file and exports nothing.
#pragma once

#include "driver/ini_file.h"

// Erases [General] encoding and, for Microsoft SQL Server (the default type),
// [TAVO_DB] Driver, logging each attempt. The exit code: 0 when every erasure
// succeeded, 6 otherwise.
int RunSettingsUpdate(Library::Ini::CIniFile& ini);
