#include "mnemonics.h"

#include "compat/text1251.h"

namespace gtkhost {

std::string MnemonicLabelOf(std::string_view cp1251) {
  // The marks are ASCII, so they can be mapped after the conversion.
  const std::string utf8 = compat::Cp1251ToUtf8(cp1251);
  std::string label;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '_') {
      label += "__";
    } else if (c != '&') {
      label += c;
    } else if (i + 1 < utf8.size() && utf8[i + 1] == '&') {
      label += '&';
      ++i;
    } else if (i + 1 < utf8.size()) {
      label += '_';
    }
  }
  return label;
}

}  // namespace gtkhost
