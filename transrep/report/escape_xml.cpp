#include "escape_xml.h"

namespace transrep::report {

namespace {

// U+2400 "SYMBOL FOR NULL" and the 31 pictures after it stand for bytes 0x00 to 0x1F.
constexpr unsigned kControlPictures = 0x2400;
constexpr unsigned char kUnassigned1251 = 0x98;

bool IsXmlWhitespaceControl(unsigned char byte) { return byte == '\t' || byte == '\n' || byte == '\r'; }

void AppendCharacterReference(std::string& out, unsigned codePoint) {
  out += "&#";
  out += std::to_string(codePoint);
  out += ';';
}

}  // namespace

std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case kUnassigned1251: AppendCharacterReference(out, byte); break;
      default:
        if (IsXmlWhitespaceControl(byte)) {
          AppendCharacterReference(out, byte);
        } else if (byte < 0x20) {
          AppendCharacterReference(out, kControlPictures + byte);
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace transrep::report
