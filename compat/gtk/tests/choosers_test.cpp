// The file and folder choosers on the desktop host, opened from a dialog's
// "..." buttons as the settings dialogs do: title, filters, starting folder,
// buttons in the dialog's language, and the chosen path back in the dialog.
#include <gdk/gdkkeysyms.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compat/text1251.h"
#include "gtk_host_fixture.h"
#include "winsupport/file_dialogs.h"

namespace gtktest {
namespace {

using compat::ControlKind;

// The procedure and the window driver both find the path edit and the two "..." buttons by these
// ids.
constexpr int kPathEdit = 10;
constexpr int kFileButton = 11;
constexpr int kFolderButton = 12;

// One language's texts: what the dialog passes to the choosers, and what the choosers are expected
// to show; the button lists follow the chooser's button order.
struct ChooserTexts {
  compat::LanguageId language;
  const char* name;
  const char* fileTitle;
  const char* filters;
  const char* folderTitle;
  std::vector<std::string> fileButtons;
  std::vector<std::string> folderButtons;
  std::vector<std::string> filterNames;
};

// Each filter string alternates a display name and a pattern, split by '|'. The expected
// filterNames are its first, third and fifth pieces.
const ChooserTexts kTexts[] = {
    {compat::kLanguageEnglish,
     "en",
     "Select file with cipher key certificate",
     "*.cer - certificate files|*.cer|*.pem - certificate files in PEM encoding|*.pem|*.* - all files|*.*|",
     "Select root directory for key carrier",
     {"Cancel", "_Open"},
     {"Cancel", "OK"},
     {"*.cer - certificate files", "*.pem - certificate files in PEM encoding", "*.* - all files"}},
    {compat::kLanguageRussian,
     "ru",
     "Выберите файл с сертификатом ключа шифрования",
     "*.cer - файлы сертификатов|*.cer|*.pem - файлы сертификатов PEM|*.pem|*.* - все файлы|*.*|",
     "Выберите корневой каталог ключевого носителя",
     {"Отмена", "_Открыть"},
     {"Отмена", "ОК"},
     {"*.cer - файлы сертификатов", "*.pem - файлы сертификатов PEM", "*.* - все файлы"}},
};

// OK is the template's default button, so Return in the dialog reaches OnCommand as kIdOk and ends
// it with the edit's text.
compat::DialogTemplate PathDialog(const ChooserTexts& texts) {
  const bool russian = texts.language == compat::kLanguageRussian;
  return {900,
          texts.language,
          russian ? "Сертификат" : "Certificate",
          {0, 0, 220, 60},
          {{-1, ControlKind::kStatic, russian ? "&Файл сертификата:" : "Certificate &file:", {7, 7, 206, 8}},
           {kPathEdit, ControlKind::kEdit, "", {7, 18, 170, 12}},
           {kFileButton, ControlKind::kButton, "...", {180, 18, 15, 12}},
           {kFolderButton, ControlKind::kButton, "...", {198, 18, 15, 12}},
           {compat::kIdOk, ControlKind::kDefaultButton, "OK", {109, 40, 50, 14}},
           {compat::kIdCancel, ControlKind::kButton, russian ? "&Отмена" : "&Cancel", {163, 40, 50, 14}}}};
}

// Puts the chosen file or folder into the edit, as the settings dialogs do.
class PathProcedure : public compat::DialogProcedure {
 public:
  // texts_ is kept by reference; kTexts outlives every procedure.
  PathProcedure(const ChooserTexts& texts, std::string startFolder)
      : texts_(texts), startFolder_(std::move(startFolder)) {}

  void OnInitDialog(compat::DialogWindow&) override {}
  void OnCommand(compat::DialogWindow& dialog, int controlId, int) override {
    if (controlId == kFileButton) {
      std::string path = dialog.ControlText(kPathEdit);
      // The edit's current text seeds the file chooser, and filterIndex is passed in and may be
      // written back. With 2 here, the chooser is expected to show filterNames[1] (the PEM
      // filter), so the index counts from 1.
      if (winsupport::SelectFileName(dialog.Handle(), compat::Utf8ToCp1251(texts_.fileTitle),
                                     winsupport::FiltersOf(compat::Utf8ToCp1251(texts_.filters), '|'), path,
                                     filterIndex)) {
        dialog.SetControlText(kPathEdit, path);
      }
    } else if (controlId == kFolderButton) {
      // The folder chooser always starts at startFolder_, whatever the edit holds.
      std::string folder = startFolder_;
      if (winsupport::BrowseForFolder(dialog.Handle(), compat::Utf8ToCp1251(texts_.folderTitle), folder)) {
        dialog.SetControlText(kPathEdit, folder);
      }
    } else if (controlId == compat::kIdOk) {
      // chosen is set only when OK ends the dialog, so a cancelled run leaves it empty.
      chosen = dialog.ControlText(kPathEdit);
      dialog.EndDialog(compat::kIdOk);
    } else if (controlId == compat::kIdCancel) {
      dialog.EndDialog(0);
    }
  }

  int filterIndex = 2;
  std::string chosen;

 private:
  const ChooserTexts& texts_;
  std::string startFolder_;
};

// GTK allocates the list but not the filters in it, so only the list is freed.
std::vector<std::string> FilterNames(GtkFileChooser* chooser) {
  std::vector<std::string> names;
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* item = filters; item != nullptr; item = item->next) {
    names.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(item->data)));
  }
  g_slist_free(filters);
  return names;
}

// Returns an empty string when nothing is selected; the allocated name is freed after being
// copied.
std::string Filename(GtkFileChooser* chooser) {
  gchar* name = gtk_file_chooser_get_filename(chooser);
  std::string text = name != nullptr ? name : "";
  g_free(name);
  return text;
}

std::string CurrentFolder(GtkFileChooser* chooser) {
  gchar* folder = gtk_file_chooser_get_current_folder(chooser);
  std::string text = folder != nullptr ? folder : "";
  g_free(folder);
  return text;
}

// Connected with g_signal_connect_after, so it marks the response only once the chooser's own
// handlers have run.
void MarkResponded(GtkDialog*, gint, gpointer responded) { *static_cast<bool*>(responded) = true; }

// Selects the file or folder once the chooser has read its folder, then
// accepts. The chooser turns an accept down while it is still busy with its
// folder, as it would a user's click, so the click is repeated until taken.
void ChooseIn(GtkWindow* window, const std::string& path, const std::string& screenshot) {
  auto* chooser = GTK_FILE_CHOOSER(window);
  // Selects again on every call, because the chooser can drop a selection while it loads its
  // folder; it counts only when the filename reads back as path.
  const auto selected = [&] {
    gtk_file_chooser_select_filename(chooser, path.c_str());
    return Filename(chooser) == path;
  };
  EXPECT_TRUE(WaitUntil(selected)) << path;
  SaveScreenshot(window, screenshot);
  bool responded = false;
  // The handler points at a local flag, so it is disconnected before ChooseIn returns.
  const gulong handler = g_signal_connect_after(window, "response", G_CALLBACK(MarkResponded), &responded);
  GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(window), GTK_RESPONSE_ACCEPT);
  EXPECT_TRUE(WaitUntil([&] {
    if (selected()) Click(accept);
    return responded;
  })) << path;
  g_signal_handler_disconnect(window, handler);
}

class Choosers : public GtkHostTest {
 protected:
  testsupport::TempDir dir_;
};

TEST_F(Choosers, OpenOverTheirDialogWithItsTitleFiltersAndLanguageAndHandTheChoiceBack) {
  // A Cyrillic name checks that the path survives the conversion to Windows-1251 and back.
  const std::string certificate = dir_.File("сертификат.pem");
  const std::string keys = dir_.File("keys");
  testsupport::WriteBytes(certificate, "certificate");
  testsupport::WriteBytes(dir_.File("other.cer"), "certificate");
  std::filesystem::create_directory(keys);
  for (const ChooserTexts& texts : kTexts) {
    const compat::DialogTemplate dialog = PathDialog(texts);
    PathProcedure procedure(texts, compat::Utf8ToCp1251(dir_.path().string()));
    // Each function handles the next window shown, in order: the path dialog, then the file
    // chooser it opens, then the folder chooser. The choosers run nested inside the dialog's Click
    // calls.
    WindowDriver driver({
        [&](GtkWindow* window) {
          GtkEntry* edit = GTK_ENTRY(ControlWidget(window, kPathEdit, GTK_TYPE_ENTRY));
          // A file that does not exist inside dir_; the file chooser is still expected to start in
          // dir_.
          gtk_entry_set_text(edit, (dir_.path() / "none.pem").c_str());
          Click(ControlWidget(window, kFileButton));  // the file chooser opens and ends in here
          EXPECT_STREQ(gtk_entry_get_text(edit), certificate.c_str());
          SaveScreenshot(window, std::string("path-dialog-") + texts.name);
          Click(ControlWidget(window, kFolderButton));
          EXPECT_STREQ(gtk_entry_get_text(edit), keys.c_str());
          // Return presses the default OK button, whose command stores the edit's text, by now the
          // folder path, in chosen.
          SendKey(window, GDK_KEY_Return);
        },
        [&](GtkWindow* window) {
          auto* chooser = GTK_FILE_CHOOSER(window);
          EXPECT_STREQ(gtk_window_get_title(window), texts.fileTitle);
          EXPECT_EQ(gtk_window_get_transient_for(window) != nullptr, true);
          EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
          EXPECT_EQ(ButtonLabels(GTK_DIALOG(window)), texts.fileButtons);
          EXPECT_EQ(FilterNames(chooser), texts.filterNames);
          // filterIndex 2 from the procedure selects the second filter, filterNames[1].
          EXPECT_STREQ(gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser)), texts.filterNames[1].c_str());
          EXPECT_EQ(CurrentFolder(chooser), dir_.path().string());
          ChooseIn(window, certificate, std::string("file-chooser-") + texts.name);
        },
        [&](GtkWindow* window) {
          auto* chooser = GTK_FILE_CHOOSER(window);
          EXPECT_STREQ(gtk_window_get_title(window), texts.folderTitle);
          EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
          EXPECT_EQ(ButtonLabels(GTK_DIALOG(window)), texts.folderButtons);
          EXPECT_EQ(CurrentFolder(chooser), dir_.path().string());
          ChooseIn(window, keys, std::string("folder-chooser-") + texts.name);
        },
    });
    EXPECT_EQ(compat::RunDialog(dialog, procedure, nullptr), compat::kIdOk);
    // ControlText gives Windows-1251, so the expected value is the converted folder path.
    EXPECT_EQ(procedure.chosen, compat::Utf8ToCp1251(keys));
    EXPECT_EQ(procedure.filterIndex, 2);
  }
  // Both languages are recorded: three entries each, with the two choosers ahead of the dialog
  // that opened them. The dialog's entry lists the typed edit, the two button clicks, and Return
  // as a click on the default button.
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0].kind, "open-file");
  EXPECT_EQ(shown[0].result, certificate);
  EXPECT_EQ(shown[1].kind, "folder");
  EXPECT_EQ(shown[2].action, "type 10, click 11, click 12, click 1");
}

TEST_F(Choosers, ACancelledChooserLeavesTheDialogAsItWas) {
  const ChooserTexts& texts = kTexts[0];
  const compat::DialogTemplate dialog = PathDialog(texts);
  PathProcedure procedure(texts, compat::Utf8ToCp1251(dir_.path().string()));
  WindowDriver driver({
      [&](GtkWindow* window) {
        gtk_entry_set_text(GTK_ENTRY(ControlWidget(window, kPathEdit)), "kept.cer");
        Click(ControlWidget(window, kFileButton));
        // Escape in the file chooser has closed it without a choice; this Escape closes the path
        // dialog itself.
        SendKey(window, GDK_KEY_Escape);
      },
      [&](GtkWindow* window) { SendKey(window, GDK_KEY_Escape); },
  });
  EXPECT_EQ(compat::RunDialog(dialog, procedure, nullptr), 0);
  // A cancelled chooser leaves the filter index it was given.
  EXPECT_EQ(procedure.filterIndex, 2);
  const auto shown = dialogs_.Transcript();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].action, "cancel");
  // The chooser is recorded as cancelled, and the dialog as closed after the typing and the click,
  // with no OK.
  EXPECT_EQ(shown[1].action, "type 10, click 11, close");
}

}  // namespace
}  // namespace gtktest
