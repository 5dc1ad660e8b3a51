// Settings that change how the selected transactions are written: the language of
// the descriptions, the stylesheet reference, and export modes that write the report
// without checking signatures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "installed_transrep.h"
#include "own_database.h"
#include "report_facts.h"
#include "transrep_run.h"

namespace e2e {
namespace {

// psql separates columns with '|', which enumeration texts hold too: the query
// swaps it for the unit separator and this swaps it back.
std::string Unbarred(std::string text) {
  for (char& c : text) {
    if (c == '\x1f') c = '|';
  }
  return text;
}

std::string BarsSwapped(const std::string& column) { return "replace(coalesce(" + column + ", ''), '|', chr(31))"; }

// The English text where there is one, else the Russian.
std::string English(const std::string& russian, const std::string& english) {
  return english.empty() ? russian : english;
}

// The English names of the demo journal's enumeration codes.
const std::map<std::pair<std::string, std::string>, std::string>& EnglishEnumTexts() {
  static const std::map<std::pair<std::string, std::string>, std::string> texts = {
      {{"OPERATION", "B"}, "Buy"},
      {{"OPERATION", "S"}, "Sell"},
      {{"EXECUTION_CONDITION", "0"}, "Queue"},
      {{"EXECUTION_CONDITION", "1"}, "Immediate or cancel"},
      {{"EXECUTION_CONDITION", "2"}, "Fill or kill"},
      {{"STOPORDERTYPE", "1"}, "Stop limit"},
      {{"STOPORDERTYPE", "2"}, "Condition on another security"},
      {{"STOPORDERTYPE", "3"}, "With linked order"},
  };
  return texts;
}

std::string StartTag(const Report& report, const XmlElement& trans) {
  const std::string_view source = report.Source(trans);
  return std::string(source.substr(0, source.find("\r\n")));
}

struct FieldTexts {
  std::string description;
  std::string enumValues;
  bool englishEnum = false;
};

// Language=en takes the English texts of the descriptions where the database has them
// and the Russian ones where it has none; everything else is written as in Russian. The
// test's database lacks the English text of one transaction type and of the OPERATION
// enumeration of one session; COMMENT has no English description anywhere.
TEST(E2eLanguage, EnglishTextsWithRussianWhereThereIsNone) {
  const Report& russian = BaselineReport();
  const XmlElement* stopOrder = nullptr;
  const XmlElement* lastOrder = nullptr;
  for (const XmlElement* trans : russian.Transactions()) {
    if (!stopOrder && Flags(*trans) == 0x2000) stopOrder = trans;
    if (FieldNamed(*trans, "OPERATION")) lastOrder = trans;
  }
  ASSERT_NE(stopOrder, nullptr);
  ASSERT_NE(lastOrder, nullptr);

  OwnDatabase database("language");
  ASSERT_TRUE(database.Created());
  database.Execute("UPDATE dbo.trans_desc SET trans_description_eng = NULL WHERE trans_id = " +
                   stopOrder->Attr("TransID") + " AND sessionid = " + stopOrder->Attr("SessionID") +
                   ";"
                   "UPDATE dbo.trans_field_desc SET enum_values_eng = '' WHERE field_name = 'OPERATION'"
                   " AND sessionid = " + lastOrder->Attr("SessionID"));

  std::map<std::pair<std::string, std::string>, std::string> transTexts;  // by type and session
  for (const auto& row : database.Execute(
           "SELECT trans_id, sessionid, coalesce(trans_description, ''), coalesce(trans_description_eng, ''), 'end'"
           " FROM dbo.trans_desc")) {
    transTexts[{row.at(0), row.at(1)}] = W(English(row.at(2), row.at(3)));
  }
  std::map<std::tuple<std::string, std::string, std::string>, FieldTexts> fieldTexts;  // by type, session, number
  for (const auto& row : database.Execute(
           "SELECT trans_id, sessionid, field_no, " + BarsSwapped("field_desc") + ", " + BarsSwapped("field_desc_eng") +
           ", " + BarsSwapped("enum_values") + ", " + BarsSwapped("enum_values_eng") + ", 'end'"
           " FROM dbo.trans_field_desc")) {
    const std::string englishEnum = Unbarred(row.at(6));
    fieldTexts[{row.at(0), row.at(1), row.at(2)}] = {W(English(Unbarred(row.at(3)), Unbarred(row.at(4)))),
                                                     W(English(Unbarred(row.at(5)), englishEnum)),
                                                     !englishEnum.empty()};
  }

  TransrepRun run(database.Name());
  run.general = "Language=en\n";
  RunResult result = run.Run();
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  const Report english = result.ParsedReport();
  ASSERT_EQ(TransNums(english), TransNums(russian));

  int russianTypeTexts = 0, russianFieldTexts = 0, russianEnumValues = 0, englishEnumValues = 0;
  for (std::size_t i = 0; i < english.Transactions().size(); ++i) {
    const XmlElement& en = *english.Transactions()[i];
    const XmlElement& ru = *russian.Transactions()[i];
    SCOPED_TRACE("TransNum " + en.Attr("TransNum"));
    EXPECT_EQ(StartTag(english, en), StartTag(russian, ru));
    ASSERT_EQ(en.children.size(), ru.children.size());
    for (std::size_t c = 0; c + 1 < en.children.size(); ++c) {
      EXPECT_EQ(english.Source(en.children[c]), russian.Source(ru.children[c]));
    }
    const XmlElement& enData = *en.Child("TransData");
    const XmlElement& ruData = *ru.Child("TransData");
    for (const auto& [name, value] : ruData.attributes) {
      if (name != "Description") {
        EXPECT_EQ(enData.Attr(name), value) << name;
      }
    }
    const std::string type = en.Attr("TransID"), session = en.Attr("SessionID");
    EXPECT_EQ(enData.Attr("Description"), transTexts.at({type, session}));
    if (enData.Attr("Description") == ruData.Attr("Description")) ++russianTypeTexts;

    ASSERT_EQ(enData.children.size(), ruData.children.size());
    for (std::size_t f = 0; f < enData.children.size(); ++f) {
      const XmlElement& enField = enData.children[f];
      const XmlElement& ruField = ruData.children[f];
      SCOPED_TRACE(ruField.Attr("Name"));
      const FieldTexts& texts = fieldTexts.at({type, session, ruField.Attr("Number")});
      EXPECT_EQ(enField.Attr("Description"), texts.description);
      EXPECT_EQ(enField.Attr("EnumValues"), texts.enumValues);
      if (enField.Attr("Description") == ruField.Attr("Description")) ++russianFieldTexts;
      std::string prepared = ruField.Attr("PreparedValue");
      if (ruField.Attr("Type") == "4" && ruField.Attr("EnumCount") != "0") {
        if (texts.englishEnum) {
          ++englishEnumValues;
          auto known = EnglishEnumTexts().find({ruField.Attr("Name"), TrimmedFieldValue(ru, ruField.Attr("Name"))});
          prepared = known == EnglishEnumTexts().end() ? "" : known->second;
        } else {
          ++russianEnumValues;
        }
      }
      EXPECT_EQ(enField.Attr("PreparedValue"), prepared);
      for (const auto& [name, value] : ruField.attributes) {
        if (name != "Description" && name != "EnumValues" && name != "PreparedValue") {
          EXPECT_EQ(enField.Attr(name), value) << name;
        }
      }
    }
  }
  EXPECT_GT(russianTypeTexts, 0);
  EXPECT_GT(russianFieldTexts, 0);
  EXPECT_GT(russianEnumValues, 0);
  EXPECT_GT(englishEnumValues, 0);

  // The setting's case does not matter.
  run.general = "Language=EN\n";
  RunResult upper = run.Run();
  ASSERT_EQ(upper.exitCode, 0) << upper.LogText();
  EXPECT_TRUE(*upper.reportBytes == english.Bytes()) << "Language=EN wrote another report than Language=en";
}

struct StylesheetCase {
  std::string name;
  std::string setting;  // UTF-8
  std::string written;  // UTF-8, as the report carries it
};

class E2eStylesheet : public testing::TestWithParam<StylesheetCase> {};

// The stylesheet instruction follows the declaration, with the reference escaped so
// that the report stays well-formed; nothing else changes.
TEST_P(E2eStylesheet, InstructionAfterTheDeclaration) {
  const Report& baseline = BaselineReport();
  TransrepRun run;
  run.general = "UseXSL=" + GetParam().setting + "\n";
  RunResult result = run.Run();  // xmllint checks the report
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  std::string expected = baseline.Bytes();
  expected.insert(expected.find("\r\n") + 2,
                  "<?xml-stylesheet type=\"text/xsl\" href=\"" + W(GetParam().written) + "\"?>\r\n");
  EXPECT_EQ(*result.reportBytes, expected);
  EXPECT_EQ(XmllintCount(run.output, "/processing-instruction('xml-stylesheet')"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    References, E2eStylesheet,
    testing::Values(StylesheetCase{"Plain", "xsl/trans_info.xsl", "xsl/trans_info.xsl"},
                    StylesheetCase{"MarkupCharacters", "R&D \"2024\" <'q'>.xsl",
                                   "R&amp;D &quot;2024&quot; &lt;&apos;q&apos;&gt;.xsl"},
                    StylesheetCase{"Cyrillic", "http://отчёты/вид.xsl?a=1&b=2", "http://отчёты/вид.xsl?a=1&amp;b=2"}),
    [](const testing::TestParamInfo<StylesheetCase>& info) { return info.param.name; });

struct UncheckedModeCase {
  std::string name;
  std::string general;
  std::vector<std::string> args;
};

class E2eUncheckedModes : public testing::TestWithParam<UncheckedModeCase> {};

// Export modes other than 1, 2 and 3 write the report as mode 1 does but check no
// signature, even with CheckSign and a provider ready to check (in mode 1 it finds
// every signature of the journal invalid).
TEST_P(E2eUncheckedModes, WriteTheReportWithoutCheckingSignatures) {
  InstalledTransrep installed;
  SignedRun run(installed, "CheckSign=1\n" + GetParam().general);
  RunResult result = run.Run(GetParam().args);
  ASSERT_EQ(result.exitCode, 0) << result.LogText();
  EXPECT_TRUE(result.Logged("Init crypto OK")) << result.LogText();
  ASSERT_TRUE(result.reportBytes);
  EXPECT_TRUE(*result.reportBytes == BaselineReport().Bytes()) << "the report differs from an unchecked mode-1 report";
}

INSTANTIATE_TEST_SUITE_P(Modes, E2eUncheckedModes,
                         testing::Values(UncheckedModeCase{"IniZero", "ExportMode=0\n", {}},
                                         UncheckedModeCase{"SwitchFour", "", {"-exportmode4"}},
                                         UncheckedModeCase{"IniNegative", "ExportMode=-1\n", {}}),
                         [](const testing::TestParamInfo<UncheckedModeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
