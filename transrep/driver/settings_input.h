// The settings as the INI file and the command line give them, before they are
// checked and normalised into an ExportRequest.
#pragma once

#include <string>

#include "driver/export_settings.h"
#include "driver/flag_text.h"

inline constexpr const char* kDefaultOutputFile = "trans_info.xml";
inline constexpr const char* kDefaultDatabaseType = "auto";  // ask the database

// One member of a list pair (classes and excluded classes, securities and
// excluded securities, firms and excluded firms): the command line replaces the
// INI values of a pair together.
struct PairedList {
  std::string ini;
  std::string commandLine;
};

struct SettingsInput {
  ExportSettings settings;  // the fields that are taken as they are given
  std::string outputFile = kDefaultOutputFile;
  int exportMode = 1;
  bool noUserInfo = false;
  std::string uid;
  std::string excludeUid;
  std::string period;
  PairedList classes;
  PairedList excludeClasses;
  PairedList securities;
  PairedList excludeSecurities;
  PairedList firms;
  PairedList excludeFirms;
  std::string transInfoType;
  std::string excludeTransInfoType;
  std::string transInfoExType;
  std::string excludeTransInfoExType;
  std::string reply;
  bool baseStopOrder = false;
  bool encodeNonChar = false;
  bool checkSign = false;
  bool signOutputFile = false;
  FlagFilter transFlags;
  FlagFilter excludeTransFlags;
  std::string databaseType = kDefaultDatabaseType;
  bool dataDump = false;
};
