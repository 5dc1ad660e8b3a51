/*
 * Converts between UTF-8 and Windows-1251 through iconv, appending the output in 256-byte chunks.
 * Going to Windows-1251, unmappable characters become '?'. Going the other way, any byte iconv
 * rejects throws.
 */
#include "windows1251.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "status.h"

namespace mespro {
namespace {

struct IconvClose {
  void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};

// Converts the whole text; on an unconvertible character, `replacement` is written
// instead when given, else the conversion fails.
bool Convert(const char* to, const char* from, std::string_view text, const char* replacement, std::string& out) {
  std::unique_ptr<void, IconvClose> descriptor(iconv_open(to, from));
  // iconv_open signals failure with (iconv_t)-1, not null, so the handle is released before the
  // deleter could close it.
  if (descriptor.get() == reinterpret_cast<void*>(-1)) {
    descriptor.release();
    return false;
  }
  auto* handle = static_cast<iconv_t>(descriptor.get());
  out.clear();
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char buffer[256];
  while (in_left > 0) {
    char* cursor = buffer;
    std::size_t room = sizeof buffer;
    std::size_t result = iconv(handle, &in, &in_left, &cursor, &room);
    out.append(buffer, static_cast<std::size_t>(cursor - buffer));
    // E2BIG only means the buffer filled. The converted part was appended above, and the loop goes
    // on with a fresh buffer.
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // Reached for a character iconv cannot convert and for an incomplete sequence at the end of
    // the text.
    if (replacement == nullptr) return false;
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

std::string Utf8ToWindows1251(std::string_view utf8) {
  std::string out;
  if (!Convert("CP1251", "UTF-8", utf8, "?", out)) Fail(status::kInternal);
  return out;
}

std::string Windows1251ToUtf8(std::string_view text) {
  std::string out;
  if (!Convert("UTF-8", "CP1251", text, nullptr, out)) Fail(status::kBadNameAttribute);
  return out;
}

}  // namespace mespro
