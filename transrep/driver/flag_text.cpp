/*
 * Parses a flag filter text: it is cut to kFlagTextMax characters, split at commas, a trailing
 * mode word is taken off, and the other items are ORed into the mask.
 */
#include "driver/flag_text.h"

#include <optional>
#include <string>
#include <vector>

#include "compat/text1251.h"
#include "driver/leading_value.h"
#include "driver/split_list.h"
#include "evtrace.h"

namespace {

std::optional<FlagMatchMode> ModeOf(std::string_view word) {
  if (compat::EqualsNoCase(word, "any")) return FlagMatchMode::any;
  if (compat::EqualsNoCase(word, "all")) return FlagMatchMode::all;
  if (compat::EqualsNoCase(word, "exact")) return FlagMatchMode::exact;
  return std::nullopt;
}

std::uint32_t FlagNumber(std::string_view item) {
  // Only a lower-case "0x" with more characters after it is hexadecimal; "0X10" is read in decimal
  // and stops at the X, giving 0.
  if (item.size() > 2 && item.starts_with("0x")) return LeadingUnsigned32(item.substr(2), 16);
  return LeadingUnsigned32(item, 10);
}

}  // namespace

FlagFilter ParseFlagText(std::string_view text) {
  if (text.size() > kFlagTextMax) {
    devent(0, "Flag filter text longer than %zu characters, the rest is ignored: %s", kFlagTextMax,
           std::string(text).c_str());
    text = text.substr(0, kFlagTextMax);
  }
  FlagFilter filter;
  std::vector<std::string> items = SplitList(text, ',');
  if (!items.empty()) {
    // Only the last item is tried as a mode word; one anywhere else is read as a number, which
    // gives 0 and leaves the mask unchanged.
    if (std::optional<FlagMatchMode> mode = ModeOf(items.back())) {
      filter.mode = *mode;
      items.pop_back();
    }
  }
  for (const std::string& item : items) filter.mask |= FlagNumber(item);
  return filter;
}
