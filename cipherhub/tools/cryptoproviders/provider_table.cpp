/*
 * Renders ProviderRecords as a plain-text table. Each record becomes a row of eight strings, with
 * the names and paths converted from Windows-1251 to UTF-8. Each column's width is the widest
 * shown width in it, headings included. Every column but the last is padded to that width plus two
 * spaces.
 */
#include "provider_table.h"

#include <algorithm>
#include <array>

#include "compat/text1251.h"

namespace cryptoproviders {
namespace {

constexpr std::size_t kColumns = 8;
using Row = std::array<std::string, kColumns>;

const Row kHeadings{"Section", "Provider", "Id", "Usage", "Version", "Configurable", "Module", "Settings file"};

// Modes 1 to 3 get names; any other value is printed as its number, so 5 gives "5".
std::string UsageText(std::int32_t usageMode) {
  switch (usageMode) {
    case 1:
      return "sign";
    case 2:
      return "cipher";
    case 3:
      return "sign, cipher";
  }
  return std::to_string(usageMode);
}

Row RowOf(const ProviderRecord& provider) {
  // An empty settings file name shows as "-", so the last column is never blank.
  return {compat::Cp1251ToUtf8(provider.sectionName),
          compat::Cp1251ToUtf8(provider.providerName),
          std::to_string(provider.providerId),
          UsageText(provider.usageMode),
          std::to_string(provider.protocolVersion),
          provider.configurable != 0 ? "yes" : "no",
          compat::Cp1251ToUtf8(provider.modulePath),
          provider.settingsFile[0] != '\0' ? compat::Cp1251ToUtf8(provider.settingsFile) : "-"};
}

// The characters a terminal shows for UTF-8 text: every byte but continuation bytes.
std::size_t ShownWidth(const std::string& text) {
  // Only bytes of the form 10xxxxxx are skipped. For example, "Крипто" is 12 bytes in UTF-8 but
  // counts as 6.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string ProviderTable(const std::vector<ProviderRecord>& providers) {
  std::vector<Row> rows{kHeadings};
  for (const ProviderRecord& provider : providers) rows.push_back(RowOf(provider));
  std::array<std::size_t, kColumns> widths{};
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], ShownWidth(row[i]));
  }
  std::string table;
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < kColumns; ++i) {
      line += row[i];
      // The padding is the column width minus the text's shown width, plus 2. With a width of 7
      // and "Bridge" (6), three spaces follow. The last column gets no padding, so lines have no
      // trailing spaces.
      if (i + 1 < kColumns) line.append(widths[i] - ShownWidth(row[i]) + 2, ' ');
    }
    table += line + "\n";
  }
  return table;
}

}  // namespace cryptoproviders
