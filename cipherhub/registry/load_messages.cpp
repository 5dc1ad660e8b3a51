/*
 * Formats the errors of registering providers into an error buffer. Each message is built from a
 * template loaded from the string table in the current language, with its arguments filled into
 * that template.
 */
#include "cipherhub/registry/load_messages.h"

#include <string>

#include "cipherhub/interface/provider_api.h"
#include "cipherhub/resources/hub_strings.h"
#include "winsupport/language.h"
#include "winsupport/message_text.h"

namespace cipherhub {
namespace {

// The template is loaded in the language current at the call, so messages follow the language that
// initialization adopted.
std::string Template(std::uint32_t id) {
  std::string text;
  winsupport::LoadMessageText(id, text, winsupport::CurrentLanguage());
  return text;
}

// A string_view need not end in a null, so it is copied into a std::string to give c_str() a
// terminated text.
std::string Text(std::string_view text) { return std::string(text); }

}  // namespace

void ReportEntryNotAdded(ErrorBuffer err, std::string_view module, std::string_view settingsFile,
                         std::string_view section) {
  // The template's conversions must take three strings in this order: module, settings file,
  // section.
  winsupport::FormatError(err.text, err.length, Template(kStringEntryNotAdded).c_str(), Text(module).c_str(),
                          Text(settingsFile).c_str(), Text(section).c_str());
}

void ReportModuleNotLoadable(ErrorBuffer err, std::string_view module, int errorCode) {
  // errorCode is passed as an int, after the module text, to match the template's second
  // conversion.
  winsupport::FormatError(err.text, err.length, Template(kStringModuleNotLoadable).c_str(), Text(module).c_str(),
                          errorCode);
}

void ReportModuleKeyMissing(ErrorBuffer err, std::string_view settingsFile, std::string_view section) {
  winsupport::FormatError(err.text, err.length, Template(kStringModuleKeyMissing).c_str(),
                          Text(settingsFile).c_str(), Text(section).c_str());
}

void ReportVersionNotSupported(ErrorBuffer err, std::string_view modulePath, long version) {
  // For a module whose version is above kCpdProtocolVersion: the template receives the module
  // path, then the module's version, then the dispatcher's version, both numbers as long.
  winsupport::FormatError(err.text, err.length, Template(kStringVersionNotSupported).c_str(),
                          Text(modulePath).c_str(), version, static_cast<long>(kCpdProtocolVersion));
}

void ReportWrongUsageMode(ErrorBuffer err, std::string_view modulePath, long usageMode) {
  winsupport::FormatError(err.text, err.length, Template(kStringWrongUsageMode).c_str(), Text(modulePath).c_str(),
                          usageMode);
}

void ReportModuleNotFound(ErrorBuffer err, std::string_view modulePath) {
  // Gets the full path as combined with the base directory, not the Module value as written.
  winsupport::FormatError(err.text, err.length, Template(kStringModuleNotFound).c_str(), Text(modulePath).c_str());
}

}  // namespace cipherhub
