/*
 * Turns failures into error-buffer text. Provider messages load a format by id from the module's
 * texts in a language and fill it with printf arguments; Message-PRO statuses are looked up by
 * their number in the same table, and SSL-PRO failures take the library's pending error. Without
 * an explicit language, the text follows a per-thread map that MessagesInLanguage sets for its
 * lifetime and restores on destruction, so nested scopes unwind to the outer language.
 */
#include "cryptbridge/frame/error_texts.h"

#include <cstdarg>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "cryptbridge/frame/kept_objects.h"
#include "cryptbridge/frame/vendor_libraries.h"
#include "cryptbridge/resources/message_ids.h"
#include "winsupport/message_text.h"

namespace cryptbridge {
namespace {

// Message-PRO's status of a wrong or missing carrier password.
constexpr int kWrongPasswordStatus = 169;
// The wrong-password hint is cut to this many bytes.
constexpr std::size_t kPasswordHintLimit = 126;
// SSL-PRO's pending error text is cut to this many bytes.
constexpr std::size_t kSslProTextLimit = 255;

// Set by MessagesInLanguage for the thread that makes a context. Kept by
// thread id, not in thread-local storage: the module is unloaded while the
// process's threads live on, and their storage of an unloaded module goes stale.
std::mutex threadLanguagesMutex;

// Made on first use and released only at unload; every access is under threadLanguagesMutex.
std::map<std::thread::id, winsupport::Language>& ThreadLanguages() {
  static auto& languages = KeptUntilUnload<std::map<std::thread::id, winsupport::Language>>();
  return languages;
}

std::optional<winsupport::Language> ThisThreadLanguage() {
  std::lock_guard lock(threadLanguagesMutex);
  const auto found = ThreadLanguages().find(std::this_thread::get_id());
  // A copy is returned, so the caller holds nothing inside the map once the lock is released.
  return found != ThreadLanguages().end() ? std::optional(found->second) : std::nullopt;
}

// Null erases this thread's entry, so MessageLanguage falls back to the current language.
void SetThisThreadLanguage(std::optional<winsupport::Language> language) {
  std::lock_guard lock(threadLanguagesMutex);
  if (language) {
    ThreadLanguages().insert_or_assign(std::this_thread::get_id(), *language);
  } else {
    ThreadLanguages().erase(std::this_thread::get_id());
  }
}

std::string ProviderMessageV(winsupport::Language language, std::uint32_t id, va_list arguments) {
  std::string format;
  // When loading fails, whatever LoadMessageText left in format is returned as it is, and the
  // arguments are never read.
  if (!winsupport::LoadMessageText(id, format, language)) return format;
  return winsupport::FormatTextV(format.c_str(), arguments);
}

std::string PendingSslProError() {
  const SslProEntries& ssl = SslPro();
  // No pending error gives an empty text, which WriteSslProFailure replaces by the fallback.
  if (!ssl.SPRO_HaveError()) return {};
  std::string text;
  if (char* pending = ssl.SPRO_GetErrorString()) {
    text.assign(pending);
    ssl.SPRO_FreeString(pending);
  } else {
    text = "SPRO_GetErrorString is null, unknown error occurs";
  }
  // Clearing the error keeps a later failure from reporting this one again.
  ssl.SPRO_ClearError();
  if (text.size() > kSslProTextLimit) text.resize(kSslProTextLimit);
  return text;
}

}  // namespace

winsupport::Language MessageLanguage() { return ThisThreadLanguage().value_or(winsupport::CurrentLanguage()); }

// The previous value is read before the new one is set, so the destructor can restore an outer
// scope's language or erase the entry.
MessagesInLanguage::MessagesInLanguage(winsupport::Language language) : previous_(ThisThreadLanguage()) {
  SetThisThreadLanguage(language);
}

MessagesInLanguage::~MessagesInLanguage() { SetThisThreadLanguage(previous_); }

std::string ProviderMessage(winsupport::Language language, std::uint32_t id, ...) {
  va_list arguments;
  va_start(arguments, id);
  std::string text = ProviderMessageV(language, id, arguments);
  va_end(arguments);
  return text;
}

void WriteMessage(const winsupport::ErrorBuffer& err, std::uint32_t id, ...) {
  va_list arguments;
  va_start(arguments, id);
  err.Write(ProviderMessageV(MessageLanguage(), id, arguments));
  va_end(arguments);
}

void WriteMessageIn(const winsupport::ErrorBuffer& err, winsupport::Language language, std::uint32_t id, ...) {
  va_list arguments;
  va_start(arguments, id);
  err.Write(ProviderMessageV(language, id, arguments));
  va_end(arguments);
}

std::string MessageProStatusText(winsupport::Language language, int status) {
  std::string text;
  winsupport::LoadMessageText(static_cast<std::uint32_t>(status), text, language);
  if (status != kWrongPasswordStatus) return text;
  // Joins text and hint with one separator: "Bad PIN." gets a space, "Bad PIN" gets ". ", and an
  // empty text leaves only a leading space.
  text += text.empty() || text.ends_with('.') ? " " : ". ";
  std::string hint = ProviderMessage(language, kMsgPossiblyWrongPassword);
  if (hint.size() > kPasswordHintLimit) hint.resize(kPasswordHintLimit);
  return text + hint;
}

void WriteMessageProStatus(const winsupport::ErrorBuffer& err, int status) {
  WriteMessageProStatusIn(err, MessageLanguage(), status);
}

void WriteMessageProStatusIn(const winsupport::ErrorBuffer& err, winsupport::Language language, int status) {
  if (status != 0) err.Write(MessageProStatusText(language, status));
}

void WriteSslProFailure(const winsupport::ErrorBuffer& err, const char* operation, int step, const char* fallback) {
  // An empty result, whether from no pending error or from GuardVendorCall's default, selects the
  // fallback.
  std::string text = GuardVendorCall(err, std::string(), PendingSslProError);
  if (text.empty()) text = fallback != nullptr ? fallback : "Unknow error";
  err.Write(winsupport::FormatText("%s : #%d: %s", operation, step, text.c_str()));
}

}  // namespace cryptbridge
