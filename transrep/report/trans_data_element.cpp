#include "trans_data_element.h"

#include <string>

#include "decode/field_values.h"
#include "report/base64_block.h"
#include "report/xml_text.h"

namespace transrep::report {

namespace {

bool HasScale(std::int32_t type) {
  return type == decode::kIntegerField || type == decode::kDecimal2Field || type == decode::kPriceField ||
         type == decode::kDecimal6Field;
}

void AddValues(std::string& text, const decode::DecodedField& value, bool encodeNonChar) {
  if (encodeNonChar && HoldsControlByte(value.raw)) {
    text += "\" Value=\"\" PreparedValue=\"\" ValueEncoded=\"" + EncodeBase64Block(value.raw);
    return;
  }
  AddAttribute(text, "\" Value=\"", EscapeXml(value.raw));
  AddAttribute(text, "\" PreparedValue=\"", EscapeXml(value.prepared));
}

}  // namespace

void WriteTransDataStart(CReportOutput& output, const decode::CClassData& classData,
                         const decode::CTransDescription& description) {
  std::string text = "\t\t<TransData ";
  AddAttribute(text, "ClassID=\"", std::to_string(classData.id));
  AddAttribute(text, "\" ClassCode=\"", EscapeXml(classData.code));
  if (classData.type != 0) AddAttribute(text, "\" ClassType=\"", std::to_string(classData.type));
  if (classData.subtype != 0) AddAttribute(text, "\" ClassSubType=\"", std::to_string(classData.subtype));
  if (classData.behavior != 0) AddAttribute(text, "\" ClassBehavior=\"", std::to_string(classData.behavior));
  if (classData.specialBehavior != 0) {
    AddAttribute(text, "\" ClassSpecialBehavior=\"", std::to_string(classData.specialBehavior));
  }
  AddAttribute(text, "\" Description=\"", EscapeXml(description.description));
  AddAttribute(text, "\" FieldsNum=\"", std::to_string(description.fields.size()));
  AddAttribute(text, "\" Flags=\"", std::to_string(description.flags));
  AddAttribute(text, "\" InfoType=\"", std::to_string(static_cast<std::uint32_t>(description.infoType)));
  AddAttribute(text, "\" InfoExType=\"", std::to_string(static_cast<std::uint32_t>(description.infoExType)));
  text += "\">\r\n";
  output.Write(text);
}

void WriteField(CReportOutput& output, const decode::CFieldDescription& field, const decode::DecodedField& value,
                bool encodeNonChar) {
  std::string text = "\t\t\t<Field ";
  AddAttribute(text, "Number=\"", std::to_string(field.number));
  AddAttribute(text, "\" Name=\"", EscapeXml(field.name));
  AddAttribute(text, "\" Description=\"", EscapeXml(field.description));
  AddAttribute(text, "\" Size=\"", std::to_string(field.size));
  if (value.lot != 0) AddAttribute(text, "\" LotSize=\"", std::to_string(value.lot));
  AddAttribute(text, "\" Type=\"", std::to_string(field.type));
  AddAttribute(text, "\" Flags=\"", std::to_string(field.flags));
  if (HasScale(field.type)) AddAttribute(text, "\" Scale=\"", std::to_string(value.scale));
  AddAttribute(text, "\" DefValue=\"", EscapeXml(field.defaultValue));
  AddAttribute(text, "\" EnumCount=\"", std::to_string(field.enumCount));
  AddAttribute(text, "\" EnumValues=\"", EscapeXml(field.enumValues));
  AddEscapedIfNotEmpty(text, "\" DateType=\"", value.dateType);
  AddValues(text, value, encodeNonChar);
  if (field.info) AddAttribute(text, "\" InfoType=\"", std::to_string(*field.info));
  if (field.infoEx) AddAttribute(text, "\" InfoExType=\"", std::to_string(*field.infoEx));
  text += "\"/>\r\n";
  output.Write(text);
}

void WriteTransDataEnd(CReportOutput& output) { output.Write("\t\t</TransData>\r\n"); }

}  // namespace transrep::report
