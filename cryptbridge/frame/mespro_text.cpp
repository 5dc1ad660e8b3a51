/*
 * Copies a Message-PRO string into a std::string and frees the library's buffer.
 */
#include "cryptbridge/frame/mespro_text.h"

#include "cryptbridge/frame/vendor_libraries.h"

namespace cryptbridge {

std::string TakeText(char* text) {
  if (text == nullptr) return {};
  std::string taken(text);
  MessagePro().FreeBuffer(text);
  return taken;
}

}  // namespace cryptbridge
