// The password prompts that SSL-PRO calls while a channel context is made.
// Each answers from the password cache when it can, else asks the user and
// remembers what was typed.
#pragma once

#include <string_view>

namespace cryptbridge {

// promptName: the std::string the carrier or key was registered with, naming
// the carrier or key file whose password is asked for.
int SslProCarrierPrompt(char* buffer, int size, int rwflag, void* promptName);
int SslProKeyPrompt(char* buffer, int size, int rwflag, void* promptName);

// The token prompt answers for the token carrier of the latest channel context
// that named one.
int SslProTokenPrompt(char* buffer, int size, int rwflag, void* unused);
void RememberTokenCarrier(std::string_view path);

}  // namespace cryptbridge
