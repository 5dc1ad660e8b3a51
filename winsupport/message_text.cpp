#include "winsupport/message_text.h"

#include <cstdarg>
#include <optional>

#include "winsupport/error_buffer.h"
#include "winsupport/own_module.h"
#include "winsupport/text_helpers.h"

namespace winsupport {
namespace {

// The text in the wanted language, or in English; the sublanguage of the
// language takes no part: message lookups use the resource sublanguage.
std::optional<std::string> FindText(const compat::TextTable& table, std::uint32_t id, Language language) {
  auto text = table.Find(id, compat::MakeLanguageId(language.primaryLanguage, language.resourceSubLanguage));
  if (!text) text = table.Find(id, compat::kLanguageEnglish);
  if (!text) return std::nullopt;
  return std::string(*text);
}

// Message-table texts end with the line end of their source line.
void RemoveLineEnd(std::string& text) {
  if (!text.ends_with('\n')) return;
  text.pop_back();
  if (text.ends_with('\r')) text.pop_back();
}

}  // namespace

bool LoadMessageText(std::uint32_t id, std::string& out, Language language) {
  const ModuleResources& resources = OwnResources();
  std::optional<std::string> text = FindText(resources.messageTable, id, language);
  if (text) {
    RemoveLineEnd(*text);
  } else {
    text = FindText(resources.stringTable, id, language);
  }
  if (!text) {
    out = FormatText("Unknown resource identifier %ld", static_cast<long>(id));
    return false;
  }
  // Resource sources cannot hold a plain double quote, so they write "#".
  ReplaceAll(*text, "#", "\"");
  out = std::move(*text);
  return true;
}

bool FormatMessageText(std::uint32_t id, std::string& out, Language language, ...) {
  std::string format;
  if (!LoadMessageText(id, format, language)) return false;
  va_list arguments;
  va_start(arguments, language);
  out = FormatTextV(format.c_str(), arguments);
  va_end(arguments);
  return true;
}

}  // namespace winsupport
