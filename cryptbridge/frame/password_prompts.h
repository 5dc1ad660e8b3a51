// The password prompts and error boxes that the provider registers with
// Message-PRO. Each prompt answers from the password cache when it can, else
// asks the user with the input dialog and remembers what was typed.
#pragma once

#include <cstdint>
#include <string>

namespace cryptbridge {

// What one prompt asks for.
struct PasswordPrompt {
  std::string cacheName;
  int kind;               // PasswordKind
  std::string text;       // the prompt, Windows-1251
  const char* title;
  bool askAgain = false;  // skip the cache
};

// Fills buffer with the password and returns its length; -1 when cancelled
// (the buffer emptied) or when there is no buffer to fill.
int AskPassword(const PasswordPrompt& prompt, char* buffer, int size);

// Registers the key carrier and the three token prompts.
void RegisterCarrierPrompts();

// Registers the key file prompt and the two error boxes.
void RegisterKeyPromptAndErrorBoxes();

// Takes every prompt and error box back from Message-PRO, and the token
// prompt of the channel back from SSL-PRO: either may stay loaded after the
// module that registered them is gone.
void UnregisterPromptsAndErrorBoxes();

}  // namespace cryptbridge
