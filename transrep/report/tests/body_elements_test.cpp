/*
 * Runs each body writer as a parameterized case. Its output from reporttest::WrittenBy is compared
 * with the exact expected text. The same writer is then placed in a document from MakeDocument,
 * which must be well-formed. The name of each case also becomes the test's name through the last
 * argument of the instantiation.
 */
#include "report/body_elements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "xml_check.h"

namespace transrep::report {
namespace {

using Writer = std::function<void(CReportOutput&)>;

// One case: a name for the test, the writer to run and the exact text it must produce.
struct ElementCase {
  const char* name;
  Writer write;
  std::string expected;
};

// Lets gtest print a failing parameter by its case name.
std::ostream& operator<<(std::ostream& out, const ElementCase& c) { return out << c.name; }

class BodyElementTest : public testing::TestWithParam<ElementCase> {};

TEST_P(BodyElementTest, WritesTheElementExactly) {
  EXPECT_EQ(reporttest::WrittenBy(GetParam().write), GetParam().expected);
  std::string document = reporttest::MakeDocument(GetParam().write);
  reporttest::XmlCheck check = reporttest::CheckWellFormed(document);
  // On failure both the parser's messages and the whole document are printed.
  EXPECT_TRUE(check.wellFormed) << check.messages << document;
}

// With encodeNonChar the tab sends "a\tb" to DataEncoded, since "YQli" encodes 'a', tab, 'b'.
// Without the flag it stays in Data as &#9;. Empty PureData still gets a block with one empty
// line. The all-zero stop order expects no output at all. StopOrderDataAll covers a value beyond
// 32 bits and a negative one, and every StopOrderData case expects two blanks after the element
// name.
INSTANTIATE_TEST_SUITE_P(
    Elements, BodyElementTest,
    testing::Values(
        ElementCase{"UserInfoLineUnchanged",
                    [](CReportOutput& o) { WriteUserInfo(o, "\t\t<UserInfo Name1=\"A\" Login=\"\" />\r\n"); },
                    "\t\t<UserInfo Name1=\"A\" Login=\"\" />\r\n"},
        ElementCase{"DataAsText", [](CReportOutput& o) { WriteData(o, "SBER  0001<&>", true); },
                    "\t\t<Data>SBER  0001&lt;&amp;&gt;</Data>\r\n"},
        ElementCase{"DataWithTabNotEncoded", [](CReportOutput& o) { WriteData(o, "a\tb", false); },
                    "\t\t<Data>a&#9;b</Data>\r\n"},
        ElementCase{"DataWithTabEncoded", [](CReportOutput& o) { WriteData(o, "a\tb", true); },
                    "\t\t<Data></Data>\r\n\t\t<DataEncoded>\r\n\t\t\t\tYQli\r\n\t\t</DataEncoded>\r\n"},
        ElementCase{"DataWithNulNotEncoded", [](CReportOutput& o) { WriteData(o, std::string("a\0b", 3), false); },
                    "\t\t<Data>a&#9216;b</Data>\r\n"},
        ElementCase{"PureData", [](CReportOutput& o) { WritePureData(o, std::string("AB\0CD", 5)); },
                    "\t\t<PureData>\r\n\t\t\t\tQUIAQ0Q=\r\n\t\t</PureData>\r\n"},
        ElementCase{"EmptyPureData", [](CReportOutput& o) { WritePureData(o, ""); },
                    "\t\t<PureData>\r\n\t\t\t\t\r\n\t\t</PureData>\r\n"},
        ElementCase{"Reply", [](CReportOutput& o) { WriteReply(o, "Order \"1\" accepted\r\n"); },
                    "\t\t<Reply>Order &quot;1&quot; accepted&#13;&#10;</Reply>\r\n"},
        ElementCase{"EmptyReply", [](CReportOutput& o) { WriteReply(o, ""); }, "\t\t<Reply></Reply>\r\n"},
        ElementCase{"Sign", [](CReportOutput& o) { WriteSign(o, "CD"); },
                    "\t\t<Sign>\r\n\t\t\t\tQ0Q=\r\n\t\t</Sign>\r\n"},
        ElementCase{"StopOrderDataAllZero", [](CReportOutput& o) { WriteStopOrderData(o, 0, 0, 0); }, ""},
        ElementCase{"StopOrderDataGeneratedOnly", [](CReportOutput& o) { WriteStopOrderData(o, 0, 0, 17); },
                    "\t\t<StopOrderData  GenerateTransNum=\"17\" />\r\n"},
        ElementCase{"StopOrderDataAll",
                    [](CReportOutput& o) { WriteStopOrderData(o, 12345678901LL, -2, 17); },
                    "\t\t<StopOrderData  LinkedOrder=\"12345678901\" ResultOrderNum=\"-2\" GenerateTransNum=\"17\""
                    " />\r\n"}),
    [](const testing::TestParamInfo<ElementCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace transrep::report
