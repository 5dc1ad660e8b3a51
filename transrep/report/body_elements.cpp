#include "body_elements.h"

#include "report/base64_block.h"
#include "report/escape_xml.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

// "\t\t<name>content</name>" with the content already in its XML form.
void WriteElement(CReportOutput& output, std::string_view name, const std::string& content) {
  std::string text = "\t\t<";
  text += name;
  text += '>';
  text += content;
  text += "</";
  text += name;
  text += ">\r\n";
  output.Write(text);
}

}  // namespace

void WriteUserInfo(CReportOutput& output, const std::string& userInfoLine) { output.Write(userInfoLine); }

void WriteData(CReportOutput& output, std::string_view record, bool encodeNonChar) {
  if (encodeNonChar && HoldsControlByte(record)) {
    output.Write("\t\t<Data></Data>\r\n\t\t<DataEncoded>" + EncodeBase64Block(record) + "</DataEncoded>\r\n");
  } else {
    WriteElement(output, "Data", EscapeXml(record));
  }
}

void WritePureData(CReportOutput& output, std::string_view pureData) {
  WriteElement(output, "PureData", EncodeBase64Block(pureData));
}

void WriteReply(CReportOutput& output, std::string_view reply) { WriteElement(output, "Reply", EscapeXml(reply)); }

void WriteSign(CReportOutput& output, std::string_view signature) {
  WriteElement(output, "Sign", EncodeBase64Block(signature));
}

void WriteStopOrderData(CReportOutput& output, std::int64_t linkedOrder, std::int64_t resultOrderNum,
                        std::int32_t generatedTransId) {
  if (linkedOrder == 0 && resultOrderNum == 0 && generatedTransId == 0) return;
  // The element name is followed by two blanks before the first attribute.
  std::string text = "\t\t<StopOrderData ";
  if (linkedOrder != 0) text += " LinkedOrder=\"" + std::to_string(linkedOrder) + "\"";
  if (resultOrderNum != 0) text += " ResultOrderNum=\"" + std::to_string(resultOrderNum) + "\"";
  if (generatedTransId != 0) text += " GenerateTransNum=\"" + std::to_string(generatedTransId) + "\"";
  text += " />\r\n";
  output.Write(text);
}

}  // namespace transrep::report
