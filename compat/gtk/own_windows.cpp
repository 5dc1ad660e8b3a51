/*
 * Keeps a map of the dialog windows this library shows, each with its dialog's language. A handle
 * passed back as an owner is looked up here before it is treated as a GtkWindow, so an unknown
 * handle is never dereferenced.
 */
#include "own_windows.h"

#include <cstdlib>
#include <map>
#include <string_view>

namespace gtkhost {
namespace {

// Dialogs run on the one thread that shows them, so the map needs no lock.
std::map<GtkWindow*, compat::LanguageId>& Windows() {
  static std::map<GtkWindow*, compat::LanguageId> windows;
  return windows;
}

// The first non-empty variable decides: "ru_RU.UTF-8" gives Russian, "C" gives English; when none
// is set, English.
compat::LanguageId LanguageOfLocale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).starts_with("ru") ? compat::kLanguageRussian : compat::kLanguageEnglish;
  }
  return compat::kLanguageEnglish;
}

}  // namespace

void RegisterWindow(GtkWindow* window, compat::LanguageId language) { Windows()[window] = language; }

void ForgetWindow(GtkWindow* window) { Windows().erase(window); }

GtkWindow* OwnWindow(compat::WindowHandle handle) {
  auto found = Windows().find(static_cast<GtkWindow*>(handle));
  return found != Windows().end() ? found->first : nullptr;
}

compat::LanguageId LanguageOfOwner(compat::WindowHandle owner) {
  auto found = Windows().find(static_cast<GtkWindow*>(owner));
  return found != Windows().end() ? found->second : LanguageOfLocale();
}

}  // namespace gtkhost
