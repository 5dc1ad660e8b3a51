// Free texts of the demo journal (comments, agreement terms, the server's
// replies), in Windows-1251. None holds "#", which marks the end of a record's
// continuation.
#pragma once

#include <cstdint>
#include <string>

#include "random.h"

namespace demo {

// A trader's comment, sometimes with characters that XML must escape; may be empty.
std::string OrderComment(Random& random);

// Sentences of a repo agreement, cut to `width` characters.
std::string AgreementText(Random& random, std::size_t width);

std::string ReplyOrderRegistered(std::int64_t orderNumber);
std::string ReplyOrderCancelled(std::int64_t orderNumber);
std::string ReplyStopOrderRegistered(std::int64_t orderNumber);
std::string ReplyNegotiatedRegistered(std::int64_t orderNumber);
std::string ReplyOrderNotFound();
std::string ReplyDone();
// A refusal by the server (status 4) or the exchange (status 2).
std::string ReplyRejected(Random& random, char status);

}  // namespace demo
