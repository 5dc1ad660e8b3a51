// The "&" mnemonics of control texts as GTK's "_" mnemonics.
#pragma once

#include <string>
#include <string_view>

namespace gtkhost {

// A control's text (Windows-1251) as the UTF-8 label GTK shows with
// use-underline: "&Add" becomes "_Add", "&&" a plain "&", "_" an escaped
// "__", and an "&" at the very end is dropped, as Windows shows it.
std::string MnemonicLabelOf(std::string_view cp1251);

}  // namespace gtkhost
