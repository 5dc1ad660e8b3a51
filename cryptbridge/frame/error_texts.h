// How a failure becomes the text in the caller's error buffer: provider
// messages by id in a language, Message-PRO statuses by their string-table
// texts, and SSL-PRO failures with the failing operation and step.
#pragma once

#include <cstdint>
#include <string>

#include "winsupport/error_buffer.h"
#include "winsupport/language.h"

namespace cryptbridge {

// The provider message id in the language filled with the printf arguments;
// "Unknown resource identifier <id>" when the module has no such text.
std::string ProviderMessage(winsupport::Language language, std::uint32_t id, ...);

// ProviderMessage in the current language, written to err.
void WriteMessage(const winsupport::ErrorBuffer& err, std::uint32_t id, ...);

// ProviderMessage in the given language (a context's), written to err.
void WriteMessageIn(const winsupport::ErrorBuffer& err, winsupport::Language language, std::uint32_t id, ...);

// The text of a Message-PRO status; for a wrong-password status followed by
// the hint that the password may be wrong.
std::string MessageProStatusText(winsupport::Language language, int status);

// Writes the status text in the current language; status 0 writes nothing.
void WriteMessageProStatus(const winsupport::ErrorBuffer& err, int status);
void WriteMessageProStatusIn(const winsupport::ErrorBuffer& err, winsupport::Language language, int status);

// "<operation> : #<step>: <text>", the text being SSL-PRO's pending error
// (which is cleared), else fallback, else "Unknow error".
void WriteSslProFailure(const winsupport::ErrorBuffer& err, const char* operation, int step,
                        const char* fallback = nullptr);

}  // namespace cryptbridge
