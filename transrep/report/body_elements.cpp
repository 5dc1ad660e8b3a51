/*
 * Writes the children of a Trans element. Each one is built whole in the string returned by
 * ElementText and handed to CReportOutput in a single Write. Text content goes through
 * AppendEscapedXml and binary content through AppendBase64Block. The base64 block's closing line
 * break and two tabs put the end tag at the element's indentation. AddStart supplies the two-tab
 * indent and AddEnd the CRLF.
 */
#include "body_elements.h"

#include "report/base64_block.h"
#include "report/escape_xml.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

void AddStart(std::string& text, std::string_view name) {
  text += "\t\t<";
  text += name;
  text += '>';
}

void AddEnd(std::string& text, std::string_view name) {
  text += "</";
  text += name;
  text += ">\r\n";
}

// "\t\t<name>escaped text</name>".
void WriteTextElement(CReportOutput& output, std::string_view name, std::string_view content) {
  std::string& text = ElementText();
  AddStart(text, name);
  AppendEscapedXml(text, content);
  AddEnd(text, name);
  output.Write(text);
}

// "\t\t<name>base64 block</name>".
void WriteBase64Element(CReportOutput& output, std::string_view name, std::string_view bytes) {
  std::string& text = ElementText();
  AddStart(text, name);
  AppendBase64Block(text, bytes);
  AddEnd(text, name);
  output.Write(text);
}

}  // namespace

void WriteUserInfo(CReportOutput& output, const std::string& userInfoLine) { output.Write(userInfoLine); }

void WriteData(CReportOutput& output, std::string_view record, bool encodeNonChar) {
  // Without encodeNonChar a control byte stays in Data as an escaped reference, a tab as &#9; and
  // NUL as &#9216;.
  if (encodeNonChar && HoldsControlByte(record)) {
    std::string& text = ElementText();
    // An empty Data element comes first, so Data is present whichever form the record takes.
    text += "\t\t<Data></Data>\r\n";
    AddStart(text, "DataEncoded");
    AppendBase64Block(text, record);
    AddEnd(text, "DataEncoded");
    output.Write(text);
  } else {
    WriteTextElement(output, "Data", record);
  }
}

void WritePureData(CReportOutput& output, std::string_view pureData) {
  WriteBase64Element(output, "PureData", pureData);
}

void WriteReply(CReportOutput& output, std::string_view reply) { WriteTextElement(output, "Reply", reply); }

void WriteSign(CReportOutput& output, std::string_view signature) { WriteBase64Element(output, "Sign", signature); }

void WriteStopOrderData(CReportOutput& output, std::int64_t linkedOrder, std::int64_t resultOrderNum,
                        std::int32_t generatedTransId) {
  // All three zero writes nothing, not even an empty element.
  if (linkedOrder == 0 && resultOrderNum == 0 && generatedTransId == 0) return;
  // The element name is followed by two blanks before the first attribute.
  std::string& text = ElementText();
  // This blank plus each literal's own leading blank gives the two blanks before the first
  // attribute.
  text += "\t\t<StopOrderData ";
  auto addLink = [&text](std::string_view literal, std::int64_t value) {
    // A zero link is left out; (0, 0, 17) writes only GenerateTransNum.
    if (value == 0) return;
    // The literal already holds the opening quote; the closing one follows here.
    AddNumber(text, literal, value);
    text += '"';
  };
  addLink(" LinkedOrder=\"", linkedOrder);
  addLink(" ResultOrderNum=\"", resultOrderNum);
  addLink(" GenerateTransNum=\"", generatedTransId);
  text += " />\r\n";
  output.Write(text);
}

}  // namespace transrep::report
