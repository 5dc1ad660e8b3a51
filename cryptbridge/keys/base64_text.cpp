/*
 * Wraps OpenSSL's EVP Base64 coder. Each call makes its own context, which the unique_ptr frees on
 * every return. Encoding sizes the output string in advance, runs one update and a final, then
 * trims the string to what was written. Decoding first cuts away PEM boundary lines and then does
 * the same.
 */
#include "cryptbridge/keys/base64_text.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace cryptbridge {
namespace {

using EncodeContext = std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)>;

EncodeContext NewContext() { return EncodeContext(EVP_ENCODE_CTX_new(), &EVP_ENCODE_CTX_free); }

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

unsigned char* Bytes(std::string& text, std::size_t at) { return reinterpret_cast<unsigned char*>(text.data() + at); }

// The text between a "-----BEGIN" line and the next "-----END", when there is one.
std::string_view WithoutBoundaryLines(std::string_view text) {
  const std::size_t begin = text.find("-----BEGIN");
  if (begin == std::string_view::npos) return text;
  const std::size_t bodyStart = text.find('\n', begin);
  // A BEGIN line with no line feed after it leaves no body, so decoding yields nothing.
  if (bodyStart == std::string_view::npos) return {};
  text = text.substr(bodyStart + 1);
  // Without an END line, everything after the BEGIN line is kept.
  return text.substr(0, text.find("-----END"));
}

}  // namespace

std::string EncodeBase64Lines(std::string_view bytes) {
  EncodeContext context = NewContext();
  // The limit keeps the input length, passed as an int, within range.
  if (!context || bytes.size() > INT_MAX / 2) return {};
  // Four characters for every three bytes, a line feed for every 48 bytes, and the rounding of each.
  std::string text(bytes.size() / 3 * 4 + bytes.size() / 48 + 66, '\0');
  int written = 0;
  int last = 0;
  EVP_EncodeInit(context.get());
  if (EVP_EncodeUpdate(context.get(), Bytes(text, 0), &written, Bytes(bytes), static_cast<int>(bytes.size())) != 1) {
    return {};
  }
  EVP_EncodeFinal(context.get(), Bytes(text, static_cast<std::size_t>(written)), &last);
  // Final writes the last partial line, so written plus last is the full length.
  text.resize(static_cast<std::size_t>(written + last));
  return text;
}

std::optional<std::string> DecodeBase64Any(std::string_view text) {
  text = WithoutBoundaryLines(text);
  EncodeContext context = NewContext();
  if (!context || text.size() > INT_MAX) return std::nullopt;
  // Every four characters decode to at most three bytes; for example, 8 characters get a 9-byte
  // buffer.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  int written = 0;
  int last = 0;
  EVP_DecodeInit(context.get());
  // Update returns a negative value on bad input, and Final returns 1 on success. An empty result
  // is rejected as well.
  if (EVP_DecodeUpdate(context.get(), Bytes(bytes, 0), &written, Bytes(text), static_cast<int>(text.size())) < 0 ||
      EVP_DecodeFinal(context.get(), Bytes(bytes, static_cast<std::size_t>(written)), &last) != 1 ||
      written + last == 0) {
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(written + last));
  return bytes;
}

}  // namespace cryptbridge
