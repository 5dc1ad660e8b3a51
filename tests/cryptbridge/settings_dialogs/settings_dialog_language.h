// What the settings dialogs say in each language, UTF-8 as the transcript of
// the scripted dialog host has it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "dispatcher_fixture.h"

namespace settingstest {

struct DialogLanguage {
  const char* name;
  hubtest::Language language;
  // The captions of the main dialog and of the encryption and digital signature groups' advanced dialogs.
  const char* mainCaption;
  const char* channelCaption;
  const char* signatureCaption;
  // caption of the error boxes
  const char* error;
  const char* carrierNotSet;
  const char* trustedCaUndefined;
  const char* certificateNotSet;
  // %s: the directory
  const char* directoryNotExist;
  // %s: the file
  const char* fileNotExist;
  const char* subordinateCaUndefined;
  const char* keyFileNotSet;
  const char* crlFileNotSet;
  const char* crlDirectoryNotSet;
  // %s: the settings file
  const char* notWritten;
  const char* readOnlyHint;
  const char* selectCarrier;
  const char* selectTrustedCa;
  const char* selectSubordinateCa;
  const char* selectCrl;
  const char* selectCertificate;
  const char* selectKey;
  // as the transcript shows them
  const char* certificateFilters;
  // as the transcript shows them
  const char* keyFilters;
};

extern const DialogLanguage kEnglishDialogs;
extern const DialogLanguage kRussianDialogs;

// The language's name in test names and messages.
void PrintTo(const DialogLanguage& language, std::ostream* out);

// A text with its one "%s" filled.
std::string Filled(std::string_view text, std::string_view value);

}  // namespace settingstest
