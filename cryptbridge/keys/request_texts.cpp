/*
 * Pulls the public key and the signature out of Message-PRO's descriptive texts by searching for
 * fixed markers once the colons are stripped. ReadPublicKey fills the key algorithm and the key,
 * and ReadSignature fills the signature algorithm and the signature. Fields whose marker is absent
 * stay empty. OctetStringHeaderHex prefixes the key digits with an OCTET STRING header.
 */
#include "cryptbridge/keys/request_texts.h"

#include <algorithm>

#include "winsupport/error_buffer.h"

namespace cryptbridge {
namespace {

constexpr std::string_view kKeyAlgorithmMarker = "Public Key Algorithm";
constexpr std::string_view kKeyMarker = "Public Key";
constexpr std::string_view kSignatureAlgorithmMarker = "Signature Algorithm";
constexpr std::string_view kLineBreaks = "\r\n";
constexpr std::string_view kLineBreaksAndBlanks = "\r\n \t";
// What stands between the key marker and the key's hexadecimal.
constexpr std::size_t kKeyLeadLength = 3;

std::string Without(std::string_view text, std::string_view characters) {
  std::string kept;
  std::copy_if(text.begin(), text.end(), std::back_inserter(kept),
               [&](char c) { return characters.find(c) == std::string_view::npos; });
  return kept;
}

// The text from `from` up to `to` (its end when npos).
std::string_view Between(std::string_view text, std::size_t from, std::size_t to) {
  return to == std::string_view::npos ? text.substr(from) : text.substr(from, to - from);
}

void ReadPublicKey(std::string_view publicKeyText, RequestKeyTexts& texts) {
  const std::string text = Without(publicKeyText, ":");
  const std::string_view view = text;
  // "Public Key" also occurs inside "Public Key Algorithm". When the algorithm marker is present,
  // the key search therefore restarts after the algorithm name.
  std::size_t key = view.find(kKeyMarker);
  if (const std::size_t algorithm = view.find(kKeyAlgorithmMarker); algorithm != std::string_view::npos) {
    const std::size_t name = algorithm + kKeyAlgorithmMarker.size();
    key = view.find(kKeyMarker, name);
    texts.publicKeyAlgorithm = Without(Between(view, name, key), kLineBreaks);
  }
  if (key == std::string_view::npos) return;
  const std::size_t value = key + kKeyMarker.size();
  // The key runs up to "prime", else up to "Parameters", else to the end of the text.
  std::size_t end = view.find("prime", value);
  if (end == std::string_view::npos) end = view.find("Parameters", value);
  const std::string hex = Without(Between(view, value, end), kLineBreaksAndBlanks);
  // The three lead characters are dropped, and a key with no more than three characters leaves
  // publicKey empty. For example, six digits after the lead make three bytes and give the header
  // "0403".
  if (hex.size() <= kKeyLeadLength) return;
  const std::string digits = hex.substr(kKeyLeadLength);
  texts.publicKey = OctetStringHeaderHex(digits.size() / 2) + digits;
}

void ReadSignature(std::string_view signatureText, RequestKeyTexts& texts) {
  const std::string text = Without(signatureText, ":");
  const std::string_view view = text;
  const std::size_t algorithm = view.find(kSignatureAlgorithmMarker);
  if (algorithm == std::string_view::npos) return;
  const std::size_t name = algorithm + kSignatureAlgorithmMarker.size();
  // The algorithm name is the rest of its line, and everything after that line break, without
  // blanks, is the signature. Without a line break the signature stays empty.
  const std::size_t lineEnd = view.find('\n', name);
  texts.signatureAlgorithm = Without(Between(view, name, lineEnd), kLineBreaksAndBlanks);
  if (lineEnd != std::string_view::npos) texts.signature = Without(view.substr(lineEnd), kLineBreaksAndBlanks);
}

}  // namespace

RequestKeyTexts ReadRequestKeyTexts(std::string_view publicKeyText, std::string_view signatureText) {
  RequestKeyTexts texts;
  ReadPublicKey(publicKeyText, texts);
  ReadSignature(signatureText, texts);
  return texts;
}

std::string OctetStringHeaderHex(std::size_t length) {
  // Lengths 0 to 126 take one byte (100 gives "0464"), 127 to 254 take "81" and a byte (200 gives
  // "0481c8"), and larger ones take "82" and two bytes (300 gives "0482012c").
  if (length < 127) return winsupport::FormatText("04%02x", static_cast<unsigned>(length));
  if (length < 255) return winsupport::FormatText("0481%02x", static_cast<unsigned>(length));
  return winsupport::FormatText("0482%02x%02x", static_cast<unsigned>(length >> 8 & 0xFF),
                                static_cast<unsigned>(length & 0xFF));
}

}  // namespace cryptbridge
