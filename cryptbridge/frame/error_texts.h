// How a failure becomes the text in the caller's error buffer: provider
// messages by id in a language, Message-PRO statuses by their string-table
// texts, and SSL-PRO failures with the failing operation and step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// The provider message id in the language filled with the printf arguments;
// "Unknown resource identifier <id>" when the module has no such text.
std::string ProviderMessage(winsupport::Language language, std::uint32_t id, ...);

// The language of the messages this thread writes without one of its own: a
// crypto context's while one is made (see MessagesInLanguage), else the
// provider's current language.
winsupport::Language MessageLanguage();

// While it lives, the messages this thread writes without a language of their
// own are in the given one, so that the provider's shared checks that a
// context's making calls speak the context's language too.
class MessagesInLanguage {
 public:
  explicit MessagesInLanguage(winsupport::Language language);
  ~MessagesInLanguage();
  MessagesInLanguage(const MessagesInLanguage&) = delete;
  MessagesInLanguage& operator=(const MessagesInLanguage&) = delete;

 private:
  std::optional<winsupport::Language> previous_;
};

// ProviderMessage in MessageLanguage(), written to err.
void WriteMessage(const winsupport::ErrorBuffer& err, std::uint32_t id, ...);

// ProviderMessage in the given language (a context's), written to err.
void WriteMessageIn(const winsupport::ErrorBuffer& err, winsupport::Language language, std::uint32_t id, ...);

// The text of a Message-PRO status; for a wrong-password status followed by
// the hint that the password may be wrong.
std::string MessageProStatusText(winsupport::Language language, int status);

// Writes the status text in MessageLanguage(); status 0 writes nothing.
void WriteMessageProStatus(const winsupport::ErrorBuffer& err, int status);
void WriteMessageProStatusIn(const winsupport::ErrorBuffer& err, winsupport::Language language, int status);

// "<operation> : #<step>: <text>", the text being SSL-PRO's pending error
// (which is cleared), else fallback, else "Unknow error".
void WriteSslProFailure(const winsupport::ErrorBuffer& err, const char* operation, int step,
                        const char* fallback = nullptr);

}  // namespace cryptbridge
