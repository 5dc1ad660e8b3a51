// A program that asks what the provider asks, on whatever host is there: a
// password (or, with "text", a plain text) with the input dialog, then a
// Yes/No question. The answers go to the file named by the first argument,
// never to the terminal.
#include <fstream>
#include <string>
#include <string_view>

#include "compat/message_box.h"
#include "compat/text1251.h"
#include "winsupport/input_dialog.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string value = "initial";
  const int confirmed = winsupport::InputTextDialog(compat::Utf8ToCp1251("Ключ"), "Password for the key:", value,
                                                    std::string_view(argv[2]) != "text");
  const int answer =
      compat::MessageBox(nullptr, "Save the key?", "Question", compat::kMbYesNo | compat::kMbIconQuestion);
  std::ofstream out(argv[1], std::ios::binary);
  out << "dialog=" << confirmed << "\nvalue=" << value << "\nbox=" << answer << "\n";
  return out ? 0 : 3;
}
