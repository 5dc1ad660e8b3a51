/*
 * Converts text between UTF-8 and Windows-1251 through iconv. FromUtf8 returns UTF-8 unchanged, or
 * converts it to Windows-1251 and writes "?" for each character that code page lacks.
 * Windows1251ToUtf8 returns nullopt instead of substituting. Both share Convert, which streams the
 * input through a fixed 256-byte buffer and appends each filled piece to the output.
 */
#include "pse/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace pse {
namespace {

// Deleter for the unique_ptr below, so the descriptor is closed on every exit, including the early
// return from inside the loop.
struct IconvClose {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// Converts the whole text; on an unconvertible character, `replacement` is written
// instead when given, else the conversion fails.
bool Convert(const char* to, const char* from, std::string_view text, const char* replacement, std::string& out) {
  iconv_t opened = iconv_open(to, from);
  // iconv_open returns (iconv_t)-1 when the pair of encodings is not available. That is a fault of
  // the environment, not of the text, so it throws rather than returning false.
  if (opened == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks a Windows-1251 conversion");
  std::unique_ptr<void, IconvClose> descriptor(opened);
  out.clear();
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char buffer[256];
  // Each pass converts as much as fits in the buffer, and iconv advances in and in_left itself, so
  // the loop resumes where the last call stopped.
  while (in_left > 0) {
    char* cursor = buffer;
    std::size_t room = sizeof buffer;
    std::size_t result = iconv(opened, &in, &in_left, &cursor, &room);
    // Bytes converted before a stop are kept even when the call reported an error.
    out.append(buffer, static_cast<std::size_t>(cursor - buffer));
    // errno is read only after a -1 result. E2BIG only means the buffer filled, so the loop runs
    // again with an empty buffer; any other error is an input character iconv could not take.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    if (replacement == nullptr) return false;
    // One replacement stands for a whole character. For the UTF-8 bytes E6 97 A5, skip grows from
    // 1 to 3 because 97 and A5 are continuation bytes, so a single "?" is written.
    out.append(replacement);
    // Skip the offending character: one byte, or the whole UTF-8 sequence.
    std::size_t skip = 1;
    while (skip < in_left && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
    in += skip;
    in_left -= skip;
  }
  return true;
}

}  // namespace

std::string FromUtf8(std::string_view utf8, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return std::string(utf8);
  std::string out;
  // The result is ignored because Convert returns false only when no replacement is given.
  Convert("CP1251", "UTF-8", utf8, "?", out);
  return out;
}

// Fails on the first byte iconv rejects, rather than substituting for it.
std::optional<std::string> Windows1251ToUtf8(std::string_view text) {
  std::string out;
  if (!Convert("UTF-8", "CP1251", text, nullptr, out)) return std::nullopt;
  return out;
}

}  // namespace pse
