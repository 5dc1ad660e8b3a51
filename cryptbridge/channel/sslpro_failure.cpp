/*
 * Writes a channel operation's failure in the SSL library's form, first fetching the fallback text
 * by message id in the caller's language.
 */
#include "cryptbridge/channel/sslpro_failure.h"

#include "cryptbridge/frame/error_texts.h"

namespace cryptbridge {

void WriteSslProFailureIn(const winsupport::ErrorBuffer& err, winsupport::Language language, const char* operation,
                          int step, std::uint32_t fallbackId) {
  WriteSslProFailure(err, operation, step, ProviderMessage(language, fallbackId).c_str());
}

}  // namespace cryptbridge
