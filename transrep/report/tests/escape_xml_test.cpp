#include "report/escape_xml.h"

#include <gtest/gtest.h>

#include "report/body_elements.h"
#include "xml_check.h"

namespace transrep::report {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string escaped;
};

std::ostream& operator<<(std::ostream& out, const EscapeCase& c) { return out << c.name; }

class EscapeXmlTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeXmlTest, WritesTheSafeForm) { EXPECT_EQ(EscapeXml(GetParam().text), GetParam().escaped); }

INSTANTIATE_TEST_SUITE_P(
    Bytes, EscapeXmlTest,
    testing::Values(EscapeCase{"Empty", "", ""}, EscapeCase{"Plain", "plain text 123", "plain text 123"},
                    EscapeCase{"Markup", "a\"b&c'd<e>f", "a&quot;b&amp;c&apos;d&lt;e&gt;f"},
                    EscapeCase{"WhitespaceControls", "a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
                    // Control bytes XML forbids even as references become their pictures.
                    EscapeCase{"OtherControls", std::string("\x00\x01\x1f", 3), "&#9216;&#9217;&#9247;"},
                    // The byte Windows-1251 leaves unassigned.
                    EscapeCase{"Unassigned", "a\x98z", "a&#152;z"},
                    // Cyrillic (\xc0\xe1\xff: А б я) and DEL pass unchanged.
                    EscapeCase{"CyrillicAndDel", "\xc0\xe1\xff\x7f", "\xc0\xe1\xff\x7f"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// Long texts are scanned sixteen bytes at a time: a byte to escape is found
// wherever it stands, the first and the last position of a group included.
TEST(EscapeXmlTest, FindsTheByteToEscapeAtAnyPositionOfALongText) {
  for (char special : {'<', '\x01', '\x98', '\t', '"'}) {
    const std::string alone = EscapeXml(std::string(1, special));
    for (std::size_t at = 0; at < 50; ++at) {
      std::string text(50, 'a');
      text[at] = special;
      EXPECT_EQ(EscapeXml(text), std::string(at, 'a') + alone + std::string(49 - at, 'a'))
          << static_cast<int>(special) << " at " << at;
    }
  }
  const std::string cyrillic(40, '\xe0');  // no byte of it is escaped
  EXPECT_EQ(EscapeXml(cyrillic + "&" + cyrillic), cyrillic + "&amp;" + cyrillic);
}

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Every byte a database text may hold, as element text and in the UserInfo
// attributes, gives a document that parses to the expected characters.
TEST(EscapeXmlDocumentTest, AnyDatabaseTextKeepsTheReportWellFormed) {
  const std::string bytes = AllBytes();
  std::string document = reporttest::MakeDocument([&](CReportOutput& output) {
    WriteUserInfo(output, "\t\t<UserInfo Name1=\"" + EscapeXml(bytes) + "\" />\r\n");
    WriteReply(output, bytes);
  });
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  ASSERT_TRUE(check.wellFormed) << check.messages;
  std::string reply = reporttest::EvaluateXPath(document, "//*[local-name()=\"Reply\"]");
  EXPECT_EQ(reply.substr(0, 12), "\xe2\x90\x80\xe2\x90\x81\xe2\x90\x82\xe2\x90\x83");  // U+2400 to U+2403
  EXPECT_NE(reply.find("\t\n\xe2\x90\x8b\xe2\x90\x8c\r"), std::string::npos);        // 9, 10, pictures of 11, 12, 13
  EXPECT_NE(reply.find("\xc2\x98"), std::string::npos);                              // 0x98 as U+0098
  EXPECT_NE(reply.find("\xd0\x90\xd0\x91"), std::string::npos);                      // 0xC0 0xC1 as А Б
}

}  // namespace
}  // namespace transrep::report
