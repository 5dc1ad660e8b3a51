// A certificate request in memory in the forms callers have it: the request
// itself (DER or PEM), its DER as Base64 text, or the Base64 text of a signed
// message that holds the request.
#pragma once

#include <string>
#include <string_view>

#include "cryptbridge/keys/message_pro_handles.h"

namespace cryptbridge {

// Message-PRO's information of the request in any of those forms, tried in
// that order while Message-PRO finds no request; parsed receives the bytes it
// read as the request. Returns the status of the last try. Message-PRO must
// be started.
int ReadRequestInAnyForm(std::string_view request, RequestInfo& info, std::string& parsed);

}  // namespace cryptbridge
